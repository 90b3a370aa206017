// Bradesco CNAB 400: the records written field by field, the agent variant, the return read back,
// and the outside return file of the bank.
#include "boleto/bancos/kwCob237.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Baseline title for the tests below: wallet 09, a CPF payer and a postcode that must come out as
// "01310100". Tests change only the fields they examine, so altering a default here shifts
// expected columns in both the CNAB 400 and the CNAB 240 tests.
struct TituloBradesco : TituloDe {
    TituloBradesco() : TituloDe("237") {
        Carteira = "09";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
    }
};

// Runs the shared bank fixture with this bank's class and the 400-column layout. The tests take
// banco, cobranca and Gerar() from it; the CNAB 240 tests further down use a sibling fixture that
// differs only in the layout.
class Banco237 : public BancoTeste<TkwBanco237, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco237, HeaderDetailAndTrailerFieldByField) {
    TituloBradesco t;
    // Ten digits, a hyphen and a check character. The writer drops the hyphen and left-pads the
    // remaining 11 characters to 12, so columns 71-82 hold "00000000123P".
    t.NossoNumero = "0000000123-P";
    // The fine becomes a flag plus a percentage with two implied decimals: "2" followed by "0250"
    // gives "20250" at column 66.
    t.PercMultaAtraso = V("2.5");
    t.ValorMoraJuros = V("0.41");
    t.DataDesconto = D(2024, 3, 25);
    t.ValorDesconto = V("10");
    t.ValorAbatimento = V("5");
    t.Instrucao1 = 6;
    // Twenty days after the due date of 31 March 2024. The detail carries the day count, not the
    // date: "06" from Instrucao1 at 157, then "20" at 159.
    t.DataProtesto = D(2024, 4, 20);
    t.AceiteDocumento = TAceiteDocumento::adSim;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // ASSERT stops the test here if the count is wrong, because the checks below index r[0] to
    // r[2] directly.
    ASSERT_EQ(r.size(), 3u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 20, "00000000000000123456"},
                    {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "237"}, {80, 15, "BRADESCO       "},
                    {95, 6, "020424"}, {101, 8, Repetir(' ', 8)}, {109, 2, "MX"}, {111, 7, "0000057"},
                    {118, 277, Repetir(' ', 277)}, {395, 6, "000001"}},
                   "header");
    // Each entry is a 1-based start column, a width and the expected text. The entries follow one
    // another without gaps from column 1 to 400, so a field that grows or shifts collides with its
    // neighbour. Amounts are in cents without a separator: 0.41 is "0000000000041" and 10 is
    // "0000000001000".
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 19, Repetir('0', 19)}, {21, 1, "0"}, {22, 3, "009"}, {25, 5, "01234"},
                    {30, 7, "0098765"}, {37, 1, "4"}, {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 3, "000"},
                    {66, 5, "20250"}, {71, 12, "00000000123P"}, {83, 10, Repetir('0', 10)}, {93, 1, "2"},
                    {94, 1, "N"}, {95, 11, Repetir(' ', 11)}, {106, 1, "2"}, {107, 2, "  "}, {109, 2, "01"},
                    {111, 10, "NF1234/1  "}, {121, 6, "310324"}, {127, 13, "0000000123456"}, {140, 3, "000"},
                    {143, 5, "00000"}, {148, 2, "01"}, {150, 1, "A"}, {151, 6, "010324"}, {157, 2, "06"},
                    {159, 2, "20"}, {161, 13, "0000000000041"}, {174, 6, "250324"}, {180, 13, "0000000001000"},
                    {193, 13, Repetir('0', 13)}, {206, 13, "0000000000500"}, {219, 2, "01"},
                    {221, 14, "00012345678909"}, {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS SAO PAULO-SP" + Repetir(' ', 12)}, {315, 12, Repetir(' ', 12)},
                    {327, 8, "01310100"}, {335, 60, Repetir(' ', 60)}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    ConferirCampos(r[2], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000003"}}, "trailer");
    // The hyphen is gone from the driver's title as well.
    EXPECT_EQ(cobranca.Titulos[0].NossoNumero, "0000000123P");
}

TEST_F(Banco237, MessageRecordOfATitleWithoutNossoNumero) {
    TituloBradesco semNumero;
    // An empty number changes three things at once: column 93 turns from "2" to "1", the number
    // field is filled with zeros, and the instructions go out in a separate type 2 record after
    // the detail.
    semNumero.NossoNumero.clear();
    semNumero.Instrucoes() = {"PROTESTAR", "APOS 5 DIAS"};
    cobranca.Titulos.Add(semNumero);
    TituloBradesco comNumero;
    // Same instructions as the first title, so the number is the only difference between the two.
    // This one must get no message record, which is why the total is five: header, detail,
    // message, detail, trailer.
    comNumero.Instrucoes() = semNumero.Instrucoes();
    cobranca.Titulos.Add(comNumero);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(Copia(r[1], 93, 1), "1");
    EXPECT_EQ(Copia(r[1], 71, 12), Repetir('0', 12));
    // clang-format off
    ConferirCampos(r[2], 400,
                   {{1, 1, "2"}, {2, 320, "PROTESTAR APOS 5 DIAS" + Repetir(' ', 299)}, {322, 45, Repetir(' ', 45)},
                    {367, 3, "009"}, {370, 5, "01234"}, {375, 7, "0098765"}, {382, 1, "4"},
                    {383, 12, Repetir('0', 12)}, {395, 6, "000003"}},
                   "message");
    // clang-format on
    EXPECT_EQ(Copia(r[3], 1, 1), "1");
    EXPECT_EQ(Copia(r[3], 93, 1), "2");
    // Message records take part in the running sequence at 395-400. The "00000" prefix plus a
    // single digit is valid only while the file has fewer than ten records.
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(Copia(r[i], 395, 6), "00000" + std::to_string(i + 1));
}

TEST_F(Banco237, AgentTitles) {
    TituloBradesco t;
    // This code switches the file to the agent form: the header loses the agreement number, the
    // bank code and the file number, which become zeros, and the detail grows by a 44-character
    // access key to 444 columns.
    t.CodAgFinan = 2;
    t.ChaveAcesso() = "35240412345678000195550010000012341000012345";
    // An empty number together with instructions would normally produce a message record, as in
    // the previous test. Here both are set to show that the agent form suppresses it.
    t.NossoNumero.clear();
    t.Instrucoes() = {"NAO RECEBER"};
    cobranca.Titulos.Add(t);
    TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 3u);  // no message record
    EXPECT_EQ(Copia(r[0], 27, 20), Repetir('0', 20));
    EXPECT_EQ(Copia(r[0], 77, 18), "000BRADESCO       ");
    EXPECT_EQ(Copia(r[0], 111, 7), "0000000");
    EXPECT_EQ(boleto::cnab::Tamanho(r[1]), 444u);
    // For an agent title the bank code moves into the detail at 140-142, where the ordinary detail
    // has "000".
    EXPECT_EQ(Copia(r[1], 140, 3), "237");
    EXPECT_EQ(Copia(r[1], 401, 44), t.ChaveAcesso());
    cobranca.Titulos[0].CodAgFinan = 1;
    // A short key is left-padded with zeros to the full 44 columns, 41 zeros and then "123", so
    // the record length does not depend on the key's length.
    cobranca.Titulos[0].ChaveAcesso() = "123";
    r = Gerar();
    EXPECT_EQ(Copia(r[0], 80, 15), "ATHENABANCO    ");
    EXPECT_EQ(Copia(r[1], 401, 44), Repetir('0', 41) + "123");
    // The access key is still "123" here, yet the detail returns to 400 columns. The agent code
    // therefore decides whether the key is appended, not the presence of a key. This code also
    // changes columns 148-149 from "01" to "02".
    cobranca.Titulos[0].CodAgFinan = 3;
    r = Gerar();
    EXPECT_EQ(boleto::cnab::Tamanho(r[1]), 400u);
    EXPECT_EQ(Copia(r[1], 148, 2), "02");
    EXPECT_EQ(Copia(r[1], 140, 3), "000");
}

