// BICBANCO and BCN CNAB 400: records field by field, the codes, the returns read back on the Safra
// frame with each bank's own texts.
#include "boleto/bancos/kwCob291.h"
#include "boleto/bancos/kwCob320.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Title shared by the tests of both banks, which differ in how they write it. The nosso número 123
// becomes "12300000" at 63 for bank 320 and "123" padded with blanks at 75 for bank 291; the code
// 4321 is right-aligned in the records of bank 320 and does not appear in those of bank 291.
struct TituloDoBanco : TituloDe {
    explicit TituloDoBanco(const std::string& banco) : TituloDe(banco) {
        Cedente().NumeroCPFCGC = "12345678000195";
        Cedente().CodigoCedente = "4321";
        Sacado.NumeroCPFCGC = "12345678909";
        // Two characters for a field of one: the details of both banks are expected to hold just
        // the "1" at 108.
        Carteira = "1X";
        NossoNumero = "123";
        // Both headers are expected to show this day, 010424, at 95.
        DataProcessamento = D(2024, 4, 1);
    }
};

class Banco320 : public BancoTeste<TkwBanco320, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco320, RecordsFieldByField) {
    TituloDoBanco t("320");
    // The first title gives occurrence 09 and species 10, the second 11 and 00, so that the two
    // details cover different branches of the code tables.
    t.TipoOcorrencia = TTipoOcorrencia::toRemessaProtestar;
    t.EspecieDocumento = TEspecieDocumento::edLetraCambio;
    // Expected as 41 cents in the 13 digits at 161.
    t.ValorMoraJuros = V("0.41");
    cobranca.Titulos.Add(t);
    TituloDoBanco cheque("320");
    cheque.EspecieDocumento = TEspecieDocumento::edCheque;
    cheque.TipoOcorrencia = TTipoOcorrencia::toRemessaDispensarJuros;
    cobranca.Titulos.Add(cheque);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 10, "      4321"}, {37, 10, Repetir(' ', 10)},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "320"}, {80, 15, "BIC BANCO      "},
                    {95, 6, "010424"}, {101, 5, "01600"}, {106, 3, "BPI"}, {109, 7, "0000000"},
                    {116, 279, Repetir(' ', 279)}, {395, 6, "000001"}},
                   "header");
    // The fields join up from 1 to 400, blanks and zeros included. Here the payer's CPF is padded
    // with zeros on the left, 00012345678909, and the code 4321 with blanks on the left.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 10, "      4321"},
                    {28, 10, Repetir(' ', 10)}, {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 8, "12300000"},
                    {71, 37, Repetir(' ', 37)}, {108, 1, "1"}, {109, 2, "09"}, {111, 10, "NF1234/1  "},
                    {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "320"}, {143, 5, "00000"},
                    {148, 2, "10"}, {150, 1, "N"}, {151, 6, "010324"}, {157, 4, "0000"}, {161, 13, "0000000000041"},
                    {174, 6, "000000"}, {180, 39, Repetir('0', 39)}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 40, Repetir(' ', 40)},
                    {392, 2, "00"}, {394, 1, "9"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 109, 2), "11");
    EXPECT_EQ(Copia(r[2], 148, 2), "00");
    // The trailer has neither count nor total: between the type and the sequence number it is
    // blank.
    ConferirCampos(r[3], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000004"}}, "trailer");
    TRegistros nada;
    // Added after two valid titles, so the bank of later titles has to be checked as well.
    cobranca.Titulos.Add(TituloDe("291"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Titulo não pertence ao banco 320 - BICBANCO");
    // The title of bank 291 is still in the list, but the layout is checked first and gives the
    // message.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Geração de arquivo remessa não está disponível para o banco 320 - BICBANCO");
}

std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// The position of the file number is a parameter because the banks differ: 109 for bank 320, 389
// for bank 291. The year 70 in the date tests the century, as it has to be read as 1970 while 24
// elsewhere is 2024.
std::string Header(const std::string& banco, int posNumero, const std::string& numero) {
    return Com(Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, banco), 95, "020470"), posNumero, numero);
}
// Detail laid out for bank 320, which the tests of bank 291 overlay with that bank's own fields.
// Two amounts keep other positions there: charges at 176 here and at 202 for bank 291.
std::string Detalhe(const std::string& ocorrencia) {
    std::string l = Com(Com(L("102"), 4, "12345678000195"), 38, "SEU-9");
    // The text at 108 runs through several fields: "1", the two digits of the occurrence, the date
    // at 111-116 and NF-1 from 117. The 15 at 135 is the reason for rejection.
    l = Com(Com(Com(l, 63, "12300000"), 108, "1" + ocorrencia + "020424NF-1"), 135, "15");
    // The 12347 at 169 is two fields, the agency 1234 and one digit at 173 that is read into
    // DigitoConta.
    l = Com(Com(l, 153, "0000000001000"), 169, "12347");
    // Three amounts of 13 digits from 215, 228 and 241: 0.02, 3.00 and 0.10. One of the literals
    // has to be a std::string, since two plain literals cannot be joined with +.
    l = Com(Com(l, 176, "0000000000150"), 215, "0000000000002" + std::string("0000000000300") + "0000000000010");
    // Nine blanks before 0005 fill the 13 positions at 280, and the amount still has to be read as
    // 0.05.
    return Com(Com(l, 267, "0000000000025"), 280, "         0005");
}

