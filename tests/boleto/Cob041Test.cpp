// Banrisul CNAB 400: records written field by field in both portfolio forms, the return read back.
#include "boleto/bancos/kwCob041.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Sample title of bank 041 for CNAB 400. The ten-digit beneficiary code goes out zero-filled to
// 13, as 0001234567890, both in the header at 27 and in the detail at 18.
struct TituloBanrisul : TituloDe {
    TituloBanrisul() : TituloDe("041") {
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
        Cedente().CodigoCedente = "1234567890";
    }
};

class Banco041 : public BancoTeste<TkwBanco041, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco041, RecordsFieldByField) {
    TituloBanrisul t;
    // As the interest type is a percentage, the 13 positions at 161 start with "1" and the rest is
    // the rate with two decimals: 1000000000123 for 1.23.
    t.ValorMoraJuros = V("1.23");
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.PercMultaAtraso = V("2");
    // Days are counted from the due date, 31 March: 5 April gives 05 and the protest date below
    // gives 10. The field at 322 joins the fine, 2.0 percent with one decimal as 020, and those
    // days, hence "02005"; the protest days stand alone at 370.
    t.DataMoraJuros = D(2024, 4, 5);
    t.DataProtesto = D(2024, 4, 10);
    t.Instrucao1 = 9;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 3u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 9, "01REMESSA"}, {10, 17, Repetir(' ', 17)}, {27, 13, "0001234567890"}, {40, 7, Repetir(' ', 7)},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 11, "041BANRISUL"}, {88, 7, Repetir(' ', 7)},
                    {95, 6, "020424"}, {101, 9, Repetir(' ', 9)}, {110, 4, "    "}, {114, 1, " "}, {115, 1, " "},
                    {116, 1, " "}, {117, 10, Repetir(' ', 10)}, {127, 268, Repetir(' ', 268)}, {395, 6, "000001"}},
                   "header");
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 16, Repetir(' ', 16)}, {18, 13, "0001234567890"}, {31, 7, Repetir(' ', 7)},
                    {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 10, "1234567   "}, {73, 32, Repetir(' ', 32)},
                    {105, 3, "   "}, {108, 1, "1"}, {109, 2, "01"}, {111, 10, "NF1234/1  "}, {121, 6, "310324"},
                    {127, 13, "0000000123456"}, {140, 3, "041"}, {143, 5, Repetir(' ', 5)}, {148, 2, "08"},
                    {150, 1, "N"}, {151, 6, "010324"}, {157, 2, "09"}, {159, 2, "00"}, {161, 13, "1000000000123"},
                    {174, 6, "000000"}, {180, 13, Repetir('0', 13)}, {193, 13, Repetir('0', 13)},
                    {206, 13, Repetir('0', 13)}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 35, "JOSE DA CONCEICAO" + Repetir(' ', 18)}, {270, 5, Repetir(' ', 5)},
                    {275, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)}, {315, 7, Repetir(' ', 7)}, {322, 5, "02005"},
                    {327, 8, "01310100"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 4, "    "},
                    {356, 1, " "}, {357, 13, Repetir(' ', 13)}, {370, 2, "10"}, {372, 23, Repetir(' ', 23)},
                    {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400,
                   {{1, 1, "9"},
                    {2, 26, Repetir(' ', 26)},
                    {28, 13, "0000000123456"},
                    {41, 354, Repetir(' ', 354)},
                    {395, 6, "000003"}},
                   "trailer");
}

// The fine goes out without an interest date too, from the due date on (0 days).
TEST_F(Banco041, FineWithoutInterestDate) {
    TituloBanrisul t;
    t.PercMultaAtraso = V("2");
    cobranca.Titulos.Add(t);
    EXPECT_EQ(Copia(Gerar()[1], 322, 5), "02000");
}

