// The fiscal calculator's shared routines on a sale it billed itself: order 2 of the demo's sales day
// (client 2 in Rio de Janeiro, oil 24 x 7.99 = 191.76 and sugar 30 x 4.59 = 137.70, 30/60 days) billed
// through the order billing with the real calculator, then the invoice purpose, the reload limit, the
// ST reduction, the deferral, the collection balance, the sale's recalculation and the instalments'
// recalculation asked of the calculator on that sale's own rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "billing/UCalculoFiscal.h"
#include "billing/UGerarFaturamento_DSTAux.h"
#include "platform/db/Query.h"
#include "service/demo/VendasDemo.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;

// Returns the message of the std::exception that f throws, or the marker text when f ends
// normally, so a single EXPECT_EQ covers both outcomes. Something thrown that does not derive from
// std::exception passes through and fails the test.
std::string Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) { return e.what(); }
    return "<sem exceção>";
}

// Master rows the demo's sales day needs in place before it is filled in. RDB$DATABASE holds
// exactly one row, so the six selects joined by UNION ALL yield codes 1 to 6 and one INSERT makes
// products P1 to P6.
constexpr const char* kBase =
    "INSERT INTO CONFIG (NROEMPRESA, CODEMPRESA_EMP) VALUES (1, 1);"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor', '123');"
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Empresa', '12.345.678/0001-95', 'A');"
    "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO, UN) SELECT CODIGO, 'P' || CODIGO, 'P' || CODIGO, 'PC' "
    "FROM (SELECT 1 CODIGO FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM "
    "RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 "
    "FROM RDB$DATABASE);";

class FaturamentoFiscalTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so banco is connected before the data
    // sets bind to its database and transaction. The body then bills order 2, and the data sets
    // can be opened only after that, because their queries take the sale number the billing
    // returns.
    FaturamentoFiscalTest() : banco(kBase, "") {
        demo::CompletarDiaDeVendas(banco.tdb.db());
        // A transaction with snapshot isolation does not see rows that others commit after it
        // began. Ending this one and starting another gives the billing a fresh view, with the
        // demo's rows in it.
        banco.tr.commit();
        banco.tr.start();
        DataSet proxNF(banco.tdb.db(), banco.tr);
        proxNF.SetSql("select * from PROXNRONF");
        proxNF.SetKeyFields("NROSERIE");
        proxNF.SetUpdateTable("PROXNRONF");
        proxNF.Open();
        TGerarFaturamento_DSTAux gerador(banco.tdb.db(), banco.tr);
        TParamsFaturamento p;
        p.NroPedido = 2;
        p.CodEmpresa = 1;
        p.Tipo = "V";
        p.TipoDoc = "E";
        venda = gerador.GerarFaturamento(p, proxNF);

        vendas.SetSql("select * from VENDAS where NROVENDA = :NROVENDA");
        vendas.SetKeyFields("NROVENDA");
        vendas.SetUpdateTable("VENDAS");
        vendas.Set("NROVENDA", venda).Open();
        // Ordering by NROITEM here, and by NROPARC for the instalments, is what lets the tests
        // take First() as item 1 or instalment 1.
        itens.SetSql("select * from VENDAS_PRODS where NROVENDA = :NROVENDA order by NROITEM");
        itens.SetKeyFields("NROVENDA;NROITEM");
        itens.SetUpdateTable("VENDAS_PRODS");
        itens.Set("NROVENDA", venda).Open();
        crec.SetSql("select * from CONTASRECEBER where NROVENDA = :NROVENDA order by NROPARC");
        crec.SetKeyFields("NROLANCTO");
        crec.SetUpdateTable("CONTASRECEBER");
        crec.Set("NROVENDA", venda).Open();
        // The calculator is handed the same vendas and itens objects the tests hold. An edit made
        // in a test is therefore what it works on, and its results appear in the current row of
        // those data sets, posted or not.
        calc = NovoCalculo(banco.tdb.db(), banco.tr, banco.dados(), vendas, itens, nullptr);
    }
    void Executar(const std::string& sql) {
        platform::db::Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Reads one value as text, so the expected figures are strings: decimals with a point, as in
    // 329.46, and dates as day/month/year.
    std::string V(const std::string& sql) { return banco.valor(sql, true); }

    testsupport::BancoDadosAux banco;
    std::int32_t venda = 0;
    DataSet vendas{banco.tdb.db(), banco.tr};
    DataSet itens{banco.tdb.db(), banco.tr};
    DataSet crec{banco.tdb.db(), banco.tr};
    // Declared last so that it is destroyed first, while the data sets it was given still exist.
    std::unique_ptr<ICalculos> calc;
};

