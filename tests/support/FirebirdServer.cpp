#include "tests/support/FirebirdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/Command.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Debian's firebird3.0-server layout.
const fs::path kServerBinary = "/usr/sbin/firebird";
const fs::path kIsql = "/usr/bin/isql-fb";
const fs::path kPackageRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// A password for one server's SYSDBA: letters and digits, nothing a config line or SQL text quotes.
std::string generatedPassword() {
    static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
    std::string password;
    for (int i = 0; i < 20; ++i) password += kChars[pick(rd)];
    return password;
}

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (fd_ < 0) throw std::runtime_error("socket failed");
    }
    ~Socket() { ::close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool accepts(int port) {
    Socket s;
    sockaddr_in a = loopback(port);
    return ::connect(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// Whether process `pid` holds the socket listening on `port`: another process may have taken the
// port between the probe and the server's bind, and would answer in its place.
bool listensOn(pid_t pid, int port) {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            f >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const auto colon = local.rfind(':');
            if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
            if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.insert("socket:[" + inode + "]");
        }
    }
    if (inodes.empty()) return false;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const fs::path target = fs::read_symlink(fd.path(), ec);
        if (!ec && inodes.count(target.string())) return true;
    }
    return false;
}

}  // namespace

int freeLoopbackPort() {
    Socket s;
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no free port");
    return ntohs(a.sin_port);
}

bool FirebirdServer::available() { return missing().empty(); }

std::string FirebirdServer::missing() {
    if (!fs::exists(kServerBinary)) return kServerBinary.string() + " (package firebird3.0-server) not installed";
    if (!fs::exists(kIsql)) return kIsql.string() + " (package firebird3.0-utils) not installed";
    return {};
}

FirebirdServer::FirebirdServer() : dir_("fbserver"), password_(generatedPassword()) {
    if (!available()) throw std::runtime_error("Firebird server unavailable: " + missing());
    prepareRoot();
    makeSecurityDatabase();
    // A few tries: another process may take the port between the probe and the start.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (start()) return;
    throw std::runtime_error("Firebird server did not start; see " + (dir_ / "server.log").string());
}

FirebirdServer::~FirebirdServer() { stop(); }

// The server reads its configuration from the root named by FIREBIRD: ours binds to loopback only
// and names a security database of this server's own, itself its own security database, so test
// servers never share one and nothing of the package's server (its security database, its SYSDBA
// password) is read; the engine's plugins and character sets are the package's.
void FirebirdServer::prepareRoot() {
    const fs::path root = dir_ / "root";
    const fs::path security = dir_ / "security3.fdb";
    fs::create_directories(root);
    fs::create_directories(dir_ / "lock");
    std::ofstream(root / "firebird.conf")
        << "RemoteBindAddress = 127.0.0.1\nUdfAccess = None\nSecurityDatabase = " << security.string() << "\n";
    std::ofstream(root / "databases.conf") << "security.db = " << security.string()
                                           << "\n{\n\tSecurityDatabase = security.db\n\tRemoteAccess = false\n}\n";
    for (const char* shared : {"firebird.msg", "plugins", "lib", "UDF"})
        if (fs::exists(kPackageRoot / shared)) fs::create_symlink(kPackageRoot / shared, root / shared);
    // The character sets' module is found under the root and is not loaded through a link.
    fs::create_directories(root / "intl");
    for (const char* file : {"libfbintl.so", "fbintl.conf"})
        fs::copy_file(kPackageRoot / "intl" / file, root / "intl" / file);
}

// The server's root and lock folder, for the server and for the engine that makes its security database.
std::vector<std::string> FirebirdServer::variables() const {
    return {"FIREBIRD=" + (dir_ / "root").string(), "FIREBIRD_LOCK=" + (dir_ / "lock").string()};
}

// The server's own engine, embedded in isql under the server's root, creates the security
// database and its SYSDBA before the server opens it.
void FirebirdServer::makeSecurityDatabase() {
    const fs::path script = dir_ / "security.sql";
    std::ofstream(script) << "create database '" << (dir_ / "security3.fdb").string() << "' user 'SYSDBA';\n"
                          << "create user SYSDBA password '" << password_ << "' using plugin Srp;\ncommit;\n";
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
    const auto run = runCommand({kIsql.string(), "-q", "-b", "-i", script.string()}, variables());
    fs::remove(script);
    if (run.exitCode != 0) throw std::runtime_error("cannot make the test server's security database: " + run.output);
}

bool FirebirdServer::start() {
    port_ = freeLoopbackPort();
    std::vector<std::string> env = environmentWith(variables());
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string binary = kServerBinary.string();
    std::string portOption = "-p";
    std::string port = std::to_string(port_);
    char* argv[] = {binary.data(), portOption.data(), port.data(), nullptr};

    const std::string log = (dir_ / "server.log").string();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        pid_ = -1;
        return false;
    }
    if (pid_ == 0) {
        // The server must not outlive a test process that is killed or exits early.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        if (in >= 0) ::dup2(in, STDIN_FILENO);
        ::execve(binary.c_str(), argv, envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (accepts(port_) && listensOn(pid_, port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return false;
}

void FirebirdServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = -1;
}

std::string FirebirdServer::databaseName(const fs::path& file) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + file.string();
}

platform::db::ConnectionParams FirebirdServer::params(const fs::path& file) const {
    platform::db::ConnectionParams p;
    p.database = databaseName(file);
    p.user = "SYSDBA";
    p.password = password_;
    return p;
}

}  // namespace testsupport
