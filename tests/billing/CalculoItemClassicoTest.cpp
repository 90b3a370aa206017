// The classic item engine against a real database: ICMS, IPI, ICMS-ST by inciso, PIS/COFINS,
// desoneration, Simples Nacional credit, retained ST, inter-state sharing, FCP and effective ICMS.
// Every expected figure is worked out by hand in the case's comment.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "billing/UCalculoFaturamento.h"
#include "platform/core/Exception.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;
using platform::db::Query;

// Company 1 in RS; client 5 a taxpayer in RS, client 8 a non-taxpayer final consumer in SC.
// Product 100 of class 30. Natures: 5.102 computes ICMS and IPI; 6.102 the same between states;
// 5.949 computes nothing. Situations 010 and 060 compute ICMS-ST.
constexpr const char* kCadastro = R"(
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_INTER, PERCICMS_INTRA, PERCFCP) VALUES ('RS', 17, 12, 17, 0);
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_INTER, PERCICMS_INTRA, PERCFCP) VALUES ('SC', 17, 12, 18, 2);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (10, 'Porto Alegre', 'RS');
    INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (20, 'Joinville', 'SC');
    UPDATE EMPRESAS SET CODCIDADE = 10, ENQUADRAMENTO = 3 WHERE CODEMPRESA = 1;
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL) VALUES (5, 'Loja', 10, 'T', 'F');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL) VALUES (8, 'Pessoa', 20, 'F', 'T');
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (30, '10063021');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CODCLASSFISCAL, UN) VALUES (100, 'Arroz', 30, 'UN');
    INSERT INTO NATOPERACAO (CODNATOPER, CALCULAICMS, CALCULAIPI) VALUES ('5.102', 'T', 'T');
    INSERT INTO NATOPERACAO (CODNATOPER, CALCULAICMS, CALCULAIPI) VALUES ('6.102', 'T', 'T');
    INSERT INTO NATOPERACAO (CODNATOPER, CALCULAICMS, CALCULAIPI) VALUES ('5.949', 'F', 'F');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, CALCSUBST) VALUES ('010', 'T');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, CALCSUBST) VALUES ('060', 'T');
    INSERT INTO SIT_TRIB (CODSIT_TRIB, CALCSUBST) VALUES ('070', 'F');
)";

// Fixture with a one-row sale header, a one-row item table and an engine that reads both next to
// the database. A test first adjusts the registers through Executar or the header through Cliente,
// then calls Calcular, which rebuilds the item row and returns its taxes. The engine stays alive
// between calls within one test, so later expectations depend on it noticing registers and header
// fields changed after it was built.
class ItemClassicoTest : public ::testing::Test {
protected:
    // banco must be ready first: it loads the registers that the header and item rows refer to by
    // code. The header starts as sale 1 of company 1 to client 5 under nature 5.102. PERCDESCONTO
    // and LANCOU_IMP_PED are left unset, so a test that needs the order's taxes has to set the
    // flag itself.
    ItemClassicoTest() : banco(kCadastro) {
        venda.DefineFields({{"NROVENDA", FieldType::Integer},
                            {"CODEMPRESA", FieldType::Integer},
                            {"CODCLIENTE", FieldType::Integer},
                            {"CODNATOPER", FieldType::Varchar, 0, 10},
                            {"DATA", FieldType::Date},
                            {"PERCDESCONTO", FieldType::Bigint, -4},
                            {"TIPODOC", FieldType::Varchar, 0, 1},
                            {"LANCOU_IMP_PED", FieldType::Varchar, 0, 1}});
        venda.CreateDataSet();
        venda.Append();
        venda.FieldByName("NROVENDA").SetAsInteger(1);
        venda.FieldByName("CODEMPRESA").SetAsInteger(1);
        venda.FieldByName("CODCLIENTE").SetAsInteger(5);
        venda.FieldByName("CODNATOPER").SetAsString("5.102");
        venda.FieldByName("DATA").SetAsDate(platform::makeDate(2025, 6, 10));
        venda.FieldByName("TIPODOC").SetAsString("E");
        venda.Post();

        // clang-format off
        std::vector<platform::db::FieldDef> campos = {
            {"NROVENDA", FieldType::Integer}, {"NROITEM", FieldType::Integer}, {"CODPRODUTO", FieldType::Integer},
            {"CODCLASSFISCAL", FieldType::Integer}, {"CODNATOPER", FieldType::Varchar, 0, 10},
            {"SITTRIB", FieldType::Varchar, 0, 4}, {"UN", FieldType::Varchar, 0, 6},
            {"COMSUBSTITUICAO", FieldType::Varchar, 0, 1}, {"FRETE_BASE_ICMS", FieldType::Varchar, 0, 1},
            {"COD_BENEF_FISCAL", FieldType::Varchar, 0, 10}};
        // Quantities, prices, rates and amounts share one numeric definition. A name passed to
        // Campos has to be in this list or in the one above, so a test that uses a new item field
        // starts by adding it here.
        for (const char* n : {"QTDE", "PRECO", "PRECO_S_DESC", "VALTOTAL", "VALDESCONTO", "VALORFRETE",
                              "VALDESPOUTRAS", "VALORSEGURO", "PERCICMS", "PERCREDUCAO", "PERCREDUCAO_ST", "PERCIPI",
                              "PERC_ST", "PERCICMS_ST", "SUBST_PERC", "PERCDIFERIMENTO", "PERCPIS", "VALPERCPIS",
                              "PERCCOFINS", "VALPERCCOFINS", "VALICMS", "VALICMSSUBSTPED", "VALFCPSTPED", "PERCFCP"})
            // clang-format on
            campos.push_back({n, FieldType::Bigint, -4});
        campos.push_back({"MOT_DES_ICMS", FieldType::Integer});
        itens.DefineFields(campos);
        itens.CreateDataSet();
    }

