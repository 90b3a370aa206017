// Ailos CNAB 240: records written field by field, the layout refusals, the return read back.
#include "boleto/bancos/kwCob085.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Narrows the shared title of bank 085 to values whose formatting shows in the records. The
// 14-digit inscription gives type 2 and the payer's 11-digit one type 1. "CONV-9" is filled with
// blanks to 20 positions, while "1234" becomes 000000000001234 in segment P. Changing a value here
// changes what the tests below expect.
struct TituloAilos : TituloDe {
    TituloAilos() : TituloDe("085") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Convenio() = "CONV-9";
        NumeroDocumento = "1234";
    }
};

// banco, cobranca and Gerar() come from the base, set up for CNAB 240. googletest builds a new
// fixture per TEST_F, so titles and settings do not pass from one test to the next, though they do
// pass between steps of the same test.
class Banco085 : public BancoTeste<TkwBanco085, TLayoutArquivo::laCNAB240> {};

// Twenty-seven characters and three blanks, the full width of the name field at 73-102 of the file
// header and 74-103 of the lot header.
const std::string kNome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";

// The triples are 1-based position, width and expected text. After the prefix that the Campos
// helpers supply, they follow one another without a gap up to position 240, so widening one field
// means moving those behind it.
TEST_F(Banco085, RecordsFieldByField) {
    TituloAilos t;
    // With the percentage type this gives code 2 at position 118 and 000000000000050 at 127, since
    // amounts carry two implied decimals. No interest date is set, so 119-126 are zeros.
    t.ValorMoraJuros = V("0.5");
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.ValorDesconto = V("10");
    t.DataDesconto = D(2024, 3, 25);
    t.ValorIOF = V("0.01");
    t.ValorAbatimento = V("3");
    t.TipoProtesto = TTipoProtesto::tpNegativar;
    // Ten days after the due date of 31 March. Segment P carries the difference and not the date:
    // code 2 at 221 and 10 at 222-223.
    t.DataNegativacao = D(2024, 4, 10);
    // Thirty days after the due date, written as code 1 at 224 and 030 at 225-227.
    t.DataBaixa = D(2024, 4, 30);
    // A fine is what brings segment R into the file. WriteThenReadBack, which sets none, gets six
    // records instead of seven.
    t.PercMultaAtraso = V("2");
    t.EmissaoBoleto = TEmissaoBoleto::ebBancoEmite;
    cobranca.Titulos.Add(t);
    cobranca.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const TRegistros r = Gerar();
    // File header, lot header, P, Q, R, lot trailer and file trailer. ASSERT ends the test here on
    // a wrong count, before r[6] could be indexed out of range.
    ASSERT_EQ(r.size(), 7u);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("085") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, "CONV-9" + Repetir(' ', 14)}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, " "}, {73, 30, kNome30},
                    {103, 30, "AILOS" + Repetir(' ', 25)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "087"}, {167, 5, "00000"},
                    {172, 20, Repetir(' ', 20)}, {192, 20, "REMESSA-TESTE" + Repetir(' ', 7)},
                    {212, 29, Repetir(' ', 29)}},
                   "file header");
    // The inscription takes 15 digits here against 14 in the file header, so the fields from the
    // agreement to the name stand one position further on: the agency is at 54 and not at 53. The
    // file number also widens, from 000057 to 00000057.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("085") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "045"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"},
                    {34, 20, "CONV-9" + Repetir(' ', 14)}, {54, 5, "01234"}, {59, 1, "5"}, {60, 12, "000000098765"},
                    {72, 1, "4"}, {73, 1, " "}, {74, 30, kNome30}, {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"},
                    {192, 8, "02042024"}, {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // Amounts are in cents: 1234.56 is 000000000123456, the IOF of 0.01 is a single 1 and the
    // abatement of 3 is 300. The bank's title number is left-aligned with blanks, unlike the
    // document number, which is right-aligned with zeros.
    ConferirCampos(r[2], 240,
                   CamposSegmento("085", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, " "}, {38, 20, "1234567" + Repetir(' ', 13)}, {58, 1, "1"}, {59, 1, "1"}, {60, 1, "1"},
                    {61, 2, "11"}, {63, 15, "000000000001234"}, {78, 8, "31032024"}, {86, 15, "000000000123456"},
                    {101, 5, "00000"}, {106, 1, "0"}, {107, 2, "02"}, {109, 1, "N"}, {110, 8, "01032024"},
                    {118, 1, "2"}, {119, 8, "00000000"}, {127, 15, "000000000000050"}, {142, 1, "1"},
                    {143, 8, "25032024"}, {151, 15, "000000000001000"}, {166, 15, "000000000000001"},
                    {181, 15, "000000000000300"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "2"},
                    {222, 2, "10"}, {224, 1, "1"}, {225, 3, "030"}, {228, 2, "09"}, {230, 10, Repetir('0', 10)},
                    {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("085", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310-10"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "000"},
                    {213, 28, Repetir(' ', 28)}},
                   "segment Q");
    // clang-format on
    ConferirCampos(r[4], 240,
                   CamposSegmento("085", "00003", "R", "01") + Campos{{18, 48, Repetir('0', 48)},
                                                                      {66, 1, "2"},
                                                                      {67, 8, "31032024"},
                                                                      {75, 15, "000000000000200"},
                                                                      {90, 151, Repetir(' ', 151)}},
                   "segment R");
    // The lot counts its own header and trailer: header, P, Q, R and trailer make 000005. The file
    // trailer adds the two file records and so expects 000007.
    ConferirCampos(r[5], 240,
                   CamposTrailerLote("085", "000005") + Campos{{24, 23, Repetir('0', 23)},
                                                               {47, 23, Repetir(' ', 23)},
                                                               {70, 23, Repetir('0', 23)},
                                                               {93, 148, Repetir(' ', 148)}},
                   "lot trailer");
    ConferirCampos(r[6], 240, CamposTrailerArquivo("085", "000007") + Campos{{30, 211, Repetir(' ', 211)}},
                   "file trailer");
}

// Runs small variations of one title through the writer and compares just the positions that a
// variation touches. The layout as a whole is covered by RecordsFieldByField.
TEST_F(Banco085, FieldRules) {
    struct Caso {
        const char* nome;
        // A plain function pointer, so the lambdas in the table must stay without captures to
        // convert to it.
        void (*ajustar)(TkwTitulo&);
        int pos, len;
        const char* esperado;
    };
    // Zero days count as no instruction: a write-off on the due date gives the same code 2 and
    // blanks as none at all. Likewise the amount decides on interest, since a percentage type
    // without an amount still gives code 4.
    const Caso casos[] = {
        {"no protest", [](TkwTitulo&) {}, 221, 7, "3002   "},
        {"write-off on the due date", [](TkwTitulo& t) { t.DataBaixa = t.DataVencimento; }, 224, 4, "2   "},
        {"no interest", [](TkwTitulo& t) { t.TipoJuros = TTipoJuros::tiPercentualJuros; }, 118, 1, "4"},
        {"interest with date",
         [](TkwTitulo& t) {
             // Leaves the type of interest at the title's default, which gives code 1 where the
             // percentage gave 2. The nine characters compared are that code followed by the date,
             // 1 and 01042024.
             t.ValorMoraJuros = V("1");
             t.DataMoraJuros = D(2024, 4, 1);
         },
         118, 9, "101042024"},
        {"discount without date", [](TkwTitulo& t) { t.ValorDesconto = V("1"); }, 142, 9, "100000000"},
        {"bank does not reissue", [](TkwTitulo& t) { t.EmissaoBoleto = TEmissaoBoleto::ebBancoNaoReemite; }, 61, 2,
         "52"},
        {"payer without inscription", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiNenhum; }, -18, 1,
         "0"},
        {"payer of another kind", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiOutro; }, -18, 1, "9"},
    };
    for (const Caso& c : casos) {
        // A new title per pass keeps one row's change from leaking into the next.
        TituloAilos t;
        c.ajustar(t);
        // Without this the titles would pile up, and r[2] and r[3] would go on being P and Q of
        // the first row's title.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        // A negative position is one of segment Q.
        const std::string& registro = c.pos < 0 ? r[3] : r[2];
        EXPECT_EQ(Copia(registro, static_cast<std::size_t>(std::abs(c.pos)), static_cast<std::size_t>(c.len)),
                  c.esperado)
            << c.nome;
        // No movement type is set in this test, so the header must carry the production mark.
        // RecordsFieldByField covers the test mark.
        EXPECT_EQ(Copia(r[0], 192, 16), "REMESSA-PRODUCAO");
    }
}

