// The fiscal operation rule of an item: the loaded data, the lookup's
// criteria and choice, and the completion of the rule, over fixture rows in
// a real embedded database.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "billing/UCalculoFiscal.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::db::DataSet;
using platform::db::FieldType;

// Company 1 in São Paulo (Lucro Presumido), company 2 in Rio (Simples).
// Clients: 100 same city, 101 Rio (taxpayer "P", SUFRAMA, public body,
// final consumer, network 7, CNAE 4711), 102 another city of São Paulo
// (not a taxpayer), 103 abroad, 104 with no taxpayer class. Supplier 500 in Rio.
constexpr const char* kCadastros = R"(
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_ST, PERCFCP, PERCICMS_INTRA) VALUES ('SP', 18, 18, 2, 18);
    INSERT INTO ESTADOS (UF, PERCICMS, PERCICMS_ST, PERCFCP, PERCICMS_INTRA) VALUES ('RJ', 20, 22, 1, 20.5);
    INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('EX', 0);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (10, 'São Paulo', 'SP', 1058);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (11, 'Campinas', 'SP', 1058);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (20, 'Rio de Janeiro', 'RJ', 1058);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODPAIS) VALUES (30, 'Buenos Aires', 'EX', 639);
    UPDATE EMPRESAS SET CODCIDADE = 10, ENQUADRAMENTO = 3, CREDICMS = 2.5, ABAT_ICMS_PISCOFINS = 'T',
        SOMAR_VALDESP_PISCOFINS = 'F' WHERE CODEMPRESA = 1;
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE, ENQUADRAMENTO) VALUES (2, 'Filial', 20, 1);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA, CODREDE)
        VALUES (100, 'Mesma cidade', 10, 'T', 'F', 0, 0);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA, CODREDE, CNAE,
        SUFRAMA, ORGAOPUBLICO, DESTACARSTRETIDO, PRESENCACOMPRADOR)
        VALUES (101, 'Rio', 20, 'P', 'T', 4, 7, '4711', '12345', 'T', 'T', '1');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE, SUFRAMA, ORGAOPUBLICO)
        VALUES (102, 'Campinas', 11, 'F', '', 'F');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, CONTRIBUINTE) VALUES (103, 'Exterior', 30, 'T');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE) VALUES (104, 'Sem classe', 10);
    INSERT INTO FORNECEDORES (CODFORNEC, NOME, CODCIDADE, CODREDE, OPC_TRIBUTARIA) VALUES (500, 'Fornecedor', 20, 3, 1);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, TIPOPRODUTO, CODCLASSFISCAL, ORIGEM, CEST)
        VALUES (1, 'Produto 1', 'R', 5, 0, '0100100');
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, TIPOPRODUTO, CODCLASSFISCAL, ORIGEM) VALUES (2, 'Importado', 'R', 6, 1);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, TIPOPRODUTO, CODSERV, CODLISTSERV) VALUES (3, 'Serviço', 'S', '1.01', '0101');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALC_CUSTO_ENT) VALUES ('5.102', 'Venda', 'F');
    INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, CALC_CUSTO_ENT) VALUES ('1.102', 'Compra', 'T');
)";

// A rule: its code, its columns ("COLUMN" -> SQL literal) and the products
// or classifications it is restricted to.
struct Regra {
    // The defaults let a table entry stop at its last restriction: {2, {}, {1}} is rule 2 for
    // product 1, and {3, {}, {}, {5}} is rule 3 for classification 5.
    Regra(int pCod, std::map<std::string, std::string> pColunas = {}, std::vector<int> pProdutos = {},
          std::vector<int> pClasses = {})
        : cod(pCod), colunas(std::move(pColunas)), produtos(std::move(pProdutos)), classes(std::move(pClasses)) {}
    int cod;
    // The values are pasted into the INSERT as they stand, so texts and dates bring their own
    // quotes ("'T'") and numbers do not ("12").
    std::map<std::string, std::string> colunas;
    std::vector<int> produtos;
    std::vector<int> classes;
};

// Each test writes its rules with Regras, puts one header row and one item row in place with Venda
// and Item, and has a calculator look the rule up through RegraDoItem. The calculators work on the
// fixture's own data sets, so changing a row is enough to give an existing calculator a new case.
class RegraFiscalTest : public ::testing::Test {
protected:
    RegraFiscalTest() : banco(kCadastros) {
        // Today is fixed inside the default validity of the rules (2024-01-01 to 2024-12-31), so
        // the outcome does not depend on the clock and the validity cases can use the days around
        // 15 June.
        banco.dados().SetHoje(platform::makeDate(2024, 6, 15));
        vendas.DefineFields({{"NROVENDA", FieldType::Integer},
                             {"CODCLIENTE", FieldType::Integer},
                             {"CODEMPRESA", FieldType::Smallint},
                             {"CODNATOPER", FieldType::Varchar, 0, 10},
                             {"FIN_NFE", FieldType::Smallint},
                             {"TIPODOC", FieldType::Char, 0, 1}});
        vendas.CreateDataSet();
        // The item has no ITEM_VINCULADO field here; the table's cases about an item without the
        // linked flag rely on that.
        prods.DefineFields({{"NROITEM", FieldType::Integer}, {"CODPRODUTO", FieldType::Integer}});
        prods.CreateDataSet();
        // The starting case is client 100 of company 1 buying product 1: same city, a taxpayer,
        // and goods of origin 0. Tests that set nothing else get this one.
        Venda(100, 1);
        Item(1);
    }

