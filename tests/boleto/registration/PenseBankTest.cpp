#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/PenseBank.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

struct PenseBank : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::vector<std::string> log;
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Distribuidora";
        c.SetAgencia("0001");
        c.AgenciaDigito = "0";
        c.SetConta("12345");
        c.ContaDigito = "1";
        c.CedenteWS.ClientID = "chave-pense";
        c.CedenteWS.KeyUser = "cnpjSh: 11222333000181";
        c.CedenteWS.IndicadorPix = true;
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobPenseBankAPI);
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.Enderecos["PenseBank.API"] = banco.url("/producao");
        ws.Enderecos["PenseBank.Sandbox"] = banco.url("/sandbox");
        b.Configuracoes().Arquivos.OnGravarLog = [this](const std::string& l, bool& tratado) {
            log.push_back(l);
            tratado = true;
        };
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.SetNossoNumero("4321");
        t.SeuNumero = "EXT-1";
        t.NumeroDocumento = " nf-1234/1 parcela única ";
        t.DataDocumento = makeTimestamp(2024, 7, 1);
        t.SetVencimento(makeTimestamp(2024, 8, 1));
        t.SetValorDocumento(Currency::parse("250.75"));
        t.Sacado().CNPJCPF = "123.456.789-09";
        t.Sacado().NomeSacado = "Ana";
        t.Sacado().Logradouro = "Rua C";
        t.Sacado().Numero = "7";
        t.Sacado().Bairro = "Centro";
        t.Sacado().Cidade = "BH";
        t.Sacado().UF = "MG";
        t.Sacado().CEP = "30.000-100";
        t.Sacado().Email = "ana@exemplo.com.br";
        return t;
    }
};

}  // namespace

