// erp-host: the web server of the services. Reads erp-host.json beside the executable
// (or --settings FILE), binds the listening socket and runs `workers` worker processes on it,
// each loading the service libraries and serving with its own request threads. A worker that
// dies (a library that crashes) is replaced at once; the calls it held fail, the others' do not.
// SIGTERM or SIGINT stops the workers, each finishing its calls in flight and unloading the
// libraries; SIGHUP makes them reopen the access and error logs.
#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/AccessLog.h"
#include "host/ExtensionLibrary.h"
#include "host/HostSettings.h"
#include "host/HttpServer.h"
#include "host/Installations.h"
#include "host/LetGo.h"
#include "foundation/UConfigIni.h"
#include "host/SchemaCheck.h"
#include "platform/core/Exception.h"
#include "platform/core/Heap.h"
#include "platform/settings/ServiceSettings.h"

namespace {

struct Options {
    std::filesystem::path settings = host::defaultSettingsPath();
    std::string address;
    std::string port;
    bool version = false;
    std::string letGo, takeBack;  // an installation
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw platform::Exception("Falta o valor de " + arg);
            return argv[++i];
        };
        if (arg == "--settings") options.settings = value();
        else if (arg == "--address") options.address = value();
        else if (arg == "--port") options.port = value();
        else if (arg == "--version") options.version = true;
        else if (arg == "--let-go") options.letGo = value();
        else if (arg == "--take-back") options.takeBack = value();
        else
            throw platform::Exception("Opção desconhecida: " + arg +
                                      " (use --settings ARQUIVO, --address IP, --port PORTA, --version, --let-go "
                                      "INSTALAÇÃO, --take-back INSTALAÇÃO)");
    }
    return options;
}

uint16_t parsePort(const std::string& text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535) {
        throw platform::Exception("Porta inválida: " + text);
    }
    return static_cast<uint16_t>(value);
}

// Many slow clients are many descriptors: as many as the system lets this process hold.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
}

std::filesystem::path htdocsFolder(const platform::settings::ServiceSettings& service) {
    return std::filesystem::path(quenzo::RaizInstalacoes(platform::settings::executableFolder(), service)) / "htdocs";
}

// The installations whose calls a worker serves: all, but those of embedded databases where
// another process opens them.
std::vector<std::string> servedHere(const host::EmbeddedRoute& route) {
    std::vector<std::string> served;
    try {
        const auto htdocs = htdocsFolder(platform::settings::ServiceSettings::loadBesideExecutable());
        const auto embedded = route.passTo.empty() ? std::vector<std::string>{} : host::embeddedInstallations(htdocs);
        for (const auto& installation : host::installations(htdocs))
            if (std::find(embedded.begin(), embedded.end(), installation.name) == embedded.end())
                served.push_back(installation.name);
    } catch (const std::exception&) {}  // nothing made ready: the calls attach for themselves
    return served;
}

// An embedded database is open in one process only: every call of such an installation runs in
// one worker (the first), so a crash there ends all its calls in flight.
void announceEmbedded(const host::HostSettings& settings, const platform::settings::ServiceSettings& service) {
    const std::filesystem::path htdocs = htdocsFolder(service);
    for (const auto& installation : host::embeddedInstallations(htdocs)) {
        std::cout << "erp-host: a instalação " << installation
                  << " usa um banco de dados embarcado: servida por um só processo de trabalho, sem isolamento de "
                     "falhas";
        if (settings.workers > 1)
            std::cout << " (os outros " << settings.workers - 1 << " processos passam a ele as chamadas dela)";
        std::cout << std::endl;
    }
}

