// The fixed cost of compiling one statement. Each iteration times, in turns, the floor (the
// engine's own prepare and free of the same text on the same attachment and transaction, with
// the flags the layer passes) and one way of doing it: the layer's (a Query prepared, then freed
// as a call's end frees it), or the engine's with one thing changed (prefetch flags, columns
// described, release instead of free, the connection's charset, the transaction's kind, the same
// text compiled already). Counters: floor_us, way_us and ratio (way / floor) of the same run.
#include <benchmark/benchmark.h>

// The status wrapper of the header dereferences its status without a check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <firebird/Interface.h>
#pragma GCC diagnostic pop

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/HeapPolicyMain.h"
#include "platform/db/Db.h"
#include "platform/db/SqlText.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;
using Clock = std::chrono::steady_clock;
using Firebird::IStatement;

// Fetched once and kept, so later calls add no lookup of the interface to the timed sections.
Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

// One status vector for the bench's thread, cleared after each call sequence.
class Status {
public:
    // The wrapper sits on the one static vector, so two Status objects alive at once would write
    // over each other's result. The helpers below therefore keep a single one per call, and the
    // destructor clears the vector for the next.
    Status() : wrapper_(vector()) {}
    ~Status() { wrapper_.init(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    // Overloaded so that the engine calls can take &st directly; it yields the wrapper and not the
    // address of the Status object.
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    // Turns an engine error into an exception; a status that holds only warnings passes. The text
    // has to be formatted before init, which clears the vector it is read from. A message longer
    // than the buffer is cut.
    void check() {
        if (!(wrapper_.getState() & Firebird::IStatus::STATE_ERRORS)) return;
        char text[512];
        master()->getUtilInterface()->formatStatus(text, sizeof text, &wrapper_);
        wrapper_.init();
        throw std::runtime_error(text);
    }

private:
    static Firebird::IStatus* vector() {
        static Firebird::IStatus* const v = master()->getStatus();
        return v;
    }
    Firebird::CheckStatusWrapper wrapper_;
};

// One-table reads and writes on the wide shipped tables, a narrow table, one with eight indexes and
// one with a trigger (MOVESTOQUE); joins of 3 and 5 contexts; the same reads written as a union, a
// subselect, a derived table, with a cast.
struct Statement {
    // The name becomes the middle part of the benchmark's name. The SQL uses named parameters, as
    // the layer takes them; BM_Prepare derives the positional text for the engine from it. Both
    // pointers refer to string literals, so the struct can be copied freely.
    const char* name;
    const char* sql;
};
constexpr std::array kStatements{
    Statement{"key_narrow", "SELECT CODPRODUTO FROM BENCH_ESTREITA WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"key_indexed", "SELECT CODPRODUTO FROM BENCH_INDICES WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"key_produtos", "SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"key_cast", "SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = CAST(:CODPRODUTO AS INTEGER)"},
    Statement{"cols10_produtos",
              "SELECT CODPRODUTO, DESCRICAO, PRODUTO, UN, CODCLASSFISCAL, CEST, PERCIPI, PRECOVENDA, "
              "CODBARRASFAB, ORIGEM FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"star_produtos", "SELECT * FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"star_pedidos", "SELECT * FROM PEDIDOS WHERE NROPEDIDO = :NROPEDIDO"},
    Statement{"insert_narrow", "INSERT INTO BENCH_ESTREITA (CODPRODUTO, DESCRICAO) VALUES (:CODPRODUTO, :DESCRICAO)"},
    Statement{"insert_ped_prods",
              "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) "
              "VALUES (:NROPEDIDO, :NROITEM, :CODPRODUTO, :QTDE)"},
    Statement{"insert_indexed",
              "INSERT INTO BENCH_INDICES (CODPRODUTO, DESCRICAO, A, B, C, D, E, F, G, H) "
              "VALUES (:CODPRODUTO, :DESCRICAO, :A, :B, :C, :D, :E, :F, :G, :H)"},
    Statement{"insert_movestoque",
              "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA) VALUES (:NROMOV, :CODPRODUTO, :DATA)"},
    Statement{"update_narrow", "UPDATE BENCH_ESTREITA SET DESCRICAO = :DESCRICAO WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"update_indexed", "UPDATE BENCH_INDICES SET DESCRICAO = :DESCRICAO WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"update_movestoque", "UPDATE MOVESTOQUE SET CUSTOMEDIO = :CUSTOMEDIO WHERE NROMOV = :NROMOV"},
    Statement{"update_ped_prods",
              "UPDATE PED_PRODS SET QTDELIDA = :QTDELIDA WHERE NROPEDIDO = :NROPEDIDO AND NROITEM = :NROITEM"},
    Statement{"update_produtos", "UPDATE PRODUTOS SET PRODUTO = :PRODUTO WHERE CODPRODUTO = :CODPRODUTO"},
    Statement{"join3",
              "SELECT I.NROITEM, I.QTDE, P.DESCRICAO FROM PEDIDOS D "
              "JOIN PED_PRODS I ON I.NROPEDIDO = D.NROPEDIDO "
              "JOIN PRODUTOS P ON P.CODPRODUTO = I.CODPRODUTO WHERE D.NROPEDIDO = :NROPEDIDO"},
    Statement{"join5",
              "SELECT I.NROITEM, I.QTDE, P.DESCRICAO, U.FATOR, R.QUANTIDADE FROM PEDIDOS D "
              "JOIN PED_PRODS I ON I.NROPEDIDO = D.NROPEDIDO "
              "JOIN PRODUTOS P ON P.CODPRODUTO = I.CODPRODUTO "
              "LEFT JOIN PRODUTOS_UNCONV U ON U.CODPRODUTO = P.CODPRODUTO AND U.UN = P.UN "
              "LEFT JOIN MOV_RESERVA_PRODUTO R ON R.NROPEDIDO = D.NROPEDIDO AND R.CODPRODUTO = I.CODPRODUTO "
              "WHERE D.NROPEDIDO = :NROPEDIDO"},
    Statement{"join3_derived",
              "SELECT X.NROITEM, X.QTDE, P.DESCRICAO FROM (SELECT I.NROITEM, I.QTDE, I.CODPRODUTO FROM PEDIDOS D "
              "JOIN PED_PRODS I ON I.NROPEDIDO = D.NROPEDIDO WHERE D.NROPEDIDO = :NROPEDIDO) X "
              "JOIN PRODUTOS P ON P.CODPRODUTO = X.CODPRODUTO"},
    Statement{"subselect",
              "SELECT P.CODPRODUTO, (SELECT SUM(I.QTDE) FROM PED_PRODS I WHERE I.NROPEDIDO = :NROPEDIDO "
              "AND I.CODPRODUTO = P.CODPRODUTO) AS QTDE FROM PRODUTOS P WHERE P.CODPRODUTO = :CODPRODUTO"},
    Statement{"union_all",
              "SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO UNION ALL "
              "SELECT CODPRODUTO FROM PED_PRODS WHERE NROPEDIDO = :NROPEDIDO"},
    Statement{"union",
              "SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO UNION "
              "SELECT CODPRODUTO FROM PED_PRODS WHERE NROPEDIDO = :NROPEDIDO"},
};

// A new value takes effect only when it is also listed in kWays, and it needs a branch in
// BM_Prepare if it changes the attachment, the transaction, the flags or the steps after the
// prepare. Without a branch it would measure the same as the floor.
enum class Way {
    Layer,            // a Query of the text prepared, destroyed, the attachment's kept statements freed
    LayerSecond,      // a second Query of the text within the call, the first one idle
    FlagsNone,        // PREPARE_PREFETCH_NONE
    Described,        // + flags, input and output metadata, every column's items read
    FlagsRead,        // + getFlags only
    InputRead,        // + getInputMetadata only
    OutputRead,       // + getOutputMetadata only
    InfoRead,         // + one getInfo of both messages' descriptions
    Released,         // release() instead of free()
    HeldSame,         // the same text compiled already and held on the attachment (a second prepare)
    Utf8,             // another attachment, connection charset UTF8 (the database's is ISO8859_1)
    NoCharset,        // another attachment, connection charset NONE
    RemoteDescribed,  // through a server on 127.0.0.1: + flags, input and output metadata
    RemoteInfo,       // through a server on 127.0.0.1: + one getInfo of both descriptions
    ReadOnly,         // a read-only read-committed transaction
    Snapshot,         // a snapshot transaction
};
struct WayName {
    Way way;
    const char* name;
};
constexpr std::array kWays{
    WayName{Way::Layer, "layer"},
    WayName{Way::LayerSecond, "layer_second"},
    WayName{Way::FlagsNone, "flags_none"},
    WayName{Way::Described, "described"},
    WayName{Way::FlagsRead, "flags_read"},
    WayName{Way::InputRead, "input_read"},
    WayName{Way::OutputRead, "output_read"},
    WayName{Way::InfoRead, "info_read"},
    WayName{Way::Released, "release"},
    WayName{Way::HeldSame, "held_same"},
    WayName{Way::Utf8, "utf8"},
    WayName{Way::NoCharset, "charset_none"},
    WayName{Way::RemoteDescribed, "remote_described"},
    WayName{Way::RemoteInfo, "remote_info"},
    WayName{Way::ReadOnly, "read_only"},
    WayName{Way::Snapshot, "snapshot"},
};

// Used for the floor and for the direct engine ways except FlagsNone, so that each of those
// differs from the floor in one respect.
constexpr unsigned kFlags = IStatement::PREPARE_PREFETCH_METADATA;

// One script made of adjacent literals, with semicolons between the statements. BENCH_INDICES has
// eight indexes besides its primary key, while BENCH_ESTREITA has the key alone. The script is run
// on the fixture's database and again on the copy behind the server, so the same statements
// compile on both.
constexpr const char* kBenchTables =
    "CREATE TABLE BENCH_ESTREITA (CODPRODUTO INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(120));"
    "CREATE TABLE BENCH_INDICES (CODPRODUTO INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(120), A INTEGER, "
    "B INTEGER, C INTEGER, D INTEGER, E INTEGER, F INTEGER, G INTEGER, H INTEGER);"
    "CREATE INDEX IX_BENCH_A ON BENCH_INDICES (A); CREATE INDEX IX_BENCH_B ON BENCH_INDICES (B);"
    "CREATE INDEX IX_BENCH_C ON BENCH_INDICES (C); CREATE INDEX IX_BENCH_D ON BENCH_INDICES (D);"
    "CREATE INDEX IX_BENCH_E ON BENCH_INDICES (E); CREATE INDEX IX_BENCH_F ON BENCH_INDICES (F);"
    "CREATE INDEX IX_BENCH_G ON BENCH_INDICES (G); CREATE INDEX IX_BENCH_H ON BENCH_INDICES (H);";

// An attachment with a transaction of its own, both open once it is constructed. The script, if
// there is one, runs before the transaction starts. A null script suits a second attachment to a
// database that gets its tables elsewhere, as utf8 and none do. The database is declared first so
// that it outlives the transaction.
struct Connection {
    explicit Connection(ConnectionParams params, const char* script = nullptr) : db(std::move(params)) {
        db.open();
        if (script) executeScript(db, script);
        tr.start();
    }
    Database db;
    Transaction tr{db};
};

// Takes the parameters by value, so the caller's set keeps its charset and the new attachment
// differs in that alone.
ConnectionParams withCharset(ConnectionParams p, std::string charset) {
    p.charset = std::move(charset);
    return p;
}

struct Fixture {
    // The members are built before this body runs, so utf8 and none are already attached when the
    // tables are created. The three transactions on the main attachment start after the load; a
    // snapshot taken earlier would predate the tables.
    Fixture() {
        tdb.load(kBenchTables);
        tr.start();
        readOnly.start();
        snapshot.start();
    }
    // Declared first because the transactions and the two charset connections are built on it, and
    // so destroyed after them.
    testsupport::TestDatabase tdb;
    Transaction tr{tdb.db()};
    Transaction readOnly{tdb.db(), TransactionOptions::readOnlyReadCommitted()};
    Transaction snapshot{tdb.db(), TransactionOptions::snapshot()};
    Connection utf8{withCharset(tdb.params(), "UTF8")};
    Connection none{withCharset(tdb.params(), "NONE")};
    // A copy of the database served by a server of its own, when the packages are there.
    testsupport::TempDir served{"servida"};
    // Declared before remote, so on destruction the connection closes while its server still
    // exists.
    std::unique_ptr<testsupport::FirebirdServer> server;
    std::unique_ptr<Connection> remote;

    // Builds the server and its connection on the first request, so a run filtered to local ways
    // starts no server. Returns null when no server is available, and the caller must then skip.
    // The database is a fresh copy of the schema template, which is why the bench tables are
    // created on it again. The fixture keeps ownership of the returned pointer.
    Connection* remoteConnection() {
        if (!remote && testsupport::FirebirdServer::available()) {
            std::filesystem::copy_file(testsupport::schemaTemplate(), served / "servida.fdb");
            server = std::make_unique<testsupport::FirebirdServer>();
            remote = std::make_unique<Connection>(server->params(served / "servida.fdb"), kBenchTables);
        }
        return remote.get();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Compiles positional text in SQL dialect 3. The transaction must belong to the same attachment.
// An engine error is thrown, so a returned statement is a compiled one, and the caller has to end
// it with engineFree or release.
IStatement* enginePrepare(Database& db, Transaction& tr, const std::string& wire, unsigned flags) {
    Status st;
    IStatement* s = db.handle()->prepare(&st, tr.handle(), static_cast<unsigned>(wire.size()), wire.c_str(), 3, flags);
    st.check();
    return s;
}

// A successful free also gives up the interface, so the pointer must not be used or released
// afterwards.
void engineFree(IStatement* s) {
    Status st;
    s->free(&st);
    st.check();
}

// What every way must find: the "?" and the columns (count and types) the server describes.
struct Shape {
    unsigned in = 0;
    std::vector<unsigned> outTypes;
    // Compares the parameter count and then the column types in order, so two swapped columns of
    // different types count as a mismatch.
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(IStatement* s) {
    Status st;
    Shape shape;
    Firebird::IMessageMetadata* in = s->getInputMetadata(&st);
    st.check();
    shape.in = in->getCount(&st);
    in->release();
    Firebird::IMessageMetadata* out = s->getOutputMetadata(&st);
    st.check();
    const unsigned n = out->getCount(&st);
    // The low bit of an SQL type code marks a nullable column. Masking it makes 497, a nullable
    // integer, equal to 496, the plain one, so the comparison rests on the type alone.
    for (unsigned i = 0; i < n; ++i) shape.outTypes.push_back(out->getType(&st, i) & ~1u);
    out->release();
    st.check();
    return shape;
}

// Leaves the parameter count at 0 and takes the types as the layer's FieldInfo gives them. Such a
// shape is therefore compared only with another one built here, expectedLayer, and not with one
// read from the engine.
Shape shapeOf(const Query& q) {
    Shape shape;
    for (const FieldInfo& f : q.fields()) shape.outTypes.push_back(static_cast<unsigned>(f.type));
    return shape;
}

// The columns read as the layer reads them, through the engine's interfaces only.
void describeAll(IStatement* s) {
    // The status is checked once after the loop instead of after each getter, which keeps checks
    // out of the per-column cost. The metadata objects are released last because the getters read
    // from them. DoNotOptimize keeps calls whose results nobody uses.
    Status st;
    benchmark::DoNotOptimize(s->getFlags(&st));
    Firebird::IMessageMetadata* in = s->getInputMetadata(&st);
    st.check();
    benchmark::DoNotOptimize(in->getCount(&st));
    Firebird::IMessageMetadata* out = s->getOutputMetadata(&st);
    st.check();
    const unsigned n = out->getCount(&st);
    benchmark::DoNotOptimize(out->getMessageLength(&st));
    for (unsigned i = 0; i < n; ++i) {
        benchmark::DoNotOptimize(out->getAlias(&st, i));
        benchmark::DoNotOptimize(out->getField(&st, i));
        benchmark::DoNotOptimize(out->getRelation(&st, i));
        benchmark::DoNotOptimize(out->getType(&st, i));
        benchmark::DoNotOptimize(out->getSubType(&st, i));
        benchmark::DoNotOptimize(out->getScale(&st, i));
        benchmark::DoNotOptimize(out->getLength(&st, i));
        benchmark::DoNotOptimize(out->getCharSet(&st, i));
        benchmark::DoNotOptimize(out->isNullable(&st, i));
    }
    st.check();
    out->release();
    in->release();
}

// Handles the four single-read ways. Anything other than InfoRead, FlagsRead and InputRead falls
// through to the output metadata, so a new way must get its own branch here before it is passed
// in.
void readOne(IStatement* s, Way way) {
    Status st;
    if (way == Way::InfoRead) {
        // The order matters to the engine: isc_info_sql_bind turns the request to the parameters
        // and isc_info_sql_select to the columns, and the items between describe_vars and
        // describe_end are repeated for each one. Field, relation and alias names are requested
        // for the columns only.
        static const unsigned char items[] = {
            isc_info_sql_stmt_flags,   isc_info_sql_bind,     isc_info_sql_describe_vars, isc_info_sql_sqlda_seq,
            isc_info_sql_type,         isc_info_sql_sub_type, isc_info_sql_scale,         isc_info_sql_length,
            isc_info_sql_describe_end, isc_info_sql_select,   isc_info_sql_describe_vars, isc_info_sql_sqlda_seq,
            isc_info_sql_type,         isc_info_sql_sub_type, isc_info_sql_scale,         isc_info_sql_length,
            isc_info_sql_field,        isc_info_sql_relation, isc_info_sql_alias,         isc_info_sql_describe_end};
        // Static, so no allocation is timed. The reply is not decoded, so this way measures the
        // request and not the parsing a real caller would add.
        static unsigned char buffer[32768];
        s->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
        st.check();
        benchmark::DoNotOptimize(buffer);
        return;
    }
    if (way == Way::FlagsRead) {
        benchmark::DoNotOptimize(s->getFlags(&st));
        st.check();
        return;
    }
    Firebird::IMessageMetadata* m = way == Way::InputRead ? s->getInputMetadata(&st) : s->getOutputMetadata(&st);
    st.check();
    m->release();
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Works out the expected shapes, picks the attachment and transaction for the way, then runs one
// floor and one way per iteration. The library's own time column covers both sides plus the shape
// checks and untimed setup, so the figures to read are the counters, which come from the clocks
// kept here.
void BM_Prepare(benchmark::State& state, const Statement& stmt, Way way) {
    Fixture& f = fixture();
    Database& db = f.tdb.db();
    // The engine takes positional markers and not names, so a condition such as CODPRODUTO =
    // :CODPRODUTO reaches it as CODPRODUTO = ?. The conversion is done once, outside the timed
    // loop; the Layer ways pass the named text and so pay for it themselves.
    const std::string wire = toPositional(stmt.sql).sql;

    IStatement* first = enginePrepare(db, f.tr, wire, kFlags);
    const Shape expected = shapeOf(first);
    Shape expectedLayer;
    {
        Query q(db, f.tr);
        q.setSql(stmt.sql);
        q.prepare();
        expectedLayer = shapeOf(q);
    }
    // The Query above is gone by now, but the attachment may still keep its statement. Freeing it
    // here makes the first timed pass of the Layer way compile the text instead of finding it
    // ready.
    db.freeStatements();
    // The reference statement must go before the loop, or every pass would run with the same text
    // already compiled on the attachment, which is the condition HeldSame sets up on purpose.
    engineFree(first);

    const bool remote = way == Way::RemoteDescribed || way == Way::RemoteInfo;
    Connection* served = remote ? f.remoteConnection() : nullptr;
    if (remote && !served) {
        state.SkipWithError("no Firebird server here");
        return;
    }
    // This choice and the next must agree, since a transaction can only be used with its own
    // attachment. ReadOnly and Snapshot stay on the main database and change the transaction
    // alone; ways without a case here use the same pair as the floor.
    Database* otherDb = way == Way::Utf8 ? &f.utf8.db : way == Way::NoCharset ? &f.none.db : served ? &served->db : &db;
    Transaction* otherTr = way == Way::Utf8        ? &f.utf8.tr
                           : way == Way::NoCharset ? &f.none.tr
                           : served                ? &served->tr
                           : way == Way::ReadOnly  ? &f.readOnly
                           : way == Way::Snapshot  ? &f.snapshot
                                                   : &f.tr;

    Clock::duration floorTime{}, wayTime{};
    bool wrong = false;
    // Times the prepare (t0 to t1) and the free (from t2) and leaves out the shape check between
    // them. The flag is set with |=, so one mismatch in any pass is remembered to the end.
    auto floorOnce = [&] {
        const auto t0 = Clock::now();
        IStatement* s = enginePrepare(db, f.tr, wire, kFlags);
        const auto t1 = Clock::now();
        wrong |= shapeOf(s) != expected;
        const auto t2 = Clock::now();
        engineFree(s);
        floorTime += (t1 - t0) + (Clock::now() - t2);
    };
    auto wayOnce = [&] {
        if (way == Way::Layer || way == Way::LayerSecond) {
            auto t0 = Clock::now();
            Clock::duration spent{};
            {
                // The first Query has compiled the text and been released before the clock
                // restarts, so that first compile is not charged to the second.
                if (way == Way::LayerSecond) {
                    Query firstQuery(db, f.tr);
                    firstQuery.setSql(stmt.sql);
                    firstQuery.prepare();
                    firstQuery.release();
                    t0 = Clock::now();
                }
                Query q(db, f.tr);
                q.setSql(stmt.sql);
                q.prepare();
                spent = Clock::now() - t0;
                wrong |= shapeOf(q) != expectedLayer;
                // Restarted just before the block ends, so that for Layer the Query's destructor
                // is timed together with freeStatements below, while the shape check stays out.
                t0 = Clock::now();
            }
            if (way == Way::Layer) {
                db.freeStatements();
                spent += Clock::now() - t0;
            } else {
                // Not timed, because this way measures only getting the second Query ready. It
                // must still run, or the next pass, and the floor with it, would start with the
                // text already compiled.
                db.freeStatements();
            }
            wayTime += spent;
            return;
        }
        const unsigned flags = way == Way::FlagsNone ? IStatement::PREPARE_PREFETCH_NONE : kFlags;
        // Prepared before t0 and freed after the way's time is added, so only the second compile
        // of the text is measured.
        IStatement* held = way == Way::HeldSame ? enginePrepare(db, f.tr, wire, kFlags) : nullptr;
        const auto t0 = Clock::now();
        IStatement* s = enginePrepare(*otherDb, *otherTr, wire, flags);
        // The reads fall before t1 and so count as part of the way, unlike the shape check that
        // follows.
        if (way == Way::Described || way == Way::RemoteDescribed) describeAll(s);
        if (way == Way::FlagsRead || way == Way::InputRead || way == Way::OutputRead || way == Way::InfoRead)
            readOne(s, way);
        if (way == Way::RemoteInfo) readOne(s, Way::InfoRead);
        const auto t1 = Clock::now();
        // The expected shape comes from the main attachment, yet it holds for the others too
        // because it leaves lengths out. Those depend on the connection's charset: a VARCHAR(120)
        // takes 120 bytes in ISO8859_1 and up to 480 in UTF8.
        wrong |= shapeOf(s) != expected;
        const auto t2 = Clock::now();
        // release takes no status, so nothing can be checked after it; the other ways go through
        // engineFree, which throws on an error.
        if (way == Way::Released) {
            s->release();
        } else {
            engineFree(s);
        }
        wayTime += (t1 - t0) + (Clock::now() - t2);
        if (held) engineFree(held);
    };

    // The sides swap places on each pass: floor then way, next way then floor. Whatever the first
    // prepare leaves warm for the second then helps both about equally, instead of always
    // favouring the same side.
    bool wayFirst = false;
    for (auto _ : state) {
        if (wayFirst) {
            wayOnce();
            floorOnce();
        } else {
            floorOnce();
            wayOnce();
        }
        wayFirst = !wayFirst;
    }
    // Tested after the loop so that the loop runs to its end. A mismatch reports an error and no
    // counters, since times for differently described statements would not compare.
    if (wrong) {
        state.SkipWithError("a prepare described the statement otherwise");
        return;
    }
    // Each iteration ran the floor once and the way once, so one count averages both. With totals
    // of 4000 and 5000 microseconds over 100 iterations, the counters show 40, 50 and a ratio of
    // 1.25.
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = micros(floorTime) / n;
    state.counters["way_us"] = micros(wayTime) / n;
    state.counters["ratio"] = micros(wayTime) / micros(floorTime);
    // The number of output columns, 0 for the inserts and updates, to set the cost of describing
    // against the width of the result.
    state.counters["columns"] = static_cast<double>(expected.outTypes.size());
}

// Registers each statement with each way, 22 by 16, or 352 benchmarks, named like
// Prepare/join3/described so that a filter can pick one statement or one way. No database is
// opened here, since the fixture is first built when a benchmark runs. The result exists only to
// initialise the constant below.
bool registerAll() {
    for (const Statement& s : kStatements)
        for (const WayName& w : kWays)
            benchmark::RegisterBenchmark((std::string("Prepare/") + s.name + "/" + w.name).c_str(), BM_Prepare, s,
                                         w.way)
                ->Unit(benchmark::kMicrosecond);
    return true;
}
// Registered before main, as the library's own macros do.
[[maybe_unused]] const bool kRegistered = registerAll();

}  // namespace

int main(int argc, char** argv) { return MainUnderHeapPolicy(argc, argv); }
