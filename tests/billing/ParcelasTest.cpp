// Receivable instalments of a sale by the classic calculator: values with the remainder on the last
// instalment, due dates over month ends, defined conditions and fixed days, settlement at issue,
// boleto fees, PIX, duplicate discount and abatement, and the redistribution after an edited instalment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/UCalculoFaturamento.h"
#include "billing/UCalculoFiscal.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::Date;
using platform::makeDate;
using platform::db::DataField;
using platform::db::DataSet;
using platform::db::FieldType;
using platform::db::Query;

// Master data shared by the whole suite. The tests choose a behaviour by carrier code: 1 leaves an
// instalment open, 2 has BAIXACONTA 'T' and settles it, 3 leaves it open and has a fee of 3.50.
// Client 5 belongs to city 10, which is where the delivery days of a pre-sale are looked up.
constexpr const char* kCadastro = R"(
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('RS', 17);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CIDADE) VALUES (10, 'Porto Alegre', 'RS', 'PORTO ALEGRE');
    UPDATE EMPRESAS SET CODCIDADE = 10, CEP = '90010-000' WHERE CODEMPRESA = 1;
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE) VALUES (5, 'Loja', 10);
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (3, 'Vendedor');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, BAIXACONTA) VALUES (1, 'Carteira', 'F');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, BAIXACONTA) VALUES (2, 'Dinheiro', 'T');
    INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, BAIXACONTA, VALDESPESA) VALUES (3, 'Cobrança Simples', 'F', 3.5);
    INSERT INTO CAIXAS (CODCAIXA, DESCRICAO, PADRAO) VALUES (1, 'Caixa', 'T');
    INSERT INTO NATOPERACAO (CODNATOPER, INTEGRAR_SPED) VALUES ('5.102', 'T');
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODCLIENTE) VALUES (1, 1, 5);
)";

// Fixture built around one sale held in memory. A test changes fields of venda or rows of the
// database, runs a calculator through Lancar or LancarFiscal, and then reads CONTASRECEBER back by
// SQL. The same transaction serves the setup statements, the calculators and the checks, so
// nothing has to be committed in between.
class ParcelasTest : public ::testing::Test {
protected:
    // The fixture text is appended after kCadastro, so its statements may refer to the rows
    // inserted there. The body then builds the sale's single row, which derived fixtures and tests
    // adjust afterwards.
    explicit ParcelasTest(std::string_view fixture = {}) : banco(std::string(kCadastro) + std::string(fixture)) {
        // clang-format off
        std::vector<platform::db::FieldDef> campos = {
            {"NROVENDA", FieldType::Integer},   {"CODEMPRESA", FieldType::Integer},
            {"CODCLIENTE", FieldType::Integer}, {"CODVENDEDOR", FieldType::Integer},
            {"CODPORTADOR", FieldType::Integer}, {"CODBANCO", FieldType::Integer},
            {"CODPLANOCONTA", FieldType::Integer}, {"CODCENTCUSTO", FieldType::Integer},
            {"CODCAIXA", FieldType::Integer},   {"CODCPAGTO", FieldType::Integer},
            {"NROPARCELAS", FieldType::Integer}, {"DIASPARCELAS", FieldType::Integer},
            {"DATAPRIMVENCTO", FieldType::Date}, {"DATA", FieldType::Date},
            {"DT_BASE_FAT", FieldType::Date},   {"DESPBANCO", FieldType::Varchar, 0, 1},
            {"CALCULOUDESPOUTRAS", FieldType::Varchar, 0, 1}, {"IPIPRIMPARC", FieldType::Varchar, 0, 1},
            {"TIPODOC", FieldType::Varchar, 0, 1}, {"NRODOCUMENTO", FieldType::Integer},
            {"NROSERIE", FieldType::Varchar, 0, 5}, {"CODNATOPER", FieldType::Varchar, 0, 10}};
        // clang-format on
        for (const char* n : {"VALTOTAL", "BASEPARC", "VALDESPOUTRAS", "VALIPI", "VALICMSSUBST", "PERCCOMISS",
                              "VALCREDITO", "BASECOMISS", "VALICMS_DESON", "VALFCPST", "PERCDESCONTOABAT"})
            campos.push_back({n, FieldType::Bigint, -4});
        // The field list must be complete before the set is created, and the row appended after
        // that. No Post follows here, and the tests assign fields of venda directly without
        // calling Edit first.
        venda.DefineFields(campos);
        venda.CreateDataSet();
        venda.Append();
        venda.FieldByName("NROVENDA").SetAsInteger(1);
        venda.FieldByName("CODEMPRESA").SetAsInteger(1);
        venda.FieldByName("CODCLIENTE").SetAsInteger(5);
        venda.FieldByName("CODVENDEDOR").SetAsInteger(3);
        venda.FieldByName("CODPORTADOR").SetAsInteger(1);
        // The issue date lies before the first due date, so by default no instalment falls due on
        // the day of issue and none is settled for that reason. Tests of settlement move
        // DATAPRIMVENCTO back to this date.
        venda.FieldByName("DATA").SetAsDate(makeDate(2025, 1, 10));
        // A month end on purpose: adding months to the 31st forces the day to be cut to the length
        // of the following month.
        venda.FieldByName("DATAPRIMVENCTO").SetAsDate(makeDate(2025, 1, 31));
        venda.FieldByName("DIASPARCELAS").SetAsInteger(30);
        venda.FieldByName("NROPARCELAS").SetAsInteger(3);
        venda.FieldByName("TIPODOC").SetAsString("E");
        venda.FieldByName("NROSERIE").SetAsString("1");
        venda.FieldByName("CODNATOPER").SetAsString("5.102");
        venda.FieldByName("VALTOTAL").SetAsFloat(100);
        venda.FieldByName("BASECOMISS").SetAsFloat(100);

        // The order by NROLANCTO makes First land on the first instalment, which the
        // redistribution tests rely on. The set is only prepared here; Lancar opens it.
        crec.SetSql("SELECT * FROM CONTASRECEBER WHERE NROVENDA = :NRO ORDER BY NROLANCTO");
        crec.Set("NRO", 1);
    }

