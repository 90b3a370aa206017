// Banco Safra CNAB 400: records field by field, the codes and the fine, the return read back with
// its occurrence and rejection texts.
#include "boleto/bancos/kwCob422.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// The document numbers here fix two pairs of fields in the detail. The 14-digit beneficiary number
// gives "02" at 2-3, and the payer's 11 digits give "01" at 219-220 and are zero-padded to
// 00012345678909 at 221-234. The processing date of 1 April is what the header shows as 010424 at
// 95-100. Values not set here come from the base title, so changing that base changes the expected
// records below.
struct TituloSafra : TituloDe {
    TituloSafra() : TituloDe("422") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Carteira = "1";
        DataProcessamento = D(2024, 4, 1);
    }
};

// Binds the shared fixture to this bank and to CNAB 400. The tests take `banco`, `cobranca` and
// `Gerar()` from it.
class Banco422 : public BancoTeste<TkwBanco422, TLayoutArquivo::laCNAB400> {};

// The field lists for the header, the first detail and the trailer run from 1 to 400 without a
// gap, so a stray character in a blank area fails as surely as a wrong value. The second detail is
// checked just where the fine changes it.
TEST_F(Banco422, RecordsFieldByField) {
    TituloSafra t;
    // The amounts all differ so that two swapped fields show up. Interest 0.41 goes to 161-173 as
    // 0000000000041, the discount 10 to 180-192, the tax 0.02 to 193-205 and the rebate 5 to
    // 206-218, each in cents and padded with zeros to 13 digits.
    t.ValorMoraJuros = V("0.41");
    t.DataDesconto = D(2024, 3, 25);
    t.ValorDesconto = V("10");
    t.ValorIOF = V("0.02");
    t.ValorAbatimento = V("5");
    t.AceiteDocumento = TAceiteDocumento::adSim;
    cobranca.Titulos.Add(t);
    // This title has both a fine and a rebate, which compete for the same 13 positions at 206-218.
    // The rebate of 5 has to be set here, or the test could not show that the fine wins.
    TituloSafra multa;
    multa.ValorDocumento = V("5.50");
    multa.PercMultaAtraso = V("2");
    multa.DataVencimento = D(2024, 3, 10);
    multa.ValorAbatimento = V("5");
    multa.TipoOcorrencia = TTipoOcorrencia::toRemessaProtestar;
    cobranca.Titulos.Add(multa);
    const TRegistros r = Gerar();
    // Header, two details and trailer. The assertion stops the test here if the count is wrong,
    // because the lines below index r[0] to r[3].
    ASSERT_EQ(r.size(), 4u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 8, "COBRANCA"}, {20, 7, Repetir(' ', 7)}, {27, 5, "12345"},
                    {32, 9, "000987654"}, {41, 6, Repetir(' ', 6)}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "},
                    {77, 3, "422"}, {80, 11, "BANCO SAFRA"}, {91, 4, "    "}, {95, 6, "010424"},
                    {101, 291, Repetir(' ', 291)}, {392, 3, "057"}, {395, 6, "000001"}},
                   "header");
    // Padding differs by field: the seven-digit nosso número is filled with blanks on the right to
    // nine characters, while amounts and the payer's number get zeros on the left. The values at
    // 18-31 repeat those at 27-40 of the header, and the file number 057 stands at 392-394 here as
    // it does in the header and the trailer.
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 5, "12345"}, {23, 9, "000987654"},
                    {32, 6, Repetir(' ', 6)}, {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 9, "1234567  "},
                    {72, 30, Repetir(' ', 30)}, {102, 1, "0"}, {103, 2, "00"}, {105, 1, " "}, {106, 2, "00"},
                    {108, 1, "1"}, {109, 2, "01"}, {111, 10, "NF1234/1  "}, {121, 6, "310324"},
                    {127, 13, "0000000123456"}, {140, 3, "422"}, {143, 4, "1234"}, {147, 1, "5"}, {148, 2, "01"},
                    {150, 1, "A"}, {151, 6, "010324"}, {157, 2, "01"}, {159, 2, "00"}, {161, 13, "0000000000041"},
                    {174, 6, "250324"}, {180, 13, "0000000001000"}, {193, 13, "0000000000002"},
                    {206, 13, "0000000000500"}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 10, "CENTRO    "},
                    {325, 2, "  "}, {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"},
                    {352, 37, Repetir(' ', 37)}, {389, 3, "422"}, {392, 3, "057"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    // The fine from the day after the due date replaces the rebate.
    EXPECT_EQ(Copia(r[2], 109, 2), "09");
    // The four characters cover two fields that the first detail checks separately: 157-158 is
    // "00" and 159-160 is "16", where the title without a fine has "01" and "00".
    EXPECT_EQ(Copia(r[2], 157, 4), "0016");
    // Due on 10 March with a fine of 2 percent: 110324 is the next day, 0200 is 2.00 percent and
    // 000 fills the field to its 13 characters. The rebate would have been written as
    // 0000000000500. The trailer still adds the full amounts, 1234.56 + 5.50 = 1240.06, written as
    // 124006 after nine zeros.
    EXPECT_EQ(Copia(r[2], 206, 13), "1103240200000");
    EXPECT_EQ(Copia(r[2], 395, 6), "000003");
    // clang-format off
    ConferirCampos(r[3], 400,
                   {{1, 1, "9"}, {2, 367, Repetir(' ', 367)}, {369, 8, "00000002"}, {377, 15, "000000000124006"},
                    {392, 3, "057"}, {395, 6, "000004"}},
                   "trailer");
    // clang-format on
}

// Covers the codes first and the refusals afterwards, on the same `cobranca`. The second half
// depends on what the first leaves in the title list and in the layout, so its steps cannot be
// reordered freely.
TEST_F(Banco422, CodesWithoutATableEntryAndRefusals) {
    TituloSafra baixar;
    baixar.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
    baixar.EspecieDocumento = TEspecieDocumento::edCheque;
    baixar.Sacado.TipoInscricao = TTipoInscricao::tiNenhum;
    TituloSafra registrar;
    registrar.EspecieDocumento = TEspecieDocumento::edOutros;
    registrar.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
    // Eleven digits for a field of nine: the first nine are kept, so 63-71 reads 123456789 and the
    // final 01 is dropped.
    registrar.NossoNumero = "12345678901";
    // The two empty dates are written differently. An empty discount date becomes 000000 at
    // 174-179, while an empty due date is still formatted as a date and gives 301299 at 121-126.
    registrar.DataDesconto = kDataVazia;
    registrar.DataVencimento = kDataVazia;
    cobranca.Titulos.Add(baixar);
    cobranca.Titulos.Add(registrar);
    // The same title goes in again after `registrar`, whose species "07" and inscription "03" do
    // have codes. If a code were carried over from the previous title, r[3] would show those
    // values instead of "00"; r[1] alone could not reveal it, having no title before it.
    cobranca.Titulos.Add(baixar);
    const TRegistros r = Gerar();
    ASSERT_EQ(r.size(), 5u);
    // The write-off request goes out as Safra's "02"; a species or inscription without a code as
    // "00", never as the code of the title before it.
    for (std::size_t i : {1u, 3u}) {
        EXPECT_EQ(Copia(r[i], 109, 2), "02");
        EXPECT_EQ(Copia(r[i], 148, 2), "00");
        EXPECT_EQ(Copia(r[i], 219, 2), "00");
    }
    EXPECT_EQ(Copia(r[2], 109, 2), "01");
    EXPECT_EQ(Copia(r[2], 148, 2), "07");
    EXPECT_EQ(Copia(r[2], 219, 2), "03");
    EXPECT_EQ(Copia(r[2], 63, 9), "123456789");
    EXPECT_EQ(Copia(r[2], 121, 6), "301299");
    EXPECT_EQ(Copia(r[2], 174, 6), "000000");

    TRegistros nada;
    // The three valid titles stay in the list, so the refusal comes from a single title of another
    // bank at the end.
    cobranca.Titulos.Add(TituloDe("409"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Titulo não pertence ao banco 422 - Banco Safra");
    // The title of bank 409 is still in the list, yet the expected message is about the layout.
    // The layout is therefore checked before the titles are.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Geração de arquivo remessa não está disponível para o banco 422 - Banco Safra");
    // Without putting the layout back, the next call would stop at the layout refusal and never
    // reach the amount.
    cobranca.LayoutArquivo = TLayoutArquivo::laCNAB400;
    TituloSafra negativo;
    negativo.ValorDocumento = V("-1");
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(negativo);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }),
              "Linha 2 do arquivo remessa: Registro detalhe, campo 127-139: Valor negativo não pode ser gravado no "
              "arquivo remessa: -1.0000");
}

