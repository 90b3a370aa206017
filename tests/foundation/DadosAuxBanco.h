#pragma once
// An installation database for the data-access routines: fixture rows, the call's transaction
// and a way to read single values back.
#include <string>
#include <string_view>

#include "platform/db/Db.h"
#include "foundation/UDadosAux.h"
#include "tests/support/TestDatabase.h"

namespace testsupport {

// Installation 50, plain store system, version 2.0, no integration seller, working company 1.
inline constexpr const char* kInstalacaoBase = R"(
    INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP) VALUES (50, 1, '2.0', 0, 1);
    INSERT INTO EMPRESAS (CODEMPRESA, NOME) VALUES (1, 'Matriz');
)";

class BancoDadosAux {
public:
    explicit BancoDadosAux(std::string_view fixture = {}, std::string_view base = kInstalacaoBase)
        : tdb(std::string(base) + std::string(fixture)) {
        tr.start();
    }
    // The first column of the first row as text ("" when none or NULL); "<null>" with marcarNulo.
    std::string valor(const std::string& sql, bool marcarNulo = false) {
        platform::db::Query q(tdb.db(), tr);
        q.setSql(sql);
        q.open();
        if (q.eof()) return "<sem linha>";
        if (marcarNulo && q.fieldAt(0).isNull()) return "<null>";
        return q.fieldAt(0).asString();
    }
    quenzo::TDadosAux& dados() {
        if (!dados_) dados_ = std::make_unique<quenzo::TDadosAux>(tdb.db(), tr);
        return *dados_;
    }

    TestDatabase tdb;
    platform::db::Transaction tr{tdb.db()};

private:
    std::unique_ptr<quenzo::TDadosAux> dados_;
};

}  // namespace testsupport
