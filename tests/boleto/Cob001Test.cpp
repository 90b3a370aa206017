// Banco do Brasil CNAB 240: the records written field by field, the return read back, and the
// outside return file of the bank.
#include "boleto/bancos/kwCob001.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

const std::string B10 = Repetir(' ', 10);

// The seven-digit Convenio and four-digit Compl_Conv become one 20-character field in both
// headers: 1234567 is zero-filled to nine digits, 0014 follows, and seven blanks close it, giving
// "0012345670014       ". NossoNumero has 17 digits and starts with the same Convenio.
// Convenio_Lider differs on purpose from Convenio, so mixing the two up shows at position 218 of
// the lot header.
struct TituloBB : TituloDe {
    TituloBB() : TituloDe("001") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
        Convenio() = "1234567";
        Compl_Conv() = "0014";
        Convenio_Lider() = "7654321";
        NossoNumero = "12345670000000001";
    }
};

// Googletest builds a new fixture object for each TEST_F, so titles added to cobranca in one test
// do not reach the next. Inside one test the object is shared, and cases that run in a loop have
// to clear the list themselves.
class Banco001 : public BancoTeste<TkwBanco001, TLayoutArquivo::laCNAB240> {};

TEST_F(Banco001, HeadersFieldByField) {
    cobranca.Titulos.Add(TituloBB());
    const TRegistros r = Gerar();
    // A title without interest or fine gives six records: file header, lot header, segments P and
    // Q, lot trailer and file trailer. ASSERT stops the test here, before a short result would be
    // indexed out of range.
    ASSERT_EQ(r.size(), 6u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("001") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, "0012345670014       "}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, " "},
                    {73, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {103, 30, "BANCO DO BRASIL" + Repetir(' ', 15)},
                    {133, 10, B10}, {143, 1, "1"}, {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"},
                    {164, 3, "030"}, {167, 5, "00000"}, {172, 20, Repetir(' ', 20)}, {192, 20, Repetir(' ', 20)},
                    {212, 11, Repetir(' ', 11)}, {223, 3, "   "}, {226, 3, "000"}, {229, 2, "  "}, {231, 10, B10}},
                   "file header");
    // The lot header is not a shifted copy of the file header. The inscription is 15 digits wide
    // here against 14 there, so 12345678000195 gains a leading zero and the fields behind it start
    // one position later (34 instead of 33). The file number also grows from six digits to eight:
    // 000057 becomes 00000057.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("001") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "020"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"},
                    {34, 20, "0012345670014       "}, {54, 5, "01234"}, {59, 1, "5"}, {60, 12, "000000098765"},
                    {72, 1, "4"}, {73, 1, " "}, {74, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {104, 40, Repetir(' ', 40)},
                    {144, 40, Repetir(' ', 40)}, {184, 8, "00000057"}, {192, 8, "02042024"}, {200, 8, "00000000"},
                    {208, 10, B10}, {218, 7, "7654321"}, {225, 16, Repetir(' ', 16)}},
                   "lot header");
    // clang-format on
}

