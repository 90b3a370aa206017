#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

namespace platform::http {

// A request that never reached an answer: "Falha na comunicação com <url>: <reason>", or "Tempo
// esgotado na comunicação com <url>: ..." when a time-out ended it. Never the body.
class TransportError : public Exception {
public:
    using Exception::Exception;
};

struct PostOptions {
    std::string contentType;                      // "Content-Type" of the body; empty: none
    std::chrono::milliseconds connectTimeout{0};  // 0: the library's own
    std::chrono::milliseconds timeout{0};         // the whole exchange; 0: platform::outsideCallDeadline
};

struct HttpAnswer {
    long status = 0;
    std::string body;
};

// POST of a body as it stands; any status is an answer. Redirects are not followed. Thread-safe:
// every call has a handle of its own.
HttpAnswer post(const std::string& url, const std::string& body, const PostOptions& options);

}  // namespace platform::http
