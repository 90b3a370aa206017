// Banestes CNAB 400: records field by field (every title a registration, whatever the layout), the
// return read back with the bank's occurrences.
#include "boleto/bancos/kwCob021.h"

#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Sample title of bank 021 on top of the shared TituloDe. The beneficiary's 14-digit number and
// the payer's 11-digit one put both inscription codes in the detail, "02" at position 2 and "01"
// at 219. The nosso número has seven digits for a field of eight, so the record shows "01234567".
struct TituloBanestes : TituloDe {
    TituloBanestes() : TituloDe("021") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Carteira = "11";
        NossoNumero = "1234567";
        // Both texts share the 40 characters at 352-391, in capitals. The first and its blanks
        // take 31, so the second is cut after "MULTA DE " and its "2%" does not reach the record.
        Instrucoes() = {"Nao receber apos o vencimento", "Multa de 2%"};
    }
};

// CNAB 240 asked for: the unit writes its CNAB 400 all the same.
class Banco021 : public BancoTeste<TkwBanco021, TLayoutArquivo::laCNAB240> {};

TEST_F(Banco021, RecordsFieldByField) {
    TituloBanestes t;
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // Three titles make five records: header, one detail each, trailer. The sequence at 395-400
    // counts every record from the header's 000001, so the details get 2 to 4 and the trailer 5.
    ASSERT_EQ(r.size(), 5u);
    // clang-format off
    ConferirCampos(r[0], 400,
                   {{1, 11, "01REMESSA01"}, {12, 15, "COBRANCA       "}, {27, 10, "0000098765"}, {37, 1, "4"},
                    {38, 9, Repetir(' ', 9)}, {47, 30, "DISTRIBUIDORA RIBEIRAO LTDA   "}, {77, 3, "021"},
                    {80, 8, "BANESTES"}, {88, 7, Repetir(' ', 7)}, {95, 6, "020424"}, {101, 294, Repetir(' ', 294)},
                    {395, 6, "000001"}},
                   "header");
    // clang-format on
    const std::string digito = boleto::N(cobranca.Titulos[0].DigitoNossoNumero(), 2);
    // clang-format off
    ConferirCampos(r[1], 400,
                   {{1, 1, "1"}, {2, 2, "02"}, {4, 14, "12345678000195"}, {18, 10, "0000098765"}, {28, 1, "4"},
                    {29, 9, Repetir(' ', 9)}, {38, 25, "SN-77" + Repetir(' ', 20)}, {63, 8, "01234567"},
                    {71, 2, digito}, {73, 1, "0"}, {74, 9, Repetir('0', 9)}, {83, 6, Repetir(' ', 6)},
                    {89, 4, "0000"}, {93, 15, Repetir('0', 15)},
                    {108, 1, "1"}, {109, 2, "01"}, {111, 10, "SN-77     "}, {121, 6, "310324"}, {127, 3, "000"},
                    {130, 10, "0000123456"}, {140, 3, "021"}, {143, 5, "00000"}, {148, 2, "01"}, {150, 1, "N"},
                    {151, 6, "010324"}, {157, 5, "00009"}, {162, 12, Repetir('0', 12)}, {174, 6, Repetir(' ', 6)},
                    {180, 39, Repetir('0', 39)}, {219, 2, "01"}, {221, 14, "00012345678909"},
                    {235, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)},
                    {275, 40, "RUA DAS ACACIAS 120 SALA 3" + Repetir(' ', 14)}, {315, 12, "CENTRO      "},
                    {327, 8, "01310-10"}, {335, 15, "SAO PAULO      "}, {350, 2, "SP"},
                    {352, 40, "NAO RECEBER APOS O VENCIMENTO  MULTA DE "}, {392, 3, "000"}, {395, 6, "000002"}},
                   "detail");
    // clang-format on
    EXPECT_EQ(Copia(r[2], 395, 6), "000003");
    EXPECT_EQ(Copia(r[3], 395, 6), "000004");
    ConferirCampos(r[4], 400, {{1, 1, "9"}, {2, 393, Repetir(' ', 393)}, {395, 6, "000005"}}, "trailer");
    TRegistros nada;
    // A fine goes as a rate, code "1" of the bank's fine annex; the species by its species annex
    // (service bill "11"), "99" for the kinds it does not list.
    TituloBanestes multa;
    // 2.5 percent is written with two decimals in nine digits, 000000250, behind the code "1" at
    // 73. The title without a fine, above, shows "0" and nine zeros in the same ten positions.
    multa.PercMultaAtraso = V("2.5");
    multa.EspecieDocumento = TEspecieDocumento::edDuplicataServico;
    // Without this the three titles above would still fill m[1] to m[3], and the fine and species
    // checks would look at the wrong records.
    cobranca.Titulos.Clear();
    cobranca.Titulos.Add(multa);
    for (const TEspecieDocumento e : {TEspecieDocumento::edCheque, TEspecieDocumento::edNotaDebito}) {
        TituloBanestes outros;
        outros.EspecieDocumento = e;
        cobranca.Titulos.Add(outros);
    }
    const TRegistros m = Gerar();
    EXPECT_EQ(Copia(m[1], 73, 10), "1000000250");
    EXPECT_EQ(Copia(m[1], 148, 2), "11");
    EXPECT_EQ(Copia(m[2], 148, 2), "99");
    EXPECT_EQ(Copia(m[3], 148, 2), "99");
    // One title of another bank, even behind valid ones, has the whole remittance refused.
    cobranca.Titulos.Add(TituloDe("275"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, nada); }), "Titulo não pertence ao banco 021 - BANESTES");
}

