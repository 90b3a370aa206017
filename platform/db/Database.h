#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace platform::db {

class InstallationKeeper;
class Query;
namespace detail {
class StatementCache;
}

// How to reach a database. `database` is what the Firebird client takes: a
// file path (embedded engine, no server), "host:path" or "host/port:path".
struct ConnectionParams {
    std::string database{};
    std::string user = "SYSDBA";
    std::string password{};
    std::string charset = "ISO8859_1";  // text is converted to/from UTF-8 at this layer
    int dialect = 3;
    std::string role{};
    std::string processName{};      // shown in MON$ATTACHMENTS.MON$REMOTE_PROCESS; the client's own when empty
    int connectTimeoutSeconds = 0;  // how long a server may stay silent at the attach; 0: the client's own
    bool forceWritesOn = false;     // the attachment turns the file's forced writes on (its owner only)
};

// True when `database` names a file the embedded engine opens in this process ("/srv/a.fdb",
// "C:\\dados\\a.fdb"), false for a server's "host:path" or "host/port:path". Only one process can
// have such a database open.
bool isEmbedded(const std::string& database);

// True once this process gave up on an embedded open (its Error says why): the engine is left
// waiting, and its own shutdown among the exit handlers would wait too, so a program that saw
// this ends with std::_Exit.
bool embeddedOpenAbandoned();

// Options of a database file made by Database::create (tests, the document store).
struct CreateOptions {
    int pageSize = 8192;
    bool forcedWrites = true;  // tests turn it off for speed
};

// One attachment. Not copyable or movable: transactions and queries keep a
// reference to it, so it must outlive them. The destructor detaches quietly.
//
//   platform::db::Database db({.database = cfg.wLocalBancoDados, .password = cfg.wSenhaBancoDados});
//   db.open();
class Database {
public:
    Database();
    explicit Database(ConnectionParams params);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setParams(ConnectionParams params);
    const ConnectionParams& params() const { return params_; }

    // Attaches to an existing database. Throws Error with the client's message. An embedded open
    // that waits on a lock of the engine's lock folder left held by a killed process, or that has
    // not returned within a minute, is given up: Error names the folder and the processes that keep
    // the lock held.
    void open();
    // Creates the database file (it must not exist) and stays attached to it.
    void create(const CreateOptions& options = {});
    // Detaches; throws when the server refuses (e.g. transactions still active).
    void close();
    // Removes the database file; the attachment is gone afterwards.
    void drop();
    bool connected() const { return attachment_ != nullptr; }
    // True while a Transaction of this attachment is active.
    bool inTransaction() const { return activeTransactions_ > 0; }
    // Asks the server whether the attachment still lives; throws Error when it does not.
    void ping();
    // When the attachment was made (it keeps its time when passed on): the engine keeps compiled
    // definitions per attachment, so its age bounds how old they can be.
    std::chrono::steady_clock::time_point attachedAt() const { return attachedAt_; }

    // Runs one statement without parameters in a transaction of its own and commits it (DDL, set-up).
    // Frees the statements kept for reuse first, as they would hold the metadata it may change.
    void executeImmediate(const std::string& sql);
    // Statements compiled on this attachment and kept for the next Query of the same text; they
    // are freed when the attachment is closed or passed on.
    std::size_t keptStatements() const;
    // Frees the statements kept for reuse, as the end of a call does.
    void freeStatements() noexcept;
    // Statements compiled on this attachment since it was made (a kept one taken again is not
    // compiled): what a call costs the engine in compiles.
    std::uint64_t compiledStatements() const { return compiled_; }

    // True when text crosses this boundary as ISO8859_1 (converted from/to UTF-8).
    bool latin1() const { return latin1_; }
    // True when the engine runs in this process (no server between): then asking a statement
    // for its description costs no round trip.
    bool inProcess() const { return inProcess_; }
    // The client's interface; for this layer's own classes.
    Firebird::IAttachment* handle() const { return attachment_; }
    Firebird::IAttachment* checkedHandle() const;

private:
    friend class InstallationKeeper;
    friend class Transaction;
    friend class Query;
    std::vector<unsigned char> buildDpb(const CreateOptions* create) const;
    void attach(const CreateOptions* create);
    void setCharsetMode();
    // Takes over the attachment of `other` (same params, no transaction), which is left detached;
    // the statements `other` kept are freed first.
    void adopt(Database& other);
    detail::StatementCache& statements() { return *statements_; }

    ConnectionParams params_;
    Firebird::IAttachment* attachment_ = nullptr;
    std::unique_ptr<detail::StatementCache> statements_;
    bool latin1_ = true;
    bool inProcess_ = false;
    int activeTransactions_ = 0;
    std::uint64_t compiled_ = 0;
    std::chrono::steady_clock::time_point attachedAt_{};
};

// Isolation levels the system uses. ReadCommitted is the platform default.
enum class Isolation {
    ReadCommitted,           // sees what others committed; with recordVersion reads the last committed version
    Snapshot,                // concurrency: a stable view from the start
    SnapshotTableStability,  // consistency: locks the tables it reads
};

struct TransactionOptions {
    bool readOnly = false;
    Isolation isolation = Isolation::ReadCommitted;
    bool recordVersion = true;   // read committed only
    bool wait = false;           // false: a lock conflict fails at once
    int lockTimeoutSeconds = 0;  // with wait: 0 waits forever

    // The default of every call: read-write, read committed, record version, no wait.
    static TransactionOptions defaults() { return {}; }
    static TransactionOptions readOnlyReadCommitted() { return {.readOnly = true}; }
    static TransactionOptions snapshot() { return {.isolation = Isolation::Snapshot}; }
    static TransactionOptions waiting(int timeoutSeconds = 0) {
        return {.wait = true, .lockTimeoutSeconds = timeoutSeconds};
    }
};

// A transaction on one Database. Created inactive: call start(). When it is
// destroyed while active it rolls back (errors swallowed), so a failed call
// leaves nothing half written. Commit/rollback without retaining end it (it
// may be started again); the retaining forms keep it active and keep open
// queries usable.
class Transaction {
public:
    explicit Transaction(Database& database, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setOptions(TransactionOptions options) { options_ = options; }
    const TransactionOptions& options() const { return options_; }

    void start();
    bool active() const { return transaction_ != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Runs one statement without parameters in this transaction (DDL of a schema upgrade); frees the
    // statements the attachment kept for reuse first, as they would hold the metadata it may change.
    void execute(const std::string& sql);

    Database& database() const { return database_; }
    Firebird::ITransaction* handle() const { return transaction_; }
    // The handle, or Error "Transação não está ativa".
    Firebird::ITransaction* checkedHandle() const;

private:
    friend class Query;
    void attach(Query* q);
    void detach(Query* q);
    void closeQueries();
    std::vector<unsigned char> buildTpb() const;
    void ended();

    Database& database_;
    TransactionOptions options_;
    Firebird::ITransaction* transaction_ = nullptr;
    std::vector<Query*> openQueries_;
};

}  // namespace platform::db
