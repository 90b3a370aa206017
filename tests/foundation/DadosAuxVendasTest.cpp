// Minimum-sale and multiple-sale rules, and product blocks.
#include <gtest/gtest.h>

#include "tests/foundation/DadosAuxBanco.h"

namespace {

using platform::db::Query;
using quenzo::TTipoVendaMinimaMultipla;
using testsupport::BancoDadosAux;

// Products 10 and 20 of group 1 / subgroup 11 / family 100, product 30 of group 2 / subgroup 21 /
// family 200 and brand 9; order 1 of seller 5, client 10.
constexpr const char* kProdutos = R"(
    INSERT INTO PRODUTOS (CODPRODUTO, CODGRUPO, CODSUBGRUPO, CODFAMILIA, CODMARCA) VALUES (10, 1, 11, 100, 8);
    INSERT INTO PRODUTOS (CODPRODUTO, CODGRUPO, CODSUBGRUPO, CODFAMILIA, CODMARCA) VALUES (20, 1, 11, 100, 8);
    INSERT INTO PRODUTOS (CODPRODUTO, CODGRUPO, CODSUBGRUPO, CODFAMILIA, CODMARCA) VALUES (30, 2, 21, 200, 9);
    INSERT INTO CLIENTES (CODCLIENTE, CODREDE, CODSEGMENTO, CODCIDADE) VALUES (10, 3, 4, 5);
    INSERT INTO VENDEDORES (CODVENDEDOR, TIPO, CODGRUPOVEND) VALUES (5, 'V', 2);
    INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, CODCLIENTE, CODVENDEDOR, TIPO, NROMANIFESTO) VALUES (1, 1, 10, 5, 'V', 0);
)";

// The quantity is passed as text and lands unquoted in the SQL, so 11.996 reaches the database as
// written, without a detour through a double.
std::string item(int nro, int produto, const char* qtde, const char* un = "UN") {
    return "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN) VALUES (1, " + std::to_string(nro) + ", " +
           std::to_string(produto) + ", " + qtde + ", '" + un + "');";
}
// The rule row has PADRAO_PEDIDO 'A' and ITEM 'V' fixed; a rule with another ITEM has to be
// inserted by hand, as the exchange test does. With undig left empty the rule is not tied to a
// unit.
std::string regra(int cod, const char* tipo, const char* alvo, const char* qtde, const char* undig = "") {
    // alvo: "CODPRODUTO = '10'" style assignment of what the rule covers
    std::string col = alvo, val = alvo;
    // The text is cut at the first '=': "CODPRODUTO='10'" gives the column CODPRODUTO and the
    // value '10' with its quotes, "CODGRUPO=1" gives CODGRUPO and 1. alvo must therefore hold an
    // '='.
    col = col.substr(0, col.find('='));
    val = val.substr(val.find('=') + 1);
    return "INSERT INTO VENDAMULTIPLA (CODREGRA, TIPO, PADRAO_PEDIDO, " + col + ", UNDIG, ITEM, QTDE) VALUES (" +
           std::to_string(cod) + ", '" + tipo + "', 'A', " + val + ", '" + undig + "', 'V', " + qtde + ");";
}

// The items query is handed over with its SQL set but not opened, unlike in bloqueio(), and it
// shares the transaction that is also passed as an argument. The result is the message, or empty
// text when the order meets its rules.
std::string validar(BancoDadosAux& b, TTipoVendaMinimaMultipla tipo, const char* tipoPedido = "V") {
    Query itens(b.tdb.db(), b.tr);
    itens.setSql("SELECT * FROM PED_PRODS WHERE NROPEDIDO = 1 ORDER BY NROITEM");
    return b.dados().ValidaVendaMinimaMultipla(itens, b.tr, "P", 2, 5, tipoPedido, "P", 1, tipo, 1);
}

