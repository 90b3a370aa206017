// Itaú CNAB 400: collection and loan records written field by field, the return read back, and
// the outside return file of the bank.
#include "boleto/bancos/kwCob341.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Builds small collections of titles, runs them through TkwBanco341 and compares the text at
// fixed, 1-based positions of the 400-character records. Writer tests go through the fixture's
// Gerar, which turns the shared cobranca into records. Reader tests lay synthetic lines out with
// Linha, HeaderRetorno and Detalhe, feed them to LerRetorno and look at the titles left in the
// collection. Refusals are compared by their full message. Two further tests use files on disk:
// one written here and turned into a return, the other a stored return file.
struct TituloItau : TituloDe {
    TituloItau() : TituloDe("341") {
        Carteira = "109";
        NossoNumero = "1234567890";
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
    }
};

// Tests share one writer and one collection within a case, and GoogleTest builds a new fixture for
// every TEST_F, so titles added in one test are not seen by the next. Inside a test the list keeps
// growing until Titulos.Clear is called.
class Banco341 : public ::testing::Test {
protected:
    Banco341() {
        cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
        cobranca.NumeroArquivo = 57;
        // The time of day has no place in this layout: the header check expects only 020424 at
        // 95-100, with blanks from 101 to 394. The file number 57 therefore does not show up in
        // the header either.
        cobranca.DataArquivo = platform::makeTimestamp(2024, 4, 2, 13, 45, 30);
    }
    // Uses EXPECT and not ASSERT because a fatal GoogleTest assertion needs a function returning
    // void. A failed write therefore still returns the records to the test, which is why several
    // callers assert the record count before they index into it.
    TRegistros Gerar() {
        TRegistros r;
        EXPECT_TRUE(banco.GerarRemessa(cobranca, r));
        for (const std::string& registro : r) EXPECT_EQ(boleto::cnab::Tamanho(registro), 400u);
        return r;
    }
    TkwBanco341 banco;
    TkwCobranca cobranca;
};

// One title with interest, fine, rebate, messages and protest gives four records: header, detail,
// fine and trailer. The rows, as position, length and expected text, follow each other without a
// gap from 1 to 400, so a field that moves or grows breaks its own row or a neighbour's.
TEST_F(Banco341, CollectionRecordsFieldByField) {
    TituloItau t;
    t.ValorMoraJuros = V("0.41");
    t.PercMultaAtraso = V("2");
    t.ValorAbatimento = V("5");
    // The two messages are joined with no separator: 11 + 11 characters, then 18 blanks, fill the
    // 40 positions from 352.
    t.Instrucoes() = {"NAO RECEBER", "APOS VENCTO"};
    t.TipoProtesto = TTipoProtesto::tpProtestar;
    // The distance from the due date is what gets written: 31 March to 5 April gives "05" at 392.
    // The date itself does not appear in the detail.
    t.DataProtesto = D(2024, 4, 5);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 1, "0"}, {2, 1, "1"}, {3, 7, "REMESSA"}, {10, 2, "01"}, {12, 15, "COBRANCA       "},
                    {27, 4, "1234"}, {31, 2, "00"}, {33, 5, "98765"}, {38, 1, "4"}, {39, 8, Repetir(' ', 8)},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "341"}, {80, 15, "BANCO ITAU SA  "},
                    {95, 6, "020424"}, {101, 294, Repetir(' ', 294)}, {395, 6, "000001"}},
                   "header");
    // Amounts carry two implied decimals and are filled with zeros on the left: interest 0.41
    // becomes 0000000000041 at 161, rebate 5 becomes 0000000000500 at 206. The payer's 11-digit
    // number gets three leading zeros to fill 14 positions, while texts are filled with blanks on
    // the right.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 4, "1234"}, {22, 2, "00"},
                    {24, 5, "98765"}, {29, 1, "4"}, {30, 4, "    "}, {34, 4, "0000"},
                    {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 8, "12345678"}, {71, 13, Repetir('0', 13)},
                    {84, 3, "109"}, {87, 21, Repetir(' ', 21)}, {108, 1, "I"}, {109, 2, "01"},
                    {111, 10, "NF1234/1  "}, {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "341"},
                    {143, 5, "00000"}, {148, 2, "01"}, {150, 1, "N"}, {151, 6, "010324"}, {157, 2, "09"},
                    {159, 2, "00"}, {161, 13, "0000000000041"}, {174, 6, "000000"}, {180, 13, Repetir('0', 13)},
                    {193, 13, Repetir('0', 13)}, {206, 13, "0000000000500"}, {219, 2, "01"},
                    {221, 14, "00012345678909"}, {235, 30, "JOSE DA CONCEICAO" + Repetir(' ', 13)},
                    {265, 10, Repetir(' ', 10)}, {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)},
                    {315, 12, "CENTRO      "}, {327, 8, "01310100"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"},
                    {352, 40, "NAO RECEBERAPOS VENCTO" + Repetir(' ', 18)}, {392, 2, "05"}, {394, 1, " "},
                    {395, 6, "000002"}},
                   "detail");
    // The fine record repeats the due date in eight digits and gives the percentage with two
    // implied decimals, so 2 becomes 200. It takes its own sequence number, which pushes the
    // trailer to 000004.
    ConferirCampos(r[2], 400,
                   {{1, 1, "2"}, {2, 1, "2"}, {3, 8, "31032024"}, {11, 13, "0000000000200"},
                    {24, 371, Repetir(' ', 371)}, {395, 6, "000003"}},
                   "fine");
    // clang-format on
    ConferirCampos(r[3], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000004"}}, "trailer");
    // Writing changes the title held by the collection: its ten-digit number 1234567890 is cut to
    // the first eight digits, the same text that went to position 63. Code that reads the number
    // after a write sees the short form.
    EXPECT_EQ(cobranca.Titulos[0].NossoNumero, "12345678");
}

