// Readings of an order conference through erp-host with libdrapel.so over loopback:
// EfetuarLeitura + ProcessarLeitura pairs on one lot of 50 orders x 100 items, beside the Status
// call (configuration and connection only) of the same run. The host runs with the serving keys of
// the settings the package ships (scripts/erp-host.installed.json for the embedded database,
// erp-host.server.json on a Firebird server: workers, request threads, admission wait, warm-up), with
// the service.ini the package writes; only one client address may hold as many connections as there
// are devices (all share loopback, as devices behind one NAT address do). "--host={...}" lays further
// erp-host.json keys over them and "--service=Key=Value" adds a service.ini line, to measure
// alternatives. Every run states the host's CPU time per call or pair, which the other work on a
// shared machine changes less than it does the rates, and the cores the host used ("host_cores").
// Every repetition starts from the lot as laid out (readings and counts cleared) and ends by
// checking that the lot counted each pair exactly once ("miscounted").
//
// Closed loop: 10 and 50 devices each sending pairs one after the other; the end of the run prints
// the host's CPU per pair of 10 devices beside a Status call's.
//
// Paced devices (what a device sees): each device sends one pair every period (500 ms), spread over
// the period, for 10 s. A pair's latency runs from its scheduled moment to its second answer, the
// resends included: a call the host turns away busy is sent again a second later, as a device does,
// and counted apart ("shed", by the reason the busy answer gives). Each count starts on a host the
// bench has just restarted (the embedded engine lets only it hold the database while the lot is
// cleared; the server's host is restarted alike), and is judged from its first pair: the host makes its attachments
// ready before it takes calls, as its settings say ("warmUp"). "--warm-up-pairs=N" has every device send N pairs first
// that are not judged, their busy answers printed apart ("warm_up_shed"), to compare. A device count is served when the
// whole pairs' p99 is under 200 ms with nothing shed, answered wrongly (an engine's text is wrong) or miscounted; the
// end of the run prints the largest count served and the host's CPU per pair there beside the Status call's. Device
// counts come from --devices=N,M,... (10,50,100,200,300,750 unless given); on the server from --server-devices= (300
// unless given), where the server's CPU per pair is printed too.
//
// On a Firebird server of its own, the same Status calls beside bare attach-detach pairs of 25
// threads: the server closes a database at its last detach and opens it at the next attach, and
// calls that arrive meanwhile stall; the host's installation keeper holds idle attachments so
// that Status keeps p99 within a few times p50 while the bare pairs show the stalls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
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

testsupport::InstalacaoTeste* inst = nullptr;
// The server's installation stands in a root of its own: a host makes ready every installation of
// its root as it starts, and the embedded database opens in one process only.
testsupport::InstalacaoTeste* serverInst = nullptr;
std::unique_ptr<testsupport::HostDrapel> host;
std::unique_ptr<testsupport::HostDrapel> serverHost;      // with the server installation's settings
nlohmann::json hostOverrides = nlohmann::json::object();  // --host=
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

// The serving keys of a settings file the package ships, with --host= over them.
std::string ShippedServing(const char* file) {
    std::ifstream in(file);
    const auto shipped = nlohmann::json::parse(in);
    nlohmann::json kept = nlohmann::json::object();
    for (const char* key :
         {"workers", "requestThreads", "outsideCallThreads", "admissionWaitMilliseconds", "maxConnections",
          "connectionTimeoutSeconds", "headerTimeoutSeconds", "bodyTimeoutSeconds", "warmUp"})
        if (shipped.contains(key)) kept[key] = shipped[key];
    kept["maxConnectionsPerClient"] = 100000;  // every device calls from 127.0.0.1
    kept.update(hostOverrides);
    return kept.dump();
}

std::string servingEmbedded, servingServer;

std::unique_ptr<testsupport::HostDrapel> StartHost(testsupport::InstalacaoTeste& installation,
                                                   const std::string& serving) {
    return std::make_unique<testsupport::HostDrapel>(installation, testsupport::HostProcess::Options{}.requestThreads,
                                                     testsupport::HostProcess::Options{}.admissionWaitMilliseconds,
                                                     serving);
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
    host = StartHost(*inst, servingEmbedded);
}

