/*
 * Exercises the Caixa registration path end to end: a title is filled in, sent by Enviar to an
 * in-process HTTP endpoint, and both the XML that arrived and the data read back onto the title
 * are checked. The fixture holds that endpoint and one configured component, and its helpers add a
 * title or reach the writer directly when no traffic is wanted. An answer has to be set on the
 * endpoint before Enviar is called, and a title's results are read from its RetornoWeb afterwards.
 * The tests cover inclusion, write-off, alteration and query, then refusals, broken replies,
 * transport failures and field sizes.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/Caixa.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

// What the bank's service bus answers a registration.
const std::string kInclusao =
    R"(<?xml version="1.0" encoding="utf-8"?><soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/">)"
    R"(<soapenv:Body><manutencaocobrancabancaria:SERVICO_SAIDA xmlns:manutencaocobrancabancaria=)"
    R"("http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo" xmlns:sibar_base="http://caixa.gov.br/sibar">)"
    R"(<sibar_base:HEADER><VERSAO>3.0</VERSAO><AUTENTICACAO>JJel/eYL5Gs/qvz5wtIZGoANSS83kjfllPoAktlOApA=</AUTENTICACAO>)"
    R"(<USUARIO_SERVICO>SGCBS02P</USUARIO_SERVICO><OPERACAO>INCLUI_BOLETO</OPERACAO><INDICE>0</INDICE>)"
    R"(<SISTEMA_ORIGEM>SIGCB</SISTEMA_ORIGEM><UNIDADE>1234</UNIDADE><IDENTIFICADOR_ORIGEM>10.1.2.3</IDENTIFICADOR_ORIGEM>)"
    R"(<DATA_HORA>20261201103015</DATA_HORA><ID_PROCESSO>1234567</ID_PROCESSO></sibar_base:HEADER>)"
    R"(<COD_RETORNO>00</COD_RETORNO><ORIGEM_RETORNO>MANUTENCAO_COBRANCA_BANCARIA</ORIGEM_RETORNO><MSG_RETORNO/>)"
    R"(<DADOS><CONTROLE_NEGOCIAL><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO><COD_RETORNO>0</COD_RETORNO><NSU>77001</NSU>)"
    R"(<MENSAGENS><RETORNO>(0) OPERACAO EFETUADA</RETORNO></MENSAGENS></CONTROLE_NEGOCIAL>)"
    R"(<COMPROVANTE><DATA>2026-12-01</DATA><HORA>10:30:15</HORA></COMPROVANTE>)"
    R"(<INCLUI_BOLETO><CODIGO_BARRAS>10491313800000150501234567140000000000000777</CODIGO_BARRAS>)"
    R"(<LINHA_DIGITAVEL>10491234576140000000800000000777131380000015050</LINHA_DIGITAVEL>)"
    R"(<NOSSO_NUMERO>14000000000000077</NOSSO_NUMERO><URL>https://boletoonline.caixa.gov.br/b/77</URL></INCLUI_BOLETO>)"
    R"(</DADOS></manutencaocobrancabancaria:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>)";

// GoogleTest builds a new instance for each test, so changes to the beneficiary, the operation or
// the address in one test don't reach another.
struct Caixa : ::testing::Test {
    // Declared before b, so it is destroyed after b and the endpoint outlives the component that
    // holds its address.
    HttpStandIn banco;
    TVuziBoleto b;
    // The beneficiary values reappear in the expected XML: 1234567 as CODIGO_BENEFICIARIO, 1234 as
    // UNIDADE, and the tax number, given with punctuation, as bare digits in the authentication
    // data.
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.CodigoCedente = "1234567";
        c.SetCNPJCPF("11.222.333/0001-81");
        c.SetAgencia("1234");
        c.AgenciaDigito = "0";
        c.SetConta("55555");
        c.ContaDigito = "7";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobCaixaEconomica);
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.VersaoDF = "3.0";
        // The writer appends the service path to this base, so "/sibar/" plus
        // "ManutencaoCobrancaBancaria/Boleto/Externo" is what the endpoint should see. The
        // trailing slash is part of the base.
        ws.Enderecos["Caixa.SOAP"] = banco.url("/sibar/");
    }
    // Each call adds one more title to b's list and returns a reference to it. A test that needs a
    // second, unrelated title clears the list first and then works with the new reference.
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.DataDocumento = makeTimestamp(2026, 12, 1);
        t.SetVencimento(makeTimestamp(2030, 12, 31));
        t.SetValorDocumento(Currency::parse("150.5"));
        // The short number is expanded when written: "77" goes out as 14000000000000077, 17
        // digits, and the same form enters the authentication data.
        t.SetNossoNumero("77");
        // Exactly 11 characters, the longest document number accepted; TamanhosDoServico shows a
        // longer one being refused.
        t.NumeroDocumento = "00000001234";
        apoio::PagadorEmpresa(t.Sacado());
        return t;
    }
    // Produces the request text without sending it, by pointing the writer at the title and
    // calling GerarRemessa. The result starts at the service element, with no SOAP envelope, so a
    // caller that validates it has to add one. The operation is written into b's shared
    // configuration and stays set after the call.
    std::string Corpo(TVuziTitulo& t, TOperacao op = TOperacao::tpInclui) {
        b.Configuracoes().WebService.Operacao = op;
        TBoletoWS ws(b);
        ws.DefinirBanco(b.Banco().TipoCobranca());
        // The writer keeps a plain pointer, so t has to stay alive until GerarRemessa returns.
        ws.Escritor().FTitulo = &t;
        return ws.Escritor().GerarRemessa();
    }
    // Returns the key data in clear, before it is digested and encoded into AUTENTICACAO. Unlike
    // Corpo it leaves Operacao as it finds it, so the result belongs to whichever operation was
    // set last.
    std::string Hash(TVuziTitulo& t) {
        TBoletoWS ws(b);
        ws.DefinirBanco(b.Banco().TipoCobranca());
        // TextoAutenticacao is reached through the concrete writer. The cast is to a reference, so
        // if DefinirBanco chose another bank's writer it throws std::bad_cast and the test fails
        // at once.
        auto& w = dynamic_cast<TBoletoW_Caixa&>(ws.Escritor());
        w.FTitulo = &t;
        return w.TextoAutenticacao();
    }
};

}  // namespace

// Compares the whole inclusion request, apart from the clock value, and then each part of the
// reply that is copied to the title. Operacao is never set here, so the component's default has to
// be inclusion.
TEST_F(Caixa, RegistroPeloBarramentoComAutenticacaoEResposta) {
    TVuziTitulo& t = Titulo();
    t.SeuNumero = "1234/1";
    t.Mensagem = {"Nao receber apos 30 dias"};
    // Instrucao2 is left empty on purpose: RECIBO_PAGADOR must then hold two MENSAGEM elements,
    // with no empty one between them.
    t.Instrucao1 = "Sr. Caixa,";
    t.Instrucao3 = "cobrar juros";
    banco.answer({200, kInclusao, "text/xml"});
    EXPECT_TRUE(b.Enviar());

    const auto pedidos = banco.requests();
    // ASSERT rather than EXPECT, because the next line indexes the first request and would read
    // past the end of an empty list.
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/sibar/ManutencaoCobrancaBancaria/Boleto/Externo");
    // The quotation marks belong to the header value, as SOAP 1.1 writes the action as a quoted
    // string.
    EXPECT_EQ(p.header("SOAPAction"), "\"INCLUI_BOLETO\"");
    EXPECT_EQ(p.contentType, "text/xml");
    // No HTTP credentials are expected; authentication travels inside the XML, in AUTENTICACAO.
    EXPECT_EQ(p.header("Authorization"), "");
    // ErrosDoEsquema gives text, and an empty string means the schema accepted the body.
    EXPECT_EQ(apoio::ErrosDoEsquema("caixa-manutencao.xsd", p.body), "") << p.body;
    // The body is compared in two pieces because DATA_HORA changes with the clock. This one ends
    // right after the opening tag. RWBIP69X is what goes out while the beneficiary has no
    // ClientID; CamposPorCasoDoTitulo shows a ClientID taking its place.
    const std::string inicio =
        R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
        R"(<manutencaocobrancabancaria:SERVICO_ENTRADA xmlns:manutencaocobrancabancaria=)"
        R"("http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo" xmlns:sib="http://caixa.gov.br/sibar">)"
        R"(<sib:HEADER><VERSAO>3.0</VERSAO><AUTENTICACAO>JJel/eYL5Gs/qvz5wtIZGoANSS83kjfllPoAktlOApA=</AUTENTICACAO>)"
        R"(<USUARIO_SERVICO>RWBIP69X</USUARIO_SERVICO><OPERACAO>INCLUI_BOLETO</OPERACAO><SISTEMA_ORIGEM>SIGCB</SISTEMA_ORIGEM>)"
        R"(<UNIDADE>1234</UNIDADE><DATA_HORA>)";
    EXPECT_EQ(p.body.substr(0, inicio.size()), inicio) << p.body;
    // The search is case sensitive, so sib:HEADER doesn't match; it proves that no soapenv:Header
    // element was written.
    EXPECT_EQ(p.body.find("Header"), std::string::npos);
    // Everything after the clock value, to the last byte. It also fixes what a title with few
    // settings sends: interest as VALOR_POR_DIA with an empty date and 0.00, DEVOLVER after 000
    // days, and no MULTA, DESCONTOS or VALOR_IOF. The amount parsed from "150.5" is written with
    // two decimals, as 150.50.
    const std::string dados =
        R"(</DATA_HORA></sib:HEADER><DADOS><INCLUI_BOLETO><CODIGO_BENEFICIARIO>1234567</CODIGO_BENEFICIARIO><TITULO>)"
        R"(<NOSSO_NUMERO>14000000000000077</NOSSO_NUMERO><NUMERO_DOCUMENTO>00000001234</NUMERO_DOCUMENTO>)"
        R"(<DATA_VENCIMENTO>2030-12-31</DATA_VENCIMENTO><VALOR>150.50</VALOR><TIPO_ESPECIE>02</TIPO_ESPECIE>)"
        R"(<FLAG_ACEITE>N</FLAG_ACEITE><DATA_EMISSAO>2026-12-01</DATA_EMISSAO><JUROS_MORA><TIPO>VALOR_POR_DIA</TIPO>)"
        R"(<DATA/><VALOR>0.00</VALOR></JUROS_MORA><VALOR_ABATIMENTO>0.00</VALOR_ABATIMENTO>)"
        R"(<POS_VENCIMENTO><ACAO>DEVOLVER</ACAO><NUMERO_DIAS>000</NUMERO_DIAS></POS_VENCIMENTO><CODIGO_MOEDA>9</CODIGO_MOEDA>)"
        R"(<PAGADOR><CNPJ>11222333000181</CNPJ><RAZAO_SOCIAL>Comercio Ltda</RAZAO_SOCIAL><ENDERECO><LOGRADOURO>Rua A</LOGRADOURO>)"
        R"(<BAIRRO>Centro</BAIRRO><CIDADE>Curitiba</CIDADE><UF>PR</UF><CEP>80010000</CEP></ENDERECO></PAGADOR>)"
        R"(<IDENTIFICACAO_EMPRESA>1234/1</IDENTIFICACAO_EMPRESA>)"
        R"(<FICHA_COMPENSACAO><MENSAGENS><MENSAGEM>Nao receber apos 30 dias</MENSAGEM></MENSAGENS></FICHA_COMPENSACAO>)"
        R"(<RECIBO_PAGADOR><MENSAGENS><MENSAGEM>Sr. Caixa,</MENSAGEM><MENSAGEM>cobrar juros</MENSAGEM></MENSAGENS></RECIBO_PAGADOR>)"
        R"(<PAGAMENTO><TIPO>ACEITA_QUALQUER_VALOR</TIPO><PERCENTUAL_MINIMO>0.0000</PERCENTUAL_MINIMO>)"
        R"(<PERCENTUAL_MAXIMO>0.0000</PERCENTUAL_MAXIMO></PAGAMENTO></TITULO></INCLUI_BOLETO></DADOS>)"
        R"(</manutencaocobrancabancaria:SERVICO_ENTRADA></soapenv:Body></soapenv:Envelope>)";
    const auto h = p.body.find("</DATA_HORA>");
    // Has to stop the test on failure: substr with npos as its start would throw instead of
    // reporting the body.
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(p.body.substr(h), dados);
    // What lies between the two pieces is the clock value itself. Its length alone is checked: 14
    // characters, as in 20261201103015.
    EXPECT_EQ(h - inicio.size(), 14u);

    const TVuziBoletoRetornoWS& r = t.RetornoWeb();
    // The reply has two COD_RETORNO elements at different depths: "00" directly under the service
    // element and "0" inside CONTROLE_NEGOCIAL. Reading by tag name alone would mix them up, and
    // ORIGEM_RETORNO has the same trap.
    EXPECT_EQ(r.CodRetorno, "00");
    EXPECT_EQ(r.OriRetorno, "MANUTENCAO_COBRANCA_BANCARIA");
    // The self-closing MSG_RETORNO reads as empty text.
    EXPECT_EQ(r.MsgRetorno, "");
    EXPECT_EQ(r.Header.Versao, "3.0");
    EXPECT_EQ(r.Header.Usuario_Servico, "SGCBS02P");
    EXPECT_EQ(r.Header.Operacao, TOperacao::tpInclui);
    EXPECT_EQ(r.Header.Agencia, 1234);
    EXPECT_EQ(r.Header.Id_Origem, "10.1.2.3");
    EXPECT_EQ(r.Header.Data_Hora, makeTimestamp(2026, 12, 1, 10, 30, 15));
    EXPECT_EQ(r.Header.Id_Processo, "1234567");
    const auto& d = r.DadosRet;
    EXPECT_EQ(d.ControleNegocial.OriRetorno, "SIGCB");
    EXPECT_EQ(d.ControleNegocial.CodRetorno, "0");
    EXPECT_EQ(d.ControleNegocial.NSU, "77001");
    EXPECT_EQ(d.ControleNegocial.Retorno, "(0) OPERACAO EFETUADA");
    EXPECT_EQ(d.Comprovante.Data, makeTimestamp(2026, 12, 1));
    EXPECT_EQ(d.Comprovante.Hora, "10:30:15");
    EXPECT_EQ(d.IDBoleto.CodBarras, "10491313800000150501234567140000000000000777");
    EXPECT_EQ(d.IDBoleto.LinhaDig, "10491234576140000000800000000777131380000015050");
    EXPECT_EQ(d.IDBoleto.NossoNum, "14000000000000077");
    EXPECT_EQ(d.IDBoleto.URL, "https://boletoonline.caixa.gov.br/b/77");
    // Despite its name, JSONEnvio holds XML for this bank.
    EXPECT_NE(r.JSONEnvio.find("<INCLUI_BOLETO>"), std::string::npos);
}

// Sends the same richly filled title twice, as write-off and as alteration, to show how much of it
// each operation lets through. Both sends get the inclusion reply, which doesn't matter because
// the checks look at the requests.
TEST_F(Caixa, BaixaEAlteracao) {
    TVuziTitulo& t = Titulo();
    t.ValorDesconto = Currency::parse("5");
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.DataDesconto = makeTimestamp(2030, 12, 20);
    t.ValorDesconto2 = Currency::parse("1.5");
    t.TipoDesconto2 = TVuziTipoDesconto::tdPercentualAteDataInformada;
    t.DataDesconto2 = makeTimestamp(2030, 12, 25);
    t.ValorMinPagamento = Currency::parse("100");
    t.ValorMaxPagamento = Currency::parse("150.5");
    t.TipoPagamento = TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo;
    t.QtdePagamentoParcial = 2;
    t.Sacado().SacadoAvalista.CNPJCPF = "529.982.247-25";
    t.Sacado().SacadoAvalista.NomeAvalista = "Fulano";
    banco.answer({200, kInclusao, "text/xml"});

    b.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
    EXPECT_TRUE(b.Enviar());
    // A copy, not a reference, so it doesn't depend on the lifetime of the list that requests()
    // returns, and it can be reassigned for the second send.
    auto p = banco.requests().back();
    EXPECT_EQ(p.path, "/sibar/ManutencaoCobrancaBancaria/Boleto/Externo");
    EXPECT_EQ(p.header("SOAPAction"), "\"BAIXA_BOLETO\"");
    EXPECT_EQ(apoio::ErrosDoEsquema("caixa-manutencao.xsd", p.body), "") << p.body;
    // The digest differs from the one an inclusion of the same title carries, so the key data
    // depends on the operation.
    EXPECT_NE(p.body.find("<AUTENTICACAO>W8EFl56PPfHvilK/QvqKuqcenNPzZrTNxeKzcss9wWE=</AUTENTICACAO>"),
              std::string::npos)
        << p.body;
    // The fragment runs from the opening to the closing DADOS tag without a gap, which proves that
    // the discounts, payment limits and guarantor set above are left out of a write-off.
    EXPECT_NE(p.body.find("<DADOS><BAIXA_BOLETO><CODIGO_BENEFICIARIO>1234567</CODIGO_BENEFICIARIO>"
                          "<NOSSO_NUMERO>14000000000000077</NOSSO_NUMERO></BAIXA_BOLETO></DADOS>"),
              std::string::npos)
        << p.body;

    b.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
    EXPECT_TRUE(b.Enviar());
    p = banco.requests().back();
    EXPECT_EQ(p.header("SOAPAction"), "\"ALTERA_BOLETO\"");
    EXPECT_EQ(apoio::ErrosDoEsquema("caixa-manutencao.xsd", p.body), "") << p.body;
    // The same digest as in the inclusion test, although this title has discounts, limits and a
    // guarantor: none of those enter the key data.
    EXPECT_NE(p.body.find("<AUTENTICACAO>JJel/eYL5Gs/qvz5wtIZGoANSS83kjfllPoAktlOApA=</AUTENTICACAO>"),
              std::string::npos);
    // An alteration omits the issue date, the currency and the payer's tax number. The last entry
    // includes the PAGADOR tag because a bare "<CNPJ>" would say nothing about whose number it is.
    for (const char* ausente : {"DATA_EMISSAO", "CODIGO_MOEDA", "<PAGADOR><CNPJ>"})
        EXPECT_EQ(p.body.find(ausente), std::string::npos) << ausente;
    // Amounts are written with two decimals and percentages with four, so the fixed discount of 5
    // becomes VALOR 5.00 and the 1.5 percent one becomes PERCENTUAL 1.5000. The type of each
    // discount picks its element.
    for (const char* presente : {
             "<DADOS><ALTERA_BOLETO><CODIGO_BENEFICIARIO>1234567</CODIGO_BENEFICIARIO><TITULO>",
             "<PAGADOR><RAZAO_SOCIAL>Comercio Ltda</RAZAO_SOCIAL>",
             "<SACADOR_AVALISTA><CPF>52998224725</CPF><NOME>Fulano</NOME></SACADOR_AVALISTA>",
             "<DESCONTOS><DESCONTO><DATA>2030-12-20</DATA><VALOR>5.00</VALOR></DESCONTO>"
             "<DESCONTO><DATA>2030-12-25</DATA><PERCENTUAL>1.5000</PERCENTUAL></DESCONTO></DESCONTOS>",
             "<PAGAMENTO><QUANTIDADE_PERMITIDA>2</QUANTIDADE_PERMITIDA><TIPO>ACEITA_VALORES_ENTRE_MINIMO_MAXIMO</TIPO>"
             "<VALOR_MINIMO>100.00</VALOR_MINIMO><VALOR_MAXIMO>150.50</VALOR_MAXIMO></PAGAMENTO>",
         })
        EXPECT_NE(p.body.find(presente), std::string::npos) << presente << "\n" << p.body;
}

// Table of titles that each differ from the default in a few fields, checked on the generated text
// with no network use. Each body must also pass the schema, so a case can fail even when its
// fragments are found.
TEST_F(Caixa, CamposPorCasoDoTitulo) {
    using J = TVuziCodigoJuros;
    using N = TVuziCodigoNegativacao;
    struct Caso {
        const char* nome;
        std::function<void(TVuziTitulo&)> preparar;
        // Fragments that must occur in the body and fragments that must not; either list may be
        // empty.
        std::vector<std::string> presentes, ausentes;
    };
    const Caso casos[] = {
        {"juros isento",
         [](TVuziTitulo& t) {
             t.CodigoMoraJuros = J::cjIsento;
             // Set although the case is exempt, to show that ISENTO drops the DATA element even
             // when a date is available.
             t.DataMoraJuros = makeTimestamp(2031, 1, 1);
         },
         {"<JUROS_MORA><TIPO>ISENTO</TIPO><VALOR>0.00</VALOR></JUROS_MORA>"},
         {}},
        {"taxa mensal",
         [](TVuziTitulo& t) {
             t.CodigoMoraJuros = J::cjTaxaMensal;
             t.DataMoraJuros = makeTimestamp(2031, 1, 1);
             // The same field holds a rate here, not an amount, so it comes out as PERCENTUAL
             // 2.0000.
             t.ValorMoraJuros = Currency::parse("2");
         },
         {"<JUROS_MORA><TIPO>TAXA_MENSAL</TIPO><DATA>2031-01-01</DATA><PERCENTUAL>2.0000</PERCENTUAL></JUROS_MORA>"},
         {}},
        {"devolver 30 dias depois",
         [](TVuziTitulo& t) {
             t.CodigoNegativacao = N::cnNaoProtestar;
             // The number of days is derived from the dates: from the due date 2030-12-31 to
             // 2031-01-30 is 30 days, written with three digits as 030.
             t.DataBaixa = makeTimestamp(2031, 1, 30);
         },
         {"<ACAO>DEVOLVER</ACAO><NUMERO_DIAS>030</NUMERO_DIAS>"},
         {}},
        {"protesto",
         [](TVuziTitulo& t) {
             t.CodigoNegativacao = N::cnProtestarUteis;
             // Here the days come straight from the title, not from a date difference; 5 is padded
             // to 005.
             t.SetDiasDeProtesto(5);
         },
         {"<ACAO>PROTESTAR</ACAO><NUMERO_DIAS>005</NUMERO_DIAS>"},
         {}},
        {"especie minuscula", [](TVuziTitulo& t) { t.EspecieDoc = "dm"; }, {"<TIPO_ESPECIE>02</TIPO_ESPECIE>"}, {}},
        {"especie desconhecida", [](TVuziTitulo& t) { t.EspecieDoc = "XYZ"; }, {"<TIPO_ESPECIE>99</TIPO_ESPECIE>"}, {}},
        {"especie CPR", [](TVuziTitulo& t) { t.EspecieDoc = "CPR"; }, {"<TIPO_ESPECIE>25</TIPO_ESPECIE>"}, {}},
        {"multa percentual",
         [](TVuziTitulo& t) {
             t.PercentualMulta = 2;
             t.DataMulta = makeTimestamp(2031, 1, 1);
         },
         {"<MULTA><DATA>2031-01-01</DATA><PERCENTUAL>2.0000</PERCENTUAL></MULTA>"},
         {}},
        {"multa fixa",
         [](TVuziTitulo& t) {
             t.PercentualMulta = 3;
             // This flag turns PercentualMulta from a rate into an amount: the 3 above is written
             // as VALOR 3.00, where the previous case wrote its 2 as PERCENTUAL 2.0000.
             t.MultaValorFixo = true;
             t.DataMulta = makeTimestamp(2031, 1, 1);
         },
         {"<MULTA><DATA>2031-01-01</DATA><VALOR>3.00</VALOR></MULTA>"},
         {}},
        {"multa sem data", [](TVuziTitulo& t) { t.PercentualMulta = 2; }, {}, {"MULTA"}},
        // The element follows the document, not the kind of person the title was given.
        {"CNPJ de quem foi dado como pessoa fisica",
         [](TVuziTitulo& t) { t.Sacado().Pessoa = TVuziPessoa::pFisica; },
         {"<PAGADOR><CNPJ>11222333000181</CNPJ><RAZAO_SOCIAL>Comercio Ltda</RAZAO_SOCIAL>"},
         {"<NOME>"}},
        {"CPF de quem foi dado como empresa",
         [](TVuziTitulo& t) {
             t.Sacado().Pessoa = TVuziPessoa::pJuridica;
             // Eleven digits select CPF and NOME even with the payer marked as a company, so the
             // name's element follows the document too.
             t.Sacado().CNPJCPF = "529.982.247-25";
         },
         {"<PAGADOR><CPF>52998224725</CPF><NOME>Comercio Ltda</NOME>"},
         {"RAZAO_SOCIAL"}},
        {"pessoa fisica e IOF",
         [](TVuziTitulo& t) {
             t.Sacado().Pessoa = TVuziPessoa::pFisica;
             t.Sacado().CNPJCPF = "529.982.247-25";
             // This otherwise bare title also serves to check that the optional groups vanish when
             // they have no content, instead of being written empty.
             t.ValorIOF = Currency::parse("0.38");
         },
         {"<PAGADOR><CPF>52998224725</CPF><NOME>Comercio Ltda</NOME>", "<VALOR_IOF>0.38</VALOR_IOF>"},
         {"RAZAO_SOCIAL", "IDENTIFICACAO_EMPRESA", "FICHA_COMPENSACAO", "RECIBO_PAGADOR", "SACADOR_AVALISTA"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Gives each case a title with default values, so a setting made by one case can't leak
        // into the next. Changes to the beneficiary would persist, which is why no case touches
        // it.
        b.ListadeBoletos().Clear();
        TVuziTitulo& t = Titulo();
        c.preparar(t);
        const std::string corpo = Corpo(t);
        // Corpo returns the service element alone, so the envelope is put around it before
        // validation.
        EXPECT_EQ(
            apoio::ErrosDoEsquema("caixa-manutencao.xsd",
                                  R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/">)"
                                  R"(<soapenv:Body>)" +
                                      corpo + "</soapenv:Body></soapenv:Envelope>"),
            "");
        for (const auto& s : c.presentes) EXPECT_NE(corpo.find(s), std::string::npos) << s << "\n" << corpo;
        for (const auto& s : c.ausentes) EXPECT_EQ(corpo.find(s), std::string::npos) << s << "\n" << corpo;
    }

    // The key data of the digest, as the service recomputes it.
    b.ListadeBoletos().Clear();
    TVuziTitulo& t = Titulo();
    t.SetNossoNumero("77");
    // Changes USUARIO_SERVICO in the request but not the key data checked next.
    b.Cedente().CedenteWS.ClientID = "SGCBS02P";
    // Five fields run together without separators: beneficiary 1234567, number 14000000000000077,
    // due date 31122030 as day, month and year, the amount in cents padded to 15 digits
    // (000000000015050), and the beneficiary's CNPJ 11222333000181. That makes 7 + 17 + 8 + 15 +
    // 14 = 61 characters.
    EXPECT_EQ(Hash(t), "1234567140000000000000773112203000000000001505011222333000181");
    EXPECT_NE(Corpo(t).find("<USUARIO_SERVICO>SGCBS02P</USUARIO_SERVICO>"), std::string::npos);
    b.Cedente().CodigoCedente = "123456789";
    // A nine-digit beneficiary code goes in whole, not cut to seven: 9 + 17 + 8 + 15 + 14 = 63.
    EXPECT_EQ(Hash(t).size(), 63u);
}

// The query uses a different service, with its own path and namespace, and its reply describes a
// complete title. That title is read into TituloRet, apart from the fields of t that were used to
// ask.
TEST_F(Caixa, ConsultaLeOTituloDoBanco) {
    TVuziTitulo& t = Titulo();
    b.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
    banco.answer(
        {200,
         R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
         R"(<consultacobrancabancaria:SERVICO_SAIDA xmlns:consultacobrancabancaria="http://caixa.gov.br/sibar/consulta_cobranca_bancaria/boleto")"
         R"( xmlns:sibar_base="http://caixa.gov.br/sibar"><sibar_base:HEADER><OPERACAO>CONSULTA_BOLETO</OPERACAO></sibar_base:HEADER>)"
         R"(<COD_RETORNO>00</COD_RETORNO><DADOS><CONTROLE_NEGOCIAL><COD_RETORNO>0</COD_RETORNO></CONTROLE_NEGOCIAL>)"
         R"(<CONSULTA_BOLETO><TITULO><NUMERO_DOCUMENTO>00000001234</NUMERO_DOCUMENTO><DATA_VENCIMENTO>2030-12-31</DATA_VENCIMENTO>)"
         R"(<VALOR>150.50</VALOR><TIPO_ESPECIE>02</TIPO_ESPECIE><FLAG_ACEITE>S</FLAG_ACEITE><DATA_EMISSAO>2026-12-01</DATA_EMISSAO>)"
         R"(<JUROS_MORA><TIPO>TAXA_MENSAL</TIPO><DATA>2031-01-01</DATA><PERCENTUAL>2.00000</PERCENTUAL></JUROS_MORA>)"
         R"(<VALOR_ABATIMENTO>1.00</VALOR_ABATIMENTO><POS_VENCIMENTO><ACAO>PROTESTAR</ACAO><NUMERO_DIAS>005</NUMERO_DIAS></POS_VENCIMENTO>)"
         R"(<CODIGO_MOEDA>09</CODIGO_MOEDA><PAGADOR><CNPJ>11222333000181</CNPJ><RAZAO_SOCIAL>Comercio &amp; Cia</RAZAO_SOCIAL>)"
         R"(<ENDERECO><LOGRADOURO>Rua A</LOGRADOURO><BAIRRO>Centro</BAIRRO><CIDADE>Curitiba</CIDADE><UF>PR</UF><CEP>80010000</CEP>)"
         R"(</ENDERECO></PAGADOR><SACADOR_AVALISTA><CPF>52998224725</CPF><NOME>Fulano</NOME></SACADOR_AVALISTA>)"
         R"(<MULTA><DATA>2031-01-01</DATA><VALOR>0.00</VALOR><PERCENTUAL>2.00000</PERCENTUAL></MULTA>)"
         R"(<DESCONTOS><DESCONTO><DATA>2030-12-20</DATA><VALOR>5.00</VALOR></DESCONTO>)"
         R"(<DESCONTO><DATA>2030-12-25</DATA><VALOR>0.00</VALOR><PERCENTUAL>1.50000</PERCENTUAL></DESCONTO></DESCONTOS>)"
         R"(<VALOR_IOF>0.00</VALOR_IOF><IDENTIFICACAO_EMPRESA>1234/1</IDENTIFICACAO_EMPRESA>)"
         R"(<FICHA_COMPENSACAO><MENSAGENS><MENSAGEM>linha 1</MENSAGEM><MENSAGEM>linha 2</MENSAGEM></MENSAGENS></FICHA_COMPENSACAO>)"
         R"(<RECIBO_PAGADOR><MENSAGENS><MENSAGEM>i1</MENSAGEM><MENSAGEM>i2</MENSAGEM></MENSAGENS></RECIBO_PAGADOR>)"
         R"(<PAGAMENTO><QUANTIDADE_PERMITIDA>1</QUANTIDADE_PERMITIDA><TIPO>NAO_ACEITA_VALOR_DIVERGENTE</TIPO></PAGAMENTO>)"
         R"(<CODIGO_BARRAS>10491313800000150501234567140000000000000777</CODIGO_BARRAS>)"
         R"(<LINHA_DIGITAVEL>10491234576140000000800000000777131380000015050</LINHA_DIGITAVEL>)"
         R"(</TITULO></CONSULTA_BOLETO></DADOS></consultacobrancabancaria:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>)",
         "text/xml"});
    EXPECT_TRUE(b.Enviar());
    const auto p = banco.requests().back();
    // Unlike the maintenance service, this path has no "/Externo" at its end.
    EXPECT_EQ(p.path, "/sibar/ConsultaCobrancaBancaria/Boleto");
    EXPECT_EQ(p.header("SOAPAction"), "\"CONSULTA_BOLETO\"");
    EXPECT_NE(
        p.body.find(
            R"(<consultacobrancabancaria:SERVICO_ENTRADA xmlns:consultacobrancabancaria=)"
            R"("http://caixa.gov.br/sibar/consulta_cobranca_bancaria/boleto" xmlns:sib="http://caixa.gov.br/sibar">)"),
        std::string::npos)
        << p.body;
    EXPECT_NE(p.body.find("<DADOS><CONSULTA_BOLETO><CODIGO_BENEFICIARIO>1234567</CODIGO_BENEFICIARIO>"
                          "<NOSSO_NUMERO>14000000000000077</NOSSO_NUMERO></CONSULTA_BOLETO></DADOS>"
                          "</consultacobrancabancaria:SERVICO_ENTRADA>"),
              std::string::npos)
        << p.body;

    const auto& r = t.RetornoWeb().DadosRet.TituloRet;
    EXPECT_EQ(t.RetornoWeb().Header.Operacao, TOperacao::tpConsulta);
    EXPECT_EQ(r.NumeroDocumento, "00000001234");
    EXPECT_EQ(r.Vencimento, makeTimestamp(2030, 12, 31));
    EXPECT_EQ(r.ValorDocumento, Currency::parse("150.5"));
    EXPECT_EQ(r.Aceite, TVuziAceiteTitulo::atSim);
    EXPECT_EQ(r.DataDocumento, makeTimestamp(2026, 12, 1));
    EXPECT_EQ(r.CodigoMoraJuros, TVuziCodigoJuros::cjTaxaMensal);
    EXPECT_EQ(r.ValorMoraJuros, Currency::parse("2"));
    EXPECT_EQ(r.ValorAbatimento, Currency::parse("1"));
    // The reply's PROTESTAR doesn't tell running days from working days and is read as running
    // days. A title written with cnProtestarUteis therefore doesn't come back with the same code.
    EXPECT_EQ(r.CodigoNegativacao, TVuziCodigoNegativacao::cnProtestarCorrido);
    EXPECT_EQ(r.DiasDeProtesto, 5);
    // Receives CODIGO_MOEDA as text, so the leading zero of "09" is kept.
    EXPECT_EQ(r.EspecieMod, "09");
    EXPECT_EQ(r.Sacado.CNPJCPF, "11222333000181");
    // The entity in the reply is decoded: "Comercio &amp; Cia" in the XML becomes a plain
    // ampersand here.
    EXPECT_EQ(r.Sacado.NomeSacado, "Comercio & Cia");
    EXPECT_EQ(r.Sacado.CEP, "80010000");
    EXPECT_EQ(r.SacadoAvalista.CNPJCPF, "52998224725");
    EXPECT_EQ(r.SacadoAvalista.NomeAvalista, "Fulano");
    EXPECT_EQ(r.DataMulta, makeTimestamp(2031, 1, 1));
    EXPECT_EQ(r.PercentualMulta, 2);
    // The reply carries both VALOR 0.00 and PERCENTUAL 2.00000. The zero amount must not win, or
    // the fine would be read as a fixed value of nothing.
    EXPECT_EQ(r.CodigoMulta, TVuziCodigoMulta::cmPercentual);
    EXPECT_EQ(r.ValorDesconto, Currency::parse("5"));
    EXPECT_EQ(r.DataDesconto2, makeTimestamp(2030, 12, 25));
    EXPECT_EQ(r.ValorDesconto2, Currency::parse("1.5"));
    // One code stands beside two discounts of different kinds; with a fixed first and a percentage
    // second it reads as percentage.
    EXPECT_EQ(r.CodigoDesconto, TVuziCodigoDesconto::cdPercentual);
    EXPECT_EQ(r.SeuNumero, "1234/1");
    // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so the
    // comma in the list would otherwise split the macro's arguments.
    EXPECT_EQ(r.Mensagem, (TStringList{"linha 1", "linha 2"}));
    EXPECT_EQ(r.Instrucao1, "i1");
    EXPECT_EQ(r.Instrucao2, "i2");
    EXPECT_EQ(r.QtdePagamentoParcial, 1);
    EXPECT_EQ(r.TipoPagamento, TTipo_Pagamento::tpNao_Aceita_Valor_Divergente);
    EXPECT_EQ(r.CodBarras, "10491313800000150501234567140000000000000777");
}

// Separates outcomes that Enviar reports as success, where the title must be inspected, from those
// that raise a message. The steps share one component and build on each other, so their order
// matters.
TEST_F(Caixa, RecusasRespostasSemCorpoCortadasEErros) {
    TVuziTitulo& t = Titulo();
    // A business refusal is stored, not raised.
    banco.answer({200,
                  R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
                  R"(<m:SERVICO_SAIDA xmlns:m="http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo">)"
                  R"(<COD_RETORNO>X5</COD_RETORNO><ORIGEM_RETORNO>SIBAR</ORIGEM_RETORNO>)"
                  R"(<MSG_RETORNO>AUTENTICACAO INVALIDA</MSG_RETORNO><DADOS><EXCECAO>Hash divergente</EXCECAO>)"
                  R"(</DADOS></m:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>)",
                  "text/xml"});
    // True means that the exchange worked and the reply was readable, not that the bank accepted
    // the title. A caller has to look at CodRetorno for that.
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(t.RetornoWeb().CodRetorno, "X5");
    EXPECT_EQ(t.RetornoWeb().MsgRetorno, "AUTENTICACAO INVALIDA");
    EXPECT_EQ(t.RetornoWeb().DadosRet.Excecao, "Hash divergente");

    // A well-formed reply without a body fills nothing.
    b.ListadeBoletos().Clear();
    TVuziTitulo& t2 = Titulo();
    banco.answer({200, R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"/>)", "text/xml"});
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(t2.RetornoWeb().CodRetorno, "");
    EXPECT_EQ(t2.RetornoWeb().DadosRet.IDBoleto.NossoNum, "");

    // Cut in the middle: a failure, not an empty success.
    banco.answer({200, kInclusao.substr(0, kInclusao.size() - 40), "text/xml"});
    // The 40 characters removed are the two closing envelope tags (34) and the last six of the
    // service element's closing tag. All the data, NOSSO_NUMERO included, is still in the text,
    // yet the check below finds none of it on the title: a reply that doesn't parse stores
    // nothing.
    const std::string cortada = Mensagem([&] { b.Enviar(); });
    EXPECT_NE(cortada.find("Resposta do banco não é um XML bem formado"), std::string::npos) << cortada;
    EXPECT_EQ(t2.RetornoWeb().DadosRet.IDBoleto.NossoNum, "");

    // The service bus's error status stops the title.
    banco.answer({500, "<html>erro</html>", "text/html"});
    // The HTML body isn't reported as malformed XML; the status is what reaches the message.
    EXPECT_NE(Mensagem([&] { b.Enviar(); }).find("HTTP_Code=500"), std::string::npos);

    // Key data that is no number stops the title before anything is sent.
    const std::size_t antes = banco.requests().size();
    b.Cedente().CodigoCedente = "12A4567";
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: '12A4567' não é um valor inteiro válido");
    // Restored so that the next failure can come from the amount alone.
    b.Cedente().CodigoCedente = "1234567";
    // In cents this is 2147483648, one more than the largest signed 32-bit integer, 2147483647.
    // The message shows the cents, not the amount as entered.
    t2.SetValorDocumento(Currency::parse("21474836.48"));
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: '2147483648' não é um valor inteiro válido");
    // The endpoint saw neither attempt, so the key data is converted before the exchange starts.
    EXPECT_EQ(banco.requests().size(), antes);
}

// The component's failure text takes the code from the transport and the status into the line after
// it: a 401 of the bank (credentials refused) gives code 0 and "HTTP_Code=401"; a transport failure
// gives its own code. No libcurl code is 401, so that line's example ("Erro: 401", line break, the
// status text, line break) comes from a transport that reports it.
TEST_F(Caixa, OCodigoDoTransporteEOStatusNaMensagemDeFalha) {
    // Reports a failure without any network use. The HTTP status is left at its default, which the
    // message shows as 0.
    struct TTransporteComCodigo : ITransporteHTTP {
        platform::http::ExchangeAnswer Executar(const platform::http::Exchange&) override {
            platform::http::ExchangeAnswer a;
            a.errorCode = 401;
            a.errorText = "falha do transporte";
            return a;
        }
    };
    // The reference isn't needed; the call is made so that the list has a title to send.
    Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    banco.answer({401, "<html>Unauthorized</html>", "text/html"});
    // The exchange itself completed, so the transport code is 0 and the refusal shows in the
    // status alone.
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: 0\r\nHTTP_Code=401\r\n");
    EXPECT_EQ(banco.requests().size(), 1u);

    ws.Enderecos["Caixa.SOAP"] = "http://127.0.0.1:1/sibar/";  // nothing listens there
    // 7 is libcurl's code for a failed connection. With no response there is no status, hence 0.
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: 7\r\nHTTP_Code=0\r\n");

    ws.Transporte = std::make_shared<TTransporteComCodigo>();
    // The full comparison also shows that the transport's errorText isn't part of this message.
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: 401\r\nHTTP_Code=0\r\n");
    // Still the single request from the first step: the second never connected to this endpoint
    // and the third used the replacement transport.
    EXPECT_EQ(banco.requests().size(), 1u);
}

// A payer's texts over the service's sizes arrive cut to them (the schema, which holds the sizes,
// takes the request); a document number of 14 characters, which a cut would make another, is
// refused with nothing sent.
TEST_F(Caixa, TamanhosDoServico) {
    TVuziTitulo& t = Titulo();
    t.Sacado().NomeSacado = "Comercial de Alimentos e Bebidas Boa Esperanca do Sul Limitada";
    t.Sacado().Logradouro = "Avenida Presidente Juscelino Kubitschek de Oliveira 1500";
    t.Sacado().Bairro = "Jardim das Americas";
    t.Sacado().Cidade = "Sao Jose dos Campos";
    t.Mensagem = {"Nao receber apos 30 dias do vencimento do titulo"};
    t.Instrucao1 = "Cobrar juros de mora de um por cento ao mes apos o vencimento";
    banco.answer({200, kInclusao, "text/xml"});
    EXPECT_TRUE(b.Enviar());
    ASSERT_EQ(banco.requests().size(), 1u);
    const std::string corpo = banco.requests()[0].body;
    EXPECT_EQ(apoio::ErrosDoEsquema("caixa-manutencao.xsd", corpo), "") << corpo;
    // Names, street and messages are cut at 40 characters, district and city at 15. Where the cut
    // leaves a space at the end it is dropped: the street's 40th character is the blank after
    // "Kubitschek", so 39 are sent, and the instruction ending in "ao" behaves the same way.
    for (const char* campo :
         {"<RAZAO_SOCIAL>Comercial de Alimentos e Bebidas Boa Esp</RAZAO_SOCIAL>",
          "<LOGRADOURO>Avenida Presidente Juscelino Kubitschek</LOGRADOURO>", "<BAIRRO>Jardim das Amer</BAIRRO>",
          "<CIDADE>Sao Jose dos Ca</CIDADE>", "<MENSAGEM>Nao receber apos 30 dias do vencimento d</MENSAGEM>",
          "<MENSAGEM>Cobrar juros de mora de um por cento ao</MENSAGEM>"})
        EXPECT_NE(corpo.find(campo), std::string::npos) << campo << "\n" << corpo;

    // Fourteen characters against a limit of 11. The refusal names the field, the value and the
    // title, whose number appears here in a ten-digit form rather than the 17 digits of the
    // request.
    t.NumeroDocumento = "12345678901234";
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: Caixa Economica Federal: NUMERO_DOCUMENTO \"12345678901234\" excede 11 caracteres, título "
              "0000000077");
    EXPECT_EQ(banco.requests().size(), 1u);
}
