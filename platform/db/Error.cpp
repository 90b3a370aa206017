/*
 * Turns Firebird status vectors into Error exceptions and gives the database layer its way into
 * the client library. A Status borrows a vector from the calling thread's store, takes part in a
 * client call, and its check throws what errorFromStatus reads out of it. A CountedCall holds
 * engineCalls shared for its lifetime once countEngineCalls has run, while holdEngineCalls takes
 * the same lock exclusively and so waits for the calls in progress.
 */
#include "platform/db/Error.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <shared_mutex>

#include "platform/core/Text.h"
#include "platform/db/detail/FbApi.h"

namespace platform::db {

Error::Error(const std::string& message, int sqlCode, std::vector<std::intptr_t> gdsCodes, std::string sqlState)
    : platform::Exception(message), sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes)), sqlState_(std::move(sqlState)) {}

bool Error::hasCode(std::intptr_t gds) const {
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), gds) != gdsCodes_.end();
}

bool Error::isLockConflict() const {
    // The whole vector is searched, so a conflict reported behind another leading code is still
    // recognised.
    return hasCode(gds::lockConflict) || hasCode(gds::deadlock) || hasCode(gds::updateConflict) ||
           hasCode(gds::lockTimeout) || hasCode(gds::readConflict);
}

// Error.h writes these numbers out by hand; one that differs from the Firebird header stops the
// build here.
static_assert(gds::deadlock == isc_deadlock && gds::ioError == isc_io_error && gds::lockConflict == isc_lock_conflict &&
              gds::duplicateIndex == isc_no_dup && gds::readOnlyTransaction == isc_read_only_trans &&
              gds::updateConflict == isc_update_conflict && gds::foreignKey == isc_foreign_key &&
              gds::login == isc_login && gds::lockTimeout == isc_lock_timeout &&
              gds::tableUnknown == isc_dsql_relation_err && gds::uniqueKey == isc_unique_key_violation &&
              gds::networkError == isc_network_error && gds::readConflict == isc_read_conflict);

namespace detail {

Firebird::IMaster* master() {
    static Firebird::IMaster* const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* const u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider() {
    // The dispatcher is reference counted and lives as long as the process.
    static Firebird::IProvider* const p = master()->getDispatcher();
    return p;
}

namespace {

// Status vectors this thread made and no Status uses now. The client library allocates each one
// from the pool every thread shares, and a call makes one for every field it reads.
class StatusesKept {
public:
    StatusesKept() = default;
    StatusesKept(const StatusesKept&) = delete;
    StatusesKept& operator=(const StatusesKept&) = delete;
    ~StatusesKept() {
        for (std::size_t i = 0; i < count_; ++i) free_[i]->dispose();
    }

    Firebird::IStatus* take() { return count_ > 0 ? free_[--count_] : master()->getStatus(); }

    void giveBack(Firebird::IStatus* status) noexcept {
        // Eight vectors are kept per thread at most; a ninth handed back is disposed of at once.
        if (count_ == free_.size()) {
            status->dispose();
            return;
        }
        status->init();  // the next Status starts clean
        free_[count_++] = status;
    }

private:
    std::array<Firebird::IStatus*, 8> free_{};
    std::size_t count_ = 0;
};

thread_local StatusesKept statusesKept;

std::atomic<bool> callsCounted{false};
std::shared_timed_mutex engineCalls;
thread_local int callDepth = 0;
thread_local bool holdsEngine = false;

bool enterCall() {
    // CountedCall remembers this answer, so a call that began before counting was switched on
    // never unlocks what it did not lock.
    if (!callsCounted.load(std::memory_order_relaxed) || holdsEngine) return false;
    // Only the outermost call of a thread locks. A nested shared lock could wait behind a thread
    // asking for the exclusive one, which in turn waits for this thread.
    if (callDepth++ == 0) engineCalls.lock_shared();
    return true;
}

void leaveCall() noexcept {
    if (--callDepth == 0) engineCalls.unlock_shared();
}

}  // namespace

void countEngineCalls() { callsCounted = true; }

bool holdEngineCalls(std::chrono::milliseconds wait) {
    // Marks this thread so that its own later calls skip the shared lock, which would block
    // against its exclusive one.
    holdsEngine = true;
    return engineCalls.try_lock_for(wait);
}

CountedCall::CountedCall() : counted_(enterCall()) {}

CountedCall::~CountedCall() {
    if (counted_) leaveCall();
}

Status::Status() : status_(statusesKept.take()), wrapper_(status_) {}

Status::~Status() { statusesKept.giveBack(status_); }

bool Status::failed() const {
    return (const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check() {
    if (failed()) {
        // The Error copies everything out before init clears the vector, which leaves this Status
        // usable after the throw.
        Error e = error();
        wrapper_.init();
        throw e;
    }
}

Error Status::error() const { return errorFromStatus(const_cast<Firebird::CheckStatusWrapper*>(&wrapper_)); }

Error errorFromStatus(Firebird::IStatus* status) {
    const std::intptr_t* v = status->getErrors();
    std::vector<std::intptr_t> codes;
    // The vector is a run of a kind followed by its arguments: a counted string has two (length
    // and pointer), the others one. For {isc_arg_gds, 335544336, isc_arg_number, 5, isc_arg_end}
    // only 335544336 is collected, and the 5 is stepped over rather than taken for a kind.
    for (const std::intptr_t* p = v; p && *p != isc_arg_end;) {
        const std::intptr_t kind = *p++;
        if (kind == isc_arg_gds) {
            codes.push_back(*p++);
        } else if (kind == isc_arg_cstring) {
            p += 2;
        } else {
            ++p;
        }
    }

    std::array<char, 4096> buffer{};
    const unsigned n = util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), status);
    std::string message(buffer.data(), std::min<std::size_t>(n, buffer.size()));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    // Message text that is not valid UTF-8 is read as Latin-1, so what() is UTF-8 either way.
    if (!platform::text::isValidUtf8(message)) message = platform::text::latin1ToUtf8(message);

    const int sqlCode = static_cast<int>(isc_sqlcode(v));
    // Five characters of SQLSTATE and the closing zero.
    std::array<char, 6> state{};
    fb_sqlstate(state.data(), v);
    return Error(message.empty() ? "Erro de banco de dados" : message, sqlCode, std::move(codes),
                 std::string(state.data()));
}

std::string toWire(std::string_view utf8, bool latin1) {
    return latin1 ? platform::text::utf8ToLatin1(utf8) : std::string(utf8);
}

std::string fromWire(std::string_view bytes, bool latin1) {
    return latin1 ? platform::text::latin1ToUtf8(bytes) : std::string(bytes);
}

}  // namespace detail
}  // namespace platform::db
