// Statements compiled once per attachment and text, and handed from Query to Query within a call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Db.h"
#include "platform/db/Keeper.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;

// Shared by the tests so that their queries have the very same text, which is what a kept
// statement is found by.
constexpr const char* kSelect = "SELECT ID FROM T WHERE ID >= :DE ORDER BY ID";

// Rows 1 to 3 are inserted in tr and left uncommitted, so tests read them through tr, or commit it
// first when another attachment has to see them.
class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        edb.db().executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
        tr.start();
        Query q(edb.db(), tr);
        q.setSql("INSERT INTO T (ID) VALUES (:ID)");
        for (int id = 1; id <= 3; ++id) q.set("ID", id).execute();
    }

    // Parameters must be set beforehand. It opens the query itself, so calling it again after a
    // new value runs the statement afresh.
    static std::vector<int> ids(Query& q) {
        std::vector<int> out;
        q.open();
        for (Query& row : q.rows()) out.push_back(row.field("ID").asInt());
        return out;
    }

    // Statements of `db`'s attachment the engine holds, the observing one included.
    static int statementsOf(Database& db) {
        // The monitoring tables show one stable snapshot per transaction, so each count needs a
        // new one.
        Transaction t(db, TransactionOptions::readOnlyReadCommitted());
        t.start();
        Query q(db, t);
        q.setSql("SELECT COUNT(*) AS N FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        q.open();
        return q.field("N").asInt();
    }

    // Table U, which a statement kept by the attachment has read; `tr` is committed.
    void keepAStatementOfANewTable() {
        edb.db().executeImmediate("CREATE TABLE U (ID INTEGER)");
        {
            // The block ends the query before the commit, which hands its statement to the
            // attachment to keep.
            Query q(edb.db(), tr);
            q.setSql("SELECT COUNT(*) AS N FROM U");
            q.open();
            EXPECT_EQ(q.field("N").asInt(), 0);
        }
        tr.commit();
        // Without a kept statement the DROP in the calling tests would succeed and prove nothing.
        ASSERT_GT(edb.db().keptStatements(), 0u);
    }

    testsupport::EmptyDatabase edb;
    Transaction tr{edb.db()};
};

TEST_F(StatementCacheTest, NextQueryOfTheTextTakesTheStatementWithItsCursorClosed) {
    // Run once beforehand so that its statement is already among those counted and later calls do
    // not shift the numbers.
    statementsOf(edb.db());  // its own statement kept too
    const std::size_t first = edb.db().keptStatements();
    const std::uint64_t compiles = edb.db().compiledStatements();
    {
        Query q(edb.db(), tr);
        q.setSql(kSelect);
        q.set("DE", 1).open();
        EXPECT_EQ(q.field("ID").asInt(), 1);  // left open on its first row
    }
    EXPECT_EQ(edb.db().keptStatements(), first + 1);
    EXPECT_EQ(edb.db().compiledStatements(), compiles + 1);
    const int compiled = statementsOf(edb.db());
    const std::uint64_t compilesTaken = edb.db().compiledStatements();
    // The number kept while the statement of kSelect is out with a query.
    const std::size_t before = edb.db().keptStatements() - 1;
    {
        Query q(edb.db(), tr);
        q.setSql(kSelect);
        // Setting the text takes nothing yet; the count falls by one only once the query has been
        // opened.
        EXPECT_EQ(edb.db().keptStatements(), before + 1) << "taken when it runs";
        q.set("DE", 2);
        // The earlier query left its cursor on row 1. Getting 2 and 3 here shows the statement was
        // handed over closed and runs with the new value.
        EXPECT_EQ(ids(q), (std::vector<int>{2, 3}));
        EXPECT_EQ(edb.db().keptStatements(), before);
        q.set("DE", 1);
        EXPECT_EQ(ids(q), (std::vector<int>{1, 2, 3}));
    }
    // Checked from both sides: the layer's own counter here, and the engine's list of statements
    // below.
    EXPECT_EQ(edb.db().compiledStatements(), compilesTaken) << "the layer counts no compile";
    EXPECT_EQ(statementsOf(edb.db()), compiled) << "no statement compiled again";
}