    // Runs the statement in banco.tr, the same transaction that the engine is given. That is why
    // the engine sees the change without any commit here.
    void Executar(const std::string& sql) {
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    // Inserts the row that switches an installation option on. The tests that use it call it
    // before their first Calcular, so the row already exists when the engine is built.
    void Modulo(const std::string& nome) {
        Executar("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('" + nome + "')");
    }

    // One item: qtde × preco, nature 5.102, situation 000; ajuste changes it before it is posted.
    TImpostoItens Calcular(double qtde, double preco, const std::function<void(DataSet&)>& ajuste = {},
                           double percDesconto = 0) {
        // Emptying the table first keeps exactly one item in it, so nothing set by an earlier call
        // in the same test carries over. A field that the new ajuste does not mention is back at
        // its default or unset.
        itens.EmptyDataSet();
        itens.Append();
        itens.FieldByName("NROVENDA").SetAsInteger(1);
        itens.FieldByName("NROITEM").SetAsInteger(1);
        itens.FieldByName("CODPRODUTO").SetAsInteger(100);
        itens.FieldByName("CODCLASSFISCAL").SetAsInteger(30);
        itens.FieldByName("CODNATOPER").SetAsString("5.102");
        itens.FieldByName("SITTRIB").SetAsString("000");
        itens.FieldByName("UN").SetAsString("UN");
        itens.FieldByName("QTDE").SetAsFloat(qtde);
        itens.FieldByName("PRECO").SetAsFloat(preco);
        // The total is stored before ajuste runs. An adjustment that changes QTDE or PRECO must
        // therefore set VALTOTAL as well, or the row keeps the product of the two arguments.
        itens.FieldByName("VALTOTAL").SetAsFloat(qtde * preco);
        if (ajuste) ajuste(itens);
        itens.Post();
        // Built on first use, after the test has prepared its registers, and then reused. The
        // later calls in a test thus exercise one engine over changing data, not a fresh one for
        // each item.
        if (!calc_)
            calc_ =
                std::make_unique<TCalculoFaturamento>(banco.tdb.db(), banco.tr, banco.dados(), venda, itens, nullptr);
        TImpostoItens item;
        // The discount percentage goes straight to the engine as an argument; the header's
        // PERCDESCONTO is not touched. The posted item is still the current row of itens at this
        // point.
        calc_->CalculaItem(item, percDesconto, nullptr, false, 0, false);
        return item;
    }
    // Turns the engine's refusal into a string that can be compared. Another exception type is not
    // caught here and fails the test through the framework. When nothing is thrown, the marker
    // text is returned, so a missing error shows up as a plain mismatch. The next Calcular can
    // follow at once, because it empties the item table.
    std::string Falha(double qtde, double preco, const std::function<void(DataSet&)>& ajuste) {
        try {
            Calcular(qtde, preco, ajuste);
        } catch (const platform::Exception& e) { return e.what(); }
        return "<sem exceção>";
    }
    // Changes the client and nature of the header alone. The item keeps nature 5.102 unless its
    // adjustment sets CODNATOPER too, which is why the inter-state tests give 6.102 in both
    // places.
    void Cliente(int codigo, const char* natureza) {
        venda.Edit();
        venda.FieldByName("CODCLIENTE").SetAsInteger(codigo);
        venda.FieldByName("CODNATOPER").SetAsString(natureza);
        venda.Post();
    }
    // Builds an adjustment for Calcular. Numbers are written before texts, so a field named in
    // both lists would end up with the text.
    static std::function<void(DataSet&)> Campos(std::vector<std::pair<const char*, double>> numeros,
                                                std::vector<std::pair<const char*, const char*>> textos = {}) {
        // The lists are captured by value, so the returned function outlives this call and can be
        // stored and applied several times. The names and texts inside remain bare pointers: they
        // have to outlive the function too, as string literals do.
        return [=](DataSet& ds) {
            for (const auto& [n, v] : numeros) ds.FieldByName(n).SetAsFloat(v);
            for (const auto& [n, v] : textos) ds.FieldByName(n).SetAsString(v);
        };
    }

    testsupport::BancoDadosAux banco;
    DataSet venda{"TbVendas"};
    DataSet itens{"TbVendas_Prods"};

private:
    // Declared last, so it is destroyed first, while the database and the two tables it was built
    // from still exist. Moving it above them would reverse that order.
    std::unique_ptr<TCalculoFaturamento> calc_;
};

// The tolerance is far below a cent, so an amount rounded the wrong way fails: 3.01 does not pass
// for 3.00. As a macro it reports the line of the test that used it.
#define EXPECT_MONEY(a, b) EXPECT_NEAR(static_cast<double>(a), (b), 0.00001)

// ---- ICMS and the document discount
TEST_F(ItemClassicoTest, DocumentDiscountReducesTheItemValue) {
    // 1 × 100.00 less 10 %: Bruto 90.00, discount 10.00; ICMS 18 % of 90.00 = 16.20.
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCICMS", 18}}), 10);
    // The discount is a deduction and not untaxed value: the 10.00 must appear in VALDESCONTO_TOT
    // and in neither the outras nor the isentas column, whose sum is checked as zero below.
    EXPECT_MONEY(i.VALDESCONTO_TOT, 10.00);
    EXPECT_MONEY(i.BASEICMS, 90.00);
    EXPECT_MONEY(i.VALICMS, 16.20);
    EXPECT_MONEY(i.OUTRASICMS + i.ISENTASICMS, 0);
}

TEST_F(ItemClassicoTest, ConsumerDocumentsRoundThePriceFirst) {
    venda.Edit();
    venda.FieldByName("TIPODOC").SetAsString("C");
    venda.Post();
    // 3 × 1.005: the ABNT rule keeps the even digit, 1.00, so 3.00; 3 × 1.015 = 3 × 1.02 = 3.06.
    EXPECT_MONEY(Calcular(3, 1.005).VALTOTAL, 3.00);
    EXPECT_MONEY(Calcular(3, 1.015).VALTOTAL, 3.06);
}

TEST_F(ItemClassicoTest, BaseReductionFreightAndExpenses) {
    // clang-format off
    // 100.00 reduced 10 % = 90.00 + freight 10.00 (expenses stay out): base 100.00, ICMS 12 % = 12.00;
    // the untaxed 10.00 + 10.00 + 5.00 go to the exempt column (CST 20 is not an "outras" code).
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCICMS", 12}, {"PERCREDUCAO", 10}, {"VALORFRETE", 10},
                                                     {"VALDESPOUTRAS", 5}},
                                                    {{"SITTRIB", "020"}}));
    // clang-format on
    EXPECT_MONEY(i.BASEICMS, 100.00);
    EXPECT_MONEY(i.VALICMS, 12.00);
    EXPECT_MONEY(i.ISENTASICMS, 25.00);
    // The nature is changed after the engine has already computed an item with it. The second
    // figure is reached only if the flag is read again: with the old setting the base would stay
    // 100.00 and the ICMS 12.00. This item also falls back to situation 000, as no text is passed.
    Executar("UPDATE NATOPERACAO SET SOMADESP_BASEICMS = 'T' WHERE CODNATOPER = '5.102'");
    // Expenses in the base: 90 + 10 + 5 = 105.00, ICMS 12.60.
    EXPECT_MONEY(
        Calcular(1, 100, Campos({{"PERCICMS", 12}, {"PERCREDUCAO", 10}, {"VALORFRETE", 10}, {"VALDESPOUTRAS", 5}}))
            .VALICMS,
        12.60);
}

