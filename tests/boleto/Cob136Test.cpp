// Unicred under the codes 136 and 091: both CNAB 240 layouts and CNAB 400, records written field
// by field, the returns read back with their rejection texts.
#include "boleto/bancos/kwCob091.h"
#include "boleto/bancos/kwCob136.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// A title with a value for each optional charge, so the writers' conditional columns have
// something to show: interest, discount, IOF, abatement, protest and fine. What it does not set
// comes from TituloDe, such as the due date of 31 March 2024 and the amount of 1234.56 that the
// expected records carry. The code passed in is the title's bank, which the writers compare with
// their own.
struct TituloUnicred : TituloDe {
    explicit TituloUnicred(const std::string& banco = "136") : TituloDe(banco) {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        NumeroDocumento = "1234";
        ValorMoraJuros = V("0.5");
        // The day after the due date. Only the second CNAB 240 layout is expected to write it, at
        // 119-126 of segment P; the first leaves blanks there under code 136 and zeros under 091.
        DataMoraJuros = D(2024, 4, 1);
        ValorDesconto = V("10");
        DataDesconto = D(2024, 3, 25);
        // One cent, the smallest amount two implied decimals can show: it comes out as fourteen
        // zeros and a 1 in the second CNAB 240 layout. The first layout gives no IOF amount and
        // expects blanks or zeros at the same columns.
        ValorIOF = V("0.01");
        ValorAbatimento = V("3");
        // Five days after the due date. The records carry the difference, not the date, hence the
        // 05 expected in the protest columns; moving either date changes that number.
        DataProtesto = D(2024, 4, 5);
        // The comparison is sensitive to case: in the first CNAB 240 layout C gives protest code
        // 1, while the rules test shows a lower-case c giving 2.
        ProtestarEm() = "C";
        // Percentages are written like amounts, with two implied decimals, so 2 becomes a run of
        // zeros ending in 200. In CNAB 240 the fine travels in segment R, which only the first
        // layout of code 136 produces here.
        PercMultaAtraso = V("2");
    }
};

// Padded by hand to the full 30 columns, 27 letters and 3 blanks, because the expected text must
// match the padding as well as the name.
const std::string kNome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
const std::string kSacado40 = "JOSE DA CONCEICAO" + Repetir(' ', 23);
// Street alone, as segment Q has it. The CNAB 400 detail joins number and complement to the street
// in its 40 columns, so it has its own expected text.
const std::string kRua40 = "RUA DAS ACACIAS" + Repetir(' ', 25);

// The fixture supplies the driver as banco, the batch as cobranca and Gerar(), which writes the
// batch and returns its records. Both fixtures start in laCNAB240, the first layout; a test sets
// laOutro to reach the second one or laCNAB400 for the third.
class Banco136 : public BancoTeste<TkwBanco136, TLayoutArquivo::laCNAB240> {};
class Banco091 : public BancoTeste<TkwBanco091, TLayoutArquivo::laCNAB240> {};

// One title gives seven records: file header, lot header, segments P, Q and R, lot trailer, file
// trailer. Each row of an expectation is a position counted from 1, a length and the exact text,
// added to a table of columns shared with other banks. The rows run on without gaps, so a column
// that moves shows up in its neighbour too.
TEST_F(Banco136, FirstCnab240FieldByField) {
    // Makes columns 192-211 of the file header read REMESSA-TESTE.
    cobranca.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    cobranca.Titulos.Add(TituloUnicred());
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 7u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("136") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, Repetir(' ', 20)}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 14, "00000000123456"}, {73, 30, kNome30}, {103, 30, "UNICRED DO BRASIL" + Repetir(' ', 13)},
                    {133, 10, Repetir(' ', 10)}, {143, 1, "1"}, {144, 8, "02042024"}, {152, 6, "134530"},
                    {158, 6, "000057"}, {164, 3, "085"}, {167, 5, "01600"}, {172, 3, "000"},
                    {175, 17, Repetir(' ', 17)},
                    {192, 20, "REMESSA-TESTE" + Repetir(' ', 7)}, {212, 29, Repetir(' ', 29)}},
                   "file header");
    // The lot header holds the account where the file header holds 123456: account 98765 and its
    // digit 4 run together as 987654, filled with zeros to 14 columns. The remittance number 57
    // and the date follow at 184 and 192.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("136") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "044"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 20, Repetir(' ', 20)},
                    {54, 5, "01234"}, {59, 1, "5"}, {60, 14, "00000000987654"}, {74, 30, kNome30},
                    {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"}, {192, 8, "02042024"}, {200, 8, "00000000"},
                    {208, 2, "00"}, {210, 31, Repetir(' ', 31)}},
                   "lot header");
    // Amounts are 15 digits with two implied decimals, so 1234.56 is 123456 with leading zeros.
    // The charges come in groups of code, date and amount: interest from 118, discount from 142.
    // The protest code at 221 is followed by its two-digit term.
    ConferirCampos(r[2], 240,
                   CamposSegmento("136", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, "0"}, {38, 11, "00001234567"}, {49, 8, Repetir(' ', 8)}, {57, 2, "17"}, {59, 4, "    "},
                    {63, 15, "000000000001234"}, {78, 8, "31032024"}, {86, 15, "000000000123456"},
                    {101, 5, Repetir(' ', 5)}, {106, 1, " "}, {107, 1, "N"}, {108, 1, " "}, {109, 1, "N"},
                    {110, 8, "01032024"}, {118, 1, "1"}, {119, 8, Repetir(' ', 8)}, {127, 15, "000000000000050"},
                    {142, 1, "1"}, {143, 8, "25032024"}, {151, 15, "000000000001000"}, {166, 15, Repetir(' ', 15)},
                    {181, 15, "000000000000300"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "05"}, {224, 4, "    "}, {228, 2, "09"}, {230, 10, Repetir('0', 10)}, {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("136", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, kSacado40}, {74, 40, kRua40},
                    {114, 15, "CENTRO         "}, {129, 8, "01310-10"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "1"}, {155, 15, "000012345678909"}, {170, 71, Repetir(' ', 71)}},
                   "segment Q");
    // clang-format on
    ConferirCampos(r[4], 240,
                   CamposSegmento("136", "00003", "R", "01") + Campos{{18, 48, Repetir(' ', 48)},
                                                                      {66, 1, "2"},
                                                                      {67, 8, Repetir(' ', 8)},
                                                                      {75, 15, "000000000000200"},
                                                                      {90, 151, Repetir(' ', 151)}},
                   "segment R");
    // The lot trailer counts the records of the lot with its own header and trailer: three
    // segments and two make 5.
    ConferirCampos(
        r[5], 240,
        CamposTrailerLote("136", "000005") + Campos{{24, 100, Repetir('0', 100)}, {124, 117, Repetir(' ', 117)}},
        "lot trailer");
    // The file trailer counts each record of the file, its own included, hence 7.
    ConferirCampos(r[6], 240,
                   CamposTrailerArquivo("136", "000007") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
}

