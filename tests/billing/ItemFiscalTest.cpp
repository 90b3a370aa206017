// The rule-driven item engine (CalculaItem of the fiscal calculator) and the
// storage of an item's taxes (RecalcularItem), case by case with the
// arithmetic in each case, over a real embedded database.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "billing/UCalculoFiscal.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;

// Rows that the tests lean on by value. Client 100 sits in the company's own state, the product
// cost of 10 feeds the cost-based ST case, and nature 5.102 refuses typed taxes while 5.949 allows
// them. The module row switches on the discount taken from the undiscounted price, so it is active
// in each test of this fixture.
constexpr const char* kCadastros = R"(
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('SP', 18);
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('RJ', 20);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (10, 'São Paulo', 'SP', 1058);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (20, 'Rio de Janeiro', 'RJ', 1058);
    UPDATE EMPRESAS SET CODCIDADE = 10, ENQUADRAMENTO = 3 WHERE CODEMPRESA = 1;
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE) VALUES (100, 'Cliente', 10);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE) VALUES (101, 'Cliente do Rio', 20);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, PRECOCUSTO) VALUES (1, 'Produto', 10);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, PERMITIR_DIG_IMPOST) VALUES ('5.102', 'Venda', 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, PERMITIR_DIG_IMPOST) VALUES ('5.949', 'Digitada', 'T');
    INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Preço Mínimo');
)";

// Columns that the fixture and the totals test both create as Bigint with scale -4, that is, with
// four decimals. A value with more digits is rounded when stored: 1.234567 reads back as 1.2346.
const char* const kCamposNumericos[] = {
    "QTDE", "PRECO", "PRECO_S_DESC", "VALTOTAL", "VALDESCONTO", "VALORFRETE", "VALDESPOUTRAS", "VALORSEGURO",
    "PERCICMS", "PERCIPI", "PERC_ST", "PERCICMS_ST", "PERCREDUCAO", "PERCREDUCAO_ST", "PERCDIFERIMENTO", "MOT_DES_ICMS",
    "PERCPIS", "VALPERCPIS", "PERCCOFINS", "VALPERCCOFINS", "VALICMS", "PERCICMSEFET", "PERCREDEFET", "VALICMSSUBSTPED",
    "VALFCPSTPED", "SUBST_PERC", "SUBST_PERC_COM", "SUBST_PERC_COM_IMPROT", "SUBST_PERC_RED_ST", "SUBST_PERC_RED_BASE",
    "SUBST_PERC_ST_ORIG",
    // written by RecalcularItem
    "BASEICMS", "BASEICMSSUBST", "VALICMSSUBST", "BASEIPI", "VALIPI", "ISENTASICMS", "OUTRASICMS", "ISENTASIPI",
    "OUTRASIPI", "BASEPIS", "QTDEBASEPIS", "VALPIS", "BASECOFINS", "QTDEBASECOFINS", "VALCOFINS", "VALDESCONTO_TOT",
    "VALICMSOPER", "VALICMSDIFER"};

// One row of a table-driven test, filled by position, so a new member belongs at the end with a
// default; anywhere else it would shift the existing initialisers. The last three members have
// defaults, and a case names them only when it differs.
struct Caso {
    const char* nome;
    std::map<std::string, double> item;  // over QTDE 10, PRECO 10, VALTOTAL 100
    // May be left empty with {}; Calcular then runs the engine with a default-constructed rule,
    // which is how cases show results that need nothing from the rule.
    std::function<void(TConfigOper&)> regra;
    // Must be set for cases that go through Rodar, which calls it unconditionally; an empty
    // std::function would throw std::bad_function_call. Cases handed straight to Calcular can
    // leave it empty.
    std::function<void(const TImpostoItens&)> conferir;
    std::string sitTrib = "000";
    std::string natureza = "5.102";
    double percDesconto = 0;
};

// Holds one calculator with the sale header and item table it works on. The calculator and both
// datasets live for the whole test, so a change made to the client, the company or the header
// stays in force for the later cases of that test; only the item row, the rule and the result are
// renewed for each case.
class ItemFiscalTest : public ::testing::Test {
protected:
    // The seed script runs while banco is being constructed, before the calculator exists. The
    // calculator is in turn built before this body defines any column, so the datasets take their
    // shape only here, ahead of the first calculation.
    ItemFiscalTest() : banco(kCadastros) {
        vendas.DefineFields({{"NROVENDA", FieldType::Integer},
                             {"CODCLIENTE", FieldType::Integer},
                             {"CODEMPRESA", FieldType::Smallint},
                             {"CODNATOPER", FieldType::Varchar, 0, 10},
                             {"TIPODOC", FieldType::Char, 0, 1},
                             {"PERCDESCONTO", FieldType::Bigint, -4},
                             {"DATA", FieldType::Timestamp}});
        vendas.CreateDataSet();
        vendas.Append();
        vendas.FieldByName("NROVENDA").SetAsInteger(1);
        vendas.FieldByName("CODCLIENTE").SetAsInteger(100);
        vendas.FieldByName("CODEMPRESA").SetAsInteger(1);
        vendas.FieldByName("CODNATOPER").SetAsString("5.102");
        vendas.FieldByName("TIPODOC").SetAsString("E");
        // The year matters: the sharing of inter-state ICMS depends on the date of the sale, and
        // 2024 gives the destination state the whole difference.
        vendas.FieldByName("DATA").SetAsDateTime(platform::makeTimestamp(2024, 6, 15));
        vendas.Post();
        // clang-format off
        std::vector<platform::db::FieldDef> campos = {{"NROVENDA", FieldType::Integer},
                                                       {"NROITEM", FieldType::Integer},
                                                       {"CODPRODUTO", FieldType::Integer},
                                                       {"CODNATOPER", FieldType::Varchar, 0, 10},
                                                       {"SITTRIB", FieldType::Varchar, 0, 4},
                                                       {"SUBST_GERADA", FieldType::Char, 0, 1},
                                                       {"SUBST_CODINCISO", FieldType::Smallint}};
        // clang-format on
        for (const char* c : kCamposNumericos) campos.push_back({c, FieldType::Bigint, -4});
        prods.DefineFields(campos);
        prods.CreateDataSet();
        // Client and company data are put straight into the calculator's public members. Tests
        // that need a final consumer, another tax option or a credit rate change these members
        // before they run their cases.
        calc.qwDadosCliente.CODCLIENTE = 100;
        calc.qwDadosCliente.UF = "SP";
        calc.qwDadosEmpresa.OPCAO_TRIBUTARIA = 3;
        calc.qwDadosEmpresa.ENQUADRAMENTO = TEnquadramento::tePresumido;
    }

