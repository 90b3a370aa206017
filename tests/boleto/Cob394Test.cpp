// BMC CNAB 400: records field by field, the codes, the return read back with the bank's own
// numbering of its occurrence texts and its free-text rejections.
#include "boleto/bancos/kwCob394.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// The short number shows the filling on the right: 12345 becomes 12345000000000 in the fourteen
// positions from 63. The processing date of 1 April is the day found in the file header, 010424,
// and the round value of 10 makes the trailer's total easy to follow.
struct TituloBmc : TituloDe {
    TituloBmc() : TituloDe("394") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Carteira = "1";
        NossoNumero = "12345";
        DataProcessamento = D(2024, 4, 1);
        ValorDocumento = V("10");
    }
};

class Banco394 : public BancoTeste<TkwBanco394, TLayoutArquivo::laCNAB400> {
protected:
    // The number 12 is written twice in different widths: 000012 at 109 of the header and 012 at
    // 392 of the trailer.
    Banco394() { cobranca.NumeroArquivo = 12; }
};

// Uses two titles with different values and commands, so that the command code, the record number
// and the trailer's sum can't be right by repeating the first title.
TEST_F(Banco394, RecordsFieldByField) {
    TituloBmc t;
    // The command to grant a discount goes out as 18. The discount's date and amount follow at 174
    // and 180, as 250324 and 100 cents.
    t.TipoOcorrencia = TTipoOcorrencia::toRemessaConcederDesconto;
    t.DataDesconto = D(2024, 3, 25);
    t.ValorDesconto = V("1");
    t.ValorIOF = V("0.02");
    cobranca.Titulos.Add(t);
    TituloBmc outro;
    // The second value feeds the trailer: 10.00 + 5.50 = 15.50, written as 0000000001550, next to
    // a count of two titles and not of four records.
    outro.ValorDocumento = V("5.50");
    outro.TipoOcorrencia = TTipoOcorrencia::toRemessaCancelarInstrucaoProtesto;
    cobranca.Titulos.Add(outro);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 20, "123456" + Repetir(' ', 14)},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "394"}, {80, 15, "BMC" + Repetir(' ', 12)},
                    {95, 6, "010424"}, {101, 5, "01600"}, {106, 3, "BPI"}, {109, 6, "000012"},
                    {115, 280, Repetir(' ', 280)}, {395, 6, "000001"}},
                   "header");
    // Two references of the title travel separately: SN-77 in the 25 positions from 38 and
    // NF1234/1 in the ten from 111. The postal code has eight positions and is cut to 01310-10,
    // its hyphen taking one of them.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 20, "123456" + Repetir(' ', 14)},
                    {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 14, "12345000000000"}, {77, 31, Repetir(' ', 31)},
                    {108, 1, "1"}, {109, 2, "18"}, {111, 10, "NF1234/1  "}, {121, 6, "310324"},
                    {127, 13, "0000000001000"}, {140, 3, "394"}, {143, 5, "00000"}, {148, 2, "01"}, {150, 1, "N"},
                    {151, 6, "010324"}, {157, 4, "0000"}, {161, 13, Repetir('0', 13)}, {174, 6, "250324"},
                    {180, 13, "0000000000100"}, {193, 13, "0000000000002"}, {206, 13, Repetir('0', 13)},
                    {219, 2, "01"}, {221, 14, "00012345678909"}, {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 40, Repetir(' ', 40)},
                    {392, 1, " "}, {393, 1, " "}, {394, 1, "9"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 109, 2), "10");
    // The record number counts from the header, so the second title is 000003.
    EXPECT_EQ(Copia(r[2], 395, 6), "000003");
    // clang-format off
    ConferirCampos(r[3], 400,
                   {{1, 2, "91"}, {3, 8, "00000002"}, {11, 13, "0000000001550"}, {24, 368, Repetir(' ', 368)},
                    {392, 3, "012"}, {395, 6, "000004"}},
                   "trailer");
    // clang-format on
}

