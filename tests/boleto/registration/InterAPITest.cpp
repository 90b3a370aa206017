#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/InterAPI.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

using Argumentos = std::vector<std::pair<std::string, std::string>>;

struct InterAPI : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.SetAgencia("0001");
        c.AgenciaDigito = "9";
        c.SetConta("1234567");
        c.ContaDigito = "8";
        c.CedenteWS.ClientID = "cli";
        c.CedenteWS.ClientSecret = "segredo-inter";
        c.CedenteWS.Scope = "boleto-cobranca.write";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoInter);
        b.Configuracoes().WebService.Enderecos["Inter.API"] = banco.url("");
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetNossoNumero("123");
        t.SeuNumero = "S-9";
        t.SetVencimento(makeTimestamp(2024, 9, 1));
        t.SetValorDocumento(Currency::parse("150.5"));
        t.Sacado().CNPJCPF = "123.456.789-09";
        t.Sacado().NomeSacado = "Ana";
        t.Sacado().Logradouro = "Rua C";
        t.Sacado().Numero = "7";
        t.Sacado().CEP = "30000-000";
        t.Sacado().Cidade = "BH";
        t.Sacado().UF = "MG";
        return t;
    }
};

}  // namespace

TEST_F(InterAPI, RegistroComTokenBasicEDescontoDaPrimeiraModalidade) {
    TVuziTitulo& t = Titulo();
    t.TipoDesconto = TVuziTipoDesconto::tdPercentualAteDataInformada;
    t.ValorDesconto = Currency::parse("2");
    t.DataDesconto = makeTimestamp(2024, 8, 20);
    t.ValorDesconto2 = Currency::parse("1");
    t.DataDesconto2 = makeTimestamp(2024, 8, 25);
    t.TipoDesconto2 = TVuziTipoDesconto::tdValorFixoAteDataInformada;  // the first kind holds
    t.ValorMoraJuros = Currency::parse("0.5");
    t.CodigoMoraJuros = TVuziCodigoJuros::cjValorMensal;  // no code: its integer defaults to 3
    t.PercentualMulta = 2;
    t.DataMulta = makeTimestamp(2024, 9, 2);
    banco.answer({200, R"({"access_token":"tk","expires_in":3600,"seuNumero":"S-9","nossoNumero":"00000000123",)"
                       R"("codigoBarras":"0779","linhaDigitavel":"0779.1"})"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/oauth/v2/token");
    EXPECT_EQ(pedidos[0].body,
              "client_id=cli&client_secret=segredo-inter&scope=boleto-cobranca.write&grant_type=client_credentials");
    EXPECT_EQ(pedidos[0].header("Authorization"), "Basic Y2xpOnNlZ3JlZG8taW50ZXI=");
    const auto& p = pedidos[1];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/cobranca/v2/boletos");
    EXPECT_EQ(p.header("Accept"), "application/json");
    EXPECT_EQ(p.header("Authorization"), "Bearer tk");
    EXPECT_EQ(p.contentType, "application/json");
    EXPECT_EQ(
        p.body,
        R"({"seuNumero":"S-9","valorNominal":150.5,"dataVencimento":"2024-09-01","numDiasAgenda":60,)"
        R"("desconto1":{"data":"2024-08-20","codigoDesconto":"PERCENTUALDATAINFORMADA","taxa":2,"valor":0},)"
        R"("desconto2":{"data":"2024-08-25","codigoDesconto":"PERCENTUALDATAINFORMADA","taxa":1,"valor":0},)"
        R"("mora":{"codigoMora":"ISENTO","taxa":0,"valor":0},)"
        R"("multa":{"codigoMulta":"PERCENTUAL","data":"2024-09-02","taxa":2,"valor":0},)"
        R"("pagador":{"cpfCnpj":"12345678909","tipoPessoa":"FISICA","nome":"Ana","endereco":"Rua C","numero":"7",)"
        R"("complemento":"","bairro":"","cep":"30000000","cidade":"BH","uf":"MG","telefone":"0","email":""}})");
    const auto& r = t.RetornoWeb().DadosRet;
    EXPECT_EQ(r.IDBoleto.NossoNum, "00000000123");
    EXPECT_EQ(r.TituloRet.LinhaDig, "0779.1");
    for (const std::string& l : log) EXPECT_EQ(l.find("segredo-inter"), std::string::npos) << l;
}

TEST_F(InterAPI, CancelamentoDetalheEViolacoes) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpBaixa;
    b.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
        token = "tk";
        validade = Agora() + std::chrono::hours(1);
    };
    banco.answer({400, R"({"access_token":"tk","expires_in":3600,"violacoes":[)"
                       R"({"razao":"não pode ser cancelado","propriedade":"situacao","valor":"PAGO"},)"
                       R"({"razao":"inválido","propriedade":"motivo","valor":"X"}]})"});
    EXPECT_FALSE(b.Enviar());
    const auto baixa = banco.requests().back();
    EXPECT_EQ(baixa.method, "POST");
    EXPECT_EQ(baixa.path, "/cobranca/v2/boletos/00000000123/cancelar");
    EXPECT_EQ(baixa.body, R"({"motivoCancelamento":"PAGODIRETOAOCLIENTE"})");
    ASSERT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 2);
    EXPECT_EQ(t.RetornoWeb().ListaRejeicao()[0].Mensagem, "não pode ser cancelado de situacao Valor :PAGO");

    ws.Operacao = TOperacao::tpConsultaDetalhe;
    t.RetornoWeb().ListaRejeicao().Clear();
    banco.answer(
        {200, R"({"access_token":"tk","expires_in":3600,"nossoNumero":"00000000123","valorNominal":150.5,)"
              R"("valorTotalRecebimento":150.5,"situacao":"PAGO","dataHoraSituacao":"2024-09-01T10:00:00",)"
              R"("mora":{"codigo":"TAXAMENSAL","taxa":1,"data":"2024-09-02"},"multa":{"codigo":"VALORFIXO","valor":3},)"
              R"("desconto1":{"codigo":"VALORFIXODATAINFORMADA","valor":5,"data":"2024-08-20"},)"
              R"("pagador":{"nome":"Ana","cpfCnpj":"12345678909"}})"});
    EXPECT_TRUE(b.Enviar());
    const auto detalhe = banco.requests().back();
    EXPECT_EQ(detalhe.method, "GET");
    EXPECT_EQ(detalhe.path, "/cobranca/v2/boletos/00000000123");
    const auto& d = t.RetornoWeb().DadosRet.TituloRet;
    EXPECT_EQ(d.ValorPago, Currency::parse("150.5"));
    EXPECT_EQ(d.DataBaixa, makeTimestamp(2024, 9, 1));
    EXPECT_EQ(d.CodigoMoraJuros, TVuziCodigoJuros::cjTaxaMensal);
    EXPECT_EQ(d.ValorMoraJuros, Currency::parse("1"));
    EXPECT_TRUE(d.MultaValorFixo);
    EXPECT_EQ(d.ValorMulta, Currency::parse("3"));
    EXPECT_EQ(d.ValorDesconto, Currency::parse("5"));
    EXPECT_EQ(d.Sacado.CNPJCPF, "12345678909");

    ws.Operacao = TOperacao::tpAltera;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: TBoletoW_Inter_APIOperação ALTERA_BOLETO nao Implementado para este Banco");
}

