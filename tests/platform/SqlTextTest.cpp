/*
 * Checks two functions that work on SQL text alone, with no database. toPositional turns named
 * parameters into question marks and lists their names; splitScript cuts a script into statements.
 * Both have to recognise quotes and comments, so most inputs hide a colon or a terminator where it
 * must not count.
 */
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

namespace {

using platform::db::splitScript;
using platform::db::toPositional;

struct PositionalCase {
    const char* sql;
    const char* expected;
    // One entry for each name replaced, in order of appearance, in upper case and with repeats:
    // :cod, :Cod and :COD give COD three times, so every position can be given its value.
    std::vector<std::string> names;
};

TEST(SqlTextTest, NamedParametersBecomePositional) {
    // A colon counts only outside quotes and comments and with a name after it: the 1:2 of an
    // array slice and a lone colon stay. A question mark already in the text adds no name, and an
    // unterminated quote runs to the end.
    const PositionalCase cases[] = {
        {"SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE A = ?", {"A"}},
        {"WHERE A = :cod AND B = :Cod OR C = :COD", "WHERE A = ? AND B = ? OR C = ?", {"COD", "COD", "COD"}},
        {"VALUES (:NRO_PEDIDO,:Data$1)", "VALUES (?,?)", {"NRO_PEDIDO", "DATA$1"}},
        {"WHERE S = ':NAO' AND X = :SIM", "WHERE S = ':NAO' AND X = ?", {"SIM"}},
        {"WHERE S = 'it''s :NAO' AND X = :SIM", "WHERE S = 'it''s :NAO' AND X = ?", {"SIM"}},
        {"SELECT \"Col:NAO\" FROM T WHERE X = :SIM", "SELECT \"Col:NAO\" FROM T WHERE X = ?", {"SIM"}},
        {"SELECT 1 -- :NAO\nFROM T WHERE X = :SIM", "SELECT 1 -- :NAO\nFROM T WHERE X = ?", {"SIM"}},
        {"SELECT /* :NAO */ 1 FROM T WHERE X = :SIM", "SELECT /* :NAO */ 1 FROM T WHERE X = ?", {"SIM"}},
        {"WHERE H = '10:30' AND A[1:2] = :P", "WHERE H = '10:30' AND A[1:2] = ?", {"P"}},
        {"WHERE X = ?", "WHERE X = ?", {}},
        {"SELECT 'unterminated :NAO", "SELECT 'unterminated :NAO", {}},
        {"WHERE X = :", "WHERE X = :", {}},
    };
    for (const auto& c : cases) {
        const auto p = toPositional(c.sql);
        EXPECT_EQ(p.sql, c.expected) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

TEST(SqlTextTest, ScriptSplitsAtTerminatorOutsideQuotesAndComments) {
    const auto stmts = splitScript(
        "-- heading comment; with a semicolon\n"
        "CREATE TABLE A (X VARCHAR(10));\n"
        "INSERT INTO A VALUES ('a;b');  /* c; d */\n"
        "INSERT INTO \"A;\" VALUES (1)\n"
        ";\n\n  -- trailing comment\n");
    // ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(stmts.size(), 3u);
    EXPECT_EQ(stmts[0], "CREATE TABLE A (X VARCHAR(10))");
    // The comment after this terminator opens the next piece of text and is dropped there, as are
    // the heading and trailing comments.
    EXPECT_EQ(stmts[1], "INSERT INTO A VALUES ('a;b')");
    EXPECT_EQ(stmts[2], "INSERT INTO \"A;\" VALUES (1)");
}

TEST(SqlTextTest, ScriptSetTermWrapsProcedureBodies) {
    // SET TERM changes the terminator and is not returned as a statement. While it is ^, the
    // semicolons of the body stay inside, so five lines give three statements. The lower-case form
    // switches it back.
    const auto stmts = splitScript(
        "CREATE TABLE A (X INTEGER);\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (1); END^\n"
        "set term ; ^\n"
        "INSERT INTO A VALUES (2);\n");
    ASSERT_EQ(stmts.size(), 3u);
    EXPECT_EQ(stmts[1], "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (1); END");
    EXPECT_EQ(stmts[2], "INSERT INTO A VALUES (2)");
}

}  // namespace
