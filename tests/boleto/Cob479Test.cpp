// Bank Boston CNAB 400: records field by field (the detail at the positions of the bank's return),
// the command and species codes, the return read back with its mapped occurrences only.
#include "boleto/bancos/kwCob479.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// The two numbers are chosen for their lengths. SEU-NUMERO12 has 12 characters: it fits the 25 at
// 38-62 but is cut to SEU-NUMERO in the ten at 111-120. The nosso número has six digits and is
// padded on the left with zeros to 000123456.
struct TituloBoston : TituloDe {
    TituloBoston() : TituloDe("479") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        SeuNumero = "SEU-NUMERO12";
        NossoNumero = "123456";
    }
};

// Same shared fixture, bound to this bank; `banco`, `cobranca` and `Gerar()` come from it.
class Banco479 : public BancoTeste<TkwBanco479, TLayoutArquivo::laCNAB400> {};

// The field lists of the three records run from 1 to 400 without a gap, so blank areas are checked
// along with the data.
TEST_F(Banco479, RecordsFieldByField) {
    TituloBoston t;
    // The discount is written twice, with two widths: nine digits at 72-80 and thirteen at
    // 180-192, both 1.50 in cents. The tax of 0.02 goes to 193-205 and the rebate of 3 to 206-218.
    t.ValorDesconto = V("1.50");
    t.ValorIOF = V("0.02");
    t.ValorAbatimento = V("3");
    // Set to show that interest is not sent: 161-173 is expected as zeros, where 9 would read as
    // 900 in cents.
    t.ValorMoraJuros = V("9");
    t.EspecieDocumento = TEspecieDocumento::edMensalidadeEscolar;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 3u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 3, "001"}, {30, 8, "00123456"},
                    {38, 9, Repetir(' ', 9)}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "479"},
                    {80, 15, "BANKBOSTON     "}, {95, 6, "020424"}, {101, 8, "01600BPI"}, {109, 91, Repetir(' ', 91)},
                    {200, 8, Repetir('0', 8)}, {208, 187, Repetir(' ', 187)}, {395, 6, "000001"}},
                   "header");
    // Street and district share the 40 characters at 275, joined by " - ", and 315-326 stays
    // blank. The species is written as letters, "RE" for this title.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 20, Repetir(' ', 20)},
                    {38, 25, "SEU-NUMERO12" + Repetir(' ', 13)}, {63, 9, "000123456"}, {72, 9, "000000150"},
                    {81, 1, " "}, {82, 4, "R$  "}, {86, 22, Repetir(' ', 22)}, {108, 1, "3"}, {109, 2, "01"},
                    {111, 10, "SEU-NUMERO"}, {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "479"},
                    {143, 5, "00000"}, {148, 2, "RE"}, {150, 1, "N"}, {151, 6, "010324"}, {157, 2, "00"},
                    {159, 2, "  "}, {161, 13, Repetir('0', 13)}, {174, 6, "301299"}, {180, 13, "0000000000150"},
                    {193, 13, "0000000000002"}, {206, 13, "0000000000300"}, {219, 2, "01"},
                    {221, 14, "00012345678909"}, {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3 - CENTRO" + Repetir(' ', 5)}, {315, 12, Repetir(' ', 12)},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 40, Repetir(' ', 40)},
                    {392, 1, " "}, {393, 2, "07"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000003"}}, "trailer");
}

// Commands first, then three refusals, each with its own message. The refusals also look at what
// is left in the output vector.
TEST_F(Banco479, CodesAndRefusals) {
    const std::pair<TTipoOcorrencia, std::string> comandos[] = {
        {TTipoOcorrencia::toRemessaCancelarInstrucaoProtesto, "18"},
        {TTipoOcorrencia::toRemessaAlterarVencimento, "74"},
        {TTipoOcorrencia::toRemessaCancelarDesconto, "72"}};
    for (const auto& [ocorrencia, codigo] : comandos) {
        TituloBoston t;
        t.TipoOcorrencia = ocorrencia;
        // This species has no code of its own here and goes out as "OT", whatever the command.
        t.EspecieDocumento = TEspecieDocumento::edCheque;
        // Leaves one title per remittance, so its detail is r[1] on every pass.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        EXPECT_EQ(Copia(r[1], 109, 2), codigo);
        EXPECT_EQ(Copia(r[1], 148, 2), "OT");
    }
    TRegistros r;
    TituloBoston debitar;
    debitar.TipoOcorrencia = TTipoOcorrencia::toRemessaDebitarEmConta;
    // Added behind the title left from the last pass of the loop, so a valid detail is produced
    // before the one that fails.
    cobranca.Titulos.Add(debitar);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Ocorrência não disponível para Bank Boston");
    // The header and the first detail remain in the vector after the failure. A caller must not
    // take a non-empty vector as a sign of success.
    EXPECT_EQ(r.size(), 2u);
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloBoston());
    cobranca.Titulos.Add(TituloDe("389"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 479 - Bank Boston");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "CNAB400 é o único layout de cobrança disponível para o banco 479 - Bank Boston");
    // The layout is refused before any record is made, so nothing remains, unlike the two records
    // left by the refused command above.
    EXPECT_TRUE(r.empty());
}

// Record of 400 characters, blank after the given text.
std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// The text at 30 fills two fields, the beneficiary's code at 30-37 and the name from 38 on. The
// file number takes four characters at 391-394; "  57", with its leading blanks, is read as 57.
std::string Header() {
    return Com(Com(Com(Com(L("02RETORNO01COBRANCA"), 30, "00123456EMPRESA"), 77, "479"), 95, "020424"), 391, "  57");
}
// Default detail, with just the occurrence left open. It must be two characters, as the date
// 020424 is joined right behind it and has to start at 111.
std::string Detalhe(const std::string& ocorrencia) {
    std::string l = Com(Com(L("102"), 4, "12345678000195"), 38, "SEU-9");
    l = Com(Com(Com(l, 63, "000123456"), 109, ocorrencia + "020424"), 153, "0000000001000");
    // Three amounts of 13 digits follow one another from 215: the tax 0.02, the rebate 1.50 at 228
    // and the discount 0.10 at 241. The interest of 0.25 stands apart at 267.
    l = Com(Com(l, 215, "0000000000002" + std::string("0000000000150") + "0000000000010"), 267, "0000000000025");
    return Com(Com(l, 286, "030424"), 292, "JOSE");
}

TEST_F(Banco479, ReturnReadsTheDetails) {
    // Set to a value that is not this bank's layout to show that the read neither needs it nor
    // changes it; the expectation after the call finds it as it was.
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe("14"), Detalhe("90"), Detalhe("27"), L("9")}));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laOutro);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().CodigoCedente, "00123456");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.NossoNumero, "000123456");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoComandoRecusado);
    EXPECT_EQ(t.OcorrenciaOriginal, "14");
    // The document number and the portfolio are not taken from the return. They stay empty
    // strings, where a field read at full width would give blanks.
    EXPECT_EQ(t.NumeroDocumento, "");
    EXPECT_EQ(t.Carteira, "");
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    // The rebate is read with occurrence 14 and does not reduce the amount, which stays at the
    // 10.00 of the record.
    EXPECT_EQ(t.ValorAbatimento, V("1.50"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    // The payer's name keeps the 40 characters of its field, while the beneficiary's name above
    // comes without trailing blanks.
    EXPECT_EQ(t.Sacado.Nome, "JOSE" + Repetir(' ', 36));
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoBaixado);
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), L("9")}));
    // A file with no details is valid and empties the list, so the three titles of the earlier
    // read are gone.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    cobranca.NomeArquivo = "b.ret";
    EXPECT_EQ(Falha([&] {
                  // Changes the second character from 2 to 1 and leaves the word RETORNO in place;
                  // that digit alone is enough for the refusal.
                  banco.LerRetorno(cobranca, {Com(Header(), 1, "01"), L("9")});
              }),
              "b.ret não é um arquivo de retorno de cobrança");
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {Com(Header(), 77, "389"), L("9")});
              }),
              "Este não é um retorno de cobrança do banco 479 - Bank Boston");
}

