// The classic calculator's small operations: ST reduction and deferral of an item, the reload limit
// of a manifest, the invoice purpose, the collection balance of a seller, the payment terms of a new
// sale and the PIS/COFINS situations of an item with their checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "billing/UCalculoFaturamento.h"
#include "billing/UCalculoParcelas.h"
#include "platform/core/Exception.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::makeDate;
using platform::db::DataSet;
using platform::db::FieldType;
using platform::db::Query;

// Turns the outcome of f into one text, so a single EXPECT_EQ covers both the message and the
// absence of an exception. Only platform::Exception is caught; another type leaves the function
// and fails the test.
std::string Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Exception& e) { return e.what(); }
    return "<sem exceção>";
}

// Company 1 in RS (city 10); client 5 in SC (city 20), client 6 a non-taxpayer, client 7 abroad.
constexpr const char* kCadastro = R"(
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('RS', 17);
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('SC', 17);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (10, 'Porto Alegre', 'RS');
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (20, 'Joinville', 'SC');
    UPDATE EMPRESAS SET CODCIDADE = 10 WHERE CODEMPRESA = 1;
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, PESSOA) VALUES (5, 'Loja', 20, 'T', 'J');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, PESSOA) VALUES (6, 'Pessoa', 20, 'N', 'F');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, PESSOA) VALUES (7, 'Fora', 20, 'N', 'E');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODCLASSFISCAL) VALUES (100, 'Arroz', 30);
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (30, '10063021');
)";

// One sale item in memory, with no table behind it: product 100 of classification 30 under nature
// 5.102, matching the rows of kCadastro. Fields not set here start null.
struct Itens {
    Itens() {
        ds.DefineFields({{"CODPRODUTO", FieldType::Integer},
                         {"CODCLASSFISCAL", FieldType::Integer},
                         {"CODNATOPER", FieldType::Varchar, 0, 10},
                         {"COMSUBSTITUICAO", FieldType::Varchar, 0, 1},
                         {"PERCREDUCAO", FieldType::Bigint, -4},
                         {"PERCREDUCAO_ST", FieldType::Bigint, -4},
                         {"CSTPIS", FieldType::Varchar, 0, 2},
                         {"CSTCOFINS", FieldType::Varchar, 0, 2},
                         {"PERCPIS", FieldType::Bigint, -4},
                         {"VALPERCPIS", FieldType::Bigint, -4},
                         {"PERCCOFINS", FieldType::Bigint, -4},
                         {"VALPERCCOFINS", FieldType::Bigint, -4},
                         {"CODCONTRIB", FieldType::Varchar, 0, 5}});
        ds.CreateDataSet();
        // The new record is not posted, so tests and the code under test write straight into the
        // current item.
        ds.Append();
        ds.FieldByName("CODPRODUTO").SetAsInteger(100);
        ds.FieldByName("CODCLASSFISCAL").SetAsInteger(30);
        ds.FieldByName("CODNATOPER").SetAsString("5.102");
    }
    // Declared below the constructor but built before its body runs, so the body can already
    // define the fields.
    DataSet ds{"TbVendas_Prods"};
};

