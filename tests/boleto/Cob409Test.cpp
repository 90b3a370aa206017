// Unibanco CNAB 400: records field by field, the instruction text, the codes, the return read back.
#include "boleto/bancos/kwCob409.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Agency, account and number are short so that the filling shows: account 1234 goes out as 001234
// in the header but as 123400 in the detail, and number 123 as 12300000000. DataProcessamento
// supplies the header date, 010424.
struct TituloUnibanco : TituloDe {
    TituloUnibanco() : TituloDe("409") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Carteira = "4";
        NossoNumero = "123";
        Cedente().ContaBancaria().CodigoAgencia = "123";
        Cedente().ContaBancaria().NumeroConta = "1234";
        DataProcessamento = D(2024, 4, 1);
    }
};

class Banco409 : public BancoTeste<TkwBanco409, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco409, RecordsFieldByField) {
    TituloUnibanco t;
    // The instructions are upper-cased and joined with two blanks, and the field keeps the last 30
    // characters: 20 + 2 + 24 make 46, so the first 16 are lost and the text starts at MORA.
    t.Instrucoes() = {"Cobrar juros de mora", "Nao receber apos 30 dias"};
    t.ValorMoraJuros = V("0.41");
    t.ValorAbatimento = V("5");
    t.TipoOcorrencia = TTipoOcorrencia::toRemessaAlterarVencimento;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // Header, detail and trailer. The fields listed for each cover positions 1 to 400 without a
    // gap, so zero and blank filler is checked as well.
    ASSERT_EQ(r.size(), 3u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 8, "COBRANCA"}, {20, 7, Repetir(' ', 7)}, {27, 3, "123"}, {30, 1, "5"},
                    {31, 6, "001234"}, {37, 1, "4"}, {38, 9, Repetir('0', 9)},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "409"}, {80, 8, "UNIBANCO"},
                    {88, 7, Repetir(' ', 7)}, {95, 6, "010424"}, {101, 5, "01600"}, {106, 3, "BPI"},
                    {109, 286, Repetir('0', 286)}, {395, 6, "000001"}},
                   "header");
    // Amounts take 13 digits in cents: 0.41 is 0000000000041 and 5 is 0000000000500. The 11-digit
    // payer number is zero-filled to 14, and the command to change the due date is 06 at position
    // 109.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 3, "123"}, {21, 1, "5"},
                    {22, 6, "123400"}, {28, 1, "4"}, {29, 9, Repetir('0', 9)}, {38, 25, "SN-77" + Repetir(' ', 20)},
                    {63, 11, "12300000000"}, {74, 30, "MORA  NAO RECEBER APOS 30 DIAS"}, {104, 4, "R$14"},
                    {108, 1, "4"}, {109, 2, "06"}, {111, 10, "NF1234/1  "}, {121, 6, "310324"},
                    {127, 13, "0000000123456"}, {140, 3, "409"}, {143, 1, "0"}, {144, 4, "0000"}, {148, 2, "01"},
                    {150, 1, "N"}, {151, 6, "010324"}, {157, 2, "01"}, {159, 2, "00"}, {161, 13, "0000000000041"},
                    {174, 6, "000000"}, {180, 13, Repetir('0', 13)}, {193, 13, Repetir('0', 13)},
                    {206, 13, "0000000000500"}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 30, "JOSE DA CONCEICAO" + Repetir(' ', 13)}, {265, 10, Repetir('0', 10)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 30, Repetir(' ', 30)},
                    {382, 10, Repetir('0', 10)}, {392, 2, "00"}, {394, 1, "0"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400, {{1, 1, "9"}, {2, 390, Repetir('0', 390)}, {392, 3, "057"}, {395, 6, "000003"}},
                   "trailer");
}

