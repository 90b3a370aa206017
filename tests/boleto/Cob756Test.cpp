// Sicoob: its own CNAB 240 and CNAB 400 records and those of the collection carried by Banco do
// Brasil and Bradesco, written field by field; the four returns read back; the dispatch.
#include "boleto/bancos/kwCob756.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// A title of bank 756 with interest, discount, IOF, abatement, fine and protest set, so those
// fields of the records hold real values instead of zeros. The amounts differ from one another,
// which makes a swapped field show up. The due date of the base title is 31 March 2024, so the
// protest date of 5 April gives the five days expected as 05. Tests for special cases change a
// fresh instance rather than these defaults.
struct TituloSicoob : TituloDe {
    TituloSicoob() : TituloDe("756") {
        Cedente().NumeroCPFCGC = "12345678000195";
        ValorMoraJuros = V("0.5");
        DataMoraJuros = D(2024, 4, 1);
        ValorDesconto = V("10");
        DataDesconto = D(2024, 3, 25);
        ValorIOF = V("0.01");
        ValorAbatimento = V("3");
        AceiteDocumento = TAceiteDocumento::adSim;
        TipoProtesto = TTipoProtesto::tpProtestar;
        DataProtesto = D(2024, 4, 5);
        PercMultaAtraso = V("2");
        Instrucao1 = 2;
        Instrucao2 = 3;
    }
};

// Texts are expected in capitals without accents and padded with blanks to the field width: 27
// characters plus 3 make 30 here, 17 plus 23 and 15 plus 25 make the 40 of the next two.
const std::string kNome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
const std::string kSacado40 = "JOSE DA CONCEICAO" + Repetir(' ', 23);
const std::string kRua40 = "RUA DAS ACACIAS" + Repetir(' ', 25);

// The fixture starts with the CNAB 240 layout. Tests of the CNAB 400 records set
// cobranca.LayoutArquivo themselves, and those of a collecting bank also set NroBancoCob, to 1 or
// 237.
class Banco756 : public BancoTeste<TkwBanco756, TLayoutArquivo::laCNAB240> {};

// One title with a fine fills the longest form of the own layout: file header, lot header,
// segments P, Q and R, lot trailer and file trailer. The field lists give position, length and
// text, with positions counted from 1, and cover the 240 columns together with the shared rows
// from the Campos helpers.
TEST_F(Banco756, OwnCnab240FieldByField) {
    cobranca.Titulos.Add(TituloSicoob());
    const TRegistros r = Gerar();
    // A fatal check, because the lines below index r up to 6 and would read past its end if fewer
    // records came back.
    ASSERT_EQ(r.size(), 7u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("756") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, Repetir(' ', 20)}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, "0"}, {73, 30, kNome30},
                    {103, 30, "SICOOB" + Repetir(' ', 24)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000001"}, {164, 3, "081"}, {167, 5, "00000"},
                    {172, 69, Repetir(' ', 69)}},
                   "file header");
    // The lot header carries the file number 57 at 184, while the file header above has 000001 at
    // 158. The registration number is 15 wide here, so the 14 digits gain a leading zero.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("756") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "040"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 20, Repetir(' ', 20)},
                    {54, 5, "01234"}, {59, 1, "5"}, {60, 12, "000000098765"}, {72, 1, "4"}, {73, 1, " "},
                    {74, 30, kNome30}, {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"}, {192, 8, "02042024"},
                    {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // Amounts are in cents without a separator, 15 wide: 1234.56 becomes 000000000123456 and the
    // IOF of 0.01 becomes a final 1. The nosso número 1234567 is filled with zeros to ten digits.
    // At 221 stands the protest code 1 followed by 05, the days from 31 March to 5 April.
    ConferirCampos(r[2], 240,
                   CamposSegmento("756", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, " "}, {38, 10, "0001234567"}, {48, 2, "00"}, {50, 2, "17"}, {52, 1, "1"},
                    {53, 5, Repetir(' ', 5)}, {58, 1, "1"}, {59, 1, "0"}, {60, 1, " "}, {61, 1, "2"}, {62, 1, "2"},
                    {63, 15, "NF1234/1       "}, {78, 8, "31032024"}, {86, 15, "000000000123456"}, {101, 5, "00000"},
                    {106, 1, " "}, {107, 2, "05"}, {109, 1, "A"}, {110, 8, "01032024"}, {118, 1, "1"},
                    {119, 8, "01042024"}, {127, 15, "000000000000050"}, {142, 1, "1"}, {143, 8, "25032024"},
                    {151, 15, "000000000001000"}, {166, 15, "000000000000001"}, {181, 15, "000000000000300"},
                    {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"}, {222, 2, "05"}, {224, 1, "0"},
                    {225, 3, "   "}, {228, 2, "09"}, {230, 10, Repetir('0', 10)}, {240, 1, " "}},
                   "segment P");
    // The payer's 11 digits are padded with zeros to 15. The title has no guarantor, so 154 to 169
    // hold zeros and the name field that follows stays blank.
    ConferirCampos(r[3], 240,
                   CamposSegmento("756", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, kSacado40}, {74, 40, kRua40},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "000"},
                    {213, 28, Repetir(' ', 28)}},
                   "segment Q");
    // This record exists because the title has a fine. Code 2 goes with the percentage, written
    // with two decimals: 2 becomes 000000000000200.
    ConferirCampos(r[4], 240,
                   CamposSegmento("756", "00003", "R", "01") + Campos{{18, 48, Repetir('0', 48)}, {66, 1, "2"},
                    {67, 8, "01042024"},
                    {75, 15, "000000000000200"}, {90, 110, Repetir(' ', 110)}, {200, 16, Repetir('0', 16)},
                    {216, 1, " "}, {217, 12, Repetir('0', 12)}, {229, 2, "  "}, {231, 1, "0"},
                    {232, 9, Repetir(' ', 9)}},
                   "segment R");
    // clang-format on
    ConferirCampos(
        r[5], 240,
        CamposTrailerLote("756", "000005") + Campos{{24, 92, Repetir('0', 92)}, {116, 125, Repetir(' ', 125)}},
        "lot trailer");
    // The two trailers count different things: the lot trailer's 000005 is lot header, P, Q, R and
    // itself, while 000007 here is the whole file including its own header and trailer.
    ConferirCampos(r[6], 240,
                   CamposTrailerArquivo("756", "000007") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
    // The protest instruction chose the species of the title in the driver's list.
    EXPECT_EQ(cobranca.Titulos[0].EspecieDocumento, TEspecieDocumento::edDuplicataServicoIndicacao);
}