// The steps build on each other: the layout refusals run with a good title in the list, so the
// message can only come from the layout, and the title refusals run after the layout is set back
// to CNAB 240.
TEST_F(Banco085, Refusals) {
    TRegistros r;
    cobranca.Titulos.Add(TituloAilos());
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "A geração de arquivo de remessa para o AILOS não está está disponível para o layout laCNAB400");
    cobranca.LayoutArquivo = TLayoutArquivo::laSIGCB;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Layout de arquivo inválido. Diferente de laCNAB400");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    TituloAilos operacao;
    operacao.SetOperacao(12);
    // Goes in behind the good title, so the refusal shows that the writer looks beyond the first
    // one. The message identifies the title by both of its numbers.
    cobranca.Titulos.Add(operacao);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Operação inválida em remessa (12) - Nosso número: 1234567 / Seu número: SN-77");
    TituloDe alheio("001");
    alheio.NossoNumero = "77";
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(alheio);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O título (Nosso Número: 77) não pertence ao banco 085 (AILOS)");
    // Emptying the list leaves the layout valid, so the missing titles are the sole cause of this
    // message.
    cobranca.Titulos.Clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
}

// The qualified name is needed: this one-argument function hides the helper of the same name, so
// an unqualified call with a width would not compile.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
std::string HeaderRetorno() {
    // Type 2 falls on position 18 and the inscription on 19-32. The text put at 33 ends at 48,
    // whose 7 is the digit of the beneficiary code. The one at 53 holds agency 01234, digit 5,
    // account 000000098765 and digit 4. The 2 at 143 marks a return.
    std::string h = Linha("08500000         212345678000195");
    h = Com(Com(h, 33, "0000000000123457"), 53, "0123450000000987654");
    return Com(Com(h, 73, "EMPRESA"), 143, "2");
}
std::string Lote(const std::string& cedente) {
    // File number 00000077 at 184 and date 04062014 at 192. HeaderRetorno leaves number and date
    // blank, so what ReturnRead finds in cobranca comes from here.
    return Com(Com(Linha("08500011T01"), 34, cedente), 184, "0000007704062014");
}
std::string SegT(const std::string& ocorrencia) {
    // The occurrence lands on 16-17. From 74 come the due date and the amount in cents, at 82-96.
    // The fee is at 199-213, and the ten characters of reasons follow directly at 214.
    std::string l = Com(Com(Linha("0850001300001T " + ocorrencia), 38, "NN-1040"), 59, "DOC-1");
    l = Com(Com(l, 74, "04062014" + V15("1000")), 106, "SEU-9");
    l = Com(Com(l, 133, "2 11111111111111EMPRESA PAGADORA"), 199, V15("324"));
    return Com(l, 214, "A1B2C3D4E5");
}
std::string SegU() { return SegmentoU240("0850001300002"); }

