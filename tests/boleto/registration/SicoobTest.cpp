#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/banks/Sicoob.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "tests/support/HttpStandIn.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

using namespace boleto::registro;
using apoio::Mensagem;
using platform::Currency;
using platform::makeTimestamp;
using testsupport::HttpStandIn;

namespace {

struct Sicoob : ::testing::Test {
    HttpStandIn banco;
    TVuziBoleto b;
    std::string fuso;  // the machine's offset as the writer writes it
    void SetUp() override {
        TVuziCedente& c = b.Cedente();
        c.Nome = "Cooperado";
        c.SetAgencia("4321");
        c.AgenciaDigito = "0";
        c.SetConta("123456");
        c.ContaDigito = "7";
        c.CodigoCedente = "25546454";
        c.Modalidade = "1";
        c.CedenteWS.ClientID = "id-cliente";
        c.CedenteWS.ClientSecret = "segredo";
        c.CedenteWS.Scope = "cobranca_boletos_incluir";
        b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoob);
        TVuziWebService& ws = b.Configuracoes().WebService;
        ws.Enderecos["Sicoob.API.Homologacao"] = banco.url("");
        ws.Enderecos["Sicoob.API.Producao"] = banco.url("/prod");
        ws.Enderecos["Sicoob.OAuth"] = banco.url("/sso");
        ws.TokenHomologacao = "1301865f-c6bc-38f3-9f49-666dbcfc59c3";
        fuso = DataHoraComFuso(makeTimestamp(2024, 1, 1)).substr(19);
    }
    TVuziTitulo& Titulo() {
        TVuziTitulo& t = b.CriarTituloNaLista();
        t.DataDocumento = makeTimestamp(2024, 5, 10);
        t.SetVencimento(makeTimestamp(2024, 6, 10));
        t.SetValorDocumento(Currency::parse("150.5"));
        t.SetNossoNumero("2588658");
        t.Sacado().CNPJCPF = "529.982.247-25";
        t.Sacado().NomeSacado = "Fulano";
        t.Sacado().Logradouro = "Rua B";
        t.Sacado().Numero = "5";
        t.Sacado().CEP = "80010-000";
        t.Sacado().Bairro = "Centro";
        t.Sacado().Cidade = "Curitiba";
        t.Sacado().UF = "PR";
        return t;
    }
    std::string D(int a, unsigned m, unsigned d) const {
        return FormatarData(makeTimestamp(a, m, d), "yyyy-mm-dd") + "T00:00:00" + fuso;
    }
};

}  // namespace

