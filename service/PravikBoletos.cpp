// The boleto operations of the sales service: the boletos of an order or of one receivable as the
// JSON the device draws, and written as PDF or JPG files.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "documents/UBoletoAux.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/settings/ServiceSettings.h"
#include "service/PravikImpl.h"

namespace quenzo {

namespace {

// Every character outside 7-bit ASCII becomes one "?".
std::string Ascii(const std::string& texto) {
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            r += static_cast<char>(c);
            continue;
        }
        r += '?';
        // skip the continuation bytes of a UTF-8 sequence
        while (i + 1 < texto.size() && (static_cast<unsigned char>(texto[i + 1]) & 0xC0) == 0x80) ++i;
    }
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
    return GetBoleto(0, false, pNrolancto, false);
}

std::string TPravik::GetBoleto(int32_t pNroPedido, bool pGerarPDF, int32_t pNroLancto, bool pGerarJPG) {
    if (pNroPedido == 0 && pNroLancto == 0)
        throw platform::Exception("GetBoleto: Falta informar nº do pedido ou nº do lancto");
    platform::db::Query contas(DataBase(), Transaction());
    if (pNroLancto < 1) {
        contas.setSql(
            "select CR.NROLANCTO, CR.CODBANCO from CONTASRECEBER CR join PEDIDOS P on P.NROVENDA = CR.NROVENDA "
            "where P.NROPEDIDO = :NROPEDIDO and CR.SITUACAO = 'A' and CR.CODPORTADOR = P.CODPORTADOR "
            "order by CR.NROLANCTO");
        contas.set("NROPEDIDO", pNroPedido);
    } else {
        contas.setSql(
            "select CR.NROLANCTO, CR.CODBANCO from CONTASRECEBER CR "
            "where CR.NROLANCTO = :NROLANCTO and CR.SITUACAO = 'A'");
        contas.set("NROLANCTO", pNroLancto);
    }
    std::vector<int32_t> lanctos;
    for (auto& r : contas.rows()) lanctos.push_back(r.field("NROLANCTO").asInt());
    if (lanctos.empty()) throw platform::Exception("Boletos não localizados");

    documents::TBoletoAux boletos(DataBase(), "");
    boletos.EnderecosBancos = documents::LerEnderecosBancos(platform::settings::executableFolder().string());
    platform::db::DataSet dsBoleto(DataBase(), Transaction(), "QryBoletos");
    nlohmann::json lista = nlohmann::json::array();
    for (const int32_t lancto : lanctos) {
        // The filter carries a number only.
        boletos.Pesquisar(dsBoleto, " and CR.NROLANCTO = " + std::to_string(lancto));
        const std::string texto = boletos.Visualizar(dsBoleto, false, false, platform::Date{}, false, false, false,
                                                     true, ConfigIni().wLocalNFes_, pGerarPDF, "C", pGerarJPG, false);
        if (texto.empty()) continue;
        lista.push_back(nlohmann::json::parse(Ascii(texto)));
    }
    nlohmann::json resultado;
    resultado["Boletos"] = std::move(lista);
    return resultado.dump();
}

// The order's boletos written as files in the installation's invoice folder, once its invoice is printed.
std::string TPravik::BoletosDaNotaImpressa(int32_t pNroPedido, bool pGerarPDF, bool pGerarJPG) {
    platform::db::Query venda(DataBase(), Transaction());
    venda.setSql(
        "select V.NROVENDA, V.CHAVEACESSO, V.SITUACAO, V.CODEMPRESA from PEDIDOS P "
        "join VENDAS V on V.NROVENDA = P.NROVENDA where P.NROPEDIDO = :NROPEDIDO");
    venda.set("NROPEDIDO", pNroPedido);
    venda.open();
    if (venda.eof())
        throw platform::Exception("Nota Fiscal do pedido " + std::to_string(pNroPedido) + " não encontrada!");
    if (venda.field("SITUACAO").asString() != "I")
        throw platform::Exception("Situação da nota fiscal " + std::to_string(venda.field("NROVENDA").asInt()) +
                                  " deve ser impressa!");
    venda.close();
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
