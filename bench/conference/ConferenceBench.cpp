// Readings of an order conference through erp-host with libdrapel.so, 10 and 50 devices at once
// over loopback: EfetuarLeitura + ProcessarLeitura pairs on one lot of 50 orders x 100 items,
// beside the Status call (configuration and connection only) of the same run and device count. The
// host serves 64 calls at once (sized for the devices; with fewer, the rest are refused as busy).
// The 50 devices' run states its pairs per second over the 10 devices' ("x_10_devices"); every run
// states the host's CPU time per call or pair, which the other work on a shared machine does not
// change as it does the rates, and the cores the host used ("host_cores"): the kernel shares the
// cores among sessions, so on a machine others keep busy a run gets its share. Each call takes an
// attachment to the embedded database that the host's keeper holds, or attaches, as in production;
// the host lets as many calls work on the database at once as the machine has cores. A pair that
// meets a row another device holds is sent again, as a device does; the pair's latency includes
// those resends. Every repetition starts from the lot as laid out (host stopped, readings and
// counts cleared) and ends by checking, host stopped again, that the lot counted each pair exactly
// once ("miscounted").
//
// Paced devices: each device sends one pair every period (500 ms unless given), spread over the
// period, for 10 s; a pair's latency runs from its scheduled moment, so a host that falls behind
// shows it. Device counts come from --devices=N,M,... (10,50,100,200,300 unless given). A call
// the host turns away busy is sent again a second later: it is counted apart ("shed"), and the
// pair's latency holds the resends. The host sheds what it cannot serve in time, so a count is
// served when the calls it admitted (answered other than busy) have p99 under 200 ms
// ("admitted_p99_ms") and nothing was answered wrongly or miscounted; the end of the run prints
// the largest count served, and the host's CPU per pair of 10 closed-loop devices over a Status
// call's. The host waits for a thread or a database place as long as it ships with,
// and lets one client address hold as many connections as there are devices (all share loopback,
// as devices behind one NAT address do).
//
// On a Firebird server of its own, the same Status calls beside bare attach-detach pairs of 25
// threads: the server closes a database at its last detach and opens it at the next attach, and
// calls that arrive meanwhile stall; the host's installation keeper holds idle attachments so
// that Status keeps p99 within a few times p50 while the bare pairs show the stalls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "conference/UJSONClasses.h"
#include "platform/db/Db.h"
#include "foundation/Criptografia.h"
#include "tests/support/FirebirdServer.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/conference/ServicoDrapel.h"

