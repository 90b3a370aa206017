#include "host/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <iostream>

#include "host/Forward.h"
#include "host/InvoiceFiles.h"
#include "host/Routing.h"
#include "platform/core/Exception.h"
#include "platform/soap/Envelope.h"

namespace host {

// One TCP connection. While `watched` (unfinished: its request's headers or body awaited), they
// must be in by `deadline`.
struct HttpServer::Peer {
    int fd = -1;
    std::string address;      // the client's
    std::uint64_t order = 0;  // of acceptance: the lowest is the oldest
    Clock::time_point deadline;
    bool watched = true;
    bool idle = false;  // kept open between two requests, since `idleSince`
    Clock::time_point idleSince;
    bool cut = false;
    bool refused = false;  // over a cap with no room: its request is answered busy, then it closes
    bool passed = false;   // from another process of the host, passing its device's calls
    bool open = false;     // counted in openByAddress_
};

// One request from its first line until its answer is sent.
struct HttpServer::Pending {
    Clock::time_point start = Clock::now();
    std::chrono::system_clock::time_point started = std::chrono::system_clock::now();
    std::string rawUri;
    std::string body;
    bool headersSeen = false;
    bool tooLarge = false;
    std::size_t discarded = 0;
    bool dispatched = false;
    bool counted = false;       // a call in flight (inFlight_)
    bool quick = false;         // an answer of the host's own until it is sent (answering_)
    bool forwarded = false;     // run by the process that opens embedded databases, which logs it
    unsigned outsideDepth = 0;  // outside calls it holds a thread for (one thread however many)
    int status = 0;
    std::string method, url, peer, library, installation, operation;
    Headers headers;
    bool failed = false;  // for the error log: why the call failed
    std::string failure, cause;
};

namespace {

// The answer a library writes through the control block.
struct Answer {
    int status = 0;
    Headers headers;
    std::string body;
    bool failed = false;
    std::string failure, cause;
};

}  // namespace

// What the control block's connection handle stands for.
struct HttpServer::Call {
    HttpServer& server;
    Pending& pending;
    Answer answer;
};

namespace {

Answer* answerOf(void* connection) { return &static_cast<HttpServer::Call*>(connection)->answer; }

int writeStatus(void* connection, int status) {
    if (!connection || status < 100 || status > 599) return -1;
    answerOf(connection)->status = status;
    return 0;
}

int writeHeader(void* connection, const char* name, const char* value) {
    if (!connection || !name || !value) return -1;
    try {
        answerOf(connection)->headers.emplace_back(name, value);
        return 0;
    } catch (...) { return -1; }
}

int writeBody(void* connection, const void* data, size_t length) {
    if (!connection || (!data && length)) return -1;
    try {
        answerOf(connection)->body.append(static_cast<const char*>(data), length);
        return 0;
    } catch (...) { return -1; }
}

int writeFailure(void* connection, const char* answer, const char* cause) {
    if (!connection) return -1;
    try {
        auto& target = *answerOf(connection);
        target.failed = true;
        target.failure = answer ? answer : "";
        target.cause = cause ? cause : "";
        return 0;
    } catch (...) { return -1; }
}

int writeLateFailure(void* context, const char* library, const char* installation, const char* operation,
                     const char* answer, const char* cause) {
    if (!context) return -1;
    try {
        static_cast<ErrorLog*>(context)->write({std::chrono::system_clock::now(), library ? library : "",
                                                installation ? installation : "", operation ? operation : "", 0,
                                                answer ? answer : "", cause ? cause : ""});
        return 0;
    } catch (...) { return -1; }
}

MHD_Result collectHeader(void* target, MHD_ValueKind, const char* key, const char* value) {
    static_cast<Headers*>(target)->emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

std::string clientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return {};
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return text;
}

// A connection from a process of the same user as this one.
bool sameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

bool declaredTooLarge(MHD_Connection* connection, std::size_t limit) {
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!length) return false;
    unsigned long long declared = 0;
    const auto [end, ec] = std::from_chars(length, length + std::strlen(length), declared);
    return ec == std::errc::result_out_of_range || (ec == std::errc() && declared > limit);
}

bool reservedHeader(const std::string& name) {
    for (const char* reserved : {"Content-Length", "Transfer-Encoding", "Connection"}) {
        if (strcasecmp(name.c_str(), reserved) == 0) return true;
    }
    return false;
}

// The operation a SOAPAction names: the text after "#", quotes stripped.
std::string soapOperation(const Headers& headers) {
    for (const auto& [name, value] : headers) {
        if (strcasecmp(name.c_str(), "SOAPAction") != 0) continue;
        std::string action = value;
        if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
            action = action.substr(1, action.size() - 2);
        const auto hash = action.rfind('#');
        return hash == std::string::npos ? action : action.substr(hash + 1);
    }
    return {};
}

// The installation is the path before the library's segment ("/loja1/Quenzo.dll" gives "loja1").
std::string installationOf(const std::string& scriptName) {
    const auto slash = scriptName.rfind('/');
    std::string before = slash == std::string::npos ? std::string() : scriptName.substr(0, slash);
    while (!before.empty() && before.front() == '/') before.erase(0, 1);
    return before;
}

using ResponsePtr = std::unique_ptr<MHD_Response, void (*)(MHD_Response*)>;

ResponsePtr makeResponse(const Headers& headers, const std::string& contentType, const std::string& body, bool close) {
    ResponsePtr response(
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY),
        &MHD_destroy_response);
    if (!response) return response;
    if (!contentType.empty())
        MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE, contentType.c_str());
    for (const auto& [name, value] : headers) {
        // A header MHD refuses (line breaks in it) is left out rather than failing the answer.
        if (!reservedHeader(name)) MHD_add_response_header(response.get(), name.c_str(), value.c_str());
    }
    if (close) MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONNECTION, "close");
    return response;
}

