// The OAuth pairs over one send of two titles: a token still valid serves both, one that expired
// after the first title is asked for again, a renewal the bank refuses stops the second title
// before it is sent; replies carrying members the pairs do not know are read, not refused.
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

struct Par {
    const char* nome;
    TVuziTipoCobranca tipo;
    const char* versao;
    const char* token;     // path of its token request
    const char* registro;  // path of its registration
    const char* resposta;  // the bank's acceptance, with members the pair does not read
    const char* linha;     // the digitable line it carries
};

const Par kPares[] = {
    {"Itaú", TVuziTipoCobranca::cobItau, "V2", "/api/oauth/token", "/cash_management/v2/boletos",
     R"({"dado_boleto":{"novo_grupo":{"a":[1,2]},"dados_individuais_boleto":[{"numero_nosso_numero":"00000077",)"
     R"("codigo_barras":"3419","numero_linha_digitavel":"34191.0900","campo_futuro":[{"x":null}]}]},)"
     R"("links":[{"rel":"self"}],"versao_api":2.1})",
     "34191.0900"},
    {"Santander", TVuziTipoCobranca::cobSantander, "V1", "/auth/oauth/v2/token",
     "/collection_bill_management/v2/workspaces/ws-1/bank_slips",
     R"({"bankNumber":"000000000077","barCode":"0339","digitableLine":"03399.1234","payer":{"name":"Mercado",)"
     R"("novoDado":{"x":1}},"workspaceData":[1,"a",null],"_links":{"self":"/x"}})",
     "03399.1234"},
    {"Inter", TVuziTipoCobranca::cobBancoInter, "", "/oauth/v2/token", "/cobranca/v2/boletos",
     R"({"seuNumero":"S-1","nossoNumero":"00000000077","codigoBarras":"0779","linhaDigitavel":"07790.0001",)"
     R"("pix":{"txid":"T","qrcode":"000201"},"historico":[]})",
     "07790.0001"},
};

HttpStandIn::Answer Token(int validade) {
    return {200, R"({"access_token":"tk)" + std::to_string(validade) + R"(","token_type":"Bearer","expires_in":)" +
                     std::to_string(validade) + "}"};
}

void Preparar(TVuziBoleto& b, const Par& par, const std::string& url) {
    TVuziCedente& c = b.Cedente();
    c.Nome = "Distribuidora";
    b.Banco().SetTipoCobranca(par.tipo);
    c.SetAgencia("1500");
    c.AgenciaDigito = "0";
    c.SetConta("05555");
    c.ContaDigito = "1";
    c.Convenio = "1234567";
    c.CedenteWS.ClientID = "cliente";
    c.CedenteWS.ClientSecret = "segredo";
    c.CedenteWS.KeyUser = "ws-1";
    c.CedenteWS.Scope = "boleto-cobranca.write";
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Ambiente = TpcnTipoAmbiente::taProducao;
    ws.VersaoDF = par.versao;
    for (const char* k : {"Itau.API", "Itau.Token", "Santander.API", "Inter.API"}) ws.Enderecos[k] = url;
    for (const char* n : {"77", "78"}) {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetCarteira("109");
        t.SetNossoNumero(n);
        t.SeuNumero = std::string("S-") + n;
        t.NumeroDocumento = n;
        t.DataDocumento = makeTimestamp(2030, 12, 1);
        t.SetVencimento(makeTimestamp(2030, 12, 31));
        t.SetValorDocumento(Currency::parse("150.5"));
        t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaMensal;
        t.Sacado().CNPJCPF = "11.222.333/0001-81";
        t.Sacado().NomeSacado = "Mercado";
        t.Sacado().Logradouro = "Rua A";
        t.Sacado().Numero = "10";
        t.Sacado().Bairro = "Centro";
        t.Sacado().Cidade = "Curitiba";
        t.Sacado().UF = "PR";
        t.Sacado().CEP = "80010-000";
    }
}

}  // namespace

TEST(TokensDosPares, ValidoServeOsDoisVencidoEPedidoDeNovoRecusadoParaOSegundo) {
    for (const Par& par : kPares) {
        SCOPED_TRACE(par.nome);
        struct Caso {
            const char* caso;
            std::vector<HttpStandIn::Answer> tokens;
            std::vector<std::string> autorizacoes;  // of the registrations sent
            const char* falha;
        };
        const Caso casos[] = {
            {"válido", {Token(600)}, {"Bearer tk600", "Bearer tk600"}, nullptr},
            {"vencido", {Token(0), Token(600)}, {"Bearer tk0", "Bearer tk600"}, nullptr},
            {"renovação recusada",
             {Token(0), {401, R"({"error":"invalid_client","error_description":"Cliente bloqueado"})"}},
             {"Bearer tk0"},
             "Falha na Autenticação: HTTP_Code=401 Erro=Cliente bloqueado"},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.caso);
            HttpStandIn banco;
            TVuziBoleto b;
            Preparar(b, par, banco.url(""));
            banco.answer(par.token, c.tokens);
            banco.answer(par.registro, {{200, par.resposta}});
            const std::string falha = Mensagem([&] { b.Enviar(); });
            if (c.falha != nullptr) {
                EXPECT_NE(falha.find(c.falha), std::string::npos) << falha;
            } else {
                EXPECT_EQ(falha, "(nada)");
            }

            std::vector<std::string> autorizacoes;
            int tokens = 0;
            for (const auto& p : banco.requests()) {
                if (p.path == par.token) ++tokens;
                else if (p.path == par.registro) autorizacoes.push_back(p.header("Authorization"));
                else ADD_FAILURE() << p.path;
            }
            EXPECT_EQ(autorizacoes, c.autorizacoes);
            EXPECT_EQ(tokens, static_cast<int>(c.tokens.size()));
            // Each title the bank took reads its answer past the members the pair does not know.
            for (std::size_t i = 0; i < c.autorizacoes.size(); ++i)
                EXPECT_EQ(b.ListadeBoletos()[static_cast<int>(i)].RetornoWeb().DadosRet.TituloRet.LinhaDig, par.linha);
            if (c.falha != nullptr) {
                EXPECT_EQ(b.ListadeBoletos()[1].RetornoWeb().DadosRet.TituloRet.LinhaDig, "")
                    << "the second is not sent";
            }
        }
    }
}
