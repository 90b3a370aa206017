// Cost price, production cost, profitability and the small lookups of the
// cost routines, over fixture rows in a real embedded database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/UCalculoCustos.h"
#include "platform/core/FormatFloat.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;

// Company 1 (working and installation company) in São Paulo, Lucro Presumido.
constexpr const char* kCadastros = R"(
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('SP', 18);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (10, 'São Paulo', 'SP', 1058);
    UPDATE EMPRESAS SET CODCIDADE = 10, ENQUADRAMENTO = 3 WHERE CODEMPRESA = 1;
    INSERT INTO CLASSFISCAL (CODCLASSFISCAL, COD_NCM) VALUES (5, '22021000');
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, CODCLASSFISCAL) VALUES (1, 'Produto 1', 5);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, CODCLASSFISCAL) VALUES (2, 'Produto 2', 5);
    INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, PERCPIS, PERCCOFINS, ALIQ_APENAS_SPED)
        VALUES (1, '50', '50', 1.65, 7.6, 'F');
    INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, PERCPIS, PERCCOFINS, ALIQ_APENAS_SPED)
        VALUES (2, '70', '56', 1.65, 7.6, 'F');
    INSERT INTO PISCOFINS (CODPISCOFINS, CSTPIS, CSTCOFINS, PERCPIS, PERCCOFINS, ALIQ_APENAS_SPED)
        VALUES (3, '50', '50', 1, 3, 'T');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALC_CUSTO_ENT, SOMA_ICMS_CUSTO, CODPISCOFINS)
        VALUES ('1.102', 'Compra', 'T', 'T', 1);
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALC_CUSTO_ENT, SOMA_ICMS_CUSTO, CODPISCOFINS)
        VALUES ('1.103', 'Compra só SPED', 'F', 'T', 3);
    INSERT INTO FORNECEDORES (CODFORNEC, NOME, ABAT_ICMS_PISCOFINS, TIPOFORNEC) VALUES (500, 'Indústria', 'T', 'I');
    INSERT INTO FORNECEDORES (CODFORNEC, NOME, ABAT_ICMS_PISCOFINS, TIPOFORNEC) VALUES (501, 'Comércio', 'F', 'C');
    INSERT INTO PROD_CUSTOS (CODPRODUTO, DIFICMS, PERCDIFAL, DIFAL_NO_CUSTO, BASECALCULODIFAL) VALUES (1, 5, 10, 'T', 'P');
)";

// Appended after kCadastros, so it overrides the ENQUADRAMENTO 3 set there with 2. The expected
// figures deduct a PIS/COFINS credit only in rows that carry this statement.
constexpr const char* kRegimeReal = "UPDATE EMPRESAS SET ENQUADRAMENTO = 2 WHERE CODEMPRESA = 1;";

// One row of the table-driven cost test. The fixture SQL runs after kCadastros, so it may update
// the company, product and class rows inserted there; an empty fixture leaves them as they are.
struct CasoCusto {
    const char* nome;
    std::string fixture;
    TEntradaCusto entrada;
    TCustoProduto esperado;  // cost, 0 x5, DIFAL, freight, ICMS credit, ST
};

// Sets only the table price and the ICMS rate and leaves the other inputs at the defaults of
// TEntradaCusto, so a case lists just what it changes.
TEntradaCusto Entrada(double pt, double icms) {
    TEntradaCusto e;
    e.PrecoTabela = pt;
    e.PercICMS = icms;
    return e;
}

// Works on its own copy of the input and returns it. The function must take its argument by
// reference, as the auto& lambdas do; one taking it by value would change a temporary, and the
// case would run on the unmodified input.
template <typename F>
TEntradaCusto Com(TEntradaCusto e, F f) {
    f(e);
    return e;
}

// Spells out the ten positions of TCustoProduto: cost first, five zeros, then DIFAL, freight, ICMS
// credit and ST. The zeros are compared too, so a case built with Fig also demands that positions
// 2 to 6 stay zero.
TCustoProduto Fig(double custo, double difal, double frete, double credito, double st) {
    return {custo, 0, 0, 0, 0, 0, difal, frete, credito, st};
}

// Uses EXPECT rather than ASSERT so that one run reports each differing position, numbered from 1.
// The tolerance absorbs binary rounding, since many expected values are themselves sums and
// products of doubles.
void EsperarFiguras(const TCustoProduto& obtido, const TCustoProduto& esperado) {
    for (std::size_t i = 0; i < obtido.size(); ++i) EXPECT_NEAR(obtido[i], esperado[i], 1e-9) << "posição " << i + 1;
}