// The dates are chosen so that the day counts can be worked out from the due date, 31/03/2024.
// Protest on 10/04 is 10 days later and gives "1" and "10" at 221; write-off on 29/07 is
// 30+31+30+29 = 120 days later and gives "1" and "120" at 224.
TEST_F(Banco001, SegmentsPQRFieldByField) {
    TituloBB t;
    // Amounts and percentages are both written with two implied decimals and no separator: 0.50
    // becomes 000000000000050, 10 becomes 000000000001000, and the 2 percent fine becomes
    // 000000000000200 in segment R.
    t.ValorMoraJuros = V("0.50");
    t.DataMoraJuros = D(2024, 4, 1);
    t.ValorDesconto = V("10");
    t.DataDesconto = D(2024, 3, 25);
    t.ValorAbatimento = V("5");
    t.PercMultaAtraso = V("2");
    t.DataProtesto = D(2024, 4, 10);
    t.DataBaixa = D(2024, 7, 29);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 7u);
    // clang-format off
    ConferirCampos(r[2], 240,
                   CamposSegmento("001", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, " "}, {38, 20, "12345670000000001   "}, {58, 1, "1"}, {59, 1, "1"}, {60, 1, "1"},
                    {61, 2, "22"}, {63, 15, "NF1234/1       "}, {78, 8, "31032024"}, {86, 15, "000000000123456"},
                    {101, 5, "00000"}, {106, 1, " "}, {107, 2, "02"}, {109, 1, "N"}, {110, 8, "01032024"},
                    {118, 1, "1"}, {119, 8, "01042024"}, {127, 15, "000000000000050"}, {142, 1, "1"},
                    {143, 8, "25032024"}, {151, 15, "000000000001000"}, {166, 15, Repetir('0', 15)},
                    {181, 15, "000000000000500"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "10"}, {224, 1, "1"}, {225, 3, "120"}, {228, 2, "09"}, {230, 10, Repetir('0', 10)},
                    {240, 1, " "}},
                   "segment P");
    // The payer's 11-digit number is zero-filled on the left to 15, while names and addresses are
    // upper-case text blank-filled on the right. With no guarantor set, the kind and number at 154
    // and 155 are zeros but the name at 170 is blank.
    ConferirCampos(r[3], 240,
                   CamposSegmento("001", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "000"},
                    {213, 20, Repetir(' ', 20)}, {233, 8, Repetir(' ', 8)}},
                   "segment Q");
    // No date is set for the fine in this test; the record carries 31032024, which is the due
    // date. The discount groups at 18 and 42 stay zero because the one discount of the title has
    // already gone into segment P at 142.
    ConferirCampos(r[4], 240,
                   CamposSegmento("001", "00003", "R", "01") + Campos{{18, 1, "0"}, {19, 8, "00000000"},
                    {27, 15, Repetir('0', 15)}, {42, 1, "0"},
                    {43, 8, "00000000"}, {51, 15, Repetir('0', 15)}, {66, 1, "2"}, {67, 8, "31032024"},
                    {75, 15, "000000000000200"}, {90, 10, B10}, {100, 40, Repetir(' ', 40)},
                    {140, 40, Repetir(' ', 40)}, {180, 20, Repetir(' ', 20)}, {200, 8, "00000000"}, {208, 3, "000"},
                    {211, 5, "00000"}, {216, 1, " "}, {217, 12, Repetir('0', 12)}, {229, 1, " "}, {230, 1, " "},
                    {231, 1, "0"}, {232, 9, Repetir(' ', 9)}},
                   "segment R");
    // clang-format on
    ConferirCampos(
        r[5], 240,
        CamposTrailerLote("001", "000005") + Campos{{24, 92, Repetir('0', 92)}, {116, 125, Repetir(' ', 125)}},
        "lot trailer");
    // The file trailer counts all seven records, itself included. The lot trailer before it says
    // 000005 because it leaves out the file header and the file trailer.
    ConferirCampos(
        r[6], 240,
        CamposTrailerArquivo("001", "000007") + Campos{{30, 6, Repetir(' ', 6)}, {36, 205, Repetir(' ', 205)}},
        "file trailer");
}

// The segment number runs on through the lot and does not restart with a title, so the second
// title's P is 00003. The title without interest comes first to show that segment R is decided
// title by title.
TEST_F(Banco001, SequenceAndCountsWithInterestOnTheSecondTitleOnly) {
    cobranca.Titulos.Add(TituloBB());
    TituloBB t;
    t.ValorMoraJuros = V("1");
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 9u);
    const std::string segmentos[] = {"P", "Q", "P", "Q", "R"};
    // The expected number is built as "0000" plus one digit, which fits the five-digit field up to
    // segment 9. The first two records are the headers, hence the offset of 2.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(i) + 2], 9, 5), "0000" + std::to_string(i + 1));
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(i) + 2], 14, 1), segmentos[i]);
    }
    // Lot header, five segments and lot trailer make 7; the file header and file trailer bring the
    // file to 9.
    EXPECT_EQ(Copia(r[7], 18, 6), "000007");
    EXPECT_EQ(Copia(r[8], 24, 6), "000009");
}

// Segment R carries the fine: a title with a fine and no interest keeps it.
TEST_F(Banco001, FineWithoutInterestKeepsSegmentR) {
    TituloBB t;
    t.PercMultaAtraso = V("2");
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(Copia(r[4], 14, 1), "R");
    // The 24 characters are code (1), date (8) and value (15), read in one go: "2" for a
    // percentage, then the due date, then 2.00 as 200.
    EXPECT_EQ(Copia(r[4], 66, 24), "2" + std::string("31032024") + "000000000000200");
    // The interest group of segment P has the same shape of code, date and value, and must be all
    // zeros here. A fine must not leak into the interest fields.
    EXPECT_EQ(Copia(r[2], 118, 24), Repetir('0', 24));
}