TEST_F(PenseBank, RegistroComTodosOsGruposEAChaveComoToken) {
    TVuziTitulo& t = Titulo();
    t.EspecieDoc = "DM";
    t.Aceite = TVuziAceiteTitulo::atSim;
    t.SetDataProtesto(makeTimestamp(2024, 8, 11));
    t.SetDiasDeNegativacao(30);
    t.OrgaoNegativador = "2";
    t.DataLimitePagto = makeTimestamp(2024, 8, 31);
    t.Mensagem = {"pagar até o vencimento", "obrigado"};
    t.Instrucao1 = "não receber";
    t.Instrucao2 = "após 30 dias";
    t.DataDesconto = makeTimestamp(2024, 7, 25);
    t.TipoDesconto = TVuziTipoDesconto::tdPercentualAteDataInformada;
    t.ValorDesconto = Currency::parse("2.5");
    t.SetCodigoMora("1");
    t.ValorMoraJuros = Currency::parse("0.33");
    t.DataMulta = makeTimestamp(2024, 8, 2);
    t.PercentualMulta = 2;
    t.Sacado().SacadoAvalista.CNPJCPF = "11.222.333/0001-81";
    t.Sacado().SacadoAvalista.NomeAvalista = "Fabrica";
    banco.answer({200, R"({"success":true,"message":{"codigoBarraNumerico":"99991234","linhaDigitavel":"9999.1",)"
                       R"("numeroTituloCliente":"0000004321","idboleto":987,"url_boleto":"https://b/987",)"
                       R"("url_pdf":"https://b/987.pdf","pixHash":"TX9","pixQrCode":"000201PENSE",)"
                       R"("idexterno":"EXT-1","campoNovo":{"a":1}},"versao":"2"})"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 1u) << "no token request: the account's key is the token";
    const auto& p = pedidos[0];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/sandbox/Boleto");
    EXPECT_EQ(p.header("Authorization"), "Bearer chave-pense");
    EXPECT_EQ(p.header("Accept"), "application/json");
    EXPECT_EQ(p.header("cnpjSh"), "11222333000181");
    EXPECT_EQ(p.contentType, "application/json");
    EXPECT_EQ(
        p.body,
        R"({"idexterno":"EXT-1","dataEmissao":"01/07/2024","dataVencimento":"01/08/2024","valorOriginal":250.75,)"
        R"("valorAbatimento":0,"quantidadeDiasProtesto":10,"quantidadeDiasNegativacao":30,"orgaoNegativador":2,)"
        R"("indicadorAceiteTituloVencido":"S","numeroDiasLimiteRecebimento":30,"codigoAceite":"A",)"
        R"("codigoTipoTitulo":2,"descricaoTipoTitulo":"DM","indicadorPermissaoRecebimentoParcial":"S",)"
        R"("numeroTituloBeneficiario":"NF-1234/1 PARCE","campoUtilizacaoBeneficiario":"PAGAR ATÉ O VENCIMENTO OBRIGAD",)"
        R"("numeroTituloCliente":"0000004321","mensagemBloquetoOcorrencia":"NÃO RECEBER APÓS 30 DIAS",)"
        R"("desconto":{"tipo":2,"dataExpiracao":"25.07.2024","porcentagem":2.5},)"
        R"("jurosMora":{"tipo":1,"valor":0.33},"multa":{"tipo":2,"data":"02.08.2024","porcentagem":2},)"
        R"("pagador":{"tipoInscricao":1,"numeroInscricao":"12345678909","nome":"Ana","endereco":"Rua C 7",)"
        R"("cep":30000100,"cidade":"BH","bairro":"Centro","uf":"MG","telefone":"","email":"ana@exemplo.com.br"},)"
        R"("beneficiarioFinal":{"tipoInscricao":2,"numeroInscricao":11222333000181,"nome":"Fabrica"},)"
        R"("cnpjSh":"cnpjSh: 11222333000181","pix":true,"emailGeracao":false,"sms":false})");
    const auto& r = t.RetornoWeb().DadosRet;
    EXPECT_EQ(r.IDBoleto.IDBoleto, "987");
    EXPECT_EQ(r.IDBoleto.URLPDF, "https://b/987.pdf");
    EXPECT_EQ(r.TituloRet.CodBarras, "99991234");
    EXPECT_EQ(r.TituloRet.NossoNumero, "0000004321");
    EXPECT_EQ(r.TituloRet.SeuNumero, "EXT-1");
    EXPECT_EQ(t.QrCode().emv, "000201PENSE") << "the PIX data reach the title";
    EXPECT_EQ(t.QrCode().txId, "TX9");
    for (const std::string& l : log) EXPECT_EQ(l.find("chave-pense"), std::string::npos) << l;
}

TEST_F(PenseBank, RegistroSemGruposOpcionaisEEspecieForaDaTabela) {
    TVuziTitulo& t = Titulo();
    t.EspecieDoc = "dm";  // the table is exact: lower case is not in it
    t.TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
    TBoletoWS ws(b);
    ws.DefinirBanco(TVuziTipoCobranca::cobPenseBankAPI);
    auto& w = ws.Escritor();
    w.FTitulo = &t;
    const std::string corpo = w.GerarRemessa();
    EXPECT_NE(corpo.find(R"("codigoAceite":"N","codigoTipoTitulo":0,"descricaoTipoTitulo":"dm","numeroTituloBen)"),
              std::string::npos)
        << corpo;
    for (const char* ausente : {"desconto", "multa", "jurosMora", "quantidadeDias", "beneficiarioFinal",
                                "indicadorPermissaoRecebimentoParcial"})
        EXPECT_EQ(corpo.find(ausente), std::string::npos) << ausente;
    t.EspecieDoc = "17";
    EXPECT_NE(w.GerarRemessa().find(R"("codigoTipoTitulo":17,)"), std::string::npos) << "a number stands for itself";
    t.Sacado().CEP = "sem cep";
    EXPECT_EQ(Mensagem([&] { w.GerarRemessa(); }), "'' não é um valor inteiro válido");
}

TEST_F(PenseBank, AlteracoesBaixaCancelamentoEConsultas) {
    TVuziTitulo& t = Titulo();
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Ambiente = TpcnTipoAmbiente::taProducao;
    t.SetDiasDeProtesto(5);
    banco.answer({200, R"({"success":"TRUE"})"});
    struct Caso {
        TOperacao op;
        TVuziTipoOcorrencia ocorrencia;
        const char* metodo;
        const char* caminho;
        const char* corpo;
    };
    using enum TOperacao;
    using enum TVuziTipoOcorrencia;
    const std::string id = R"({"idboleto":" nf-1234/1 parcela única ","numeroTituloCliente":"0000004321")";
    const Caso casos[] = {
        {tpAltera, toRemessaAlterarVencimento, "POST", "/producao/BoletoProrrogacao",
         R"({"idboleto":" nf-1234/1 parcela única ","dataVencimento":"01/08/2024","numeroTituloCliente":"0000004321"})"},
        {tpAltera, toRemessaProtestar, "POST", "/producao/BoletoProtesto",
         R"({"idboleto":" nf-1234/1 parcela única ","numeroTituloCliente":"0000004321","quantidadeDiasProtesto":5})"},
        {tpBaixa, toRemessaBaixar, "POST", "/producao/BoletoBaixa", nullptr},
        {tpCancelar, toRemessaBaixar, "POST", "/producao/BoletoCancelamento", nullptr},
        {tpConsultaDetalhe, toRemessaRegistrar, "GET", "/producao/BoletoConsultaLista", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(OperacaoToStr(c.op) + " " + c.caminho);
        ws.Operacao = c.op;
        t.OcorrenciaOriginal.Tipo = c.ocorrencia;
        // The detail query is answered with a list; anything else fails it.
        if (c.op == tpConsultaDetalhe) banco.answer({200, "[]"});
        EXPECT_TRUE(b.Enviar());
        const auto p = banco.requests().back();
        EXPECT_EQ(p.method, c.metodo);
        EXPECT_EQ(p.path, c.caminho);
        EXPECT_EQ(p.body, c.corpo != nullptr ? std::string(c.corpo) : id + "}");
    }
    // An alteration the service does not have is refused: nothing goes to the bare host.
    const auto enviados = banco.requests().size();
    ws.Operacao = tpAltera;
    for (const TVuziTipoOcorrencia o : {toRemessaConcederAbatimento, toRemessaAlterarSeuNumero}) {
        t.OcorrenciaOriginal.Tipo = o;
        EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
                  "Erro: TBoletoW_PenseBank_APIOperação ALTERA_BOLETO nao Implementado para este Banco");
    }
    EXPECT_EQ(banco.requests().size(), enviados);
    // The service reads the title's identification from the body of its query.
    ws.Operacao = tpConsulta;
    banco.answer({200,
                  R"([{"idboleto":987,"codigoLinhaDigitavel":"9999.1","dataVencimentoTituloCobranca":"01/08/2024",)"
                  R"("valorOriginalTituloCobranca":250.75,"valor":250.75,"situacaoEstadoTituloCobranca":"LIQUIDADO"},)"
                  R"({"idboleto":988,"dataVencimentoTituloCobranca":"02/08/2024","valorOriginalTituloCobranca":10,)"
                  R"("valor":3,"situacaoEstadoTituloCobranca":"EM ABERTO"}])"});
    EXPECT_TRUE(b.Enviar());
    const auto consulta = banco.requests().back();
    EXPECT_EQ(consulta.method, "GET");
    EXPECT_EQ(consulta.path, "/producao/BoletoConsulta");
    EXPECT_EQ(consulta.body, id + "}");
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0].DadosRet.IDBoleto.IDBoleto, "987");
    EXPECT_EQ(l[0].DadosRet.TituloRet.LinhaDig, "9999.1");
    EXPECT_EQ(l[0].DadosRet.TituloRet.Vencimento, makeTimestamp(2024, 8, 1));
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, Currency::parse("250.75"));
    EXPECT_EQ(l[1].DadosRet.TituloRet.ValorDocumento, Currency::parse("10"));
    EXPECT_EQ(l[1].DadosRet.TituloRet.ValorPago, Currency()) << "paid only when settled";
    EXPECT_EQ(l[1].JSON, l[0].JSON) << "every element keeps the whole reply";
    EXPECT_EQ(l[0].HTTPResultCode, 200);

    ws.Operacao = tpPIXCriar;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: TBoletoW_PenseBank_APIOperação PIX_CRIAR nao Implementado para este Banco");
    b.Cedente().CedenteWS.ClientID.clear();
    ws.Operacao = tpInclui;
    const auto antes = banco.requests().size();
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }), "Erro: Client_ID não Informado");
    EXPECT_EQ(banco.requests().size(), antes) << "nothing sent without the key";
}