TEST_F(ItemClassicoTest, UntaxedValueGoesToOutrasOrIsentasBySituation) {
    // Nature without ICMS: 100.00 + freight 10.00 + expenses 5.00 = 115.00 untaxed.
    Executar("UPDATE NATOPERACAO SET CALCULAICMS = 'F'");
    // Keeps the amounts identical and varies the situation alone, so the move of 115.00 from one
    // column to the other can come from nothing but the code 041 or 040.
    const auto ajuste = [](const char* sit) {
        return Campos({{"PERCICMS", 18}, {"VALORFRETE", 10}, {"VALDESPOUTRAS", 5}}, {{"SITTRIB", sit}});
    };
    const TImpostoItens i41 = Calcular(1, 100, ajuste("041"));
    EXPECT_MONEY(i41.OUTRASICMS, 115.00);
    EXPECT_MONEY(i41.ISENTASICMS, 0);
    // The item still carries a rate of 18 %, so the zero base shows that the nature's setting
    // decides and not the rate.
    EXPECT_MONEY(i41.BASEICMS, 0);
    const TImpostoItens i40 = Calcular(1, 100, ajuste("040"));
    EXPECT_MONEY(i40.ISENTASICMS, 115.00);
    EXPECT_MONEY(i40.OUTRASICMS, 0);
}

// Here the tax is part of its own base, hence the division by 1 - 0.18. Had the 20 % reduction
// been applied as well, the base would be 80.00 / 0.82 = 97.56, so the expected 121.95 proves that
// it was skipped.
TEST_F(ItemClassicoTest, IncisoOneGrossesTheBaseUpAndIgnoresTheReduction) {
    Executar("INSERT INTO CF_ICMS (CODCLASSFISCAL, PERCICMS, CODINCISO) VALUES (30, 18, 1)");
    // 100.00 / 0.82 = 121.951...: base 121.95; ICMS 18 % of 121.951 = 21.95.
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCICMS", 18}, {"PERCREDUCAO", 20}}));
    EXPECT_MONEY(i.BASEICMS, 121.95);
    EXPECT_MONEY(i.VALICMS, 21.95);
}

TEST_F(ItemClassicoTest, DeferredItemSplitsTheICMS) {
    // CST 51, 18 % of 100.00 = 18.00 of the operation; 33.33 % of it deferred = 5.9994 -> 6.00; due 12.00.
    const TImpostoItens i =
        Calcular(1, 100, Campos({{"PERCICMS", 18}, {"PERCDIFERIMENTO", 33.33}}, {{"SITTRIB", "051"}}));
    // The three amounts must fit together: operation less deferred equals due, 18.00 - 6.00 =
    // 12.00. The percentage applies to the tax and not to the base, and VALICMS holds the part
    // that is due now.
    EXPECT_MONEY(i.VALICMSOPER, 18.00);
    EXPECT_MONEY(i.VALICMSDIFER, 6.00);
    EXPECT_MONEY(i.VALICMS, 12.00);
}

// After this step VALICMS can no longer be derived from BASEICMS and the rate: 12 % of the
// restored 100.00 would be 12.00, while the stored value stays at the 10.80 worked out on the
// reduced base. Code that recomputes one from the other would break this case.
TEST_F(ItemClassicoTest, RateReductionRestoresTheWholeBaseButNotTheValue) {
    Executar("INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS, PERCREDALIQUOTA) VALUES (100, 12, 30)");
    // Step 2: 100.00 reduced 10 % = 90.00, ICMS 12 % = 10.80; the rate-reduction step puts back 100.00.
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCICMS", 12}, {"PERCREDUCAO", 10}}));
    EXPECT_MONEY(i.BASEICMS, 100.00);
    EXPECT_MONEY(i.VALICMS, 10.80);
}

// ---- IPI
TEST_F(ItemClassicoTest, IPIOnTheValueAndFreight) {
    // Without this flag the freight is no part of what is tested here: the goods alone would give
    // a base of 100.00 and an IPI of 10.00. The statement has no WHERE clause, so it covers the
    // natures of both items below.
    Executar("UPDATE NATOPERACAO SET INCIDEFRETEIPI = 'T'");
    // 2 × 50.00 = 100.00 + freight 10.00 = 110.00 at 10 %: 11.00.
    const TImpostoItens i = Calcular(2, 50, Campos({{"PERCIPI", 10}, {"VALORFRETE", 10}}));
    EXPECT_MONEY(i.BASEIPI, 110.00);
    EXPECT_MONEY(i.VALIPI, 11.00);
    EXPECT_MONEY(i.OUTRASIPI, 0);
    // A nature without IPI puts the item value in the "outras" column.
    const TImpostoItens sem = Calcular(2, 50, Campos({{"PERCIPI", 10}}, {{"CODNATOPER", "5.949"}}));
    // The header still says 5.102, which computes IPI. The zero therefore shows that the nature on
    // the item row decides, even though the item has a 10 % rate.
    EXPECT_MONEY(sem.VALIPI, 0);
    EXPECT_MONEY(sem.OUTRASIPI, 100.00);
}

TEST_F(ItemClassicoTest, IPIEntersTheICMSBaseOfAFinalConsumer) {
    // Two settings meet in this case: the nature lets IPI into the ICMS base, and client 5,
    // registered as no final consumer, is turned into one. With the IPI left out the ICMS would be
    // 17 % of 100.00 = 17.00.
    Executar("UPDATE NATOPERACAO SET IPISOBREICMS = 'T'");
    Executar("UPDATE CLIENTES SET CONSUM_FINAL = 'T' WHERE CODCLIENTE = 5");
    // 10 % IPI of 100.00 = 10.00 into the base: 110.00 at 17 % = 18.70.
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCIPI", 10}, {"PERCICMS", 17}}));
    EXPECT_MONEY(i.BASEICMS, 110.00);
    EXPECT_MONEY(i.VALICMS, 18.70);
}

