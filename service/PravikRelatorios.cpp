// The report and mail operations: a stored template printed to PDF, the device's order mailed to
// its customer, and the supervisor's check-performance report.
#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "documents/UDMRelDesempenhoChecagem.h"
#include "documents/UDMRels.h"
#include "documents/UEnviarEmailPedidos.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/soap/Registry.h"
#include "foundation/UFuncoes.h"
#include "service/PravikImpl.h"
#include "service/UValidacoes.h"

namespace quenzo {

namespace {

// The report folders of system.ini beside the host; those of the installation's Config.ini win.
documents::TPastasRelatorios PastasRelatorios(const std::filesystem::path& pPastaHost, const TConfigIni& pConfig) {
    documents::TPastasRelatorios pastas = documents::LerPastasRelatorios(pPastaHost);
    if (!pConfig.wLocalRelatorios.empty()) pastas.Rels = pConfig.wLocalRelatorios;
    if (!pConfig.wLocalRelatoriosAlt.empty()) pastas.RelsAlt = pConfig.wLocalRelatoriosAlt;
    return pastas;
}

// The platform's date encoding: an impossible date fails.
platform::Date CodificarData(int32_t pAno, int32_t pMes, int32_t pDia) {
    const auto ymd = std::chrono::year{pAno} / std::chrono::month{static_cast<unsigned>(pMes)} /
                     std::chrono::day{static_cast<unsigned>(pDia)};
    if (pAno < 1 || pAno > 9999 || pMes < 1 || pMes > 12 || pDia < 1 || pDia > 31 || !ymd.ok())
        throw platform::Exception("Argumento inválido para codificar data");
    return platform::Date{ymd};
}

// Mail of the report operations asks for STARTTLS unless service.ini says "SmtpStartTls=0" (a
// server on the same machine that speaks plain SMTP, as the tests' stand-in does).
bool StartTlsEmail(const platform::settings::ServiceSettings& pConfiguracao) {
    return pConfiguracao.file().readBool(platform::settings::kSection, "SmtpStartTls", true);
}

}  // namespace

std::string TPravik::GerarPDFImpressao(const std::string& pUsuario, const std::string& pSenha, int32_t pCodEmpresa,
                                       int32_t pId, const std::string& pImpressao, const std::string& pUrl) {
    AbrirConexao(pUrl);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::GerarPDFImpressao);
    if (pId <= 0) throw platform::Exception("ID Inválido: " + std::to_string(pId));
    if (!documents::NomeArquivoSimples(pImpressao)) throw platform::Exception("Impressão Inválida");

    const std::filesystem::path pasta = std::filesystem::path(ConfigIni().wLocalNFes_) / pImpressao;
    std::filesystem::create_directories(pasta);
    // The name answered is the one on disk, fit for a URL as it stands.
    const std::string nome = NomeArquivoURL(pImpressao) + "-" + std::to_string(pId) + ".pdf";

    documents::TDMRels rels(DataBase(), Transaction(), PastasRelatorios(qwPastaHost, ConfigIni()));
    if (!rels.MontarTemplate(pImpressao, nullptr, pCodEmpresa, "", false, true))
        throw platform::Exception("Relatório não encontrado, arquivo: " + pImpressao);
    rels.frxReport1.SetVariable("id", std::int64_t{pId});
    rels.frxReport1.SetVariable("CodEmpresa", std::int64_t{pCodEmpresa});
    rels.PrepararRelatorio();
    rels.ExportarPDF(pasta / nome);

    nlohmann::ordered_json r;
    r["Impressao"] = nlohmann::ordered_json::array({{{"ArquivoPDF", nome}}});
    return r.dump();
}

int32_t TPravik::EnvEmailPedido2(const std::string& pUsuario, const std::string& pSenha, const std::string& pJSon,
                                 const std::string& pUrl) {
    AbrirConexao(pUrl);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::EnvEmailPedido2);
    documents::TDMEnviarEmailPedidos pedidos(PastasRelatorios(qwPastaHost, ConfigIni()));
    pedidos.qwTLS = StartTlsEmail(Configuracao());
    platform::db::Query TbAux(DataBase(), Transaction());
    pedidos.EnviarEmail(pJSon, ConfigIni().wLocalNFes_, TbAux, DataBase(), Configuracao().scramblerKey());
    return 1;
}

int32_t TPravik::RelChecagem(const std::string& pUsuario, const std::string& pSenha, const std::string& pURL,
                             int32_t pDiaInicial, int32_t pMesInicial, int32_t pAnoInicial, int32_t pDiaFinal,
                             int32_t pMesFinal, int32_t pAnoFinal) {
    const platform::Date inicial = CodificarData(pAnoInicial, pMesInicial, pDiaInicial);
    const platform::Date final_ = CodificarData(pAnoFinal, pMesFinal, pDiaFinal);
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::RelChecagem);
    documents::TDMRelDesempenhoChecagem checagem(PastasRelatorios(qwPastaHost, ConfigIni()),
                                                 Configuracao().scramblerKey());
    checagem.qwTLS = StartTlsEmail(Configuracao());
    // the caller, already checked as a salesperson's code, is the supervisor
    const std::int32_t supervisor = StrToIntPlataforma(pUsuario).value_or(0);
    checagem.MontarRelatorio(DataBase(), Transaction(), inicial, final_, static_cast<std::int16_t>(supervisor), 0, 0,
                             false, false, ConfigIni().wLocalNFes_);
    return 1;
}

}  // namespace quenzo