// Joins a test database, an in-memory sale without a record and one item. Derived fixtures pass
// further SQL to the constructor, and the tests reach the calculator through calc().
class FaturamentoTest : public ::testing::Test {
protected:
    // The derived fixture's SQL follows kCadastro, so it can update rows inserted there, as
    // PisCofinsTest does with classification 30 and client 5.
    explicit FaturamentoTest(std::string_view fixture = {}) : banco(std::string(kCadastro) + std::string(fixture)) {
        vendas.DefineFields({{"NROVENDA", FieldType::Integer}, {"DATA", FieldType::Date}});
        vendas.CreateDataSet();
    }
    // Runs in the transaction that the calculator also gets, so a change made here is visible to
    // the next call without a commit.
    void Executar(const std::string& sql) {
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Modules and profiles are read when the data-access object is made: turn them on first.
    void Modulo(const std::string& nome) {
        Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('" + nome + "')");
    }
    // Built at the first call and kept for the rest of the test. SQL that must be in place when
    // the calculator is made has to run before that first call.
    TCalculoFaturamento& calc() {
        if (!calc_)
            calc_ = std::make_unique<TCalculoFaturamento>(banco.tdb.db(), banco.tr, banco.dados(), vendas, itens.ds,
                                                          nullptr);
        return *calc_;
    }

    testsupport::BancoDadosAux banco;
    DataSet vendas{"TbVendas"};
    Itens itens;

private:
    // Declared last and therefore destroyed first, while the database and the datasets handed to
    // the calculator still exist.
    std::unique_ptr<TCalculoFaturamento> calc_;
};

// ---- ST base reduction of an item
TEST_F(FaturamentoTest, STReductionComesFromTheRuleElseFromTheItemsOwnReduction) {
    // The rule covers the item's classification 30 in SC, the state of client 5, which is the
    // client every case uses.
    Executar("INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, COMSUBSTITUICAO, PERCREDUCAO_BASE) VALUES (30, 'SC', 'T', 0)");
    struct Caso {
        const char* comSubst;
        double reducaoRegra;  // the rule's PERCREDUCAO_BASE
        double reducaoItem;
        double esperado;  // -1: null
    } casos[] = {
        {"F", 12, 10, -1},  // not under ST: null whatever the item's reduction
        {"T", 12, 10, 12},  // the rule's reduction
        {"T", 0, 10, 10},   // no rule reduction: the item's own
        {"T", 0, 0, -1},    // neither: null
    };
    // The cases share one calculator and one rule row, so the UPDATE needs no WHERE and each call
    // must read the row again: 12 in the second case, 0 in the third.
    for (const auto& c : casos) {
        Executar("UPDATE CF_SUBST SET PERCREDUCAO_BASE = " + std::to_string(c.reducaoRegra));
        itens.ds.FieldByName("COMSUBSTITUICAO").SetAsString(c.comSubst);
        itens.ds.FieldByName("PERCREDUCAO").SetAsFloat(c.reducaoItem);
        // A value no case expects, so a call that left the field alone would fail instead of
        // passing on an old result.
        itens.ds.FieldByName("PERCREDUCAO_ST").SetAsFloat(99);
        calc().PercReducao_ST(5, 1, "5.102");
        const auto& f = itens.ds.FieldByName("PERCREDUCAO_ST");
        // A negative expectation stands for null, which differs from a reduction of 0: the last
        // case has 0 in both sources and must still give null.
        if (c.esperado < 0) EXPECT_TRUE(f.IsNull()) << c.comSubst << " " << c.reducaoRegra << " " << c.reducaoItem;
        else EXPECT_DOUBLE_EQ(f.AsFloat(), c.esperado) << c.comSubst << " " << c.reducaoRegra << " " << c.reducaoItem;
    }
}

class FaturamentoSemReducaoNaSTTest : public FaturamentoTest {};
// The test above falls back to the item's 10 when the rule has no reduction. Here the item is also
// under ST with 10, but the module suppresses that fallback and the field stays null.
TEST_F(FaturamentoSemReducaoNaSTTest, TheOptionKeepsTheItemsReductionOutOfTheST) {
    // Must precede the first calc(), which creates the data-access object that reads the modules.
    Modulo("Faturamentos - Não lançar % redução ICMS na ST");
    itens.ds.FieldByName("COMSUBSTITUICAO").SetAsString("T");
    itens.ds.FieldByName("PERCREDUCAO").SetAsFloat(10);
    calc().PercReducao_ST(5, 1, "5.102");
    EXPECT_TRUE(itens.ds.FieldByName("PERCREDUCAO_ST").IsNull());
}

// ---- deferral
TEST_F(FaturamentoTest, DeferralNeedsBothNatureFlagsAndATaxpayerOrForeignClient) {
    // The product's rule defers 33.33 % for SC.
    Executar("INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCDIFERIMENTO) VALUES (100, 'SC', 33.33)");
    // The first case is the baseline, and the others change the percentage, one flag or the
    // client. Clients 6 and 7 both have CONTRIBUINTE 'N' and differ in PESSOA, 'F' against 'E',
    // which decides between 0 and 20.
    struct Caso {
        const char* calculaICMS;
        const char* incide;
        double percNatureza;
        int cliente;
        double esperado;
    } casos[] = {
        {"T", "T", 20, 5, 20},    // the nature's own percentage
        {"T", "T", 0, 5, 33.33},  // nature 0: the product's rule
        {"T", "F", 20, 5, 0},     // deferral not incident
        {"F", "T", 20, 5, 0},     // no ICMS
        {"T", "T", 20, 6, 0},     // a non-taxpayer natural person
        {"T", "T", 20, 7, 20},    // a foreign client, whatever its CONTRIBUINTE
    };
    // The row must exist before the loop, whose UPDATE only changes it. It is the only nature
    // here, so no WHERE is needed.
    Executar("INSERT INTO NATOPERACAO (CODNATOPER) VALUES ('5.102')");
    for (const auto& c : casos) {
        Executar(std::string("UPDATE NATOPERACAO SET CALCULAICMS = '") + c.calculaICMS + "', INCIDEDIFERICMS = '" +
                 c.incide + "', PERCDIFERIMENTO = " + std::to_string(c.percNatureza));
        // The nature code stays the same while its row changes, so a result remembered by code
        // would fail: the first case expects 20 and the second 33.33.
        EXPECT_NEAR(calc().PercDiferimento(1, c.cliente, "100", "5.102"), c.esperado, 1e-9)
            << c.calculaICMS << c.incide << " " << c.percNatureza << " client " << c.cliente;
    }
}

// ---- reload limit of a manifest
class RecargasTest : public FaturamentoTest {
protected:
    // Three sales count for manifest 120 in company 1: sale 1 as document 120 under nature 5.904R,
    // and sales 2 and 3 by their NRORECARGA. Sales 4 and 5 fall out by SITUACAO, sale 6 by
    // company, and sale 7 because its nature does not make document 120 a manifest.
    RecargasTest()
        : FaturamentoTest(R"(
            UPDATE CONFIG SET NROMAXIMORECARG = 3;
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRODOCUMENTO, CODNATOPER)
                VALUES (1, 1, 'I', 'S', 120, '5.904R');
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRORECARGA) VALUES (2, 1, 'I', 'S', 120);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRORECARGA) VALUES (3, 1, 'I', 'S', 120);
            -- none of these counts
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRORECARGA) VALUES (4, 1, 'C', 'S', 120);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRORECARGA) VALUES (5, 1, 'G', 'S', 120);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRORECARGA) VALUES (6, 2, 'I', 'S', 120);
            INSERT INTO VENDAS (NROVENDA, CODEMPRESA, SITUACAO, TIPONOTA, NRODOCUMENTO, CODNATOPER)
                VALUES (7, 1, 'I', 'S', 120, '5.102V');
        )") {}
};