// ---- ICMS-ST
TEST_F(ItemClassicoTest, StandardSTValue) {
    // 10 × 10.00 = 100.00; ST base 100.00 × 1.40 = 140.00; 18 % of it = 25.20 less the own 12 % of
    // 100.00 = 12.00: 13.20.
    const TImpostoItens i = Calcular(10, 10,
                                     Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
                                            {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}}));
    EXPECT_MONEY(i.BASEICMSSUBST, 140.00);
    EXPECT_MONEY(i.VALICMSSUBST, 13.20);
    // A negative value is stored as its absolute value: margin 0 and ST 7 %: 7.00 - 12.00 -> 5.00.
    const TImpostoItens neg = Calcular(
        10, 10, Campos({{"PERCICMS", 12}, {"PERCICMS_ST", 7}}, {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}}));
    // The raw result is 7 % of 100.00 less the own 12.00, which is -5.00. Callers see the size
    // without the sign, so a positive VALICMSSUBST does not tell which of the two taxes was
    // greater.
    EXPECT_MONEY(neg.VALICMSSUBST, 5.00);
}

// The figures equal those of the standard ST case; the situation is what differs. Code 070 is
// registered with CALCSUBST 'F', and that outweighs the item's own COMSUBSTITUICAO flag, its
// margin and its ST rate.
TEST_F(ItemClassicoTest, NoSTWhenTheSituationDoesNotComputeIt) {
    const TImpostoItens i = Calcular(10, 10,
                                     Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
                                            {{"SITTRIB", "070"}, {"COMSUBSTITUICAO", "T"}}));
    EXPECT_MONEY(i.BASEICMSSUBST, 0);
    EXPECT_MONEY(i.VALICMSSUBST, 0);
}

TEST_F(ItemClassicoTest, STReductionWithOrWithoutFreight) {
    // clang-format off
    const auto ajuste = Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}, {"PERCREDUCAO_ST", 10},
                                {"VALORFRETE", 20}},
                               {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}});
    // Off: (0.9 × 100.00 + 20.00) × 1.4 = 154.00.
    // clang-format on
    EXPECT_MONEY(Calcular(10, 10, ajuste).BASEICMSSUBST, 154.00);
}

class ReducaoComFreteTest : public ItemClassicoTest {};
TEST_F(ReducaoComFreteTest, TheOptionReducesFreightWithTheGoods) {
    // The item is the same as in the test without the option. The two bases differ by 154.00 -
    // 151.20 = 2.80, which is the 10 % reduction on the 20.00 of freight, 2.00, multiplied by 1.4.
    Modulo("Faturamentos - Redução de fete na base icms");
    // clang-format off
    // On: (100.00 + 20.00) × 0.9 × 1.4 = 151.20.
    EXPECT_MONEY(Calcular(10, 10, Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18},
                                          {"PERCREDUCAO_ST", 10}, {"VALORFRETE", 20}},
                                         {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}}))
                     .BASEICMSSUBST,
                 151.20);
    // clang-format on
}

// The steps share one CF_SUBST row whose inciso is changed as the test goes on, and product and
// client settings pile up in the same way. Their order matters: a step moved or removed may leave
// the following ones without the data they rely on.
TEST_F(ItemClassicoTest, SpecialIncisos) {
    // The list is taken by value, so adding the two common rates does not alter the caller's list.
    // All the incisos below thus work with an own rate of 12 % and an ST rate of 18 %.
    const auto st = [](std::vector<std::pair<const char*, double>> n) {
        n.push_back({"PERCICMS", 12});
        n.push_back({"PERCICMS_ST", 18});
        return Campos(n, {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}});
    };
    Executar("INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, COMSUBSTITUICAO, CODINCISO) VALUES (30, 'RS', 'T', 11)");
    // With 8.00 as ST base price, a price of 10.00 wins the first comparison, 2 × 10.00 = 20.00,
    // and loses the second at 7.00, giving 2 × 8.00 = 16.00. Both branches of the choice are
    // covered.
    Executar("UPDATE PRODUTOS SET PRECOBASE_ST = 8");
    // Inciso 11: 2 × the greater of price and the ST base price.
    EXPECT_MONEY(Calcular(2, 10, st({})).BASEICMSSUBST, 20.00);
    EXPECT_MONEY(Calcular(2, 7, st({})).BASEICMSSUBST, 16.00);
    Executar("UPDATE PRODUTOS SET PRECOBASE_ST = 0");
    // A zero ST base price is treated as missing and rejected, although the item's price of 7.00
    // would win the comparison.
    EXPECT_EQ(Falha(2, 7, st({})), "Preço Base ST do produto 100 não informado!");

    // Inciso 6: 10 × cost 5.00 × 1.4 = 70.00; 18 % = 12.60 less own 12 % of 100.00 = 0.60, raised to
    // 2 % of the base = 1.40.
    Executar("UPDATE CF_SUBST SET CODINCISO = 6");
    Executar("UPDATE PRODUTOS SET PRECOCUSTO = 5");
    // The base comes from the cost, 10 × 5.00 = 50.00, and not from the sale value of 100.00,
    // while the own ICMS deducted is still that of the sale. That leaves 12.60 - 12.00 = 0.60,
    // which is below the floor of 0.02 × 70.00 = 1.40.
    const TImpostoItens i6 = Calcular(10, 10, st({{"PERC_ST", 40}}));
    EXPECT_MONEY(i6.BASEICMSSUBST, 70.00);
    EXPECT_MONEY(i6.VALICMSSUBST, 1.40);

    Executar("UPDATE CF_SUBST SET CODINCISO = 7");
    // In this inciso the ST percentage is the divisor of the base, so it must be present before
    // anything is computed. The message is compared to the last character, including the blank at
    // its end.
    EXPECT_EQ(Falha(10, 10, st({})), "Falta informar o % ST no Inciso 7 ");
    // Inciso 7: (12 % + 18 %) of 100.00 / 0.40 = 75.00; value 40 % of the ICMS base = 40.00.
    const TImpostoItens i7 = Calcular(10, 10, st({{"PERC_ST", 40}}));
    EXPECT_MONEY(i7.BASEICMSSUBST, 75.00);
    EXPECT_MONEY(i7.VALICMSSUBST, 40.00);

    Executar("UPDATE CF_SUBST SET CODINCISO = 8");
    // The client has no CNAE at this point, so there is nothing to look up. The next two
    // statements supply both halves of the link: the code on the client and the row in ICMSST_CNAE
    // with the same code.
    EXPECT_EQ(Falha(10, 10, st({})), "Inciso 7: Configuração não encontrada para o CNAE do cliente");
    Executar("UPDATE CLIENTES SET CNAE = '4711302' WHERE CODCLIENTE = 5");
    Executar("INSERT INTO ICMSST_CNAE (CNAE, PERCCARGAMEDIA, PERCFCP) VALUES ('4711302', 8, 2)");
    // Inciso 8: (2 % + 8 %) of 100.00 = 10.00; base (12.00 + 10.00) / 18 % = 122.22.
    const TImpostoItens i8 = Calcular(10, 10, st({}));
    EXPECT_MONEY(i8.VALICMSSUBST, 10.00);
    // The base is derived backwards from the value: own 12.00 plus ST 10.00 gives 22.00, and 22.00
    // / 0.18 = 122.22. It is the base on which 18 % yields both taxes together, so a change to the
    // value moves the base as well.
    EXPECT_MONEY(i8.BASEICMSSUBST, 122.22);
}