// Safra's command table (6.1.3) and species table (6.1.4), one title per code, read at 109 and 148.
TEST_F(Banco422, CommandAndSpeciesTables) {
    using enum TTipoOcorrencia;
    using enum TEspecieDocumento;
    // The order of this table is the order of the details: entry i becomes title i, and its code
    // is looked for in record 1 + i. The checks further down rely on that, so titles must not be
    // added in between.
    const std::pair<TTipoOcorrencia, std::string> comandos[] = {
        {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
        {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
        {toRemessaAlterarVencimento, "06"},  {toRemessaProtestar, "09"},
    };
    const std::pair<TEspecieDocumento, std::string> especies[] = {
        {edDuplicataMercantil, "01"}, {edNotaPromissoria, "02"}, {edNotaSeguro, "03"}, {edRecibo, "05"},
        {edDuplicataServico, "09"},   {edOutros, "07"},
    };
    for (const auto& [tipo, codigo] : comandos) {
        TituloSafra t;
        t.TipoOcorrencia = tipo;
        cobranca.Titulos.Add(t);
    }
    // These titles follow the six of the command table and vary just the species, keeping the
    // command of a plain TituloSafra.
    for (const auto& [especie, codigo] : especies) {
        TituloSafra t;
        t.EspecieDocumento = especie;
        cobranca.Titulos.Add(t);
    }
    const TRegistros r = Gerar();
    // Six commands, six species, a header and a trailer make 14 records. Taking the sizes from the
    // tables lets a new row be added without touching this line.
    ASSERT_EQ(r.size(), std::size(comandos) + std::size(especies) + 2);
    for (std::size_t i = 0; i < std::size(comandos); ++i)
        EXPECT_EQ(Copia(r[1 + i], 109, 2), comandos[i].second) << "detalhe " << i + 1 << ", comando 109-110";
    // The species start after the header and the commands. With six commands, the first species is
    // in r[7] and the last in r[12], leaving r[13] to the trailer. The number in the failure text
    // counts details from 1, so r[7] is reported as detail 7.
    for (std::size_t i = 0; i < std::size(especies); ++i)
        EXPECT_EQ(Copia(r[1 + std::size(comandos) + i], 148, 2), especies[i].second)
            << "detalhe " << std::size(comandos) + i + 1 << ", espécie 148-149";
}

// A command the layout cannot express fails the remittance, naming the title.
TEST_F(Banco422, InexpressibleCommandFails) {
    TituloSafra alterar;
    alterar.TipoOcorrencia = TTipoOcorrencia::toRemessaAlterarNomeEnderecoSacado;
    // An ordinary title goes first, so the failure arises in the middle of the remittance and not
    // at its first detail.
    cobranca.Titulos.Add(TituloSafra());
    cobranca.Titulos.Add(alterar);
    TRegistros r;
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: SN-77");
}

// Builds a record of 400 characters from its opening text, blank after that. The length matters
// because a return whose records have another length is refused before anything is read from it.
std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// `Com` writes a text over the record from a position counted from 1 and keeps the length. The
// tests damage this header one field at a time: the word at 3-9, the bank at 77-79, the file
// number at 392-394.
std::string Header() {
    return Com(Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "422"), 95, "020424"), 392, "057");
}
// Default detail for the return tests. The texts joined below rely on fixed widths: a `motivo`
// that is not three characters or an `ocorrencia` that is not two would shift the portfolio, the
// date and the document number that follow.
std::string Detalhe(const std::string& ocorrencia, const std::string& motivo = "016") {
    std::string l = Com(Com(L("102"), 4, "12345678000195"), 38, "SEU-9");
    // From 105 on, this one string fills five fields: the reason at 105-107, the portfolio "1" at
    // 108, the occurrence at 109-110, the date 020469 at 111-116 and the document number from 117.
    l = Com(Com(l, 63, "123456789"), 105, motivo + "1" + ocorrencia + "020469NF-1");
    l = Com(Com(l, 153, "0000000001000"), 169, "12347");
    // Three amounts of 13 digits in a row: 0.02 of tax at 215-227, the rebate of 3.00 at 228-240
    // and the discount of 0.10 at 241-253. The 1.50 at 176 is the collection charge. In "12347"
    // above, 1234 is the agency at 169-172 and 7 the digit at 173.
    l = Com(Com(l, 176, "0000000000150"), 215, "0000000000002" + std::string("0000000000300") + "0000000000010");
    l = Com(Com(l, 254, "0000000000975"), 296, "030424");
    // The amount at 280 has nine blanks before 0005, again 13 characters. It is read as 0.05, so
    // leading blanks in an amount are accepted.
    return Com(Com(l, 267, "0000000000025"), 280, "         0005");
}