    // Replaces the single header row. A finNFe of 0 stands for a sale with no purpose given, and
    // the nature is fixed at 5.102, whose CALC_CUSTO_ENT is 'F'.
    void Venda(int cliente, int empresa, int finNFe = 0, const std::string& tipoDoc = "E") {
        vendas.EmptyDataSet();
        vendas.Append();
        vendas.FieldByName("NROVENDA").SetAsInteger(1);
        vendas.FieldByName("CODCLIENTE").SetAsInteger(cliente);
        vendas.FieldByName("CODEMPRESA").SetAsInteger(empresa);
        vendas.FieldByName("CODNATOPER").SetAsString("5.102");
        vendas.FieldByName("FIN_NFE").SetAsInteger(finNFe);
        vendas.FieldByName("TIPODOC").SetAsString(tipoDoc);
        vendas.Post();
    }

    // Replaces the single item row, in prods unless another data set is given, such as the one for
    // services.
    void Item(int produto, DataSet* ds = nullptr) {
        DataSet& d = ds ? *ds : prods;
        d.EmptyDataSet();
        d.Append();
        d.FieldByName("NROITEM").SetAsInteger(1);
        // Product 0 leaves CODPRODUTO null instead of storing a zero, which is how a test gets an
        // item without a product.
        if (produto) d.FieldByName("CODPRODUTO").SetAsInteger(produto);
        d.Post();
    }

    // Makes the given list the whole rule table, so a case can reuse a code that an earlier one
    // had. A rule starts out active and valid through 2024, and its own columns are laid over
    // these defaults.
    void Regras(const std::vector<Regra>& regras) {
        // The restriction rows must go as well: a row left from an earlier case would attach
        // itself to the next rule with the same code and narrow it.
        Executar("DELETE FROM CONFIG_OPERACOES_PRODS");
        Executar("DELETE FROM CONFIG_OPERACOES");
        for (const Regra& r : regras) {
            std::map<std::string, std::string> c = {{"CODCONFIG", std::to_string(r.cod)},
                                                    {"SITUACAO", "'A'"},
                                                    {"DATAVALIDADEINI", "'2024-01-01'"},
                                                    {"DATAVALIDADEFIN", "'2024-12-31'"}};
            // A column named by the rule replaces the default, as when SITUACAO 'I' takes the
            // place of 'A' to make an inactive rule.
            for (const auto& [k, v] : r.colunas) c[k] = v;
            // Both lists are built in the same pass order of the map, so the nth value belongs to
            // the nth column.
            std::string nomes, valores;
            for (const auto& [k, v] : c) {
                nomes += (nomes.empty() ? "" : ", ") + k;
                valores += (valores.empty() ? "" : ", ") + v;
            }
            Executar("INSERT INTO CONFIG_OPERACOES (" + nomes + ") VALUES (" + valores + ")");
            // One row per product, and below one per classification. A rule with both lists empty
            // gets no row here, which is what makes it a general rule.
            for (int p : r.produtos)
                Executar("INSERT INTO CONFIG_OPERACOES_PRODS (CODCONFIG, CODPRODUTO) VALUES (" + std::to_string(r.cod) +
                         ", " + std::to_string(p) + ")");
            for (int cf : r.classes)
                Executar("INSERT INTO CONFIG_OPERACOES_PRODS (CODCONFIG, CODCLASSFISCAL) VALUES (" +
                         std::to_string(r.cod) + ", " + std::to_string(cf) + ")");
        }
    }

    void Executar(const std::string& sql) {
        platform::db::Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }

    // CarregarDados and PreencherConfig for the current header and item.
    TConfigOper RegraDoItem(TCalculoFiscal& c, int tipoOperacao = 1) {
        // A fresh object for each lookup, so nothing found for one item can show up in the next
        // one's result.
        TConfigOper r;
        // Must come before PreencherConfig: the client's state, class and flags that the rule is
        // matched on are those this call leaves in the calculator.
        c.CarregarDados();
        c.PreencherConfig(r, tipoOperacao, 0, 0);
        return r;
    }

    // Builds the calculator on the fixture's header and item sets, which must outlive it. It may
    // be made before the rows are set, because CarregarDados reads the rows that are current when
    // it is called.
    TCalculoFiscal Calculo(TSender sender = TSender::seVendas, DataSet* servs = nullptr) {
        return TCalculoFiscal(banco.tdb.db(), banco.tr, banco.dados(), vendas, prods, servs, sender);
    }

    // Declared first, so the database outlives the data sets when the fixture is destroyed.
    testsupport::BancoDadosAux banco;
    DataSet vendas{"TbVendas"};
    DataSet prods{"TbVendas_Prods"};
};

