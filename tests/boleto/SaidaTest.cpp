/*
 * Checks what a filled slip turns into on output: the display texts of PrepararTextosBoleto and
 * the JSON text of Webservice. Cases start from the sample slip of SlipBancoDoBrasil and overwrite
 * just the fields they are about, so an expected text mixes sample values with the case's own.
 * Instrucoes and Json wrap that sequence of fill, overwrite and produce. Both output calls also
 * write to the slip, leaving the computed number in NossoNumero_Calc, which is therefore read
 * after them.
 */
#include "boleto/slips/kwSaida.h"

#include "tests/boleto/FalhaTeste.h"
#include "tests/boleto/SlipTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace boleto;
using boletoteste::Falha;
using boletoteste::SlipBancoDoBrasil;
using platform::Currency;
using platform::makeDate;

TEST(PrepararTextosBoleto, DisplayTextsAndTheNossoNumeroOfTheRules) {
    struct Caso {
        const char* caso;
        // A plain function pointer, so the lambdas in the table cannot capture; what a case needs
        // must be set through the slip it receives.
        void (*preencher)(TkwTitulo&);
        const char* nosso;
        // The computed number is not just the printed one without punctuation. Itaú and Bradesco
        // leave out the carteira, and the Caixa case leaves out both the leading 14 and the check
        // digit.
        const char* calculado;
    } casos[] = {
        {"banco do brasil", [](TkwTitulo&) {}, "05009401448-1", "050094014481"},
        {"itaú",
         [](TkwTitulo& t) {
             t.Cedente().ContaBancaria().Banco.SetCodigo("341");
             t.Cedente().ContaBancaria().CodigoAgencia = "0057";
             t.Cedente().CodigoCedente = "12345";
             t.Carteira = "110";
             t.NossoNumero = "12345678";
         },
         "110/12345678-8", "123456788"},
        {"bradesco",
         [](TkwTitulo& t) {
             t.Cedente().ContaBancaria().Banco.SetCodigo("237");
             t.Carteira = "19";
             t.NossoNumero = "1";
         },
         "19/00000000001-P", "00000000001P"},
        {"caixa SIGCB",
         [](TkwTitulo& t) {
             t.Cedente().ContaBancaria().Banco.SetCodigo("104");
             t.TipoLayout = TTipoLayout::tlSIGCB;
             t.Cedente().CodigoCedente = "200656";
             t.Carteira = "1";
             t.NossoNumero = "99222698";
         },
         "14000000099222698-3", "000000099222698"},
        {"integração", [](TkwTitulo& t) { t.NossoNumero_Integracao() = "00031415926-5"; }, "00031415926-5",
         "000314159265"},
    };
    // A new slip for each case keeps one bank's settings from leaking into the next. The sample's
    // digit 1 agrees with weights 9 down to 2: the products of 05009401448 add up to 221, and 221
    // mod 11 = 1. For Bradesco, 1900000000001 adds up to 67 and leaves 1, the remainder printed as
    // P.
    for (const auto& c : casos) {
        TkwTitulo t;
        SlipBancoDoBrasil(t);
        c.preencher(t);
        // This call has to come before NossoNumero_Calc is read, since it is what fills that
        // value.
        const TkwTextosBoleto textos = PrepararTextosBoleto(t);
        EXPECT_EQ(textos.NossoNumero, c.nosso) << c.caso;
        EXPECT_EQ(t.NossoNumero_Calc(), c.calculado) << c.caso;
    }

    TkwTitulo t;
    SlipBancoDoBrasil(t);
    const TkwTextosBoleto textos = PrepararTextosBoleto(t);
    // Agency and beneficiary code are printed with their own check digits, which the sample slip
    // supplies as separate fields.
    EXPECT_EQ(textos.AgenciaCodigoCedente, "1606-3 / 06809350-X");
    EXPECT_EQ(textos.Carteira, "31");
    EXPECT_EQ(textos.EspecieDocumento, "DM");
    EXPECT_EQ(textos.CodigoBanco, "001");
    EXPECT_TRUE(textos.Instrucoes.empty());
}

