// Throughput and latency of the host over loopback with 25 concurrent clients: a SOAP call
// that ends in a fault (ProcessarNota) beside GET of the service page, the host's own floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"

namespace {

constexpr int kClients = 25;
constexpr int kRequestsPerClient = 400;

std::unique_ptr<testsupport::HostProcess> host;

const std::string kFaultCall =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
    "<soapenv:Body><NS1:ProcessarNota xmlns:NS1=\"urn:PravikIntf-IPravik\">"
    "<pUsuario xsi:type=\"xsd:string\">12</pUsuario><pSenha xsi:type=\"xsd:string\">"
    "0123456789abcdef0123456789abcdef</pSenha><pNroPedido xsi:type=\"xsd:int\">4711</pNroPedido>"
    "<pURL xsi:type=\"xsd:string\">loja1</pURL></NS1:ProcessarNota></soapenv:Body></soapenv:Envelope>";

enum class Call { GetPage, PostPage, FaultingSoapCall };

void load(benchmark::State& state, Call kind) {
    const bool soap = kind == Call::FaultingSoapCall;
    const std::string url = host->url(soap ? "/loja1/Quenzo.dll/soap/IPravik" : "/loja1/Quenzo.dll/");
    const long expected = soap ? 500 : 200;
    const std::vector<std::string> headers = {"Content-Type: text/xml; charset=utf-8",
                                              "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNota\""};
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<int> wrong{0};
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::thread> clients;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                testsupport::HttpClient client;
                auto& mine = latencies[c];
                mine.reserve(kRequestsPerClient);
                for (int i = 0; i < kRequestsPerClient; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    const auto r = kind == Call::GetPage ? client.get(url) : client.post(url, kFaultCall, headers);
                    mine.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
                    if (r.status != expected) ++wrong;
                }
            });
        }
        for (auto& t : clients) t.join();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
    state.counters["clients"] = kClients;
    state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["wrong"] = wrong.load();
}

}  // namespace

// GET "/" is the host's own floor; POST of the same envelope to "/" adds reading a body; the
// SOAP call adds decoding, dispatch and the fault.
BENCHMARK_CAPTURE(load, GET_service_page_baseline, Call::GetPage)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, POST_envelope_to_service_page, Call::PostPage)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, SOAP_ProcessarNota_fault, Call::FaultingSoapCall)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
    host = std::make_unique<testsupport::HostProcess>(ERP_HOST_EXE, options);
    benchmark::RunSpecifiedBenchmarks();
    host.reset();
    benchmark::Shutdown();
    return 0;
}