    // Replaces the item row with a single new one. There is no Post, so the row stays in insert
    // state while the engine reads it and while RecalcularItem writes to it.
    void Item(const Caso& c) {
        prods.EmptyDataSet();
        prods.Append();
        prods.FieldByName("NROVENDA").SetAsInteger(1);
        prods.FieldByName("NROITEM").SetAsInteger(1);
        prods.FieldByName("CODPRODUTO").SetAsInteger(1);
        prods.FieldByName("CODNATOPER").SetAsString(c.natureza);
        prods.FieldByName("SITTRIB").SetAsString(c.sitTrib);
        // The case's values are laid over these defaults. VALTOTAL is not derived from QTDE and
        // PRECO, so a case that changes one has to keep the three consistent: price 82 for one
        // unit needs QTDE 1, PRECO 82 and VALTOTAL 82, while 5 units at the default price need
        // only QTDE 5 and VALTOTAL 50.
        std::map<std::string, double> valores = {{"QTDE", 10}, {"PRECO", 10}, {"VALTOTAL", 100}};
        for (const auto& [k, v] : c.item) valores[k] = v;
        for (const auto& [k, v] : valores) prods.FieldByName(k).SetAsFloat(v);
    }

    // Writes the item row first, because the engine takes the item from prods and not from an
    // argument, then builds the rule and returns a fresh result. Exceptions from the engine pass
    // through, which the error tests rely on.
    TImpostoItens Calcular(const Caso& c) {
        Item(c);
        TConfigOper regra;
        if (c.regra) c.regra(regra);
        TImpostoItens r;
        // The document discount goes in as an argument and is not stored on the item row.
        calc.CalculaItem(r, regra, c.percDesconto, &qry, false, 0, 0, true);
        return r;
    }

    // Runs the cases in order on the same calculator. The trace puts the case name in each failure
    // message, and a failed EXPECT does not stop the cases after it; an exception does.
    void Rodar(const std::vector<Caso>& casos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            c.conferir(Calcular(c));
        }
    }

    // Uses the same transaction as the calculator, so rows inserted here are visible to the engine
    // without a commit.
    void Executar(const std::string& sql) {
        platform::db::Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }

    // Declaration order is construction order: the members below take the database and transaction
    // from banco in their initialisers, so it has to come first. Destruction runs in reverse, so
    // the calculator goes before the datasets and the database it was given.
    testsupport::BancoDadosAux banco;
    platform::db::Query qry{banco.tdb.db(), banco.tr};
    DataSet vendas{"TbVendas"};
    DataSet prods{"TbVendas_Prods"};
    TCalculoFiscal calc{banco.tdb.db(), banco.tr, banco.dados(), vendas, prods, nullptr, TSender::seVendas};
};

// Narrows a result to double before it is compared. A long double 14.4 is not equal to the double
// literal 14.4, but after rounding to double the two agree within the few units in the last place
// that EXPECT_DOUBLE_EQ allows. Zeros are exact, so they are compared with EXPECT_EQ and without
// this step.
double d(long double v) { return static_cast<double>(v); }

// The rate is given twice, on the item row and in the rule. The second case sets only the item's
// and gets no ICMS, so both have to be filled for a case to yield a tax.
TEST_F(ItemFiscalTest, ICMS) {
    const auto icms18 = [](TConfigOper& r) { r.ICMS_PERCICMS = 18; };
    Rodar({
        {"20% reduction: base 0.80 x 100 = 80.00, ICMS 18% = 14.40, 20.00 in the outras column",
         {{"PERCICMS", 18}, {"PERCREDUCAO", 20}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             // Chooses the book column for the part of the value left out of the base: "O" sends
             // the 20.00 to outras, and "I", used with the same item in a later case, sends it to
             // isentas.
             r.ICMS_OPERACAOICMS = "O";
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEICMS), 80);
             EXPECT_DOUBLE_EQ(d(i.VALICMS), 14.4);
             EXPECT_DOUBLE_EQ(d(i.OUTRASICMS), 20);
             EXPECT_EQ(i.ISENTASICMS, 0);
             EXPECT_DOUBLE_EQ(d(i.OUTRASIPI), 100) << "no IPI: the goods in the outras column";
         }},
        {"a rule without ICMS rate computes no ICMS, whatever the item carries",
         {{"PERCICMS", 18}},
         {},
         [](const TImpostoItens& i) {
             // Base and tax are both zero: without the rule's rate the base is not filled in
             // either.
             EXPECT_EQ(i.BASEICMS, 0);
             EXPECT_EQ(i.VALICMS, 0);
         }},
        {"exempt remainder: 100 - 80 in the isentas column",
         {{"PERCICMS", 18}, {"PERCREDUCAO", 20}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             r.ICMS_OPERACAOICMS = "I";
         },
         [](const TImpostoItens& i) { EXPECT_DOUBLE_EQ(d(i.ISENTASICMS), 20); }},
        {"freight and expenses enter the base: 100 + 5 + 2 = 107, ICMS 19.26",
         {{"PERCICMS", 18}, {"VALORFRETE", 5}, {"VALDESPOUTRAS", 2}},
         icms18,
         [](const TImpostoItens& i) {
             // Freight and expenses are added with no flag in the rule: 100 + 5 + 2 = 107, and 18%
             // of 107 is 19.26.
             EXPECT_DOUBLE_EQ(d(i.BASEICMS), 107);
             EXPECT_DOUBLE_EQ(d(i.VALICMS), 19.26);
         }},
        {"ICMS inside its own base: 82.00 / 0.82 = 100.00, ICMS 18.00",
         {{"PERCICMS", 18}, {"QTDE", 1}, {"PRECO", 82}, {"VALTOTAL", 82}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             // Switches to the grossed-up base: the value is divided by one minus the rate, 82 /
             // (1 - 0.18) = 100, so the tax of 18 is contained in the base it is computed on.
             r.ICMS_CODINCISO_ICMS = 1;
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEICMS), 100);
             EXPECT_DOUBLE_EQ(d(i.VALICMS), 18);
         }},
        {"a rule with an MVA shows the whole value as base while the ICMS stays on the reduced one",
         {{"PERCICMS", 18}, {"PERCREDUCAO", 50}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             // With a markup in the rule, the base shown and the base taxed part ways: 100.00 is
             // reported, yet the tax is 18% of the halved 50.00. VALICMS therefore cannot be
             // recomputed from BASEICMS in this case.
             r.ICMS_PERCMVA = 30;
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEICMS), 100);
             EXPECT_DOUBLE_EQ(d(i.VALICMS), 9);
         }},
    });
}