TEST_F(RegraFiscalTest, CarregarDadosReadsTheClientTheCompanyAndTheProduct) {
    TCalculoFiscal c = Calculo();
    // Comes after the calculator was made on purpose: the values expected below belong to client
    // 101, not to the fixture's initial client 100.
    Venda(101, 1);
    c.CarregarDados();
    const TDadosCliente& cli = c.qwDadosCliente;
    EXPECT_EQ(cli.CODCLIENTE, 101);
    EXPECT_EQ(cli.CODREDE, 7);
    EXPECT_EQ(cli.CNAE, "4711");
    EXPECT_EQ(cli.UF, "RJ");
    // Reached through the client's city: 20 is in RJ, and the RJ row of ESTADOS has PERCICMS 20.
    EXPECT_DOUBLE_EQ(cli.UF_PERCICMS, 20);
    // The column holds 'T', but the rules are written with 'S' and 'N', so the flag is translated
    // while loading; CONTRIBUINTE goes from 'P' to "I" in the same way.
    EXPECT_EQ(cli.ORGAOPUBLICO, "S");
    // Derived from the client having a registration text ('12345'), not read from a flag column.
    EXPECT_EQ(cli.POSSUI_SUFRAMA, "T");
    EXPECT_EQ(cli.CONTRIBUINTE, "I");
    EXPECT_EQ(cli.CONSUMIDOR_FINAL, "T");
    EXPECT_EQ(cli.DESTACARSTRETIDO, "T");
    EXPECT_EQ(cli.PRESENCACOMPRADOR, "1");
    EXPECT_EQ(cli.OPCAOTRIBUTARIA, 4);
    EXPECT_EQ(cli.CODCIDADE, 20);
    EXPECT_EQ(cli.CODPAIS, 1058);

    const TDadosEmpresa& emp = c.qwDadosEmpresa;
    EXPECT_EQ(emp.CODEMPRESA, 1);
    EXPECT_EQ(emp.UF, "SP");
    // The one column ENQUADRAMENTO, 3 for company 1, feeds both this number and the enumeration
    // value checked next.
    EXPECT_EQ(emp.OPCAO_TRIBUTARIA, 3);
    EXPECT_EQ(emp.ENQUADRAMENTO, TEnquadramento::tePresumido);
    EXPECT_EQ(c.getEnquadramento(), TEnquadramento::tePresumido);
    EXPECT_EQ(emp.ABAT_ICMS_PISCOFINS, "T");
    EXPECT_EQ(emp.SOMAR_VALDESP_PISCOFINS, "F");
    EXPECT_DOUBLE_EQ(emp.ICMS_PERCCREDITOSIMPLES, 2.5);
    EXPECT_EQ(emp.CODCIDADE, 10);
    EXPECT_EQ(emp.CODPAIS, 1058);

    const TDadosProduto& prod = c.qwDadosProduto;
    // The code is a number in PRODUTOS but a text in the loaded data, hence the quotes.
    EXPECT_EQ(prod.CODPRODUTO, "1");
    EXPECT_EQ(prod.TIPO_PRODUTO, "R");
    EXPECT_EQ(prod.CODCLASSFISCAL, 5);
    EXPECT_EQ(prod.CEST, "0100100");
    EXPECT_EQ(prod.ORIGEM, 0);
}

TEST_F(RegraFiscalTest, TheClientsTaxpayerClassAndFlagsAreTranslated) {
    // The stored classes T, P, F and null become C, I, N and T. A null class thus ends up as the
    // same "T" that a rule uses to fit every client. An empty SUFRAMA text (102) and a null one
    // (100, 104) both give "F"; a public-body flag of 'F' or null gives "N".
    const struct {
        int cliente;
        const char *contribuinte, *suframa, *orgao;
    } casos[] = {{100, "C", "F", "N"}, {101, "I", "T", "S"}, {102, "N", "F", "N"}, {104, "T", "F", "N"}};
    // One calculator serves all the clients, so a value left over from 101, the one with both
    // flags set, would show in the check of 102.
    TCalculoFiscal c = Calculo();
    for (const auto& caso : casos) {
        Venda(caso.cliente, 1);
        c.CarregarDados();
        EXPECT_EQ(c.qwDadosCliente.CONTRIBUINTE, caso.contribuinte) << caso.cliente;
        EXPECT_EQ(c.qwDadosCliente.POSSUI_SUFRAMA, caso.suframa) << caso.cliente;
        EXPECT_EQ(c.qwDadosCliente.ORGAOPUBLICO, caso.orgao) << caso.cliente;
    }
}

TEST_F(RegraFiscalTest, AnItemWithoutProductKeepsThePreviousProductsData) {
    TCalculoFiscal c = Calculo();
    c.CarregarDados();
    // The second load finds a null product code, so the data of product 1 from the first load must
    // still be there.
    Item(0);
    c.CarregarDados();
    EXPECT_EQ(c.qwDadosProduto.CODPRODUTO, "1");
    EXPECT_EQ(c.qwDadosProduto.CODCLASSFISCAL, 5);

    // The service item gives the code when the product item has none.
    DataSet servs("TbVendas_Servs");
    servs.DefineFields({{"NROITEM", FieldType::Integer}, {"CODPRODUTO", FieldType::Integer}});
    servs.CreateDataSet();
    Item(3, &servs);
    TCalculoFiscal comServicos = Calculo(TSender::seVendas, &servs);
    comServicos.CarregarDados();
    EXPECT_EQ(comServicos.qwDadosProduto.CODSERV, "1.01");
    EXPECT_EQ(comServicos.qwDadosProduto.CODLISTSERV, "0101");
}

