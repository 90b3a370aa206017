/*
 * Chooses the time-out of an outside call: the caller's own when positive, else a process-wide
 * fallback, atomic so that threads can read it while another sets it.
 */
#include "platform/core/Deadline.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<long long> fallbackMilliseconds{60000};

}  // namespace

std::chrono::milliseconds outsideCallDeadline(std::chrono::milliseconds own) {
    if (own.count() > 0) return own;
    return std::chrono::milliseconds(fallbackMilliseconds.load());
}

void setOutsideCallFallback(std::chrono::milliseconds fallback) {
    // Zero or less is ignored, so the fallback stays positive.
    if (fallback.count() > 0) fallbackMilliseconds = fallback.count();
}

}  // namespace platform
