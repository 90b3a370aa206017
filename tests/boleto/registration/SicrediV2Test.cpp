#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/SicrediV2.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

struct SicrediV2 : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Associado";
        c.SetAgencia("0101");
        c.AgenciaDigito = "12";
        c.SetConta("12345");
        c.ContaDigito = "1";
        c.CodigoCedente = "12345";
        c.CedenteWS = {"usuario", "senha", "chave-api", "cobranca", true, false, false};
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobSicred);
        b.Configuracoes().WebService.VersaoDF = "v2";
        b.Configuracoes().WebService.Enderecos["Sicredi.API"] = banco.url("");
        banco.answer(
            {200, R"({"access_token":"tk","expires_in":300,"nossoNumero":"211001293","txid":"T1","qrCode":"0002"})"});
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetVencimento(makeTimestamp(2024, 7, 1));
        t.SetValorDocumento(Currency::parse("100"));
        t.SetNossoNumero("211001293");
        t.SeuNumero = "S-1";
        t.Sacado().CNPJCPF = "11.222.333/0001-81";
        t.Sacado().NomeSacado = "Empresa";
        t.Sacado().Logradouro = "Av C";
        t.Sacado().Numero = "1";
        t.Sacado().CEP = "90000-000";
        t.Sacado().Cidade = "Porto Alegre";
        t.Sacado().UF = "RS";
        return t;
    }
};

}  // namespace

TEST_F(SicrediV2, RegistroComTokenPorSenhaEDescontosRepetidos) {
    TVuziTitulo& t = Titulo();
    t.EspecieDoc = "dmi";
    t.TipoDesconto = TVuziTipoDesconto::tdValorFixoAteDataInformada;
    t.ValorDesconto = Currency::parse("5");
    t.DataDesconto = makeTimestamp(2024, 6, 20);
    t.ValorDesconto2 = Currency::parse("2.5");
    t.DataDesconto2 = makeTimestamp(2024, 6, 25);
    t.ValorDesconto3 = Currency::parse("1");
    t.DataDesconto3 = makeTimestamp(2000, 1, 1);  // not after 1 January 2000: not sent
    t.Mensagem = {"1", "2", "3", "4", std::string(100, 'x')};
    t.Informativo = {"a", "b", "c", "d", "e", "f"};
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    const auto& token = pedidos[0];
    EXPECT_EQ(token.path, "/sb/auth/openapi/token");
    EXPECT_EQ(token.body, "username=usuario&password=senha&scope=cobranca&grant_type=password");
    EXPECT_EQ(token.header("Authorization"), "");
    EXPECT_EQ(token.header("context"), "COBRANCA");
    EXPECT_EQ(token.header("x-api-key"), "chave-api");
    const auto& p = pedidos[1];
    EXPECT_EQ(p.path, "/sb/cobranca/boleto/v1/boletos");
    EXPECT_EQ(p.header("posto"), "12");
    EXPECT_EQ(p.header("cooperativa"), "0101");
    EXPECT_EQ(p.header("x-api-key"), "chave-api");
    EXPECT_EQ(
        p.body,
        R"({"tipoCobranca":"HIBRIDO","codigoBeneficiario":"12345","especieDocumento":"DUPLICATA_MERCANTIL_INDICACAO",)"
        R"("nossoNumero":"211001293","seuNumero":"S-1","dataVencimento":"2024-07-01","valor":100,)"
        R"("tipoDesconto":"VALOR","valorDesconto1":5,"dataDesconto1":"2024-06-20",)"
        R"("tipoDesconto":"VALOR","valorDesconto2":2.5,"dataDesconto2":"2024-06-25",)"
        R"("pagador":{"tipoPessoa":"PESSOA_JURIDICA","documento":"11222333000181","nome":"Empresa",)"
        R"("endereco":"Av C 1","cidade":"Porto Alegre","uf":"RS","cep":"90000000"},"mensagens":["1","2","3","4"],)"
        R"("informativos":["a","b","c","d","e"]})");
    const auto& r = t.RetornoWeb().DadosRet;
    EXPECT_EQ(r.IDBoleto.NossoNum, "211001293");
    EXPECT_EQ(r.TituloRet.TxId, "T1");
    EXPECT_EQ(r.TituloRet.EMV, "0002");
}