// The arguments are the manifest, the sale to leave out and the company. Three counted sales
// already reach the maximum of 3, so one more is refused; leaving out sale 3 brings the count to 2
// and it passes.
TEST_F(RecargasTest, TheReloadPastTheMaximumIsRefused) {
    EXPECT_EQ(Falha([&] { calc().NroMaxRecargas(120, 0, 1); }),
              "Nº máximo de recargas para o manifesto 120 atingido: 3");
    // The sale being re-billed does not count itself: 2 others remain.
    EXPECT_EQ(Falha([&] { calc().NroMaxRecargas(120, 3, 1); }), "<sem exceção>");
    // Manifest 0 means the sale belongs to none, so nothing is counted.
    EXPECT_EQ(Falha([&] { calc().NroMaxRecargas(0, 0, 1); }), "<sem exceção>");
    EXPECT_EQ(Falha([&] { calc().NroMaxRecargas(120, 0, 2); }), "<sem exceção>") << "one sale of company 2";
}

// The same three sales that are refused under a maximum of 3 pass here, so 0 switches the check
// off instead of forbidding every reload.
TEST_F(RecargasTest, MaximumZeroIsNoLimit) {
    Executar("UPDATE CONFIG SET NROMAXIMORECARG = 0");
    EXPECT_EQ(Falha([&] { calc().NroMaxRecargas(120, 0, 1); }), "<sem exceção>");
}

