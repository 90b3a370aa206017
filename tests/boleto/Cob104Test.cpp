// Caixa: CNAB 240 SICOB and SIGCB and CNAB 400, records written field by field, returns read back,
// and the bank's own SIGCB return file.
#include "boleto/bancos/kwCob104.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

const std::string kNome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";

// The short document number shows how the layouts differ: SICOB writes 00000000012 and SIGCB
// writes 12 followed by blanks. The postal code has eight digits, exactly the width of its field
// in segment Q and in the CNAB 400 detail.
struct TituloCaixa : TituloDe {
    TituloCaixa() : TituloDe("104") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
        NumeroDocumento = "12";
    }
};

class Banco104 : public ::testing::Test {
protected:
    Banco104() {
        // The same number takes a different width per record: 000057 in the CNAB 240 file header,
        // 00000057 in the lot header and 00057 in CNAB 400.
        cobranca.NumeroArquivo = 57;
        cobranca.DataArquivo = platform::makeTimestamp(2024, 4, 2, 13, 45, 30);
    }
    // laOutro is the value that selects the SIGCB records. laSIGCB is refused, as
    // RefusalsOfTheWriters shows. The layout stays set in cobranca after the call.
    TRegistros Gerar(TLayoutArquivo layout) {
        cobranca.LayoutArquivo = layout;
        TRegistros r;
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function with a result. The tests therefore check the record count themselves before
        // indexing.
        EXPECT_TRUE(banco.GerarRemessa(cobranca, r));
        return r;
    }
    TkwBanco104 banco;
    TkwCobranca cobranca;
};

TEST_F(Banco104, SicobRecordsFieldByField) {
    TituloCaixa t;
    // Ten days after the due date of 31 March, which segment P writes as code 1 at 221 and 10 at
    // 222-223.
    t.DataProtesto = D(2024, 4, 10);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar(TLayoutArquivo::laCNAB240);
    ASSERT_EQ(r.size(), 6u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("104") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 4, "1234"}, {37, 11, "00000123456"}, {48, 1, "7"},
                    {49, 4, "    "}, {53, 5, "01234"}, {58, 1, "5"}, {59, 12, "000000098765"}, {71, 1, "4"},
                    {72, 1, "7"}, {73, 30, kNome30}, {103, 30, "CAIXA ECONOMICA FEDERAL       "},
                    {133, 10, Repetir(' ', 10)}, {143, 1, "1"}, {144, 8, "02042024"}, {152, 6, "134530"},
                    {158, 6, "000057"}, {164, 3, "030"}, {167, 5, "00000"}, {172, 20, Repetir(' ', 20)},
                    {192, 20, "REMESSA-PRODUCAO    "}, {212, 29, Repetir(' ', 29)}},
                   "file header");
    // The agency appears twice, as 1234 at 34 in front of the beneficiary code and as 01234 at 54
    // in front of the account. The 7 at position 73 is the joint digit of agency and account, the
    // same as at 72 of the file header.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("104") + Campos{{10, 2, "01"}, {12, 2, "00"},
                    {14, 3, "020"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 4, "1234"},
                    {38, 11, "00000123456"}, {49, 1, "7"}, {50, 4, "    "}, {54, 5, "01234"}, {59, 1, "5"},
                    {60, 12, "000000098765"}, {72, 1, "4"}, {73, 1, "7"}, {74, 30, kNome30},
                    {104, 40, Repetir(' ', 40)}, {144, 40, Repetir(' ', 40)}, {184, 8, "00000057"},
                    {192, 8, "02042024"}, {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // The joint digit at 37 is 0 although the headers have 7 for the same account. Here the
    // account counts with 12 digits, which shifts the agency to other weights: 150 from the
    // account plus 70 from the agency is 220, a multiple of 11, and that gives 0.
    ConferirCampos(r[2], 240,
                   CamposSegmento("104", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, "0"}, {38, 9, Repetir(' ', 9)}, {47, 11, "00001234567"}, {58, 1, "1"}, {59, 1, "1"},
                    {60, 1, "2"}, {61, 2, "22"}, {63, 11, "00000000012"}, {74, 4, "    "}, {78, 8, "31032024"},
                    {86, 15, "000000000123456"}, {101, 5, "00000"}, {106, 1, "0"}, {107, 2, "02"}, {109, 1, "N"},
                    {110, 8, "01032024"}, {118, 1, "4"}, {119, 8, "00000000"}, {127, 15, Repetir('0', 15)},
                    {142, 1, "0"}, {143, 8, "00000000"}, {151, 15, Repetir('0', 15)}, {166, 15, Repetir('0', 15)},
                    {181, 15, Repetir('0', 15)}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "10"}, {224, 1, "2"}, {225, 3, "000"}, {228, 2, "09"}, {230, 10, Repetir(' ', 10)},
                    {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("104", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "   "},
                    {213, 20, Repetir(' ', 20)}, {233, 8, Repetir(' ', 8)}},
                   "segment Q");
    // The lot counts header, P, Q and trailer, hence 000004. The totals stay zero even though the
    // lot holds a title.
    ConferirCampos(r[4], 240,
                   CamposTrailerLote("104", "000004") + Campos{{24, 6, "000000"}, {30, 17, Repetir('0', 17)},
                    {47, 23, Repetir(' ', 23)}, {70, 6, "000000"},
                    {76, 17, Repetir('0', 17)}, {93, 31, Repetir(' ', 31)}, {124, 117, Repetir(' ', 117)}},
                   "lot trailer");
    // clang-format on
    ConferirCampos(
        r[5], 240,
        CamposTrailerArquivo("104", "000006") + Campos{{30, 6, Repetir(' ', 6)}, {36, 205, Repetir(' ', 205)}},
        "file trailer");
}