// Each case changes one property of the standard title and compares the few columns of segment P
// that depend on it. The columns are named in the case, so a new rule needs just a new row.
TEST_F(Banco756, OwnCnab240Rules) {
    struct Caso {
        const char* nome;
        // A plain function pointer, so the lambdas in the table must not capture anything. They
        // receive the title as its base type and change it in place.
        void (*ajustar)(TkwTitulo&);
        int pos, len;
        const char* esperado;
    };
    // Traced results: a negativation date of 10 April is ten days after the due date, giving code
    // 8 and 10. A protest on 26 March is five days before it, so the two-column day field holds
    // -5. Without interest, code, date and amount are zero together, 1 + 8 + 15 = 24 columns. Of
    // the long nosso número the last ten characters stay.
    const Caso casos[] = {
        {"negativation",
         [](TkwTitulo& t) {
             t.TipoProtesto = TTipoProtesto::tpNegativar;
             t.DataNegativacao = D(2024, 4, 10);
         },
         221, 3, "810"},
        {"protest without date", [](TkwTitulo& t) { t.DataProtesto = kDataVazia; }, 221, 3, "300"},
        {"species without protest", [](TkwTitulo& t) { t.TipoProtesto = TTipoProtesto::tpNaoProtestar; }, 107, 2, "02"},
        {"protest before the due date keeps its sign", [](TkwTitulo& t) { t.DataProtesto = D(2024, 3, 26); }, 221, 3,
         "1-5"},
        {"no interest", [](TkwTitulo& t) { t.ValorMoraJuros = V("0"); }, 118, 24, "000000000000000000000000"},
        {"no discount date", [](TkwTitulo& t) { t.DataDesconto = kDataVazia; }, 142, 9, "000000000"},
        {"long nosso numero", [](TkwTitulo& t) { t.NossoNumero = "AB-123456789012"; }, 38, 10, "3456789012"},
    };
    for (const Caso& c : casos) {
        TituloSicoob t;
        c.ajustar(t);
        // The fixture's cobranca is shared by the loop. Without clearing it, r[2] would remain the
        // segment P of the first case's title and the later cases would compare the wrong record.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        // The case name is streamed into the message, since the line number of a failure is the
        // same for the whole table.
        EXPECT_EQ(Copia(r[2], static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.len)), c.esperado) << c.nome;
    }
    // Without a fine there is no segment R; the numbers run over P and Q only.
    TituloSicoob t;
    // With a fine of zero the title shrinks from three segments to two, which changes the
    // numbering and both trailer counts checked below.
    t.PercMultaAtraso = V("0");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // Two headers or trailers at either end and P and Q for each of the two titles: 2 + 4 + 2 = 8.
    ASSERT_EQ(r.size(), 8u);
    // The segment number goes on across titles instead of starting again: the second title's Q is
    // number 4. The lot trailer then counts 4 segments plus lot header and itself, and the file
    // trailer counts 8.
    EXPECT_EQ(Copia(r[5], 9, 6), "00004Q");
    EXPECT_EQ(Copia(r[6], 18, 6), "000006");
    EXPECT_EQ(Copia(r[7], 24, 6), "000008");
}

// With NroBancoCob set to 1 the same layout value produces another file: one header, P and Q per
// title, one trailer. There is no lot header or lot trailer, and no segment R although both titles
// have a fine, so two titles make six records.
TEST_F(Banco756, BancoDoBrasilCnab240FieldByField) {
    cobranca.NroBancoCob = 1;
    cobranca.Titulos.Add(TituloSicoob());
    TituloSicoob segundo;
    // A second amount that differs from the first lets the total in the trailer prove a real sum:
    // 1234.56 + 100.01 = 1334.57, expected as 133457 cents. The guarantor is given with
    // punctuation and small letters to show that digits alone and capitals are written.
    segundo.ValorDocumento = V("100.01");
    segundo.SacadorAvalista().TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    segundo.SacadorAvalista().NumeroCPFCGC = "11.222.333/0001-81";
    segundo.SacadorAvalista().Nome = "Avalista Ltda";
    cobranca.Titulos.Add(segundo);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 6u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   {{1, 3, "756"}, {4, 4, "0000"}, {8, 1, "1"}, {9, 1, "R"}, {10, 7, "0000000"}, {17, 2, "  "},
                    {19, 4, "1234"}, {23, 7, "0123456"}, {30, 11, "00000987654"}, {41, 30, Repetir(' ', 30)},
                    {71, 30, kNome30}, {101, 80, Repetir(' ', 80)}, {181, 8, "00000000"}, {189, 8, "02042024"},
                    {197, 11, Repetir('0', 11)}, {208, 33, Repetir(' ', 33)}},
                   "header");
    // Differences from the own segment P that are easy to lose: the nosso número is 17 wide, the
    // interest amount follows its code directly at 119 without a date, and the IOF field at 166 is
    // blank although the title has an IOF of 0.01.
    ConferirCampos(r[1], 240,
                   {{1, 7, "0000000"}, {8, 1, "3"}, {9, 5, "00001"}, {14, 1, "P"}, {15, 1, " "}, {16, 2, "01"},
                    {18, 23, Repetir(' ', 23)}, {41, 17, "00000000001234567"}, {58, 1, "9"}, {59, 2, "02"},
                    {61, 1, "2"}, {62, 1, " "}, {63, 15, "NF1234/1       "}, {78, 8, "31032024"},
                    {86, 15, "000000000123456"}, {101, 6, "000000"}, {107, 1, "A"}, {108, 2, "  "},
                    {110, 8, "01032024"}, {118, 1, "2"}, {119, 15, "000000000000050"}, {134, 9, Repetir('0', 9)},
                    {143, 8, "25032024"}, {151, 15, "000000000001000"}, {166, 15, Repetir(' ', 15)},
                    {181, 15, "000000000000300"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "05"}, {224, 4, "0000"}, {228, 2, "09"}, {230, 10, Repetir('0', 10)}, {240, 1, "0"}},
                   "segment P");
    // Record 4 is the Q of the second title, the one with a guarantor: type 02, the bare 14 digits
    // and the name in capitals. The first title's Q, checked next, has zeros in the same 16
    // columns.
    ConferirCampos(r[4], 240,
                   {{1, 7, "0000000"}, {8, 1, "3"}, {9, 5, "00004"}, {14, 1, "Q"}, {15, 1, " "}, {16, 2, "01"},
                    {18, 2, "01"}, {20, 14, "00012345678909"}, {34, 40, kSacado40}, {74, 40, kRua40},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 2, "02"}, {156, 14, "11222333000181"}, {170, 40, "AVALISTA LTDA" + Repetir(' ', 27)},
                    {210, 31, Repetir(' ', 31)}},
                   "segment Q");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 154, 16), "00" + Repetir('0', 14));
    // clang-format off
    ConferirCampos(r[5], 240,
                   {{1, 7, "0000000"}, {8, 1, "5"}, {9, 9, Repetir(' ', 9)}, {18, 6, "000006"},
                    {24, 17, "00000000000133457"}, {41, 6, "000000"}, {47, 194, Repetir(' ', 194)}},
                   "trailer");
    // clang-format on
    EXPECT_EQ(cobranca.Titulos[0].EspecieDocumento, TEspecieDocumento::edDuplicataMercantil);
}

