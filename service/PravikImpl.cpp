#include "service/PravikImpl.h"

#include <utility>
#include <vector>

#include "platform/core/Deadline.h"
#include "platform/core/Exception.h"
#include "platform/http/Request.h"
#include "platform/mail/Mail.h"
#include "platform/soap/Registry.h"
#include "foundation/UDadosAux.h"
#include "service/UValidacoes.h"

namespace quenzo {

using platform::soap::OperacaoNaoDisponivel;

TPravik::TPravik(platform::settings::ServiceSettings pConfiguracao, std::filesystem::path pPastaHost)
    : qwConfiguracao(std::move(pConfiguracao)), qwPastaHost(std::move(pPastaHost)) {}

const platform::settings::ServiceSettings& TPravik::Configuracao() {
    if (!qwConfiguracao) {
        qwConfiguracao = platform::settings::ServiceSettings::loadBesideExecutable();
        qwPastaHost = platform::settings::executableFolder();
    }
    return *qwConfiguracao;
}

void TPravik::AbrirConexao(const std::string& pURL) {
    const auto& configuracao = Configuracao();
    platform::setOutsideCallFallback(configuracao.outsideCallTimeout());
    namespace ajustes = platform::settings;
    platform::mail::configure(
        {.timeout = std::chrono::milliseconds(configuracao.count(ajustes::kSmtpTimeoutKey, 0)),
         .backgroundAtOnce = static_cast<std::size_t>(configuracao.count(ajustes::kBackgroundMailsAtOnceKey, 4)),
         .backgroundQueue = static_cast<std::size_t>(configuracao.count(ajustes::kBackgroundMailQueueKey, 100))});
    qwConexao.Abrir(pURL, configuracao, qwPastaHost);
}

void TPravik::ValidarUsuario(const std::string& pUsuario, const std::string& pSenha) {
    quenzo::ValidarUsuario(DataBase(), Transaction(), pUsuario, pSenha);
}

int32_t TPravik::ValidarEmpresa(const std::string& pCNPJEmpresa) {
    return quenzo::ValidarEmpresa(DataBase(), Transaction(), pCNPJEmpresa);
}

int32_t TPravik::TravarProcesso(const TFaixaProcesso& pFaixa) {
    return quenzo::TravarProcesso(DataBase(), Transaction(), pFaixa, EsperaProcessoOcupado(Configuracao()));
}

// Withdrawn: fails before reading any configuration or opening any connection.
int32_t TPravik::ProcessarNota(const std::string&, const std::string&, int32_t, const std::string&) {
    throw platform::Exception("Método ProcessarNota descontinuado");
}

// Called by other systems on behalf of a company: only a caller the installation allows (its shared
// secret or its address), then the company's CNPJ. Settles, in full and as of today, every open
// receivable of the company's sales that match the key and/or the document and series; all of
// them or none. A sale cancelled or denied refuses the call: its receivables are out of collection.
bool TPravik::BaixarContaReceber(const std::string& pCNPJEmpresa, const std::string& pURL,
                                 const std::string& pChaveAcesso, int32_t pNroDocumento, int32_t pNroSerie) {
    if (pChaveAcesso.empty() && !(pNroDocumento > 0 && pNroSerie > 0))
        throw platform::Exception("Informe uma chave de acesso ou numero documento e série");
    AbrirConexao(pURL);
    ValidarChamadorBaixa(ConfigIni(), Configuracao().scramblerKey(), platform::http::currentRequest());
    const int32_t empresa = ValidarEmpresa(pCNPJEmpresa);
    TravarProcesso(faixas::BaixarContaReceber);
    TDadosAux dados(DataBase(), Transaction());

    platform::db::Query contas(DataBase(), Transaction());
    // The matching sales of the company, each with its open receivables (paid, cancelled and
    // substituted ones are not open).
    std::string sql =
        "SELECT V.NRODOCUMENTO, V.NROSERIE, COALESCE(V.SITUACAO, '') SITVENDA, CR.NROLANCTO, CR.VALOR"
        " FROM VENDAS V LEFT JOIN CONTASRECEBER CR ON CR.NROVENDA = V.NROVENDA"
        " AND COALESCE(CR.SITUACAO, '') NOT IN ('P', 'C', 'S') WHERE V.CODEMPRESA = :CODEMPRESA";
    if (!pChaveAcesso.empty()) sql += " AND V.CHAVEACESSO = :CHAVEACESSO";
    if (pNroDocumento > 0) sql += " AND V.NRODOCUMENTO = :NRODOCUMENTO";
    if (pNroSerie > 0) sql += " AND V.NROSERIE = :NROSERIE";
    contas.setSql(sql + " ORDER BY CR.NROLANCTO");
    contas.set("CODEMPRESA", empresa);
    if (!pChaveAcesso.empty()) contas.set("CHAVEACESSO", pChaveAcesso);
    if (pNroDocumento > 0) contas.set("NRODOCUMENTO", pNroDocumento);
    if (pNroSerie > 0) contas.set("NROSERIE", pNroSerie);
    std::vector<TBaixarCRec> baixas;
    for (platform::db::Query& r : contas.rows()) {
        const std::string situacao = r.field("SITVENDA").asString();
        if (situacao == "C" || situacao == "G")
            throw platform::Exception("A nota fiscal " + r.field("NRODOCUMENTO").asString() + " série " +
                                      r.field("NROSERIE").asString() +
                                      " está cancelada: suas contas a receber não podem ser baixadas");
        if (r.field("NROLANCTO").isNull()) continue;
        TBaixarCRec d;  // paid and credited today, nothing else
        d.NroLancto = r.field("NROLANCTO").asInt();
        d.ValorPago = r.field("VALOR").asDouble();
        baixas.push_back(d);
    }
    contas.close();

    platform::db::Query baixada(DataBase(), Transaction());
    for (const TBaixarCRec& d : baixas) dados.BaixarCRec(&Transaction(), baixada, d);
    baixada.close();
    Transaction().commitRetaining();
    return true;
}

}  // namespace quenzo