TEST_F(Banco104, SicobRulesAndCounts) {
    TituloCaixa t;
    // Thirteen digits, one more than segment P has room for. The field keeps the last twelve, so
    // the leading 1 drops out and 234567890123 remains.
    t.Cedente().ContaBancaria().NumeroConta = "1234567890123";
    t.ValorMoraJuros = V("0.5");
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.ValorDesconto = V("3");
    t.DataDesconto = D(2024, 3, 20);
    t.DataBaixa = D(2024, 4, 30);
    // A protest date equal to the due date leaves zero days, which is written as no protest: code
    // 3 and 00.
    t.DataProtesto = t.DataVencimento;
    cobranca.Titulos.Add(t);
    // A second, plain title makes the numbering and the counts differ from those of a single-title
    // file.
    cobranca.Titulos.Add(TituloCaixa());
    cobranca.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const TRegistros r = Gerar(TLayoutArquivo::laCNAB240);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(Copia(r[0], 192, 20), "REMESSA-TESTE       ");
    EXPECT_EQ(Copia(r[2], 24, 12), "234567890123");
    // The digit of agency and account: over the last 8 digits of the account in the headers, 12 in P.
    EXPECT_EQ(Copia(r[0], 72, 1), "9");
    // Modulo 11 with weights 2 to 9 from the right, taken separately over agency 1234 and the
    // eight digits 67890123, gives 30 + 236 = 266. The remainder is 2, and 11 - 2 = 9.
    EXPECT_EQ(Copia(r[1], 73, 1), "9");
    // With twelve account digits the weights start again after the eighth, so the account sums to
    // 280 and the agency, now under weights 6 to 9, to 70. 350 leaves a remainder of 9, and 11 - 9
    // = 2.
    EXPECT_EQ(Copia(r[2], 37, 1), "2");
    // Two groups of 24 characters with the same build, code, date and amount. Interest is 2, no
    // date and 0.50; the discount is 1, 20 March and 3.00.
    EXPECT_EQ(Copia(r[2], 118, 48),
              "200000000000000000000050"
              "120032024000000000000300");
    // Reads as 3 and 00 for the protest, then 1 and 030 for the write-off thirty days after the
    // due date.
    EXPECT_EQ(Copia(r[2], 221, 7), "3001030");
    // r[4] is the P of the second title. Numbering runs on through the lot, so it is the third
    // detail and does not restart at 1.
    EXPECT_EQ(Copia(r[4], 9, 5), "00003");
    // Two titles of two segments plus the lot's header and trailer make six. The two file records
    // bring the file trailer to eight.
    EXPECT_EQ(Copia(r[6], 18, 6), "000006");
    EXPECT_EQ(Copia(r[7], 24, 6), "000008");
}

// The length of the beneficiary code chooses the layout versions, and with them what stands at
// 60-65 of the lot header: a six-digit code is repeated there, while a seven-digit one leaves
// zeros.
TEST_F(Banco104, SigcbCodeOfSixOrSevenDigits) {
    struct Caso {
        const char* codigo;
        const char* versaoArquivo;
        const char* versaoLote;
        const char* header59;
        const char* lote34;
        const char* lote60;
        const char* p24;
    };
    // The third row shows that length is counted on the text as given: a blank and six digits
    // count as seven characters, the blank turns into 0, and the file gets the versions of a
    // seven-digit code. Trimming the code beforehand would change the outcome.
    const Caso casos[] = {
        {"1234567", "107", "067", "1234567000000", "12345670000000000000", "000000", "12345670000000000"},
        {"123456", "101", "060", "1234560000000", "12345600000000000000", "123456", "12345600000000000"},
        {" 123456", "107", "067", "0123456000000", "01234560000000000000", "000000", "01234560000000000"},
    };
    for (const Caso& c : casos) {
        TituloCaixa t;
        t.Cedente().CodigoCedente = c.codigo;
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar(TLayoutArquivo::laOutro);
        // Adds the code to a failure message, since the comparisons below are the same for the
        // three rows.
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(Copia(r[0], 164, 3), c.versaoArquivo);
        EXPECT_EQ(Copia(r[1], 14, 3), c.versaoLote);
        EXPECT_EQ(Copia(r[0], 59, 13), c.header59);
        EXPECT_EQ(Copia(r[1], 34, 20), c.lote34);
        EXPECT_EQ(Copia(r[1], 60, 6), c.lote60);
        EXPECT_EQ(Copia(r[2], 24, 17), c.p24);
    }
}