// On the server the lot is cleared and checked beside the running host.
template <class Work>
void OnServer(Work work) {
    platform::db::Database db(server->params(serverDatabase));
    db.open();
    platform::db::Transaction tr(db);
    tr.start();
    platform::db::Query q(db, tr);
    work(q);
    tr.commit();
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
    int conflicts = 0;  // the engine's lock-conflict text reached the device (a wrong answer too)
    int wrong = 0;
    int shed = 0;
    std::map<std::string, int> shedFor;  // by the busy answer's reason
};

// The reason a busy answer gives ("todas as threads de requisição estão em uso"), or how it came.
std::string BusyReason(const std::string& r) {
    constexpr std::string_view lead = "Servidor ocupado: ";
    const auto at = r.find(lead);
    if (at == std::string::npos) return r.rfind("HTTP 503", 0) == 0 && r.size() == 8 ? "conexão fechada" : "HTTP 503";
    const auto from = at + lead.size();
    return r.substr(from, r.find(';', from) - from);
}

bool Busy(const std::string& r) { return r.rfind("HTTP 503", 0) == 0 || r.rfind("FAULT Servidor ocupado", 0) == 0; }

// Sends one call of a pair until it is answered as expected: after the host turned it away as busy
// (a 503, its busy fault or a connection it closed unanswered) a second later, as a device does.
// Any other answer is wrong; an engine's lock-conflict text is counted apart as well.
void Send(testsupport::HttpClient& http, const std::string& url, const std::string& configuration, const char* op,
          const std::string& reading, const std::string& expected, Figures& f) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string r;
        try {
            r = testsupport::ChamarEnvelope(http, url, op,
                                            {{"pJSONConfig", configuration}, {"pJSONConferencia_Leitura", reading}});
        } catch (const std::exception&) {
            r = "HTTP 503";  // the host closed the connection unanswered (its connection limit)
        }
        if (r == expected) return;
        if (Busy(r)) {
            ++f.shed;
            ++f.shedFor[BusyReason(r)];
            std::this_thread::sleep_for(std::chrono::seconds(1));
            continue;
        }
        if (r.find("lock conflict") != std::string::npos) ++f.conflicts;
        if (f.wrong == 0) std::fprintf(stderr, "%s answered: %.300s\n", op, r.c_str());
        break;
    }
    ++f.wrong;
}

