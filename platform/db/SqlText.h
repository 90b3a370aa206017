#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

// SQL text with named parameters (":NAME") turned into the positional "?" the
// server takes. Strings ('...'), quoted identifiers ("..."), line comments
// (-- ...) and block comments (/* ... */) are copied untouched. A name starts
// with a letter or "_" and goes on with letters, digits, "_" and "$"; it is
// kept upper-cased, so parameters are matched without regard to case. The
// same name may appear several times: names[i] is the name of the i-th "?".
struct PositionalSql {
    std::string sql;
    std::vector<std::string> names;
};

PositionalSql toPositional(std::string_view sql);

// Splits a script into statements at the terminator (";" at first), which
// "SET TERM <new> <old>" changes (for procedures and triggers); the SET TERM
// lines themselves are not returned. Terminators inside strings, quoted
// identifiers and comments do not count. Blank statements are dropped.
std::vector<std::string> splitScript(std::string_view script);

// The statement with each comment replaced by one blank (strings and quoted identifiers kept).
std::string withoutComments(std::string_view sql);

// The parts of a list at its top-level commas (not inside parentheses, strings or quoted
// identifiers), each without the blanks around it. The text must hold no comments.
std::vector<std::string> splitTopLevel(std::string_view list);

}  // namespace platform::db