TEST_F(ItemClassicoTest, TaxesOfTheOrderWhenTheyWerePosted) {
    venda.Edit();
    venda.FieldByName("LANCOU_IMP_PED").SetAsString("T");
    venda.Post();
    // The order is tied to the sale by NROVENDA 1, the number used in the header and the item. Its
    // row supplies the IPI, while the ST value comes from the item's own VALICMSSUBSTPED.
    Executar("INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA) VALUES (70, 1)");
    Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, VALIPI) VALUES (70, 1, 100, 4.44)");
    // clang-format off
    const TImpostoItens i = Calcular(10, 10, Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18},
                                                     {"PERCIPI", 10}, {"VALICMSSUBSTPED", 7.77}},
                                                    {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}}));
    // clang-format on
    EXPECT_MONEY(i.VALICMSSUBST, 7.77);
    // Computing it again would give 10 % of 100.00 = 10.00, so 4.44 can only have been taken from
    // the order's item.
    EXPECT_MONEY(i.VALIPI, 4.44);
}

// ---- PIS/COFINS, Simples Nacional credit, desoneration, effective ICMS
TEST_F(ItemClassicoTest, PisCofinsOnTheItemValue) {
    // 100.00 + freight 10.00 = 110.00: PIS 1.65 % = 1.815 -> 1.82 (rounded at the end), COFINS per
    // unit 0.50 % of 4 units = 0.02.
    const TImpostoItens i = Calcular(4, 25, Campos({{"PERCPIS", 1.65}, {"VALPERCCOFINS", 0.5}, {"VALORFRETE", 10}}));
    EXPECT_MONEY(i.BASEPIS, 110.00);
    EXPECT_MONEY(i.VALPIS, 1.82);
    EXPECT_MONEY(i.QTDECOFINS, 4);
    EXPECT_MONEY(i.VALCOFINS, 0.02);
}

TEST_F(ItemClassicoTest, SimplesNacionalCredit) {
    Executar("UPDATE EMPRESAS SET CREDICMS = 3.5");
    // 100.00 at 3.5 % = 3.50; a kind of its own rate wins: 2.25 % = 2.25.
    const TImpostoItens i = Calcular(1, 100, Campos({}, {{"SITTRIB", "0101"}}));
    EXPECT_MONEY(i.PERCCREDSN, 3.5);
    EXPECT_MONEY(i.VALICMSCREDSN, 3.50);
    // The product gets a kind that matches the row inserted next. The company's general 3.5 %
    // stays in place, so 2.25 shows that the rate by kind takes precedence and is not added to it.
    Executar("UPDATE PRODUTOS SET TIPOPRODUTO = 'R'");
    Executar("INSERT INTO EMPRESAS_CRED_TIPO (CODEMPRESA, TIPOPRODUTO, CREDICMS) VALUES (1, 'R', 2.25)");
    EXPECT_MONEY(Calcular(1, 100, Campos({}, {{"SITTRIB", "0101"}})).VALICMSCREDSN, 2.25);
}

TEST_F(ItemClassicoTest, DesoneratedICMSInRS) {
    // The item has no ICMS rate of its own, so its ICMS is zero and the 17 % has to come from this
    // product row. The row and the item carry the same reason code, 9.
    Executar("INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMS, MOT_DES_ICMS) VALUES (100, 17, 9)");
    // 2 × 50.00 × 17 % - the item's ICMS 0 = 17.00.
    const TImpostoItens i = Calcular(2, 50, Campos({{"MOT_DES_ICMS", 9}}, {{"SITTRIB", "040"}}));
    EXPECT_MONEY(i.VALICMS_DESON, 17.00);
}

TEST_F(ItemClassicoTest, EffectiveICMSOfAConsumerUnderST) {
    Executar("UPDATE CLIENTES SET CONSUM_FINAL = 'T' WHERE CODCLIENTE = 5");
    Executar("INSERT INTO PROD_ICMS (CODPRODUTO, PERCICMSEFET, PERCREDEFET) VALUES (100, 12, 10)");
    // 90 % of 100.00 = 90.00 at 12 % = 10.80.
    const TImpostoItens i = Calcular(1, 100, Campos({}, {{"SITTRIB", "060"}}));
    // The reduction is taken off the base and not off the rate, which is reported unchanged as 12
    // further down.
    EXPECT_MONEY(i.BASEICMSEFET, 90.00);
    EXPECT_MONEY(i.VALICMSEFET, 10.80);
    EXPECT_MONEY(i.PERCICMSEFET, 12);
}