// One file with four detail-like records, one of which is passed over. It checks how values depend
// on the occurrence, on the century of a date and on the reason code; the exact positions are left
// to the next test.
TEST_F(Banco422, ReturnReadsTheDetails) {
    const TRegistros r = {
        Header(),      Detalhe("12"), Com(Detalhe("06", "000"), 111, "010170"), Com(Detalhe("02", "   "), 1, "2"),
        Detalhe("99"), L("9")};
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    // Four records stand between header and trailer but three titles result: the one whose first
    // character was changed from "1" to "2" is not a detail and is skipped. Title 1 is therefore
    // occurrence 06 and title 2 is occurrence 99.
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "422");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "7");
    // Text fields of the detail keep their full width, 25 characters here and 10 for the document
    // number, whereas the beneficiary's name from the header comes without its trailing blanks.
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.NossoNumero, "123456789");
    EXPECT_EQ(t.Carteira, "1");
    EXPECT_EQ(t.MotivoRejeicaoComando, "016");
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "016-CEP NÃO CONSTA NA TABELA SAFRA");
    EXPECT_EQ(t.OcorrenciaOriginal, "12");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "12-ABATIMENTO CONCEDIDO");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoAbatimentoConcedido);
    // Two-digit years split between 69 and 70: 020469 is read as 2069, and the 010170 of the
    // second title as 1970.
    EXPECT_EQ(t.DataOcorrencia, D(2069, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    EXPECT_EQ(t.ValorPago, V("9.75"));
    EXPECT_EQ(t.NumeroDocumento, "NF-1      ");
    // Occurrence 12 (rebate granted): the rebate is read and comes off the amount.
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    // 10.00 in the record less the rebate of 3.00. The stored amount is thus not the one at
    // 153-165 when the occurrence is 12.
    EXPECT_EQ(t.ValorDocumento, V("7"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    const TkwTitulo& liquidado = cobranca.Titulos[1];
    // The record still carries 3.00 at 228-240, but with occurrence 06 it is left unread: the
    // rebate stays zero and the amount stays at the full 10.
    EXPECT_EQ(liquidado.ValorAbatimento, Currency{});
    EXPECT_EQ(liquidado.ValorDocumento, V("10"));
    // "06" is a liquidation, as the bank's own text says.
    EXPECT_EQ(liquidado.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(liquidado.DescricaoOcorrenciaOriginal, "06-LIQUIDAÇÃO NORMAL");
    // Reason 000 has no text. The description is empty and not "000-" with nothing behind it.
    EXPECT_EQ(liquidado.DescricaoMotivoRejeicaoComando, "");
    EXPECT_EQ(liquidado.DataOcorrencia, D(1970, 1, 1));
    // A code Safra's table does not list is other occurrences.
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(cobranca.Titulos[2].DescricaoOcorrenciaOriginal, "");

    EXPECT_EQ(TkwBanco422::VerificaMotivoRejeicaoComando("050"),
              "050-ABATIMENTO COM VALOR PARA OPERAÇÃO \"01\"  (Entrada de Título)");
    // 099 still has a text while 100 has none, and a code without one gives an empty string, not
    // an error. Blank occurrences below behave the same way.
    EXPECT_EQ(TkwBanco422::VerificaMotivoRejeicaoComando("099"), "099-INCLUSÃO DE TERCEIRA MOEDA INVÁLIDA");
    EXPECT_EQ(TkwBanco422::VerificaMotivoRejeicaoComando("100"), "");
    EXPECT_EQ(TkwBanco422::VerificaOcorrenciaOriginal("  "), "");
}

// Every field of the return detail from its own position: the frame's, then Safra's own; the
// rebate of occurrence 20.
TEST_F(Banco422, ReturnFieldsAtTheirPositions) {
    using enum TTipoInscricao;
    // Reads the lines and hands back the first title. The explicit return type matters: without it
    // the lambda would return a copy of the title. The reference points into `cobranca`, whose
    // titles the next read replaces, so it must be used before then.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    // Entries give the record's index, the member, the position, the text and the value expected.
    // The texts have a distinct mark at both ends, such as 1000000000001 for 10000000000.01, so a
    // field that starts one position off or is one character short loses an end and fails.
    // Occurrence 06 is used because it leaves the amount without any rebate taken off.
    ConferirCamposLidos(
        {Header(), Detalhe("06"), L("9")},
        {
            CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
            CAMPO_LIDO("detalhe", 1, Cedente().TipoInscricao, 2, "01", tiPessoaFisica),
            CAMPO_LIDO("detalhe", 1, Cedente().NumeroCPFCGC, 4, "98765432000198", "98765432000198"),
            CAMPO_LIDO("detalhe", 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
            CAMPO_LIDO("detalhe", 1, NossoNumero, 63, Marcado('N', 9, 'Z'), Marcado('N', 9, 'Z')),
            CAMPO_LIDO("detalhe", 1, MotivoRejeicaoComando, 105, "099", "099"),
            CAMPO_LIDO("detalhe", 1, Carteira, 108, "X", "X"),
            CAMPO_LIDO("detalhe", 1, OcorrenciaOriginal, 109, "17", "17"),
            CAMPO_LIDO("detalhe", 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
            CAMPO_LIDO("detalhe", 1, DataCredito, 296, "311224", D(2024, 12, 31)),
            CAMPO_LIDO("detalhe", 1, NumeroDocumento, 117, Marcado('D', 10, 'Z'), Marcado('D', 10, 'Z')),
            CAMPO_LIDO("detalhe", 1, ValorDocumento, 153, "1000000000001", V("10000000000.01")),
            CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().CodigoAgencia, 169, "9876", "9876"),
            CAMPO_LIDO("detalhe", 1, Cedente().ContaBancaria().DigitoConta, 173, "X", "X"),
            CAMPO_LIDO("detalhe", 1, ValorDespesaCobranca, 176, "2000000000002", V("20000000000.02")),
            CAMPO_LIDO("detalhe", 1, ValorIOF, 215, "3000000000003", V("30000000000.03")),
            CAMPO_LIDO("detalhe", 1, ValorDesconto, 241, "6000000000006", V("60000000000.06")),
            CAMPO_LIDO("detalhe", 1, ValorPago, 254, "8000000000008", V("80000000000.08")),
            CAMPO_LIDO("detalhe", 1, ValorMoraJuros, 267, "7000000000007", V("70000000000.07")),
            CAMPO_LIDO("detalhe", 1, ValorOutrosCreditos, 280, "5000000000005", V("50000000000.05")),
        },
        ler);
    // The rebate needs a base record of its own, since with occurrence 06 the field at 228-240 is
    // not read at all.
    ConferirCamposLidos(
        {Header(), Detalhe("12"), L("9")},
        {CAMPO_LIDO("detalhe de abatimento", 1, ValorAbatimento, 228, "4000000000004", V("40000000000.04"))}, ler);
}

// The kind of each occurrence of Safra's table, read through a detail with Safra's own text beside
// it: a payment, a write-off, a rebate or a new due date is never read as a data change or as
// nothing. A transfer of portfolio or of beneficiary stands for none of the kinds; a code the table
// does not list is other occurrences.
TEST_F(Banco422, OccurrenceKindsAsTheBanksDescribeThem) {
    using enum TTipoOcorrencia;
    // The text column separates two cases that share a kind: 04, 05 and 21 are in the bank's table
    // and come with a text, whereas 08 and 99 are not and come with an empty one.
    const struct {
        const char* codigo;
        TTipoOcorrencia tipo;
        const char* texto;
    } casos[] = {
        {"04", toRetornoOutrasOcorrencias, "04-TRANSFERÊNCIA DE CARTEIRA (ENTRADA)"},
        {"05", toRetornoOutrasOcorrencias, "05-TRANSFERÊNCIA DE CARTEIRA (BAIXA)"},
        {"02", toRetornoRegistroConfirmado, "02-ENTRADA CONFIRMADA"},
        {"03", toRetornoRegistroRecusado, "03-ENTRADA REJEITADA"},
        {"06", toRetornoLiquidado, "06-LIQUIDAÇÃO NORMAL"},
        {"07", toRetornoLiquidadoParcialmente, "07-LIQUIDAÇÃO PARCIAL"},
        {"08", toRetornoOutrasOcorrencias, ""},
        {"09", toRetornoBaixado, "09-BAIXADO AUTOMATICAMENTE"},
        {"10", toRetornoBaixado, "10-BAIXADO CONFORME INSTRUÇÕES"},
        {"11", toRetornoTituloEmSer, "11-TÍTULOS EM SER (PARA ARQUIVO MENSAL)"},
        {"12", toRetornoAbatimentoConcedido, "12-ABATIMENTO CONCEDIDO"},
        {"13", toRetornoAbatimentoCancelado, "13-ABATIMENTO CANCELADO"},
        {"14", toRetornoVencimentoAlterado, "14-VENCIMENTO ALTERADO"},
        {"15", toRetornoLiquidadoEmCartorio, "15-LIQUIDAÇÃO EM CARTÓRIO"},
        {"16", toRetornoBaixadoFrancoPagamento, "16-BAIXADO POR ENTREGA FRANCO DE PAGAMENTO"},
        {"19", toRetornoRecebimentoInstrucaoProtestar, "19-CONFIRMAÇÃO DE INSTRUÇÃO DE PROTESTO"},
        {"20", toRetornoRecebimentoInstrucaoSustarProtesto, "20-CONFIRMAÇÃO DE SUSTAR PROTESTO"},
        {"21", toRetornoOutrasOcorrencias, "21-TRANSFERÊNCIA DE CEDENTE"},
        {"23", toRetornoEncaminhadoACartorio, "23-TÍTULO ENVIADO A CARTÓRIO"},
        {"40", toRetornoBaixaPorProtesto, "40-BAIXA DE TÍTULO PROTESTADO"},
        {"41", toRetornoLiquidado, "41-LIQUIDAÇÃO DE TÍTULO BAIXADO"},
        {"42", toRetornoRetiradoDeCartorio, "42-TÍTULO RETIRADO DO CARTÓRIO"},
        {"43", toRetornoDespesasProtesto, "43-DESPESA DE CARTÓRIO"},
        {"51", toRetornoDadosAlterados, "51-VALOR DO TÍTULO ALTERADO"},
        {"99", toRetornoOutrasOcorrencias, ""},
    };
    for (const auto& c : casos) {
        // Each code gets a file of its own, and each read starts the list afresh. The count
        // asserted next is therefore 1 on every pass, and Titulos[0] is the title of the current
        // code.
        ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe(c.codigo), L("9")}));
        ASSERT_EQ(cobranca.Titulos.Count(), 1);
        EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, c.tipo) << c.codigo;
        EXPECT_EQ(cobranca.Titulos[0].DescricaoOcorrenciaOriginal, c.texto) << c.codigo;
    }
}

TEST_F(Banco422, ReturnLengthsAndRefusals) {
    // Nothing of a CNAB 240 file would be read: it fails rather than answer with no title.
    EXPECT_EQ(Falha([&] {
                  banco.LerRetorno(cobranca, {std::string(240, ' '), std::string(240, ' ')});
              }),
              "Tamanho de registro inválido: 240");
    // A refused length leaves the layout at laOutro, even though the fixture works with CNAB 400.
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laOutro);
    // A detail as the last line is not read.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe("06")}));
    // The last line is taken as the trailer whatever it holds. The read still succeeds, with an
    // empty list, so a return without its trailer loses its last detail without an error.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);

    // The name is needed just for the message about a file that is not a return, which starts with
    // it. No file of that name is opened, as the lines are passed directly.
    cobranca.NomeArquivo = "s.ret";
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{std::string(399, ' ')}, "Tamanho de registro inválido: 399"},
        {{Com(Header(), 3, "REMESSA"), L("9")}, "s.ret não é um arquivo de retorno de cobrança com layout CNAB400"},
        {{Com(Header(), 77, "409"), L("9")}, "Este não é um retorno de cobrança do banco 422 - Banco Safra"},
        {{Com(Header(), 392, "   "), L("9")}, "posições 392-394 (NumeroArquivo): '' não é um valor inteiro válido"},
        {{Header(), Com(Detalhe("06"), 111, "000000"), L("9")},
         "Linha 2, posições 111-116 (DataOcorrencia): Argumento inválido para codificar data"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
    // Reflects the last entry above, whose records have 400 characters. Once the length is
    // accepted the layout is set, and a later failure in a detail does not undo it.
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB400);
}

