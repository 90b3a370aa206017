// Document totals shared by the calculators: sums, discount and expense
// apportionment with their rounding remainders, commissions, the document
// total and the service withholdings, over a real embedded database. The
// item engine is a stand-in here (it records its calls and copies the
// discount share), so the figures below are the totalling's own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "billing/UCalculoTotais.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;

// Rows the tests lean on. Company 1 is updated, not inserted, so its row has to be in the embedded
// database already. Client 100 is 'J' and 101 is 'F', the pair the income tax test compares.
// Nature 5.102 has both flags 'T' and 5.910 both 'F'. Product 1 has zero volume, so only product 2
// can add to the volume count. Vendor 5 gets a 3% band but no rate of its own; a test that needs
// one updates the row.
constexpr const char* kCadastros = R"(
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS, CIDADE) VALUES (10, 'São Paulo', 'SP', 1058, 'SAO PAULO');
    UPDATE EMPRESAS SET CODCIDADE = 10, ENQUADRAMENTO = 3, ABATER_ICMSDESON_NF = 'F' WHERE CODEMPRESA = 1;
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, OPC_TRIBUTARIA) VALUES (100, 'Empresa cliente', 10, 'J', 0);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, OPC_TRIBUTARIA) VALUES (101, 'Pessoa física', 10, 'F', 0);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, PESOLIQ, PESOBRUTO, QTDE_VOLUME) VALUES (1, 'Arroz', 1.5, 2, 0);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, PESOLIQ, PESOBRUTO, QTDE_VOLUME) VALUES (2, 'Feijão', 0.333, 0.5, 0.001);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, EMITEDUPL, BASEPRODS) VALUES ('5.102', 'Venda', 'T', 'T');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, EMITEDUPL, BASEPRODS) VALUES ('5.910', 'Bonificação', 'F', 'F');
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (5, 'Vendedor');
    INSERT INTO VENDEDORES_COMISS (CODVENDEDOR, VALOR_INI, VALOR_FIN, PERCCOMISS) VALUES (5, 0, 1000, 3);
)";

// Filled by position in the tests' brace lists, so the field order is part of every call:
// inserting or swapping a field silently shifts the figures. A new field belongs at the end, with
// a default.
struct ItemFix {
    int nroItem;
    int produto;
    double qtde, preco, valTotal;
    double baseICMS = 0, valICMS = 0, valIPI = 0, valST = 0;
    // With these defaults an item is taxed and unreduced, which lets it take part in the fiscal
    // sharing of expenses. A reduction above zero or a zero rate takes it out.
    double percICMS = 18, percReducao = 0;
    std::string natureza = "5.102";
};

