#include "host/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>

#include "host/Routing.h"
#include "platform/core/Exception.h"

namespace host {

// One request while it is read: the raw URI (for the query string) and the body so far.
struct HttpServer::Pending {
    std::string rawUri;
    std::string body;
    bool headersSeen = false;
};

namespace {

// The answer a library writes through the control block.
struct Answer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

int writeStatus(void* connection, int status) {
    if (!connection || status < 100 || status > 599) return -1;
    static_cast<Answer*>(connection)->status = status;
    return 0;
}

int writeHeader(void* connection, const char* name, const char* value) {
    if (!connection || !name || !value) return -1;
    try {
        static_cast<Answer*>(connection)->headers.emplace_back(name, value);
        return 0;
    } catch (...) {
        return -1;
    }
}

int writeBody(void* connection, const void* data, size_t length) {
    if (!connection || (!data && length)) return -1;
    try {
        static_cast<Answer*>(connection)->body.append(static_cast<const char*>(data), length);
        return 0;
    } catch (...) {
        return -1;
    }
}

MHD_Result collectHeader(void* target, MHD_ValueKind, const char* key, const char* value) {
    static_cast<std::vector<std::pair<std::string, std::string>>*>(target)->emplace_back(key ? key : "",
                                                                                      value ? value : "");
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

}  // namespace

struct HttpServer::Callbacks {
    static void* onUri(void* self, const char* uri, MHD_Connection* connection);
    static void onCompleted(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode why);
    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* upload, std::size_t* uploadSize, void** context);
};

void HttpServer::DaemonStopper::operator()(MHD_Daemon* daemon) const { MHD_stop_daemon(daemon); }

HttpServer::HttpServer(const HostSettings& settings, const std::vector<std::unique_ptr<ExtensionLibrary>>& libraries)
    : settings_(settings), libraries_(libraries) {
    for (const auto& library : settings.libraries) segments_.push_back(library.segment);
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start() {
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* address = nullptr;
    unsigned int flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    if (inet_pton(AF_INET, settings_.address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(settings_.port);
        address = reinterpret_cast<const sockaddr*>(&v4);
    } else if (inet_pton(AF_INET6, settings_.address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(settings_.port);
        address = reinterpret_cast<const sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        throw platform::Exception("Endereço de escuta inválido: " + settings_.address);
    }
    daemon_.reset(MHD_start_daemon(
        flags, settings_.port, nullptr, nullptr, &Callbacks::onRequest,
        this, MHD_OPTION_SOCK_ADDR, address, MHD_OPTION_THREAD_POOL_SIZE,
        static_cast<unsigned int>(settings_.requestThreads), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned int>(settings_.connectionTimeoutSeconds), MHD_OPTION_URI_LOG_CALLBACK,
        &Callbacks::onUri, this, MHD_OPTION_NOTIFY_COMPLETED,
        &Callbacks::onCompleted, this, MHD_OPTION_END));
    if (!daemon_) {
        throw platform::Exception("Não foi possível escutar em " + settings_.address + ":" +
                                  std::to_string(settings_.port));
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_.get(), MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : settings_.port;
}

void HttpServer::stop() {
    if (!daemon_) return;
    stopping_ = true;
    listenSocket_ = MHD_quiesce_daemon(daemon_.get());
    {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, std::chrono::seconds(settings_.stopTimeoutSeconds), [this] { return inFlight_ == 0; });
    }
    daemon_.reset();
    // Closed only after the threads are gone: one of them may still be polling it.
    if (listenSocket_ != MHD_INVALID_SOCKET) close(listenSocket_);
    listenSocket_ = -1;
}

void* HttpServer::Callbacks::onUri(void* self, const char* uri, MHD_Connection*) {
    auto& server = *static_cast<HttpServer*>(self);
    try {
        auto pending = std::make_unique<Pending>();
        pending->rawUri = uri ? uri : "";
        std::lock_guard lock(server.mutex_);
        ++server.inFlight_;
        return pending.release();  // owned by MHD's request context until onCompleted
    } catch (...) {
        return nullptr;
    }
}

void HttpServer::Callbacks::onCompleted(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    auto& server = *static_cast<HttpServer*>(self);
    std::unique_ptr<Pending> pending(static_cast<Pending*>(*context));
    *context = nullptr;
    if (!pending) return;
    std::lock_guard lock(server.mutex_);
    --server.inFlight_;
    if (server.inFlight_ == 0) server.idle_.notify_all();
}

MHD_Result HttpServer::Callbacks::onRequest(void* self, MHD_Connection* connection, const char* url,
                                            const char* method, const char*, const char* upload,
                                            std::size_t* uploadSize, void** context) {
    auto& server = *static_cast<HttpServer*>(self);
    auto* pending = static_cast<Pending*>(*context);
    if (!pending) return MHD_NO;
    const std::size_t limit = server.settings_.maxBodyBytes;
    try {
        if (!pending->headersSeen) {
            pending->headersSeen = true;
            if (declaredTooLarge(connection, limit)) {
                const bool queued =
                    server.answer(connection, MHD_HTTP_CONTENT_TOO_LARGE, {}, "text/plain; charset=utf-8",
                                  "Corpo da requisição excede o limite de " + std::to_string(limit) + " bytes");
                return queued ? MHD_YES : MHD_NO;
            }
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            // A body without a declared length that outgrows the limit: the connection is dropped,
            // since an answer can only be queued before or after the whole body.
            if (pending->body.size() + *uploadSize > limit) return MHD_NO;
            pending->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        return server.dispatch(connection, url ? url : "/", method ? method : "", *pending) ? MHD_YES : MHD_NO;
    } catch (const std::exception& e) {
        std::cerr << "erp-host: falha na requisição " << pending->rawUri << ": " << e.what() << std::endl;
        return MHD_NO;
    }
}

bool HttpServer::dispatch(MHD_Connection* connection, const char* url, const char* method, Pending& pending) {
    const auto target = route(url, segments_);
    if (!target) {
        return answer(connection, MHD_HTTP_NOT_FOUND, {}, "text/plain; charset=utf-8",
                      std::string("Nenhum serviço atende ") + url);
    }
    std::vector<std::pair<std::string, std::string>> headers;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &headers);
    std::vector<ErpExtensionHeader> headerView;
    headerView.reserve(headers.size());
    for (const auto& [name, value] : headers) headerView.push_back({name.c_str(), value.c_str()});

    const auto question = pending.rawUri.find('?');
    std::string query = question == std::string::npos ? std::string() : pending.rawUri.substr(question + 1);
    if (const auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    const std::string peer = clientAddress(connection);

    Answer result;
    ErpExtensionControlBlock block{};
    block.size = sizeof block;
    block.version = ERP_EXTENSION_VERSION;
    block.connection = &result;
    block.method = method;
    block.scriptName = target->scriptName.c_str();
    block.pathInfo = target->pathInfo.c_str();
    block.queryString = query.c_str();
    block.clientAddress = peer.c_str();
    block.headers = headerView.data();
    block.headerCount = headerView.size();
    block.body = pending.body.data();
    block.bodyLength = pending.body.size();
    block.writeStatus = &writeStatus;
    block.writeHeader = &writeHeader;
    block.writeBody = &writeBody;

    const ExtensionLibrary& library = *libraries_.at(target->library);
    uint32_t status = ERP_EXTENSION_ERROR;
    try {
        status = library.handle(block);
    } catch (...) {
        // The library should have caught it; the host guards anyway.
        std::cerr << "erp-host: " << library.file().filename().string() << " deixou escapar uma exceção em "
                  << pending.rawUri << std::endl;
        result = Answer{};
    }
    if (result.status == 0) {
        if (status != ERP_EXTENSION_SUCCESS || result.body.empty()) {
            return answer(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, {}, "text/plain; charset=utf-8",
                          "O serviço não respondeu à requisição");
        }
        result.status = MHD_HTTP_OK;
    }
    return answer(connection, result.status, result.headers, "", result.body);
}

bool HttpServer::answer(MHD_Connection* connection, int status,
                       const std::vector<std::pair<std::string, std::string>>& headers,
                       const std::string& contentType, const std::string& body) {
    std::unique_ptr<MHD_Response, void (*)(MHD_Response*)> response(
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY),
        &MHD_destroy_response);
    if (!response) return false;
    if (!contentType.empty()) MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE, contentType.c_str());
    for (const auto& [name, value] : headers) {
        // A header MHD refuses (line breaks in it) is left out rather than failing the answer.
        if (!reservedHeader(name)) MHD_add_response_header(response.get(), name.c_str(), value.c_str());
    }
    if (stopping_) MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONNECTION, "close");
    return MHD_queue_response(connection, static_cast<unsigned int>(status), response.get()) == MHD_YES;
}

}  // namespace host
