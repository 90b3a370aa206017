#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/SicrediECommerce.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

const std::string kBase = "/sicredi-cobranca-ws-ecomm-api/ecomm/v1/boleto";

struct SicrediECommerce : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.SetAgencia("0101");
        c.AgenciaDigito = "12";
        c.SetConta("12345");
        c.ContaDigito = "1";
        c.CodigoCedente = "12345";
        c.CedenteWS.ClientID = "codigo-de-acesso";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobSicred);
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.VersaoDF = "1.2";
        ws.Enderecos["Sicredi.ECommerce"] = banco.url("");
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
        banco.answer(kBase + "/autenticacao", {{200, R"({"chaveTransacao":"CHAVE-1","dataExpiracao":"2024-07-01"})"}});
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetNossoNumero("241000015");
        t.SetVencimento(makeTimestamp(2024, 12, 25));
        t.SetValorDocumento(Currency::parse("99.9"));
        t.Sacado().CNPJCPF = "123.456.789-09";
        t.Sacado().NomeSacado = "Ana";
        t.Sacado().Logradouro = "Rua C";
        t.Sacado().Numero = "7";
        t.Sacado().CEP = "90.000-100";
        t.Sacado().Cidade = "Porto Alegre";
        t.Sacado().UF = "RS";
        return t;
    }
    // The requests after the authentication calls.
    std::vector<HttpStandIn::Request> Pedidos() {
        std::vector<HttpStandIn::Request> r;
        for (auto& p : banco.requests())
            if (p.path != kBase + "/autenticacao") r.push_back(p);
        return r;
    }
};

}  // namespace

TEST_F(SicrediECommerce, RegistroComAChaveDaAutenticacao) {
    TVuziTitulo& t = Titulo();
    t.EspecieDoc = "NP";
    t.Instrucao1 = "não receber";
    t.Instrucao2 = "após vencimento";
    t.ValorAbatimento = Currency::parse("1.5");
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.DataDesconto = makeTimestamp(2024, 12, 20);
    t.ValorDesconto = Currency::parse("2");
    t.DataDesconto3 = makeTimestamp(2024, 12, 22);
    t.ValorDesconto3 = Currency::parse("1");
    t.SetCodigoMora("A");
    t.ValorMoraJuros = Currency::parse("0.1");
    t.PercentualMulta = 2;
    t.SetDiasDeNegativacao(15);
    t.Sacado().SacadoAvalista.CNPJCPF = "11222333000181";
    banco.answer(
        {200, R"({"linhaDigitavel":"74891.1","codigoBarra":"7489","nossoNumero":"241000015","cooperativa":"0101"})"});
    EXPECT_TRUE(b.Enviar());
    const auto todos = banco.requests();
    ASSERT_EQ(todos.size(), 2u);
    const auto& auth = todos[0];
    EXPECT_EQ(auth.method, "POST");
    EXPECT_EQ(auth.path, kBase + "/autenticacao");
    EXPECT_EQ(auth.header("token"), "codigo-de-acesso");
    EXPECT_EQ(auth.contentType, "application/json");
    EXPECT_EQ(auth.body, "");
    const auto& p = todos[1];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, kBase + "/emissao");
    EXPECT_EQ(p.header("token"), "CHAVE-1");
    EXPECT_EQ(p.header("Accept"), "application/json");
    EXPECT_EQ(p.header("Authorization"), "");
    EXPECT_EQ(
        p.body,
        R"({"agencia":"0101","posto":"12","cedente":"12345","especieDocumento":"C","dataVencimento":"25/12/2024",)"
        R"("valor":99.9,"mensagem":"NãO RECEBER APóS VENCIMENTO","descontoAntecipado":1.5,"tipoDesconto":"A",)"
        R"("valorDesconto1":2,"dataDesconto1":"20/12/2024","valorDesconto3":1,"dataDesconto3":"22/12/2024",)"
        R"("tipoJuros":"A","juros":0.1,"multas":2,"tipoPessoa":1,"cpfCnpj":"12345678909","nome":"Ana",)"
        R"("endereco":"Rua C 7","cep":"90000100","cidade":"Porto Alegre","uf":"RS","telefone":"0","email":"",)"
        R"("codigoSacadorAvalista":"000","numDiasNegativacaoAuto":15,"seuNumero":"241000015",)"
        R"("nossoNumero":"241000015"})");
    const auto& r = t.RetornoWeb().DadosRet;
    EXPECT_EQ(r.IDBoleto.LinhaDig, "74891.1");
    EXPECT_EQ(r.TituloRet.CodBarras, "7489");
    EXPECT_EQ(r.TituloRet.NossoNumero, "241000015");
    for (const std::string& l : log) {
        EXPECT_EQ(l.find("codigo-de-acesso"), std::string::npos) << l;
        EXPECT_EQ(l.find("CHAVE-1"), std::string::npos) << l;
    }
}