// Changes one property at a time and compares just the columns it governs. The member segmento is
// an index into the generated records, not a segment number: 2 is segment P and 3 is segment Q of
// the first title.
TEST_F(Banco136, FirstCnab240Rules) {
    struct Caso {
        const char* nome;
        void (*ajustar)(TkwTitulo&);
        int segmento, pos, len;
        const char* esperado;
    };
    // Expected texts span neighbouring fields, so that a code and what depends on it are seen
    // together. Without interest, 118-141 holds code 4, eight blanks and fifteen zeros. From 31
    // March to 8 July there are 99 days, the largest term two digits can hold, while a protest on
    // the due date itself gives code 3 and term 00, meaning no protest. A five-digit CEP is filled
    // with zeros on the right.
    const Caso casos[] = {
        {"no interest", [](TkwTitulo& t) { t.ValorMoraJuros = V("0"); }, 2, 118, 24, "4        000000000000000"},
        {"discount without date", [](TkwTitulo& t) { t.DataDesconto = kDataVazia; }, 2, 142, 9, "100000000"},
        {"protest not in calendar days", [](TkwTitulo& t) { t.ProtestarEm() = "c"; }, 2, 221, 3, "205"},
        {"protest on the due date", [](TkwTitulo& t) { t.DataProtesto = t.DataVencimento; }, 2, 221, 3, "300"},
        {"protest term of 99 days", [](TkwTitulo& t) { t.DataProtesto = D(2024, 7, 8); }, 2, 221, 3, "199"},
        {"CEP of five digits", [](TkwTitulo& t) { t.Sacado.Endereco().CEP = "01310"; }, 3, 129, 8, "01310000"},
        {"payer without inscription", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiNenhum; }, 3, 154,
         1, "0"},
        {"payer of another kind", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiOutro; }, 3, 18, 1,
         "9"},
    };
    // The title is new in each pass and the list is emptied first, so no case inherits the change
    // of an earlier one and the fixed indices 2 and 3 keep pointing at the title under test. The
    // title of the last pass stays in the batch and serves the checks after the loop.
    for (const Caso& c : casos) {
        TituloUnicred t;
        c.ajustar(t);
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(c.segmento)], static_cast<std::size_t>(c.pos),
                        static_cast<std::size_t>(c.len)),
                  c.esperado)
            << c.nome;
    }
    // With this flag the document number becomes ten digits after five blanks, instead of fifteen
    // digits. It stays set until the end of the test.
    cobranca.LayoutCobexpress = true;
    EXPECT_EQ(Copia(Gerar()[2], 63, 15), "     0000001234");
    EXPECT_EQ(Copia(Gerar()[0], 192, 20), Repetir(' ', 20));
    // Two titles: six segments, the trailers count 8 and 10.
    cobranca.Titulos.Add(TituloUnicred("0136"));
    // The second title's bank is written 0136 and is still accepted, so a leading zero does not
    // make it another bank.
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 10u);
    // Segment numbers run on through the lot rather than restarting with each title: the sixth
    // segment is the second title's R.
    EXPECT_EQ(Copia(r[7], 9, 6), "00006R");
    EXPECT_EQ(Copia(r[8], 18, 6), "000008");
    EXPECT_EQ(Copia(r[9], 24, 6), "000010");
}

// Each refusal is compared by its whole message, which Falha returns from the failed call. The
// batch changes step by step, so the order of the blocks matters: first a good title with a layout
// the bank does not write, then a foreign title behind the good one, then no title.
TEST_F(Banco136, WriterRefusals) {
    TRegistros r;
    cobranca.Titulos.Add(TituloUnicred());
    cobranca.LayoutArquivo = TLayoutArquivo::laSIGCB;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 136 - Unicred");
    // 1360 contains 136 but is another code, so the match must be on the whole number. The title
    // goes in second, which shows that the check does not stop at the first title.
    TituloUnicred alheio("1360");
    alheio.NossoNumero = "77";
    cobranca.Titulos.Add(alheio);
    // Both CNAB 240 layouts name the offending title by its nosso número; the CNAB 400 writer
    // refuses the same batch with a shorter message that does not.
    for (TLayoutArquivo layout : {TLayoutArquivo::laCNAB240, TLayoutArquivo::laOutro}) {
        cobranca.LayoutArquivo = layout;
        EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
                  "O título (Nosso Número: 77) não pertence ao banco 136 (Unicred)");
    }
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 136 - Unicred");
    cobranca.Titulos.Clear();
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
}

