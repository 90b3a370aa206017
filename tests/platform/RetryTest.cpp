// A step tried again while another attachment holds its row, against a real embedded database.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/db/Db.h"
#include "platform/db/Retry.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;
using std::chrono::milliseconds;

// Two attachments to one database: dono, on the first, holds row 1 locked from SetUp on, so a step
// run on outra meets a conflict until dono ends.
class RetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        edb.db().executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
        Transaction t(edb.db());
        t.start();
        Query q(edb.db(), t);
        q.setSql("INSERT INTO T (ID) VALUES (1)");
        q.execute();
        // The row has to be committed here, or the other attachment would not see it and would
        // find nothing to lock.
        t.commit();
        outra.open();
        dono.start();
        Query trava(edb.db(), dono);
        trava.setSql("SELECT ID FROM T WHERE ID = 1 WITH LOCK");
        // The lock belongs to the transaction, not to the query: trava goes away at the end of
        // SetUp, and the row stays locked until dono ends.
        trava.open();
    }

    // One try: the row locked in a transaction of the other attachment; the holder lets go at try liberarNa.
    void travarNaOutra(int& tentativas, int liberarNa = 0) {
        // The count goes up before it is compared, so the first try is 1 and the default 0 never
        // matches: the holder then keeps its lock. The rollback comes before the row is asked for,
        // so the try numbered liberarNa already succeeds.
        if (++tentativas == liberarNa) dono.rollback();
        // Each try has a transaction of its own. On a conflict the exception skips the commit and
        // t is destroyed on the way out, so nothing carries over to the next try.
        Transaction t(outra);
        t.start();
        Query q(outra, t);
        q.setSql("SELECT ID FROM T WHERE ID = 1 WITH LOCK");
        q.open();
        t.commit();
    }

    // Order matters: the other two are built from edb, and as members are destroyed in reverse,
    // both are gone before the database is.
    testsupport::EmptyDatabase edb;
    Database outra{edb.params()};
    Transaction dono{edb.db()};
};

TEST_F(RetryTest, ConflictTriedAgainUntilTheHolderLetsGo) {
    int tentativas = 0;
    // Tries 1 and 2 fail on the lock, try 3 releases it first and gets the row, so 3 of the 10
    // allowed are used.
    EXPECT_TRUE(retryWhileLocked({.tries = 10, .pause = milliseconds(1)}, [&] { travarNaOutra(tentativas, 3); }));
    EXPECT_EQ(tentativas, 3);
}

TEST_F(RetryTest, GivesUpAtTheLimitWithTheCallersMessageOrTheConflict) {
    const struct {
        const char* caso;
        RetryLimits limites;
        // Both bounds are inclusive. A limit by count gives an exact number; one by time gives a
        // range, since 300 ms with pauses of 10 ms has room for 30 pauses, hence 31 tries, and for
        // fewer when the tries themselves take time.
        int tentativasMinimas, tentativasMaximas;
    } casos[] = {
        {"by count, message", {.tries = 3, .pause = milliseconds(1), .giveUpMessage = "O pedido 7 está ocupado"}, 3, 3},
        {"by count, the conflict", {.tries = 2, .pause = milliseconds(1)}, 2, 2},
        {"by time, message",
         {.within = milliseconds(300), .pause = milliseconds(10), .giveUpMessage = "ocupado"},
         2,
         31},
        {"no limit: once", {.pause = milliseconds(1)}, 1, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        int tentativas = 0;
        try {
            retryWhileLocked(c.limites, [&] { travarNaOutra(tentativas); });
            ADD_FAILURE() << "the lock was granted";
        } catch (const Error& e) {
            // Handlers are tried in order, so an Error ends here and not in the clause below. It
            // is the expected outcome only where the case set no message; with one, the caller
            // gets a platform::Exception carrying that text.
            EXPECT_TRUE(c.limites.giveUpMessage.empty()) << e.what();
            EXPECT_TRUE(e.isLockConflict()) << e.what();
        } catch (const platform::Exception& e) { EXPECT_EQ(e.what(), c.limites.giveUpMessage); }
        EXPECT_GE(tentativas, c.tentativasMinimas);
        EXPECT_LE(tentativas, c.tentativasMaximas);
    }
}

TEST_F(RetryTest, OtherFailuresGoToTheCallerAtOnce) {
    int tentativas = 0;
    // Five tries are allowed and a message is set, so a count of 1 and an Error with its own code
    // show that neither the repeating nor the message touched this failure.
    const auto limites = RetryLimits{.tries = 5, .pause = milliseconds(1), .giveUpMessage = "ocupado"};
    try {
        retryWhileLocked(limites, [&] {
            ++tentativas;
            Transaction t(outra);
            t.start();
            Query q(outra, t);
            q.setSql("SELECT * FROM NAO_EXISTE");
            q.open();
        });
        ADD_FAILURE() << "no failure";
    } catch (const Error& e) { EXPECT_TRUE(e.hasCode(gds::tableUnknown)) << e.what(); }
    EXPECT_EQ(tentativas, 1);

    tentativas = 0;
    EXPECT_THROW(retryWhileLocked(limites,
                                  [&] {
                                      ++tentativas;
                                      // Not an Error at all: it must come out with its own type,
                                      // after a single try.
                                      throw std::runtime_error("x");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(tentativas, 1);
}

// A step that answers whether it is done, and errors the caller's own rule takes.
TEST_F(RetryTest, StepNotDoneYetAndCallersOwnRule) {
    int tentativas = 0;
    // Takes no error, so in the next two checks only the step's own false answer leads to another
    // try.
    const auto nenhum = [](const Error&) { return false; };
    EXPECT_TRUE(retryWhile(nenhum, {.tries = 5, .pause = milliseconds(1)}, [&] { return ++tentativas == 4; }));
    EXPECT_EQ(tentativas, 4);
    tentativas = 0;
    // The answer is never true within three tries; running out this way returns false instead of
    // throwing.
    EXPECT_FALSE(retryWhile(nenhum, {.tries = 3, .pause = milliseconds(1)}, [&] { return ++tentativas > 9; }));
    EXPECT_EQ(tentativas, 3);

    tentativas = 0;
    const auto chaveDuplicada = [](const Error& e) { return e.hasCode(gds::uniqueKey); };
    EXPECT_TRUE(retryWhile(chaveDuplicada, {.tries = 5, .pause = milliseconds(1)}, [&] {
        // Tries 1 and 2 throw the error the rule takes. Try 3 returns without a value, which
        // counts as done.
        if (++tentativas < 3) throw Error("violation", -803, {gds::uniqueKey});
    }));
    EXPECT_EQ(tentativas, 3);
    // Its rule alone decides: a lock conflict is not one of its errors.
    tentativas = 0;
    EXPECT_THROW(retryWhile(chaveDuplicada, {.tries = 5, .pause = milliseconds(1)}, [&] { travarNaOutra(tentativas); }),
                 Error);
    EXPECT_EQ(tentativas, 1);
}

}  // namespace