std::string L(std::string inicio) { return Linha(std::move(inicio), 400); }
// The text at 95 holds two fields: the file date 311269 at 95-100 and the file number at 101-107.
// The number has three leading blanks, which the reader must accept to get 42.
std::string Header() { return Com(Com(Com(L("02RETORNO01COBRANCA"), 47, "EMPRESA"), 77, "021"), 95, "311269   0042"); }
// Detail of a paid title. Amounts are 13 digits with two implied decimals, 0000000001025 at 254
// being 10.25, and no two are equal, so swapped fields cannot pass. Strings joined in one call
// fill neighbouring fields: at 176 the charges end at 188 and the other expenses start at 189.
std::string Detalhe(const std::string& ocorrencia = "06") {
    // Positions 18-28 are read twice: the eleven characters together are the beneficiary code, and
    // they are also the account 0000098765 followed by its digit 4.
    std::string l = Com(Com(L("101"), 4, "12345678909"), 18, "00000987654");
    l = Com(Com(Com(l, 38, "SEU-9"), 63, "01234567"), 109, ocorrencia + "010170");
    l = Com(Com(Com(l, 147, "310124"), 254, "0000000001025"), 319, "A1B2C3D4E5");
    l = Com(Com(l, 153, "0000000001000"), 176, "0000000000150" + std::string("0000000000020"));
    l = Com(l, 215, "0000000000002" + std::string("0000000000300") + "0000000000010");
    return Com(Com(l, 267, "0000000000025"), 280, "         0005");
}