TEST(PrepararTextosBoleto, BradescoUseOfTheBankBoxForOneBeneficiary) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    t.Cedente().ContaBancaria().Banco.SetCodigo("237");
    t.UsoBanco() = "x";
    // With bank 237 the caller's text is printed until the beneficiary has one particular name;
    // from then on the rule's own text takes its place, even though UsoBanco still holds "x".
    EXPECT_EQ(PrepararTextosBoleto(t).UsoBanco, "x");
    t.Cedente().Nome = "Comercial Vortelma Ltda";
    EXPECT_EQ(PrepararTextosBoleto(t).UsoBanco, "Vortelma");
}

// Returns just the instruction lines. The amount is set before preencher runs, so a case can still
// replace it, as the interest cases do with 300.
std::vector<std::string> Instrucoes(void (*preencher)(TkwTitulo&)) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    t.ValorDocumento = Currency::parse("1234.56");
    preencher(t);
    return PrepararTextosBoleto(t).Instrucoes;
}

using Linhas = std::vector<std::string>;

TEST(PrepararTextosBoleto, InstructionLines) {
    // Days are counted from the sample's due date, 2007-12-31, so 5 January 2008 is 5 days later.
    // Calendar days are the default; ProtestarEm "U" changes the wording to working days and
    // leaves the count as it is.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) { t.DataProtesto = makeDate(2008, 1, 5); }),
              Linhas{"Protestar 5 dias corridos após o vencimento"});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.DataProtesto = makeDate(2008, 1, 5);
                  t.ProtestarEm() = "U";
              }),
              Linhas{"Protestar 5 dias úteis após o vencimento"});
    // A protest date equal to the due date is zero days away and produces no line at all.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) { t.DataProtesto = t.DataVencimento; }), Linhas{});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.ProtestarEm() = "N";
                  t.DataNegativacao = makeDate(2008, 1, 30);
              }),
              Linhas{"Negativar  30 dias corridos após o vencimento"});
    // The discount date decides the wording: with one, the discount holds for payment up to that
    // day; without one, as in the next case, it is granted per day of early payment. The two
    // spaces after the amount are part of the expected text.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.ValorDesconto = Currency::parse("12.5");
                  t.DataDesconto = makeDate(2007, 12, 20);
              }),
              Linhas{"Conforme acordo comercial, conceder desconto de R$ 12,50  para pagamento até 20/12/2007"});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) { t.ValorDesconto = Currency::parse("1500"); }),
              Linhas{"Conceder desconto de R$ 1.500,00 por dia de antecipação"});
    // The percentage is turned into an amount: 2% of 1234.56 is 24.6912, printed as 24,69.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) { t.PercMultaAtraso = Currency::parse("2"); }),
              Linhas{"Cobrar multa de R$ 24,69 após o vencimento"});
    // For bank 041, Instrucao1 values 18 and 20 print the percentage itself, with one decimal, and
    // 20 adds that it applies per month or fraction. Another value, such as 5 below, falls back to
    // the line with the amount.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.Cedente().ContaBancaria().Banco.SetCodigo("041");
                  t.PercMultaAtraso = Currency::parse("2");
                  t.Instrucao1 = 18;
              }),
              Linhas{"Após 01 dias do vencimento, cobrar 2,0% de multa."});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.Cedente().ContaBancaria().Banco.SetCodigo("041");
                  t.PercMultaAtraso = Currency::parse("2.5");
                  t.Instrucao1 = 20;
              }),
              Linhas{"Após 01 dias do vencimento, cobrar 2,5% de multa por mês ou por fração."});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.Cedente().ContaBancaria().Banco.SetCodigo("041");
                  t.PercMultaAtraso = Currency::parse("2");
                  t.Instrucao1 = 5;
              }),
              Linhas{"Cobrar multa de R$ 24,69 após o vencimento"});
}