// The bank's examples carry Brasília's offset whatever the server's zone.
TEST(SicoobData, DataHoraComODesvioDeBrasilia) {
    const char* antes = std::getenv("TZ");
    const std::string guardado = antes != nullptr ? antes : "";
    for (const char* zona : {"UTC", "Asia/Tokyo"}) {
        setenv("TZ", zona, 1);
        tzset();
        EXPECT_EQ(DataHoraComFuso(makeTimestamp(2024, 5, 10, 13, 5, 9)), "2024-05-10T13:05:09-03:00") << zona;
    }
    if (antes != nullptr) setenv("TZ", guardado.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(Sicoob, RegistroEmHomologacaoSemPedirToken) {
    TVuziTitulo& t = Titulo();
    t.ValorMoraJuros = Currency::parse("1.5");
    t.DataMoraJuros = makeTimestamp(2024, 6, 11);
    t.DataDesconto = makeTimestamp(2024, 6, 1);
    t.TipoDesconto = TVuziTipoDesconto::tdValorAntecipacaoDiaCorrido;  // no discount kind is sent
    t.Instrucao1 = "2";                                                // a code: never a message line
    t.Mensagem = {"Nao receber apos 30 dias", "", "Linha de mais de quarenta caracteres para o banco cortar"};
    banco.answer({200,
                  R"({"resultado":[{"boleto":{"nossoNumero":2588658,"codigoBarras":"75691","linhaDigitavel":"756",)"
                  R"("qrCode":"00020101","dataVencimento":"2024-06-10T00:00:00-03:00","valor":150.5}}]})"});
    EXPECT_TRUE(b.Enviar());
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.path, "/sicoob/sandbox/cobranca-bancaria/v2/boletos");
    EXPECT_EQ(p.header("Authorization"), "Bearer 1301865f-c6bc-38f3-9f49-666dbcfc59c3");
    EXPECT_EQ(p.header("client_id"), "id-cliente");
    const std::string inicio =
        R"([{"numeroContrato":25546454,"modalidade":1,"numeroContaCorrente":1234567,"especieDocumento":"DM",)"
        R"("dataEmissao":")" +
        D(2024, 5, 10) +
        R"(","nossoNumero":2588658,"seuNumero":"2588658",)"
        R"("identificacaoBoletoEmpresa":"2588658","identificacaoEmissaoBoleto":2,)"
        R"("identificacaoDistribuicaoBoleto":2,"valor":150.5,"dataVencimento":")" +
        D(2024, 6, 10) + R"(",)";
    EXPECT_EQ(p.body.substr(0, inicio.size()), inicio);
    EXPECT_NE(
        p.body.find(R"("numeroParcela":1,"aceite":false,"tipoJurosMora":1,"dataJurosMora":")" + D(2024, 6, 11) +
                    R"(","valorJurosMora":1.5,"tipoMulta":0,"valorMulta":0,"pagador":{"numeroCpfCnpj":"52998224725")"),
        std::string::npos)
        << p.body;
    EXPECT_EQ(p.body.find("tipoDesconto"), std::string::npos);
    EXPECT_NE(p.body.find(R"("mensagensInstrucao":{"tipoInstrucao":1,"mensagens":["Nao receber apos 30 dias",)"
                          R"("Linha de mais de quarenta caracteres par"]},"gerarPdf":false,"codigoCadastrarPIX":0}])"),
              std::string::npos);
    EXPECT_EQ(t.CodigoMora(), "1");
    const auto& ret = t.RetornoWeb().DadosRet;
    EXPECT_EQ(ret.IDBoleto.NossoNum, "2588658");
    EXPECT_EQ(ret.TituloRet.EMV, "00020101");
    EXPECT_EQ(ret.TituloRet.Vencimento, makeTimestamp(2024, 6, 10));
    EXPECT_EQ(t.QrCode().emv, "00020101");
}

// No interest is the bank's exempt kind 3 without date or value; no message lines send no messages.
TEST_F(Sicoob, JurosIsentoSemDataNemValor) {
    TVuziTitulo& t = Titulo();
    t.CodigoMoraJuros = TVuziCodigoJuros::cjIsento;
    t.DataMoraJuros = makeTimestamp(2024, 6, 11);
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    ws.Escritor().FTitulo = &t;
    const auto j = nlohmann::json::parse(ws.Escritor().GerarRemessa()).at(0);
    EXPECT_EQ(j["tipoJurosMora"], 3);
    EXPECT_FALSE(j.contains("dataJurosMora"));
    EXPECT_FALSE(j.contains("valorJurosMora"));
    EXPECT_FALSE(j.contains("mensagensInstrucao"));
}

TEST_F(Sicoob, ProducaoPedeTokenComCorpoEBasic) {
    b.Configuracoes().WebService.Ambiente = TpcnTipoAmbiente::taProducao;
    Titulo();
    banco.answer({200, R"({"access_token":"tk-prod","expires_in":300,"resultado":[]})"});
    (void)b.Enviar();
    const auto pedidos = banco.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].path, "/sso/auth/realms/cooperado/protocol/openid-connect/token");
    EXPECT_EQ(pedidos[0].body, "client_id=id-cliente&scope=cobranca_boletos_incluir&grant_type=client_credentials");
    EXPECT_EQ(pedidos[1].path, "/prod/cobranca-bancaria/v2/boletos");
    EXPECT_EQ(pedidos[1].header("Authorization"), "Bearer tk-prod");
}

