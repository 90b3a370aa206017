// HSBC CNAB 240: records written field by field, the collection kinds of the first title, the
// return read back with its rejection texts.
#include "boleto/bancos/kwCob399.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Starts from the shared title for bank 399 and sets the fields whose filling the assertions
// follow. The code 4455 is zero-filled on the right in segment P (4455000000) but on the left in
// the discount headers (00000004455), so changing it means changing both expectations.
struct TituloHsbc : TituloDe {
    TituloHsbc() : TituloDe("399") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Convenio() = "4455";
    }
};

// Ties the shared fixture to the HSBC class and the 240-character layout. The tests work through
// its banco, cobranca and Gerar(); a test that needs another layout assigns cobranca.LayoutArquivo
// itself.
class Banco399 : public BancoTeste<TkwBanco399, TLayoutArquivo::laCNAB240> {};

const std::string kNome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
// Eighteen characters: 2345, which is the agency run 12345 without its leading 1, then account and
// check digit 987654 zero-filled to fourteen.
const std::string kBloco = "234500000000987654";

// Fills the optional amounts and dates so that their fields show real values. An entry is start
// position (counted from 1), length and expected text. The entries listed for a record follow one
// another without a gap, so filler is checked too and a shifted field shows up at its own
// position.
TEST_F(Banco399, RecordsFieldByField) {
    TituloHsbc t;
    // Amounts go out in cents without a separator, zero-filled to 15 digits: 0.5 becomes
    // 000000000000050 and 10 becomes 000000000001000.
    t.ValorMoraJuros = V("0.5");
    t.DataMoraJuros = D(2024, 4, 1);
    t.ValorDesconto = V("10");
    t.DataDesconto = D(2024, 3, 25);
    t.ValorIOF = V("0.01");
    t.ValorAbatimento = V("3");
    t.AceiteDocumento = TAceiteDocumento::adSim;
    // Protest and write-off travel as days after the due date, 31 March 2024, not as dates: 5
    // April gives 05 at position 222 and 30 April gives 030 at position 225.
    t.DataProtesto = D(2024, 4, 5);
    t.DataBaixa = D(2024, 4, 30);
    t.EmissaoBoleto = TEmissaoBoleto::ebBancoEmite;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // One title makes six records: file header, lot header, segments P and Q, lot trailer, file
    // trailer. ASSERT stops the test on another count, since the indexing below could run past the
    // end of r.
    ASSERT_EQ(r.size(), 6u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("399") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 3, "COB"}, {36, 4, "CNAB"}, {40, 13, "0012345987654"},
                    {53, 18, kBloco}, {71, 2, "00"}, {73, 30, kNome30}, {103, 30, "HSBC" + Repetir(' ', 26)},
                    {133, 10, Repetir(' ', 10)}, {143, 1, "1"}, {144, 8, "02042024"}, {152, 6, "134530"},
                    {158, 6, "000057"}, {164, 3, "010"}, {167, 5, "00000"}, {172, 1, "S"}, {173, 11, Repetir(' ', 11)},
                    {184, 1, "S"}, {185, 56, Repetir(' ', 56)}},
                   "file header");
    // The payee number takes 15 digits here against 14 in the file header, so the same number
    // gains a leading zero.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("399") + Campos{{10, 2, "01"}, {12, 2, "00"},
                    {14, 3, "010"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 3, "COB"},
                    {37, 4, "    "}, {41, 13, "0012345987654"}, {54, 18, kBloco}, {72, 2, "00"}, {74, 30, kNome30},
                    {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"}, {192, 8, "02042024"}, {200, 8, "00000000"},
                    {208, 11, Repetir(' ', 11)}, {219, 22, Repetir(' ', 22)}},
                   "lot header");
    // Numbers are filled with zeros on the left and texts with blanks on the right, as positions
    // 38 and 63 show. The agreement code at 230 is the exception, with its zeros on the right.
    ConferirCampos(r[2], 240,
                   CamposSegmento("399", "00001", "P", "01") + Campos{{18, 18, kBloco}, {36, 2, "00"},
                    {38, 11, "00001234567"}, {49, 9, Repetir(' ', 9)},
                    {58, 1, "1"}, {59, 1, "1"}, {60, 1, "1"}, {61, 2, "11"}, {63, 10, "NF1234/1  "},
                    {73, 5, Repetir(' ', 5)}, {78, 8, "31032024"}, {86, 15, "000000000123456"}, {101, 5, "00000"},
                    {106, 1, "0"}, {107, 2, "02"}, {109, 1, "A"}, {110, 8, "01032024"}, {118, 1, "1"},
                    {119, 8, "01042024"}, {127, 15, "000000000000050"}, {142, 1, "1"}, {143, 8, "25032024"},
                    {151, 15, "000000000001000"}, {166, 15, "000000000000001"}, {181, 15, "000000000000300"},
                    {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"}, {222, 2, "05"}, {224, 1, "1"},
                    {225, 3, "030"}, {228, 2, "09"}, {230, 10, "4455000000"}, {240, 1, " "}},
                   "segment P");
    // Q describes the payer and takes the next sequence number after P, 00002. The 11-digit payer
    // number is zero-filled to 15.
    ConferirCampos(r[3], 240,
                   CamposSegmento("399", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 38, "RUA DAS ACACIAS" + Repetir(' ', 23)},
                    {112, 2, "  "}, {114, 15, "CENTRO         "}, {129, 8, "01310-10"}, {137, 15, "SAO PAULO      "},
                    {152, 2, "SP"}, {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 71, Repetir(' ', 71)}},
                   "segment Q");
    // clang-format on
    ConferirCampos(r[4], 240,
                   CamposTrailerLote("399", "000004") + Campos{{24, 92, Repetir('0', 92)},
                                                               {116, 8, Repetir(' ', 8)},
                                                               {124, 102, Repetir(' ', 102)},
                                                               {226, 15, Repetir(' ', 15)}},
                   "lot trailer");
    // The lot trailer above counts the records of its lot with both ends included, which gives 4;
    // the file trailer counts all six.
    ConferirCampos(r[5], 240,
                   CamposTrailerArquivo("399", "000006") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
}