    // Runs in the transaction the calculators use, so the change is visible to the next run. It
    // goes past crec, however: an open crec still holds its old rows until it is closed or
    // reopened.
    void Executar(const std::string& sql) {
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Switches an installation option on by inserting its name. The name is pasted into the SQL
    // text as it stands, so it must contain no single quote.
    void Modulo(const std::string& nome) {
        Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('" + nome + "')");
    }
    void Perfil(const std::string& nome) {
        Executar("INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('" + nome + "', 50)");
    }
    // Built on first use, after the test has set its options, and then kept, so repeated runs
    // within one test go through the same calculator object.
    TCalculoFaturamento& calc() {
        if (!calc_)
            calc_ =
                std::make_unique<TCalculoFaturamento>(banco.tdb.db(), banco.tr, banco.dados(), venda, itens, nullptr);
        return *calc_;
    }
    // Opens crec only when it is closed. A second call therefore works on the rows already loaded,
    // which is how the rebuild cases are exercised; a test that deletes rows by SQL and wants a
    // fresh start has to close or reopen crec first.
    void Lancar(bool preVenda = false) {
        if (!crec.Active()) crec.Open();
        calc().LancaContas(crec, preVenda, false);
    }
    // The same walk by the fiscal calculator.
    void LancarFiscal() {
        // A separate object from the classic calculator but over the same sale, items and
        // transaction, so both can be run on identical input within one test.
        if (!fiscal_)
            fiscal_ = std::make_unique<TCalculoFiscal>(banco.tdb.db(), banco.tr, banco.dados(), venda, itens, nullptr,
                                                       TSender::seVendas);
        if (!crec.Active()) crec.Open();
        fiscal_->LancaContas(crec, false, false);
    }
    void Sale(std::initializer_list<std::pair<const char*, double>> v) {
        for (const auto& [n, x] : v) venda.FieldByName(n).SetAsFloat(x);
    }
    // One column of every instalment, in instalment order.
    std::vector<std::string> Coluna(const std::string& coluna) {
        // Reads the table instead of crec, so a check sees what really reached the database.
        // Values are compared as text: 100.00 comes out as "100", 40.50 as "40.5" and dates as
        // dd/mm/yyyy. An empty result means the sale has no instalments.
        std::vector<std::string> r;
        Query q(banco.tdb.db(), banco.tr);
        q.setSql("SELECT " + coluna + " FROM CONTASRECEBER WHERE NROVENDA = 1 ORDER BY NROPARC");
        q.open();
        // Null gets a text of its own, so that a missing value cannot pass for an empty string or
        // for zero.
        for (Query& l : q.rows()) r.push_back(l.fieldAt(0).isNull() ? "<null>" : l.fieldAt(0).asString());
        return r;
    }
    std::vector<std::string> Datas() { return Coluna("DATAVENCTO"); }

    // Declared first because crec is constructed from its connection and transaction; members are
    // initialised in the order of declaration.
    testsupport::BancoDadosAux banco;
    DataSet venda{"TbVendas"};
    DataSet itens{"TbVendas_Prods"};
    DataSet crec{banco.tdb.db(), banco.tr, "CReceber"};

private:
    // Declared after the database and the datasets, so the calculators are destroyed before the
    // objects they were built over.
    std::unique_ptr<TCalculoFaturamento> calc_;
    std::unique_ptr<TCalculoFiscal> fiscal_;
};

using V = std::vector<std::string>;

TEST_F(ParcelasTest, EqualSplitWithTheRemainderOnTheLastAndMonthlyDueDates) {
    // The plain case: 100.00 in three instalments under carrier 1, with no options, fees or
    // discounts. The other tests change one or a few of these conditions.
    Lancar();
    // 100.00 / 3 = 33.33; 100.00 - 3 × 33.33 = 0.01 more on the last.
    EXPECT_EQ(Coluna("VALOR"), (V{"33.33", "33.33", "33.34"}));
    // With no fee and no abatement in play, the original value and the value to be paid are the
    // same.
    EXPECT_EQ(Coluna("VALORORIGINAL"), (V{"33.33", "33.33", "33.34"}));
    // From 31 January a month each: the shorter months' last day, then the 28th.
    EXPECT_EQ(Datas(), (V{"31/01/2025", "28/02/2025", "28/03/2025"}));
    // 'A' is an open instalment: carrier 1 does not settle and no due date equals the issue date
    // of 10 January.
    EXPECT_EQ(Coluna("SITUACAO"), (V{"A", "A", "A"}));
    EXPECT_EQ(Coluna("INTEGRAR_SPED"), (V{"T", "T", "T"}));
    EXPECT_EQ(Coluna("CODPORTADOR"), (V{"1", "1", "1"}));
    EXPECT_EQ(Coluna("CODPLANOCONTA"), (V{"<null>", "<null>", "<null>"})) << "no such account";
    // The commission base of 100.00 is divided like the value, with the odd cent on the last
    // instalment, so the parts add up to the base again.
    EXPECT_EQ(Coluna("BASECOMISS"), (V{"33.33", "33.33", "33.34"}));
    EXPECT_EQ(crec.FieldByName("NROPARC").AsInteger(), 1) << "left on the first row";
}

// Each reference of the sale reaches its receivables only when its row exists; a client with no
// city moves no pre-sale date. The same when the call keeps the client's, carrier's, salesperson's
// and bank's rows.
TEST_F(ParcelasTest, OnlyRegisteredReferencesReachTheReceivables) {
    // Registers the codes that the sale's references will point to. Client 6 deliberately gets no
    // city, so it can be registered and still have no delivery days.
    Executar("INSERT INTO BANCOS (CODBANCO, NOME) VALUES (4, 'Banco')");
    Executar("INSERT INTO PLANOCONTAS (CODPLANOCONTA) VALUES (5)");
    Executar("INSERT INTO CENTRO_CUSTO (CODCENTCUSTO) VALUES (6)");
    Executar("INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (6, 'Sem cidade')");
    // Gives the pre-sale a shift of three days, which makes the issue date show whether the
    // client's city was found.
    Executar("UPDATE CIDADES SET DIASENTREGA = 3");
    struct Caso {
        const char* coluna;
        int registrado, ausente;
    };
    // The pass with kept rows has to come second, because LembrarLeituras is switched on and not
    // off again within the test.
    for (const bool lembrar : {false, true}) {
        if (lembrar) banco.dados().LembrarLeituras();
        // Each case names a column, a code that has a row and a code that has none. The registered
        // code must arrive on the three instalments, the other must arrive as null.
        for (const Caso& c : {Caso{"CODPORTADOR", 2, 9}, Caso{"CODVENDEDOR", 3, 9}, Caso{"CODBANCO", 4, 9},
                              Caso{"CODCLIENTE", 6, 9}, Caso{"CODPLANOCONTA", 5, 7}, Caso{"CODCENTCUSTO", 6, 8}}) {
            DataField& campo = venda.FieldByName(c.coluna);
            // AsInteger alone does not show whether the field was null, so this is remembered
            // separately and the field is restored by Clear when it was. Without restoring, one
            // case's code would still be in the sale during the next.
            const bool eraNulo = campo.IsNull();
            const int antes = campo.AsInteger();
            for (const int valor : {c.registrado, c.ausente}) {
                SCOPED_TRACE(std::string(c.coluna) + " " + std::to_string(valor) + (lembrar ? ", rows kept" : ""));
                // Rows of the previous value must go, and crec must be closed so that Lancar loads
                // the empty table. Otherwise the run would update existing instalments instead of
                // creating new ones.
                Executar("DELETE FROM CONTASRECEBER");
                if (crec.Active()) crec.Close();
                campo.SetAsInteger(valor);
                Lancar(true);
                const std::string esperado = valor == c.registrado ? std::to_string(valor) : "<null>";
                EXPECT_EQ(Coluna(c.coluna), (V{esperado, esperado, esperado}));
                // For the client column neither code leads to a city: 6 is registered without one
                // and 9 does not exist. The issue date then stays at 10 January, while the other
                // columns keep client 5 and give 10 + 3 = 13 January.
                const bool semCidade = std::string(c.coluna) == "CODCLIENTE";
                EXPECT_EQ(Coluna("DATAEMISSAO")[0], semCidade ? "10/01/2025" : "13/01/2025");
            }
            if (eraNulo) campo.Clear();
            else campo.SetAsInteger(antes);
        }
    }
}

class Somar30Test : public ParcelasTest {};
TEST_F(Somar30Test, ThirtyDaysWithTheOption) {
    Modulo("Cond. Pagto - Somar 30 dias");
    Lancar();
    // Thirty days are counted from the previous due date instead of a calendar month: 31 January +
    // 30 = 2 March, and 2 March + 30 = 1 April.
    EXPECT_EQ(Datas(), (V{"31/01/2025", "02/03/2025", "01/04/2025"}));
}

TEST_F(ParcelasTest, NoCountIsOneInstalment) {
    // A count of 0 must not end in a division by zero or in no receivable; the whole 100.00
    // becomes a single instalment.
    venda.FieldByName("NROPARCELAS").SetAsInteger(0);
    Lancar();
    EXPECT_EQ(Coluna("VALOR"), (V{"100"}));
}

TEST_F(ParcelasTest, IPIAndSTInTheFirstInstalment) {
    venda.FieldByName("IPIPRIMPARC").SetAsString("T");
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    Sale({{"VALTOTAL", 115}, {"VALIPI", 10}, {"VALICMSSUBST", 5}});
    Lancar();
    // (115.00 - 15.00) / 2 = 50.00; the first carries the 15.00.
    EXPECT_EQ(Coluna("VALOR"), (V{"65", "50"}));
}

// Where the fiscal calculator's walk differs from the classic one: no SPED flag on the
// instalments, and the first instalment's IPI and ICMS-ST share taken as it stands, not rounded.
TEST_F(ParcelasTest, TheFiscalCalculatorsOwnDifferences) {
    venda.FieldByName("IPIPRIMPARC").SetAsString("T");
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    // The third decimal is what tells the calculators apart: 10.006 rounds to 10.01, a difference
    // that would vanish with amounts in whole cents.
    Sale({{"VALTOTAL", 110.006}, {"VALIPI", 10.006}, {"VALICMSSUBST", 0}});
    // In the classic case (110.006 - 10.01) / 2 is 49.998, which is rounded to 50.00 before the
    // share is added to give 60.01. The last instalment takes 110.006 - 60.01 = 49.996, so the sum
    // still equals the total.
    const struct {
        bool fiscal;
        V sped, valores;
    } casos[] = {
        // (110.006 - 10.01) / 2 = 50.00; the first carries the share rounded to 10.01, the last what is
        // left of the total (110.006 - 60.01)
        {false, V{"T", "T"}, V{"60.01", "49.996"}},
        // (110.006 - 10.006) / 2 = 50.00; the first carries 10.006, nothing is left over
        {true, V{"<null>", "<null>"}, V{"60.006", "50"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fiscal ? "fiscal" : "classic");
        // Both steps are needed between the calculators. If the classic run's rows stayed, their
        // INTEGRAR_SPED of 'T' could still be there when the fiscal result is checked for null.
        Executar("DELETE FROM CONTASRECEBER WHERE NROVENDA = 1");
        crec.Close();
        if (c.fiscal) LancarFiscal();
        else Lancar();
        EXPECT_EQ(Coluna("INTEGRAR_SPED"), c.sped);
        EXPECT_EQ(Coluna("VALOR"), c.valores);
    }
}

TEST_F(ParcelasTest, ARebuildKeepsTheKeysAndDropsTheRowsLeftOver) {
    venda.FieldByName("NROPARCELAS").SetAsInteger(5);
    Lancar();
    const V chaves = Coluna("NROLANCTO");
    // Stops the test here if the count is wrong, since the keys are indexed below.
    ASSERT_EQ(chaves.size(), 5u);
    venda.FieldByName("NROPARCELAS").SetAsInteger(3);
    // crec is still open with five rows. The first three are rewritten in place and the other two
    // deleted, so whatever refers to a surviving instalment by NROLANCTO still finds it.
    Lancar();
    EXPECT_EQ(Coluna("NROLANCTO"), (V{chaves[0], chaves[1], chaves[2]}));
    EXPECT_EQ(Coluna("VALOR"), (V{"33.33", "33.33", "33.34"}));
    // A base of 0 deletes them all.
    Sale({{"VALTOTAL", 0}});
    Lancar();
    EXPECT_TRUE(Coluna("NROPARC").empty());
}

TEST_F(ParcelasTest, TheOrdersOwnSplitWhenItHasOneRowPerInstalment) {
    // The split is reached in two steps: PEDIDOS ties order 70 to sale 1, and PED_DESDOBRAMENTO
    // holds the order's rows by instalment number.
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (70, 1)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 1, 3, 60)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 2, 1, 40.5)");
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    Lancar();
    // The split's values and carriers, no remainder correction (100.50 is not the base).
    EXPECT_EQ(Coluna("VALOR"), (V{"60", "40.5"}));
    EXPECT_EQ(Coluna("CODPORTADOR"), (V{"3", "1"}));
    // Three instalments against a split of two: the equal split.
    venda.FieldByName("NROPARCELAS").SetAsInteger(3);
    // The two rows of the previous run are still there, so this also checks that values taken from
    // a split are replaced when the split no longer applies.
    Lancar();
    EXPECT_EQ(Coluna("VALOR"), (V{"33.33", "33.33", "33.34"}));
}

