#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <numeric>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "host/AccessLog.h"
#include "host/ExtensionLibrary.h"
#include "host/HttpServer.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"

using testsupport::HostProcess;
using testsupport::HttpClient;

TEST(HostStop, SigtermFinishesTheCallsInFlightThenTerminatesTheLibraries) {
    testsupport::TempDir dir("stop");
    const auto marker = dir / "terminated";
    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}, {"quenzo", ERP_QUENZO_LIB}};
    options.environment = {{"ERP_PROBE_TERMINATED", marker.string()}};
    HostProcess host(ERP_HOST_EXE, options);

    auto slow = std::async(std::launch::async, [&] {
        testsupport::HttpClient client;
        return client.get(host.url("/probe/sleep?ms=1200"));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(marker));
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(host.stop(), 0) << host.output();
    EXPECT_GE(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(500));

    const auto answer = slow.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "dormiu 1200");
    EXPECT_EQ(testsupport::lerArquivo(marker), "terminated");
    EXPECT_NE(host.output().find("erp-host: parado"), std::string::npos) << host.output();
}

TEST(HostStop, AnIdleHostStopsAtOnce) {
    HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
    HostProcess host(ERP_HOST_EXE, options);
    testsupport::HttpClient client;  // keeps its connection open
    EXPECT_EQ(client.get(host.url("/quenzo/")).status, 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host.stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

namespace {

// What the access log tells wrongly of the calls sent (by id: the status of the whole answer its
// device received, 0 for none): an answered call has exactly one line, with its status; an unanswered
// one at most one, unanswered ("-"). The id is the installation of the call's path. With `resends`,
// the client sent a request again on a new connection when its kept one ended without an answer:
// such a call may have one more unanswered line.
std::vector<std::string> misLogged(const std::map<std::string, int>& calls, const std::filesystem::path& accessLog,
                                   bool resends) {
    std::map<std::string, std::vector<std::string>> logged;
    std::istringstream text(testsupport::lerArquivo(accessLog));
    for (std::string time, client, method, library, id, operation, status, ms;
         text >> time >> client >> method >> library >> id >> operation >> status >> ms;)
        logged[id].push_back(status);
    std::vector<std::string> wrong;
    for (const auto& [id, statuses] : logged)
        if (!calls.count(id)) wrong.push_back(id + " logged, never sent");
    for (const auto& [id, status] : calls) {
        const auto it = logged.find(id);
        const std::vector<std::string> lines = it == logged.end() ? std::vector<std::string>{} : it->second;
        const auto count = [&](const std::string& s) { return std::count(lines.begin(), lines.end(), s); };
        const auto unanswered = count("-");
        const bool right = status == 0 ? unanswered == std::ssize(lines) && unanswered <= 1 + resends
                                       : count(std::to_string(status)) == 1 && unanswered == std::ssize(lines) - 1 &&
                                             unanswered <= resends;
        if (!right)
            wrong.push_back(id + " answered " + std::to_string(status) + ", logged" +
                            std::accumulate(lines.begin(), lines.end(), std::string(),
                                            [](std::string all, const std::string& s) { return all + " " + s; }));
    }
    return wrong;
}

// One stop of a host under devices calling on kept connections, pausing between calls.
struct StopUnderLoad {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> wrong;     // answers neither the call's own nor busy, and early failures
    std::set<std::string> served, ran;  // the ids answered by the library, and those it ran
    std::vector<std::string> misLogged;
    int answeredAfterSignal = 0;
};

// `path` with ?ms=N&id=K; one worker answers "dormiu N", more the process's id.
StopUnderLoad stopUnderLoad(unsigned workers, const std::string& path, int round, const std::filesystem::path& ran) {
    constexpr int kDevices = 24;
    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}};
    options.requestThreads = 8;
    options.admissionWaitMilliseconds = 100;
    options.errorsInOutput = true;
    options.environment = {{"ERP_PROBE_RAN", ran.string()}};
    const auto accessLog = ran.string() + ".acessos";
    options.extraSettings = nlohmann::json{{"workers", workers}, {"accessLog", accessLog}}.dump();
    HostProcess host(ERP_HOST_EXE, options);

    StopUnderLoad result;
    std::map<std::string, int> calls;
    std::atomic<bool> signalled{false}, ended{false};
    std::mutex mutex;
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d) {
        devices.emplace_back([&, d] {
            std::mt19937 random(static_cast<unsigned>(round * kDevices + d));
            HttpClient client;
            client.setTimeoutMilliseconds(15000);
            for (int i = 0; !ended; ++i) {
                const std::string id = std::to_string(d) + "-" + std::to_string(i);
                const int ms = 1 + static_cast<int>(random() % 20);
                const bool late = signalled;
                testsupport::HttpResult answer;
                try {
                    answer = client.get(host.url("/" + id + path + "?ms=" + std::to_string(ms) + "&id=" + id));
                } catch (const std::runtime_error& e) {
                    // Not taken: the host no longer accepts, or it closed a connection kept idle.
                    std::lock_guard lock(mutex);
                    calls[id] = 0;
                    if (!late && !signalled) result.wrong.push_back(id + ": " + e.what());
                    return;
                }
                const bool own = workers == 1 ? answer.body == "dormiu " + std::to_string(ms)
                                              : answer.body.find_first_not_of("0123456789") == std::string::npos;
                std::lock_guard lock(mutex);
                calls[id] = static_cast<int>(answer.status);
                result.answeredAfterSignal += signalled;
                if (answer.status == 200 && !answer.body.empty() && own) {
                    result.served.insert(id);
                } else if (answer.status != 503 || answer.headers.find("Retry-After: 1") == std::string::npos ||
                           answer.body.find("Servidor ocupado") == std::string::npos) {
                    result.wrong.push_back(id + ": " + std::to_string(answer.status) + " " + answer.body);
                }
                if (random() % 2) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 15));
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + round * 7 % 150));
    signalled = true;
    result.exitCode = host.stop();
    result.output = host.output();
    ended = true;
    for (auto& device : devices) device.join();
    std::ifstream in(ran);
    for (std::string line; std::getline(in, line);) result.ran.insert(line);
    result.misLogged = misLogged(calls, accessLog, true);
    return result;
}

}  // namespace