// Under 091 this layout has no segment R, so two titles give eight records: two headers, P and Q
// twice, two trailers. Blanks and zeros differ from code 136 in several columns, so expectations
// cannot be copied between the two tests.
TEST_F(Banco091, FirstCnab240FieldByField) {
    TituloUnicred t("091");
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 8u);
    for (const std::string& registro : r) EXPECT_EQ(Copia(registro, 1, 3), "091");
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("091") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, Repetir(' ', 20)}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, "0"}, {73, 30, kNome30},
                    {103, 30, "UNICRED" + Repetir(' ', 23)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "085"}, {167, 5, "00000"},
                    {172, 3, "182"}, {175, 17, Repetir(' ', 17)}, {192, 20, Repetir(' ', 20)},
                    {212, 29, Repetir(' ', 29)}},
                   "file header");
    // Here the lot date at 200 is a single 0 followed by blanks, where code 136 fills the eight
    // columns with zeros. The account, its digit and a closing 0 are also separate fields in both
    // headers.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("091") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "044"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 20, Repetir(' ', 20)},
                    {54, 5, "01234"}, {59, 1, "5"}, {60, 12, "000000098765"}, {72, 1, "4"}, {73, 1, "0"},
                    {74, 30, kNome30}, {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"}, {192, 8, "02042024"},
                    {200, 8, "0       "}, {208, 2, "00"}, {210, 31, Repetir(' ', 31)}},
                   "lot header");
    // Compared with code 136, column 37 is blank instead of 0, and 59-62, 119-126 and 166-180 hold
    // zeros instead of blanks. The values taken from the title are the same.
    ConferirCampos(r[2], 240,
                   CamposSegmento("091", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, " "}, {38, 11, "00001234567"}, {49, 8, Repetir(' ', 8)}, {57, 2, "17"}, {59, 4, "0000"},
                    {63, 15, "000000000001234"}, {78, 8, "31032024"}, {86, 15, "000000000123456"},
                    {101, 5, Repetir(' ', 5)}, {106, 1, " "}, {107, 2, "00"}, {109, 1, "N"}, {110, 8, "01032024"},
                    {118, 1, "1"}, {119, 8, "00000000"}, {127, 15, "000000000000050"}, {142, 1, "1"},
                    {143, 8, "25032024"}, {151, 15, "000000000001000"}, {166, 15, Repetir('0', 15)},
                    {181, 15, "000000000000300"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "05"}, {224, 1, "0"}, {225, 3, "   "}, {228, 2, "09"}, {230, 10, Repetir('0', 10)},
                    {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("091", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, kSacado40}, {74, 40, kRua40},
                    {114, 15, "CENTRO         "}, {129, 8, "01310-10"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "1"}, {155, 15, Repetir('0', 15)}, {170, 71, Repetir(' ', 71)}},
                   "segment Q");
    // clang-format on
    EXPECT_EQ(Copia(r[5], 9, 6), "00004Q");
    // Four segments with the lot's header and trailer make 6; the file trailer adds its own two
    // records for 8.
    ConferirCampos(
        r[6], 240,
        CamposTrailerLote("091", "000006") + Campos{{24, 100, Repetir('0', 100)}, {124, 117, Repetir(' ', 117)}},
        "lot trailer");
    ConferirCampos(r[7], 240, CamposTrailerArquivo("091", "000008") + Campos{{30, 211, Repetir(' ', 211)}},
                   "file trailer");
    // Codes 136 and 091 both belong to Unicred but are not interchangeable: a title of one is
    // refused by the driver of the other. This message prints the code as a number, 91, whereas
    // the reader's refusals print 091.
    TituloUnicred alheio("136");
    alheio.NossoNumero = "5";
    cobranca.Titulos.Add(alheio);
    TRegistros falha;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, falha); }),
              "O título (Nosso Número: 5) não pertence ao banco 91 (Unicred)");
}

