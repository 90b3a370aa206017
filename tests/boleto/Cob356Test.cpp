// Banco Real CNAB 240: headers, segments P and Q field by field, counts, refusals, and the return
// of segments T and U read back.
#include "boleto/bancos/kwCob356.h"

#include "boleto/slips/kwCobrancaRotinas.h"
#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Starts from the base title and overrides what the layout shows field by field. The postal code
// has eight bare digits because segment Q gives it eight positions, 129-136. The convenio 778899
// comes back in segment P zero-filled to ten digits as 0000778899, and the due date of 10 March is
// the base for the protest-day counts in the tests below.
struct TituloReal240 : TituloDe {
    TituloReal240() : TituloDe("356") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
        Carteira = "20";
        Convenio() = "778899";
        DataVencimento = D(2024, 3, 10);
    }
};

// The fixture supplies banco, cobranca and Gerar(), with the collection set to CNAB 240, the
// layout for which these tests expect this bank to write a remittance.
class Banco356 : public BancoTeste<TkwBanco356, TLayoutArquivo::laCNAB240> {};

// Gives one title a value for nearly every optional part of segment P, then compares whole
// records, blanks and zero filling included, so that a field moved by one position shows up in its
// neighbours as well.
TEST_F(Banco356, RecordsFieldByField) {
    TituloReal240 t;
    // Protest is written as a number of days after the due date, not as a date: 15 March less 10
    // March gives code 1 at position 221 and 05 at 222.
    t.DataProtesto = D(2024, 3, 15);
    // Amounts lose their decimal point and are zero-filled to fifteen digits, so 0.33 becomes
    // 000000000000033 at position 127. With a percentage rate the code before it, at 118, is 2.
    t.ValorMoraJuros = V("0.33");
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.ValorDesconto = V("1");
    t.ValorAbatimento = V("2");
    // The kind of document is translated to the layout's code: a receipt goes out as 17 at
    // position 107.
    t.EspecieDocumento = TEspecieDocumento::edRecibo;
    t.NumeroDocumento = "NF12";
    cobranca.Titulos.Add(t);
    // The test movement is what puts REMESSA-TESTE at position 192 of the file header; the next
    // test leaves it unset and expects blanks there.
    cobranca.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const TRegistros r = Gerar();
    // One title gives six records: file header, lot header, segments P and Q, lot trailer and file
    // trailer. The assertion stops the test before r[5] is indexed on a shorter result.
    ASSERT_EQ(r.size(), 6u);
    // The name has 27 characters and both headers give it 30, hence the three trailing blanks.
    const std::string nome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("356") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, "12340098765" + Repetir(' ', 9)}, {53, 5, "01234"},
                    {58, 1, "5"}, {59, 12, "000000098765"}, {71, 1, "4"},
                    {72, 1, CalcularModulo11("123400098765", 9, false)}, {73, 30, nome30},
                    {103, 30, "BANCO REAL" + Repetir(' ', 20)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "040"}, {167, 5, "00000"},
                    {172, 20, Repetir(' ', 20)}, {192, 20, "REMESSA-TESTE       "}, {212, 29, Repetir(' ', 29)}},
                   "file header");
    // The lot header repeats data of the file header in other widths: the CNPJ takes fifteen
    // digits here instead of fourteen, and file number 57 takes eight digits instead of six.
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("356") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "040"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"},
                    {34, 20, Repetir(' ', 20)}, {54, 5, "01234"}, {59, 1, " "}, {60, 12, "000000098765"},
                    {72, 2, "  "}, {74, 30, nome30}, {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"},
                    {192, 8, "02042024"}, {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // Segment P carries the amounts and codes. The document value 1234.56 is written as
    // 000000000123456, the discount of 1 as 100 cents at 151 and the rebate of 2 as 200 cents at
    // 181. The fifteen zeros at 166, between the two, must stay even with nothing to report, or
    // the rebate would move.
    ConferirCampos(r[2], 240,
                   CamposSegmento("356", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, " "},
                    {24, 12, "000000098765"}, {36, 2, "  "},
                    {38, 2, "20"}, {40, 5, Repetir(' ', 5)}, {45, 6, "000000"}, {51, 7, "1234567"}, {58, 3, "   "},
                    {61, 1, "2"}, {62, 1, " "}, {63, 15, "NF12" + Repetir(' ', 11)}, {78, 8, "10032024"},
                    {86, 15, "000000000123456"}, {101, 5, "00000"}, {106, 1, " "}, {107, 2, "17"}, {109, 1, "N"},
                    {110, 8, "01032024"}, {118, 1, "2"}, {119, 8, "00000000"}, {127, 15, "000000000000033"},
                    {142, 1, "1"}, {143, 8, "00000000"}, {151, 15, "000000000000100"}, {166, 15, Repetir('0', 15)},
                    {181, 15, "000000000000200"}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"},
                    {222, 2, "05"}, {224, 1, "0"}, {225, 3, "   "}, {228, 2, "09"}, {230, 10, "0000778899"},
                    {240, 1, " "}},
                   "segment P");
    // Segment Q is the second record of the same title, so its sequence is 00002. The payer's
    // eleven-digit CPF is zero-filled to fifteen and marked as type 1, where the beneficiary's
    // CNPJ has type 2 in the headers.
    ConferirCampos(r[3], 240,
                   CamposSegmento("356", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 71, Repetir(' ', 71)}},
                   "segment Q");
    // clang-format on
    ConferirCampos(
        r[4], 240,
        CamposTrailerLote("356", "000004") + Campos{{24, 92, Repetir('0', 92)}, {116, 125, Repetir(' ', 125)}},
        "lot trailer");
    // The file trailer counts the records of the whole file, 6 here, while the lot trailer just
    // before counts 4: the lot header, P, Q and itself.
    ConferirCampos(r[5], 240, CamposTrailerArquivo("356", "000006") + Campos{{30, 211, Repetir(' ', 211)}},
                   "file trailer");
}