TEST_F(ParcelasTest, EachSplitInstalmentSettlesByItsOwnCarrier) {
    // Kept for the call, the carriers' rows are still told apart by code.
    banco.dados().LembrarLeituras();
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (70, 1)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 1, 2, 60)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 2, 1, 40)");
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    Lancar();
    EXPECT_EQ(Coluna("CODPORTADOR"), (V{"2", "1"}));
    // The sale itself has carrier 1, which would leave both instalments open. The 'P' on the first
    // can only come from carrier 2 of its own split row.
    EXPECT_EQ(Coluna("SITUACAO"), (V{"P", "A"}));
}

// A condition that defines no due dates, or has no row at all, still spaces the instalments by the
// days of its instalment rows; without those, by the sale's days.
TEST_F(ParcelasTest, InstalmentDaysOfAConditionThatDefinesNone) {
    Executar("INSERT INTO CPAGTO (CODCPAGTO, DEFINIRVENCIMENTO) VALUES (8, 'F')");
    Executar("INSERT INTO CPAGTO (CODCPAGTO) VALUES (9)");
    // Code 10 gets instalment rows but no CPAGTO row, and code 11, used below, gets neither.
    // Instalment 1 has no row in these conditions, so its date stays the sale's first due date.
    for (const int cp : {8, 9, 10}) {
        Executar("INSERT INTO CPAGTOPARCS (CODCPAGTO, NROPARC, DIASPARC) VALUES (" + std::to_string(cp) + ", 2, 45)");
        Executar("INSERT INTO CPAGTOPARCS (CODCPAGTO, NROPARC, DIASPARC) VALUES (" + std::to_string(cp) + ", 3, 75)");
    }
    // The days count from the first due date and not from the previous instalment: 31 January + 45
    // = 17 March and 31 January + 75 = 16 April.
    struct Caso {
        const char* nome;
        int condicao;
        V esperado;
    } casos[] = {
        {"not defined", 8, {"31/01/2025", "17/03/2025", "16/04/2025"}},
        {"null definition", 9, {"31/01/2025", "17/03/2025", "16/04/2025"}},
        {"instalment rows without condition row", 10, {"31/01/2025", "17/03/2025", "16/04/2025"}},
        {"no row at all: the sale's days", 11, {"31/01/2025", "28/02/2025", "28/03/2025"}},
    };
    for (const bool lembrar : {false, true}) {
        if (lembrar) banco.dados().LembrarLeituras();
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (lembrar ? ", rows kept" : ""));
            venda.FieldByName("CODCPAGTO").SetAsInteger(c.condicao);
            // Nothing is deleted between cases, so each run has to overwrite the due dates left by
            // the one before.
            Lancar();
            EXPECT_EQ(Datas(), c.esperado);
        }
    }
}

