/*
 * Checks three parts of the host by direct calls: splitting a request path into library, script
 * name and path info; reading the JSON settings, with their defaults, relative paths and error
 * messages; and loading service libraries, down to the symbols they export. The cases share no
 * state, and those that write files do so in a temporary directory of their own. The source tree
 * and the built libraries are reached through ERP_ macros that must be defined at compile time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/ExtensionLibrary.h"
#include "host/HostSettings.h"
#include "host/Routing.h"
#include "platform/core/Exception.h"
#include "tests/support/TempDir.h"

using host::route;

TEST(HostRouting, FindsTheSegmentThatNamesALibrary) {
    // The library a route carries is an index into this list: 0 for quenzo, 1 for drapel. The
    // names are lower case and the paths below are not, so matching has to ignore case.
    const std::vector<std::string> segments = {"quenzo", "drapel"};
    struct Case {
        const char* path;
        std::size_t library;
        const char* scriptName;
        const char* pathInfo;
    };
    // In the first case "loja1" matches nothing and "Quenzo.dll" matches index 0, so the script
    // name runs to the end of that segment and the rest is the path info. Case and doubled slashes
    // come back as they were sent, and an empty rest becomes "/".
    const Case cases[] = {
        {"/loja1/Quenzo.dll/soap/IPravik", 0, "/loja1/Quenzo.dll", "/soap/IPravik"},
        {"/quenzo", 0, "/quenzo", "/"},
        {"/QUENZO/", 0, "/QUENZO", "/"},
        {"/a/b/drapel.DLL/wsdl/IDrapel", 1, "/a/b/drapel.DLL", "/wsdl/IDrapel"},
        {"//Drapel//soap", 1, "//Drapel", "//soap"},
        {"/drapel/quenzo/x", 1, "/drapel", "/quenzo/x"},  // the first segment that names one wins
        {"/quenzo.dll", 0, "/quenzo.dll", "/"},
    };
    for (const auto& c : cases) {
        const auto r = route(c.path, segments);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->library, c.library) << c.path;
        EXPECT_EQ(r->scriptName, c.scriptName) << c.path;
        EXPECT_EQ(r->pathInfo, c.pathInfo) << c.path;
    }
    // Near misses: a segment must be the whole name, bare or followed by ".dll". A longer name
    // that contains it, another ending or a cut-off one gives no route.
    for (const char* path : {"/", "", "/quenzo2/soap", "/quenzo.exe", "/xquenzo.dll", "/quenzo.dl", "/loja/soap"}) {
        EXPECT_FALSE(route(path, segments)) << path;
    }
}

TEST(HostSettings, ReadsTheFileAndResolvesLibrariesBesideIt) {
    testsupport::TempDir dir("settings");
    std::ofstream(dir / "erp-host.json") << R"({"address":"0.0.0.0","port":9001,"requestThreads":4,
        "maxBodyBytes":1000,"libraries":{"quenzo":"libquenzo.so","drapel":"/opt/x/libdrapel.so"}})";
    const auto settings = host::loadSettings(dir / "erp-host.json");
    EXPECT_EQ(settings.address, "0.0.0.0");
    EXPECT_EQ(settings.port, 9001);
    EXPECT_EQ(settings.requestThreads, 4u);
    EXPECT_EQ(settings.maxBodyBytes, 1000u);
    // The file leaves this key out, so the value is the built-in default.
    EXPECT_EQ(settings.stopTimeoutSeconds, 30u);
    ASSERT_EQ(settings.libraries.size(), 2u);
    // The file lists quenzo first, yet drapel is expected at index 0: the order of libraries is
    // not the order written.
    EXPECT_EQ(settings.libraries[0].segment, "drapel");
    EXPECT_EQ(settings.libraries[0].file, "/opt/x/libdrapel.so");
    // A relative name is joined to the settings file's directory, not the working directory; the
    // absolute one above stays as written.
    EXPECT_EQ(settings.libraries[1].file, dir.path() / "libquenzo.so");
}

TEST(HostSettings, DefaultsAreThoseOfTheShippedFile) {
    const auto shipped = host::loadSettings(std::filesystem::path(ERP_SOURCE_DIR) / "host/erp-host.json");
    EXPECT_EQ(shipped.address, "127.0.0.1");
    EXPECT_EQ(shipped.port, 8080);
    EXPECT_EQ(shipped.requestThreads, 25u);
    EXPECT_EQ(shipped.libraries.size(), 2u);
    // Comparing with a default-constructed object instead of literals makes the test fail when a
    // default changes in the code but not in the file, or the reverse.
    const host::HostSettings defaults;
    EXPECT_EQ(shipped.workers, defaults.workers);
    EXPECT_EQ(shipped.headerTimeoutSeconds, defaults.headerTimeoutSeconds);
    EXPECT_EQ(shipped.maxConnections, defaults.maxConnections);
    EXPECT_EQ(shipped.maxConnectionsPerClient, defaults.maxConnectionsPerClient);
    // The build's settings turn both logs on, beside the host.
    EXPECT_EQ(shipped.accessLog, std::filesystem::path(ERP_SOURCE_DIR) / "host/acesso.log");
    EXPECT_EQ(shipped.errorLog, std::filesystem::path(ERP_SOURCE_DIR) / "host/erros.log");
    EXPECT_EQ(shipped.outsideThreads(), defaults.outsideThreads());
    EXPECT_EQ(shipped.admissionWaitMilliseconds, defaults.admissionWaitMilliseconds);
    EXPECT_EQ(shipped.bodyTimeoutSeconds, defaults.bodyTimeoutSeconds);
}

// The systemd unit's settings: installations on the Firebird server, several workers.
TEST(HostSettings, TheUnitsSettingsRunSeveralWorkers) {
    const auto server = host::loadSettings(std::filesystem::path(ERP_SOURCE_DIR) / "scripts/erp-host.server.json");
    EXPECT_GT(server.workers, 1u);
    EXPECT_EQ(server.libraries.size(), 2u);
    EXPECT_LT(server.outsideThreads(), server.requestThreads);
}

TEST(HostSettings, SaysWhatIsWrong) {
    testsupport::TempDir dir("settings");
    // Each pair is a file's text and a fragment the error must contain. Entries with a bad key
    // also carry a valid library, so the message cannot be about missing libraries. The last one
    // misspells requestThreads: an unknown key is refused, not ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"{", "JSON"},
        {"[]", "JSON"},
        {R"({"port":70000,"libraries":{"q":"a.so"}})", "\"port\""},
        {R"({"port":-1,"libraries":{"q":"a.so"}})", "\"port\""},
        {R"({"requestThreads":0,"libraries":{"q":"a.so"}})", "\"requestThreads\""},
        {R"({"maxBodyBytes":"1M","libraries":{"q":"a.so"}})", "\"maxBodyBytes\""},
        {R"({"address":1,"libraries":{"q":"a.so"}})", "\"address\""},
        {R"({"libraries":{}})", "Nenhuma biblioteca"},
        {R"({"libraries":{"a/b":"x.so"}})", "\"libraries\""},
        {R"({"libraries":{"q":1}})", "\"libraries\""},
        {R"({"workers":0,"libraries":{"q":"a.so"}})", "\"workers\""},
        {R"({"headerTimeoutSeconds":0,"libraries":{"q":"a.so"}})", "\"headerTimeoutSeconds\""},
        {R"({"maxConnectionsPerClient":-5,"libraries":{"q":"a.so"}})", "\"maxConnectionsPerClient\""},
        {R"({"accessLog":true,"libraries":{"q":"a.so"}})", "\"accessLog\""},
        {R"({"warmUp":1,"libraries":{"q":"a.so"}})", "\"warmUp\""},
        {R"({"requestThread":4,"libraries":{"q":"a.so"}})", "desconhecida \"requestThread\""},
    };
    for (const auto& [text, why] : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is loaded; opening it again truncates the previous case's text.
        std::ofstream(dir / "s.json") << text;
        try {
            host::loadSettings(dir / "s.json");
            ADD_FAILURE() << text;
        } catch (const platform::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << text << " -> " << e.what();
        }
    }
    // A missing file is an error too; it does not fall back to the defaults.
    EXPECT_THROW(host::loadSettings(dir / "nao-existe.json"), platform::Exception);
}

TEST(HostLibraries, RefusesFilesThatAreNotServiceLibraries) {
    testsupport::TempDir dir("libs");
    std::ofstream(dir / "lixo.so") << "not an ELF file";
    EXPECT_THROW(host::ExtensionLibrary(dir / "nao-existe.so"), platform::Exception);
    EXPECT_THROW(host::ExtensionLibrary(dir / "lixo.so"), platform::Exception);
    try {
        // This file has to load and lack the entry point: the message checked below tells a
        // missing symbol from a failed load.
        host::ExtensionLibrary library(ERP_NOT_AN_EXTENSION);
        ADD_FAILURE();
    } catch (const platform::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("não exporta GetExtensionVersion"), std::string::npos) << e.what();
    }
    host::ExtensionLibrary quenzo(ERP_QUENZO_LIB);
    EXPECT_EQ(quenzo.description(), "Quenzo");
}

TEST(HostLibraries, ExportOnlyTheThreeEntryPoints) {
    for (const char* library : {ERP_QUENZO_LIB, ERP_DRAPEL_LIB}) {
        FILE* pipe = popen((std::string("nm -D --defined-only ") + library + " 2>/dev/null").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // Skips only when nm fails and prints nothing. The skip leaves the whole test, so the
        // remaining library is not examined either.
        if (pclose(pipe) != 0 && out.empty()) GTEST_SKIP() << "nm is not installed";
        std::vector<std::string> names;
        std::istringstream lines(out);
        // A defined symbol's line has three fields, for example "0000000000001139 T
        // TerminateExtension"; only the last is kept.
        for (std::string address, kind, name; lines >> address >> kind >> name;) names.push_back(name);
        std::sort(names.begin(), names.end());
        // Exact equality, so one extra exported symbol fails just as a missing one does.
        EXPECT_EQ(names, (std::vector<std::string>{"GetExtensionVersion", "HttpExtensionProc", "TerminateExtension"}))
            << library;
    }
}