constexpr std::size_t kDiscardBytes = 64 * 1024 * 1024;
// Idle that long, a kept connection may make room at its address's cap: longer than a device waits after
// a busy answer (Retry-After) or between the calls of a session, which would meet it cut as it sends.
constexpr auto kQuietTime = std::chrono::seconds(5);
constexpr const char* kPlainText = "text/plain; charset=utf-8";
constexpr const char* kBusy = "Servidor ocupado: todas as threads de requisição estão em uso; tente novamente";
constexpr const char* kBusyStopping = "Servidor ocupado: o servidor está parando; tente novamente";
constexpr const char* kBusyConnections = "Servidor ocupado: o limite de conexões abertas foi atingido; tente novamente";

}  // namespace

int openListenSocket(const std::string& address, uint16_t port, bool sharedPort) {
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* bound = nullptr;
    socklen_t length = 0;
    int family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        bound = reinterpret_cast<const sockaddr*>(&v4);
        length = sizeof v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        bound = reinterpret_cast<const sockaddr*>(&v6);
        length = sizeof v6;
        family = AF_INET6;
    } else {
        throw platform::Exception("Endereço de escuta inválido: " + address);
    }
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw platform::Exception(std::string("Não foi possível criar o socket: ") + std::strerror(errno));
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (sharedPort) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    if (family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (bind(fd, bound, length) != 0 || listen(fd, SOMAXCONN) != 0) {
        const std::string why = std::strerror(errno);
        close(fd);
        throw platform::Exception("Não foi possível escutar em " + address + ":" + std::to_string(port) + ": " + why);
    }
    return fd;
}

int openLocalListenSocket(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.empty() || name.size() >= sizeof address.sun_path)
        throw platform::Exception("Nome de socket local inválido: " + name);
    std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw platform::Exception(std::string("Não foi possível criar o socket: ") + std::strerror(errno));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, SOMAXCONN) != 0) {
        const std::string why = std::strerror(errno);
        close(fd);
        throw platform::Exception("Não foi possível escutar no socket local " + name + ": " + why);
    }
    return fd;
}

uint16_t claimPort(const std::string& address, uint16_t port) {
    const int alone = openListenSocket(address, port);
    const uint16_t bound = boundPort(alone);
    close(alone);
    return bound;
}

uint16_t boundPort(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

struct HttpServer::Callbacks {
    static void* onUri(void* self, const char* uri, MHD_Connection* connection);
    static void onConnection(void* self, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode why);
    static void onCompleted(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode why);
    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* upload, std::size_t* uploadSize, void** context);
    static int enterOutsideCall(void* connection) {
        auto* call = static_cast<Call*>(connection);
        return call && call->server.enterOutsideCall(call->pending) ? 0 : -1;
    }
    static void leaveOutsideCall(void* connection) {
        if (auto* call = static_cast<Call*>(connection)) call->server.leaveOutsideCall(call->pending);
    }
};

namespace {

HttpServer::Peer* peerOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<HttpServer::Peer*>(info->socket_context) : nullptr;
}

}  // namespace

void HttpServer::DaemonStopper::operator()(MHD_Daemon* daemon) const { MHD_stop_daemon(daemon); }

HttpServer::Descriptor::~Descriptor() {
    if (fd >= 0) close(fd);
}

HttpServer::HttpServer(const HostSettings& settings, const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries,
                       AccessLog& log, ErrorLog& errors)
    : settings_(settings), libraries_(libraries), log_(log), errors_(errors) {
    for (const auto& library : settings.libraries) segments_.push_back(library.segment);
}

HttpServer::~HttpServer() {
    if (!stop()) {
        // Calls still run inside the libraries: tearing down under them is worse than leaving.
        std::cerr << "erp-host: chamadas ainda em andamento ao parar; encerrando o processo" << std::endl;
        std::_Exit(1);
    }
}