TEST_F(Banco085, ReturnRead) {
    // Two lots with different beneficiary codes show that a title takes the code of its own lot.
    // The second lot has a W segment in place of a U, which must neither create a title nor supply
    // amounts.
    const TRegistros r = {HeaderRetorno(),   Lote("000000000099999"), SegT("06"), SegU(),
                          Linha("08500015"), Lote("000000000088888"), SegT("03"), Linha("0850001300004W 06"),
                          Linha("08500015"), Linha("08599999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "085");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "7");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000000099999");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1B2C3D4E5");
    // Blanks are part of the result: this number keeps its 20 positions, the document number 11
    // and SeuNumero 25, whereas the names come back trimmed. Code that compares these numbers has
    // to allow for the padding.
    EXPECT_EQ(t.NossoNumero, "NN-1040" + Repetir(' ', 13));
    EXPECT_EQ(t.NumeroDocumento, "DOC-1      ");
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "11111111111111");
    EXPECT_EQ(t.Sacado.Nome, "EMPRESA PAGADORA");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    ConferirValoresU240(t);
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
    const TkwTitulo& segundo = cobranca.Titulos[1];
    EXPECT_EQ(segundo.Cedente().CodigoCedente, "000000000088888");
    EXPECT_EQ(segundo.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    // A T without its U has no amount paid: never that of the title before.
    EXPECT_EQ(segundo.ValorPago, Currency{});
}

// Every field the reader takes, each at the position the bank's layout gives it.
TEST_F(Banco085, ReturnFieldPositions) {
    // The return type is spelled out because a deduced one would copy the title. The reference
    // points into cobranca and holds until its list next changes.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const std::string segT = "segmento T";
    // The numbers 2 and 3 are indexes into the record list, where T and U stand. A test text is as
    // wide as its field, such as 20 characters from 38 to 57, and 31122024 cannot pass with day
    // and month swapped.
    ConferirCamposLidos(
        {HeaderRetorno(), Lote("000000000099999"), SegT("06"), SegU(), Linha("08500015"), Linha("08599999")},
        CamposHeader240() + CamposCodigoCedente240() + CamposArquivoLote240(cobranca) + CamposSegmentoT240(2) +
            CamposSegmentoU240(3) + CamposDatasU240(3) +
            std::vector<CampoLido>{
                CAMPO_LIDO(segT, 2, NossoNumero, 38, Marcado('N', 20, 'Z'), Marcado('N', 20, 'Z')),
                CAMPO_LIDO(segT, 2, NumeroDocumento, 59, Marcado('D', 11, 'Z'), Marcado('D', 11, 'Z')),
                CAMPO_LIDO(segT, 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
                CAMPO_LIDO(segT, 2, Sacado.NumeroCPFCGC, 135, Marcado('P', 14, 'Z'), Marcado('P', 14, 'Z')),
                CAMPO_LIDO(segT, 2, MotivoRejeicaoComando, 214, Marcado('M', 10, 'Z'), Marcado('M', 10, 'Z')),
            },
        ler);
}

TEST_F(Banco085, ReturnRefusals) {
    cobranca.NomeArquivo = "a.ret";
    const std::string lote = Lote("000000000099999");
    const std::string fim = Linha("08599999");
    // Each row spoils one thing in an otherwise plausible return. Width comes into it before
    // content: 241 characters are refused, and a 400-wide header is taken as CNAB 400 although
    // cobranca asks for 240. The last row blanks the amount of segment T, which the message places
    // in the third record, counting from 1.
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno(), lote, fim}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno() + " ", lote, SegT("06"), fim}, "Tamanho de registro inválido: 241"},
        {{boletoteste::Linha("02RETORNO01COBRANCA", 400), lote, SegT("06"), fim},
         "A leitura de arquivo de retorno para o AILOS não está está disponível para o layout laCNAB400"},
        {{Com(HeaderRetorno(), 143, "1"), lote, SegT("06"), fim},
         "a.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Com(HeaderRetorno(), 1, "756"), lote, SegT("06"), fim},
         "Este não é um retorno de cobrança do banco 085 - AILOS"},
        {{Com(HeaderRetorno(), 8, "1"), lote, SegT("06"), fim},
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {{HeaderRetorno(), Com(lote, 9, "T02"), SegT("06"), fim}, "Este não é um lote de retorno de cobrança"},
        {{HeaderRetorno(), lote, Com(SegT("06"), 82, Repetir(' ', 15)), SegU(), fim, fim},
         "Linha 3, posições 82-96 (ValorDocumento): '" + Repetir(' ', 15) +
             "' não é um valor de ponto flutuante válido"},
    };
    for (const auto& [linhas, mensagem] : casos) {
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
        // A refusal leaves no title behind, even in the last row, where the error arises while a
        // title's own fields are being read.
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }
}