// A billing call keeps its lookups: each item still gets what a calculator reading everything afresh gets.
TEST_F(RegraFiscalTest, ACallsKeptLookupsGiveEachItemWhatFreshReadsGive) {
    const std::map<std::string, std::string> icms = {{"CALCULAICMS", "'T'"}};
    std::map<std::string, std::string> rio = icms;
    rio["UF_DEST"] = "'RJ'";
    // Rule 1 is general, rule 2 is for product 2 and rule 3 for buyers in RJ. For client 101 with
    // product 2 both 2 and 3 fit, and the product's rule is expected. No rule has a rate of its
    // own, so the rate must be the client's state's: 18 for SP, 20 for RJ.
    Regras({{1, icms}, {2, icms, {2}}, {3, rio}});
    TCalculoFiscal lembra = Calculo();
    // This calculator lives through the whole loop with its lookups kept, while novo is made again
    // for each item and serves as the reference.
    lembra.LembrarLeituras();
    const struct {
        int cliente, produto, regra;
        double icms;
    } itens[] = {{100, 1, 1, 18}, {100, 2, 2, 18}, {101, 1, 3, 20}, {100, 1, 1, 18}, {101, 2, 2, 20}, {101, 1, 3, 20}};
    // The list changes the client alone, the product alone and both, and comes back to pairs
    // already seen. An answer kept under too narrow a key, by product without client for example,
    // would give a wrong rule or rate at one of these steps.
    for (const auto& i : itens) {
        Venda(i.cliente, 1);
        Item(i.produto);
        TCalculoFiscal novo = Calculo();
        const TConfigOper a = RegraDoItem(lembra), b = RegraDoItem(novo);
        const std::string caso = std::to_string(i.cliente) + "/" + std::to_string(i.produto);
        EXPECT_EQ(a.CODCONFIG, i.regra) << caso;
        EXPECT_EQ(b.CODCONFIG, i.regra) << caso;
        EXPECT_DOUBLE_EQ(a.ICMS_PERCICMS, i.icms) << caso << ": the client's state rate";
        EXPECT_DOUBLE_EQ(b.ICMS_PERCICMS, i.icms) << caso;
        EXPECT_EQ(a.CALC_CUSTO_ENT, b.CALC_CUSTO_ENT) << caso;
        // The loaded client and product are compared as well as the rule, since a kept lookup must
        // restore them too when the item changes back.
        EXPECT_EQ(lembra.qwDadosCliente.UF, novo.qwDadosCliente.UF) << caso;
        EXPECT_EQ(lembra.qwDadosProduto.ORIGEM, novo.qwDadosProduto.ORIGEM) << caso;
    }
}

TEST_F(RegraFiscalTest, OnThePurchaseSideTheSupplierIsTheCounterpart) {
    DataSet compras("TbCompras");
    // The header has CODFORNEC and no CODCLIENTE, as the counterpart of a purchase is a supplier.
    compras.DefineFields({{"CODFORNEC", FieldType::Integer},
                          {"CODEMPRESA", FieldType::Smallint},
                          {"CODNATOPER", FieldType::Varchar, 0, 10}});
    compras.CreateDataSet();
    compras.Append();
    compras.FieldByName("CODFORNEC").SetAsInteger(500);
    compras.FieldByName("CODEMPRESA").SetAsInteger(1);
    compras.FieldByName("CODNATOPER").SetAsString("1.102");
    compras.Post();
    // The item set is renamed to its purchase name before the calculator for seCompras is built on
    // it.
    prods.SetName("TbCompras_Prods");
    TCalculoFiscal c(banco.tdb.db(), banco.tr, banco.dados(), compras, prods, nullptr, TSender::seCompras);
    // A marker set before loading shows which fields the supplier's load leaves untouched.
    c.qwDadosCliente.CNAE = "anterior";
    c.CarregarDados();
    EXPECT_EQ(c.qwDadosCliente.CODCLIENTE, 500);
    EXPECT_EQ(c.qwDadosCliente.CODREDE, 3);
    EXPECT_EQ(c.qwDadosCliente.UF, "RJ");
    EXPECT_EQ(c.qwDadosCliente.OPCAOTRIBUTARIA, 1);
    EXPECT_EQ(c.qwDadosCliente.POSSUI_SUFRAMA, "F");
    EXPECT_EQ(c.qwDadosCliente.CNAE, "anterior") << "the supplier side fills only its fields";

    // Rule 1 belongs to another supplier and must not fit. Rule 2 also asks for a taxpayer class
    // and a circulation that a sale would be matched on, and must be found regardless of them.
    Regras(
        {{1, {{"CODFORNEC", "501"}}}, {2, {{"CODFORNEC", "500"}, {"CONTRIBUINTE", "'C'"}, {"CIRCULACAO_REM", "'1'"}}}});
    TConfigOper r;
    c.PreencherConfig(r, 1, 0, 0);
    EXPECT_EQ(r.CODCONFIG, 2) << "the sales criteria play no part";
    // The header's nature 1.102 has CALC_CUSTO_ENT 'T', unlike the 5.102 of the sales tests.
    EXPECT_EQ(r.CALC_CUSTO_ENT, "T");
    // The rule neither has a rate nor asks for ICMS to be computed, so the supplier's RJ rate of
    // 20 is not filled in.
    EXPECT_DOUBLE_EQ(r.ICMS_PERCICMS, 0);
}