void HttpServer::warmUp(const std::vector<std::string>& installations, bool embeddedElsewhere) {
    struct Left {
        std::mutex mutex;
        std::condition_variable done;
        std::size_t count = 0;
    };
    auto left = std::make_shared<Left>();
    left->count = installations.size();
    for (const std::string& installation : installations) {
        warmers_.emplace_back([this, left, installation, embeddedElsewhere] {
            for (std::size_t i = 0; i < libraries_.size(); ++i) {
                ErpExtensionControlBlock block{};
                block.size = sizeof block;
                block.version = ERP_EXTENSION_VERSION;
                block.method = "";
                block.scriptName = "";
                block.pathInfo = "/";
                block.queryString = "";
                block.clientAddress = "";
                // Nothing is answered: the writes go nowhere.
                block.writeStatus = [](void*, int) { return 0; };
                block.writeHeader = [](void*, const char*, const char*) { return 0; };
                block.writeBody = [](void*, const void*, std::size_t) { return 0; };
                block.busyWaitMilliseconds = settings_.admissionWaitMilliseconds;
                block.flags = ERP_EXTENSION_WARM_UP | (embeddedElsewhere ? ERP_EXTENSION_EMBEDDED_ELSEWHERE : 0u);
                block.library = settings_.libraries[i].segment.c_str();
                block.installation = installation.c_str();
                block.operation = "";
                try {
                    libraries_[i]->handle(block);
                } catch (...) {}  // the library should have caught it; its calls will tell
            }
            std::lock_guard lock(left->mutex);
            if (--left->count == 0) left->done.notify_all();
        });
    }
    std::unique_lock lock(left->mutex);
    left->done.wait_for(lock, kWarmUpBound, [&] { return left->count == 0; });
}

void HttpServer::start(int listenSocket, EmbeddedRoute route) {
    route_ = std::move(route);
    for (unsigned i = 0; i < settings_.requestThreads; ++i) threads_.emplace_back([this] { runRequests(); });
    refuser_ = std::thread([this] { refuseLateJobs(); });
    watcher_ = std::thread([this] { watchRequests(); });
    // The polling threads only move bytes; the calls run on the request threads. Room past the cap:
    // a new connection gets in and the oldest unfinished one goes (onConnection); the connections of
    // one address are capped in admit(), which answers the surplus busy.
    const unsigned polling = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    daemon_.reset(startDaemon(-1, 2 * settings_.maxConnections + 64, polling));
    if (daemon_) {
        wake_.fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_.fd < 0) daemon_.reset();
    }
    if (daemon_) acceptor_ = std::thread([this, listenSocket] { acceptConnections(listenSocket); });
    if (daemon_ && route_.socket >= 0) {
        // The other workers admitted these calls against their own caps, and each passes one per
        // request thread at a time: the device caps do not bound them here, the request threads and
        // their queue do, as for any call.
        const unsigned passing = (std::max(settings_.workers, 1u) - 1) * settings_.requestThreads + 64;
        passed_.reset(startDaemon(route_.socket, passing, 1));
    }
    if (!daemon_ || (route_.socket >= 0 && !passed_)) {
        stop();
        throw platform::Exception("Não foi possível servir em " + settings_.address + ":" +
                                  std::to_string(settings_.port));
    }
}

MHD_Daemon* HttpServer::startDaemon(int listenSocket, unsigned connectionLimit, unsigned polling) {
    const auto start = [&](unsigned flags, auto... more) {
        return MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG | flags, 0,
                                nullptr, nullptr, &Callbacks::onRequest, this, more..., MHD_OPTION_CONNECTION_LIMIT,
                                connectionLimit, MHD_OPTION_CONNECTION_TIMEOUT, settings_.connectionTimeoutSeconds,
                                MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::onUri, this, MHD_OPTION_NOTIFY_CONNECTION,
                                &Callbacks::onConnection, this, MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted,
                                this, MHD_OPTION_END);
    };
    // A pool of one is no pool: the library says so on standard error at each start.
    if (listenSocket < 0) {
        const unsigned handed = MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ITC;
        return polling > 1 ? start(handed, MHD_OPTION_THREAD_POOL_SIZE, polling) : start(handed);
    }
    return polling > 1 ? start(0u, MHD_OPTION_LISTEN_SOCKET, listenSocket, MHD_OPTION_THREAD_POOL_SIZE, polling)
                       : start(0u, MHD_OPTION_LISTEN_SOCKET, listenSocket);
}

bool HttpServer::passedHere(MHD_Connection* connection) const {
    // Told by the socket's family, not by the daemon: a restarted worker's daemon takes the waiting
    // passed calls before start() could note which daemon it is.
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info && info->client_addr && info->client_addr->sa_family == AF_UNIX;
}

