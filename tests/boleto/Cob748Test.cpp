// Sicredi CNAB 400: records written field by field, message and guarantor records, the return
// read back.
#include "boleto/bancos/kwCob748.h"
#include "platform/core/Text.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// CodigoCedente and CodCliente are shorter than their fields, so the records show how each is
// filled: "123" with blanks in the header but with zeros on the right in the trailer, and 42 as
// 00042.
struct TituloSicredi : TituloDe {
    TituloSicredi() : TituloDe("748") {
        Cedente().CodigoCedente = "123";
        NossoNumero = "241000015";
        CodCliente = 42;
    }
};

class Banco748 : public BancoTeste<TkwBanco748, TLayoutArquivo::laCNAB400> {};

TEST_F(Banco748, RecordsFieldByField) {
    TituloSicredi t;
    // A percentage goes out with two decimals and no point, so 2 becomes 0200 at position 93.
    t.PercMultaAtraso = V("2");
    t.ValorMoraJuros = V("0.35");
    t.TipoProtesto = TTipoProtesto::tpProtestar;
    // The record holds days, not this date: from the due date of March 31 to April 5 there are 5,
    // written at 159 after the code 06.
    t.DataProtesto = D(2024, 4, 5);
    // The discount fields at 174 and 180 are filled with the due date and 5.00 when both the
    // percentage and the amount are set. The next test sets the amount alone and gets zeros.
    t.PercDescontoDupl = V("1");
    t.ValorDescontoDupl = V("5");
    t.Instrucoes() = {"PROTESTAR", "APOS 5 DIAS"};
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // One title gives four lines here: header, detail, the message record its instructions call
    // for, and trailer.
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 5, "123  "}, {32, 14, "12345678000195"},
                    {46, 31, Repetir(' ', 31)}, {77, 3, "748"}, {80, 15, "SICREDI        "}, {95, 8, "20240402"},
                    {103, 8, Repetir(' ', 8)}, {111, 7, "0000057"}, {118, 273, Repetir(' ', 273)}, {391, 4, "2.00"},
                    {395, 6, "000001"}},
                   "header");
    // Texts go out in capitals and cut or filled to their width. The address is the street alone,
    // without the number and complement.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 1, "A"}, {3, 1, "A"}, {4, 1, "A"}, {5, 12, Repetir(' ', 12)}, {17, 1, "A"},
                    {18, 1, "A"}, {19, 1, "A"}, {20, 28, Repetir(' ', 28)}, {48, 9, "241000015"},
                    {57, 6, Repetir(' ', 6)},
                    {63, 8, "20240402"}, {71, 1, " "}, {72, 1, "N"}, {73, 1, " "}, {74, 1, "B"}, {75, 2, "00"},
                    {77, 2, "00"}, {79, 4, "    "}, {83, 10, Repetir('0', 10)}, {93, 4, "0200"},
                    {97, 12, Repetir(' ', 12)}, {109, 2, "01"}, {111, 10, "SN-77     "}, {121, 6, "310324"},
                    {127, 13, "0000000123456"}, {140, 9, Repetir(' ', 9)}, {149, 1, "A"}, {150, 1, "N"},
                    {151, 6, "010324"}, {157, 2, "06"}, {159, 2, "05"}, {161, 13, "0000000000035"}, {174, 6, "310324"},
                    {180, 13, "0000000000500"}, {193, 2, "00"}, {195, 2, "00"}, {197, 9, Repetir('0', 9)},
                    {206, 13, Repetir('0', 13)}, {219, 1, "1"}, {220, 1, "0"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {275, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {315, 5, "00000"}, {320, 6, "000000"}, {326, 1, " "}, {327, 8, "01310100"}, {335, 5, "00042"},
                    {340, 14, Repetir(' ', 14)}, {354, 41, Repetir(' ', 41)}, {395, 6, "000002"}},
                   "detail");
    // The message repeats NossoNumero at 13 and the document at 342, which ties it to the detail
    // before it. The two instructions share the first of four blocks of 80 positions, and the
    // other three stay blank.
    ConferirCampos(r[2], 400,
                   {{1, 1, "2"}, {2, 11, Repetir(' ', 11)}, {13, 9, "241000015"},
                    {22, 80, "PROTESTAR APOS 5 DIAS" + Repetir(' ', 59)}, {102, 80, Repetir(' ', 80)},
                    {182, 80, Repetir(' ', 80)}, {262, 80, Repetir(' ', 80)}, {342, 10, "NF1234/1  "},
                    {352, 43, Repetir(' ', 43)}, {395, 6, "000003"}},
                   "message");
    // clang-format on
    ConferirCampos(r[3], 400, {{1, 5, "91748"}, {6, 5, "12300"}, {11, 384, Repetir(' ', 384)}, {395, 6, "000004"}},
                   "trailer");
    // Generating changes the title in the list: its two instructions are now a single joined one
    // with a space at the end. Code that reads Instrucoes after a remittance finds this form, not
    // the one it set.
    EXPECT_EQ(cobranca.Titulos[0].Instrucoes(), std::vector<std::string>{"PROTESTAR APOS 5 DIAS "});
}