TEST_F(Banco104, SigcbRecordsFieldByField) {
    TituloCaixa t;
    // The fine adds segment R, which makes this a file of seven records.
    t.PercMultaAtraso = V("2");
    // A carteira beginning with 2 gives 24 at 41-42 of segment P. The number at 43-57 follows it
    // directly, so the two fields together fill 17 positions.
    t.Carteira = "21";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar(TLayoutArquivo::laOutro);
    ASSERT_EQ(r.size(), 7u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("104") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, Repetir('0', 20)}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 13, "1234560000000"}, {72, 1, "0"}, {73, 30, kNome30},
                    {103, 30, "CAIXA ECONOMICA FEDERAL       "}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "101"}, {167, 5, "00000"},
                    {172, 20, Repetir(' ', 20)}, {192, 20, "REMESSA-PRODUCAO    "}, {212, 29, Repetir(' ', 29)}},
                   "file header");
    // The beneficiary code stands here twice, filled with zeros to 20 positions at 34 and bare at
    // 60. There is no account, so 73 holds 0 and not the joint digit that SICOB computes.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("104") + Campos{{10, 2, "01"}, {12, 2, "00"},
                    {14, 3, "060"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"},
                    {34, 20, "12345600000000000000"}, {54, 5, "01234"}, {59, 1, "5"}, {60, 6, "123456"},
                    {66, 7, "0000000"}, {73, 1, "0"}, {74, 30, kNome30}, {104, 40, Repetir(' ', 40)},
                    {144, 40, Repetir(' ', 40)}, {184, 8, "00000057"}, {192, 8, "02042024"}, {200, 8, "00000000"},
                    {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // The agency is followed by the beneficiary code and zeros where SICOB has the account. For
    // the same default title 61-62 is 20 and not SICOB's 22, so the two writers cannot share that
    // expectation.
    ConferirCampos(r[2], 240,
                   CamposSegmento("104", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 17, "12345600000000000"}, {41, 2, "24"},
                    {43, 15, "000000001234567"}, {58, 1, "1"}, {59, 1, "1"}, {60, 1, "2"}, {61, 2, "20"},
                    {63, 11, "12         "}, {74, 4, "    "}, {78, 8, "31032024"}, {86, 15, "000000000123456"},
                    {101, 5, "00000"}, {106, 1, "0"}, {107, 2, "02"}, {109, 1, "N"}, {110, 8, "01032024"},
                    {118, 24, "4" + Repetir('0', 23)}, {142, 24, Repetir('0', 24)}, {166, 30, Repetir('0', 30)},
                    {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 3, "300"}, {224, 4, "2000"}, {228, 2, "09"},
                    {230, 10, Repetir('0', 10)}, {240, 1, " "}},
                   "segment P");
    // clang-format on
    EXPECT_EQ(Copia(r[3], 14, 1), "Q");
    // clang-format off
    ConferirCampos(r[4], 240,
                   CamposSegmento("104", "00003", "R", "01") + Campos{{18, 1, "0"}, {19, 8, "00000000"},
                    {27, 15, Repetir('0', 15)}, {42, 1, "0"},
                    {43, 8, "00000000"}, {51, 15, Repetir('0', 15)}, {66, 1, "2"}, {67, 8, "31032024"},
                    {75, 15, "000000000000200"}, {90, 10, Repetir(' ', 10)}, {100, 40, Repetir(' ', 40)},
                    {140, 40, Repetir(' ', 40)}, {180, 50, Repetir(' ', 50)}, {230, 11, Repetir(' ', 11)}},
                   "segment R");
    // Three groups of count and amount are zeros here, at 24, 47 and 70. SICOB leaves the middle
    // group blank.
    ConferirCampos(r[5], 240,
                   CamposTrailerLote("104", "000005") + Campos{{24, 6, "000000"}, {30, 17, Repetir('0', 17)},
                    {47, 6, "000000"}, {53, 17, Repetir('0', 17)},
                    {70, 6, "000000"}, {76, 17, Repetir('0', 17)}, {93, 31, Repetir(' ', 31)},
                    {124, 117, Repetir(' ', 117)}},
                   "lot trailer");
    // clang-format on
    EXPECT_EQ(Copia(r[6], 24, 6), "000007");
}