// Covers the deferred share of the ICMS, the percentage discount of the document, and the discount
// found by comparing the item's price with its undiscounted price.
TEST_F(ItemFiscalTest, DeferralAndDiscounts) {
    const auto icms = [](TConfigOper& r) { r.ICMS_PERCICMS = 10; };
    Caso diferido{"CST 51 at 33.33%: 100.00 of operation, 33.33 deferred, 66.67 due",
                  {{"PERCICMS", 10}, {"PRECO", 100}, {"VALTOTAL", 1000}, {"PERCDIFERIMENTO", 33.33}},
                  icms,
                  [](const TImpostoItens& i) {
                      // 10% of 1000.00 is 100.00 for the operation; 33.33% of that is deferred,
                      // and the amount due is the remainder, 100.00 - 33.33 = 66.67, so the two
                      // parts add up to the whole.
                      EXPECT_DOUBLE_EQ(d(i.VALICMSOPER), 100);
                      EXPECT_DOUBLE_EQ(d(i.VALICMSDIFER), 33.33);
                      EXPECT_DOUBLE_EQ(d(i.VALICMS), 66.67);
                  },
                  "051"};
    Caso simples = diferido;
    simples.nome = "a 4-character situation \"0051\" is not deferred";
    // The item still carries PERCDIFERIMENTO 33.33, so the situation code alone decides. With four
    // characters the full 100.00 is due and nothing is deferred.
    simples.sitTrib = "0051";
    simples.conferir = [](const TImpostoItens& i) {
        EXPECT_DOUBLE_EQ(d(i.VALICMS), 100);
        EXPECT_EQ(i.VALICMSDIFER, 0);
    };
    Caso desconto{"10% document discount: gross 90.00, discount 10.00, ICMS 10% of 90 = 9.00",
                  {{"PERCICMS", 10}},
                  icms,
                  [](const TImpostoItens& i) {
                      // The discount comes off before the tax: 10% of 100.00 leaves 90.00 as the
                      // base, and 10% of that is 9.00.
                      EXPECT_DOUBLE_EQ(d(i.VALDESCONTO_TOT), 10);
                      EXPECT_DOUBLE_EQ(d(i.BASEICMS), 90);
                      EXPECT_DOUBLE_EQ(d(i.VALICMS), 9);
                  }};
    // Assigned by name because percDesconto is the last member; filling it by position would mean
    // spelling out the situation and the nature as well.
    desconto.percDesconto = 10;
    Rodar({diferido, simples, desconto});

    // "Produtos - Preço Mínimo" is on in this installation.
    Rodar({{"sold below the undiscounted price: 3 x 10.00 - 3 x 9.00 = 3.00",
            {{"QTDE", 3}, {"PRECO", 9}, {"PRECO_S_DESC", 10}, {"VALTOTAL", 27}},
            {},
            [](const TImpostoItens& i) {
                // The rule is empty and the document discount is 0, so the 3.00 comes only from
                // the two prices on the item: 3 x (10.00 - 9.00).
                EXPECT_DOUBLE_EQ(d(i.VALDESCONTO), 3);
                EXPECT_DOUBLE_EQ(d(i.VALDESCONTO_TOT), 3);
            }},
           {"at the undiscounted price there is no discount",
            {{"QTDE", 3}, {"PRECO", 10}, {"PRECO_S_DESC", 10}, {"VALTOTAL", 30}},
            {},
            [](const TImpostoItens& i) { EXPECT_EQ(i.VALDESCONTO, 0); }}});
}