TEST_F(SicrediV2, DescontoAntecipadoEAlteracoes) {
    TVuziTitulo& t = Titulo();
    t.ValorDescontoAntDia = Currency::parse("0.1");
    t.ValorDesconto = Currency::parse("5");
    t.DataDesconto = makeTimestamp(2024, 6, 20);
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    auto& w = ws.Escritor();
    w.FTitulo = &t;
    const std::string corpo = w.GerarRemessa();
    EXPECT_EQ(corpo.find("valorDesconto1"), std::string::npos);
    EXPECT_NE(corpo.find(R"("descontoAtencipado":0.1)"), std::string::npos);

    b.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaAlterarOutrosDados;
    t.OcorrenciaOriginal.ComplementoOutrosDados = TVuziComplementoOcorrenciaOutrosDados::TCompDesconto;
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "TBoletoW_Sicredi_APIV2Para requisições de alteração de desconto é necessário informar ao menos um dos "
              "campo de desconto!");
    t.OcorrenciaOriginal.ComplementoOutrosDados = TVuziComplementoOcorrenciaOutrosDados::TCompJurosDia;
    EXPECT_EQ(w.GerarRemessa(), R"({"valorouPercentual":0})");
    t.OcorrenciaOriginal.ComplementoOutrosDados = TVuziComplementoOcorrenciaOutrosDados::TCompCarteiraCobranca;
    EXPECT_EQ(
        Mensagem([&] { w.GerarRemessa(); }),
        "TBoletoW_Sicredi_APIV2Operação   RequisicaoAltera/Operação/tpAltera para ocorrência 31 - Complemento - 5 "
        "nao Implementado para este Banco");
    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaAlterarVencimento;
    EXPECT_EQ(w.GerarRemessa(), R"({"dataVencimento":"2024-07-01"})");
    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaProtestar;
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }),
              "TBoletoW_Sicredi_APIV2Operação  RequisicaoAltera/Operação/tpAltera para ocorrência 9 nao Implementado "
              "para este Banco");
    b.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
    EXPECT_EQ(w.GerarRemessa(), "{}");
}

TEST_F(SicrediV2, ConsultaDoDiaEVersaoQueNaoEscolheOPar) {
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpConsulta;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: TBoletoW_Sicredi_APIV2 Informar somente situação baixados. ");
    ws.Filtro.indicadorSituacao = TVuziIndicadorSituacaoBoleto::isbBaixado;
    ws.Filtro.dataMovimento.DataInicio = makeTimestamp(2024, 6, 30);
    banco.answer(
        {200,
         R"({"access_token":"tk","expires_in":300,"hasNext":true,"items":[)"
         R"({"nossoNumero":"1","valorLiquidado":10.5,"dataPagamento":"2024-06-30T10:11:12","tipoLiquidacao":"PIX"},)"
         R"({"nossoNumero":"2"}]})"});
    EXPECT_TRUE(b.Enviar());
    const auto p = banco.requests().back();
    EXPECT_EQ(p.path, "/sb/cobranca/boleto/v1/boletos/liquidados/dia");
    EXPECT_EQ(p.contentType, "application/x-www-form-urlencoded");
    ASSERT_EQ(p.arguments.size(), 2u);
    EXPECT_EQ(p.arguments[1].second, "30/06/2024");
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_TRUE(l[0].indicadorContinuidade);
    EXPECT_FALSE(l[1].indicadorContinuidade);
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, Currency::parse("10.5"));
    EXPECT_EQ(l[0].DadosRet.TituloRet.HoraBaixa, "10:11:12");
    EXPECT_EQ(l[0].DadosRet.TituloRet.Mensagem, (TStringList{"PIX"}));

    ws.VersaoDF = "V1";
    EXPECT_STREQ(ParDoBanco(TVuziTipoCobranca::cobSicred, ws.VersaoDF)->Escritor, "TBoletoW_Sicredi_APIECOMM");
}

TEST(LeitorSicrediV2, DetalheLiquidadoEVazio503) {
    TVuziBoleto b;
    b.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
    TRetornoEnvio_Sicredi_APIV2 leitor(b);
    TVuziBoletoRetornoWS r;
    leitor.FHTTPResultCode = 200;
    leitor.FRetWS = R"({"nossoNumero":"211001293","situacao":"liquidado","dataPagamento":"2024-06-29T08:00:00",)"
                    R"("dadosLiquidacao":{"valor":100,"data":"2024-06-30T09:10:11","desconto":5},)"
                    R"("descontos":[{"valorDesconto":5,"dataLimite":"2024-06-20"},{"valorDesconto":2},{},{}]})";
    EXPECT_TRUE(leitor.LerRetorno(r));
    const auto& t = r.DadosRet.TituloRet;
    EXPECT_EQ(t.EstadoTituloCobranca, "LIQUIDADO");
    EXPECT_EQ(t.CodigoEstadoTituloCobranca, "6");
    EXPECT_EQ(t.DataBaixa, makeTimestamp(2024, 6, 30));
    EXPECT_EQ(t.HoraBaixa, "09:10:11");
    EXPECT_EQ(t.ValorPago, Currency::parse("100"));
    EXPECT_EQ(t.DataDesconto, makeTimestamp(2024, 6, 20));
    EXPECT_EQ(t.ValorDesconto2, Currency::parse("2"));

    TVuziBoletoRetornoWS vazio;
    leitor.FHTTPResultCode = 503;
    leitor.FRetWS.clear();
    EXPECT_TRUE(leitor.LerRetorno(vazio));
    ASSERT_EQ(vazio.ListaRejeicao().Count(), 1);
    EXPECT_EQ(vazio.ListaRejeicao()[0].Versao, "ERRO INTERNO SICREDI");
}