// ---- invoice purpose
TEST_F(FaturamentoTest, InvoicePurposeByNatureAndReversal) {
    Executar(R"(INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (1, 'Venda', 'N'))");
    Executar(R"(INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (2, 'Devolução', 'V'))");
    Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO) VALUES ('5.102', 1))");
    Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO, COMPLEMENTO, AJUSTE) VALUES ('5.949C', 1, 'T', 'T'))");
    Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO, AJUSTE) VALUES ('5.949A', 1, 'T'))");
    Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO) VALUES ('5.202', 2))");
    Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO) VALUES ('5.910', 99))");
    // The expectations fix an order of precedence. A return nature gives 4 even with a reversal, a
    // complement gives 2 ahead of its own adjustment flag and of a reversal, an adjustment or a
    // reversal gives 3, and the rest give 1. Nature 5.910 points to a type that does not exist and
    // 9.999 is not registered; both count as ordinary, though a reversal still turns 9.999 into 3.
    struct Caso {
        const char* natureza;
        int estorno;
        int esperado;
    } casos[] = {{"5.102", 0, 1}, {"5.102", 8, 3}, {"5.949C", 8, 2}, {"5.949A", 0, 3}, {"5.202", 0, 4},
                 {"5.202", 8, 4}, {"5.910", 0, 1}, {"9.999", 0, 1},  {"9.999", 8, 3},  {"", 0, 1}};
    for (const auto& c : casos)
        EXPECT_EQ(calc().Fin_NFE(c.natureza, 2, c.estorno), c.esperado) << c.natureza << " " << c.estorno;
}

// ---- open balance under collection
TEST_F(FaturamentoTest, CollectionBalanceOfASeller) {
    // Only carrier 1 is marked for collection. Carrier 2 leaves COBRANCA null, which counts as not
    // marked.
    Executar(R"(INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, COBRANCA) VALUES (1, 'Cobrança', 'T'))");
    Executar(R"(INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO) VALUES (2, 'Carteira'))");
    EXPECT_DOUBLE_EQ(calc().VlrCobrancaAnterior(9), 0) << "nothing open";
    // 100 open + (80 - 30) partly paid; a paid row, another carrier, another seller and one kept out
    // of collection do not count.
    Executar(R"(INSERT INTO CONTASRECEBER (NROLANCTO, CODPORTADOR, CODVENDEDOR, SITUACAO, VALOR, VALORPAGO, ACOBRAR)
                VALUES (1, 1, 9, 'A', 100, NULL, NULL))");
    // Partly paid, so only 80 - 30 = 50 remains. ACOBRAR is 'T' here and null in the first row,
    // and both count; only the 'F' of row 6 keeps a row out.
    Executar(R"(INSERT INTO CONTASRECEBER (NROLANCTO, CODPORTADOR, CODVENDEDOR, SITUACAO, VALOR, VALORPAGO, ACOBRAR)
                VALUES (2, 1, 9, 'R', 80, 30, 'T'))");
    Executar(R"(INSERT INTO CONTASRECEBER (NROLANCTO, CODPORTADOR, CODVENDEDOR, SITUACAO, VALOR, VALORPAGO)
                VALUES (3, 1, 9, 'P', 70, 70))");
    Executar(
        R"(INSERT INTO CONTASRECEBER (NROLANCTO, CODPORTADOR, CODVENDEDOR, SITUACAO, VALOR) VALUES (4, 2, 9, 'A', 60))");
    Executar(
        R"(INSERT INTO CONTASRECEBER (NROLANCTO, CODPORTADOR, CODVENDEDOR, SITUACAO, VALOR) VALUES (5, 1, 8, 'A', 50))");
    Executar(R"(INSERT INTO CONTASRECEBER (NROLANCTO, CODPORTADOR, CODVENDEDOR, SITUACAO, VALOR, ACOBRAR)
                VALUES (6, 1, 9, 'A', 40, 'F'))");
    // 100 + 50 = 150. Row 4 would add 60, row 5 would add 50 and row 6 would add 40 if carrier,
    // seller or ACOBRAR were ignored.
    EXPECT_DOUBLE_EQ(calc().VlrCobrancaAnterior(9), 150);
}