TEST_F(ParcelasTest, DefinedConditionCountsFromTheFirstDueDate) {
    Executar("INSERT INTO CPAGTO (CODCPAGTO, DEFINIRVENCIMENTO) VALUES (4, 'T')");
    for (int i = 1; i <= 3; ++i)
        Executar("INSERT INTO CPAGTOPARCS (CODCPAGTO, NROPARC, DIASPARC) VALUES (4, " + std::to_string(i) + ", " +
                 std::to_string(30 * i) + ")");
    venda.FieldByName("CODCPAGTO").SetAsInteger(4);
    // The first due date is only the starting point here. Instalment 1 has 30 days of its own, so
    // it falls in February although the sale names 10 January.
    venda.FieldByName("DATAPRIMVENCTO").SetAsDate(makeDate(2025, 1, 10));
    Lancar();
    // 10 January + 30 (a month), + 60 days, + 90 days.
    EXPECT_EQ(Datas(), (V{"10/02/2025", "11/03/2025", "10/04/2025"}));
    // A fixed date of the second instalment wins.
    Executar("UPDATE CPAGTOPARCS SET DATAVENCTO = '2025-03-01' WHERE NROPARC = 2");
    // The fixed date affects its own instalment only: the third is still 10 January + 90 days and
    // is not counted from 1 March.
    Lancar();
    EXPECT_EQ(Datas(), (V{"10/02/2025", "01/03/2025", "10/04/2025"}));
}