// The kind written in both headers follows the first title: operation 4 gives RDS for the file
// even though operations 1 and 3 come after it. The code at position 58 of segment P still belongs
// to each title.
TEST_F(Banco399, DiscountCollectionOfTheFirstTitle) {
    for (int operacao : {4, 1, 3}) {
        TituloHsbc t;
        t.SetOperacao(static_cast<std::uint8_t>(operacao));
        cobranca.Titulos.Add(t);
    }
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(Copia(r[0], 33, 3), "RDS");
    // In a discount file the agreement code fills these eleven positions, which stay blank in the
    // plain collection file.
    EXPECT_EQ(Copia(r[0], 173, 11), "00000004455");
    EXPECT_EQ(Copia(r[1], 34, 3), "RDS");
    EXPECT_EQ(Copia(r[1], 208, 11), "00000004455");
    const char* carteiras[] = {"9", "1", "0"};
    // Title i has its P at index 2 + 2i and its Q right after. The sequence does not restart with
    // a new title: for i = 2 the records are r[6] and r[7], numbered 00005 and 00006.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Copia(r[2 + 2 * i], 9, 6), boleto::N(2 * i + 1, 5) + "P");
        EXPECT_EQ(Copia(r[3 + 2 * i], 9, 6), boleto::N(2 * i + 2, 5) + "Q");
        EXPECT_EQ(Copia(r[2 + 2 * i], 58, 1), carteiras[i]);
    }
    // Eight is the lot header, six segments and the trailer itself; the file header and file
    // trailer bring the total to ten.
    EXPECT_EQ(Copia(r[8], 18, 6), "000008");
    EXPECT_EQ(Copia(r[8], 124, 102), Repetir('0', 102));
    EXPECT_EQ(Copia(r[9], 24, 6), "000010");
}

