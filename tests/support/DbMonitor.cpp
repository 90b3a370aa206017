/*
 * Counts the attachments and transactions that other connections hold, using two queries on
 * Firebird's monitoring tables in one read-only transaction.
 */
#include "tests/support/DbMonitor.h"

#include "platform/db/Keeper.h"
#include "platform/db/Query.h"

namespace testsupport {

LeftOpen leftOpenByOthers(platform::db::Database& observer) {
    // Firebird keeps one monitoring snapshot per transaction, so both counts describe the same
    // moment, and a new transaction for each call is what makes the next result fresh.
    platform::db::Transaction tr(observer, platform::db::TransactionOptions::readOnlyReadCommitted());
    tr.start();
    platform::db::Query q(observer, tr);
    LeftOpen r;
    // The host's installation keeper holds one idle attachment on purpose; it is not a call's.
    q.setSql(
        "SELECT COUNT(*) AS N FROM MON$ATTACHMENTS"
        " WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"
        " AND MON$REMOTE_PROCESS IS DISTINCT FROM :KEEPER");
    q.set("KEEPER", std::string(platform::db::kKeeperProcessName));
    q.open();
    r.attachments = q.field("N").asInt();
    q.setSql(
        "SELECT COUNT(*) AS N FROM MON$TRANSACTIONS T"
        " JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID"
        " WHERE T.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0");
    q.open();
    r.transactions = q.field("N").asInt();
    return r;
}

}  // namespace testsupport
