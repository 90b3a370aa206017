// The boleto service on an embedded database: a receivable of Banco do Brasil's sample slip, the
// numbering of the account and the duplicate check.
#include "documents/UBoletoAux.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "foundation/Criptografia.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

#include <openssl/sha.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using platform::db::DataSet;

// Account 1 reproduces the bank's sample slip: agency 1606, beneficiary 06809350, carteira 31,
// nosso número 05009401448, 1.00 due on 2007-12-31.
constexpr const char* kFixture = R"(
    INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP, NOME, CNPJ)
        VALUES (50, 2, '2.0', 0, 1, 'Config', '11.222.333/0001-81');
    INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF) VALUES (7, 'Curitiba', 'Curitiba', 'PR');
    INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (3, 'Centro');
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, ENDERECO, NUMERO, CEP, CODCIDADE, CODBAIRRO)
        VALUES (1, 'Distribuidora Matriz', '11.222.333/0001-81', 'Rua A', '12', '80000-000', 7, 3);
    INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, CODCEDENTE, PROXNOSSONUMERO, POSICOES)
        VALUES (1, 1, 1, '31', '1606', '06809350', '05009401448', 400);
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (1, 'BOLETO BANCARIO');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (2, 'CARTEIRA');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, PESSOA, ENDERECO, NUMERO, CAIXAPOSTAL, CEP, CODCIDADE, CODBAIRRO)
        VALUES (100, 'Mercado Açaí', '12.345.678/0001-95', 'J', 'Av. B', '', '12', '80010-100', 7, 3);
    INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,
                               VALOR, DATAEMISSAO, DATAVENCTO)
        VALUES (10, 1234, 7, 'A', 1, 1, 100, 1, '2007-12-01', '2007-12-31');
    INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,
                               VALOR, DATAEMISSAO, DATAVENCTO)
        VALUES (11, 1234, 8, 'A', 1, 1, 100, 1, '2007-12-01', '2007-12-31');
    INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,
                               VALOR, DATAEMISSAO, DATAVENCTO)
        VALUES (12, 1234, 9, 'A', 1, 2, 100, 1, '2007-12-01', '2007-12-31');
)";

// Each test gets its own fixture object, hence its own database loaded from kFixture, so a test
// may move the account's counter or rewrite rows without restoring them. The tests call the
// service through render and then use valor to look at what it left in the tables.
class BoletoAux : public ::testing::Test {
protected:
    // Pesquisar has to come first: it fills contas, and Visualizar works on those rows. The clause
    // starts with "and" because it extends the conditions of the search. No recalculation is asked
    // here, so the date argument stays empty. The result is the slip as JSON text, or an empty
    // string when the receivable's carrier is not a boleto.
    std::string render(std::int32_t nroLancto) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        DataSet contas(tdb.db(), tr);
        documents::TBoletoAux boletos(tdb.db(), "");
        boletos.Pesquisar(contas, " and CR.NROLANCTO = " + std::to_string(nroLancto));
        return boletos.Visualizar(contas, false, false, platform::Date{}, false, false, false, true, "/tmp", false, "C",
                                  false, false);
    }
    // Reads the first column of the first row in a transaction of its own, opened after the one in
    // render has ended. Firebird shows no uncommitted work of other transactions, so a value seen
    // here was really stored. A query without rows gives a marker text, which cannot be mistaken
    // for an empty column; for columns that may be null the callers use COALESCE.
    std::string valor(const std::string& sql) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        platform::db::Query q(tdb.db(), tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).asString();
    }
    testsupport::TestDatabase tdb{kFixture};
};

