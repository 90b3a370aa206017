/*
 * Covers the tables that turn bank texts into enums and back, and the record that holds a bank's
 * reply. The readers return a value even for unknown text and report success through ok, so
 * callers must look at ok before using the result. The reply record is checked when new and when
 * copied by Assign, which is not a plain copy.
 */
#include <gtest/gtest.h>

#include "boleto/registration/ws/BoletoConversao.h"
#include "boleto/registration/ws/BoletoRetornoWS.h"

using namespace boleto::registro;

TEST(ConversaoBoleto, OperacaoIdaEVoltaSemCaixa) {
    bool ok = false;
    EXPECT_EQ(StrToOperacao(ok, "gera_ticket"), TOperacao::tpTicket);
    EXPECT_TRUE(ok);
    // Unknown text falls back to tpInclui, a real operation, so ok alone tells the two apart.
    EXPECT_EQ(StrToOperacao(ok, ""), TOperacao::tpInclui);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToOperacao(ok, "REGISTRA"), TOperacao::tpInclui);
    EXPECT_FALSE(ok);
    EXPECT_EQ(OperacaoToStr(TOperacao::tpTicket), "GERA_TICKET");
    EXPECT_EQ(OperacaoToStr(TOperacao::tpConsultaDetalhe), "CONSULTA_BOLETO_DETALHE");
    EXPECT_EQ(OperacaoToStr(static_cast<TOperacao>(200)), "");
    // Walks the enum by number, so its values must run without gaps from 0 to tpTicket, each with
    // a text that reads back to itself.
    for (int i = 0; i <= Ord(TOperacao::tpTicket); ++i) {
        const auto op = static_cast<TOperacao>(i);
        EXPECT_EQ(StrToOperacao(ok, OperacaoToStr(op)), op);
        EXPECT_TRUE(ok);
    }
}

TEST(ConversaoBoleto, TabelasDeCodigos) {
    bool ok = false;
    EXPECT_EQ(StrToCodigoNegativacao(ok, "DEVOLVER"), TVuziCodigoNegativacao::cnNaoProtestar);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToAceite(ok, "s"), TVuziAceiteTitulo::atSim);
    EXPECT_TRUE(ok);
    // The fallback is atSim, the same value a valid "s" gives.
    EXPECT_EQ(StrToAceite(ok, "X"), TVuziAceiteTitulo::atSim);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToCodigoJuros(ok, "taxa_diaria"), TVuziCodigoJuros::cjTaxaDiaria);
    EXPECT_EQ(CodigoJurosToStr(TVuziCodigoJuros::cjValorDia), "VALOR_POR_DIA");
    EXPECT_EQ(TipoPagamentoToStr(TTipo_Pagamento::tpSomente_Valor_Minimo), "SOMENTE_VALOR_MINIMO");
    EXPECT_EQ(StrToTipoPagamento(ok, "NAO_ACEITA_VALOR_DIVERGENTE"), TTipo_Pagamento::tpNao_Aceita_Valor_Divergente);
    EXPECT_EQ(MetodoHTTPToStr(TMetodoHTTP::htPATCH), "PATCH");
    EXPECT_EQ(MetodoHTTPToStr(TMetodoHTTP::htDELETE), "DELETE");
}

TEST(RetornoWS, NovoVazioECopiaAcrescentaRejeicoes) {
    TVuziBoletoRetornoWS r;
    EXPECT_TRUE(r.CodRetorno.empty());
    EXPECT_EQ(r.HTTPResultCode, 0);
    EXPECT_EQ(r.ListaRejeicao().Count(), 0);
    EXPECT_EQ(r.DadosRet.TituloRet.Vencimento, kDataVazia);

    TVuziBoletoRetornoWS fonte;
    fonte.CodRetorno = "00";
    fonte.JSON = "{}";
    fonte.JSONEnvio = "pedido";
    fonte.CriarRejeicaoLista().Mensagem = "campo ruim";
    fonte.DadosRet.TituloRet.CodigoOcorrenciaCartorio = "X1";
    fonte.DadosRet.TituloRet.Mensagem = {"a", "b"};
    fonte.DadosRet.TituloRet.Sacado.NomeSacado = "Fulano";

    TVuziBoletoRetornoWS alvo;
    alvo.CriarRejeicaoLista().Mensagem = "antiga";
    alvo.DadosRet.TituloRet.CodigoOcorrenciaCartorio = "Y2";
    // Assign overwrites the return code and JSON, appends the rejections after those already held,
    // and leaves JSONEnvio and CodigoOcorrenciaCartorio of the target as they were.
    alvo.Assign(fonte);
    EXPECT_EQ(alvo.CodRetorno, "00");
    EXPECT_EQ(alvo.JSON, "{}");
    EXPECT_EQ(alvo.JSONEnvio, "");
    ASSERT_EQ(alvo.ListaRejeicao().Count(), 2);
    EXPECT_EQ(alvo.ListaRejeicao()[0].Mensagem, "antiga");
    EXPECT_EQ(alvo.ListaRejeicao()[1].Mensagem, "campo ruim");
    EXPECT_EQ(alvo.DadosRet.TituloRet.CodigoOcorrenciaCartorio, "Y2");
    EXPECT_EQ(alvo.DadosRet.TituloRet.Mensagem.size(), 2u);
    EXPECT_EQ(alvo.DadosRet.TituloRet.Sacado.NomeSacado, "Fulano");
    // Two entries, so index 2 is one past the end and raises.
    EXPECT_THROW(alvo.ListaRejeicao()[2], nfe::EListError);
}