TEST(PrepararTextosBoleto, InterestLines) {
    // Sicredi: a monthly percentage on a CNAB 240 layout becomes an amount per day.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.Cedente().ContaBancaria().Banco.SetCodigo("748");
                  t.NossoNumero = "071234567";
                  t.TipoJuros = TTipoJuros::tiPercentualJuros;
                  t.ValorDocumento = Currency::parse("300");
                  t.ValorMoraJuros = Currency::parse("3");
              }),
              Linhas{"Cobrar juros de R$ 0,30 por dia de atraso"});
    // On the CNAB 400 layout the percentage is already daily: 0.1% of 300 is 0.30, with no
    // division by 30. The interest date lies after the due date, so it is printed too.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.Cedente().ContaBancaria().Banco.SetCodigo("748");
                  t.NossoNumero = "071234567";
                  t.TipoJuros = TTipoJuros::tiPercentualJuros;
                  t.LayoutArquivo = TLayoutArquivo::laCNAB400;
                  t.ValorDocumento = Currency::parse("300");
                  t.ValorMoraJuros = Currency::parse("0.1");
                  t.DataMoraJuros = makeDate(2008, 1, 1);
              }),
              Linhas{"Cobrar juros de R$ 0,30 por dia de atraso para pagamento a partir de 01/01/2008"});
    // With the sample's bank the monthly percentage is printed as it is, without conversion to an
    // amount. Decimals appear when needed: 2.5 gives "2,5%" and 2 gives "2%", unlike the "2,0%" of
    // bank 041's fine.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.TipoJuros = TTipoJuros::tiPercentualJuros;
                  t.ValorMoraJuros = Currency::parse("2.5");
              }),
              Linhas{"Cobrar juros de 2,5% ao Mês após o vencimento"});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.TipoJuros = TTipoJuros::tiPercentualJuros;
                  t.ValorMoraJuros = Currency::parse("2");
                  t.DataMoraJuros = makeDate(2008, 1, 2);
              }),
              Linhas{"Cobrar juros de 2% ao Mês para pagamento a partir de 02/01/2008"});
    // An interest date equal to the due date counts as no separate date, so the wording returns to
    // "após o vencimento".
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) {
                  t.TipoJuros = TTipoJuros::tiPercentualJuros;
                  t.ValorMoraJuros = Currency::parse("2");
                  t.DataMoraJuros = t.DataVencimento;
              }),
              Linhas{"Cobrar juros de 2% ao Mês após o vencimento"});
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) { t.ValorMoraJuros = Currency::parse("0.41"); }),
              Linhas{"Cobrar juros de R$ 0,41 por dia de atraso"});
}

TEST(PrepararTextosBoleto, BeneficiaryLinesComeFirstAndFreeLinesLast) {
    // The expected order is beneficiary, address, computed lines, then the caller's own text. The
    // tax number is given here as bare digits to show that the line formats it.
    const Linhas linhas = Instrucoes([](TkwTitulo& t) {
        t.ExibirCedenteInstr = true;
        t.BoletoFastReport = true;
        t.Cedente().NumeroCPFCGC = "12345678000195";
        t.Cedente().Endereco().Rua = "Av. Brasil";
        t.Cedente().Endereco().Numero = "100";
        t.Cedente().Endereco().Bairro = "Centro";
        t.Cedente().Endereco().Cidade = "Serra";
        t.Cedente().Endereco().CEP = "29160-000";
        t.Cedente().Endereco().Estado = "ES";
        t.ValorMoraJuros = Currency::parse("0.41");
        t.Instrucoes() = {"Não receber após 30 dias"};
    });
    EXPECT_EQ(linhas, (Linhas{"Beneficiário: Distribuidora Exemplo Ltda   CNPJ: 12.345.678/0001-95",
                              "Av. Brasil, 100 - Bairro Centro - Serra - 29160-000 - ES",
                              "Cobrar juros de R$ 0,41 por dia de atraso", "Não receber após 30 dias"}));
    // Without BoletoFastReport the heading word is "Cedente". Only the first line is compared
    // here.
    EXPECT_EQ(Instrucoes([](TkwTitulo& t) { t.ExibirCedenteInstr = true; }).front(),
              "Cedente: Distribuidora Exemplo Ltda   CNPJ: 12.345.678/0001-95");
}

TEST(TkwTitulo, OutputFailuresCarryThePrefix) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    // The code keeps its last three digits, so 9999 is reported as bank 999.
    t.Cedente().ContaBancaria().Banco.SetCodigo("9999");
    EXPECT_EQ(Falha([&] { t.Preparar(); }),
              "Erro processo de EnviarBoletoEmail: Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(Falha([&] { (void)t.Webservice(); }),
              "Erro processo de EnviarBoletoEmail: Os boletos para o banco 999 não estão disponíveis");
    // Bank 151 fails differently: its name is known and appears in the message, but no slip can be
    // produced for it.
    t.Cedente().ContaBancaria().Banco.SetCodigo("151");
    EXPECT_EQ(Falha([&] { (void)t.Webservice(); }),
              "Erro processo de EnviarBoletoEmail: Geração de boleto bancário não está disponível para o banco 151 - "
              "Nossa Caixa");
}

