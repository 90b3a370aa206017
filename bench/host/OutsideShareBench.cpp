// The host beside an outside service that never answers: 60 devices keep sending
// AtualizaLimiteCreditoCli to a credit relay that holds every request (each sends again one second
// after a busy answer, as Retry-After says), while 20 other devices call the warehouse Status for
// ten seconds. Beside it, the same Status devices on the idle host of the same run (the floor).
// Counters: Status calls answered 200 within one second ("within_1s_pct"), their p50/p99, Status
// calls refused busy, relay calls in flight at the relay and relay calls refused at once.
// Then 5,000 slow connections from 50 addresses (100 each; half trickle their headers, half their
// body, a byte every 200 ms) beside one device calling Status for ten seconds: its latencies, and
// the slow connections the host still held after the body time plus a few seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "host/HostSettings.h"
#include "platform/db/Db.h"
#include "platform/soap/XmlText.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/HttpStandIn.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kStatusDevices = 20;
constexpr int kRelayDevices = 60;
constexpr auto kWindow = 10s;

std::unique_ptr<testsupport::HostProcess> erpHost;
std::unique_ptr<testsupport::HttpStandIn> relay;
std::string statusEnvelope;
std::string relayEnvelope;

long post(testsupport::HttpClient& client, const std::string& path, const std::string& action,
          const std::string& envelope) {
    try {
        return client
            .post(erpHost->url(path), envelope,
                  {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + action + "\""})
            .status;
    } catch (const std::exception&) { return 0; }
}

struct StatusFigures {
    std::vector<double> milliseconds;
    int ok = 0, busy = 0, other = 0;
};

StatusFigures runStatusDevices(std::atomic<bool>& done) {
    std::vector<StatusFigures> each(kStatusDevices);
    std::vector<std::thread> devices;
    for (int d = 0; d < kStatusDevices; ++d) {
        devices.emplace_back([&, d] {
            testsupport::HttpClient client;
            client.setTimeoutMilliseconds(10000);
            while (!done) {
                const auto t0 = Clock::now();
                const long status =
                    post(client, "/teste/Drapel.dll/soap/IDrapel", "urn:PravikIntf-IDrapel#Status", statusEnvelope);
                each[d].milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                (status == 200 ? each[d].ok : status == 503 ? each[d].busy : each[d].other)++;
                std::this_thread::sleep_for(50ms);
            }
        });
    }
    for (auto& t : devices) t.join();
    StatusFigures all;
    for (auto& f : each) {
        all.milliseconds.insert(all.milliseconds.end(), f.milliseconds.begin(), f.milliseconds.end());
        all.ok += f.ok;
        all.busy += f.busy;
        all.other += f.other;
    }
    return all;
}

void report(benchmark::State& state, StatusFigures& f, double seconds) {
    auto& ms = f.milliseconds;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    const auto within = std::count_if(ms.begin(), ms.end(), [](double m) { return m <= 1000.0; });
    state.SetIterationTime(seconds);
    state.counters["status_calls"] = static_cast<double>(ms.size());
    state.counters["within_1s_pct"] = ms.empty() ? 0.0 : 100.0 * static_cast<double>(within) / ms.size();
    state.counters["ok_pct"] = ms.empty() ? 0.0 : 100.0 * f.ok / static_cast<double>(ms.size());
    state.counters["status_busy"] = f.busy;
    state.counters["status_other"] = f.other;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
}

void StatusIdleHost(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread timer([&] {
            std::this_thread::sleep_for(3s);
            done = true;
        });
        auto figures = runStatusDevices(done);
        timer.join();
        report(state, figures, 3.0);
    }
}

void StatusBesideHungRelayCalls(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::atomic<int> refused{0};
        std::vector<std::thread> hung;
        for (int d = 0; d < kRelayDevices; ++d) {
            hung.emplace_back([&] {
                testsupport::HttpClient client;
                client.setTimeoutMilliseconds(40000);
                while (!done) {
                    const long status = post(client, "/teste/Quenzo.dll/soap/IPravik",
                                             "urn:PravikIntf-IPravik#AtualizaLimiteCreditoCli", relayEnvelope);
                    if (status != 503) break;
                    ++refused;
                    std::this_thread::sleep_for(1s);
                }
            });
        }
        std::this_thread::sleep_for(1s);
        std::thread timer([&] {
            std::this_thread::sleep_for(kWindow);
            done = true;
        });
        auto figures = runStatusDevices(done);
        timer.join();
        state.counters["relay_in_flight"] = static_cast<double>(relay->requests().size());
        state.counters["relay_refused_busy"] = refused.load();
        report(state, figures, std::chrono::duration<double>(kWindow).count());
        relay.reset();  // its held answers end, and with them the hung calls
        for (auto& t : hung) t.join();
    }
}

