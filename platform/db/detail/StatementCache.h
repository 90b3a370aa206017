#pragma once
// Internal to platform/db: the statements a call's attachment compiled and no Query uses now.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/db/Query.h"

namespace platform::db::detail {

// Compiling is the dearest part of a short statement and a call runs the same texts for every
// item: a Query gives its statement back here when it moves to another text or goes, and the next
// Query of the same text takes it. Each statement is used by one Query at a time (a statement has
// one cursor). Owned by the Database, emptied when the call gives the attachment up, so nothing
// compiled outlives the call.
class StatementCache {
public:
    // A statement compiled for `key`, or one with a null statement.
    Prepared take(const std::string& key);
    // Keeps `prepared` (its cursor closed) for the next Query of `key`.
    void put(const std::string& key, Prepared prepared);
    // Frees every statement kept (the attachment goes, or its metadata may change).
    void clear() noexcept { idle_.clear(); }
    std::size_t size() const { return idle_.size(); }

    // Texts built with their values would otherwise pile up for the whole call.
    static constexpr std::size_t kLimit = 256;

private:
    std::unordered_multimap<std::string, Prepared> idle_;
};

}  // namespace platform::db::detail