TEST_F(StatementCacheTest, QueriesOfOneTextOpenAtOnceHaveStatementsOfTheirOwn) {
    Query outer(edb.db(), tr);
    outer.setSql(kSelect);
    outer.set("DE", 1).open();
    std::vector<std::string> pairs;
    // The outer cursor stays open while the inner query runs the same text; sharing one statement
    // would disturb it. Outer 1 pairs with 1, 2 and 3, outer 2 with 2 and 3, outer 3 with itself.
    for (; !outer.eof(); outer.next()) {
        Query inner(edb.db(), tr);
        inner.setSql(kSelect);
        inner.set("DE", outer.field("ID").asInt());
        for (int id : ids(inner)) pairs.push_back(std::to_string(outer.field("ID").asInt()) + std::to_string(id));
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"11", "12", "13", "22", "23", "33"}));
}

TEST_F(StatementCacheTest, OneQueryMovingBetweenTextsKeepsEach) {
    Query q(edb.db(), tr);
    const std::size_t before = edb.db().keptStatements();
    for (int round = 0; round < 3; ++round) {
        q.setSql(kSelect);
        q.set("DE", 3);
        EXPECT_EQ(ids(q), (std::vector<int>{3}));
        q.setSql("UPDATE T SET ID = ID WHERE ID <= :ATE");
        EXPECT_EQ(q.set("ATE", 2).execute(), 2u);
        // The block uses :X as a variable of its own, so names must not be turned into parameters
        // here. Its one input is a plain question mark, reached by position.
        q.setParamCheck(false);
        q.setSql("EXECUTE BLOCK (X INTEGER = ?) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END");
        q.paramAt(0).setInt(round);
        q.open();
        EXPECT_EQ(q.field("Y").asInt(), round + 1);
        q.setParamCheck(true);
    }
    // Nine changes of text but only three texts, so at most three more statements may be kept.
    EXPECT_LE(edb.db().keptStatements(), before + 3);
}

TEST_F(StatementCacheTest, ChangingTheSchemaIsNotHeldUpByKeptStatements) {
    keepAStatementOfANewTable();
    // A kept statement that has read U could keep the table in use and block the drop; the count
    // of zero below shows they were let go.
    EXPECT_NO_THROW(edb.db().executeImmediate("DROP TABLE U"));
    EXPECT_EQ(edb.db().keptStatements(), 0u);
}

TEST_F(StatementCacheTest, DefinitionsInAnOpenTransactionAreNotHeldUpByKeptStatements) {
    keepAStatementOfANewTable();
    Transaction ddl(edb.db());
    ddl.start();
    EXPECT_NO_THROW(ddl.execute("DROP TABLE U"));
    // Already zero before the commit, which is when the engine finishes the drop and would refuse
    // a table still in use.
    EXPECT_EQ(edb.db().keptStatements(), 0u);
    EXPECT_NO_THROW(ddl.commit());
}

TEST_F(StatementCacheTest, NothingCompiledOutlivesTheCall) {
    // The calls below use attachments of their own, which see the three rows only once they are
    // committed.
    tr.commit();
    InstallationKeeper keeper;
    keeper.enable();
    auto runCall = [&] {
        Database db(edb.params());
        keeper.open(db, std::chrono::seconds(60));
        // Taken before the call runs anything else, so it shows what the attachment brought along,
        // plus the observing statement.
        const int compiledAtStart = statementsOf(db);
        {
            Transaction t(db);
            t.start();
            Query q(db, t);
            q.setSql(kSelect);
            q.set("DE", 1);
            EXPECT_EQ(ids(q), (std::vector<int>{1, 2, 3}));
        }
        EXPECT_GT(db.keptStatements(), 0u);
        // Query and transaction have ended in the block above, so the statement is back among
        // those kept and giveBack can drop it.
        keeper.giveBack(db);
        EXPECT_EQ(db.keptStatements(), 0u);
        return compiledAtStart;
    };
    const int first = runCall();
    EXPECT_EQ(keeper.kept(), 1u);
    // A statement left over from the first call would make this count higher than the first.
    EXPECT_EQ(runCall(), first) << "the kept attachment starts the next call with no statement of the last";
    keeper.stop();
}

}  // namespace
