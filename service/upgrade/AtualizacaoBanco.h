#pragma once
// An installation's database and the schema this build ships (db/schema.sql): what it lacks, and
// the upgrade that adds it and fills what the new objects need.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exception.h"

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
    // Columns whose type differs from the schema's in a way the upgrade does not change.
    const std::vector<std::string>& conflitos() const { return plano.conflicts; }
    // "tabela X, coluna T.C, ..." of the first `limite` steps, "e mais N" after them.
    std::string faltas(std::size_t limite = 8) const;
};

// What the database lacks. Throws platform::Exception, changing nothing, when the database is not
// an installation database of this system (its main tables are missing) or was brought to a newer
// schema than this build's.
Situacao Examinar(platform::db::Database& pBanco);

// Columns whose type the upgrade does not change: it changes nothing and names them.
class TiposIncompativeis : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Brings the database to the shipped schema: the missing definitions in one transaction, then the
// initial rows of new tables, then the stock sums recalculated once (a snapshot transaction), then
// this build's version recorded. Run again it finds nothing to do; a run stopped half-way is
// finished by the next. Gives the situation it found.
// Throws TiposIncompativeis, changing nothing, when a column's type cannot be brought to the schema's.
// `aviso`, when given, gets a line as each stage is on disk.
using Aviso = std::function<void(const std::string&)>;
Situacao Atualizar(platform::db::Database& pBanco, const Aviso& aviso = {});

// The upgrade of an installation's database that a stop at any point leaves as it was or fully
// upgraded. A database file of this process's engine is upgraded on a copy beside it
// (<base>.atualizacao), made while no process holds the file and kept from them until the copy,
// fully upgraded, takes the file's place; a copy left by a stopped run is discarded and the upgrade
// starts again. A database on a server is backed up first, beside it on the server
// (<base>.antes-<versão>-<data>.fbk). `aviso` gets each such step's line.
Situacao AtualizarInstalacao(const platform::db::ConnectionParams& pParams, const Aviso& aviso);

// The copy a stopped upgrade of this database file leaves, by the name AtualizarInstalacao gives it.
std::string CopiaDeAtualizacao(const std::string& pArquivo);

}  // namespace atualizacao
