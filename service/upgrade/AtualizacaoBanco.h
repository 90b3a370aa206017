#pragma once
// An installation's database and the schema this build ships (db/schema.sql): what it lacks, and
// the upgrade that adds it and fills what the new objects need.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/SchemaUpgrade.h"

namespace atualizacao {

// db/schema.sql as built into this program.
std::string_view EsquemaDistribuido();
// The version of this build, which the upgrade records in VERSAO_ESQUEMA.
std::string_view VersaoDistribuida();

struct Situacao {
    platform::db::SchemaPlan plano;
    bool recalcularSaldos = false;  // the stock sums do not cover every movement yet
    std::string versaoGravada;      // VERSAO_ESQUEMA's, empty when none was recorded

    // Older than the schema: something is missing or to fill.
    bool anterior() const { return !plano.empty() || recalcularSaldos; }
    // "tabela X, coluna T.C, ..." of the first `limite` steps, "e mais N" after them.
    std::string faltas(std::size_t limite = 8) const;
};

// What the database lacks. Throws platform::Exception, changing nothing, when the database is not
// an installation database of this system (its main tables are missing) or was brought to a newer
// schema than this build's.
Situacao Examinar(platform::db::Database& pBanco);

// Brings the database to the shipped schema: the missing definitions in one transaction, then the
// initial rows of new tables, then the stock sums recalculated once (a snapshot transaction), then
// this build's version recorded. Run again it finds nothing to do; a run stopped half-way is
// finished by the next. Gives the situation it found.
Situacao Atualizar(platform::db::Database& pBanco);

}  // namespace atualizacao