TEST_F(SicrediECommerce, InstrucoesBaixaEConsultas) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    t.ValorAbatimento = Currency::parse("3");
    t.DataDesconto = makeTimestamp(2024, 12, 20);
    t.SeuNumero = "S-1";
    banco.answer({200, "{}"});
    const std::string id = R"({"agencia":"0101","posto":"12","cedente":"12345","nossoNumero":"241000015")";
    struct Caso {
        TVuziTipoOcorrencia ocorrencia;
        const char* resto;
    };
    using enum TVuziTipoOcorrencia;
    const Caso casos[] = {
        {toRemessaConcederAbatimento,
         R"(,"instrucaoComando":"CONCESSAO_ABATIMENTO","complementoInstrucao":null,"valor1":3})"},
        {toRemessaAlterarVencimento,
         R"(,"instrucaoComando":"ALTERACAO_VENCIMENTO","complementoInstrucao":null,"tipoVencimento":"DATA_ESPECIFICA",)"
         R"("data1":"25/12/2024"})"},
        {toRemessaNaoConcederDesconto,
         R"(,"instrucaoComando":"ALTERACAO_OUTROS_DADOS","complementoInstrucao":"DATA_LIMITE_CONCESSAO_DESCONTO",)"
         R"("data1":"20.12.2024"})"},
        {toRemessaAlterarSeuNumero,
         R"(,"instrucaoComando":"ALTERACAO_SEU_NUMERO","complementoInstrucao":null,"seuNumero":"S-1"})"},
        {toRemessaNegativacaoSemProtesto, R"(,"indicadorNegativar":"S"})"},
        {toRemessaAlterarMulta, "}"},
    };
    ws.Operacao = TOperacao::tpAltera;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resto);
        t.OcorrenciaOriginal.Tipo = c.ocorrencia;
        EXPECT_TRUE(b.Enviar());
        const auto p = Pedidos().back();
        EXPECT_EQ(p.path, kBase + "/comandoInstrucao");
        EXPECT_EQ(p.body, id + c.resto);
    }
    ws.Operacao = TOperacao::tpBaixa;
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(Pedidos().back().body, id + R"(,"instrucaoComando":"PEDIDO_BAIXA","complementoInstrucao":null})");

    ws.Operacao = TOperacao::tpConsultaDetalhe;
    banco.answer({200,
                  R"([{"nossoNumero":"241000015","dataVencimento":"2024-12-25","valor":99.9,"situacao":"LIQUIDADO",)"
                  R"("valorLiquidado":101.23456,"dataliquidacao":"2024-12-26","novo":true}])"});
    EXPECT_TRUE(b.Enviar());
    const auto detalhe = Pedidos().back();
    EXPECT_EQ(detalhe.method, "GET");
    EXPECT_EQ(detalhe.path, kBase + "/consulta");
    using Args = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(detalhe.arguments,
              (Args{{"agencia", "0101"}, {"posto", "12"}, {"cedente", "12345"}, {"nossoNumero", "241000015"}}));
    const auto& d = t.RetornoWeb().DadosRet.TituloRet;
    EXPECT_EQ(d.EstadoTituloCobranca, "LIQUIDADO");
    EXPECT_EQ(d.ValorPago, Currency::parse("101.2346"));
    EXPECT_EQ(d.DataCredito, makeTimestamp(2024, 12, 26));
    EXPECT_EQ(d.Vencimento, makeTimestamp(2024, 12, 25));

    // The list: open titles by due date and then by issue date.
    b.ListadeBoletos().Clear();
    ws.Operacao = TOperacao::tpConsulta;
    ws.Filtro.indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbAberto;
    ws.Filtro.dataVencimento = {makeTimestamp(2024, 12, 1), makeTimestamp(2024, 12, 31)};
    ws.Filtro.dataRegistro = {makeTimestamp(2024, 11, 1), makeTimestamp(2024, 11, 30)};
    banco.answer({200, R"([{"nossoNumero":"1","valor":10,"situacao":"EM CARTEIRA","dataemissao":"2024-11-02"},)"
                       R"({"nossoNumero":"2","valor":20,"situacao":"LIQUIDADO","dataliquidacao":"2024-12-03"}])"});
    EXPECT_TRUE(b.Enviar());
    EXPECT_EQ(Pedidos().back().arguments, (Args{{"agencia", "0101"},
                                                {"posto", "12"},
                                                {"cedente", "12345"},
                                                {"tipoData", "DATA_VENCIMENTO"},
                                                {"dataInicio", "01/12/2024"},
                                                {"dataFim", "31/12/2024"},
                                                {"tipoData", "DATA_EMISSAO"},
                                                {"dataInicio", "01/11/2024"},
                                                {"dataFim", "30/11/2024"}}));
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0].DadosRet.TituloRet.DataRegistro, makeTimestamp(2024, 11, 2));
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, Currency());
    EXPECT_EQ(l[1].DadosRet.TituloRet.ValorPago, Currency::parse("20")) << "the list pays with its value";
    EXPECT_EQ(l[1].DadosRet.TituloRet.DataCredito, makeTimestamp(2024, 12, 3));
    EXPECT_EQ(l[0].HTTPResultCode, 200);
    EXPECT_EQ(l[1].HTTPResultCode, 0) << "only the first return carries the exchange";

    // Settled titles by settlement date, an open period without its end (day 0 of the calendar, as
    // the bank's form writes it) and no situation at all (no pairs).
    struct Filtro {
        TVuziIndicadorSituacaoBoleto situacao;
        TVuziDataPeriodo vencimento, movimento;
        Args pares;
    };
    using enum TVuziIndicadorSituacaoBoleto;
    const Filtro filtros[] = {
        {isbBaixado,
         {makeTimestamp(2024, 12, 1), makeTimestamp(2024, 12, 31)},
         {makeTimestamp(2024, 12, 2), makeTimestamp(2024, 12, 3)},
         {{"tipoData", "DATA_LIQUIDACAO"}, {"dataInicio", "02/12/2024"}, {"dataFim", "03/12/2024"}}},
        {isbAberto,
         {makeTimestamp(2024, 12, 1), kDataVazia},
         {},
         {{"tipoData", "DATA_VENCIMENTO"}, {"dataInicio", "01/12/2024"}}},  // an open end goes without one
        {isbNenhum, {makeTimestamp(2024, 12, 1), makeTimestamp(2024, 12, 31)}, {}, {}},
    };
    ws.Filtro.dataRegistro = {};
    banco.answer({200, "[]"});
    for (const Filtro& f : filtros) {
        ws.Filtro.indicadorSituacao = f.situacao;
        ws.Filtro.dataVencimento = f.vencimento;
        ws.Filtro.dataMovimento = f.movimento;
        EXPECT_TRUE(b.Enviar());
        Args esperado{{"agencia", "0101"}, {"posto", "12"}, {"cedente", "12345"}};
        esperado.insert(esperado.end(), f.pares.begin(), f.pares.end());
        EXPECT_EQ(Pedidos().back().arguments, esperado);
    }

    // The transaction key is never kept: every request has its own authentication call before it.
    const auto todos = banco.requests();
    ASSERT_EQ(todos.size() % 2, 0u);
    for (std::size_t i = 0; i < todos.size(); i += 2) {
        EXPECT_EQ(todos[i].path, kBase + "/autenticacao");
        EXPECT_NE(todos[i + 1].path, kBase + "/autenticacao");
    }

    ws.Operacao = TOperacao::tpCancelar;
    b.CriarTituloNaLista();
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: TBoletoW_Sicredi_APIECOMMOperação CANCELAR_BOLETO nao Implementado para este Banco");
}