// ---- payment terms of a new sale
TEST_F(FaturamentoTest, FirstDueDateStepsAMonthForThirtyDays) {
    // Both datasets live in memory and carry just the fields the calculation is given, so the
    // cases need no sale or payment terms in the database.
    DataSet venda("Venda");
    venda.DefineFields({{"DATA", FieldType::Date}, {"DT_BASE_FAT", FieldType::Date}});
    venda.CreateDataSet();
    DataSet cond("CondPagto");
    cond.DefineFields({{"DIASPARCELAS", FieldType::Integer},
                       {"NROPARCELAS", FieldType::Integer},
                       {"DIASPRIMPARC", FieldType::Integer}});
    cond.CreateDataSet();
    // Exactly 30 days means one calendar month, and any other number means plain days. From 31
    // January 2025, 28 days end on 28 February and 31 days go three further, to 3 March, while 30
    // gives 28 February instead of 2 March.
    struct Caso {
        platform::Date data;
        std::optional<platform::Date> baseFat;
        int diasPrim;
        platform::Date esperado;
    } casos[] = {
        {makeDate(2025, 1, 31), std::nullopt, 30, makeDate(2025, 2, 28)},  // a month, the shorter month's last day
        {makeDate(2024, 1, 31), std::nullopt, 30, makeDate(2024, 2, 29)},  // leap year
        {makeDate(2025, 1, 31), std::nullopt, 28, makeDate(2025, 2, 28)},  // 28 days
        {makeDate(2025, 1, 31), std::nullopt, 31, makeDate(2025, 3, 3)},   // 31 days
        {makeDate(2025, 1, 10), makeDate(2025, 3, 31), 30, makeDate(2025, 4, 30)},  // from the billing base date
        {makeDate(2025, 1, 10), std::nullopt, 0, makeDate(2025, 1, 10)},
    };
    for (const auto& c : casos) {
        // Emptied for each case, so the dataset holds one record and a billing base date from an
        // earlier case cannot remain.
        venda.EmptyDataSet();
        venda.Append();
        venda.FieldByName("DATA").SetAsDate(c.data);
        // Left null otherwise, which makes the sale's own DATA the starting point. When set, it
        // wins: DATA is 10 January, yet the due date follows from 31 March.
        if (c.baseFat) venda.FieldByName("DT_BASE_FAT").SetAsDate(*c.baseFat);
        venda.Post();
        cond.EmptyDataSet();
        cond.Append();
        cond.FieldByName("DIASPARCELAS").SetAsInteger(30);
        cond.FieldByName("NROPARCELAS").SetAsInteger(3);
        cond.FieldByName("DIASPRIMPARC").SetAsInteger(c.diasPrim);
        cond.Post();
        TCondicaoPagto condicao;
        CalcularCondicaoPagto(condicao, venda, cond, banco.dados());
        EXPECT_EQ(platform::dateOf(condicao.DataPrimVencto), c.esperado)
            << platform::formatDateBR(c.data) << " +" << c.diasPrim;
        // The number of instalments and their spacing are taken over unchanged, whatever the days
        // to the first one.
        EXPECT_EQ(condicao.NroParcelas, 3);
        EXPECT_EQ(condicao.DiasParcelas, 30);
    }
}

class Somar30DiasTest : public FaturamentoTest {};
// With the module on, 30 is counted in days: 31 January plus 28 reaches 28 February and two more
// give 2 March, and from 2 March 30 days end on 1 April. Without it the first step would stop at
// 28 February.
TEST_F(Somar30DiasTest, WithTheOptionThirtyDaysAreDays) {
    Modulo("Cond. Pagto - Somar 30 dias");
    EXPECT_EQ(PassoDias(banco.dados(), makeDate(2025, 1, 31), 30), makeDate(2025, 3, 2));
    EXPECT_EQ(PassoDias(banco.dados(), makeDate(2025, 3, 2), 30), makeDate(2025, 4, 1));
}

// Each step knows only the date it receives, so a day lost to a short month does not come back: 31
// January gives 28 February, and that gives 28 March, not 31 March.
TEST_F(FaturamentoTest, DayStepWithoutTheOptionKeepsTheDayOfTheMonth) {
    platform::Date d = makeDate(2025, 1, 31);
    d = PassoDias(banco.dados(), d, 30);
    EXPECT_EQ(d, makeDate(2025, 2, 28));
    d = PassoDias(banco.dados(), d, 30);
    EXPECT_EQ(d, makeDate(2025, 3, 28));
    // The month step also carries into the next year.
    EXPECT_EQ(PassoDias(banco.dados(), makeDate(2025, 12, 15), 30), makeDate(2026, 1, 15));
    // Steps other than 30 are plain days and may be negative.
    EXPECT_EQ(PassoDias(banco.dados(), makeDate(2025, 3, 1), -1), makeDate(2025, 2, 28));
}

