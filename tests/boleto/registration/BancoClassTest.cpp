/*
 * Checks the bank rules that apply before any bank is chosen, then the CNAB 400 and 240 records
 * once one is set. Tests fill the slip set, its Cedente and a title through the fixture, then
 * compare the text the bank class returns; records are cut at fixed columns, so a field moved by
 * one place fails. State builds up inside a test, so later expectations rest on earlier
 * assignments and their order matters. Google Test makes a new fixture for each test, so nothing
 * set in one reaches the next.
 */
#include <gtest/gtest.h>

#include "tests/boleto/registration/Apoio.h"

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"

using namespace boleto::registro;
using platform::Currency;
using platform::makeTimestamp;

namespace {

struct BancoNeutro : ::testing::Test {
    TVuziBoleto b;
    // Fetched again on each call instead of being kept, so a test gets whatever bank class is
    // current at that moment.
    TVuziBancoClass& banco() { return b.Banco().BancoClass(); }
};

using apoio::Mensagem;

}  // namespace

TEST_F(BancoNeutro, FatorDeVencimento) {
    struct Caso {
        TDateTime data;
        const char* fator;
    };
    // Counting from 7 October 1997, 3 July 2000 is day 1000 and 21 February 2025 is day 9999. The
    // factor has four digits, so the following day restarts at 1000. The base day, a date before
    // it and the empty date give 0000.
    const Caso casos[] = {
        {makeTimestamp(2000, 7, 3), "1000"},
        {makeTimestamp(2025, 2, 21), "9999"},
        {makeTimestamp(2025, 2, 22), "1000"},
        {makeTimestamp(1997, 10, 7), "0000"},
        {SomarDias(makeTimestamp(1997, 10, 7), -7999), "0000"},
        {kDataVazia, "0000"},
    };
    for (const auto& c : casos) EXPECT_EQ(banco().DefineFatorVencimento(c.data), c.fator);
}

TEST_F(BancoNeutro, CodigoDeBarrasELinhaDigitavel) {
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.SetValorDocumento(Currency::parse("1"));
    // The 19 characters are bank and currency (4), check digit (1), due factor (4) and value in
    // cents (10). With no due date the factor is 0000, and 1.00 becomes 0000000100. The check
    // digit at position 4 is not compared here.
    const std::string cb = banco().MontarCodigoBarras(t);
    ASSERT_EQ(cb.size(), 19u);
    EXPECT_EQ(cb.substr(0, 4), "0009");
    EXPECT_EQ(cb.substr(5), "00000000000100");
    // Remainder 0 or 1 gives digit 1.
    EXPECT_EQ(banco().DefineDigitoCodigoBarras("0000000000000000000000000000000000000000000"), "1");

    // A real 44-digit bar code and its published digitable line.
    const std::string codigo = "00193373700000001000500940144816060680935031";
    // The free field is cut into 5, 10 and 10 digits, and each of the three groups gets its own
    // modulo 10 digit. For 001905009 the weighted sum is 25, so the digit is 5 and the group reads
    // 00190.50095. The bar code's own digit, 3, and the factor with the value follow.
    EXPECT_EQ(banco().MontarLinhaDigitavel(codigo, nullptr), "00190.50095 40144.816069 06809.350314 3 37370000000100");
    EXPECT_EQ(b.Banco().ConverterCodigoBarrasITF25ParaLinhaDigitavel(codigo),
              "00190500954014481606906809350314337370000000100");
}

