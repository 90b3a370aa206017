/*
 * Opens a set of attachments for one installation, prepares the reading pair's statements on each,
 * and leaves them with the installation keeper. The configuration is read as for a call to the
 * installation's localhost URL; together with the service settings it decides how many attachments
 * to open. Statements are prepared but not executed, so no parameter is bound and no row changes.
 * Whatever was opened goes to the keeper on success and on failure alike.
 */
#include "conference/UAquecimento.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/Backup.h"
#include "platform/db/Db.h"
#include "platform/db/Keeper.h"
#include "platform/settings/ServiceSettings.h"
#include "conference/UFuncoesConf.h"

namespace drapel {

namespace {

// What a reading pair (EfetuarLeitura, ProcessarLeitura) names, one statement each: the login, the
// conference's procedures, the rows it writes (their triggers compile with them).
constexpr const char* kDoPar[] = {
    "SELECT CODUSUARIO, SENHA, MODULO, TIPO FROM CONF_USUARIO(:LOGIN)",
    "SELECT NROLOTECONF, SITUACAO, SITCORTE FROM CONF_LISTA_PEDIDOS(:TIPO, :NRO)",
    "SELECT CODPRODUTO, NROPEDIDO, SITCONFERENCIA FROM CONF_LEITURA_PEDIDOS(:LOTE, :COD, :CB)",
    "SELECT CODPRODUTO, FATOR, FATORPADRAO, TEMPADRAO FROM CONF_FATOR_CODBARRAS(:CB)",
    "SELECT NROLEITURA, STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO "
    "FROM CONF_LEITURA_TRAVADA(:LOTE, :ID)",
    "SELECT NROPEDIDO, NROITEM, QTDE, QTDELIDA, CONFERIDO, FATOR, NROTROCA FROM CONF_LINHAS_LEITURA(:LOTE, :COD)",
    "SELECT NROPEDIDO, NROITEM, QTDE, QTDELIDA, CONFERIDO, FATOR, NROTROCA, OMITIDA "
    "FROM CONF_LINHAS_PARA_LEITURA(:LOTE, :COD, :QTDE)",
    "SELECT CODPRODUTO FROM CONF_PRODUTO(:COD)",
    "SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = :COD",
    "INSERT INTO CONFERENCIASLEITURA (NROLEITURA, NROLOTE, CODBARRAS, CODPRODUTO, QTDE, CODUSUARIO, IDLEITURA, "
    "STATUS, RESULTADOCONF, CODPRODUTO_RESULTADO) VALUES (NEXT VALUE FOR GEN_CONFERENCIAS_LEITURA, :LOTE, :CB, "
    ":COD, :QTDE, :USUARIO, :ID, 0, '', :RESULTADO)",
    "UPDATE CONFERENCIASLEITURA SET STATUS = :STATUS, RESULTADOCONF = :MSG, QTDE_RESULTADO = :QTDE "
    "WHERE NROLEITURA = :NRO",
    "UPDATE PED_PRODS SET QTDELIDA = :LIDA, CONFERIDO = :CONF WHERE NROPEDIDO = :NRO AND NROITEM = :ITEM",
    "UPDATE PEDIDOS SET SITCONFERENCIA = 'N' WHERE NROPEDIDO = :NRO",
    "UPDATE CONFERENCIAS SET SITUACAO = 'A' WHERE NROLOTE = :LOTE",
};

}  // namespace

// The span points into a constant array of static lifetime, so it stays valid after the call.
std::span<const char* const> EnunciadosDoAquecimento() { return kDoPar; }

void AquecerInstalacao(const std::string& pInstalacao) {
    const auto servico = ServiceSettings::loadBesideExecutable();
    const std::string url = "http://localhost/" + pInstalacao + "/";
    const TConfigIni config = LerConfigIni(url, servico);
    std::int64_t vagas = LimiteDeVagas(servico, !platform::db::serverOf(config.wLocalBancoDados).empty());
    // A limit of 0 does not mean zero attachments: the count from ChamadasNoBancoPadrao takes its
    // place.
    if (vagas == 0) vagas = ChamadasNoBancoPadrao();
    // Held together, so that each is an attachment of its own.
    std::vector<std::unique_ptr<platform::db::Database>> abertas;
    // Holds the list by reference, so it hands back what is open when it runs: if the third
    // connection throws, the two before it.
    const auto devolver = [&] {
        for (auto& db : abertas) platform::db::InstallationKeeper::instance().giveBack(*db);
    };
    try {
        for (std::int64_t i = 0; i < vagas; ++i) abertas.push_back(ConectarBanco(config, url, servico));
        for (auto& db : abertas) {
            platform::db::Transaction tr(*db, platform::db::TransactionOptions::defaults());
            tr.start();
            for (const char* sql : kDoPar) {
                // One try per statement, so a database that lacks one procedure still gets the
                // others prepared. The query lives for one pass of the loop only.
                try {
                    platform::db::Query q(*db, tr);
                    q.setSql(sql);
                    q.prepare();
                } catch (const platform::db::Error&) {
                    // A database older than the schema: its calls say so.
                }
            }
            // Nothing was executed, so there is no work to commit.
            tr.rollback();
        }
    } catch (...) {
        devolver();
        throw;
    }
    devolver();
}

}  // namespace drapel