TEST_F(ParcelasTest, FixedDaysOfTheMonth) {
    Executar("INSERT INTO CPAGTO (CODCPAGTO, DEFINIRVENCIMENTO) VALUES (4, 'T')");
    for (int i = 1; i <= 3; ++i)
        Executar("INSERT INTO CPAGTOPARCS (CODCPAGTO, NROPARC, DIAFIXO) VALUES (4, " + std::to_string(i) + ", 10)");
    venda.FieldByName("CODCPAGTO").SetAsInteger(4);
    // The first due date is the next occurrence of the day after today, whatever DATAPRIMVENCTO
    // says. The others follow month by month with the day applied afresh: day 31 gives 28 February
    // and then 31 March, not 28 March. From 20 December, day 5 runs over into January of the next
    // year.
    struct Caso {
        Date hoje;
        int dia;
        V esperado;
    } casos[] = {
        {makeDate(2025, 3, 15), 10, {"10/04/2025", "10/05/2025", "10/06/2025"}},
        {makeDate(2025, 3, 15), 20, {"20/03/2025", "20/04/2025", "20/05/2025"}},
        {makeDate(2025, 1, 31), 31, {"28/02/2025", "31/03/2025", "30/04/2025"}},
        {makeDate(2025, 3, 15), 15, {"15/04/2025", "15/05/2025", "15/06/2025"}},  // the same day is not after it
        {makeDate(2025, 12, 20), 5, {"05/01/2026", "05/02/2026", "05/03/2026"}},
    };
    for (const auto& c : casos) {
        // Today is set explicitly because the result depends on it; with the real clock the
        // expected dates would change from day to day.
        banco.dados().SetHoje(c.hoje);
        Executar("UPDATE CPAGTOPARCS SET DIAFIXO = " + std::to_string(c.dia));
        Lancar();
        EXPECT_EQ(Datas(), c.esperado) << platform::formatDateBR(c.hoje) << " day " << c.dia;
    }
}

class DiasUteisTest : public ParcelasTest {};
TEST_F(DiasUteisTest, DueDatesMoveToABankingDay) {
    Modulo("Contas a Receber - Vencimento em Dias Úteis");
    // 31 Jan 2025 is a Friday; 28 Feb a Friday; 28 Mar a Friday. Start on Saturday 1 Feb instead.
    venda.FieldByName("DATAPRIMVENCTO").SetAsDate(makeDate(2025, 2, 1));
    // Each due date starts from the previous one after it was moved. The third instalment shows
    // it: counted from the original 1 February it would be 1 April, a Tuesday, and would not need
    // to move at all.
    Lancar();
    // 1 Feb (Sat) -> 3 Feb; 3 Feb + a month = 3 Mar (Mon); 3 Apr (Thu).
    EXPECT_EQ(Datas(), (V{"03/02/2025", "03/03/2025", "03/04/2025"}));
}

TEST_F(ParcelasTest, PreSaleMovesByTheDeliveryDays) {
    Executar("UPDATE CIDADES SET DIASENTREGA = 3");
    // The three delivery days shift the issue date from 10 to 13 January and the first due date
    // from 31 January to 3 February. The later instalments follow a month apart from the shifted
    // date.
    Lancar(true);
    EXPECT_EQ(Coluna("DATAEMISSAO"), (V{"13/01/2025", "13/01/2025", "13/01/2025"}));
    EXPECT_EQ(Datas(), (V{"03/02/2025", "03/03/2025", "03/04/2025"}));
}

// ---- settlement at issue
TEST_F(ParcelasTest, ADueDateOnTheIssueDateIsSettledAtOnce) {
    // The carrier stays 1, which does not settle, so the settlement below comes from the equal
    // dates alone.
    venda.FieldByName("NROPARCELAS").SetAsInteger(1);
    venda.FieldByName("DATAPRIMVENCTO").SetAsDate(makeDate(2025, 1, 10));
    Lancar();
    EXPECT_EQ(Coluna("SITUACAO"), (V{"P"}));
    EXPECT_EQ(Coluna("VALORPAGO"), (V{"100"}));
    EXPECT_EQ(Coluna("DATAPAGTO"), (V{"10/01/2025"}));
    EXPECT_EQ(Coluna("CODCAIXA"), (V{"1"})) << "the default register";
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM LANCAMENTOS WHERE ORIGEM = 'R'"), "1") << "its payment posted";
}

class AcertoCargaTest : public ParcelasTest {};
TEST_F(AcertoCargaTest, ALoadSettlementKeepsItOpen) {
    Modulo("Acerto de Carga - Modelo 2");
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA, NROMANIFESTO) VALUES (70, 1, 120)");
    venda.FieldByName("NROPARCELAS").SetAsInteger(1);
    venda.FieldByName("DATAPRIMVENCTO").SetAsDate(makeDate(2025, 1, 10));
    // Gives the instalment two reasons to be settled at once, a due date on the issue date and a
    // settling carrier. The order's load number together with the option must outweigh both.
    venda.FieldByName("CODPORTADOR").SetAsInteger(2);
    Lancar();
    EXPECT_EQ(Coluna("SITUACAO"), (V{"A"}));
    EXPECT_EQ(Coluna("VALORPAGO"), (V{"<null>"}));
}

TEST_F(ParcelasTest, ACarrierThatSettlesAndADownPayment) {
    venda.FieldByName("CODPORTADOR").SetAsInteger(2);
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    Lancar();
    EXPECT_EQ(Coluna("SITUACAO"), (V{"P", "P"}));
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM LANCAMENTOS WHERE ORIGEM = 'R'"), "2");

    // An order paid 50.00 down under a settling carrier; 2 × 100.00 under the sale's carrier.
    Executar("DELETE FROM CONTASRECEBER");
    Executar("DELETE FROM LANCAMENTOS");
    // Lancar does not reopen an active set, so without this crec would still show the rows just
    // deleted by SQL.
    crec.Reopen();
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (70, 1)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 0, 2, 50)");
    // Instalments under carrier 1 would stay open, so a status other than 'A' can only come from
    // the down payment that carrier 2 received.
    venda.FieldByName("CODPORTADOR").SetAsInteger(1);
    Sale({{"VALTOTAL", 200}});
    Lancar();
    EXPECT_EQ(Coluna("SITUACAO"), (V{"R", "R"}));
    EXPECT_EQ(Coluna("VALORPAGO"), (V{"50", "50"}));
}

