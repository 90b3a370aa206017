#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/BoletoWS.h"
#include "boleto/registration/driver/OAuth.h"
#include "tests/support/HttpStandIn.h"
#include "platform/crypto/Base64.h"

using namespace boleto::registro;
using testsupport::HttpStandIn;

namespace {

struct OAuth : ::testing::Test {
    HttpStandIn servidor;
    TVuziBoleto b;
    THTTPSend http;
    void SetUp() override {
        b.Cedente().CedenteWS.ClientID = "meu-cliente";
        b.Cedente().CedenteWS.ClientSecret = "meu-segredo";
        b.Cedente().CedenteWS.Scope = "cobrancas.boletos-requisicao";
    }
    TOAuth Novo() {
        TOAuth o(&http, b);
        o.SetURL(servidor.url("/oauth/token"));
        o.ParamsOAuth = "grant_type=client_credentials&scope=cobrancas.boletos-requisicao";
        return o;
    }
};

using apoio::Mensagem;

}  // namespace

TEST_F(OAuth, TokenComBasicNaQueryEReusoAteExpirar) {
    servidor.answer({200, R"({"access_token":"abc123","token_type":"Bearer","expires_in":60})"});
    TOAuth o = Novo();
    EXPECT_TRUE(o.GerarToken());
    EXPECT_EQ(o.Token(), "abc123");
    EXPECT_GT(o.Expire(), Agora());
    EXPECT_TRUE(o.GerarToken());  // a minute ahead: reused
    auto pedidos = servidor.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.header("Authorization"), "Basic " + platform::crypto::encodeBase64("meu-cliente:meu-segredo"));
    EXPECT_EQ(p.contentType, "application/x-www-form-urlencoded");
    EXPECT_TRUE(p.body.empty());
    ASSERT_EQ(p.arguments.size(), 2u);
    EXPECT_EQ(p.arguments[0], (std::pair<std::string, std::string>{"grant_type", "client_credentials"}));
}

TEST_F(OAuth, CorpoSemAuthorizationECabecalhosExtras) {
    servidor.answer({201, R"({"ACCESS_TOKEN":"x","expires_in":300})"});
    TOAuth o = Novo();
    o.Payload = true;
    o.AuthorizationType = TpAuthorizationType::atNoAuth;
    o.AddHeaderParam("client_id", "meu-cliente").AddHeaderParam("X-Extra", "1");
    EXPECT_TRUE(o.GerarToken());
    EXPECT_EQ(o.Token(), "x");  // member names without regard to case
    const auto p = servidor.requests().at(0);
    EXPECT_EQ(p.body, "grant_type=client_credentials&scope=cobrancas.boletos-requisicao");
    EXPECT_EQ(p.header("Authorization"), "");
    EXPECT_EQ(p.header("client_id"), "meu-cliente");
    EXPECT_EQ(p.header("X-Extra"), "1");
    EXPECT_TRUE(p.arguments.empty());
}

TEST_F(OAuth, SemExpiracaoPedeDeNovo) {
    servidor.answer({200, R"({"access_token":"uma-vez"})"});
    TOAuth o = Novo();
    EXPECT_TRUE(o.GerarToken());
    EXPECT_EQ(o.Expire(), kDataVazia);
    EXPECT_TRUE(o.GerarToken());
    EXPECT_EQ(servidor.requests().size(), 2u);
}

TEST_F(OAuth, TextosDeErro) {
    struct Caso {
        unsigned status;
        const char* corpo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {401, R"({"error":"invalid_client","error_description":"Cliente desconhecido"})",
         "Falha na Autenticação: HTTP_Code=401 Erro=Cliente desconhecido"},
        {401, R"({"error_title":"Acesso negado"})", "Falha na Autenticação: HTTP_Code=401 Erro=Acesso negado"},
        {403, R"({"outro":1})", "Falha na Autenticação: HTTP_Code=403 Erro="},
        {200, "<html>manutencao</html>", "Falha na Autenticação: HTTP_Code=200 Erro=<html>manutencao</html>"},
    };
    for (const auto& c : casos) {
        servidor.answer({c.status, c.corpo});
        TOAuth o = Novo();
        EXPECT_EQ(Mensagem([&] { o.GerarToken(); }), c.mensagem) << c.corpo;
        EXPECT_TRUE(o.Token().empty());
    }
    TOAuth semUrl(&http, b);
    EXPECT_EQ(Mensagem([&] { semUrl.GerarToken(); }),
              "Falha na Autenticação: Método de Autenticação inválido. URL não definida!");
    b.Cedente().CedenteWS.ClientSecret.clear();
    TOAuth semSegredo = Novo();
    EXPECT_EQ(Mensagem([&] { semSegredo.GerarToken(); }), "Client_Secret não Informado");
    b.Cedente().CedenteWS.ClientID.clear();
    b.Cedente().CedenteWS.Scope.clear();
    TOAuth semId = Novo();
    EXPECT_EQ(Mensagem([&] { semId.GerarToken(); }), "Client_ID não Informado");
    EXPECT_EQ(Mensagem([&] { (void)semId.Scope(); }), "Scope não Informado");
    EXPECT_EQ(semId.GrantType(), "client_credentials");
    b.Cedente().CedenteWS.ClientID = "a";
    b.Cedente().CedenteWS.ClientSecret = "b";
    TOAuth semHttp2(nullptr, b);
    EXPECT_EQ(Mensagem([&] { semHttp2.GerarToken(); }), "TOAuthMetodo DFeSSL nao Implementado ");
}

TEST_F(OAuth, EventosDoComponente) {
    int antes = 0;
    std::string visto;
    b.OnAntesAutenticar = [&](std::string& token, TDateTime& validade) {
        ++antes;
        token = "guardado";
        validade = SomarDias(Agora(), 1);
    };
    b.OnDepoisAutenticar = [&](const std::string& token, TDateTime) { visto = token; };
    TOAuth o = Novo();
    EXPECT_TRUE(o.GerarToken());
    EXPECT_EQ(o.Token(), "guardado");
    EXPECT_EQ(visto, "guardado");
    EXPECT_EQ(antes, 1);
    EXPECT_TRUE(servidor.requests().empty());
}

TEST(PEM, ConvertidoParaDER) {
    bool pem = false;
    const std::string der = PEMParaDER("-----BEGIN PRIVATE KEY-----\nAAEC\nAw==\n-----END PRIVATE KEY-----\n", pem);
    EXPECT_TRUE(pem);
    EXPECT_EQ(der, std::string("\x00\x01\x02\x03", 4));
    EXPECT_EQ(PEMParaDER("binario", pem), "binario");
    EXPECT_FALSE(pem);
}