TEST_F(FaturamentoFiscalTest, TheSaleIsTheFiscalCalculators) {
    // An ASSERT, because the other tests name sale 1 outright in their SQL. The number holds as
    // long as the demo data leaves the first sale number free.
    ASSERT_EQ(venda, 1);
    EXPECT_NE(dynamic_cast<TCalculoFiscal*>(calc.get()), nullptr) << "module \"Configurador Fiscal\" is on";
    EXPECT_EQ(V("select VALTOTAL from VENDAS where NROVENDA = 1"), "329.46");
    EXPECT_EQ(V("select count(*) from CONTASRECEBER where NROVENDA = 1"), "2") << "LancaContas ran";
}

// The purpose follows the rows inserted here: 5.202 gives 4 through its operation type 7, which
// has TIPODEVOLUCAO set, and 5.949 gives 2 through COMPLEMENTO 'T'. The last case has no nature,
// so type 7 passed as the second argument decides alone.
TEST_F(FaturamentoFiscalTest, InvoicePurposeByNatureAndOperationType) {
    Executar("INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (7, 'DEVOLUCAO', 'V')");
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, CODTIPO) VALUES ('5.202', 'DEVOLUCAO', 'S', 7)");
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, COMPLEMENTO) VALUES ('5.949', 'COMPL', 'S', 'T')");
    EXPECT_EQ(calc->Fin_NFE("6.102", 0, 0), 1) << "a plain sale";
    EXPECT_EQ(calc->Fin_NFE("5.202", 0, 0), 4) << "a devolution";
    EXPECT_EQ(calc->Fin_NFE("5.949", 0, 0), 2) << "a complement";
    EXPECT_EQ(calc->Fin_NFE("6.102", 0, 1), 3) << "the reversal of a sale";
    EXPECT_EQ(calc->Fin_NFE("", 7, 0), 4) << "no nature: by the operation type";
}

TEST_F(FaturamentoFiscalTest, ReloadLimitOfAManifest) {
    // One reload at most; the manifest's own shipment (5.904, document 120) is the one.
    Executar("UPDATE CONFIG SET NROMAXIMORECARG = 1");
    Executar(
        "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, NRODOCUMENTO, CODNATOPER, TIPONOTA, SITUACAO) "
        "VALUES (50, 1, 120, '5.904', 'S', 'N')");
    // The limit counts as reached on equality: one shipment already stands against a maximum of 1.
    // Passing 50 in the next call leaves that shipment out of its own count, so 0 stands against 1
    // and nothing is raised.
    EXPECT_EQ(Falha([&] { calc->NroMaxRecargas(120, 0, 1); }),
              "Nº máximo de recargas para o manifesto 120 atingido: 1");
    EXPECT_EQ(Falha([&] { calc->NroMaxRecargas(120, 50, 1); }), "<sem exceção>") << "the shipment itself";
    EXPECT_EQ(Falha([&] { calc->NroMaxRecargas(0, 0, 1); }), "<sem exceção>") << "no manifest";
}