// The orders' down payment (split rows without an instalment number) settles the instalments by
// what was paid under settling carriers only; split rows of the instalments add nothing to it, nor
// does it count as a split instalment.
TEST_F(ParcelasTest, TheDownPaymentIsWhatSettlingCarriersReceived) {
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (70, 1)");
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (71, 1)");
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (72, 2)");
    Sale({{"VALTOTAL", 200}});
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    // The rows show what makes a down payment: instalment number 0, null or negative, an order of
    // this sale and a registered settling carrier. Amounts are added over the sale's orders (30 +
    // 20 = 50), and a part under carrier 1 is left out (30 of 30 + 20). In the last case the down
    // payment row must not count as a third split row, or the split of two would no longer match
    // the two instalments.
    struct Caso {
        const char* nome;
        const char* desdobramento;  // rows (NROPEDIDO, NROPARC, CODPORTADOR, VALOR)
        V situacao, pago, portador;
    } casos[] = {
        {"settling carrier", "(70, 0, 2, 50)", {"R", "R"}, {"50", "50"}, {"1", "1"}},
        {"no instalment number", "(70, NULL, 2, 50)", {"R", "R"}, {"50", "50"}, {"1", "1"}},
        {"over two orders", "(70, 0, 2, 30);(71, -1, 2, 20)", {"R", "R"}, {"50", "50"}, {"1", "1"}},
        {"a non-settling carrier's share left out",
         "(70, 0, 2, 30);(70, 0, 1, 20)",
         {"R", "R"},
         {"30", "30"},
         {"1", "1"}},
        {"non-settling carrier", "(70, 0, 1, 50)", {"A", "A"}, {"<null>", "<null>"}, {"1", "1"}},
        {"unregistered carrier", "(70, 0, 9, 50)", {"A", "A"}, {"<null>", "<null>"}, {"1", "1"}},
        {"another sale's order", "(72, 0, 2, 50)", {"A", "A"}, {"<null>", "<null>"}, {"1", "1"}},
        {"with a split of the instalments",
         "(70, 1, 3, 100);(70, 2, 3, 100);(71, 0, 2, 50)",
         {"R", "R"},
         {"50", "50"},
         {"3", "3"}},
    };
    for (const bool lembrar : {false, true}) {
        if (lembrar) banco.dados().LembrarLeituras();
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (lembrar ? ", rows kept" : ""));
            Executar("DELETE FROM PED_DESDOBRAMENTO");
            Executar("DELETE FROM CONTASRECEBER");
            crec.Close();
            const std::string linhas = c.desdobramento;
            // Cuts the text at the semicolons and inserts one row per piece. For the last piece
            // find returns npos, which min turns into the length; i then passes the end and the
            // loop stops.
            for (std::size_t i = 0; i < linhas.size();) {
                const std::size_t fim = std::min(linhas.find(';', i), linhas.size());
                Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES " +
                         linhas.substr(i, fim - i));
                i = fim + 1;
            }
            Lancar();
            EXPECT_EQ(Coluna("SITUACAO"), c.situacao);
            EXPECT_EQ(Coluna("VALORPAGO"), c.pago);
            EXPECT_EQ(Coluna("CODPORTADOR"), c.portador);
        }
    }
}

// ---- boleto fees
class DespesaBoletoTest : public ParcelasTest {
protected:
    // Runs after the base constructor and sets up the conditions for a fee: the option, a client
    // that pays expenses, carrier 3 with its 3.50, and the sale's own flag. The tests then take
    // single conditions away.
    DespesaBoletoTest() {
        Modulo("Faturar com Despesa de cobrança");
        Executar("UPDATE CLIENTES SET COBRARVALORDESPESAS = 'T'");
        venda.FieldByName("CODPORTADOR").SetAsInteger(3);
        venda.FieldByName("DESPBANCO").SetAsString("T");
        venda.FieldByName("NROPARCELAS").SetAsInteger(2);
        // The fees of the last run (2 × 3.50) are in the sale already.
        Sale({{"VALTOTAL", 107}, {"VALDESPOUTRAS", 7}});
    }
};

TEST_F(DespesaBoletoTest, EachBoletoInstalmentCarriesTheCarriersFee) {
    Lancar();
    // (107.00 - 7.00) / 2 = 50.00 + 3.50.
    EXPECT_EQ(Coluna("VALOR"), (V{"53.5", "53.5"}));
    EXPECT_DOUBLE_EQ(venda.FieldByName("VALTOTAL").AsFloat(), 107) << "the fee is put back into the sale";
    // Two instalments of 3.50 make the 7.00 that was already there, so taking the old fee out and
    // putting the new one in leaves the sale unchanged.
    EXPECT_DOUBLE_EQ(venda.FieldByName("VALDESPOUTRAS").AsFloat(), 7);
}

TEST_F(DespesaBoletoTest, NoFeeFromTheThresholdOnForAnotherCarrierOrClient) {
    // No fee charged before either, so the sale's totals stay as they are.
    Sale({{"VALTOTAL", 100}, {"VALDESPOUTRAS", 0}});
    Executar("UPDATE CONFIG SET DESPBOLETO_VALOR = 100");
    Lancar();
    EXPECT_EQ(Coluna("VALOR"), (V{"50", "50"})) << "100.00 reaches the threshold";
    // Lowered again so that the limit of 100.00 cannot be what keeps the fee away in the next
    // step; there it is the carrier, which has none.
    Executar("UPDATE CONFIG SET DESPBOLETO_VALOR = 0");
    venda.FieldByName("CODPORTADOR").SetAsInteger(1);
    Lancar();
    EXPECT_EQ(Coluna("VALOR"), (V{"50", "50"})) << "not a boleto carrier";
    Executar("UPDATE CLIENTES SET COBRARVALORDESPESAS = 'F'");
    // Back to the carrier with a fee, so that the client's flag is the one thing left to prevent
    // it.
    venda.FieldByName("CODPORTADOR").SetAsInteger(3);
    Lancar();
    EXPECT_EQ(Coluna("VALOR"), (V{"50", "50"})) << "a client that pays no fees";
}