TEST_F(Banco399, FieldRulesOfTheSegments) {
    struct Caso {
        const char* nome;
        // A plain function pointer is enough because the lambdas capture nothing; one with a
        // capture would not convert to it.
        void (*ajustar)(TkwTitulo&);
        // segmento is the index in the generated file, 2 for P and 3 for Q, while pos counts from
        // 1.
        int segmento, pos, len;
        const char* esperado;
    };
    // Some slices span neighbouring fields. 3002000 is no protest (3 and 00 days) followed by no
    // write-off (2 and 000 days). A protest on 20 March lies before the due date of 31 March and
    // gives the same 300 as no protest. The 24 characters from 118 are the interest code, an
    // 8-digit date and a 15-digit value, so 2 percent without a date is 2, eight zeros, then 200
    // with two implied decimals.
    const Caso casos[] = {
        {"no protest and no write-off", [](TkwTitulo&) {}, 2, 221, 7, "3002000"},
        {"protest before the due date", [](TkwTitulo& t) { t.DataProtesto = D(2024, 3, 20); }, 2, 221, 3, "300"},
        {"no interest", [](TkwTitulo& t) { t.TipoJuros = TTipoJuros::tiPercentualJuros; }, 2, 118, 24,
         "300000000000000000000000"},
        {"interest as percentage without date",
         [](TkwTitulo& t) {
             // The value decides along with the type: the case above has this type but sets no
             // value, and its code is 3 instead of 2.
             t.TipoJuros = TTipoJuros::tiPercentualJuros;
             t.ValorMoraJuros = V("2");
         },
         2, 118, 24, "200000000000000000000200"},
        {"no nosso numero", [](TkwTitulo& t) { t.NossoNumero.clear(); }, 2, 60, 1, "2"},
        {"bank reissues", [](TkwTitulo& t) { t.EmissaoBoleto = TEmissaoBoleto::ebBancoReemite; }, 2, 61, 2, "41"},
        {"bank does not reissue", [](TkwTitulo& t) { t.EmissaoBoleto = TEmissaoBoleto::ebBancoNaoReemite; }, 2, 61, 2,
         "52"},
        {"species of another kind", [](TkwTitulo& t) { t.EspecieDocumento = TEspecieDocumento::edWarrant; }, 2, 107, 2,
         "99"},
        {"payer company", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiPessoaJuridica; }, 3, 18, 1,
         "2"},
        {"payer of another kind", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiOutro; }, 3, 18, 1,
         "9"},
        {"payer without inscription", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiNenhum; }, 3, 18, 1,
         "0"},
    };
    for (const Caso& c : casos) {
        TituloHsbc t;
        c.ajustar(t);
        // cobranca lives through the whole loop. Without the Clear, the first case's title would
        // stay at records 2 and 3 and the later cases would inspect it instead of their own.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(c.segmento)], static_cast<std::size_t>(c.pos),
                        static_cast<std::size_t>(c.len)),
                  c.esperado)
            << c.nome;
    }
}

// Account and check digit are joined before filling: 6789 and 0 become 67890. The 13-character
// text puts 12345 in front and zero-fills the left. The 18-character block takes 2345 and then the
// account in fourteen digits, so its zeros fall between the two.
TEST_F(Banco399, AccountTextAndBlock) {
    TituloHsbc t;
    t.Cedente().ContaBancaria().NumeroConta = "6789";
    t.Cedente().ContaBancaria().DigitoConta = "0";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    EXPECT_EQ(Copia(r[0], 40, 13), "0001234567890");
    EXPECT_EQ(Copia(r[0], 53, 18), "234500000000067890");
}

// The steps share one cobranca, so each has to undo what would mask the next refusal: the layout
// returns to CNAB 240 before the foreign title is tried, and the list is emptied before the
// message about having no titles.
TEST_F(Banco399, RefusalsOfTheWriter) {
    TRegistros r;
    cobranca.Titulos.Add(TituloHsbc());
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 399 - HSBC");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    // The valid title stays first in the list, so the message naming 77 shows that a later title
    // is checked as well.
    TituloDe alheio("237");
    alheio.NossoNumero = "77";
    cobranca.Titulos.Add(alheio);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O título (Nosso Número: 77) não pertence ao banco 399 (HSBC)");
    cobranca.Titulos.Clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
    TituloHsbc caro;
    caro.ValorDocumento = V("-1");
    cobranca.Titulos.Add(caro);
    // For a negative amount the exact wording is left open; only the absence of a failure breaks
    // the test.
    EXPECT_NE(Falha([&] { banco.GerarRemessa(cobranca, r); }), "sem falha");
}