// The value laOutro selects the second layout. It has segments P and Q only, so one title gives
// six records, and several fields have other widths and places than in the first layout.
TEST_F(Banco136, SecondCnab240FieldByField) {
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    TituloUnicred t;
    // Thirty days after the due date of 31 March. Segment P carries it as code 1 at 224 and term
    // 030 at 225; a title without this date gives 2 and 000, as the 091 test of this layout shows.
    t.DataBaixa = D(2024, 4, 30);
    // Turns column 109 of segment P into A; the other segment P expectations, whose titles leave
    // this alone, have N.
    t.AceiteDocumento = TAceiteDocumento::adSim;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 6u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("136") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, Repetir('0', 20)}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 6, "123456"}, {65, 7, "0000000"}, {72, 1, "0"}, {73, 30, kNome30},
                    {103, 30, "CAIXA ECONOMICA FEDERAL" + Repetir(' ', 7)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "050"}, {167, 5, "00000"},
                    {172, 20, Repetir(' ', 20)}, {192, 20, "REMESSA-PRODUCAO    "}, {212, 4, "V215"},
                    {216, 25, Repetir(' ', 25)}},
                   "file header");
    // The lot header repeats 123456 at 34 and at 60, where the first layout has blanks and the
    // account. The return reader of this layout takes the beneficiary code from the same column
    // 60.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("136") + Campos{{10, 2, "01"}, {12, 2, "00"},
                    {14, 3, "030"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 6, "123456"},
                    {40, 14, Repetir('0', 14)}, {54, 5, "01234"}, {59, 1, "5"}, {60, 6, "123456"}, {66, 7, "0000000"},
                    {73, 1, "0"}, {74, 30, kNome30}, {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"},
                    {192, 8, "02042024"}, {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // The nosso número takes 15 digits at 43, after the portfolio 17 at 41, and the document
    // number only 11 at 63. The first layout has 11 digits at 38 and 15 at 63 for the same two
    // values.
    ConferirCampos(r[2], 240,
                   CamposSegmento("136", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 6, "123456"}, {30, 11, Repetir('0', 11)},
                    {41, 2, "17"}, {43, 15, "000000001234567"}, {58, 1, "1"}, {59, 1, "1"}, {60, 1, "2"},
                    {61, 2, "20"}, {63, 11, "00000001234"}, {74, 4, "    "}, {78, 8, "31032024"},
                    {86, 15, "000000000123456"}, {101, 5, "00000"}, {106, 1, "0"}, {107, 2, "02"}, {109, 1, "A"},
                    {110, 8, "01032024"}, {118, 1, "1"}, {119, 8, "01042024"}, {127, 15, "000000000000050"},
                    {142, 1, "1"}, {143, 8, "25032024"}, {151, 15, "000000000001000"}, {166, 15, "000000000000001"},
                    {181, 15, "000000000000300"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "05"}, {224, 1, "1"}, {225, 3, "030"}, {228, 2, "09"}, {230, 10, Repetir('0', 10)},
                    {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("136", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, kSacado40}, {74, 40, kRua40},
                    {114, 15, "CENTRO         "}, {129, 8, "01310-10"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 71, Repetir(' ', 71)}},
                   "segment Q");
    // clang-format on
    ConferirCampos(
        r[4], 240,
        CamposTrailerLote("136", "000004") + Campos{{24, 69, Repetir('0', 69)}, {93, 148, Repetir(' ', 148)}},
        "lot trailer");
    // Two segments make a lot of 4 records and a file of 6.
    ConferirCampos(r[5], 240,
                   CamposTrailerArquivo("136", "000006") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
}

// The U that would not count as calendar days in the first layout still gives protest code 1 with
// term 05 here: this layout looks at the dates and not at the kind of days. The warrant at 107
// shows a document kind that comes out as 99.
TEST_F(Banco091, SecondCnab240ProtestWhateverTheKindOfDays) {
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    TituloUnicred t("091");
    t.ProtestarEm() = "U";
    t.EspecieDocumento = TEspecieDocumento::edWarrant;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    EXPECT_EQ(Copia(r[2], 221, 3), "105");
    EXPECT_EQ(Copia(r[2], 224, 4), "2000");
    EXPECT_EQ(Copia(r[2], 107, 2), "99");
    EXPECT_EQ(Copia(r[0], 1, 3), "091");
    EXPECT_EQ(Copia(r[5], 1, 3), "091");
}

// Two titles give four records: header, one detail each and trailer. The first detail is checked
// in full, and r is kept to the end because its last two records are checked after another file
// has been generated.
TEST_F(Banco136, Cnab400FieldByField) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    TituloUnicred t;
    // The detail's expected rows account for the whole 400 columns and none holds these texts, and
    // the record count leaves no room for an extra record. They are set to show that instructions
    // do not reach the file.
    t.Instrucoes() = {"NAO RECEBER", "APOS O VENCIMENTO", "SEM JUROS"};
    t.Sacado.Endereco().CEP = "01310100";
    cobranca.Titulos.Add(t);
    TituloUnicred segundo;
    // Removes the beneficiary's kind of inscription only. Columns 219-220 of this detail must
    // still be 01, because they describe the payer, whose number follows at 221.
    segundo.Cedente().TipoInscricao = TTipoInscricao::tiNenhum;
    cobranca.Titulos.Add(segundo);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 20, "00000000000000123456"},
                    {47, 30, kNome30}, {77, 3, "136"}, {80, 15, "UNICRED        "}, {95, 6, "020424"},
                    {101, 10, Repetir(' ', 10)}, {111, 7, "0000057"}, {118, 277, Repetir(' ', 277)},
                    {395, 6, "000001"}},
                   "header");
    // clang-format on
    const std::string digito = t.DigitoNossoNumero();
    // The digit is taken from the title's own calculation, so this test proves its place and not
    // its value. It must be one character for the ten digits and the digit to fill 193-203
    // exactly.
    ASSERT_EQ(digito.size(), 1u);
    // clang-format off
    // Unicred's own layout: agency, account, portfolio, nosso número with its digit, city and state
    // where the bank's layout puts them.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 5, "01234"}, {7, 1, "5"}, {8, 12, "000000098765"}, {20, 1, "4"}, {21, 1, "0"},
                    {22, 3, "017"}, {25, 13, Repetir('0', 13)}, {38, 25, "SN-77" + Repetir(' ', 20)},
                    {63, 3, "136"}, {66, 2, "00"}, {68, 26, Repetir(' ', 26)}, {94, 1, "2"}, {95, 10, "0000000200"},
                    {105, 1, "1"}, {106, 1, "N"}, {107, 2, "  "}, {109, 2, "01"}, {111, 10, "SN-77     "},
                    {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 10, Repetir('0', 10)}, {150, 1, "1"},
                    {151, 6, "010324"}, {157, 1, "0"}, {158, 1, "1"}, {159, 2, "05"}, {161, 13, "0000000000050"},
                    {174, 6, "250324"}, {180, 13, "0000000001000"},
                    {193, 11, "0001234567" + digito}, {204, 2, "00"}, {206, 13, "0000000000300"}, {219, 2, "01"},
                    {221, 14, "00012345678909"}, {235, 40, kSacado40},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310100"}, {335, 20, "SAO PAULO" + Repetir(' ', 11)}, {355, 2, "SP"},
                    {357, 38, Repetir(' ', 38)}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 219, 2), "01");
    // A title without fine, interest, discount or protest.
    TituloUnicred simples;
    // With these removed, the codes change instead of going blank: fine 2 becomes 3, interest 1
    // becomes 5, discount 1 becomes 0 and protest 1 becomes 3. No interest is 5 in CNAB 400 but 4
    // in CNAB 240. The 32 zeros from 161 are the interest amount of 13 digits, the discount date
    // of 6 and the discount amount of 13.
    simples.PercMultaAtraso = V("0");
    simples.ValorMoraJuros = V("0");
    simples.ValorDesconto = V("0");
    simples.DataDesconto = kDataVazia;
    simples.DataProtesto = kDataVazia;
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(simples);
    const TRegistros s = Gerar();
    EXPECT_EQ(Copia(s[1], 94, 12), "3" + Repetir('0', 10) + "5");
    EXPECT_EQ(Copia(s[1], 150, 1), "0");
    EXPECT_EQ(Copia(s[1], 158, 3), "300");
    EXPECT_EQ(Copia(s[1], 161, 32), Repetir('0', 32));
    EXPECT_EQ(Copia(r[2], 395, 6), "000003");
    ConferirCampos(r[3], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000004"}}, "trailer");
}

