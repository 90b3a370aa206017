#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ExtensionLibrary.h"
#include "host/HostSettings.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace host {

// The HTTP side of the host: libmicrohttpd with a pool of request threads, handing each
// request to the library whose segment its path names. Nothing a client sends or a
// library does on one request stops the server.
class HttpServer {
public:
    // `libraries[i]` serves `settings.libraries[i].segment`; both outlive the server.
    HttpServer(const HostSettings& settings, const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the threads; throws platform::Exception when it cannot.
    void start();
    uint16_t port() const { return port_; }
    // Stops accepting, lets the calls in flight finish (at most stopTimeoutSeconds), then
    // closes every connection and joins the threads.
    void stop();

    struct Pending;

private:
    struct DaemonStopper {
        void operator()(MHD_Daemon* daemon) const;
    };

    struct Callbacks;  // libmicrohttpd's C callbacks
    friend struct Callbacks;

    bool dispatch(MHD_Connection* connection, const char* url, const char* method, Pending& pending);
    bool answer(MHD_Connection* connection, int status, const std::vector<std::pair<std::string, std::string>>& headers,
               const std::string& contentType, const std::string& body);

    const HostSettings& settings_;
    const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries_;
    std::vector<std::string> segments_;
    std::unique_ptr<MHD_Daemon, DaemonStopper> daemon_;
    int listenSocket_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t inFlight_ = 0;
};

}  // namespace host
