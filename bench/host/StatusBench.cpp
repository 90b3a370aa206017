// The warehouse Status call through erp-host (HTTP, SOAP, Config.ini, the keeper's attachment, a
// transaction) beside its floor from the same run: the same work done the simplest fast way, the
// host's GET of the service page (HTTP, routing, a request thread, the library) followed by ping
// and a started and rolled back transaction on an attachment the bench holds to a copy of the
// same database. One client calls one at a time; floor and Status take turns in blocks, so that
// what else runs on the machine weighs on both. "x_floor" (median over median, and mean over
// mean) is printed only when every Status call answered "Servidor Ativo" and every floor call its
// page, ping and transaction. The host's CPU per call ("host_cpu_us_per_call") is stated beside,
// as a loaded machine does not change it as it does the latencies.
//
// StatusMemory: 10,000 Status calls from 4 clients, the host worker's resident memory, 100,000
// calls more, the resident memory again, and the growth in percent.
//
// The bench runs under the host's heap policy, so that the floor's engine and the host's allocate
// alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Heap.h"
#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/support/HostProcess.h"
#include "tests/conference/ServicoDrapel.h"
#include "tests/soap/SoapEnvelopes.h"

namespace {

constexpr int kRounds = 6;
constexpr int kCallsPerBlock = 1000;
constexpr int kMemoryClients = 4;
constexpr int kWarmCalls = 10000;
constexpr int kFurtherCalls = 100000;
constexpr const char* kActive = R"({"cod":"1","msg":"Servidor Ativo"})";

testsupport::InstalacaoTeste* inst = nullptr;
std::unique_ptr<testsupport::HostDrapel> host;
std::unique_ptr<platform::db::Database> floorDb;
std::string statusEnvelope;
const std::vector<std::string> kStatusHeaders = {"Content-Type: text/xml; charset=utf-8",
                                                 "SOAPAction: \"urn:PravikIntf-IDrapel#Status\""};

// The host's worker: the child of the supervisor that serves the calls.
pid_t WorkerPid() {
    const std::vector<pid_t> workers = testsupport::childProcesses(host->Pid());
    return workers.empty() ? -1 : workers.front();
}

// CPU seconds (user and system) the process has used.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double sum = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) sum += std::stod(field);
    return sum / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// VmRSS of the process, in kB.
long ResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// One Status call: true when the host answered the active code.
bool StatusCall(testsupport::HttpClient& http, const std::string& url, std::string& expectedBody) {
    const auto r = http.post(url, statusEnvelope, kStatusHeaders);
    if (r.status != 200) return false;
    if (!expectedBody.empty()) return r.body == expectedBody;
    // The first answer is decoded; the others must be the same bytes.
    const auto reply = platform::soap::decodeEnvelope(r.body);
    if (reply.elements.empty() || !reply.elements[0].second || *reply.elements[0].second != kActive) return false;
    expectedBody = r.body;
    return true;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The floor's call: the service page, then ping and a transaction on the held attachment; the
// microseconds of the page go to `pageMicros`.
bool FloorCall(testsupport::HttpClient& http, const std::string& url, std::string& expectedPage,
               std::vector<double>& pageMicros) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = http.get(url);
    pageMicros.push_back(Since(t0));
    if (r.status != 200) return false;
    if (expectedPage.empty()) {
        if (r.body.find("IDrapel") == std::string::npos) return false;
        expectedPage = r.body;
    } else if (r.body != expectedPage) {
        return false;
    }
    floorDb->ping();
    platform::db::Transaction tr(*floorDb, platform::db::TransactionOptions::defaults());
    tr.start();
    const bool started = tr.active();
    tr.rollback();
    return started;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

void StatusBesideFloor(benchmark::State& state) {
    const std::string statusUrl = host->Url("/teste/drapel.dll/soap/IDrapel");
    const std::string pageUrl = host->Url("/teste/drapel.dll/");
    const pid_t worker = WorkerPid();
    std::vector<double> status, floor, page;
    int statusWrong = 0, floorWrong = 0;
    double statusCpu = 0, floorCpu = 0;
    for (auto _ : state) {
        testsupport::HttpClient http;
        std::string statusBody, pageBody;
        double seconds = 0;
        for (int round = 0; round < kRounds; ++round) {
            const auto block = [&](auto call, std::vector<double>& micros, int& wrong, double& cpu) {
                const double cpu0 = CpuSeconds(worker);
                for (int i = 0; i < kCallsPerBlock; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    bool right = false;
                    try {
                        right = call();
                    } catch (const std::exception&) {}
                    const double us = Since(t0);
                    seconds += us / 1e6;
                    micros.push_back(us);
                    if (!right) ++wrong;
                }
                cpu += CpuSeconds(worker) - cpu0;
            };
            block([&] { return FloorCall(http, pageUrl, pageBody, page); }, floor, floorWrong, floorCpu);
            block([&] { return StatusCall(http, statusUrl, statusBody); }, status, statusWrong, statusCpu);
        }
        state.SetIterationTime(seconds);
    }
    const double calls = static_cast<double>(status.size());
    state.counters["status_median_us"] = Median(status);
    state.counters["status_mean_us"] = Mean(status);
    state.counters["floor_median_us"] = Median(floor);
    state.counters["floor_mean_us"] = Mean(floor);
    state.counters["floor_page_median_us"] = Median(page);
    state.counters["status_wrong"] = statusWrong;
    state.counters["floor_wrong"] = floorWrong;
    state.counters["host_cpu_us_per_call"] = statusCpu * 1e6 / calls;
    state.counters["host_cpu_us_per_page"] = floorCpu * 1e6 / calls;
    if (statusWrong == 0 && floorWrong == 0) {
        state.counters["x_floor"] = Median(status) / Median(floor);
        state.counters["x_floor_mean"] = Mean(status) / Mean(floor);
        std::printf("Status %.0f us (mean %.0f), floor %.0f us (mean %.0f): %.2fx the floor (%.2fx of the means)\n",
                    Median(status), Mean(status), Median(floor), Mean(floor), Median(status) / Median(floor),
                    Mean(status) / Mean(floor));
    } else {
        std::printf("%d Status and %d floor calls answered wrongly: no ratio\n", statusWrong, floorWrong);
    }
}

// `calls` Status calls shared by the clients; the wrong answers.
int StatusCalls(int calls) {
    const std::string url = host->Url("/teste/drapel.dll/soap/IDrapel");
    std::atomic<int> next{0}, wrong{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kMemoryClients; ++c) {
        clients.emplace_back([&] {
            testsupport::HttpClient http;
            std::string body;
            while (next++ < calls) {
                try {
                    if (!StatusCall(http, url, body)) ++wrong;
                } catch (const std::exception&) { ++wrong; }
            }
        });
    }
    for (auto& t : clients) t.join();
    return wrong;
}

void StatusMemory(benchmark::State& state) {
    const pid_t worker = WorkerPid();
    long warm = 0, after = 0;
    int wrong = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        wrong += StatusCalls(kWarmCalls);
        warm = ResidentKb(worker);
        wrong += StatusCalls(kFurtherCalls);
        after = ResidentKb(worker);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double growth = warm > 0 ? 100.0 * static_cast<double>(after - warm) / static_cast<double>(warm) : 0;
    state.counters["rss_after_10k_kB"] = static_cast<double>(warm);
    state.counters["rss_after_110k_kB"] = static_cast<double>(after);
    state.counters["growth_pct"] = growth;
    state.counters["wrong"] = wrong;
    std::printf("host worker RSS: %ld kB after %d calls, %ld kB after %d more: %+.2f%% (%d answered wrongly)\n", warm,
                kWarmCalls, after, kFurtherCalls, growth, wrong);
}

}  // namespace

BENCHMARK(StatusBesideFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StatusMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    platform::setHeapPolicy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    testsupport::InstalacaoTeste installation;
    inst = &installation;
    installation.CriarBanco();
    // The embedded engine opens a database for one process at a time: the host has the
    // installation's, the floor a copy of it.
    installation.banco().db().close();
    const auto copy = installation.raiz.path() / "piso.fdb";
    std::filesystem::copy_file(installation.banco().path(), copy);
    floorDb = std::make_unique<platform::db::Database>(platform::db::ConnectionParams{.database = copy.string()});
    floorDb->open();
    statusEnvelope = soaptest::envelope(
        "<ns:Status xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
        platform::soap::escapeXml(testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo")) + "</pJSON></ns:Status>");
    host = std::make_unique<testsupport::HostDrapel>(installation);
    // Measured as an installation runs, its Config.ini written long before: the host reads again
    // a file changed in the last seconds at every call.
    struct stat config {};
    if (::stat((installation.raiz.path() / "htdocs" / "teste" / "Config.ini").c_str(), &config) == 0)
        std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(config.st_ctim.tv_sec) +
                                      std::chrono::seconds(5));
    benchmark::RunSpecifiedBenchmarks();
    host.reset();
    floorDb.reset();
    benchmark::Shutdown();
    return 0;
}
