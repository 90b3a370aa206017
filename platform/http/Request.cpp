/*
 * Turns a host's control block into a Request, runs the library's handler on it and sends the
 * Response back through the block's calls. serveExtensionRequest leads: it checks the block, puts
 * the host's limits in scope, branches off a warm-up, then goes through fromBlock, the handler,
 * writeBack and writeFailure in that order. While the handler runs, the request is also reachable
 * through a thread-local pointer. Nothing is written before the handler ends, so until then the
 * call can still be passed to another process or become an error answer.
 */
#include "platform/http/Request.h"

#include <cstddef>
#include <cstring>
#include <exception>

#include "platform/core/CallFailure.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Text.h"

namespace platform::http {

std::string Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (text::equalsIgnoreCase(key, name)) return value;
    }
    return {};
}

namespace {

// One pointer per thread, so calls served side by side do not see each other's request.
thread_local const Request* current = nullptr;

}  // namespace

const Request* currentRequest() { return current; }

// previous_ is initialised before the body overwrites current, so nested scopes unwind to the
// outer request. Only the address is kept: the request must outlive the scope.
ScopedRequest::ScopedRequest(const Request& request) : previous_(current) { current = &request; }

ScopedRequest::~ScopedRequest() { current = previous_; }

namespace {

std::string orEmpty(const char* s) { return s ? std::string(s) : std::string(); }

// Copies the texts and headers, but body stays a view of the host's buffer and is valid only as
// long as the block's body is. Null texts become "".
Request fromBlock(const ErpExtensionControlBlock& block) {
    Request request;
    request.method = orEmpty(block.method);
    request.scriptName = orEmpty(block.scriptName);
    request.pathInfo = orEmpty(block.pathInfo);
    if (request.pathInfo.empty()) request.pathInfo = "/";
    request.queryString = orEmpty(block.queryString);
    request.clientAddress = orEmpty(block.clientAddress);
    request.headers.reserve(block.headerCount);
    for (size_t i = 0; i < block.headerCount && block.headers; ++i) {
        request.headers.emplace_back(orEmpty(block.headers[i].name), orEmpty(block.headers[i].value));
    }
    if (block.body && block.bodyLength) request.body = std::string_view(block.body, block.bodyLength);
    return request;
}

// An empty content type sends no Content-Type header, and an empty body makes no writeBody call.
void writeBack(ErpExtensionControlBlock& block, const Response& response) {
    block.writeStatus(block.connection, response.status);
    if (!response.contentType.empty()) {
        block.writeHeader(block.connection, "Content-Type", response.contentType.c_str());
    }
    for (const auto& [name, value] : response.headers) {
        block.writeHeader(block.connection, name.c_str(), value.c_str());
    }
    if (!response.body.empty()) { block.writeBody(block.connection, response.body.data(), response.body.size()); }
}

void writeFailure(ErpExtensionControlBlock& block, const callfailure::Scope& notes) {
    // The field counts as present only when the host's size reaches its last byte; a shorter block
    // would be read past its end.
    const bool present = block.size >= offsetof(ErpExtensionControlBlock, writeFailure) + sizeof block.writeFailure;
    if (!present || !block.writeFailure) return;
    if (const auto failure = notes.failure())
        block.writeFailure(block.connection, failure->answer.c_str(), failure->cause.c_str());
}

}  // namespace

uint32_t serveExtensionRequest(ErpExtensionControlBlock* block, const Handler& handler, const WarmUp& warmUp) noexcept {
    // The size accepted here covers every field before writeFailure, so those are read below
    // without a further test; writeFailure and the fields after it each need their own size check.
    if (!block || block->version != ERP_EXTENSION_VERSION ||
        block->size < offsetof(ErpExtensionControlBlock, writeFailure) || !block->writeStatus || !block->writeHeader ||
        !block->writeBody) {
        return ERP_EXTENSION_ERROR;
    }
    CallLimits limits;
    limits.context = block->connection;
    limits.enterOutsideCall = block->enterOutsideCall;
    limits.leaveOutsideCall = block->leaveOutsideCall;
    if (block->enterOutsideCall) limits.busyWait = std::chrono::milliseconds(block->busyWaitMilliseconds);
    limits.embeddedElsewhere = block->size >= offsetof(ErpExtensionControlBlock, flags) + sizeof block->flags &&
                               (block->flags & ERP_EXTENSION_EMBEDDED_ELSEWHERE) != 0;
    ScopedCallLimits scope(limits);
    const bool flagged = block->size >= offsetof(ErpExtensionControlBlock, flags) + sizeof block->flags;
    // Comes after the limits are in scope, so warmUp runs under them too, and before any Request
    // is built.
    if (flagged && (block->flags & ERP_EXTENSION_WARM_UP) != 0) {
        try {
            const bool named =
                block->size >= offsetof(ErpExtensionControlBlock, installation) + sizeof block->installation;
            if (warmUp && named && block->installation) warmUp(block->installation);
        } catch (...) {}
        return ERP_EXTENSION_SUCCESS;
    }
    // A call refused a place fails like any other; its answer tells the device to send it again.
    auto busyAnswer = [&](Response& response) {
        // Only a failing answer is changed: with busy set, a 500 becomes 503 with Retry-After 1,
        // while a 200 goes out as it is.
        if (!limits.busy || response.status < 500) return;
        response.status = 503;
        response.headers.emplace_back("Retry-After", "1");
    };
    try {
        callfailure::Scope notes;
        if (block->size >= offsetof(ErpExtensionControlBlock, writeLateFailure) + sizeof block->writeLateFailure &&
            block->writeLateFailure) {
            notes.setLateTarget({block->writeLateFailure, block->lateFailureContext,
                                 block->library ? block->library : "", block->installation ? block->installation : "",
                                 block->operation ? block->operation : ""});
        }
        try {
            Response response;
            const Request request = fromBlock(*block);
            // Declared after request, so the thread's pointer is restored before the request is
            // destroyed.
            const ScopedRequest scoped(request);
            handler(request, response);
            // Whatever the layers above made of it, the call runs in the other process.
            if (limits.passed) return ERP_EXTENSION_ELSEWHERE;
            busyAnswer(response);
            writeBack(*block, response);
            writeFailure(*block, notes);
            return ERP_EXTENSION_SUCCESS;
        } catch (const std::exception& e) {
            // Tested before any write, because ERP_EXTENSION_ELSEWHERE promises the host that the
            // call wrote nothing.
            if (limits.passed) return ERP_EXTENSION_ELSEWHERE;
            // The message is noted first so that writeFailure finds it; notes is gone by the time
            // the rethrown exception reaches the outer catch, which writes the 500.
            callfailure::noteAnswer(e.what());
            writeFailure(*block, notes);
            throw;
        }
    } catch (const std::exception& e) {
        try {
            Response failure;
            failure.status = 500;
            failure.contentType = "text/plain; charset=utf-8";
            failure.body = e.what();
            busyAnswer(failure);
            writeBack(*block, failure);
        } catch (...) {}
    } catch (...) {}
    return ERP_EXTENSION_ERROR;
}

int describeExtension(ErpExtensionVersion* version, const char* description) noexcept {
    if (!version) return 0;
    version->version = ERP_EXTENSION_VERSION;
    // strncpy adds no terminator when the text fills the space: of 300 characters the first 255
    // are kept and the next line ends them.
    std::strncpy(version->description, description ? description : "", sizeof(version->description) - 1);
    version->description[sizeof(version->description) - 1] = '\0';
    return 1;
}

}  // namespace platform::http