TEST_F(Banco237, FieldRulesOfTheDetail) {
    // One row per rule: adjust changes a fresh title, and pos and len select the columns of the
    // detail to compare. The lambdas capture nothing, which is what lets them convert to the plain
    // function pointer.
    struct Caso {
        const char* nome;
        void (*ajustar)(TkwTitulo&);
        int pos, len;
        const char* esperado;
    };
    // Rows come in contrasting pairs. The listing date gives "0705", five days from 31 March to 5
    // April, only when TipoProtesto asks for it; otherwise the columns stay "0000". An empty due
    // date is written as day zero, 30/12/1899, hence "301299", while an empty discount date is
    // written as zeros. The guarantor is a 15-digit zero-padded number, two blanks and the name in
    // capitals.
    const Caso casos[] = {
        {"no fine", [](TkwTitulo&) {}, 66, 5, "00000"},
        {"fine of 2 percent", [](TkwTitulo& t) { t.PercMultaAtraso = V("2"); }, 66, 5, "20200"},
        {"negative listing",
         [](TkwTitulo& t) {
             t.TipoProtesto = TTipoProtesto::tpNegativar;
             t.DataNegativacao = D(2024, 4, 5);
         },
         157, 4, "0705"},
        {"negative listing needs its kind", [](TkwTitulo& t) { t.DataNegativacao = D(2024, 4, 5); }, 157, 4, "0000"},
        {"zero due date", [](TkwTitulo& t) { t.DataVencimento = kDataVazia; }, 121, 6, "301299"},
        {"zero discount date", [](TkwTitulo&) {}, 174, 6, "000000"},
        {"guarantor",
         [](TkwTitulo& t) {
             t.SacadorAvalista().TipoInscricao = TTipoInscricao::tiPessoaJuridica;
             t.SacadorAvalista().NumeroCPFCGC = "11222333000181";
             t.SacadorAvalista().Nome = "Fiador";
         },
         335, 23, "011222333000181  FIADOR"},
        {"payer without inscription", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiNenhum; }, 219, 2,
         "00"},
        {"company payer", [](TkwTitulo& t) { t.Sacado.TipoInscricao = TTipoInscricao::tiPessoaJuridica; }, 219, 2,
         "02"},
        {"nosso numero without hyphen", [](TkwTitulo& t) { t.NossoNumero = "12345678901"; }, 71, 12, "012345678901"},
    };
    for (const Caso& c : casos) {
        TituloBradesco t;
        c.ajustar(t);
        // Clearing first keeps the title under test in r[1], right after the header. Without it
        // every pass would read the first row's detail.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        EXPECT_EQ(Copia(r[1], static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.len)), c.esperado) << c.nome;
    }
}

