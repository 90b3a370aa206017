// Banco Mercantil CNAB 400: records field by field (every title a registration, whatever the
// layout and the title's occurrence), the return read back with the bank's occurrences.
#include "boleto/bancos/kwCob389.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// The account has eight digits on purpose: the detail gives it seven positions, 22-28, and keeps
// the last seven, 2345678.
struct TituloMercantil : TituloDe {
    TituloMercantil() : TituloDe("389") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Cedente().ContaBancaria().NumeroConta = "12345678";
        Sacado.NumeroCPFCGC = "12345678909";
        NossoNumero = "1234567";
    }
};

// The collection is set to CNAB 240 although the bank's records have 400 characters. These tests
// thereby prove that the layout asked for changes neither the writing nor the reading.
class Banco389 : public BancoTeste<TkwBanco389, TLayoutArquivo::laCNAB240> {
protected:
    // The header writes this number left-aligned with blanks after it, "42   " at 390, not
    // zero-filled as in other numeric fields.
    Banco389() { cobranca.NumeroArquivo = 42; }
};

// Compares a file of three equal titles record by record: the full header, the first detail and
// the trailer, with a spot check on the numbering of the details between.
TEST_F(Banco389, RecordsFieldByField) {
    TituloMercantil t;
    t.EspecieDocumento = TEspecieDocumento::edRecibo;
    // These four amounts are set so that the test can show they are left out: positions 161-218 of
    // the detail are expected to be 58 zeros.
    t.ValorMoraJuros = V("1");
    t.ValorDesconto = V("1");
    t.ValorIOF = V("1");
    t.ValorAbatimento = V("1");
    // The same title goes in three times and is expected as three details, so the file has five
    // records and the trailer is number 000005.
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 5u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 4, "1234"}, {31, 15, "012345678000195"},
                    {46, 1, " "}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "389"},
                    {80, 15, "BANCANTIL      "}, {95, 6, "020424"}, {101, 281, Repetir(' ', 281)}, {382, 5, "01600"},
                    {387, 3, "   "}, {390, 5, "42   "}, {395, 6, "000001"}},
                   "header");
    // clang-format on
    const std::string digito = cobranca.Titulos[0].DigitoNossoNumero();
    // The check digit is taken from the title rather than written as a constant. It fills the
    // single position 77, so a longer or empty value would make the comparison of that field
    // meaningless; the assertion stops the test first.
    ASSERT_EQ(digito.size(), 1u);
    // clang-format off
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 4, "1234"}, {22, 7, "2345678"},
                    {29, 9, "001234567"}, {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 4, "5678"},
                    {67, 10, "0001234567"}, {77, 1, digito}, {78, 5, Repetir(' ', 5)}, {83, 15, "012345678000195"},
                    {98, 10, Repetir('0', 10)}, {108, 1, "1"}, {109, 2, "01"}, {111, 10, "SN-77     "},
                    {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "389"}, {143, 5, "00000"},
                    {148, 2, "03"}, {150, 1, "N"}, {151, 6, "010324"}, {157, 4, "0000"}, {161, 58, Repetir('0', 58)},
                    {219, 2, "01"}, {221, 14, "00012345678909"}, {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 42, Repetir(' ', 42)},
                    {394, 1, "1"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[3], 395, 6), "000004");
    // The trailer carries no totals, just the type, blanks and its own record number.
    ConferirCampos(r[4], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000005"}}, "trailer");
    TRegistros nada;
    // The foreign title is added after three valid ones, so the refusal depends on checking the
    // list to its end.
    cobranca.Titulos.Add(TituloDe("479"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Titulo não pertence ao banco 389 - Banco Mercantil Brasil");
}

// Pads a record with blanks to the 400 characters of this layout.
std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// A return header with the fields these tests rely on: the company name at 47, the bank at 77, the
// date at 95 and the file number, left-aligned, at 390.
std::string Header() {
    return Com(Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "389"), 95, "020424"), 390, "42   ");
}
// Several strings hold adjoining fields. The one at 18 is agency 1234, account 7654321 and the
// nine-digit code 001234567. The one at 215 is four amounts of thirteen digits: tax 0.02, rebate
// 3.00, discount 0.10 and amount paid 10.25. The amount at 280 has nine blanks before 0005, to
// show that blank filling is read like zeros and gives 0.05.
std::string Detalhe(const std::string& ocorrencia = "06") {
    std::string l = Com(Com(L("102"), 4, "12345678000195"), 18, "12347654321001234567");
    l = Com(Com(Com(l, 38, "SEU-9"), 67, "0001234567"), 109, ocorrencia + "020424");
    l = Com(Com(l, 153, "0000000001000"), 176, "0000000000150");
    l = Com(l, 215, "0000000000002" + std::string("0000000000300") + "0000000000010" + "0000000001025");
    return Com(Com(Com(l, 267, "0000000000025"), 280, "         0005"), 296, "030424");
}