// The qualifier is required: inside the unnamed namespace this one-argument function hides
// boletoteste::Linha, and an unqualified call with two arguments would not compile.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
// The run at 53 splits into agency 12345, digit 0, account 000000987654 and digit 4. The 2 at
// position 143 marks a return, where the writer puts 1. File number and date stay blank here; the
// lot header carries them.
std::string HeaderRetorno() {
    std::string h = Linha("39900000         212345678000195");
    h = Com(Com(h, 40, "0000000777777"), 53, "1234500000009876544");
    return Com(Com(h, 73, "EMPRESA"), 143, "2");
}
// T at position 9 marks a return lot. The text at 184 is two fields, number 00000077 and date
// 04062014, which the reading test expects as file number 77 and 4 June 2014.
std::string Lote(const std::string& cedente) {
    return Com(Com(Linha("39900011T01"), 34, cedente), 184, "0000007704062014");
}
// The occurrence lands at 16 and the rejection reason at 214. The text at 74 is the due date
// 04062014 followed by 15 digits of cents, so 1000 reads as 10.00; likewise 324 at 199 reads as
// 3.24.
std::string SegT(const std::string& ocorrencia, const std::string& motivo) {
    std::string l = Com(Com(Linha("3990001300001T " + ocorrencia), 38, "00000001040"), 59, "DOC-1");
    l = Com(Com(l, 74, "04062014000000000001000"), 106, "SEU-9");
    l = Com(Com(l, 133, "2 11111111111111EMPRESA PAGADORA"), 199, "000000000000324");
    return Com(l, 214, motivo);
}
std::string SegU() { return SegmentoU240("3990001300002"); }

// Covers two lots, a W segment that adds no title, and a ninth line that fails: its occurrence 03
// is a refusal, so the reason AB has to be a number.
TEST_F(Banco399, ReturnRead) {
    const TRegistros r = {
        HeaderRetorno(),         Lote("000000000099999"), SegT("06", "00"),           SegU(),
        Lote("000000000088888"), SegT("03", "08"),        Linha("3990001300005W 06"), SegT("26", "18"),
        SegT("03", "AB"),        Linha("39900015"),       Linha("39999999")};
    ASSERT_EQ(Falha([&] { banco.LerRetorno(cobranca, r); }),
              "Linha 9, posições 214-215 (MotivoRejeicaoComando): 'AB' não é um valor inteiro válido");
    // The titles before the faulty line stay.
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "399");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "12345");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "0");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000987654");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000000099999");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    // Occurrence 06 is a payment, so the reason stays a bare 00; the refusals 03 and 26 further
    // down get a text after the code.
    EXPECT_EQ(t.MotivoRejeicaoComando, "00");
    EXPECT_EQ(t.NossoNumero, "00000001040");
    // Document numbers keep the blanks of their fields, 10 and 25 characters, while names come
    // back trimmed.
    EXPECT_EQ(t.NumeroDocumento, "DOC-1     ");
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "11111111111111");
    EXPECT_EQ(t.Sacado.Nome, "EMPRESA PAGADORA");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    ConferirValoresU240(t);
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
    const TkwTitulo& recusado = cobranca.Titulos[1];
    // Comes from the second lot header, so the payee code of the first lot must not carry over.
    EXPECT_EQ(recusado.Cedente().CodigoCedente, "000000000088888");
    EXPECT_EQ(recusado.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.MotivoRejeicaoComando, "08 - Nosso numero invalido");
    // A T without its U has no amounts: never those of the title before.
    EXPECT_EQ(recusado.ValorPago, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoComandoRecusado);
    EXPECT_EQ(cobranca.Titulos[2].MotivoRejeicaoComando, "18 - Outros motivos");
}

// From the third row on, one thing is wrong in an otherwise readable return, so a message points
// to one check. Header, lot and trailer without a title count as empty, just like no lines at all.
TEST_F(Banco399, ReturnRefusals) {
    // The message for a wrong return mark at position 143 quotes this name.
    cobranca.NomeArquivo = "h.ret";
    const std::string lote = Lote("000000000099999");
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno(), lote, Linha("39999999")}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno() + " ", lote, SegT("06", "00"), Linha("39999999")}, "Tamanho de registro inválido: 241"},
        {{Com(HeaderRetorno(), 1, "341"), lote, SegT("06", "00"), Linha("39999999")},
         "Este não é um retorno de cobrança do banco 399 - HSBC"},
        {{Com(HeaderRetorno(), 143, "1"), lote, SegT("06", "00"), Linha("39999999")},
         "h.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Com(HeaderRetorno(), 8, "1"), lote, SegT("06", "00"), Linha("39999999")},
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {{HeaderRetorno(), Com(lote, 9, "T02"), SegT("06", "00"), Linha("39999999")},
         "Este não é um lote de retorno de cobrança"},
    };
    for (const auto& [linhas, mensagem] : casos) {
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }
}

