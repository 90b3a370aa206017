// Santander CNAB 240: records written field by field for the codes 033, 353 and 008, the return
// read back, and the bank's own return file.
#include "boleto/bancos/kwCob353.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Checks TkwBanco353 on 240-character records, where one title becomes several segment records
// inside a lot, between a file header and a file trailer. Writer tests fill the fixture's
// cobranca, call Gerar and compare text at 1-based positions. Reader tests build a file header, a
// lot header and segments T and U, pass them to LerRetorno and inspect the titles. One test moves
// fields of a written file to their return positions and reads them, and another reads a stored
// return file.
struct TituloSantander : TituloDe {
    explicit TituloSantander(const std::string& banco = "033") : TituloDe(banco) {
        Cedente().NumeroCPFCGC = "12345678000195";
        Cedente().CodigoCedente = "5678";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
    }
};

// The banco and cobranca members and Gerar used below come from the BancoTeste template, given the
// bank class and the CNAB 240 layout.
class Banco353 : public BancoTeste<TkwBanco353, TLayoutArquivo::laCNAB240> {};

// One title gives seven records: file header, lot header, segments P, Q and R, lot trailer and
// file trailer. The lot trailer counts 5, the lot header, three segments and itself. The file
// trailer counts all 7.
TEST_F(Banco353, RecordsFieldByField) {
    TituloSantander t;
    t.ValorMoraJuros = V("2");
    // As a percentage the interest has five implied decimals, so 2 becomes 000000000200000 at 127.
    // As an amount per day the same 2 has two decimals and becomes 200, as the segment P cases
    // show.
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.DataMoraJuros = D(2024, 4, 1);
    t.PercMultaAtraso = V("2");
    t.DataProtesto = D(2024, 4, 5);
    // "U" turns the protest code at 221 from 1 into 2. The day count after it is 05, from 31 March
    // to 5 April.
    t.ProtestarEm() = "U";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 7u);
    const std::string nome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("033") + Campos{{9, 8, Repetir(' ', 8)}, {17, 1, "2"},
                    {18, 15, "012345678000195"}, {33, 15, "123400000005678"}, {48, 25, Repetir(' ', 25)},
                    {73, 30, nome30}, {103, 30, "BANCO SANTANDER" + Repetir(' ', 15)}, {133, 10, Repetir(' ', 10)},
                    {143, 1, "1"}, {144, 8, "02042024"}, {152, 6, Repetir(' ', 6)}, {158, 6, "000057"},
                    {164, 3, "040"}, {167, 74, Repetir(' ', 74)}},
                   "file header");
    // Position 54 holds a 15-digit code made of the agency 1234 and the beneficiary code 5678
    // filled with zeros to 11 digits. The file header has the same text at 33. The file number is
    // 8 digits wide here, against 6 in the file header.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("033") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "030"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 20, Repetir(' ', 20)},
                    {54, 15, "123400000005678"}, {69, 5, Repetir(' ', 5)}, {74, 30, nome30},
                    {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"}, {192, 8, "02042024"},
                    {200, 41, Repetir(' ', 41)}},
                   "lot header");
    // The account and its digit are written twice, at 23 and again at 33. The nosso numero 1234567
    // is filled with zeros to 13 digits, while the document number gets blanks on the right.
    ConferirCampos(r[2], 240,
                   CamposSegmento("033", "00001", "P", "01") + Campos{{18, 4, "1234"}, {22, 1, "5"},
                    {23, 9, "000098765"}, {32, 1, "4"},
                    {33, 9, "000098765"}, {42, 1, "4"}, {43, 2, "  "}, {45, 13, "0000001234567"}, {58, 1, "1"},
                    {59, 1, "1"}, {60, 1, "2"}, {61, 1, " "}, {62, 1, " "}, {63, 15, "NF1234/1       "},
                    {78, 8, "31032024"}, {86, 15, "000000000123456"}, {101, 4, "0000"}, {105, 1, "0"}, {106, 1, " "},
                    {107, 2, "02"}, {109, 1, "N"}, {110, 8, "01032024"}, {118, 1, "2"}, {119, 8, "01042024"},
                    {127, 15, "000000000200000"}, {142, 1, "0"}, {143, 8, "00000000"}, {151, 15, Repetir('0', 15)},
                    {166, 15, Repetir('0', 15)}, {181, 15, Repetir('0', 15)}, {196, 25, "SN-77" + Repetir(' ', 20)},
                    {221, 1, "2"}, {222, 2, "05"}, {224, 1, "2"}, {225, 1, "0"}, {226, 2, "00"}, {228, 2, "00"},
                    {230, 11, Repetir(' ', 11)}},
                   "segment P");
    // The street at 74 goes without the house number and complement, so just "RUA DAS ACACIAS" is
    // expected in its 40 positions.
    ConferirCampos(r[3], 240,
                   CamposSegmento("033", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "000"},
                    {213, 3, "000"}, {216, 3, "000"}, {219, 3, "000"}, {222, 19, Repetir(' ', 19)}},
                   "segment Q");
    // The fine starts on the due date, and its percentage has two implied decimals, unlike the
    // five of the interest percentage in segment P: 2 becomes 200.
    ConferirCampos(r[4], 240,
                   CamposSegmento("033", "00003", "R", "01") + Campos{{18, 1, "0"}, {19, 8, "00000000"},
                    {27, 15, Repetir('0', 15)},
                    {42, 24, Repetir(' ', 24)}, {66, 1, "2"}, {67, 8, "31032024"}, {75, 15, "000000000000200"},
                    {90, 151, Repetir(' ', 151)}},
                   "segment R");
    // clang-format on
    ConferirCampos(r[5], 240, CamposTrailerLote("033", "000005") + Campos{{24, 217, Repetir(' ', 217)}}, "lot trailer");
    ConferirCampos(r[6], 240, CamposTrailerArquivo("033", "000007") + Campos{{30, 211, Repetir(' ', 211)}},
                   "file trailer");
}