TEST_F(Banco748, GuarantorRecordAndRules) {
    TituloSicredi t;
    // Shorter than the usual nine digits, so that the filling shows: the guarantor record holds it
    // with zeros on the right up to 15 positions, 123450000000000.
    t.NossoNumero = "12345";
    t.SacadorAvalista().TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.SacadorAvalista().NumeroCPFCGC = "11.222.333/0001-81";
    t.SacadorAvalista().Nome = "Avalista Ltda";
    t.SacadorAvalista().Endereco().Rua = "Rua B";
    t.SacadorAvalista().Endereco().Cidade = "Porto Alegre";
    t.SacadorAvalista().Endereco().CEP = "90010-000";
    t.SacadorAvalista().Endereco().Estado = "RS";
    t.EmissaoBoleto = TEmissaoBoleto::ebBancoEmite;
    // Compared with the first test, interest as a percentage turns position 19 from A to B, and
    // issue by the bank turns positions 72 to 74 from "N B" to "S A".
    t.TipoJuros = TTipoJuros::tiPercentualJuros;
    t.TipoProtesto = TTipoProtesto::tpNegativar;
    t.DataNegativacao = D(2024, 4, 15);
    // Both dates are set, but TipoProtesto chooses which one counts. With tpNegativar the protest
    // fields at 157 stay zero, and the 15 days from March 31 to April 15 go to 193 as 0615.
    t.DataProtesto = D(2024, 4, 5);
    // Set without a percentage, so date and amount of the discount stay zero: 6 + 13 = 19
    // positions from 174.
    t.ValorDescontoDupl = V("5");
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // Again four lines, but the third is now the guarantor record of type 6. No instructions are
    // set here, so there is no message record.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(Copia(r[1], 19, 1), "B");
    EXPECT_EQ(Copia(r[1], 72, 3), "S A");
    EXPECT_EQ(Copia(r[1], 157, 4), "0000");
    EXPECT_EQ(Copia(r[1], 174, 19), Repetir('0', 19));
    EXPECT_EQ(Copia(r[1], 193, 4), "0615");
    // The guarantor also stands in the detail itself: 14 positions of inscription and 41 of name,
    // 55 in all, with the name in capitals.
    EXPECT_EQ(Copia(r[1], 340, 55), "11.222.333/000AVALISTA LTDA" + Repetir(' ', 28));
    // clang-format off
    ConferirCampos(r[2], 400,
                   {{1, 1, "6"}, {2, 15, "123450000000000"}, {17, 10, "NF1234/1  "}, {27, 5, "00042"},
                    {32, 14, "11.222.333/000"}, {46, 41, "AVALISTA LTDA" + Repetir(' ', 28)},
                    {87, 45, "RUA B" + Repetir(' ', 40)}, {132, 20, "PORTO ALEGRE        "}, {152, 8, "90010-00"},
                    {160, 2, "RS"}, {162, 233, Repetir(' ', 233)}, {395, 6, "000003"}},
                   "guarantor");
    // clang-format on
    EXPECT_EQ(Copia(r[3], 395, 6), "000004");
}

