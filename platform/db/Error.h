#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

namespace platform::db {

// GDS codes callers test for, so that they need no Firebird header.
namespace gds {
inline constexpr std::intptr_t deadlock = 335544336;             // isc_deadlock
inline constexpr std::intptr_t ioError = 335544344;              // isc_io_error (file missing, no access)
inline constexpr std::intptr_t lockConflict = 335544345;         // isc_lock_conflict
inline constexpr std::intptr_t duplicateIndex = 335544349;       // isc_no_dup
inline constexpr std::intptr_t readOnlyTransaction = 335544361;  // isc_read_only_trans
inline constexpr std::intptr_t updateConflict = 335544451;       // isc_update_conflict
inline constexpr std::intptr_t objectInUse = 335544453;          // isc_obj_in_use
inline constexpr std::intptr_t foreignKey = 335544466;           // isc_foreign_key
inline constexpr std::intptr_t login = 335544472;                // isc_login (user or password)
inline constexpr std::intptr_t lockTimeout = 335544510;          // isc_lock_timeout
inline constexpr std::intptr_t tableUnknown = 335544580;         // isc_dsql_relation_err
inline constexpr std::intptr_t uniqueKey = 335544665;            // isc_unique_key_violation
inline constexpr std::intptr_t networkError = 335544721;         // isc_network_error
inline constexpr std::intptr_t readConflict = 335545096;         // isc_read_conflict
}  // namespace gds

// A failure reported by Firebird (or by this layer, then without codes).
// what() is the full interpreted message text, one line per status entry,
// exactly as the server gave it (converted to UTF-8). Callers that look for a
// condition compare codes (hasCode) or, where the system does, the upper-cased
// message text.
class Error : public platform::Exception {
public:
    explicit Error(const std::string& message, int sqlCode = 0, std::vector<std::intptr_t> gdsCodes = {},
                   std::string sqlState = {});

    // Legacy SQLCODE (e.g. -901, -913); 0 when the error did not come from the server.
    int sqlCode() const { return sqlCode_; }
    // Every GDS code of the status vector in order (isc_lock_conflict, isc_deadlock, ...).
    const std::vector<std::intptr_t>& gdsCodes() const { return gdsCodes_; }
    // First GDS code, 0 when none.
    std::intptr_t gdsCode() const { return gdsCodes_.empty() ? 0 : gdsCodes_.front(); }
    // Five-character SQLSTATE, empty when unknown.
    const std::string& sqlState() const { return sqlState_; }
    bool hasCode(std::intptr_t gds) const;
    // Lock conflict, deadlock or update conflict: another transaction holds the row.
    bool isLockConflict() const;

private:
    int sqlCode_;
    std::vector<std::intptr_t> gdsCodes_;
    std::string sqlState_;
};

}  // namespace platform::db
