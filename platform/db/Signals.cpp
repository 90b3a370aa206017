#include "platform/db/Signals.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <ibase.h>

#include "platform/db/detail/FbApi.h"

namespace platform::db {

namespace {

// Held by the signal's thread from the signal to the process's end, and by main's end.
std::mutex ending;
bool mainDone = false;

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

EndOnSignals::EndOnSignals() {
    detail::countEngineCalls();
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([] {
        const sigset_t wanted = endingSignals();
        int received = 0;
        while (sigwait(&wanted, &received) != 0) {}
        std::unique_lock lock(ending);
        if (mainDone) return;
        const int code = 128 + received;
        std::thread([code] {
            std::this_thread::sleep_for(std::chrono::seconds(6));
            _exit(code);
        }).detach();
        try {
            // The call under way ends first: the shutdown beside it can crash the process, which
            // then may hold a lock of the engine's folder for good.
            detail::holdEngineCalls(std::chrono::seconds(4));
            detail::Status st;
            detail::provider()->shutdown(st.get(), 5000, fb_shutrsn_signal);
        } catch (...) {
            // Ending is all that is left to do.
        }
        _exit(code);
    }).detach();
}

EndOnSignals::~EndOnSignals() {
    std::lock_guard lock(ending);
    mainDone = true;
}

}  // namespace platform::db