// ---- inter-state sharing and FCP
TEST_F(ItemClassicoTest, InterStateSharingByYear) {
    // Sharing needs a destination in another state and a client who is no taxpayer. Client 8 in SC
    // is both, whereas the fixture's client 5 is neither.
    Cliente(8, "6.102");
    const auto ajuste = Campos({{"PERCICMS", 12}}, {{"CODNATOPER", "6.102"}});
    // Base 100.00, inter-state 12 %, destination 18 %, FCP 2 %: difference 6.00; 2017 shares 60 %.
    venda.Edit();
    venda.FieldByName("DATA").SetAsDate(platform::makeDate(2017, 3, 1));
    venda.Post();
    TImpostoItens i = Calcular(1, 100, ajuste);
    // The difference uses PERCICMS_INTRA of SC, 18 - 12 = 6 points; its PERCICMS of 17 would give
    // 5.00. Of the 6.00, 60 % goes to the destination, 3.60, and the rest, 2.40, to the origin.
    // The FCP of 2.00 is not shared.
    EXPECT_MONEY(i.PERCICMS_INTERPART, 60);
    EXPECT_MONEY(i.VALFCP_UFDEST, 2.00);
    EXPECT_MONEY(i.VALICMS_UFDEST, 3.60);
    EXPECT_MONEY(i.VALICMS_UFREMET, 2.40);
    EXPECT_MONEY(i.VALFCP, 0) << "sharing computed: no own FCP";
    venda.Edit();
    // The year comes from the document's date. With nothing else changed, 2020 gives the whole
    // 6.00 to the destination and leaves zero for the origin.
    venda.FieldByName("DATA").SetAsDate(platform::makeDate(2020, 3, 1));
    venda.Post();
    i = Calcular(1, 100, ajuste);
    EXPECT_MONEY(i.VALICMS_UFDEST, 6.00);
    EXPECT_MONEY(i.VALICMS_UFREMET, 0);
}

TEST_F(ItemClassicoTest, SharingChecksTheRates) {
    Cliente(8, "6.102");
    const auto ajuste = Campos({{"PERCICMS", 12}}, {{"CODNATOPER", "6.102"}});
    // Makes the internal rate equal to the inter-state rate. There is then no difference to share,
    // and the engine reports an error instead of returning zero.
    Executar("UPDATE ESTADOS SET PERCICMS_INTRA = 12 WHERE UF = 'SC'");
    EXPECT_EQ(Falha(1, 100, ajuste),
              "Erro de partilha de ICMS: Alíquota interstadual 12% divergente com a alíquota interna do estado de "
              "destino: 12%");
    Executar("UPDATE ESTADOS SET PERCICMS_INTRA = 18, PERCFCP = 2.5 WHERE UF = 'SC'");
    EXPECT_EQ(Falha(1, 100, ajuste),
              "Erro de partilha de ICMS: Percentual de FCP não esta de acordo com a faixa até 2%");
    // Puts the FCP back to 2, inside the accepted range, so that the missing internal rate is the
    // one thing left to complain about. With 2.5 still in place, two checks would compete for the
    // message.
    Executar("UPDATE ESTADOS SET PERCICMS_INTRA = 0, PERCFCP = 2 WHERE UF = 'SC'");
    EXPECT_EQ(Falha(1, 100, ajuste), "Erro de partilha de ICMS: Alíquota interna do estado de destino não informada");
}

TEST_F(ItemClassicoTest, SharingOnTheDoubleBase) {
    Cliente(8, "6.102");
    // Switches from sharing the simple difference, which would be 6.00, to a base rebuilt with the
    // destination's rate: 100.00 - 12.00 = 88.00, then 88.00 / 0.82 = 107.317, of which 18 % is
    // 19.317. In this mode VALICMS_UFREMET carries the full origin tax of 12.00.
    Executar("UPDATE EMPRESAS SET DIFAL_BASE_DUPLA = 'T'");
    // B 100.00, inter-state 12 %: origin 12.00; destination 18 % of 88.00 / 0.82 = 19.317 -> 19.32.
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCICMS", 12}}, {{"CODNATOPER", "6.102"}}));
    EXPECT_MONEY(i.VALICMS_UFREMET, 12.00);
    EXPECT_MONEY(i.VALICMS_UFDEST, 19.32);
}

TEST_F(ItemClassicoTest, OwnFCPAndFCPST) {
    Executar("UPDATE ESTADOS SET PERCFCP = 2 WHERE UF = 'RS'");
    // Own FCP: 2 % of the ICMS base 100.00 = 2.00.
    const TImpostoItens i = Calcular(1, 100, Campos({{"PERCICMS", 17}}));
    EXPECT_MONEY(i.VALFCP, 2.00);
    // With ST: 2 % of the ST base 140.00 = 2.80 as FCP-ST, no own FCP.
    const TImpostoItens st = Calcular(10, 10,
                                      Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
                                             {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}}));
    // The same 2 % moves to another field when the item has ST: it is taken on 140.00 and reported
    // as FCP-ST. The zero checked next guards against charging the fund twice on one item.
    EXPECT_MONEY(st.VALFCPST, 2.80);
    EXPECT_MONEY(st.VALFCP, 0);
}

class Difal2018Test : public ItemClassicoTest {};
TEST_F(Difal2018Test, STOfAConsumerInAnotherStateOnTheDestinationsBase) {
    Modulo("Faturamentos - Difal 2018");
    const auto ajuste = Campos({{"PERCICMS", 12}, {"PERC_ST", 40}, {"PERCICMS_ST", 18}},
                               {{"SITTRIB", "010"}, {"COMSUBSTITUICAO", "T"}, {"CODNATOPER", "6.102"}});
    // ST base 140.00; (140.00 - 12.00) / 0.82 = 156.0976; 18 % of it = 28.0976 less 12 % of 140.00 = 16.80:
    // 11.2976 -> 11.30.
    Cliente(8, "6.102");
    // What is deducted at the end is 12 % of the ST base, 16.80, and not the item's own ICMS of
    // 12.00. The 12.00 is used earlier, when it is taken out of the base before the division by
    // 0.82.
    EXPECT_MONEY(Calcular(10, 10, ajuste).VALICMSSUBST, 11.30);
    // A client in the company's own state: the standard value, 25.20 - 12.00.
    Cliente(5, "6.102");
    EXPECT_MONEY(Calcular(10, 10, ajuste).VALICMSSUBST, 13.20);
}