TEST_F(Banco237, RefusalsOfTheWriter) {
    TRegistros r;
    cobranca.Titulos.Add(TituloBradesco());
    cobranca.LayoutArquivo = TLayoutArquivo::laOutro;
    // Falha runs the call and hands back the text of its error, so these checks pin the exact
    // message as well as the refusal.
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Layout de arquivo inválido. Diferente de laCNAB400");
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    TituloBradesco hifen;
    hifen.NossoNumero = "12-3";
    TituloDe alheio("341");
    cobranca.Titulos.Clear();
    // The good title goes in ahead of the foreign one on purpose, so that the failure happens
    // halfway through the file.
    cobranca.Titulos.Add(hifen);
    cobranca.Titulos.Add(alheio);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 237 - BRADESCO");
    // Titles are checked as they are written, so the header and the first detail are already in
    // the output when the second title is refused. A caller must not treat the records as a
    // complete file after an error.
    EXPECT_EQ(r.size(), 2u);
    // The hyphen removal on the first title also survives the failure: "12-3" stays "123" in the
    // caller's list, with no rollback.
    EXPECT_EQ(cobranca.Titulos[0].NossoNumero, "123");
    TituloBradesco multa;
    // The percentage has four digits with two implied decimals, so 99.99 is the largest that fits.
    // 100 would need "10000" and is refused instead of being cut.
    multa.PercMultaAtraso = V("100");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(multa);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Percentual de multa 100.0000 não cabe no campo do arquivo remessa");
}

// Fixes the width at 400 for this part of the file. The call is qualified so that it reaches the
// shared two-argument helper.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 400); }
// Smallest header the reader accepts as a return of this bank: the literal in the first 19
// columns, the company at 47, the bank at 77 and the date at 95. The refusal cases damage one of
// these pieces at a time.
std::string HeaderRetorno() {
    return Com(Com(Com(Linha("02RETORNO01COBRANCA"), 47, "DISTRIBUIDORA"), 77, "237BRADESCO"), 95, "020424      00057");
}
// Builds a type 1 detail with occurrence and date at 109, due date at 147 and 1234.56 in cents at
// 153. Later tests overwrite columns of this line with Com, so its positions must stay those of
// the return, which differ from the remittance's from column 109 on: the due date is at 121 there.
std::string Detalhe(const std::string& ocorrencia, const std::string& vencimento = "310324",
                    const std::string& credito = "      ") {
    std::string l = Com(Linha("102"), 109, ocorrencia + "020424");
    l = Com(l, 147, vencimento + "0000000123456");
    // Nine amounts of 13 digits, columns 176 to 292, all set to zero so that a test sees only the
    // amounts it writes itself.
    l = Com(l, 176, Repetir('0', 117));
    return Com(l, 296, credito);
}

TEST_F(Banco237, ReturnCodesDatesAndLines) {
    // The type 2 line among the details must produce no title, so three titles come out of four
    // middle lines. The dates cover zeros, blanks and both sides of the two-digit year boundary.
    const TRegistros retorno = {HeaderRetorno(),
                                Detalhe("22"),
                                Detalhe("99", "000000", "010170"),
                                Linha("2 mensagem"),
                                Detalhe("24", "      ", "311269"),
                                Linha("9")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, retorno));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    // Occurrence kind and description are looked up separately. Code 22 falls into the general
    // kind with no text, 99 counts as refused with no text, and 24 is refused and has a text.
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(cobranca.Titulos[0].DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(cobranca.Titulos[0].DataVencimento, D(2024, 3, 31));
    EXPECT_EQ(cobranca.Titulos[0].ValorDocumento, V("1234.56"));
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[0].Cedente().Nome, "DISTRIBUIDORA");
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(cobranca.Titulos[1].DescricaoOcorrenciaOriginal, "");
    EXPECT_EQ(cobranca.Titulos[1].DataVencimento, kDataVazia);
    // Year 70 reads as 1970 and, further down, year 69 reads as 2069, so the century changes
    // between them. 1 January 1970 is a real date here and must not be confused with the empty
    // one.
    EXPECT_EQ(cobranca.Titulos[1].DataCredito, D(1970, 1, 1));
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(cobranca.Titulos[2].DescricaoOcorrenciaOriginal, "24-Entrada rejeitada por CEP Irregular");
    EXPECT_EQ(cobranca.Titulos[2].DataVencimento, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[2].DataCredito, D(2069, 12, 31));

    // A header and a trailer alone give no title; the last line is never a detail.
    EXPECT_TRUE(banco.LerRetorno(cobranca, {HeaderRetorno(), Linha("9")}));
    // The three titles of the previous read are gone, so each read replaces the list rather than
    // adding to it.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    // The last line is a well-formed detail, yet it counts as the trailer because of its position,
    // leaving one title.
    EXPECT_TRUE(banco.LerRetorno(cobranca, {HeaderRetorno(), Detalhe("02"), Detalhe("02")}));
    EXPECT_EQ(cobranca.Titulos.Count(), 1);
}

