#pragma once
// A database step tried again while another transaction holds what it needs.
#include <chrono>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/core/Exception.h"
#include "platform/db/Error.h"

namespace platform::db {

// When to stop trying and how long to pause between tries. A limit left at zero does not apply;
// with neither, the step is tried once.
struct RetryLimits {
    int tries = 0;                        // in all, the first included
    std::chrono::milliseconds within{0};  // from the first try
    std::chrono::milliseconds pause{20};
    // The n-th pause is longer by n mod spread ms, so that contenders that met once fall out of step.
    int spread = 0;
    // What the caller is told when a conflict outlasts the limits; empty: the last conflict as it came.
    std::string giveUpMessage{};
};

// Runs `step` until it is done: a step returning void is done when it returns, one returning bool
// when it returns true. A db::Error that `retryable` takes is another try; any other exception goes
// to the caller at once. When the limits run out, a conflict is raised (see giveUpMessage) and a step
// still not done makes the answer false.
template <class Retryable, class Step>
bool retryWhile(Retryable&& retryable, const RetryLimits& limits, Step&& step) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limits.within;
    const auto spent = [&](int n) {
        const bool byCount = limits.tries > 0, byTime = limits.within.count() > 0;
        return (!byCount && !byTime) || (byCount && n >= limits.tries) || (byTime && Clock::now() >= deadline);
    };
    for (int n = 1;; ++n) {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Step&>>) {
                step();
                return true;
            } else {
                if (step()) return true;
                if (spent(n)) return false;
            }
        } catch (const Error& e) {
            if (!retryable(e)) throw;
            if (spent(n)) {
                if (limits.giveUpMessage.empty()) throw;
                throw platform::Exception(limits.giveUpMessage);
            }
        }
        const int extra = limits.spread > 0 ? n % limits.spread : 0;
        std::this_thread::sleep_for(limits.pause + std::chrono::milliseconds(extra));
    }
}

// The common case: tried again on the row conflicts of Error::isLockConflict.
template <class Step>
bool retryWhileLocked(const RetryLimits& limits, Step&& step) {
    return retryWhile([](const Error& e) { return e.isLockConflict(); }, limits, std::forward<Step>(step));
}

}  // namespace platform::db