// The CNAB 400 header of the own layout carries a Ç; compared with a C in its place.
std::string SemCedilha(std::string registro) {
    // In UTF-8 the letter takes two bytes, which would move the columns behind it by one for a
    // comparison by bytes. The replaced length is taken from the literal itself, so it holds for
    // the encoding the source is compiled with. The first occurrence is replaced, and a record
    // without one comes back unchanged.
    const std::size_t p = registro.find("Ç");
    if (p != std::string::npos) registro.replace(p, std::string("Ç").size(), "C");
    return registro;
}

// In the own CNAB 400 layout a title is a single detail record, so one title makes header, detail
// and trailer. The running number at 395 starts at 1 with the header and ends at 3 with the
// trailer.
TEST_F(Banco756, OwnCnab400FieldByField) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    TituloSicoob t;
    t.NumeroDocumento = "123-4";
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Sacado.Endereco().CEP = "01310100";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 3u);
    // Compared before the letter is replaced, as the field list below works on the copy with a
    // plain C and could not tell the two spellings apart.
    EXPECT_EQ(Copia(r[0], 1, 19), "01REMESSA01COBRANÇA");
    // clang-format off
    ConferirCampos(SemCedilha(r[0]), 400,
                   {{1, 19, "01REMESSA01COBRANCA"}, {20, 7, Repetir(' ', 7)}, {27, 4, "1234"}, {31, 1, "5"},
                    {32, 8, "00123456"}, {40, 1, "7"}, {41, 6, Repetir(' ', 6)}, {47, 30, kNome30},
                    {77, 18, "756BANCOOBCED     "}, {95, 6, "020424"}, {101, 7, "0000057"},
                    {108, 287, Repetir(' ', 287)}, {395, 6, "000001"}},
                   "header");
    // Interest and fine have four decimals in six columns here: 0.5 becomes 005000 and 2 becomes
    // 020000. The field at 193 is a 9 followed by zeros, so the title's IOF of 0.01 does not
    // appear. The document number is filled with zeros on the left and keeps its hyphen, and the
    // street has 37 columns instead of 40.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 4, "1234"}, {22, 1, "5"},
                    {23, 8, "00098765"}, {31, 1, "4"}, {32, 6, "000000"}, {38, 25, Repetir(' ', 25)},
                    {63, 12, "000001234567"}, {75, 2, "04"}, {77, 2, "00"}, {79, 7, Repetir(' ', 7)}, {86, 3, "000"},
                    {89, 1, "0"}, {90, 5, "00000"}, {95, 1, "0"}, {96, 10, Repetir(' ', 10)}, {106, 1, "2"},
                    {107, 2, "17"}, {109, 2, "01"}, {111, 10, "00000123-4"}, {121, 6, "310324"},
                    {127, 13, "0000000123456"}, {140, 3, "756"}, {143, 4, "1234"}, {147, 1, "5"}, {148, 2, "01"},
                    {150, 1, "1"}, {151, 6, "010324"}, {157, 2, "02"}, {159, 2, "03"}, {161, 6, "005000"},
                    {167, 6, "020000"}, {173, 1, "2"}, {174, 6, "250324"}, {180, 13, "0000000001000"},
                    {193, 13, "9000000000000"}, {206, 13, "0000000000300"}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 40, kSacado40}, {275, 37, "RUA DAS ACACIAS" + Repetir(' ', 22)}, {312, 15, "CENTRO         "},
                    {327, 8, "01310100"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 40, Repetir(' ', 40)},
                    {392, 2, "05"}, {394, 1, " "}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000003"}}, "trailer");
}

// Covers the codes that vary with the title, then the refusals. Compared with the field-by-field
// test, document number, occurrence and species differ: 75 changes from 04 to 23, 109 from 01 to
// 34 and 148 from 01 to 09.
TEST_F(Banco756, OwnCnab400Rules) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    TRegistros r;
    TituloSicoob t;
    t.NumeroDocumento = "1234";
    t.TipoOcorrencia = TTipoOcorrencia::toRemessaDebitarEmConta;
    t.EspecieDocumento = TEspecieDocumento::edWarrant;
    cobranca.Titulos.Add(t);
    r = Gerar();
    EXPECT_EQ(Copia(r[1], 75, 2), "23");
    EXPECT_EQ(Copia(r[1], 109, 2), "34");
    EXPECT_EQ(Copia(r[1], 148, 2), "09");
    t.TipoOcorrencia = TTipoOcorrencia::toRemessaConcederDesconto;
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(t);
    // An occurrence with no code in this layout stops the writing instead of falling back to
    // another code. The message names both numbers of the title, so the user can find it among
    // many.
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: SN-77");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloSicoob());
    // One title of another bank is enough to refuse the whole remittance, even when a valid title
    // stands before it.
    cobranca.Titulos.Add(TituloDe("001"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 756 - SICOOB");
    // The same check must hold for the layout carried by bank 237, which writes its records
    // differently; the list of titles is left as it was for this second call.
    cobranca.NroBancoCob = 237;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 756 - SICOOB");
}

// NroBancoCob 237 with CNAB 400. The two titles differ in having a nosso número or not, which
// shows in column 93 and goes with the message record: header, two details, one message for the
// second title and the trailer make five.
TEST_F(Banco756, BradescoCnab400FieldByField) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.NroBancoCob = 237;
    TituloSicoob t;
    t.NumeroDocumento = "123-4";
    // Two hyphens, so that removing one can be told from removing both: 12345-67 is left and then
    // filled with zeros to the 12 columns at 71.
    t.NossoNumero = "123-45-67";
    t.SacadorAvalista().NumeroCPFCGC = "11222333000181";
    t.SacadorAvalista().Nome = "Avalista Ltda";
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Sacado.Endereco().CEP = "01310100";
    // These instructions are expected nowhere in the file: the record after this title's detail is
    // already the next detail.
    t.Instrucoes() = {"NAO RECEBER"};
    cobranca.Titulos.Add(t);
    TituloSicoob semNosso;
    semNosso.NossoNumero.clear();
    // The tab checks that control characters become blanks. The instructions are joined with a
    // blank after each, so 23 characters are used and 297 blanks fill the 320 columns of the
    // message.
    semNosso.Instrucoes() = {"PAGAR\tATE", "O VENCIMENTO"};
    cobranca.Titulos.Add(semNosso);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 5u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 20, "00000000123450123456"},
                    {47, 30, "AVALISTA LTDA" + Repetir(' ', 17)}, {77, 3, "756"}, {80, 15, "SICOOB         "},
                    {95, 6, "020424"}, {101, 8, Repetir(' ', 8)}, {109, 2, "SX"}, {111, 7, "0000057"},
                    {118, 277, Repetir(' ', 277)}, {395, 6, "000001"}},
                   "header");
    // Interest is a plain amount in cents here, 0000000000050, unlike the four decimals of the own
    // layout. The fine at 66 is a 2 followed by 0200 for 2.00. Street, city and state share the 40
    // columns at 275, without the district.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 19, Repetir('0', 19)}, {21, 17, "00000123450123456"},
                    {38, 25, "123-4" + Repetir(' ', 20)}, {63, 3, "000"}, {66, 5, "20200"}, {71, 12, "000012345-67"},
                    {83, 10, Repetir('0', 10)}, {93, 1, "2"}, {94, 1, "N"}, {95, 14, Repetir(' ', 14)},
                    {109, 2, "01"}, {111, 10, "123-4     "}, {121, 6, "310324"}, {127, 13, "0000000123456"},
                    {140, 8, Repetir('0', 8)}, {148, 2, "01"}, {150, 1, "A"}, {151, 6, "010324"}, {157, 2, "02"},
                    {159, 2, "03"}, {161, 13, "0000000000050"}, {174, 6, "250324"}, {180, 13, "0000000001000"},
                    {193, 13, Repetir('0', 13)}, {206, 13, "0000000000300"}, {219, 2, "01"},
                    {221, 14, "00012345678909"}, {235, 40, kSacado40},
                    {275, 40, "RUA DAS ACACIAS SAO PAULO-SP" + Repetir(' ', 12)}, {315, 12, Repetir(' ', 12)},
                    {327, 8, "01310100"}, {335, 1, " "}, {336, 14, "11222333000181"}, {350, 2, "02"},
                    {352, 43, "AVALISTA LTDA" + Repetir(' ', 30)}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    // Only the first hyphen goes, also in the driver's title.
    EXPECT_EQ(cobranca.Titulos[0].NossoNumero, "12345-67");
    // The second title came without a nosso número and gets a 1 where the first one, which had its
    // own, gets a 2.
    EXPECT_EQ(Copia(r[2], 93, 1), "1");
    // clang-format off
    ConferirCampos(r[3], 400,
                   {{1, 1, "2"}, {2, 320, "PAGAR ATE O VENCIMENTO " + Repetir(' ', 297)}, {322, 45, Repetir(' ', 45)},
                    {367, 3, "017"}, {370, 25, Repetir(' ', 25)}, {395, 6, "000004"}},
                   "message");
    // clang-format on
    ConferirCampos(r[4], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000005"}}, "trailer");
}