// Goes through cobranca.GerarRemessa() and a file on disk instead of the fixture's Gerar(), so
// encoding and splitting into records are exercised too.
TEST_F(Banco399, WriteThenReadBack) {
    testsupport::TempDir pasta("cob399");
    TituloHsbc t;
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "hsbc.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 6u);
    for (const std::string& registro : remessa) EXPECT_EQ(registro.size(), 240u);
    // The bank answers with the remittance's own headers marked as a return and a T/U pair.
    const std::string header = Com(remessa[0], 143, "2");
    const std::string lote = Com(remessa[1], 9, "T");
    // The bank's number keeps its position, but the other fields move: the document number from 63
    // to 59, due date plus amount (8 + 15 characters) from 78 to 74, and the payee's own number
    // from 196 to 106.
    std::string segT = Com(Linha("3990001300001T 02"), 38, Copia(remessa[2], 38, 11));
    segT = Com(Com(segT, 59, Copia(remessa[2], 63, 10)), 74, Copia(remessa[2], 78, 23));
    // Seventeen zeros cover both the 15-digit charge at 199 and the two-digit reason at 214.
    segT = Com(Com(segT, 106, Copia(remessa[2], 196, 25)), 199, Repetir('0', 17));
    // A second object makes sure that nothing compared below is left over from the one that wrote
    // the file.
    TkwCobranca leitura;
    ASSERT_TRUE(banco.LerRetorno(leitura, {header, lote, segT, SegU(), remessa[4], remessa[5]}));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    EXPECT_EQ(lido.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(lido.NossoNumero, "00001234567");
    EXPECT_EQ(lido.NumeroDocumento, "NF1234/1  ");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(lido.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(lido.Cedente().Nome, "DISTRIBUIDORA RIBEIRAO LTDA");
    EXPECT_EQ(leitura.NumeroArquivo, 57);
    EXPECT_EQ(leitura.DataArquivo, platform::makeTimestamp(2024, 4, 2));
}

// Codes without a text of their own, here 00 and 99, fall back to a general one but keep their
// number in front.
TEST(Banco399Rotinas, RejectionTexts) {
    EXPECT_EQ(TkwBanco399::VerificaMotivoRejeicaoComando("98"), "98 - Quantidade de registros no arquivo divergente");
    EXPECT_EQ(TkwBanco399::VerificaMotivoRejeicaoComando("01"), "01 - Codigo do banco invalido");
    EXPECT_EQ(TkwBanco399::VerificaMotivoRejeicaoComando("00"), "00 - Outros motivos");
    EXPECT_EQ(TkwBanco399::VerificaMotivoRejeicaoComando("99"), "99 - Outros motivos");
}

// Every field of the return from its own position: the rows most banks share, then the bank's own;
// a refused command's rejection gets its text.
TEST_F(Banco399, ReturnFieldsAtTheirPositions) {
    // The reference points into cobranca, so it holds only until the next read changes the list.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const std::string lote = Lote("000000000099999");
    const std::string f = Linha("39900015");
    // The filler differs at the first and last character, so a read shifted by one position loses
    // one of them. B7 comes back as it stands because occurrence 06 is no refusal and its reason
    // is not converted to a number.
    ConferirCamposLidos(
        {HeaderRetorno(), lote, SegT("06", "00"), SegU(), f, f},
        CamposHeader240() + CamposSegmentoT240(2) + CamposSegmentoU240(3) + CamposDatasU240(3) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 34, Marcado('C', 15, 'Z'),
                           Marcado('C', 15, 'Z')),
                CAMPO_LIDO("segmento T", 2, MotivoRejeicaoComando, 214, "B7", "B7"),
                CAMPO_LIDO("segmento T", 2, NossoNumero, 38, Marcado('N', 11, 'Z'), Marcado('N', 11, 'Z')),
                CAMPO_LIDO("segmento T", 2, NumeroDocumento, 59, Marcado('D', 10, 'Z'), Marcado('D', 10, 'Z')),
                CAMPO_LIDO("segmento T", 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
                CAMPO_LIDO("segmento T", 2, Sacado.NumeroCPFCGC, 135, "91234567890129", "91234567890129"),
            },
        ler);
    ConferirCamposLidos({HeaderRetorno(), lote, SegT("03", "00"), SegU(), f, f},
                        {CAMPO_LIDO("segmento T recusado", 2, MotivoRejeicaoComando, 214, "18", "18 - Outros motivos")},
                        ler);
}

}  // namespace