TEST(Webservice, MembersInOrder) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    // Entries are split at line breaks and empty pieces are skipped without using up a number.
    // Three entries thus give Instrucao1 to Instrucao3: the first yields two lines, the second
    // none, and the final line break of the third adds nothing.
    t.Instrucoes() = {"Linha um\r\nLinha dois", "", "Linha três\n"};
    t.AceiteDocumento = TAceiteDocumento::adSim;
    t.SacadorAvalista().Nome = "Avalista";
    t.SacadorAvalista().NumeroCPFCGC = "1";
    t.TxId() = "TX1";
    t.PixQRCode() = "000201";
    // The whole text is compared, so member order and the absence of spaces count as well. In the
    // bar code, 0019 is followed by the check digit 3, the due-date factor 3737 and the amount in
    // cents, 0000000100. The digitable line ends with that same factor and amount.
    EXPECT_EQ(t.Webservice(),
              R"({"NomeEmpresa":"Distribuidora Exemplo Ltda","CNPJEmpresa":"12.345.678/0001-95",)"
              R"("LocalPagamento":"PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO",)"
              R"("AgenciaCodCedente":"1606-3 / 06809350-X","NossoNumero":"05009401448-1",)"
              R"("DataDoc":"01/12/2007","NroDoc":"000123-1","NomeCliente":"Mercado Bom Preço",)"
              R"("CNPJ":"123.456.789-09","Endereco":"Rua das Flores, 45, Centro - Vitória-ES - CEP 29010-120",)"
              R"("Instrucao1":"Linha um","Instrucao2":"Linha dois","Instrucao3":"Linha três",)"
              R"("Carteira":"31","DataVencto":"31/12/2007","Agencia":"1606","CodCedente":"06809350",)"
              R"("CodBanco":"001-9","NomeBanco":"BANCO DO BRASIL",)"
              R"("LinhaDigitavel":"00190.50095 40144.816069 06809.350314 3 37370000000100",)"
              R"("CodBarras":"00193373700000001000500940144816060680935031","VALOR":"1,00",)"
              R"("SacadorAvalista":"Avalista","SacadorAvalistaCNPJ":"1","Aceite":"S","txid":"TX1",)"
              R"("CopiaECola":"000201"})");
    EXPECT_EQ(t.NossoNumero_Calc(), "050094014481");
}

// Parsing into ordered_json keeps the members in the order of the text; the plain json type would
// sort them by name and hide their order. Text that is not valid JSON throws here and fails the
// test.
nlohmann::ordered_json Json(void (*preencher)(TkwTitulo&)) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    preencher(t);
    return nlohmann::ordered_json::parse(t.Webservice());
}

std::vector<std::string> Chaves(const nlohmann::ordered_json& j) {
    std::vector<std::string> chaves;
    for (const auto& [k, v] : j.items()) chaves.push_back(k);
    return chaves;
}

TEST(Webservice, AmountsWithRebateAndAdditions) {
    auto j = Json([](TkwTitulo& t) {
        t.ValorDocumento = Currency::parse("100");
        t.ValorAbatimento = Currency::parse("10");
    });
    EXPECT_EQ(j["VALORABATIMENTO"], "10,00");
    EXPECT_EQ(j["VALORCOBRADO"], "90,00");
    EXPECT_EQ(j["VALOR"], "100,00");
    // Absence has to be tested with contains: operator[] on a non-const object would insert the
    // missing name with a null value.
    EXPECT_FALSE(j.contains("VALOROUTROSACRESC"));
    const auto chaves = Chaves(j);
    // Gives a member's position, or the number of members when it is absent.
    const auto onde = [&](const char* k) { return std::find(chaves.begin(), chaves.end(), k) - chaves.begin(); };
    EXPECT_LT(onde("CodBarras"), onde("VALORCOBRADO"));
    EXPECT_LT(onde("VALORCOBRADO"), onde("VALORABATIMENTO"));
    EXPECT_LT(onde("VALORABATIMENTO"), onde("VALOR"));
    // The ten digits from index 9 are the bar code's amount in cents. They hold the amount to be
    // charged, 100.00 - 10.00 = 90.00, while VALOR keeps the full 100.00.
    EXPECT_EQ(j["CodBarras"].get<std::string>().substr(9, 10), "0000009000");

    // An addition raises the charged amount: 1234567.80 + 0.25 = 1234568.05. The rebate member
    // stays out because no rebate was given.
    j = Json([](TkwTitulo& t) {
        t.ValorDocumento = Currency::parse("1234567.8");
        t.ValorOutrosAcrescimos = Currency::parse("0.25");
    });
    EXPECT_EQ(j["VALOROUTROSACRESC"], "0,25");
    EXPECT_EQ(j["VALORCOBRADO"], "1.234.568,05");
    EXPECT_EQ(j["VALOR"], "1.234.567,80");
    EXPECT_FALSE(j.contains("VALORABATIMENTO"));

    // With neither rebate nor addition there is nothing to tell apart from VALOR, so all three
    // extra members are left out.
    j = Json([](TkwTitulo&) {});
    EXPECT_FALSE(j.contains("VALORCOBRADO"));
    EXPECT_FALSE(j.contains("VALOROUTROSACRESC"));
    EXPECT_FALSE(j.contains("VALORABATIMENTO"));
}

