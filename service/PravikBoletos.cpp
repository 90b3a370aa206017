// The boleto operations of the sales service: the boletos of an order or of one receivable as the
// JSON the device draws, and written as PDF or JPG files.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "documents/UBoletoAux.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/settings/ServiceSettings.h"
#include "service/PravikImpl.h"

namespace quenzo {

namespace {

// 7-bit ASCII for the device: accented letters lose their accents ("PAGÁVEL" gives "PAGAVEL"),
// and any other character outside ASCII is dropped, never shown as "?".
std::string Ascii(const std::string& texto) {
    const std::string semAcentos = nfe::RemoverAcentosLatinos(texto);
    std::string r;
    r.reserve(semAcentos.size());
    for (const char c : semAcentos)
        if (static_cast<unsigned char>(c) < 0x80) r += c;
    return r;
}

// The rendering labels its failures as the mail's; the operation gives them its own label.
template <class F>
std::string ComRotulo(const char* operacao, F&& f) {
    static constexpr std::string_view kRotuloSaida = "Erro processo de EnviarBoletoEmail: ";
    try {
        return f();
    } catch (const std::exception& e) {
        const std::string m = e.what();
        if (m.rfind(kRotuloSaida, 0) != 0) throw;
        throw platform::Exception("Erro processo de " + std::string(operacao) + ": " + m.substr(kRotuloSaida.size()));
    }
}

}  // namespace

std::string TPravik::ProcessaBoleto(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                                    const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::ProcessaBoleto);
    return ComRotulo("ProcessaBoleto", [&] { return GetBoleto(pNroPedido, false, 0, false); });
}

std::string TPravik::ProcessaBoletoConta(const std::string& pUsuario, const std::string& pSenha, int32_t pNrolancto,
                                         const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::ProcessaBoletoConta);
    return ComRotulo("ProcessaBoletoConta", [&] { return GetBoleto(0, false, pNrolancto, false); });
}

namespace {

// The open receivables of the order's sale and carrier, or the one open receivable; never those of
// a cancelled or denied sale, which are out of collection even where an earlier version left them open.
std::vector<int32_t> ContasBoleto(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                                  int32_t pNroPedido, int32_t pNroLancto) {
    platform::db::Query contas(pDataBase, pTransaction);
    if (pNroLancto < 1) {
        contas.setSql(
            "select CR.NROLANCTO, CR.CODBANCO from CONTASRECEBER CR join PEDIDOS P on P.NROVENDA = CR.NROVENDA "
            "where P.NROPEDIDO = :NROPEDIDO and CR.SITUACAO = 'A' and CR.CODPORTADOR = P.CODPORTADOR " +
            std::string(documents::kVendaEmCobranca) + " order by CR.NROLANCTO");
        contas.set("NROPEDIDO", pNroPedido);
    } else {
        contas.setSql(
            "select CR.NROLANCTO, CR.CODBANCO from CONTASRECEBER CR "
            "where CR.NROLANCTO = :NROLANCTO and CR.SITUACAO = 'A' " +
            std::string(documents::kVendaEmCobranca));
        contas.set("NROLANCTO", pNroLancto);
    }
    std::vector<int32_t> lanctos;
    for (auto& r : contas.rows()) lanctos.push_back(r.field("NROLANCTO").asInt());
    return lanctos;
}

// Renders the receivables' boletos in order, appending each to pLista; a failure leaves pLista
// with those rendered before it.
void RenderizarBoletos(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                       const std::string& pPasta, const std::vector<int32_t>& pLanctos, bool pGerarPDF, bool pGerarJPG,
                       nlohmann::json& pLista) {
    documents::TBoletoAux boletos(pDataBase, "");
    boletos.EnderecosBancos = documents::LerEnderecosBancos(platform::settings::executableFolder().string());
    platform::db::DataSet dsBoleto(pDataBase, pTransaction, "QryBoletos");
    for (const int32_t lancto : pLanctos) {
        // The filter carries a number only.
        boletos.Pesquisar(dsBoleto, " and CR.NROLANCTO = " + std::to_string(lancto));
        const std::string texto = boletos.Visualizar(dsBoleto, false, false, platform::Date{}, false, false, false,
                                                     true, pPasta, pGerarPDF, "C", pGerarJPG, false);
        if (texto.empty()) continue;
        pLista.push_back(nlohmann::json::parse(Ascii(texto)));
    }
}

std::string Boletos(nlohmann::json pLista) {
    nlohmann::json resultado;
    resultado["Boletos"] = std::move(pLista);
    return resultado.dump();
}

}  // namespace

std::string TPravik::GetBoleto(int32_t pNroPedido, bool pGerarPDF, int32_t pNroLancto, bool pGerarJPG) {
    if (pNroPedido == 0 && pNroLancto == 0)
        throw platform::Exception("GetBoleto: Falta informar nº do pedido ou nº do lancto");
    const std::vector<int32_t> lanctos = ContasBoleto(DataBase(), Transaction(), pNroPedido, pNroLancto);
    if (lanctos.empty()) throw platform::Exception("Boletos não localizados");
    nlohmann::json lista = nlohmann::json::array();
    RenderizarBoletos(DataBase(), Transaction(), ConfigIni().wLocalNFes_, lanctos, pGerarPDF, pGerarJPG, lista);
    return Boletos(std::move(lista));
}

std::string TPravik::ListarBoletosJSON(int32_t pNroPedido) {
    nlohmann::json lista = nlohmann::json::array();
    try {
        RenderizarBoletos(DataBase(), Transaction(), ConfigIni().wLocalNFes_,
                          ContasBoleto(DataBase(), Transaction(), pNroPedido, 0), true, false, lista);
    } catch (const std::exception&) {
        // the list ends where the failure came
    }
    return Boletos(std::move(lista));
}

// The order's boletos written as files in the installation's invoice folder, once its invoice is printed.
std::string TPravik::BoletosDaNotaImpressa(int32_t pNroPedido, bool pGerarPDF, bool pGerarJPG) {
    NotaImpressaDoPedido(pNroPedido);
    return GetBoleto(pNroPedido, pGerarPDF, 0, pGerarJPG);
}

std::string TPravik::GerarPDFBoleto(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                                    const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::GerarPDFBoleto);
    return ComRotulo("GerarPDFBoleto", [&] { return BoletosDaNotaImpressa(pNroPedido, true, false); });
}

std::string TPravik::GerarJPGBoleto(const std::string& pUsuario, const std::string& pSenha, int32_t pNroPedido,
                                    const std::string& pURL) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::GerarJPGBoleto);
    return BoletosDaNotaImpressa(pNroPedido, false, true);
}

}  // namespace quenzo