TEST_F(Banco748, DeclinesAndRefuses) {
    // Starts with a line in it, so that the checks below can tell a result left alone from one
    // that was emptied.
    TRegistros r = {"anterior"};
    cobranca.Titulos.Add(TituloSicredi());
    for (TLayoutArquivo layout : {TLayoutArquivo::laOutro, TLayoutArquivo::laSIGCB}) {
        cobranca.LayoutArquivo = layout;
        // A layout the bank does not write is answered with false and not with an exception, and r
        // keeps its old content.
        EXPECT_FALSE(banco.GerarRemessa(cobranca, r));
        EXPECT_EQ(r, TRegistros{"anterior"});
    }
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    // Placed after a valid title, so the bank has to be checked beyond the first one.
    cobranca.Titulos.Add(TituloDe("041"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Titulo não pertence ao banco 748 - SICREDI");
    TituloSicredi longe;
    longe.TipoProtesto = TTipoProtesto::tpProtestar;
    // From March 31 to July 29 there are 120 days, and the field has two positions. The number is
    // refused instead of being cut to two digits.
    longe.DataProtesto = D(2024, 7, 29);
    // Without this the title of bank 041 would still be in the list and could raise its own
    // message first.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(longe);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O valor 120 de dias de protesto não cabe no arquivo remessa");
}

// Qualified for the same reason as in any wrapper that shares its helper's name: a plain call
// would find this function, which takes no length.
std::string Linha(std::string inicio) { return boletoteste::Linha(std::move(inicio), 400); }
// The text at 95 covers three fields in one go: eight positions of date, eight blanks and the file
// number at 111. The year comes first here, while the dates at 111 and 147 of the details have the
// day first and two digits of year.
std::string Header() {
    return Com(Com(Com(Linha("02RETORNO01COBRANCA"), 27, "12345" + std::string("12345678000195")), 77, "748SICREDI"),
               95, "20240402        0000057");
}
// A detail of 1234.56 with a fee of 1.50 unless told otherwise. A caller that passes another
// despesa has to give all 13 positions, since Com writes just the text it gets.
std::string Detalhe(const std::string& ocorrencia, const std::string& despesa = "0000000000150") {
    std::string l = Com(Com(Linha("1"), 20, "00042"), 48, "241000015      ");
    l = Com(Com(l, 109, ocorrencia + "020424SEU-9     "), 147, "310324" + std::string("0000000123456"));
    // The 117 zeros are nine amounts of 13 positions, from 189 to 305. The tests of single fields
    // rely on them: with everything else at zero, a value read can come only from the position
    // under test.
    l = Com(Com(l, 176, despesa), 189, Repetir('0', 117));
    return Com(l, 329, "20240403");
}

TEST_F(Banco748, ReturnReadsAndKeeps) {
    std::string tarifa = Com(Detalhe("28"), 14, "C");
    // Four kinds of detail in one return: a plain liquidation, a confirmation with a blank fee and
    // a rejection code, a fee line, and one whose due and credit dates are partly blank.
    const TRegistros r = {Header(),
                          Detalhe("06"),
                          Com(Detalhe("02", Repetir(' ', 13)), 319, "01"),
                          tarifa,
                          Com(Com(Detalhe("09"), 151, "  "), 329, "  "),
                          Linha("9")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    ASSERT_EQ(cobranca.Titulos.Count(), 4);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().CodigoCedente, "12345");
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.CodCliente, 42);
    EXPECT_EQ(t.NossoNumero, "241000015");
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "Liquidação Normal");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    // Trimmed by the reader, although the line holds ten positions. SeuNumero and NumeroDocumento
    // both come from that one field at 117.
    EXPECT_EQ(t.SeuNumero, "SEU-9");
    EXPECT_EQ(t.NumeroDocumento, "SEU-9");
    EXPECT_EQ(t.DataVencimento, D(2024, 3, 31));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    // A blank fee is no fee (never the one of the line before); the rejection has its text.
    EXPECT_EQ(cobranca.Titulos[1].ValorDespesaCobranca, Currency{});
    EXPECT_EQ(cobranca.Titulos[1].DescricaoMotivoRejeicaoComando, "Código do Banco inválido");
    // A fee line: the amount is the fee.
    EXPECT_EQ(cobranca.Titulos[2].ValorDocumento, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].ValorDespesaCobranca, V("1234.56"));
    // The blanks cover just part of each date, at 151 and at 329, and that is enough to make it no
    // date instead of an error. The occurrence date is stricter: zeros there are refused in the
    // cases below.
    EXPECT_EQ(cobranca.Titulos[3].DataVencimento, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[3].DataCredito, kDataVazia);

    // Codes have two digits, so "1" is not taken for "01", whose text was read above.
    EXPECT_EQ(TkwBanco748::VerificaMotivoRejeicaoComando("1"), "");
    cobranca.NomeArquivo = "s.ret";
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{Com(Header(), 3, "REMESSA"), Linha("9")}, "s.ret não é um arquivo de retorno de cobrança com layout CNAB400"},
        {{Com(Header(), 77, "041"), Linha("9")}, "Este não é um retorno de cobrança do banco 748 - SICREDI"},
        // A line of 240 goes to the CNAB 240 reader.
        {{std::string(240, ' '), Linha("9")}, "s.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Header(), Com(Detalhe("06"), 111, "000000"), Linha("9")},
         "Linha 2, posições 111-116 (DataOcorrencia): Argumento inválido para codificar data"},
    };
    // The cases share one cobranca, so each call also starts from what the last one left.
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// Every field of the CNAB 400 return from its own position; a fee detail takes the fee from the
// document's amount.
TEST_F(Banco748, ReturnFieldsAtTheirPositions) {
    // Shared by the three checks below. The return type is spelled out because a lambda without it
    // would return a copy of the title.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    // Numbers are chosen with a digit other than zero at both ends: 1000000000001 is
    // 10000000000.01, and a read shifted by one position changes it. The two rows for
    // ValorMoraJuros show that 267 and 280 both feed that value, each tested while the other is
    // zero.
    ConferirCamposLidos(
        {Header(), Detalhe("06"), Linha("9")},
        std::vector<CampoLido>{
            CampoDataArquivo(cobranca, "header", 0, 95, "20241231"),
            CampoNumeroArquivo(cobranca, "header", 0, 111, 7),
            CAMPO_LIDO("header", 0, Cedente().CodigoCedente, 27, "54321", "54321"),
            CAMPO_LIDO("header", 0, Cedente().NumeroCPFCGC, 32, "98765432000198", "98765432000198"),
            CAMPO_LIDO("detalhe", 1, CodCliente, 20, "98765", 98765),
            CAMPO_LIDO("detalhe", 1, NossoNumero, 48, Marcado('N', 15, 'Z'), Marcado('N', 15, 'Z')),
            CAMPO_LIDO("detalhe", 1, OcorrenciaOriginal, 109, "33", "33"),
            CAMPO_LIDO("detalhe", 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
            CAMPO_LIDO("detalhe", 1, SeuNumero, 117, Marcado('S', 10, 'Z'), Marcado('S', 10, 'Z')),
            CAMPO_LIDO("detalhe", 1, NumeroDocumento, 117, Marcado('S', 10, 'Z'), Marcado('S', 10, 'Z')),
            CAMPO_LIDO("detalhe", 1, DataVencimento, 147, "311268", D(2068, 12, 31)),
            CAMPO_LIDO("detalhe", 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
            CAMPO_LIDO("detalhe", 1, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
            CAMPO_LIDO("detalhe", 1, ValorOutrasDespesas, 189, "3000000000003", V("30000000000.03")),
            CAMPO_LIDO("detalhe", 1, ValorAbatimento, 228, "4000000000004", V("40000000000.04")),
            CAMPO_LIDO("detalhe", 1, ValorDesconto, 241, "5000000000005", V("50000000000.05")),
            CAMPO_LIDO("detalhe", 1, ValorPago, 254, "6000000000006", V("60000000000.06")),
            CAMPO_LIDO("detalhe", 1, ValorMoraJuros, 267, "7000000000007", V("70000000000.07")),
            CAMPO_LIDO("detalhe", 1, ValorMoraJuros, 280, "8000000000008", V("80000000000.08")),
            CAMPO_LIDO("detalhe", 1, MotivoRejeicaoComando, 319, "01", "01"),
            CAMPO_LIDO("detalhe", 1, DataCredito, 329, "20241231", D(2024, 12, 31)),
        },
        ler);
    // Same field as above, other position: with occurrence 28 and the mark C the fee is read from
    // 153, where an ordinary detail has the amount of the document.
    ConferirCamposLidos(
        {Header(), Com(Detalhe("28"), 14, "C"), Linha("9")},
        {CAMPO_LIDO("detalhe de tarifa", 1, ValorDespesaCobranca, 153, "1000000000001", V("10000000000.01"))}, ler);
    // The mark of a fee detail: with it the document's amount is none.
    ConferirCamposLidos({Header(), Detalhe("28"), Linha("9")},
                        {{"detalhe de tarifa", 1, "TipoDetalhe", 14, "C", Lido(Currency{}),
                          [](const TkwTitulo& t) { return Lido(t.ValorDocumento); }}},
                        ler);
}

// A fee detail takes both the fee's occurrence and the mark at position 14; either alone is a
// detail like any other.
TEST_F(Banco748, FeeDetailNeedsTheOccurrenceAndTheMark) {
    // Every row is read from the same detail, so the expected values come from its 1234.56 at 153
    // and its 1.50 at 176. Only the first row moves the amount to the fee; the lower-case c shows
    // that the mark is compared exactly.
    const struct {
        const char* ocorrencia;
        const char* marca;
        const char* documento;
        const char* despesa;
    } casos[] = {
        {"28", "C", "0", "1234.56"},
        {"28", " ", "1234.56", "1.50"},
        {"28", "c", "1234.56", "1.50"},
        {"06", "C", "1234.56", "1.50"},
    };
    for (const auto& c : casos) {
        // Names the combination in a failure message, as the checks inside the loop look alike for
        // all rows.
        SCOPED_TRACE(std::string(c.ocorrencia) + " com '" + c.marca + "'");
        ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Com(Detalhe(c.ocorrencia), 14, c.marca), Linha("9")}));
        ASSERT_EQ(cobranca.Titulos.Count(), 1);
        EXPECT_EQ(cobranca.Titulos[0].ValorDocumento, V(c.documento));
        EXPECT_EQ(cobranca.Titulos[0].ValorDespesaCobranca, V(c.despesa));
    }
}