// Hides the helper of the same name to fix the width at 240. The CNAB 400 tests must name
// boletoteste::Linha and pass 400 themselves.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
std::string HeaderRetorno(const std::string& banco) {
    // The text from 53 is agency 01234 with digit 5, account 98765 in twelve columns, account
    // digit 4 at 71 and beneficiary code digit 7 at 72. The code at 33 differs from the lot
    // header's, so a test can tell which of the two was kept. The 2 at 143 marks a return; the
    // reader refuses a 1.
    std::string h = Linha(banco + "00000         212345678000195");
    h = Com(Com(h, 33, "0000000000999997"), 53,
            "012345000000098765"
            "47");
    return Com(Com(h, 73, "EMPRESA"), 143, "2");
}
std::string Lote(const std::string& banco) {
    // Holds a different beneficiary code for each layout, 88888 at 34-48 for the first and 654321
    // at 60-65 for the second, so reading the wrong one is visible. From 184 come file number 77
    // in eight digits and the date 04/06/2014.
    return Com(Com(Com(Linha(banco + "00011T01"), 34, "000000000088888"), 60, "654321"), 184, "0000007704062014");
}
std::string SegT(const std::string& banco, const std::string& ocorrencia, const std::string& motivo) {
    // The occurrence lands at 16-17. One number at 42-56 serves both layouts: the second reads all
    // 15 digits, the first reads 11 columns from 47 and so gets 1234567890 and the blank at 57.
    // Amounts are given in cents, so 1000 at 82 is 10.00 and 324 at 199 is 3.24.
    std::string l = Com(Com(Linha(banco + "0001300001T " + ocorrencia), 42, "000001234567890"), 59, "DOC-1");
    l = Com(Com(l, 74, "04062014" + V15("1000")), 106, "SEU-9");
    l = Com(Com(l, 133, "2 11111111111111EMPRESA PAGADORA"), 199, V15("324"));
    return Com(l, 214, motivo);
}
std::string SegU(const std::string& banco, const std::string& datas) {
    // The sixteen digits of datas are the occurrence date at 138-145 and the credit date at
    // 146-153.
    return SegmentoU240(banco + "0001300002", datas);
}

TEST_F(Banco136, FirstCnab240ReturnRead) {
    // The second segment T has no segment U after it and still gives a title of its own.
    const TRegistros r = {
        HeaderRetorno("136"),    Lote("136"),       SegT("136", "06", "00"), SegU("136", "3206201405062014"),
        SegT("136", "03", "08"), Linha("13600015"), Linha("13699999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "136");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    // The header does carry an account, but the reader for code 136 leaves it out; the one for 091
    // fills it in.
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "");
    // The lot header's code replaced the file header's.
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000000088888");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "7");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    // The first layout keeps the padding of its text fields, so the blanks belong to the expected
    // values and reveal each field's width: 11 here, 12 for the document number and 25 for the seu
    // número.
    EXPECT_EQ(t.NossoNumero, "1234567890 ");
    EXPECT_EQ(t.NumeroDocumento, "DOC-1       ");
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "11111111111111");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    EXPECT_EQ(t.ValorMoraJuros, V("1"));
    EXPECT_EQ(t.ValorDesconto, V("2"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorIOF, V("4"));
    EXPECT_EQ(t.ValorPago, V("11"));
    // This layout gives no other expenses or credits; a day 32 is no date.
    EXPECT_EQ(t.ValorOutrasDespesas, V("0"));
    EXPECT_EQ(t.DataOcorrencia, kDataVazia);
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(cobranca.Titulos[1].MotivoRejeicaoComando, "08");
    // This layout keeps the rejection code alone, even for a refused title. The second layout adds
    // the text to it.
    EXPECT_EQ(cobranca.Titulos[1].DescricaoMotivoRejeicaoComando, "");
}

TEST_F(Banco136, SecondCnab240ReturnRead) {
    // This choice is consumed by the read: LerRetorno leaves laCNAB240 behind. It must be set
    // again before each read in the second layout, or the next file is read in the first.
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    const TRegistros r = {HeaderRetorno("136"),    Lote("136"),
                          SegT("136", "03", "08"), SegU("136", "0406201400000000"),
                          SegT("136", "26", "04"), SegT("136", "06", "04"),
                          Linha("13600015"),       Linha("13699999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().CodigoCedente, "654321");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "");
    // Here the number has its full 15 digits from 42, and the text fields below come back without
    // padding, unlike in the first layout.
    EXPECT_EQ(t.NossoNumero, "000001234567890");
    EXPECT_EQ(t.NumeroDocumento, "DOC-1");
    EXPECT_EQ(t.SeuNumero, "SEU-9");
    // The text is joined to the code for occurrences 03 and 26. The same code 04 gets one under 26
    // but stays bare under 06, a payment, so the meaning of the code depends on the occurrence.
    EXPECT_EQ(t.MotivoRejeicaoComando, "08 - Nosso numero invalido");
    EXPECT_EQ(t.ValorOutrasDespesas, V("5"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("6"));
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    // Eight zeros mean that no date was given and are accepted as an empty one, unlike the day 32
    // tried further down.
    EXPECT_EQ(t.DataCredito, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[1].MotivoRejeicaoComando, "04 - Outros motivos");
    EXPECT_EQ(cobranca.Titulos[2].MotivoRejeicaoComando, "04");
    // Here a segment U date that is no date fails.
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    const TRegistros ruim = {HeaderRetorno("136"),    Lote("136"),
                             SegT("136", "06", "00"), SegU("136", "3206201400000000"),
                             Linha("13600015"),       Linha("13699999")};
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, ruim); }),
              "Linha 4, posições 138-145 (DataOcorrencia): Argumento inválido para codificar data");
}