// The beneficiary's name selects another form of the company fields. The choice is made title by
// title in the details, so the second title, with the usual beneficiary, keeps the normal form in
// the same file.
TEST_F(Banco756, BradescoVortelmaForm) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.NroBancoCob = 237;
    TituloSicoob t;
    t.Cedente().Nome = "Vortelma Comércio";
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(TituloSicoob());
    const TRegistros r = Gerar();
    // The header follows the first title: the beneficiary code 123456 alone, filled with zeros to
    // 20. The normal form has the branch with its digit, 12345, in front of the code.
    EXPECT_EQ(Copia(r[0], 27, 20), "00000000000000123456");
    // Read from the left: a zero, the wallet 017, branch 01234 with digit 5, then account 098765
    // with digit 4. The normal form on the next line has the branch and the beneficiary code
    // instead.
    EXPECT_EQ(Copia(r[1], 21, 17), "00170123450987654");
    EXPECT_EQ(Copia(r[2], 21, 17), "00000123450123456");
}

// The pair of NroBancoCob and LayoutArquivo decides which writer or reader runs. First come pairs
// that neither direction accepts, then accepted pairs given lines of the wrong kind, last an empty
// return.
TEST_F(Banco756, Dispatch) {
    cobranca.Titulos.Add(TituloSicoob());
    TRegistros r;
    // Bank 1 is refused with CNAB 400 and bank 237 with CNAB 240, although both layouts exist for
    // the own collection. The value laOutro is refused for these lines with any of the three
    // numbers.
    const std::pair<int, TLayoutArquivo> recusados[] = {
        {0, TLayoutArquivo::laOutro},     {0, TLayoutArquivo::laSIGCB}, {1, TLayoutArquivo::laCNAB400},
        {237, TLayoutArquivo::laCNAB240}, {1, TLayoutArquivo::laOutro}, {237, TLayoutArquivo::laOutro}};
    const TRegistros retorno240 = {Linha("756", 240), Linha("", 240), Linha("", 240)};
    for (const auto& [nro, layout] : recusados) {
        cobranca.NroBancoCob = nro;
        cobranca.LayoutArquivo = layout;
        EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Layout de arquivo inválido!") << nro;
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, retorno240); }), "Layout de arquivo inválido!") << nro;
        // A refused call must leave the caller's layout as it was, in case a reader switches it
        // while it looks for a match.
        EXPECT_EQ(cobranca.LayoutArquivo, layout);
    }
    // The header says it is a return but has no bank code and name at 77. That is why these lines
    // also fail for bank 237 in the table below, although they have the right length.
    const TRegistros retorno400 = {Linha("02RETORNO01COBRANCA", 400), Linha("", 400), Linha("", 400)};
    struct Caso {
        int nro;
        TLayoutArquivo layout;
        const TRegistros* linhas;
        const char* mensagem;
    };
    // Each accepted pair has its own message, so the text proves which reader was reached. Bank
    // 237 is tried with both line lengths, because the length alone does not make a file valid
    // there.
    const Caso casos[] = {
        {1, TLayoutArquivo::laCNAB240, &retorno400,
         "O retorno não é um arquivo válido para o SICOOB - Banco do Brasil!"},
        {237, TLayoutArquivo::laCNAB400, &retorno240, "O retorno não é um arquivo válido para o SICOOB - Bradesco!"},
        {237, TLayoutArquivo::laCNAB400, &retorno400, "O retorno não é um arquivo válido para o SICOOB - Bradesco!"},
        {0, TLayoutArquivo::laCNAB240, &retorno400, "O retorno não é um arquivo válido para o SICOOB - 240!"},
        {0, TLayoutArquivo::laCNAB400, &retorno240, "O retorno não é um arquivo válido para o SICOOB - 400!"},
    };
    for (const Caso& c : casos) {
        cobranca.NroBancoCob = c.nro;
        cobranca.LayoutArquivo = c.layout;
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, *c.linhas); }), c.mensagem);
    }
    cobranca.NroBancoCob = 0;
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    // The length of the lines is taken from the return itself, so an empty one has to be caught
    // with its own message before anything is indexed.
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, {}); }), "O retorno está vazio. Não há dados para processar");
}