// The kind of each CNAB 400 occurrence as the bank's text describes it, the kind other banks give
// the same text; the code and the text stay as the bank gave them. A code without a text, or a
// blank one, is none of the kinds, never a registration command.
TEST_F(Banco748, OccurrenceKindsAsTheBankDescribesThem) {
    using enum TTipoOcorrencia;
    // Several codes may share a kind, as 03 and 24 do for a refused registration, or 27, 30 and 32
    // for a refused command. The text is what tells them apart afterwards.
    const struct {
        const char* codigo;
        TTipoOcorrencia tipo;
        const char* texto;
    } casos[] = {
        {"02", toRetornoRegistroConfirmado, "Entrada Confirmada"},
        {"03", toRetornoRegistroRecusado, "Entrada Rejeitada"},
        {"06", toRetornoLiquidado, "Liquidação Normal"},
        {"09", toRetornoBaixado, "Baixado Automaticamente via arquivo"},
        {"10", toRetornoBaixado, "Baixa conforme instruções da cooperativa de crédito"},
        {"12", toRetornoAbatimentoConcedido, "Abatimento Concedido"},
        {"13", toRetornoAbatimentoCancelado, "Abatimento Cancelado"},
        {"14", toRetornoVencimentoAlterado, "Vencimento Alterado"},
        {"15", toRetornoLiquidadoEmCartorio, "Liquidação em Cartório"},
        {"19", toRetornoRecebimentoInstrucaoProtestar, "Confirmação de recebimento de instruções para protesto"},
        {"20", toRetornoRecebimentoInstrucaoSustarProtesto,
         "Confirmação de recebimento de instrução de sustação de protesto"},
        {"23", toRetornoEncaminhadoACartorio, "Entrada de Título em Cartório"},
        {"24", toRetornoRegistroRecusado, "Entrada Rejeitada por CEP irregular"},
        {"27", toRetornoComandoRecusado, "Baixa Rejeitada"},
        {"28", toRetornoDebitoTarifas, "Tarifa"},
        {"30", toRetornoComandoRecusado, "Alteração Rejeitada"},
        {"32", toRetornoComandoRecusado, "Instrução Rejeitada"},
        {"33", toRetornoRecebimentoInstrucaoAlterarDados, "Confirmação de pedido de alteração de dados"},
        {"34", toRetornoRetiradoDeCartorio, "Retirado de cartório e manutenção em carteira"},
        {"01", toRetornoOutrasOcorrencias, ""},
        {"11", toRetornoOutrasOcorrencias, ""},
        {"  ", toRetornoOutrasOcorrencias, ""},
    };
    for (const auto& c : casos) {
        // After a liquidation, so that no line keeps the kind of the one before it.
        ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe("06"), Detalhe(c.codigo), Linha("9")}));
        // Both details make a title, also when the code is unknown or blank, so a line with a code
        // the table lacks is kept and not dropped.
        ASSERT_EQ(cobranca.Titulos.Count(), 2);
        const TkwTitulo& t = cobranca.Titulos[1];
        EXPECT_EQ(t.TipoOcorrencia, c.tipo) << c.codigo;
        // The code is stored trimmed, so a blank one is compared with an empty text and not with
        // two spaces.
        EXPECT_EQ(t.OcorrenciaOriginal, platform::text::trim(c.codigo)) << c.codigo;
        EXPECT_EQ(t.DescricaoOcorrenciaOriginal, c.texto) << c.codigo;
    }
}