TEST_F(Banco389, ReturnReadsTheDetails) {
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe(), L("9")}));
    // The layout stays as the fixture set it, even though the lines just read have 400 characters.
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "7654321");
    // Numbers used as identifiers keep their leading zeros, here and in the nosso número below,
    // because they are read as text.
    EXPECT_EQ(t.Cedente().CodigoCedente, "001234567");
    EXPECT_EQ(t.NossoNumero, "0001234567");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.ValorPago, V("10.25"));
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    // A blank file number is refused rather than read as zero. The message names the positions and
    // the property, and shows the blanks trimmed to an empty text. The file has no details, so the
    // error comes from the header.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Header(), 390, "     "), L("9")});
              }),
              "posições 390-394 (NumeroArquivo): '' não é um valor inteiro válido");
}

// Every field of the return detail from its own position.
TEST_F(Banco389, ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    // Puts a new value in one field after another and checks that the property follows. Record 1
    // is the detail and 0 the header, whose company name ends up in the title. The new values
    // differ from those of Detalhe(): the inscription type changes from 02 to 01, for instance, so
    // a field that isn't read at all is caught too.
    ConferirCamposLidos(
        {Header(), Detalhe(), L("9")},
        CamposArquivoHeader400(cobranca, 390, 5) +
            std::vector<CampoLido>{
                CAMPO_LIDO("detalhe", 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                CAMPO_LIDO("detalhe", 1, Cedente().NumeroCPFCGC, 4, "98765432000198", "98765432000198"),
                CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().CodigoAgencia, 18, "9876", "9876"),
                CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().NumeroConta, 22, "1765432", "1765432"),
                CAMPO_LIDO("detalhe", 1, Cedente().CodigoCedente, 29, "123456789", "123456789"),
                CAMPO_LIDO("detalhe", 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                CAMPO_LIDO("detalhe", 1, NossoNumero, 67, "9876543210", "9876543210"),
                CAMPO_LIDO("detalhe", 1, OcorrenciaOriginal, 109, "12", "12"),
                CAMPO_LIDO("detalhe", 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
                CAMPO_LIDO("detalhe", 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
                CAMPO_LIDO("detalhe", 1, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
                CAMPO_LIDO("detalhe", 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
                CAMPO_LIDO("detalhe", 1, ValorAbatimento, 228, "4000000000004", V("40000000000.04")),
                CAMPO_LIDO("detalhe", 1, ValorDesconto, 241, "5000000000005", V("50000000000.05")),
                CAMPO_LIDO("detalhe", 1, ValorPago, 254, "8000000000008", V("80000000000.08")),
                CAMPO_LIDO("detalhe", 1, ValorMoraJuros, 267, "6000000000006", V("60000000000.06")),
                CAMPO_LIDO("detalhe", 1, ValorOutrosCreditos, 280, "7000000000007", V("70000000000.07")),
                CAMPO_LIDO("detalhe", 1, DataCredito, 296, "311224", D(2024, 12, 31)),
                CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('N', 30, 'Z'), Marcado('N', 30, 'Z')),
            },
        [&](const TRegistros& r) -> const TkwTitulo& {
            // Reads into the fixture's collection and returns its first title; the reference lasts
            // until the next reading.
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

// One detail per code of the bank's occurrence table.
TEST_F(Banco389, ReturnKindsOfTheOccurrenceCodes) {
    // Detalhe is handed over as a function and receives each code in turn. Its default of "06"
    // doesn't apply in such a call, so the kind found depends on the code passed.
    ConferirOcorrencias(OcorrenciasUsuais400(), [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
        banco.LerRetorno(cobranca, Retorno400DeCodigos(Header(), codigos, Detalhe, L("9")));
        return cobranca.Titulos;
    });
}

// A title written and its detail returned as the bank answers it: the title read keeps its agency,
// account, nosso número, amount and dates.
TEST_F(Banco389, WrittenTitleReadsBack) {
    TituloMercantil t;
    // Seven digits, unlike the eight of TituloMercantil, so that nothing is cut on writing and the
    // account can come back equal.
    t.Cedente().ContaBancaria().NumeroConta = "7654321";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // r[1] is the detail, after the header. It is turned into an answer with occurrence 06, a
    // settlement, and put between a return header and a trailer.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), DetalheDevolvido400(r[1], "06"), L("9")}));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& lido = cobranca.Titulos[0];
    EXPECT_EQ(lido.Cedente().ContaBancaria().CodigoAgencia, t.Cedente().ContaBancaria().CodigoAgencia);
    EXPECT_EQ(lido.Cedente().ContaBancaria().NumeroConta, "7654321");
    // The title's seven digits fill ten positions, so 1234567 comes back as 0001234567 and not as
    // it was sent.
    EXPECT_EQ(lido.NossoNumero, "000" + t.NossoNumero);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    // In the answer built here both the occurrence and the credit fall on the due date of the
    // title sent.
    EXPECT_EQ(lido.DataOcorrencia, t.DataVencimento);
    EXPECT_EQ(lido.DataCredito, t.DataVencimento);
}

}  // namespace