// ---- PIS/COFINS situations of an item
class PisCofinsTest : public FaturamentoTest {
protected:
    // Each PISCOFINS code has its own CST, so the CST found in the item tells which source
    // supplied the code: 1 is 01, 2 is 03, 3 is 04, 4 is 06, 5 is 50, 6 is 07 and 7 is 08.
    // Classification 30 has code 4 for exits and 5 for entries, and client 5 belongs to network 3.
    PisCofinsTest()
        : FaturamentoTest(R"(
            UPDATE EMPRESAS SET OBRIGARPISCOFINS = 'T';
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, TIPOPIS, TIPOCOFINS, PERCPIS, PERCCOFINS, ALIQ_APENAS_SPED)
                VALUES (1, '01', '01', 'P', 'P', 1.65, 7.6, 'F');
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, TIPOPIS, TIPOCOFINS, PERCPIS, PERCCOFINS, ALIQ_APENAS_SPED)
                VALUES (2, '03', '03', 'V', 'P', 0.5, 3, 'F');
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, PERCPIS, PERCCOFINS) VALUES (3, '04', '04', 1, 2);
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, ALIQ_APENAS_SPED) VALUES (4, '06', '06', 'F');
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, ALIQ_APENAS_SPED) VALUES (5, '50', '50', 'F');
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, ALIQ_APENAS_SPED) VALUES (6, '07', '07', 'F');
            INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, ALIQ_APENAS_SPED) VALUES (7, '08', '08', 'F');
            INSERT INTO NATOPERACAO (CODNATOPER, CODCONTRIB) VALUES ('5.102', 'C1');
            UPDATE CLASSFISCAL SET CODPISCOFINS = 4, CODPISCOFINS_ENT = 5, CODCONTRIB = 'K9' WHERE CODCLASSFISCAL = 30;
            UPDATE CLIENTES SET CODREDE = 3 WHERE CODCLIENTE = 5;
        )") {}
    // Works in the fixture's transaction, so it sees rows added by Executar. As a member of the
    // derived class it is destroyed before the database.
    Query qry{banco.tdb.db(), banco.tr};
    // Fills the fixture's item for company 1 and classification 30. The defaults describe an exit
    // note to client 5 under nature 5.102.
    void Atribuir(const char* tipoNota = "S", int cliente = 5, const char* natureza = "5.102") {
        AtribuirPISCOFINS(qry, 1, itens.ds, tipoNota, 30, natureza, cliente);
    }
    std::string Cst() { return itens.ds.FieldByName("CSTPIS").AsString(); }
};

// Sources are added from the weakest to the strongest and none is removed, so each new result
// shows that the added source beats all those before it. From strongest to weakest: nature with
// classification, nature, client rule, network rule, general rule, classification.
TEST_F(PisCofinsTest, TheMostSpecificSourceGivesTheCode) {
    Atribuir();
    EXPECT_EQ(Cst(), "06") << "only the classification's exit code";
    EXPECT_EQ(itens.ds.FieldByName("CODCONTRIB").AsString(), "C1") << "book codes of the nature";
    // Only the direction of the note changes, which picks CODPISCOFINS_ENT instead of
    // CODPISCOFINS.
    Atribuir("E");
    EXPECT_EQ(Cst(), "50") << "the classification's entry code";

    // Rules: one for all networks, one for the client's network, then one naming the client.
    Executar("INSERT INTO CF_PISCOFINS (NRO, CODCLASSFISCAL, CODPISCOFINS) VALUES (1, 30, 6)");
    Atribuir();
    EXPECT_EQ(Cst(), "07");
    Executar("INSERT INTO CF_PISCOFINS (NRO, CODCLASSFISCAL, CODPISCOFINS, CODREDE) VALUES (2, 30, 7, 3)");
    Atribuir();
    EXPECT_EQ(Cst(), "08") << "the network's rule wins";
    Executar("INSERT INTO CF_PISCOFINS (NRO, CODCLASSFISCAL, CODPISCOFINS, CODCLIENTE) VALUES (3, 30, 2, 5)");
    Atribuir();
    EXPECT_EQ(Cst(), "03") << "the client's rule wins";
    // Client 0 passes over even the general rule, which would give 07, and falls back to the
    // classification's 06.
    Atribuir("S", 0);
    EXPECT_EQ(Cst(), "06") << "without a client the rules are skipped";
    Executar("INSERT INTO CF_PISCOFINS (NRO, CODCLASSFISCAL, CODPISCOFINS, CODREDE) VALUES (4, 30, 1, 4)");
    Atribuir();
    EXPECT_EQ(Cst(), "03") << "a rule of another network does not match";

    // From here the nature has code 1, which beats the client's rule with code 2 that has given 03
    // until now.
    Executar("UPDATE NATOPERACAO SET CODPISCOFINS = 1");
    Atribuir();
    EXPECT_EQ(Cst(), "01") << "the nature's own code";
    Executar("INSERT INTO NATOPERACAO_PC (CODNATOPER, CODCLASSFISCAL, CODPISCOFINS) VALUES ('5.102', 30, 3)");
    Atribuir();
    EXPECT_EQ(Cst(), "04") << "the nature and classification code first";

    // Nature 9.999 is not registered, so it has no CODCONTRIB to offer and the classification's K9
    // is used instead of C1.
    Atribuir("S", 5, "9.999");
    EXPECT_EQ(itens.ds.FieldByName("CODCONTRIB").AsString(), "K9") << "book codes of the classification";
}