// The outside test file of the bank carries no collection return header: the reader refuses it.
TEST(Banco748Externo, RefusesTheTestFileWithoutAReturnHeader) {
    TkwCobranca c;
    c.NomeArquivo = Retorno("cnab400", "sicredi").string();
    // The message expected below speaks of CNAB400 although laOutro is set here, so the layout is
    // found from the file and not taken from this field.
    c.LayoutArquivo = TLayoutArquivo::laOutro;
    EXPECT_EQ(Falha([&] { c.LerRetorno(); }),
              c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
}

// ---- CNAB 240

class Banco748Cnab240 : public BancoTeste<TkwBanco748, TLayoutArquivo::laCNAB240> {};

// Fills what the optional parts of the CNAB 240 records need: the fine leads to a segment R, the
// instructions to a segment S, and the payer's account to positions 208 to 229 of R.
struct TituloSicredi240 : TituloDe {
    TituloSicredi240() : TituloDe("748") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "12345678";
        Sacado.ContaBancaria().Banco.SetCodigo("001");
        Sacado.ContaBancaria().CodigoAgencia = "321";
        Sacado.ContaBancaria().DigitoAgencia = "9";
        Sacado.ContaBancaria().NumeroConta = "5555";
        Sacado.ContaBancaria().DigitoConta = "1";
        ValorMoraJuros = V("1");
        DataMoraJuros = D(2024, 4, 1);
        ValorDesconto = V("10");
        DataDesconto = D(2024, 3, 25);
        ValorIOF = V("0.01");
        ValorAbatimento = V("3");
        PercMultaAtraso = V("2");
        DataProtesto = D(2024, 4, 5);
        EmissaoBoleto = TEmissaoBoleto::ebBancoReemite;
        Instrucoes() = {"PROTESTAR", "APOS 5 DIAS"};
    }
};