void Report(benchmark::State& state, std::vector<Figures>& perClient, double seconds, const char* rateName) {
    const int clients = static_cast<int>(perClient.size());
    std::vector<double> all;
    int conflicts = 0, wrong = 0, shed = 0;
    for (auto& f : perClient) {
        all.insert(all.end(), f.latencies.begin(), f.latencies.end());
        conflicts += f.conflicts;
        wrong += f.wrong;
        shed += f.shed;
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
    state.counters["engine_texts"] = conflicts;
    state.counters["wrong"] = wrong;
    state.counters["shed"] = shed;
}

// CPU seconds (user and system) a process and its children have used: what the calls cost it on a
// shared machine, whatever else runs beside it.
double CpuSeconds(pid_t pid) {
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

double HostCpuSeconds() { return CpuSeconds(host->Pid()); }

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
struct Verdict {
    std::string text;
    bool served = false;
    double hostCpuMsPerPair = 0;
};
std::map<std::pair<std::string, int>, Verdict> pacedVerdicts;  // by where and device count

void StatusOf(benchmark::State& state, testsupport::HostDrapel& serving, const std::string& configuration,
              int clients) {
    const std::string url = serving.Url("/teste/drapel.dll/soap/IDrapel");
    std::vector<Figures> perClient(static_cast<std::size_t>(clients));
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds(serving.Pid());
        seconds = RunClients(perClient, [&](int, Figures& f) {
            testsupport::HttpClient http;
            for (int i = 0; i < kStatusPerClient; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                std::string r;
                // Turned away busy, a device sends it again (here at once: the figure is the host's CPU).
                for (int attempt = 0; attempt < 100; ++attempt) {
                    r = testsupport::ChamarEnvelope(http, url, "Status", {{"pJSON", configuration}});
                    if (!Busy(r)) break;
                    ++f.shed;
                }
                f.latencies.push_back(Millis(t0));
                if (r != R"({"cod":"1","msg":"Servidor Ativo"})") ++f.wrong;
            }
        });
        cpu = CpuSeconds(serving.Pid()) - cpu0;
        state.SetIterationTime(seconds);
    }
    Report(state, perClient, seconds, "calls_per_s");
    state.counters["host_cpu_ms_per_call"] = cpu * 1000 / (clients * kStatusPerClient);
    state.counters["host_cores"] = cpu / seconds;
    if (&configuration == &config && clients == 10 && state.counters["wrong"] == 0)
        statusCpuMsAt10 = state.counters["host_cpu_ms_per_call"];
}

void StatusBaseline(benchmark::State& state) { StatusOf(state, *host, config, static_cast<int>(state.range(0))); }

void StatusOnServer(benchmark::State& state) {
    if (!server) return state.SkipWithError(testsupport::FirebirdServer::missing().c_str());
    // The server installation has a root of its own, served by its own host.
    if (!serverHost) serverHost = StartHost(*serverInst, servingServer);
    StatusOf(state, *serverHost, serverConfig, kServerClients);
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
                Send(http, url, config, "EfetuarLeitura", reading, kStored, f);
                Send(http, url, config, "ProcessarLeitura", reading, kCounted, f);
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

// Where paced devices call: the embedded installation or the server's.
struct Target {
    const char* name;
    std::function<void(std::function<void(platform::db::Query&)>)> withLot;  // clears or checks it
    std::function<testsupport::HostDrapel&()> host;
    const std::string& configuration;
    pid_t databaseServer;  // 0: the engine is in the host
};

// Pairs a device sends first, not judged (--warm-up-pairs=N; see the top of the file).
int warmUpPairs = 0;

void Paced(benchmark::State& state, const Target& target) {
    target.withLot(ClearLot);
    const int devices = static_cast<int>(state.range(0));
    const auto period = std::chrono::milliseconds(state.range(1));
    const int rounds = std::max(1, static_cast<int>(kPacedSeconds * 1000 / static_cast<double>(period.count())));
    const std::string url = target.host().Url("/teste/drapel.dll/soap/IDrapel");
    const pid_t hostPid = target.host().Pid();
    std::vector<Figures> perClient(static_cast<std::size_t>(devices));
    std::atomic<int> nextId{1};
    double seconds = 0;
    double cpu = 0, serverCpu = 0;
    const auto pairsFrom = [&](std::chrono::steady_clock::time_point start, int count, std::vector<Figures>& figures,
                               bool judged) {
        return RunClients(figures, [&](int c, Figures& f) {
            testsupport::HttpClient http;
            const auto offset = period * c / devices;
            for (int k = 0; k < count; ++k) {
                const auto due = start + offset + period * k;
                std::this_thread::sleep_until(due);
                const int id = nextId++;
                const std::string reading = Reading(id, (id * 37 + c) % kItems + 1);
                Send(http, url, target.configuration, "EfetuarLeitura", reading, kStored, f);
                Send(http, url, target.configuration, "ProcessarLeitura", reading, kCounted, f);
                if (judged) f.latencies.push_back(Millis(due));
            }
        });
    };
    std::vector<Figures> warmUp(static_cast<std::size_t>(devices));
    if (warmUpPairs > 0)
        pairsFrom(std::chrono::steady_clock::now() + std::chrono::milliseconds(500), warmUpPairs, warmUp, false);
    const int judgedFrom = nextId;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds(hostPid);
        const double server0 = target.databaseServer ? CpuSeconds(target.databaseServer) : 0;
        // Every device's thread is running before the first pair is due.
        seconds = pairsFrom(std::chrono::steady_clock::now() + std::chrono::milliseconds(500), rounds, perClient, true);
        cpu = CpuSeconds(hostPid) - cpu0;
        if (target.databaseServer) serverCpu = CpuSeconds(target.databaseServer) - server0;
        state.SetIterationTime(seconds);
    }
    int miscounted = 0;
    target.withLot([&](platform::db::Query& q) { miscounted = Miscounted(q, nextId - 1); });
    Report(state, perClient, seconds, "pairs_per_s");
    state.counters["period_ms"] = static_cast<double>(period.count());
    int warmUpShed = 0, warmUpWrong = 0;
    for (const auto& f : warmUp) {
        warmUpShed += f.shed;
        warmUpWrong += f.wrong;
    }
    state.counters["warm_up_shed"] = warmUpShed;
    state.counters["miscounted"] = miscounted;
    const double pairs = nextId - judgedFrom;
    state.counters["host_cpu_ms_per_pair"] = cpu * 1000 / pairs;
    state.counters["host_cores"] = cpu / seconds;
    if (target.databaseServer) state.counters["server_cpu_ms_per_pair"] = serverCpu * 1000 / pairs;
    const int shed = static_cast<int>(state.counters["shed"]);
    // A wrong answer while warming up is as wrong.
    state.counters["wrong"] = state.counters["wrong"] + warmUpWrong;
    const int wrong = static_cast<int>(state.counters["wrong"]);
    const double p99 = state.counters["p99_ms"];
    Verdict v;
    v.hostCpuMsPerPair = state.counters["host_cpu_ms_per_pair"];
    char text[320];
    if (wrong > 0 || miscounted > 0) {
        std::snprintf(text, sizeof text,
                      "%d answered wrongly (%d engine texts), %d miscounted: the answers differ, no verdict", wrong,
                      static_cast<int>(state.counters["engine_texts"]), miscounted);
    } else {
        v.served = !perClient.empty() && p99 < kPacedP99Ms && shed == 0;
        char serverPart[64] = "";
        if (target.databaseServer)
            std::snprintf(serverPart, sizeof serverPart, ", server CPU %.2f ms a pair",
                          static_cast<double>(state.counters["server_cpu_ms_per_pair"]));
        std::snprintf(text, sizeof text, "whole pairs p99 %.1f ms, %d calls shed; host CPU %.2f ms a pair%s: %s", p99,
                      shed, v.hostCpuMsPerPair, serverPart, v.served ? "served" : "not served");
    }
    v.text = text;
    // What turned the calls away, judged and warming up apart: which bound to look at.
    const auto reasons = [](const std::vector<Figures>& figures) {
        std::map<std::string, int> by;
        for (const auto& f : figures)
            for (const auto& [reason, n] : f.shedFor) by[reason] += n;
        std::string list;
        for (const auto& [reason, n] : by) list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + reason;
        return list;
    };
    if (const auto judged = reasons(perClient); !judged.empty()) v.text += "\n    shed: " + judged;
    if (const auto warming = reasons(warmUp); !warming.empty()) v.text += "\n    shed warming up: " + warming;
    pacedVerdicts[{target.name, devices}] = v;
}

const Target kEmbedded{"embedded", [](auto work) { WithHostStopped(work); },
                       []() -> testsupport::HostDrapel& { return *host; }, config, 0};

void PacedDevices(benchmark::State& state) { Paced(state, kEmbedded); }

void PacedDevicesOnServer(benchmark::State& state) {
    if (!server) return state.SkipWithError(testsupport::FirebirdServer::missing().c_str());
    // As on the embedded database, each count starts on a host just started.
    serverHost.reset();
    serverHost = StartHost(*serverInst, servingServer);
    const Target onServer{"server", [](auto work) { OnServer(work); },
                          []() -> testsupport::HostDrapel& { return *serverHost; }, serverConfig, server->pid()};
    Paced(state, onServer);
}

// The prepares a pair takes, from a Firebird trace of the server while 10 devices send kPairs pairs
// one after the other (the trace's statement prepares over the pairs; the host is warm first).
double preparesPerPair = 0;

void TracedPairsOnServer(benchmark::State& state) {
    if (!server) return state.SkipWithError(testsupport::FirebirdServer::missing().c_str());
    if (!std::filesystem::exists("/usr/bin/fbtracemgr")) return state.SkipWithError("fbtracemgr not installed");
    if (!serverHost) serverHost = StartHost(*serverInst, servingServer);
    OnServer(ClearLot);
    const auto folder = inst->raiz.path() / "trace";
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder / "trace.conf") << "database\n{\n  enabled = true\n  log_statement_prepare = true\n}\n";
        std::ofstream(folder / "senha") << server->sysdbaPassword();
        std::filesystem::permissions(folder / "senha", std::filesystem::perms::owner_read);
    }
    const std::string url = serverHost->Url("/teste/drapel.dll/soap/IDrapel");
    std::atomic<int> nextId{1};
    const auto pairs = [&](int count, std::vector<Figures>& perClient) {
        RunClients(perClient, [&](int c, Figures& f) {
            testsupport::HttpClient http;
            for (int i = 0; i < count / static_cast<int>(perClient.size()); ++i) {
                const int id = nextId++;
                const std::string reading = Reading(id, (id * 37 + c) % kItems + 1);
                Send(http, url, serverConfig, "EfetuarLeitura", reading, kStored, f);
                Send(http, url, serverConfig, "ProcessarLeitura", reading, kCounted, f);
            }
        });
    };
    std::vector<Figures> warm(10), perClient(10);
    pairs(200, warm);
    long prepares = 0;
    for (auto _ : state) {
        const std::string out = (folder / "trace.log").string();
        const std::string service = "127.0.0.1/" + std::to_string(server->port()) + ":service_mgr";
        const std::string password = (folder / "senha").string(), conf = (folder / "trace.conf").string();
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t trace = fork();
        if (trace == 0) {
            dup2(fd, STDOUT_FILENO);
            execl("/usr/bin/fbtracemgr", "fbtracemgr", "-se", service.c_str(), "-user", "SYSDBA", "-fetch",
                  password.c_str(), "-start", "-name", "pares", "-config", conf.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the session is up
        const auto t0 = std::chrono::steady_clock::now();
        pairs(kPairs, perClient);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the trace's last lines are out
        kill(trace, SIGTERM);
        waitpid(trace, nullptr, 0);
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.find("PREPARE_STATEMENT") != std::string::npos) ++prepares;
    }
    int miscounted = 0;
    OnServer([&](platform::db::Query& q) { miscounted = Miscounted(q, nextId - 1); });
    int wrong = 0;
    for (const auto& f : perClient) wrong += f.wrong;
    state.counters["wrong"] = wrong;
    state.counters["miscounted"] = miscounted;
    state.counters["prepares_per_pair"] = static_cast<double>(prepares) / kPairs;
    if (miscounted == 0 && state.counters["wrong"] == 0) preparesPerPair = state.counters["prepares_per_pair"];
}