// GoogleTest builds a new fixture for each test, so database, datasets and recorded calls start
// afresh there. Inside one test they persist, which is why the loops empty the datasets
// themselves.
class TotaisTest : public ::testing::Test {
protected:
    // Sets up the header, product and service datasets in memory. The header gets its single row
    // here; items and services stay empty until a test adds them.
    TotaisTest() : banco(kCadastros) {
        vendas.DefineFields({{"NROVENDA", FieldType::Integer},
                             {"CODEMPRESA", FieldType::Smallint},
                             {"CODCLIENTE", FieldType::Integer},
                             {"CODVENDEDOR", FieldType::Integer},
                             {"CODNATOPER", FieldType::Varchar, 0, 10},
                             {"PERCDESCONTO", FieldType::Bigint, -4},
                             {"VALDESCONTO", FieldType::Bigint, -4},
                             {"VALORFRETE", FieldType::Bigint, -4},
                             {"VALORSEGURO", FieldType::Bigint, -4},
                             {"VALDESPOUTRAS", FieldType::Bigint, -4},
                             {"CALCULOUDESPOUTRAS", FieldType::Char, 0, 1},
                             {"TIPONOTA", FieldType::Char, 0, 1},
                             {"TIPODOC", FieldType::Char, 0, 1},
                             {"ISSRETIDO", FieldType::Smallint},
                             {"PERCIRR", FieldType::Bigint, -4},
                             {"NROMANIFESTO", FieldType::Integer},
                             {"VALTOTAL", FieldType::Bigint, -4},
                             {"OBSADICIONAIS", FieldType::Varchar, 0, 2000}});
        vendas.CreateDataSet();
        // The one header row. Its number 1 is also the key that the item helpers write and that
        // the tests use when they insert the same sale into the database tables, so the three have
        // to agree.
        vendas.Append();
        vendas.FieldByName("NROVENDA").SetAsInteger(1);
        vendas.FieldByName("CODEMPRESA").SetAsInteger(1);
        vendas.FieldByName("CODCLIENTE").SetAsInteger(100);
        vendas.FieldByName("CODVENDEDOR").SetAsInteger(5);
        vendas.FieldByName("CODNATOPER").SetAsString("5.102");
        vendas.FieldByName("TIPONOTA").SetAsString("S");
        vendas.FieldByName("TIPODOC").SetAsString("E");
        vendas.Post();

        prods.DefineFields({{"NROVENDA", FieldType::Integer},
                            {"NROITEM", FieldType::Integer},
                            {"CODPRODUTO", FieldType::Integer},
                            {"CODNATOPER", FieldType::Varchar, 0, 10},
                            {"DESCRICAO", FieldType::Varchar, 0, 60},
                            {"UN", FieldType::Varchar, 0, 6},
                            {"QTDE", FieldType::Bigint, -4},
                            {"PRECO", FieldType::Bigint, -4},
                            {"VALTOTAL", FieldType::Bigint, -4},
                            {"VALDESCONTO", FieldType::Bigint, -4},
                            {"VALDESCONTO_VENDA", FieldType::Bigint, -4},
                            {"VALDESCONTO_TOT", FieldType::Bigint, -4},
                            {"PERCICMS", FieldType::Bigint, -4},
                            {"PERCREDUCAO", FieldType::Bigint, -4},
                            {"BASEICMS", FieldType::Bigint, -4},
                            {"VALICMS", FieldType::Bigint, -4},
                            {"BASEIPI", FieldType::Bigint, -4},
                            {"VALIPI", FieldType::Bigint, -4},
                            {"BASEICMSSUBST", FieldType::Bigint, -4},
                            {"VALICMSSUBST", FieldType::Bigint, -4},
                            {"VALORFRETE", FieldType::Bigint, -4},
                            {"VALORSEGURO", FieldType::Bigint, -4},
                            {"VALDESPOUTRAS", FieldType::Bigint, -4},
                            {"VALDESPOUTRASPED", FieldType::Bigint, -4},
                            {"BASECOMISS", FieldType::Bigint, -4},
                            {"VALCOMISS", FieldType::Bigint, -4},
                            {"PERCCOMISS", FieldType::Bigint, -4}});
        prods.CreateDataSet();
        servs.DefineFields({{"NROVENDA", FieldType::Integer},
                            {"NROITEM", FieldType::Integer},
                            {"CODPRODUTO", FieldType::Integer},
                            {"QTDE", FieldType::Bigint, -4},
                            {"VALOR", FieldType::Bigint, -4},
                            {"VALUNIT", FieldType::Bigint, -4},
                            {"COMISSAO", FieldType::Char, 0, 1}});
        servs.CreateDataSet();
    }