TEST_F(Banco748Cnab240, RecordsFieldByField) {
    cobranca.Titulos.Add(TituloSicredi240());
    // A title without fine, interest or instructions, to be set against the first one: it has the
    // segments P and Q alone.
    TituloDe segundo("748");
    cobranca.Titulos.Add(segundo);
    const TRegistros r = Gerar();
    // Two headers, P, Q, R and S of the first title, P and Q of the second, and two trailers make
    // ten.
    ASSERT_EQ(r.size(), 10u);
    const std::string nome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("748") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 20, Repetir(' ', 20)}, {53, 5, "01234"}, {58, 1, " "},
                    {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, "0"}, {73, 30, nome30},
                    {103, 30, "SICREDI" + Repetir(' ', 23)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "081"}, {167, 5, "01600"},
                    {172, 69, Repetir(' ', 69)}},
                   "file header");
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("748") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "040"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"}, {34, 20, Repetir(' ', 20)},
                    {54, 5, "01234"}, {59, 1, " "}, {60, 12, "000000098765"}, {72, 1, "4"}, {73, 1, " "},
                    {74, 30, nome30}, {104, 80, Repetir(' ', 80)}, {184, 8, "00000057"}, {192, 8, "02042024"},
                    {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    // Days again instead of a date: "1" and "05" at 221 are the protest five days after March 31.
    // Unlike the CNAB 400 detail, dates have four digits of year and amounts 15 positions.
    ConferirCampos(r[2], 240,
                   CamposSegmento("748", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, " "},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, " "}, {38, 20, "1234567" + Repetir(' ', 13)}, {58, 3, "111"}, {61, 2, "41"},
                    {63, 15, "NF1234/1       "}, {78, 8, "31032024"}, {86, 15, "000000000123456"}, {101, 5, "00000"},
                    {106, 1, " "}, {107, 2, "03"}, {109, 1, "N"}, {110, 8, "01032024"}, {118, 1, "1"},
                    {119, 8, "01042024"}, {127, 15, "000000000000100"}, {142, 1, "1"}, {143, 8, "25032024"},
                    {151, 15, "000000000001000"}, {166, 15, "000000000000001"}, {181, 15, "000000000000300"},
                    {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 1, "1"}, {222, 2, "05"}, {224, 1, "1"},
                    {225, 3, "060"}, {228, 2, "09"}, {230, 10, Repetir('0', 10)}, {240, 1, " "}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("748", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {74, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {114, 15, "CENTRO         "},
                    {129, 8, "12345678"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"}, {154, 1, "0"},
                    {155, 15, Repetir('0', 15)}, {170, 40, Repetir(' ', 40)}, {210, 3, "000"},
                    {213, 28, Repetir(' ', 28)}},
                   "segment Q");
    // The fine is the "2" at 66, a date of zeros and 2% as 000000000000200, that is, with two
    // decimals. The first 48 positions, from 18, stay zero.
    ConferirCampos(r[4], 240,
                   CamposSegmento("748", "00003", "R", "01") + Campos{{18, 48, Repetir('0', 48)}, {66, 1, "2"},
                    {67, 8, "00000000"},
                    {75, 15, "000000000000200"}, {90, 110, Repetir(' ', 110)}, {200, 8, "00000000"}, {208, 3, "001"},
                    {211, 5, "00321"}, {216, 1, "9"}, {217, 12, "000000005555"}, {229, 1, "1"}, {230, 1, " "},
                    {231, 1, "0"}, {232, 9, Repetir(' ', 9)}},
                   "segment R");
    // clang-format on
    ConferirCampos(
        r[5], 240,
        CamposSegmento("748", "00004", "S", "01") +
            Campos{{18, 1, "3"}, {19, 200, "PROTESTAR  APOS 5 DIAS" + Repetir(' ', 178)}, {219, 22, Repetir(' ', 22)}},
        "segment S");
    // Segments are numbered through the lot and do not start again with each title: the first has
    // 00001 to 00004, so the second goes on with 00005.
    EXPECT_EQ(Copia(r[6], 9, 6), "00005P");
    EXPECT_EQ(Copia(r[7], 9, 6), "00006Q");
    // The count of the lot includes its own header and trailer: 1 + 6 segments + 1 = 8. The
    // trailer of the file counts all ten lines.
    ConferirCampos(
        r[8], 240,
        CamposTrailerLote("748", "000008") + Campos{{24, 92, Repetir('0', 92)}, {116, 125, Repetir(' ', 125)}},
        "lot trailer");
    ConferirCampos(r[9], 240,
                   CamposTrailerArquivo("748", "000010") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
}

TEST_F(Banco748Cnab240, FieldRules) {
    // Each case takes the full title, changes it through ajustar and looks at one stretch of
    // segment P. ajustar is a plain function pointer, so the lambdas in the table cannot capture
    // anything.
    struct Caso {
        const char* nome;
        void (*ajustar)(TkwTitulo&);
        int pos, len;
        const char* esperado;
    };
    // April 10 is 10 days after the due date, hence "8" and "10" at 221; with neither date the
    // code is 3 and the days are 00. Without interest, code, date and amount are all zero, 1 + 8 +
    // 15 = 24 positions, even though DataMoraJuros is still set.
    const Caso casos[] = {
        {"negativation without protest",
         [](TkwTitulo& t) {
             t.DataProtesto = kDataVazia;
             t.DataNegativacao = D(2024, 4, 10);
         },
         221, 3, "810"},
        {"neither", [](TkwTitulo& t) { t.DataProtesto = kDataVazia; }, 221, 3, "300"},
        {"warrant", [](TkwTitulo& t) { t.EspecieDocumento = TEspecieDocumento::edWarrant; }, 107, 2, "99"},
        {"no interest", [](TkwTitulo& t) { t.ValorMoraJuros = V("0"); }, 118, 24, "000000000000000000000000"},
    };
    for (const Caso& c : casos) {
        TituloSicredi240 t;
        c.ajustar(t);
        // Leaves a single title in the list, so r[2], right after the two headers, is the segment
        // P of the case at hand.
        cobranca.Titulos.Clear();
        cobranca.Titulos.Add(t);
        const TRegistros r = Gerar();
        EXPECT_EQ(Copia(r[2], static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.len)), c.esperado) << c.nome;
    }
    // Without interest the fine still has its segment R; without either there is none.
    TituloSicredi240 t;
    t.ValorMoraJuros = V("0");
    // Takes the segment S away, so the count is 2 headers, P, Q, R and 2 trailers, which is 7. R
    // moves up to index 4 but keeps its place after Q.
    t.Instrucoes().clear();
    t.Sacado.Endereco().CEP = "12345-678";
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(t);
    TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(Copia(r[4], 14, 1), "R");
    EXPECT_EQ(Copia(r[4], 66, 24), "2" + Repetir('0', 8) + "000000000000200");
    // Changes the title inside the list, since that is what Gerar reads. R now disappears as well,
    // and the count falls to 6.
    cobranca.Titulos[0].PercMultaAtraso = {};
    r = Gerar();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(Copia(r[3], 129, 8), "12345-67");
    TituloDe alheio("756");
    // The CNAB 240 message names the title by its NossoNumero, unlike the one of CNAB 400, so a
    // number found nowhere else in the test is set here.
    alheio.NossoNumero = "9";
    cobranca.Titulos.Add(alheio);
    TRegistros falha;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, falha); }),
              "O título (Nosso Número: 9) não pertence ao banco 748 (SICREDI)");
    // A remittance without titles is refused too, and not written as headers and trailers alone.
    cobranca.Titulos.Clear();
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, falha); }), "Não há títulos para gerar remessa");
}