TEST_F(Banco237, ReturnRefusals) {
    // Two of the expected messages quote the file name, so it has to be set before the cases run.
    cobranca.NomeArquivo = "b.ret";
    const std::string fim = Linha("9");
    struct Caso {
        TRegistros linhas;
        std::string mensagem;
    };
    // Each row breaks one thing. The cedilla takes two bytes, so that header is 401 bytes long but
    // still 400 characters; it fails on its literal and not on its size. Zeros in the occurrence
    // date are refused, although zeros in the due date mean empty. Reported line numbers start at
    // 1, so the detail at index 1 is "Linha 2".
    const Caso casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{HeaderRetorno().substr(0, 399), fim}, "Tamanho de registro inválido: 399"},
        {{std::string(240, '0'), fim}, "b.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{"02RETORNO01COBRANÇA" + HeaderRetorno().substr(19), fim}, "b.ret não é um arquivo de retorno de cobrança"},
        {{Com(HeaderRetorno(), 77, "341"), fim}, "Este não é um retorno de cobrança do banco 237 - BRADESCO"},
        {{HeaderRetorno(), Com(Detalhe("02"), 111, "000000"), fim},
         "Linha 2, posições 111-116 (DataOcorrencia): Argumento inválido para codificar data"},
        {{HeaderRetorno(), Detalhe("0X"), fim},
         "Linha 2, posições 109-110 (OcorrenciaOriginal): '0X' não é um valor inteiro válido"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, c.linhas); }), c.mensagem);
    // A file number that is no number reads as 0.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Com(HeaderRetorno(), 109, "ABCDE"), fim}));
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
}

// Every field of the CNAB 400 return at the bank's position.
TEST_F(Banco237, ReturnFieldPositions) {
    using enum TTipoInscricao;
    const char* h = "header";
    const char* d = "detalhe";
    // Each row names a line index, a title member, a 1-based column, the text placed there and the
    // value expected back. The amounts start and end with a nonzero digit, such as 3000000000003
    // for 30000000000.03, so a window shifted by one column gives another value. Code 17 appears
    // three times because it feeds the raw code, the kind and the description.
    ConferirCamposLidos({HeaderRetorno(), Detalhe("02"), Linha("9")},
                        std::vector<CampoLido>{
                            CAMPO_LIDO(h, 0, Cedente().Nome, 47, Marcado('C', 30, 'Z'), Marcado('C', 30, 'Z')),
                            CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
                            CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, "12345678000195", "12345678000195"),
                            CAMPO_LIDO(d, 1, Carteira, 22, "109", "109"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().CodigoAgencia, 25, "14201", "14201"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().NumeroConta, 30, "1691072", "1691072"),
                            CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 37, "7", "7"),
                            CAMPO_LIDO(d, 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                            CAMPO_LIDO(d, 1, NossoNumero, 71, "123456789012", "123456789012"),
                            CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "17", "17"),
                            CAMPO_LIDO(d, 1, TipoOcorrencia, 109, "17", TTipoOcorrencia::toRetornoLiquidadoSemRegistro),
                            CAMPO_LIDO(d, 1, DescricaoOcorrenciaOriginal, 109, "17",
                                       "17-Liquidação após baixa ou Título não registrado"),
                            CAMPO_LIDO(d, 1, DataOcorrencia, 111, "150324", D(2024, 3, 15)),
                            CAMPO_LIDO(d, 1, NumeroDocumento, 117, Marcado('N', 10, 'Z'), Marcado('N', 10, 'Z')),
                            CAMPO_LIDO(d, 1, DataVencimento, 147, "280224", D(2024, 2, 28)),
                            CAMPO_LIDO(d, 1, ValorOutrasDespesas, 189, "3000000000003", V("30000000000.03")),
                            CAMPO_LIDO(d, 1, ValorIOF, 215, "4000000000004", V("40000000000.04")),
                            CAMPO_LIDO(d, 1, ValorPago, 254, "7000000000007", V("70000000000.07")),
                            CAMPO_LIDO(d, 1, DataCredito, 296, "110412", D(2012, 4, 11)),
                            CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 319, "A7", "A7"),
                        } + CamposValores400(1) +
                            CamposArquivoHeader400(cobranca, 109, 5),
                        [&](const TRegistros& r) -> const TkwTitulo& {
                            // The explicit return type hands back a reference to the title inside
                            // cobranca rather than a copy. The next read replaces the list, so the
                            // reference must be used before then.
                            banco.LerRetorno(cobranca, r);
                            return cobranca.Titulos[0];
                        });
}

