// The installation keeper handing attachments from call to call, on a real embedded database.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <utility>
#include <thread>

#include "platform/db/Db.h"
#include "platform/db/Keeper.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;
using namespace std::chrono_literals;

class KeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        edb.db().executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
        keeper.enable();
    }

    // The engine's number of the attachment `db` holds.
    static int attachmentOf(Database& db) {
        Transaction tr(db, TransactionOptions::readOnlyReadCommitted());
        tr.start();
        Query q(db, tr);
        q.setSql("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
        q.open();
        return q.field("ID").asInt();
    }

    // Attachments of the file other than the observer's own, as the engine lists them.
    int othersAttached() {
        Transaction tr(edb.db(), TransactionOptions::readOnlyReadCommitted());
        tr.start();
        Query q(edb.db(), tr);
        q.setSql(
            "SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "AND MON$SYSTEM_FLAG = 0");
        q.open();
        return q.field("N").asInt();
    }

    // A call: opens through the keeper, runs `work`, gives the attachment back; the attachment's number.
    template <class Work>
    int call(const ConnectionParams& params, std::chrono::seconds idle, Work work) {
        Database db(params);
        keeper.open(db, idle);
        const int id = attachmentOf(db);
        work(db);
        keeper.giveBack(db);
        EXPECT_FALSE(db.connected());
        return id;
    }
    int call(const ConnectionParams& params, std::chrono::seconds idle = 60s) {
        return call(params, idle, [](Database&) {});
    }

    testsupport::EmptyDatabase edb;
    InstallationKeeper keeper;
};

TEST_F(KeeperTest, TheNextCallTakesTheIdleAttachmentOfItsOwnLogin) {
    const ConnectionParams ana = edb.params();
    const int first = call(ana);
    EXPECT_EQ(keeper.kept(), 1u);
    EXPECT_EQ(call(ana), first);
    EXPECT_EQ(keeper.kept(), 1u);

    // Another password, user or character set is another login: never handed an attachment made for the first.
    ConnectionParams password = ana, user = ana, charset = ana;
    password.password += "x";
    user.user = "ANA";
    charset.charset = "UTF8";
    std::size_t logins = 1;
    for (const auto& other : {password, user, charset}) {
        const int theirs = call(other);
        EXPECT_NE(theirs, first) << other.user << " " << other.charset;
        EXPECT_EQ(call(other), theirs);
        EXPECT_EQ(call(ana), first);
        EXPECT_EQ(keeper.kept(), ++logins);
    }
}

TEST_F(KeeperTest, AnAttachmentStillInATransactionIsNotHandedOn) {
    const ConnectionParams params = edb.params();
    Database db(params);
    keeper.open(db, 60s);
    const int first = attachmentOf(db);
    {
        Transaction open(db);
        open.start();
        Query q(db, open);
        q.setSql("INSERT INTO T (ID) VALUES (1)");
        q.execute();
        keeper.giveBack(db);
        EXPECT_EQ(keeper.kept(), 0u);
    }
    db.close();
    // The next call attaches anew and sees nothing of the unfinished work, nor meets its lock.
    const int next = call(params, 60s, [](Database& d) {
        Transaction tr(d);
        tr.start();
        Query q(d, tr);
        q.setSql("SELECT COUNT(*) AS N FROM T");
        q.open();
        EXPECT_EQ(q.field("N").asInt(), 0);
        q.close();
        q.setSql("INSERT INTO T (ID) VALUES (1)");
        EXPECT_EQ(q.execute(), 1u);
        tr.commit();
    });
    EXPECT_NE(next, first);
    EXPECT_EQ(keeper.kept(), 1u);
}

TEST_F(KeeperTest, WithoutKeepingEachCallDetaches) {
    const struct {
        bool enabled;
        std::chrono::seconds idle;
    } cases[] = {{false, 60s}, {true, 0s}};
    for (const auto& c : cases) {
        InstallationKeeper own;
        if (c.enabled) own.enable();
        Database db(edb.params());
        own.open(db, c.idle);
        EXPECT_EQ(othersAttached(), 1);
        own.giveBack(db);
        EXPECT_FALSE(db.connected());
        EXPECT_EQ(own.kept(), 0u);
        EXPECT_EQ(othersAttached(), 0) << c.enabled << " " << c.idle.count();
        // A call's first step runs all the same.
        int passos = 0;
        own.open(db, Keeping{.idle = c.idle}, [&](Database& aberta) { passos += aberta.connected() ? 1 : 100; });
        EXPECT_EQ(passos, 1) << c.enabled << " " << c.idle.count();
        own.giveBack(db);
    }
}

TEST_F(KeeperTest, ADeadIdleAttachmentIsReplacedNotHandedOut) {
    const ConnectionParams params = edb.params();
    const int first = call(params);
    // The engine cuts an attachment deleted from its monitoring table, as a restarted server would.
    edb.db().executeImmediate("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + std::to_string(first));
    const int next = call(params);
    EXPECT_NE(next, first);
    EXPECT_EQ(call(params), next);
}

// The call's first step (here: starting its transaction) stands in for the ping: a kept attachment
// the step fails on is closed and the step runs again on a new attachment, so the call goes on.
TEST_F(KeeperTest, TheCallsFirstStepStandsInForThePing) {
    const ConnectionParams params = edb.params();
    const auto chamada = [&] {
        Database db(params);
        std::unique_ptr<Transaction> tr;
        int passos = 0;
        keeper.open(db, Keeping{.idle = 60s}, [&](Database& aberta) {
            ++passos;
            tr = std::make_unique<Transaction>(aberta);
            tr->start();
        });
        Query q(db, *tr);
        q.setSql("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
        q.open();
        const int id = q.field("ID").asInt();
        q.close();
        tr->commit();
        tr.reset();
        keeper.giveBack(db);
        return std::pair(id, passos);
    };
    const auto [first, passos] = chamada();
    EXPECT_EQ(passos, 1);
    EXPECT_EQ(chamada(), std::pair(first, 1));
    edb.db().executeImmediate("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + std::to_string(first));
    const auto [next, depois] = chamada();
    EXPECT_NE(next, first);
    EXPECT_EQ(depois, 2);
    EXPECT_EQ(chamada(), std::pair(next, 1));
}

TEST_F(KeeperTest, IdleAttachmentsCloseAfterTheIdleTime) {
    call(edb.params(), 1s);
    EXPECT_EQ(keeper.kept(), 1u);
    for (int i = 0; i < 100 && keeper.kept() > 0; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(keeper.kept(), 0u);
    EXPECT_EQ(othersAttached(), 0);
}

}  // namespace