TEST(CustoProduto, FigurasPorCaso) {
    const std::vector<CasoCusto> casos = {
        {"IPI, frete e crédito de ICMS", "",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // The freight is taken on the price plus IPI: 5% of 110 = 5.5. The ICMS credit
                 // stays on the bare price, 12% of 100 = 12, so the cost is 110 + 5.5 - 12 =
                 // 103.5.
                 e.PercIPI = 10;
                 e.PercFrete = 5;
             }),
         Fig(103.5, 0, 5.5, 12, 0)},
        {"ST pela margem", "",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // The ST figure is the full tax on the price with margin, 100 x 1.4 x 0.18 =
                 // 25.2. It isn't reduced by the ICMS of the goods; that 12 appears as the credit
                 // and comes off the cost: 100 + 25.2 - 12 = 113.2.
                 e.PercMVA = 40;
                 e.PercICMSST = 18;
             }),
         Fig(113.2, 0, 0, 12, 25.2)},
        {"ST conhecida anula o crédito", "",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // A given ST value is added as it stands and removes the ICMS credit, whether
                 // from the normal 12% or from the alternative 5%, giving 100 + 7 = 107.
                 e.ValICMSSubst = 7;
                 e.PercCredito = 5;
             }),
         Fig(107, 0, 0, 0, 7)},
        {"ST conhecida com rateio de frete",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Rateio de Frete - Considera Valor Total das Compras');",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // With this option the known ST enters the freight base: 10% of 107 = 10.7. The
                 // goods still give no credit, but the freight does, 12% of 10.7 = 1.284, so a
                 // known ST cancels only the goods' share.
                 e.ValICMSSubst = 7;
                 e.PercFrete = 10;
                 e.PercICMSFrete = 12;
             }),
         Fig(117.7 - 1.284, 0, 10.7, 1.284, 7)},
        {"crédito alternativo com frete na base", "",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // The alternative rate takes the place of the 12% and isn't added to it. With
                 // freight in the base the credit is 5% of 100 + 10 = 5.5, which leaves a cost of
                 // 104.5.
                 e.PercCredito = 5;
                 e.PercFrete = 10;
                 e.FreteNaBaseICMS = true;
             }),
         Fig(110 - 5.5, 0, 10, 5.5, 0)},
        {"Simples sem margem não credita", "UPDATE EMPRESAS SET ENQUADRAMENTO = 1 WHERE CODEMPRESA = 1;",
         Entrada(100, 12), Fig(100, 0, 0, 0, 0)},
        {"indústria fora do Simples desconta o IPI", "UPDATE EMPRESAS SET ATIVIDADE = 'I' WHERE CODEMPRESA = 1;",
         Com(Entrada(100, 0), [](auto& e) { e.PercIPI = 10; }), Fig(90, 0, 0, 0, 0)},
        {"DIFAL sobre o custo fora do custo", "",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // Base "C" is the cost after the credit: 100 - 12 = 88, and 10% of it is 8.8. The
                 // DIFAL figure is reported even though DifalNoCusto is unset and the cost stays
                 // at 88.
                 e.PercDifal = 10;
                 e.BaseDifal = "C";
             }),
         Fig(88, 8.8, 0, 12, 0)},
        {"DIFAL sobre o custo no custo", "",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // Same DIFAL as the case before, now added to the cost: 88 + 8.8 = 96.8. The base
                 // is the cost before the addition, so the DIFAL isn't charged on itself.
                 e.PercDifal = 10;
                 e.BaseDifal = "C";
                 e.DifalNoCusto = true;
             }),
         Fig(96.8, 8.8, 0, 12, 0)},
        {"DIFAL sobre o custo com ajuste pelo CT-e",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Importação CTE - Ajustar custos das compras');",
         Com(Entrada(100, 12),
             [](auto& e) {
                 // The installation option outranks DifalNoCusto: the input equals the previous
                 // case, yet the cost stays at 88 while the 8.8 is still reported.
                 e.PercDifal = 10;
                 e.BaseDifal = "C";
                 e.DifalNoCusto = true;
             }),
         Fig(88, 8.8, 0, 12, 0)},
        {"DIFAL sobre o preço no custo", "",
         Com(Entrada(100, 0),
             [](auto& e) {
                 // BaseDifal is left at its default here. The 5% of 100 gives 5, and the flag
                 // brings the cost to 105.
                 e.PercDifal = 5;
                 e.DifalNoCusto = true;
             }),
         Fig(105, 5, 0, 0, 0)},
        {"DIFAL sobre o preço fora do custo", "",
         Com(Entrada(100, 0),
             [](auto& e) {
                 // With base "P" and no flag, the 5 is only reported and the cost remains 100.
                 e.PercDifal = 5;
                 e.BaseDifal = "P";
             }),
         Fig(100, 5, 0, 0, 0)},
        {"Lucro Real pelas situações", kRegimeReal,
         Com(Entrada(100, 0),
             [](auto& e) {
                 // Both situations grant a credit, so the two rates add up: 1.65 + 7.6 = 9.25% of
                 // 100, and the cost is 90.75.
                 e.CSTPis = "50";
                 e.CSTCofins = "50";
                 e.PercPis = 1.65;
                 e.PercCofins = 7.6;
             }),
         Fig(90.75, 0, 0, 0, 0)},
        {"Lucro Real só COFINS creditada", kRegimeReal,
         Com(Entrada(100, 0),
             [](auto& e) {
                 // PIS and COFINS are judged separately. Situation 70 gives no credit while 69
                 // does, so only the 7.6 comes off: 92.4.
                 e.CSTPis = "70";
                 e.CSTCofins = "69";
                 e.PercPis = 1.65;
                 e.PercCofins = 7.6;
             }),
         Fig(92.4, 0, 0, 0, 0)},
        {"situação de PIS que não é número", kRegimeReal,
         Com(Entrada(100, 0),
             [](auto& e) {
                 // A PIS situation that can't be read as a number blocks the COFINS credit too,
                 // although "50" alone would grant it. The cost stays at 100 rather than 92.4, and
                 // no exception reaches the caller.
                 e.CSTPis = "5A";
                 e.CSTCofins = "50";
                 e.PercPis = 1.65;
                 e.PercCofins = 7.6;
             }),
         Fig(100, 0, 0, 0, 0)},
        {"Presumido não credita PIS/COFINS", "",
         Com(Entrada(100, 0),
             [](auto& e) {
                 // Same situations and rates as the first Lucro Real case, but without
                 // kRegimeReal. The regime alone makes the difference between 90.75 and 100.
                 e.CSTPis = "50";
                 e.CSTCofins = "50";
                 e.PercPis = 1.65;
                 e.PercCofins = 7.6;
             }),
         Fig(100, 0, 0, 0, 0)},
        {"Lucro Real pelo código", kRegimeReal, Com(Entrada(100, 0), [](auto& e) { e.CodPisCofins = 1; }),
         Fig(90.75, 0, 0, 0, 0)},
        {"código com PIS fora da faixa", kRegimeReal, Com(Entrada(100, 0), [](auto& e) { e.CodPisCofins = 2; }),
         Fig(92.4, 0, 0, 0, 0)},
        {"Lucro Real pela natureza, crédito somado", kRegimeReal,
         Com(Entrada(100, 12), [](auto& e) { e.CodNatOper = "1.102"; }), Fig(100 - 9.25 + 12, 0, 0, 12, 0)},
        {"natureza só SPED cai na classe",
         std::string(kRegimeReal) + "UPDATE CLASSFISCAL SET CODPISCOFINS_ENT = 2 WHERE CODCLASSFISCAL = 5;",
         Com(Entrada(100, 0), [](auto& e) { e.CodNatOper = "1.103"; }), Fig(92.4, 0, 0, 0, 0)},
        {"natureza e classe da natureza primeiro",
         std::string(kRegimeReal) +
             "INSERT INTO NATOPERACAO_PC (CODNATOPER, CODCLASSFISCAL, CODPISCOFINS) VALUES ('1.102', 5, 2);",
         Com(Entrada(100, 0), [](auto& e) { e.CodNatOper = "1.102"; }), Fig(92.4, 0, 0, 0, 0)},
        {"frete com código próprio e abatimento", kRegimeReal,
         Com(Entrada(100, 10),
             [](auto& e) {
                 // The code given applies to the freight alone; the goods have none and earn no
                 // PIS/COFINS credit. The abatement takes the freight's ICMS out of its base, so
                 // 9.25% of 9 = 0.8325 is credited and the cost is 110 - 0.8325 - 11 = 98.1675.
                 e.CodPisCofinsFrete = 1;
                 e.PercFrete = 10;
                 e.PercICMSFrete = 10;
                 e.FreteNaBaseICMS = true;
                 e.AbatICMSPisCofins = true;
             }),
         // credit 10 + 1; freight base 10 - 1 = 9
         Fig(110 - 9 * 0.0925 - 11, 0, 10, 11, 0)},
        {"bonificação diluída e FCP-ST", "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Diluição de Bonificação');",
         Com(Entrada(100, 0),
             [](auto& e) {
                 // The bonus comes off the cost, while FCP-ST and other expenses are added: 100 -
                 // 3 + 2 + 1 = 100. The ST figure stays zero, so FCP-ST isn't reported in that
                 // position. The next case shows that without the option the bonus is left out
                 // altogether.
                 e.ValBonificacao = 3;
                 e.ValFCPST = 2;
                 e.ValDespOutras = 1;
             }),
         Fig(100, 0, 0, 0, 0)},
        {"bonificação sem a opção", "", Com(Entrada(100, 0), [](auto& e) { e.ValBonificacao = 3; }),
         Fig(100, 0, 0, 0, 0)},
    };
    for (const CasoCusto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a database of its own because the fixtures change the same rows, such as
        // the regime of company 1; a shared one would carry a change into the cases that follow.
        testsupport::BancoDadosAux b(std::string(kCadastros) + c.fixture);
        // Declared after the database so that it is destroyed before the connection and
        // transaction it refers to.
        DataSet ds(b.tdb.db(), b.tr);
        EsperarFiguras(CustoProduto(ds, "1", b.dados(), c.entrada), c.esperado);
        // CustoProduto must hand the caller's dataset back closed, on whichever branch the case
        // took.
        EXPECT_FALSE(ds.Active());
    }
}