namespace {

constexpr int kServerClients = 25;
constexpr int kOrders = 50;
constexpr int kItems = 100;
constexpr int kLot = 1;
constexpr int kLoadLot = 77;
constexpr int kPairs = 2000;  // per run, shared among the devices
constexpr int kStatusPerClient = 200;
constexpr unsigned kShippedAdmissionWaitMilliseconds = 50;  // host/erp-host.json
constexpr unsigned kRequestThreads = 64;                    // the host sized for the most devices measured

testsupport::InstalacaoTeste* inst = nullptr;
std::unique_ptr<testsupport::HostDrapel> host;
std::string config;
std::unique_ptr<testsupport::FirebirdServer> server;
std::filesystem::path serverDatabase;
std::string serverConfig;

void LayOutLot() {
    auto& db = inst->banco().db();
    platform::db::Transaction tr(db);
    tr.start();
    platform::db::Query q(db, tr);
    q.setSql("INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (:COD, :NOME, 'UN')");
    platform::db::Query u(db, tr);
    u.setSql("INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (:COD, 'UN', 1, :CB)");
    for (int p = 1; p <= kItems; ++p) {
        q.set("COD", p).set("NOME", "PRODUTO " + std::to_string(p));
        q.execute();
        u.set("COD", p).set("CB", std::to_string(7890000000000LL + p));
        u.execute();
    }
    q.setSql("INSERT INTO CONFERENCIAS (NROLOTE, SITUACAO, CODUSUARIO, CONFERINDO) VALUES (:LOTE, 'A', 1, 'T')");
    q.set("LOTE", kLot);
    q.execute();
    q.setSql(
        "INSERT INTO PEDIDOS (NROPEDIDO, SITUACAO, NROLOTECARGA, NROLOTECONF, SITCONFERENCIA) "
        "VALUES (:NRO, 1, :CARGA, :LOTE, 'N')");
    u.setSql("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN) VALUES (:NRO, :ITEM, :COD, 1000, 'UN')");
    for (int o = 1; o <= kOrders; ++o) {
        q.set("NRO", o).set("CARGA", kLoadLot).set("LOTE", kLot);
        q.execute();
        for (int i = 1; i <= kItems; ++i) {
            u.set("NRO", o).set("ITEM", i).set("COD", i);
            u.execute();
        }
    }
    tr.commit();
}

std::unique_ptr<testsupport::HostDrapel> StartHost(testsupport::InstalacaoTeste& installation) {
    return std::make_unique<testsupport::HostDrapel>(installation, kRequestThreads, kShippedAdmissionWaitMilliseconds,
                                                     R"({"maxConnectionsPerClient":1000})");
}

// The embedded engine lets one process hold the database: the host is stopped around this.
template <class Work>
void WithHostStopped(Work work) {
    host.reset();
    auto& db = inst->banco().db();
    db.open();
    platform::db::Transaction tr(db);
    tr.start();
    platform::db::Query q(db, tr);
    work(q);
    tr.commit();
    db.close();
    host = StartHost(*inst);
}

void ClearLot(platform::db::Query& q) {
    q.setSql("DELETE FROM CONFERENCIASLEITURA WHERE NROLOTE = :LOTE");
    q.set("LOTE", kLot);
    q.execute();
    q.setSql(
        "UPDATE PED_PRODS SET QTDELIDA = 0, CONFERIDO = 'F' "
        "WHERE NROPEDIDO IN (SELECT NROPEDIDO FROM PEDIDOS WHERE NROLOTECONF = :LOTE)");
    q.set("LOTE", kLot);
    q.execute();
    q.setSql("UPDATE PEDIDOS SET SITCONFERENCIA = 'N' WHERE NROLOTECONF = :LOTE");
    q.set("LOTE", kLot);
    q.execute();
    q.setSql("UPDATE CONFERENCIAS SET SITUACAO = 'A' WHERE NROLOTE = :LOTE");
    q.set("LOTE", kLot);
    q.execute();
}

// Pairs the lot did not count exactly once: processed readings and the units read on its items,
// each against the pairs sent.
int Miscounted(platform::db::Query& q, int pairs) {
    q.setSql("SELECT COUNT(*) AS N FROM CONFERENCIASLEITURA WHERE NROLOTE = :LOTE AND STATUS = 1");
    q.set("LOTE", kLot);
    q.open();
    const int processed = q.field("N").asInt();
    q.close();
    q.setSql(
        "SELECT COALESCE(SUM(QTDELIDA), 0) AS LIDA FROM PED_PRODS "
        "WHERE NROPEDIDO IN (SELECT NROPEDIDO FROM PEDIDOS WHERE NROLOTECONF = :LOTE)");
    q.set("LOTE", kLot);
    q.open();
    const int units = static_cast<int>(q.field("LIDA").asDouble());
    q.close();
    if (processed != pairs || units != pairs)
        std::fprintf(stderr, "%d pairs sent: %d readings processed, %d units counted\n", pairs, processed, units);
    return std::abs(processed - pairs) + std::abs(units - pairs);
}

std::string Reading(int id, int product) {
    drapel::Conferencias_LeituraVO r;
    r.nrolote = kLot;
    r.nropedido = kLoadLot;
    r.tipo = 3;
    r.idleitura = id;
    // Half by code, half by the unit's bar code.
    if (id % 2) r.codproduto = std::to_string(product);
    else r.codbarras = std::to_string(7890000000000LL + product);
    r.qtde = 1;
    return drapel::MarshalJSON(r);
}

struct Figures {
    std::vector<double> latencies;
    int conflicts = 0;
    int wrong = 0;
    int shed = 0;
    std::vector<double> admitted;  // milliseconds of each call answered other than busy
};

// Sends one call of a pair until it is answered as expected: again after a lock conflict, as a
// device does, and after the host turned it away as busy (a 503, its busy fault or a connection it
// closed unanswered), a second later.
void Send(testsupport::HttpClient& http, const std::string& url, const char* op, const std::string& reading,
          const std::string& expected, Figures& f) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string r;
        const auto sent = std::chrono::steady_clock::now();
        try {
            r = testsupport::ChamarEnvelope(http, url, op,
                                            {{"pJSONConfig", config}, {"pJSONConferencia_Leitura", reading}});
        } catch (const std::exception&) {
            // The host closed the connection unanswered (its connection limit): again, a second later.
            r = "HTTP 503";
        }
        const bool busy = r.rfind("HTTP 503", 0) == 0 || r.rfind("FAULT Servidor ocupado", 0) == 0;
        if (!busy)
            f.admitted.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        if (r == expected) return;
        if (r.rfind("HTTP 503", 0) == 0 || r.rfind("FAULT Servidor ocupado", 0) == 0) {
            ++f.shed;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            continue;
        }
        if (r.rfind("FAULT lock conflict", 0) != 0) {
            if (f.wrong == 0) std::fprintf(stderr, "%s answered: %.300s\n", op, r.c_str());
            break;
        }
        ++f.conflicts;
    }
    ++f.wrong;
}