TEST_F(Banco001, FieldRulesOfSegmentP) {
    // Each case changes one aspect of a fresh title and names the slice of segment P it affects.
    // Positions count from 1, as in the bank's layout. The lambdas must not capture anything,
    // otherwise they would not convert to the plain function pointer.
    struct Caso {
        const char* nome;
        void (*ajustar)(TkwTitulo&);
        int pos, len;
        const char* esperado;
    };
    // Several slices cover neighbouring fields together. "199" is protest code 1 plus 99 days,
    // from 31/03 to 08/07 (30+31+30+8). "805" is code 8 plus 5 days, from 31/03 to 05/04.
    // "3000000" is code 3 with zero days, followed by a zero write-off code and zero write-off
    // days.
    const Caso casos[] = {
        {"empty nosso numero", [](TkwTitulo& t) { t.NossoNumero.clear(); }, 38, 20, "00000000000000000000"},
        {"long nosso numero keeps 17", [](TkwTitulo& t) { t.NossoNumero = "1234567890123456789012345"; }, 38, 20,
         "12345678901234567   "},
        {"discount without date", [](TkwTitulo& t) { t.ValorDesconto = V("3.5"); }, 142, 24,
         "100000000000000000000350"},
        {"no interest", [](TkwTitulo& t) { t.TipoJuros = TTipoJuros::tiPercentualJuros; }, 118, 24,
         "000000000000000000000000"},
        {"percent interest",
         [](TkwTitulo& t) {
             // This differs from the case before it only in the value. The percentage type alone
             // yields code 0 and zeros; with a value of 2 the group becomes code 2, an empty date
             // and 200.
             t.TipoJuros = TTipoJuros::tiPercentualJuros;
             t.ValorMoraJuros = V("2");
         },
         118, 24, "200000000000000000000200"},
        {"protest of 99 days", [](TkwTitulo& t) { t.DataProtesto = D(2024, 7, 8); }, 221, 3, "199"},
        {"negative listing", [](TkwTitulo& t) { t.DataNegativacao = D(2024, 4, 5); }, 221, 3, "805"},
        {"no protest", [](TkwTitulo&) {}, 221, 7, "3000000"},
        {"carteira 11", [](TkwTitulo& t) { t.Carteira = "11"; }, 60, 1, "2"},
        {"bank issues", [](TkwTitulo& t) { t.EmissaoBoleto = TEmissaoBoleto::ebBancoReemite; }, 61, 2, "41"},
        {"acceptance", [](TkwTitulo& t) { t.AceiteDocumento = TAceiteDocumento::adSim; }, 109, 1, "A"},
        {"kind without code", [](TkwTitulo& t) { t.EspecieDocumento = TEspecieDocumento::edWarrant; }, 107, 2, "99"},
        {"operation", [](TkwTitulo& t) { t.SetOperacao(4); }, 58, 1, "4"},
    };
    for (const Caso& c : casos) {
        TituloBB t;
        c.ajustar(t);
        // cobranca lives through the whole loop, so without this the first case's title would stay
        // at r[2] and the later cases would all be checked against it.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        // EXPECT lets the remaining cases run after a mismatch, and the name tells which one
        // failed.
        EXPECT_EQ(Copia(r[2], static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.len)), c.esperado) << c.nome;
    }
}