// The purchase variant completes the input from the supplier and product tables before costing.
// The total here is 100 + 0.66 + 10 + 10 - 13.2 = 107.46.
TEST(CustoProduto, CompraLeFornecedorEProduto) {
    testsupport::BancoDadosAux b(kCadastros);
    DataSet ds(b.tdb.db(), b.tr);
    TEntradaCustoCompra compra;
    compra.Custo = Entrada(100, 12);
    compra.Custo.PercFrete = 10;
    compra.Custo.FreteNaBaseICMS = true;
    // A deliberately absurd rate: if it were used, the freight credit would be 9.9 instead of 1.2.
    compra.Custo.PercICMSFrete = 99;  // the purchase rate applies to the freight
    compra.Custo.CodPisCofins = 1;    // ignored
    compra.CodFornec = 500;
    compra.AbatDoFornecedor = true;
    // These two flags say that the percentages weren't entered with the purchase, so they come
    // from PROD_CUSTOS: 5 for DIFICMS and 10 for the DIFAL, on base "P" and included in the cost.
    compra.DifICMSInformado = false;
    compra.DifalInformado = false;
    // Freight 10, credit 12 + 1.2, DIF 5% of the credit, DIFAL 10% of the price in the cost.
    EsperarFiguras(CustoProdutoCompra(ds, "1", b.dados(), compra),
                   Fig(100 + 13.2 * 0.05 + 10 + 10 - 13.2, 10, 10, 13.2, 0));
}

