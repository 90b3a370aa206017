#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace testsupport {

// A stand-in HTTP server on 127.0.0.1 and a free port (libmicrohttpd, a thread per connection) that
// plays an outside service: it keeps every request and gives the answer set last, after its delay.
// A delayed answer is cut short when the object goes away.
class HttpStandIn {
public:
    struct Request {
        std::string method, path, contentType, body;
        std::vector<std::pair<std::string, std::string>> headers;    // as received
        std::vector<std::pair<std::string, std::string>> arguments;  // of the query string, decoded
        std::string header(const std::string& name) const;           // "" when absent (any case)
    };
    struct Answer {
        unsigned status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::chrono::milliseconds delay{0};
    };

    HttpStandIn();
    ~HttpStandIn();
    HttpStandIn(const HttpStandIn&) = delete;
    HttpStandIn& operator=(const HttpStandIn&) = delete;

    void answer(Answer a);
    // The answers to requests for this path (query string aside), before the one set by answer():
    // each request takes the next of the list, the last one stays.
    void answer(const std::string& path, std::vector<Answer> inTurn);
    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path) const;
    std::vector<Request> requests();

private:
    static int handle(void* self, void* connection, const char* url, const char* method, const char* upload,
                      std::size_t* size, void** state);

    MHD_Daemon* daemon_ = nullptr;
    uint16_t port_ = 0;
    std::mutex m_;
    std::condition_variable stopping_;
    bool stop_ = false;
    Answer answer_;
    std::vector<std::pair<std::string, std::vector<Answer>>> byPath_;
    std::vector<Request> requests_;
};

// A port on 127.0.0.1 whose listen queue is full: a connection attempt gets no answer until the
// object goes away (a relay that cannot take the call).
class FullListenQueue {
public:
    FullListenQueue();
    ~FullListenQueue();
    FullListenQueue(const FullListenQueue&) = delete;
    FullListenQueue& operator=(const FullListenQueue&) = delete;
    uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    std::vector<int> clients_;
    uint16_t port_ = 0;
};

}  // namespace testsupport