TEST_F(Banco320, ReturnReadsTheDetails) {
    // The file number comes with blanks in front, "   0057", and has to be read as 57.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header("320", 109, "   0057"), Detalhe("06"), Detalhe("21"), L("9")}));
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(1970, 4, 2));
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.NossoNumero, "12300000");
    // "06" is a liquidation, as the bank's own text says.
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-LIQUIDAÇÃO NORMAL");
    EXPECT_EQ(t.MotivoRejeicaoComando, "15");
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "15-Erro digito nosso número");
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    // The detail has a single date, the one at 111, so the credit date has to follow the
    // occurrence date.
    EXPECT_EQ(t.DataCredito, D(2024, 4, 2));
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    // "21", a transfer of beneficiary in the frame's table, is no liquidation.
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    // A code without a text of its own gives an empty description, not the bare code or an error.
    EXPECT_EQ(cobranca.Titulos[1].DescricaoOcorrenciaOriginal, "");
    // A blank reason gives an empty text, so a detail without rejection can be read.
    EXPECT_EQ(TkwBanco320::VeriRejeicao("  "), "");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {std::string(240, ' '), std::string(240, ' ')});
              }),
              "Tamanho de registro inválido: 240");
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laOutro);
    // Only the bank code is wrong here: the file number stands where bank 320 expects it.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Header("291", 109, "   0057"), L("9")});
              }),
              "Este não é um retorno de cobrança do banco 320 - BICBANCO");
}

// The bank's own fields of the return detail and the amounts it reads as most banks of the layout,
// each from its own position (the frame's are proven with Safra's).
TEST_F(Banco320, ReturnFieldsAtTheirPositions) {
    const std::string d = "detalhe";
    // The vector type is written out because a bare list in braces cannot be an operand of +,
    // which appends the shared amount fields. The reason at 135 fills two fields, the code and its
    // text; the base detail has 15 there, so 16 proves a fresh read. A--Z shows that the agency is
    // kept as text.
    ConferirCamposLidos({Header("320", 109, "0000012"), Detalhe("06"), L("9")},
                        std::vector<CampoLido>{
                            CAMPO_LIDO(d, 1, NossoNumero, 63, Marcado('N', 8, 'Z'), Marcado('N', 8, 'Z')),
                            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 135, "16", "16"),
                            CAMPO_LIDO(d, 1, DescricaoMotivoRejeicaoComando, 135, "16", "16-Título vencido"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 169, "A--Z", "A--Z"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 173, "X", "X"),
                            CAMPO_LIDO(d, 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
                        } + CamposValores400(1),
                        [&](const TRegistros& r) -> const TkwTitulo& {
                            banco.LerRetorno(cobranca, r);
                            return cobranca.Titulos[0];
                        });
}

class Banco291 : public BancoTeste<TkwBanco291, TLayoutArquivo::laCNAB400> {
protected:
    // Bank 291 writes the file number in its header, so it needs a known value: 000012 at 389.
    Banco291() { cobranca.NumeroArquivo = 12; }
};

TEST_F(Banco291, RecordsFieldByField) {
    TituloDoBanco t("291");
    t.EspecieDocumento = TEspecieDocumento::edOutros;
    // Seven digits for a field of six: header and detail are both expected to hold 987654, the
    // last six, so the leading 1 is dropped.
    t.Cedente().ContaBancaria().NumeroConta = "1987654";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 3u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 10, Repetir(' ', 10)}, {37, 2, "34"},
                    {39, 1, "5"}, {40, 6, "987654"}, {46, 1, "4"}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "},
                    {77, 3, "291"}, {80, 15, "BCN" + Repetir(' ', 12)}, {95, 6, "010424"}, {101, 5, "01600"},
                    {106, 3, "BPI"}, {109, 280, Repetir(' ', 280)}, {389, 6, "000012"}, {395, 6, "000001"}},
                   "header");
    // The ten positions at 18, which hold 4321 for bank 320, are blank here, and the agency and
    // account follow at 28-37. The nosso número is left-aligned at 75 with blanks behind it.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 10, Repetir(' ', 10)}, {28, 2, "34"},
                    {30, 1, "5"}, {31, 6, "987654"}, {37, 1, "4"}, {38, 25, "SN-77" + Repetir(' ', 20)},
                    {63, 12, Repetir(' ', 12)}, {75, 8, "123     "}, {83, 25, Repetir(' ', 25)}, {108, 1, "1"},
                    {109, 2, "01"}, {111, 10, "NF1234/1  "}, {121, 6, "310324"}, {127, 13, "0000000123456"},
                    {140, 3, "291"}, {143, 5, "00000"}, {148, 2, "07"}, {150, 1, "N"}, {151, 6, "010324"},
                    {157, 4, "0000"}, {161, 13, Repetir('0', 13)}, {174, 6, "000000"}, {180, 39, Repetir('0', 39)},
                    {219, 2, "01"}, {221, 14, "00012345678909"}, {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 43, Repetir(' ', 43)},
                    {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000003"}}, "trailer");
}