    // Appends without clearing, so a loop has to call EmptyDataSet first or the items of the
    // previous pass are totalled too. Freight, insurance, other expenses, discounts and
    // commissions are not written: they stay null until the totalling fills them, and a test
    // relies on that to tell "left out" from "zero".
    void Itens(DataSet& d, const std::vector<ItemFix>& itens) {
        for (const ItemFix& i : itens) {
            d.Append();
            d.FieldByName("NROVENDA").SetAsInteger(1);
            d.FieldByName("NROITEM").SetAsInteger(i.nroItem);
            d.FieldByName("CODPRODUTO").SetAsInteger(i.produto);
            d.FieldByName("CODNATOPER").SetAsString(i.natureza);
            d.FieldByName("QTDE").SetAsFloat(i.qtde);
            d.FieldByName("PRECO").SetAsFloat(i.preco);
            d.FieldByName("VALTOTAL").SetAsFloat(i.valTotal);
            d.FieldByName("BASEICMS").SetAsFloat(i.baseICMS);
            d.FieldByName("VALICMS").SetAsFloat(i.valICMS);
            d.FieldByName("VALIPI").SetAsFloat(i.valIPI);
            d.FieldByName("VALICMSSUBST").SetAsFloat(i.valST);
            d.FieldByName("PERCICMS").SetAsFloat(i.percICMS);
            d.FieldByName("PERCREDUCAO").SetAsFloat(i.percReducao);
            d.Post();
        }
    }
    // Quantity is fixed at 1, so the unit value and the whole value are the same figure. Product 9
    // is not among those registered in kCadastros. The default 'T' marks the service as earning
    // commission.
    void Servico(double valor, const std::string& comissao = "T") {
        servs.Append();
        servs.FieldByName("NROVENDA").SetAsInteger(1);
        servs.FieldByName("NROITEM").SetAsInteger(servs.RecordCount() + 1);
        servs.FieldByName("CODPRODUTO").SetAsInteger(9);
        servs.FieldByName("QTDE").SetAsFloat(1);
        servs.FieldByName("VALOR").SetAsFloat(valor);
        servs.FieldByName("VALUNIT").SetAsFloat(valor);
        servs.FieldByName("COMISSAO").SetAsString(comissao);
        servs.Post();
    }
    // Leaves the row posted, so it must run before Totalizar, which opens its own edit. It also
    // serves integer fields such as CODCLIENTE and NROMANIFESTO, with whole values passed as
    // doubles.
    void Cabecalho(const std::string& campo, double v) {
        vendas.Edit();
        vendas.FieldByName(campo).SetAsFloat(v);
        vendas.Post();
    }
    void CabecalhoTexto(const std::string& campo, const std::string& v) {
        vendas.Edit();
        vendas.FieldByName(campo).SetAsString(v);
        vendas.Post();
    }
    // Runs in the fixture's transaction, the one qry and fqry also use, so the calculator sees the
    // row at once and no commit is needed.
    void Executar(const std::string& sql) {
        platform::db::Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Switches a feature on by adding its name to the installed modules. It has to come before
    // Totalizar, and the text has to match, accents included, the name the totalling asks for.
    void Modulo(const std::string& m) { Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('" + m + "')"); }
    void Perfil(const std::string& p) {
        Executar("INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('" + p + "', 50)");
    }

    // The calculator: the stand-in engine copies the discount share into the item's whole discount.
    TCalculadoraTotais Calculadora(DataSet& itens, bool fiscal = true, DataSet* servicos = nullptr) {
        // The calculator gets the fixture's header and queries and the item dataset passed in, so
        // a test can swap the in-memory items for a dataset opened on the database. A null
        // servicos means there is no service dataset, which differs from passing an empty one.
        TCalculadoraTotais c{vendas, itens, servicos, banco.dados(), qry, fqry, fiscal, {}, {}, {}, {}};
        // The hooks capture the fixture and read its fields when called, so a change to nfsTrib or
        // regra counts from the next totalling on. The calculator must therefore not outlive the
        // fixture or the item dataset.
        c.CalcNFSTrib = [this] { return nfsTrib; };
        // Records the item on which the dataset stands at the moment of the call, so recalculos
        // shows both which rows were recalculated and in what order. It does no Edit or Post of
        // its own; those are left to the caller.
        c.RecalcularItem = [this, &itens](TImpostoItens&, double perc, std::int32_t tipo) {
            recalculos.push_back(itens.FieldByName("NROITEM").AsInteger());
            percRecalculo = perc;
            tipoRecalculo = tipo;
            // The share field is looked up with FindField and the copy is skipped when the dataset
            // has no such column.
            if (const auto* f = itens.FindField("VALDESCONTO_VENDA"))
                itens.FieldByName("VALDESCONTO_TOT").SetAsFloat(f->AsFloat());
            return 0.0;
        };
        c.RegraServicos = [this] { return regra; };
        return c;
    }

    // Runs one totalling and returns its figures. With pValDesc true the discount follows from the
    // rate in perc; with false it follows from the amount in val, and the rate is derived.
    // recalDesp asks for the expenses to be shared among the items again. The result starts from a
    // new TTotais each time, but whatever was written to the header stays for the next call.
    TTotais Totalizar(DataSet& itens, bool fiscal, double perc, double val, bool pValDesc, bool somaFrete,
                      bool recalDesp, DataSet* servicos = nullptr) {
        TTotais t;
        const TCalculadoraTotais c = Calculadora(itens, fiscal, servicos);
        // CalcularTotais writes to the header, for example the discount rate and the additional
        // notes, so the row has to be in edit around it. If it throws, Post is not reached and the
        // row stays in edit; the classic service invoice test then calls this again, so Edit must
        // accept a row already being edited.
        vendas.Edit();
        CalcularTotais(c, t, perc, val, pValDesc, false, somaFrete, recalDesp, 0);
        vendas.Post();
        return t;
    }

    // Moves the dataset to the item, so a caller that depends on the current row has to check it
    // first. EXPECT is used because GoogleTest's ASSERT macros only work in functions returning
    // void; after a failed Locate the value read belongs to another row and the reported failure
    // is the one to trust.
    double Item(DataSet& d, int nro, const std::string& campo) {
        EXPECT_TRUE(d.Locate("NROITEM", std::int64_t{nro}));
        return d.FieldByName(campo).AsFloat();
    }

    // Declared before the queries on purpose: members are built in this order and destroyed in
    // reverse, so qry and fqry find the database and transaction alive at both ends.
    testsupport::BancoDadosAux banco;
    platform::db::Query qry{banco.tdb.db(), banco.tr};
    platform::db::Query fqry{banco.tdb.db(), banco.tr};
    DataSet vendas{"TbVendas"};
    DataSet prods{"TbVendas_Prods"};
    DataSet servs{"TbVendas_Servs"};
    // Answer given to the calculator's CalcNFSTrib. The service invoice tests turn it on, together
    // with TIPODOC 'S'; the others total without it.
    bool nfsTrib = false;
    // The rule handed over by RegraServicos. A test fills it field by field and may alter it
    // between two totallings.
    TRegraServicos regra;
    std::vector<int> recalculos;
    // Starts at -1, a value no test passes as a rate, so an engine that was never called cannot be
    // mistaken for one called with 0.
    double percRecalculo = -1;
    int tipoRecalculo = -1;
};

TEST_F(TotaisTest, SumsWeightsAndTheDocumentTotal) {
    // Item 1: 2 x 50.00, ICMS 18.00 on 100.00, IPI 5.00, ST 3.00; item 2: 3 x 10.00, ICMS 3.60 on 30.00.
    Itens(prods, {{1, 1, 2, 50, 100, 100, 18, 5, 3}, {2, 2, 3, 10, 30, 30, 3.6}});
    Cabecalho("VALORFRETE", 10);
    Cabecalho("VALDESPOUTRAS", 2);
    // Totalling has to walk all the items, so it must remember the row it was called on and go
    // back to it afterwards.
    ASSERT_TRUE(prods.Locate("NROITEM", std::int64_t{2}));
    const TTotais t = Totalizar(prods, true, 0, 0, true, true, false);
    EXPECT_EQ(prods.FieldByName("NROITEM").AsInteger(), 2) << "the caller's row is kept";
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALPRODS), 130);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.BASEICMS), 130);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALICMS), 21.6);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALIPI), 5);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALICMSSUBST), 3);
    // 130 + IPI 5 + ST 3 + other expenses 2 + freight 10
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 150);
    // receivables: (100 + 5 + 3) + 30 + freight 10
    EXPECT_DOUBLE_EQ(static_cast<double>(t.BASEPARCELA), 148);
    // net 2 x 1.5 + 3 x 0.333 = 3.999; gross 2 x 2 + 3 x 0.5 = 5.5
    EXPECT_NEAR(static_cast<double>(t.PESOLIQUIDO), 3.999, 1e-9);
    EXPECT_NEAR(static_cast<double>(t.PESOBRUTO), 5.5, 1e-9);
    EXPECT_EQ(t.VOLQUANTIDADE, 0) << "no volume rule is on";
    EXPECT_TRUE(recalculos.empty()) << "nothing to apportion";
}

