#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/AccessLog.h"
#include "host/ExtensionLibrary.h"
#include "host/Forward.h"
#include "host/HostSettings.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace host {

using Clock = std::chrono::steady_clock;

// A socket bound to the address and port and listening; the caller owns it. With `sharedPort`
// other such sockets may bind the same port, and the system spreads new connections over them.
// Throws platform::Exception naming address and port when it cannot bind.
int openListenSocket(const std::string& address, uint16_t port, bool sharedPort = false);
// Binds the port alone for a moment (no SO_REUSEPORT), so that a port any socket holds, another
// host's shared sockets too, is refused before this host shares it; gives the port bound (port 0
// picks a free one). Throws platform::Exception naming address and port.
uint16_t claimPort(const std::string& address, uint16_t port);
// A listening local socket of the abstract namespace named `name` (no file; the peers' user is
// checked instead). Throws platform::Exception.
int openLocalListenSocket(const std::string& name);
// The port a listening socket is bound to.
uint16_t boundPort(int socket);

// Where the calls of embedded databases run: one process of the host opens them all.
struct EmbeddedRoute {
    // Listening (the caller's): this process opens them and serves there the calls the others pass.
    int socket = -1;
    // Else the abstract local socket of the process that opens them; empty: this one (a sole worker).
    std::string passTo;
};

