#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// A Firebird server of the test's own on 127.0.0.1, for what the embedded
// engine cannot show (passwords, a server between client and file): the
// package's server binary run in the foreground on a free port with a root,
// lock folder and security database of its own (made for it, with a generated
// SYSDBA password), all under the build's test area, so test servers run side
// by side and for any user. Stopped when the object goes away.
//
//   if (!FirebirdServer::available()) GTEST_SKIP() << FirebirdServer::missing();
//   FirebirdServer server;
//   auto params = server.params(dir / "loja.fdb");  // SYSDBA with the server's password
class FirebirdServer {
public:
    // True when the server and isql packages are installed.
    static bool available();
    // What is missing, for the skip message.
    static std::string missing();

    FirebirdServer();  // throws std::runtime_error when the server does not come up
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    int port() const { return port_; }
    // The server process (its CPU time is what a benchmark charges the database server).
    pid_t pid() const { return pid_; }
    const std::string& sysdbaPassword() const { return password_; }
    // "127.0.0.1/<port>:<file>"
    std::string databaseName(const std::filesystem::path& file) const;
    platform::db::ConnectionParams params(const std::filesystem::path& file) const;

private:
    void prepareRoot();
    void makeSecurityDatabase();
    std::vector<std::string> variables() const;
    bool start();
    void stop();

    TempDir dir_;
    std::string password_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freeLoopbackPort();

}  // namespace testsupport
