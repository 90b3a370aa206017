// Banco Real CNAB 400: records field by field, the movement and species codes, the protest days,
// the return read back, a written title keeping its nosso número.
#include "boleto/bancos/kwCob275.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Base title for the Banco Real tests, which change single fields and take the rest from TituloDe,
// such as the due date 31/03/2024 and the nosso número 1234567. The literals expected in the
// records rest on these values, so a change here shifts several of them at once.
struct TituloReal : TituloDe {
    TituloReal() : TituloDe("275") {
        Cedente().NumeroCPFCGC = "12345678000195";
        // The field for this CPF has 14 positions: 12345678909 is expected as 12345678900009, with
        // three zeros between the first nine digits and the two check digits.
        Sacado.NumeroCPFCGC = "12345678909";
        Carteira = "20";
        ValorDocumento = V("10");
    }
};

// GoogleTest builds a new fixture for each test, so titles, layout and file number left in
// cobranca by one test do not reach the next.
class Banco275 : public BancoTeste<TkwBanco275, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco275, RecordsFieldByField) {
    TituloReal t;
    // Five days after the due date of 31/03/2024, expected at 157-158 as "5 ", left-aligned with a
    // blank and not as "05".
    t.DataProtesto = D(2024, 4, 5);
    // A third decimal checks the cut to cents: 0.333 has to come out as 33 in the twelve digits at
    // 162.
    t.ValorMoraJuros = V("0.333");
    t.ValorAbatimento = V("1");
    cobranca.Titulos.Add(t);
    TituloReal outro;
    // Differs from the first title's 10.00 so that the trailer has a real sum to show: 10.00 +
    // 2.50 = 12.50, written as 1250.
    outro.ValorDocumento = V("2.50");
    outro.Cedente().TipoInscricao = TTipoInscricao::tiPessoaFisica;
    outro.Cedente().NumeroCPFCGC = "98765432100";
    outro.TipoOcorrencia = TTipoOcorrencia::toRemessaConcederDesconto;
    outro.EspecieDocumento = TEspecieDocumento::edCheque;
    // Three days after the due date, which gives "00" at 157 although a protest date is set,
    // unlike the five days of the first title.
    outro.DataProtesto = D(2024, 4, 3);
    outro.DataDesconto = D(2024, 3, 20);
    cobranca.Titulos.Add(outro);
    const TRegistros r = Gerar();
    // ASSERT ends the test here on a wrong count, because r[3] would otherwise be read past the
    // end. Four records are a header, two details and a trailer.
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 1, "0"}, {2, 25, "1REMESSA01COBRANCA       "}, {27, 1, "0"}, {28, 4, "1234"}, {32, 1, "0"},
                    {33, 7, "0098765"}, {40, 7, Repetir(' ', 7)}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "},
                    {77, 3, "275"}, {80, 15, "BANCO REAL S.A."}, {95, 6, "020424"}, {101, 8, "01600BPI"},
                    {109, 286, Repetir(' ', 286)}, {395, 6, "000001"}},
                   "header");
    // Each entry is position counted from 1, length and expected text. The entries follow on
    // without a gap from 1 to 400, so a field that moves or changes width shows up in its
    // neighbours as well.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 1, "0"}, {19, 4, "1234"},
                    {23, 1, "0"}, {24, 7, "0098765"}, {31, 7, Repetir(' ', 7)}, {38, 25, "SN-77" + Repetir(' ', 20)},
                    {63, 2, "00"}, {65, 7, "1234567"}, {72, 4, "0000"}, {76, 13, Repetir('0', 13)},
                    {89, 7, Repetir(' ', 7)}, {96, 9, Repetir('0', 9)}, {105, 3, "   "}, {108, 1, "0"},
                    {109, 2, "01"}, {111, 10, "SN-77     "}, {121, 6, "310324"}, {127, 13, "0000000001000"},
                    {140, 3, "275"}, {143, 5, "00000"}, {148, 2, "01"}, {150, 1, "N"}, {151, 6, "010324"},
                    {157, 2, "5 "}, {159, 2, "  "}, {161, 1, "0"}, {162, 12, "000000000033"}, {174, 6, "999999"},
                    {180, 13, Repetir('0', 13)}, {193, 13, Repetir('0', 13)}, {206, 13, "0000000000100"},
                    {219, 2, "01"}, {221, 14, "12345678900009"}, {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 40, Repetir(' ', 40)},
                    {392, 1, "0"}, {393, 2, "07"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 2, 16), "0198765432100000");
    EXPECT_EQ(Copia(r[2], 109, 2), "17");
    EXPECT_EQ(Copia(r[2], 148, 2), "99");
    EXPECT_EQ(Copia(r[2], 157, 2), "00");
    // With a discount date the field at 174 holds that date; the first title has none and is
    // expected to show 999999 there.
    EXPECT_EQ(Copia(r[2], 174, 6), "200324");
    // The second field counts the titles (2), while the last one is the record's own sequence
    // number (4), which counts header and trailer too.
    ConferirCampos(
        r[3], 400,
        {{1, 1, "9"}, {2, 6, "000002"}, {8, 13, "0000000001250"}, {21, 374, Repetir(' ', 374)}, {395, 6, "000004"}},
        "trailer");
}