TEST_F(DespesaBoletoTest, FeesThatDifferFromTheSalesExpensesRecomputeTheSale) {
    // The classic calculator whose recalculation is only counted.
    struct Calculo : TCalculoFaturamento {
        using TCalculoFaturamento::TCalculoFaturamento;
        // Replaces the real recalculation, so the test can check that it was requested, how often
        // and with which receivables, without the sale's totals being recomputed from the empty
        // item set.
        void RecalcularTotais(bool, bool, bool, DataSet* pTbCReceber) override {
            ++vezes;
            recebiveis = pTbCReceber;
        }
        int vezes = 0;
        DataSet* recebiveis = nullptr;
    } calculo(banco.tdb.db(), banco.tr, banco.dados(), venda, itens, nullptr);
    // No fee charged before; now 2 × 3.50.
    Sale({{"VALTOTAL", 100}, {"VALDESPOUTRAS", 0}});
    // Opened by hand because this test calls its own calculator and does not go through Lancar.
    crec.Open();
    calculo.LancaContas(crec, false, false);
    EXPECT_EQ(Coluna("VALOR"), (V{"53.5", "53.5"}));
    EXPECT_DOUBLE_EQ(venda.FieldByName("VALDESPOUTRAS").AsFloat(), 7);
    EXPECT_EQ(calculo.vezes, 1);
    EXPECT_EQ(calculo.recebiveis, &crec);
    // Equal fees end the chain.
    calculo.LancaContas(crec, false, false);
    // The first run left 7.00 in VALDESPOUTRAS, which equals the 2 × 3.50 of the second, so no
    // further recalculation is requested. Without this stop, a recalculation that posts the
    // receivables again would go on requesting itself.
    EXPECT_EQ(calculo.vezes, 1);
}

// ---- PIX
TEST_F(ParcelasTest, PixPayloadOfTheInstalment) {
    // A payload needs three things here: a bank with a PIX key, a carrier that prints PIX, and a
    // sale that names the bank.
    Executar("INSERT INTO BANCOS (CODBANCO, NOME, CHAVE_PIX) VALUES (7, 'Banco', 'pix@loja.com.br')");
    Executar("UPDATE PORTADORES SET IMPRIMIR_PIX = 'T' WHERE CODPORTADOR = 1");
    venda.FieldByName("CODBANCO").SetAsInteger(7);
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    Lancar();
    const V hashes = Coluna("HASH_PIX");
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0].find("pix@loja.com.br"), std::string::npos);
    // In the payload each field is an identifier, a two-digit length and the value: 54 is the
    // amount, 05 its length, then 50.00. The amount is therefore the instalment's and not the
    // sale's 100.00.
    EXPECT_NE(hashes[0].find("540550.00"), std::string::npos) << "amount 50.00";
    // The identifier is made from the sale number and the series, so both instalments of the sale
    // share it.
    EXPECT_EQ(Coluna("IDENTIF_PIX"), (V{"VEN1SERIE1", "VEN1SERIE1"}));
    // A payload already there stays.
    Executar("UPDATE CONTASRECEBER SET HASH_PIX = 'antigo' WHERE NROPARC = 1");
    // The update went past crec; only after reopening does the set hold the text that the next run
    // has to leave alone.
    crec.Reopen();
    Lancar();
    EXPECT_EQ(Coluna("HASH_PIX")[0], "antigo");
}

// In a split over several carriers each instalment takes the payload by its own carrier, also with
// the carriers' rows kept by the call.
TEST_F(ParcelasTest, PixPayloadByEachSplitInstalmentsCarrier) {
    Executar("INSERT INTO BANCOS (CODBANCO, NOME, CHAVE_PIX) VALUES (7, 'Banco', 'pix@loja.com.br')");
    Executar("UPDATE PORTADORES SET IMPRIMIR_PIX = 'T' WHERE CODPORTADOR = 1");
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (70, 1)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 1, 3, 60)");
    Executar("INSERT INTO PED_DESDOBRAMENTO (NROPEDIDO, NROPARC, CODPORTADOR, VALOR) VALUES (70, 2, 1, 40)");
    venda.FieldByName("CODBANCO").SetAsInteger(7);
    // The sale's own carrier has no PIX, so the payload on the second instalment can only come
    // from carrier 1 in its split row.
    venda.FieldByName("CODPORTADOR").SetAsInteger(3);
    venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    for (const bool lembrar : {false, true}) {
        SCOPED_TRACE(lembrar ? "rows kept" : "rows read");
        if (lembrar) banco.dados().LembrarLeituras();
        // An existing payload is kept by a later run, so without this the second pass would merely
        // find the payload of the first.
        Executar("DELETE FROM CONTASRECEBER");
        crec.Close();
        Lancar();
        EXPECT_EQ(Coluna("CODPORTADOR"), (V{"3", "1"}));
        const V hashes = Coluna("HASH_PIX");
        ASSERT_EQ(hashes.size(), 2u);
        EXPECT_EQ(hashes[0], "<null>") << "a carrier without PIX";
        EXPECT_NE(hashes[1].find("pix@loja.com.br"), std::string::npos);
    }
}

// ---- duplicate discount and abatement
class DescontoDuplicataTest : public ParcelasTest {
protected:
    // The client gets its 2 % through network 9, and carrier 1 is marked as taking part in the
    // discount. The two products have different brands, so that a brand rule can cover one and
    // leave the other uncovered.
    DescontoDuplicataTest() {
        Modulo("Contas a Receber - Desconto em Duplicata por Cliente");
        Executar("UPDATE PORTADORES SET ABAT_DESC_DUPL = 'T' WHERE CODPORTADOR = 1");
        Executar("INSERT INTO REDES (CODREDE, PERCDESCONTODUPL) VALUES (9, 2)");
        Executar("UPDATE CLIENTES SET CODREDE = 9");
        Executar("INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODMARCA) VALUES (100, 'Arroz', 4)");
        Executar("INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODMARCA) VALUES (101, 'Feijão', 5)");
        venda.FieldByName("NROPARCELAS").SetAsInteger(2);
    }
};

