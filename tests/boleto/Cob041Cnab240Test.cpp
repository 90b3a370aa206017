// Banrisul CNAB 240: file and lot headers, segments P, Q and R field by field, counts, and the
// return of segments T and U read back across two lots.
#include "boleto/bancos/kwCob041.h"

#include "boleto/slips/kwCobrancaRotinas.h"
#include "tests/boleto/CobrancaTeste.h"
#include "tests/boleto/LeituraTeste.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace boletoteste;
using namespace boleto;
using boleto::cnab::Copia;

// Sample title of bank 041 for CNAB 240. The postal code is given as eight bare digits because
// segment Q has eight positions for it at 129-136; the shared sample's own value has a hyphen and
// would lose its last digit there.
struct TituloBanrisul240 : TituloDe {
    TituloBanrisul240() : TituloDe("041") {
        Cedente().NumeroCPFCGC = "12345678000195";
        Sacado.NumeroCPFCGC = "12345678909";
        Sacado.Endereco().CEP = "01310100";
        NossoNumero = "123";
        SetOperacao(1);
    }
};

class Banco041Cnab240 : public BancoTeste<TkwBanco041, TLayoutArquivo::laCNAB240> {};

TEST_F(Banco041Cnab240, RecordsFieldByField) {
    TituloBanrisul240 t;
    // The other dates are measured from this one. Protest on 15 March is 5 days later and gives
    // "105" at 221-223. The interest date, 11 March, and the discount date, 5 March, are written
    // out in full beside their amounts, 33 and 100 in cents.
    t.DataVencimento = D(2024, 3, 10);
    t.DataProtesto = D(2024, 3, 15);
    t.ValorMoraJuros = V("0.33");
    t.DataMoraJuros = D(2024, 3, 11);
    t.ValorDesconto = V("1");
    t.DataDesconto = D(2024, 3, 5);
    t.NumeroDocumento = "NF12";
    cobranca.Titulos.Add(t);
    // This title has a fine and so gets a third segment, R; the one before has none and stops at
    // Q. The fine runs from the day after the due date: 28 February 2024 gives 29022024, the year
    // being a leap year, and 2 percent is written as 200.
    TituloBanrisul240 multa;
    multa.DataVencimento = D(2024, 2, 28);
    multa.PercMultaAtraso = V("2");
    multa.DataBaixa = D(2024, 3, 29);
    cobranca.Titulos.Add(multa);
    cobranca.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const TRegistros r = Gerar();
    // Nine records: file header, lot header, P and Q of the first title, P, Q and R of the second,
    // lot trailer, file trailer. The lot trailer counts from its own header to itself, 7, and the
    // file trailer counts everything, 9.
    ASSERT_EQ(r.size(), 9u);
    const std::string nome30 = "DISTRIBUIDORA RIBEIRAO LTDA   ";
    // Two check digits over the same agency and account. The headers take the account as 8 digits
    // after agency 1234, segment P takes it as 12. The four extra zeros move the agency's digits
    // to other weights of the modulo 11, so one digit cannot stand for the other.
    const std::string dv8 = CalcularModulo11("123400098765", 9, false);
    const std::string dv12 = CalcularModulo11("1234000000098765", 9, false);
    // clang-format off
    ConferirCampos(r[0], 240,
                   CamposHeaderArquivo("041") + Campos{{9, 9, Repetir(' ', 9)}, {18, 1, "2"},
                    {19, 14, "12345678000195"}, {33, 19, "1234560000000000000"}, {52, 1, "7"}, {53, 5, "01234"},
                    {58, 1, "5"}, {59, 12, "000000098765"}, {71, 1, "4"}, {72, 1, dv8}, {73, 30, nome30},
                    {103, 30, "BANRISUL" + Repetir(' ', 22)}, {133, 10, Repetir(' ', 10)}, {143, 1, "1"},
                    {144, 8, "02042024"}, {152, 6, "134530"}, {158, 6, "000057"}, {164, 3, "103"}, {167, 5, "00000"},
                    {172, 20, Repetir(' ', 20)}, {192, 20, "REMESSA-TESTE       "}, {212, 29, Repetir(' ', 29)}},
                   "file header");
    ConferirCampos(r[1], 240,
                   CamposHeaderLote("041") + Campos{{10, 2, "01"}, {12, 2, "  "},
                    {14, 3, "060"}, {17, 1, " "}, {18, 1, "2"}, {19, 15, "012345678000195"},
                    {34, 19, "1234560000000000000"}, {53, 1, "7"}, {54, 5, "01234"}, {59, 1, "5"},
                    {60, 12, "000000098765"}, {72, 1, "4"}, {73, 1, dv8}, {74, 30, nome30}, {104, 80, Repetir(' ', 80)},
                    {184, 8, "00000057"}, {192, 8, "02042024"}, {200, 8, "00000000"}, {208, 33, Repetir(' ', 33)}},
                   "lot header");
    ConferirCampos(r[2], 240,
                   CamposSegmento("041", "00001", "P", "01") + Campos{{18, 5, "01234"}, {23, 1, "5"},
                    {24, 12, "000000098765"}, {36, 1, "4"},
                    {37, 1, dv12}, {38, 20, "12300000000000000000"}, {58, 1, "1"}, {59, 1, "1"}, {60, 1, "2"},
                    {61, 2, "22"}, {63, 15, "NF12" + Repetir(' ', 11)}, {78, 8, "10032024"},
                    {86, 15, "000000000123456"}, {101, 5, "00000"}, {106, 1, "0"}, {107, 2, "02"}, {109, 1, "N"},
                    {110, 8, "01032024"}, {118, 1, "1"}, {119, 8, "11032024"}, {127, 15, "000000000000033"},
                    {142, 1, "1"}, {143, 8, "05032024"}, {151, 15, "000000000000100"}, {166, 15, Repetir('0', 15)},
                    {181, 15, Repetir('0', 15)}, {196, 25, "SN-77" + Repetir(' ', 20)}, {221, 7, "1050000"},
                    {228, 2, "09"}, {230, 10, "0000805076"}, {240, 1, "1"}},
                   "segment P");
    ConferirCampos(r[3], 240,
                   CamposSegmento("041", "00002", "Q", "01") + Campos{{18, 1, "1"}, {19, 15, "000012345678909"},
                    {34, 40, "JOSE DA CONCEICAO" + Repetir(' ', 23)}, {74, 40, "RUA DAS ACACIAS" + Repetir(' ', 25)},
                    {114, 15, "CENTRO         "}, {129, 8, "01310100"}, {137, 15, "SAO PAULO      "}, {152, 2, "SP"},
                    {154, 1, "0"}, {155, 15, Repetir('0', 15)}, {170, 71, Repetir(' ', 71)}},
                   "segment Q");
    // clang-format on
    EXPECT_EQ(Copia(r[4], 9, 6), "00003P");
    // Without interest the code is "3", and without a discount the code below is "0"; the first
    // title has "1" in both places.
    EXPECT_EQ(Copia(r[4], 118, 1), "3");
    EXPECT_EQ(Copia(r[4], 142, 1), "0");
    // Write-off on 29 March is 30 days after 28 February 2024: one to the 29th and 29 in March.
    // With no protest the first three digits are 000, then come the write-off code "1" and 030.
    EXPECT_EQ(Copia(r[4], 221, 7), "0001030");
    // The sequence runs on through the lot and does not restart with a title: P, Q and R of this
    // one are 3, 4 and 5.
    EXPECT_EQ(Copia(r[5], 9, 6), "00004Q");
    // clang-format off
    ConferirCampos(r[6], 240,
                   CamposSegmento("041", "00005", "R", "01") + Campos{{18, 1, "0"}, {19, 23, Repetir('0', 23)},
                    {42, 1, "0"}, {43, 23, Repetir('0', 23)},
                    {66, 1, "2"}, {67, 8, "29022024"}, {75, 15, "000000000000200"}, {90, 110, Repetir(' ', 110)},
                    {200, 16, Repetir('0', 16)}, {216, 1, " "}, {217, 12, Repetir('0', 12)}, {229, 2, "  "},
                    {231, 1, "0"}, {232, 9, Repetir(' ', 9)}},
                   "segment R");
    // clang-format on
    ConferirCampos(
        r[7], 240,
        CamposTrailerLote("041", "000007") + Campos{{24, 92, Repetir('0', 92)}, {116, 125, Repetir(' ', 125)}},
        "lot trailer");
    ConferirCampos(r[8], 240,
                   CamposTrailerArquivo("041", "000009") + Campos{{30, 6, "000000"}, {36, 205, Repetir(' ', 205)}},
                   "file trailer");
}