// Which rule a sale item gets.
struct CasoRegra {
    const char* nome;
    std::vector<Regra> regras;
    int cliente = 100;
    int produto = 1;
    int finNFe = 0;
    const char* tipoDoc = "E";
    int tipoOperacao = 1;
    int esperada = 0;
};

// The table has two kinds of case. With one rule, or rules that exclude one another, it checks
// whether a criterion lets the rule in. With a general rule 1 beside a narrower one, or a product
// rule beside a CNAE rule, it checks which fitting rule comes first: product or classification
// before general, and product before CNAE.
TEST_F(RegraFiscalTest, TheMostSpecificFittingRuleIsChosen) {
    // clang-format off
    const CasoRegra casos[] = {
        {"a rule without restrictions fits every item", {{1, {}}}, 100, 1, 0, "E", 1, 1},
        {"the product's own rule wins", {{1, {}}, {2, {}, {1}}}, 100, 1, 0, "E", 1, 2},
        {"another product's rule does not fit", {{1, {}}, {2, {}, {2}}}, 100, 1, 0, "E", 1, 1},
        {"a classification's rule wins over a general one", {{1, {}}, {3, {}, {}, {5}}}, 100, 1, 0, "E", 1, 3},
        {"another classification's rule does not fit", {{3, {}, {}, {6}}}, 100, 1, 0, "E", 1, 0},
        {"origin 0 fits goods of origin 0", {{4, {{"ORIGEM", "0"}}}}, 100, 1, 0, "E", 1, 4},
        {"origin 0 is not the wildcard", {{4, {{"ORIGEM", "0"}}}}, 100, 2, 0, "E", 1, 0},
        {"origin -1 fits any goods", {{5, {{"ORIGEM", "-1"}}}}, 100, 2, 0, "E", 1, 5},
        {"another company's rule does not fit", {{6, {{"CODEMPRESA", "2"}}}, {1, {{"CODEMPRESA", "1"}}}}, 100, 1, 0,
         "E", 1, 1},
        {"another operation type's rule does not fit", {{7, {{"CODTIPOOPERACAO", "2"}}}}, 100, 1, 0, "E", 1, 0},
        {"a rule that ended yesterday is never chosen", {{8, {{"DATAVALIDADEFIN", "'2024-06-14'"}}}}, 100, 1, 0, "E",
         1, 0},
        {"a rule valid from tomorrow is not chosen yet", {{8, {{"DATAVALIDADEINI", "'2024-06-16'"}}}}, 100, 1, 0, "E",
         1, 0},
        {"a rule valid today is chosen", {{8, {{"DATAVALIDADEINI", "'2024-06-15'"}, {"DATAVALIDADEFIN", "'2024-06-15'"}}}},
         100, 1, 0, "E", 1, 8},
        {"an inactive rule is never chosen", {{9, {{"SITUACAO", "'I'"}}}}, 100, 1, 0, "E", 1, 0},
        {"same-city rule for a same-city sale", {{10, {{"FORA_MUNICIPIO", "'F'"}}}}, 100, 1, 0, "E", 1, 10},
        {"same-city rule not for another city", {{10, {{"FORA_MUNICIPIO", "'F'"}}}}, 102, 1, 0, "E", 1, 0},
        {"FORA_MUNICIPIO T fits other cities", {{11, {{"FORA_MUNICIPIO", "'T'"}}}}, 102, 1, 0, "E", 1, 11},
        {"FORA_MUNICIPIO T fits the same city", {{11, {{"FORA_MUNICIPIO", "'T'"}}}}, 100, 1, 0, "E", 1, 11},
        {"a P client is looked up as I", {{12, {{"CONTRIBUINTE", "'I'"}}}}, 101, 1, 0, "E", 1, 12},
        {"a taxpayer rule does not fit an I client", {{12, {{"CONTRIBUINTE", "'C'"}}}}, 101, 1, 0, "E", 1, 0},
        {"CONTRIBUINTE T fits any client", {{12, {{"CONTRIBUINTE", "'T'"}}}}, 102, 1, 0, "E", 1, 12},
        {"a SUFRAMA rule fits a SUFRAMA client", {{13, {{"POSSUI_SUFRAMA", "'T'"}}}}, 101, 1, 0, "E", 1, 13},
        {"a SUFRAMA rule does not fit others", {{13, {{"POSSUI_SUFRAMA", "'T'"}}}}, 100, 1, 0, "E", 1, 0},
        {"POSSUI_SUFRAMA F fits all", {{13, {{"POSSUI_SUFRAMA", "'F'"}}}}, 101, 1, 0, "E", 1, 13},
        {"a public-body rule fits a public body", {{14, {{"ORGAO_PUBLICO", "'S'"}}}}, 101, 1, 0, "E", 1, 14},
        {"a public-body rule does not fit others", {{14, {{"ORGAO_PUBLICO", "'S'"}}}}, 100, 1, 0, "E", 1, 0},
        {"an inter-state rule for another state", {{15, {{"CIRCULACAO", "'1'"}, {"UF_DEST", "'RJ'"}}}}, 101, 1, 0,
         "E", 1, 15},
        {"an internal rule not for another state", {{15, {{"CIRCULACAO", "'0'"}}}}, 101, 1, 0, "E", 1, 0},
        {"a rule for abroad", {{16, {{"CIRCULACAO", "'2'"}}}, {1, {{"CIRCULACAO", "'0'"}}}}, 103, 1, 0, "E", 1, 16},
        {"no purpose: purpose rules stay candidates", {{17, {{"FIN_NFE", "4"}}}}, 100, 1, 0, "E", 1, 17},
        {"a return sale does not take a normal-purpose rule", {{17, {{"FIN_NFE", "1"}}}}, 100, 1, 4, "E", 1, 0},
        {"a return sale takes the return rule", {{17, {{"FIN_NFE", "4"}}}}, 100, 1, 4, "E", 1, 17},
        {"an item without the linked flag fits A", {{18, {{"ITEM_VINCULADO", "'A'"}}}}, 100, 1, 0, "E", 1, 18},
        {"an item without the linked flag does not fit T", {{18, {{"ITEM_VINCULADO", "'T'"}}}}, 100, 1, 0, "E", 1, 0},
        {"a service document takes services rules", {{19, {{"TIPOSERVICO", "'F'"}}}, {20, {{"TIPOSERVICO", "'T'"}}}},
         100, 1, 0, "S", 1, 20},
        {"the client's CNAE rule wins", {{1, {}}, {21, {{"CNAE", "'4711'"}}}}, 101, 1, 0, "E", 1, 21},
        {"the final-consumer rule wins", {{1, {}}, {22, {{"CONSUM_FINAL", "'T'"}}}}, 101, 1, 0, "E", 1, 22},
        {"the tax-option rule wins", {{1, {}}, {23, {{"OPCAO_TRIBUTARIA", "4"}}}}, 101, 1, 0, "E", 1, 23},
        {"the product rule wins over the CNAE rule", {{21, {{"CNAE", "'4711'"}}}, {2, {}, {1}}}, 101, 1, 0, "E", 1, 2},
        {"the network rule", {{24, {{"CODREDE", "7"}}}, {25, {{"CODREDE", "8"}}}}, 101, 1, 0, "E", 1, 24},
        {"no rule at all", {}, 100, 1, 0, "E", 1, 0},
    };
    // clang-format on
    TCalculoFiscal c = Calculo();
    // Validity includes both end days: with today at 2024-06-15, a rule from that day to that day
    // is chosen, one ending on the 14th is over and one starting on the 16th has not begun.
    for (const CasoRegra& caso : casos) {
        Regras(caso.regras);
        // The client settles the place criteria: 100 is in the company's city, 102 in another city
        // of the same state, 101 in another state and 103 abroad. FORA_MUNICIPIO 'F' demands the
        // same city, while 'T' accepts both 100 and 102. A purpose of 0 filters nothing, but 4
        // refuses a rule made for purpose 1.
        Venda(caso.cliente, 1, caso.finNFe, caso.tipoDoc);
        // Product 2 has origin 1, so a rule for origin 0 must refuse it and one for origin -1 must
        // take it; 0 is a real origin and not an unset criterion.
        Item(caso.produto);
        const TConfigOper r = RegraDoItem(c, caso.tipoOperacao);
        EXPECT_EQ(r.CODCONFIG, caso.esperada) << caso.nome;
    }
}

