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
#include <unordered_set>
#include <vector>

#include "host/AccessLog.h"
#include "host/ExtensionLibrary.h"
#include "host/HostSettings.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace host {

// A socket bound to the address and port and listening; the caller owns it. With `sharedPort`
// other such sockets may bind the same port, and the system spreads new connections over them.
// Throws platform::Exception when it cannot bind.
int openListenSocket(const std::string& address, uint16_t port, bool sharedPort = false);
// The port a listening socket is bound to.
uint16_t boundPort(int socket);

// The HTTP side of the host: libmicrohttpd polling threads read requests and write answers,
// never waiting on a library; each complete request goes to one of `requestThreads` request
// threads, and when none is free the call is answered 503 at once. A request's headers must be
// in within `headerTimeoutSeconds` however slowly they trickle; connections are capped in total
// and per client address. Nothing a client sends or a library does on one request stops the
// server.
class HttpServer {
public:
    // `libraries[i]` serves `settings.libraries[i].segment`; settings, libraries and the log
    // outlive the server. `listenSocket` stays the caller's.
    HttpServer(const HostSettings& settings, const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries,
               AccessLog& log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves on the listening socket; throws platform::Exception when it cannot.
    void start(int listenSocket);
    // Stops accepting, lets the calls in flight finish (at most stopTimeoutSeconds), then closes
    // every connection and joins the threads. False when calls were still running at the time-out:
    // the server is left as it is, and the process must end without unloading the libraries.
    bool stop();

    struct Pending;
    struct Peer;

private:
    struct DaemonStopper {
        void operator()(MHD_Daemon* daemon) const;
    };

    struct Callbacks;  // libmicrohttpd's C callbacks
    friend struct Callbacks;

    bool submit(std::function<void()> job);
    void runRequests();
    void watchHeaders();
    void call(MHD_Connection* connection, Pending& pending);
    bool answerNow(MHD_Connection* connection, Pending& pending, int status, const std::string& body,
                   bool closeAfter = false);

    const HostSettings& settings_;
    const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries_;
    AccessLog& log_;
    std::vector<std::string> segments_;
    std::unique_ptr<MHD_Daemon, DaemonStopper> daemon_;
    std::atomic<bool> stopping_{false};

    // Calls handed to the request threads until their answer is sent.
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t inFlight_ = 0;

    // The request threads and their queue; `busy_` counts calls queued or running.
    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<std::function<void()>> jobs_;
    std::size_t busy_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;

    // Connections whose request headers are awaited, and the thread that cuts the late ones.
    std::mutex peersMutex_;
    std::condition_variable peersWake_;
    std::unordered_set<Peer*> peers_;
    bool watcherDone_ = false;
    std::thread watcher_;
};

}  // namespace host