// Covers what a single complete title can't show: numbering across several titles, the codes used
// when an option is absent, and the order in which the writer refuses bad input.
TEST_F(Banco356, CountsRulesAndRefusals) {
    TituloReal240 t;
    t.EspecieDocumento = TEspecieDocumento::edWarrant;
    // Protest on the due date itself means zero days, which is written as code 3 with days 00, not
    // as code 1.
    t.DataProtesto = t.DataVencimento;
    // A percentage type without an interest amount must not produce the percentage code 2: the
    // interest group is expected as code 4 followed by 23 zeros for its date and amount.
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    // Three titles at two segments apiece, plus two headers and two trailers, make the ten records
    // asserted below.
    for (int i = 0; i < 3; ++i) cobranca.Titulos.Add(t);
    TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 10u);
    // The sequence runs on across titles and doesn't restart with each one: r[2] holds 00001P,
    // r[3] holds 00002Q, and so on up to 00006Q in r[7].
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(i) + 2], 9, 6), boleto::N(i + 1, 5) + "PQ"[i % 2]);
    EXPECT_EQ(Copia(r[0], 192, 20), Repetir(' ', 20));
    // A warrant comes out as 99, unlike the receipt above with its code 17.
    EXPECT_EQ(Copia(r[2], 107, 2), "99");
    EXPECT_EQ(Copia(r[2], 118, 24), "4" + Repetir('0', 23));
    EXPECT_EQ(Copia(r[2], 221, 3), "300");
    // The lot trailer counts six segments plus the lot's own header and trailer, so 8; the file
    // trailer adds the two file records, so 10.
    EXPECT_EQ(Copia(r[8], 18, 6), "000008");
    EXPECT_EQ(Copia(r[9], 24, 6), "000010");

    // From 10 March to 8 July is 21 + 30 + 31 + 30 + 8 = 120 days. The days field has two
    // positions, so the writer must refuse the title rather than cut the number to 12 or 20.
    TituloReal240 longe;
    longe.DataProtesto = D(2024, 7, 8);
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(longe);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O valor 120 de dias de protesto não cabe no arquivo remessa");
    // Reissue by the bank has no code in this remittance. The message gives both numbers of the
    // title so that the user can find it in a long collection.
    TituloReal240 reemite;
    reemite.EmissaoBoleto = TEmissaoBoleto::ebBancoReemite;
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(reemite);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Identificação inválida de emissão de boleto em remessa - Nosso número: 1234567 / Seu número: SN-77");
    cobranca.Titulos.Add(TituloDe("275"));
    cobranca.Titulos.Clear();
    // The bank's own title comes first and the foreign one second, so the refusal proves that the
    // check goes past the first title.
    cobranca.Titulos.Add(TituloReal240());
    cobranca.Titulos.Add(TituloDe("275"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O título (Nosso Número: 1234567) não pertence ao banco 356 (BANCO REAL)");
    // The foreign title is still in the list, yet the layout is what gets reported: the layout is
    // checked before the titles' bank. The expected text must match the message exactly, its
    // doubled word included.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "A geração de arquivo de remessa para o BANCO REAL não está está disponível para o layout laCNAB400");
    // A layout that is neither CNAB 240 nor CNAB 400 takes another branch, with a general message
    // that doesn't name the bank.
    cobranca.LayoutArquivo = TLayoutArquivo::laSIGCB;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Layout de arquivo inválido. Diferente de laCNAB400");
    // The valid layout is put back before the empty list is tried; otherwise the layout refusal
    // would hide the one for missing titles.
    cobranca.Titulos.Clear();
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
}

// Pads a record to 240 characters, the length by which the reader recognises the layout. Positions
// a builder doesn't fill stay blank.
std::string L(std::string inicio) { return Linha(std::move(inicio), 240); }
// Builds a segment T with its movement code at 16. The string at 74 holds two fields, the due date
// in 74-81 and fifteen digits of amount in 82-96. The one at 133 holds three: the inscription
// type, the CPF in the fourteen positions from 135, and the name from 149, so the blanks inside it
// are part of the positions.
std::string T() {
    std::string l = Com(Com(L("3560001300001T 06"), 51, "1234567"), 59, "NF12");
    l = Com(Com(l, 74, "10032024000000000123456"), 106, "SEU-9");
    return Com(Com(l, 133, "1 12345678909   JOSE"), 214, "A1");
}
// Builds a segment U. The argument must have exactly fifteen digits, since the discount is
// appended to it and has to land on 33. Positions 63-92 stay blank, so the tax and the amount paid
// are read from empty fields, while the rebate at 48 is filled with zeros.
std::string U(const std::string& juros) {
    std::string l = Com(L("3560001300002U 06"), 18, juros + std::string("000000000000010"));
    l = Com(Com(l, 48, Repetir('0', 15)), 108, "000000000000025" + std::string("000000000000005"));
    return Com(l, 138, "0204202403042024");
}
// Wraps the segments in the four fixed records. File number and date are put in the lot header
// alone, at 184 and 192; the file header leaves its own positions for them blank. The 2 at 143
// marks a return, and the T at position 9 of the lot header marks a return lot. The trailers carry
// no counts.
TRegistros Retorno240(std::vector<std::string> corpo) {
    std::string h = Com(Com(L("35600000         2"), 19, "12345678000195CEDENTE-356"), 53, "012345000000098765");
    h = Com(Com(h, 71, "4 EMPRESA"), 143, "2");
    TRegistros r = {h, Com(L("35600011T01"), 184, "0000005702042024")};
    r.insert(r.end(), corpo.begin(), corpo.end());
    r.push_back(L("35600015"));
    r.push_back(L("35699999"));
    return r;
}

// Three titles come out of five segments: T with its U, then a T alone because segment Y comes
// between, then a U alone. The Y itself creates no title.
TEST_F(Banco356, ReturnReadsTheGroups) {
    ASSERT_TRUE(banco.LerRetorno(
        cobranca, Retorno240({T(), U("000000000000150"), T(), L("3560001300005Y 01"), U(Repetir('0', 15))})));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    // Number and date can come from nowhere but the lot header, as the file header built above has
    // blanks in their place.
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "356");
    // The code keeps the full twenty positions, trailing blanks included, while the name below is
    // trimmed. The payer's CPF likewise keeps its fourteen positions, so code that compares these
    // values must allow for the blanks.
    EXPECT_EQ(t.Cedente().CodigoCedente, "CEDENTE-356" + Repetir(' ', 9));
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "1234567");
    EXPECT_EQ(t.DataVencimento, D(2024, 3, 10));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "12345678909   ");
    EXPECT_EQ(t.Sacado.Nome, "JOSE");
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1");
    EXPECT_EQ(t.ValorMoraJuros, V("1.50"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    // Two ways to zero: the rebate was sent as fifteen zeros, the tax as blanks, and both must be
    // read as zero without an error.
    EXPECT_EQ(t.ValorAbatimento, Currency{});
    EXPECT_EQ(t.ValorIOF, Currency{});
    EXPECT_EQ(t.ValorOutrasDespesas, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    // A T without its U has no U fields, a lone U no T fields: nothing comes from the title before.
    EXPECT_EQ(cobranca.Titulos[1].ValorMoraJuros, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].ValorMoraJuros, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].NossoNumero, "");
    // A return with no segments is valid: it has its four structural records, reading succeeds,
    // and the three titles of the earlier reading are gone.
    ASSERT_TRUE(banco.LerRetorno(cobranca, Retorno240({})));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
}