// The other half of the table's case for rule 18: the same restriction to 'T' that refuses an item
// without the field must accept one whose field holds 'T'.
TEST_F(RegraFiscalTest, AnItemWithTheLinkedFlagTakesItsRule) {
    DataSet itens("TbVendas_Prods");
    itens.DefineFields({{"CODPRODUTO", FieldType::Integer}, {"ITEM_VINCULADO", FieldType::Char, 0, 1}});
    itens.CreateDataSet();
    itens.Append();
    itens.FieldByName("CODPRODUTO").SetAsInteger(1);
    itens.FieldByName("ITEM_VINCULADO").SetAsString("T");
    itens.Post();
    TCalculoFiscal c(banco.tdb.db(), banco.tr, banco.dados(), vendas, itens, nullptr, TSender::seVendas);
    Regras({{18, {{"ITEM_VINCULADO", "'T'"}}}});
    EXPECT_EQ(RegraDoItem(c).CODCONFIG, 18);
}

TEST_F(RegraFiscalTest, TheRuleFillsTheObjectByColumnNames) {
    // clang-format off
    Regras({{30,
             {{"ICMS_CST", "'00'"}, {"ICMS_CSOSN", "'102'"}, {"MOV_CODNATOPER", "'5.102'"}, {"CALCULAICMS", "'T'"},
              {"ICMS_PERCICMS", "12"}, {"ICMS_PERCREDUCAO", "33.33"}, {"ICMS_CODINCISO", "3"},
              {"PIS_CST", "'01'"}, {"PIS_PERCPIS", "1.65"}, {"ABAT_ICMS_PISCOFINS", "'F'"}, {"FIN_NFE", "1"},
              {"SPED_PISCOFINS_CODTIPOCRED", "'101'"}, {"TIPOSERVICO", "'F'"}},
             // clang-format on
             {1}}});
    // The sale carries no purpose, so the rule's FIN_NFE of 1 does not keep it from being chosen,
    // and the value still reaches the object, as text.
    TCalculoFiscal c = Calculo();
    const TConfigOper r = RegraDoItem(c);
    EXPECT_EQ(r.CODCONFIG, 30);
    EXPECT_EQ(r.ICMS_CST, "00");
    EXPECT_EQ(r.ICMS_CSOSN, "102");
    EXPECT_EQ(r.MOV_CODNATOPER, "5.102");
    // The rule's own 12 stands because it is not zero; the 18 of the client's state would be used
    // only for an empty rate.
    EXPECT_DOUBLE_EQ(r.ICMS_PERCICMS, 12);
    EXPECT_DOUBLE_EQ(r.ICMS_PERCREDUCAO, 33.33);
    EXPECT_EQ(r.ICMS_CODINCISO, 3);
    EXPECT_EQ(r.PIS_CST, "01");
    EXPECT_DOUBLE_EQ(r.PIS_PERCPIS, 1.65);
    EXPECT_EQ(r.CODPRODUTO, "1") << "from the rule's product row";
    EXPECT_EQ(r.Fin_NFE, "1");
    EXPECT_EQ(r.SPED_PISCOFINS_CODTIPOCRED, "101");
    // The rule says 'F' and company 1 says 'T', so the two sources can be told apart.
    EXPECT_EQ(r.ABAT_ICMS_PISCOFINS, "T") << "always the company's flag";
    EXPECT_EQ(r.CALC_CUSTO_ENT, "F") << "the nature's flag";
    EXPECT_TRUE(r.COFINS_CST.empty()) << "null column";
    EXPECT_DOUBLE_EQ(r.ICMS_PERCICMSST, 0);
    // The rule leaves this date unset, and the object then holds the empty-date constant.
    EXPECT_EQ(r.MOV_DATAVALIDADEINI, kDataVazia);
    EXPECT_FALSE(c.CalcNFSTrib());
}