// The listening socket's connections are accepted here and handed to the daemon, which never holds
// the socket: letting go of it inside the library (MHD_quiesce_daemon) races the epoll polling
// threads, which take it out of their own epoll sets, and the library aborts the process with the
// calls in flight (within a thousand quick stops under load, every time; with one polling thread a
// daemon, 4 times in 10). Its poll() threads let go safely, but cost about 8 % more host CPU a pair
// at 300 paced devices.
void HttpServer::acceptConnections(int listenSocket) {
    pollfd waits[2] = {{listenSocket, POLLIN, 0}, {wake_.fd, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
        if (waits[1].revents != 0) return;
        if (waits[0].revents == 0) continue;
        for (;;) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd =
                accept4(listenSocket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                // Closed by the daemon when it cannot take it.
                MHD_add_connection(daemon_.get(), fd, reinterpret_cast<sockaddr*>(&address), length);
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors or memory: the queue waits a moment rather than spin (the stop does not).
            pollfd wake{wake_.fd, POLLIN, 0};
            if (poll(&wake, 1, 20) > 0) return;
            break;
        }
    }
}

void HttpServer::quiesce() {
    if (!daemon_ || stopping_.exchange(true)) return;
    // The listening socket is the caller's (shared by the workers): this server only stops taking from it.
    const std::uint64_t one = 1;
    if (write(wake_.fd, &one, sizeof one) < 0) {}  // an eventfd counter far from full
    if (acceptor_.joinable()) acceptor_.join();
}

bool HttpServer::stop() {
    if (daemon_) {
        quiesce();
        const auto deadline = Clock::now() + std::chrono::seconds(settings_.stopTimeoutSeconds);
        std::unique_lock lock(mutex_);
        if (!idle_.wait_until(lock, deadline, [this] { return inFlight_ == 0; })) return false;
        // From here a request on a kept connection is answered busy where it arrives, never suspended.
        closed_ = true;
        // Every answer queued goes out before its connection closes with the daemons; the requests
        // that still come get none (hold), as at any close of a kept connection. One answer a
        // client does not take in time is dropped with its connection, and logged unanswered.
        idle_.wait_until(lock, deadline, [this] { return answering_ == 0; });
        final_ = true;
        lock.unlock();
        // The other processes' calls came through their own connections, all answered by now.
        passed_.reset();
        daemon_.reset();
    }
    {
        std::lock_guard lock(jobsMutex_);
        closing_ = true;
        for (IdleThread* idle : idleThreads_) {
            idle->woken = true;
            idle->wake.notify_one();
        }
        idleThreads_.clear();
    }
    jobsQueued_.notify_all();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    if (refuser_.joinable()) refuser_.join();
    {
        std::lock_guard lock(peersMutex_);
        watcherDone_ = true;
    }
    peersWake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    for (auto& warmer : warmers_) warmer.join();
    warmers_.clear();
    return true;
}

bool HttpServer::submit(Job job) {
    bool first = false;
    {
        std::lock_guard lock(jobsMutex_);
        if (closing_) return false;
        // A call that cannot have a thread soon is refused now: waiting longer only makes every
        // queued call late together.
        if (settings_.admissionWaitMilliseconds == 0) {
            if (running_ + jobs_.size() >= threads_.size()) return false;
            job.deadline = Clock::time_point::max();  // a thread is free for it
        }
        first = jobs_.empty();
        jobs_.push_back(std::move(job));
        if (!idleThreads_.empty()) {
            // Under the lock: a thread told once it is woken may go on and end.
            IdleThread* idle = idleThreads_.back();
            idleThreads_.pop_back();
            idle->woken = true;
            idle->wake.notify_one();
        }
    }
    // Behind others the call is due after the front, which the refusing thread already waits for.
    if (first) jobsQueued_.notify_one();
    return true;
}

void HttpServer::runRequests() {
    IdleThread self;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            // Woken, the call may have gone to a thread that came free meanwhile: waits again.
            while (jobs_.empty() && !closing_) {
                self.woken = false;
                idleThreads_.push_back(&self);
                self.wake.wait(lock, [&] { return self.woken; });
            }
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        job.run();
        std::lock_guard lock(jobsMutex_);
        --running_;
    }
}

// Calls still queued at their deadline are answered busy, although every thread may be stuck.
void HttpServer::refuseLateJobs() {
    std::unique_lock lock(jobsMutex_);
    while (!closing_ || !jobs_.empty()) {
        if (jobs_.empty()) {
            jobsQueued_.wait(lock);
            continue;
        }
        // Every call waits the same time, so the front is the first due. Its deadline is copied:
        // while this thread waits, a request thread may take that call and free it.
        const Clock::time_point due = jobs_.front().deadline;
        if (Clock::now() < due) {
            if (closing_) {
                jobsQueued_.wait_for(lock, std::chrono::milliseconds(10));
            } else {
                jobsQueued_.wait_until(lock, due);
            }
            continue;
        }
        Job late = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        late.refuse();
        lock.lock();
    }
}

