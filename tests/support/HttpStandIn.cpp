/*
 * Plays an HTTP service for tests with libmicrohttpd, and also offers a port whose connection
 * queue is full. Each connection thread enters handle(), which builds up a request over several
 * calls, records it, picks an answer and queues it. The mutex m_ guards the recorded requests, the
 * answers and the stop flag, since test threads set and read them while connections are served.
 * The destructor raises the stop flag before stopping the daemon, so that delayed answers wake up
 * instead of holding it back.
 */
#include "tests/support/HttpStandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

sockaddr_in loopback() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 lets the system choose a free one, which is read back after binding.
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// One request being received, held through libmicrohttpd's per-request state pointer between calls
// to handle().
struct Pending {
    HttpStandIn::Request request;
};

}  // namespace

HttpStandIn::HttpStandIn() {
    sockaddr_in address = loopback();
    // Adapts the library's callback to handle(), whose void pointers and int result keep the
    // library's types out of the header.
    const auto handler = [](void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                            const char* upload, std::size_t* size, void** state) -> MHD_Result {
        return handle(cls, c, url, method, upload, size, state) == 1 ? MHD_YES : MHD_NO;
    };
    daemon_ =
        MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0, nullptr, nullptr, handler,
                         this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_END);
    if (daemon_ == nullptr) throw std::runtime_error("stand-in HTTP server did not start");
    port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
}

HttpStandIn::~HttpStandIn() {
    {
        std::lock_guard l(m_);
        stop_ = true;
    }
    // Stopping the daemon waits for the connection threads, so those sleeping through a delay have
    // to be woken first.
    stopping_.notify_all();
    MHD_stop_daemon(daemon_);
}

void HttpStandIn::answer(Answer a) {
    std::lock_guard l(m_);
    answer_ = std::move(a);
}

void HttpStandIn::answer(const std::string& path, std::vector<Answer> inTurn) {
    std::lock_guard l(m_);
    // Dropping the old entry first keeps one list per path, and lets an empty list take the path
    // back to the general answer.
    std::erase_if(byPath_, [&path](const auto& x) { return x.first == path; });
    if (!inTurn.empty()) byPath_.emplace_back(path, std::move(inTurn));
}

std::string HttpStandIn::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string HttpStandIn::Request::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        // Equal lengths also keep name[i] within bounds below. When a header is repeated, the
        // first one received is returned.
        if (k.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < k.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return v;
    }
    return {};
}

std::vector<HttpStandIn::Request> HttpStandIn::requests() {
    std::lock_guard l(m_);
    return requests_;
}

// libmicrohttpd calls this several times for a request: first with the headers only, then with
// each piece of the body, and last with a size of 0, when the answer is due.
int HttpStandIn::handle(void* cls, void* connection, const char* url, const char* method, const char* upload,
                        std::size_t* size, void** state) {
    auto* self = static_cast<HttpStandIn*>(cls);
    auto* con = static_cast<MHD_Connection*>(connection);
    // Ownership of the Pending object passes to the state pointer here, and later calls take it
    // back from there.
    if (*state == nullptr) {
        auto p = std::make_unique<Pending>();
        p->request.method = method;
        p->request.path = url;
        const char* type = MHD_lookup_connection_value(con, MHD_HEADER_KIND, "Content-Type");
        p->request.contentType = type ? type : "";
        const auto collect = [](void* list, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
            static_cast<std::vector<std::pair<std::string, std::string>>*>(list)->emplace_back(key ? key : "",
                                                                                               value ? value : "");
            return MHD_YES;
        };
        MHD_get_connection_values(con, MHD_HEADER_KIND, collect, &p->request.headers);
        MHD_get_connection_values(con, MHD_GET_ARGUMENT_KIND, collect, &p->request.arguments);
        *state = p.release();
        return 1;
    }
    std::unique_ptr<Pending> pending(static_cast<Pending*>(*state));
    // A size of 0 on return says that the whole piece was consumed. The release leaves the object
    // with the state pointer for the next call.
    if (*size > 0) {
        pending->request.body.append(upload, *size);
        *size = 0;
        (void)pending.release();
        return 1;
    }
    *state = nullptr;
    Answer a;
    {
        std::unique_lock l(self->m_);
        // Recorded before any delay, so requests() shows a request that is still waiting for its
        // answer.
        self->requests_.push_back(pending->request);
        a = self->answer_;
        for (auto& [p, x] : self->byPath_)
            if (p == pending->request.path) {
                // A list of 503 and 200 gives 503 to the first request and 200 to the second and
                // later ones. The list never becomes empty, so front() stays valid.
                a = x.front();
                if (x.size() > 1) x.erase(x.begin());
            }
        // The wait gives up the lock, so other requests and the test's own calls go on meanwhile.
        // The predicate also ends it at once if the stop flag was already set.
        if (a.delay.count() > 0) self->stopping_.wait_for(l, a.delay, [self] { return self->stop_; });
        if (self->stop_ && a.delay.count() > 0) return 0;  // cut short: no answer at all
    }
    // The library copies the body because the local Answer is gone before the response has been
    // sent.
    MHD_Response* r =
        MHD_create_response_from_buffer(a.body.size(), const_cast<char*>(a.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!a.contentType.empty()) MHD_add_response_header(r, "Content-Type", a.contentType.c_str());
    const MHD_Result res = MHD_queue_response(con, a.status, r);
    // Drops only this function's reference; a queued response is kept by the library until it is
    // sent.
    MHD_destroy_response(r);
    return res == MHD_YES ? 1 : 0;
}

FullListenQueue::FullListenQueue() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback();
    socklen_t n = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        throw std::runtime_error("listening socket not made");
    port_ = ntohs(a.sin_port);
    // The queue takes backlog + 1 connections; a few more make sure it is full. Nothing accepts.
    for (int i = 0; i < 4; ++i) {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c < 0) break;
        (void)::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // The descriptors stay open because closing a client would give up its attempt on the
        // queue.
        clients_.push_back(c);
    }
    // The non-blocking connects return before their handshakes are done, so without the pause a
    // test could still find room in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the handshakes settle
}

FullListenQueue::~FullListenQueue() {
    for (const int c : clients_) ::close(c);
    if (listener_ >= 0) ::close(listener_);
}

}  // namespace testsupport