TEST_F(Banco041, PortfolioRAndTotals) {
    TituloBanrisul r1;
    // Only the first title gets this operation. The loop below still expects "R" in all three
    // details, because the first title decides the portfolio for the whole file.
    r1.SetOperacao(4);
    r1.Convenio() = "CONV123";
    r1.PercMultaAtraso = V("2");
    r1.DataMoraJuros = D(2024, 4, 5);
    r1.ValorDocumento = V("10");
    // With a write-off and a protest date both set, the write-off wins at 370: 30 April is 30 days
    // after the due date, while the protest date would have given 10.
    r1.DataBaixa = D(2024, 4, 30);
    r1.DataProtesto = D(2024, 4, 10);
    cobranca.Titulos.Add(r1);
    TituloBanrisul r2;
    r2.ValorDocumento = V("20.50");
    // With no nosso número the species at 148 becomes "06" once the portfolio is a plain one
    // again; the title of the first test, which has a number, shows "08" there.
    r2.NossoNumero.clear();
    cobranca.Titulos.Add(r2);
    TituloBanrisul r3;
    r3.ValorDocumento = V("0.05");
    cobranca.Titulos.Add(r3);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 5u);
    // Four header fields that stay blank for the plain portfolio are filled here: 0808 at 110, "P"
    // at 115 and the agreement code from 117, in ten positions, with a blank on each side of the
    // "P".
    EXPECT_EQ(Copia(r[0], 110, 17), "0808 P CONV123   ");
    for (std::size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(Copia(r[i], 108, 1), "R");
        EXPECT_EQ(Copia(r[i], 148, 2), "  ");
        // The species above and the instruction and interest fields at 157-173 stay blank in this
        // portfolio, where the plain one writes digits.
        EXPECT_EQ(Copia(r[i], 157, 17), Repetir(' ', 17));
    }
    // The fine is still written, but with 00 days in spite of the interest date of 5 April; the
    // title of the first test, with the same two values, has 05.
    EXPECT_EQ(Copia(r[1], 322, 5), "02000");
    EXPECT_EQ(Copia(r[1], 370, 2), "30");
    EXPECT_EQ(Copia(r[2], 322, 5), "00000");
    // The trailer's total is the sum of the titles in cents: 10.00, 20.50 and 0.05 make 30.55.
    EXPECT_EQ(Copia(r[4], 28, 13), "0000000003055");
    EXPECT_EQ(Copia(r[4], 395, 6), "000005");

    // The same list is written again with another operation in the first title, and the check
    // looks at the second title's record, so the effect seen comes from the first title alone.
    cobranca.Titulos[0].SetOperacao(2);
    EXPECT_EQ(Copia(Gerar()[2], 108, 1), "C");
    cobranca.Titulos[0].SetOperacao(1);
    EXPECT_EQ(Copia(Gerar()[2], 148, 2), "06");
}

TEST_F(Banco041, RefusalsOfTheWriter) {
    TRegistros r;
    cobranca.Titulos.Add(TituloBanrisul());
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 041 - BANRISUL");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.Titulos.Add(TituloDe("237"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 041 - BANRISUL");
}