// Every field of the return detail and of the header's beneficiary from its own position.
TEST_F(Banco479, ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    using enum TTipoOcorrencia;
    // Returns a reference to the first title, not a copy, thanks to the explicit return type. It
    // holds until the next read replaces the titles.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    // Texts are marked at both ends so that a shifted or shortened field fails. Positions 109-110
    // are checked twice, once for the code as text and once for the kind derived from it.
    ConferirCamposLidos({Header(), Detalhe("14"), L("9")},
                        {
                            CAMPO_LIDO("header", 0, Cedente().CodigoCedente, 30, "98765431", "98765431"),
                            CAMPO_LIDO("header", 0, Cedente().Nome, 38, Marcado('N', 39, 'Z'), Marcado('N', 39, 'Z')),
                            CAMPO_LIDO("detalhe", 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                            CAMPO_LIDO("detalhe", 1, Cedente().NumeroCPFCGC, 4, "98765432000198", "98765432000198"),
                            CAMPO_LIDO("detalhe", 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                            CAMPO_LIDO("detalhe", 1, NossoNumero, 63, "987654321", "987654321"),
                            CAMPO_LIDO("detalhe", 1, TipoOcorrencia, 109, "29", toRetornoLiquidadoParcialmente),
                            CAMPO_LIDO("detalhe", 1, OcorrenciaOriginal, 109, "29", "29"),
                            CAMPO_LIDO("detalhe", 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
                            CAMPO_LIDO("detalhe", 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
                            CAMPO_LIDO("detalhe", 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
                            CAMPO_LIDO("detalhe", 1, ValorAbatimento, 228, "5000000000005", V("50000000000.05")),
                            CAMPO_LIDO("detalhe", 1, ValorDesconto, 241, "4000000000004", V("40000000000.04")),
                            CAMPO_LIDO("detalhe", 1, ValorMoraJuros, 267, "6000000000006", V("60000000000.06")),
                            CAMPO_LIDO("detalhe", 1, DataCredito, 286, "311224", D(2024, 12, 31)),
                            CAMPO_LIDO("detalhe", 1, Sacado.Nome, 292, Marcado('P', 40, 'Z'), Marcado('P', 40, 'Z')),
                        },
                        ler);
    // These fields belong to the file and not to a title, so the collection itself is passed in.
    // 391 and 4 are the position and width of the file number.
    ConferirCamposLidos({Header(), Detalhe("14"), L("9")}, CamposArquivoHeader400(cobranca, 391, 4), ler);
}

// One detail per code of the bank's occurrence table.
TEST_F(Banco479, ReturnKindsOfTheOccurrenceCodes) {
    using enum TTipoOcorrencia;
    // 77 stands for the codes without a kind of their own, which are read as other occurrences.
    ConferirOcorrencias({{"02", toRetornoRegistroConfirmado},
                         {"03", toRetornoRegistroRecusado},
                         {"06", toRetornoLiquidado},
                         {"09", toRetornoBaixado},
                         {"17", toRetornoAbatimentoConcedido},
                         {"22", toRetornoAbatimentoCancelado},
                         {"24", toRetornoLiquidadoEmCartorio},
                         {"29", toRetornoLiquidadoParcialmente},
                         {"77", toRetornoOutrasOcorrencias}},
                        [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
                            // `Detalhe` is passed as a function that builds the record for a code,
                            // so all the codes travel in one file. The titles must come back in
                            // the order of the codes, and the list is returned by reference to
                            // avoid a copy.
                            banco.LerRetorno(cobranca, Retorno400DeCodigos(Header(), codigos, Detalhe, L("9")));
                            return cobranca.Titulos;
                        });
}

}  // namespace