bool HttpServer::enterOutsideCall(Pending& pending) {
    if (pending.outsideDepth > 0) {
        ++pending.outsideDepth;
        return true;
    }
    std::lock_guard lock(outsideMutex_);
    if (outside_ >= settings_.outsideThreads()) return false;
    ++outside_;
    pending.outsideDepth = 1;
    return true;
}

void HttpServer::leaveOutsideCall(Pending& pending) {
    if (pending.outsideDepth == 0 || --pending.outsideDepth > 0) return;
    std::lock_guard lock(outsideMutex_);
    --outside_;
}

void HttpServer::watchRequests() {
    std::unique_lock lock(peersMutex_);
    while (!watcherDone_) {
        peersWake_.wait_for(lock, std::chrono::milliseconds(250));
        const auto now = Clock::now();
        for (Peer* peer : peers_) {
            // The polling thread sees the end of the stream and closes the connection itself.
            if (peer->watched && !peer->cut && now >= peer->deadline) cut(*peer);
        }
    }
}

void HttpServer::Callbacks::onConnection(void* self, MHD_Connection* connection, void** context,
                                         MHD_ConnectionNotificationCode why) {
    auto& server = *static_cast<HttpServer*>(self);
    if (why == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info) return;
        try {
            auto peer = std::make_unique<Peer>();
            peer->fd = info->connect_fd;
            peer->address = clientAddress(connection);
            peer->deadline = Clock::now() + std::chrono::seconds(server.settings_.headerTimeoutSeconds);
            peer->passed = server.passedHere(connection);
            std::lock_guard lock(server.peersMutex_);
            peer->order = ++server.connections_;
            if (!peer->passed) {
                server.admit(*peer);
            } else if (!sameUser(peer->fd)) {
                server.cut(*peer);  // only the host's own processes pass calls
            }
            server.peers_.insert(peer.get());
            *context = peer.release();
        } catch (...) { shutdown(info->connect_fd, SHUT_RDWR); }
        return;
    }
    // Told before the socket is closed, so the watcher never shuts down a reused descriptor.
    std::unique_ptr<Peer> peer(static_cast<Peer*>(*context));
    *context = nullptr;
    if (!peer) return;
    std::lock_guard lock(server.peersMutex_);
    server.uncount(*peer);
    server.peers_.erase(peer.get());
}

// At the total cap the oldest unfinished connection (headers or body awaited, or idle between
// requests) makes room, so that slow connections cannot keep a client with a whole request out; at
// the cap of the client's address its oldest connection kept idle between requests for a while
// does, so that devices behind one address never cut each other mid-request (an address at its
// cap has its answers close their connections meanwhile: closesAfterAnswer). A kept connection
// whose next request is already arriving is not taken. With no room the new one is refused: its
// request is read and answered busy, so the device sends it again instead of seeing its connection
// reset. Of those waiting for their refusal an address keeps at most its cap; past it the oldest goes.
void HttpServer::admit(Peer& peer) {
    const std::size_t ofClient = openByAddress_.count(peer.address) ? openByAddress_[peer.address] : 0;
    const bool clientCap = ofClient >= settings_.maxConnectionsPerClient;
    if (clientCap || openCount_ >= settings_.maxConnections) {
        const auto oldest = [this](auto fits) -> Peer* {
            std::vector<Peer*> candidates;
            for (Peer* other : peers_)
                if (!other->cut && fits(*other)) candidates.push_back(other);
            std::sort(candidates.begin(), candidates.end(),
                      [](const Peer* a, const Peer* b) { return a->order < b->order; });
            for (Peer* candidate : candidates) {
                int waiting = 0;
                if (!candidate->idle || ioctl(candidate->fd, FIONREAD, &waiting) != 0 || waiting == 0) return candidate;
            }
            return nullptr;
        };
        // A device that called a moment ago is about to call again on its connection.
        const auto quiet = Clock::now() - kQuietTime;
        Peer* room = clientCap ? oldest([&](const Peer& p) {
            return p.open && p.idle && p.idleSince <= quiet && p.address == peer.address;
        })
                               : oldest([](const Peer& p) { return p.open && p.watched; });
        if (room) {
            cut(*room);
        } else {
            peer.refused = true;
            std::size_t waiting = 0;
            for (const Peer* other : peers_) waiting += !other->cut && other->refused && other->address == peer.address;
            if (waiting >= settings_.maxConnectionsPerClient) {
                Peer* first =
                    oldest([&](const Peer& p) { return p.refused && p.watched && p.address == peer.address; });
                cut(first ? *first : peer);
            }
            return;
        }
    }
    peer.open = true;
    ++openByAddress_[peer.address];
    ++openCount_;
}

