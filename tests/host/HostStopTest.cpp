#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"

using testsupport::HostProcess;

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
    std::ifstream in(marker);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "terminated");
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
    namespace fs = std::filesystem;
    fs::create_directories(dir / "bin");
    fs::copy_file(ERP_HOST_EXE, dir / "bin/erp-host");
    fs::permissions(dir / "bin/erp-host", fs::perms::owner_all);
    std::ofstream(dir / "bin/service.ini") << "[Service]\nOutsideCallTimeoutMilliseconds=dez\n";
    fs::permissions(dir / "bin/service.ini", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(dir / "erp-host.json") << R"({"port":0,"libraries":{"probe":")" + std::string(ERP_PROBE_LIB) +
                                                R"("}})";
    const auto [code, output] = runHost(dir / "erp-host.json", dir / "bin/erp-host");
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("OutsideCallTimeoutMilliseconds"), std::string::npos) << output;
}

// The start names each installation on an embedded database: one process serves it, so a crash
// there ends every call of the host. Installations on a server are not named.
TEST(HostStart, TheStartNamesTheInstallationsOnAnEmbeddedDatabase) {
    testsupport::TempDir dir("embarcado");
    namespace fs = std::filesystem;
    fs::create_directories(dir / "bin");
    fs::copy_file(ERP_HOST_EXE, dir / "bin/erp-host");
    fs::permissions(dir / "bin/erp-host", fs::perms::owner_all);
    std::ofstream(dir / "bin/service.ini") << "[Service]\n";
    fs::permissions(dir / "bin/service.ini", fs::perms::owner_read | fs::perms::owner_write);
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
    HostProcess host(dir / "bin/erp-host", options);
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