TEST_F(SicrediECommerce, AutenticacaoRecusadaNaoEnviaOTitulo) {
    Titulo();
    struct Caso {
        HttpStandIn::Answer resposta;
        const char* falha;
    };
    const Caso casos[] = {
        {{401, R"({"codigo":"E0010","mensagem":"Token inválido","parametro":"token"})"},
         "Erro: TBoletoW_Sicredi_APIECOMMErro ao gerar token de Autenticação: Código: -E0010\rToken inválido\r"
         "Parametro: token"},
        {{502, "<html>Bad gateway</html>"},
         "Erro: TBoletoW_Sicredi_APIECOMMErro ao gerar token de Autenticação: HTTP_Code=502"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        banco.answer(kBase + "/autenticacao", {c.resposta});
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }), c.falha);
        EXPECT_TRUE(Pedidos().empty()) << "the title is not sent";
    }
}

// Replies: a refusal with 400 or 404 and a "codigo" is a rejection naming the member in Versao; a
// failed status without a code is a rejection under the status (a 404 is no title); a query reply
// that is no list, a cut-off or a non-JSON reply fails.
TEST(LeitorSicrediECommerce, RecusasEFalhas) {
    TVuziBoleto b;
    TVuziWebService& ws = b.Configuracoes().WebService;
    TRetornoEnvio_Sicredi_APIECOMM leitor(b);
    struct Caso {
        TOperacao op;
        int status;
        const char* resposta;
        bool lido;
        const char* rejeicao;  // code, member and message of the one rejection; "" for none
    };
    using enum TOperacao;
    const Caso casos[] = {
        {tpInclui, 404, R"({"codigo":"E0031","mensagem":"Campo inválido","parametro":"cpfCnpj","extra":[]})", true,
         "E0031/cpfCnpj/Campo inválido"},
        {tpInclui, 404, R"({"codigo":"","mensagem":"sem código","nossoNumero":"9"})", true, "404//sem código"},
        {tpInclui, 404, R"({"codigo":"","nossoNumero":"241000015"})", true, "404//HTTP 404"},
        {tpInclui, 500, "[]", true, "500//HTTP 500"},
        {tpInclui, 200, R"({"codigo":"E1"})", true, ""},
        {tpInclui, 400, R"({"codigo":{"x":1}})", false, ""},
        {tpInclui, 200, R"({"linhaDigitavel":"1)", false, ""},
        {tpInclui, 200, "erro interno", false, ""},
        {tpConsultaDetalhe, 200, R"({"nossoNumero":"1"})", false, ""},
        {tpConsultaDetalhe, 200, "[]", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        ws.Operacao = c.op;
        leitor.FHTTPResultCode = c.status;
        leitor.FRetWS = c.resposta;
        TVuziBoletoRetornoWS r;
        EXPECT_EQ(leitor.LerRetorno(r), c.lido);
        std::string rejeicao;
        for (const auto& x : r.ListaRejeicao()) rejeicao += x->Codigo + "/" + x->Versao + "/" + x->Mensagem;
        EXPECT_EQ(rejeicao, c.rejeicao);
        if (!std::string(c.rejeicao).empty()) { EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "") << "no title read"; }
    }
}