// The portfolio of the first title decides the kind of the whole file. With 358 in front, the
// header says EMPRESTIMO and the second title, of portfolio 109, is also written as a loan detail.
// With the order reversed, the 358 title is written as an ordinary collection detail and just
// keeps its portfolio code.
TEST_F(Banco341, LoanFileIsChosenByTheFirstTitle) {
    TituloItau emprestimo;
    emprestimo.Carteira = "358";
    emprestimo.DataDesconto = D(2024, 3, 20);
    cobranca.Titulos.Add(emprestimo);
    cobranca.Titulos.Add(TituloItau());
    TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(Copia(r[0], 12, 15), "EMPRESTIMO     ");
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(Copia(r[i], 108, 1), "D");
        EXPECT_EQ(Copia(r[i], 157, 4), "10  ");
        // In a loan detail position 161 holds the six-digit discount date instead of the 13-digit
        // interest amount, so 167-218 stay blank. A title without a discount date gets zeros
        // there.
        EXPECT_EQ(Copia(r[i], 167, 52), Repetir(' ', 52));
        // These 43 positions cover the message area 352-391, blank for a loan, the two-digit day
        // count at 392 and the single blank at 394.
        EXPECT_EQ(Copia(r[i], 352, 43), Repetir(' ', 40) + "00 ");
    }
    EXPECT_EQ(Copia(r[1], 161, 6), "200324");
    EXPECT_EQ(Copia(r[2], 161, 6), "000000");

    // Without clearing, the loan title would still stand first and the file would again be a loan
    // file.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(TituloItau());
    cobranca.Titulos.Add(emprestimo);
    r = Gerar();
    EXPECT_EQ(Copia(r[0], 12, 15), "COBRANCA       ");
    EXPECT_EQ(Copia(r[2], 108, 1), "I");
    EXPECT_EQ(Copia(r[2], 84, 3), "358");
}