TEST_F(TotaisTest, VolumesCountAFractionOnlyWhenItSurvivesRounding) {
    // Volumes are counted only with this module on; the first test has it off and expects 0.
    Modulo("Faturamentos - Somar volume dos itens");
    // Product 2 has 0.001 volume per unit.
    const struct { double qtde, volumes; } casos[] = {{2004, 2}, {2006, 3}, {2000, 2}};
    // Traced: 2004 x 0.001 = 2.004, which at two decimals is 2.00, so 2 volumes; 2006 gives 2.006,
    // then 2.01, and the surviving fraction counts as a third; 2000 gives exactly 2. The unit
    // price of 1 merely makes the item's value equal its quantity.
    for (const auto& caso : casos) {
        prods.EmptyDataSet();
        Itens(prods, {{1, 2, caso.qtde, 1, caso.qtde}});
        const TTotais t = Totalizar(prods, true, 0, 0, true, true, false);
        EXPECT_EQ(t.VOLQUANTIDADE, caso.volumes) << caso.qtde;
    }
}

TEST_F(TotaisTest, DocumentDiscountByRateOrByValue) {
    // Items 150 and services 50 at 10%: discount 20; the services count undiscounted in the total.
    Itens(prods, {{1, 1, 1, 150, 150}});
    Servico(50);
    // The 20 is 10% of 150 + 50, so it already holds the services' 5. VALSERVICO shows them net,
    // 50 - 5 = 45, but the total has to start from the full 50: using 45 would take those 5 off
    // twice and give 175 instead of 180.
    TTotais t = Totalizar(prods, true, 10, 0, true, true, false, &servs);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALDESCONTO), 20);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALSERVICO), 45);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 150 + 50 - 20);
    // By value: 25 of 200 is 12.5%, written to the header too.
    t = Totalizar(prods, true, 0, 25, false, true, false, &servs);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.PERCDESCONTO), 12.5);
    EXPECT_DOUBLE_EQ(vendas.FieldByName("PERCDESCONTO").AsFloat(), 12.5);
}

TEST_F(TotaisTest, AnEmptyDocumentTotalsItsExpenses) {
    // Other expenses 5 + insurance 3 + freight 7 - discount 4; the rate stays as given (no subtotal).
    Cabecalho("VALDESPOUTRAS", 5);
    Cabecalho("VALORSEGURO", 3);
    Cabecalho("VALORFRETE", 7);
    // The rate is normally the amount over the subtotal, here 4 / 0, so the division must be
    // skipped and the given 2 kept. The discount of 4 still comes off: 5 + 3 + 7 - 4 = 11. The
    // service dataset is passed but has no rows.
    const TTotais t = Totalizar(prods, true, 2, 4, false, true, false, &servs);
    EXPECT_EQ(t.VALPRODS, 0);
    EXPECT_EQ(t.VALSERVICO, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.PERCDESCONTO), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 11);
}