// A segment T of the own layout (or shifted by one position for the Banco do Brasil one).
std::string SegT(const std::string& inicio, const std::string& ocorrencia, const std::string& nosso, bool bb) {
    // The shift comes from the operation, two columns wide at 58 for bank 1 and one in the own
    // layout. The payer's type is also two columns there, but the number after it has 14 instead
    // of 15, so from the name on the shift is still one: 134 + 15 = 149 and 136 + 14 = 150.
    const int d = bb ? 1 : 0;
    // The start is 13 characters long, so the segment letter falls on 14 and the occurrence on 16.
    // A caller that passes a shorter or longer start moves both.
    std::string l = Com(Linha(inicio + "T " + ocorrencia, 240), 38, nosso);
    l = Com(Com(l, 58, bb ? "04" : "4"), 59 + d, "DOC-1");
    l = Com(Com(l, 74 + d, "04062014" + V15("1000")), 106 + d, "SEU-9");
    l = Com(l, 133 + d, bb ? "02" : "2");
    l = Com(Com(l, bb ? 136 : 134, bb ? "11111111111111" : "011111111111111"), 149 + d, "EMPRESA PAGADORA");
    return Com(Com(l, 199 + d, V15("324")), 214 + d, "A1B2");
}
std::string SegU(const std::string& inicio, bool bb) {
    // The three amounts fill 18, 33 and 48, that is interest 1.00, discount 2.00 and abatement
    // 3.00, since the helper takes cents. The occurrence is fixed at 06 even beside a T with
    // another one.
    std::string l = Com(Linha(inicio + "U 06", 240), 18, V15("100") + V15("200") + V15("300"));
    // The amount paid is the one field of this segment whose column depends on the layout.
    l = Com(l, bb ? 63 : 78, V15("1100"));
    return Com(Com(l, 108, V15("500") + V15("600")), 138, "0406201405062014");
}

// Reads a full own return with two titles, the second one incomplete, and then three damaged
// headers. The lines between lot header and trailer show what is skipped: segment W belongs to no
// title.
TEST_F(Banco756, OwnCnab240ReturnRead) {
    std::string h = Com(Com(Linha("75600000", 240), 53, "0123450000000987654"), 73, "EMPRESA");
    // The 2 at 143 marks a return, where the remittance writes 1. The text after it puts the date
    // at 144 and, behind six blanks for the time, the file number at 158.
    h = Com(Com(h, 143, "2"), 144, "04062014      000077");
    const TRegistros r = {h,
                          Linha("75600011T01", 240),
                          SegT("7560001300001", "06", "0000001040", false),
                          SegU("7560001300002", false),
                          SegT("7560001300003", "02", "00000ABC12", false),
                          Linha("7560001300004W", 240),
                          Linha("75600015", 240),
                          Linha("75699999", 240),
                          Linha("", 240)};
    // A fatal check, so the title checks below do not run on a list that was never filled.
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "756");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    // The header lines built here leave the beneficiary's type and number blank. The type still
    // ends up as a legal entity, while the number stays empty.
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    // A numeric nosso número loses its leading zeros, 0000001040 becoming 1040. The second title's
    // 00000ABC12 is not a number and keeps its full width.
    EXPECT_EQ(t.NossoNumero, "1040");
    EXPECT_EQ(t.Operacao(), 4);
    EXPECT_EQ(t.NumeroDocumento, "DOC-1");
    EXPECT_EQ(t.SeuNumero, "SEU-9");
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "011111111111111");
    EXPECT_EQ(t.Sacado.Nome, "EMPRESA PAGADORA");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1B2");
    // Operation 4: the interest field goes into the other expenses.
    EXPECT_EQ(t.ValorMoraJuros, V("0"));
    // Interest 1.00 from column 18 and other expenses 5.00 from 108 are added up for operation 4,
    // which gives 6.00 and leaves the interest at zero.
    EXPECT_EQ(t.ValorOutrasDespesas, V("6"));
    EXPECT_EQ(t.ValorDesconto, V("2"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorPago, V("11"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("6"));
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
    const TkwTitulo& segundo = cobranca.Titulos[1];
    EXPECT_EQ(segundo.NossoNumero, "00000ABC12");
    EXPECT_EQ(segundo.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    // A T without its U: no amount paid of its own, never that of the title before.
    EXPECT_EQ(segundo.ValorPago, Currency{});
    // Both hold one beneficiary, not a copy each.
    EXPECT_TRUE(segundo.CedenteCompartilhado(t));
    EXPECT_EQ(segundo.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);

    cobranca.NomeArquivo = "s.ret";
    // Both the bank code and the mark at 143 are wrong, which fixes the order of the checks: the
    // complaint about the kind of file comes first. With the mark restored, the next case gets the
    // message about the bank.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Com(h, 1, "341"), 143, "1"), h, h});
              }),
              "s.ret não é um arquivo de retorno de cobrança");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 1, "341"), h, h});
              }),
              "Este não é um retorno de cobrança do banco 756 - SICOOB");
    // A date of zeros in the header is an error, not an empty date, and the message gives the
    // columns and the field it came from.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 144, "00000000"), h, h});
              }),
              "posições 144-151 (DataArquivo): Argumento inválido para codificar data");
}

