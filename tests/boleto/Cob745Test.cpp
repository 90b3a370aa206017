// Citibank CNAB 400: records written field by field, the command and species codes, the return
// read back with its occurrence and rejection texts.
#include "boleto/bancos/kwCob745.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// The four amounts differ from one another, so a value written into its neighbour's field shows in
// the comparison. Amounts go out in cents: interest 0.5, discount 10, IOF 0.01 and rebate 3 appear
// in the detail as 50, 1000, 1 and 300, filled with zeros on the left to 13 positions.
struct TituloCiti : TituloDe {
    TituloCiti() : TituloDe("745") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        NossoNumero = "12345";
        DataProcessamento = D(2024, 3, 30);
        ValorMoraJuros = V("0.5");
        ValorDesconto = V("10");
        DataDesconto = D(2024, 3, 25);
        ValorIOF = V("0.01");
        ValorAbatimento = V("3");
    }
};

class Banco745 : public BancoTeste<TkwBanco745, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco745, RecordsFieldByField) {
    cobranca.Titulos.Add(TituloCiti());
    TituloCiti segundo;
    // The second title changes what its record must show differently: a protest command, a species
    // the layout has no code for, and no discount date.
    segundo.TipoOcorrencia = TTipoOcorrencia::toRemessaProtestar;
    segundo.EspecieDocumento = TEspecieDocumento::edRecibo;
    segundo.DataDesconto = kDataVazia;
    cobranca.Titulos.Add(segundo);
    const TRegistros r = Gerar();
    // Two titles give four lines: header, two details, trailer. An ASSERT is needed because the
    // checks below index r up to 3 and must not run on a shorter result.
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 8, "COBRANCA"}, {20, 7, Repetir(' ', 7)},
                    {27, 20, "123456" + Repetir(' ', 14)}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "745"},
                    {80, 15, "CITIBANK       "}, {95, 6, "300324"}, {101, 5, "01600"}, {106, 3, "BPI"},
                    {109, 286, Repetir(' ', 286)}, {395, 6, "000001"}},
                   "header");
    // The side of the padding depends on the field: "12345" is filled with zeros on the right to
    // 12 positions at 65, while the 11 digits of the CPF are filled on the left to 14 at 221.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 20, "123456" + Repetir(' ', 14)},
                    {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 2, "00"}, {65, 12, "123450000000"},
                    {77, 31, Repetir('0', 31)}, {108, 1, "1"}, {109, 2, "01"}, {111, 10, "NF1234/1  "},
                    {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "745"}, {143, 5, "00000"},
                    {148, 2, "01"}, {150, 1, "N"}, {151, 6, "010324"}, {157, 4, "0000"}, {161, 13, "0000000000050"},
                    {174, 6, "250324"}, {180, 13, "0000000001000"}, {193, 13, "0000000000001"},
                    {206, 13, "0000000000300"}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"}, {352, 40, Repetir(' ', 40)},
                    {392, 2, "00"}, {394, 1, "9"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 109, 2), "09");
    EXPECT_EQ(Copia(r[2], 148, 2), "00");
    // A date that is kDataVazia goes out as six zeros, not as blanks.
    EXPECT_EQ(Copia(r[2], 174, 6), "000000");
    EXPECT_EQ(Copia(r[2], 395, 6), "000003");
    ConferirCampos(r[3], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000004"}}, "trailer");
}