// With the production option the cost is built from materials and labour instead of the purchase
// price. Product 1 points to master 2, whose composition 7 gives 2 x 10 + 1 x 5 = 25; the item
// without a quantity adds nothing, and composition 6 would add 10000 if it were read. The loss
// percentage comes from form 1, as form 2 would give 50%.
TEST(CustoProduto, CustoDeProducao) {
    const std::string producao = std::string(kCadastros) + R"(
        INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Custo de Produção');
        INSERT INTO FORMACAO_PR_VENDA (CODFORM, CUSTOGLOBAL, PERC_QUEBRA, PERCENCARG) VALUES (1, 'F', 10, 20);
        INSERT INTO FORMACAO_PR_VENDA (CODFORM, CUSTOGLOBAL, PERC_QUEBRA, PERCENCARG) VALUES (2, 'T', 50, 50);
        UPDATE PRODUTOS SET CODPRODUTO_MASTER = 2 WHERE CODPRODUTO = 1;
        UPDATE PRODUTOS SET HORASGLOBAL = 60 WHERE CODPRODUTO = 2;
        INSERT INTO PRODUTOS_COMPOSICAO (CODPRODUTO, NROCOMP) VALUES (2, 7);
        INSERT INTO PROD_COMP_ITENS (CODPRODUTO, NROCOMP, NROITEM, QTDE, PRECO) VALUES (2, 7, 1, 2, 10);
        INSERT INTO PROD_COMP_ITENS (CODPRODUTO, NROCOMP, NROITEM, QTDE, PRECO) VALUES (2, 7, 2, 1, 5);
        INSERT INTO PROD_COMP_ITENS (CODPRODUTO, NROCOMP, NROITEM, QTDE, PRECO) VALUES (2, 7, 3, NULL, 5);
        INSERT INTO PROD_COMP_ITENS (CODPRODUTO, NROCOMP, NROITEM, QTDE, PRECO) VALUES (2, 6, 1, 100, 100);
    )";
    // Function 2 isn't linked to the product, so its hours stay out of the 160 that share the
    // fixed expenses. QTDEHORAS is divided by 60, so the 30 acts as minutes: two people at 28 per
    // hour for half an hour add 28, for a total of 55.5.
    const std::string funcoes = R"(
        INSERT INTO FUNCOES (CODFUNCAO, HORAS_SEMANAIS, PERC_PRODUCAO, SALARIO, HORAS_TRAB) VALUES (1, 40, 50, 3000, 200);
        INSERT INTO FUNCOES (CODFUNCAO, HORAS_SEMANAIS, PERC_PRODUCAO, SALARIO, HORAS_TRAB) VALUES (2, 40, 100, NULL, 200);
        INSERT INTO PROD_FUNCOES (CODPRODUTO, CODFUNCAO, QTDEFUNC, QTDEHORAS) VALUES (2, 1, 2, 30);
        INSERT INTO DEPESAS_FIXAS (CODDESPESA, VALOR) VALUES (1, 1600);
    )";
    // Only the cost varies between these cases; the other nine figures must be zero.
    struct Caso {
        const char* nome;
        std::string fixture;
        double custo;
    };
    const std::vector<Caso> casos = {
        // Materials 25 + 10% of loss; no functions.
        {"só materiais", producao, 27.5},
        // Hours 2 x 4 x 40 x 50% = 160; fixed 1600 / 160 = 10 per hour; salary 3000 x 1.2 / 200 = 18.
        {"materiais e mão de obra", producao + funcoes, 27.5 + 2 * 30 * (18 + 10) / 60.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::BancoDadosAux b(c.fixture);
        DataSet ds(b.tdb.db(), b.tr);
        // The price, ICMS and ST are passed to show that they don't count here. The purchase
        // calculation would give 100 + 5 = 105 and report an ST of 5.
        EsperarFiguras(CustoProduto(ds, "1", b.dados(), Com(Entrada(100, 12), [](auto& e) { e.ValICMSSubst = 5; })),
                       Fig(c.custo, 0, 0, 0, 0));
    }
}