TEST_F(Banco237, WriteThenReadBack) {
    testsupport::TempDir pasta("cob237");
    TituloBradesco t;
    cobranca.Titulos.Add(t);
    cobranca.NomeArquivo = (pasta / "CB020401.REM").string();
    // Goes through cobranca and a real file rather than banco and a record list, so encoding to
    // bytes and decoding again are part of the round trip.
    ASSERT_TRUE(cobranca.GerarRemessa());
    const TRegistros remessa = DecodificarArquivoCobranca(platform::readRegularFile(cobranca.NomeArquivo).bytes);
    ASSERT_EQ(remessa.size(), 3u);
    // The bank's confirmation of the entry: the written fields at the return's positions.
    std::string detalhe = Detalhe("02", Copia(remessa[1], 121, 6));
    detalhe = Com(detalhe, 2, "0212345678000195");
    // Columns 22 to 82 have the same place in both layouts, so wallet, branch, account, the
    // company's own number and the bank's number are copied as one block of 61.
    detalhe = Com(detalhe, 22, Copia(remessa[1], 22, 61));
    detalhe = Com(detalhe, 117, Copia(remessa[1], 111, 10));
    detalhe = Com(detalhe, 153, Copia(remessa[1], 127, 13));
    // A separate object for reading, so a value left over from the written title cannot make the
    // checks pass.
    TkwCobranca leitura;
    ASSERT_TRUE(banco.LerRetorno(leitura, {HeaderRetorno(), detalhe, remessa[2]}));
    ASSERT_EQ(leitura.Titulos.Count(), 1);
    const TkwTitulo& lido = leitura.Titulos[0];
    // Text fields come back as they stood in the record, not as first entered: "09" returns as
    // "009", the bank's number has leading zeros and SeuNumero keeps its 20 trailing blanks. Dates
    // and amounts compare equal to the original.
    EXPECT_EQ(lido.Carteira, "009");
    EXPECT_EQ(lido.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(lido.Cedente().ContaBancaria().NumeroConta, "0098765");
    EXPECT_EQ(lido.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(lido.SeuNumero, "SN-77" + Repetir(' ', 20));
    EXPECT_EQ(lido.NossoNumero, "000001234567");
    EXPECT_EQ(lido.NumeroDocumento, "NF1234/1  ");
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(lido.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
}

// CNAB 240.
class Banco237Cnab240 : public BancoTeste<TkwBanco237, TLayoutArquivo::laCNAB240> {};

TEST_F(Banco237Cnab240, RecordsFieldByField) {
    TituloBradesco t;
    t.Cedente().NumeroCPFCGC = "12345678000195";
    t.ValorMoraJuros = V("0.33");
    t.DataMoraJuros = D(2024, 4, 1);
    t.PercMultaAtraso = V("2");
    // Five days after the due date of 31 March, which segment P shows as "05" at 222.
    t.DataProtesto = D(2024, 4, 5);
    t.ProtestarEm() = "U";
    t.NumeroDocumento = "NF12";
    cobranca.Titulos.Add(t);
    // Makes the file header carry "REMESSA-TESTE" at 192.
    cobranca.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const TRegistros r = Gerar();
    // File header, lot header, segments P, Q and R, lot trailer and file trailer.
    ASSERT_EQ(r.size(), 7u);
    const std::string nome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("237") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, "00000000000000123456"}, {53, 5, "01234"}, {58, 1, "5"},
                    {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, " "}, {73, 30, nome30},
                    {103, 30, "BRADESCO" + Repetir(' ', 22)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "084"}, {167, 5, "06250"},
                    {172, 20, Repetir(' ', 20)}, {192, 20, "REMESSA-TESTE       "}, {212, 29, Repetir(' ', 29)}},
                   "file header");
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("237") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "042"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"},
                    {34, 20, "00000000000000123456"}, {54, 5, "01234"}, {59, 1, "5"}, {60, 12, "000000098765"},
                    {72, 1, "4"}, {73, 1, " "}, {74, 30, nome30}, {104, 40, Repetir(' ', 40)},
                    {144, 40, Repetir(' ', 40)}, {184, 8, "00000057"}, {192, 8, "02042024"}, {200, 8, "00000000"},
                    {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // The 20 columns at 38 combine the wallet "009", five zeros and the bank's number padded to
    // 12. The document number is right-aligned in its 15 columns, hence 11 blanks before "NF12".
    ConferirCampos(r[2], 240,
                   CamposSegmento("237", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, " "}, {38, 20, "00900000000001234567"}, {58, 1, "1"}, {59, 1, "1"}, {60, 1, "2"},
                    {61, 2, "22"}, {63, 15, Repetir(' ', 11) + "NF12"}, {78, 8, "31032024"},
                    {86, 15, "000000000123456"}, {101, 5, "00000"}, {106, 1, "0"}, {107, 2, "02"}, {109, 1, "N"},
                    {110, 8, "01032024"}, {118, 1, "1"}, {119, 8, "01042024"}, {127, 15, "000000000000033"},
                    {142, 1, "0"}, {143, 8, "00000000"}, {151, 15, Repetir('0', 15)}, {166, 15, Repetir('0', 15)},
                    {181, 15, Repetir('0', 15)}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "2"},
                    {222, 2, "05"}, {224, 1, "2"}, {225, 3, "000"}, {228, 2, "09"}, {230, 10, Repetir('0', 10)},
                    {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("237", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "   "},
                    {213, 20, Repetir(' ', 20)}, {233, 8, Repetir(' ', 8)}},
                   "segment Q");
    // The fine is in segment R, not P: kind "2", the due date, and 2 percent with two implied
    // decimals in 15 digits.
    ConferirCampos(r[4], 240,
                   CamposSegmento("237", "00003", "R", "01") + Campos{{18, 1, "0"}, {19, 8, "00000000"},
                    {27, 15, Repetir('0', 15)}, {42, 1, "0"},
                    {43, 8, "00000000"}, {51, 15, Repetir('0', 15)}, {66, 1, "2"}, {67, 8, "31032024"},
                    {75, 15, "000000000000200"}, {90, 10, Repetir(' ', 10)}, {100, 40, Repetir(' ', 40)},
                    {140, 40, Repetir(' ', 40)}, {180, 20, Repetir(' ', 20)}, {200, 8, "00000000"}, {208, 3, "000"},
                    {211, 5, "00000"}, {216, 1, " "}, {217, 12, Repetir('0', 12)}, {229, 1, " "}, {230, 1, " "},
                    {231, 1, "3"}, {232, 9, Repetir(' ', 9)}},
                   "segment R");
    // clang-format on
    ConferirCampos(r[5], 240,
                   CamposTrailerLote("237", "000005") +
                       Campos{{24, 92, Repetir('0', 92)}, {116, 8, Repetir(' ', 8)}, {124, 117, Repetir(' ', 117)}},
                   "lot trailer");
    // The lot trailer counts the five records from lot header to lot trailer; the file trailer
    // adds the two file records and reaches seven.
    ConferirCampos(r[6], 240,
                   CamposTrailerArquivo("237", "000007") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
}

TEST_F(Banco237Cnab240, RulesAndCounts) {
    TituloBradesco juros;
    // Interest without a fine on this title, a fine without interest on the next, so each is seen
    // alone. Both titles still produce all three segments.
    juros.ValorMoraJuros = V("1");
    cobranca.Titulos.Add(juros);
    TituloBradesco semJuros;
    semJuros.PercMultaAtraso = V("2");
    semJuros.Unicred = true;
    semJuros.OcorrenciaOriginal = "2";
    semJuros.SacadorAvalista().TipoInscricao = TTipoInscricao::tiPessoaFisica;
    semJuros.SacadorAvalista().NumeroCPFCGC = "12345678909";
    semJuros.SacadorAvalista().Nome = "Fiador";
    cobranca.Titulos.Add(semJuros);
    const TRegistros r = Gerar();
    // The fine without interest keeps its segment R.
    ASSERT_EQ(r.size(), 10u);
    // The segments start at index 2, after the two headers. Their number at 9-13 runs on across
    // titles, so the second P is 00004 and does not restart at 1.
    const char* segmentos = "PQRPQR";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(i) + 2], 14, 1), std::string(1, segmentos[i]));
        EXPECT_EQ(Copia(r[static_cast<std::size_t>(i) + 2], 9, 5), "0000" + std::to_string(i + 1));
    }
    EXPECT_EQ(Copia(r[7], 66, 24), "2" + std::string("31032024") + "000000000000200");
    // Six segments plus lot header and trailer make 8; with the file header and trailer the total
    // is 10.
    EXPECT_EQ(Copia(r[8], 18, 6), "000008");
    EXPECT_EQ(Copia(r[9], 24, 6), "000010");
    // The one-digit occurrence "2" is padded to the two columns of the movement code.
    EXPECT_EQ(Copia(r[5], 16, 2), "02");
    // With Unicred set, the 20 columns start with the number padded to 12, followed by eight
    // zeros, and the wallet is left out. The ordinary form puts the wallet first.
    EXPECT_EQ(Copia(r[5], 38, 20), "00000123456700000000");
    // Without interest the kind is "4", and its date and amount, 8 and 15 columns, are zeros.
    EXPECT_EQ(Copia(r[5], 118, 24), "4" + Repetir('0', 23));
    EXPECT_EQ(Copia(r[5], 221, 7), "3001000");
    // The guarantor goes into segment Q as kind, 15-digit number and name in capitals, without the
    // two blanks used in the CNAB 400 detail.
    EXPECT_EQ(Copia(r[6], 154, 22), "1000012345678909FIADOR");
    TRegistros nada;
    // Unlike the CNAB 400 refusal, this message quotes the title's number.
    cobranca.Titulos.Add(TituloDe("341"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "O título (Nosso Número: 1234567) não pertence ao banco 237 (BRADESCO)");
}