TEST_F(FaturamentoFiscalTest, STReductionAndDeferralOfAnItem) {
    itens.First();
    // PercReducao_ST writes its result into the current item, so the row has to be in edit state
    // before the call.
    itens.Edit();
    calc->PercReducao_ST(2, 1, "6.102");
    EXPECT_TRUE(itens.FieldByName("PERCREDUCAO_ST").IsNull()) << "an item without ST has no ST reduction";
    itens.FieldByName("COMSUBSTITUICAO").SetAsString("T");
    itens.FieldByName("PERCREDUCAO").SetAsFloat(10);
    calc->PercReducao_ST(2, 1, "6.102");
    EXPECT_DOUBLE_EQ(itens.FieldByName("PERCREDUCAO_ST").AsFloat(), 10) << "no ST rule: the ICMS reduction";
    // Drops the trial values, so the billed item keeps its own figures in the database.
    itens.Cancel();

    EXPECT_DOUBLE_EQ(calc->PercDiferimento(1, 2, "3", "6.102"), 0) << "the nature defers nothing";
    Executar(
        "UPDATE NATOPERACAO SET CALCULAICMS = 'T', INCIDEDIFERICMS = 'T', PERCDIFERIMENTO = 33.33 "
        "WHERE CODNATOPER = '6.102'");
    // The same call gave 0 before the update, so the calculator answers from the nature as it
    // stands now and not from a value kept since the first call.
    EXPECT_DOUBLE_EQ(calc->PercDiferimento(1, 2, "3", "6.102"), 33.33) << "a taxpayer client: the nature's";
    EXPECT_DOUBLE_EQ(calc->VlrCobrancaAnterior(1), 0) << "nothing left to collect from earlier manifests";
}

TEST_F(FaturamentoFiscalTest, TheSaleRecalculatedKeepsItsTotalsAndInstalments) {
    const std::string estoque = V("select ESTOQUE from VENDAS where NROVENDA = 1");
    // The recalculation puts the totals in the sale's row while it is being edited; they reach the
    // database, where the checks read them, with the Post.
    vendas.Edit();
    calc->RecalcularTotais(true, true, false, &crec);
    vendas.Post();
    // The same items give the same totals: 329.46 with ICMS 23.01 + 16.52.
    EXPECT_EQ(V("select VALTOTAL from VENDAS where NROVENDA = 1"), "329.46");
    // The two parts are 12% of the items: 191.76 x 0.12 = 23.01 and 137.70 x 0.12 = 16.52,
    // together 39.53.
    EXPECT_EQ(V("select VALICMS from VENDAS where NROVENDA = 1"), "39.53");
    EXPECT_EQ(V("select VALPIS from VENDAS where NROVENDA = 1"), "5.43");
    // This column goes up by one with a recalculation even when the totals stay the same, which is
    // why its value is read beforehand.
    EXPECT_EQ(V("select ESTOQUE from VENDAS where NROVENDA = 1"), std::to_string(std::stoi(estoque) + 1));
    EXPECT_EQ(V("select count(*) from CONTASRECEBER where NROVENDA = 1"), "2") << "the total did not change";
    EXPECT_EQ(V("select sum(VALOR) from CONTASRECEBER where NROVENDA = 1"), "329.46");
}

TEST_F(FaturamentoFiscalTest, AnInstalmentChangedSpreadsTheRestOverTheNext) {
    // The first instalment becomes 100.00 due on 31 January: the second takes 329.46 - 100.00 = 229.46,
    // due a calendar month later (30 days is a month), on 28 February.
    crec.First();
    // The starting point is an even split, 329.46 / 2 = 164.73. If it were not, the 229.46
    // expected below would prove nothing about the redistribution.
    ASSERT_DOUBLE_EQ(crec.FieldByName("VALORORIGINAL").AsFloat(), 164.73);
    crec.Edit();
    crec.FieldByName("VALOR").SetAsFloat(100);
    crec.FieldByName("VALORORIGINAL").SetAsFloat(100);
    crec.FieldByName("DATAVENCTO").SetAsDate(platform::makeDate(2027, 1, 31));
    crec.Post();
    // Called after the Post, with crec still on the changed instalment, so the new value and due
    // date are already stored when the rest is spread.
    calc->RecalcularParcs(crec, true, true, false);
    // The instalments carry their value before abatement, so that is the column redistributed.
    EXPECT_EQ(V("select VALORORIGINAL from CONTASRECEBER where NROVENDA = 1 and NROPARC = 2"), "229.46");
    // Counting 30 days from 31 January 2027 would give 2 March. A calendar month later has no day
    // 31, so the date falls back to the last day of February.
    EXPECT_EQ(V("select DATAVENCTO from CONTASRECEBER where NROVENDA = 1 and NROPARC = 2"), "28/02/2027");
}

}  // namespace