// Missing values are treated differently by column. A null salary drops the function's cost, yet
// its hours still count in the 320 and it still takes a third of the 60. Zero worked hours only
// cancel the salary part, so function 3 keeps its share of the fixed expenses. A null charge
// percentage counts as zero: 3000 / 200 = 15.
TEST(CustoProduto, CustoDeProducaoGlobal) {
    // Global: every function, hours of the master split evenly; the second function has no salary.
    testsupport::BancoDadosAux b(std::string(kCadastros) + R"(
        INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Custo de Produção');
        INSERT INTO FORMACAO_PR_VENDA (CODFORM, CUSTOGLOBAL, PERC_QUEBRA, PERCENCARG) VALUES (1, 'T', 0, NULL);
        UPDATE PRODUTOS SET HORASGLOBAL = 60 WHERE CODPRODUTO = 1;
        INSERT INTO FUNCOES (CODFUNCAO, HORAS_SEMANAIS, PERC_PRODUCAO, SALARIO, HORAS_TRAB) VALUES (1, 40, 50, 3000, 200);
        INSERT INTO FUNCOES (CODFUNCAO, HORAS_SEMANAIS, PERC_PRODUCAO, SALARIO, HORAS_TRAB) VALUES (2, 40, 50, NULL, 200);
        INSERT INTO FUNCOES (CODFUNCAO, HORAS_SEMANAIS, PERC_PRODUCAO, SALARIO, HORAS_TRAB) VALUES (3, 40, 100, 900, 0);
        INSERT INTO DEPESAS_FIXAS (CODDESPESA, VALOR) VALUES (1, 1600);
    )");
    DataSet ds(b.tdb.db(), b.tr);
    // Hours 4 x 40 x (0.5 + 0.5 + 1) = 320; fixed 5 per hour; 20 hours per function.
    // Function 1: 20 x (15 + 5) / 60; function 2: nothing; function 3: 20 x 5 / 60.
    EXPECT_NEAR(CustoProducao("1", ds), 20 * 20 / 60.0 + 20 * 5 / 60.0, 1e-9);
}