TEST_F(Banco394, CodesWithoutATableEntryAndRefusals) {
    TituloBmc debitar;
    debitar.TipoOcorrencia = TTipoOcorrencia::toRemessaDebitarEmConta;
    cobranca.Titulos.Add(debitar);
    TRegistros nada;
    // A command the layout has no code for fails, naming the title, rather than go out as "00".
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Ocorrência inválida em remessa - Nosso número: 12345 / Seu número: SN-77");
    // The title refused above must go first, or its occurrence would be reported again in place of
    // the foreign bank.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloBmc());
    // Again the valid title comes before the foreign one, so a check of the first title alone
    // wouldn't be enough.
    cobranca.Titulos.Add(TituloDe("237"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Titulo não pertence ao banco 394 - BMC");
}

// Pads a record with blanks to 400 characters, so a detail needs just the fields under test.
std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// The file number at 109 has two blanks and two zeros before its digits and must still be read as
// 42.
std::string Header() {
    return Com(Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "394"), 95, "020424"), 109, "  0042");
}
// The occurrence goes at 109, between the 1 at 108 and the date at 111, and must have two
// characters or the date moves. At 169 come agency 1234 and the account digit 7. The reason is
// free text from 302, where the reader takes fifty characters.
std::string Detalhe(const std::string& ocorrencia, const std::string& motivo) {
    std::string l = Com(Com(L("102"), 4, "12345678000195"), 38, "SEU-9");
    l = Com(Com(l, 63, "12345000000000"), 108, "1" + ocorrencia + "020424NF-1");
    l = Com(Com(l, 153, "0000000001000"), 169, "12347");
    l = Com(Com(l, 176, "0000000000150"), 215, "0000000000002" + std::string("0000000000300") + "0000000000010");
    l = Com(Com(l, 267, "0000000000025"), 280, "         0005");
    return Com(l, 302, motivo);
}

// Reads two details, one with a reason and an occurrence that has a text, the other with neither,
// to see that the second takes nothing from the first.
TEST_F(Banco394, ReturnReadsTheDetails) {
    const std::string motivo = "NOSSO NUMERO INVALIDO";
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe("49", motivo), Detalhe("47", Repetir(' ', 50)), L("9")}));
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.NossoNumero, "12345000000000");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "7");
    // The number inside the text isn't the code received: occurrence 49 gives the text numbered
    // 47. Nobody should look up the description by its leading number.
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "47-Pedido de baixa acatado");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    // The reason has 21 characters and is kept with the 29 blanks that complete its fifty
    // positions; the description is the same text, with no table between.
    EXPECT_EQ(t.MotivoRejeicaoComando, motivo + Repetir(' ', 29));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, t.MotivoRejeicaoComando);
    const TkwTitulo& sem = cobranca.Titulos[1];
    // Occurrence 47 has no text, although a text numbered 47 exists, and it must come back empty,
    // not as an error. Its reason stays as fifty blanks.
    EXPECT_EQ(sem.DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(sem.TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(sem.MotivoRejeicaoComando, Repetir(' ', 50));
    // The lookup is called without a collection. Code 99 gives the text numbered 59, while for 46
    // the code and the number in the text agree, so the shift between them isn't the same
    // throughout the table.
    EXPECT_EQ(TkwBanco394::VerificaOcorrenciaOriginal("99"), "59-Outros");
    EXPECT_EQ(TkwBanco394::VerificaOcorrenciaOriginal("46"), "46-Baixa por ter sido protestado");
    // The bank is checked in the header, so a file of just header and trailer is enough to be
    // refused.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Header(), 77, "422"), L("9")});
              }),
              "Este não é um retorno de cobrança do banco 394 - BMC");
}

// The bank's own fields of the return detail and the amounts it reads as most banks of the layout,
// each from its own position (the frame's are proven with Safra's); the reason is its own text.
TEST_F(Banco394, ReturnFieldsAtTheirPositions) {
    const std::string d = "detalhe";
    // Each field is changed in record 1, the detail, and read back. The agency A--Z and the digit
    // X aren't numbers, which proves that both are copied as text. The reason appears twice
    // because one stretch of the record feeds two properties. The shared amounts are added at the
    // end for the same record.
    ConferirCamposLidos(
        {Header(), Detalhe("06", "MOTIVO"), L("9")},
        std::vector<CampoLido>{
            CAMPO_LIDO(d, 1, NossoNumero, 63, Marcado('N', 14, 'Z'), Marcado('N', 14, 'Z')),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 169, "A--Z", "A--Z"),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 173, "X", "X"),
            CAMPO_LIDO(d, 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 302, Marcado('M', 50, 'Z'), Marcado('M', 50, 'Z')),
            CAMPO_LIDO(d, 1, DescricaoMotivoRejeicaoComando, 302, Marcado('M', 50, 'Z'), Marcado('M', 50, 'Z')),
        } + CamposValores400(1),
        [&](const TRegistros& r) -> const TkwTitulo& {
            // A fresh reading for every changed record, so the value checked comes from that
            // record and not from the one before.
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

}  // namespace