TEST_F(Banco104, SigcbCarteiraAndRecordNumbers) {
    // In these rows a leading 2 gives 24, and everything else, an empty text included, falls back
    // to 14.
    for (const auto& [carteira, codigo] : std::vector<std::pair<std::string, std::string>>{
             {"2", "24"}, {"21", "24"}, {"1", "14"}, {"RG", "14"}, {"", "14"}}) {
        TituloCaixa t;
        t.Carteira = carteira;
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        EXPECT_EQ(Copia(Gerar(TLayoutArquivo::laOutro)[2], 41, 2), codigo) << carteira;
    }
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloCaixa());
    // The fine is on the second title alone, so the two titles have different numbers of segments
    // and the numbering cannot be derived from the title's index.
    TituloCaixa multa;
    multa.PercMultaAtraso = V("1");
    cobranca.Titulos.Add(multa);
    const TRegistros r = Gerar(TLayoutArquivo::laOutro);
    ASSERT_EQ(r.size(), 9u);
    // Details start at r[2], hence the offset of one. P, Q, P, Q and R are numbered 1 to 5 across
    // both titles. The "0000" prefix works because the numbers have a single digit.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Copia(r[static_cast<std::size_t>(i) + 1], 9, 5), "0000" + std::to_string(i));
    EXPECT_EQ(Copia(r[6], 14, 1), "R");
    // Nine records less the two of the file: the lot header, five details and the lot trailer.
    EXPECT_EQ(Copia(r[7], 18, 6), "000007");
}

TEST_F(Banco104, Cnab400RecordsFieldByField) {
    TituloCaixa t;
    t.Carteira = "17";
    // Both texts share the 30 positions from 77. The first takes nine characters and two blanks,
    // so the second begins at 88, and eight blanks close the field.
    t.Instrucoes() = {"PROTESTAR", "APOS 5 DIAS"};
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar(TLayoutArquivo::laCNAB400);
    ASSERT_EQ(r.size(), 3u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 4, "1234"}, {31, 11, "00000098765"},
                    {42, 1, "4"}, {43, 4, "    "}, {47, 30, kNome30}, {77, 3, "104"}, {80, 15, "C ECON FEDERAL "},
                    {95, 6, "020424"}, {101, 289, Repetir(' ', 289)}, {390, 5, "00057"}, {395, 6, "000001"}},
                   "header");
    // The digit at 73 comes from the title itself, so this test checks its place and not how it is
    // calculated. Street, number and complement are joined at 275, whereas segment Q of CNAB 240
    // shows the street alone. Dates have six digits, with a two-digit year.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 4, "1234"}, {22, 11, "00000098765"},
                    {33, 1, "4"}, {34, 2, "  "}, {36, 2, "00"}, {38, 25, "SN-77" + Repetir(' ', 20)},
                    {63, 10, "0001234567"}, {73, 1, cobranca.Titulos[0].DigitoNossoNumero()}, {74, 3, "   "},
                    {77, 30, "PROTESTAR  APOS 5 DIAS        "}, {107, 2, "17"}, {109, 2, "01"}, {111, 10, "SN-77     "},
                    {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "104"}, {143, 5, "00000"},
                    {148, 2, "09"}, {150, 1, "N"}, {151, 6, "010324"}, {157, 4, "    "}, {161, 13, Repetir('0', 13)},
                    {174, 6, "000000"}, {180, 13, Repetir('0', 13)}, {193, 13, Repetir('0', 13)},
                    {206, 13, Repetir('0', 13)}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310100"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 6, "000000"},
                    {358, 10, Repetir('0', 10)}, {368, 22, Repetir(' ', 22)}, {390, 2, "00"}, {392, 2, "00"},
                    {394, 1, "1"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000003"}}, "trailer");
}

TEST_F(Banco104, Cnab400SequenceAndForeignTitle) {
    TituloCaixa longo;
    // Twelve characters fit the 25 positions at 38 but not the ten at 111, where the number is cut
    // at the right to ABCDEFGHIJ.
    longo.SeuNumero = "ABCDEFGHIJKL";
    cobranca.Titulos.Add(longo);
    cobranca.Titulos.Add(TituloCaixa());
    cobranca.Titulos.Add(TituloCaixa());
    TRegistros r = Gerar(TLayoutArquivo::laCNAB400);
    ASSERT_EQ(r.size(), 5u);
    // The sequence covers header and trailer too, so a record's number is its index plus one.
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(Copia(r[i], 395, 6), "00000" + std::to_string(i + 1));
    EXPECT_EQ(Copia(r[1], 38, 25), "ABCDEFGHIJKL" + Repetir(' ', 13));
    EXPECT_EQ(Copia(r[1], 111, 10), "ABCDEFGHIJ");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloCaixa());
    cobranca.Titulos.Add(TituloCaixa());
    // Placed last on purpose, so that two good titles are written before the writer reaches it.
    cobranca.Titulos.Add(TituloDe("341"));
    r.clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
    // The header and the two good details are already in the caller's list when the third title is
    // refused, because ownership is checked while writing. After a failure the list holds an
    // incomplete file without a trailer and must not be used.
    EXPECT_EQ(r.size(), 3u);
}