// Pins how the two instruction codes at 157 and 159 are chosen. Codes set on the title win over
// the protest type, so 6 and 2 give "0602" even with protest requested. Without them, protest
// gives 09 and negative listing 66, and a message puts 94 in front only when the title has no
// nosso numero: "9409" against "0900". With none of these the pair is "1000".
TEST_F(Banco341, InstructionRule) {
    struct Caso {
        const char* nome;
        // A plain function pointer is enough because the lambdas capture nothing. Each one changes
        // a title that starts with the TituloItau defaults.
        void (*ajustar)(TkwTitulo&);
        const char* esperado;  // positions 157-160
    };
    const Caso casos[] = {
        {"nothing to say", [](TkwTitulo&) {}, "1000"},
        {"message without nosso numero",
         [](TkwTitulo& t) {
             t.Instrucoes() = {"ATENCAO"};
             t.NossoNumero.clear();
             t.TipoProtesto = TTipoProtesto::tpProtestar;
         },
         "9409"},
        {"message with nosso numero",
         [](TkwTitulo& t) {
             t.Instrucoes() = {"ATENCAO"};
             t.TipoProtesto = TTipoProtesto::tpProtestar;
         },
         "0900"},
        {"negative listing", [](TkwTitulo& t) { t.TipoProtesto = TTipoProtesto::tpNegativar; }, "6600"},
        {"own instructions",
         [](TkwTitulo& t) {
             t.Instrucao1 = 6;
             t.Instrucao2 = 2;
             t.TipoProtesto = TTipoProtesto::tpProtestar;
         },
         "0602"},
    };
    for (const Caso& c : casos) {
        TituloItau t;
        c.ajustar(t);
        // The list must hold just this case's title, since the check below reads record 1, the
        // first detail after the header. Leftover titles would make later cases test the first one
        // again.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        EXPECT_EQ(Copia(Gerar()[1], 157, 4), c.esperado) << c.nome;
    }
}

// Either interest or a fine brings a type 2 record after the detail. The first title has interest
// alone and the second a fine alone, so two titles give six records, of types 0, 1, 2, 1, 2 and 9,
// numbered without gaps.
TEST_F(Banco341, SequenceFineRecordsAndFieldRules) {
    TituloItau comJuros;
    comJuros.ValorMoraJuros = V("1");
    cobranca.Titulos.Add(comJuros);
    TituloItau soMulta;
    soMulta.PercMultaAtraso = V("2");
    soMulta.DataVencimento = kDataVazia;
    soMulta.Cedente().TipoInscricao = TTipoInscricao::tiNenhum;
    soMulta.EspecieDocumento = TEspecieDocumento::edNotaDebito;
    soMulta.TipoProtesto = TTipoProtesto::tpNegativar;
    // The due date is empty, and the empty date counts as 30 December 1899. From there to 9
    // January 1900 is 10 days, which is the "10" expected at 392.
    soMulta.DataNegativacao = D(1900, 1, 9);
    cobranca.Titulos.Add(soMulta);
    const TRegistros r = Gerar();
    // A fine without interest still gets its fine record.
    ASSERT_EQ(r.size(), 6u);
    const char* tipos = "012129";
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(Copia(r[i], 1, 1), std::string(1, tipos[i]));
        // Five fixed zeros and one digit make the six-digit sequence number, which works here
        // because there are fewer than ten records.
        EXPECT_EQ(Copia(r[i], 395, 6), "00000" + std::to_string(i + 1));
    }
    // An empty due date is not blanked or zeroed in a collection detail. It is written as the day
    // it stands for, 301299 with a two-digit year here and 30121899 in the fine record.
    EXPECT_EQ(Copia(r[3], 121, 6), "301299");
    EXPECT_EQ(Copia(r[3], 2, 2), "00");
    EXPECT_EQ(Copia(r[3], 148, 2), "13");
    EXPECT_EQ(Copia(r[3], 392, 2), "10");
    EXPECT_EQ(Copia(r[4], 1, 23), "22" + std::string("30121899") + "0000000000200");
}

TEST_F(Banco341, RefusalsOfTheWriter) {
    TRegistros r;
    cobranca.Titulos.Add(TituloItau());
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Geração de arquivo remessa não está disponível para o banco 341 - Banco Itaú S.A.");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    cobranca.Titulos.Add(TituloDe("237"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 341 - Banco Itaú S.A.");
    // The foreign title keeps its seven-digit number: the refusal leaves it untouched.
    EXPECT_EQ(cobranca.Titulos[1].NossoNumero, "1234567");
    TituloItau longe;
    longe.Carteira = "358";
    longe.TipoProtesto = TTipoProtesto::tpProtestar;
    // 31 March to 29 July is 30 + 31 + 30 + 29 = 120 days, one digit too many for the two
    // positions at 392. The writer refuses rather than cutting the number, for a loan portfolio
    // too. The message already quotes the nosso numero cut to eight digits.
    longe.DataProtesto = D(2024, 7, 29);
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(longe);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Prazo de 120 dias não cabe no campo de dias do arquivo remessa - Nosso número: 12345678");
}