TEST_F(Banco275, ProtestDaysAndRefusals) {
    // The due date is 31/03/2024, so 30 April gives 30 days. 3 April gives three days and is
    // written "00", the same as an empty date.
    const std::pair<platform::Date, std::string> casos[] = {
        {D(2024, 4, 30), "30"}, {D(2024, 4, 3), "00"}, {kDataVazia, "00"}};
    for (const auto& [data, dias] : casos) {
        TituloReal t;
        t.DataProtesto = data;
        // Without the clear, record 1 would still be the title of the first pass and the later
        // cases would check the wrong date.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        EXPECT_EQ(Copia(Gerar()[1], 157, 2), dias);
    }
    // Shared by the three refused calls below, so that the final check covers them all.
    TRegistros r;
    TituloReal dispensar;
    dispensar.TipoOcorrencia = TTipoOcorrencia::toRemessaDispensarJuros;
    // The last title of the loop is still in the list, so the refused occurrence comes second,
    // after a title that is valid.
    cobranca.Titulos.Add(dispensar);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Ocorrência de remessa inválida ou não disponível para o banco 275 - Banco Real S.A.");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloReal());
    // The title of another bank follows a valid one, which shows that the check goes beyond the
    // first title.
    cobranca.Titulos.Add(TituloDe("021"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 275 - Banco Real S.A.");
    // The title of bank 021 is still in the list, yet the layout message is expected: the layout
    // is checked before the titles.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "CNAB400 é o único layout de cobrança disponível para o banco 275 - Banco Real S.A.");
    // A refused remittance leaves the output empty, even where a valid title stood before the
    // refused one.
    EXPECT_TRUE(r.empty());
}

std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// Com overlays text at a position counted from 1. The last piece starts at 95: six digits of date,
// eight blanks, then 57 at 109-110, which is read as the file number.
std::string Header() {
    return Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "275"), 95, "020424        57");
}
// A detail as the bank's return layout gives it, field by field: the title's number at 47-57 and
// its parcel at 58-59, the occurrence at 109-110 with the payment date, the amount charged at
// 254-266, blanks at 183-240 and 280-292.
std::string Detalhe(const std::string& numero = "00001234567", const std::string& ocorrencia = "06",
                    const std::string& cobrado = "0000000001025") {
    // The text at 19 covers two fields: agency 1234 at 19-22, a blank at 23 and account 0098765 at
    // 24-30.
    std::string l = Com(Com(L("102"), 4, "12345678000195"), 19, "1234 0098765");
    // numero has to be 11 characters long and ocorrencia 2, otherwise the parcel "01" or the date
    // at 111 lands in the wrong place.
    l = Com(Com(l, 47, numero + "01"), 108, "0" + ocorrencia + "020424");
    l = Com(Com(l, 153, "0000000001000"), 183, Repetir(' ', 58));
    // Three amounts of 13 digits in a row: discount at 241, amount charged at 254, interest at
    // 267. A cobrado of another length would shift the interest.
    l = Com(Com(l, 241, "0000000000010" + cobrado + "0000000000025"), 280, Repetir(' ', 13));
    return Com(l, 296, "030424");
}

TEST_F(Banco275, ReturnReadsTheDetails) {
    // Two records of type 9 close the file, and neither may become a title: the three details give
    // a count of 3.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe(), Detalhe("00007654321", "06", "0000000002000"),
                                            Detalhe("00001111111", "02", "0000000000000"), L("9"), L("9")}));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "0098765");
    EXPECT_EQ(t.Cedente().CodigoCedente, "0098765");
    EXPECT_EQ(t.NossoNumero, "00001234567");
    EXPECT_EQ(t.ParcelaNossonumero, 1);
    EXPECT_EQ(t.Carteira, "0");
    EXPECT_EQ(t.SeuNumero, "");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    // Taken from its own field and not worked out from the others: 10.00 - 0.10 + 0.25 would give
    // 10.15.
    EXPECT_EQ(t.ValorPago, V("10.25"));
    EXPECT_EQ(t.ValorIOF, V("0"));
    EXPECT_EQ(t.ValorAbatimento, V("0"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0"));
    const TkwTitulo& segundo = cobranca.Titulos[1];
    EXPECT_EQ(segundo.NossoNumero, "00007654321");
    EXPECT_EQ(segundo.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(segundo.ValorPago, V("20"));
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(cobranca.Titulos[2].ValorPago, V("0"));

    // Set for the refusal further down, whose message starts with the file name.
    cobranca.NomeArquivo = "r.ret";
    // The second record has 400 characters, so it is the length of the first one that decides. The
    // layout, CNAB 400 after the good read above, falls back to laOutro.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {std::string(240, ' '), L("9")});
              }),
              "Tamanho de registro diferente de 400 bytes. Tamanho = 240 bytes");
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laOutro);
    // REMESSA has as many letters as RETORNO and replaces it exactly at 3-9, leaving the rest of
    // the header valid.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Header(), 3, "REMESSA"), L("9")});
              }),
              "r.ret não é um arquivo de retorno de cobrança");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Header(), 77, "021"), L("9")});
              }),
              "Este não é um retorno de cobrança do banco 275 - Banco Real S.A.");
}