// Occurrence 01 gives segments P, Q and R, and "1" is treated the same, but 02 gives P alone.
// Three titles thus make 3 + 1 + 3 = 7 segments, and with two headers and two trailers 11 records.
TEST_F(Banco353, SegmentsAndNumbersFollowTheOccurrence) {
    for (const char* ocorrencia : {"01", "02", "1"}) {
        TituloSantander t("353");
        t.OcorrenciaOriginal = ocorrencia;
        cobranca.Titulos.Add(t);
    }
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 11u);
    // Numbers advance by three per title, whether or not all three segments are written. The
    // second title uses 00004 alone, so the third starts at 00007 and not at 00005.
    const std::pair<const char*, const char*> segmentos[] = {
        {"P", "00001"}, {"Q", "00002"}, {"R", "00003"}, {"P", "00004"}, {"P", "00007"}, {"Q", "00008"}, {"R", "00009"}};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Copia(r[i + 2], 14, 1), segmentos[i].first);
        EXPECT_EQ(Copia(r[i + 2], 9, 5), segmentos[i].second);
    }
    // The code comes from the title's bank, 353 here, and is repeated in the trailers too, while
    // the bank name in the header stays the same.
    for (const std::string& registro : r) EXPECT_EQ(Copia(registro, 1, 3), "353");
    EXPECT_EQ(Copia(r[0], 103, 15), "BANCO SANTANDER");
    // Trailers count the records really present, not the segment numbers: 7 segments plus the
    // lot's header and trailer make 9, although the last segment is itself numbered 00009 because
    // of the gap.
    EXPECT_EQ(Copia(r[9], 18, 6), "000009");
    EXPECT_EQ(Copia(r[10], 24, 6), "000011");
}

// Each case changes one title and compares a slice that spans several neighbouring fields. The
// discount slice reads as code 1, date 25032024 and 1.50 as 000000000000150. The interest slice
// has the same shape, and a percentage type without a value gives code 3 and zeros.
TEST_F(Banco353, FieldRulesOfSegmentP) {
    struct Caso {
        const char* nome;
        void (*ajustar)(TkwTitulo&);
        int pos, len;
        const char* esperado;
    };
    const Caso casos[] = {
        {"interest per day", [](TkwTitulo& t) { t.ValorMoraJuros = V("2"); }, 118, 24, "100000000000000000000200"},
        {"no interest", [](TkwTitulo& t) { t.TipoJuros = TTipoJuros::tiPercentualJuros; }, 118, 24,
         "300000000000000000000000"},
        {"protest in calendar days", [](TkwTitulo& t) { t.DataProtesto = D(2024, 4, 5); }, 221, 3, "105"},
        {"write-off of occurrence 02",
         [](TkwTitulo& t) {
             t.OcorrenciaOriginal = "02";
             // 31 March to 10 April is 10 days, so "1010" is code 1, a zero and the days 10.
             // Without a date the days are 00. A title that does not ask for write-off gets
             // "2000".
             t.DataBaixa = D(2024, 4, 10);
         },
         224, 4, "1010"},
        {"write-off of occurrence 02 without date", [](TkwTitulo& t) { t.OcorrenciaOriginal = "2"; }, 224, 4, "1000"},
        {"no write-off", [](TkwTitulo&) {}, 224, 4, "2000"},
        {"cheque", [](TkwTitulo& t) { t.EspecieDocumento = TEspecieDocumento::edCheque; }, 107, 2, "97"},
        {"invoice", [](TkwTitulo& t) { t.EspecieDocumento = TEspecieDocumento::edFatura; }, 107, 2, "02"},
        {"discount",
         [](TkwTitulo& t) {
             t.ValorDesconto = V("1.5");
             t.DataDesconto = D(2024, 3, 25);
         },
         142, 24, "125032024000000000000150"},
    };
    for (const Caso& c : casos) {
        TituloSantander t;
        c.ajustar(t);
        // Clearing keeps the case's title the only one, so its segment P stays at record 2, right
        // after the two headers. That index also holds for occurrence 02, which has no Q or R.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        EXPECT_EQ(Copia(r[2], static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.len)), c.esperado) << c.nome;
    }
}