TEST_F(InterAPI, ListaPaginadaComFiltros) {
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpConsulta;
    ws.Filtro.indiceContinuidade = 2;
    ws.Filtro.indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbBaixado;
    ws.Filtro.dataMovimento.DataInicio = makeTimestamp(2024, 9, 1);
    ws.Filtro.dataMovimento.DataFinal = makeTimestamp(2024, 9, 30);
    banco.answer({200, R"({"access_token":"tk","expires_in":3600,"last":false,"content":[)"
                       R"({"nossoNumero":"1","situacao":"PAGO","valorNominal":10,"valorTotalRecebimento":9},)"
                       R"({"nossoNumero":"2","situacao":"CANCELADO","valorNominal":20}]})"});
    EXPECT_TRUE(b.Enviar());
    const auto p = banco.requests().back();
    EXPECT_EQ(p.path, "/cobranca/v2/boletos");
    EXPECT_EQ(p.arguments, (Argumentos{{"itensPorPagina", "1000"},
                                       {"paginaAtual", "2"},
                                       {"filtrarDataPor", "SITUACAO"},
                                       {"situacao", "PAGO,CANCELADO"},
                                       {"dataInicial", "2024-09-01"},
                                       {"dataFinal", "2024-09-30"},
                                       {"ordenarPor", "DATASITUACAO"}}));
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_TRUE(l[0].indicadorContinuidade);
    EXPECT_EQ(l[0].proximoIndice, 3);
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, Currency::parse("9"));
    EXPECT_EQ(l[1].DadosRet.TituloRet.ValorPago, Currency::parse("20"));
    EXPECT_FALSE(l[1].indicadorContinuidade);

    TRetornoEnvio_Inter_API leitor(b);
    leitor.FHTTPResultCode = 200;
    leitor.FRetWS = R"({"content":[{"nossoNumero":{"x":1}}]})";  // a member of the wrong kind
    EXPECT_FALSE(leitor.LerListaRetorno());
    leitor.FHTTPResultCode = 404;
    leitor.FRetWS = R"({"codigo":"404","parametro":"nossoNumero","mensagem":"Boleto não encontrado"})";
    EXPECT_TRUE(leitor.LerListaRetorno());
    EXPECT_EQ(l[3].ListaRejeicao()[0].Mensagem, "Boleto não encontrado");
}