TEST_F(BoletoAux, SampleSlipOfTheBankIsNumberedStoredAndGivenAsJson) {
    const std::string json = render(10);
    const auto obj = nlohmann::json::parse(json);
    ASSERT_TRUE(obj.is_object());
    // The 44 positions read 001 (bank), 9 (currency), 3 (check digit), 3737 (due date factor),
    // 0000000100 (1.00 in cents), then the bank's own part: number 05009401448, agency 1606,
    // beneficiary 06809350 and carteira 31.
    EXPECT_EQ(valor("SELECT BOLETO_CODBARRAS FROM CONTASRECEBER WHERE NROLANCTO = 10"),
              "00193373700000001000500940144816060680935031");
    // The column takes the 47 digits bare. The JSON gives the same digits with the dots and blanks
    // of the printed slip, so the two forms are not interchangeable.
    EXPECT_EQ(valor("SELECT BOLETO_LINHADIG FROM CONTASRECEBER WHERE NROLANCTO = 10"),
              "00190500954014481606906809350314337370000000100");
    EXPECT_EQ(valor("SELECT ENVIAREMAIL FROM CONTASRECEBER WHERE NROLANCTO = 10"), "N");
    EXPECT_FALSE(valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10").empty());
    // The slip takes the counter's value and the counter moves on by one: 05009401448 is used and
    // 5009401449 is stored. The text is rewritten from a number, hence the lost zero, so code
    // reading this column must pad it again.
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401449") << "leading zero dropped";
    // Document 1234 and instalment 7 are padded to six and two digits.
    EXPECT_EQ(obj.value("NroDoc", ""), "001234-07");
    EXPECT_EQ(obj.value("CodBarras", ""), "00193373700000001000500940144816060680935031");
    EXPECT_EQ(obj.value("LinhaDigitavel", ""), "00190.50095 40144.816069 06809.350314 3 37370000000100");
    EXPECT_EQ(obj.value("NomeCliente", ""), "100 - Mercado Açaí");
    EXPECT_EQ(obj.value("NomeEmpresa", ""), "Distribuidora Matriz") << "the account's company";
    EXPECT_EQ(obj.value("LocalPagamento", ""), "PAGÁVEL EM QUALQUER BANCO.");
    EXPECT_EQ(obj.value("Endereco", "").rfind("Av. B - CX: 12", 0), 0u) << "no number, the PO box";

    // A second rendering keeps the stored number; the next receivable gets the next one.
    render(10);
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401449");
    // Receivable 11 has no number yet, so it takes 5009401449 and leaves 5009401450. Rendering
    // receivable 10 again took nothing, since a slip already handed to a customer has to keep its
    // number.
    render(11);
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "5009401450");
    EXPECT_NE(valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 11"),
              valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10"));
}

// An account registered without its digits prints them as its bank computes them (Bradesco's
// agency and account, Itaú's DAC of both, from accounts of the banks' own return files); a bank
// that publishes no rule prints the number without a digit, and no dash is left behind.
TEST_F(BoletoAux, AnAccountWithoutDigitsPrintsThemByItsBanksRule) {
    struct Caso {
        int codigo, banco;
        const char *carteira, *agencia, *conta, *agenciaConta;
    };
    // Bradesco's account 0016910, weighted 2 to 7 from the right, sums 3 + 36 + 30 + 6 = 75; 75
    // mod 11 is 9 and 11 - 9 gives the 2. Itaú's digit covers agency and account together:
    // 017765373 with weights 2 and 1 from the right, adding the digits of each product, sums 40, a
    // multiple of ten, so 0. The last row expects neither digit nor dash. Codes start at 2 because
    // kFixture already holds account 1.
    const Caso casos[] = {
        {2, 237, "09", "1420", "0016910", "1420-6/0016910-2"},
        {3, 341, "109", "0177", "65373", "0177/65373-0"},
        {4, 33, "101", "3567", "1234567", "3567 / 1234567"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const std::string n = std::to_string(c.codigo);
        // The receivable's key is made by writing a 2 before the account code, and render below
        // asks for 20 + codigo. Both give 22 for code 2, but they agree only while the codes have
        // one digit: code 10 would insert 210 and look for 30.
        tdb.load(
            "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, NROCONTA, CODCEDENTE,"
            " PROXNOSSONUMERO, POSICOES) VALUES (" +
            n + ", " + std::to_string(c.banco) + ", 1, '" + c.carteira + "', '" + c.agencia + "', '" + c.conta +
            "', '" + c.conta +
            "', '1', 400);"
            "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR,"
            " CODCLIENTE, VALOR, DATAEMISSAO, DATAVENCTO) VALUES (2" +
            n + ", 77, 1, 'A', " + n + ", 1, 100, 1, '2026-12-01', '2026-12-31');");
        const auto obj = nlohmann::json::parse(render(20 + c.codigo));
        EXPECT_EQ(obj.value("AgenciaCodCedente", ""), c.agenciaConta);
        // A missing account digit must not shorten the bar code, so its full length is checked for
        // each bank.
        EXPECT_EQ(obj.value("CodBarras", "").size(), 44u);
    }
}

// Sicoob slips printed by Bradesco are numbered year + cooperative prefix + a sequence; a prefix
// below 100 makes a shorter lead, and the sequence still goes on from slip to slip.
TEST_F(BoletoAux, SicoobPrintedByBradescoWithASmallPrefixCountsOn) {
    // The account belongs to bank 756 but its slips are printed by 237. The counter already holds
    // the lead and the sequence together: 26 for the year, 50 for the prefix, then 000000. Three
    // receivables are needed to show that the number read back from the database is still
    // recognised as having this lead.
    tdb.load(
        "INSERT INTO BANCOS (CODBANCO, NROBANCO, CODEMPRESA, CARTEIRA, AGENCIA, CODCEDENTE, POSICOES, NROBANCOBOLETO,"
        " PREFIXOCOOPER, DESCRICAO, PROXNOSSONUMERO) VALUES (2, 756, 1, '1', '4321', '123456', 400, 237, 50, 'SICOOB',"
        " '2650000000');"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,"
        " VALOR, DATAEMISSAO, DATAVENCTO) VALUES (20, 77, 1, 'A', 2, 1, 100, 1, '2026-12-01', '2026-12-31');"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,"
        " VALOR, DATAEMISSAO, DATAVENCTO) VALUES (21, 77, 2, 'A', 2, 1, 100, 1, '2026-12-01', '2026-12-31');"
        "INSERT INTO CONTASRECEBER (NROLANCTO, NRODOCUMENTO, NROPARC, SITUACAO, CODBANCO, CODPORTADOR, CODCLIENTE,"
        " VALOR, DATAEMISSAO, DATAVENCTO) VALUES (22, 77, 3, 'A', 2, 1, 100, 1, '2026-12-01', '2026-12-31');");
    for (const int lancto : {20, 21, 22}) {
        // Each slip has its own transaction and its own service object, so the next number can
        // only come from the stored counter, not from anything kept in memory.
        platform::db::Transaction tr(tdb.db());
        tr.start();
        DataSet contas(tdb.db(), tr);
        documents::TBoletoAux boletos(tdb.db(), "");
        // Fixes the year that leads the number; without it the expected 26 would depend on the day
        // the test runs.
        boletos.AnoNumeracao = 2026;
        boletos.Pesquisar(contas, " and CR.NROLANCTO = " + std::to_string(lancto));
        // A failure is recorded and the loop goes on, so the trace shows which of the three slips
        // broke and the stored numbers are still compared afterwards.
        try {
            const std::string r = boletos.Visualizar(contas, false, false, platform::Date{}, false, false, false, true,
                                                     "/tmp", false, "C", false, false);
            EXPECT_FALSE(r.empty()) << lancto;
        } catch (const std::exception& e) { ADD_FAILURE() << lancto << ": " << e.what(); }
    }
    // LIST joins values in the order it reads them, so the subquery sorts first. Each value is
    // eleven digits and a check character, by modulus 11 with weights 2 to 7 from the right over
    // carteira 1 followed by the number. The sums are 56, 58 and 60, with remainders 1, 3 and 5,
    // which give P, 8 and 6.
    EXPECT_EQ(valor("SELECT LIST(NOSSONUMERO, ' ') FROM (SELECT NOSSONUMERO FROM CONTASRECEBER WHERE CODBANCO = 2 "
                    "ORDER BY NROLANCTO)"),
              "02650000000P 026500000018 026500000026");
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 2"), "2650000003");
}

TEST_F(BoletoAux, ANumberAlreadyCarriedByAnotherReceivableStopsTheCall) {
    render(10);
    const std::string numero = valor("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = 10");
    // Puts the counter back on the number receivable 10 has just taken, so the next slip is bound
    // to repeat it.
    tdb.load("UPDATE BANCOS SET PROXNOSSONUMERO = '05009401448' WHERE CODBANCO = 1;");
    try {
        render(11);
        FAIL() << "duplicate accepted";
    } catch (const platform::Exception& e) {
        // The message quotes the number as stored in the receivable, which is why it was read back
        // above rather than written out. The prefix names EnviarBoletoEmail although the call made
        // here is Visualizar, and callers that show or match the text will see it so.
        EXPECT_EQ(std::string(e.what()), "Erro processo de EnviarBoletoEmail: Nosso número " + numero +
                                             " duplicado, todos os boletos impressos foram ignorados!!!");
    }
    // The refused slip leaves no number behind; COALESCE turns the null column into a visible
    // dash.
    EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') FROM CONTASRECEBER WHERE NROLANCTO = 11"), "-");
}

TEST_F(BoletoAux, ACarrierThatIsNoBoletoGivesNothingAndAnEmptySearchFails) {
    // Receivable 12 has carrier 2, which is not a boleto. That is a normal outcome with an empty
    // text, whereas a search that finds nothing raises an exception, so a caller has to handle
    // both.
    EXPECT_EQ(render(12), "");
    // The leading zero is still there, which shows the counter was not even rewritten with the
    // same value.
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "05009401448");
    try {
        render(99);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Erro processo de EnviarBoletoEmail: Não há contas selecionadas!");
    }
}

// The account's complementary data name the beneficiary and the guarantor with addresses of their
// own, each from its own columns; a fill that is not a boleto leaves them to the company.
TEST_F(BoletoAux, ComplementaryDataGiveBeneficiaryAndGuarantorTheirOwnAddresses) {
    // Beneficiary and guarantor get different cities and districts (8 and 4 against 7 and 3), so
    // reading one party's code for the other would change the names expected below. The company
    // shares 7 and 3 with the guarantor, but its street differs.
    tdb.load(R"(
        INSERT INTO CIDADES (CODCIDADE, NOME, CIDADE, UF) VALUES (8, 'Joinville', 'Joinville', 'SC');
        INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (4, 'Glória');
        UPDATE BANCOS SET DADOS_COMPLEMENTARES = 'T', NOME_BENEFICIARIO = 'Benef Ltda',
            CNPJ_BENEFICIARIO = '11.444.777/0001-61', UF_BENEFICIARIO = 'SC', CEP_BENEFICIARIO = '89200-000',
            RUA_BENEFICIARIO = 'Rua do Benef', NUMERO_BENEFICIARIO = '45', CODCIDADE_BENEFICIARIO = 8,
            CODBAIRRO_BENEFICIARIO = 4, NOME_SACADOR = 'Avalista SA', CNPJ_SACADOR = '22.333.444/0001-05',
            UF_SACADOR = 'PR', CEP_SACADOR = '80000-100', RUA_SACADOR = 'Rua do Aval', NUMERO_SACADOR = '7',
            CODCIDADE_SACADOR = 7, CODBAIRRO_SACADOR = 3
        WHERE CODBANCO = 1;)");
    for (const bool boleto : {true, false}) {
        SCOPED_TRACE(boleto ? "boleto" : "not a boleto");
        platform::db::Transaction tr(tdb.db());
        tr.start();
        DataSet contas(tdb.db(), tr), banco(tdb.db(), tr);
        // The service object is needed only for the search and is gone after this line; the rows
        // stay in contas, which belongs to this scope along with its transaction.
        documents::TBoletoAux(tdb.db(), "").Pesquisar(contas, " and CR.NROLANCTO = 10");
        banco.SetSql("SELECT * FROM BANCOS WHERE CODBANCO = 1");
        banco.Open();
        quenzo::TDadosAux dados(tdb.db(), tr);
        // Fills a title directly, without rendering, so no number is taken and nothing is printed.
        // The boleto argument is the one that varies between the two passes; ced and sav below
        // refer into the title, so t has to outlive them.
        const auto t = documents::PreencherBoleto(dados, contas, banco, "06809350", "", "05009401448", "1234", "", true,
                                                  false, 0, false, "", "", boleto, "");
        const auto& ced = t->Cedente();
        const auto& sav = t->SacadorAvalista();
        if (boleto) {
            EXPECT_EQ(ced.Nome, "Benef Ltda");
            EXPECT_EQ(ced.ContaBancaria().NomeCliente, "Benef Ltda");
            // The beneficiary's registration is reduced to its digits, while the guarantor's keeps
            // its punctuation. Code comparing the two has to normalise first.
            EXPECT_EQ(ced.NumeroCPFCGC, "11444777000161");
            EXPECT_EQ(ced.Endereco().Rua + "|" + ced.Endereco().Numero + "|" + ced.Endereco().Bairro + "|" +
                          ced.Endereco().Cidade + "|" + ced.Endereco().Estado.str() + "|" + ced.Endereco().CEP.str(),
                      "Rua do Benef|45|Glória|Joinville|SC|89200-000");
            EXPECT_EQ(sav.Nome, "Avalista SA");
            EXPECT_EQ(sav.NumeroCPFCGC, "22.333.444/0001-05") << "as stored";
            EXPECT_EQ(sav.TipoInscricao, boleto::TTipoInscricao::tiPessoaJuridica);
            EXPECT_EQ(sav.Endereco().Rua + "|" + sav.Endereco().Numero + "|" + sav.Endereco().Bairro + "|" +
                          sav.Endereco().Cidade + "|" + sav.Endereco().Estado.str() + "|" + sav.Endereco().CEP.str(),
                      "Rua do Aval|7|Centro|Curitiba|PR|80000-100");
        } else {
            // The account still has its complementary data in this pass, yet the beneficiary is
            // the company and the guarantor's street stays empty: the argument decides, not the
            // columns alone.
            EXPECT_EQ(ced.Nome, "Distribuidora Matriz");
            EXPECT_EQ(ced.Endereco().Rua, "Rua A");
            EXPECT_EQ(sav.Endereco().Rua, "");
        }
    }
}

// Receivable 10 rendered on `hoje` with the overdue recalculation asked.
std::string Recalcular(testsupport::TestDatabase& banco, platform::Date hoje, platform::Date novoVencto,
                       bool despesas) {
    // The database is a parameter because the table of overdue cases opens a new one for each row.
    platform::db::Transaction tr(banco.db());
    tr.start();
    DataSet contas(banco.db(), tr);
    documents::TBoletoAux boletos(banco.db(), "");
    // Sets the service's idea of today before anything is computed, so days overdue and the
    // past-date check do not follow the machine's clock.
    boletos.SetHoje(hoje);
    boletos.Pesquisar(contas, " and CR.NROLANCTO = 10");
    // The second flag asks for the recalculation, the date after it is the wanted due date, and
    // the last flag lets the receivable's expenses into the interest base.
    return boletos.Visualizar(contas, false, true, novoVencto, false, false, false, true, "/tmp", false, "C", false,
                              despesas);
}

// An overdue slip brought to a new due date: 1,000.00 due on 2007-12-31, rendered on 2008-01-10
// (10 days late), 2 % fine and 1 % interest a month. Fine 20.00; interest 1000 x (1 / 30) / 100 x 10
// = 3.33 (ABNT), so 1,023.33. With expenses of 200.00 in the base: 1200 / 30 / 100 x 10 = 4.00.
// Three days of grace leave 7 days: 2.33. Exempt customers pay the fine alone.
TEST_F(BoletoAux, OverdueSlipCarriesFineAndInterestToTheNewDueDate) {
    struct Caso {
        const char* caso;
        // Extra set-up run after the common one; an empty text means none and is not sent to the
        // database.
        const char* sql;
        bool despesas;
        // An empty date stands for no choice, and the slip then falls due today, 10/01/2008 in
        // these cases.
        platform::Date novoVencto;
        const char* valor;      // bar code positions 10-19
        const char* fator;      // positions 6-9
        const char* novoTexto;  // the internal note's value and due date
    };
    const platform::Date dia20 = platform::makeDate(2008, 1, 20);
    // The factor counts days, so 3737 for 31/12/2007 becomes 3757 for 20/01/2008 and 3747 for
    // 10/01/2008. Interest runs to today and not to the new due date: both dates give 1,023.33,
    // where twenty days would add 6.67. Expenses enlarge only the interest base, as 1000 + 20 + 4
    // = 1,024.00 shows: neither the fine nor the amount charged includes the 200. With grace, 1000
    // + 20 + 2.33 = 1,022.33, the fine being untouched.
    const Caso casos[] = {
        {"multa e juros", "", false, dia20, "0000102333", "3757", "Valor R$1.023,33 - Vencimento 20/01/2008"},
        {"despesas nos juros", "UPDATE CONTASRECEBER SET VALDESPESAS = 200 WHERE NROLANCTO = 10;", true, dia20,
         "0000102400", "3757", "Valor R$1.024,00 - Vencimento 20/01/2008"},
        {"despesas sem pedir", "UPDATE CONTASRECEBER SET VALDESPESAS = 200 WHERE NROLANCTO = 10;", false, dia20,
         "0000102333", "3757", "Valor R$1.023,33 - Vencimento 20/01/2008"},
        {"três dias de carência", "UPDATE BANCOS SET NRODIASJUROS = 3 WHERE CODBANCO = 1;", false, dia20, "0000102233",
         "3757", "Valor R$1.022,33 - Vencimento 20/01/2008"},
        {"isento de juros",
         "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilIsentarJurosMulta', 50);"
         "UPDATE CLIENTES SET COBRARJUROSMULTA = 'F' WHERE CODCLIENTE = 100;",
         false, dia20, "0000102000", "3757", "Valor R$1.020,00 - Vencimento 20/01/2008"},
        {"vence hoje", "", false, platform::Date{}, "0000102333", "3747", "Valor R$1.023,33 - Vencimento 10/01/2008"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new database for each case, since rendering stores a number, a bar code and a note,
        // and the extra statements would otherwise add up from row to row.
        testsupport::TestDatabase banco{kFixture};
        // The existing note lets the test tell an appended text from one that replaces the column.
        banco.load(
            "UPDATE BANCOS SET PERCMULTAATRASO = 2, PERCMULTAMES = 1 WHERE CODBANCO = 1;"
            "UPDATE CONTASRECEBER SET VALOR = 1000, VALORORIGINAL = 1000, OBSINTERNA = 'anterior' "
            "WHERE NROLANCTO = 10;");
        if (*c.sql) banco.load(c.sql);
        const std::string json = Recalcular(banco, platform::makeDate(2008, 1, 10), c.novoVencto, c.despesas);
        const auto obj = nlohmann::json::parse(json);
        const std::string codigo = obj.value("CodBarras", "");
        ASSERT_EQ(codigo.size(), 44u) << json;
        // substr counts from 0, so offset 5 is position 6 of the bar code and offset 9 is position
        // 10.
        EXPECT_EQ(codigo.substr(5, 4), c.fator);
        EXPECT_EQ(codigo.substr(9, 10), c.valor);
        // The printed line has fields of 11, 12, 12 and 1 characters, each followed by a blank, 40
        // in all. What remains is the factor and the amount, which must match those in the bar
        // code.
        EXPECT_EQ(obj.value("LinhaDigitavel", "").substr(40), std::string(c.fator) + c.valor);
        EXPECT_EQ(obj.value("DataVencto", ""), c.novoVencto == dia20 ? "20/01/2008" : "10/01/2008");
        const std::string instrucoes = json;
        EXPECT_NE(instrucoes.find("BOLETO ORIGINAL vencido em 31/12/2007 no valor de R$1.000,00."), std::string::npos)
            << json;
        EXPECT_NE(instrucoes.find("Não receber após o vencimento."), std::string::npos) << json;

        platform::db::Transaction tr(banco.db());
        tr.start();
        platform::db::Query q(banco.db(), tr);
        q.setSql("SELECT OBSINTERNA, VALOR, BOLETO_CODBARRAS FROM CONTASRECEBER WHERE NROLANCTO = 10");
        q.open();
        const std::string obs = q.field("OBSINTERNA").asString();
        // Compares only the start of the note, up to the time of day, which the test does not fix.
        // A carriage return separates the entries and also closes the last one, so the next
        // recalculation can append directly.
        EXPECT_EQ(obs.rfind("anterior\rBoleto atualizado enviado em 10/01/2008 as ", 0), 0u) << obs;
        EXPECT_NE(obs.find(c.novoTexto), std::string::npos) << obs;
        EXPECT_EQ(obs.back(), '\r');
        EXPECT_EQ(q.field("VALOR").asString(), "1000") << "the receivable's amount is not changed";
        // The receivable holds the bar code of the recalculated slip next to its unchanged amount,
        // so the two columns differ on purpose: 1,023.33 in the code against 1000 in VALOR for the
        // first case.
        EXPECT_EQ(q.field("BOLETO_CODBARRAS").asString(), codigo);
    }
}

// An online account's overdue slip goes to the bank with the due date the recalculation gives it,
// and one before today is refused before a number is taken, naming that date, not the receivable's.
TEST_F(BoletoAux, AnOnlineSlipRecalculatedToAPastDateIsRefusedBeforeItsNumber) {
    // The account counts as online through two settings together here, the installation's module
    // and the account's communication model.
    tdb.load(
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Boletos - Emissão Online');"
        "UPDATE BANCOS SET MODELO_COMUNICACAO = 1, PERCMULTAATRASO = 2, PERCMULTAMES = 1 WHERE CODBANCO = 1;");
    // If nothing is thrown, this text stays and the comparison below fails with a readable value.
    std::string falha = "(nada)";
    try {
        // Today is 10/01/2008 and the wanted date is the 5th: later than the original 31/12/2007,
        // yet already past. The message must therefore show 05/01/2008.
        Recalcular(tdb, platform::makeDate(2008, 1, 10), platform::makeDate(2008, 1, 5), false);
    } catch (const std::exception& e) { falha = e.what(); }
    EXPECT_EQ(falha,
              "Erro processo de EnviarBoletoEmail: Boleto não registrado pelo banco: vencimento 05/01/2008 anterior à "
              "data de hoje");
    // Number, amount and note in one text prove the receivable untouched. Firebird writes all four
    // decimals when it joins the amount to a string, hence 1.0000.
    EXPECT_EQ(valor("SELECT COALESCE(NOSSONUMERO, '-') || '/' || VALOR || '/' || COALESCE(OBSINTERNA, '-') FROM "
                    "CONTASRECEBER WHERE NROLANCTO = 10"),
              "-/1.0000/-");
    EXPECT_EQ(valor("SELECT PROXNOSSONUMERO FROM BANCOS WHERE CODBANCO = 1"), "05009401448");
}

// Not overdue, or not asked: nothing is recalculated and no note is written.
TEST_F(BoletoAux, ASlipNotOverdueIsNotRecalculated) {
    tdb.load("UPDATE BANCOS SET PERCMULTAATRASO = 2, PERCMULTAMES = 1 WHERE CODBANCO = 1;");
    // Today is the due date itself, the last day that is not overdue. The recalculation and a new
    // date are both asked, but the bar code keeps factor 3737 and 1.00.
    const auto obj = nlohmann::json::parse(
        Recalcular(tdb, platform::makeDate(2007, 12, 31), platform::makeDate(2008, 1, 20), false));
    EXPECT_EQ(obj.value("CodBarras", ""), "00193373700000001000500940144816060680935031");
    EXPECT_EQ(valor("SELECT COALESCE(OBSINTERNA, '-') FROM CONTASRECEBER WHERE NROLANCTO = 10"), "-");
}

// The boleto e-mail through the company's mail settings to a stand-in SMTP server: the PDF the
// service rendered goes attached unchanged; the payer's financial contacts are the recipient and
// copies, the contacts flagged for financial mail follow them.
class BoletoEmail : public BoletoAux {
protected:
    void SetUp() override {
        servidor.requireLogin("cobranca@loja.com.br", "senha-smtp");
        tdb.load(
            "UPDATE EMPRESAS SET FANTASIA = 'Matriz Distribuidora', FONE1 = '41 3333-0000', HOSTS_EMNFE = "
            "'127.0.0.1', PORTA_EMNFE = '" +
            std::to_string(servidor.port()) +
            "', USUARIO_EMNFE = "
            "'cobranca@loja.com.br', SENHA_EMNFE = '" +
            quenzo::Criptografar("E", "senha-smtp", kChave) +
            "', EMAIL_EMNFE = 'cobranca@loja.com.br' WHERE CODEMPRESA = 1;"
            "UPDATE CONTASRECEBER SET CODEMPRESA = 1 WHERE NROLANCTO = 10;");
    }
    // The receivable's slip rendered to PDF by the service, then mailed.
    documents::TEmailBoleto enviar(bool comArquivo) {
        platform::db::Transaction tr(tdb.db());
        tr.start();
        DataSet contas(tdb.db(), tr);
        documents::TBoletoAux boletos(tdb.db(), "");
        // Has to be the key SetUp encrypted the mail password with; with another one the login
        // would not match what the server expects.
        boletos.ChaveEmbaralhamento = kChave;
        boletos.Pesquisar(contas, " and CR.NROLANCTO = 10");
        // Here the output folder is the temporary one and the flag after it is true; the PDF named
        // by ArquivoPDF is then expected in its Boletos subfolder.
        const auto saida =
            nlohmann::json::parse(boletos.Visualizar(contas, false, false, platform::Date{}, false, false, false, true,
                                                     pasta.path().string(), true, "C", false, false));
        pdf = pasta.path() / "Boletos" / saida.value("ArquivoPDF", "");
        // The slip is filled by hand with 1,234.50 while the receivable holds 1.00, so the
        // expected subject and body show that the mail takes its amount from the slip.
        boleto::TkwTitulo slip;
        slip.NumeroDocumento = "001234-07";
        slip.DataVencimento = platform::makeDate(2007, 12, 31);
        slip.ValorDocumento = platform::Currency::parse("1234.5");
        // Returns to receivable 10, the single row found, wherever Visualizar left the cursor.
        contas.First();
        return boletos.EnviarBoletoEmail(slip, contas, comArquivo ? pdf.string() : "");
    }
    // Two lower-case hex digits for each byte, the form the MIME reader's digest is compared in;
    // the buffer's third character is for the terminator.
    static std::string sha256(const std::filesystem::path& f) {
        const std::string bytes = platform::readRegularFile(f).bytes;
        unsigned char d[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
        std::string h;
        char b[3];
        for (unsigned char c : d) std::snprintf(b, sizeof b, "%02x", c), h += b;
        return h;
    }
    inline static const std::string kChave = "chave-de-teste";
    testsupport::SmtpStandIn servidor;
    testsupport::TempDir pasta{"boleto-email"};
    std::filesystem::path pdf;
};

TEST_F(BoletoEmail, TheRenderedPdfReachesThePayersFinancialContacts) {
    // The three contacts separate the two flags: the first two are financial contacts, the third
    // is only marked for financial mail and so has to come last among the copies.
    tdb.load(
        "INSERT INTO CLIENTES_CONTATOS (CODCLIENTE, NROCONTATO, EMAIL, CONT_FIN) VALUES (100, 1, 'fin1@c.com', 'T');"
        "INSERT INTO CLIENTES_CONTATOS (CODCLIENTE, NROCONTATO, EMAIL, CONT_FIN) VALUES (100, 2, 'fin2@c.com', 'T');"
        "INSERT INTO CLIENTES_CONTATOS (CODCLIENTE, NROCONTATO, EMAIL, CONT_FIN, ENV_EMAIL_FINANCEIRO)"
        " VALUES (100, 3, 'avisos@c.com', 'F', 'T');");
    const documents::TEmailBoleto r = enviar(true);
    EXPECT_TRUE(r.EmailEnviado);
    EXPECT_TRUE(r.EmailClienteEncontrato);
    const auto mails = servidor.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].from, "cobranca@loja.com.br");
    const auto lido = testsupport::lerMime(mails[0].data);
    EXPECT_EQ(lido["to"], "fin1@c.com");
    EXPECT_EQ(lido["cc"], "fin2@c.com, avisos@c.com");
    EXPECT_EQ(lido["subject"], "Boleto Matriz Distribuidora 31/12/2007, R$ 1.234,50");
    // The reference line uses the trade name from FANTASIA, the signature the NOME and FONE1 of
    // the company. Lines end in a bare carriage return.
    EXPECT_EQ(lido["parts"][1]["text"],
              "Segue em anexo boleto ref: Matriz Distribuidora, Nº 001234-07, no valor de "
              "R$ 1.234,50, com vencimento para 31/12/2007\r\rAtt: \rDistribuidora Matriz\r"
              "41 3333-0000");
    ASSERT_EQ(lido["parts"].size(), 3u) << lido.dump();
    EXPECT_EQ(lido["parts"][2]["filename"], pdf.filename().string());
    EXPECT_EQ(lido["parts"][2]["sha256"], sha256(pdf)) << "attached unchanged";
}

TEST_F(BoletoEmail, TheCustomersOwnAddressesAndNoAddressAtAll) {
    // No contacts are registered in this test, so the customer's own field is used. It may hold
    // several addresses separated by commas: the first is the recipient, the others are copies.
    tdb.load("UPDATE CLIENTES SET EMAIL = 'loja@c.com, dono@c.com' WHERE CODCLIENTE = 100;");
    EXPECT_TRUE(enviar(true).EmailClienteEncontrato);
    const auto mails = servidor.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    const auto lido = testsupport::lerMime(mails[0].data);
    EXPECT_EQ(lido["to"], "loja@c.com");
    EXPECT_EQ(lido["cc"], "dono@c.com");

    tdb.load("UPDATE CLIENTES SET EMAIL = NULL WHERE CODCLIENTE = 100;");
    const documents::TEmailBoleto r = enviar(true);
    // EmailEnviado is true even though no message goes out, so a caller who wants to know whether
    // the customer was reached must look at EmailClienteEncontrato.
    EXPECT_TRUE(r.EmailEnviado);
    EXPECT_FALSE(r.EmailClienteEncontrato);
    // The server keeps the message from the first half, so one is the expected total. Asking for
    // two makes the test wait half a second, time for an unwanted second message to show up.
    EXPECT_EQ(servidor.waitFor(2, std::chrono::milliseconds(500)).size(), 1u) << "nothing more was sent";
}

}  // namespace