// One worker process: loads the libraries, serves on the shared socket, writes "ok" (or the
// failure) to `ready`, then waits for its signals. Gives the process's exit code.
int runWorker(const host::HostSettings& settings, int listenSocket, const host::EmbeddedRoute& route, int ready,
              bool announce, pid_t supervisor) {
    // The worker follows its supervisor: one killed outright (kill -9) stops it like SIGTERM, so
    // it lets go of the port at once and finishes its calls in flight. One already gone is
    // followed at once.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != supervisor) raise(SIGTERM);
    try {
        std::vector<std::unique_ptr<host::ExtensionLibrary>> libraries;
        for (const auto& library : settings.libraries) {
            libraries.push_back(std::make_unique<host::ExtensionLibrary>(library.file));
        }
        host::AccessLog log(settings.accessLog);
        host::ErrorLog errors(settings.errorLog);
        {
            host::HttpServer server(settings, libraries, log, errors);
            // The connections that come meanwhile wait in the socket's queue.
            if (settings.warmUp) server.warmUp(servedHere(route), !route.passTo.empty());
            server.start(listenSocket, route);
            if (announce) {
                for (std::size_t i = 0; i < libraries.size(); ++i) {
                    std::cout << "erp-host: /" << settings.libraries[i].segment << " -> " << libraries[i]->description()
                              << " (" << libraries[i]->file().string() << ")" << std::endl;
                }
                // In this process: an embedded database is opened by one process only.
                for (const std::string& line : host::checkInstallations())
                    std::cout << "erp-host: " << line << std::endl;
            }
            writeAll(ready, "ok");
            close(ready);
            sigset_t signals;
            sigemptyset(&signals);
            sigaddset(&signals, SIGTERM);
            sigaddset(&signals, SIGINT);
            sigaddset(&signals, SIGHUP);
            for (;;) {
                int received = 0;
                sigwait(&signals, &received);
                if (received == SIGHUP) {
                    log.reopen();
                    errors.reopen();
                    continue;
                }
                break;
            }
            server.quiesce();
            // With the supervisor gone this is the port's last holder: a host started again on it
            // must not see connections queue here, where nothing accepts them any more. (With it
            // alive the socket is its too, kept for the next worker of the slot.)
            if (getppid() != supervisor) shutdown(listenSocket, SHUT_RDWR);
            if (!server.stop()) {
                std::cerr << "erp-host: chamadas ainda em andamento após " << settings.stopTimeoutSeconds
                          << " s; o processo " << getpid() << " termina sem esperá-las" << std::endl;
                std::_Exit(1);
            }
        }
        for (auto& library : libraries) library->terminate();
        return 0;
    } catch (const std::exception& e) {
        writeAll(ready, e.what());
        close(ready);
        return 1;
    }
}

// Each worker slot has a listening socket of its own on the shared port, held here: connections
// that arrive while a slot's worker is replaced wait in its queue for the next one. The port is
// first bound alone: a port some socket holds, another host's shared ones too, stops the host.
class Supervisor {
public:
    explicit Supervisor(const host::HostSettings& settings) : settings_(settings) {
        const uint16_t port = host::claimPort(settings.address, settings.port);
        for (unsigned i = 0; i < settings.workers; ++i) {
            sockets_.push_back(host::openListenSocket(settings.address, port, true));
        }
        // An embedded database opens in one process only: the first slot's worker opens them all,
        // and the others pass it the calls that need one. Held here like the slots' sockets, so
        // that passed calls wait while that worker is replaced.
        if (settings.workers > 1) {
            embeddedName_ = "erp-host-" + std::to_string(getpid()) + "-embarcados";
            embeddedSocket_ = host::openLocalListenSocket(embeddedName_);
        }
    }
    ~Supervisor() {
        for (int socket : sockets_) close(socket);
        if (embeddedSocket_ >= 0) close(embeddedSocket_);
    }
    uint16_t port() const { return host::boundPort(sockets_.front()); }

    // Starts every worker and waits until each serves; throws with the first failure.
    void start() {
        std::vector<std::pair<pid_t, int>> starting;
        for (unsigned i = 0; i < settings_.workers; ++i) starting.push_back(spawn(i, i == 0));
        std::string failure;
        for (const auto& [pid, ready] : starting) {
            const std::string said = readAll(ready);
            if (said != "ok" && failure.empty()) failure = said.empty() ? "o processo de trabalho terminou" : said;
        }
        if (!failure.empty()) {
            stop();
            throw platform::Exception(failure);
        }
    }

