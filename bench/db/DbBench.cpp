// Round trip of a small parameterised lookup on an embedded database: the
// prepared statement kept by one Query (how the work data sets are used)
// against the baseline of a new Query, prepared again, on every call.
#include <benchmark/benchmark.h>

#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;

struct Fixture {
    Fixture() {
        edb.db().executeImmediate("CREATE TABLE V (COD INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), SUP INTEGER)");
        tr.start();
        Query ins(edb.db(), tr);
        ins.setSql("INSERT INTO V VALUES (:COD, :NOME, :SUP)");
        for (int i = 1; i <= 1000; ++i)
            ins.set("COD", i).set("NOME", "Vendedor " + std::to_string(i)).set("SUP", i % 7).execute();
        tr.commitRetaining();
    }
    testsupport::EmptyDatabase edb;
    Transaction tr{edb.db()};
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

constexpr const char* kSql = "SELECT NOME, SUP FROM V WHERE COD = :COD";

void BM_PreparedOnce(benchmark::State& state) {
    Fixture& f = fixture();
    Query q(f.edb.db(), f.tr);
    int cod = 0;
    for (auto _ : state) {
        q.setSql(kSql);  // same text: stays prepared
        q.set("COD", cod++ % 1000 + 1).open();
        benchmark::DoNotOptimize(q.field("SUP").asInt());
        benchmark::DoNotOptimize(q.field("NOME").asString());
        q.close();
    }
}
BENCHMARK(BM_PreparedOnce);

void BM_BaselinePreparedEveryCall(benchmark::State& state) {
    Fixture& f = fixture();
    int cod = 0;
    for (auto _ : state) {
        Query q(f.edb.db(), f.tr);
        q.setSql(kSql);
        q.set("COD", cod++ % 1000 + 1).open();
        benchmark::DoNotOptimize(q.field("SUP").asInt());
        benchmark::DoNotOptimize(q.field("NOME").asString());
    }
}
BENCHMARK(BM_BaselinePreparedEveryCall);

}  // namespace

BENCHMARK_MAIN();