// Shared by the table below and the exchange test. The \r\n between the sentence and the rules is
// part of the text compared.
const std::string kMinimo10 =
    "O produto 10 possui regra de venda mínima e a quantidade da venda não confere! \r\nRegras: Produto - 10 Mínimo - 12";

// Each case asks for one kind of rule, so an 'MU' rule must stay silent when minimums are checked.
// A rule set for a unit, here CX, must not touch a line sold in UN.
TEST(ValidaVendaMinimaMultipla, RulesByProductGroupSubgroupAndFamily) {
    using enum TTipoVendaMinimaMultipla;
    struct Caso {
        const char* nome;
        std::string fixture;
        TTipoVendaMinimaMultipla tipo;
        std::string esperado;
    };
    // Minimums compare at two decimals: 11.996 becomes 12.00 and passes, 11.99 does not. Multiples
    // need a zero remainder: 18 is 3 times 6, 20 leaves 2, and 6 is 2.4 times 2.5. The 0.1 and 0.3
    // case fails if the remainder is taken in binary doubles. In the group cases product 10 has
    // its own rule, so its 8 is left out and product 20 alone must reach 10; counting both, 8 plus
    // 5 would wrongly pass. The family sums 4 and 5 to 9, below 10.
    const Caso casos[] = {
        {"no rule", item(1, 10, "1"), tvmMinima, ""},
        {"minimum 12 and 11.996 both give 12.00", regra(1, "MI", "CODPRODUTO='10'", "12") + item(1, 10, "11.996"),
         tvmMinima, ""},
        {"minimum 12 and 11.99", regra(1, "MI", "CODPRODUTO='10'", "12") + item(1, 10, "11.99"), tvmMinima, kMinimo10},
        {"rules of the other kind do not count", regra(1, "MU", "CODPRODUTO='10'", "12") + item(1, 10, "5"), tvmMinima,
         ""},
        {"multiple 6 and 18", regra(1, "MU", "CODPRODUTO='10'", "6") + item(1, 10, "18"), tvmMultipla, ""},
        {"multiple 6 and 20", regra(1, "MU", "CODPRODUTO='10'", "6") + item(1, 10, "20"), tvmMultipla,
         "O produto 10 possui regra de venda múltipla e a quantidade da venda não confere! \r\n"
         "Regras: Produto - 10 Múltiplo - 6"},
        {"multiple of a fraction is exact", regra(1, "MU", "CODPRODUTO='10'", "0.1") + item(1, 10, "0.3"), tvmMultipla,
         ""},
        {"unit CX does not apply to UN", regra(1, "MI", "CODPRODUTO='10'", "12", "CX") + item(1, 10, "1"), tvmMinima,
         ""},
        {"group total leaves out products with own rules",
         regra(1, "MI", "CODPRODUTO='10'", "1") + regra(2, "MI", "CODGRUPO=1", "10") + item(1, 10, "8") +
             item(2, 20, "5"),
         tvmMinima,
         "O Grupo 1 possui regra de venda mínima e a quantidade da venda não confere! \r\nRegras: Grupo - 1 Mínimo - 10"},
        {"group total met by the products without own rules",
         regra(1, "MI", "CODPRODUTO='10'", "1") + regra(2, "MI", "CODGRUPO=1", "10") + item(1, 10, "8") +
             item(2, 20, "10"),
         tvmMinima, ""},
        {"subgroup", regra(1, "MU", "CODSUBGRUPO=21", "2.5") + item(1, 30, "6"), tvmMultipla,
         "O Subgrupo 21 possui regra de venda múltipla e a quantidade da venda não confere! \r\n"
         "Regras: SubGrupo - 21 Múltiplo - 2,5"},
        {"family over two products", regra(1, "MI", "CODFAMILIA=100", "10") + item(1, 10, "4") + item(2, 20, "5"),
         tvmMinima,
         "A familia 100 possui regra de venda mínima e a quantidade da venda não confere! \r\n"
         "Regras: Familia - 100 Mínimo - 10"},
        {"a multiple of zero is refused by name", regra(4, "MU", "CODPRODUTO='10'", "0") + item(1, 10, "3"),
         tvmMultipla, "A regra de venda múltipla 4 (10) está com quantidade zero e não pode ser conferida"},
    };
    for (const Caso& c : casos) {
        // A fresh database per case keeps the rules and items of one case from adding to the
        // totals of the next.
        BancoDadosAux b(std::string(kProdutos) + c.fixture);
        EXPECT_EQ(validar(b, c.tipo), c.esperado) << c.nome;
    }
}