TEST_F(Banco291, ReturnReadsTheDetails) {
    // Puts the fields of bank 291 at their own positions: nosso número at 139, charges of 1.75 at
    // 202 and the reasons at 299, two digits each, here 02 and 09.
    std::string d = Com(Com(Com(Detalhe("06"), 139, "00000123"), 202, "0000000000175"), 299, "0209      ");
    // The X's cover the positions from which bank 320 reads the nosso número and the charges. A
    // read from there would give X's or fail to convert, not 00000123 and 1.75.
    d = Com(Com(d, 63, "XXXXXXXX"), 176, "XXXXXXXXXXXXX");
    // This detail still has 15 at 135, the reason field of bank 320, but blanks at 299. Its empty
    // description shows that 135 is not used for bank 291.
    std::string sem = Com(Com(Detalhe("07"), 202, "0000000000175"), 299, Repetir(' ', 10));
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header("291", 389, "000012"), d, sem, L("9")}));
    EXPECT_EQ(cobranca.NumeroArquivo, 12);
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.NossoNumero, "00000123");
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.75"));
    // The raw field is kept whole, with both codes and the trailing blanks, while the description
    // names a single code.
    EXPECT_EQ(t.MotivoRejeicaoComando, "0209      ");
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "09-Espécie de título inválido");
    // "06" is a liquidation, as the bank's own text says.
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquidação Normal");
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(cobranca.Titulos[1].DescricaoMotivoRejeicaoComando, "");
    // Occurrence 07 has no text here, so the description stays empty, unlike 06 above.
    EXPECT_EQ(cobranca.Titulos[1].DescricaoOcorrenciaOriginal, "");
    // A code the table lacks leaves the text of the codes before it.
    EXPECT_EQ(TkwBanco291::VeriRejeicao("0811      "), "08-Valor do título inválido");
    // Blanks are skipped, but a pair that is neither blank nor a number raises the conversion
    // error, which quotes the pair.
    EXPECT_EQ(Falha([&] { TkwBanco291::VeriRejeicao("0X"); }), "'0X' não é um valor inteiro válido");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Header("320", 389, "000012"), L("9")});
              }),
              "Este não é um retorno de cobrança do banco 291 - BCN");
}

// The bank's own fields of the return detail, each from its own position, where they stand apart
// from bank 320's; of the reasons, the last known code gives the text.
TEST_F(Banco291, ReturnFieldsAtTheirPositions) {
    const std::string d = "detalhe";
    // Reason 1600000008 is read in pairs as 16, 00, 00, 00 and 08, and the text is that of 08,
    // although 16 comes first. The two entries at 299 check the raw field and the text made from
    // it. The base detail has no nosso número at 139, so the value expected there can come from
    // nothing but the text placed by the test.
    ConferirCamposLidos(
        {Header("291", 389, "000012"), Com(Com(Detalhe("06"), 202, "0000000000175"), 299, "0209      "), L("9")},
        {
            CAMPO_LIDO(d, 1, NossoNumero, 139, Marcado('N', 8, 'Z'), Marcado('N', 8, 'Z')),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 169, "A--Z", "A--Z"),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 173, "X", "X"),
            CAMPO_LIDO(d, 1, ValorDespesaCobranca, 202, "2000000000002", V("20000000000.02")),
            CAMPO_LIDO(d, 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
            CAMPO_LIDO(d, 1, ValorAbatimento, 228, "5000000000005", V("50000000000.05")),
            CAMPO_LIDO(d, 1, ValorOutrosCreditos, 280, "8000000000008", V("80000000000.08")),
            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 299, "1600000008", "1600000008"),
            CAMPO_LIDO(d, 1, DescricaoMotivoRejeicaoComando, 299, "1600000008", "08-Valor do título inválido"),
        },
        [&](const TRegistros& r) -> const TkwTitulo& {
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

}  // namespace