TEST_F(Banco021, ReturnReadsTheDetails) {
    // Header and trailer alone are a valid return for this bank: the read succeeds with no titles
    // and still sets the file's date and number.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), L("9")}));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    // Two-digit years turn at 70: 69 in the header reads as 2069, while the 70 of the occurrence
    // date below reads as 1970.
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2069, 12, 31));
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    // The middle detail has "2" in position 1 and is passed over without an error, so three lines
    // give two titles.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), Detalhe(), Com(Detalhe(), 1, "2"), Detalhe(), L("9")}));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "021");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaFisica);
    // The number keeps the blanks of its 14-character field, as SeuNumero does with its 25; the
    // beneficiary's name above comes back trimmed.
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678909   ");
    EXPECT_EQ(t.Cedente().CodigoCedente, "00000987654");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "0000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.NossoNumero, "01234567");
    EXPECT_EQ(t.DataOcorrencia, D(1970, 1, 1));
    EXPECT_EQ(t.ValorDocumento, V("10"));
    EXPECT_EQ(t.ValorDespesaCobranca, V("1.50"));
    EXPECT_EQ(t.ValorOutrasDespesas, V("0.20"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorMoraJuros, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.DataVencimento, D(2024, 1, 31));
    EXPECT_EQ(t.ValorPago, V("10.25"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1B2C3D4E5");
    EXPECT_EQ(t.DataCredito, kDataVazia);
    // A header as the bank's layout gives it, blank from 101 to 394, has no file number.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Com(Header(), 101, Repetir(' ', 294)), Detalhe(), L("9")}));
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    // One title after a read that gave two: a read refills the list and does not add to it.
    EXPECT_EQ(cobranca.Titulos.Count(), 1);

    cobranca.NomeArquivo = "b.ret";
    const std::pair<TRegistros, std::string> casos[] = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{Com(Header(), 3, "REMESSA"), L("9")}, "b.ret não é um arquivo de retorno de cobrança"},
        {{Com(Header(), 77, "275"), L("9")}, "Este não é um retorno de cobrança do banco 021 - BANESTES"},
        {{Header(), Com(Detalhe(), 153, "00000000010,0"), L("9")},
         "Linha 2, posições 153-165 (ValorDocumento): '00000000010,0' não é um valor de ponto flutuante válido"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// Every field the reader takes, each at the position the bank's layout gives it.
TEST_F(Banco021, ReturnFieldPositions) {
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const std::string d = "detalhe";
    using enum TTipoInscricao;
    // A row gives the record, the field, its position, the text put there and the value expected.
    // An amount such as 9000000000009, for 90000000000.09, has a nonzero digit at each end, so
    // reading one position off or one character short yields another value. The shared rows cover
    // the common amounts and the file's date and number, the number being at 101 over 7
    // characters.
    ConferirCamposLidos(
        {Header(), Detalhe(), L("9")},
        CamposValores400(1) + CamposArquivoHeader400(cobranca, 101, 7) +
            std::vector<CampoLido>{
                CAMPO_LIDO("header", 0, Cedente().Nome, 47, Marcado('E', 30, 'Z'), Marcado('E', 30, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().TipoInscricao, 2, "02", tiPessoaJuridica),
                CAMPO_LIDO(d, 1, Cedente().NumeroCPFCGC, 4, Marcado('I', 14, 'Z'), Marcado('I', 14, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().CodigoCedente, 18, Marcado('C', 11, 'Z'), Marcado('C', 11, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().ContaBancaria().NumeroConta, 18, Marcado('C', 10, 'Z'),
                           Marcado('C', 10, 'Z')),
                CAMPO_LIDO(d, 1, Cedente().ContaBancaria().DigitoConta, 28, "X", "X"),
                CAMPO_LIDO(d, 1, SeuNumero, 38, Marcado('S', 25, 'Z'), Marcado('S', 25, 'Z')),
                CAMPO_LIDO(d, 1, NossoNumero, 63, Marcado('N', 8, 'Z'), Marcado('N', 8, 'Z')),
                CAMPO_LIDO(d, 1, OcorrenciaOriginal, 109, "12", "12"),
                CAMPO_LIDO(d, 1, DataOcorrencia, 111, "311224", D(2024, 12, 31)),
                CAMPO_LIDO(d, 1, DataVencimento, 147, "301224", D(2024, 12, 30)),
                CAMPO_LIDO(d, 1, ValorPago, 254, "9000000000009", V("90000000000.09")),
                CAMPO_LIDO(d, 1, MotivoRejeicaoComando, 319, Marcado('M', 10, 'Z'), Marcado('M', 10, 'Z')),
                CAMPO_LIDO(d, 1, ValorOutrasDespesas, 189, "3000000000003", V("30000000000.03")),
                CAMPO_LIDO(d, 1, ValorIOF, 215, "4000000000004", V("40000000000.04")),
            },
        ler);
}

// One detail per code of the bank's occurrence table.
TEST_F(Banco021, ReturnKindsOfTheOccurrenceCodes) {
    using enum TTipoOcorrencia;
    // The list adds this bank's codes to the usual ones. Several codes may give one kind: 17 reads
    // as liquidated, like 06. The same code may differ between banks: 07 is a payment on account
    // here and a partial payment for bank 041.
    ConferirOcorrencias(OcorrenciasUsuais400() +
                            std::vector<OcorrenciaLida>{
                                {"07", toRetornoLiquidadoPorConta},
                                {"11", toRetornoTituloEmSer},
                                {"17", toRetornoLiquidado},
                                {"19", toRetornoRecebimentoInstrucaoProtestar},
                                {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
                                {"23", toRetornoEncaminhadoACartorio},
                                {"28", toRetornoDebitoTarifas},
                            },
                        [&](const std::vector<std::string>& codigos) -> const TkwTituloList& {
                            banco.LerRetorno(cobranca, Retorno400DeCodigos(Header(), codigos, Detalhe, L("9")));
                            return cobranca.Titulos;
                        });
    cobranca.NomeArquivo = "b.ret";
    EXPECT_EQ(Falha([&] {
                  // The occurrence has to be a number in this layout: a letter stops the read and
                  // does not become an "other" occurrence.
                  banco.LerRetorno(cobranca, {Header(), Detalhe("0A"), L("9")});
              }),
              "Linha 2, posições 109-110 (OcorrenciaOriginal): '0A' não é um valor inteiro válido");
}

// A title written and its detail returned as the bank answers it: the title read keeps its account,
// nosso número, amount and dates.
TEST_F(Banco021, WrittenTitleReadsBack) {
    TituloBanestes t;
    cobranca.Titulos.Add(t);
    const TRegistros r = Gerar();
    // The written detail has its document number at 111, where a return has the occurrence date,
    // so r[1] cannot be read as it stands; DetalheDevolvido400 makes the answer from it. The
    // header is the one built above, because the written one says REMESSA and would be refused.
    ASSERT_TRUE(banco.LerRetorno(cobranca, {Header(), DetalheDevolvido400(r[1], "06"), L("9")}));
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkwTitulo& lido = cobranca.Titulos[0];
    EXPECT_EQ(lido.Cedente().ContaBancaria().NumeroConta, "0000098765");
    EXPECT_EQ(lido.Cedente().ContaBancaria().DigitoConta, t.Cedente().ContaBancaria().DigitoConta);
    // The seven digits were written into eight positions, and the reader keeps the leading zero.
    EXPECT_EQ(lido.NossoNumero, "0" + t.NossoNumero);
    EXPECT_EQ(lido.ValorDocumento, t.ValorDocumento);
    EXPECT_EQ(lido.DataOcorrencia, t.DataVencimento);
    EXPECT_EQ(lido.DataVencimento, t.DataVencimento);
}

}  // namespace