// ---- retained ST of the last purchase
class STRetidoTest : public ItemClassicoTest {
protected:
    // Runs after the base constructor, so the registers it updates already exist. It turns the
    // display of retained ST on for both the company and client 5, then records two purchases of
    // product 100, both dated before the sale of 10 June 2025.
    STRetidoTest() {
        Executar(R"(UPDATE EMPRESAS SET DESTACAR_BASESTRET = 'T')");
        Executar(R"(UPDATE CLIENTES SET DESTACARSTRETIDO = 'T' WHERE CODCLIENTE = 5)");
        // One CX holds 12 units. The purchase is recorded in boxes and the sale in UN, so the 10
        // boxes have to be converted to 120 units before any value per unit is right.
        Executar(R"(UPDATE PRODUTOS SET UN_ALTERN = 'CX', QTDE_CONV = 12)");
        Executar(R"(INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (1, 'Compra', 'N'))");
        Executar(R"(INSERT INTO TIPOOPERACAO (CODTIPO, DESCRICAO, TIPODEVOLUCAO) VALUES (2, 'Devolução', 'V'))");
        Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO, EMITEDUPL) VALUES ('1.403', 1, 'T'))");
        Executar(R"(INSERT INTO NATOPERACAO (CODNATOPER, CODTIPO, EMITEDUPL) VALUES ('1.202', 2, 'T'))");
        // 10 boxes of 12 with ST base 240.00 and value 36.00.
        Executar(R"(INSERT INTO COMPRAS (NROCOMPRA, DATA, CODEMPRESA, CODFORNEC, CODNATOPER)
                    VALUES (1, '2025-05-01', 1, 3, '1.403'))");
        Executar(R"(INSERT INTO COMPRAS_PRODS (NROCOMPRA, NROITEM, CODPRODUTO, UN, QTDE, PRECO, PERCICMS_ST,
                    BASEICMSSUBST, VALICMSSUBST) VALUES (1, 1, 100, 'CX', 10, 24, 18, 240, 36))");
        // A later return is never used.
        Executar(R"(INSERT INTO COMPRAS (NROCOMPRA, DATA, CODEMPRESA, CODFORNEC, CODNATOPER)
                    VALUES (2, '2025-05-20', 1, 3, '1.202'))");
        // Being the later of the two, this row would win on date alone. Its 999.00 for a single
        // unit would give 6 × 999.00 = 5994.00 instead of 12.00, so picking it by mistake cannot
        // go unnoticed.
        Executar(R"(INSERT INTO COMPRAS_PRODS (NROCOMPRA, NROITEM, CODPRODUTO, UN, QTDE, PRECO, BASEICMSSUBST,
                    VALICMSSUBST) VALUES (2, 1, 100, 'UN', 1, 2, 999, 99))");
    }
};

TEST_F(STRetidoTest, TheLastPurchaseGivesTheRetainedValuesPerItemUnit) {
    // 120 units bore 240.00: 6 units 12.00, value 36.00 / 120 × 6 = 1.80; rate 18 %.
    const TImpostoItens i = Calcular(6, 5, Campos({}, {{"SITTRIB", "060"}}));
    EXPECT_MONEY(i.BASESTRET, 12.00);
    EXPECT_MONEY(i.VALICMSSTRET, 1.80);
    EXPECT_MONEY(i.PERCST_RET, 18);
    Executar("UPDATE EMPRESAS SET DESTACAR_BASESTRET_UNIT = 'T'");
    // With the unit option the sold quantity no longer counts: 240.00 / 120 = 2.00, although 6
    // units are sold.
    EXPECT_MONEY(Calcular(6, 5, Campos({}, {{"SITTRIB", "060"}})).BASESTRET, 2.00) << "one unit";
}

TEST_F(STRetidoTest, NoRetainedValuesWhenTheClientDoesNotShowThem) {
    // Turns off the client's setting alone; the company's stays on. The first zero thus shows that
    // the client can suppress the values for situation 060, and the second check that 061
    // disregards this setting.
    Executar("UPDATE CLIENTES SET DESTACARSTRETIDO = 'F'");
    EXPECT_MONEY(Calcular(6, 5, Campos({}, {{"SITTRIB", "060"}})).BASESTRET, 0);
    // CST 61 always shows them.
    EXPECT_MONEY(Calcular(6, 5, Campos({}, {{"SITTRIB", "061"}})).BASESTRET, 12.00);
}

}  // namespace