TEST_F(Banco091, FirstCnab240ReturnRead) {
    // The lot's beneficiary code is made zeros on purpose. It still replaces the one in the file
    // header, which shows that the reader does not test whether the later value is filled.
    const TRegistros r = {HeaderRetorno("091"),    Com(Lote("091"), 34, "000000000000000"),
                          SegT("091", "06", "00"), SegU("091", "0406201405062014"),
                          Linha("09100015"),       Linha("09199999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "7");
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000000000000");
    EXPECT_EQ(t.NumeroDocumento, "DOC-1      ");
    EXPECT_EQ(t.ValorOutrasDespesas, V("5"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("6"));
    cobranca.NomeArquivo = "u.ret";
    EXPECT_EQ(Falha([&] {
                  // The two blank lines bring the file to four records; with fewer it would be
                  // refused as empty before the bank code counted.
                  banco.LerRetorno(cobranca, {HeaderRetorno("136"), Lote("136"), Linha(""), Linha("")});
              }),
              "Este não é um retorno de cobrança do banco 091 - Unicred");
    // The first layout under 091 fails on a day 32, where the same layout under 136 gives an empty
    // date. The occurrence date is valid here, so the failure is the credit date's.
    const TRegistros ruim = {HeaderRetorno("091"),    Lote("091"),
                             SegT("091", "06", "00"), SegU("091", "0406201432062014"),
                             Linha("09100015"),       Linha("09199999")};
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, ruim); }),
              "Linha 4, posições 146-153 (DataCredito): Argumento inválido para codificar data");
}

// Every field of the CNAB 240 returns from its own position, for code 136 in both layouts and code
// 091: the rows most banks share, then each reader's own. The file header's beneficiary code gives
// way to the lot header's.
std::vector<CampoLido> CamposT240(const std::string& nosso, int posNosso, int tamDocumento) {
    // A row gives a label, the index of the record, the member, the position, the text to put
    // there and the value expected. The marked texts have distinct first and last characters, so a
    // field read one column off or cut short does not match. The parameters are what differs
    // between readers: nosso número at 47 with 11 columns or at 42 with 15, document number with
    // 12 or 11.
    return {
        CAMPO_LIDO("segmento T", 2, NossoNumero, posNosso, nosso, nosso),
        CAMPO_LIDO("segmento T", 2, NumeroDocumento, 59, Marcado('D', tamDocumento, 'Z'),
                   Marcado('D', tamDocumento, 'Z')),
        CAMPO_LIDO("segmento T", 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
        CAMPO_LIDO("segmento T", 2, Sacado.NumeroCPFCGC, 135, "91234567890129", "91234567890129"),
    };
}
TRegistros Retorno240(const std::string& banco, const std::string& ocorrencia) {
    // The indices used by the rows depend on this order: 0 file header, 1 lot header, 2 segment T,
    // 3 segment U.
    return {HeaderRetorno(banco),          Lote(banco),
            SegT(banco, ocorrencia, "00"), SegU(banco, "0406201405062014"),
            Linha(banco + "00015"),        Linha(banco + "99999")};
}

TEST_F(Banco136, Cnab240ReturnFieldsAtTheirPositions) {
    // Reads the altered records and hands out the first title by reference, which lives in
    // cobranca and is good only until the next read.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    // The first layout uses only the first five of these rows, since it reads no other expenses or
    // credits. The slice therefore relies on the order of the shared table: the rows after the
    // fifth must stay the ones this layout lacks.
    const std::vector<CampoLido> u = CamposSegmentoU240(3);
    {
        SCOPED_TRACE("primeiro layout");
        ConferirCamposLidos(Retorno240("136", "06"),
                            CamposSegmentoT240(2) + std::vector<CampoLido>(u.begin(), u.begin() + 5) +
                                CamposT240(Marcado('N', 11, 'Z'), 47, 12) + CamposDatasU240(3) +
                                std::vector<CampoLido>{
                                    CAMPO_LIDO("header de arquivo", 0, Cedente().DigitoCodigoCedente, 72, "9", "9"),
                                    CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 34, Marcado('C', 15, 'Z'),
                                               Marcado('C', 15, 'Z')),
                                    CAMPO_LIDO("segmento T", 2, MotivoRejeicaoComando, 214, "B7", "B7"),
                                },
                            ler);
    }
    SCOPED_TRACE("segundo layout");
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    // Selects the layout anew for each read, because the previous one has put laCNAB240 back and
    // the rows are checked through many reads.
    const auto lerOutro = [&](const TRegistros& r) -> const TkwTitulo& {
        cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        return ler(r);
    };
    ConferirCamposLidos(Retorno240("136", "06"),
                        CamposSegmentoT240(2) + u + CamposT240(Marcado('N', 15, 'Z'), 42, 11) + CamposDatasU240(3) +
                            std::vector<CampoLido>{
                                CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 60, "C----Z", "C----Z"),
                                CAMPO_LIDO("segmento T", 2, MotivoRejeicaoComando, 214, "B7", "B7"),
                            },
                        lerOutro);
    // With a refused title the code gains its text; the B7 above, under occurrence 06, is expected
    // bare.
    ConferirCamposLidos(Retorno240("136", "03"),
                        {CAMPO_LIDO("segmento T recusado", 2, MotivoRejeicaoComando, 214, "18", "18 - Outros motivos")},
                        lerOutro);
}