// "--name=10,50" out of the arguments: the counts, or `otherwise`.
std::vector<int> Counts(int& argc, char** argv, std::string_view name, std::vector<int> otherwise) {
    std::vector<int> counts;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.rfind(name, 0) == 0) {
            std::stringstream list{std::string(a.substr(name.size()))};
            for (std::string n; std::getline(list, n, ',');)
                if (!n.empty()) counts.push_back(std::stoi(n));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return counts.empty() ? otherwise : counts;
}

// "--host={json}" and "--service=Key=Value" out of the arguments.
void Overrides(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.rfind("--host=", 0) == 0) hostOverrides.update(nlohmann::json::parse(a.substr(7)));
        else if (a.rfind("--service=", 0) == 0) inst->servicoExtra += std::string(a.substr(10)) + "\n";
        else if (a.rfind("--warm-up-pairs=", 0) == 0) warmUpPairs = std::stoi(std::string(a.substr(16)));
        else argv[kept++] = argv[i];
    }
    argc = kept;
}

void PrintSummary() {
    if (preparesPerPair > 0)
        std::printf("statements prepared per pair (Firebird trace of %d pairs on the server): %.2f\n", kPairs,
                    preparesPerPair);
    std::printf("serving keys: embedded %s; server %s%s%s\n", servingEmbedded.c_str(), servingServer.c_str(),
                inst->servicoExtra.empty() ? "" : "; service.ini adds ", inst->servicoExtra.c_str());
    if (warmUpPairs > 0) std::printf("paced devices judged after %d unjudged pairs each\n", warmUpPairs);
    else std::printf("paced devices judged from their first pair on a host just started\n");
    if (statusCpuMsAt10 > 0 && pairCpuMsAt10 > 0)
        std::printf("host CPU per pair at 10 devices: %.2f ms, %.1fx a Status call (%.3f ms)\n", pairCpuMsAt10,
                    pairCpuMsAt10 / statusCpuMsAt10, statusCpuMsAt10);
    else std::printf("host CPU per pair at 10 devices: not measured, or a call was answered wrongly: no ratio\n");
    std::map<std::string, int> largest;
    bool differs = false;
    for (const auto& [key, v] : pacedVerdicts) {
        std::printf("%s, %d paced devices: %s\n", key.first.c_str(), key.second, v.text.c_str());
        if (v.text.find("no verdict") != std::string::npos) differs = true;
        if (v.served) largest[key.first] = std::max(largest[key.first], key.second);
    }
    if (differs) {
        std::printf("a run's answers differ: no largest count served\n");
        return;
    }
    for (const char* where : {"embedded", "server"}) {
        if (!std::any_of(pacedVerdicts.begin(), pacedVerdicts.end(),
                         [&](const auto& e) { return e.first.first == where; }))
            continue;
        const int n = largest[where];
        if (n == 0) {
            std::printf("%s: no paced device count served\n", where);
            continue;
        }
        std::printf(
            "%s: largest paced device count served (whole pairs p99 < %.0f ms from the scheduled moment, busy "
            "resends included; 0 shed, 0 wrong, 0 miscounted): %d, host CPU %.2f ms a pair; Status call %.3f ms\n",
            where, kPacedP99Ms, n, pacedVerdicts[{where, n}].hostCpuMsPerPair, statusCpuMsAt10);
    }
}

}  // namespace