void Report(benchmark::State& state, std::vector<Figures>& perClient, double seconds, const char* rateName) {
    const int clients = static_cast<int>(perClient.size());
    std::vector<double> all;
    int conflicts = 0, wrong = 0;
    for (auto& f : perClient) {
        all.insert(all.end(), f.latencies.begin(), f.latencies.end());
        conflicts += f.conflicts;
        wrong += f.wrong;
    }
    std::sort(all.begin(), all.end());
    const auto at = [&](double p) {
        return all.empty() ? 0 : all[static_cast<std::size_t>(p * static_cast<double>(all.size() - 1))];
    };
    state.counters["clients"] = clients;
    state.counters[rateName] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["p99_over_p50"] = at(0.50) > 0 ? at(0.99) / at(0.50) : 0;
    state.counters["lock_resends"] = conflicts;
    state.counters["wrong"] = wrong;
    int shed = 0;
    for (auto& f : perClient) shed += f.shed;
    state.counters["shed"] = shed;
}

// CPU seconds the host and its worker have used (user and system): on a shared machine, what the
// calls cost the host whatever else runs beside it.
double HostCpuSeconds() {
    const auto ticks = [](const std::filesystem::path& stat, pid_t& parent) {
        std::ifstream in(stat);
        std::string text;
        std::getline(in, text);
        const auto close = text.rfind(')');
        if (close == std::string::npos) return 0.0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double sum = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 4) parent = static_cast<pid_t>(std::stol(field));
            if (i >= 14) sum += std::stod(field);  // utime, stime
        }
        return sum;
    };
    const pid_t pid = host->Pid();
    double sum = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t parent = 0;
        const double t = ticks(entry.path() / "stat", parent);
        if (std::stol(name) == pid || parent == pid) sum += t;
    }
    return sum / static_cast<double>(sysconf(_SC_CLK_TCK));
}

template <class Body>
double RunClients(std::vector<Figures>& perClient, Body body) {
    std::vector<std::thread> clients;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t c = 0; c < perClient.size(); ++c)
        clients.emplace_back([&, c] { body(static_cast<int>(c), perClient[c]); });
    for (auto& t : clients) t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

const std::string kStored = R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})";
const std::string kCounted = R"({"cod":"1","msg":"Sucesso"})";

// Figures the end of the run compares: host CPU of a Status call and of a pair at 10 devices (0
// when a call was answered wrongly), and each paced device count's verdict.
double statusCpuMsAt10 = 0;
double pairCpuMsAt10 = 0;
std::map<int, std::string> pacedVerdicts;
int largestPacedServed = 0;

void StatusOf(benchmark::State& state, const std::string& configuration, int clients) {
    const std::string url = host->Url("/teste/drapel.dll/soap/IDrapel");
    std::vector<Figures> perClient(static_cast<std::size_t>(clients));
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = HostCpuSeconds();
        seconds = RunClients(perClient, [&](int, Figures& f) {
            testsupport::HttpClient http;
            for (int i = 0; i < kStatusPerClient; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                const auto r = testsupport::ChamarEnvelope(http, url, "Status", {{"pJSON", configuration}});
                f.latencies.push_back(Millis(t0));
                if (r != R"({"cod":"1","msg":"Servidor Ativo"})") ++f.wrong;
            }
        });
        cpu = HostCpuSeconds() - cpu0;
        state.SetIterationTime(seconds);
    }
    Report(state, perClient, seconds, "calls_per_s");
    state.counters["host_cpu_ms_per_call"] = cpu * 1000 / (clients * kStatusPerClient);
    state.counters["host_cores"] = cpu / seconds;
    if (&configuration == &config && clients == 10 && state.counters["wrong"] == 0)
        statusCpuMsAt10 = state.counters["host_cpu_ms_per_call"];
}

void StatusBaseline(benchmark::State& state) { StatusOf(state, config, static_cast<int>(state.range(0))); }