void HttpServer::cut(Peer& peer) {
    peer.cut = true;
    shutdown(peer.fd, SHUT_RDWR);
    uncount(peer);
}

void HttpServer::uncount(Peer& peer) {
    if (!peer.open) return;
    peer.open = false;
    --openCount_;
    if (--openByAddress_[peer.address] == 0) openByAddress_.erase(peer.address);
}

// An address at its cap has its answers close their connections: its devices connect anew for the
// next call, so the ones waiting get in without a kept connection being cut under a request. A
// connection its answer closes gives its place up at once: the device sees it end, and connects
// again, before the polling thread has let go of it.
bool HttpServer::closesAfterAnswer(MHD_Connection* connection, bool closeAfter) {
    Peer* peer = peerOf(connection);
    std::lock_guard lock(peersMutex_);
    bool closes = closeAfter || stopping_;
    if (!closes && peer && !peer->passed) {
        const auto it = openByAddress_.find(peer->address);
        closes = it != openByAddress_.end() && it->second >= settings_.maxConnectionsPerClient;
    }
    if (closes && peer) uncount(*peer);
    return closes;
}

void* HttpServer::Callbacks::onUri(void* self, const char* uri, MHD_Connection* connection) {
    auto& server = *static_cast<HttpServer*>(self);
    try {
        auto pending = std::make_unique<Pending>();
        pending->rawUri = uri ? uri : "";
        if (Peer* peer = peerOf(connection)) {
            // A kept connection's next request: its headers get the same time as a new one's.
            std::lock_guard lock(server.peersMutex_);
            peer->idle = false;
            peer->deadline =
                std::min(peer->deadline, Clock::now() + std::chrono::seconds(server.settings_.headerTimeoutSeconds));
        }
        return pending.release();  // owned by MHD's request context until onCompleted
    } catch (...) { return nullptr; }
}

void HttpServer::Callbacks::onCompleted(void* self, MHD_Connection* connection, void** context,
                                        MHD_RequestTerminationCode why) {
    auto& server = *static_cast<HttpServer*>(self);
    std::unique_ptr<Pending> pending(static_cast<Pending*>(*context));
    *context = nullptr;
    if (Peer* peer = peerOf(connection)) {
        // Waiting for the next request on a kept connection: the idle time-out, then the header time.
        std::lock_guard lock(server.peersMutex_);
        peer->watched = true;
        peer->idle = true;
        peer->idleSince = Clock::now();
        peer->deadline = Clock::now() + std::chrono::seconds(server.settings_.connectionTimeoutSeconds +
                                                             server.settings_.headerTimeoutSeconds);
    }
    if (!pending) return;
    if (pending->headersSeen && !pending->forwarded) {
        server.log_.write({pending->started, pending->peer, pending->method, pending->library, pending->installation,
                           pending->operation, why == MHD_REQUEST_TERMINATED_COMPLETED_OK ? pending->status : 0,
                           std::chrono::duration<double, std::milli>(Clock::now() - pending->start).count()});
        if (pending->failed || pending->status >= 500)
            server.errors_.write({pending->started, pending->library, pending->installation, pending->operation,
                                  pending->status, pending->failure, pending->cause});
    }
    if (!pending->counted && !pending->quick) return;
    std::lock_guard lock(server.mutex_);
    --(pending->counted ? server.inFlight_ : server.answering_);
    if (server.inFlight_ == 0 && server.answering_ == 0) server.idle_.notify_all();
}