// The counterpart of Linha for the shorter records. Its own name avoids a clash with the one of
// 400 positions above.
std::string L240(std::string inicio) { return boletoteste::Linha(std::move(inicio), 240); }
// The text at 53 runs over agency (5), its digit, account (12) and the account's digit, up to 71.
// The "2" at 143 marks a return; the remittance above writes "1" there.
std::string Header240() {
    std::string h = Com(L240("74800000         212345678000195"), 53,
                        "012345000000098765"
                        "4");
    return Com(Com(h, 73, "EMPRESA"), 143, "2");
}
// At 184 come eight digits of file number and eight of date, so number 77 and June 4, 2014. The
// reader takes both from the lot, not from the file header, and the "040" at 14 is checked as
// well.
std::string Lote240() { return Com(Com(L240("74800011R01  040"), 34, "000000000099999"), 184, "0000007704062014"); }
// The first text has 15 positions, so ocorrencia falls on 16 and has to be two characters long. At
// 133 the kind of inscription, 15 digits and the name follow one another without a gap.
std::string SegT240(const std::string& ocorrencia) {
    std::string l = Com(Com(L240("7480001300001T " + ocorrencia), 38, "NN-1040"), 59, "DOC-1");
    l = Com(Com(l, 74, "04062014" + V15("1000")), 106, "SEU-9");
    l = Com(Com(l, 133, "2011111111111111EMPRESA PAGADORA"), 199, V15("324"));
    return Com(l, 214, "A1");
}
// Goes right after its T. datas is 16 positions, the occurrence date and then the credit date.
std::string SegU240(const std::string& datas) { return SegmentoU240("7480001300002", datas); }