TEST_F(DescontoDuplicataTest, TheNetworksDiscountScaledByTheUncoveredShare) {
    Lancar();
    // No items: the share is 100 %; 2 % of 50.00 = 1.00 until the due date.
    EXPECT_EQ(Coluna("VALDESCONTO_DUPL"), (V{"1", "1"}));
    // The discount holds until each instalment's own due date, not until one common date.
    EXPECT_EQ(Coluna("DATADESCONTO"), (V{"31/01/2025", "28/02/2025"}));
    EXPECT_EQ(Coluna("VALOR"), (V{"50", "50"}));
    // Half the items' value under a brand rule of the client: 1 % of 50.00 = 0.50.
    Executar("INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALTOTAL) VALUES (1, 1, 100, 50)");
    Executar("INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALTOTAL) VALUES (1, 2, 101, 50)");
    // The rule covers brand 4, that is product 100 with 50.00 of the 100.00. The uncovered half
    // scales the network's 2 % down to 1 %; the rule's own 3 % does not enter this result.
    Executar("INSERT INTO CLI_ABATDESC_PROD (NROABAT, CODCLIENTE, CODMARCA, PERC_DESC) VALUES (1, 5, 4, 3)");
    Lancar();
    EXPECT_EQ(Coluna("VALDESCONTO_DUPL"), (V{"0.5", "0.5"}));
}

TEST_F(DescontoDuplicataTest, TheClientsAbatementWinsOverTheNetworksDiscount) {
    // Client and network now both have a percentage, 3 % and 2 %, so the result shows which of
    // them is applied.
    Executar("UPDATE CLIENTES SET PERCABATDUPL = 3");
    Lancar();
    // 3 % of 50.00 = 1.50 off the value, no duplicate discount; one abatement record per instalment.
    EXPECT_EQ(Coluna("VALDESCONTOABAT"), (V{"1.5", "1.5"}));
    EXPECT_EQ(Coluna("VALOR"), (V{"48.5", "48.5"}));
    EXPECT_EQ(Coluna("VALDESCONTO_DUPL"), (V{"<null>", "<null>"}));
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM CONTASRECEBER_ABAT WHERE ORIGEM = 'F' AND VALDESCONTOABAT = 1.5"), "2");
    // The sale's own abatement percentage replaces it: 5 % of 50.00.
    Sale({{"PERCDESCONTOABAT", 5}});
    // Run over the instalments that already carry 1.50: the new abatement replaces the old one and
    // is not added to it.
    Lancar();
    EXPECT_EQ(Coluna("VALDESCONTOABAT"), (V{"2.5", "2.5"}));
}

class DescontoPorItemTest : public DescontoDuplicataTest {};
TEST_F(DescontoPorItemTest, ItemRulesSummedPerInstalment) {
    Perfil("PerfilDescontoDuplicataPorItem");
    Executar("INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, VALTOTAL) VALUES (1, 1, 100, 300)");
    // A rule by product instead of brand, covering the sale's only item. Its 3 % gives 9.00, or
    // 3.00 for each of three instalments; the network's 2 % does not show in the result.
    Executar("INSERT INTO CLI_ABATDESC_PROD (NROABAT, CODCLIENTE, CODPRODUTO, PERC_DESC) VALUES (1, 5, 100, 3)");
    venda.FieldByName("NROPARCELAS").SetAsInteger(3);
    Sale({{"VALTOTAL", 300}});
    Lancar();
    // 300.00 × 3 % / 3 = 3.00 each; without abatement the discount lowers the value.
    EXPECT_EQ(Coluna("VALDESCONTO_DUPL"), (V{"3", "3", "3"}));
    EXPECT_EQ(Coluna("VALOR"), (V{"97", "97", "97"}));
}

// ---- redistribution after an edited instalment
TEST_F(ParcelasTest, WhatIsLeftGoesToTheFollowingInstalments) {
    Lancar();
    // Reopening and going to the first row sets the cursor that RecalcularParcs works from: the
    // current row counts as the edited instalment, and only those after it are changed.
    crec.Reopen();
    crec.First();
    crec.Edit();
    crec.FieldByName("VALORORIGINAL").SetAsFloat(40);
    crec.FieldByName("VALOR").SetAsFloat(40);
    crec.Post();
    // Of the three switches only the first, for the values, is on. The edit has to be posted
    // before the call.
    calc().RecalcularParcs(crec, true, false, false);
    // 100.00 - 40.00 = 60.00 over 2.
    EXPECT_EQ(Coluna("VALORORIGINAL"), (V{"40", "30", "30"}));
    EXPECT_EQ(crec.FieldByName("NROPARC").AsInteger(), 1) << "back on the edited instalment";

    // 130.00 in 4 with the first at 30.00: 100.00 over 3 = 33.33, 33.33, 33.34.
    Sale({{"VALTOTAL", 130}});
    venda.FieldByName("NROPARCELAS").SetAsInteger(4);
    Lancar();
    crec.Reopen();
    crec.First();
    crec.Edit();
    crec.FieldByName("VALORORIGINAL").SetAsFloat(30);
    // Only VALORORIGINAL was edited this time, and it is enough: the remainder is worked out from
    // it, 130.00 - 30.00 = 100.00.
    crec.Post();
    calc().RecalcularParcs(crec, true, false, false);
    EXPECT_EQ(Coluna("VALORORIGINAL"), (V{"30", "33.33", "33.33", "33.34"}));
}

TEST_F(ParcelasTest, RedistributionOfCarrierAndDueDatesOnly) {
    Lancar();
    crec.Reopen();
    crec.First();
    crec.Edit();
    crec.FieldByName("CODPORTADOR").SetAsInteger(3);
    crec.FieldByName("DATAVENCTO").SetAsDate(makeDate(2025, 1, 15));
    crec.Post();
    // With the value switch off and the other two on, the edited carrier is copied to the
    // following instalments, and their due dates run a month apart from the new 15 January.
    calc().RecalcularParcs(crec, false, true, true);
    EXPECT_EQ(Coluna("VALORORIGINAL"), (V{"33.33", "33.33", "33.34"})) << "no value changes";
    EXPECT_EQ(Coluna("CODPORTADOR"), (V{"3", "3", "3"}));
    EXPECT_EQ(Datas(), (V{"15/01/2025", "15/02/2025", "15/03/2025"}));
    // On the last instalment nothing changes.
    crec.Last();
    // All switches are on, but no instalment follows the current one, so there is nowhere to put a
    // remainder and the values must stay.
    calc().RecalcularParcs(crec, true, true, true);
    EXPECT_EQ(Coluna("VALORORIGINAL"), (V{"33.33", "33.33", "33.34"}));
}

}  // namespace