// Fixes the width at 400. The qualified name is required: this one-argument Linha hides the shared
// one from unqualified lookup inside the namespace.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 400); }
std::string HeaderRetorno(const std::string& servico = "02RETORNO01COBRANCA") {
    return Com(Com(Linha(servico), 77, "341BANCO ITAU SA"), 95, "020424      00112");
}
// Builds a type 1 line with the occurrence at 109 and its date at 111. The 117 zeros from 176
// cover nine 13-digit fields, up to 292, so that they hold numbers. The interest at 267 has to be
// laid down last, or those zeros would wipe it out.
std::string Detalhe(const std::string& ocorrencia, const std::string& juros = "0000000000000") {
    std::string l = Com(Linha("102"), 109, ocorrencia + "020424");
    l = Com(l, 153, "0000000123456");
    l = Com(l, 176, Repetir('0', 117));
    return Com(l, 267, juros);
}

TEST_F(Banco341, ReturnDetailsStartFresh) {
    const TRegistros retorno = {HeaderRetorno(),
                                Com(Com(Detalhe("06", "0000000000150"), 296, "010170"), 228, "0000000000200"),
                                Com(Com(Detalhe("02", "0000000000999"), 228, "ABCDEFGHIJKLM"), 378, "03081900"),
                                Com(Detalhe("48"), 280, "0000000000777"), Linha("9")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, retorno));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& segundo = cobranca.Titulos[1];
    // Two-digit year 70 becomes 1970. The header test further down reads 69 as 2069, so the
    // century changes between the two.
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, D(1970, 1, 1));
    // What a line does not set is empty, never the previous title's interest, rebate or credit date.
    EXPECT_EQ(segundo.ValorMoraJuros, Currency{});
    EXPECT_EQ(segundo.ValorAbatimento, Currency{});
    EXPECT_EQ(segundo.DataCredito, kDataVazia);
    EXPECT_EQ(segundo.MotivoRejeicaoComando, "03081900");
    EXPECT_EQ(segundo.DescricaoMotivoRejeicaoComando, "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA");
    EXPECT_EQ(segundo.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(cobranca.Titulos[2].ValorOutrosCreditos, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoDebitoTarifas);
    EXPECT_EQ(cobranca.Titulos[2].DescricaoOcorrenciaOriginal, "48-CUSTAS DE SUSTAÇÃO JUDICIAL");
    EXPECT_EQ(cobranca.Titulos[2].Sacado.TipoInscricao, TTipoInscricao::tiOutro);
}