TEST(TCustoParams, Rentabilidade) {
    // The result is the margin on the simulated price less the cost percentages. Item 1 has a null
    // RENTABILIDADE and counts as a cost; item 2, marked 'T', is left out together with its
    // product value of 20. The product's 30 for item 3 sits under NROCUSTO 2 and is passed over,
    // so the table's 3 holds.
    constexpr const char* kTabelas = R"(
        INSERT INTO TAB_CUSTOS_ITENS (CODCUSTO, NROITEM, PERCENTUAL, RENTABILIDADE, NROMASTER) VALUES (1, 1, 10, NULL, 8);
        INSERT INTO TAB_CUSTOS_ITENS (CODCUSTO, NROITEM, PERCENTUAL, RENTABILIDADE, NROMASTER) VALUES (1, 2, 5, 'T', 8);
        INSERT INTO TAB_CUSTOS_ITENS (CODCUSTO, NROITEM, PERCENTUAL, RENTABILIDADE, NROMASTER) VALUES (1, 3, 3, 'F', 9);
        INSERT INTO TAB_CUSTOS_ITENS (CODCUSTO, NROITEM, PERCENTUAL, RENTABILIDADE, NROMASTER) VALUES (2, 1, 50, 'F', 8);
        INSERT INTO PRD_CUST_TB_CUST (CODPRODUTO, NROCUSTO, CODCUSTO, NROITEM, PERCENTUAL) VALUES (1, 1, 1, 1, 4);
        INSERT INTO PRD_CUST_TB_CUST (CODPRODUTO, NROCUSTO, CODCUSTO, NROITEM, PERCENTUAL) VALUES (1, 1, 1, 2, 20);
        INSERT INTO PRD_CUST_TB_CUST (CODPRODUTO, NROCUSTO, CODCUSTO, NROITEM, PERCENTUAL) VALUES (1, 2, 1, 3, 30);
        INSERT INTO PRODUTOS_TAB_CUSTOS (CODPRODUTO, CODCUSTO, NROITEM_TAB, PERCENTUAL) VALUES (1, 1, 1, 6);
        INSERT INTO PED_RENT_DST (NROPEDIDO, NROMASTER, PERCENTUAL) VALUES (5, 9, 2);
    )";
    // A codCusto or pedido of zero means that no cost table or order applies.
    struct Caso {
        const char* nome;
        std::string produto;
        double simula, custo;
        std::string tabela;
        int codCusto, pedido;
        double esperado;
    };
    // The margin is (100 - 60) / 100 = 40%. The product's item leaves 40 - 4 - 3 = 33; order 5
    // replaces item 3, through NROMASTER 9, with 2 and gives 34; the other product table has 6 for
    // item 1 and gives 31. A price of zero or less returns 0 instead of dividing, and an unknown
    // table name deducts nothing.
    const std::vector<Caso> casos = {
        {"sem itens de custo", "2", 100, 60, "PRD_CUST_TB_CUST", 0, 0, 40},
        {"preço simulado zero", "1", 0, 60, "PRD_CUST_TB_CUST", 1, 0, 0},
        {"preço simulado negativo", "1", -5, 60, "PRD_CUST_TB_CUST", 1, 0, 0},
        // Product's own 4 in place of item 1 (item 2 is profitability), plus item 3.
        {"tabela com item do produto", "1", 100, 60, "PRD_CUST_TB_CUST", 1, 0, 33},
        {"distribuição do pedido", "1", 100, 60, "PRD_CUST_TB_CUST", 1, 5, 34},
        {"pedido sem distribuição", "1", 100, 60, "PRD_CUST_TB_CUST", 1, 6, 33},
        {"tabela do produto", "1", 100, 60, "PRODUTOS_TAB_CUSTOS", 1, 0, 31},
        {"outra tabela de custo", "2", 200, 60, "PRD_CUST_TB_CUST", 2, 0, 20},
        {"nome de tabela desconhecido", "1", 100, 60, "OUTRA", 1, 0, 40},
    };
    // One database serves all the cases, since they differ only in the parameters and not in the
    // rows.
    testsupport::BancoDadosAux b(std::string(kCadastros) + kTabelas);
    DataSet ds(b.tdb.db(), b.tr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new object per case keeps parameters from leaking between cases and lets the default
        // table name be checked before SetTabela replaces it.
        TCustoParams p;
        EXPECT_EQ(p.Tabela, "PRD_CUST_TB_CUST");
        // The object receives the dataset's address, so ds must outlive it. The setters can be
        // chained, and they have to run before the calculation below.
        p.SetDS(&ds)
            .SetCodProduto(c.produto)
            .SetPrecoSimula(c.simula)
            .SetPrecoCusto(c.custo)
            .SetCodCusto(c.codCusto)
            .SetNroPedido(c.pedido)
            .SetTabela(c.tabela);
        EXPECT_NEAR(p.CalcularRentabilidade(), c.esperado, 1e-9);
    }
}