TEST_F(PisCofinsTest, RatesByKindAndBookOnlyFlag) {
    // TIPOPIS 'P' puts the rate in PERCPIS and 'V' puts it in VALPERCPIS, and the other field must
    // end null. Code 3 does have rates, 1 and 2, but none of them may reach the item.
    struct Caso {
        int codigo;
        double percPis, valPercPis, percCofins;  // -1: null
    } casos[] = {
        {1, 1.65, -1, 7.6},  // percentages
        {2, -1, 0.5, 3},     // PIS per unit, COFINS percentage
        {3, -1, -1, -1},     // the rates serve only the tax book (ALIQ_APENAS_SPED null)
    };
    // Compares one field of the item, with a negative expectation standing for null, and names
    // field and code when it fails.
    auto confere = [&](const char* campo, double esperado, int codigo) {
        const auto& f = itens.ds.FieldByName(campo);
        if (esperado < 0) EXPECT_TRUE(f.IsNull()) << campo << " code " << codigo;
        else EXPECT_DOUBLE_EQ(f.AsFloat(), esperado) << campo << " code " << codigo;
    };
    for (const auto& c : casos) {
        // Set on the nature because its code beats the classification's, which would otherwise
        // give code 4 in every case.
        Executar("UPDATE NATOPERACAO SET CODPISCOFINS = " + std::to_string(c.codigo));
        // Both PIS fields start at 9, a rate no code has, so the one that does not apply passes
        // only if the call clears it.
        itens.ds.FieldByName("PERCPIS").SetAsFloat(9);
        itens.ds.FieldByName("VALPERCPIS").SetAsFloat(9);
        Atribuir();
        confere("PERCPIS", c.percPis, c.codigo);
        confere("VALPERCPIS", c.valPercPis, c.codigo);
        confere("PERCCOFINS", c.percCofins, c.codigo);
    }
}

TEST_F(PisCofinsTest, ACompanyThatRequiresNothingLeavesTheItemAlone) {
    Executar("UPDATE EMPRESAS SET OBRIGARPISCOFINS = NULL");
    // A value the assignment would replace with 06 if the company required PIS/COFINS.
    itens.ds.FieldByName("CSTPIS").SetAsString("99");
    Atribuir();
    EXPECT_EQ(Cst(), "99");
    // Missing codes are an error for a company that requires them, as the next test shows; here
    // both checks accept them.
    EXPECT_TRUE(ValidarSituacaoPISCOFINS(1, 1, "", "", "E", qry, "E"));
    EXPECT_TRUE(ValidarSituacaoIPI(1, 1, "", "S", qry));
}