std::string L240(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
// Wraps the given segments in headers and trailers. The first segment lands at index 2, which the
// field position test relies on. The "2" at column 143 stands where the written file has "1".
TRegistros Retorno240(const std::vector<std::string>& detalhes) {
    std::string h = Com(L240("23700000         2012345678000195"), 33, "00000000000000123456012345000000098765");
    h = Com(Com(Com(h, 73, "EMPRESA"), 143, "2"), 144, "02042024134530000057");
    TRegistros r = {h, L240("23700011T01")};
    r.insert(r.end(), detalhes.begin(), detalhes.end());
    r.push_back(L240("23700015"));
    r.push_back(L240("23799999"));
    return r;
}
// Segment T with the wallet at 38, the bank's number at 46-57, the operation at 58, the due date
// and 1234.56 from 74, and a fee of 2.50 at 199.
std::string T240(const std::string& ocorrencia, const std::string& operacao = "1") {
    std::string l = Com(Com(L240("2370001300001T " + ocorrencia), 38, "00900000000001234567"), 58, operacao);
    l = Com(Com(l, 74, "31032024000000000123456"), 199, "000000000000250");
    return l;
}
// Segment U with 1.50 at 18, the amount paid of 1234.56 at 78, 0.25 at 108, 0.10 at 123, then the
// occurrence and credit dates from 138. Its own occurrence is fixed at 06 whatever segment T it is
// paired with.
std::string U240() {
    std::string l =
        Com(L240("2370001300002U 06"), 18, "000000000000150" + Repetir('0', 45) + "000000000123456" + Repetir('0', 15));
    return Com(Com(l, 108, "000000000000025000000000000010"), 138, "0204202403042024");
}

TEST_F(Banco237Cnab240, Return) {
    // Each T and U pair makes one title, and the Y segment adds none, so seven segments give three
    // titles. The helpers repeat the same sequence numbers in each pair, and the reader accepts
    // that.
    ASSERT_TRUE(banco.LerRetorno(cobranca, Retorno240({T240("06"), U240(), T240("09"), U240(), T240("24", "4"), U240(),
                                                       L240("2370001300007Y 01")})));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().CodigoCedente, "00000000000000123456");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Carteira, "009");
    EXPECT_EQ(t.NossoNumero, "000001234567");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
    EXPECT_EQ(t.DataVencimento, D(2024, 3, 31));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("2.50"));
    EXPECT_EQ(t.ValorMoraJuros, V("1.50"));
    EXPECT_EQ(t.ValorOutrasDespesas, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.10"));
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    // The amount paid, segment U 78-92 of the FEBRABAN layout.
    EXPECT_EQ(t.ValorPago, V("1234.56"));
    // The kind comes from segment T's 09 although the paired U says 06. The credit date stays
    // empty here even though U carries 3 April, whereas the liquidated title above keeps it.
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoBaixado);
    EXPECT_EQ(cobranca.Titulos[1].DataCredito, kDataVazia);
    const TkwTitulo& outras = cobranca.Titulos[2];
    // Code 24 maps to another kind here than in the CNAB 400 return, where it is a refused entry,
    // while the description text is the same in both.
    EXPECT_EQ(outras.TipoOcorrencia, TTipoOcorrencia::toRetornoRetiradoDeCartorio);
    EXPECT_EQ(outras.DescricaoOcorrenciaOriginal, "24-Entrada rejeitada por CEP Irregular");
    EXPECT_EQ(outras.ValorMoraJuros, Currency{});
    // With operation 4 the 1.50 at column 18 is not taken as interest. It is added to the other
    // expenses: 1.50 + 0.25 = 1.75.
    EXPECT_EQ(outras.ValorOutrasDespesas, V("1.75"));

    // An empty lot is a valid return, and it also clears the titles of the previous read.
    EXPECT_TRUE(banco.LerRetorno(cobranca, Retorno240({})));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    TRegistros lote = Retorno240({T240("06")});
    // Replaces the "T01" of the lot header. The bank and file header are still right, so it is the
    // lot's own marker that gets refused.
    lote[1] = Com(lote[1], 9, "R01");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, lote); }), "Este não é um lote de retorno de cobrança");
    TRegistros outro = Retorno240({});
    outro[0] = Com(outro[0], 1, "341");
    EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, outro); }),
              "Este não é um retorno de cobrança do banco 237 - BRADESCO");
}