void StatusOnServer(benchmark::State& state) {
    if (!server) return state.SkipWithError(testsupport::FirebirdServer::missing().c_str());
    StatusOf(state, serverConfig, kServerClients);
}

// What a call's own attach and detach cost on the server with nothing else holding the database.
void BareAttachesOnServer(benchmark::State& state) {
    if (!server) return state.SkipWithError(testsupport::FirebirdServer::missing().c_str());
    std::vector<Figures> perClient(kServerClients);
    double seconds = 0;
    for (auto _ : state) {
        seconds = RunClients(perClient, [&](int, Figures& f) {
            for (int i = 0; i < kStatusPerClient; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                try {
                    platform::db::Database db(server->params(serverDatabase));
                    db.open();
                    db.close();
                } catch (const std::exception&) { ++f.wrong; }
                f.latencies.push_back(Millis(t0));
            }
        });
        state.SetIterationTime(seconds);
    }
    Report(state, perClient, seconds, "attaches_per_s");
}

double pairsPerSecondAt10 = 0;

void ReadingPairs(benchmark::State& state) {
    WithHostStopped(ClearLot);
    const int clients = static_cast<int>(state.range(0));
    const std::string url = host->Url("/teste/drapel.dll/soap/IDrapel");
    std::vector<Figures> perClient(static_cast<std::size_t>(clients));
    double seconds = 0;
    std::atomic<int> nextId{1};
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = HostCpuSeconds();
        seconds = RunClients(perClient, [&](int c, Figures& f) {
            testsupport::HttpClient http;
            for (int i = 0; i < kPairs / clients; ++i) {
                const int id = nextId++;
                const std::string reading = Reading(id, (id * 37 + c) % kItems + 1);
                const auto t0 = std::chrono::steady_clock::now();
                Send(http, url, "EfetuarLeitura", reading, kStored, f);
                Send(http, url, "ProcessarLeitura", reading, kCounted, f);
                f.latencies.push_back(Millis(t0));
            }
        });
        cpu = HostCpuSeconds() - cpu0;
        state.SetIterationTime(seconds);
    }
    int miscounted = 0;
    WithHostStopped([&](platform::db::Query& q) { miscounted = Miscounted(q, nextId - 1); });
    Report(state, perClient, seconds, "pairs_per_s");
    state.counters["miscounted"] = miscounted;
    state.counters["host_cpu_ms_per_pair"] = cpu * 1000 / (nextId - 1);
    state.counters["host_cores"] = cpu / seconds;
    const double rate = state.counters["pairs_per_s"];
    if (clients == 10) {
        pairsPerSecondAt10 = rate;
        if (miscounted == 0 && state.counters["wrong"] == 0) pairCpuMsAt10 = state.counters["host_cpu_ms_per_pair"];
    } else if (pairsPerSecondAt10 > 0) {
        state.counters["x_10_devices"] = rate / pairsPerSecondAt10;
    }
}

constexpr double kPacedSeconds = 10;
constexpr double kPacedP99Ms = 200;

