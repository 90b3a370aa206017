#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/SantanderSOAP.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

const std::string kImpl = "http://impl.webservice.ymb.app.bsbr.altec.com/";

struct SantanderSOAP : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.SetAgencia("3567");
        c.AgenciaDigito = "0";
        c.SetConta("13000011");
        c.ContaDigito = "1";
        c.CedenteWS.ClientID = "ESTACAO1";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobSantander);  // service version "1.2": this service
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.Enderecos["Santander.SOAP.Registro"] = banco.url("");
        ws.Enderecos["Santander.SOAP.Ticket"] = banco.url("/tk");
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.DataDocumento = makeTimestamp(2026, 12, 1);
        t.SetVencimento(makeTimestamp(2030, 12, 31));
        t.SetValorDocumento(Currency::parse("150.5"));
        t.NumeroDocumento = "1234";
        t.SetParcela(2);
        t.Mensagem = {"TICKET-ABC123=="};
        apoio::PagadorEmpresa(t.Sacado());
        return t;
    }
};

}  // namespace

TEST_F(SantanderSOAP, RegistroComOTicketEAResposta) {
    TVuziTitulo& t = Titulo();
    banco.answer({200,
                  R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
                  R"(<ns2:registraTituloResponse xmlns:ns2="http://impl.webservice.ymb.app.bsbr.altec.com/"><return>)"
                  R"(<descricaoErro>00000 - Título registrado em cobrança</descricaoErro><dtNsu>01122026</dtNsu>)"
                  R"(<estacao>ESTACAO1</estacao><nsu>12342</nsu><situacao>00</situacao><titulo>)"
                  R"(<cdBarra>03399313800000150509000000001014000000101</cdBarra>)"
                  R"(<linDig>03399000090000000101440000001010931380000015050</linDig>)"
                  R"(<nossoNumero>0000000001014</nossoNumero></titulo><tpAmbiente>T</tpAmbiente></return>)"
                  R"(</ns2:registraTituloResponse></soapenv:Body></soapenv:Envelope>)",
                  "text/xml"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.path, "/ymbsrv/CobrancaV3EndpointService");
    EXPECT_EQ(p.header("SOAPAction"), "\"INCLUI_BOLETO\"");
    EXPECT_EQ(p.contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(apoio::ErrosDoEsquema("santander-registro.xsd", p.body), "") << p.body;
    EXPECT_EQ(p.body,
              "<soapenv:Envelope xmlns:impl=\"" + kImpl +
                  "\" xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" ><soapenv:Header/><soapenv:Body>"
                  "<impl:registraTitulo><dto><dtNsu>01122026</dtNsu><estacao>ESTACAO1</estacao><nsu>12342</nsu>"
                  "<ticket>TICKET-ABC123==</ticket><tpAmbiente>T</tpAmbiente></dto></impl:registraTitulo>"
                  "</soapenv:Body></soapenv:Envelope>");
    const auto& r = t.RetornoWeb();
    EXPECT_EQ(r.HTTPResultCode, 200);
    EXPECT_EQ(r.DadosRet.ControleNegocial.NSU, "12342");
    EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "0000000001014");
    EXPECT_EQ(r.DadosRet.IDBoleto.LinhaDig, "03399000090000000101440000001010931380000015050");
    EXPECT_EQ(r.DadosRet.IDBoleto.CodBarras, "03399313800000150509000000001014000000101");
    EXPECT_EQ(r.DadosRet.Excecao, "00000 - Título registrado em cobrança");
    EXPECT_EQ(r.ListaRejeicao().Count(), 0);

    // Production reaches the same endpoint; only the environment letter differs.
    b.Configuracoes().WebService.Ambiente = TpcnTipoAmbiente::taProducao;
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(banco.requests().back().path, "/ymbsrv/CobrancaV3EndpointService");
    EXPECT_NE(banco.requests().back().body.find("<tpAmbiente>P</tpAmbiente>"), std::string::npos);
}

TEST_F(SantanderSOAP, TicketBaixaEMensagemVazia) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpTicket;
    banco.answer(
        {200,
         R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
         R"(<ns2:create_ticketResponse xmlns:ns2="http://impl.webservice.dl.app.bsbr.altec.com/"><TicketResponse>)"
         R"(<message/><retCode>0</retCode><ticket>BgtSvm5Y8q==</ticket></TicketResponse>)"
         R"(</ns2:create_ticketResponse></soapenv:Body></soapenv:Envelope>)",
         "text/xml"});
    EXPECT_TRUE(b.Enviar());
    auto p = banco.requests().back();
    EXPECT_EQ(p.path, "/tk/dl-ticket-services/TicketEndpointService");
    EXPECT_EQ(p.header("SOAPAction"), "\"GERA_TICKET\"");
    EXPECT_EQ(p.body, R"(<soapenv:Envelope xmlns:impl="http://impl.webservice.dl.app.bsbr.altec.com/" )"
                      R"(xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" ><soapenv:Header/><soapenv:Body>)"
                      R"(</soapenv:Body></soapenv:Envelope>)");
    EXPECT_EQ(t.RetornoWeb().CodRetorno, "0");
    EXPECT_EQ(t.RetornoWeb().DadosRet.ControleNegocial.Retorno, "BgtSvm5Y8q==");

    // Any other operation posts an empty body to the registration endpoint, without an action.
    ws.Operacao = TOperacao::tpBaixa;
    EXPECT_TRUE(b.Enviar());
    p = banco.requests().back();
    EXPECT_EQ(p.path, "/ymbsrv/CobrancaV3EndpointService");
    EXPECT_EQ(p.header("SOAPAction"), "");
    EXPECT_NE(p.body.find("<soapenv:Header/><soapenv:Body></soapenv:Body>"), std::string::npos) << p.body;

    // A title without the ticket still goes, with an empty ticket element and the writer's alert.
    ws.Operacao = TOperacao::tpInclui;
    t.Mensagem.clear();
    TBoletoWS driver(b);
    driver.DefinirBanco(b.Banco().TipoCobranca());
    auto& w = driver.Escritor();
    w.FTitulo = &t;
    EXPECT_NE(w.GerarRemessa().find("<ticket/>"), std::string::npos);
    ASSERT_EQ(w.FGerador.ListaDeAlertas.size(), 1u);
    EXPECT_NE(w.FGerador.ListaDeAlertas[0].find("ticket(Dados Ticket) - Nenhum valor informado"), std::string::npos)
        << w.FGerador.ListaDeAlertas[0];
}

TEST_F(SantanderSOAP, ErroDoServidorECorpoCortado) {
    Titulo();
    banco.answer({500, "<soapenv:Envelope", "text/xml"});
    EXPECT_NE(Mensagem([&] { b.Enviar(); }).find("HTTP_Code=500"), std::string::npos);
    banco.answer({200,
                  R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
                  R"(<ns2:registraTituloResponse xmlns:ns2="x"><return><nsu>1</nsu>)",
                  "text/xml"});
    EXPECT_NE(Mensagem([&] { b.Enviar(); }).find("Resposta do banco não é um XML bem formado"), std::string::npos);
    EXPECT_EQ(b.ListadeBoletos()[0].RetornoWeb().DadosRet.ControleNegocial.NSU, "");
}