// This one-argument helper hides the one in boletoteste for unqualified calls, since names brought
// in by a using directive are found only after those of the namespace itself. The call inside
// therefore has to be qualified.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 400); }
// Com counts positions from 1, but std::string::replace counts from 0: offset 385 is position 386,
// so the file number fills 386-394, right before the sequence number.
std::string Header(const std::string& data = "020424") {
    return Com(Com(Com(Linha("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "041BANRISUL"), 95, data)
        .replace(385, 9, "000000012");
}
// Builds a return detail. The text at 108 runs over four fields: portfolio "1", occurrence at 109,
// its date at 111 and the document reference at 117-126. The interest is a parameter because its
// field changes meaning with the occurrence, and the other expenses default to 13 blanks, which
// the reader has to take without an error.
std::string Detalhe(const std::string& ocorrencia, const std::string& juros,
                    const std::string& outras = "             ") {
    std::string l = Com(Com(Linha("102"), 38, "DOC-7"), 108, "1" + ocorrencia + "020424" + "SEU-1     ");
    // The digits at 127-146 are a decoy: they end in 9999, which no check expects, so a nosso
    // número taken from there and not from 63-72 would show.
    l = Com(Com(Com(l, 63, "0000001234"), 127, "00000000000000009999"), 147, "310395" + std::string("0000000123456"));
    l = Com(l, 254, "0000000123000");
    l = Com(Com(l, 189, outras), 267, juros);
    return Com(l, 296, "030424");
}

TEST_F(Banco041, ReturnReadsAndKeeps) {
    const TRegistros r = {Header(), Detalhe("06", "0000000000100"), Detalhe("32", "0000000000500", "0000000000025"),
                          Linha("9")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.NumeroArquivo, 12);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.NumeroDocumento, "DOC-7" + Repetir(' ', 20));
    EXPECT_EQ(t.Carteira, "1");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.SeuNumero, "SEU-1     ");
    // The nosso número at 63-72, the amount paid at 254-266.
    EXPECT_EQ(t.NossoNumero, "0000001234");
    EXPECT_EQ(t.ValorPago, V("1230"));
    // The due date reads 95 as 2095, whereas a header date of 010170 reads as 1970 further down:
    // the two kinds of date do not share one rule for the century.
    EXPECT_EQ(t.DataVencimento, D(2095, 3, 31));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.ValorMoraJuros, V("1"));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "041");
    // Each detail starts fresh: the fee line's interest field holds its expenses, never the interest before.
    const TkwTitulo& tarifa = cobranca.Titulos[1];
    EXPECT_EQ(tarifa.ValorMoraJuros, Currency{});
    // For occurrence 32 the 5.00 in the interest field is added to the 0.25 of the other expenses,
    // making 5.25, and the interest stays zero.
    EXPECT_EQ(tarifa.ValorOutrasDespesas, V("5.25"));

    // A header date of zeros becomes the empty file date and not an error. Three records are
    // needed even with no title, as two count as an empty return.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header("000000"), Linha("9"), Linha("9")}));
    EXPECT_EQ(cobranca.DataArquivo, kDataArquivoVazia);
    // The last record is taken for the trailer whatever its type, so of two equal details only the
    // first becomes a title. The interest given as "0" and twelve blanks is accepted as well.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header("010170"), Detalhe("06", "0"), Detalhe("06", "0")}));
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(1970, 1, 1));
    EXPECT_EQ(cobranca.Titulos.Count(), 1);

    cobranca.NomeArquivo = "b.ret";
    // Two records are refused as empty here, while for bank 021 header and trailer alone read as a
    // return without titles. In the last case the header has lost its first character, so its text
    // is shifted too, yet the message is about the length: that check comes before the header's
    // contents are looked at.
    const std::pair<TRegistros, std::string> casos[] = {
        {{Header(), Linha("9")}, "O retorno está vazio. Não há dados para processar"},
        {{Com(Header(), 3, "REMESSA"), Linha("9"), Linha("9")},
         "b.ret não é um arquivo de retorno de cobrança com layout CNAB400"},
        {{Com(Header(), 77, "237"), Linha("9"), Linha("9")},
         "Este não é um retorno de cobrança do banco 041 - BANRISUL"},
        {{Header().substr(1), Linha("9"), Linha("9")}, "Tamanho de registro inválido: 399"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// Every field the reader takes, each at the position the bank's layout gives it.
TEST_F(Banco041, ReturnFieldPositions) {
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const std::string d = "detalhe";
    using enum TTipoInscricao;
    // The file number is looked for at 386 over 9 characters, where Header writes it. Rows whose
    // fields touch, such as the occurrence date ending at 116 and the reference starting at 117,
    // pin the border between them.
    ConferirCamposLidos(
        {Header(), Detalhe("06", "0000000000100"), Linha("9")},
        CamposValores400(1) + CamposArquivoHeader400(cobranca, 386, 9) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, Marcado('I', 14, 'Z'), Marcado('I', 14, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 18, "A--Z", "A--Z"),
                CAMPO_LIDO(d, 1, NumeroDocumento, 38, Marcado('D', 25, 'Z'), Marcado('D', 25, 'Z')),
                CAMPO_LIDO(d, 1, NossoNumero, 63, Marcado('N', 10, 'Z'), Marcado('N', 10, 'Z')),
                CAMPO_LIDO(d, 1, Carteira, 108, "X", "X"),
                CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "17", "17"),
                CAMPO_LIDO(d, 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
                CAMPO_LIDO(d, 1, SeuNumero, 117, Marcado('S', 10, 'Z'), Marcado('S', 10, 'Z')),
                CAMPO_LIDO(d, 1, DataVencimento, 147, "311295", D(2095, 12, 31)),
                CAMPO_LIDO(d, 1, ValorOutrasDespesas, 189, "3000000000003", V("30000000000.03")),
                CAMPO_LIDO(d, 1, ValorPago, 254, "9000000000009", V("90000000000.09")),
                CAMPO_LIDO(d, 1, DataCredito, 296, "301295", D(2095, 12, 30)),
                CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 383, Marcado('M', 10, 'Z'), Marcado('M', 10, 'Z')),
            },
        ler);
}

