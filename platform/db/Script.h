#pragma once
#include <string_view>

#include "platform/db/Database.h"

namespace platform::db {

// Runs a script of statements (see splitScript for its form), each in a
// transaction of its own that is committed at once, so a table created by one
// statement is there for the next. Stops at the first failure with an Error
// whose message names the statement.
void executeScript(Database& database, std::string_view script);

}  // namespace platform::db