// The headers take the beneficiary from the titles, so the title without a kind of inscription is
// tested twice: alone in its own batch, where it decides the headers, and second in cobranca,
// behind a title with a normal payer.
TEST_F(Banco001, InscriptionsWithoutKindKeepTheRecordWidth) {
    TituloBB t;
    t.Cedente().TipoInscricao = TTipoInscricao::tiNenhum;
    cobranca.Titulos.Add(TituloBB());
    t.Sacado.TipoInscricao = TTipoInscricao::tiNenhum;
    t.SacadorAvalista().TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.SacadorAvalista().NumeroCPFCGC = "11222333000181";
    t.SacadorAvalista().Nome = "Avalista";
    cobranca.Titulos.Add(t);
    TkwCobranca outra;
    outra.LayoutArquivo = TLayoutArquivo::laCNAB240;
    outra.Titulos.Add(t);
    TRegistros r;
    ASSERT_TRUE(banco.GerarRemessa(outra, r));
    EXPECT_EQ(Copia(r[0], 18, 1), "0");
    EXPECT_EQ(Copia(r[1], 18, 1), "0");
    // A payer without inscription is "0", not the previous payer's code.
    r.clear();
    ASSERT_TRUE(banco.GerarRemessa(cobranca, r));
    // With two titles lacking segment R, the records are two headers, then P and Q at 2 and 3,
    // then P and Q at 4 and 5. The Q records to compare are therefore r[3] and r[5].
    EXPECT_EQ(Copia(r[3], 18, 1), "1");
    EXPECT_EQ(Copia(r[5], 18, 1), "0");
    // The guarantor's kind and number are read together: "2" for a company, then the 14-digit
    // number zero-filled to 15. Its name at 170 comes out in upper case, like the payer's.
    EXPECT_EQ(Copia(r[5], 154, 16), "2011222333000181");
    EXPECT_EQ(Copia(r[5], 170, 8), "AVALISTA");
}

// The writer refuses in two ways. An unsupported layout gives false and leaves the records empty;
// bad titles and an empty list raise an error whose text is checked through Falha. Callers have to
// handle both.
TEST_F(Banco001, RefusalsOfTheWriter) {
    TRegistros r;
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.Titulos.Add(TituloBB());
    EXPECT_FALSE(banco.GerarRemessa(cobranca, r));
    EXPECT_TRUE(r.empty());

    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    cobranca.Titulos.Clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");

    // The foreign title is placed second, behind a valid one, so checking the first title's bank
    // alone would not be enough. The number 999 proves that the message names the offending title.
    TituloBB alheio;
    alheio.Cedente().ContaBancaria().Banco.SetCodigo("237");
    alheio.NossoNumero = "999";
    cobranca.Titulos.Add(TituloBB());
    cobranca.Titulos.Add(alheio);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O título (Nosso Número: 999) não pertence ao banco 001 (BANCO DO BRASIL)");

    TituloBB debito;
    debito.TipoOcorrencia = TTipoOcorrencia::toRemessaDebitarEmConta;
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(debito);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Ocorrência inválida em remessa - Nosso número: 12345670000000001 / Seu número: SN-77");
    // The count is file header, lot header and segment P. After an error the output may hold a
    // half-written batch, so a caller must not send or store it.
    ASSERT_EQ(r.size(), 3u);  // the segment P was added before the failure
    EXPECT_EQ(Copia(r[2], 14, 1), "P");

    TituloBB caro;
    // The amount has 15 digits before the decimals, and the two implied decimals make 17, too many
    // for the 15-digit field. It must be refused, because cutting digits would send a different
    // value.
    caro.ValorDocumento = V("100000000000000");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(caro);
    EXPECT_NE(Falha([&] { banco.GerarRemessa(cobranca, r); }).find("não cabe no campo de 15 dígitos"),
              std::string::npos);

    TituloBB operacao;
    // The operation occupies a single character at position 58, so 12 cannot be written and is
    // refused instead of being shortened to one of its digits.
    operacao.SetOperacao(12);
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(operacao);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Operação inválida em remessa (12) - Nosso número: 12345670000000001 / Seu número: SN-77");
}

// A return as the bank writes it: header, lot header, T/U pairs, lot trailer, file trailer.
std::string HeaderRetorno() {
    // The pieces must add up exactly, since the reader goes by position: the beneficiary code
    // starts at 33, the branch with its digit at 53, the account with its digit at 59, the name at
    // 73, the return mark "2" at 143, the date at 144, the time at 152 and the file number at 158.
    std::string h = "00100000         202659953000176" + std::string("0032948600014   ") + "    " + "003286" +
                    "0000000075367" + " " + "SAPATARIA E CONFECSOES JIBA   " + Repetir(' ', 40) + "2" + "21032011" +
                    "123456" + "000257";
    return h + Repetir(' ', 240 - static_cast<int>(h.size()));
}
// This overload hides the two-argument helper of the same name inside this namespace, so the call
// has to be qualified.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
std::string SegT(const std::string& ocorrencia, const std::string& nosso) {
    std::string l = Linha("0010001300001T " + ocorrencia);
    l = Com(l, 38, nosso);
    l = Com(l, 58, "1");
    l = Com(l, 74, "23032011");
    l = Com(l, 82, "000000000004000");
    l = Com(l, 199, "000000000000500");
    return l;
}
std::string SegU(const std::string& creditos = "000000000000000") {
    // The 17 characters at the start and 90 zeros reach position 107, which fills six 15-digit
    // amounts from 18 on. The two dates written at 138 are the occurrence (21/03/2011) and the
    // credit (23/03/2011).
    std::string l = Linha("0010001300002U 06" + Repetir('0', 90));
    l = Com(l, 108, "000000000000000");
    l = Com(l, 123, creditos);
    l = Com(l, 138, "2103201123032011");
    return l;
}