TEST_F(Banco104, RefusalsOfTheWriters) {
    TRegistros r;
    // The title is valid, so this refusal is due to the layout value alone.
    cobranca.LayoutArquivo = TLayoutArquivo::laSIGCB;
    cobranca.Titulos.Add(TituloCaixa());
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 104 - Caixa Econ. Federal");
    TituloDe alheio("001");
    alheio.NossoNumero = "55";
    cobranca.Titulos.Add(alheio);
    // The two CNAB 240 writers give the same message, with the title's number in it. CNAB 400
    // words its refusal differently, without the number.
    for (TLayoutArquivo layout : {TLayoutArquivo::laCNAB240, TLayoutArquivo::laOutro}) {
        cobranca.LayoutArquivo = layout;
        EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
                  "O título (Nosso Número: 55) não pertence ao banco 104 (Caixa Econ. Federal)");
    }
    cobranca.Titulos.Clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
}

std::string Linha(std::string inicio, std::size_t largura = 240) {
    // The namespace is essential: without it the call would find this function itself, which
    // accepts the same two arguments, and recurse without end.
    return boletoteste::Linha(std::move(inicio), largura);
}

// A SICOB return: header with the beneficiary, lot header, T/U pairs, trailers.
TRegistros RetornoSicob(const std::vector<std::string>& detalhes) {
    // The code put at 33 ends in 1234567, while the lot header below has 7654321. The difference
    // lets SicobReturn tell which of the two a title receives.
    std::string h = Com(Linha("10400000         2012345678000195"), 33, "000000001234567");
    h = Com(Com(Com(h, 53, "0123450000000987654"), 73, "EMPRESA"), 143, "2");
    const std::string lote = Com(Com(Linha("10400011T01"), 34, "000000007654321"), 184, "0000005702042024");
    TRegistros r = {h, lote};
    // The details go in between the headers and the trailers, so the first of them is the third
    // record of the file, and error messages count from there.
    r.insert(r.end(), detalhes.begin(), detalhes.end());
    r.push_back(Linha("10400015"));
    r.push_back(Linha("10499999"));
    return r;
}
std::string SegT(const std::string& ocorrencia, const std::string& nosso, const std::string& vencimento = "31032024") {
    std::string l = Com(Linha("1040001300001T " + ocorrencia), 47, nosso);
    l = Com(l, 74, vencimento + "000000000123456");
    // Seventeen characters for two fields: 000000000000250 at 199-213 is a fee of 2.50, and the
    // remaining 03 at 214-215 is the reason.
    return Com(l, 199, "00000000000025003");
}
std::string SegU(const std::string& pago) {
    // Sixty zeros fill 18-77, room for four amounts of 15 digits, so the amount paid starts at 78.
    std::string l = Com(Linha("1040001300002U " + std::string("06") + Repetir('0', 60)), 78, pago);
    // Occurrence date 02042024 at 138 and credit date 03042024 at 146. They differ by a day, so a
    // mix-up of the two fields would show.
    return Com(Com(l, 108, Repetir('0', 30)), 138, "0204202403042024");
}

TEST_F(Banco104, SicobReturn) {
    // SICOB and SIGCB returns have the same width, and the reader relies on this setting to choose
    // the positions.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    const TRegistros r =
        RetornoSicob({SegT("06", "00001234567"), SegU("000000000123456"), Linha("1040001300003W 06"),
                      Linha("1040001300004X 06"), SegT("99", "00000000002", "00000000"), SegU("000000000000000")});
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000007654321");  // the lot header's code
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "00001234567");
    EXPECT_EQ(t.DataVencimento, D(2024, 3, 31));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("2.50"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "03");
    EXPECT_EQ(t.ValorPago, V("1234.56"));
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    // Eight zeros are read as the empty date and not refused as an invalid one.
    EXPECT_EQ(cobranca.Titulos[1].DataVencimento, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[1].ValorPago, Currency{});

    cobranca.NomeArquivo = "c.ret";
    EXPECT_EQ(Falha([&] {
                  // Three records are too few for a CNAB 240 return, even though the third is a
                  // valid T segment.
                  banco.LerRetorno(cobranca, {r[0], r[1], r[2]});
              }),
              "O retorno está vazio. Não há dados para processar");
    // The occurrence has to be a number, and the message gives record and positions counted from
    // 1.
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, RetornoSicob({SegT("0x", "1")})); }),
              "Linha 3, posições 16-17 (OcorrenciaOriginal): '0x' não é um valor inteiro válido");
    TRegistros outro = r;
    outro[0] = Com(outro[0], 143, "1");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, outro); }),
              "c.ret não é um arquivo de retorno de cobrança com layout CNAB240");
    outro = r;
    // R is the operation letter of a remittance, so a lot the bank is meant to receive is not read
    // as its answer.
    outro[1] = Com(outro[1], 9, "R01");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, outro); }), "Este não é um lote de retorno de cobrança");
    outro = r;
    outro[0] = Com(outro[0], 1, "001");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, outro); }),
              "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
}