    // Until SIGTERM or SIGINT: replaces dead workers, passes SIGHUP on.
    int serve(const sigset_t& signals) {
        for (;;) {
            siginfo_t info{};
            const timespec tick{1, 0};
            const int received = sigtimedwait(&signals, &info, &tick);
            if (received == SIGTERM || received == SIGINT) {
                std::cout << "erp-host: parando (" << strsignal(received) << ")" << std::endl;
                return stop();
            }
            if (received == SIGHUP) {
                for (const auto& [pid, since] : workers_) kill(pid, SIGHUP);
            }
            reap();
            replace();
        }
    }

private:
    std::pair<pid_t, int> spawn(unsigned slot, bool announce) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw platform::Exception("pipe falhou");
        const pid_t supervisor = getpid();
        const pid_t pid = fork();
        if (pid < 0) throw platform::Exception(std::string("fork falhou: ") + std::strerror(errno));
        if (pid == 0) {
            close(pipeFds[0]);
            for (unsigned other = 0; other < sockets_.size(); ++other) {
                if (other != slot) close(sockets_[other]);
            }
            host::EmbeddedRoute route;
            if (embeddedSocket_ >= 0 && slot == kEmbeddedSlot) {
                route.socket = embeddedSocket_;
            } else if (embeddedSocket_ >= 0) {
                close(embeddedSocket_);
                route.passTo = embeddedName_;
            }
            std::exit(runWorker(settings_, sockets_[slot], route, pipeFds[1], announce, supervisor));
        }
        close(pipeFds[1]);
        workers_[pid] = {slot, std::chrono::steady_clock::now()};
        return {pid, pipeFds[0]};
    }

    static std::string readAll(int fd) {
        std::string text;
        char buffer[512];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        close(fd);
        return text;
    }

    void reap() {
        for (;;) {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, WNOHANG);
            if (pid <= 0) return;
            const auto worker = workers_.find(pid);
            if (worker == workers_.end()) continue;
            const bool early = std::chrono::steady_clock::now() - worker->second.since < std::chrono::seconds(2);
            vacant_.push_back(worker->second.slot);
            workers_.erase(worker);
            std::cerr << "erp-host: o processo de trabalho " << pid << " terminou ("
                      << (WIFSIGNALED(status) ? std::string("sinal ") + strsignal(WTERMSIG(status))
                                              : "código " + std::to_string(WEXITSTATUS(status)))
                      << "); outro assume" << std::endl;
            // A worker that cannot even start would otherwise be restarted in a tight loop.
            if (early) holdUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
    }

    void replace() {
        while (!vacant_.empty() && std::chrono::steady_clock::now() >= holdUntil_) {
            const auto [pid, ready] = spawn(vacant_.back(), false);
            close(ready);  // it serves once it can; a failure shows as its exit
            vacant_.pop_back();
        }
    }

    // The workers that pass calls stop first: a call of theirs in flight may still need the worker
    // that opens the embedded databases, which stops once they are gone.
    int stop() {
        int code = 0;
        const auto stopWorkers = [&](auto which) {
            std::set<pid_t> stopping;
            for (const auto& [pid, worker] : workers_) {
                if (!which(worker)) continue;
                kill(pid, SIGTERM);
                stopping.insert(pid);
            }
            while (!stopping.empty()) {
                int status = 0;
                const pid_t pid = waitpid(-1, &status, 0);
                if (pid < 0 && errno == EINTR) continue;
                if (pid < 0) break;
                stopping.erase(pid);
                if (workers_.erase(pid) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) code = 1;
            }
        };
        stopWorkers([this](const Worker& worker) { return embeddedSocket_ >= 0 && worker.slot != kEmbeddedSlot; });
        stopWorkers([](const Worker&) { return true; });
        return code;
    }

    struct Worker {
        unsigned slot = 0;
        std::chrono::steady_clock::time_point since;
    };
    static constexpr unsigned kEmbeddedSlot = 0;  // also the one that checks the installations at start
    const host::HostSettings& settings_;
    std::vector<int> sockets_;
    std::string embeddedName_;
    int embeddedSocket_ = -1;
    std::map<pid_t, Worker> workers_;
    std::vector<unsigned> vacant_;
    std::chrono::steady_clock::time_point holdUntil_{};
};

}  // namespace

int main(int argc, char** argv) {
    platform::setHeapPolicy();
    // Once, before any thread: workers pass calls on through libcurl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    try {
        const Options options = parseOptions(argc, argv);
        if (options.version) {
            std::cout << "erp-host " << ERP_VERSION << std::endl;
            return 0;
        }
        // An administrator's commands to the running host, for a change of an installation's schema.
        if (!options.letGo.empty()) return host::letGo(options.letGo, std::chrono::seconds(90), std::cout);
        if (!options.takeBack.empty()) return host::takeBack(options.takeBack, std::cout);
        host::HostSettings settings = host::loadSettings(options.settings);
        // The libraries read service.ini at their first call; a bad value stops the host here instead.
        const auto service = platform::settings::ServiceSettings::loadBesideExecutable();
        service.checkCounts();
        if (!options.address.empty()) settings.address = options.address;
        if (!options.port.empty()) settings.port = parsePort(options.port);
        raiseDescriptorLimit();

        // Blocked here, before any thread or worker exists, so every one inherits the mask and
        // the signals wait for sigwait.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGHUP);
        sigaddset(&signals, SIGCHLD);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        signal(SIGPIPE, SIG_IGN);

        Supervisor supervisor(settings);
        supervisor.start();
        std::cout << "erp-host " << ERP_VERSION << ": ouvindo em http://" << settings.address << ":"
                  << supervisor.port() << "/"
                  << " (" << settings.workers << (settings.workers == 1 ? " processo" : " processos") << " de trabalho)"
                  << std::endl;
        announceEmbedded(settings, service);
        const int code = supervisor.serve(signals);
        std::cout << "erp-host: parado" << std::endl;
        return code;
    } catch (const std::exception& e) {
        std::cerr << "erp-host: " << e.what() << std::endl;
        return 1;
    }
}