TEST_F(ItemFiscalTest, IPIAndPISCOFINS) {
    Rodar({
        {"IPI 10% on 100 + freight 5 = 10.50; IPI in the ICMS base: 100 + 10 + 5 = 115, ICMS 20.70",
         {{"PERCICMS", 18}, {"PERCIPI", 10}, {"VALORFRETE", 5}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             r.IPI_PERCIPI = 10;
             r.IPI_INCIDEFRETEBC = "T";
             // What enters the ICMS base is the IPI on the goods alone, 10.00, and not the full
             // 10.50: the 0.50 due on the freight stays out. Hence 100 + 10 + 5 = 115 and not
             // 115.50, and 18% of 115 is 20.70.
             r.ICMS_IPIINCIDE_BC = "T";
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEIPI), 105);
             EXPECT_DOUBLE_EQ(d(i.VALIPI), 10.5);
             // Taxed goods leave the outras column empty; the first ICMS case, with no IPI, finds
             // the whole 100 there.
             EXPECT_EQ(i.OUTRASIPI, 0);
             EXPECT_DOUBLE_EQ(d(i.BASEICMS), 115);
             EXPECT_DOUBLE_EQ(d(i.VALICMS), 20.7);
         }},
        {"PIS 1.65% and COFINS 7.6% on 100 - ICMS 18 = 82: 1.353 -> 1.35 and 6.232 -> 6.23",
         {{"PERCICMS", 18}, {"PERCPIS", 1.65}, {"PERCCOFINS", 7.6}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             // Takes the item's own ICMS out of the PIS and COFINS bases, so the ICMS has to be
             // known before them. 18% of 100 is 18.00, which leaves 82.00.
             r.ABAT_ICMS_PISCOFINS = "T";
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEPIS), 82);
             // The products have three decimals and are rounded to cents: 82 x 1.65% = 1.353 gives
             // 1.35, and 82 x 7.6% = 6.232 gives 6.23.
             EXPECT_DOUBLE_EQ(d(i.VALPIS), 1.35);
             EXPECT_DOUBLE_EQ(d(i.BASECOFINS), 82);
             EXPECT_DOUBLE_EQ(d(i.VALCOFINS), 6.23);
         }},
        {"PIS per unit: 2.00 on 10 units / 100 = 0.20, no value base",
         {{"VALPERCPIS", 2}},
         {},
         [](const TImpostoItens& i) {
             // A per-unit value replaces the percentage: the base is the quantity, the value base
             // stays zero, and the product is divided by 100, so 10 x 2 / 100 = 0.20.
             EXPECT_DOUBLE_EQ(d(i.QTDEPIS), 10);
             EXPECT_EQ(i.BASEPIS, 0);
             EXPECT_DOUBLE_EQ(d(i.VALPIS), 0.2);
         }},
    });
}

// In the plain cases the ST is the ST rate on the marked-up base less a credit for the item's own
// ICMS. The inciso cases swap in another base or another rule for the result.
TEST_F(ItemFiscalTest, ICMSST) {
    const auto st = [](TConfigOper& r) {
        r.ICMS_PERCICMS = 12;
        r.ICMS_PERCICMSST = 18;
        r.ICMS_PERCCREDITOICMSST = 12;
    };
    Rodar({
        {"MVA 40%: base 1.4 x 100 = 140, ST 18% of 140 - 12% of 100 = 25.20 - 12.00 = 13.20",
         {{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
         st,
         [](const TImpostoItens& i) {
             // PERC_ST is the markup: 100 x 1.40 = 140, 18% of that is 25.20, and the credit of
             // 12% on the unmarked 100 brings it to 13.20.
             EXPECT_DOUBLE_EQ(d(i.BASEICMSSUBST), 140);
             EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 13.2);
             EXPECT_DOUBLE_EQ(d(i.MVA), 40);
         }},
        {"IPI enters the ST base: (100 + 10) x 1.4 = 154, ST 27.72 - 12.00 = 15.72",
         {{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}, {"PERCIPI", 10}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 12;
             r.ICMS_PERCICMSST = 18;
             r.ICMS_PERCCREDITOICMSST = 12;
             // The IPI joins the ST base although the rule does not ask for it in the ICMS base.
             // The credit therefore stays at 12% of 100 while the ST base grows to 110 x 1.4 =
             // 154.
             r.IPI_PERCIPI = 10;
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEICMSSUBST), 154);
             EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 15.72);
         }},
        {"10% ST reduction on the goods: 0.9 x 100 x 1.4 = 126, ST 22.68 - 12.00 = 10.68",
         {{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}, {"PERCREDUCAO_ST", 10}},
         st,
         [](const TImpostoItens& i) {
             // The reduction applies before the markup, 90 x 1.4 = 126, and leaves the credit
             // untouched at 12.00.
             EXPECT_DOUBLE_EQ(d(i.BASEICMSSUBST), 126);
             EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 10.68);
         }},
        {"own ICMS above the ST is kept as its absolute value: 18% of 50 - 12% of 100 = -3.00 -> 3.00",
         {{"PERCICMS", 12}, {"PERC_ST", -50}, {"PERCICMS_ST", 18}},
         st,
         [](const TImpostoItens& i) {
             // A negative markup halves the base: 18% of 50 is 9.00, less 12.00 gives -3.00. The
             // sign is dropped; the result is not cut to zero.
             EXPECT_DOUBLE_EQ(d(i.BASEICMSSUBST), 50);
             EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 3);
         }},
        {"a rule without ST rate gives no ST",
         {{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
         [](TConfigOper& r) { r.ICMS_PERCICMS = 12; },
         [](const TImpostoItens& i) {
             EXPECT_EQ(i.BASEICMSSUBST, 0);
             EXPECT_EQ(i.VALICMSSUBST, 0);
         }},
        {"inciso 3: 1.4 x 5 x cost 10.00 = 70.00, 18% = 12.60 - 18% of own base 50.00 = 3.60",
         {{"PERCICMS", 18}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}, {"QTDE", 5}, {"VALTOTAL", 50}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             r.ICMS_PERCICMSST = 18;
             // The base is built on the product's cost, 10.00 in the seed rows, and not on the
             // sale price. The credit is 18% of the sale's own base: 12.60 - 9.00 = 3.60.
             r.ICMS_CODINCISO = 3;
         },
         [](const TImpostoItens& i) {
             EXPECT_DOUBLE_EQ(d(i.BASEICMSSUBST), 70);
             EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 3.6);
         }},
        {"inciso 3 with own base 65.00: 12.60 - 11.70 = 0.90 is raised to 2% of 70.00 = 1.40",
         {{"PERCICMS", 18}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}, {"QTDE", 5}, {"PRECO", 13}, {"VALTOTAL", 65}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             r.ICMS_PERCICMSST = 18;
             // Only the selling price differs from the case before. The cost-based ST stays at
             // 12.60 while the own ICMS rises to 11.70, and the difference of 0.90 falls below the
             // floor of 2% of the ST base. The 3.60 of the earlier case is above that floor and
             // passes unchanged.
             r.ICMS_CODINCISO = 3;
         },
         [](const TImpostoItens& i) { EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 1.4); }},
        {"inciso 12 even without ST rate: (100 - 18) / 0.82 = 100.00, ST 18.00 - 18.00 = 0",
         {{"PERCICMS", 18}},
         [](TConfigOper& r) {
             r.ICMS_PERCICMS = 18;
             // This inciso does not need the rule's ST rate; it works with PERCICMS_INTRA. The
             // ICMS is taken out and the rest grossed up: (100 - 18) / (1 - 0.18) = 100.
             r.ICMS_CODINCISO = 12;
             r.PERCICMS_INTRA = 18;
         },
         [](const TImpostoItens& i) {
             // The base is the telling check here, since an ST of zero would also result if
             // nothing had been computed.
             EXPECT_DOUBLE_EQ(d(i.BASEICMSSUBST), 100);
             EXPECT_DOUBLE_EQ(d(i.VALICMSSUBST), 0);
         }},
    });
}

