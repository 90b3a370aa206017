#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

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

// One stop of a host under devices calling on kept connections, pausing between calls.
struct StopUnderLoad {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> wrong;     // answers neither the call's own nor busy, and early failures
    std::set<std::string> served, ran;  // the ids answered by the library, and those it ran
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
    options.extraSettings = R"({"workers":)" + std::to_string(workers) + "}";
    HostProcess host(ERP_HOST_EXE, options);

    StopUnderLoad result;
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
                    answer = client.get(host.url(path + "?ms=" + std::to_string(ms) + "&id=" + id));
                } catch (const std::runtime_error& e) {
                    // Not taken: the host no longer accepts, or it closed a connection kept idle.
                    std::lock_guard lock(mutex);
                    if (!late && !signalled) result.wrong.push_back(id + ": " + e.what());
                    return;
                }
                const bool own = workers == 1 ? answer.body == "dormiu " + std::to_string(ms)
                                              : answer.body.find_first_not_of("0123456789") == std::string::npos;
                std::lock_guard lock(mutex);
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
    return result;
}

}  // namespace

// SIGTERM while devices call on kept connections, so that requests reach the host at every moment of
// its stop, the last ones once its calls in flight are done. Many quick stops, each ending with code
// 0; every answer is the call's own or the busy one, and every call the library ran reached its
// device. With four workers the calls of an embedded database are passed to the one that opens it.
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
            answeredAfterSignal += stop.answeredAfterSignal;
        }
    }
    // The stops came while the devices were calling.
    EXPECT_GT(answeredAfterSignal, 2 * kStops);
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