TEST_F(Banco085, WriteThenReadBack) {
    testsupport::TempDir pasta("cob085");
    TituloAilos t;
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "ailos.rem").string();
    // Goes through the charge object and a real file, so the encoding to bytes and the split into
    // records are tested along with the writer.
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 6u);
    const std::string header = Com(remessa[0], 143, "2");
    // The remittance's lot header becomes a return's by changing the operation letter at position
    // 9. ReturnRefusals shows that the reader checks it.
    const std::string lote = Com(remessa[1], 9, "T");
    std::string segT = Com(Linha("0850001300001T 02"), 38, Copia(remessa[2], 38, 20));
    // Date and amount are neighbours in both segments, so 23 characters move together from 78 in P
    // to 74 in T.
    segT = Com(Com(segT, 74, Copia(remessa[2], 78, 23)), 106, Copia(remessa[2], 196, 25));
    segT = Com(segT, 199, V15("0"));
    TkwCobranca leitura;
    // remessa[3], segment Q, is left out, and the two trailers follow U. A separate charge object
    // receives the result, so nothing set for writing can be mistaken for something read.
    ASSERT_TRUE(banco.LerRetorno(leitura, {header, lote, segT, SegU(), remessa[4], remessa[5]}));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    EXPECT_EQ(lido.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(platform::text::trim(lido.NossoNumero), "1234567");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(lido.SeuNumero, "SN-77" + Repetir(' ', 20));
    // The agreement written at 34 comes back as the beneficiary code, cut to the 15 positions that
    // the reader takes.
    EXPECT_EQ(lido.Cedente().CodigoCedente, "CONV-9" + Repetir(' ', 9));
    EXPECT_EQ(leitura.NumeroArquivo, 57);
    // The time is lost on the way: the lot header, from which the reader takes the date, holds
    // day, month and year alone.
    EXPECT_EQ(leitura.DataArquivo, platform::makeTimestamp(2024, 4, 2));
}

}  // namespace
