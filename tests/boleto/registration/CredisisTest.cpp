/*
 * Tests one bank's SOAP driver from the title to the stored reply, against a local HTTP server.
 * The fixture prepares issuer, address and log capture; Titulo adds a complete title, and Corpo
 * renders its XML without sending. The registration test compares the request with literal text
 * and a schema, then follows the reply into the title. The case table covers variations of the
 * body, and the last part covers operations and replies that fail.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/Credisis.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

// Shared state of the tests: the server, the component pointed at it and the log lines. GoogleTest
// builds a new fixture for each test, so titles and requests do not carry over between tests.
struct Credisis : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Cooperado";
        c.SetAgencia("12");
        c.AgenciaDigito = "0";
        c.SetConta("5555");
        c.ContaDigito = "7";
        c.Convenio = "345";
        // Holds characters that XML reserves, so the envelope shows whether the writer escapes
        // them.
        c.CedenteWS.ClientSecret = "tok<&en>";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobCrediSIS);
        // Replaces the service address, which keeps the driver's requests on the local server.
        b.Configuracoes().WebService.Enderecos["Credisis.SOAP"] = banco.url("");
        // Collects each line in memory and reports it as handled.
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
    }
    // Baseline title whose values appear in the expected XML; tests change it before sending.
    // Instalment 1 and total 30 come out as quantidadeParcelas 1 and intervaloParcela 30.
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.DataDocumento = makeTimestamp(2026, 12, 1);
        t.SetVencimento(makeTimestamp(2030, 12, 31));
        t.SetValorDocumento(Currency::parse("150.5"));
        t.SetNossoNumero("1");
        t.NumeroDocumento = "00000001234";
        t.SetParcela(1);
        t.SetTotalParcelas(30);
        apoio::PagadorEmpresa(t.Sacado());
        // Must follow PagadorEmpresa, which fills the payer, or this value would be overwritten.
        t.Sacado().CNPJCPF = "11222333000181";  // sent as stored
        t.Sacado().Numero = "10";
        t.Sacado().Fone = "4133334444";
        return t;
    }
    // Runs the writer alone. DefinirBanco has to come first, since it installs the bank's writer,
    // and FTitulo must point to the title before GerarRemessa reads it.
    std::string Corpo(TVuziTitulo& t) {
        TBoletoWS ws(b);
        ws.DefinirBanco(b.Banco().TipoCobranca());
        ws.Escritor().FTitulo = &t;
        return ws.Escritor().GerarRemessa();
    }
};

}  // namespace

// Twenty characters: 097, the check digit, then agency, convenio and sequence padded to 4, 6 and
// 6. The digit is 11 minus the remainder by 11 of a weighted sum of the sequence, with remainders
// 0 and 1 as special cases.
TEST(CredisisNossoNumero, DigitoEPartes) {
    using credisis::NossoNumeroCredisis;
    EXPECT_EQ(NossoNumeroCredisis("12", "345", "1"), "09790012000345000001");                // sum 2: digit 9
    EXPECT_EQ(NossoNumeroCredisis("0012", "345", "0"), "09710012000345000000");              // remainder 0: "1"
    EXPECT_EQ(NossoNumeroCredisis("0012", "345", "5"), "09710012000345000005");              // remainder 10: 11 - 10
    EXPECT_EQ(NossoNumeroCredisis("0012", "345", "6"), "09700012000345000006");              // 12 mod 11 = 1: "0"
    // The 1 is second from the right with weight 3: sum 3, digit 8. The letter itself stays in the
    // number.
    EXPECT_EQ(NossoNumeroCredisis("0012", "345", "1A"), "0978001200034500001A");             // a letter counts as 0
    // Each part keeps its leading characters. The digit fits the uncut sequence: weights 2 to 8
    // from the right over 1234567 give 112, remainder 2, digit 9. The cut 123456 would sum to 77,
    // remainder 0.
    EXPECT_EQ(NossoNumeroCredisis("123456", "1234567", "1234567"), "09791234123456123456");  // longer parts cut
}

TEST_F(Credisis, RegistroComCredenciaisNoCabecalhoEResposta) {
    TVuziTitulo& t = Titulo();
    t.EspecieDoc = "NP";
    // Protest in calendar days with a count of 5 is sent as tipo 2 and dias 5.
    t.CodigoNegativacao = TVuziCodigoNegativacao::cnProtestarCorrido;
    t.SetDiasDeProtesto(5);
    t.Mensagem = {"Nao receber apos 30 dias", "segunda linha"};
    t.PercentualMulta = 2;
    t.CodigoMulta = TVuziCodigoMulta::cmPercentual;
    // The request carries days after the due date of 31 December, not this date: 1 for the fine
    // and, with 5 January below, 5 for the interest.
    t.DataMulta = makeTimestamp(2031, 1, 1);
    t.ValorMoraJuros = Currency::parse("0.5");
    t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaMensal;
    t.DataMoraJuros = makeTimestamp(2031, 1, 5);
    // One code serves the three discounts: each is sent with tipo 2.
    t.CodigoDesconto = TVuziCodigoDesconto::cdValorFixo;
    t.ValorDesconto = Currency::parse("3");
    t.DataDesconto = makeTimestamp(2030, 12, 1);
    t.ValorDesconto2 = Currency::parse("2");
    t.DataDesconto2 = makeTimestamp(2030, 12, 10);
    t.ValorDesconto3 = Currency::parse("1");
    t.DataDesconto3 = makeTimestamp(2030, 12, 20);
    // The answer is set before Enviar, which makes the exchange and reads the reply in the same
    // call.
    banco.answer(
        {200,
         R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/")"
         R"( xmlns:ns1="urn:CredisisBoletoInterface-CredisisWebService"><SOAP-ENV:Body><ns1:gerarBoletosResponse>)"
         R"(<return><item><idWeb>884512</idWeb><numeroSequencial>17</numeroSequencial>)"
         R"(<nossonumero>09790012000345000001</nossonumero><linhaDigitavel>09790001200034500000100000000017131380000015050</linhaDigitavel>)"
         R"(<codigoBarras>09791313800000150500001200034500000100000017</codigoBarras>)"
         R"(<dataLimitePagamento>2031-01-30</dataLimitePagamento><code>200</code><message>Boleto gerado</message>)"
         R"(</item></return></ns1:gerarBoletosResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)",
         "text/xml"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.path, "/v2/ws");
    // The query is a bare name, so it arrives as one argument with an empty value.
    const std::vector<std::pair<std::string, std::string>> wsdl{{"wsdl", ""}};
    EXPECT_EQ(p.arguments, wsdl);
    EXPECT_EQ(p.header("SOAPAction"), "\"INCLUSAO\"");
    EXPECT_EQ(p.contentType, "text/xml");
    // An empty result means the schema found no error; the body is printed when it did.
    EXPECT_EQ(apoio::ErrosDoEsquema("credisis-boletos.xsd", p.body), "") << p.body;
    // The start is compared byte for byte, blanks and element order included. An unset limit date
    // gives an empty element, NP becomes 12, and the two message lines are joined by CR LF with
    // the CR written as a character reference, since XML parsers turn a bare CR LF into LF.
    const std::string inicio =
        R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:urn="urn:CredisisBoletoInterface")"
        R"( xmlns:urn1="urn:CredisisBoletoInterface-CredisisWebService">  <soapenv:Header>    <urn:Chave>)"
        R"(      <token>tok&lt;&amp;en&gt;</token>      <convenio>345</convenio>    </urn:Chave>  </soapenv:Header>)"
        R"(<soapenv:Body>  <urn1:gerarBoletos>     <layout>default</layout><boletos><boleto><pagador><nome>Comercio Ltda</nome>)"
        R"(<nomeFantasia>Comercio Ltda</nomeFantasia><cpfCnpj>11222333000181</cpfCnpj><endereco><endereco>Rua A</endereco>)"
        R"(<bairro>Centro</bairro><cep>80010000</cep><cidade>Curitiba</cidade><uf>PR</uf><numero>10</numero></endereco>)"
        R"(<contatos><item><contato>4133334444</contato><tipoContato>1</tipoContato></item></contatos></pagador>)"
        R"(<documento>00000001234</documento><dataEmissao>2026-12-01</dataEmissao><dataVencimento>2030-12-31</dataVencimento>)"
        R"(<dataLimitePagamento/><valor>150.50</valor><nossonumero>09790012000345000001</nossonumero>)"
        R"(<quantidadeParcelas>1</quantidadeParcelas><intervaloParcela>30</intervaloParcela><codigoEspecie>12</codigoEspecie>)"
        R"(<protesto><tipo>2</tipo><dias>5</dias></protesto><instrucao>Nao receber apos 30 dias&#13;)"
        "\n"
        R"(segunda linha</instrucao>)";
    EXPECT_EQ(p.body.substr(0, inicio.size()), inicio) << p.body;
    const std::string fim =
        R"(<multa><valor>2.00</valor><carencia><dias>1</dias><tipo>2</tipo></carencia><tipo>2</tipo></multa>)"
        R"(<juros><valor>0.50</valor><carencia><dias>5</dias><tipo>2</tipo></carencia><tipo>2</tipo></juros>)"
        R"(<desconto1><valor>3.00</valor><data>2030-12-01</data><tipo>2</tipo></desconto1>)"
        R"(<desconto2><valor>2.00</valor><data>2030-12-10</data><tipo>2</tipo></desconto2>)"
        R"(<desconto3><valor>1.00</valor><data>2030-12-20</data><tipo>2</tipo></desconto3>)"
        R"(</boleto></boletos>  </urn1:gerarBoletos></soapenv:Body></soapenv:Envelope>)";
    // Guards the subtraction below: the sizes are unsigned, so a shorter body would wrap round to
    // a huge position.
    ASSERT_GE(p.body.size(), fim.size());
    EXPECT_EQ(p.body.substr(p.body.size() - fim.size()), fim);

    const auto& r = t.RetornoWeb();
    EXPECT_EQ(r.HTTPResultCode, 200);
    EXPECT_EQ(r.CodRetorno, "200");
    // The bank's message is stored in Excecao on success as well.
    EXPECT_EQ(r.DadosRet.Excecao, "Boleto gerado");
    EXPECT_EQ(r.DadosRet.ControleNegocial.OriRetorno, "884512");
    EXPECT_EQ(r.DadosRet.ControleNegocial.NSU, "17");
    EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "09790012000345000001");
    EXPECT_EQ(r.DadosRet.IDBoleto.LinhaDig, "09790001200034500000100000000017131380000015050");
    EXPECT_EQ(r.DadosRet.IDBoleto.CodBarras, "09791313800000150500001200034500000100000017");
    EXPECT_EQ(r.DadosRet.TituloRet.DataLimitePagto, makeTimestamp(2031, 1, 30));
    // The request kept with the title is free of the token too.
    EXPECT_EQ(r.JSONEnvio.find("tok"), std::string::npos);
    // The token is the client secret: the log shows the envelope without it.
    bool comando = false;
    // Looks for the escaped beginning, the form the token has inside an envelope. The flag
    // requires a logged request, as an empty log would pass the loop unnoticed.
    for (const std::string& l : log) {
        EXPECT_EQ(l.find("tok&lt;"), std::string::npos) << l;
        comando = comando || l.find("Comando Enviar: ") != std::string::npos;
    }
    EXPECT_TRUE(comando);
}

TEST_F(Credisis, CasosDoTituloERecusas) {
    // One variation of the baseline title: texts the body must contain and texts it must not.
    struct Caso {
        const char* nome;
        std::function<void(TVuziTitulo&)> preparar;
        std::vector<std::string> presentes, ausentes;
    };
    const Caso casos[] = {
        {"pessoa fisica, especie DM, avalista",
         [](TVuziTitulo& t) {
             // For a natural person nomeFantasia is left out. The guarantor's CPF is sent as
             // digits alone, unlike the payer's document.
             t.Sacado().Pessoa = TVuziPessoa::pFisica;
             t.Sacado().SacadoAvalista.CNPJCPF = "529.982.247-25";
             t.Sacado().SacadoAvalista.NomeAvalista = "Fulano";
         },
         {"<boleto><avalista><nome>Fulano</nome><CPF>52998224725</CPF></avalista><pagador><nome>Comercio Ltda</nome><cpfCnpj>",
          "<protesto><tipo>1</tipo><dias>0</dias></protesto><instrucao/>"},
         {"nomeFantasia", "codigoEspecie", "multa", "juros", "desconto"}},
        {"juros no vencimento, negativar uteis",
         [](TVuziTitulo& t) {
             // Interest starting on the due date gives zero days of grace, and cjIsento is sent as
             // tipo 3 even with a value.
             t.ValorMoraJuros = Currency::parse("1");
             t.CodigoMoraJuros = TVuziCodigoJuros::cjIsento;
             t.DataMoraJuros = t.Vencimento();
             t.CodigoNegativacao = TVuziCodigoNegativacao::cnNegativarUteis;
             t.CodigoDesconto = TVuziCodigoDesconto::cdPercentual;
             // A second discount without a date still goes out, with an empty data element; the
             // first and third have no value and are omitted.
             t.ValorDesconto2 = Currency::parse("1.5");
         },
         {"<juros><valor>1.00</valor><carencia><dias>0</dias><tipo>3</tipo></carencia><tipo>3</tipo></juros>",
          "<protesto><tipo>0</tipo>", "<desconto2><valor>1.50</valor><data/><tipo>1</tipo></desconto2>"},
         {"desconto1", "desconto3"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one component, so the former title is removed before the next is made.
        b.ListadeBoletos().Clear();
        TVuziTitulo& t = Titulo();
        c.preparar(t);
        const std::string corpo = Corpo(t);
        for (const auto& s : c.presentes) EXPECT_NE(corpo.find(s), std::string::npos) << s << "\n" << corpo;
        for (const auto& s : c.ausentes) EXPECT_EQ(corpo.find(s), std::string::npos) << s << "\n" << corpo;
    }

    // Registration is the only operation: anything else stops before anything is sent.
    for (TOperacao op : {TOperacao::tpBaixa, TOperacao::tpAltera, TOperacao::tpConsultaDetalhe}) {
        b.Configuracoes().WebService.Operacao = op;
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
                  "Erro: TBoletoW_CredisisOperação " + OperacaoToStr(op) + " nao Implementado para este Banco");
    }
    EXPECT_EQ(banco.requests().size(), 0u);

    // A refusal with a success status is stored; a reply that is no XML fails the title.
    b.Configuracoes().WebService.Operacao = TOperacao::tpInclui;
    banco.answer({200,
                  R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body>)"
                  R"(<ns1:gerarBoletosResponse xmlns:ns1="urn:x"><return><item><code>401</code>)"
                  R"(<message>Token inválido</message></item></return></ns1:gerarBoletosResponse></SOAP-ENV:Body>)"
                  R"(</SOAP-ENV:Envelope>)",
                  "text/xml"});
    // The HTTP status decides the result of Enviar. The bank's own code 401 has to be read from
    // the title's reply.
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(b.ListadeBoletos()[0].RetornoWeb().CodRetorno, "401");
    EXPECT_EQ(b.ListadeBoletos()[0].RetornoWeb().DadosRet.Excecao, "Token inválido");
    banco.answer({200, "Service Unavailable", "text/plain"});
    // Searches within the message, as other text may surround this part.
    EXPECT_NE(Mensagem([&] { b.Enviar(); }).find("Resposta do banco não é um XML bem formado"), std::string::npos);
}