// A first record of 240 characters makes the reader note the CNAB 240 layout and return true
// without reading a title, although the lines after it are 400 wide. In the next call the final
// line is a detail and still only one title results: the last record is taken as the trailer,
// whatever its type.
TEST_F(Banco341, ReturnFramesAndRefusals) {
    EXPECT_TRUE(banco.LerRetorno(cobranca, {std::string(240, '0'), Detalhe("06"), Linha("9")}));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_TRUE(banco.LerRetorno(cobranca, {HeaderRetorno("02RETORNO04EMPRESTIMO"), Detalhe("06"), Detalhe("06")}));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.Titulos.Count(), 1);
    EXPECT_EQ(cobranca.NumeroArquivo, 112);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    EXPECT_TRUE(banco.LerRetorno(cobranca, {Com(HeaderRetorno(), 95, "010169"), Linha("9")}));
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2069, 1, 1));

    cobranca.NomeArquivo = "i.ret";
    // The rows cover no lines at all, a record one character short, a header that is not a return,
    // another bank's code and a field that does not parse. The last message counts lines from 1
    // with the header included, and quotes just the two characters of the day, '3X', not the whole
    // date.
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{Linha("0").substr(1), Linha("9")}, "Tamanho de registro inválido: 399"},
        {{Com(HeaderRetorno(), 1, "02REMESSA"), Linha("9")}, "i.ret não é um arquivo de retorno de cobrança"},
        {{Com(HeaderRetorno(), 77, "237"), Linha("9")},
         "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A."},
        {{HeaderRetorno(), Com(Detalhe("06"), 296, "3X0224"), Linha("9")},
         "Linha 2, posições 296-301 (DataCredito): '3X' não é um valor inteiro válido"},
    };
    // Capturing the structured binding linhas in a lambda needs C++20, as does the using enum in
    // the next test.
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// Every field of the return at the bank's position.
TEST_F(Banco341, ReturnFieldPositions) {
    using enum TTipoInscricao;
    // Entries name the record, its index, the member, the position, the text to place there and
    // the value expected back. The base detail has occurrence 06 because occurrences such as 02
    // leave amounts unread. Position 109 appears three times with different texts, so the entries
    // cannot all share one read. Amounts such as 4000000000004 have a nonzero digit at both ends,
    // so a shift by one position changes the value.
    const char* d = "detalhe";
    ConferirCamposLidos({HeaderRetorno(), Detalhe("06"), Linha("9")},
                        std::vector<CampoLido>{
                            CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('C', 30, 'Z'), Marcado('C', 30, 'Z')),
                            CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                            CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, "12345678000195", "12345678000195"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 18, "1420", "1420"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().NumeroConta, 24, "65373", "65373"),
                            CAMPO_LIDO(d, 1, Cedente().CodigoCedente, 24, "65373", "65373"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 29, "7", "7"),
                            CAMPO_LIDO(d, 1, Cedente().DigitoCodigoCedente, 29, "7", "7"),
                            CAMPO_LIDO(d, 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                            CAMPO_LIDO(d, 1, NossoNumero, 63, "12345678", "12345678"),
                            CAMPO_LIDO(d, 1, Carteira, 83, "109", "109"),
                            CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "17", "17"),
                            CAMPO_LIDO(d, 1, TipoOcorrencia, 109, "09", TTipoOcorrencia::toRetornoBaixado),
                            CAMPO_LIDO(d, 1, DescricaoOcorrenciaOriginal, 109, "09", "09-BAIXA SIMPLES"),
                            CAMPO_LIDO(d, 1, DataOcorrencia, 111, "150324", D(2024, 3, 15)),
                            CAMPO_LIDO(d, 1, NumeroDocumento, 117, Marcado('N', 10, 'Z'), Marcado('N', 10, 'Z')),
                            CAMPO_LIDO(d, 1, EspecieDocumento, 174, "13", TEspecieDocumento::edNotaDebito),
                            CAMPO_LIDO(d, 1, ValorIOF, 215, "4000000000004", V("40000000000.04")),
                            CAMPO_LIDO(d, 1, ValorPago, 254, "7000000000007", V("70000000000.07")),
                            CAMPO_LIDO(d, 1, DataCredito, 296, "110412", D(2012, 4, 11)),
                            CAMPO_LIDO(d, 1, Sacado.Nome, 325, Marcado('P', 30, 'Z'), Marcado('P', 30, 'Z')),
                            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 378, "12345678", "12345678"),
                        } + CamposValores400(1) +
                            CamposArquivoHeader400(cobranca, 109, 5),
                        [&](const TRegistros& r) -> const TkwTitulo& {
                            banco.LerRetorno(cobranca, r);
                            // The returned reference points into the fixture's collection, so it
                            // outlives the lambda. Index 0 is the title just read only because a
                            // read does not keep the titles of the one before.
                            return cobranca.Titulos[0];
                        });
}

// Codes without a text, blank ones included, give an empty string and not an error, whereas a
// reason code that is not a number throws. Its message has no line or position, since the table is
// called directly and not through LerRetorno. In "1100  01" the groups after 11 add nothing to the
// description.
TEST(Banco341Rotinas, DescriptionTables) {
    EXPECT_EQ(TkwBanco341::VerificaOcorrenciaOriginal("54"), "54-TARIFA MENSAL  DE LIQUIDAÇÕES NA CARTEIRA");
    for (const char* semTexto : {"  ", "00", "07", "49", "58"})
        EXPECT_EQ(TkwBanco341::VerificaOcorrenciaOriginal(semTexto), "");
    EXPECT_EQ(TkwBanco341::VerificaMotivoRejeicaoComando("        "), "");
    EXPECT_EQ(TkwBanco341::VerificaMotivoRejeicaoComando("11      "), "CEP\t- CEP NÃO NUMÉRICO");
    EXPECT_EQ(TkwBanco341::VerificaMotivoRejeicaoComando("1100  01"), "CEP\t- CEP NÃO NUMÉRICO");
    EXPECT_EQ(Falha([] { TkwBanco341::VerificaMotivoRejeicaoComando("A1      "); }),
              "'A1' não é um valor inteiro válido");
}

