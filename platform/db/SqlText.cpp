/*
 * Scans SQL text character by character without parsing its grammar. Each public function walks
 * its input with skipQuoted, which gives the length of a literal, quoted identifier or comment
 * starting at the current position, so that characters inside these are not taken for a parameter,
 * terminator, comma or parenthesis. splitScript also strips what precedes each statement and lets
 * a SET TERM change the terminator for the text that follows. No state outlives a call.
 */
#include "platform/db/SqlText.h"

#include <cctype>

#include "platform/core/Text.h"

namespace platform::db {

namespace {

// The cast is needed because isalpha is undefined for a negative char, which a byte of a UTF-8
// letter can be.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Length of the literal, identifier or comment that starts at i, or 0.
std::size_t skipQuoted(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
        std::size_t j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                if (j + 1 < s.size() && s[j + 1] == c) {  // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        // An unclosed literal runs to the end of the text, as an unclosed block comment does
        // below.
        return s.size() - i;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        const std::size_t end = s.find('\n', i);
        // The line break is not counted, so it stays in the text after the comment.
        return (end == std::string_view::npos ? s.size() : end) - i;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        const std::size_t end = s.find("*/", i + 2);
        return (end == std::string_view::npos ? s.size() : end + 2) - i;
    }
    return 0;
}

using platform::text::trimView;

// The statement without the blanks and comments around it.
std::string_view skipLeadingComments(std::string_view s) {
    for (;;) {
        s = trimView(s);
        // skipQuoted measures literals too, so without this test a leading one would be removed
        // like a comment.
        if (s.empty() || s[0] == '\'' || s[0] == '"') return s;
        const std::size_t n = skipQuoted(s, 0);
        if (n == 0) return s;
        s.remove_prefix(n);
    }
}

// "SET TERM ^ ;" -> "^"; empty when the statement is not a SET TERM.
std::string setTermValue(std::string_view stmt) {
    stmt = trimView(stmt);
    auto word = [&](std::string_view w) {
        if (stmt.size() < w.size() || !platform::text::equalsIgnoreCase(stmt.substr(0, w.size()), w)) return false;
        // The word must end here: SET TERMINAL is no SET TERM.
        if (stmt.size() > w.size() && static_cast<unsigned char>(stmt[w.size()]) > ' ') return false;
        stmt = trimView(stmt.substr(w.size()));
        return true;
    };
    if (!word("SET") || !word("TERM")) return {};
    std::size_t end = 0;
    while (end < stmt.size() && static_cast<unsigned char>(stmt[end]) > ' ') ++end;
    return std::string(stmt.substr(0, end));
}

}  // namespace

PositionalSql toPositional(std::string_view sql) {
    PositionalSql out;
    out.sql.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        if (const std::size_t n = skipQuoted(sql, i)) {
            out.sql.append(sql.substr(i, n));
            i += n;
            continue;
        }
        const char c = sql[i];
        // A colon right after a name character starts no parameter: X=:id becomes X=? with the
        // name ID, while a:b stays as it is.
        if (c == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) && (i == 0 || !isNamePart(sql[i - 1]))) {
            std::size_t j = i + 1;
            while (j < sql.size() && isNamePart(sql[j])) ++j;
            out.names.push_back(platform::text::upper(sql.substr(i + 1, j - i - 1)));
            out.sql.push_back('?');
            i = j;
            continue;
        }
        out.sql.push_back(c);
        ++i;
    }
    return out;
}

std::vector<std::string> splitScript(std::string_view script) {
    std::vector<std::string> out;
    std::string term = ";";
    std::size_t start = 0;
    std::size_t i = 0;
    auto emit = [&](std::size_t end) {
        const std::string_view stmt = skipLeadingComments(script.substr(start, end - start));
        if (stmt.empty()) return;
        if (const std::string t = setTermValue(stmt); !t.empty()) {
            // After SET TERM ^ ; the pieces end at ^, so the semicolons of a procedure's body stay
            // inside it.
            term = t;
        } else {
            out.emplace_back(stmt);
        }
    };
    while (i < script.size()) {
        if (const std::size_t n = skipQuoted(script, i)) {
            i += n;
            continue;
        }
        if (script.compare(i, term.size(), term) == 0) {
            emit(i);
            i += term.size();
            start = i;
            continue;
        }
        ++i;
    }
    // The last statement needs no terminator.
    emit(script.size());
    return out;
}

std::string withoutComments(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    for (std::size_t i = 0; i < sql.size();) {
        if (const std::size_t n = skipQuoted(sql, i)) {
            // The blank keeps two words apart that had only a comment between them.
            if (sql[i] == '\'' || sql[i] == '"') out.append(sql.substr(i, n));
            else out.push_back(' ');
            i += n;
            continue;
        }
        out.push_back(sql[i++]);
    }
    return out;
}

std::vector<std::string> splitTopLevel(std::string_view list) {
    std::vector<std::string> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size();) {
        if (const std::size_t n = skipQuoted(list, i)) {
            i += n;
            continue;
        }
        // In A NUMERIC(15,2), B INTEGER the first comma is at depth 1, so only the second one
        // splits.
        if (list[i] == '(') ++depth;
        else if (list[i] == ')') --depth;
        else if (list[i] == ',' && depth == 0) {
            out.emplace_back(trimView(list.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    // An empty last part is dropped, so an empty list gives no parts; an empty part between two
    // commas is kept.
    if (const auto last = trimView(list.substr(start)); !last.empty()) out.emplace_back(last);
    return out;
}

}  // namespace platform::db