TEST_F(TotaisTest, TheDiscountRemainderGoesToTheFirstItemThatCanTakeIt) {
    // Items in the database, as the remainder is looked for there.
    for (int i = 1; i <= 3; ++i)
        Executar(
            "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE, PRECO, VALTOTAL, CODNATOPER) VALUES "
            "(1, " +
            std::to_string(i) + ", 1, 1, " + (i == 3 ? "33.34" : "33.33") + ", " + (i == 3 ? "33.34" : "33.33") +
            ", '5.102')");
    // Opened on the same transaction as the inserts above, so it sees them, and what the totalling
    // posts goes back to the table where the remainder is looked for. The in-memory prods could
    // not serve here. The third item is 33.34 so that the three add up to exactly 100.00.
    DataSet itens(banco.tdb.db(), banco.tr, "TbVendas_Prods");
    itens.SetSql("SELECT * FROM VENDAS_PRODS WHERE NROVENDA = 1 ORDER BY NROITEM");
    itens.Open();
    // 10.00 on 100.00 is 10%: 3.333, 3.333, 3.334 round to 3.33 each (9.99); -0.01 remains.
    Cabecalho("VALDESCONTO", 10);
    const TTotais t = Totalizar(itens, true, 0, 10, false, true, false);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.PERCDESCONTO), 10);
    EXPECT_DOUBLE_EQ(Item(itens, 1, "VALDESCONTO_VENDA"), 3.34);
    EXPECT_DOUBLE_EQ(Item(itens, 2, "VALDESCONTO_VENDA"), 3.33);
    EXPECT_DOUBLE_EQ(Item(itens, 3, "VALDESCONTO_VENDA"), 3.33);
    // Read from the table, not from the dataset, to prove that the corrected shares were posted
    // and add up to the whole discount: 3.34 + 3.33 + 3.33.
    EXPECT_EQ(banco.valor("SELECT SUM(VALDESCONTO_VENDA) FROM VENDAS_PRODS WHERE NROVENDA = 1"), "10");
    EXPECT_EQ(recalculos, (std::vector<int>{1, 2, 3, 1})) << "every share, then the remainder, is recalculated";
    // The engine receives the document's rate, 10, and not a rate worked back from an item's
    // rounded share.
    EXPECT_DOUBLE_EQ(percRecalculo, 10);
}

TEST_F(TotaisTest, ExpensesAreSharedByValueAndTheRemainderGoesToTheLargestItem) {
    // Freight 10.00 and other expenses 0.10 over three items of 100.00: 3.33 and 0.03 each, the first
    // item takes the remainders (3.34, 0.04). The classic cut and the fiscal rounding agree here.
    for (const bool fiscal : {true, false}) {
        // Both passes run in one fixture, so items, header flag and recorded calls are reset here;
        // otherwise the second pass would total six items and find the first pass's calls in the
        // list.
        prods.EmptyDataSet();
        Itens(prods, {{1, 1, 1, 100, 100}, {2, 1, 1, 100, 100}, {3, 1, 1, 100, 100}});
        Cabecalho("VALORFRETE", 10);
        Cabecalho("VALDESPOUTRAS", 0.10);
        // With 'F' the header's other expenses are shared by value: 0.10 / 3 rounds to 0.03, three
        // times makes 0.09, and the missing 0.01 lifts item 1 to 0.04. With 'T', as in a later
        // test, each item takes its own ordered expense.
        CabecalhoTexto("CALCULOUDESPOUTRAS", "F");
        recalculos.clear();
        Totalizar(prods, fiscal, 0, 0, true, true, true);
        EXPECT_DOUBLE_EQ(Item(prods, 1, "VALORFRETE"), 3.34) << fiscal;
        EXPECT_DOUBLE_EQ(Item(prods, 2, "VALORFRETE"), 3.33) << fiscal;
        EXPECT_DOUBLE_EQ(Item(prods, 3, "VALORFRETE"), 3.33) << fiscal;
        EXPECT_DOUBLE_EQ(Item(prods, 1, "VALDESPOUTRAS"), 0.04) << fiscal;
        EXPECT_DOUBLE_EQ(Item(prods, 3, "VALDESPOUTRAS"), 0.03) << fiscal;
        // Item 1 takes two remainders, freight and other expenses, yet is recalculated only once
        // more: four calls, not five.
        EXPECT_EQ(recalculos, (std::vector<int>{1, 2, 3, 1})) << fiscal;
    }
}

TEST_F(TotaisTest, FiscalSharesLeaveOutReducedAndUntaxedItems) {
    // Item 2 has a base reduction, item 3 no ICMS: items 1 and 4 share 10.00 by 100 / 200.
    Itens(prods, {{1, 1, 1, 100, 100},
                  {2, 1, 1, 100, 100, 0, 0, 0, 0, 18, 10},
                  {3, 1, 1, 100, 100, 0, 0, 0, 0, 0},
                  {4, 1, 1, 100, 100}});
    Cabecalho("VALORFRETE", 10);
    // Only items 1 and 4 enter the divisor, so each gets 10.00 x 100 / 200 = 5.00. Nothing
    // remains, and so no item is recalculated a second time.
    Totalizar(prods, true, 0, 0, true, true, true);
    EXPECT_DOUBLE_EQ(Item(prods, 1, "VALORFRETE"), 5);
    EXPECT_TRUE(prods.Locate("NROITEM", std::int64_t{2}));
    // Null, not zero, shows that the field was never written. The value is read directly because
    // AsFloat, as used by Item, would not show the difference.
    EXPECT_TRUE(prods.FieldByName("VALORFRETE").IsNull());
    EXPECT_DOUBLE_EQ(Item(prods, 4, "VALORFRETE"), 5);
    EXPECT_EQ(recalculos, (std::vector<int>{1, 4})) << "items left out are not recalculated";
}