// Each case also leaves the inputs checked later missing, so the message shows which check comes
// first: the ICMS base, then the ST rate, then the markup. The rule does have an ST rate of 18, so
// the rate reported as missing is the item's.
TEST_F(ItemFiscalTest, IncisoSevenChecksItsInputsInOrder) {
    const auto regra = [](TConfigOper& r) {
        r.ICMS_PERCICMS = 18;
        r.ICMS_PERCICMSST = 18;
        r.ICMS_CODINCISO = 7;
    };
    const struct {
        std::map<std::string, double> item;
        const char* mensagem;
    } casos[] = {{{{"PERCICMS", 0}, {"PERC_ST", 0}}, "Falta informar a base de icms no Inciso 7 "},
                 {{{"PERCICMS", 18}, {"PERCICMS_ST", 0}}, "Falta informar o % ICMS ST no Inciso 7 "},
                 {{{"PERCICMS", 18}, {"PERCICMS_ST", 18}, {"PERC_ST", 0}}, "Falta informar o % ST no Inciso 7 "}};
    for (const auto& caso : casos) {
        try {
            // Goes to Calcular directly because there is no result to check. Reaching the next
            // statement means nothing was thrown, which is the failure. Messages are compared in
            // full, trailing space included.
            Calcular({"inciso 7", caso.item, regra, {}});
            ADD_FAILURE() << caso.mensagem;
        } catch (const platform::Exception& e) { EXPECT_EQ(std::string(e.what()), caso.mensagem); }
    }
}

// Shares the difference between the internal and inter-state rates between two states, by the year
// of the sale, then checks the refusals. The steps build on each other: the header date and the
// company's tax option changed along the way stay changed to the end.
TEST_F(ItemFiscalTest, SharingOfInterStateICMSWithFinalConsumers) {
    calc.qwDadosCliente.CONSUMIDOR_FINAL = "T";
    calc.qwDadosCliente.CONTRIBUINTE = "N";
    const auto partilha = [](double intra, double inter, double fcp) {
        // Captures by value because the rule function is called after partilha has returned, when
        // its parameters no longer exist.
        return [=](TConfigOper& r) {
            r.ICMS_PERCICMS = inter;
            r.PERCICMS_INTRA = intra;
            r.OUTROS_PERCFCP = fcp;
            r.CALCULAPARTILHA = "T";
        };
    };
    const std::map<std::string, double> item = {{"PERCICMS", 12}};
    // 2024: the destination takes it all: (18 - 12)% of 100 = 6.00, FCP 2% = 2.00.
    Caso caso{"2024",
              item,
              partilha(18, 12, 2),
              [](const TImpostoItens& i) {
                  // The difference of 6 points applies to the full 100.00, and the FCP to the same
                  // base. PERCICMS_INTERPART is the destination's share of the difference, 100% in
                  // this year.
                  EXPECT_DOUBLE_EQ(d(i.BASEICMS_UFDEST), 100);
                  EXPECT_DOUBLE_EQ(d(i.PERCICMS_INTERPART), 100);
                  EXPECT_DOUBLE_EQ(d(i.VALICMS_UFDEST), 6);
                  EXPECT_EQ(i.VALICMS_UFREMET, 0);
                  EXPECT_DOUBLE_EQ(d(i.VALFCP_UFDEST), 2);
                  EXPECT_EQ(i.VALFCP, 0) << "no own FCP beside the destination's";
              },
              "000",
              "6.102"};
    Rodar({caso});
    // 2017: 60% to the destination, 3.60, and 2.40 to the origin.
    vendas.Edit();
    // The item and the rule stay the same; only the header's date moves, so the split of the 6.00
    // into 3.60 and 2.40 comes from the year alone.
    vendas.FieldByName("DATA").SetAsDateTime(platform::makeTimestamp(2017, 3, 1));
    vendas.Post();
    caso.conferir = [](const TImpostoItens& i) {
        EXPECT_DOUBLE_EQ(d(i.VALICMS_UFDEST), 3.6);
        EXPECT_DOUBLE_EQ(d(i.VALICMS_UFREMET), 2.4);
    };
    Rodar({caso});
    // A Simples Nacional company keeps nothing for the origin.
    calc.qwDadosEmpresa.OPCAO_TRIBUTARIA = 1;
    caso.conferir = [](const TImpostoItens& i) { EXPECT_EQ(i.VALICMS_UFREMET, 0); };
    Rodar({caso});

    const struct {
        // The first row has an internal rate of 0, which is reported as not informed even though
        // it also fails to exceed 12. In the second, equal rates leave no difference to share. The
        // third goes just over the FCP limit; the 2% used above is accepted, so the limit itself
        // is allowed.
        double intra, inter, fcp;
        const char* mensagem;
    } erros[] = {{0, 12, 2, "Erro de partilha de ICMS: Alíquota interna do estado de destino não informada"},
                 {12, 12, 2,
                  "Erro de partilha de ICMS: Alíquota interstadual 12% divergente com a alíquota interna do estado de "
                  "destino: 12%"},
                 {18, 12, 2.5, "Erro de partilha de ICMS: Percentual de FCP não esta de acordo com a faixa até 2%"}};
    for (const auto& e : erros) {
        // Only the rule is replaced. The check left over from the previous step is not called,
        // since Calcular ignores conferir.
        caso.regra = partilha(e.intra, e.inter, e.fcp);
        try {
            Calcular(caso);
            ADD_FAILURE() << e.mensagem;
        } catch (const platform::Exception& ex) { EXPECT_EQ(std::string(ex.what()), e.mensagem); }
    }
}