TEST_F(Banco745, CodesOfTheDetail) {
    TRegistros r;
    // This title goes first because it has real codes, 07 for the species and 03 for the kind of
    // inscription. The title after it has neither, so a code left over from the first record would
    // show in the second.
    TituloCiti outros;
    outros.EspecieDocumento = TEspecieDocumento::edOutros;
    outros.TipoOcorrencia = TTipoOcorrencia::toRemessaConcederAbatimento;
    outros.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
    cobranca.Titulos.Add(outros);
    TituloCiti recibo;
    recibo.EspecieDocumento = TEspecieDocumento::edRecibo;
    recibo.Sacado.TipoInscricao = TTipoInscricao::tiNenhum;
    cobranca.Titulos.Add(recibo);
    r = Gerar();
    EXPECT_EQ(Copia(r[1], 109, 2), "04");
    EXPECT_EQ(Copia(r[1], 148, 2), "07");
    EXPECT_EQ(Copia(r[1], 219, 2), "03");
    // Codes the layout lacks are not taken from the title before.
    EXPECT_EQ(Copia(r[2], 148, 2), "00");
    EXPECT_EQ(Copia(r[2], 219, 2), "00");
    TituloCiti baixa;
    baixa.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
    // The refused title is the third, after two that were generated without trouble above. One
    // command the layout does not take makes the whole call fail, and the message names the title
    // by NossoNumero and SeuNumero.
    cobranca.Titulos.Add(baixa);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Ocorrência inválida em remessa - Nosso número: 12345 / Seu número: SN-77");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloCiti());
    // The title of the other bank stands second, so a check of the first title alone would not
    // raise this message.
    cobranca.Titulos.Add(TituloDe("341"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 745 - CITIBANK");
    // The title of bank 341 is still in the list, yet the message is about the layout: the layout
    // is checked before the titles.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 745 - CITIBANK");
}

// Fixes the length at 400 and hides the helper of the same name. The call has to be qualified, as
// a plain Linha here would find this one-parameter function instead.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 400); }
// Com writes a text over the line from a position counted from 1, so the calls can be nested in
// any order as long as the texts do not overlap. The tests below spoil one position at a time to
// get an invalid header.
std::string Header() {
    return Com(Com(Com(Linha("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "745CITIBANK"), 95, "040669");
}
// The texts joined at 108 rely on their widths: one character of Carteira, then ocorrencia at 109,
// the date at 111 and the document at 117. An ocorrencia that is not two characters long would
// shift the rest. Amounts are in cents, so "1000" is read as 10.00.
std::string Detalhe(const std::string& ocorrencia, const std::string& motivo) {
    std::string l = Com(Com(Linha("10212345678000195"), 38, "SEU-9"), 65, "000000001040");
    l = Com(Com(l, 108, "3" + ocorrencia + "040670" + "DOC-77"), 153, boleto::N("1000", 13));
    l = Com(Com(l, 169, "01234"), 176, boleto::N("324", 13));
    l = Com(l, 215, boleto::N("400", 13) + boleto::N("300", 13) + boleto::N("200", 13));
    l = Com(l, 267, boleto::N("100", 13));
    return Com(l, 302, motivo);
}

TEST_F(Banco745, ReturnRead) {
    // Five lines give two titles: the "2" record is passed over, and the last line is left out
    // although it is a complete detail.
    const TRegistros r = {Header(), Detalhe("06", "2224"), Linha("2"), Detalhe("99", "  16"), Detalhe("02", "")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    // Two-digit years turn at 70: the header's 040669 is read as 2069, while the details' 040670
    // is 1970.
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2069, 6, 4));
    // The last line is never a detail.
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "745");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.NumeroDocumento, "DOC-77    ");
    EXPECT_EQ(t.DataOcorrencia, D(1970, 6, 4));
    EXPECT_EQ(t.DataCredito, D(1970, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorIOF, V("4"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorDesconto, V("2"));
    EXPECT_EQ(t.ValorMoraJuros, V("1"));
    EXPECT_EQ(t.NossoNumero, "000000001040");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-LIQUIDAÇÃO/PAGAMENTO");
    // "06" is a liquidation, as the bank's own text says.
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    // The field is read at its full 20 positions, blanks included, and then split in pairs: "2224"
    // gives the texts of 22 and 24, each followed by a space. In the next title the pair before 16
    // is blank and adds nothing.
    EXPECT_EQ(t.MotivoRejeicaoComando, "2224" + Repetir(' ', 16));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
              "22-Número bancário inválido (pos 63) 24-Código de carteira inválido (pos 108) ");
    EXPECT_EQ(t.Carteira, "3");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    const TkwTitulo& recusado = cobranca.Titulos[1];
    // Code 99 has a kind of its own although it has no text, so the kind cannot be derived from
    // the description.
    EXPECT_EQ(recusado.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, "16-Id.registro de dados diferente de 1 (pos 1) ");

    // A return without details is still a successful read. The count of zero also shows that the
    // two titles of the read before are gone.
    EXPECT_TRUE(banco.LerRetorno(cobranca, {Header(), Linha("9")}));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    cobranca.NomeArquivo = "c.ret";
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{Header() + " ", Linha("9")}, "Tamanho de registro inválido: 401"},
        {{std::string(240, ' '), Linha("9")},
         "Processamento de arquivo retorno não está disponível para o banco 745 - CITIBANK"},
        {{Com(Header(), 3, "REMESSA"), Linha("9")}, "c.ret não é um arquivo de retorno de cobrança com layout CNAB400"},
        {{Com(Header(), 77, "341"), Linha("9")}, "Este não é um retorno de cobrança do banco 745 - CITIBANK"},
        {{Header(), Com(Detalhe("06", ""), 111, "320670"), Linha("9")},
         "Linha 2, posições 111-116 (DataOcorrencia): Argumento inválido para codificar data"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
    // After the failed reads the layout is still the one of the last good read.
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
}

// Every field of the return, each from its own position.
TEST_F(Banco745, ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    const std::string d = "detalhe";
    // Fills the 20 positions with a code at each end, 2 + 16 + 2, so a copy that starts late or
    // stops early loses one of them.
    const std::string motivo = "16" + Repetir('0', 16) + "24";
    ConferirCamposLidos(
        {Header(), Detalhe("06", "2224"), Linha("9")},
        std::vector<CampoLido>{
            CampoDataArquivo(cobranca, "header", 0, 95, "311224"),
            CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
            CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
            CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, Marcado('I', 14, 'Z'), Marcado('I', 14, 'Z')),
            CAMPO_LIDO(d, 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
            CAMPO_LIDO(d, 1, NossoNumero, 65, Marcado('N', 12, 'Z'), Marcado('N', 12, 'Z')),
            CAMPO_LIDO(d, 1, Carteira, 108, "X", "X"),
            CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "17", "17"),
            CAMPO_LIDO(d, 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
            CAMPO_LIDO(d, 1, DataCredito, 111, "311224", D(2024, 12, 31)),
            CAMPO_LIDO(d, 1, NumeroDocumento, 117, Marcado('D', 10, 'Z'), Marcado('D', 10, 'Z')),
            CAMPO_LIDO(d, 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 169, Marcado('A', 5, 'Z'), Marcado('A', 5, 'Z')),
            CAMPO_LIDO(d, 1, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
            CAMPO_LIDO(d, 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
            CAMPO_LIDO(d, 1, ValorAbatimento, 228, "5000000000005", V("50000000000.05")),
            CAMPO_LIDO(d, 1, ValorDesconto, 241, "6000000000006", V("60000000000.06")),
            CAMPO_LIDO(d, 1, ValorMoraJuros, 267, "7000000000007", V("70000000000.07")),
            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 302, motivo, motivo),
        },
        [&](const TRegistros& r) -> const TkwTitulo& {
            // The read goes into the fixture's cobranca because CampoDataArquivo was given that
            // same object to look at. The reference returned points into its list, which the next
            // read fills again.
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

TEST_F(Banco745, RefusedRemittanceWritesNoFile) {
    testsupport::TempDir pasta("cob745");
    cobranca.NomeArquivo = (pasta / "citi.rem").string();
    cobranca.Titulos.Add(TituloCiti());
    TituloCiti baixa;
    baixa.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
    cobranca.Titulos.Add(baixa);
    // Goes through cobranca, which knows the file name, and not through banco as the tests above
    // do. The first title is valid, so a writer that saved line by line would have left a file
    // behind.
    EXPECT_EQ(Falha([&] { cobranca.GerarRemessa(); }),
              "Ocorrência inválida em remessa - Nosso número: 12345 / Seu número: SN-77");
    EXPECT_FALSE(std::filesystem::exists(cobranca.NomeArquivo));
}

TEST(Banco745Rotinas, Descriptions) {
    EXPECT_EQ(TkwBanco745::VerificaOcorrenciaOriginal("02"), "02-ENTRADA CONFIRMADA");
    EXPECT_EQ(TkwBanco745::VerificaOcorrenciaOriginal("99"), "");
    EXPECT_EQ(TkwBanco745::VerificaOcorrenciaOriginal("  "), "");
    EXPECT_EQ(TkwBanco745::VerificaMotivoRejeicaoComando(Repetir(' ', 20)), "");
    // The pair "00" is passed over just as the blank pairs are, which leaves the text of 97 alone.
    EXPECT_EQ(TkwBanco745::VerificaMotivoRejeicaoComando("0097" + Repetir(' ', 16)),
              "97-Falta data de desconto em alteração desta data. Mantendo o vencimento original ");
}

}  // namespace
