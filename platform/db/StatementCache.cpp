/*
 * Keeps prepared statements idle under a key for reuse. take moves an entry out of the cache, so a
 * statement is with one user at a time until put hands it back; Prepared owns its interfaces and
 * frees them when reset, overwritten or destroyed.
 */
#include "platform/db/detail/StatementCache.h"

#include <utility>

#include "platform/db/detail/FbApi.h"

namespace platform::db::detail {

Prepared::~Prepared() { reset(); }

Prepared::Prepared(Prepared&& other) noexcept { *this = std::move(other); }

Prepared& Prepared::operator=(Prepared&& other) noexcept {
    if (this == &other) return *this;
    // What this object held is freed first; overwriting the pointers would leak it.
    reset();
    statement = std::exchange(other.statement, nullptr);
    described = std::move(other.described);
    in = std::exchange(other.in, nullptr);
    out = std::exchange(other.out, nullptr);
    inSignature = std::move(other.inSignature);
    inBuffer = std::move(other.inBuffer);
    outBuffer = std::move(other.outBuffer);
    outOffsets = std::move(other.outOffsets);
    fields = std::move(other.fields);
    fieldIndex = std::move(other.fieldIndex);
    hasCursor = other.hasCursor;
    other.reset();  // a moved-from map or vector need not be empty
    return *this;
}

void Prepared::reset() noexcept {
    releaseRef(in);
    releaseRef(out);
    if (statement) {
        Status st;
        statement->free(&st);
        // A successful free also gives up the reference; only after a failed one is it still ours
        // to release.
        if (st.failed()) statement->release();
        statement = nullptr;
    }
    inSignature.clear();
    inBuffer.clear();
    outBuffer.clear();
    outOffsets.clear();
    fields.clear();
    fieldIndex.clear();
    hasCursor = false;
    described.clear();
}

Prepared StatementCache::take(const std::string& key) {
    const auto it = idle_.find(key);
    if (it == idle_.end()) return {};
    Prepared p = std::move(it->second);
    idle_.erase(it);
    return p;
}

void StatementCache::put(const std::string& key, Prepared prepared) {
    if (!prepared.statement) return;
    // When full, the entry that comes first in the container goes, whatever its last use; its
    // destructor frees the statement.
    if (idle_.size() >= kLimit) idle_.erase(idle_.begin());
    idle_.emplace(key, std::move(prepared));
}

}  // namespace platform::db::detail