MHD_Result HttpServer::Callbacks::onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                            const char*, const char* upload, std::size_t* uploadSize, void** context) {
    auto& server = *static_cast<HttpServer*>(self);
    auto* pending = static_cast<Pending*>(*context);
    if (!pending) return MHD_NO;
    const std::size_t limit = server.settings_.maxBodyBytes;
    try {
        if (!pending->headersSeen) {
            pending->headersSeen = true;
            if (Peer* peer = peerOf(connection)) {
                // The body has its own time from here, however it trickles.
                std::lock_guard lock(server.peersMutex_);
                peer->deadline = Clock::now() + std::chrono::seconds(server.settings_.bodyTimeoutSeconds);
            }
            pending->method = method ? method : "";
            pending->url = url ? url : "/";
            pending->peer = clientAddress(connection);
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &pending->headers);
            if (server.passedHere(connection)) {
                // The device's address comes with a call another process passes; from a device it is dropped.
                pending->peer.clear();
                std::erase_if(pending->headers, [&](const auto& header) {
                    if (strcasecmp(header.first.c_str(), kClientHeader) != 0) return false;
                    pending->peer = header.second;
                    return true;
                });
            } else {
                std::erase_if(pending->headers,
                              [](const auto& header) { return strcasecmp(header.first.c_str(), kClientHeader) == 0; });
            }
            if (const auto target = route(pending->url, server.segments_)) {
                pending->library = server.segments_[target->library];
                pending->installation = installationOf(target->scriptName);
                pending->operation = soapOperation(pending->headers);
                if (pending->operation.empty()) pending->operation = target->pathInfo;
            }
            if (declaredTooLarge(connection, limit)) {
                return server.answerNow(connection, *pending, MHD_HTTP_CONTENT_TOO_LARGE,
                                        "Corpo da requisição excede o limite de " + std::to_string(limit) + " bytes",
                                        true)
                           ? MHD_YES
                           : MHD_NO;
            }
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            if (!pending->tooLarge && pending->body.size() + *uploadSize > limit) {
                // A chunked body gives no length up front. The rest is read and dropped, so the
                // client is reading when the 413 comes; past a bound the connection is simply closed.
                pending->tooLarge = true;
                pending->discarded = pending->body.size();
                pending->body.clear();
                pending->body.shrink_to_fit();
            }
            if (pending->tooLarge) {
                pending->discarded += *uploadSize;
                if (pending->discarded > limit + kDiscardBytes) return MHD_NO;
            } else {
                pending->body.append(upload, *uploadSize);
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        bool refused = false;
        if (Peer* peer = peerOf(connection)) {
            std::lock_guard lock(server.peersMutex_);
            peer->watched = false;  // the request is in
            refused = peer->refused;
        }
        if (pending->tooLarge) {
            return server.answerNow(connection, *pending, MHD_HTTP_CONTENT_TOO_LARGE,
                                    "Corpo da requisição excede o limite de " + std::to_string(limit) + " bytes", true)
                       ? MHD_YES
                       : MHD_NO;
        }
        // Called again only when the answer could not be queued: nothing more to do for it.
        if (pending->dispatched) return MHD_NO;
        pending->dispatched = true;
        if (refused) return server.queueBusy(connection, *pending, kBusyConnections, true) ? MHD_YES : MHD_NO;
        return server.call(connection, *pending) ? MHD_YES : MHD_NO;
    } catch (const std::exception& e) {
        std::cerr << "erp-host: falha na requisição " << pending->rawUri << ": " << e.what() << std::endl;
        return MHD_NO;
    }
}

bool HttpServer::hold(Pending& pending, bool libraryCall) {
    std::lock_guard lock(mutex_);
    if (pending.counted || pending.quick) return true;
    if (final_) return false;
    if (libraryCall && !closed_) {
        ++inFlight_;
        pending.counted = true;
    } else {
        ++answering_;
        pending.quick = true;
    }
    return true;
}

bool HttpServer::queueAnswer(MHD_Connection* connection, Pending& pending, int status, const Headers& headers,
                             const std::string& contentType, const std::string& body, bool closeAfter) {
    if (!hold(pending, false)) return false;
    auto response = makeResponse(headers, contentType, body, closesAfterAnswer(connection, closeAfter));
    pending.status = status;
    if (!response || MHD_queue_response(connection, static_cast<unsigned int>(status), response.get()) != MHD_YES) {
        pending.status = 0;
        return false;
    }
    return true;
}

bool HttpServer::answerNow(MHD_Connection* connection, Pending& pending, int status, const std::string& body,
                           bool closeAfter) {
    return queueAnswer(connection, pending, status, {}, kPlainText, body, closeAfter);
}

// Hands the complete request to a request thread; the connection waits, suspended, for the answer.
bool HttpServer::call(MHD_Connection* connection, Pending& pending) {
    if (pending.library.empty()) {
        // The files of an installation's invoice folder that the services name to a device.
        if (const auto file = invoiceFile(pending.method, pending.rawUri)) {
            pending.installation = file->installation;
            return queueAnswer(connection, pending, file->status, file->headers, file->contentType, file->body);
        }
        return answerNow(connection, pending, MHD_HTTP_NOT_FOUND, "Nenhum serviço atende " + pending.url);
    }
    // Counted under the lock of the stop's last look, which then waits for this call: the library
    // must not stop while a connection is suspended, and a kept connection brings a request at any
    // moment.
    if (!hold(pending, true)) return false;
    if (!pending.counted) return queueBusy(connection, pending, kBusyStopping, true);
    MHD_suspend_connection(connection);
    Job job;
    job.deadline = Clock::now() + std::chrono::milliseconds(settings_.admissionWaitMilliseconds);
    job.refuse = [this, connection, &pending] { answerBusy(connection, pending); };
    job.run = [this, connection, &pending] {
        // Off the polling thread: a library may take its time.
        const auto target = route(pending.url, segments_);
        std::vector<ErpExtensionHeader> headerView;
        headerView.reserve(pending.headers.size());
        for (const auto& [name, value] : pending.headers) headerView.push_back({name.c_str(), value.c_str()});
        const auto question = pending.rawUri.find('?');
        std::string query = question == std::string::npos ? std::string() : pending.rawUri.substr(question + 1);
        if (const auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);

        Call call{*this, pending, {}};
        Answer& result = call.answer;
        ErpExtensionControlBlock block{};
        block.size = sizeof block;
        block.version = ERP_EXTENSION_VERSION;
        block.connection = &call;
        block.method = pending.method.c_str();
        block.scriptName = target->scriptName.c_str();
        block.pathInfo = target->pathInfo.c_str();
        block.queryString = query.c_str();
        block.clientAddress = pending.peer.c_str();
        block.headers = headerView.data();
        block.headerCount = headerView.size();
        block.body = pending.body.data();
        block.bodyLength = pending.body.size();
        block.writeStatus = &writeStatus;
        block.writeHeader = &writeHeader;
        block.writeBody = &writeBody;
        block.enterOutsideCall = &Callbacks::enterOutsideCall;
        block.leaveOutsideCall = &Callbacks::leaveOutsideCall;
        block.busyWaitMilliseconds = settings_.admissionWaitMilliseconds;
        block.writeFailure = &writeFailure;
        block.flags = route_.passTo.empty() ? 0u : ERP_EXTENSION_EMBEDDED_ELSEWHERE;
        block.library = pending.library.c_str();
        block.installation = pending.installation.c_str();
        block.operation = pending.operation.c_str();
        // The worker's error log outlives the libraries' unload, where late lines stop.
        block.lateFailureContext = &errors_;
        block.writeLateFailure = &writeLateFailure;

        const ExtensionLibrary& library = *libraries_.at(target->library);
        uint32_t status = ERP_EXTENSION_ERROR;
        try {
            status = library.handle(block);
        } catch (...) {
            // The library should have caught it; the host guards anyway.
            std::cerr << "erp-host: " << library.file().filename().string() << " deixou escapar uma exceção em "
                      << pending.rawUri << std::endl;
            result = Answer{};
            result.failed = true;
            result.cause = "exceção escapou da biblioteca";
        }
        // A library that failed to give a slot back does not keep it from the others.
        while (pending.outsideDepth > 0) leaveOutsideCall(pending);
        if (status == ERP_EXTENSION_ELSEWHERE && !route_.passTo.empty()) {
            // Run where embedded databases are open; that process logs the call, unless no answer came.
            auto passed = forwardRequest(route_.passTo, pending.method, pending.rawUri, pending.headers, pending.body,
                                         pending.peer);
            result = Answer{};
            if (passed.status != 0) {
                pending.forwarded = true;
                result.status = passed.status;
                result.headers = std::move(passed.headers);
                result.body = std::move(passed.body);
            } else {
                result.failed = true;
                result.cause = "o processo dos bancos embarcados não respondeu: " + passed.failure;
            }
            status = ERP_EXTENSION_SUCCESS;
        }
        std::string contentType;
        if (result.status == 0) {
            if (status != ERP_EXTENSION_SUCCESS || result.body.empty()) {
                result.status = MHD_HTTP_INTERNAL_SERVER_ERROR;
                result.headers.clear();
                result.body = "O serviço não respondeu à requisição";
                result.failed = true;
                result.failure = result.body;
                contentType = kPlainText;
            } else {
                result.status = MHD_HTTP_OK;
            }
        }
        auto response = makeResponse(result.headers, contentType, result.body, closesAfterAnswer(connection));
        pending.status = result.status;
        pending.failed = result.failed;
        pending.failure = std::move(result.failure);
        pending.cause = std::move(result.cause);
        // A suspended connection takes its answer from any thread; it goes out once resumed.
        if (!response ||
            MHD_queue_response(connection, static_cast<unsigned int>(result.status), response.get()) != MHD_YES) {
            pending.status = 0;
        }
        MHD_resume_connection(connection);
    };
    if (!submit(std::move(job))) answerBusy(connection, pending);
    return true;
}

// No request thread for the call in time: a fault the device can send again, at once rather than late.
void HttpServer::answerBusy(MHD_Connection* connection, Pending& pending) {
    queueBusy(connection, pending, kBusy, false);
    MHD_resume_connection(connection);
}

bool HttpServer::queueBusy(MHD_Connection* connection, Pending& pending, const char* message, bool closeAfter) {
    const bool soap = pending.method == "POST";
    pending.failed = true;
    pending.failure = message;
    return queueAnswer(connection, pending, MHD_HTTP_SERVICE_UNAVAILABLE, {{"Retry-After", "1"}},
                       soap ? "text/xml; charset=utf-8" : kPlainText,
                       soap ? platform::soap::encodeFault(message) : std::string(message), closeAfter);
}

}  // namespace host