TEST_F(Banco001, ReturnOfOneTitleAndTheSegmentYAfterIt) {
    const std::string lote = Linha("00100011T01");
    const std::string trailers[] = {Linha("00100015"), Linha("00199999")};
    TRegistros retorno = {HeaderRetorno(), lote, SegT("06", "11111"), SegU(), trailers[0], trailers[1]};
    EXPECT_TRUE(banco.LerRetorno(cobranca, retorno));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    EXPECT_EQ(cobranca.NumeroArquivo, 257);
    // The header also carries the time 123456, but the file date is compared as a plain day.
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2011, 3, 21));
    // A segment Y belongs to the title before it: the title is kept.
    retorno.insert(retorno.begin() + 4, Linha("0010001300003Y 06"));
    // The same object is read into a second time. A count of 1 shows both that segment Y opens no
    // new title and that the titles of the earlier reading are dropped.
    EXPECT_TRUE(banco.LerRetorno(cobranca, retorno));
    EXPECT_EQ(cobranca.Titulos.Count(), 1);
}

TEST_F(Banco001, ReturnLinesOfAnotherKindEndTheTitleAndArePassedOver) {
    // Two lots: the first lot's trailer and the second's header stand between the titles.
    const TRegistros retorno = {HeaderRetorno(),   Linha("00100011T01"), SegT("06", "11111"), SegU(),
                                Linha("00100015"), Linha("00100021T01"), SegT("02", "22222"), SegU(),
                                Linha("00100025"), Linha("00199999")};
    EXPECT_TRUE(banco.LerRetorno(cobranca, retorno));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    // The number is kept at its full field width of 20, so five digits come back with 15 blanks.
    // Code that looks titles up by this number has to allow for the padding.
    EXPECT_EQ(cobranca.Titulos[0].NossoNumero, "11111" + Repetir(' ', 15));
    EXPECT_EQ(cobranca.Titulos[1].NossoNumero, "22222" + Repetir(' ', 15));
}

