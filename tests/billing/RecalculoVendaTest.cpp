// The sale's recalculation by the classic calculator: the totals written into the sale, volumes and
// weights of sales billed from orders, the commission block, the linked sale's base and the
// instalments rebuilt only when the total changed. The totals themselves are given (the document
// totals have tests of their own).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/UCalculoFaturamento.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;
using platform::db::Query;

// The classic calculator with given totals; counts the instalment rebuilds.
class CalculoComTotais : public TCalculoFaturamento {
public:
    using TCalculoFaturamento::TCalculoFaturamento;
    // Ignores the sale, the flags and the rates it is handed and copies the member totais into the
    // caller's Totais, which differs from it only by its capital letter. A test therefore sets
    // calc->totais before each recalculation whose input it wants to change.
    void CalculaTotais(TTotais& Totais, DataSet*, double, double, bool, bool, bool, bool, double,
                       TConfigOper*) override {
        Totais = totais;
    }
    // Only counts, so the CReceber data set gets no rows from here; the tests check whether a
    // rebuild was asked for, not what it would write.
    void LancaContas(DataSet&, bool, bool) override { ++reconstrucoes; }

    TTotais totais;
    int reconstrucoes = 0;
};

class RecalculoVendaTest : public ::testing::Test {
protected:
    // Sale 9 with a total of 300 exists in the database from the start; it is the one the
    // linked-sale test points NROVENDAVINC at.
    RecalculoVendaTest() : banco("INSERT INTO VENDAS (NROVENDA, VALTOTAL) VALUES (9, 300);") {
        std::vector<platform::db::FieldDef> campos = {
            {"NROVENDA", FieldType::Integer},          {"TIPODOC", FieldType::Varchar, 0, 1},
            {"CALCULAPESO", FieldType::Varchar, 0, 1}, {"ESTOQUE", FieldType::Integer},
            {"ISSRETIDO", FieldType::Integer},         {"NROVENDAVINC", FieldType::Integer}};
        // Amounts are integers scaled by -4, so they keep four decimals; 3.33 is held as 33300.
        for (const char* n :
             {"VALPRODS",        "VALSERVICO",   "PERCDESCONTO",  "VALDESCONTO", "BASEICMS",         "VALICMS",
              "BASEICMSSUBST",   "VALICMSSUBST", "BASEIPI",       "VALIPI",      "BASEPARC",         "VOLQUANTIDADE",
              "PESOBRUTO",       "PESOLIQUIDO",  "BASEIRR",       "PERCIRR",     "VALIRR",           "VALISS",
              "VALTOTAL",        "TOT_RENTAB",   "BASECOMISS",    "PERCCOMISS",  "PERCCOMISS_ATEND", "VALPIS",
              "VALCOFINS",       "BASE_II",      "VALIMP_IMPORT", "VALORFRETE",  "VALFCP_UFDEST",    "VALICMS_UFDEST",
              "VALICMS_UFREMET", "VALCSLL",      "VALINSS",       "VALFCP",      "VALFCPST",         "VALFCPSTRET",
              "VALDESPOUTRAS",   "RETPREV",      "BCRETPREV",     "QBCMONORET",  "VICMSMONORET"})
            campos.push_back({n, FieldType::Bigint, -4});
        venda.DefineFields(campos);
        venda.CreateDataSet();
        // No Post follows, so the tests and the calculator go on writing to this same current row.
        venda.Append();
        venda.FieldByName("NROVENDA").SetAsInteger(1);
        // Equal to the given VALTOTAL below, so a recalculation sees an unchanged total until a
        // test alters one of the two.
        venda.FieldByName("VALTOTAL").SetAsFloat(100);
        // Deliberately unlike the given volume of 3: 12 after a recalculation means kept, 3 means
        // overwritten.
        venda.FieldByName("VOLQUANTIDADE").SetAsFloat(12);
        venda.FieldByName("ESTOQUE").SetAsInteger(4);
        venda.FieldByName("CALCULAPESO").SetAsString("T");
        venda.FieldByName("PERCCOMISS").SetAsFloat(5);
        itens.DefineFields({{"NROITEM", FieldType::Integer}});
        itens.CreateDataSet();
        crec.DefineFields({{"NROPARC", FieldType::Integer}});
        crec.CreateDataSet();

        calc = std::make_unique<CalculoComTotais>(banco.tdb.db(), banco.tr, banco.dados(), venda, itens, nullptr);
        TTotais& t = calc->totais;
        t.VALPRODS = 120;
        t.VALDESCONTO = 20;
        t.VALTOTAL = 100;
        t.VOLQUANTIDADE = 3;
        t.PESOBRUTO = 7.5;
        t.BASECOMISS = 100;
        t.TOTCOMISS = 3.333;
        // A tie at two decimals: rounding to the even neighbour gives 1.00, where rounding half up
        // would give 1.01.
        t.VALISS = 1.005;
        t.VALICMSINCISO = 2.5;
        t.IRRF = 0;
    }
    double N(const char* c) { return venda.FieldByName(c).AsFloat(); }
    // Runs in the same transaction the calculator is given, so the rows are visible to it without
    // a commit.
    void Executar(const std::string& sql) {
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }

    testsupport::BancoDadosAux banco;
    DataSet venda{"TbVendas"};
    DataSet itens{"TbVendas_Prods"};
    DataSet crec{"CReceber"};
    // Declared last, so it is destroyed before the data sets and the database it was built on; it
    // is created in the constructor body, once the sale has its fields and its row.
    std::unique_ptr<CalculoComTotais> calc;
};

TEST_F(RecalculoVendaTest, TheTotalsGoIntoTheSale) {
    calc->RecalcularTotais(true, true, false, &crec);
    EXPECT_DOUBLE_EQ(N("VALPRODS"), 120);
    EXPECT_DOUBLE_EQ(N("VALDESCONTO"), 20);
    EXPECT_EQ(venda.FieldByName("ESTOQUE").AsInteger(), 5) << "one more recalculation";
    EXPECT_DOUBLE_EQ(N("VOLQUANTIDADE"), 3) << "no billed order items: the computed volumes";
    EXPECT_DOUBLE_EQ(N("PESOBRUTO"), 7.5);
    EXPECT_DOUBLE_EQ(N("VALISS"), 1.00) << "rounded by the ABNT rule";
    // 3.333 × 100 / 100 = 3.33 %.
    EXPECT_DOUBLE_EQ(N("PERCCOMISS"), 3.33);
    EXPECT_DOUBLE_EQ(N("VALDESPOUTRAS"), 2.5) << "the inciso gross-up as other expenses";
    EXPECT_EQ(calc->reconstrucoes, 0) << "the total did not change";

    // The sale still holds 100 from the first call, so 110 is a change and asks for one rebuild;
    // ESTOQUE rises again, from 5 to 6.
    calc->totais.VALTOTAL = 110;
    calc->RecalcularTotais(true, true, false, &crec);
    EXPECT_EQ(calc->reconstrucoes, 1);
    EXPECT_EQ(venda.FieldByName("ESTOQUE").AsInteger(), 6);
}

TEST_F(RecalculoVendaTest, ASaleWithoutNumberIsLeftAlone) {
    venda.FieldByName("NROVENDA").SetAsInteger(0);
    // A total unlike the sale's 100 makes a write visible, should one happen.
    calc->totais.VALTOTAL = 999;
    calc->RecalcularTotais(true, true, false, &crec);
    EXPECT_DOUBLE_EQ(N("VALTOTAL"), 100);
    EXPECT_EQ(venda.FieldByName("ESTOQUE").AsInteger(), 4);
}

TEST_F(RecalculoVendaTest, ASaleBilledFromOrdersKeepsItsVolumesAndWeights) {
    // The three rows form the chain from order 70 through its item to sale 1; the last one marks
    // the sale as billed from an order. The given volume 3 and weight 7.5 must then stay out,
    // leaving the 12 and the weight that was never set.
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, VOLUMES) VALUES (70, 12)");
    Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO) VALUES (70, 1, 100)");
    Executar("INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA) VALUES (70, 1, 1)");
    calc->RecalcularTotais(true, true, false, &crec);
    EXPECT_DOUBLE_EQ(N("VOLQUANTIDADE"), 12);
    EXPECT_DOUBLE_EQ(N("PESOBRUTO"), 0);
}

TEST_F(RecalculoVendaTest, TheLinkedSaleJoinsTheInstalmentsBase) {
    venda.FieldByName("NROVENDAVINC").SetAsInteger(9);
    // 700 of this sale plus 300 of sale 9 make the base of 1000; the step from 100 to 700 also
    // triggers the rebuild.
    calc->totais.VALTOTAL = 700;
    calc->RecalcularTotais(true, true, false, &crec);
    EXPECT_DOUBLE_EQ(N("BASEPARC"), 1000);
    EXPECT_EQ(calc->reconstrucoes, 1);
}

class ComissaoManualTest : public RecalculoVendaTest {};
TEST_F(ComissaoManualTest, ManualCommissionKeepsThePercentages) {
    // The option is read when the data-access object is made: a new one sees it.
    Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Comissão Manual')");
    quenzo::TDadosAux dados(banco.tdb.db(), banco.tr);
    CalculoComTotais manual(banco.tdb.db(), banco.tr, dados, venda, itens, nullptr);
    // A new calculator starts with totals of its own, so the fixture's values have to be copied
    // over.
    manual.totais = calc->totais;
    manual.RecalcularTotais(true, true, false, nullptr);
    EXPECT_DOUBLE_EQ(N("BASECOMISS"), 100) << "120.00 - 20.00";
    // The automatic commission would have written 3.33 here, as in the first test.
    EXPECT_DOUBLE_EQ(N("PERCCOMISS"), 5);
    // With no percentage there is no commission, so the base drops to 0 although products less
    // discount still make 100.
    venda.FieldByName("PERCCOMISS").SetAsFloat(0);
    manual.RecalcularTotais(true, true, false, nullptr);
    EXPECT_DOUBLE_EQ(N("BASECOMISS"), 0);
}

}  // namespace