TEST_F(Sicoob, InstrucoesBaixaEDetalhe) {
    TVuziTitulo& t = Titulo();
    t.SeuNumero = "  S1 ";
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    auto& w = ws.Escritor();
    w.FTitulo = &t;
    TVuziWebService& cfg = b.Configuracoes().WebService;
    cfg.Operacao = TOperacao::tpAltera;
    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaAlterarSeuNumero;
    EXPECT_EQ(w.GerarRemessa(),
              R"([{"numeroContrato":25546454,"modalidade":1,"nossoNumero":2588658,"seuNumero":"S1"}])");
    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaTransferenciaCarteira;
    EXPECT_EQ(w.GerarRemessa(), R"([{"numeroContrato":25546454,"modalidade":1,"nossoNumero":2588658}])");
    cfg.Operacao = TOperacao::tpBaixa;
    EXPECT_EQ(w.GerarRemessa(),
              R"([{"numeroContrato":25546454,"modalidade":1,"nossoNumero":2588658,"seuNumero":"  S1 "}])");

    t.OcorrenciaOriginal.Tipo = TVuziTipoOcorrencia::toRemessaSustarProtesto;
    cfg.Operacao = TOperacao::tpAltera;
    (void)b.Enviar();
    EXPECT_EQ(banco.requests().back().method, "DELETE");
    EXPECT_EQ(banco.requests().back().path, "/sicoob/sandbox/cobranca-bancaria/v2/boletos/protestos");

    cfg.Operacao = TOperacao::tpConsultaDetalhe;
    (void)b.Enviar();
    const auto p = banco.requests().back();
    EXPECT_EQ(p.method, "GET");
    ASSERT_EQ(p.arguments.size(), 3u);
    EXPECT_EQ(p.arguments[2].second, "2588658" + b.Banco().CalcularDigitoVerificador(t));
    cfg.Operacao = TOperacao::tpConsulta;
    EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
              "Erro: TBoletoW_BancoobOperação CONSULTA_BOLETO nao Implementado para este Banco");
}

// A reply cut in the middle, or nested without end, is no answer of the bank: the detail query and
// the write-off fail naming the bank, and nothing of the reply is read.
TEST_F(Sicoob, RespostaCortadaOuSemFimFalhaComONomeDoBanco) {
    TVuziTitulo& t = Titulo();
    struct Caso {
        std::string corpo, falha;
    };
    const Caso casos[] = {
        {R"({"resultado":{"nossoNumero":"2588658","codigoBarras":"7569531380000015050143210112345670)",
         "resposta não é JSON"},
        {std::string(100000, '[') + std::string(100000, ']'), "resposta com mais de 64 níveis de aninhamento"},
    };
    for (const TOperacao op : {TOperacao::tpConsultaDetalhe, TOperacao::tpBaixa})
        for (const Caso& c : casos) {
            SCOPED_TRACE(OperacaoToStr(op) + " " + c.falha);
            b.Configuracoes().WebService.Operacao = op;
            banco.answer({200, c.corpo});
            EXPECT_EQ(Mensagem([&] { b.Enviar(); }),
                      "Erro: 0\r\nResposta do banco Sicoob inválida (HTTP 200): " + c.falha + "\r\n");
            EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.NossoNum, "");
            EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.CodBarras, "");
        }
}

TEST_F(Sicoob, ContaQueNaoEInteiroParaORegistro) {
    TVuziTitulo& t = Titulo();
    b.Cedente().ContaDigito = "X";
    TBoletoWS ws(b);
    ws.DefinirBanco(b.Banco().TipoCobranca());
    ws.Escritor().FTitulo = &t;
    EXPECT_EQ(Mensagem([&] { ws.Escritor().GerarRemessa(); }), "'0000123456X' não é um valor inteiro válido");
}

namespace {

struct LeitorSicoob : ::testing::Test {
    TVuziBoleto b;
    TRetornoEnvio_Bancoob leitor{b};
    TVuziBoletoRetornoWS r;
    bool Ler(TOperacao op, int status, const std::string& corpo) {
        b.Configuracoes().WebService.Operacao = op;
        leitor.FHTTPResultCode = status;
        leitor.FRetWS = corpo;
        return leitor.LerRetorno(r);
    }
};

}  // namespace