TEST_F(BancoNeutro, EspecieECodigosDoTitulo) {
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.EspecieDoc = "dm";
    // The same kind of document has a different code in each layout, so the layout must be set
    // before asking. The lower-case "dm" must be recognised too.
    b.LayoutRemessa = TVuziLayoutRemessa::c240;
    EXPECT_EQ(banco().DefineEspecieDoc(t), "02");
    b.LayoutRemessa = TVuziLayoutRemessa::c400;
    EXPECT_EQ(banco().DefineEspecieDoc(t), "01");
    // A kind with no known code passes through unchanged in the 400 layout but becomes 99 in the
    // 240 layout.
    t.EspecieDoc = "XYZ";
    EXPECT_EQ(banco().DefineEspecieDoc(t), "XYZ");
    b.LayoutRemessa = TVuziLayoutRemessa::c240;
    EXPECT_EQ(banco().DefineEspecieDoc(t), "99");
    EXPECT_EQ(banco().TipoDescontoToString(TVuziTipoDesconto::tdCancelamentoDesconto), "7");
    EXPECT_EQ(banco().DefineCodigoMoraJuros(t), "3");
    t.ValorMoraJuros = Currency::parse("1");
    t.CodigoMoraJuros = TVuziCodigoJuros::cjTaxaMensal;
    EXPECT_EQ(banco().DefineCodigoMoraJuros(t), "2");
    EXPECT_EQ(banco().DefineDataMoraJuros(t, "ddmmyyyy"), "00000000");
    t.PercentualMulta = 2;
    // The fine has no date of its own here, so it starts the day after the due date: 31 December
    // 2024 gives 01012025, across the year end.
    t.SetVencimento(makeTimestamp(2024, 12, 31));
    EXPECT_EQ(banco().DefineDataMulta(t, "ddmmyyyy"), "01012025");
    EXPECT_EQ(banco().DefineValorMoraJurosRemessa(8, t), "00000100");
}

TEST_F(BancoNeutro, InstrucoesDaRemessa400) {
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.SetVencimento(makeTimestamp(2024, 3, 1));
    t.Instrucao1 = "00";
    t.Instrucao2 = "7";
    EXPECT_EQ(banco().DefineInstrucoesRemessa(t), "0007");
    // Protest ten days after the due date gives 06 followed by the days, 0610, and this takes the
    // place of the two instructions set above.
    t.SetDataProtesto(makeTimestamp(2024, 3, 11));
    EXPECT_EQ(banco().DefineInstrucoesRemessa(t), "0610");
}

TEST_F(BancoNeutro, DigitoDoNossoNumero) {
    TVuziTitulo& t = b.CriarTituloNaLista();
    t.SetNossoNumero("261533");  // 0000261533 by modulo 11 with weights 2..9: digit 9
    // From the right, 3*2 + 3*3 + 5*4 + 1*5 + 6*6 + 2*7 = 90; 90 mod 11 is 2, and 11 - 2 = 9.
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), "9");
    std::string nn, dv;
    banco().DefineNossoNumeroRemessa(t, nn, dv);
    EXPECT_EQ(nn, "0000261533");
    EXPECT_EQ(dv, "9");
    // When the bank issues the slip it also assigns the number, so the remittance carries zeros
    // even though the title still has one.
    b.Cedente().ResponEmissao = TVuziResponEmissao::tbBancoEmite;
    banco().DefineNossoNumeroRemessa(t, nn, dv);
    EXPECT_EQ(nn, "0000000000");
    EXPECT_EQ(dv, "0");
}

TEST_F(BancoNeutro, ConferenciaDoRetornoComOCedente) {
    b.Cedente().SetAgencia("123-4");
    b.Cedente().SetConta("98765");
    // The agency is compared without its dash, as 1234, so 0123 is refused. The account is not the
    // cause: the same 8765 is accepted in the next call.
    EXPECT_EQ(Mensagem([&] { banco().ValidarDadosRetorno("0123", "8765", false, {}); }),
              "Agencia: 0123 \\ Conta: 8765 do arquivo não correspondem aos dados do Cedente!");
    EXPECT_TRUE(banco().ValidarDadosRetorno("1234", "8765", false, {}));
    b.Cedente().SetCNPJCPF("11222333000181");
    EXPECT_EQ(Mensagem([&] { banco().ValidarDadosRetorno({}, {}, false, "11222333000100"); }),
              "CNPJ\\CPF: 11222333000100 do arquivo não corresponde aos dados do Cedente!");
    // With this flag on, values that match nothing in the Cedente are accepted, so the comparison
    // is skipped.
    b.LeCedenteRetorno = true;
    EXPECT_TRUE(banco().ValidarDadosRetorno("1", "2", false, "3"));
}