// SIGTERM while devices call on kept connections, so that requests reach the host at every moment of
// its stop, the last ones once its calls in flight are done. Many quick stops, each ending with code
// 0; every answer is the call's own or the busy one, every call the library ran reached its device,
// and the access log tells each call as its device saw it. With four workers the calls of an embedded
// database are passed to the one that opens it.
TEST(HostStop, QuickStopsUnderLoadAnswerEveryCallAndEndCleanly) {
    constexpr int kStops = 25;
    testsupport::TempDir dir("paradas");
    int answeredAfterSignal = 0;
    for (const auto& [workers, path] : {std::pair{1u, "/probe/sleep"}, std::pair{4u, "/probe/embedded"}}) {
        for (int round = 0; round < kStops && !HasFailure(); ++round) {
            SCOPED_TRACE(std::to_string(workers) + " workers, stop " + std::to_string(round));
            const auto stop = stopUnderLoad(
                workers, path, round, dir / ("executadas-" + std::to_string(workers) + "-" + std::to_string(round)));
            EXPECT_EQ(stop.exitCode, 0) << stop.output;
            EXPECT_EQ(stop.wrong, std::vector<std::string>{});
            EXPECT_EQ(stop.ran, stop.served) << "every call run was answered, and only those";
            EXPECT_EQ(stop.misLogged, std::vector<std::string>{});
            answeredAfterSignal += stop.answeredAfterSignal;
        }
    }
    // The stops came while the devices were calling.
    EXPECT_GT(answeredAfterSignal, 2 * kStops);
}

