#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "platform/core/Exception.h"

namespace platform {

// The host has no room for the call now: it is answered busy (503 with Retry-After) and the device
// sends it again.
class ServerBusy : public Exception {
public:
    using Exception::Exception;
};

// What the host lets the call on this thread hold. Set by the extension layer for the length of
// one call through the host; elsewhere (tests, tools) there is none and nothing is limited.
struct CallLimits {
    void* context = nullptr;
    // 0 when the host grants one of its threads for outside calls to this call.
    int (*enterOutsideCall)(void* context) = nullptr;
    void (*leaveOutsideCall)(void* context) = nullptr;
    // How long the call may wait for a place of the library's own before it is answered busy.
    std::optional<std::chrono::milliseconds> busyWait;
    bool busy = false;        // a place was refused: the answer is the busy one
    std::string busyMessage;  // the refusal's text, which the answer starts with
    // Embedded databases are opened by another process of the host: a call that needs one is
    // passed there whole (`passed`), and what it answered here is dropped.
    bool embeddedElsewhere = false;
    bool passed = false;
};

// The call of this thread, or nullptr.
CallLimits* currentCall();

// Makes `limits` the call of this thread until it goes away.
class ScopedCallLimits {
public:
    explicit ScopedCallLimits(CallLimits& limits);
    ~ScopedCallLimits();
    ScopedCallLimits(const ScopedCallLimits&) = delete;
    ScopedCallLimits& operator=(const ScopedCallLimits&) = delete;

private:
    CallLimits* previous_;
};

// Marks the current call busy and throws ServerBusy with the message. However the caller wraps
// the failure (an outside exchange turning it into its own error), the call answers busy with it.
[[noreturn]] void refuseBusy(const std::string& message);

// Thrown when the call opens an embedded database that another process of the host serves: the
// call is marked passed, so the host runs it there.
class ServedElsewhere : public Exception {
public:
    using Exception::Exception;
};
// Throws ServedElsewhere, for an embedded database `database`, when the current call must be
// passed to the process of the host that opens such databases; nothing otherwise.
void passEmbeddedElsewhere(const std::string& database);

// Held for the whole exchange with an outside service (SEFAZ, a bank, SMTP, any HTTP): a peer that
// hangs then holds only the host's share of request threads. Throws ServerBusy at once when the
// share is taken.
class OutsideCallSlot {
public:
    OutsideCallSlot();
    ~OutsideCallSlot();
    OutsideCallSlot(const OutsideCallSlot&) = delete;
    OutsideCallSlot& operator=(const OutsideCallSlot&) = delete;

private:
    CallLimits* held_ = nullptr;
};

}  // namespace platform