// Replies: a refusal is a rejection, members the reader does not know are read past, and anything
// that is no JSON of the expected kind fails the reading instead of passing for an answer.
TEST(LeitorPenseBank, RecusasListasEFalhas) {
    TVuziBoleto b;
    TVuziWebService& ws = b.Configuracoes().WebService;
    ws.Operacao = TOperacao::tpInclui;
    TRetornoEnvio_PenseBank_API leitor(b);
    leitor.FHTTPResultCode = 400;
    struct Caso {
        TOperacao op;
        const char* resposta;
        bool lido;
        const char* rejeicao;
    };
    using enum TOperacao;
    const Caso casos[] = {
        {tpInclui, R"({"success":false,"message":"CPF do pagador inválido","detalhe":[1]})", true,
         "CPF do pagador inválido"},
        {tpInclui, R"({"message":"Sem o indicador de sucesso"})", true, "Sem o indicador de sucesso"},
        {tpInclui, R"({"success":0,"message":{"erro":"objeto"}})", false, nullptr},
        {tpInclui, R"({"success":1,"message":{"linhaDigitavel":"1","outro":{"x":[]}}})", true, nullptr},
        {tpInclui, R"({"success":true,"message":{"linhaDigitavel":["1"]}})", false, nullptr},
        {tpInclui, R"({"success":true,"message":{"linhaDig)", false, nullptr},
        {tpInclui, "<html>erro</html>", false, nullptr},
        {tpConsultaDetalhe, "[]", true, nullptr},
        {tpConsultaDetalhe, R"({"success":true})", false, nullptr},
        {tpConsultaDetalhe, R"([{"dataVencimentoTituloCobranca":"2024-08-01"}])", false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        ws.Operacao = c.op;
        TVuziBoletoRetornoWS r;
        leitor.FRetWS = c.resposta;
        EXPECT_EQ(leitor.LerRetorno(r), c.lido);
        EXPECT_EQ(r.HTTPResultCode, 400);
        if (c.rejeicao != nullptr) {
            ASSERT_EQ(r.ListaRejeicao().Count(), 1);
            EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, c.rejeicao);
        } else if (c.lido) {
            EXPECT_EQ(r.ListaRejeicao().Count(), 0);
        }
    }
    ws.Operacao = tpConsultaDetalhe;
    TVuziBoletoRetornoWS vazio;
    leitor.FRetWS.clear();
    EXPECT_TRUE(leitor.LerRetorno(vazio));
    EXPECT_EQ(vazio.JSON, "");
    leitor.FRetWS =
        R"([{"success":false,"message":"não é recusa numa lista","dataVencimentoTituloCobranca":"01/08/2024"}])";
    EXPECT_TRUE(leitor.LerListaRetorno());
    EXPECT_EQ(b.ListaConsultaRetornoWeb()[0].ListaRejeicao().Count(), 0);
}