namespace {

// One device on a connection of its own, kept while the answers keep it: call K of device D is
// /D-K/probe/sleep?ms=K%3&id=D-K, so the installation field of its access-log line names it. What came
// back of each call: a whole answer's status, or 0 when the connection ended without one.
void callUntilEnded(const sockaddr_in& address, int device, const std::atomic<bool>& ended, std::atomic<int>& answers,
                    std::vector<std::pair<std::string, int>>& calls) {
    int s = -1;
    std::string buffer;
    for (int k = 0; !ended; ++k) {
        if (s < 0) {
            s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const timeval wait{2, 0};
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) break;
            buffer.clear();
        }
        const std::string id = std::to_string(device) + "-" + std::to_string(k);
        // Calls of 0-2 ms with pauses of 0-400 us between them, so that requests reach every moment of the stop.
        std::this_thread::sleep_for(std::chrono::microseconds((device * 7 + k) % 5 * 100));
        const std::string request =
            "GET /" + id + "/probe/sleep?ms=" + std::to_string(k % 3) + "&id=" + id + " HTTP/1.1\r\nHost: x\r\n\r\n";
        if (write(s, request.data(), request.size()) != static_cast<ssize_t>(request.size())) break;
        calls.emplace_back(id, 0);
        // The answer: its head, then Content-Length bytes.
        std::size_t end = std::string::npos, length = 0;
        for (;;) {
            if (end == std::string::npos && (end = buffer.find("\r\n\r\n")) != std::string::npos) {
                const auto at = buffer.find("Content-Length: ");
                length = at < end ? std::stoul(buffer.substr(at + 16)) : 0;
            }
            if (end != std::string::npos && buffer.size() >= end + 4 + length) break;
            char chunk[4096];
            const ssize_t got = read(s, chunk, sizeof chunk);
            if (got <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(got));
        }
        if (end == std::string::npos || buffer.size() < end + 4 + length) break;
        calls.back().second = std::stoi(buffer.substr(9, 3));
        ++answers;
        const bool closes = buffer.substr(0, end).find("Connection: close") != std::string::npos;
        buffer.erase(0, end + 4 + length);
        if (closes) {
            close(s);
            s = -1;
        }
    }
    if (s >= 0) close(s);
}

}  // namespace

// A worker stops while kept connections bring requests at every moment of its stop, in process so
// that a thousand stops take seconds. It lets go of its port while its polling threads are busy,
// and the process lives on (a stop that aborted it would lose the calls in flight). Every call is
// logged once: with the status the device received, or unanswered ("-") when none came; every call
// the library ran reached its device.
TEST(HostStop, ThousandStopsUnderLoadLogEveryAnswerOnceAndLoseNone) {
    constexpr int kStops = 1000, kDevices = 8;
    testsupport::TempDir dir("paradas-internas");
    const auto ran = dir / "executadas";
    setenv("ERP_PROBE_RAN", ran.c_str(), 1);
    host::HostSettings settings;
    settings.requestThreads = 4;
    settings.libraries = {{"probe", ERP_PROBE_LIB}};
    std::vector<std::unique_ptr<host::ExtensionLibrary>> libraries;
    libraries.push_back(std::make_unique<host::ExtensionLibrary>(ERP_PROBE_LIB));
    host::AccessLog log(dir / "acesso.log");
    host::ErrorLog errors({});
    std::map<std::string, int> calls;  // the status each call's device received, by its id
    std::set<std::string> served;
    for (int round = 0; round < kStops; ++round) {
        const int listening = host::openListenSocket("127.0.0.1", 0);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        std::vector<std::vector<std::pair<std::string, int>>> made(kDevices);
        {
            host::HttpServer server(settings, libraries, log, errors);
            server.start(listening);
            std::atomic<bool> ended{false};
            std::atomic<int> answers{0};
            std::vector<std::thread> devices;
            for (int d = 0; d < kDevices; ++d)
                devices.emplace_back(
                    [&, d] { callUntilEnded(address, round * kDevices + d, ended, answers, made[d]); });
            // The stop comes once the devices call, at a moment that moves from round to round.
            const auto busy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (answers < kDevices && std::chrono::steady_clock::now() < busy) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(round % 20 * 100));
            server.quiesce();
            EXPECT_TRUE(server.stop());
            close(listening);  // connections still queued are refused
            ended = true;
            for (auto& device : devices) device.join();
        }
        for (const auto& device : made) {
            for (const auto& [id, status] : device) {
                calls[id] = status;
                if (status == 200) served.insert(id);
            }
        }
    }
    unsetenv("ERP_PROBE_RAN");
    EXPECT_EQ(misLogged(calls, dir / "acesso.log", false), std::vector<std::string>{});
    std::set<std::string> libraryRan;
    std::istringstream runs(testsupport::lerArquivo(ran));
    for (std::string id; runs >> id;) libraryRan.insert(id);
    EXPECT_EQ(libraryRan, served) << "every call run was answered, and only those";
    EXPECT_GE(served.size(), std::size_t{kStops});
}