// Every field of the return at the bank's position, the amount paid among them (segment U 78-92,
// where the FEBRABAN layout the bank follows puts it).
TEST_F(Banco356, ReturnFieldPositions) {
    using enum TTipoInscricao;
    const char* st = "segmento T";
    const char* su = "segmento U";
    // Each entry names a record, a position, a text to put there and the value then expected.
    // Index 2 is segment T and 3 is segment U, after the two headers. The amounts have a digit
    // other than zero at both ends, as in 100000000000001 for 1000000000000.01, so a field read
    // one position off or one digit short gives another value.
    ConferirCamposLidos(Retorno240({T(), U("000000000000150")}),
                        CamposHeader240() +
                            std::vector<CampoLido>{
                                CAMPO_LIDO("header de arquivo", 0, Cedente().CodigoCedente, 33, Marcado('C', 20, 'Z'),
                                           Marcado('C', 20, 'Z')),
                                CAMPO_LIDO(st, 2, OcorrenciaOriginal, 16, "17", "17"),
                                CAMPO_LIDO(st, 2, TipoOcorrencia, 16, "09", TTipoOcorrencia::toRetornoBaixado),
                                CAMPO_LIDO(st, 2, NossoNumero, 51, "9876543", "9876543"),
                                CAMPO_LIDO(st, 2, NumeroDocumento, 59, Marcado('N', 15, 'Z'), Marcado('N', 15, 'Z')),
                                CAMPO_LIDO(st, 2, DataVencimento, 74, "28022024", D(2024, 2, 28)),
                                CAMPO_LIDO(st, 2, ValorDocumento, 82, "100000000000001", V("1000000000000.01")),
                                CAMPO_LIDO(st, 2, SeuNumero, 106, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                                CAMPO_LIDO(st, 2, Sacado.TipoInscricao, 133, "2", tiPessoaJuridica),
                                CAMPO_LIDO(st, 2, Sacado.NumeroCPFCGC, 135, "98765432000198", "98765432000198"),
                                CAMPO_LIDO(st, 2, Sacado.Nome, 149, Marcado('P', 40, 'Z'), Marcado('P', 40, 'Z')),
                                CAMPO_LIDO(st, 2, MotivoRejeicaoComando, 214, "B2", "B2"),
                                CAMPO_LIDO(su, 3, ValorMoraJuros, 18, "300000000000003", V("3000000000000.03")),
                                CAMPO_LIDO(su, 3, ValorDesconto, 33, "400000000000004", V("4000000000000.04")),
                                CAMPO_LIDO(su, 3, ValorAbatimento, 48, "500000000000005", V("5000000000000.05")),
                                CAMPO_LIDO(su, 3, ValorIOF, 63, "600000000000006", V("6000000000000.06")),
                                CAMPO_LIDO(su, 3, ValorPago, 78, "700000000000007", V("7000000000000.07")),
                                CAMPO_LIDO(su, 3, ValorOutrasDespesas, 108, "800000000000008", V("8000000000000.08")),
                                CAMPO_LIDO(su, 3, ValorOutrosCreditos, 123, "900000000000009", V("9000000000000.09")),
                            } +
                            CamposDatasU240(3),
                        [&](const TRegistros& r) -> const TkwTitulo& {
                            // Each reading replaces the list, so the reference returned is good
                            // only until the next reading.
                            banco.LerRetorno(cobranca, r);
                            return cobranca.Titulos[0];
                        });
}

TEST_F(Banco356, ReturnRefusals) {
    cobranca.NomeArquivo = "r.ret";
    // Both the return mark and the bank are wrong here, and the expected message is the one about
    // the return mark, which fixes the order of the two checks.
    TRegistros naoRetorno = Retorno240({});
    naoRetorno[0] = Com(Com(naoRetorno[0], 143, "1"), 1, "237");
    TRegistros outro = Retorno240({});
    outro[0] = Com(outro[0], 1, "237");
    TRegistros lote = Retorno240({});
    // Replaces the T of the lot's operation with R, leaving the file header valid, so that the
    // refusal comes from the lot header.
    lote[1] = Com(lote[1], 9, "R01");
    // The line length is judged before the number of records: a single line of 400 or 241
    // characters gets a message about layout or size, not the one about an empty return. Three
    // lines of 240 still count as empty, since the smallest valid file has four.
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{L("35600000"), L("1"), L("9")}, "O retorno está vazio. Não há dados para processar"},
        {{std::string(400, ' ')},
         "A leitura de arquivo de retorno para o BANCO REAL não está está disponível para o layout laCNAB400"},
        {{std::string(241, ' ')}, "Tamanho de registro inválido: 241"},
        {naoRetorno, "r.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {outro, "Este não é um retorno de cobrança do banco 356 - BANCO REAL"},
        {lote, "Este não é um lote de retorno de cobrança"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
    // The last cases have lines of 240 characters, so this is the layout that remains after their
    // refusals.
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
}

// The movement codes of segment T take the FEBRABAN kinds, as every CNAB 240 return of that layout.
TEST_F(Banco356, ReturnKindsOfTheMovementCodes) {
    using enum TTipoOcorrencia;
    // Code 88 stands for codes without a kind of their own: it must give the general kind and not
    // an error.
    ConferirOcorrencias({{"02", toRetornoRegistroConfirmado},
                         {"03", toRetornoRegistroRecusado},
                         {"06", toRetornoLiquidado},
                         {"09", toRetornoBaixado},
                         {"28", toRetornoDebitoTarifas},
                         {"88", toRetornoOutrasOcorrencias}},
                        [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
                            // Every code gets its own T followed by a U, so the titles come back
                            // one per code and in the order of the codes.
                            std::vector<std::string> corpo;
                            for (const std::string& c : codigos) {
                                corpo.push_back(Com(T(), 16, c));
                                corpo.push_back(U("000000000000150"));
                            }
                            banco.LerRetorno(cobranca, Retorno240(corpo));
                            return cobranca.Titulos;
                        });
}

}  // namespace