TEST_F(Banco091, Cnab240ReturnFieldsAtTheirPositions) {
    ConferirCamposLidos(Retorno240("091", "06"),
                        CamposHeader240() + CamposSegmentoT240(2) + CamposSegmentoU240(3) +
                            CamposT240(Marcado('N', 11, 'Z'), 47, 11) + CamposDatasU240(3) + CamposCodigoCedente240() +
                            std::vector<CampoLido>{
                                CAMPO_LIDO("segmento T", 2, MotivoRejeicaoComando, 214, "B7", "B7"),
                            },
                        [&](const TRegistros& r) -> const TkwTitulo& {
                            banco.LerRetorno(cobranca, r);
                            return cobranca.Titulos[0];
                        });
}

// A CNAB 240 return needs at least four records, so three count as empty. The trailer line f also
// stands in for whatever follows the record under test. The cases then break one thing each: the
// length, the file type at 143, the record type at 8 and the lot's T01 at 9-11.
TEST_F(Banco136, ReturnRefusals) {
    cobranca.NomeArquivo = "u.ret";
    const std::string h = HeaderRetorno("136");
    const std::string l = Lote("136");
    const std::string f = Linha("13699999");
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{h, l, f}, "O retorno está vazio. Não há dados para processar"},
        {{h + " ", l, f, f}, "Tamanho de registro inválido: 241"},
        {{Com(h, 143, "1"), l, f, f}, "u.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Com(h, 8, "1"), l, f, f},
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {{h, Com(l, 9, "T02"), f, f}, "Este não é um lote de retorno de cobrança"},
    };
    for (const auto& [linhas, mensagem] : casos) {
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
        // A refused file must leave no title behind in the batch.
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }
    // Lot header without number and date.
    const TRegistros zeros = {h, Com(l, 184, Repetir('0', 16)), f, f};
    ASSERT_TRUE(banco.LerRetorno(cobranca, zeros));
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    EXPECT_EQ(cobranca.DataArquivo, kDataArquivoVazia);
}

// A return as Unicred's CNAB 400 layout has it, field by field: the header's file sequence at
// 111-117; the detail's nosso número at 46-62, occurrence and its date at 109-116, due date at
// 147-152, amount at 153-165, credit date at 176-181, amount paid at 254-266 and seu número at
// 280-305.
std::string Header400(const std::string& banco = "136") {
    std::string h = Com(Com(boletoteste::Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, banco);
    return Com(Com(Com(h, 80, "UNICRED"), 95, "040669"), 111, "0000077");
}
std::string Detalhe400(const std::string& ocorrencia) {
    // The detail opens with its type 1, the inscription kind 02 and the CNPJ at 4-17. The amounts
    // are 13 digits in cents: 1000 due and 1025 paid, different so that the two cannot be
    // confused.
    std::string l = Com(boletoteste::Linha("10212345678000195", 400), 46, "00000000012345678");
    l = Com(Com(l, 109, ocorrencia + "040614"), 147, "300614" + boleto::N("1000", 13));
    l = Com(Com(l, 176, "050614"), 254, boleto::N("1025", 13));
    return Com(l, 280, "SEU-NUMERO-77");
}

TEST_F(Banco136, Cnab400ReturnRead) {
    const std::string h = Header400();
    // The third detail has blanks in place of the occurrence date and must come back with an empty
    // date rather than a failure.
    const TRegistros r = {h, Detalhe400("06"), Detalhe400("03"), Com(Detalhe400("01"), 111, "      "),
                          boletoteste::Linha("9", 400)};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    // The two-digit year 69 is read as 2069. The 091 test uses 70 and gets 1970, so the pair fixes
    // where the century turns.
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2069, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "136");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.NossoNumero, "00000000012345678");
    EXPECT_EQ(t.SeuNumero, "SEU-NUMERO-77");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 30));
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorPago, V("10.25"));
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidadoEmCartorio);
    EXPECT_EQ(cobranca.Titulos[2].DataOcorrencia, kDataVazia);
    // A header whose sequence field holds no number gives file number 0.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Com(h, 111, Repetir(' ', 7)), Detalhe400("06"), h}));
    EXPECT_EQ(cobranca.NumeroArquivo, 0);

    cobranca.NomeArquivo = "u.ret";
    std::string cedilha = h;
    // This index counts from 0, unlike the positions given to Com, so 18 is position 19, the last
    // letter of COBRANCA at 12-19.
    cedilha.replace(18, 1, "Ç");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {cedilha, h, h});
              }),
              "u.ret não é um arquivo de retorno de cobrança com layout CNAB400");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 77, "091"), h, h});
              }),
              "Este não é um retorno de cobrança do banco 136 - Unicred");
    // Two records are too few here; three are enough, one less than in CNAB 240.
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, {h, h}); }), "O retorno está vazio. Não há dados para processar");
    std::string semData = Com(h, 95, "000000");
    ASSERT_TRUE(banco.LerRetorno(cobranca, {semData, Detalhe400("06"), h}));
    EXPECT_EQ(cobranca.DataArquivo, kDataArquivoVazia);
    // A field that does not convert names its line, positions and target.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {h, Detalhe400("06"), Detalhe400("0X"), h});
              }),
              "Linha 3, posições 109-110 (OcorrenciaOriginal): '0X' não é um valor inteiro válido");
    EXPECT_EQ(Falha([&] {
                  // The four characters overwrite the start of 0000000001000 and leave nine digits
                  // behind them, which gives the 12,5000001000 quoted in the message.
                  banco.LerRetorno(cobranca, {h, Com(Detalhe400("06"), 153, "12,5"), h});
              }),
              "Linha 2, posições 153-165 (ValorDocumento): '12,5000001000' não é um valor de ponto flutuante válido");
}