// Every field of the CNAB 240 return at the bank's position: the file header's beneficiary, the
// segment T (the FEBRABAN rows and the bank's own) and the segment U.
TEST_F(Banco237Cnab240, ReturnFieldPositions) {
    // In this table index 0 is the file header, 2 the segment T and 3 the segment U; index 1 is
    // the lot header.
    const char* st = "segmento T";
    ConferirCamposLidos(
        Retorno240({T240("06"), U240()}),
        CamposHeader240() + CamposArquivoHeader240(cobranca) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header de arquivo", 0, Cedente().CodigoCedente, 33, Marcado('C', 20, 'Z'),
                           Marcado('C', 20, 'Z')),
                CAMPO_LIDO(st, 2, DescricaoOcorrenciaOriginal, 16, "09", "09-Baixado Automaticamente via Arquivo"),
                CAMPO_LIDO(st, 2, Carteira, 38, "109", "109"),
                CAMPO_LIDO(st, 2, NossoNumero, 46, "987654321012", "987654321012"),
                CAMPO_LIDO(st, 2, Operacao(), 58, "4", 4),
                CAMPO_LIDO(st, 2, NumeroDocumento, 59, Marcado('N', 15, 'Z'), Marcado('N', 15, 'Z')),
                CAMPO_LIDO(st, 2, DataVencimento, 74, "28022024", D(2024, 2, 28)),
                CAMPO_LIDO(st, 2, Sacado.NumeroCPFCGC, 134, "123456789012345", "123456789012345"),
                CAMPO_LIDO(st, 2, MotivoRejeicaoComando, 214, "A2", "A2"),
            } +
            CamposSegmentoT240(2) + CamposSegmentoU240(3) + CamposDatasU240(3),
        [&](const TRegistros& r) -> const TkwTitulo& {
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

// The bank's own return file: seven titles, confirmed, liquidated and liquidated without registry.
TEST(Banco237Externo, ReadsTheBanksReturnFile) {
    // Uses a plain collection object and no bank instance. The bank and the layout have to be
    // recognised from the file itself, as the checks on CNAB 400 and code 237 confirm.
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab400", "bradesco").string();
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(c.DataArquivo, platform::makeTimestamp(2012, 4, 11));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 7);

    const TkwTitulo& confirmado = c.Titulos[0];
    // Exactly 30 characters, the full width of the name field at 47-76, so the text ends in the
    // middle of a word.
    EXPECT_EQ(confirmado.Cedente().Nome, "COOPERATIVA DE SERVICOS TECNIC");
    EXPECT_EQ(confirmado.Cedente().ContaBancaria().Banco.Codigo(), "237");
    EXPECT_EQ(confirmado.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(confirmado.Cedente().NumeroCPFCGC, "04146792000168");
    EXPECT_EQ(confirmado.Carteira, "009");
    EXPECT_EQ(confirmado.Cedente().ContaBancaria().CodigoAgencia, "01420");
    EXPECT_EQ(confirmado.Cedente().ContaBancaria().NumeroConta, "0016910");
    EXPECT_EQ(confirmado.Cedente().ContaBancaria().DigitoConta, "2");
    EXPECT_EQ(confirmado.NossoNumero, "000000000097");
    EXPECT_EQ(confirmado.OcorrenciaOriginal, "02");
    EXPECT_EQ(confirmado.DescricaoOcorrenciaOriginal, "02-Entrada Confirmada");
    EXPECT_EQ(confirmado.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(confirmado.DataOcorrencia, D(2012, 4, 11));
    EXPECT_EQ(confirmado.NumeroDocumento, "15        ");
    EXPECT_EQ(confirmado.DataVencimento, D(2012, 4, 12));
    EXPECT_EQ(confirmado.ValorDocumento, V("5.00"));
    // A confirmed entry carries the bank's fee but no payment and no credit date. The liquidated
    // title below is the reverse: paid and credited, with no fee.
    EXPECT_EQ(confirmado.ValorDespesaCobranca, V("2.52"));
    EXPECT_EQ(confirmado.ValorPago, Currency{});
    EXPECT_EQ(confirmado.DataCredito, kDataVazia);
    EXPECT_EQ(confirmado.MotivoRejeicaoComando, "00");

    const TkwTitulo& liquidado = c.Titulos[1];
    EXPECT_EQ(liquidado.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
    EXPECT_EQ(liquidado.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(liquidado.ValorPago, V("5.00"));
    EXPECT_EQ(liquidado.ValorDespesaCobranca, Currency{});
    EXPECT_EQ(liquidado.DataCredito, D(2012, 4, 13));

    const TkwTitulo& semRegistro = c.Titulos[2];
    EXPECT_EQ(semRegistro.NossoNumero, "000000000186");
    EXPECT_EQ(semRegistro.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidadoSemRegistro);
    EXPECT_EQ(semRegistro.DescricaoOcorrenciaOriginal, "17-Liquidação após baixa ou Título não registrado");
    // This payment of an unregistered title comes without a due date, so the empty date must be
    // accepted and not refused.
    EXPECT_EQ(semRegistro.DataVencimento, kDataVazia);
    EXPECT_EQ(semRegistro.ValorDocumento, V("0.02"));
    // Checking the last title as well shows that the read runs through to the end of the file.
    EXPECT_EQ(c.Titulos[6].NossoNumero, "000000000224");
}

}  // namespace