// The rule has ITEM 'A' where regra() writes 'V', and the exchange row belongs to order 1, so its
// quantity counts towards the minimum of 12 along with the quantity sold.
TEST(ValidaVendaMinimaMultipla, ExchangedQuantitiesWithTheExchangesModule) {
    BancoDadosAux b(std::string(kProdutos) + R"(
        INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Trocas');
        INSERT INTO VENDAMULTIPLA (CODREGRA, TIPO, PADRAO_PEDIDO, CODPRODUTO, ITEM, QTDE) VALUES (1, 'MI', 'A', '10', 'A', 12);
        INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (1, 1, 10, 4);
    )" + item(1, 10, "8"));
    EXPECT_EQ(validar(b, TTipoVendaMinimaMultipla::tvmMinima), "");  // 8 sold + 4 exchanged
    // The second call must read the exchange again: 8 sold and 3 exchanged make 11, one short of
    // 12.
    b.tdb.load("UPDATE TROCAS SET QTDE = 3;");
    EXPECT_EQ(validar(b, TTipoVendaMinimaMultipla::tvmMinima), kMinimo10);
}

// Blocks: 3 for every seller covering product 10; 4 for every seller covering group 2.
constexpr const char* kBloqueios = R"(
    INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos');
    INSERT INTO BLOQPRODS (CODBLOQUEIO) VALUES (3);
    INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO) VALUES (3);
    INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODPRODUTO) VALUES (3, 10);
    INSERT INTO BLOQPRODS (CODBLOQUEIO) VALUES (4);
    INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO, TIPOPED, MODELOPED) VALUES (4, 'V', 'P');
    INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODGRUPO) VALUES (4, 2);
)";

// Both queries are opened before the call, so the items stand on the first row, and soItemAtual
// depends on that position. Sorting by NROITEM fixes the order of the products in the message.
std::string bloqueio(BancoDadosAux& b, bool soItemAtual = false) {
    Query cab(b.tdb.db(), b.tr), itens(b.tdb.db(), b.tr);
    cab.setSql("SELECT * FROM PEDIDOS WHERE NROPEDIDO = 1");
    cab.open();
    itens.setSql("SELECT * FROM PED_PRODS WHERE NROPEDIDO = 1 ORDER BY NROITEM");
    itens.open();
    return b.dados().VerificaBloqueioProdutos(cab, itens, soItemAtual, false);
}