TEST_F(Banco041Cnab240, RulesAndRefusals) {
    TituloBanrisul240 t;
    // A protest date equal to the due date leaves zero days, which counts as no protest: the code
    // becomes "3" and the days 00.
    t.DataProtesto = t.DataVencimento;
    cobranca.Titulos.Add(t);
    TRegistros r = Gerar();
    EXPECT_EQ(Copia(r[0], 192, 20), "REMESSA-PRODUCAO    ");
    EXPECT_EQ(Copia(r[2], 221, 7), "3000000");
    cobranca.Titulos.Add(TituloDe("237"));
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "O título (Nosso Número: 1234567) não pertence ao banco 041 (BANRISUL)");
    cobranca.Titulos.Clear();
    // This unit refuses an empty list instead of writing a file with headers and trailers only.
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }), "Não há títulos para gerar remessa");
    TituloBanrisul240 operacao;
    operacao.SetOperacao(12);
    cobranca.Titulos.Add(operacao);
    EXPECT_EQ(Falha([&] { banco.GerarRemessa(cobranca, r); }),
              "Operação inválida em remessa (12) - Nosso número: 123 / Seu número: SN-77");
}

std::string L(std::string inicio) { return Linha(std::move(inicio), 240); }
// Lot header of a return. The "T" at position 9 marks it as one; with "R" the reader refuses the
// lot. The text at 184 holds the number 00000057 and the date 02042024, which is where
// NumeroArquivo and DataArquivo get their values, since the file header built below has neither.
std::string Lote(const std::string& codigo) { return Com(Com(L("04100011T01"), 34, codigo), 184, "0000005702042024"); }
// Segment T identifies the title. The text at 74 runs over two fields, the due date at 74-81 and
// the amount in 15 digits at 82-96. The one at 133 runs over three: the payer's type "1", the
// number in 15 positions and the name from 149.
std::string T(const std::string& ocorrencia) {
    std::string l = Com(Com(L("0410001300001T " + ocorrencia), 38, "12300000000000000000"), 59, "NF12");
    l = Com(Com(l, 74, "10032024000000000123456"), 106, "SEU-9");
    l = Com(Com(l, 133, "1000012345678909JOSE"), 199, "000000000000250" + std::string("A1"));
    return l;
}
// Segment U brings the money and the dates of the title that the T before it opened. From 18 on
// come interest, discount, abatement, IOF and the amount paid, 15 digits each; after a gap at
// 93-107 come other expenses and other credits, then the occurrence and credit dates at 138 and
// 146.
std::string U() {
    std::string l = Com(L("0410001300002U 06"), 18, "000000000000150" + std::string("000000000000010"));
    l = Com(Com(l, 48, "000000000000300" + std::string("000000000000002") + "000000000123456"), 108,
            "000000000000025" + std::string("000000000000005"));
    return Com(l, 138, "0204202403042024");
}
// Wraps the body in a file header and the two trailers. The first trailer closes the last lot
// only, so a body with several lots has to close the earlier ones itself. The body also has to
// bring its lot headers. The header's beneficiary code at 33-47 differs from the lots', which
// shows whose code ends up in the titles.
TRegistros Retorno240(std::vector<std::string> corpo) {
    std::string h = Com(Com(L("04100000         2"), 19, "12345678000195CODIGO123456789"), 48, "7");
    h = Com(Com(Com(h, 53, "012345000000098765"), 71, "4 EMPRESA"), 143, "2");
    TRegistros r = {h};
    r.insert(r.end(), corpo.begin(), corpo.end());
    r.push_back(L("04100015"));
    r.push_back(L("04199999"));
    return r;
}

