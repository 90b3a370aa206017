#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/Extension.h"

namespace platform::http {

// One request as a service library sees it, copied out of the host's control block.
struct Request {
    std::string method;
    std::string scriptName;  // "/loja1/Quenzo.dll"
    std::string pathInfo;    // "/soap/IPravik"
    std::string queryString;
    std::string clientAddress;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string_view body;

    // Value of the first header of that name (any letter case); "" when absent.
    std::string header(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

using Handler = std::function<void(const Request&, Response&)>;
// What a library makes ready for an installation's calls before the host takes any (the
// installation as the host names it: its folder below htdocs, "loja1").
using WarmUp = std::function<void(const std::string& installation)>;

// The request this thread serves while serveExtensionRequest runs its handler, for what an
// operation must know of its caller (the peer's address, a credential header); nullptr elsewhere.
const Request* currentRequest();

// Makes `request` the one of this thread until it goes away (the extension layer; tests).
class ScopedRequest {
public:
    explicit ScopedRequest(const Request& request);
    ~ScopedRequest();
    ScopedRequest(const ScopedRequest&) = delete;
    ScopedRequest& operator=(const ScopedRequest&) = delete;

private:
    const Request* previous_;
};

// Runs the handler for one control block and writes its answer back. Never throws:
// an exception that leaves the handler becomes a 500 carrying its message. A block flagged
// ERP_EXTENSION_WARM_UP runs `warmUp` instead, when given, and writes nothing; what it throws is
// dropped (the calls to come attach and prepare for themselves, and report what fails).
uint32_t serveExtensionRequest(ErpExtensionControlBlock* block, const Handler& handler,
                               const WarmUp& warmUp = {}) noexcept;

// Fills the version block for GetExtensionVersion.
int describeExtension(ErpExtensionVersion* version, const char* description) noexcept;

}  // namespace platform::http

// Defines the three entry points of a service library. `handler` is an expression giving
// a platform::http::Handler, `warmUp` a platform::http::WarmUp (or {}); `terminate` a noexcept
// callable run by TerminateExtension.
#define ERP_DEFINE_EXTENSION(description, handler, warmUp, terminate)                                               \
    extern "C" __attribute__((visibility("default"))) int GetExtensionVersion(ErpExtensionVersion* version) {       \
        return ::platform::http::describeExtension(version, description);                                           \
    }                                                                                                               \
    extern "C" __attribute__((visibility("default"))) uint32_t HttpExtensionProc(ErpExtensionControlBlock* block) { \
        return ::platform::http::serveExtensionRequest(block, handler, warmUp);                                     \
    }                                                                                                               \
    extern "C" __attribute__((visibility("default"))) int TerminateExtension(uint32_t flags) {                      \
        (void)flags;                                                                                                \
        terminate();                                                                                                \
        return 1;                                                                                                   \
    }