TEST_F(LeitorSicoob, RejeicoesPorStatus) {
    EXPECT_TRUE(Ler(
        TOperacao::tpInclui, 207,
        R"({"resultado":[{"status":{"codigo":"400","mensagem":"Nosso número já existe"}},{"status":{"codigo":"200"}}]})"));
    ASSERT_EQ(r.ListaRejeicao().Count(), 1);
    EXPECT_EQ(r.ListaRejeicao()[0].Mensagem, "Nosso número já existe");
    r = TVuziBoletoRetornoWS();
    EXPECT_TRUE(Ler(TOperacao::tpInclui, 400, R"({"mensagens":[{"codigo":"5","mensagem":"Campo"}]})"));
    EXPECT_EQ(r.ListaRejeicao()[0].Codigo, "5");
    r = TVuziBoletoRetornoWS();
    EXPECT_FALSE(Ler(TOperacao::tpInclui, 400, R"({"mensagens":[]})"));
    EXPECT_TRUE(Ler(TOperacao::tpInclui, 200, "   "));
}

TEST_F(LeitorSicoob, DetalheLiquidadoComHistorico) {
    EXPECT_TRUE(
        Ler(TOperacao::tpConsultaDetalhe, 200,
            R"({"resultado":{"nossoNumero":"2588658","dataVencimento":"2024-06-10T00:00:00-03:00","valor":150.5,)"
            R"("tipoMulta":2,"valorMulta":2.0,"dataMulta":"2024-06-11","tipoJurosMora":3,"valorJurosMora":0,)"
            R"("situacaoBoleto":"Liquidado","pagador":{"nome":"FULANO","endereco":"Rua B 5"},)"
            R"("listaHistorico":[{"tipoHistorico":1,"dataHistorico":"2024-05-10"},)"
            R"({"tipoHistorico":6,"dataHistorico":"2024-06-09","descricaoHistorico":"Pagamento R$ 1.234,56"}]}})"));
    const auto& t = r.DadosRet.TituloRet;
    EXPECT_EQ(t.NossoNumero, "2588658");
    EXPECT_EQ(t.CodigoMulta, TVuziCodigoMulta::cmPercentual);
    EXPECT_EQ(t.ValorMulta, Currency::parse("2"));
    EXPECT_EQ(t.CodigoMoraJuros, TVuziCodigoJuros::cjIsento);
    EXPECT_EQ(t.CodigoEstadoTituloCobranca, "6");
    EXPECT_EQ(t.DataBaixa, makeTimestamp(2024, 6, 9));
    EXPECT_EQ(t.ValorPago, Currency::parse("1234.56"));
    EXPECT_EQ(t.Sacado.Logradouro, "Rua B 5");

    TVuziBoletoRetornoWS outro;
    leitor.FRetWS =
        R"({"resultado":{"situacaoBoleto":"LIQUIDADO","listaHistorico":[{"tipoHistorico":6,"dataHistorico":"2024-06-09"}]}})";
    EXPECT_TRUE(leitor.LerRetorno(outro));
    EXPECT_EQ(outro.DadosRet.TituloRet.CodigoEstadoTituloCobranca, "6");
    EXPECT_EQ(outro.DadosRet.TituloRet.DataBaixa, kDataVazia);
}

TEST_F(LeitorSicoob, ListaDePaginas) {
    leitor.FHTTPResultCode = 200;
    leitor.FRetWS =
        R"({"content":[{"nossoNumero":"1","valorNominal":10,"situacao":"Liquidado","dataHoraSituacao":"2024-06-09T10:00:00"},)"
        R"({"nossoNumero":"2","situacao":"Em aberto"}]})";
    EXPECT_TRUE(leitor.LerListaRetorno());
    const auto& l = b.ListaConsultaRetornoWeb();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, Currency::parse("10"));
    EXPECT_EQ(l[0].DadosRet.TituloRet.DataBaixa, makeTimestamp(2024, 6, 9));
    EXPECT_EQ(l[1].DadosRet.TituloRet.NossoNumero, "2");
    leitor.FHTTPResultCode = 404;
    leitor.FRetWS = R"({"codigo":"E1","parametro":"nossoNumero","mensagem":"nao encontrado"})";
    EXPECT_TRUE(leitor.LerListaRetorno());
    EXPECT_EQ(b.ListaConsultaRetornoWeb()[2].ListaRejeicao()[0].Versao, "nossoNumero");
}