TEST_F(BancoNeutro, RegistrosCNAB400) {
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBradesco);
    b.Cedente().Nome = "Distribuidora Modelo";
    b.Cedente().CodigoCedente = "4567";
    b.DataArquivo = makeTimestamp(2024, 3, 5);
    TStringList r;
    b.Banco().GerarRegistroHeader400(12, r);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].size(), 400u);
    EXPECT_EQ(r[0].substr(0, 26), "01REMESSA01COBRANCA       ");
    EXPECT_EQ(r[0].substr(26, 20), "00000000000000004567");
    EXPECT_EQ(r[0].substr(46, 30), "DISTRIBUIDORA MODELO          ");
    EXPECT_EQ(r[0].substr(76, 3), "237");
    EXPECT_EQ(r[0].substr(94, 6), "050324");
    EXPECT_EQ(r[0].substr(110, 7), "0000012");
    EXPECT_EQ(r[0].substr(394), "000001");
    // The last six columns number the record by its place in the list: the header is 000001 and
    // the trailer, added second, is 000002.
    b.Banco().GerarRegistroTrailler400(r);
    EXPECT_EQ(r[1].size(), 400u);
    EXPECT_EQ(r[1].substr(394), "000002");

    TVuziTitulo& t = b.CriarTituloNaLista();
    t.Mensagem = {"primeira"};
    // The message record starts from the second message, so a title with only one yields no
    // record. Further down, the second message opens the record with its accents removed.
    EXPECT_EQ(b.Banco().BancoClass().MontaInstrucoesCNAB400(t, 1), "");
    t.Mensagem = {"primeira", "Não receber após 30 dias"};
    t.SetNossoNumero("1");
    b.Banco().SetTamanhoMaximoNossoNum(11);
    t.SetNossoNumero("1");
    b.Cedente().ContaDigito = "7";
    const std::string m = b.Banco().BancoClass().MontaInstrucoesCNAB400(t, 1);
    EXPECT_EQ(m.size(), 400u);
    EXPECT_EQ(m.substr(0, 25), "2Nao receber apos 30 dias");
    EXPECT_EQ(m.substr(394), "000002");
}

TEST_F(BancoNeutro, RegistrosCNAB240) {
    b.Banco().SetTipoCobranca(TVuziTipoCobranca::cobBancoDoBrasil);
    TVuziCedente& c = b.Cedente();
    c.Nome = "Distribuidora Modelo";
    c.SetCNPJCPF("11222333000181");
    c.Convenio = "1234567";
    c.SetAgencia("3210");
    c.AgenciaDigito = "9";
    c.SetConta("55555");
    c.ContaDigito = "X7";
    // One string holds both the file header and the batch header, parted by CRLF, so each half is
    // measured separately.
    const std::string h = b.Banco().GerarRegistroHeader240(3);
    const auto quebra = h.find("\r\n");
    ASSERT_NE(quebra, std::string::npos);
    const std::string arquivo = h.substr(0, quebra), lote = h.substr(quebra + 2);
    EXPECT_EQ(arquivo.size(), 240u);
    EXPECT_EQ(lote.size(), 240u);
    EXPECT_EQ(arquivo.substr(0, 8), "00100000");
    EXPECT_EQ(arquivo.substr(17, 15), "211222333000181");
    EXPECT_EQ(arquivo.substr(52, 6), "032109");
    EXPECT_EQ(arquivo.substr(58, 14), "000000055555X7");  // digit of the account and agency-account digit
    EXPECT_EQ(arquivo.substr(157, 6), "000003");
    EXPECT_EQ(lote.substr(0, 9), "00100011R");
    EXPECT_EQ(lote.substr(183, 8), "00000003");

    // The header goes in as a single list entry although it holds two records; the counts expected
    // below are therefore not the list's length.
    TStringList l = {h, "t1", "t2"};
    const std::string tr = b.Banco().GerarRegistroTrailler240(l);
    const auto q = tr.find("\r\n");
    EXPECT_EQ(tr.substr(0, q).size(), 240u);
    EXPECT_EQ(tr.substr(17, 6), "000008");
    EXPECT_EQ(tr.substr(q + 2 + 23, 6), "000010");
    // The batch counter must read zero once the trailer is built, or a later file would start from
    // a leftover count.
    EXPECT_EQ(b.Banco().BancoClass().QtdRegsLote, 0);
}

TEST_F(BancoNeutro, NomeDoArquivoDeRemessa) {
    b.DirArqRemessa = "/pasta";
    b.NomeArqRemessa = "lote.rem";
    EXPECT_EQ(banco().CalcularNomeArquivoRemessa(), "/pasta/lote.rem");
    // Without a given name, one is built from the day and month: on 5 March it would be
    // cb050301.rem.
    b.NomeArqRemessa.clear();
    EXPECT_EQ(banco().CalcularNomeArquivoRemessa(), "/pasta/cb" + FormatarData(Hoje(), "ddmm") + "01.rem");
}
