#pragma once
// Internal to platform/db: access to the client library's master interface
// and the status handling shared by the layer's sources.
// The status wrapper of the header dereferences its status without a check;
// GCC sees that once it inlines the wrapper into our code at -O2.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <firebird/Interface.h>
#pragma GCC diagnostic pop

#include <memory>
#include <string>

#include "platform/db/Error.h"

namespace platform::db::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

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
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Builds the Error of a failed call from its status vector.
Error errorFromStatus(Firebird::IStatus* status);

// Releases a reference-counted interface of the client library and forgets it.
template <typename T>
void releaseRef(T*& p) noexcept {
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Owns one reference of a reference-counted interface of the client library.
struct ReleaseRef {
    template <typename T>
    void operator()(T* p) const noexcept {
        p->release();
    }
};
template <typename T>
using Ref = std::unique_ptr<T, ReleaseRef>;

// Text at the boundary: the program speaks UTF-8, the connection ISO8859_1.
std::string toWire(std::string_view utf8, bool latin1);
std::string fromWire(std::string_view bytes, bool latin1);

}  // namespace platform::db::detail