// The CNAB 400 return: header and details at the layout's positions.
std::string Header400(const std::string& data = "020424", const std::string& numero = "00057") {
    // Mixes two ways of counting: Com() takes positions from 1, but std::string::replace an offset
    // from 0, so 389 is position 390. numero must have five characters, or the record's width
    // changes.
    return Com(Com(Com(Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, "104C ECON FEDERAL"), 95, data)
        .replace(389, 5, numero);
}
std::string Detalhe400(const std::string& ocorrencia, const std::string& motivo = "   ") {
    std::string l = Com(Linha("102", 400), 38, "DOC-1");
    l = Com(Com(l, 63, "0001234567"), 80, motivo);
    // One text covers carteira at 107, occurrence at 109 and its date at 111. The amount at 153
    // has 13 digits here, against 15 in CNAB 240.
    l = Com(Com(l, 107, "17" + ocorrencia + "020424"), 153, "0000000123456");
    return Com(l, 294, "030424");
}

TEST_F(Banco104, Cnab400Return) {
    // The record that starts with 7 is no detail and must be passed over. Occurrence 99 comes once
    // with a listed reason and once with an unlisted one. The last detail has a blank amount.
    const TRegistros r = {Header400(),
                          Detalhe400("09"),
                          Detalhe400("99", "045"),
                          Linha("7 outra linha", 400),
                          Detalhe400("99", "003"),
                          Com(Detalhe400("21"), 153, Repetir(' ', 13)),
                          Linha("9", 400)};
    // No layout is set beforehand: the reader recognises CNAB 400 from the records and stores it
    // in cobranca.
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 4);
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoDadosAlterados);
    EXPECT_EQ(cobranca.Titulos[0].NumeroDocumento, "DOC-1" + Repetir(' ', 20));
    EXPECT_EQ(cobranca.Titulos[0].NossoNumero, "0001234567");
    EXPECT_EQ(cobranca.Titulos[0].Carteira, "17");
    EXPECT_EQ(cobranca.Titulos[0].ValorDocumento, V("1234.56"));
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, D(2024, 4, 3));
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    // A listed reason is shown as a number, so 045 becomes 45. An unlisted one keeps its three
    // characters as read, which is why the next title has 003.
    EXPECT_EQ(cobranca.Titulos[1].MotivoRejeicaoComando, "45 - Data de Vencimento com prazo mais de 1 ano");
    EXPECT_EQ(cobranca.Titulos[2].MotivoRejeicaoComando, "003 - Outros motivos");
    // A liquidated title does not carry the reason of the refused one before it.
    EXPECT_EQ(cobranca.Titulos[3].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(cobranca.Titulos[3].MotivoRejeicaoComando, "");
    // In this layout a blank amount is read as zero and not refused.
    EXPECT_EQ(cobranca.Titulos[3].ValorDocumento, Currency{});

    // The century turns at 70: 70 to 99 belong to the 1900s, and 69 is already 2069. The rows test
    // both sides of that limit.
    for (const auto& [ano, esperado] : std::vector<std::pair<std::string, platform::Date>>{
             {"99", D(1999, 4, 2)}, {"70", D(1970, 4, 2)}, {"69", D(2069, 4, 2)}}) {
        // Three records without a single detail are accepted here, so the minimum length is judged
        // by the count of records and not by the titles found.
        ASSERT_TRUE(banco.LerRetorno(cobranca, {Header400("0204" + ano), Linha("9", 400), Linha("9", 400)}));
        EXPECT_EQ(cobranca.DataArquivo, platform::Timestamp{esperado}) << ano;
    }
    // Zeros in the date and the number mean that there is none: the empty file date and 0.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header400("000000", "00000"), Linha("9", 400), Linha("9", 400)}));
    EXPECT_EQ(cobranca.DataArquivo, kDataArquivoVazia);
    EXPECT_EQ(cobranca.NumeroArquivo, 0);

    cobranca.NomeArquivo = "c.ret";
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Header400(), Linha("9", 400)});
              }),
              "O retorno está vazio. Não há dados para processar");
    EXPECT_EQ(Falha([&] {
                  // Position 10 is where the 01 after RETORNO begins. Overwriting it leaves the
                  // width right but the header unrecognised.
                  banco.LerRetorno(cobranca, {Com(Header400(), 10, "00"), Linha("9", 400), Linha("9", 400)});
              }),
              "c.ret não é um arquivo de retorno de cobrança com layout CNAB400");
    EXPECT_EQ(Falha([&] {
                  // Occurrence 99 has its reason looked up as a number, so a letter in it is an
                  // error. Details with a blank reason raised none above.
                  banco.LerRetorno(cobranca, {Header400(), Detalhe400("99", "0A1"), Linha("9", 400)});
              }),
              "Linha 2, posições 80-82 (MotivoRejeicaoComando): '0A1' não é um valor inteiro válido");
}