namespace {

// The document totals run the classic engine over every item and store its taxes in the rows.
TEST(TotaisClassicoTest, TheTotalsRecomputeEveryItemWithTheClassicEngine) {
    // This test does not use the fixture above, because CalculaTotais writes results back and
    // needs far wider tables. It builds its own database from the same registers, declared first
    // so that it outlives the tables and the engine.
    testsupport::BancoDadosAux banco(kCadastro);
    DataSet venda("TbVendas");
    std::vector<platform::db::FieldDef> cv = {{"NROVENDA", FieldType::Integer},
                                              {"CODEMPRESA", FieldType::Integer},
                                              {"CODCLIENTE", FieldType::Integer},
                                              {"CODVENDEDOR", FieldType::Integer},
                                              {"NROMANIFESTO", FieldType::Integer},
                                              {"CODNATOPER", FieldType::Varchar, 0, 10},
                                              {"TIPODOC", FieldType::Varchar, 0, 1},
                                              {"TIPONOTA", FieldType::Varchar, 0, 1},
                                              {"CALCULOUDESPOUTRAS", FieldType::Varchar, 0, 1},
                                              {"OBSADICIONAIS", FieldType::Varchar, 0, 200},
                                              {"ISSRETIDO", FieldType::Integer},
                                              {"DATA", FieldType::Date}};
    for (const char* n : {"PERCDESCONTO", "VALDESCONTO", "VALORFRETE", "VALORSEGURO", "VALDESPOUTRAS", "PERCFRETE",
                          "PERCIRR", "PERCISS_ST", "BASEPARC", "VALTOTAL"})
        cv.push_back({n, FieldType::Bigint, -4});
    venda.DefineFields(cv);
    venda.CreateDataSet();
    venda.Append();
    venda.FieldByName("NROVENDA").SetAsInteger(1);
    venda.FieldByName("CODEMPRESA").SetAsInteger(1);
    venda.FieldByName("CODCLIENTE").SetAsInteger(5);
    venda.FieldByName("CODNATOPER").SetAsString("5.102");
    venda.FieldByName("TIPODOC").SetAsString("E");
    venda.FieldByName("TIPONOTA").SetAsString("S");
    venda.FieldByName("DATA").SetAsDate(platform::makeDate(2025, 6, 10));
    venda.Post();

    DataSet itens("TbVendas_Prods");
    // clang-format off
    std::vector<platform::db::FieldDef> ci = {
        {"NROVENDA", FieldType::Integer},        {"NROITEM", FieldType::Integer},
        {"CODPRODUTO", FieldType::Integer},      {"CODCLASSFISCAL", FieldType::Integer},
        {"CODNATOPER", FieldType::Varchar, 0, 10}, {"SITTRIB", FieldType::Varchar, 0, 4},
        {"UN", FieldType::Varchar, 0, 6},        {"DESCRICAO", FieldType::Varchar, 0, 60},
        {"COMSUBSTITUICAO", FieldType::Varchar, 0, 1}, {"FRETE_BASE_ICMS", FieldType::Varchar, 0, 1},
        {"COD_BENEF_FISCAL", FieldType::Varchar, 0, 10}, {"SUBST_GERADA", FieldType::Varchar, 0, 1},
        {"MOT_DES_ICMS", FieldType::Integer},    {"SUBST_CODINCISO", FieldType::Integer}};
    // Besides the inputs, the list holds the tax fields that the totals run stores in the item
    // rows. When the run starts to store another field, its name has to be added here.
    for (const char* n :
         {"QTDE", "PRECO", "PRECO_S_DESC", "VALTOTAL", "VALDESCONTO", "VALDESCONTO_TOT", "VALORFRETE", "VALDESPOUTRAS",
          "VALDESPOUTRASPED", "VALORSEGURO", "PERCICMS", "PERCREDUCAO", "PERCREDUCAO_ST", "PERCIPI", "PERC_ST",
          "PERCICMS_ST", "SUBST_PERC", "PERCDIFERIMENTO", "VALICMS", "VALICMSSUBSTPED", "VALFCPSTPED", "PERCFCP",
          "BASEICMS", "BASEICMSSUBST", "BASEIPI", "VALICMSSUBST", "VALIPI", "BASECOMISS", "PERCCOMISS", "VALCOMISS",
          "QBCMONORET", "VICMSMONORET", "VALFCP", "VALFCPST", "VALFCPSTRET", "VALFCP_UFDEST", "VALICMS_UFDEST",
          "VALICMS_UFREMET", "ISENTASICMS", "OUTRASICMS", "ISENTASIPI", "OUTRASIPI", "BASEPIS", "VALPIS", "BASECOFINS",
          "VALCOFINS", "QTDEBASEPIS", "QTDEBASECOFINS", "RENTABILIDADE", "VALICMSOPER", "VALICMSDIFER",
          "BASEICMS_UFDEST", "BASEFCPUFDEST", "PERCFCP_UFDEST", "PERCICMS_UFDEST", "PERCICMS_INTER",
          "PERCICMS_INTERPART", "PERCCREDSN", "VALICMSCREDSN", "BASESTRET", "SUBST_PERC_COM", "SUBST_PERC_COM_IMPROT",
          "SUBST_PERC_RED_ST", "SUBST_PERC_RED_BASE", "SUBST_PERC_ST_ORIG", "ADREMICMSRET", "BASEFCP", "BASEICMSEFET",
          "PERCFCPST", "PERCICMSEFET", "PERCREDEFET", "VALICMSEFET", "VALICMSSTRET", "VALICMSSUBSTITUTO"})
        // clang-format on
        ci.push_back({n, FieldType::Bigint, -4});
    itens.DefineFields(ci);
    itens.CreateDataSet();
    // Both items are worth 100.00 but have different rates. A rate applied to the wrong row, or
    // one row counted twice, would therefore give 36.00 or 24.00 in place of 30.00.
    const struct {
        int nro;
        double qtde, preco, icms;
    } linhas[] = {{1, 1, 100, 18}, {2, 2, 50, 12}};
    for (const auto& l : linhas) {
        itens.Append();
        itens.FieldByName("NROVENDA").SetAsInteger(1);
        itens.FieldByName("NROITEM").SetAsInteger(l.nro);
        itens.FieldByName("CODPRODUTO").SetAsInteger(100);
        itens.FieldByName("CODCLASSFISCAL").SetAsInteger(30);
        itens.FieldByName("CODNATOPER").SetAsString("5.102");
        itens.FieldByName("SITTRIB").SetAsString("000");
        itens.FieldByName("UN").SetAsString("UN");
        itens.FieldByName("QTDE").SetAsFloat(l.qtde);
        itens.FieldByName("PRECO").SetAsFloat(l.preco);
        itens.FieldByName("VALTOTAL").SetAsFloat(l.qtde * l.preco);
        itens.FieldByName("PERCICMS").SetAsFloat(l.icms);
        itens.Post();
    }
    TCalculoFaturamento calc(banco.tdb.db(), banco.tr, banco.dados(), venda, itens, nullptr);
    TTotais t;
    calc.CalculaTotais(t, nullptr, 0, 0, true, true, true, true, 0, nullptr);
    // 18 % of 100.00 + 12 % of 100.00.
    EXPECT_NEAR(static_cast<double>(t.VALPRODS), 200, 1e-9);
    EXPECT_NEAR(static_cast<double>(t.BASEICMS), 200, 1e-9);
    EXPECT_NEAR(static_cast<double>(t.VALICMS), 30, 1e-9);
    // No discount, freight, expense, IPI rate or ST is set, so the document total must equal the
    // value of the products.
    EXPECT_NEAR(static_cast<double>(t.VALTOTAL), 200, 1e-9);
    // The run goes over the whole table, so the test does not count on where the cursor stands
    // afterwards and moves to the second item itself.
    itens.Locate("NROITEM", std::int64_t{2});
    EXPECT_DOUBLE_EQ(itens.FieldByName("VALICMS").AsFloat(), 12) << "the item's own taxes stored";
    // The test never fills this field, so the 'T' was stored by the totals run.
    EXPECT_EQ(itens.FieldByName("SUBST_GERADA").AsString(), "T");
}

}  // namespace