// One detail per code of the bank's occurrence table.
TEST_F(Banco041, ReturnKindsOfTheOccurrenceCodes) {
    using enum TTipoOcorrencia;
    ConferirOcorrencias(OcorrenciasUsuais400() +
                            std::vector<OcorrenciaLida>{
                                {"07", toRetornoLiquidadoParcialmente},
                                {"08", toRetornoLiquidadoSaldoRestante},
                                {"15", toRetornoLiquidadoEmCartorio},
                                {"16", toRetornoDadosAlterados},
                                {"19", toRetornoRecebimentoInstrucaoProtestar},
                                {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
                                {"21", toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
                                {"22", toRetornoProtestoSustado},
                                {"23", toRetornoEncaminhadoACartorio},
                                {"32", toRetornoOutrasOcorrencias},
                            },
                        [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
                            // Detalhe needs an interest amount besides the code, so it cannot be
                            // passed by itself; the lambda fixes that amount and leaves a function
                            // of the code alone.
                            const auto detalhe = [](const std::string& c) { return Detalhe(c, "0000000000100"); };
                            banco.LerRetorno(cobranca, Retorno400DeCodigos(Header(), codigos, detalhe, Linha("9")));
                            return cobranca.Titulos;
                        });
}

// The bank's own file, whose header holds zeros after "02RETORNO": its confirmed registration reads
// with its kind, dates and amounts.
// Read as the caller asks for CNAB 400 and as it leaves the layout to the file.
TEST(Banco041Externo, ReadsTheBanksFile) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab400", "banrisul").string();
    c.LayoutArquivo = TLayoutArquivo::laCNAB400;
    ASSERT_TRUE(c.LerRetorno());
    ASSERT_EQ(c.Titulos.Count(), 1);
    EXPECT_EQ(c.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    // The second read reuses the same object with no layout given. It must find CNAB 400 by
    // itself, and the single title below shows that the first read's title was replaced and not
    // joined by a second.
    c.LayoutArquivo = TLayoutArquivo::laOutro;
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(c.DataArquivo, platform::makeTimestamp(2016, 11, 24));
    EXPECT_EQ(c.NumeroArquivo, 0);
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TkwTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente().Nome, "ACME");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "041");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "0011");
    EXPECT_EQ(t.OcorrenciaOriginal, "02");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    // The nosso número is kept as it stands in the file, with its nine leading blanks; it is
    // neither trimmed nor zero-filled.
    EXPECT_EQ(t.NossoNumero, "         1");
    EXPECT_EQ(t.DataOcorrencia, D(2016, 11, 24));
    EXPECT_EQ(t.DataVencimento, D(2016, 11, 24));
    EXPECT_EQ(t.ValorDocumento, V("100"));
    EXPECT_EQ(t.ValorPago, V("100"));
    EXPECT_EQ(t.DataCredito, kDataVazia);
}

// A title written and its detail returned as the bank answers it: the title read keeps its nosso
// número, amount and dates.
TEST_F(Banco041, WrittenTitleReadsBack) {
    TituloBanrisul t;
    // Ten digits fill the field at 63-72 completely, so the value comes back equal. The sample's
    // seven digits would return with three blanks behind them and the comparison would fail.
    t.NossoNumero = "0000001234";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), DetalheDevolvido400(r[1], "06"), Linha("9")}));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& lido = cobranca.Titulos[0];
    EXPECT_EQ(lido.NossoNumero, t.NossoNumero);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    // The returned detail carries the written due date in all three of its dates, so occurrence,
    // due and credit date are each compared with the same value.
    EXPECT_EQ(lido.DataOcorrencia, t.DataVencimento);
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.DataCredito, t.DataVencimento);
    EXPECT_EQ(lido.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
}

}  // namespace