// The codes of the return with the kinds most CNAB 400 returns give them.
TEST_F(Banco275, ReturnKindsOfTheOccurrenceCodes) {
    // The callback writes a return with the given codes, reads it and hands back the fixture's own
    // list by reference, so the result holds until the next read.
    ConferirOcorrencias(OcorrenciasUsuais400(), [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
        // Adapts Detalhe, whose first parameter is the title's number, to a builder that takes the
        // occurrence code alone.
        const auto detalhe = [](const std::string& c) { return Detalhe("00001234567", c); };
        banco.LerRetorno(cobranca, Retorno400DeCodigos(Header(), codigos, detalhe, L("9")));
        return cobranca.Titulos;
    });
}

// Every field of the return at the bank's position.
TEST_F(Banco275, ReturnFieldPositions) {
    using enum TTipoInscricao;
    const char* d = "detalhe";
    // Each entry gives the record's index, the title's field, the position, the text put there and
    // the value expected. Amounts such as 1000000000001 have a non-zero digit at both ends, so a
    // read that is one position off or one digit short changes the result. The account at 24 is
    // listed twice because it fills both NumeroConta and CodigoCedente.
    ConferirCamposLidos({Header(), Detalhe(), L("9")},
                        {
                            CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('C', 30, 'Z'), Marcado('C', 30, 'Z')),
                            CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                            CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, "98765432000198", "98765432000198"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 19, "9876", "9876"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().NumeroConta, 24, "7654321", "7654321"),
                            CAMPO_LIDO(d, 1, Cedente().CodigoCedente, 24, "7654321", "7654321"),
                            CAMPO_LIDO(d, 1, NossoNumero, 47, "98765432109", "98765432109"),
                            CAMPO_LIDO(d, 1, ParcelaNossonumero, 58, "07", 7),
                            CAMPO_LIDO(d, 1, Carteira, 108, "9", "9"),
                            CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "12", "12"),
                            CAMPO_LIDO(d, 1, DataOcorrencia, 111, "150324", D(2024, 3, 15)),
                            CAMPO_LIDO(d, 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
                            CAMPO_LIDO(d, 1, ValorDesconto, 241, "6000000000006", V("60000000000.06")),
                            CAMPO_LIDO(d, 1, ValorPago, 254, "7000000000007", V("70000000000.07")),
                            CAMPO_LIDO(d, 1, ValorMoraJuros, 267, "8000000000008", V("80000000000.08")),
                            CAMPO_LIDO(d, 1, DataCredito, 296, "110412", D(2012, 4, 11)),
                        },
                        [&](const TRegistros& r) -> const TkwTitulo& {
                            banco.LerRetorno(cobranca, r);
                            return cobranca.Titulos[0];
                        });
}

// A title written and its detail returned as the bank answers it: the title read keeps its agency,
// account, nosso número, amount and dates.
TEST_F(Banco275, WrittenTitleReadsBack) {
    TituloReal t;
    cobranca.Titulos.Add(t);
    // The number is written at 65-71 but read from 47, so it has to be moved by hand: four zeros,
    // the seven digits and "00" as the parcel fill 47-59.
    const TRegistros r = Gerar();
    // The bank gives the title's number, with the zeros of its field, at 47-57.
    const std::string devolvido = Com(DetalheDevolvido400(r[1], "06"), 47, "0000" + Copia(r[1], 65, 7) + "00");
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), devolvido, L("9")}));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& lido = cobranca.Titulos[0];
    EXPECT_EQ(lido.Cedente().ContaBancaria().CodigoAgencia, t.Cedente().ContaBancaria().CodigoAgencia);
    // The five-digit account was written into seven positions, and reading keeps the two leading
    // zeros instead of restoring the original text.
    EXPECT_EQ(lido.Cedente().ContaBancaria().NumeroConta, "00" + t.Cedente().ContaBancaria().NumeroConta);
    EXPECT_EQ(lido.NossoNumero, "0000" + t.NossoNumero);
    EXPECT_EQ(lido.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    // The returned detail carries the due date as both occurrence and credit date, hence the same
    // expected value twice.
    EXPECT_EQ(lido.DataOcorrencia, t.DataVencimento);
    EXPECT_EQ(lido.DataCredito, t.DataVencimento);
}

}  // namespace