TEST_F(PisCofinsTest, SituationsMustFitTheDirectionOfTheNote) {
    // IPI has a flag of its own; the PIS/COFINS one is already on from the fixture.
    Executar("UPDATE EMPRESAS SET OBRIGARIPI = 'T'");
    // For PIS and COFINS, 01 belongs to exits, 50 to entries and 99 to either. In the cases with
    // one wrong code the message names that tax; when both are wrong, as with the empty codes on
    // an entry of document 'F', PIS is reported.
    struct Caso {
        const char* pis;
        const char* cofins;
        const char* tipo;
        const char* doc;
        const char* erro;  // "" passes
    } casos[] = {
        {"01", "01", "S", "E", ""},
        {"99", "99", "S", "E", ""},
        {"99", "99", "E", "E", ""},
        {"50", "01", "S", "E", "PIS informado no item 3 de entrada e nota é de saída!"},
        {"01", "50", "E", "E", "PIS informado no item 3 de saída e nota é de entrada!"},
        {"50", "01", "E", "E", "COFINS informado no item 3 de saída e nota é de entrada!"},
        {"01", "50", "S", "E", "COFINS informado no item 3 de entrda e nota é de saída!"},
        {"", "01", "S", "E", "Falta informar as situações de PIS/COFINS no item 3!"},
        {"", "", "S", "F", ""},  // consumer documents skip the missing-code check: value 0 is an exit
        {"", "", "E", "F", "PIS informado no item 3 de saída e nota é de entrada!"},
        {"A5X0", "50", "E", "E", ""},  // the digits alone: 50
    };
    for (const auto& c : casos) {
        // The inner EXPECT_TRUE is reached only when nothing is thrown, so a passing case must
        // also return true.
        const std::string r =
            Falha([&] { EXPECT_TRUE(ValidarSituacaoPISCOFINS(1, 3, c.pis, c.cofins, c.tipo, qry, c.doc)); });
        // An empty erro means that no exception is expected, so it is compared with the marker
        // Falha returns. Messages are compared letter for letter.
        EXPECT_EQ(r, *c.erro ? c.erro : "<sem exceção>") << c.pis << "/" << c.cofins << " " << c.tipo << c.doc;
    }
    // The limit for IPI lies between 49 and 50: 00 and 49 are entries, 50 and 99 are exits. Unlike
    // in PIS/COFINS, 99 does not fit both directions.
    struct CasoIPI {
        const char* cst;
        const char* tipo;
        const char* erro;
    } ipi[] = {
        {"50", "S", ""},
        {"49", "S", "IPI informado no item 3 de entrda e nota é de saída!"},
        {"99", "E", "IPI informado no item 3 de saída e nota é de entrada!"},
        {"00", "E", ""},
        {"", "E", "Falta informar a situação de IPI no item 3!"},
    };
    for (const auto& c : ipi) {
        const std::string r = Falha([&] { ValidarSituacaoIPI(1, 3, c.cst, c.tipo, qry); });
        EXPECT_EQ(r, *c.erro ? c.erro : "<sem exceção>") << c.cst << " " << c.tipo;
    }
}

}  // namespace

namespace {

// The classic calculator composes the shared observation texts with its own steps.
TEST(ObsClassicoTest, TheNaturesMessageInTheAdditionalData) {
    testsupport::BancoDadosAux banco(R"(
        INSERT INTO NATOPERACAO (CODNATOPER, CODMENSAGEM, TIPOOBS) VALUES ('5.102', 20, 'D');
        INSERT INTO MENSNATOPERACAO (CODMENSAGEM, DESCRICAO) VALUES (20, 'Mensagem da natureza');
        INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, TIPODOC) VALUES (1, 1, '5.102', 'E');
    )");
    // Unlike the fixture's datasets, these read from the database, so the sale has to be inserted
    // before they open.
    DataSet vendas(banco.tdb.db(), banco.tr, "TbVendas");
    vendas.SetSql("SELECT * FROM VENDAS WHERE NROVENDA = 1");
    vendas.Open();
    // Opens without records, since sale 1 has no items; the nature's message does not depend on
    // any.
    DataSet itens(banco.tdb.db(), banco.tr, "TbVendas_Prods");
    itens.SetSql("SELECT * FROM VENDAS_PRODS WHERE NROVENDA = 1");
    itens.Open();
    TCalculoFaturamento calc(banco.tdb.db(), banco.tr, banco.dados(), vendas, itens, nullptr);
    // The whole text is compared, so nothing else may be added for a sale with no items and zero
    // in the remaining arguments.
    EXPECT_EQ(calc.OBSNota(1, "5.102", 0, false, 0, 0, 0, 0, 0, 0).DadosAdic, "Mensagem da natureza");
}

}  // namespace