// One blocked item gives a sentence naming the product and its block; several give a common
// heading and then "product - block" pairs joined by "; ". The double spaces and the lone \r
// belong to the expected text.
TEST(VerificaBloqueioProdutos, MessagesAsTheSystemWritesThem) {
    struct Caso {
        const char* nome;
        std::string fixture;
        std::string esperado;
    };
    // Heading of the message for more than one blocked item; the case adds the pairs after it.
    const std::string dois =
        "Você não pode finalizar este registro, pois contém itens bloqueados, conforme regra de "
        "bloqueio. Abaixo estão os produtos seguidos de seus códigos de bloqueio: \r";
    // Product 10 falls under block 3 and product 30, through group 2, under block 4, while product
    // 20 stays free. Block 4 also asks for kind 'V' and model 'P', and a manifest number on the
    // order stops it from matching. When blocks 3 and 9 both cover product 10, the one naming
    // seller 5 is reported. Block 6 for CODREDE 3 applies because client 10 has that value, and
    // having no configuration lines it covers any product. With the AND rule product 20, family
    // 100 and brand 8, escapes block 6 on the brand and is caught by block 7.
    const Caso casos[] = {
        {"module off",
         std::string(kBloqueios) + item(1, 10, "1") +
             "DELETE FROM MODULOS_INSTALACAO WHERE MODULO = 'Produtos - Bloqueio de Produtos';",
         ""},
        {"one blocked item", std::string(kBloqueios) + item(1, 10, "1") + item(2, 20, "1"),
         "O produto 10  está bloqueado conforme regra de bloqueio de código  3"},
        {"two blocked items", std::string(kBloqueios) + item(1, 10, "1") + item(2, 20, "1") + item(3, 30, "1"),
         dois + "10 - 3; 30 - 4"},
        {"kind or model that does not match",
         std::string(kBloqueios) + item(1, 30, "1") + "UPDATE PEDIDOS SET NROMANIFESTO = 7;", ""},
        {"a block for seller 5 is preferred",
         std::string(kBloqueios) + item(1, 10, "1") +
             "INSERT INTO BLOQPRODS (CODBLOQUEIO) VALUES (9);"
             "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO, CODVENDEDOR) VALUES (9, 5);"
             "INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODPRODUTO) VALUES (9, 10);",
         "O produto 10  está bloqueado conforme regra de bloqueio de código  9"},
        {"a block for another client",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos');"
         "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO, CODCLIENTE) VALUES (6, 11);" +
             item(1, 10, "1"),
         ""},
        {"a block without lines covers every product",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos');"
         "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO, CODREDE) VALUES (6, 3);" +
             item(1, 20, "1"),
         "O produto 20  está bloqueado conforme regra de bloqueio de código  6"},
        {"group and subgroup must both match",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos');"
         "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO) VALUES (6);"
         "INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODGRUPO, CODSUBGRUPO) VALUES (6, 1, 12);" +
             item(1, 20, "1"),
         ""},
        {"with the AND rule every criterion of the line must match",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos');"
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos Regra E na Mesma Linha');"
         "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO) VALUES (6);"
         "INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODFAMILIA, CODMARCA) VALUES (6, 100, 9);"
         "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO) VALUES (7);"
         "INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODFAMILIA, CODMARCA) VALUES (7, 100, 8);" +
             item(1, 20, "1"),
         "O produto 20  está bloqueado conforme regra de bloqueio de código  7"},
        {"with the AND rule a subgroup without its group covers nothing",
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos');"
         "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Bloqueio de Produtos Regra E na Mesma Linha');"
         "INSERT INTO BLOQPRODS_PARA (CODBLOQUEIO) VALUES (6);"
         "INSERT INTO BLOQPRODS_CONFIG (CODBLOQUEIO, CODSUBGRUPO) VALUES (6, 11);" +
             item(1, 20, "1"),
         ""},
    };
    for (const Caso& c : casos) {
        // Products, client, seller and order load before the fixture, since some fixtures update
        // the order row. The cases that use block 6 insert no BLOQPRODS row: a BLOQPRODS_PARA row
        // is enough for a block to apply.
        BancoDadosAux b(std::string(kProdutos) + c.fixture);
        EXPECT_EQ(bloqueio(b), c.esperado) << c.nome;
    }
}

// Product 10 on the second line is covered by block 3, so a check of the whole order would return
// a message; the empty result shows that the later line was not looked at.
TEST(VerificaBloqueioProdutos, OnlyTheCurrentItem) {
    BancoDadosAux b(std::string(kProdutos) + kBloqueios + item(1, 20, "1") + item(2, 10, "1"));
    EXPECT_EQ(bloqueio(b, true), "");  // positioned on the first item, product 20
}

}  // namespace