// The same title is refused in one layout and written in the other, so setting the layout back is
// part of the test. The layout refusal names the bank as 033 although the title belongs to 008,
// whereas the written header carries the title's own 008.
TEST_F(Banco353, RefusalsOfTheWriter) {
    TRegistros r;
    cobranca.Titulos.Add(TituloSantander("008"));
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 033 - Banco Santander");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Copia(Gerar()[0], 1, 3), "008");
    TituloDe alheio("237");
    alheio.NossoNumero = "77";
    cobranca.Titulos.Add(alheio);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O título (Nosso Número: 77) não pertence ao banco 237 (Banco Santander)");
    // Clearing leaves a collection with no titles, which is refused with a message of its own
    // instead of giving a file of headers and trailers.
    cobranca.Titulos.Clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
}

// Same role as the helper of the Itaú tests, with the width fixed at 240. The shared function must
// be named in full because this overload hides it.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
// The text from 33 splits into agency 1234, digit 5, account 011111111 and digit 9. The "2" at 143
// marks a return, where the written file header has "1". No file date or number is set, since the
// reader takes those from the lot header.
std::string HeaderRetorno() {
    std::string h = Com(Linha("03300000        2012345678000195"), 33, "12345011111111900");
    return Com(Com(Com(h, 53, "001111111"), 73, "EMPRESA"), 143, "2");
}
// The occurrence lands at 16, the nosso numero at 41 and the due date at 70, followed directly by
// the 15-digit amount, here 10.00. The 22 zeros from 194 give the fee field digits and also cover
// the first reason code at 209.
std::string SegT(const std::string& ocorrencia) {
    std::string l = Com(Com(Linha("0330001300001T " + ocorrencia), 41, "0000000001040"), 55, "DOC-1");
    return Com(Com(l, 70, "04062014000000000001000"), 194, Repetir('0', 22));
}
// The 75 zeros from 18 stand for five 15-digit amounts. The last piece joins two eight-digit
// dates, the occurrence on 4 June at 138 and the credit on 5 June at 146.
std::string SegU() {
    std::string l = Com(Linha("0330001300002U 17"), 18, Repetir('0', 75));
    return Com(Com(l, 108, Repetir('0', 15)), 138, "0406201405062014");
}

