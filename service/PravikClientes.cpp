// The customer operations of the sales service: the prospective client's document check and the
// credit-limit refresh through the relay on the server.
#include "service/PravikClientes.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/httpclient/HttpClient.h"
#include "foundation/Criptografia.h"
#include "service/PravikImpl.h"
#include "service/UBuscarSefazAux.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"
#include "documents/USefazServico.h"
#include "service/UValidacoes.h"

namespace quenzo {

namespace {

// Pascal's Copy over Pos positions: 1-based start (below 1 counts as 1), a negative count is empty.
std::string Copiar(std::string_view texto, std::ptrdiff_t inicio, std::ptrdiff_t quantidade) {
    // The start is checked before substr, which throws when the position lies beyond the end. A
    // count that runs past the end is simply cut there.
    if (inicio < 1) inicio = 1;
    if (quantidade <= 0 || inicio > static_cast<std::ptrdiff_t>(texto.size())) return {};
    return std::string(texto.substr(static_cast<std::size_t>(inicio - 1), static_cast<std::size_t>(quantidade)));
}
// Pascal's Pos: 1-based, 0 when absent.
std::ptrdiff_t Posicao(std::string_view nome, std::string_view texto) {
    const auto p = texto.find(nome);
    return p == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(p) + 1;
}

// Appends valor as a quoted JSON string. Bytes from 0x80 up pass unchanged, so UTF-8 input stays
// UTF-8.
void EscreverTextoJson(std::string& saida, std::string_view valor, bool barras) {
    saida += '"';
    for (const char c : valor) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"') saida += "\\\"";
        else if (c == '\\') saida += "\\\\";
        else if (c == '/' && barras) saida += "\\/";
        else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            saida += esc;
        } else saida += c;
    }
    saida += '"';
}

}  // namespace

// The member initializers of TRelayCredito serve as the defaults: each one is passed as the
// fallback for its own key.
TRelayCredito LerRelayCredito(const platform::settings::ServiceSettings& pConfiguracao) {
    using platform::settings::kSection;
    const auto& ini = pConfiguracao.file();
    TRelayCredito r;
    r.Url = ini.readString(kSection, kChaveRelayCredito, r.Url);
    const auto ms = [&](std::string_view chave, std::chrono::milliseconds padrao) {
        // Zero and negative times also fall back to the default, so a setting of 0 cannot switch a
        // timeout off.
        const auto v = ini.readInteger(kSection, chave, padrao.count());
        return v > 0 ? std::chrono::milliseconds(v) : padrao;
    };
    r.TempoConexao = ms(kChaveRelayCreditoConexao, r.TempoConexao);
    r.TempoTotal = ms(kChaveRelayCreditoTempo, r.TempoTotal);
    return r;
}

std::string CorpoRelayCredito(std::string_view pUsuario, std::string_view pSenha, std::string_view pUrl) {
    std::string corpo = "{\"usuario\": ";
    EscreverTextoJson(corpo, pUsuario, false);
    corpo += ", \"senha\": ";
    EscreverTextoJson(corpo, pSenha, false);
    corpo += ", \"url\": ";
    EscreverTextoJson(corpo, pUrl, true);
    return corpo + "}";
}

// Fixed offsets step over the name, its closing quote and the colon (13 + 2 and 14 + 2), and the
// count leaves out the comma and the quote before the next name. In
// {"LIMITECLIENTE":500.00,"CREDITOCLIENTE":120.50,"NOME":... the names stand at 3, 26 and 50, so
// the limit is 26 - 3 - 17 = 6 characters from position 18, "500.00". When the name that ends a
// value is absent, the count is negative and the text empty, which ValorCredito reads as 0.
TCreditoCliente ExtrairCreditoCliente(std::string_view pResposta) {
    const std::ptrdiff_t limite = Posicao("LIMITECLIENTE", pResposta);
    const std::ptrdiff_t credito = Posicao("CREDITOCLIENTE", pResposta);
    const std::ptrdiff_t nome = Posicao("NOME", pResposta);
    return {Copiar(pResposta, limite + 15, credito - limite - 17),
            Copiar(pResposta, credito + 16, nome - credito - 18)};
}

double ValorCredito(std::string_view pTexto) {
    while (!pTexto.empty() && (pTexto.front() == ' ' || pTexto.front() == '\t')) pTexto.remove_prefix(1);
    while (!pTexto.empty() && (pTexto.back() == ' ' || pTexto.back() == '\t')) pTexto.remove_suffix(1);
    // from_chars takes no leading "+", so it is removed here. The second sign check keeps "+-5"
    // from being read as -5.
    if (!pTexto.empty() && pTexto.front() == '+') {
        pTexto.remove_prefix(1);
        if (!pTexto.empty() && (pTexto.front() == '+' || pTexto.front() == '-')) return 0;
    }
    double v = 0;
    const auto [fim, erro] = std::from_chars(pTexto.data(), pTexto.data() + pTexto.size(), v);
    // The number must use up the whole text: "12,50" stops at the comma and gives 0. from_chars
    // also accepts "inf" and "nan", which isfinite turns away.
    if (erro != std::errc() || fim != pTexto.data() + pTexto.size() || !std::isfinite(v)) return 0;
    return v;
}

