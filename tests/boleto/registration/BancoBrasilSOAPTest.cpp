/*
 * Drives the registration of titles in Banco do Brasil's SOAP service through a local HttpStandIn,
 * from the token to the fields read from the XML reply. Some tests send through
 * TVuziBoleto::Enviar and inspect the recorded requests; others build just the envelope with Corpo
 * or run ConferirRegistro, which asks nothing of the bank. A token comes either from the
 * OnAntesAutenticar callback or from the OAuth address, and this decides how many requests a test
 * must expect. Envelopes are also validated against the bb-registro.xsd schema, which covers the
 * order and size of fields that text searches would miss.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/BancoBrasilSOAP.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/crypto/Base64.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

// A successful reply, with return code 0. Its number 00031285570000000077 is fixed, so each title
// answered with it gets that number whatever its own is. One test also sends it cut in half.
const std::string kResposta =
    R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
    R"(<SOAP-ENV:Header/><SOAP-ENV:Body><ns0:resposta xmlns:ns0="http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd">)"
    R"(<ns0:siglaSistemaMensagem/><ns0:codigoRetornoPrograma>0</ns0:codigoRetornoPrograma><ns0:nomeProgramaErro/>)"
    R"(<ns0:textoMensagemErro/><ns0:numeroPosicaoErroPrograma>0</ns0:numeroPosicaoErroPrograma>)"
    R"(<ns0:codigoTipoRetornoPrograma>0</ns0:codigoTipoRetornoPrograma>)"
    R"(<ns0:textoNumeroTituloCobrancaBb>00031285570000000077</ns0:textoNumeroTituloCobrancaBb>)"
    R"(<ns0:numeroCarteiraCobranca>17</ns0:numeroCarteiraCobranca><ns0:codigoCliente>932221</ns0:codigoCliente>)"
    R"(<ns0:linhaDigitavel>00190000090312855700000000077172131380000015050</ns0:linhaDigitavel>)"
    R"(<ns0:codigoBarraNumerico>00191313800000150500000003128557000000007717</ns0:codigoBarraNumerico>)"
    R"(<ns0:numeroContratoCobranca>17414296</ns0:numeroContratoCobranca></ns0:resposta></SOAP-ENV:Body></SOAP-ENV:Envelope>)";

// Beneficiary, credentials, addresses and log capture shared by the tests. The environment is left
// at its default, which uses the Homologacao addresses; tests of production set it themselves.
struct BancoBrasilSOAP : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.Convenio = "3128557";
        c.Modalidade = "35";
        c.CodigoCedente = "CLIENTE-77";
        c.SetAgencia("3210");
        c.AgenciaDigito = "9";
        c.SetConta("55555");
        c.ContaDigito = "7";
        c.CedenteWS.ClientID = "bb-id";
        c.CedenteWS.ClientSecret = "bb-segredo";
        c.CedenteWS.Scope = "cobranca.registro-boletos";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasilWS);
        TVuziWebService& ws = b.Configuracoes().WebService;
        // Each address has its own path prefix on the one server, so the path of a recorded
        // request shows which environment and which service were chosen.
        ws.Enderecos["BancoBrasil.SOAP.Homologacao"] = banco.url("/hm/");
        ws.Enderecos["BancoBrasil.SOAP.Producao"] = banco.url("/prod/");
        ws.Enderecos["BancoBrasil.OAuth.Homologacao"] = banco.url("/hmauth");
        // Keeps the log lines in memory and marks them as handled, so that tests can search them
        // for tokens and secrets.
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
    }
    // Supplies a token through the component's callback, good for one hour. No OAuth request is
    // then made, and the requests counted by a test are registrations alone. Call it before
    // Enviar.
    void TokenPronto() {
        b.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
            token = "tk-bb";
            validade = Agora() + std::chrono::hours(1);
        };
    }
    // Adds to the list a title that the service accepts, with a company as payer. Calling it twice
    // without clearing the list makes Enviar send both titles.
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetCarteira("17");
        t.DataDocumento = makeTimestamp(2026, 12, 1);
        t.SetVencimento(makeTimestamp(2030, 12, 31));
        t.SetValorDocumento(Currency::parse("150.5"));
        t.SetNossoNumero("77");
        t.SeuNumero = "1234/1";
        apoio::PagadorEmpresa(t.Sacado());
        return t;
    }
    // The request body the writer builds for the title (no exchange).
    std::string Corpo(TVuziTitulo& t) {
        // The writer is reached as in a send: bank first, then the title. Nothing is caught here,
        // so a refusal by the writer reaches the test without the "Erro: " that Enviar puts before
        // it.
        TBoletoWS ws(b);
        ws.DefinirBanco(b.Banco().TipoCobranca());
        ws.Escritor().FTitulo = &t;
        return ws.Escritor().GerarRemessa();
    }
};

}  // namespace

// Follows one registration from end to end: request line and headers, envelope, fields of the
// reply and log.
TEST_F(BancoBrasilSOAP, RegistroComTokenEnvelopeDoEsquemaEResposta) {
    TokenPronto();
    TVuziTitulo& t = Titulo();
    t.ValorDesconto = Currency::parse("10");
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.DataDesconto = makeTimestamp(2030, 12, 20);
    t.PercentualMulta = 2;  // no fine date: no fine
    t.Mensagem = {"Nao receber apos 30 dias", "Juros de 1% ao mes"};
    // The number of digits gives the type of registration: this CPF goes as type 1, the payer's
    // CNPJ as type 2, both without punctuation.
    t.Sacado().SacadoAvalista.CNPJCPF = "529.982.247-25";
    t.Sacado().SacadoAvalista.NomeAvalista = "Fulano";
    banco.answer({200, kResposta, "text/xml"});
    EXPECT_TRUE(b.Enviar());

    const auto pedidos = banco.requests();
    // A single request, because the callback has already supplied the token.
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/hm/registrarBoleto");
    EXPECT_EQ(p.header("Authorization"), "Bearer tk-bb");
    // SOAP 1.1 has the action sent between quotation marks, so they are part of the expected
    // value.
    EXPECT_EQ(p.header("SOAPAction"), "\"registrarBoleto\"");
    EXPECT_EQ(p.contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(apoio::ErrosDoEsquema("bb-registro.xsd", p.body), "") << p.body;
    const std::string ns = "http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd";
    // rfind with position 0 can match at the start alone, which makes this a "starts with" test:
    // the envelope must open with these namespaces and elements, with no XML declaration before
    // them.
    EXPECT_EQ(
        p.body.rfind(R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:sch=")" + ns +
                         R"("><soapenv:Header/><soapenv:Body><sch:requisicao><sch:numeroConvenio>3128557<)",
                     0),
        0u)
        << p.body;
    // Long runs of neighbouring elements are searched as one text, which fixes their order as well
    // as their values. The title sets no interest, and the service still gets type 1 with 0.00;
    // amounts carry two decimals, so 150.5 goes as 150.50.
    for (
        const char* campo : {
            "<sch:numeroCarteira>17</sch:numeroCarteira><sch:numeroVariacaoCarteira>35</sch:numeroVariacaoCarteira>"
            "<sch:codigoModalidadeTitulo>1</sch:codigoModalidadeTitulo>"
            "<sch:dataEmissaoTitulo>01.12.2026</sch:dataEmissaoTitulo>"
            "<sch:dataVencimentoTitulo>31.12.2030</sch:dataVencimentoTitulo>"
            "<sch:valorOriginalTitulo>150.50</sch:valorOriginalTitulo><sch:codigoTipoDesconto>1</sch:codigoTipoDesconto>"
            "<sch:dataDescontoTitulo>20.12.2030</sch:dataDescontoTitulo>"
            "<sch:valorDescontoTitulo>10.00</sch:valorDescontoTitulo>"
            "<sch:valorAbatimentoTitulo>0.00</sch:valorAbatimentoTitulo><sch:codigoTipoJuroMora>1</sch:codigoTipoJuroMora>"
            "<sch:valorJuroMoraTitulo>0.00</sch:valorJuroMoraTitulo><sch:codigoTipoMulta>0</sch:codigoTipoMulta>"
            "<sch:codigoAceiteTitulo>N</sch:codigoAceiteTitulo><sch:codigoTipoTitulo>2</sch:codigoTipoTitulo>"
            "<sch:textoDescricaoTipoTitulo>DM</sch:textoDescricaoTipoTitulo>",
            "<sch:textoNumeroTituloBeneficiario>1234/1</sch:textoNumeroTituloBeneficiario>"
            "<sch:textoCampoUtilizacaoBeneficiario>CLIENTE-77</sch:textoCampoUtilizacaoBeneficiario>"
            "<sch:codigoTipoContaCaucao>0</sch:codigoTipoContaCaucao>"
            "<sch:textoNumeroTituloCliente>00031285570000000077</sch:textoNumeroTituloCliente>",
            "<sch:codigoTipoInscricaoPagador>2</sch:codigoTipoInscricaoPagador>"
            "<sch:numeroInscricaoPagador>11222333000181</sch:numeroInscricaoPagador>"
            "<sch:nomePagador>Comercio Ltda</sch:nomePagador>",
            "<sch:siglaUfPagador>PR</sch:siglaUfPagador><sch:codigoTipoInscricaoAvalista>1</sch:codigoTipoInscricaoAvalista>"
            "<sch:numeroInscricaoAvalista>52998224725</sch:numeroInscricaoAvalista>"
            "<sch:nomeAvalistaTitulo>Fulano</sch:nomeAvalistaTitulo><sch:codigoChaveUsuario>K9081726</sch:codigoChaveUsuario>"
            "<sch:codigoTipoCanalSolicitacao>5</sch:codigoTipoCanalSolicitacao></sch:requisicao></soapenv:Body></soapenv:Envelope>",
        })
        EXPECT_NE(p.body.find(campo), std::string::npos) << campo << "\n" << p.body;
    // Message lines are joined by CR and LF. The CR goes as a character reference because an XML
    // parser turns a raw CR LF into a single LF, and the bank would then receive a different text.
    EXPECT_NE(p.body.find("<sch:textoMensagemBloquetoOcorrencia>Nao receber apos 30 dias&#13;\nJuros de 1% ao mes<"),
              std::string::npos)
        << p.body;
    // The payer has no phone, and the element is left out and not sent blank.
    EXPECT_EQ(p.body.find("textoNumeroTelefonePagador"), std::string::npos);

    const TVuziBoletoRetornoWS& r = t.RetornoWeb();
    EXPECT_EQ(r.CodRetorno, "0");
    EXPECT_EQ(r.MsgRetorno, "");
    EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "00031285570000000077");
    EXPECT_EQ(r.DadosRet.IDBoleto.LinhaDig, "00190000090312855700000000077172131380000015050");
    EXPECT_EQ(r.DadosRet.IDBoleto.CodBarras, "00191313800000150500000003128557000000007717");
    // The control block has no fields named after these values: the client code is kept in
    // OriRetorno and the contract number in CodRetorno.
    EXPECT_EQ(r.DadosRet.ControleNegocial.OriRetorno, "932221");
    EXPECT_EQ(r.DadosRet.ControleNegocial.CodRetorno, "17414296");
    EXPECT_EQ(r.Header.Operacao, TOperacao::tpInclui);
    EXPECT_NE(r.JSONEnvio.find("<sch:requisicao>"), std::string::npos);
    // The token must not reach the log, even when the exchange succeeds and is logged.
    for (const std::string& l : log) EXPECT_EQ(l.find("tk-bb"), std::string::npos) << l;
}

// Covers production with a token asked of the OAuth address, and a success status whose body is
// not XML.
TEST_F(BancoBrasilSOAP, TokenPedidoEmProducaoERespostaQueNaoEXml) {
    b.Configuracoes().WebService.Ambiente = TpcnTipoAmbiente::taProducao;
    b.Configuracoes().WebService.Enderecos["BancoBrasil.OAuth.Producao"] = banco.url("/auth");
    Titulo();
    // The stand-in answers the token, then the same JSON to the registration: no XML.
    banco.answer({200, R"({"access_token":"tk-prod","expires_in":600})"});
    // The registration was sent and answered, yet its reply cannot be read. This raises, so the
    // caller does not take it for a registration without data.
    const std::string m = Mensagem([&] { b.Enviar(); });
    EXPECT_NE(m.find("Resposta do banco não é um XML bem formado"), std::string::npos) << m;
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/auth/oauth/token");
    const std::vector<std::pair<std::string, std::string>> args{{"grant_type", "client_credentials"},
                                                                {"scope", "cobranca.registro-boletos"}};
    // The whole list is compared, so the credentials must not appear among the form arguments;
    // they travel in the Basic header checked next.
    EXPECT_EQ(pedidos[0].arguments, args);
    EXPECT_EQ(pedidos[0].header("Authorization"), "Basic " + platform::crypto::encodeBase64("bb-id:bb-segredo"));
    EXPECT_EQ(pedidos[1].path, "/prod/registrarBoleto");
    EXPECT_EQ(pedidos[1].header("Authorization"), "Bearer tk-prod");
    // Neither the secret nor an Authorization value may be logged, also when the send ends in an
    // error.
    for (const std::string& l : log) {
        EXPECT_EQ(l.find("bb-segredo"), std::string::npos) << l;
        EXPECT_EQ(l.find("Bearer"), std::string::npos) << l;
    }
}

// Sends that stop before the title reaches the service, with the message and the number of
// requests made up to that point.
TEST_F(BancoBrasilSOAP, RecusasAntesDeEnviar) {
    struct Caso {
        const char* nome;
        // Changes the component or the server for one case. What it changes stays changed, so the
        // loop restores the operation and the scope.
        std::function<void(TVuziBoleto&, HttpStandIn&)> preparar;
        const char* mensagem;
        std::size_t pedidos;
    };
    // A missing scope is found before anything is asked, hence 0 requests. A refused token costs
    // exactly one, the token request itself.
    const Caso casos[] = {
        {"baixa", [](TVuziBoleto& x, HttpStandIn&) { x.Configuracoes().WebService.Operacao = TOperacao::tpBaixa; },
         "Erro: TBoletoW_BancoBrasilOperação BAIXA_BOLETO nao Implementado para este Banco", 0},
        {"alteracao", [](TVuziBoleto& x, HttpStandIn&) { x.Configuracoes().WebService.Operacao = TOperacao::tpAltera; },
         "Erro: TBoletoW_BancoBrasilOperação ALTERA_BOLETO nao Implementado para este Banco", 0},
        {"sem scope", [](TVuziBoleto& x, HttpStandIn&) { x.Cedente().CedenteWS.Scope.clear(); },
         "Erro: Scope não Informado", 0},
        {"token recusado",
         [](TVuziBoleto&, HttpStandIn& s) {
             // The server keeps this 401 as its answer from here on, which is why the case stands
             // last: a later one would meet the refusal too.
             s.answer({401, R"({"error":"invalid_client","error_description":"Cliente desconhecido"})"});
         },
         "Erro: Falha na Autenticação: HTTP_Code=401 Erro=Cliente desconhecido", 1},
    };
    Titulo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        b.Configuracoes().WebService.Operacao = TOperacao::tpInclui;
        b.Cedente().CedenteWS.Scope = "cobranca.registro-boletos";
        c.preparar(b, banco);
        // The server's list grows over the cases, so the requests of this case are the difference
        // and not the total.
        const std::size_t antes = banco.requests().size();
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }), c.mensagem);
        EXPECT_EQ(banco.requests().size() - antes, c.pedidos);
    }
}

// Checks how discount, interest and fine choose their type code and which element carries the
// figure, the amount or the percentage. It ends with field sizes and a kind of interest the
// service has no code for.
TEST_F(BancoBrasilSOAP, CodigosDeDescontoJurosEMulta) {
    using D = TVuziTipoDesconto;
    using J = TVuziCodigoJuros;
    struct Caso {
        D desconto;
        const char* valorDesconto;
        J juros;
        // multaComData decides whether the title has a fine date; without one, type 0 goes
        // although the fine is 2. multaFixa decides whether that 2 is sent as valorMultaTitulo or
        // percentualMultaTitulo.
        bool multaComData, multaFixa;
        // Fragments the envelope must hold and must not hold. The absent ones show that the
        // element of the other form, or the date of an unused one, is not sent beside the right
        // one.
        std::vector<std::string> presentes, ausentes;
    };
    // Formats differ by field: a discount of 2.5 percent goes as 2.5000, interest of 1.5 as 1.50.
    // In the third case the discount is 0, so its type becomes 0 and its date is dropped, although
    // the kind chosen is a fixed amount. There "JuroMoraTitulo" matches both the amount and the
    // percentage of interest, so neither may appear.
    const Caso casos[] = {
        {D::tdValorAntecipacaoDiaUtil,
         "10",
         J::cjTaxaMensal,
         true,
         true,
         {"<sch:codigoTipoDesconto>3</sch:codigoTipoDesconto><sch:dataDescontoTitulo>20.12.2030</sch:dataDescontoTitulo>"
          "<sch:valorDescontoTitulo>10.00</sch:valorDescontoTitulo>",
          "<sch:codigoTipoJuroMora>2</sch:codigoTipoJuroMora><sch:percentualJuroMoraTitulo>1.50</sch:percentualJuroMoraTitulo>"
          "<sch:codigoTipoMulta>1</sch:codigoTipoMulta><sch:dataMultaTitulo>01.01.2031</sch:dataMultaTitulo>"
          "<sch:valorMultaTitulo>2.00</sch:valorMultaTitulo><sch:codigoAceiteTitulo>"},
         {"percentualDescontoTitulo", "valorJuroMoraTitulo"}},
        {D::tdPercentualAteDataInformada,
         "2.5",
         J::cjValorDia,
         false,
         false,
         {"<sch:codigoTipoDesconto>2</sch:codigoTipoDesconto><sch:dataDescontoTitulo>20.12.2030</sch:dataDescontoTitulo>"
          "<sch:percentualDescontoTitulo>2.5000</sch:percentualDescontoTitulo><sch:valorAbatimentoTitulo>"},
         {"valorDescontoTitulo"}},
        {D::tdValorFixoAteDataInformada,
         "0",
         J::cjIsento,
         true,
         false,
         {"<sch:codigoTipoDesconto>0</sch:codigoTipoDesconto><sch:valorAbatimentoTitulo>",
          "<sch:codigoTipoJuroMora>0</sch:codigoTipoJuroMora><sch:codigoTipoMulta>2</sch:codigoTipoMulta>"
          "<sch:dataMultaTitulo>01.01.2031</sch:dataMultaTitulo><sch:percentualMultaTitulo>2.00</sch:percentualMultaTitulo>"},
         {"dataDescontoTitulo", "valorMultaTitulo", "JuroMoraTitulo"}},
        {D::tdNaoConcederDesconto,
         "0",
         J::cjValorDia,
         false,
         false,
         {"<sch:codigoTipoJuroMora>1</sch:codigoTipoJuroMora><sch:valorJuroMoraTitulo>1.50</sch:valorJuroMoraTitulo>"
          "<sch:codigoTipoMulta>0</sch:codigoTipoMulta><sch:codigoAceiteTitulo>"},
         {"dataMultaTitulo"}},
    };
    for (const Caso& c : casos) {
        TVuziTitulo& t = Titulo();
        t.TipoDesconto = c.desconto;
        t.ValorDesconto = Currency::parse(c.valorDesconto);
        // Set in every case, so a missing dataDescontoTitulo comes from the rule and not from a
        // title without the date.
        t.DataDesconto = makeTimestamp(2030, 12, 20);
        t.CodigoMoraJuros = c.juros;
        t.ValorMoraJuros = Currency::parse("1.5");
        t.PercentualMulta = 2;
        t.MultaValorFixo = c.multaFixa;
        if (c.multaComData) t.DataMulta = makeTimestamp(2031, 1, 1);
        const std::string corpo = Corpo(t);
        for (const auto& s : c.presentes) EXPECT_NE(corpo.find(s), std::string::npos) << s << "\n" << corpo;
        for (const auto& s : c.ausentes) EXPECT_EQ(corpo.find(s), std::string::npos) << s << "\n" << corpo;
    }
    TVuziTitulo& t = Titulo();
    // With the agreement changed below to 1234567, the number becomes 000, 1234567 and 123 filled
    // to ten digits: 00012345670000000123.
    t.SetNossoNumero("123");
    t.EspecieDoc = "NP";
    t.Sacado().Fone = "4133334444";
    // Accents are removed and the name is cut at 60 characters. The city, "Sao Jose dos Campos do
    // Rio", has a space as its 20th character; the cut leaves it at the end and it is trimmed, so
    // 19 characters arrive. The same happens to the district.
    t.Sacado().NomeSacado = "Comercial de Alimentos e Bebidas Boa Esperança do Sul e do Norte Limitada";
    t.Sacado().Bairro = "Jardim das Américas do Sul";
    t.Sacado().Cidade = "São José dos Campos do Rio";
    // Set after the title was numbered: the writer takes the agreement when it builds the body,
    // not when the number is given.
    b.Cedente().Convenio = "1234567";
    const std::string corpo = Corpo(t);
    // The service's sizes: name 60, district and city 20, cut there.
    for (const char* s :
         {"<sch:textoNumeroTituloCliente>00012345670000000123</sch:textoNumeroTituloCliente>",
          "<sch:codigoTipoTitulo>12</sch:codigoTipoTitulo>",
          "<sch:nomePagador>Comercial de Alimentos e Bebidas Boa Esperanca do Sul e do N</sch:nomePagador>",
          "<sch:nomeMunicipioPagador>Sao Jose dos Campos</sch:nomeMunicipioPagador>",
          "<sch:nomeBairroPagador>Jardim das Americas</sch:nomeBairroPagador>",
          "<sch:textoNumeroTelefonePagador>4133334444</sch:textoNumeroTelefonePagador>"})
        EXPECT_NE(corpo.find(s), std::string::npos) << s << "\n" << corpo;
    // A daily rate has no code in the service. The writer refuses it by name, because sending it
    // under another code would charge the payer a different interest.
    t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaDiaria;
    t.ValorMoraJuros = Currency::parse("0.5");
    EXPECT_EQ(Mensagem([&] { Corpo(t); }), "TBoletoW_BancoBrasilTipo de juros " +
                                               CodigoJurosToStr(TVuziCodigoJuros::cjTaxaDiaria) +
                                               " sem código no serviço do banco");
}

// Tells apart three bad outcomes: a refusal by the bank, a server error and a reply that was cut.
TEST_F(BancoBrasilSOAP, RecusaDoBancoEErroDoServidor) {
    TokenPronto();
    TVuziTitulo& t = Titulo();
    banco.answer(
        {200,
         R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body>)"
         R"(<ns0:resposta xmlns:ns0="http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd">)"
         R"(<ns0:codigoRetornoPrograma>5</ns0:codigoRetornoPrograma><ns0:nomeProgramaErro>CBRSR004</ns0:nomeProgramaErro>)"
         R"(<ns0:textoMensagemErro>?CONVENIO NAO ENCONTRADO &amp; INATIVO</ns0:textoMensagemErro>)"
         R"(<ns0:numeroPosicaoErroPrograma>12</ns0:numeroPosicaoErroPrograma></ns0:resposta></SOAP-ENV:Body>)"
         R"(</SOAP-ENV:Envelope>)",
         "text/xml"});
    // The bank's refusal comes with HTTP status 200, and Enviar gives true because the exchange
    // worked. A caller must look at CodRetorno, 5 here, to know that nothing was registered.
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(t.RetornoWeb().CodRetorno, "5");
    EXPECT_EQ(t.RetornoWeb().OriRetorno, "CBRSR004");
    // The text is unescaped on reading: &amp; in the reply becomes a plain ampersand.
    EXPECT_EQ(t.RetornoWeb().MsgRetorno, "?CONVENIO NAO ENCONTRADO & INATIVO");
    // The position of the error in the bank's program, 12, is kept in Excecao.
    EXPECT_EQ(t.RetornoWeb().DadosRet.Excecao, "12");
    EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.NossoNum, "");

    // A server error page is no reply to read: the send fails, nothing is filled.
    b.ListadeBoletos().Clear();
    // A new title and a new name: the list was cleared, so the earlier reference t must not be
    // used from here on.
    TVuziTitulo& t2 = Titulo();
    banco.answer({500, "<html><body>Internal error<br></body></html>", "text/html"});
    // With an error status the body is not parsed as a reply, so this page gives false and not the
    // exception that the cut reply with status 200 raises below.
    EXPECT_FALSE(b.Enviar());
    EXPECT_EQ(t2.RetornoWeb().CodRetorno, "");
    EXPECT_EQ(b.ListadeBoletos().Count(), 1);

    // A reply cut in the middle after a success status is a failure, not an empty success.
    banco.answer({200, kResposta.substr(0, kResposta.size() / 2), "text/xml"});
    EXPECT_NE(Mensagem([&] { b.Enviar(); }).find("Resposta do banco não é um XML bem formado"), std::string::npos);
}

// Two titles in one send: a token still valid serves both, one that expired after the first is asked
// for again, and a renewal the bank refuses stops the second title before it is sent.
TEST_F(BancoBrasilSOAP, TokenVencidoPedidoDeNovoERenovacaoRecusada) {
    // The callback is not set in this test, so tokens come from the OAuth address and their number
    // can be counted.
    b.Configuracoes().WebService.Ambiente = TpcnTipoAmbiente::taProducao;
    // Builds a token answer whose value carries its lifetime: 600 seconds gives tk600. The
    // Authorization header then shows which token a title was sent with.
    const auto token = [](int validade) {
        return HttpStandIn::Answer{200, R"({"access_token":"tk)" + std::to_string(validade) +
                                            R"(","token_type":"Bearer","expires_in":)" + std::to_string(validade) +
                                            "}"};
    };
    struct Caso {
        const char* caso;
        std::vector<HttpStandIn::Answer> tokens;
        // The header expected on each registration, in the order of sending; a shorter list means
        // that the later title was not sent.
        std::vector<std::string> autorizacoes;
        const char* falha;
    };
    // A lifetime of 0 is over as soon as the token arrives, so the second title needs a new one
    // without the test having to wait. In the last case that renewal gets a 401.
    const Caso casos[] = {
        {"válido", {token(600)}, {"Bearer tk600", "Bearer tk600"}, nullptr},
        {"vencido", {token(0), token(600)}, {"Bearer tk0", "Bearer tk600"}, nullptr},
        {"renovação recusada",
         {token(0), {401, R"({"error":"invalid_client","error_description":"Cliente bloqueado"})"}},
         {"Bearer tk0"},
         "Falha na Autenticação: HTTP_Code=401 Erro=Cliente bloqueado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new server for each case, so its requests and prepared answers start from nothing. The
        // addresses below must be set again, since they belong to this server.
        HttpStandIn s;
        b.ListadeBoletos().Clear();
        b.Configuracoes().WebService.Enderecos["BancoBrasil.OAuth.Producao"] = s.url("/auth");
        b.Configuracoes().WebService.Enderecos["BancoBrasil.SOAP.Producao"] = s.url("/prod/");
        Titulo();
        Titulo().SetNossoNumero("78");
        // Answers are prepared by path and given in turn, so two tokens can differ while the
        // registrations get the same reply.
        s.answer("/auth/oauth/token", c.tokens);
        s.answer("/prod/registrarBoleto", {{200, kResposta, "text/xml"}});
        const std::string falha = Mensagem([&] { b.Enviar(); });
        if (c.falha != nullptr) EXPECT_NE(falha.find(c.falha), std::string::npos) << falha;
        else EXPECT_EQ(falha, "(nada)");
        std::vector<std::string> autorizacoes;
        int tokens = 0;
        for (const auto& p : s.requests()) {
            // Requests are told apart by path: token requests are counted, and the others give
            // their header to the comparison.
            if (p.path == "/auth/oauth/token") ++tokens;
            else autorizacoes.push_back(p.header("Authorization"));
        }
        EXPECT_EQ(autorizacoes, c.autorizacoes);
        // As many token requests as answers prepared: one serves both titles when it is valid. A
        // count above that would mean a token asked for needlessly.
        EXPECT_EQ(tokens, static_cast<int>(c.tokens.size()));
        // The first title keeps its result in all three cases; a failed renewal must not undo what
        // the bank has already registered.
        EXPECT_EQ(b.ListadeBoletos()[0].RetornoWeb().DadosRet.IDBoleto.NossoNum, "00031285570000000077");
        EXPECT_EQ(b.ListadeBoletos()[1].RetornoWeb().DadosRet.IDBoleto.NossoNum,
                  c.falha == nullptr ? "00031285570000000077" : "")
            << "a refused renewal sends nothing for the second";
    }
}

// The service's kinds of title, table by table: every code of its manual's domain is sent (and the
// schema, which holds the domain, takes it); any other kind is refused with nothing sent.
TEST_F(BancoBrasilSOAP, EspeciesDoDominioDoServico) {
    TokenPronto();
    // A kind may be given by letters or directly by its number: DAU and 23 both go as 23.
    const std::pair<std::string, std::string> aceitas[] = {
        {"CH", "1"},  {"DM", "2"},  {"DS", "4"},   {"DR", "6"},   {"LC", "7"},   {"NP", "12"}, {"NPR", "13"},
        {"RC", "17"}, {"ND", "19"}, {"DAU", "23"}, {"DAE", "24"}, {"DAM", "25"}, {"23", "23"}, {"25", "25"},
    };
    for (const auto& [especie, codigo] : aceitas) {
        SCOPED_TRACE(especie);
        // Enviar sends what is in the list, so clearing it leaves one title, and therefore one
        // request, for each kind.
        b.ListadeBoletos().Clear();
        TVuziTitulo& t = Titulo();
        t.EspecieDoc = especie;
        // The code is first looked for in a body built without sending; the same title is then
        // sent, so that the schema checks what really reached the service.
        const std::string corpo = Corpo(t);
        EXPECT_NE(corpo.find("<sch:codigoTipoTitulo>" + codigo + "</sch:codigoTipoTitulo>"), std::string::npos)
            << corpo;
        banco.answer({200, kResposta, "text/xml"});
        const std::size_t antes = banco.requests().size();
        EXPECT_TRUE(b.Enviar());
        ASSERT_EQ(banco.requests().size(), antes + 1);
        EXPECT_EQ(apoio::ErrosDoEsquema("bb-registro.xsd", banco.requests().back().body), "");
    }
    // The service's table is narrower than that of the bank's REST API: OU and 99 are accepted
    // there and refused here. 3, 16 and 18 are numbers that lie between accepted codes.
    for (const char* especie : {"DMI", "DSI", "NCC", "NCE", "NCI", "NCR", "TM", "TS", "NS", "FAT",
                                "AP",  "ME",  "PC",  "OU",  "99",  "18",  "3",  "16", "0",  "XX"}) {
        SCOPED_TRACE(especie);
        b.ListadeBoletos().Clear();
        Titulo().EspecieDoc = especie;
        const std::size_t antes = banco.requests().size();
        // The title is named by its nosso número filled to ten digits: 77 appears as 0000000077.
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
                  std::string("Erro: Banco do Brasil: espécie de documento \"") + especie +
                      "\" fora da tabela do serviço (codigoTipoTitulo), título 0000000077");
        EXPECT_EQ(banco.requests().size(), antes);
    }
}

// Texts over the service's sizes: a long seu número arrives within 15, three lines of 80 within
// 220 (line breaks counted); a payer without district, an obligatory field, is refused unsent.
TEST_F(BancoBrasilSOAP, TamanhosEBairroObrigatorio) {
    TokenPronto();
    TVuziTitulo& t = Titulo();
    // 18 digits, of which the first 15 arrive.
    t.SeuNumero = "123456789012345678";
    // The lines and their breaks add up as 80 + 2 + 80 + 2 = 164, which leaves 56 of the 220 for
    // the third line; its last 24 characters are cut.
    t.Mensagem = {std::string(80, 'A'), std::string(80, 'B'), std::string(80, 'C')};
    banco.answer({200, kResposta, "text/xml"});
    EXPECT_TRUE(b.Enviar());
    ASSERT_EQ(banco.requests().size(), 1u);
    const std::string corpo = banco.requests()[0].body;
    // The schema is checked as well as the texts, so the cut values are also held against the
    // service's own limits.
    EXPECT_EQ(apoio::ErrosDoEsquema("bb-registro.xsd", corpo), "") << corpo;
    EXPECT_NE(corpo.find("<sch:textoNumeroTituloBeneficiario>123456789012345</sch:textoNumeroTituloBeneficiario>"),
              std::string::npos);
    EXPECT_NE(
        corpo.find("<sch:textoMensagemBloquetoOcorrencia>" + std::string(80, 'A') + "&#13;\n" + std::string(80, 'B') +
                   "&#13;\n" + std::string(56, 'C') + "</sch:textoMensagemBloquetoOcorrencia>"),
        std::string::npos)
        << corpo;

    // A district made of blanks counts as missing, so filling the field with a space does not get
    // past the check.
    t.Sacado().Bairro = " ";
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: Banco do Brasil: bairro do pagador não informado (nomeBairroPagador), título 0000000077");
    // Still the one request from the first send: the refusal came before the service was called.
    EXPECT_EQ(banco.requests().size(), 1u);
}

// What the service refuses is told before the title has a number, by the checks the send runs: a
// kind outside its table, a payer without district, an account without its credentials; nothing is
// asked of the bank, and a title the service takes passes.
TEST_F(BancoBrasilSOAP, RecusasAntesDeNumerar) {
    struct Caso {
        const char* nome;
        std::function<void(TVuziTitulo&)> preparar;
        const char* falha;  // nullptr: the service takes it
    };
    // The third case clears the secret of the shared beneficiary and not a value of the title,
    // hence its capture of this.
    const Caso casos[] = {
        {"espécie fora da tabela", [](TVuziTitulo& t) { t.EspecieDoc = "FAT"; },
         "Banco do Brasil: espécie de documento \"FAT\" fora da tabela do serviço (codigoTipoTitulo), título do "
         "documento 1234/1"},
        {"sem bairro", [](TVuziTitulo& t) { t.Sacado().Bairro.clear(); },
         "Banco do Brasil: bairro do pagador não informado (nomeBairroPagador), título do documento 1234/1"},
        {"sem segredo", [this](TVuziTitulo&) { b.Cedente().CedenteWS.ClientSecret.clear(); },
         "Banco do Brasil: conta sem as credenciais da API de registro de boletos (ClientSecret), título do "
         "documento 1234/1"},
        {"aceito", [](TVuziTitulo&) {}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        b.ListadeBoletos().Clear();
        // Puts back what the case without a secret removes, so that the accepted title after it is
        // judged on its own.
        b.Cedente().CedenteWS.ClientSecret = "bb-segredo";
        // Built by hand and not by Titulo(), which would give it a nosso número: the check has to
        // work on a title that has none yet.
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetCarteira("17");
        t.EspecieDoc = "DM";
        t.SetVencimento(makeTimestamp(2030, 12, 31));
        t.SetValorDocumento(Currency::parse("150.5"));
        apoio::PagadorEmpresa(t.Sacado());
        c.preparar(t);
        // The words passed in stand for the missing number in the message, so the user can still
        // tell which document was refused.
        EXPECT_EQ(Mensagem([&] { b.ConferirRegistro("do documento 1234/1"); }), c.falha ? c.falha : "(nada)");
    }
    // No case asked even for a token: the credentials are checked for being present, not tried
    // with the bank.
    EXPECT_TRUE(banco.requests().empty());
}