TEST_F(Banco748Cnab240, ReturnRead) {
    // Three T segments give three titles, the last without its U. The U adds values to the title
    // its T began, so the order of the lines matters. Both trailers have to be passed over without
    // making a title.
    const TRegistros r = {Header240(),     Lote240(),
                          SegT240("06"),   SegU240("0406201405062014"),
                          SegT240("17"),   SegU240("        00000000"),
                          SegT240("99"),   L240("74800015"),
                          L240("74899999")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 77);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2014, 6, 4));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "748");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    // The digit of the account at 71 serves twice, as DigitoConta and as DigitoCodigoCedente,
    // while the code itself comes from the lot header at 34.
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "4");
    EXPECT_EQ(t.Cedente().CodigoCedente, "000000000099999");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "NN-1040" + Repetir(' ', 13));
    EXPECT_EQ(t.NumeroDocumento, "DOC-1" + Repetir(' ', 10));
    EXPECT_EQ(t.DataVencimento, D(2014, 6, 4));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    // Kept at the full 15 positions with its leading zero; texts such as NossoNumero keep their
    // blanks, but the payer's name is trimmed.
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "011111111111111");
    EXPECT_EQ(t.Sacado.Nome, "EMPRESA PAGADORA");
    EXPECT_EQ(t.ValorDespesaCobranca, V("3.24"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1");
    EXPECT_EQ(t.ValorMoraJuros, V("1"));
    EXPECT_EQ(t.ValorPago, V("11"));
    EXPECT_EQ(t.ValorOutrasDespesas, V("5"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("6"));
    EXPECT_EQ(t.DataOcorrencia, D(2014, 6, 4));
    EXPECT_EQ(t.DataCredito, D(2014, 6, 5));
    // Blanks and zeros are no date.
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(cobranca.Titulos[1].DataOcorrencia, kDataVazia);
    EXPECT_EQ(cobranca.Titulos[1].DataCredito, kDataVazia);
    // A T without its U has no U values: never those of the title before it.
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(cobranca.Titulos[2].ValorPago, Currency{});

    cobranca.NomeArquivo = "s.ret";
    const std::string f = L240("74899999");
    // The checks in turn: the mark of a return at 143, the bank at 1, the record type at 8, the
    // lot's "040" at 14 and a day 32 in a T segment. Each case leaves the other fields as the good
    // return has them.
    const std::pair<TRegistros, std::string> casos[] = {
        {{Com(Header240(), 143, "1"), Lote240(), f},
         "s.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Com(Header240(), 1, "756"), Lote240(), f}, "Este não é um retorno de cobrança do banco 748 - SICREDI"},
        {{Com(Header240(), 8, "1"), Lote240(), f},
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {{Header240(), Com(Lote240(), 14, "030"), f}, "Este não é um lote de retorno de cobrança"},
        {{Header240(), Lote240(), Com(SegT240("06"), 74, "32062014"), f, f},
         "Linha 3, posições 74-81 (DataVencimento): Argumento inválido para codificar data"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
    // Zeros for the number and blanks for the date are accepted and read as none. The first read
    // left 77 and a date in this cobranca, so the values must be set again and not merely left
    // alone.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header240(), Com(Lote240(), 184, Repetir('0', 8) + Repetir(' ', 8)), f}));
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    EXPECT_EQ(cobranca.DataArquivo, kDataArquivoVazia);
}

// Every field of the CNAB 240 return from its own position: the rows most banks share, then the
// bank's own.
TEST_F(Banco748Cnab240, ReturnFieldsAtTheirPositions) {
    // The numbers passed to the helpers are indexes into the lines given below: 0 and 1 are the
    // headers, 2 is the T and 3 the U. Moving a line there means changing them here too.
    const std::vector<CampoLido> campos =
        CamposHeader240() + CamposArquivoLote240(cobranca) + CamposSegmentoT240(2) + CamposSegmentoU240(3) +
        CamposDatasU240(3) +
        std::vector<CampoLido>{
            CAMPO_LIDO("header de lote", 1, Cedente().CodigoCedente, 34, Marcado('C', 15, 'Z'), Marcado('C', 15, 'Z')),
            CAMPO_LIDO("segmento T", 2, NossoNumero, 38, Marcado('N', 20, 'Z'), Marcado('N', 20, 'Z')),
            CAMPO_LIDO("segmento T", 2, NumeroDocumento, 59, Marcado('D', 15, 'Z'), Marcado('D', 15, 'Z')),
            CAMPO_LIDO("segmento T", 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
            CAMPO_LIDO("segmento T", 2, Sacado.NumeroCPFCGC, 134, "912345678901239", "912345678901239"),
            CAMPO_LIDO("segmento T", 2, MotivoRejeicaoComando, 214, "B7", "B7"),
        };
    ConferirCamposLidos(
        {Header240(), Lote240(), SegT240("06"), SegU240("0406201405062014"), L240("74800015"), L240("74899999")},
        campos, [&](const TRegistros& r) -> const TkwTitulo& {
            // One reader is enough for both kinds of field: those of the file are looked up in
            // cobranca, the others in the title returned.
            banco.LerRetorno(cobranca, r);
            return cobranca.Titulos[0];
        });
}

}  // namespace