TEST(CustoLookups, CreditoFornecedor) {
    testsupport::BancoDadosAux b(std::string(kCadastros) + R"(
        INSERT INTO PRODS_CREDITOS (CODCREDITO, UF, CODPRODUTO, CODCLASSFISCAL, PERCCREDITO_IND, PERCCREDITO_COM)
            VALUES (1, 'SP', 1, NULL, 7, 4);
        INSERT INTO PRODS_CREDITOS (CODCREDITO, UF, CODPRODUTO, CODCLASSFISCAL, PERCCREDITO_IND, PERCCREDITO_COM)
            VALUES (2, 'RJ', NULL, 5, 3, 2);
    )");
    DataSet ds(b.tdb.db(), b.tr);
    // The expected pair holds the credit percentage and whether a rule was found, which keeps "no
    // rule" apart from a rule of 0%.
    struct Caso {
        int fornec;
        const char* uf;
        const char* produto;
        int classe;
        std::pair<double, bool> esperado;
    };
    // The supplier type picks the column: 500 is 'I' and gets 7, 501 is 'C' and gets 4. Product 2
    // reaches the RJ rule through the class passed in, so class 6 finds nothing although the
    // product's own row says 5. With an empty product the RJ rule is found even for class 6. A
    // zero or unknown supplier, an empty state and a state without rules return {0, false}.
    const std::vector<Caso> casos = {
        {0, "SP", "1", 5, {0, false}},  {500, "", "1", 5, {0, false}},   {500, "SP", "1", 5, {7, true}},
        {501, "SP", "1", 0, {4, true}}, {500, "RJ", "2", 5, {3, true}},  {500, "RJ", "2", 6, {0, false}},
        {501, "RJ", "", 6, {2, true}},  {500, "MG", "1", 5, {0, false}}, {999, "SP", "1", 5, {0, false}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.fornec) + " " + c.uf + " " + c.produto + " " + std::to_string(c.classe));
        EXPECT_EQ(PercCreditoFornecedor(ds, c.fornec, c.uf, c.produto, c.classe), c.esperado);
    }
}

TEST(CustoLookups, DiferencaAliquota) {
    testsupport::BancoDadosAux b(kCadastros);
    DataSet ds(b.tdb.db(), b.tr);
    // The state rate of 18 less the 12 given leaves 6.
    EXPECT_DOUBLE_EQ(DiferencaAliquotaICMS(ds, 1, 12), 6);
    // 18 - 20 would be negative, and the result is held at zero.
    EXPECT_DOUBLE_EQ(DiferencaAliquotaICMS(ds, 1, 20), 0);
    // A given rate of zero yields no difference at all, rather than the full 18.
    EXPECT_DOUBLE_EQ(DiferencaAliquotaICMS(ds, 1, 0), 0);
    // A code without a row gives zero instead of an error.
    EXPECT_DOUBLE_EQ(DiferencaAliquotaICMS(ds, 9, 12), 0);
}

// Codes are matched with their exact case, so "v" isn't "V", and an unknown or empty code returns
// an empty string. Accented labels are compared byte for byte, which requires this file and the
// labels to share one encoding.
TEST(CustoLookups, DescricaoTipoPedido) {
    EXPECT_EQ(DescricaoTipoPedido("V"), "Venda");
    EXPECT_EQ(DescricaoTipoPedido("O"), "Consignação");
    EXPECT_EQ(DescricaoTipoPedido("H"), "Venda de mercadoria por conta adq ou rec de terc");
    EXPECT_EQ(DescricaoTipoPedido("4"), "Venda Balcão");
    EXPECT_EQ(DescricaoTipoPedido("Z"), "");
    EXPECT_EQ(DescricaoTipoPedido(""), "");
    EXPECT_EQ(DescricaoTipoPedido("v"), "");
}