TEST_F(Banco001, ReturnFieldsClearedPerTitle) {
    // All three U segments carry the same credit of 7.00 and the same credit date, so differences
    // between the titles can only come from the occurrence code in T.
    const TRegistros retorno = {HeaderRetorno(),   Linha("00100011T01"),    SegT("06", "1"), SegU("000000000000700"),
                                SegT("02", "2"),   SegU("000000000000700"), SegT("85", "3"), SegU("000000000000700"),
                                Linha("00100015"), Linha("00199999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, retorno));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& liquidado = cobranca.Titulos[0];
    EXPECT_EQ(liquidado.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(liquidado.DataCredito, D(2011, 3, 23));
    EXPECT_EQ(liquidado.ValorOutrosCreditos, V("7"));
    const TkwTitulo& confirmado = cobranca.Titulos[1];
    EXPECT_EQ(confirmado.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(confirmado.DescricaoOcorrenciaOriginal, "02-Entrada confirmada");
    // The line does contain 23032011, but a confirmed entry has not been paid, so its credit date
    // must come out empty.
    EXPECT_EQ(confirmado.DataCredito, kDataVazia);
    // Occurrence 85 has no description and its credit is not kept. Had the reader carried values
    // over between titles, the 7.00 or the text of the title before would show up here.
    EXPECT_EQ(cobranca.Titulos[2].ValorOutrosCreditos, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].DescricaoOcorrenciaOriginal, "");
}

// Every field the reader takes, each at the position the bank's layout gives it.
TEST_F(Banco001, ReturnFieldPositions) {
    // The returned reference points into cobranca and holds until the next reading replaces the
    // titles, so each result must be checked before the lambda is called again.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const std::string segT = "segmento T";
    // The numbers 0, 2 and 3 are indexes into the list of lines: file header, segment T and
    // segment U. Each entry gives a field, its position, the text placed there and the value
    // expected back. Text fields expect the very same string, while the operation and the due date
    // are also converted.
    ConferirCamposLidos(
        {HeaderRetorno(), Linha("00100011T01"), SegT("06", "11111"), SegU(), Linha("00100015"), Linha("00199999")},
        CamposHeader240() + CamposArquivoHeader240(cobranca) + CamposSegmentoT240(2) + CamposSegmentoU240(3) +
            CamposDatasU240(3) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header de arquivo", 0, Cedente().CodigoCedente, 33, Marcado('C', 16, 'Z'),
                           Marcado('C', 16, 'Z')),
                CAMPO_LIDO(segT, 2, NossoNumero, 38, Marcado('N', 20, 'Z'), Marcado('N', 20, 'Z')),
                CAMPO_LIDO(segT, 2, Operacao(), 58, "4", 4),
                CAMPO_LIDO(segT, 2, NumeroDocumento, 59, Marcado('D', 15, 'Z'), Marcado('D', 15, 'Z')),
                CAMPO_LIDO(segT, 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
                CAMPO_LIDO(segT, 2, Sacado.NumeroCPFCGC, 134, Marcado('P', 15, 'Z'), Marcado('P', 15, 'Z')),
                CAMPO_LIDO(segT, 2, MotivoRejeicaoComando, 214, Marcado('M', 10, 'Z'), Marcado('M', 10, 'Z')),
            },
        ler);
}

TEST_F(Banco001, ReturnRefusals) {
    const std::string h = HeaderRetorno();
    const std::string lote = Linha("00100011T01");
    const std::string fim = Linha("00199999");
    // The name is set because one of the messages below quotes it; no file is opened, as the lines
    // are passed in directly.
    cobranca.NomeArquivo = "ret.txt";
    struct Caso {
        TRegistros linhas;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{h.substr(0, 239), lote, fim}, "Tamanho de registro inválido: 239"},
        {{Com(h, 143, "1"), lote, fim}, "ret.txt não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Com(h, 1, "237"), lote, fim}, "Este não é um retorno de cobrança do banco 001 - BANCO DO BRASIL"},
        {{Com(h, 8, "1"), lote, fim},
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {{h, Linha("00100011R01"), fim}, "Este não é um lote de retorno de cobrança"},
        {{h, lote, SegT("  ", "1"), SegU(), fim, fim},
         "Linha 3, posições 16-17 (OcorrenciaOriginal): '  ' não é um valor inteiro válido"},
        {{h, lote, Com(SegT("06", "1"), 74, "32032011"), SegU(), fim, fim},
         "Linha 3, posições 74-81 (DataVencimento): Argumento inválido para codificar data"},
        {{h, lote, Com(SegT("06", "1"), 82, "00000000000X000"), SegU(), fim, fim},
         "Linha 3, posições 82-96 (ValorDocumento): '00000000000X000' não é um valor de ponto flutuante válido"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, c.linhas); }), c.mensagem);
        // A failure in the middle of a title must not leave a partly filled title in the list.
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Linha("0") + "x", lote, fim});
              }),
              "Tamanho de registro inválido: 241");
    // A 241-character first line leaves the layout as laOutro, although it was CNAB240 just
    // before. After such a failure a caller cannot rely on the layout it had set.
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laOutro);
}