// A connection from 127.0.0.<from> that sends a request's start and then a byte at a time.
class SlowConnection {
public:
    SlowConnection(int from, uint16_t port, bool body) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl((127u << 24) | static_cast<unsigned>(from));
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            closeNow();
            return;
        }
        send(body ? "POST /teste/Drapel.dll/soap/IDrapel HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n"
                  : "POST /teste/Drapel.dll/soap/IDrapel HTTP/1.1\r\nHost: x\r\n");
    }
    ~SlowConnection() { closeNow(); }
    SlowConnection(const SlowConnection&) = delete;
    SlowConnection& operator=(const SlowConnection&) = delete;
    bool open() const { return fd_ >= 0; }
    // One more byte; false (and closed) once the host has cut the connection.
    bool trickle() {
        if (fd_ < 0) return false;
        char c;
        if (recv(fd_, &c, 1, MSG_DONTWAIT) == 0 || !send("X")) {
            closeNow();
            return false;
        }
        return true;
    }

private:
    bool send(std::string_view bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    void closeNow() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

void StatusBesideFiveThousandSlowConnections(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<SlowConnection>> slow;
        for (int i = 0; i < 5000; ++i)
            slow.push_back(std::make_unique<SlowConnection>(2 + i % 50, erpHost->port(), i % 2 == 1));
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            while (!done) {
                for (auto& c : slow) c->trickle();
                std::this_thread::sleep_for(200ms);
            }
        });
        StatusFigures figures;
        {
            const auto end = Clock::now() + kWindow;
            while (Clock::now() < end) {
                testsupport::HttpClient fresh;  // a new connection each time, as a device that wakes up
                fresh.setTimeoutMilliseconds(10000);
                const auto t0 = Clock::now();
                const long status =
                    post(fresh, "/teste/Drapel.dll/soap/IDrapel", "urn:PravikIntf-IDrapel#Status", statusEnvelope);
                figures.milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                (status == 200 ? figures.ok : status == 503 ? figures.busy : figures.other)++;
                std::this_thread::sleep_for(100ms);
            }
        }
        // The body time (20 s) from the last header plus a few seconds: every slow one should be cut.
        std::this_thread::sleep_for(15s);
        done = true;
        trickle.join();
        int stillOpen = 0, slowBodies = 0;
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (slow[i]->trickle()) {
                ++stillOpen;
                if (i % 2 == 1) ++slowBodies;
            }
        }
        state.counters["slow_still_open_at_end"] = stillOpen;
        state.counters["slow_bodies_still_open"] = slowBodies;
        report(state, figures, std::chrono::duration<double>(kWindow).count());
    }
}

}  // namespace

BENCHMARK(StatusIdleHost)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StatusBesideHungRelayCalls)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StatusBesideFiveThousandSlowConnections)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    testsupport::InstalacaoTeste installation;
    installation.CriarBanco();
    platform::db::executeScript(
        installation.banco().db(),
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor Um', '123');"
        "UPDATE OR INSERT INTO CONFIG (NROEMPRESA, API_LIMITE_CREDITO_URL, API_LIMITE_CREDITO_USER)"
        " VALUES (50, 'https://credito.exemplo/api/clientes', 'integra') MATCHING (NROEMPRESA);"
        "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, CREDITOCLIENTE, CODINTEGR_TOTVS)"
        " VALUES (10, 'Maria', '111.444.777-35', 100, 4455);");
    installation.banco().db().close();  // the embedded engine: the host's process only
    std::filesystem::create_directories(installation.raiz.path() / "nfes");
    installation.EscreverConfig("teste", "local banco dados=" + installation.banco().path().string() +
                                             "\nlocal nfes=" + (installation.raiz.path() / "nfes").string() + "\n");

    relay = std::make_unique<testsupport::HttpStandIn>();
    relay->answer({.body = "{}", .delay = 60s});
    const auto executable = installation.InstalarHost(ERP_HOST_EXE);
    std::ofstream(executable.parent_path() / "service.ini", std::ios::app)
        << "CreditRelayUrl=" << relay->url("/Limite") << "\nCreditRelayTimeoutMilliseconds=30000\n";

    const std::string config = testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo");
    statusEnvelope = soaptest::envelope("<ns:Status xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
                                        platform::soap::escapeXml(config) + "</pJSON></ns:Status>");
    relayEnvelope = soaptest::envelope(
        "<ns:AtualizaLimiteCreditoCli xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
        "<pSenha>202CB962AC59075B964B07152D234B70</pSenha><pURL>" +
        testsupport::InstalacaoTeste::Url() + "</pURL><pCodCliente>10</pCodCliente><pCodEmpresa>3</pCodEmpresa>" +
        "</ns:AtualizaLimiteCreditoCli>");

    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
    options.admissionWaitMilliseconds = host::HostSettings{}.admissionWaitMilliseconds;  // the shipped one
    erpHost = std::make_unique<testsupport::HostProcess>(executable, options);
    {
        // The first calls attach the database: not part of a figure.
        testsupport::HttpClient client;
        for (int i = 0; i < 20; ++i)
            post(client, "/teste/Drapel.dll/soap/IDrapel", "urn:PravikIntf-IDrapel#Status", statusEnvelope);
    }
    benchmark::RunSpecifiedBenchmarks();
    erpHost.reset();
    relay.reset();
    benchmark::Shutdown();
    return 0;
}