std::string TPravik::ValidarCliente(const std::string& pUsuario, const std::string& pSenha, const std::string& pCPFCNPJ,
                                    const std::string& pURL) {
    // The reply is a constant, so a refused document can reach the caller only as an exception
    // from the check.
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TBuscarSefazAux busca(DataBase(), Transaction(), ConfigIni().wLocalNFes_);
    busca.ValidarCliente(pCPFCNPJ, "CLIENTES", false);
    return R"({"ValidarCliente":[{"ClienteValido":"T"}]})";
}

// The taxpayer's register entry at SEFAZ, with the installation's city and neighbourhood codes; a
// neighbourhood the installation lacks is created (and kept).
std::string TPravik::BuscaSefaz(const std::string& pUsuario, const std::string& pSenha, const std::string& pCPFCNPJ,
                                const std::string& pUF, const std::string& pURL, bool pConsulta) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    TravarProcesso(faixas::BuscaSefaz);
    platform::db::Query q(DataBase(), Transaction());
    q.setSql("SELECT CODEMPRESA FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR");
    // A user name that is no number searches for seller 0. No such seller, or one without a
    // company, means company 1.
    q.set("CODVENDEDOR", StrToIntPlataforma(pUsuario).value_or(0));
    q.open();
    const std::int32_t empresa = q.eof() || q.field("CODEMPRESA").isNull() ? 1 : q.field("CODEMPRESA").asInt();
    q.close();

    TBuscarSefazAux busca(DataBase(), Transaction(), ConfigIni().wLocalNFes_);
    busca.Configurar(documents::LerSefazServico(Configuracao()), Configuracao().scramblerKey());
    // e is held by reference until the answer is built, so busca has to stay in scope as long as e
    // is read.
    const nfe::TInfCadCollectionItem& e = busca.BuscarSefaz(pCPFCNPJ, "CLIENTES", pUF, empresa, pConsulta);

    // The city is looked up by its IBGE code first, and by name and state only if that finds
    // nothing. When both miss, the answer carries code 0; no city is created, unlike the
    // neighbourhood below.
    std::int32_t cidade = 0;
    if (e.cMun > 0) {
        q.setSql("SELECT FIRST 1 CODCIDADE FROM CIDADES WHERE CODIBGE = :CODIBGE");
        q.set("CODIBGE", std::int32_t{e.cMun});
        q.open();
        if (!q.eof()) cidade = q.field("CODCIDADE").asInt();
        q.close();
    }
    if (cidade <= 0 && !e.xMun.empty()) {
        q.setSql(
            "SELECT FIRST 1 CODCIDADE FROM CIDADES WHERE UPPER(CIDADE) = UPPER(CAST(:CIDADE AS VARCHAR(255)))"
            " AND UF = CAST(:UF AS VARCHAR(255))");
        q.set("CIDADE", platform::text::upper(e.xMun)).set("UF", platform::text::upper(e.UF));
        q.open();
        if (!q.eof()) cidade = q.field("CODCIDADE").asInt();
        q.close();
    }
    if (cidade < 0) cidade = 0;

    // Search and insert use the same shortened name. Searching with the full name would miss a row
    // stored in its cut form and insert another one at each lookup.
    const std::string nomeBairro = platform::text::leftChars(e.xBairro, 35);
    q.setSql(
        "SELECT FIRST 1 CODBAIRRO, DESCRICAO FROM BAIRROS"
        " WHERE UPPER(DESCRICAO) = UPPER(CAST(:DESCRICAO AS VARCHAR(255)))");
    q.set("DESCRICAO", platform::text::upper(nomeBairro));
    q.open();
    std::int32_t bairro = q.eof() ? 0 : q.field("CODBAIRRO").asInt();
    // An existing row answers with its own stored spelling, and a new one with the shortened name.
    // The field has to be read before the close.
    std::string descricaoBairro = bairro >= 1 ? q.field("DESCRICAO").asString() : nomeBairro;
    q.close();
    if (bairro < 1) {
        // Highest code plus one, handed out once even to lookups running at the same time.
        bairro = TDadosAux(DataBase(), Transaction()).ProxCod("BAIRROS", "CODBAIRRO");
        q.setSql("INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (:CODBAIRRO, :DESCRICAO)");
        q.set("CODBAIRRO", bairro).set("DESCRICAO", nomeBairro);
        q.execute();
    }

    // ordered_json keeps the fields in the order they are assigned here; plain nlohmann::json
    // would sort them by name. The numeric codes are sent as strings.
    nlohmann::ordered_json item;
    item["IE"] = e.IE;
    item["CNPJ"] = e.CNPJ;
    item["CPF"] = e.CPF;
    item["UF"] = e.UF;
    item["xNome"] = e.xNome;
    item["xFant"] = e.xFant;
    item["xRegApur"] = e.xRegApur;
    item["xLgr"] = e.xLgr;
    item["nro"] = e.nro;
    item["xCpl"] = e.xCpl;
    item["cMun"] = std::to_string(e.cMun);
    item["xMun"] = e.xMun;
    item["CEP"] = std::to_string(e.CEP);
    item["cSit"] = std::to_string(e.cSit);
    item["CodCidade"] = std::to_string(cidade);
    item["CodBairro"] = std::to_string(bairro);
    item["xBairro"] = descricaoBairro;
    nlohmann::ordered_json resposta;
    resposta["BuscarSefaz"] = nlohmann::ordered_json::array({item});
    // dump throws on text that is not valid UTF-8, so it runs before the commit: a failure there
    // leaves a new neighbourhood uncommitted.
    const std::string json = resposta.dump();
    Transaction().commitRetaining();
    return json;
}

