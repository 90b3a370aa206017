/*
 * Runs a script's statements one by one; those before a failing one have already run.
 */
#include "platform/db/Script.h"

#include "platform/db/Error.h"
#include "platform/db/SqlText.h"

namespace platform::db {

void executeScript(Database& database, std::string_view script) {
    for (const std::string& stmt : splitScript(script)) {
        try {
            database.executeImmediate(stmt);
        } catch (const Error& e) {
            // The codes travel along, so callers can still tell errors apart.
            throw Error(std::string(e.what()) + "\nno comando:\n" + stmt, e.sqlCode(), e.gdsCodes(), e.sqlState());
        }
    }
}

}  // namespace platform::db