// The rule's empty rates taken from the client's state (Rio: ICMS 20, ST 22, FCP 1, internal 20.5).
struct CasoAliquotas {
    const char* nome;
    std::map<std::string, std::string> colunas;
    double icms, fcp, intra, st, credST;
};

// A state rate is filled in only when the rule's flag for that tax is on and its own rate is empty
// or zero. Each group has its flag: CALCULAICMS, CALCULAPARTILHA or CALCULAICMSST.
TEST_F(RegraFiscalTest, EmptyRatesOfTheRuleComeFromTheClientsState) {
    const CasoAliquotas casos[] = {
        // clang-format off
        {"ICMS not computed: no rate even with one in the column", {{"CALCULAICMS", "'F'"}, {"ICMS_PERCICMS", "12"}},
         0, 0, 0, 0, 0},
        {"ICMS computed with its own rate", {{"CALCULAICMS", "'T'"}, {"ICMS_PERCICMS", "12"}}, 12, 0, 0, 0, 0},
        {"ICMS computed without a rate: the state's", {{"CALCULAICMS", "'T'"}}, 20, 0, 0, 0, 0},
        {"sharing: FCP and internal rate of the state",
         {{"CALCULAPARTILHA", "'T'"}, {"OUTROS_PERCFCP", "0"}}, 0, 1, 20.5, 0, 0},
        {"sharing keeps the rule's own FCP", {{"CALCULAPARTILHA", "'T'"}, {"OUTROS_PERCFCP", "1.5"}}, 0, 1.5, 20.5, 0,
         0},
        // clang-format on
        {"ST: the state's ST rate and the ICMS rate as credit",
         {{"CALCULAICMS", "'T'"}, {"ICMS_PERCICMS", "12"}, {"CALCULAICMSST", "'T'"}},
         12,
         0,
         0,
         22,
         12},
        {"ST without own ICMS: the state's ICMS as credit", {{"CALCULAICMSST", "'T'"}}, 0, 0, 0, 22, 20},
        {"ST keeps the rule's own rates",
         {{"CALCULAICMSST", "'T'"}, {"ICMS_PERCICMSST", "17"}, {"ICMS_PERCCREDITOICMSST", "7"}},
         0,
         0,
         0,
         17,
         7},
    };
    // Client 101 is in RJ, where the four rates differ from one another (20, 22, 1 and 20.5), so a
    // rate taken from the wrong column shows up.
    Venda(101, 1);
    TCalculoFiscal c = Calculo();
    for (const CasoAliquotas& caso : casos) {
        Regras({{40, caso.colunas}});
        const TConfigOper r = RegraDoItem(c);
        // Stops here if the rule was not found: without a rule the rates would be 0 and would
        // agree with the many zeros in the table.
        ASSERT_EQ(r.CODCONFIG, 40) << caso.nome;
        // The flag decides before the rate does: with 'F' a rate of 12 in the column still gives
        // 0, with 'T' it gives 12, and 'T' with an empty column gives the state's 20.
        EXPECT_DOUBLE_EQ(r.ICMS_PERCICMS, caso.icms) << caso.nome;
        // An FCP of 0 in the rule counts as empty and becomes the state's 1, while 1.5 is kept.
        EXPECT_DOUBLE_EQ(r.OUTROS_PERCFCP, caso.fcp) << caso.nome;
        EXPECT_DOUBLE_EQ(r.PERCICMS_INTRA, caso.intra) << caso.nome;
        EXPECT_DOUBLE_EQ(r.ICMS_PERCICMSST, caso.st) << caso.nome;
        // The credit is looked for in three steps: the rule's own (7), then the own ICMS rate
        // already settled (12), then the state's ICMS rate (20). It therefore depends on the own
        // ICMS being worked out first.
        EXPECT_DOUBLE_EQ(r.ICMS_PERCCREDITOICMSST, caso.credST) << caso.nome;
    }
}