namespace {

// Runs erp-host on a settings file until it ends by itself: its exit code and everything it wrote.
std::pair<int, std::string> runHost(const std::filesystem::path& settings,
                                    const std::filesystem::path& executable = ERP_HOST_EXE) {
    const std::string command = "'" + executable.string() + "' --settings '" + settings.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A copy of the host in <dir>/bin with the service settings given beside it, as an installation
// has them; the copy's path.
std::filesystem::path hostInBin(const std::filesystem::path& dir, const std::string& serviceIni) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "bin");
    fs::copy_file(ERP_HOST_EXE, dir / "bin/erp-host");
    fs::permissions(dir / "bin/erp-host", fs::perms::owner_all);
    std::ofstream(dir / "bin/service.ini") << serviceIni;
    fs::permissions(dir / "bin/service.ini", fs::perms::owner_read | fs::perms::owner_write);
    return dir / "bin/erp-host";
}

}  // namespace

// A host that cannot serve as configured stops at once and says which setting is wrong.
TEST(HostStart, ABadSettingStopsTheHostNamingIt) {
    testsupport::TempDir dir("start");
    const std::pair<std::string, std::string> cases[] = {
        {R"({"workers":"dois","libraries":{"probe":")" + std::string(ERP_PROBE_LIB) + R"("}})", "\"workers\""},
        {R"({"headerTimeout":5,"libraries":{"probe":")" + std::string(ERP_PROBE_LIB) + R"("}})", "\"headerTimeout\""},
        {R"({"requestThreads":8,"outsideCallThreads":9,"libraries":{"probe":")" + std::string(ERP_PROBE_LIB) + R"("}})",
         "\"outsideCallThreads\""},
        {R"({"bodyTimeoutSeconds":-1,"libraries":{"probe":")" + std::string(ERP_PROBE_LIB) + R"("}})",
         "\"bodyTimeoutSeconds\""},
        {R"({"admissionWaitMilliseconds":-100,"libraries":{"probe":")" + std::string(ERP_PROBE_LIB) + R"("}})",
         "\"admissionWaitMilliseconds\""},
        {R"({"port":0,"libraries":{"probe":"/nao/existe.so"}})", "/nao/existe.so"},
        {R"({"port":0,"accessLog":"/nao/existe/acesso.log","libraries":{"probe":")" + std::string(ERP_PROBE_LIB) +
             R"("}})",
         "/nao/existe/acesso.log"},
    };
    for (const auto& [settings, named] : cases) {
        std::ofstream(dir / "erp-host.json") << settings;
        const auto [code, output] = runHost(dir / "erp-host.json");
        EXPECT_EQ(code, 1) << settings << "\n" << output;
        EXPECT_NE(output.find(named), std::string::npos) << settings << "\n" << output;
        EXPECT_EQ(output.find("ouvindo"), std::string::npos) << output;
    }
    // The service settings beside the executable are checked at start too.
    const auto executable = hostInBin(dir.path(), "[Service]\nOutsideCallTimeoutMilliseconds=dez\n");
    std::ofstream(dir / "erp-host.json") << R"({"port":0,"libraries":{"probe":")" + std::string(ERP_PROBE_LIB) +
                                                R"("}})";
    const auto [code, output] = runHost(dir / "erp-host.json", executable);
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("OutsideCallTimeoutMilliseconds"), std::string::npos) << output;
}