TEST_F(Banco041Cnab240, ReturnReadsTwoLots) {
    // The body mixes a complete pair, a segment W, which is passed over, a T with no U, another
    // pair, and a second lot that has a U with no T. Each T opens a title, and so does the lone U,
    // which makes the four titles counted below.
    const TRegistros r = Retorno240({Lote("LOTE-UM"), T("06"), U(), L("0410001300003W 01"), T("AC"), T("99"), U(),
                                     L("04100015"), Lote("LOTE-DOIS"), U()});
    ASSERT_TRUE(cobranca.LayoutArquivo == TLayoutArquivo::laCNAB240);
    ASSERT_TRUE(banco.LerRetorno(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 57);
    EXPECT_EQ(cobranca.DataArquivo, platform::makeTimestamp(2024, 4, 2));
    ASSERT_EQ(cobranca.Titulos.Count(), 4);
    const TkwTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente().ContaBancaria().Banco.Codigo(), "041");
    EXPECT_EQ(t.Cedente().TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(t.Cedente().NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente().DigitoCodigoCedente, "7");
    EXPECT_EQ(t.Cedente().ContaBancaria().CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoAgencia, "5");
    EXPECT_EQ(t.Cedente().ContaBancaria().NumeroConta, "000000098765");
    EXPECT_EQ(t.Cedente().ContaBancaria().DigitoConta, "4");
    // Names come back trimmed, while codes and references keep the full width of their fields, as
    // the beneficiary code does with its 15 characters.
    EXPECT_EQ(t.Cedente().Nome, "EMPRESA");
    // The lot header's code takes the place of the one in the file header, "CODIGO123456789".
    EXPECT_EQ(t.Cedente().CodigoCedente, "LOTE-UM" + Repetir(' ', 8));
    EXPECT_EQ(t.OcorrenciaOriginal, "06");
    EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, "12300000000000000000");
    EXPECT_EQ(t.NumeroDocumento, "NF12" + Repetir(' ', 11));
    EXPECT_EQ(t.DataVencimento, D(2024, 3, 10));
    EXPECT_EQ(t.ValorDocumento, V("1234.56"));
    EXPECT_EQ(t.SeuNumero, "SEU-9" + Repetir(' ', 20));
    EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaFisica);
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "000012345678909");
    EXPECT_EQ(t.Sacado.Nome, "JOSE");
    EXPECT_EQ(t.ValorDespesaCobranca, V("2.50"));
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1");
    EXPECT_EQ(t.ValorMoraJuros, V("1.50"));
    EXPECT_EQ(t.ValorDesconto, V("0.10"));
    EXPECT_EQ(t.ValorAbatimento, V("3"));
    EXPECT_EQ(t.ValorIOF, V("0.02"));
    EXPECT_EQ(t.ValorPago, V("1234.56"));
    EXPECT_EQ(t.ValorOutrasDespesas, V("0.25"));
    EXPECT_EQ(t.ValorOutrosCreditos, V("0.05"));
    EXPECT_EQ(t.DataOcorrencia, D(2024, 4, 2));
    EXPECT_EQ(t.DataCredito, D(2024, 4, 3));
    // A T without its U has no amounts of its own (never those of the title before); "AC" is another occurrence.
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_EQ(cobranca.Titulos[1].ValorPago, Currency{});
    EXPECT_EQ(cobranca.Titulos[2].OcorrenciaOriginal, "99");
    EXPECT_EQ(cobranca.Titulos[3].Cedente().CodigoCedente, "LOTE-DOIS" + Repetir(' ', 6));
    // The titles of a lot hold its beneficiary itself; the second lot's code reaches its own titles only.
    const TkwTituloList& titulos = cobranca.Titulos;
    EXPECT_TRUE(titulos[1].CedenteCompartilhado(titulos[0]));
    EXPECT_TRUE(titulos[2].CedenteCompartilhado(titulos[0]));
    EXPECT_FALSE(titulos[3].CedenteCompartilhado(titulos[0]));
    EXPECT_EQ(titulos[2].Cedente().CodigoCedente, "LOTE-UM" + Repetir(' ', 8));
    // What came from the file header still reaches the titles of the second lot, although their
    // beneficiary is a separate object.
    EXPECT_EQ(titulos[3].Cedente().Nome, "EMPRESA");
}

