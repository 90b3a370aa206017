#pragma once
// Internal to platform/db: access to the client library's master interface
// and the status handling shared by the layer's sources.
// The status wrapper of the header dereferences its status without a check;
// GCC sees that once it inlines the wrapper into our code at -O2.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <firebird/Interface.h>
#pragma GCC diagnostic pop

#include <chrono>
#include <memory>
#include <string>

#include "platform/db/Error.h"

namespace platform::db::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// The engine's shutdown run beside a call of another thread can crash the process (seen with the
// embedded engine: a transaction started while a signal's shutdown ran). A program that ends on
// signals has its calls counted, so that the end can wait for the call under way: the outermost
// CountedCall of a thread (every Status holds one) is one call.
void countEngineCalls();
// Waits up to `wait` until no counted call is under way, and keeps any other from starting for the
// rest of the process: for its end. True when it got there in time.
bool holdEngineCalls(std::chrono::milliseconds wait);

class CountedCall {
public:
    CountedCall();
    ~CountedCall();
    CountedCall(const CountedCall&) = delete;
    CountedCall& operator=(const CountedCall&) = delete;

private:
    bool counted_;
};

// A status object for one call sequence; throws Error when the call failed.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool failed() const;
    // Throws the pending error, if any, and clears it.
    void check();
    void clear() { wrapper_.init(); }
    Error error() const;

private:
    CountedCall call_;
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Builds the Error of a failed call from its status vector.
Error errorFromStatus(Firebird::IStatus* status);

// Releases a reference-counted interface of the client library and forgets it.
template <typename T>
void releaseRef(T*& p) noexcept {
    if (p) {
        const CountedCall call;
        p->release();
        p = nullptr;
    }
}

// Owns one reference of a reference-counted interface of the client library.
struct ReleaseRef {
    template <typename T>
    void operator()(T* p) const noexcept {
        const CountedCall call;
        p->release();
    }
};
template <typename T>
using Ref = std::unique_ptr<T, ReleaseRef>;

// Text at the boundary: the program speaks UTF-8, the connection ISO8859_1.
std::string toWire(std::string_view utf8, bool latin1);
std::string fromWire(std::string_view bytes, bool latin1);

}  // namespace platform::db::detail