// The start names each installation on an embedded database: one process serves it, so a crash
// there ends every call of the host. Installations on a server are not named.
TEST(HostStart, TheStartNamesTheInstallationsOnAnEmbeddedDatabase) {
    testsupport::TempDir dir("embarcado");
    namespace fs = std::filesystem;
    const auto executable = hostInBin(dir.path(), "[Service]\n");
    const std::pair<const char*, const char*> installations[] = {
        {"loja1", "/srv/erp/loja1.fdb"},
        {"rede/loja2", "/srv/erp/loja2.fdb"},
        {"loja3", "127.0.0.1:/srv/erp/loja3.fdb"},
        {"loja4", "servidor/3050:/srv/erp/loja4.fdb"},
    };
    for (const auto& [name, database] : installations) {
        fs::create_directories(dir / "htdocs" / name);
        std::ofstream(dir / "htdocs" / name / "Config.ini") << "[Config]\nlocal banco dados=" << database << "\n";
    }
    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}};
    HostProcess host(executable, options);
    EXPECT_EQ(host.stop(), 0);
    const std::string& out = host.output();
    for (const char* name : {"loja1", "rede/loja2"}) {
        EXPECT_NE(out.find(std::string("a instalação ") + name +
                           " usa um banco de dados embarcado: servida por um só processo de trabalho, sem "
                           "isolamento de falhas"),
                  std::string::npos)
            << out;
    }
    for (const char* name : {"loja3", "loja4"})
        EXPECT_EQ(out.find(std::string("a instalação ") + name), std::string::npos) << out;
}

// A port some socket listens on is refused at once with one line naming address and port, whether
// another host holds it or an unrelated program that lets others share it (SO_REUSEPORT); the host
// that holds it keeps answering every call.
TEST(HostStart, ABusyPortStopsTheSecondHostAndTheFirstKeepsServing) {
    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}};
    options.extraSettings = R"({"workers":2})";
    HostProcess first(ERP_HOST_EXE, options);

    const int sharing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sharing, 0);
    const int on = 1;
    setsockopt(sharing, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sharing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(sharing, 4), 0);
    socklen_t length = sizeof address;
    getsockname(sharing, reinterpret_cast<sockaddr*>(&address), &length);

    testsupport::TempDir dir("busy");
    for (const unsigned port : {unsigned(first.port()), unsigned(ntohs(address.sin_port))}) {
        std::ofstream(dir / "erp-host.json")
            << R"({"address":"127.0.0.1","port":)" << port << R"(,"libraries":{"probe":")" << ERP_PROBE_LIB << R"("}})";
        const auto start = std::chrono::steady_clock::now();
        const auto [code, output] = runHost(dir / "erp-host.json");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(code, 1) << output;
        EXPECT_NE(output.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    close(sharing);

    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        testsupport::HttpClient fresh;  // a new connection each time: every worker takes some
        answered += fresh.get(first.url("/probe/pid")).status == 200;
    }
    EXPECT_EQ(answered, 40);
}

// Four workers start, pass calls to the one that opens embedded databases and stop writing only the
// host's own lines: nothing of a library's warnings on standard output or error.
TEST(HostStart, FourWorkersWriteOnlyTheHostsOwnLines) {
    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}};
    options.extraSettings = R"({"workers":4})";
    options.errorsInOutput = true;
    HostProcess host(ERP_HOST_EXE, options);
    int answered = 0;
    for (int i = 0; i < 20; ++i) {
        testsupport::HttpClient fresh;
        answered += fresh.get(host.url("/probe/embedded")).status == 200;
    }
    EXPECT_EQ(answered, 20);
    EXPECT_EQ(host.stop(), 0);
    std::istringstream lines(host.output());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_TRUE(line.starts_with("erp-host")) << line;
    EXPECT_GE(count, 2) << host.output();
}

TEST(HostStart, VersionIsTheBuildsOneAndOpensTheStartLine) {
    const std::string command = "'" + std::string(ERP_HOST_EXE) + "' --version 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const std::string said = fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
    EXPECT_EQ(said, "erp-host " ERP_VERSION "\n");

    HostProcess::Options options;
    options.libraries = {{"probe", ERP_PROBE_LIB}};
    HostProcess host(ERP_HOST_EXE, options);
    EXPECT_NE(host.output().find("erp-host " ERP_VERSION ": ouvindo em http://127.0.0.1:"), std::string::npos)
        << host.output();
}