// The walk of both CNAB 240 returns takes a segment T, and the U after it, only of record type 3;
// the own layout's walk starts at line 0 and leaves out the last three lines.
TEST_F(Banco756, Cnab240WalkTakesSegmentsOfRecordType3Only) {
    // The same lines are combined in different orders, so a case differs from the first one in a
    // single line or in its place.
    std::string h = Com(Com(Linha("75600000", 240), 53, "0123450000000987654"), 73, "EMPRESA");
    h = Com(Com(h, 143, "2"), 144, "04062014      000077");
    const std::string lote = Linha("75600011T01", 240);
    const std::string t = SegT("7560001300001", "06", "0000001040", false);
    const std::string u = SegU("7560001300002", false);
    const std::string fimLote = Linha("75600015", 240);
    const std::string fim = Linha("75699999", 240);
    const std::string branco = Linha("", 240);
    std::string bb = Com(Com(Linha("75600001T", 240), 19, "1234012345600000987654"), 71, "EMPRESA");
    bb = Com(bb, 181, "0000007704062014");
    const std::string tBB = SegT("0000000300001", "06", "0000001040", true);
    const struct {
        const char* caso;
        int nroBancoCob;
        TRegistros linhas;
        std::vector<std::pair<std::string, Currency>> titulos;  // nosso número and amount paid
    } casos[] = {
        {"T e U", 0, {h, lote, t, u, fimLote, fim, branco}, {{"1040", V("11")}}},
        {"U de outro tipo", 0, {h, lote, t, SegU("7560001400002", false), fimLote, fim, branco}, {{"1040", {}}}},
        {"T de outro tipo",
         0,
         {h, lote, SegT("7560001400001", "06", "0000001040", false), u, fimLote, fim, branco},
         {{"", V("11")}}},
        {"T na antepenúltima linha",
         0,
         {h, lote, t, u, SegT("7560001300003", "02", "0000002080", false), fimLote, fim},
         {{"1040", V("11")}}},
        {"T na linha 0",
         0,
         {Com(Com(t, 144, "04062014"), 158, "000077"), u, fimLote, fim, branco},
         {{"1040", V("11")}}},
        {"Banco do Brasil, T e U", 1, {bb, tBB, SegU("0000000300002", true), fimLote, branco}, {{"1040", V("11")}}},
        {"Banco do Brasil, U de outro tipo",
         1,
         {bb, tBB, SegU("0000000400002", true), fimLote, branco},
         {{"1040", {}}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        cobranca.NroBancoCob = c.nroBancoCob;
        // The cases share one cobranca, so the count below also requires that a read replaces the
        // titles of the read before it.
        ASSERT_TRUE(banco.LerRetorno(cobranca, c.linhas));
        ASSERT_EQ(cobranca.Titulos.Count(), static_cast<int>(c.titulos.size()));
        for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
            EXPECT_EQ(cobranca.Titulos[i].NossoNumero, c.titulos[i].first);
            EXPECT_EQ(cobranca.Titulos[i].ValorPago, c.titulos[i].second);
        }
    }
}

// Every field of both CNAB 240 returns from its own position: the own layout (with the rows most
// banks share) and the one carried by Banco do Brasil, one position further on from the operation.
// The operation is not 4, so interest stays interest; a liquidation has its credit date.
std::vector<CampoLido> CamposSegmentoU756(std::size_t linha, int pago) {
    // Each amount uses its own first and last digit and fills all 15 columns. A field read one
    // column off, or from its neighbour, therefore gives a different value instead of passing by
    // chance.
    return {
        CAMPO_LIDO("segmento U", linha, ValorMoraJuros, 18, "300000000000003", V("3000000000000.03")),
        CAMPO_LIDO("segmento U", linha, ValorDesconto, 33, "400000000000004", V("4000000000000.04")),
        CAMPO_LIDO("segmento U", linha, ValorAbatimento, 48, "500000000000005", V("5000000000000.05")),
        CAMPO_LIDO("segmento U", linha, ValorPago, pago, "700000000000007", V("7000000000000.07")),
        CAMPO_LIDO("segmento U", linha, ValorOutrasDespesas, 108, "800000000000008", V("8000000000000.08")),
        CAMPO_LIDO("segmento U", linha, ValorOutrosCreditos, 123, "900000000000009", V("9000000000000.09")),
        CAMPO_LIDO("segmento U", linha, DataOcorrencia, 138, "31122024", D(2024, 12, 31)),
        CAMPO_LIDO("segmento U", linha, DataCredito, 146, "30122024", D(2024, 12, 30)),
    };
}

TEST_F(Banco756, Cnab240ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    // Returns a reference into cobranca, valid until the list changes with the next read. The
    // header rows look at the same cobranca for file number and date.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    std::string h = Com(Com(Linha("75600000", 240), 53, "0123450000000987654"), 73, "EMPRESA");
    h = Com(Com(h, 143, "2"), 144, "04062014      000077");
    const std::string fim = Linha("75699999", 240);
    // The operation is set to 1, because with 4 the interest would be moved into the other
    // expenses and two rows would fail. The closing line is repeated three times to fill the lines
    // the own layout's walk leaves out.
    ConferirCamposLidos(
        {h, Linha("75600011T01", 240), Com(SegT("7560001300001", "06", "0000001040", false), 58, "1"),
         SegU("7560001300002", false), fim, fim, fim},
        CamposArquivoHeader240(cobranca) + CamposSegmentoT240(2) + CamposSegmentoU756(3, 78) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().CodigoAgencia, 53, "98761", "98761"),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().DigitoAgencia, 58, "X", "X"),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().NumeroConta, 59, Marcado('C', 12, 'Z'),
                           Marcado('C', 12, 'Z')),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().DigitoConta, 71, "Y", "Y"),
                CAMPO_LIDO("header", 0, Cedente().Nome, 73, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
                CAMPO_LIDO("segmento T", 2, NossoNumero, 38, "1000000001", "1000000001"),
                CAMPO_LIDO("segmento T", 2, Operacao(), 58, "3", 3),
                CAMPO_LIDO("segmento T", 2, NumeroDocumento, 59, Marcado('D', 15, 'Z'), Marcado('D', 15, 'Z')),
                CAMPO_LIDO("segmento T", 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
                CAMPO_LIDO("segmento T", 2, Sacado.NumeroCPFCGC, 134, "912345678901239", "912345678901239"),
                CAMPO_LIDO("segmento T", 2, MotivoRejeicaoComando, 214, Marcado('M', 10, 'Z'), Marcado('M', 10, 'Z')),
            },
        ler);

    cobranca.NroBancoCob = 1;
    std::string bb = Com(Com(Linha("75600001T", 240), 19, "1234012345600000987654"), 71, "EMPRESA");
    bb = Com(bb, 181, "0000007704062014");
    // Most rows from the operation onwards stand one column later than above; the amount paid
    // moves from 78 to 63. The two-column operation 01 still has to be read as a number.
    ConferirCamposLidos(
        {bb, Com(SegT("0000000300001", "06", "0000001040", true), 58, "01"), SegU("0000000300002", true),
         Linha("00000005", 240), Linha("", 240)},
        CamposSegmentoU756(2, 63) +
            std::vector<CampoLido>{
                CampoNumeroArquivo(cobranca, "header", 0, 181, 8),
                CampoDataArquivo(cobranca, "header", 0, 189, "31122024"),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().CodigoAgencia, 19, "987", "987"),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().DigitoAgencia, 22, "X", "X"),
                CAMPO_LIDO("header", 0, Cedente().CodigoCedente, 23, Marcado('C', 7, 'Z'), Marcado('C', 7, 'Z')),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().NumeroConta, 30, Marcado('C', 10, 'Z'),
                           Marcado('C', 10, 'Z')),
                CAMPO_LIDO("header", 0, Cedente().ContaBancaria().DigitoConta, 40, "Y", "Y"),
                CAMPO_LIDO("header", 0, Cedente().Nome, 71, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
                CAMPO_LIDO("segmento T", 1, OcorrenciaOriginal, 16, "17", "17"),
                CAMPO_LIDO("segmento T", 1, NossoNumero, 38, "1000000001", "1000000001"),
                CAMPO_LIDO("segmento T", 1, Operacao(), 58, "03", 3),
                CAMPO_LIDO("segmento T", 1, NumeroDocumento, 60, Marcado('D', 15, 'Z'), Marcado('D', 15, 'Z')),
                CAMPO_LIDO("segmento T", 1, SeuNumero, 107, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                CAMPO_LIDO("segmento T", 1, DataVencimento, 75, "31122024", D(2024, 12, 31)),
                CAMPO_LIDO("segmento T", 1, ValorDocumento, 83, "100000000000001", V("1000000000000.01")),
                CAMPO_LIDO("segmento T", 1, Sacado.TipoInscricao, 134, "01", tiPessoaFisica),
                CAMPO_LIDO("segmento T", 1, Sacado.NumeroCPFCGC, 136, "91234567890129", "91234567890129"),
                CAMPO_LIDO("segmento T", 1, Sacado.Nome, 150, Marcado('P', 40, 'Z'), Marcado('P', 40, 'Z')),
                CAMPO_LIDO("segmento T", 1, ValorDespesaCobranca, 200, "200000000000002", V("2000000000000.02")),
                CAMPO_LIDO("segmento T", 1, MotivoRejeicaoComando, 215, Marcado('M', 10, 'Z'), Marcado('M', 10, 'Z')),
            },
        ler);
}