TEST_F(TotaisTest, OrderedExpensesAndItemFreightStayAsTheyAre) {
    // With this module on, freight belongs to the items: the amounts 1.50 and 3.00 set below must
    // survive even though sharing is asked for.
    Modulo("Fretes");
    Itens(prods, {{1, 1, 1, 100, 100}, {2, 1, 1, 100, 100}});
    for (int i : {1, 2}) {
        ASSERT_TRUE(prods.Locate("NROITEM", std::int64_t{i}));
        prods.Edit();
        prods.FieldByName("VALORFRETE").SetAsFloat(i * 1.5);
        prods.FieldByName("VALDESPOUTRASPED").SetAsFloat(i);
        prods.Post();
    }
    // A figure that must not appear in the result: were the header's freight used, the total would
    // be 200 + 7 + 99 = 306. The other expenses work the other way round: the items take their
    // ordered 1 and 2, while the total counts the header's 7.
    Cabecalho("VALORFRETE", 99);
    Cabecalho("VALDESPOUTRAS", 7);
    CabecalhoTexto("CALCULOUDESPOUTRAS", "T");
    const TTotais t = Totalizar(prods, true, 0, 0, true, true, true);
    EXPECT_DOUBLE_EQ(Item(prods, 1, "VALORFRETE"), 1.5);
    EXPECT_DOUBLE_EQ(Item(prods, 2, "VALORFRETE"), 3);
    EXPECT_DOUBLE_EQ(Item(prods, 1, "VALDESPOUTRAS"), 1);
    EXPECT_DOUBLE_EQ(Item(prods, 2, "VALDESPOUTRAS"), 2);
    // With "Fretes" the items' freight (4.50) replaces the header's in the total: 200 + 7 + 4.50.
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALORFRETE), 4.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 211.5);
}

TEST_F(TotaisTest, SeparatedProductsLeaveTheProductsValueButNotTheTotal) {
    Modulo("Separar Produtos na NF");
    // The nature is the last field of ItemFix, so it is set by name rather than by spelling out
    // every default before it. Nature 5.910 has BASEPRODS and EMITEDUPL both 'F', so the same item
    // stays out of both the products value and the receivables.
    ItemFix bonus{2, 1, 1, 30, 30};
    bonus.natureza = "5.910";
    Itens(prods, {{1, 1, 1, 100, 100}, bonus});
    const TTotais t = Totalizar(prods, true, 0, 0, true, true, false);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALPRODS), 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 130);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.BASEPARCELA), 100) << "the bonus nature issues no receivables";
}

TEST_F(TotaisTest, CommissionByTheBilledValue) {
    Modulo("Comissão Por Faixa Vlr Fat - Vendedores");
    Modulo("Comissões Múltiplas");  // no per-item rates: only the band
    Itens(prods, {{1, 1, 1, 100, 100}, {2, 1, 1, 30, 30}});
    // The band is chosen by the whole billed value, 100 + 30 = 130, and its rate then goes to each
    // item: 3% of 100 is 3.00 and of 30 is 0.90, together 3.90.
    const TTotais t = Totalizar(prods, true, 0, 0, true, true, false);
    // 130 falls in the 0..1000 band of 3%.
    EXPECT_DOUBLE_EQ(static_cast<double>(t.BASECOMISS), 130);
    EXPECT_NEAR(static_cast<double>(t.TOTCOMISS), 3.9, 1e-12);
    EXPECT_DOUBLE_EQ(Item(prods, 1, "VALCOMISS"), 3);
    EXPECT_DOUBLE_EQ(Item(prods, 2, "PERCCOMISS"), 3);
}

TEST_F(TotaisTest, IncomeTaxIsWithheldFromTheThreshold) {
    // Services to a company client, billed by a company outside Simples: 1.5% from 666.67 on, or the
    // header's rate; nothing below, nor for a natural person.
    const struct {
        double valor, percCabecalho;
        int cliente;
        double valIRR;
    } casos[] = {{666.66, 0, 100, 0}, {666.67, 0, 100, 666.67 * 0.015}, {1000, 2, 100, 20}, {1000, 0, 101, 0}};
    // No product items are added, so the total is the service value less the tax. The header's
    // rate and client are written in every pass, since a value left by one case would change the
    // next.
    for (const auto& caso : casos) {
        servs.EmptyDataSet();
        Servico(caso.valor);
        Cabecalho("PERCIRR", caso.percCabecalho);
        Cabecalho("CODCLIENTE", caso.cliente);
        const TTotais t = Totalizar(prods, true, 0, 0, true, true, false, &servs);
        // The tax is not rounded: 666.67 x 0.015 = 10.00005, and the tolerance of 1e-9 would
        // reject 10.00. In the third case the header's 2% takes precedence over 1.5% and gives 20.
        EXPECT_NEAR(static_cast<double>(t.VALIRR), caso.valIRR, 1e-9) << caso.valor;
        EXPECT_NEAR(static_cast<double>(t.VALTOTAL), caso.valor - caso.valIRR, 1e-9) << caso.valor;
        if (caso.valIRR == 0) { EXPECT_EQ(t.BASEIRR, 0) << caso.valor; }
    }
}