TEST(Webservice, PayerAddressLine) {
    auto j = Json([](TkwTitulo& t) {
        // A house number made of zeros counts as none, and an empty district takes its separator
        // with it.
        t.Sacado.Endereco().Numero = "000";
        t.Sacado.Endereco().Bairro = "";
    });
    EXPECT_EQ(j["Endereco"], "Rua das Flores - Vitória-ES - CEP 29010-120");
    j = Json([](TkwTitulo& t) {
        // Replacing the whole address clears the sample's city, state and postal code, leaving a
        // street alone: no dash or "CEP" label may remain.
        t.Sacado.Endereco() = TkwEndereco();
        t.Sacado.Endereco().Rua = "Estrada Velha";
        t.Sacado.Endereco().Numero = "0";
    });
    EXPECT_EQ(j["Endereco"], "Estrada Velha");
}

TEST(Webservice, RegistrationValuesAndCooperativeBankCodes) {
    auto j = Json([](TkwTitulo& t) {
        // Values that came back from registration are printed untouched, in place of the computed
        // number, line and bar code.
        t.NossoNumero_Integracao() = "NN-BANCO";
        t.LinhaDig_Integracao() = "LINHA-BANCO";
        t.CodBarras_Integracao() = "CODIGO-BANCO";
    });
    EXPECT_EQ(j["NossoNumero"], "NN-BANCO");
    EXPECT_EQ(j["LinhaDigitavel"], "LINHA-BANCO");
    EXPECT_EQ(j["CodBarras"], "CODIGO-BANCO");

    j = Json([](TkwTitulo& t) {
        t.Cedente().ContaBancaria().Banco.SetCodigo("748");
        t.NossoNumero = "071234567";
    });
    // With weights 2, 3, 4 from the right, 748 gives 16 + 12 + 28 = 56, which leaves 1. That is
    // the remainder for which bank 104 has digit 0, yet 748 is printed with X.
    EXPECT_EQ(j["CodBanco"], "748-X");
    EXPECT_EQ(j["NomeBanco"], "SICREDI");
}

TEST(Webservice, QuotesAndControlCharactersStayValidJson) {
    TkwTitulo t;
    SlipBancoDoBrasil(t);
    t.Sacado.Nome = "Bar \"do Zé\" \\ Cia\t/";
    const std::string texto = t.Webservice();
    // The first check looks at the raw text: quotes, backslash and tab are escaped, while the
    // slash and the accented letter stay as they are. The second confirms that a parser gets the
    // original name back.
    EXPECT_NE(texto.find(R"("NomeCliente":"Bar \"do Zé\" \\ Cia\t/")"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(texto)["NomeCliente"], "Bar \"do Zé\" \\ Cia\t/");
}

TEST(FormatarMoeda, BrazilianSeparators) {
    EXPECT_EQ(FormatarMoeda(Currency::parse("1234.56")), "R$ 1.234,56");
    // Half a cent is rounded up, not dropped.
    EXPECT_EQ(FormatarMoeda(Currency::parse("0.005")), "R$ 0,01");
    EXPECT_EQ(FormatarMoeda(Currency()), "R$ 0,00");
}

}  // namespace