// Turns a written detail into a return detail and reads it. Positions 2-70 are the same in both
// layouts and are copied in one piece. The rest has to move: portfolio 84 to 83, document number
// 111 to 117, amount 127 to 153 and kind 148 to 174.
TEST_F(Banco341, WriteThenReadBack) {
    testsupport::TempDir pasta("cob341");
    cobranca.Titulos.Add(TituloItau());
    cobranca.NomeArquivo = (pasta / "itau.rem").string();
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 3u);
    std::string detalhe = Com(Detalhe("02"), 2, Copia(remessa[1], 2, 69));
    detalhe = Com(detalhe, 83, Copia(remessa[1], 84, 3));
    detalhe = Com(detalhe, 117, Copia(remessa[1], 111, 10));
    detalhe = Com(detalhe, 153, Copia(remessa[1], 127, 13));
    detalhe = Com(detalhe, 174, Copia(remessa[1], 148, 2));
    TkwCobranca leitura;
    ASSERT_TRUE(banco.LerRetorno(leitura, {HeaderRetorno(), detalhe, remessa[2]}));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& t = leitura.Titulos[0];
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "98765");
    EXPECT_EQ(t.Cedente().CodigoCedente, "98765");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "4");
    EXPECT_EQ(t.SeuNumero, "SN-77" + Repetir(' ', 20));
    // Eight digits come back, not the ten set by TituloItau, because the writer had already cut
    // the number.
    EXPECT_EQ(t.NossoNumero, "12345678");
    EXPECT_EQ(t.Carteira, "109");
    EXPECT_EQ(t.NumeroDocumento, "NF1234/1  ");
    // The document amount is read even for occurrence 02, which leaves interest and rebate empty.
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.EspecieDocumento, TEspecieDocumento::edDuplicataMercantil);
}

// The bank's own return file: three liquidations and a payer's allegation.
TEST(Banco341Externo, ReadsTheBanksReturnFile) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab400", "itau").string();
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(c.DataArquivo, platform::makeTimestamp(2013, 8, 22));
    EXPECT_EQ(c.NumeroArquivo, 112);
    ASSERT_EQ(c.Titulos.Count(), 4);

    const TkwTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente().Nome, "Teste de Retorno");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "341");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "09361352000321");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "0177");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "65373");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "0");
    EXPECT_EQ(t.NossoNumero, "00231327");
    EXPECT_EQ(t.Carteira, "109");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-LIQUIDAÇÃO NORMAL");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DataOcorrencia, D(2013, 6, 20));
    // Blanks on the left are kept, as are the leading zeros of the nosso numero above: the reader
    // does not trim these texts.
    EXPECT_EQ(t.NumeroDocumento, "        1A");
    EXPECT_EQ(t.ValorDocumento, V("389.75"));
    EXPECT_EQ(t.EspecieDocumento, TEspecieDocumento::edOutros);
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.33"));
    EXPECT_EQ(t.ValorIOF, V("0.10"));
    EXPECT_EQ(t.ValorAbatimento, V("0.19"));
    EXPECT_EQ(t.ValorDesconto, V("176.45"));
    // The amount paid (254-266): the document less discount and fee.
    EXPECT_EQ(t.ValorPago, V("209.97"));
    // This interest has no part in the amount paid: 389.75 - 176.45 - 3.33 = 209.97. The fields
    // are read one by one and not checked against each other.
    EXPECT_EQ(t.ValorMoraJuros, V("123123.12"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.18"));
    EXPECT_EQ(t.DataCredito, D(2013, 6, 21));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "");

    // An allegation has no type of its own and falls under the general toRetornoOutrasOcorrencias,
    // so the original code 25 and the reason text are what tell it apart.
    const TkwTitulo& alegacao = c.Titulos[1];
    EXPECT_EQ(alegacao.NossoNumero, "00123442");
    EXPECT_EQ(alegacao.DescricaoOcorrenciaOriginal, "25-ALEGAÇÕES DO SACADO (NOTA 20 - TABELA 6)");
    EXPECT_EQ(alegacao.TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(alegacao.ValorDocumento, V("565.00"));
    EXPECT_EQ(alegacao.MotivoRejeicaoComando, "1842    ");
    EXPECT_EQ(alegacao.DescricaoMotivoRejeicaoComando, "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA");
    EXPECT_EQ(c.Titulos[3].NossoNumero, "00237636");
    EXPECT_EQ(c.Titulos[3].ValorDocumento, V("545.60"));
}

}  // namespace
