// Customer, seller, carrier and bank lookups, the Infracommerce test and the HTTP POST routine.

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/Text.h"
#include "platform/httpclient/HttpClient.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

using platform::db::Query;

// Answers single questions from the database through queries the object keeps open only for the
// length of a read: available credit, working days, who pays freight, a customer's seller, and a
// bank's number. Several methods share QryAux, QryCai or TbAux, so each sets its SQL, opens, reads
// the fields and closes before the next statement reuses the same object. The two seller lookups
// build a local Query instead and leave those shared ones alone. Missing data is mostly reported
// through neutral results such as 0 or an output left as it was. The POST routine stands apart and
// touches no query.
double TDadosAux::CreditoDispCli(std::int32_t pCodCliente, double pValCreditoCli, bool pAnaliseFinan) {
    double c = pValCreditoCli;
    if (c <= 0) {
        QryAux.setSql("SELECT CREDITOCLIENTE FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
        QryAux.set("CODCLIENTE", pCodCliente);
        QryAux.open();
        c = QryAux.field("CREDITOCLIENTE").asDouble();
        QryAux.close();
    }
    // Outside financial analysis a credit of zero or less is returned as it is, before open titles
    // are subtracted. With analysis the calculation goes on, so the result can drop below zero.
    if (!pAnaliseFinan && c <= 0) return c;

    // This fragment is appended to both statements below, so each of them has to alias its table
    // as CR.
    const char* vencidas = pAnaliseFinan ? " AND CR.DATAVENCTO < CURRENT_DATE" : "";
    // The open balance is the value less what settled it: for a title of 1000 with 300 paid, 20 of
    // that interest, and a discount of 50, it is 1000 - (300 - 20 + 50 - 0) = 670.
    QryAux.setSql(
        std::string("SELECT SUM(COALESCE(CR.VALOR, 0) - (COALESCE(CR.VALORPAGO, 0) - COALESCE(CR.VALORJUROS, 0)"
                    " + COALESCE(CR.VALORDESCONTO, 0) - COALESCE(CR.VALOUTROSACRESC, 0))) AS ABERTO"
                    " FROM CONTASRECEBER CR JOIN PORTADORES PT ON PT.CODPORTADOR = CR.CODPORTADOR"
                    " WHERE CR.CODCLIENTE = :CODCLIENTE AND COALESCE(CR.SITUACAO, '') NOT IN ('P', 'C', 'S')"
                    " AND COALESCE(PT.DESCONTAR_LIMITE_CREDITO, 'F') = 'T'") +
        vencidas);
    QryAux.set("CODCLIENTE", pCodCliente);
    QryAux.open();
    c -= QryAux.field("ABERTO").asDouble();
    QryAux.close();

    // Cheques in situation 'A' reduce the credit only when neither of the two modules is
    // available; one of them is enough to skip the query.
    if (!ModuloDisponivel("Acerto de Carga") && !ModuloDisponivel("Acerto de Carga - Modelo 2")) {
        QryAux.setSql(std::string("SELECT SUM(VALOR) AS CHEQUES FROM CHEQUES_REC CR"
                                  " WHERE CR.CODCLIENTE = :CODCLIENTE AND COALESCE(CR.SITUACAO, '') = 'A'") +
                      vencidas);
        QryAux.set("CODCLIENTE", pCodCliente);
        QryAux.open();
        c -= QryAux.field("CHEQUES").asDouble();
        QryAux.close();
    }
    return c;
}

// The counting rule lives in the database procedure. QryCai is also used by the cash register
// lookups, so it must not be holding an open result when this is called.
std::int32_t TDadosAux::DiasTrabalhados(std::int32_t pCodVendedor, platform::Date pDataIni, platform::Date pDataFim) {
    QryCai.setSql("SELECT DIASTRAB FROM CALCULA_DIAS_TRABALHADOS(:DATAINI, :DATAFIM, :CODVENDEDOR)");
    QryCai.set("DATAINI", pDataIni).set("DATAFIM", pDataFim).set("CODVENDEDOR", pCodVendedor);
    QryCai.open();
    const std::int32_t dias = QryCai.field("DIASTRAB").asInt();
    QryCai.close();
    return dias;
}

void TDadosAux::FretePorConta(std::optional<std::int32_t>& TabelaFretePorConta, std::int32_t pCodCliente,
                              std::int16_t pCodtransp) {
    TbAux.setSql("SELECT FRETEPORCONTA FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
    TbAux.set("CODCLIENTE", pCodCliente);
    TbAux.open();
    // A customer value that is not null wins, even a negative one, and the carrier is not
    // consulted.
    if (!TbAux.eof() && !TbAux.field("FRETEPORCONTA").isNull()) {
        TabelaFretePorConta = TbAux.field("FRETEPORCONTA").asInt();
        TbAux.close();
        return;
    }
    TbAux.setSql("SELECT FRETEPORCONTA FROM TRANSPORTADORAS WHERE CODTRANSP = :CODTRANSP");
    TbAux.set("CODTRANSP", std::int32_t{pCodtransp});
    TbAux.open();
    // The carrier's value counts only from 0 up. If neither source qualifies, TabelaFretePorConta
    // keeps what the caller passed in.
    if (!TbAux.eof() && !TbAux.field("FRETEPORCONTA").isNull() && TbAux.field("FRETEPORCONTA").asInt() >= 0)
        TabelaFretePorConta = TbAux.field("FRETEPORCONTA").asInt();
    TbAux.close();
}

// Running on ATabela's database and transaction lets the lookup see that transaction's uncommitted
// changes. The result is 0 both when no seller is linked and when several are.
std::int32_t TDadosAux::BuscarCodVendMultiCliente(std::int32_t ACodCliente, const Query& ATabela) {
    Query q(ATabela.database(), ATabela.transaction());
    q.setSql(
        "SELECT CV.CODVENDEDOR FROM CLI_VENDEDORES CV JOIN VENDEDORES V ON V.CODVENDEDOR = CV.CODVENDEDOR"
        " WHERE V.TIPO = 'V' AND CV.CODCLIENTE = :CODCLIENTE");
    q.set("CODCLIENTE", ACodCliente);
    std::int32_t primeiro = 0, linhas = 0;
    for (Query& r : q.rows()) {
        if (linhas++ == 0) primeiro = r.field("CODVENDEDOR").asInt();
    }
    return linhas == 1 ? primeiro : 0;
}

void TDadosAux::BuscarCodVendMultiCliente(std::int32_t ACodCliente, std::int32_t& OCodVendedor,
                                          std::int32_t& OCodAssistente) {
    OCodVendedor = 0;
    OCodAssistente = 0;
    Query q(DataBase, Transaction);
    q.setSql(
        "SELECT CV.CODVENDEDOR, V.TIPO FROM CLI_VENDEDORES CV JOIN VENDEDORES V ON V.CODVENDEDOR = CV.CODVENDEDOR"
        " WHERE V.TIPO IN ('V', 'A', 'R') AND CV.CODCLIENTE = :CODCLIENTE");
    q.set("CODCLIENTE", ACodCliente);
    bool vendedor = false, assistente = false;
    for (Query& r : q.rows()) {
        const bool ehAssistente = r.field("TIPO").asString() == "A";
        bool& achado = ehAssistente ? assistente : vendedor;
        std::int32_t& destino = ehAssistente ? OCodAssistente : OCodVendedor;
        // A second hit in the same slot turns it into -1, and further ones keep it there. Types
        // 'V' and 'R' share the seller slot: V 12, R 15 and A 7 give seller -1 and assistant 7.
        destino = achado ? -1 : r.field("CODVENDEDOR").asInt();
        achado = true;
    }
}

std::int16_t TDadosAux::BancoHomologado(std::int16_t pCodBanco) {
    static constexpr std::int16_t kHomologados[] = {1,   8,   33,  41,  85,  91,  104, 133, 136,
                                                    237, 341, 353, 356, 399, 422, 748, 756};
    QryAux.setSql("SELECT NROBANCO FROM BANCOS WHERE CODBANCO = :CODBANCO");
    QryAux.set("CODBANCO", std::int32_t{pCodBanco});
    QryAux.open();
    const auto nro = static_cast<std::int16_t>(QryAux.field("NROBANCO").asInt());
    QryAux.close();
    // The caller gets the NROBANCO value, not the internal code it passed: 341 comes back as 341,
    // while a number outside the list gives 0.
    return std::find(std::begin(kHomologados), std::end(kHomologados), nro) != std::end(kHomologados) ? nro
                                                                                                      : std::int16_t{0};
}

bool TDadosAux::UsaInfracommerce() {
    // Without the module the company's flag does not count: nothing to read.
    if (!ModuloDisponivel("Integração - Infracommerce")) return false;
    return Empresa(getCodigoEmpresa()).CONTROLA_INFRACOMMERCE == "T";
}

bool TDadosAux::HttpPostURL(const std::string& URL, const std::string& URLData, std::string& Data) {
    platform::http::PostOptions opcoes;
    opcoes.contentType = "application/json";
    try {
        // The peer takes the body in the system's 8-bit code page.
        platform::http::HttpAnswer resposta = platform::http::post(URL, platform::text::utf8ToLatin1(URLData), opcoes);
        // An answer outside 2xx is a failure, not a reply to hand on.
        if (resposta.status < 200 || resposta.status > 299) return false;
        // Data is written only on success, so after a false result the caller's string is
        // unchanged.
        Data = std::move(resposta.body);
        return true;
    } catch (const platform::http::TransportError&) { return false; }
}

void TDadosAux::SairSeConfigFiscal() {
    if (ModuloDisponivel("Configurador Fiscal"))
        MsgErro(
            "O Sistema está tentando acessar procedimentos desatualizados. Comunique o suporte Zelto para que o "
            "problema seja solucionado");
}

}  // namespace quenzo