TEST_F(TotaisTest, FiscalServiceInvoiceWithholdsByTheRule) {
    // This flag and TIPODOC 'S' lead the fiscal calculator to the service rule in regra.
    nfsTrib = true;
    CabecalhoTexto("TIPODOC", "S");
    Servico(1000);
    regra.Encontrada = true;
    regra.PERCISS = 5;
    regra.RETERPIS = "T";
    regra.PERCPIS = 0.65;
    regra.RETERCSLL = "T";
    regra.PERCCSLL = 1;
    regra.VALORMINIMOCSLL = 5000;  // above the services value: nothing withheld
    // ISS withheld by the client: 5% of 1000 leaves the total, with PIS 6.50.
    regra.RETERISS = "T";
    // Withheld ISS is reported in the _ST fields and the company's own ISS in the plain ones; the
    // side not in use is zero. CSLL would be 10.00, but its minimum of 5000 exceeds the 1000 of
    // services. Total: 1000 - 50 - 6.50 = 943.50.
    TTotais t = Totalizar(prods, true, 0, 0, true, true, false, &servs);
    EXPECT_EQ(t.ISSRETIDO, 1);
    EXPECT_EQ(t.PERCISS, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.BASEISS_ST), 1000);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.PERCISS_ST), 5);
    EXPECT_EQ(t.VALISS, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALISS_ST), 50);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALPIS), 6.5);
    EXPECT_EQ(t.VALCSLL, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 1000 - 50 - 6.5);
    // Not withheld: ISS 50 is the company's and the total keeps it.
    regra.RETERISS = "F";
    t = Totalizar(prods, true, 0, 0, true, true, false, &servs);
    EXPECT_EQ(t.ISSRETIDO, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.PERCISS), 5);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALISS), 50);
    EXPECT_EQ(t.VALISS_ST, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 1000 - 6.5);
    // Services below the ISS minimum get no ISS at all.
    regra.VALORMINIMOISS = 1000.01;
    // The minimum of 1000.01 lies one cent above the services value, so the rate is cleared along
    // with the amount.
    t = Totalizar(prods, true, 0, 0, true, true, false, &servs);
    EXPECT_EQ(t.VALISS, 0);
    EXPECT_EQ(t.PERCISS, 0);
    // No rule for the service.
    regra.Encontrada = false;
    // Last in the test because the exception leaves the header in edit. FAIL returns from the test
    // at once, so reaching it means that no exception came.
    try {
        Totalizar(prods, true, 0, 0, true, true, false, &servs);
        FAIL() << "no rule";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Configuração fiscal não encontrada para esta situação");
    }
}

TEST_F(TotaisTest, ClassicServiceInvoiceNeedsTheCompanysServiceTaxRow) {
    nfsTrib = true;
    CabecalhoTexto("TIPODOC", "S");
    Servico(1000);
    try {
        // With fiscal false the taxes come from the company's EMPRESAS_NFSTRIB row. Without one,
        // the totalling has to stop with this message instead of issuing the invoice with no tax.
        Totalizar(prods, false, 0, 0, true, true, false, &servs);
        FAIL() << "no EMPRESAS_NFSTRIB row";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Configurações de Impostos da NFS-e não localizado!\r\rConfigure corretamente no Cadastro de "
                  "Empresas - Guia NFS Eletrônica - Configuração Tributária");
    }
    Executar(
        "INSERT INTO EMPRESAS_NFSTRIB (NROTRIB, CODEMPRESA, RETERISS, PERCISS, RETERIR, PERCIR) "
        "VALUES (1, 1, 'F', 2, 'T', 1.5)");
    // ISS is 2% of 1000 = 20 and, not being withheld, stays in the total; income tax is 1.5% = 15
    // and is withheld, so 1000 - 15 = 985.
    const TTotais t = Totalizar(prods, false, 0, 0, true, true, false, &servs);
    EXPECT_EQ(t.ISSRETIDO, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALISS), 20);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALIRR), 15);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.VALTOTAL), 985);
}