// A return of the frame's layout as a bank sent it (another bank of the same layout, its header
// given Safra's code and a file number): "02" comes with the registration fee and no payment,
// "06" with the amount paid; "01", which Safra's table does not list, is other occurrences.
TEST(Banco422Referencia, EntryAndLiquidationOfABanksFile) {
    const platform::FileContent arquivo = platform::readRegularFile(Retorno("cnab400", "fibra"));
    TRegistros linhas = DecodificarArquivoCobranca(arquivo.bytes);
    ASSERT_EQ(linhas.size(), 13u);
    // Without these two values the read would not get as far as the details: another bank's code
    // at 77 is refused, and 392-394 must hold an integer.
    linhas[0] = Com(Com(linhas[0], 77, "422"), 392, "001");
    TkwBanco422 banco;
    TkwCobranca cobranca;
    ASSERT_TRUE(banco.LerRetorno(cobranca, linhas));
    ASSERT_EQ(cobranca.Titulos.Count(), 11);
    // `indice` counts titles, not lines: title 0 is the second line of the file. The 13 lines are
    // a header, 11 details and a trailer.
    struct Caso {
        int indice;
        std::string ocorrencia;
        TTipoOcorrencia tipo;
        std::string documento;
        const char* despesa;
    };
    // Titles 5 and 6 have the same document number, 12489-1, with occurrences 01 and 02. The
    // document alone does not identify a detail, so the cases go by index.
    const Caso casos[] = {
        {0, "06", TTipoOcorrencia::toRetornoLiquidado, "11482     ", "0"},
        {5, "01", TTipoOcorrencia::toRetornoOutrasOcorrencias, "12489-1   ", "0"},
        {6, "02", TTipoOcorrencia::toRetornoRegistroConfirmado, "12489-1   ", "4.50"},
        {10, "02", TTipoOcorrencia::toRetornoRegistroConfirmado, "12489-3   ", "4.50"},
    };
    for (const Caso& c : casos) {
        const TkwTitulo& t = cobranca.Titulos[c.indice];
        EXPECT_EQ(t.OcorrenciaOriginal, c.ocorrencia) << c.indice;
        EXPECT_EQ(t.TipoOcorrencia, c.tipo) << c.indice;
        EXPECT_EQ(t.NumeroDocumento, c.documento) << c.indice;
        EXPECT_EQ(t.ValorDespesaCobranca, V(c.despesa)) << c.indice;
    }
    EXPECT_EQ(cobranca.Titulos[6].DescricaoOcorrenciaOriginal, "02-ENTRADA CONFIRMADA");
    EXPECT_EQ(cobranca.Titulos[0].ValorDocumento, V("58590"));
}

