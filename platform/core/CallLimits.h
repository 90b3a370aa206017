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
    bool busy = false;  // a place was refused: the answer is the busy one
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

// Marks the current call busy and throws ServerBusy with the message.
[[noreturn]] void refuseBusy(const std::string& message);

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