TEST_F(Banco041Cnab240, ReturnRefusals) {
    cobranca.NomeArquivo = "b.ret";
    // File header and two trailers with no lot between them count as an empty return, not as a
    // valid one without titles.
    TRegistros curto = Retorno240({});
    TRegistros semLote = Retorno240({L("04100011R01"), T("06")});
    TRegistros outro = Retorno240({Lote("X"), T("06")});
    // From here each variant overwrites one field of a good return: the bank code, the return mark
    // "2" at 143, and the record type at position 8.
    outro[0] = Com(outro[0], 1, "237");
    TRegistros naoRetorno = Retorno240({Lote("X"), T("06")});
    naoRetorno[0] = Com(naoRetorno[0], 143, "1");
    TRegistros header = Retorno240({Lote("X"), T("06")});
    header[0] = Com(header[0], 8, "1");
    // An amount of blanks is an error here and not zero. The T is the third record, after file and
    // lot header, hence "Linha 3".
    TRegistros valor = Retorno240({Lote("X"), Com(T("06"), 82, Repetir(' ', 15))});
    const std::pair<TRegistros, std::string> casos[] = {
        {curto, "O retorno está vazio. Não há dados para processar"},
        {semLote, "Este não é um lote de retorno de cobrança"},
        {outro, "Este não é um retorno de cobrança do banco 041 - BANRISUL"},
        {naoRetorno, "b.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {header, "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {valor, "Linha 3, posições 82-96 (ValorDocumento): '" + Repetir(' ', 15) +
                    "' não é um valor de ponto flutuante válido"},
    };
    for (const auto& [linhas, mensagem] : casos)
        EXPECT_EQ(Falha([&] { banco.LerRetorno(cobranca, linhas); }), mensagem);
}

// Every field the reader takes, each at the position the bank's layout gives it.
TEST_F(Banco041Cnab240, ReturnFieldPositions) {
    // The reference points into cobranca.Titulos, which the next call refills, so a value has to
    // be compared before reading again.
    const auto ler = [&](const TRegistros& r) -> const TkwTitulo& {
        banco.LerRetorno(cobranca, r);
        return cobranca.Titulos[0];
    };
    const std::string segT = "segmento T";
    // The number in a row is the index of the record: 0 file header, 1 lot header, 2 segment T, 3
    // segment U. Adding a record before the T would shift the numbers of all the rows behind it.
    ConferirCamposLidos(
        // A company payer, for the person of the shared rows to differ.
        Retorno240({Lote("LOTE"), Com(T("06"), 133, "2"), U()}),
        CamposHeader240() + CamposCodigoCedente240() + CamposArquivoLote240(cobranca) + CamposSegmentoT240(2) +
            CamposSegmentoU240(3) + CamposDatasU240(3) +
            std::vector<CampoLido>{
                CAMPO_LIDO(segT, 2, NossoNumero, 38, Marcado('N', 20, 'Z'), Marcado('N', 20, 'Z')),
                CAMPO_LIDO(segT, 2, NumeroDocumento, 59, Marcado('D', 15, 'Z'), Marcado('D', 15, 'Z')),
                CAMPO_LIDO(segT, 2, DataVencimento, 74, "31122024", D(2024, 12, 31)),
                CAMPO_LIDO(segT, 2, Sacado.NumeroCPFCGC, 134, Marcado('P', 15, 'Z'), Marcado('P', 15, 'Z')),
                CAMPO_LIDO(segT, 2, MotivoRejeicaoComando, 214, "A2", "A2"),
            },
        ler);
}

// The driver finds the bank of a 240-character return by its first positions and reads it here.
TEST(Banco041Driver, ReadsACnab240Return) {
    testsupport::TempDir pasta;
    TkwCobranca c;
    c.NomeArquivo = (pasta.path() / "banrisul.ret").string();
    std::string texto;
    for (const std::string& linha : Retorno240({Lote("LOTE"), T("06"), U()})) texto += linha + "\n";
    // Binary mode keeps each line end a single "\n" on every platform. The stream is a temporary,
    // destroyed at the end of the statement, so the file is flushed and closed before LerRetorno
    // opens it.
    std::ofstream(c.NomeArquivo, std::ios::binary) << texto;
    // laOutro names no layout, so the reader has to find it in the file; the value afterwards
    // shows that it also stores what it found.
    c.LayoutArquivo = TLayoutArquivo::laOutro;
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, TLayoutArquivo::laCNAB240);
    ASSERT_EQ(c.Titulos.Count(), 1);
    EXPECT_EQ(c.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(c.Titulos[0].DataCredito, D(2024, 4, 3));
}

}  // namespace