// Same amounts as in the own return, but with occurrence 02 on the T. The U line carries 5 June as
// credit date all the same, so the empty date at the end shows that the occurrence decides.
TEST_F(Banco756, BancoDoBrasilCnab240ReturnRead) {
    cobranca.NroBancoCob = 1;
    std::string h = Com(Com(Linha("75600001T", 240), 19, "1234012345600000987654"), 71, "EMPRESA");
    h = Com(h, 181, "0000007704062014");
    const TRegistros r = {h, SegT("0000000300001", "02", "0000001040", true), SegU("0000000300002", true),
                          Linha("00000005", 240), Linha("", 240)};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "123");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "4");
    EXPECT_EQ(t.Cedente().CodigoCedente, "0123456");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "0000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.NossoNumero, "1040");
    EXPECT_EQ(t.Operacao(), 4);
    EXPECT_EQ(t.NumeroDocumento, "DOC-1");
    EXPECT_EQ(t.SeuNumero, "SEU-9");
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "11111111111111");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    EXPECT_EQ(t.ValorPago, V("11"));
    // Not a liquidation: no credit date.
    EXPECT_EQ(t.DataCredito, kDataVazia);
    cobranca.NomeArquivo = "b.ret";
    // The T at column 9 of the header marks a return in this form, where the remittance has an R.
    // Replacing it is enough for the file to be refused by name.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 9, "1"), h, h});
              }),
              "b.ret não é um arquivo de retorno de cobrança");
}

// A detail of both layouts; the Bradesco one has its nosso número at 71-82 and no credit date at 176.
std::string Detalhe400(const std::string& ocorrencia, const std::string& credito, bool bradesco = false) {
    // Column 22 starts a run of wallet 017, branch 01234, account 0098765 and digit 4, ending at
    // 37.
    std::string l = Com(Linha("10212345678000195", 400), 22, "0170123400987654");
    l = bradesco ? Com(l, 71, "ABC-00001040") : Com(l, 63, "000000001040");
    l = Com(l, 109, ocorrencia + "040614" + "DOC-77    ");
    // The same 13 columns at 176 serve two readings. The own layout takes six as the credit date
    // and seven as the fee of 3.24. The other takes them as one amount, so the date must be zeros
    // there, and the credito argument is not used.
    l = Com(Com(l, 147, "300614" + boleto::N("1000", 13)), 176, (bradesco ? "000000" : credito) + "0000324");
    l = Com(l, 189, boleto::N("500", 13));
    l = Com(l, 215, boleto::N("400", 13) + boleto::N("300", 13) + boleto::N("200", 13));
    l = Com(l, 254, boleto::N("1100", 13) + boleto::N("100", 13) + boleto::N("600", 13));
    // The date at 296 is written for both layouts and is fixed. Just the reader for bank 237 takes
    // its credit date from here, so in an own return it must have no effect.
    return Com(Com(l, 296, "050699"), 319, "08");
}

// The two details have a line of type 2 between them, which must be passed over without adding a
// title or ending the read.
TEST_F(Banco756, OwnCnab400ReturnRead) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    std::string h = Com(Com(Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, "756BANCOOB        0406140000077");
    // Index 17 counts from 0 and hits the second C of COBRANCA. The own reader has to take this
    // spelling as well as the plain C, which the field position test uses.
    h.replace(17, 1, "Ç");
    const TRegistros r = {h, Detalhe400("06", "050699"), Linha("2", 400), Detalhe400("02", "000000"), Linha("9", 400)};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "756");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Carteira, "017");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "0098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.NossoNumero, "1040");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    // Both fields start at 117 but have different widths, ten and seven columns, and neither is
    // trimmed. Changing this would alter what callers compare with.
    EXPECT_EQ(t.SeuNumero, "DOC-77    ");
    EXPECT_EQ(t.NumeroDocumento, "DOC-77 ");
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 30));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    // The own layout's credit date is always of this century.
    EXPECT_EQ(t.DataCredito, D(2099, 6, 5));
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    EXPECT_EQ(t.ValorOutrasDespesas, V("5"));
    EXPECT_EQ(t.ValorIOF, V("4"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorDesconto, V("2"));
    EXPECT_EQ(t.ValorPago, V("11"));
    EXPECT_EQ(t.ValorMoraJuros, V("1"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("6"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "08");
    // A detail without a credit date has none, never the previous title's.
    EXPECT_EQ(cobranca.Titulos[1].DataCredito, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    cobranca.NomeArquivo = "c.ret";
    // Damaging the word RETORNO makes it no return at all, whereas an intact word with another
    // bank code at 77 gets the message about the bank.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 3, "X"), h, h});
              }),
              "c.ret não é um arquivo de retorno de cobrança");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(h, 77, "237"), h, h});
              }),
              "Este não é um retorno de cobrança do banco 756 - SICOOB");
}