// Every field the readers take, each at the position the bank's layouts give it.
TEST_F(Banco104, ReturnFieldPositions) {
    // Returns a reader bound to one layout. The inner lambda copies layout because the parameter
    // is gone by the time the reader runs.
    const auto ler = [&](TLayoutArquivo layout) {
        return [this, layout](const TRegistros& r) -> const TkwTitulo& {
            // Has to be set before each reading, because the reader replaces laOutro with
            // laCNAB240. Otherwise a second SIGCB reading would use the SICOB positions.
            cobranca.LayoutArquivo = layout;
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        };
    };
    const std::string segT = "segmento T";
    const TRegistros retorno240 = RetornoSicob({SegT("06", "00001234567"), SegU("000000000123456")});
    // The fields that SICOB and SIGCB have at the same positions. The reason is two characters
    // wide here, while bank 085 takes ten from the same start.
    const std::vector<CampoLido> comuns240 =
        CamposSegmentoT240(2) + CamposSegmentoU240(3) + CamposDatasU240(3) +
        std::vector<CampoLido>{
            CAMPO_LIDO(segT, 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
            CAMPO_LIDO(segT, 2, Sacado.NumeroCPFCGC, 135, Marcado('P', 14, 'Z'), Marcado('P', 14, 'Z')),
            CAMPO_LIDO(segT, 2, MotivoRejeicaoComando, 214, "A2", "A2"),
        };
    {
        SCOPED_TRACE("SICOB");
        // SICOB takes 11 characters of the bank's number from 47; SIGCB, below, takes 15 from 42.
        // Both end within two positions of the document number at 59.
        ConferirCamposLidos(
            retorno240,
            CamposHeader240() + CamposCodigoCedente240() + comuns240 +
                std::vector<CampoLido>{
                    CAMPO_LIDO(segT, 2, NossoNumero, 47, Marcado('N', 11, 'Z'), Marcado('N', 11, 'Z')),
                    CAMPO_LIDO(segT, 2, NumeroDocumento, 59, Marcado('D', 11, 'Z'), Marcado('D', 11, 'Z')),
                },
            ler(TLayoutArquivo::laCNAB240));
    }
    {
        SCOPED_TRACE("SIGCB");
        // No account in the header: its positions carry the beneficiary code, which each lot
        // header replaces.
        std::vector<CampoLido> header;
        // Positions 59 and 71 are the account and its digit, which a SIGCB header does not have,
        // so those two expectations are dropped from the shared list.
        for (const CampoLido& c : CamposHeader240())
            if (c.pos != 59 && c.pos != 71) header.push_back(c);
        // The code from position 60 has two lengths. The letters after the seventh digit show that
        // reading stops at 66, and zeros after the sixth digit show that a six-digit code comes
        // back without the filler.
        ConferirCamposLidos(
            retorno240,
            header + comuns240 +
                std::vector<CampoLido>{
                    CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 60, "1234567ABCDEFG", "1234567"),
                    CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 60, "12345600000000", "123456"),
                    CAMPO_LIDO(segT, 2, NossoNumero, 42, Marcado('N', 15, 'Z'), Marcado('N', 15, 'Z')),
                    CAMPO_LIDO(segT, 2, NumeroDocumento, 59, Marcado('D', 11, 'Z'), Marcado('D', 11, 'Z')),
                },
            ler(TLayoutArquivo::laOutro));
    }
    const std::string d = "detalhe";
    using enum TTipoInscricao;
    // The base detail has occurrence 99, under which the reason is turned into text; 451 is not
    // listed and gets the general wording. An IOF of 4000000000004 has a digit at both ends of its
    // 13 positions, so a shift by one would change the value.
    ConferirCamposLidos(
        {Header400(), Detalhe400("99", "045"), Linha("9", 400)},
        CamposValores400(1) + CamposArquivoHeader400(cobranca, 390, 5) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, Marcado('I', 14, 'Z'), Marcado('I', 14, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 18, "A--Z", "A--Z"),
                CAMPO_LIDO(d, 1, Cedente().ContaBancaria().NumeroConta, 22, Marcado('C', 11, 'Z'),
                           Marcado('C', 11, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 33, "X", "X"),
                CAMPO_LIDO(d, 1, NumeroDocumento, 38, Marcado('D', 25, 'Z'), Marcado('D', 25, 'Z')),
                CAMPO_LIDO(d, 1, NossoNumero, 63, Marcado('N', 10, 'Z'), Marcado('N', 10, 'Z')),
                CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 80, "451", "451 - Outros motivos"),
                CAMPO_LIDO(d, 1, Carteira, 107, "AZ", "AZ"),
                CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "03", "03"),
                CAMPO_LIDO(d, 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
                CAMPO_LIDO(d, 1, ValorIOF, 215, "4000000000004", V("40000000000.04")),
                CAMPO_LIDO(d, 1, DataCredito, 294, "301224", D(2024, 12, 30)),
            },
        ler(TLayoutArquivo::laCNAB400));
}