// One detail per code of the occurrence table.
TEST_F(Banco136, Cnab400ReturnKindsOfTheOccurrenceCodes) {
    // Code 01 is added to the shared table because here it means settlement at the notary's
    // office. The lambda builds a file with one detail per code and returns the batch's own list,
    // so titles and codes are compared in order.
    ConferirOcorrencias(
        OcorrenciasUsuais400() + std::vector<OcorrenciaLida>{{"01", TTipoOcorrencia::toRetornoLiquidadoEmCartorio}},
        [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
            banco.LerRetorno(cobranca,
                             Retorno400DeCodigos(Header400(), codigos, Detalhe400, boletoteste::Linha("9", 400)));
            return cobranca.Titulos;
        });
}

// Every field of the CNAB 400 return from its own position.
TEST_F(Banco136, Cnab400ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    const std::string f = boletoteste::Linha("9", 400);
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const char* d = "detalhe";
    // The values differ from those of the base file and from one another: three dates on
    // successive days and amounts with digits at both ends. A field read from its neighbour's
    // columns, or left at its old value, is thus noticed.
    ConferirCamposLidos({Header400(), Detalhe400("06"), f},
                        {
                            CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
                            CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                            CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, "98765432000198", "98765432000198"),
                            CAMPO_LIDO(d, 1, NossoNumero, 46, Marcado('N', 17, 'Z'), Marcado('N', 17, 'Z')),
                            CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "21", "21"),
                            CAMPO_LIDO(d, 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
                            CAMPO_LIDO(d, 1, DataVencimento, 147, "301224", D(2024, 12, 30)),
                            CAMPO_LIDO(d, 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
                            CAMPO_LIDO(d, 1, DataCredito, 176, "291224", D(2024, 12, 29)),
                            CAMPO_LIDO(d, 1, ValorPago, 254, "5000000000005", V("50000000000.05")),
                            CAMPO_LIDO(d, 1, SeuNumero, 280, Marcado('S', 26, 'Z'), Marcado('S', 26, 'Z')),
                        },
                        ler);
    // File number and date belong to the batch and not to a title, so these rows look at cobranca,
    // which ler refills as a side effect of each read.
    ConferirCamposLidos({Header400(), Detalhe400("06"), f}, CamposArquivoHeader400(cobranca, 111, 7), ler);
}

TEST_F(Banco091, Cnab400ReadsItsOwnCode) {
    // Year 70 is the first that falls in the last century, next to the 69 of the shared header.
    const std::string h = Com(Header400("091"), 95, "040670");
    ASSERT_TRUE(banco.LerRetorno(cobranca, {h, Detalhe400("06"), h}));
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(1970, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(cobranca.Titulos[0].Cedente().ContaBancaria().Banco.Codigo(), "091");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 77, "136"), h, h});
              }),
              "Este não é um retorno de cobrança do banco 091 - Unicred");
}

// Takes what the writer produced, turns it into a return and reads that, so that both sides must
// agree on the columns they share. Writing goes through cobranca.GerarRemessa() and a real file,
// which is read from disk and decoded before use.
TEST_F(Banco136, WriteThenReadBackThroughTheDriver) {
    testsupport::TempDir pasta("cob136");
    TituloUnicred t;
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "unicred.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 7u);
    // A remittance has no segment T, so one is put together from segment P: the nosso número moves
    // from 38 to 47, the due date and amount from 78 to 74 as one block of 8 and 15 columns, and
    // the seu número from 196 to 106.
    std::string segT = Com(Linha("1360001300001T 02"), 47, Copia(remessa[2], 38, 11));
    segT = Com(Com(segT, 74, Copia(remessa[2], 78, 23)), 106, Copia(remessa[2], 196, 25));
    segT = Com(segT, 199, V15("0"));
    // A separate batch, so that no value can be left over from the one that was written.
    TkwCobranca leitura;
    // Two changes turn the headers into those of a return: type 2 at 143 and T at 9. The writer's
    // segments are dropped, and its trailers are passed on as they are.
    ASSERT_TRUE(banco.LerRetorno(leitura, {Com(remessa[0], 143, "2"), Com(remessa[1], 9, "T"), segT,
                                           SegU("136", "0406201400000000"), remessa[5], remessa[6]}));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    EXPECT_EQ(lido.NossoNumero, "00001234567");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    // The remittance's lot header has blanks at 34-53, and this reader takes the code from 34-48,
    // so fifteen blanks are the right result.
    EXPECT_EQ(lido.Cedente().CodigoCedente, Repetir(' ', 15));
    // Comes from 184-191 of the lot header, where the writer put the remittance number.
    EXPECT_EQ(leitura.NumeroArquivo, 57);
}

}  // namespace