// The ICMS-ST of 10 units at 10.00 of product 1 (IPI 10%, margin 40% for its class in SP), for a
// client in São Paulo (ICMS 12%, ST 18%). R is the reduction factor, K the client's factor:
//   ((Q x P x R + Q x P x IPI / 100) x (1 + M / 100) x ST / 100 - Q x P x R x ICMS / 100) x K
TEST(CustoLookups, SQLBaseICMSSubstituicao) {
    // SP's ICMS rate goes from 18 to 12 here. RJ has the same ICMS and margin and differs only in
    // its ST rate, so a changed result can come only from the state chosen. Client 9 has the
    // factor switched off, and product 3 has no class and therefore no margin.
    constexpr const char* kST = R"(
        UPDATE ESTADOS SET PERCICMS = 12, PERCICMS_ST = 18 WHERE UF = 'SP';
        INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_ST) VALUES ('RJ', 12, 20);
        UPDATE PRODUTOS SET PERCIPI = 10 WHERE CODPRODUTO = 1;
        INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, PERC) VALUES (5, 'SP', 40);
        INSERT INTO CF_SUBST (CODCLASSFISCAL, UF, PERC) VALUES (5, 'RJ', 40);
        INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONSUM_FINAL) VALUES (7, 'Revenda', 10, 'F');
        INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONSUM_FINAL) VALUES (8, 'Consumidor', 10, 'T');
        INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, DESCONTO_SUBST) VALUES (9, 'Sem fator', 10, 'F');
        INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO) VALUES (3, 'Sem classe');
    )";
    // The defaults describe the plain case: product 1, client 7, yield 1, factor asked for. The
    // rows use designated initializers, which must follow the order of these members, so moving a
    // field means reordering the rows as well.
    struct Caso {
        const char* nome;
        std::string fixture = {};
        // An empty state means that the client's own is used, which is SP for the clients above.
        std::string produto = "1", uf = {};
        int tipo = 1;
        std::int32_t cliente = 7, rendimento = 1;
        bool semDados = false;
        std::string esperado = {};  // VALOR with 2 decimals, "<null>" or "<sem linha>"
    };
    // The factor depends on this profile, but also on tipo being 1, on the data-access object
    // being present and on the client not having DESCONTO_SUBST set to 'F'. The cases below remove
    // these conditions one at a time and return to 15.72.
    const std::string perfil =
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilFatorSTRendimento', 50);";
    const std::string reducao = "INSERT INTO PROD_ICMS (CODPRODUTO, UF, PERCREDUCAO) VALUES (1, 'SP', 20);";
    // Changes the meaning of the stored 20: without the option it is the share taken off (R =
    // 0.8), with it the share that remains (R = 0.2).
    const std::string sobreBase =
        "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Processos - Aplicar %Redução Sobre a Base');";
    // Two kinds of missing result are kept apart. A final consumer yields no row at all, while a
    // missing margin or ST rate still yields a row whose value is null.
    const Caso casos[] = {
        // (110 x 1.4 x 0.18 - 100 x 0.12) = 27.72 - 12.00
        {.nome = "no reduction", .esperado = "15.72"},
        // R 0.8: (90 x 1.4 x 0.18 - 80 x 0.12) = 22.68 - 9.60
        {.nome = "reduction of the state", .fixture = reducao, .esperado = "13.08"},
        // R 0.2 (the share kept): (30 x 1.4 x 0.18 - 20 x 0.12) = 7.56 - 2.40
        {.nome = "reduction on the base", .fixture = reducao + sobreBase, .esperado = "5.16"},
        // no data-access object: no option, so R 0.8 again
        {.nome = "without the data-access object",
         .fixture = reducao + sobreBase,
         .semDados = true,
         .esperado = "13.08"},
        // RJ: (110 x 1.4 x 0.20 - 12) = 30.80 - 12.00
        {.nome = "state given", .uf = "RJ", .esperado = "18.80"},
        // K 0.5 for yield 4, 0.75 for yield 2
        {.nome = "factor of yield 4", .fixture = perfil, .rendimento = 4, .esperado = "7.86"},
        {.nome = "factor of yield 2", .fixture = perfil, .rendimento = 2, .esperado = "11.79"},
        {.nome = "factor of yield 1", .fixture = perfil, .rendimento = 1, .esperado = "15.72"},
        {.nome = "factor not asked for", .fixture = perfil, .tipo = 0, .rendimento = 4, .esperado = "15.72"},
        {.nome = "client without the factor", .fixture = perfil, .cliente = 9, .rendimento = 4, .esperado = "15.72"},
        {.nome = "profile needs the data-access object",
         .fixture = perfil,
         .rendimento = 4,
         .semDados = true,
         .esperado = "15.72"},
        {.nome = "final consumer", .cliente = 8, .esperado = "<sem linha>"},
        {.nome = "no margin rule", .produto = "3", .esperado = "<null>"},
        {.nome = "no ST rate in the state",
         .fixture = "UPDATE ESTADOS SET PERCICMS_ST = NULL WHERE UF = 'SP';",
         .esperado = "<null>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::BancoDadosAux b(std::string(kCadastros) + kST + c.fixture);
        platform::db::Query q(b.tdb.db(), b.tr);
        // The call only builds the SQL; Aplicar places it on the query, which must happen before
        // open. The null pointer stands for a caller without data access and turns off both the
        // option and the profile.
        SQLBaseICMSSubstituicao(10, 10, c.produto, c.uf, c.semDados ? nullptr : &b.dados(), c.tipo, c.cliente,
                                c.rendimento)
            .Aplicar(q);
        q.open();
        // End of data is tested first because without a row there is no field to read, and null
        // next so that it isn't formatted as a number. Two decimals hide binary rounding, and the
        // explicit '.' keeps the text independent of regional settings.
        const std::string valor = q.eof()                 ? "<sem linha>"
                                  : q.fieldAt(0).isNull() ? "<null>"
                                                          : platform::formatFloat("0.00", q.fieldAt(0).asDouble(), '.');
        EXPECT_EQ(valor, c.esperado);
    }
}

}  // namespace