// Every field of both CNAB 400 returns from its own position: the fields both read alike, then
// those of the own layout or of the collection carried by Bradesco.
TEST_F(Banco756, Cnab400ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    // Reads again for each call and returns the first title, so the lines passed in need at least
    // one detail.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    // Rows both readers share, kept once so the two layouts cannot drift apart. The due date
    // 311268 must become 2068, which places year 68 in this century.
    const std::vector<CampoLido> comuns = {
        CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
        CAMPO_LIDO("detalhe", 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
        CAMPO_LIDO("detalhe", 1, Cedente().NumeroCPFCGC, 4, "98765432000198", "98765432000198"),
        CAMPO_LIDO("detalhe", 1, Carteira, 22, "C-Z", "C-Z"),
        CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().CodigoAgencia, 25, "98761", "98761"),
        CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().NumeroConta, 30, "7654321", "7654321"),
        CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().DigitoConta, 37, "X", "X"),
        CAMPO_LIDO("detalhe", 1, OcorrenciaOriginal, 109, "17", "17"),
        CAMPO_LIDO("detalhe", 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
        CAMPO_LIDO("detalhe", 1, SeuNumero, 117, Marcado('S', 10, 'Z'), Marcado('S', 10, 'Z')),
        CAMPO_LIDO("detalhe", 1, DataVencimento, 147, "311268", D(2068, 12, 31)),
        CAMPO_LIDO("detalhe", 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
        CAMPO_LIDO("detalhe", 1, ValorOutrasDespesas, 189, "3000000000003", V("30000000000.03")),
        CAMPO_LIDO("detalhe", 1, ValorIOF, 215, "4000000000004", V("40000000000.04")),
        CAMPO_LIDO("detalhe", 1, ValorAbatimento, 228, "5000000000005", V("50000000000.05")),
        CAMPO_LIDO("detalhe", 1, ValorDesconto, 241, "6000000000006", V("60000000000.06")),
        CAMPO_LIDO("detalhe", 1, ValorPago, 254, "7000000000007", V("70000000000.07")),
        CAMPO_LIDO("detalhe", 1, ValorMoraJuros, 267, "8000000000008", V("80000000000.08")),
        CAMPO_LIDO("detalhe", 1, ValorOutrosCreditos, 280, "9000000000009", V("90000000000.09")),
        CAMPO_LIDO("detalhe", 1, MotivoRejeicaoComando, 319, "B7", "B7"),
    };
    std::string h = Com(Com(Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, "756BANCOOB        0406140000077");
    // The own file number has seven columns at 101, and the credit date and fee stand at 176 and
    // 182.
    ConferirCamposLidos(
        {h, Detalhe400("06", "050699"), Linha("9", 400)},
        comuns + CamposArquivoHeader400(cobranca, 101, 7) +
            std::vector<CampoLido>{
                CAMPO_LIDO("detalhe", 1, NossoNumero, 63, "100000000001", "100000000001"),
                CAMPO_LIDO("detalhe", 1, NumeroDocumento, 117, Marcado('D', 7, 'Z'), Marcado('D', 7, 'Z')),
                CAMPO_LIDO("detalhe", 1, DataCredito, 176, "311224", D(2024, 12, 31)),
                CAMPO_LIDO("detalhe", 1, ValorDespesaCobranca, 182, "1000001", V("10000.01")),
            },
        ler);

    cobranca.NroBancoCob = 237;
    std::string b = Com(Com(Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, "237BANCOOB        311299");
    b = Com(b, 109, "00077");
    // Here the file number has five columns at 109, the fee is 13 wide at 176 and the credit date
    // comes from 296. The document number has all ten columns from 117 rather than seven.
    ConferirCamposLidos(
        {b, Detalhe400("06", "050699", true), Linha("9", 400)},
        comuns + CamposArquivoHeader400(cobranca, 109, 5) +
            std::vector<CampoLido>{
                CAMPO_LIDO("detalhe", 1, NossoNumero, 71, Marcado('N', 12, 'Z'), Marcado('N', 12, 'Z')),
                CAMPO_LIDO("detalhe", 1, NumeroDocumento, 117, Marcado('D', 10, 'Z'), Marcado('D', 10, 'Z')),
                CAMPO_LIDO("detalhe", 1, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
                CAMPO_LIDO("detalhe", 1, DataCredito, 296, "311224", D(2024, 12, 31)),
            },
        ler);
}

// The header date 311299 becomes 1999 and the credit date 050699 also falls in 1999, while the own
// layout turns the same credit text into 2099.
TEST_F(Banco756, BradescoCnab400ReturnRead) {
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.NroBancoCob = 237;
    std::string h = Com(Com(Linha("02RETORNO01COBRANCA", 400), 47, "EMPRESA"), 77, "237BANCOOB        311299");
    h = Com(h, 109, "00077");
    const TRegistros r = {h, Detalhe400("06", "050699", true), Linha("9", 400)};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(1999, 12, 31));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& t = cobranca.Titulos[0];
    // The header names bank 237, which carries the collection, but the account of the title still
    // belongs to bank 756.
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "756");
    EXPECT_EQ(t.NossoNumero, "ABC-00001040");
    EXPECT_EQ(t.NumeroDocumento, "DOC-77    ");
    EXPECT_EQ(t.DataCredito, D(1999, 6, 5));
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    // The driver hands such a file over with laOutro.
    TkwCobranca outro;
    // A new cobranca with nothing but the layout set: the reader has to recognise this form from
    // the lines themselves, as NroBancoCob is not given.
    outro.LayoutArquivo = TLayoutArquivo::laOutro;
    ASSERT_TRUE(banco.LerRetorno(outro, r));
    EXPECT_EQ(outro.Titulos.Count(), 1);
    cobranca.NomeArquivo = "d.ret";
    EXPECT_EQ(Falha([&] {
                  // The name at 80 belongs to the recognition: code 237 with another name is not
                  // taken as this bank's collection.
                  banco.LerRetorno(cobranca, {Com(h, 80, "BANCOBB"), h, h});
              }),
              "O retorno não é um arquivo válido para o SICOOB - Bradesco!");
    std::string cedilha = h;
    // This reader accepts the plain C alone. The file passes the test for code and name at 77, and
    // then fails on the heading with a different message.
    cedilha.replace(17, 1, "Ç");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {cedilha, h, h});
              }),
              "d.ret não é um arquivo de retorno de cobrança");
}

// Goes through the calls on TkwCobranca and real files instead of using banco directly, so
// choosing the bank, encoding and decoding are part of the test.
TEST_F(Banco756, WriteThenReadBackThroughTheDriver) {
    testsupport::TempDir pasta("cob756");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    TituloSicoob t;
    t.NumeroDocumento = "123-4";
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "sicoob.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 3u);
    EXPECT_EQ(Copia(remessa[0], 1, 19), "01REMESSA01COBRANÇA");
    // The bank's answer: the remittance's header made a return, its detail with an occurrence.
    std::string h = Com(SemCedilha(remessa[0]), 1, "02RETORNO01COBRANCA");
    h = Com(h, 101, "0000057");
    // Nosso número, due date and amount are copied from the columns of the remittance to those of
    // the return: 63 stays 63, 121 goes to 147 and 127 to 153. A mismatch between writer and
    // reader then shows in the values compared at the end.
    std::string d = Com(Detalhe400("02", "000000"), 63, Copia(remessa[1], 63, 12));
    d = Com(Com(d, 147, Copia(remessa[1], 121, 6)), 153, Copia(remessa[1], 127, 13));
    const std::string dir = (pasta / "sicoob.ret").string();
    // Binary mode keeps the encoded line ends as they are. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before the file is read.
    std::ofstream(dir, std::ios::binary) << CodificarArquivoCobranca({h, d, remessa[2]});
    TkwCobranca leitura;
    leitura.NomeArquivo = dir;
    leitura.LayoutArquivo = TLayoutArquivo::laCNAB400;
    ASSERT_TRUE(leitura.LerRetorno());
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    // The writer filled the number to 000001234567, and reading it back must give the title's own
    // value without the zeros.
    EXPECT_EQ(leitura.Titulos[0].NossoNumero, "1234567");
    EXPECT_EQ(leitura.Titulos[0].DataVencimento, t.DataVencimento);
    EXPECT_EQ(leitura.Titulos[0].ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(leitura.NumeroArquivo, 57);
    EXPECT_EQ(leitura.DataArquivo, platform::makeTimestamp(2024, 4, 2));
}

// Needs no fixture because the lookup is static. A known code comes back in front of its text; an
// unlisted one such as 04, or blanks, gives an empty string and no error.
TEST(Banco756Rotinas, OccurrenceDescriptions) {
    EXPECT_EQ(TkwBanco756::VerificaOcorrenciaOriginal("23"), "23-Entrada do Título em Cartório");
    EXPECT_EQ(TkwBanco756::VerificaOcorrenciaOriginal("69"), "69-Cancelamento dos dados do rateio");
    EXPECT_EQ(TkwBanco756::VerificaOcorrenciaOriginal("04"), "");
    EXPECT_EQ(TkwBanco756::VerificaOcorrenciaOriginal("  "), "");
}

}  // namespace