void PacedDevices(benchmark::State& state) {
    WithHostStopped(ClearLot);
    const int devices = static_cast<int>(state.range(0));
    const auto period = std::chrono::milliseconds(state.range(1));
    const int rounds = std::max(1, static_cast<int>(kPacedSeconds * 1000 / static_cast<double>(period.count())));
    const std::string url = host->Url("/teste/drapel.dll/soap/IDrapel");
    std::vector<Figures> perClient(static_cast<std::size_t>(devices));
    std::atomic<int> nextId{1};
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = HostCpuSeconds();
        // Every device's thread is running before the first pair is due.
        const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        seconds = RunClients(perClient, [&](int c, Figures& f) {
            testsupport::HttpClient http;
            const auto offset = period * c / devices;
            for (int k = 0; k < rounds; ++k) {
                const auto due = start + offset + period * k;
                std::this_thread::sleep_until(due);
                const int id = nextId++;
                const std::string reading = Reading(id, (id * 37 + c) % kItems + 1);
                Send(http, url, "EfetuarLeitura", reading, kStored, f);
                Send(http, url, "ProcessarLeitura", reading, kCounted, f);
                f.latencies.push_back(Millis(due));
            }
        });
        cpu = HostCpuSeconds() - cpu0;
        state.SetIterationTime(seconds);
    }
    int miscounted = 0;
    WithHostStopped([&](platform::db::Query& q) { miscounted = Miscounted(q, nextId - 1); });
    Report(state, perClient, seconds, "pairs_per_s");
    state.counters["period_ms"] = static_cast<double>(period.count());
    std::vector<double> admitted;
    for (auto& f : perClient) admitted.insert(admitted.end(), f.admitted.begin(), f.admitted.end());
    std::sort(admitted.begin(), admitted.end());
    const auto admittedAt = [&](double q) {
        return admitted.empty() ? 0.0
                                : admitted[static_cast<std::size_t>(q * static_cast<double>(admitted.size() - 1))];
    };
    state.counters["admitted_calls"] = static_cast<double>(admitted.size());
    state.counters["admitted_p50_ms"] = admittedAt(0.50);
    state.counters["admitted_p99_ms"] = admittedAt(0.99);
    state.counters["miscounted"] = miscounted;
    state.counters["host_cpu_ms_per_pair"] = cpu * 1000 / (nextId - 1);
    state.counters["host_cores"] = cpu / seconds;
    const double admittedP99 = state.counters["admitted_p99_ms"];
    const bool served =
        !admitted.empty() && admittedP99 < kPacedP99Ms && miscounted == 0 && state.counters["wrong"] == 0;
    char verdict[240];
    std::snprintf(verdict, sizeof verdict,
                  "admitted calls p99 %.1f ms; %d calls shed (whole pairs with resends: p99 %.1f ms); %d wrong, "
                  "%d miscounted: %s",
                  admittedP99, static_cast<int>(state.counters["shed"]), static_cast<double>(state.counters["p99_ms"]),
                  static_cast<int>(state.counters["wrong"]), miscounted, served ? "served" : "not served");
    pacedVerdicts[devices] = verdict;
    if (served) largestPacedServed = std::max(largestPacedServed, devices);
}

// "--devices=10,50" out of the arguments; the counts to pace.
std::vector<int> PacedCounts(int& argc, char** argv) {
    std::vector<int> counts;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.rfind("--devices=", 0) == 0) {
            std::stringstream list{std::string(a.substr(10))};
            for (std::string n; std::getline(list, n, ',');)
                if (!n.empty()) counts.push_back(std::stoi(n));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (counts.empty()) counts = {10, 50, 100, 200, 300};
    return counts;
}

void PrintSummary() {
    if (statusCpuMsAt10 > 0 && pairCpuMsAt10 > 0)
        std::printf("host CPU per pair at 10 devices: %.2f ms, %.1fx a Status call (%.3f ms)\n", pairCpuMsAt10,
                    pairCpuMsAt10 / statusCpuMsAt10, statusCpuMsAt10);
    else std::printf("host CPU per pair at 10 devices: not measured, or a call was answered wrongly: no ratio\n");
    for (const auto& [devices, verdict] : pacedVerdicts)
        std::printf("%d paced devices: %s\n", devices, verdict.c_str());
    if (!pacedVerdicts.empty())
        std::printf("largest paced device count served (admitted calls p99 < %.0f ms, shed calls apart): %d\n",
                    kPacedP99Ms, largestPacedServed);
}

}  // namespace

BENCHMARK(StatusBaseline)->Arg(10)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Before any call reaches the server's database, so that no keeper holds it yet.
BENCHMARK(BareAttachesOnServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StatusOnServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadingPairs)->Arg(10)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    for (const int devices : PacedCounts(argc, argv))
        benchmark::RegisterBenchmark("PacedDevices", PacedDevices)
            ->Args({devices, 500})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    testsupport::InstalacaoTeste installation;
    inst = &installation;
    installation.CriarBanco();
    LayOutLot();
    // The embedded engine opens a database for one process at a time: the host's.
    installation.banco().db().close();
    config = testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo");
    if (testsupport::FirebirdServer::available()) {
        // A copy of the database for the server: the host's embedded engine holds the first.
        server = std::make_unique<testsupport::FirebirdServer>();
        serverDatabase = installation.raiz.path() / "servidor.fdb";
        std::filesystem::copy_file(installation.banco().path(), serverDatabase);
        installation.EscreverConfig(
            "servidor", "local banco dados=" + server->databaseName(serverDatabase) + "\nsenha banco dados=" +
                            quenzo::Criptografar("E", server->sysdbaPassword(), installation.servico.scramblerKey()) +
                            "\n");
        serverConfig = testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo", "servidor");
    }
    host = StartHost(installation);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    host.reset();
    server.reset();
    benchmark::Shutdown();
    return 0;
}