// Checks the codes in a file that can be written, then three refusals on the same cobranca, so the
// order of the steps matters.
TEST_F(Banco409, CodesAndCounts) {
    TituloUnibanco cheque;
    cheque.EspecieDocumento = TEspecieDocumento::edCheque;
    TituloUnibanco recibo;
    recibo.EspecieDocumento = TEspecieDocumento::edRecibo;
    recibo.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
    cobranca.Titulos.Add(cheque);
    cobranca.Titulos.Add(recibo);
    cobranca.Titulos.Add(cheque);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 5u);
    // A cheque goes out as 00 and a receipt as 05; the cheques on both sides of the receipt show
    // that a title's code does not leak into the next one.
    EXPECT_EQ(Copia(r[1], 148, 2), "00");
    EXPECT_EQ(Copia(r[2], 148, 2), "05");
    EXPECT_EQ(Copia(r[2], 109, 2), "02");
    EXPECT_EQ(Copia(r[3], 148, 2), "00");
    EXPECT_EQ(Copia(r[1], 74, 30), Repetir(' ', 30));
    // The sequence number of the last record equals the record count: header, three details and
    // trailer.
    EXPECT_EQ(Copia(r[4], 395, 6), "000005");
    TRegistros nada;
    // A command the layout has no code for fails, naming the title, rather than go out as "00".
    TituloUnibanco juros;
    juros.TipoOcorrencia = TTipoOcorrencia::toRemessaDispensarJuros;
    cobranca.Titulos.Add(juros);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Ocorrência inválida em remessa - Nosso número: " + juros.NossoNumero + " / Seu número: SN-77");
    // Removes the title with the refused command, which would otherwise still be in the list for
    // the next check.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(cheque);
    cobranca.Titulos.Add(TituloDe("422"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Titulo não pertence ao banco 409 - UNIBANCO");
    // The foreign title is still in the list, yet the message is about the layout, so the layout
    // is checked before the titles.
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Geração de arquivo remessa não está disponível para o banco 409 - UNIBANCO");
}

std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// The number at 392 is written with a leading blank and must still read as 57. The bank code at 77
// is what the refusal check replaces.
std::string Header() {
    return Com(Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "409"), 95, "020424"), 392, " 57");
}
// The text at 18 is agency 0123, account 123400 and digit 4. The one at 108 is Carteira 4, the
// occurrence, the date 020424 and the document number. Amounts are 13 digits of cents, so 1000 at
// 153 reads as 10.00 and 150 at 176 as 1.50.
std::string Detalhe(const std::string& ocorrencia, const std::string& motivo) {
    std::string l = Com(Com(L("101"), 4, "12345678909"), 18, "01231234004");
    l = Com(Com(Com(l, 38, "SEU-9"), 63, "1230000000"), 108, "4" + ocorrencia + "020424NF-1");
    l = Com(Com(l, 153, "0000000001000"), 176, "0000000000150");
    // The explicit std::string is needed because two string literals cannot be added with +.
    // Together they put 3.00 of abatement at 228 and 0.10 of discount at 241.
    l = Com(Com(l, 228, "0000000000300" + std::string("0000000000010")), 267, "0000000000025");
    return Com(Com(l, 347, "JOSE"), 380, motivo);
}

TEST_F(Banco409, ReturnReadsTheDetails) {
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe("06", "10"), Detalhe("99", "06"), L("9")}));
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaFisica);
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "0123");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "123400");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "409");
    EXPECT_EQ(t.NossoNumero, "1230000000");
    EXPECT_EQ(t.Carteira, "4");
    // "06" is a liquidation, as the bank's own text says.
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-LIQUIDAÇÃO NORMAL");
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    // Detalhe writes a single date, so the credit date is the same as the occurrence date.
    EXPECT_EQ(t.DataCredito, D(2024, 4, 2));
    // Nothing comes off the amount at this bank.
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.ValorIOF, Currency{});
    // The name keeps the blanks of its 30-character field: 4 letters and 26 blanks.
    EXPECT_EQ(t.Sacado.Nome, "JOSE" + Repetir(' ', 26));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "10-Carteira inválida");
    const TkwTitulo& recusado = cobranca.Titulos[1];
    EXPECT_EQ(recusado.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.DescricaoOcorrenciaOriginal, "99-PAGAMENTO EM CARTÓRIO");
    // Reason 06 has no text here, so the description is empty instead of a bare code; 00 gives the
    // same result.
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, "");
    EXPECT_EQ(TkwBanco409::VerificaMotivoRejeicaoComando("00"), "");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Header(), 77, "422"), L("9")});
              }),
              "Este não é um retorno de cobrança do banco 409 - UNIBANCO");
    // The reason is converted to a number even for a payment: occurrence 06 does not keep 1X from
    // stopping the read.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Header(), Detalhe("06", "1X"), L("9")});
              }),
              "Linha 2, posições 380-381 (MotivoRejeicaoComando): '1X' não é um valor inteiro válido");
}

// The bank's own fields of the return detail, each from its own position (the frame's are proven
// with Safra's).
TEST_F(Banco409, ReturnFieldsAtTheirPositions) {
    const std::string d = "detalhe";
    // Entries put a value at one position of the detail and name the member that must receive it.
    // The outer characters differ, as in A--Z, so a field read one position off is noticed. The
    // large amounts have a digit at both ends: 2000000000002 must give 20000000000.02. Position
    // 380 is tested twice, for the raw reason 16 and for its text.
    ConferirCamposLidos(
        {Header(), Detalhe("06", "10"), L("9")},
        {
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 18, "A--Z", "A--Z"),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().NumeroConta, 22, Marcado('C', 6, 'Z'), Marcado('C', 6, 'Z')),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 28, "X", "X"),
            CAMPO_LIDO(d, 1, NossoNumero, 63, Marcado('N', 10, 'Z'), Marcado('N', 10, 'Z')),
            CAMPO_LIDO(d, 1, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
            CAMPO_LIDO(d, 1, ValorAbatimento, 228, "5000000000005", V("50000000000.05")),
            CAMPO_LIDO(d, 1, Sacado.Nome, 347, Marcado('P', 30, 'Z'), Marcado('P', 30, 'Z')),
            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 380, "16", "16"),
            CAMPO_LIDO(d, 1, DescricaoMotivoRejeicaoComando, 380, "16", "16-Data de vencimento inválida"),
        },
        [&](const TRegistros& r) -> const TkwTitulo& {
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

}  // namespace