// The HTTP side of the host: libmicrohttpd polling threads read requests and write answers,
// never waiting on a library; each complete request goes to one of `requestThreads` request
// threads, and when none is free within `admissionWaitMilliseconds` the call is answered 503.
// Outside calls hold at most `outsideCallThreads` of them. A request's headers must be in within
// `headerTimeoutSeconds` and its body `bodyTimeoutSeconds` after them, however slowly they
// trickle. At `maxConnections`, or `maxConnectionsPerClient` of one address, a new connection
// takes the place of the one kept idle longest (at the total cap, else of the oldest unfinished);
// with no room its request is answered busy. Nothing a client sends or a library does on one
// request stops the server.
class HttpServer {
public:
    // `libraries[i]` serves `settings.libraries[i].segment`; settings, libraries and the logs
    // outlive the server. `listenSocket` stays the caller's. A failed call (one its library says
    // failed, or answered 5xx) also leaves a line in `errors`.
    HttpServer(const HostSettings& settings, const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries,
               AccessLog& log, ErrorLog& errors);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Before start: every library makes ready for the calls of each of `installations` (their
    // folders below htdocs) at once, as a host that has been serving holds them (attachments and
    // their definitions), so that a restarted host answers its first calls like later ones. Waits
    // at most kWarmUpBound: a warm-up still under way then goes on beside the calls (stop waits
    // for it). `embeddedElsewhere`: this process passes embedded databases' calls on.
    void warmUp(const std::vector<std::string>& installations, bool embeddedElsewhere);
    static constexpr auto kWarmUpBound = std::chrono::seconds(30);
    // Serves on the listening socket; throws platform::Exception when it cannot.
    void start(int listenSocket, EmbeddedRoute route = {});
    // Accepts no more connections; the listening socket may be closed afterwards.
    void quiesce();
    // Stops accepting, lets the calls in flight finish (at most stopTimeoutSeconds), then closes
    // every connection and joins the threads. False when calls were still running at the time-out:
    // the server is left as it is, and the process must end without unloading the libraries.
    bool stop();

    struct Pending;
    struct Peer;
    struct Call;

private:
    struct DaemonStopper {
        void operator()(MHD_Daemon* daemon) const;
    };

    struct Callbacks;  // libmicrohttpd's C callbacks
    friend struct Callbacks;

    // A complete request waiting for a request thread until `deadline`; `refuse` answers it busy.
    struct Job {
        std::function<void()> run;
        std::function<void()> refuse;
        Clock::time_point deadline;
    };

    struct Descriptor {
        int fd = -1;
        ~Descriptor();
    };

    // A daemon serving the listening socket with `polling` polling threads; with none (-1), the
    // connections acceptConnections hands it.
    MHD_Daemon* startDaemon(int listenSocket, unsigned connectionLimit, unsigned polling);
    // Until quiesce.
    void acceptConnections(int listenSocket);
    bool submit(Job job);
    void runRequests();
    void refuseLateJobs();
    void watchRequests();
    void answerBusy(MHD_Connection* connection, Pending& pending);
    bool queueBusy(MHD_Connection* connection, Pending& pending, const char* message, bool closeAfter);
    // Under peersMutex_: a new connection's place, and one leaving.
    void admit(Peer& peer);
    void cut(Peer& peer);
    void uncount(Peer& peer);
    bool closesAfterAnswer(MHD_Connection* connection, bool closeAfter = false);  // takes peersMutex_
    bool enterOutsideCall(Pending& pending);
    void leaveOutsideCall(Pending& pending);
    // False: nothing was queued, and the connection closes without an answer.
    bool call(MHD_Connection* connection, Pending& pending);
    bool passedHere(MHD_Connection* connection) const;
    // Counts the request until its answer is sent (onCompleted), under the lock of the stop's looks, so
    // that the stop waits for it: as a library call (inFlight_) before the stop's last look at the
    // calls, else as an answer of the host's own (answering_). False once the daemons are going:
    // an answer queued then would be dropped with its connection. Counts once however often called.
    bool hold(Pending& pending, bool libraryCall);
    bool queueAnswer(MHD_Connection* connection, Pending& pending, int status, const Headers& headers,
                     const std::string& contentType, const std::string& body, bool closeAfter = false);
    bool answerNow(MHD_Connection* connection, Pending& pending, int status, const std::string& body,
                   bool closeAfter = false);

    const HostSettings& settings_;
    const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries_;
    AccessLog& log_;
    ErrorLog& errors_;
    std::vector<std::string> segments_;
    std::unique_ptr<MHD_Daemon, DaemonStopper> daemon_;
    Descriptor wake_;  // ends acceptor_
    std::thread acceptor_;
    EmbeddedRoute route_;
    std::unique_ptr<MHD_Daemon, DaemonStopper> passed_;  // serves the calls other processes pass here
    std::atomic<bool> stopping_{false};

    // Calls handed to the request threads until their answer is sent.
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t inFlight_ = 0;
    std::size_t answering_ = 0;  // answers of the host's own (busy, not found, files) being sent
    bool closed_ = false;        // the daemons are stopping: no connection is suspended any more
    bool final_ = false;         // the daemons are going: nothing more is answered

    // The request threads and their queue; `running_` counts calls on a thread.
    // A request thread waiting for a call; the one that waited least is woken first, so that calls
    // keep running on the threads (and caches) of the last calls rather than on cold ones.
    struct IdleThread {
        std::condition_variable wake;
        bool woken = false;
    };
    std::mutex jobsMutex_;
    std::vector<IdleThread*> idleThreads_;  // the last to wait at the end
    std::condition_variable jobsQueued_;    // wakes the thread that refuses the ones waiting too long
    std::deque<Job> jobs_;
    std::size_t running_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;
    std::thread refuser_;

    // Request threads held by outside calls.
    std::mutex outsideMutex_;
    unsigned outside_ = 0;

    // Connections whose request headers or body are awaited, and the thread that cuts the late ones.
    std::mutex peersMutex_;
    std::condition_variable peersWake_;
    std::unordered_set<Peer*> peers_;
    std::unordered_map<std::string, std::size_t> openByAddress_;  // connections admitted, per client
    std::size_t openCount_ = 0;
    std::uint64_t connections_ = 0;  // connections accepted, numbering them
    bool watcherDone_ = false;
    std::thread watcher_;

    std::vector<std::thread> warmers_;  // one an installation, joined by stop
};

}  // namespace host