BENCHMARK(StatusBaseline)->Arg(10)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Before any call reaches the server's database, so that no keeper holds it yet.
BENCHMARK(BareAttachesOnServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StatusOnServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadingPairs)->Arg(10)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TracedPairsOnServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    testsupport::InstalacaoTeste installation;
    inst = &installation;
    testsupport::InstalacaoTeste serverInstallation;
    serverInst = &serverInstallation;
    Overrides(argc, argv);
    servingEmbedded = ShippedServing(ERP_SHIPPED_SETTINGS_EMBEDDED);
    servingServer = ShippedServing(ERP_SHIPPED_SETTINGS_SERVER);
    for (const int devices : Counts(argc, argv, "--devices=", {10, 50, 100, 200, 300, 750}))
        benchmark::RegisterBenchmark("PacedDevices", PacedDevices)
            ->Args({devices, 500})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (const int devices : Counts(argc, argv, "--server-devices=", {300}))
        benchmark::RegisterBenchmark("PacedDevicesOnServer", PacedDevicesOnServer)
            ->Args({devices, 500})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    installation.CriarBanco();
    LayOutLot();
    // The embedded engine opens a database for one process at a time: the host's.
    installation.banco().db().close();
    config = testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo");
    if (testsupport::FirebirdServer::available()) {
        // A copy of the database for the server: the host's embedded engine holds the first.
        server = std::make_unique<testsupport::FirebirdServer>();
        serverDatabase = serverInstallation.raiz.path() / "servidor.fdb";
        std::filesystem::copy_file(installation.banco().path(), serverDatabase);
        serverInstallation.servicoExtra = installation.servicoExtra;
        serverInstallation.EscreverConfig(
            "servidor",
            "local banco dados=" + server->databaseName(serverDatabase) + "\nsenha banco dados=" +
                quenzo::Criptografar("E", server->sysdbaPassword(), serverInstallation.servico.scramblerKey()) + "\n");
        serverConfig = testsupport::InstalacaoTeste::ConfigJSON("ANA", "segredo", "servidor");
    }
    host = StartHost(installation, servingEmbedded);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    serverHost.reset();
    host.reset();
    server.reset();
    benchmark::Shutdown();
    return 0;
}