TEST_F(TotaisTest, TheReturnOfALoadManifestNotesWhatWasSoldLess) {
    Perfil("PerfilNotaDiferencaManifesto");
    // Out on the load: 500.00 of goods (ICMS 90.00 on 500.00); sold from it: 300.00 (ICMS 54.00 on 300.00).
    Executar(
        "INSERT INTO VENDAS (NROVENDA, NRODOCUMENTO, CODNATOPER, VALPRODS, VALTOTAL, BASEICMS, VALICMS) "
        "VALUES (10, 3, '5.904', 500, 500, 500, 90)");
    // The sale points to the load through NROMANIFESTO 3, the load's document number; the load
    // itself is row 10, with NRODOCUMENTO 3. The two numbers and the header's below have to match
    // for the difference to be found.
    Executar(
        "INSERT INTO VENDAS (NROVENDA, NROMANIFESTO, TIPONOTA, VALPRODS, VALTOTAL, BASEICMS, VALICMS) "
        "VALUES (11, 3, 'S', 300, 300, 300, 54)");
    CabecalhoTexto("TIPONOTA", "E");
    Cabecalho("NROMANIFESTO", 3);
    // Contains an earlier note between two other lines. It has to be replaced, not added to, so
    // that totalling the return again does not pile up notes; the text around it is kept and the
    // new note goes to the end.
    CabecalhoTexto("OBSADICIONAIS", "Retorno\rVENDAS A MENOR antiga\rfim");
    // The return brings back 150.00 of the 200.00 left (ICMS 27.00 on 150.00 of the 36.00 on 200.00).
    Itens(prods, {{1, 1, 1, 150, 150, 150, 27}});
    // The figures returned are not needed: the note is written to the header. Goods: 150 - (500 -
    // 300) = -50. ICMS: 27 - (90 - 54) = -9.
    Totalizar(prods, true, 0, 0, true, true, false);
    EXPECT_EQ(vendas.FieldByName("OBSADICIONAIS").AsString(),
              "Retorno\rfim\rVENDAS A MENOR -R$ 50,00 - B ICMS: -R$ 50,00 - V ICMS: -R$ 9,00 - B SUBST: R$ 0,00 - "
              "V SUBST: R$ 0,00 - B IPI: R$ 0,00 - V IPI: R$ 0,00\r");
}

TEST_F(TotaisTest, CommissionOfServicesLosesTheWithholdingsFrom215_05) {
    // The vendor's own rate of 10% applies here. The seeded 3% band plays no part because the
    // module for commission by billed value is off.
    Executar("UPDATE VENDEDORES SET PERCCOMISS = 10 WHERE CODVENDEDOR = 5");
    // Below 215.05 the whole value; from it on the value less 4.65%: 215.05 x 0.9535 = 205.050175.
    for (const auto& [valor, base] : {std::pair{215.04, 215.04}, {215.05, 205.050175}}) {
        servs.EmptyDataSet();
        Servico(valor);
        const TTotais t = Totalizar(prods, true, 0, 0, true, true, false, &servs);
        // The reduced base keeps all its decimals, 205.050175, and so does the commission,
        // 20.5050175; rounding either to cents would fail the tolerance.
        EXPECT_NEAR(static_cast<double>(t.BASECOMISS), base, 1e-9) << valor;
        EXPECT_NEAR(static_cast<double>(t.TOTCOMISS), base / 10, 1e-9) << valor;
    }
}

TEST_F(TotaisTest, CommissionByTheBandOfTheOrdersDifferenceFromTheList) {
    Modulo("Comissão Por Faixa Desc Tot. Ped. Grp/Vend");
    Executar("INSERT INTO GRUPO_VENDEDORES (CODGRUPOVEND, DESCRICAO) VALUES (1, 'Equipe')");
    Executar("UPDATE VENDEDORES SET CODGRUPOVEND = 1 WHERE CODVENDEDOR = 5");
    // Sold above the list (no list price: the whole price is surcharge): the surcharge band of 4%.
    Executar(
        "INSERT INTO GRUPO_VENDEDORES_COMISS (CODGRUPOVEND, NROFAIXA, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, "
        "PERCCOMISS) VALUES (1, 1, 'A', 0, 0, 4)");
    Executar(
        "INSERT INTO GRUPO_VENDEDORES_COMISS (CODGRUPOVEND, NROFAIXA, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, "
        "PERCCOMISS) VALUES (1, 2, 'D', 0, 0, 9)");
    // The same sale is held twice: in the database tables here and in the in-memory items below,
    // from which the totals are summed. Quantities and values have to be kept equal in both when
    // the figures change.
    Executar("INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, VALPRODS, VALDESCONTO) VALUES (1, 1, 5, 100, 0)");
    Executar(
        "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE, PRECO, VALTOTAL) VALUES (1, 1, 1, 1, 100, 100)");
    Itens(prods, {{1, 1, 1, 100, 100}});
    // Both bands run from 0 to 0, so the type decides: the surcharge takes 'A' at 4%, giving 4.00,
    // where the discount band 'D' would give 9.00.
    const TTotais t = Totalizar(prods, true, 0, 0, true, true, false);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.BASECOMISS), 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.TOTCOMISS), 4);
}

}  // namespace
