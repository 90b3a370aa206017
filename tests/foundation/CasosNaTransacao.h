#pragma once
// Table-driven cases over one fixture database: each case writes its own rows
// in a transaction of its own, which is rolled back when the case ends, so
// the cases of a table do not see each other.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "platform/db/SqlText.h"
#include "foundation/UDadosAux.h"
#include "tests/support/TestDatabase.h"

namespace testsupport {

inline void ExecutarNaTransacao(platform::db::Database& db, platform::db::Transaction& tr, std::string_view sql) {
    platform::db::Query q(db, tr);
    for (const std::string& comando : platform::db::splitScript(sql)) {
        q.setSql(comando);
        q.execute();
    }
}

class CasosNaTransacao : public ::testing::Test {
protected:
    explicit CasosNaTransacao(std::string_view fixture) : tdb(fixture) {}

    // Runs f(dados, tr) over the fixture plus the case's rows (modules and profiles included:
    // the data-access object is opened after them).
    template <class F>
    void Caso(const std::string& nome, std::string_view sql, F&& f) {
        SCOPED_TRACE(nome);
        platform::db::Transaction tr(tdb.db());
        tr.start();
        ExecutarNaTransacao(tdb.db(), tr, sql);
        quenzo::TDadosAux dados(tdb.db(), tr);
        dados.SetHoje(platform::makeDate(2024, 6, 15));
        f(dados, tr);
    }

    TestDatabase tdb;
};

}  // namespace testsupport