// The relay on the server asks the outside credit service for the client's limit and available
// credit; both are written back and the relay's answer is handed on.
std::string TPravik::AtualizaLimiteCreditoCli(const std::string& pUsuario, const std::string& pSenha,
                                              const std::string& pURL, int32_t pCodCliente, int32_t) {
    AbrirConexao(pURL);
    ValidarUsuario(pUsuario, pSenha);
    const TRelayCredito relay = LerRelayCredito(Configuracao());

    platform::db::Query q(DataBase(), Transaction());
    q.setSql("SELECT FIRST 1 API_LIMITE_CREDITO_URL, API_LIMITE_CREDITO_KEY, API_LIMITE_CREDITO_USER FROM CONFIG");
    q.open();
    const std::string endereco = q.field("API_LIMITE_CREDITO_URL").asString();
    const std::string usuario = q.field("API_LIMITE_CREDITO_USER").asString();
    const std::string chave =
        Criptografar("D", q.field("API_LIMITE_CREDITO_KEY").asString(), Configuracao().scramblerKey());
    q.close();

    // An unknown client would be asked for as code 0, another client's figures.
    q.setSql("SELECT CODINTEGR_TOTVS FROM CLIENTES WHERE CODCLIENTE = :CODCLIENTE");
    q.set("CODCLIENTE", pCodCliente);
    q.open();
    if (q.eof()) throw platform::Exception("Cliente não cadastrado");
    // The service address is the configured base, a slash and the client's integration code, so
    // code 4711 ends it in "/4711". It travels inside the relay's request body; the call itself
    // goes to relay.Url.
    const std::string servico = endereco + "/" + std::to_string(q.field("CODINTEGR_TOTVS").asInt64());
    q.close();

    platform::http::PostOptions opcoes;
    opcoes.contentType = "application/json";
    opcoes.connectTimeout = relay.TempoConexao;
    opcoes.timeout = relay.TempoTotal;
    const platform::http::HttpAnswer resposta =
        platform::http::post(relay.Url, CorpoRelayCredito(usuario, chave, servico), opcoes);
    // Both checks come before the updates, so a failed or unreadable answer leaves the stored
    // figures as they were.
    if (resposta.status != 200) throw platform::Exception("ResponseCode " + std::to_string(resposta.status));
    // The answer goes into ours as it stands: text that is no JSON would break it.
    if (!nlohmann::json::accept(resposta.body))
        throw platform::Exception("A resposta do serviço de limite de crédito não é um JSON válido");

    const TCreditoCliente credito = ExtrairCreditoCliente(resposta.body);
    // The two tables share the column name CREDITOCLIENTE but hold different figures: the limit
    // goes to CLIENTES, the available credit to CLIENTES_CREDITO. IS DISTINCT FROM also treats
    // null as a difference, so a client without a figure yet is updated while an equal one is left
    // alone.
    q.setSql(
        "UPDATE CLIENTES SET CREDITOCLIENTE = :LIMITE"
        " WHERE CODCLIENTE = :CODCLIENTE AND CREDITOCLIENTE IS DISTINCT FROM :LIMITE");
    q.set("LIMITE", ValorCredito(credito.Limite)).set("CODCLIENTE", pCodCliente);
    q.execute();
    // The same condition keeps DATAHORACRED at the time of the last actual change. This is an
    // update only: a client with no row in CLIENTES_CREDITO does not get one.
    q.setSql(
        "UPDATE CLIENTES_CREDITO SET CREDITOCLIENTE = :CREDITO, DATAHORACRED = CURRENT_TIMESTAMP"
        " WHERE CODCLIENTE = :CODCLIENTE AND CREDITOCLIENTE IS DISTINCT FROM :CREDITO");
    q.set("CREDITO", ValorCredito(credito.Credito)).set("CODCLIENTE", pCodCliente);
    q.execute();
    Transaction().commitRetaining();
    // The body was accepted as JSON above, so wrapping it as the single array element gives valid
    // JSON again.
    return "{\"items\":[" + resposta.body + "]}";
}

}  // namespace quenzo
