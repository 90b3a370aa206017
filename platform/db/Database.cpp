/*
 * Opens and ends Firebird attachments and the transactions on them. Connection settings become a
 * tagged parameter block; a server path is attached directly, while an embedded one is opened on a
 * watched worker thread that can be given up. The attachment counts its active transactions, and
 * that count decides whether it can be passed on to another Database. A transaction keeps a list
 * of its open queries and closes them before it commits or rolls back. Kept statements belong to
 * the attachment, so they are freed before it is detached, dropped or passed on.
 */
#include "platform/db/Database.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/CallLimits.h"
#include "platform/core/Text.h"
#include "platform/db/detail/FbApi.h"
#include "platform/db/detail/LockWait.h"
#include "platform/db/detail/StatementCache.h"
#include "platform/db/Query.h"

namespace platform::db {

using detail::Status;

namespace {

// An XPB builder disposed on every path.
class Xpb {
public:
    explicit Xpb(unsigned kind) {
        Status st;
        builder_ = detail::util()->getXpbBuilder(&st, kind, nullptr, 0);
        st.check();
    }
    ~Xpb() { builder_->dispose(); }
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;

    void tag(unsigned char t) {
        call([&](auto* s) { builder_->insertTag(s, t); });
    }
    void integer(unsigned char t, int v) {
        call([&](auto* s) { builder_->insertInt(s, t, v); });
    }
    void string(unsigned char t, const std::string& v) {
        call([&](auto* s) { builder_->insertString(s, t, v.c_str()); });
    }
    // Copies the block out, since the buffer belongs to the builder and goes away with it.
    std::vector<unsigned char> bytes() {
        Status st;
        const unsigned char* buf = builder_->getBuffer(&st);
        const unsigned len = builder_->getBufferLength(&st);
        st.check();
        return {buf, buf + len};
    }

private:
    // Gives each insertion its own Status and throws on failure, so a block with an entry missing
    // is not sent to the engine.
    template <typename F>
    void call(F f) {
        Status st;
        f(st.get());
        st.check();
    }
    Firebird::IXpbBuilder* builder_ = nullptr;
};

// Through a server the attachment's implementation list ends with the client's remote interface
// (after the engine's and the server's entries); the engine in this process gives only its own.
// Taken for a server when in doubt: the other way of describing a statement is right either way.
bool engineInProcess(Firebird::IAttachment* attachment) {
    const unsigned char item = isc_info_implementation;
    std::array<unsigned char, 64> buffer{};
    Status st;
    attachment->getInfo(&st, 1, &item, static_cast<unsigned>(buffer.size()), buffer.data());
    // The answer is the item byte, a two-byte length, then the list: a count followed by two bytes
    // per entry. A failed or different answer counts as a server.
    if (st.failed() || buffer[0] != isc_info_implementation) return false;
    const auto length = static_cast<std::size_t>(isc_portable_integer(buffer.data() + 1, 2));
    const unsigned char* list = buffer.data() + 3;
    // Checks the sizes before the list is walked. With a count of 2 the list needs 1 + 2 * 2 = 5
    // bytes, so a length of 4 is refused. An empty list proves nothing and also counts as a
    // server.
    if (length < 1 || length > buffer.size() - 3 || 1 + 2 * std::size_t{list[0]} > length || list[0] == 0) return false;
    // The class is the second byte of an entry: offset 2 for the first, 4 for the second.
    for (std::size_t i = 0; i < list[0]; ++i)
        if (list[2 + 2 * i] == isc_info_db_class_rem_int) return false;
    return true;
}

// An open of the embedded engine may wait for ever on a lock of its lock folder that a killed
// process left held (detail/LockWait.h). So it runs on a thread of its own, watched: the caller
// gives it up when it waits on such a lock whose holder is gone, seen twice in a row, or when it
// has not returned within kOpenBound, and reads why. The thread is then left to its wait (what
// it may still get it detaches); otherwise it is joined, so that none outlives the open.
constexpr auto kOpenBound = std::chrono::seconds(60);
// Two looks must agree, so a dead holder is noticed after about one second at the earliest.
constexpr auto kLookEvery = std::chrono::milliseconds(500);

// Process-wide and never set back to false: one abandoned open marks the process until it ends.
std::atomic<bool> engineGivenUp{false};

// Shared by the opening thread and its caller, with the mutex guarding the fields while both run.
// Of done and abandoned only one becomes true, which settles who owns the attachment: the caller
// after done, the thread after abandoned.
struct PendingOpen {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool abandoned = false;
    pid_t thread = 0;
    Firebird::IAttachment* attachment = nullptr;
    std::exception_ptr error;
};

// Builds the text from the last look: a lock whose holder is gone, a lock still waited on at the
// time bound, or no lock seen at all.
std::string givenUpMessage(const std::string& database, const std::optional<detail::LockFolderWait>& wait) {
    const auto folder = detail::engineLockFolder();
    std::string holders = detail::processesHoldingFilesIn(folder);
    if (holders.empty()) holders = "nenhum além deste";
    std::string cause;
    if (wait && wait->holderGone)
        cause = "espera uma trava de " + wait->file + " que um processo já terminado (thread " +
                std::to_string(wait->holder) + ") deixou presa";
    else if (wait) cause = "espera há " + std::to_string(kOpenBound.count()) + " s uma trava de " + wait->file;
    else cause = "não terminou em " + std::to_string(kOpenBound.count()) + " s";
    return "O Firebird embutido não abre " + database + ": " + cause +
           ". Uma trava deixada presa por um processo terminado à força fica presa enquanto algum processo "
           "mantiver abertos arquivos da pasta de travas " +
           folder.string() + " (processos: " + holders +
           "); pare esses processos (o erp-host: systemctl stop erp-host) e repita";
}

// Returns the attachment or throws: the engine's own error if the open failed, or the given-up
// message if it never came back in time.
Firebird::IAttachment* openEmbedded(const std::string& database, const std::vector<unsigned char>& dpb, bool create) {
    // Shared ownership, and copies of the path and block in the lambda, because an abandoned
    // thread goes on using them after this function has thrown.
    auto pending = std::make_shared<PendingOpen>();
    std::thread worker([pending, database, dpb, create] {
        {
            std::lock_guard lock(pending->m);
            // Published before the engine is entered, so the watcher knows which thread to look
            // at. While it is still 0 the lock look is skipped and only the time bound counts.
            pending->thread = ::gettid();
        }
        Firebird::IAttachment* a = nullptr;
        std::exception_ptr error;
        {
            Status st;
            const auto length = static_cast<unsigned>(dpb.size());
            a = create ? detail::provider()->createDatabase(&st, database.c_str(), length, dpb.data())
                       : detail::provider()->attachDatabase(&st, database.c_str(), length, dpb.data());
            // The failure is kept as an exception_ptr and rethrown on the caller's thread; an
            // exception leaving the thread function would end the process.
            if (st.failed()) {
                a = nullptr;
                error = std::make_exception_ptr(st.error());
            }
        }
        std::unique_lock lock(pending->m);
        // Read under the same mutex that sets it, so the result is either handed over below or
        // detached here, not both or neither.
        if (pending->abandoned) {
            lock.unlock();
            if (a) {
                Status st;
                a->detach(&st);
                if (st.failed()) a->release();
            }
            return;
        }
        pending->attachment = a;
        pending->error = error;
        pending->done = true;
        pending->cv.notify_all();
    });

    const auto start = std::chrono::steady_clock::now();
    std::optional<std::uintptr_t> goneBefore;
    std::unique_lock lock(pending->m);
    while (!pending->cv.wait_for(lock, kLookEvery, [&] { return pending->done; })) {
        const pid_t thread = pending->thread;
        // Unlocked during the look, so the worker can deliver its result meanwhile.
        lock.unlock();
        const auto wait = thread ? detail::waitOnLockFolder(detail::engineLockFolder(), thread) : std::nullopt;
        const bool gone = wait && wait->holderGone;
        // The same lock word must show a gone holder on two looks running. A different word, or a
        // look without a gone holder, starts the count again.
        const bool giveUp =
            (gone && goneBefore == wait->word) || std::chrono::steady_clock::now() - start >= kOpenBound;
        goneBefore = gone ? std::optional(wait->word) : std::nullopt;
        lock.lock();
        // The open may have finished during the look; done is tested again and wins over giving
        // up, and the loop then ends at once.
        if (!pending->done && giveUp) {
            pending->abandoned = true;
            lock.unlock();
            worker.detach();
            engineGivenUp = true;
            throw Error(givenUpMessage(database, wait));
        }
    }
    lock.unlock();
    // After the join nothing else touches the shared state, so it is read below without the lock.
    worker.join();
    if (pending->error) std::rethrow_exception(pending->error);
    return pending->attachment;
}

}  // namespace

bool embeddedOpenAbandoned() { return engineGivenUp; }

// ---------------------------------------------------------------- Database

Database::Database() : statements_(std::make_unique<detail::StatementCache>()) {}

Database::Database(ConnectionParams params)
    : params_(std::move(params)), statements_(std::make_unique<detail::StatementCache>()) {}

// Cannot report an error, so a refused detach is answered by releasing the handle. Use close()
// when the failure matters.
Database::~Database() {
    freeStatements();
    if (!attachment_) return;
    Status st;
    attachment_->detach(&st);
    if (st.failed()) attachment_->release();
    attachment_ = nullptr;
}

// Refused while attached, because the dialect and the text conversion in use come from these
// settings.
void Database::setParams(ConnectionParams params) {
    if (connected()) throw Error("Conexão já está aberta");
    params_ = std::move(params);
}

// Ignores letter case. An empty charset or NONE also means Latin-1 conversion, although buildDpb
// sends no charset for an empty one.
void Database::setCharsetMode() {
    const std::string cs = platform::text::upper(params_.charset);
    latin1_ = cs == "ISO8859_1" || cs == "LATIN1" || cs.empty() || cs == "NONE";
}

// Empty settings are left out of the block, so the client's own defaults apply to them.
std::vector<unsigned char> Database::buildDpb(const CreateOptions* create) const {
    Xpb dpb(Firebird::IXpbBuilder::DPB);
    if (!params_.user.empty()) dpb.string(isc_dpb_user_name, params_.user);
    if (!params_.password.empty()) dpb.string(isc_dpb_password, params_.password);
    if (!params_.role.empty()) dpb.string(isc_dpb_sql_role_name, params_.role);
    if (!params_.charset.empty()) dpb.string(isc_dpb_lc_ctype, params_.charset);
    dpb.integer(isc_dpb_sql_dialect, params_.dialect);
    if (!params_.processName.empty()) dpb.string(isc_dpb_process_name, params_.processName);
    if (params_.connectTimeoutSeconds > 0) dpb.integer(isc_dpb_connect_timeout, params_.connectTimeoutSeconds);
    // When false, nothing is sent and the file keeps its setting. On creation the choice comes
    // from the options below instead.
    if (params_.forceWritesOn && !create) dpb.integer(isc_dpb_force_write, 1);
    if (create) {
        dpb.integer(isc_dpb_page_size, create->pageSize);
        dpb.integer(isc_dpb_force_write, create->forcedWrites ? 1 : 0);
        if (!params_.charset.empty()) dpb.string(isc_dpb_set_db_charset, params_.charset);
    }
    return dpb.bytes();
}

// Opening twice is harmless, whereas create() throws when connected, as the open attachment would
// not be the new file.
void Database::open() {
    if (connected()) return;
    attach(nullptr);
}

void Database::create(const CreateOptions& options) {
    if (connected()) throw Error("Conexão já está aberta");
    attach(&options);
}

bool isEmbedded(const std::string& database) {
    // A leading slash wins over a later colon, so "/srv/a:b.fdb" is a file. "host:path" has its
    // colon at 4 and is a server; "C:\a.fdb" has it at 1 after a letter and is a file.
    const auto colon = database.find(':');
    if (colon == std::string::npos || colon == 0 || database.front() == '/') return true;
    // "C:\..." is a drive letter, not a server.
    return colon == 1 && std::isalpha(static_cast<unsigned char>(database.front()));
}

void Database::attach(const CreateOptions* create) {
    if (params_.database.empty()) throw Error("Banco de dados não informado");
    // Before anything of the engine: the call goes whole to the process that opens it.
    if (isEmbedded(params_.database)) passEmbeddedElsewhere(params_.database);
    setCharsetMode();
    const auto dpb = buildDpb(create);
    if (isEmbedded(params_.database)) {
        attachment_ = openEmbedded(params_.database, dpb, create != nullptr);
    } else {
        const auto length = static_cast<unsigned>(dpb.size());
        Status st;
        attachment_ = create ? detail::provider()->createDatabase(&st, params_.database.c_str(), length, dpb.data())
                             : detail::provider()->attachDatabase(&st, params_.database.c_str(), length, dpb.data());
        if (st.failed()) {
            // Cleared before the throw, so connected() stays false and the open can be tried
            // again.
            attachment_ = nullptr;
            st.check();
        }
    }
    // Asked of the attachment itself rather than concluded from the path.
    inProcess_ = engineInProcess(attachment_);
    attachedAt_ = std::chrono::steady_clock::now();
}

void Database::freeStatements() noexcept { statements_->clear(); }

std::size_t Database::keptStatements() const { return statements_->size(); }

// The transaction check matters because a Transaction refers to its Database, and would go on
// using `other` after its handle had left. Emptying that handle also keeps its destructor from
// detaching the attachment passed on.
void Database::adopt(Database& other) {
    if (connected()) throw Error("Conexão já está aberta");
    if (other.inTransaction()) throw Error("Conexão com transação ativa não pode passar a outra");
    other.freeStatements();
    params_ = other.params_;
    setCharsetMode();
    attachment_ = std::exchange(other.attachment_, nullptr);
    inProcess_ = other.inProcess_;
    attachedAt_ = other.attachedAt_;
}

void Database::close() {
    if (!attachment_) return;
    // Done even if the detach is then refused: the attachment stays, but its kept statements must
    // be compiled again.
    freeStatements();
    Status st;
    attachment_->detach(&st);
    st.check();  // still attached: the caller may end its transactions and retry
    attachment_ = nullptr;
}

void Database::drop() {
    freeStatements();
    Status st;
    checkedHandle()->dropDatabase(&st);
    st.check();
    attachment_ = nullptr;
}

void Database::ping() {
    Status st;
    checkedHandle()->ping(&st);
    st.check();
}

Firebird::IAttachment* Database::checkedHandle() const {
    if (!attachment_) throw Error("Conexão com o banco de dados não está aberta");
    return attachment_;
}

// If the statement fails, the exception skips the commit and the destructor of `tr` rolls back.
void Database::executeImmediate(const std::string& sql) {
    Transaction tr(*this);
    tr.start();
    tr.execute(sql);
    tr.commit();
}

// ------------------------------------------------------------- Transaction

void Transaction::execute(const std::string& sql) {
    database_.freeStatements();
    // The length passed below is that of the converted text: "ação" takes 6 bytes in UTF-8 and 4
    // in Latin-1.
    const std::string wire = detail::toWire(sql, database_.latin1());
    Status st;
    database_.checkedHandle()->execute(&st, checkedHandle(), static_cast<unsigned>(wire.size()), wire.c_str(),
                                       static_cast<unsigned>(database_.params().dialect), nullptr, nullptr, nullptr,
                                       nullptr);
    st.check();
    ++database_.compiled_;
}

Transaction::Transaction(Database& database, TransactionOptions options) : database_(database), options_(options) {}

Transaction::~Transaction() {
    closeQueries();
    if (!transaction_) return;
    Status st;
    transaction_->rollback(&st);
    if (st.failed()) transaction_->release();
    ended();
}

// Undoes the increment in start() and must run once for each successful start, or inTransaction()
// would give a wrong answer.
void Transaction::ended() {
    transaction_ = nullptr;
    --database_.activeTransactions_;
}

// Record version is sent for read committed only, and a lock timeout only with wait. For
// waiting(10) the block is write, read committed, record version, wait, lock timeout 10.
std::vector<unsigned char> Transaction::buildTpb() const {
    Xpb tpb(Firebird::IXpbBuilder::TPB);
    tpb.tag(options_.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (options_.isolation) {
        case Isolation::ReadCommitted:
            tpb.tag(isc_tpb_read_committed);
            tpb.tag(options_.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
        case Isolation::Snapshot: tpb.tag(isc_tpb_concurrency); break;
        case Isolation::SnapshotTableStability: tpb.tag(isc_tpb_consistency); break;
    }
    if (options_.wait) {
        tpb.tag(isc_tpb_wait);
        if (options_.lockTimeoutSeconds > 0) tpb.integer(isc_tpb_lock_timeout, options_.lockTimeoutSeconds);
    } else {
        tpb.tag(isc_tpb_nowait);
    }
    return tpb.bytes();
}

void Transaction::start() {
    if (transaction_) throw Error("Transação já está ativa");
    const auto tpb = buildTpb();
    Status st;
    transaction_ = database_.checkedHandle()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    if (st.failed()) {
        transaction_ = nullptr;
        st.check();
    }
    // Counted only once the engine has started it, so a failed start leaves nothing to undo.
    ++database_.activeTransactions_;
}

Firebird::ITransaction* Transaction::checkedHandle() const {
    if (!transaction_) throw Error("Transação não está ativa");
    return transaction_;
}

void Transaction::commit() {
    auto* t = checkedHandle();
    // The queries are closed before the outcome is known, so they stay closed even if the commit
    // fails.
    closeQueries();
    Status st;
    t->commit(&st);
    st.check();  // on failure the transaction stays active for the owner to roll back
    ended();
}

// Neither closes queries nor touches the active count, since the handle stays in use.
void Transaction::commitRetaining() {
    Status st;
    checkedHandle()->commitRetaining(&st);
    st.check();
}

void Transaction::rollback() {
    auto* t = checkedHandle();
    closeQueries();
    Status st;
    t->rollback(&st);
    if (st.failed()) {
        // The server may have lost the transaction already (broken connection):
        // let the handle go so the owner is not stuck with it.
        t->release();
        // The state is put in order before st.check() throws. That throw also keeps the ended()
        // after this block from lowering the count twice.
        ended();
        st.check();
    }
    ended();
}

void Transaction::rollbackRetaining() {
    Status st;
    checkedHandle()->rollbackRetaining(&st);
    st.check();
}

// A query is listed once however often it attaches, so it is told of the end only once.
void Transaction::attach(Query* q) {
    if (std::find(openQueries_.begin(), openQueries_.end(), q) == openQueries_.end()) openQueries_.push_back(q);
}

void Transaction::detach(Query* q) { std::erase(openQueries_, q); }

void Transaction::closeQueries() {
    // A cursor does not survive the end of its transaction: close them first.
    auto queries = std::move(openQueries_);
    // A moved-from vector has no guaranteed content, hence the clear. Walking the local list means
    // a detach() during the loop cannot disturb it.
    openQueries_.clear();
    for (Query* q : queries) q->transactionEnding();
}

}  // namespace platform::db