// A T opens a title and the U after it completes that title. Segments W and Z are passed over
// without error and without adding a title, so nine records give two titles. The final T has no U
// and still counts.
TEST_F(Banco353, ReturnWalk) {
    // The 16 digits from 184 are the file number 00000077 and the date 04062014. The walk expects
    // exactly these in the collection.
    const std::string lote = Com(Com(Linha("03300011T01"), 34, "000000009999999"), 184, "0000007704062014");
    const TRegistros r = {HeaderRetorno(),
                          lote,
                          SegT("06"),
                          SegU(),
                          Linha("0330001300003W 06"),
                          Linha("0330001300004Z 06"),
                          SegT("26"),
                          Linha("03300015"),
                          Linha("03399999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    // The beneficiary code is the one at 34 of the lot header, not the 001111111 that the file
    // header has at 53.
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000009999999");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    // The reader leaves this description empty although the table has a text for 06. Callers that
    // want it have to ask VerificaOcorrenciaOriginal themselves.
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(t.NumeroDocumento, "DOC-1" + Repetir(' ', 10));
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoComandoRecusado);
    // A T without its U has no U values: never those of the title before it.
    EXPECT_EQ(cobranca.Titulos[1].DataCredito, kDataVazia);

    cobranca.NomeArquivo = "s.ret";
    // A file with both headers and no title is refused with the same message as an empty one. The
    // reader takes 033 in the file header and turns down 353, a code the writer does produce. The
    // lot is checked apart from the file header, so service "02" after the T is refused even when
    // the header is good.
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno(), lote, Linha("03399999")}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno() + " ", lote, SegT("06"), Linha("03399999")}, "Tamanho de registro inválido: 241"},
        {{Com(HeaderRetorno(), 1, "353"), lote, SegT("06"), Linha("03399999")},
         "Este não é um retorno de cobrança do banco 033 - Banco Santander"},
        {{Com(HeaderRetorno(), 143, "1"), lote, SegT("06"), Linha("03399999")},
         "s.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{HeaderRetorno(), Com(lote, 9, "T02"), SegT("06"), Linha("03399999")},
         "Este não é um lote de retorno de cobrança"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// Every field of the return at the bank's position: the file header's beneficiary, the lot
// header's code, the bank's segment T and its segment U.
TEST_F(Banco353, ReturnFieldPositions) {
    using enum TTipoInscricao;
    // Record indexes follow the base list: 0 file header, 1 lot header, 2 segment T, 3 segment U.
    // The two shared field lists at the end get 3 for that reason, and a record inserted before
    // them would shift every index after it.
    const char* h = "header de arquivo";
    const char* st = "segmento T";
    ConferirCamposLidos(
        {HeaderRetorno(), Com(Linha("03300011T01"), 184, "0000007704062014"), SegT("06"), SegU(), Linha("03300015"),
         Linha("03399999")},
        std::vector<CampoLido>{
            CAMPO_LIDO(h, 0, Cedente().TipoInscricao, 17, "1", tiPessoaFisica),
            CAMPO_LIDO(h, 0, Cedente().NumeroCPFCGC, 18, "987654321000198", "987654321000198"),
            CAMPO_LIDO(h, 0, Cedente().ContaBancaria().CodigoAgencia, 33, "9876", "9876"),
            CAMPO_LIDO(h, 0, Cedente().ContaBancaria().DigitoAgencia, 37, "X", "X"),
            CAMPO_LIDO(h, 0, Cedente().ContaBancaria().NumeroConta, 38, "987654321", "987654321"),
            CAMPO_LIDO(h, 0, Cedente().ContaBancaria().DigitoConta, 47, "Y", "Y"),
            CAMPO_LIDO(h, 0, Cedente().Nome, 73, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
            CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 34, Marcado('C', 15, 'Z'), Marcado('C', 15, 'Z')),
            CAMPO_LIDO(st, 2, OcorrenciaOriginal, 16, "17", "17"),
            CAMPO_LIDO(st, 2, TipoOcorrencia, 16, "09", TTipoOcorrencia::toRetornoBaixado),
            CAMPO_LIDO(st, 2, NossoNumero, 41, "1234567890123", "1234567890123"),
            CAMPO_LIDO(st, 2, NumeroDocumento, 55, Marcado('N', 15, 'Z'), Marcado('N', 15, 'Z')),
            CAMPO_LIDO(st, 2, DataVencimento, 70, "28022024", D(2024, 2, 28)),
            CAMPO_LIDO(st, 2, ValorDocumento, 78, "100000000000001", V("1000000000000.01")),
            CAMPO_LIDO(st, 2, SeuNumero, 101, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
            CAMPO_LIDO(st, 2, Sacado.TipoInscricao, 128, "1", tiPessoaFisica),
            CAMPO_LIDO(st, 2, Sacado.NumeroCPFCGC, 129, "123456789012345", "123456789012345"),
            CAMPO_LIDO(st, 2, Sacado.Nome, 144, Marcado('P', 40, 'Z'), Marcado('P', 40, 'Z')),
            CAMPO_LIDO(st, 2, ValorDespesaCobranca, 194, "200000000000002", V("2000000000000.02")),
            CAMPO_LIDO(st, 2, MotivoRejeicaoComando, 209, "A2", "A2"),
        } + CamposSegmentoU240(3) +
            CamposDatasU240(3),
        [&](const TRegistros& r) -> const TkwTitulo& {
            // Both the read and the lookup use the fixture's collection, which keeps the returned
            // reference valid after the lambda ends. The base file has one T and one U, so title 0
            // is the one under test.
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

// A code with no text, such as 04, and a blank code both give an empty string, so callers need no
// check of their own before asking.
TEST(Banco353Rotinas, OccurrenceDescriptions) {
    EXPECT_EQ(TkwBanco353::VerificaOcorrenciaOriginal("06"), "06-LIQUIDAÇÃO");
    EXPECT_EQ(TkwBanco353::VerificaOcorrenciaOriginal("04"), "");
    EXPECT_EQ(TkwBanco353::VerificaOcorrenciaOriginal("  "), "");
}

// Rebuilds a return out of the written records, since the two directions place the same fields
// differently. The interest is an amount per day on purpose of the comparison: it has two decimals
// on both sides, while a percentage is written with five.
TEST_F(Banco353, WriteThenReadBack) {
    testsupport::TempDir pasta("cob353");
    TituloSantander t;
    t.ValorMoraJuros = V("0.12");
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "santander.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 7u);
    std::string header = Com(Com(remessa[0], 143, "2"), 17, "2" + Copia(remessa[0], 18, 15));
    // Segment P has account and digit together at 23-32, and the return file header wants them
    // right after the agency and its digit, at 38-47.
    header = Com(Com(header, 33, "12345" + Copia(remessa[2], 23, 10)), 53, "000005678");
    // The "T" at 9 makes the lot a return lot, and the beneficiary code moves from 54 to 34. File
    // number and date stay where they were, at 184 and 192.
    const std::string lote = Com(Com(remessa[1], 9, "T"), 34, Copia(remessa[1], 54, 15));
    std::string segT = Com(Linha("0330001300001T 02"), 41, Copia(remessa[2], 45, 13));
    // Three pieces of P are joined because their targets touch: document number 55-69, due date
    // 70-77 and amount 78-92.
    segT = Com(segT, 55, Copia(remessa[2], 63, 15) + Copia(remessa[2], 78, 8) + Copia(remessa[2], 86, 15));
    segT = Com(Com(segT, 101, Copia(remessa[2], 196, 25)), 194, Repetir('0', 15));
    std::string segU = Com(SegU(), 18, Copia(remessa[2], 127, 15));
    TkwCobranca leitura;
    ASSERT_TRUE(banco.LerRetorno(leitura, {header, lote, segT, segU, remessa[5], remessa[6]}));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    EXPECT_EQ(lido.Cedente().NumeroCPFCGC, "012345678000195");
    EXPECT_EQ(lido.Cedente().ContaBancaria().NumeroConta, "000098765");
    // The full 15-digit code comes back, agency included, and not the short "5678" set on the
    // title.
    EXPECT_EQ(lido.Cedente().CodigoCedente, "123400000005678");
    EXPECT_EQ(lido.NossoNumero, "0000001234567");
    EXPECT_EQ(lido.NumeroDocumento, "NF1234/1       ");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(lido.SeuNumero, "SN-77" + Repetir(' ', 20));
    EXPECT_EQ(lido.ValorMoraJuros, t.ValorMoraJuros);
    EXPECT_EQ(leitura.NumeroArquivo, 57);
    // Midnight is expected, as the lot header carries a date and no time.
    EXPECT_EQ(leitura.DataArquivo, platform::makeTimestamp(2024, 4, 2));
}

// The bank's own return file: one title liquidated at the notary's office (occurrence 17).
TEST(Banco353Externo, ReadsTheBanksReturnFile) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab240", "santander").string();
    // The layout is set before the read here, unlike in the Itaú file test, which only checks it
    // afterwards.
    c.LayoutArquivo = TLayoutArquivo::laCNAB240;
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.NumeroArquivo, 77);
    EXPECT_EQ(c.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TkwTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "033");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "011111111111111");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "4567");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "011111111");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "9");
    EXPECT_EQ(t.Cedente().CodigoCedente, "001111111      ");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA DE TESTE E NOME GRANDE");
    EXPECT_EQ(t.OcorrenciaOriginal, "17");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "0000000001040");
    // An unused document number comes back as 15 blanks, not as an empty string, so a test for
    // empty would not catch it.
    EXPECT_EQ(t.NumeroDocumento, Repetir(' ', 15));
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10.00"));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    // The first of the bank's five occurrence reasons (209-218).
    EXPECT_EQ(t.MotivoRejeicaoComando, "03");
    // The amounts agree as 10.00 + 1.00 = 11.00. The fee of 3.24 is reported apart and is not
    // taken off the amount paid.
    EXPECT_EQ(t.ValorPago, V("11.00"));
    // The 1.00 paid beyond the amount, as the bank gives it in the other credits (123-137).
    EXPECT_EQ(t.ValorOutrosCreditos, V("1.00"));
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
}

}  // namespace