// The first two cases show that the FCP falls on one base or the other: on the ICMS base when
// there is no ST, and on the ST base alone when there is. The last two need no rule at all.
TEST_F(ItemFiscalTest, FCPCreditAndEffectiveICMS) {
    Caso fcp{"own FCP 2% of the ICMS base 100.00",
             {{"PERCICMS", 18}},
             [](TConfigOper& r) {
                 r.ICMS_PERCICMS = 18;
                 r.OUTROS_PERCFCP = 2;
             },
             [](const TImpostoItens& i) {
                 EXPECT_DOUBLE_EQ(d(i.BASEFCP), 100);
                 EXPECT_DOUBLE_EQ(d(i.VALFCP), 2);
                 EXPECT_EQ(i.BASEFCPST, 0);
             }};
    Caso fcpST{"FCP-ST 2% of the ST base 140.00",
               {{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
               [](TConfigOper& r) {
                   r.ICMS_PERCICMS = 12;
                   r.ICMS_PERCICMSST = 18;
                   r.OUTROS_PERCFCP = 2;
               },
               [](const TImpostoItens& i) {
                   EXPECT_DOUBLE_EQ(d(i.BASEFCPST), 140);
                   EXPECT_DOUBLE_EQ(d(i.VALFCPST), 2.8);
                   // With ST present the own FCP is not charged beside it, although the item has
                   // an own ICMS base of 100.00.
                   EXPECT_EQ(i.BASEFCP, 0);
               }};
    Caso credito{"CSOSN 101 at 2.5% of (gross 190 + freight 10) = 5.00",
                 {{"PRECO", 19}, {"VALTOTAL", 190}, {"VALORFRETE", 10}},
                 {},
                 [](const TImpostoItens& i) {
                     // The rate comes from the company's data and not from the item or the rule.
                     // The freight counts: (190 + 10) x 2.5% = 5.00.
                     EXPECT_DOUBLE_EQ(d(i.PERCCREDSN), 2.5);
                     EXPECT_DOUBLE_EQ(d(i.VALICMSCREDSN), 5);
                 },
                 "0101"};
    // Has to be set before Rodar, because the cases built above are calculated only there.
    calc.qwDadosEmpresa.ICMS_PERCCREDITOSIMPLES = 2.5;
    Rodar({fcp, fcpST, credito});

    calc.qwDadosCliente.CONSUMIDOR_FINAL = "T";
    Rodar({{"CST 60 to a final consumer: 10% reduction, 0.9 x 100 x 17% = 15.30",
            {{"PERCICMSEFET", 17}, {"PERCREDEFET", 10}},
            {},
            [](const TImpostoItens& i) {
                // The effective figures come from the item's PERCICMSEFET and PERCREDEFET: 100
                // less 10% is 90, and 17% of 90 is 15.30. The rule is empty, so no ICMS rate is
                // needed for them.
                EXPECT_DOUBLE_EQ(d(i.BASEICMSEFET), 90);
                EXPECT_DOUBLE_EQ(d(i.VALICMSEFET), 15.3);
                EXPECT_DOUBLE_EQ(d(i.PERCICMSEFET), 17);
            },
            "060"}});
}

// Stores the same computed result twice, first under a nature that permits typed taxes and then
// under one that does not, so the differences on the row come from the nature alone.
TEST_F(ItemFiscalTest, RecalcularItemKeepsHandTypedTaxesOfItsNature) {
    // The typed values differ from the computed ones set below, 50 against 100, 9 against 18 and 1
    // against 5, so each check can tell which one survived.
    Item({"", {{"BASEICMS", 50}, {"VALICMS", 9}, {"VALIPI", 1}}, {}, {}});
    bool disparou = false;
    // Attached after Item has filled the row, otherwise writing the starting VALIPI would already
    // trigger it.
    prods.FieldByName("VALIPI").OnChange = [&](platform::db::DataField&) { disparou = true; };
    TImpostoItens w;
    w.VALTOTAL = 100;
    w.BASEICMS = 100;
    w.VALICMS = 18;
    w.VALIPI = 5;
    w.OUTRASICMS = 7;
    w.VALPIS = 1.65;
    w.VALDESCONTO = 1.234567;
    // Comes back to the caller through the adicional argument, also when the typed taxes are kept.
    w.VALICMSINCISO = 2.5;
    double adicional = 0;
    // A nature that lets users type taxes keeps them; the book columns and PIS are still written.
    vendas.Edit();
    // The nature that decides is the header's. The item row keeps its own 5.102 throughout, and
    // the typed taxes are still preserved.
    vendas.FieldByName("CODNATOPER").SetAsString("5.949");
    vendas.Post();
    calc.RecalcularItem(w, adicional);
    EXPECT_DOUBLE_EQ(adicional, 2.5);
    EXPECT_DOUBLE_EQ(prods.FieldByName("BASEICMS").AsFloat(), 50);
    EXPECT_DOUBLE_EQ(prods.FieldByName("VALICMS").AsFloat(), 9);
    EXPECT_DOUBLE_EQ(prods.FieldByName("VALIPI").AsFloat(), 1);
    EXPECT_DOUBLE_EQ(prods.FieldByName("OUTRASICMS").AsFloat(), 7);
    EXPECT_DOUBLE_EQ(prods.FieldByName("VALPIS").AsFloat(), 1.65);
    EXPECT_DOUBLE_EQ(prods.FieldByName("VALDESCONTO").AsFloat(), 1.2346);
    // Any other nature takes the computed values; VALIPI is written without its handler.
    vendas.Edit();
    vendas.FieldByName("CODNATOPER").SetAsString("5.102");
    vendas.Post();
    calc.RecalcularItem(w, adicional);
    EXPECT_DOUBLE_EQ(prods.FieldByName("VALICMS").AsFloat(), 18);
    EXPECT_DOUBLE_EQ(prods.FieldByName("VALIPI").AsFloat(), 5);
    // Covers both calls: VALIPI went from 1 to 5 in the second one, and the handler still did not
    // run.
    EXPECT_FALSE(disparou);
    EXPECT_TRUE(static_cast<bool>(prods.FieldByName("VALIPI").OnChange)) << "the handler is put back";
}

// Follows a document discount through the whole chain: CalculaTotais spreads it over the items,
// each item is taxed by the rule found in the database, and the results are summed in the totals.
TEST_F(ItemFiscalTest, TotalsRecalculateEachItemByItsRule) {
    // One rule for everything: ICMS 18%.
    Executar(
        "INSERT INTO CONFIG_OPERACOES (CODCONFIG, SITUACAO, DATAVALIDADEINI, DATAVALIDADEFIN, CALCULAICMS, "
        "ICMS_PERCICMS, ICMS_CST) VALUES (1, 'A', '2000-01-01', '2999-12-31', 'T', 18, '00')");
    // Fixes the current date, so the run does not depend on the machine's clock.
    banco.dados().SetHoje(platform::makeDate(2024, 6, 15));
    // The fixture's header lacks the discount, freight, expense and total columns, so this test
    // builds its own header and item table and gives them to a calculator of its own.
    DataSet cab{"TbVendas"};
    cab.DefineFields({{"NROVENDA", FieldType::Integer},
                      {"CODCLIENTE", FieldType::Integer},
                      {"CODEMPRESA", FieldType::Smallint},
                      {"CODNATOPER", FieldType::Varchar, 0, 10},
                      {"TIPODOC", FieldType::Char, 0, 1},
                      {"TIPONOTA", FieldType::Char, 0, 1},
                      {"PERCDESCONTO", FieldType::Bigint, -4},
                      {"VALDESCONTO", FieldType::Bigint, -4},
                      {"VALORFRETE", FieldType::Bigint, -4},
                      {"VALDESPOUTRAS", FieldType::Bigint, -4},
                      {"NROMANIFESTO", FieldType::Integer},
                      {"VALTOTAL", FieldType::Bigint, -4},
                      {"DATA", FieldType::Timestamp}});
    cab.CreateDataSet();
    cab.Append();
    cab.FieldByName("NROVENDA").SetAsInteger(1);
    cab.FieldByName("CODCLIENTE").SetAsInteger(100);
    cab.FieldByName("CODEMPRESA").SetAsInteger(1);
    cab.FieldByName("CODNATOPER").SetAsString("5.102");
    cab.FieldByName("TIPODOC").SetAsString("E");
    cab.FieldByName("TIPONOTA").SetAsString("E");
    cab.Post();
    // clang-format off
    std::vector<platform::db::FieldDef> campos = {{"NROVENDA", FieldType::Integer},
                                                   {"NROITEM", FieldType::Integer},
                                                   {"CODPRODUTO", FieldType::Integer},
                                                   {"CODNATOPER", FieldType::Varchar, 0, 10},
                                                   {"SITTRIB", FieldType::Varchar, 0, 4},
                                                   {"SUBST_GERADA", FieldType::Char, 0, 1},
                                                   {"SUBST_CODINCISO", FieldType::Smallint},
                                                   {"CODTIPOOPERACAO", FieldType::Smallint},
                                                   {"VALDESCONTO_VENDA", FieldType::Bigint, -4}};
    // clang-format on
    for (const char* c : kCamposNumericos) campos.push_back({c, FieldType::Bigint, -4});
    DataSet itens{"TbVendas_Prods"};
    itens.DefineFields(campos);
    itens.CreateDataSet();
    for (int i : {1, 2}) {
        itens.Append();
        itens.FieldByName("NROVENDA").SetAsInteger(1);
        itens.FieldByName("NROITEM").SetAsInteger(i);
        itens.FieldByName("CODPRODUTO").SetAsInteger(1);
        itens.FieldByName("CODNATOPER").SetAsString("5.102");
        itens.FieldByName("SITTRIB").SetAsString("000");
        itens.FieldByName("QTDE").SetAsFloat(1);
        // Unequal prices make the spread visible: 10% of 150.00 has to split as 10.00 and 5.00,
        // where equal halves would give 7.50 each.
        itens.FieldByName("PRECO").SetAsFloat(i == 1 ? 100 : 50);
        itens.FieldByName("VALTOTAL").SetAsFloat(i == 1 ? 100 : 50);
        itens.FieldByName("PERCICMS").SetAsFloat(18);
        itens.Post();
    }
    TCalculoFiscal fiscal(banco.tdb.db(), banco.tr, banco.dados(), cab, itens, nullptr, TSender::seVendas);
    TTotais t;
    // The header is put in edit state before the totals are calculated and posted after, both by
    // the caller.
    cab.Edit();
    fiscal.CalculaTotais(t, nullptr, 10, 0, true, false, true, false, 0, nullptr);
    cab.Post();
    // 10% of 150 = 15.00: shares 10.00 and 5.00; ICMS 18% of 90.00 = 16.20 and of 45.00 = 8.10.
    EXPECT_DOUBLE_EQ(d(t.VALDESCONTO), 15);
    // The item cursor may be on another row after the calculation, so the item is looked up again.
    // ASSERT ends the test when it is not found, as the checks below would read the wrong row.
    ASSERT_TRUE(itens.Locate("NROITEM", std::int64_t{1}));
    EXPECT_DOUBLE_EQ(itens.FieldByName("VALDESCONTO_VENDA").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(itens.FieldByName("BASEICMS").AsFloat(), 90);
    EXPECT_DOUBLE_EQ(itens.FieldByName("VALICMS").AsFloat(), 16.2);
    // The test never fills this column, so the "T" was written by the recalculation.
    EXPECT_EQ(itens.FieldByName("SUBST_GERADA").AsString(), "T");
    // The second item is checked through the sums: 90 + 45 = 135 for the base and 16.20 + 8.10 =
    // 24.30 for the ICMS.
    EXPECT_DOUBLE_EQ(d(t.BASEICMS), 135);
    EXPECT_DOUBLE_EQ(d(t.VALICMS), 24.3);
    EXPECT_DOUBLE_EQ(d(t.VALTOTAL), 135);
}

// The ST retained on a sale is worked out from a stored purchase of the same product: purchase
// figures are brought to the sale unit, then shown per unit or multiplied by the quantity sold.
TEST_F(ItemFiscalTest, STRetainedWhenTheGoodsWereBought) {
    // Last purchase: 10 boxes of 12 units (120 units) with ST base 1200.00, ST 216.00 and own ICMS 144.00.
    // A newer purchase returned to the supplier is never the source.
    Executar("UPDATE PRODUTOS SET UN_ALTERN = 'CX', QTDE_CONV = 12 WHERE CODPRODUTO = 1");
    Executar("INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO) VALUES (1, 'Compra')");
    Executar("INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (2, 'Devolução', 'V')");
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODTIPO, EMITEDUPL) VALUES ('1.102', 'Compra', 1, 'T')");
    // Ties nature 5.202 to the return type inserted above; this is what sets the second purchase
    // apart from the first.
    Executar("INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CODTIPO, EMITEDUPL) VALUES ('5.202', 'Devol', 2, 'T')");
    Executar(
        "INSERT INTO COMPRAS (NROCOMPRA, DATA, CODEMPRESA, CODFORNEC, CODNATOPER) VALUES (1, '2024-05-01', 1, 9, '1.102')");
    // A month later than the first purchase and still before the sale, so the date alone would
    // make it the source.
    Executar(
        "INSERT INTO COMPRAS (NROCOMPRA, DATA, CODEMPRESA, CODFORNEC, CODNATOPER) VALUES (2, '2024-06-01', 1, 9, '5.202')");
    // Both purchases have the same quantity and unit and differ in their tax figures. The 9999,
    // 999 and 99 of the return would show up at once as wrong amounts if it were picked.
    for (int c : {1, 2})
        Executar(
            "INSERT INTO COMPRAS_PRODS (NROCOMPRA, NROITEM, CODPRODUTO, UN, QTDE, PRECO, BASEICMSSUBST, "
            "VALICMSSUBST, VALICMS, PERCICMS_ST) VALUES (" +
            std::to_string(c) + ", 1, 1, 'CX', 10, 120, " + (c == 1 ? "1200, 216, 144" : "9999, 999, 99") + ", 18)");
    calc.qwDadosCliente.DESTACARSTRETIDO = "T";
    // Returns a rule that differs only in the flag choosing between per-unit figures and figures
    // for the quantity sold.
    const auto regra = [](const char* unitario) {
        return [=](TConfigOper& r) {
            r.ICMS_RESSARCCOMPLST = 2;
            r.DESTACAR_BASESTRET_UNIT = unitario;
        };
    };
    Rodar({{"per unit: 1200.00 / 120 = 10.00, ST 1.80, own ICMS of the substitute 1.20",
            {{"QTDE", 5}, {"VALTOTAL", 50}},
            regra("T"),
            [](const TImpostoItens& i) {
                // The 120 is 10 boxes x 12 units. All three amounts are divided by it: 1200 / 120
                // = 10.00, 216 / 120 = 1.80 and 144 / 120 = 1.20. The 5 units sold play no part
                // here.
                EXPECT_DOUBLE_EQ(d(i.BASESTRET), 10);
                EXPECT_DOUBLE_EQ(d(i.VALICMSSTRET), 1.8);
                EXPECT_DOUBLE_EQ(d(i.PERCST_RET), 18);
                EXPECT_DOUBLE_EQ(d(i.VALICMSSUBSTITUTO), 1.2);
            },
            "060"},
           {"for the quantity sold: 5 x 10.00 = 50.00, ST 9.00",
            {{"QTDE", 5}, {"VALTOTAL", 50}},
            regra("F"),
            [](const TImpostoItens& i) {
                // The same per-unit amounts times the 5 units sold: 5 x 10.00 = 50.00 and 5 x 1.80
                // = 9.00.
                EXPECT_DOUBLE_EQ(d(i.BASESTRET), 50);
                EXPECT_DOUBLE_EQ(d(i.VALICMSSTRET), 9);
            },
            "060"},
           {"a sale bearing ST itself shows none retained",
            {{"PERC_ST", 10}},
            regra("T"),
            [](const TImpostoItens& i) { EXPECT_EQ(i.BASESTRET, 0); },
            "060"},
           {"nor does a taxed situation",
            {},
            regra("T"),
            [](const TImpostoItens& i) { EXPECT_EQ(i.BASESTRET, 0); },
            "000"}});
}

// The margin is measured against the selling price and not against the cost: 5 / 10 gives 50%,
// where 5 / 5 would give 100%.
TEST_F(ItemFiscalTest, ProfitabilityAgainstTheCostTable) {
    // Cost 5.00 from the table price alone; sold at 10.00: (10 - 5) / 10 = 50%.
    Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Tabela de Custos')");
    Executar("INSERT INTO PROD_CUSTOS (CODPRODUTO, PRECOTABELA) VALUES (1, 5)");
    // Built after the module row is inserted. The fixture's own auxiliary data was created before
    // it, and the fixture's calculator, which uses that one, still finds no profitability at the
    // end of this test.
    quenzo::TDadosAux dados(banco.tdb.db(), banco.tr);
    TCalculoFiscal c{banco.tdb.db(), banco.tr, dados, vendas, prods, nullptr, TSender::seVendas};
    Item({"", {}, {}, {}});
    TConfigOper regra;
    TImpostoItens r;
    c.CalculaItem(r, regra, 0, &qry, false, 0, 0, true);
    EXPECT_DOUBLE_EQ(d(r.RENTABILIDADE), 50);
    // Without the option there is none.
    r = {};
    // Same item, rule and database as before, with the result cleared first so that the zero
    // cannot be hidden by the earlier 50.
    calc.CalculaItem(r, regra, 0, &qry, false, 0, 0, true);
    EXPECT_EQ(r.RENTABILIDADE, 0);
}

}  // namespace