TEST_F(Banco001, WriteThenReadBack) {
    testsupport::TempDir pasta("cob001");
    TituloBB t;
    // The interest makes the writer add segment R, hence the seven lines expected below, and it is
    // also the value carried over to segment U.
    t.ValorMoraJuros = V("0.25");
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "remessa.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());

    // The bank answers with the same lines turned into a return: "2" at position 143, lot "T01",
    // segments T and U in place of P, Q and R.
    TRegistros linhas = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(linhas.size(), 7u);
    std::string header = Com(linhas[0], 143, "2");
    std::string lote = Com(linhas[1], 9, "T");
    // The bank's number sits at 38 in both P and T and is copied straight across. The due date and
    // amount move: 78-100 in P become 74-96 in T, 8 plus 15 characters in one piece.
    std::string segT = Com(Com(Linha("0010001300001T 02"), 38, Copia(linhas[2], 38, 20)), 74,
                           Copia(linhas[2], 78, 8) + Copia(linhas[2], 86, 15));
    // Linha leaves unset positions blank, so the charge at 199 is given zeros and the operation at
    // 58 a digit, to let both be read as numbers.
    segT = Com(segT, 199, Repetir('0', 15));
    segT = Com(segT, 58, "1");
    // The interest value is at 127 in segment P and at 18 in segment U; 0.25 travels as
    // 000000000000025.
    std::string segU = Com(SegU(), 18, Copia(linhas[2], 127, 15));
    // The trailers are reused unchanged and still count segment R: 5 and 7 records, where this
    // return has 4 and 6. The test therefore relies on the reader not comparing those counts.
    TRegistros retorno = {header, lote, segT, segU, linhas[5], linhas[6]};
    // A new object is used so that nothing left from writing can pass for a value that was read.
    // Its layout is not set beforehand.
    TkwCobranca leitura;
    ASSERT_TRUE(banco.LerRetorno(leitura, retorno));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    // The 17 digits come back with three blanks to fill 20, whereas the beneficiary's name below
    // is returned without its trailing blanks.
    EXPECT_EQ(lido.NossoNumero, t.NossoNumero + "   ");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(lido.ValorMoraJuros, t.ValorMoraJuros);
    EXPECT_EQ(lido.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(lido.Cedente().Nome, "DISTRIBUIDORA RIBEIRAO LTDA");
    EXPECT_EQ(leitura.NumeroArquivo, 57);
    EXPECT_EQ(leitura.DataArquivo, platform::makeTimestamp(2024, 4, 2));
}

// The bank's own return file: five liquidated titles.
TEST(Banco001Externo, ReadsTheBanksReturnFile) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab240", "banco_brasil").string();
    c.LayoutArquivo = TLayoutArquivo::laCNAB240;
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(c.TipoMovimento, TTipoMovimento::tmRetorno);
    EXPECT_EQ(c.NumeroArquivo, 257);
    EXPECT_EQ(c.DataArquivo, platform::makeTimestamp(2011, 3, 21));
    ASSERT_EQ(c.Titulos.Count(), 5);

    const TkwTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "001");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "02659953000176");
    EXPECT_EQ(t.Cedente().CodigoCedente, "0032948600014   ");
    // The header holds branch and check digit side by side as 003286, split here into 00328 and 6.
    // The account is split in the same way, with its last digit as the check digit.
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "00328");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "6");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000007536");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "7");
    EXPECT_EQ(t.Cedente().Nome, "SAPATARIA E CONFECSOES JIBA");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquidação");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "32948600000000196   ");
    EXPECT_EQ(t.Operacao(), 1);
    EXPECT_EQ(t.DataVencimento, D(2011, 3, 23));
    EXPECT_EQ(t.ValorDocumento, V("40.00"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("5.00"));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiOutro);
    // The field is ten characters wide, yet just the two digits are returned, unlike the bank's
    // number and the beneficiary code, which keep their trailing blanks.
    EXPECT_EQ(t.MotivoRejeicaoComando, "00");
    EXPECT_EQ(t.ValorMoraJuros, Currency{});
    // The amount paid of segment U, 78-92.
    EXPECT_EQ(t.ValorPago, V("40.00"));
    EXPECT_EQ(t.DataOcorrencia, D(2011, 3, 21));
    EXPECT_EQ(t.DataCredito, D(2011, 3, 23));

    // The last title is checked in detail as well, since a reader that stores a title when the
    // next one begins could easily lose or damage the final one.
    const TkwTitulo& ultimo = c.Titulos[4];
    EXPECT_EQ(ultimo.NossoNumero, "32948600000005048   ");
    EXPECT_EQ(ultimo.DataVencimento, D(2011, 4, 1));
    EXPECT_EQ(ultimo.ValorDocumento, V("28.80"));
    EXPECT_EQ(ultimo.ValorPago, V("28.80"));
    EXPECT_EQ(c.Titulos[1].ValorDocumento, V("30.00"));
    EXPECT_EQ(c.Titulos[1].DataVencimento, D(2011, 3, 25));
    // Every title holds the header's beneficiary itself, not a copy of it.
    const TkwTituloList& titulos = c.Titulos;
    // Sharing means that a change made to the beneficiary through one title is seen by the others.
    // The loop starts at 1 because each title is compared with the first.
    for (int i = 1; i < titulos.Count(); ++i) EXPECT_TRUE(titulos[i].CedenteCompartilhado(titulos[0])) << i;
}

}  // namespace