TEST_F(Banco104, WriteSigcbThenReadBack) {
    testsupport::TempDir pasta("cob104");
    TituloCaixa t;
    // Seven digits, the case in which the writer leaves zeros at 60 of the lot header and the test
    // has to supply the code itself.
    t.Cedente().CodigoCedente = "1234567";
    t.NumeroDocumento = "DOC9";
    cobranca.Titulos.Add(t);
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    cobranca.NomeArquivo = (pasta / "caixa.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 6u);
    // The bank's answer: the same headers marked as a return, and a T/U pair made from P.
    const std::string header = Com(remessa[0], 143, "2");
    // The bank's lot header of a return carries the beneficiary code at 60-66.
    const std::string lote = Com(Com(remessa[1], 9, "T"), 60, "1234567");
    // The 15 digits of the bank's number start at 43 in P but at 42 in T, so they cannot be copied
    // position for position.
    std::string segT = Com(Linha("1040001300001T 02"), 42, Copia(remessa[2], 43, 15));
    segT = Com(segT, 59, Copia(remessa[2], 63, 11));
    // Date and amount are neighbours in P as well as in T, where they fill 74-96.
    segT = Com(segT, 74, Copia(remessa[2], 78, 8) + Copia(remessa[2], 86, 15));
    segT = Com(Com(segT, 106, Copia(remessa[2], 196, 25)), 199, Repetir('0', 15));
    const std::string segU = SegU("000000000000000");
    TkwCobranca leitura;
    // Needed before reading: under laCNAB240 the number would be taken from 47 with 11 characters,
    // not from 42 with 15.
    leitura.LayoutArquivo = TLayoutArquivo::laOutro;
    ASSERT_TRUE(banco.LerRetorno(leitura, {header, lote, segT, segU, remessa[4], remessa[5]}));
    // The reader reports the general CNAB 240 value, so the choice of SIGCB cannot be recovered
    // from the object afterwards.
    EXPECT_EQ(leitura.LayoutArquivo, TLayoutArquivo::laCNAB240);
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    EXPECT_EQ(lido.Cedente().CodigoCedente, "1234567");
    EXPECT_EQ(lido.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(lido.NossoNumero, "000000001234567");
    // This reader trims the document number and SeuNumero, while the one for bank 085 returns them
    // with their padding.
    EXPECT_EQ(lido.NumeroDocumento, "DOC9");
    EXPECT_EQ(lido.SeuNumero, "SN-77");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(leitura.NumeroArquivo, 57);
    EXPECT_EQ(leitura.DataArquivo, platform::makeTimestamp(2024, 4, 2));
}

// The bank's own SIGCB return file: nine liquidated titles.
TEST(Banco104Externo, ReadsTheBanksSigcbReturnFile) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab240", "caixa").string();
    c.LayoutArquivo = TLayoutArquivo::laOutro;
    // No bank object is created in this test: the charge has to reach the reader of bank 104 on
    // its own, which the bank code below confirms.
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(c.NumeroArquivo, 1622);
    EXPECT_EQ(c.DataArquivo, platform::makeTimestamp(2014, 1, 6));
    ASSERT_EQ(c.Titulos.Count(), 9);

    const TkwTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "104");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "09018380000199");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "2");
    EXPECT_EQ(t.Cedente().CodigoCedente, "043210");
    // Empty and not zeros: a SIGCB return has no account to read.
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "000000011136997");
    EXPECT_EQ(t.NumeroDocumento, "00000000000");
    EXPECT_EQ(t.DataVencimento, D(2014, 1, 2));
    EXPECT_EQ(t.ValorDocumento, V("80.00"));
    EXPECT_EQ(t.SeuNumero, "000000000000000");
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.25"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "02");
    EXPECT_EQ(t.ValorPago, V("80.00"));
    EXPECT_EQ(t.DataOcorrencia, D(2014, 1, 6));
    EXPECT_EQ(t.DataCredito, D(2014, 1, 7));

    const TkwTitulo& ultimo = c.Titulos[8];
    EXPECT_EQ(ultimo.NossoNumero, "000000000030572");
    EXPECT_EQ(ultimo.DataVencimento, D(2014, 1, 10));
    EXPECT_EQ(ultimo.ValorDespesaCobranca, V("2.70"));
    EXPECT_EQ(ultimo.ValorDesconto, V("10.00"));
    // The discount of 10.00 and the 70.00 paid come from different fields of U, so this title
    // shows that neither is mistaken for the other.
    EXPECT_EQ(ultimo.ValorPago, V("70.00"));
    EXPECT_EQ(ultimo.MotivoRejeicaoComando, "04");

    // Read as SICOB the same lines give the numbers of that layout's positions.
    c.LayoutArquivo = TLayoutArquivo::laCNAB240;
    ASSERT_TRUE(c.LerRetorno());
    // Still nine: a new reading replaces the titles of the one before and does not add to them.
    ASSERT_EQ(c.Titulos.Count(), 9);
    // SIGCB read 000000011136997 from 42-56. SICOB starts five positions later, so it sees
    // 0011136997 and then the 9 at position 57.
    EXPECT_EQ(c.Titulos[0].NossoNumero, "00111369979");
    EXPECT_EQ(c.Titulos[0].Cedente().CodigoCedente, "000000000000000");
}

}  // namespace