// Through the driver: the file written with CR LF after every record, a failed remittance that
// leaves the file as it was, and a return file read back by its header.
TEST(Banco422Driver, WritesKeepsAndReads) {
    // The files are written in a temporary folder. No bank object is created in this test: the
    // driver finds the bank from the titles when writing and from the header when reading.
    testsupport::TempDir pasta;
    TkwCobranca c;
    c.NomeArquivo = (pasta.path() / "safra.rem").string();
    c.NumeroArquivo = 7;
    c.Titulos.Add(TituloSafra());
    ASSERT_TRUE(c.GerarRemessa());
    const std::string texto = platform::readRegularFile(c.NomeArquivo).bytes;
    // Header, detail and trailer, each of 400 characters plus CR and LF: 1206 bytes. The last
    // record has its line end too.
    ASSERT_EQ(texto.size(), 3u * 402u);
    EXPECT_EQ(texto.substr(400, 2), "\r\n");
    // `substr` counts from 0. The second record starts at 402, and position 395 of the layout is
    // offset 394 within it.
    EXPECT_EQ(texto.substr(402 + 394, 6), "000002");
    c.Titulos.Add(TituloDe("409"));
    EXPECT_EQ(Falha([&] { c.GerarRemessa(); }), "Titulo não pertence ao banco 422 - Banco Safra");
    // Compares the whole content with the bytes read before the failed call, so a file cut short
    // or half rewritten would show.
    EXPECT_EQ(platform::readRegularFile(c.NomeArquivo).bytes, texto);

    c.NomeArquivo = (pasta.path() / "safra.ret").string();
    // The stream is a temporary that is closed at the end of this statement, so the content is on
    // disk before it is read. Binary mode keeps the CR LF pairs as written on every platform.
    std::ofstream(c.NomeArquivo, std::ios::binary) << Header() + "\r\n" + Detalhe("06") + "\r\n" + L("9") + "\r\n";
    // Cleared so that the CNAB 400 expected below can come from nowhere but the read itself. The
    // two titles left from the remittance are likewise replaced by the single one of the file.
    c.LayoutArquivo = TLayoutArquivo::laOutro;
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(c.TipoMovimento, TTipoMovimento::tmRetorno);
    ASSERT_EQ(c.Titulos.Count(), 1);
    EXPECT_EQ(c.Titulos[0].DescricaoOcorrenciaOriginal, "06-LIQUIDAÇÃO NORMAL");
    EXPECT_EQ(c.Titulos[0].ValorDocumento, V("10"));
}

// A title written and its detail returned as the bank answers it: the title read keeps its nosso
// número, amount and dates (Safra's return gives the agency at 169-172 and no account).
TEST_F(Banco422, WrittenTitleReadsBack) {
    TituloSafra t;
    // Nine digits fill 63-71 exactly, so the comparison does not depend on the blanks that a
    // shorter number gets.
    t.NossoNumero = "123456789";
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // The detail as written is turned into the bank's answer with occurrence 06, between an
    // ordinary header and trailer. Since 06 takes no rebate off, the amount must come back
    // unchanged.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), DetalheDevolvido400(r[1], "06"), L("9")}));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& lido = cobranca.Titulos[0];
    EXPECT_EQ(lido.NossoNumero, t.NossoNumero);
    EXPECT_EQ(lido.SeuNumero, "SN-77" + Repetir(' ', 20));
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    // The answer carries the due date as both its occurrence date and its credit date, hence the
    // same expected value twice.
    EXPECT_EQ(lido.DataOcorrencia, t.DataVencimento);
    EXPECT_EQ(lido.DataCredito, t.DataVencimento);
    EXPECT_EQ(lido.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
}

}  // namespace