TEST_F(RegraFiscalTest, WithoutARuleNothingIsFilledButTheCompanyAndNatureFlags) {
    Regras({});
    // Client 101's state has all its rates set, so the zeros below do not come from an empty state
    // row.
    Venda(101, 1);
    TCalculoFiscal c = Calculo();
    const TConfigOper r = RegraDoItem(c);
    EXPECT_EQ(r.CODCONFIG, 0);
    EXPECT_DOUBLE_EQ(r.ICMS_PERCICMS, 0) << "the state rates need the rule's flags";
    EXPECT_DOUBLE_EQ(r.ICMS_PERCICMSST, 0);
    EXPECT_TRUE(r.ICMS_CST.empty());
    // These two flags come from the company and from the nature of the operation, so they are
    // filled in even when the lookup finds nothing.
    EXPECT_EQ(r.ABAT_ICMS_PISCOFINS, "T");
    EXPECT_EQ(r.CALC_CUSTO_ENT, "F");
}

TEST_F(RegraFiscalTest, AServicesRuleSwitchesTheServiceTaxPath) {
    Regras({{50, {{"TIPOSERVICO", "'T'"}}}});
    Venda(100, 1, 0, "S");
    TCalculoFiscal c = Calculo();
    EXPECT_EQ(RegraDoItem(c).CODCONFIG, 50);
    EXPECT_TRUE(c.CalcNFSTrib());
    // The same calculator goes on with an ordinary rule and an "E" document; the service path
    // switched on by rule 50 must be switched off again.
    Regras({{51, {}}});
    Venda(100, 1, 0, "E");
    EXPECT_EQ(RegraDoItem(c).CODCONFIG, 51);
    EXPECT_FALSE(c.CalcNFSTrib()) << "the last lookup decides";
}

TEST_F(RegraFiscalTest, AHeaderWithoutClientOrSupplierIsRefusedClearly) {
    DataSet cabecalho("TbOrcamento");
    // The header has neither CODCLIENTE nor CODFORNEC, so there is no one whose state could supply
    // the rates.
    cabecalho.DefineFields({{"CODEMPRESA", FieldType::Smallint}, {"CODNATOPER", FieldType::Varchar, 0, 10}});
    cabecalho.CreateDataSet();
    cabecalho.Append();
    cabecalho.FieldByName("CODEMPRESA").SetAsInteger(1);
    cabecalho.Post();
    // A general rule is in place, so the refusal cannot be put down to an empty rule table.
    Regras({{1, {}}});
    TCalculoFiscal c(banco.tdb.db(), banco.tr, banco.dados(), cabecalho, prods, nullptr, TSender::seVendas);
    TConfigOper r;
    // getConfigOperacao is called directly, without CarregarDados, so the criteria are set by hand
    // instead of being taken from loaded data.
    TConfigProps p;
    p.CodtipoOperacao = 1;
    p.CodEmpresa = 1;
    try {
        c.getConfigOperacao(p, r);
        // Reached only when the call returns normally. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "no source for the state rates";
    } catch (const platform::db::Error& e) {
        // Looks for a part of the message, enough to tell this refusal from another database error
        // without fixing the whole wording.
        EXPECT_NE(std::string(e.what()).find("nem fornecedor"), std::string::npos) << e.what();
    }
}

TEST_F(RegraFiscalTest, TextsOfTheCriteriaAreBoundNotWritten) {
    Regras({{1, {}}});
    TCalculoFiscal c = Calculo();
    TConfigOper r;
    TConfigProps p;
    p.CodEmpresa = 1;
    p.CodtipoOperacao = 1;
    // The quote would close a literal if this were pasted into the statement; as a bound value it
    // is merely a CNAE that equals no rule's.
    p.Cnae = "' OR 1=1 --";
    // Far longer than a state code, it must lead to no match and not to an error.
    p.UfDest = std::string(200, 'X');
    p.ForaMunicipio = "T";
    p.PossuiSuframa = "F";
    p.OrgaoPublico = "T";
    p.Contribuinte = "T";
    // Rule 1 names neither a CNAE nor a state, so it fits whatever these texts are.
    c.getConfigOperacao(p, r);
    EXPECT_EQ(r.CODCONFIG, 1) << "odd texts only fail to match specific rules";
    // Now the one rule there is asks for CNAE 4711. Had the text acted as a condition, its OR 1=1
    // would let rule 2 through; 0 shows that it was compared as a plain value.
    Regras({{2, {{"CNAE", "'4711'"}}}});
    // A second object, so that the code 1 found before cannot be mistaken for the result of this
    // lookup.
    TConfigOper r2;
    c.getConfigOperacao(p, r2);
    EXPECT_EQ(r2.CODCONFIG, 0);
}

}  // namespace
