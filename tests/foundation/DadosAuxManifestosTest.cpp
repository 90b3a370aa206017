// Open-state of load manifests.
#include <gtest/gtest.h>

#include "tests/foundation/DadosAuxBanco.h"

namespace {

using testsupport::BancoDadosAux;

// Manifest 900 of company 1: loading document (5.904) 100 with product 10 x 10, seller 5.
constexpr const char* kManifesto = R"(
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, CODNATOPER, NRODOCUMENTO, NROSERIE, SITUACAO)
        VALUES (100, 1, 5, '5.904A', 900, 1, 'I');
    INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (100, 1, 10, 10);
)";

// Builds two statements: a sale header for company 1 and a single item of product 10. The names in
// `extra` and the values in `valores` pair up by position, so a caller that changes one must
// change the other. Columns left out of `extra` are not set by the insert, which is how a sale
// without a manifest is made.
std::string venda(int nro, const char* qtde, const char* extra = "NROMANIFESTO, NROSERIE, SITUACAO, CODVENDEDOR",
                  const char* valores = "900, 1, 'I', 5") {
    return "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODNATOPER, " + std::string(extra) + ") VALUES (" +
           std::to_string(nro) + ", 1, '5.102', " + valores + ");" +
           "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (" + std::to_string(nro) +
           ", 1, 10, " + qtde + ");";
}

// Fills the markers that the SQL builders leave in their text, since the queries cannot run with
// them still in place.
std::string preencher(std::string sql, const char* manifesto = "900", const char* empresa = "1") {
    // The first pair is spelled out so that the list's element type can be deduced; the second
    // converts to it. Each search restarts at the beginning of the text, so a value containing its
    // own marker would loop forever.
    for (auto [marca, valor] : {std::pair{std::string("$NROMANIFESTO$"), manifesto}, {"$CODEMPRESA$", empresa}})
        for (auto p = sql.find(marca); p != std::string::npos; p = sql.find(marca)) sql.replace(p, marca.size(), valor);
    return sql;
}

// Answers of the two queries for the same manifest, kept apart because they can disagree.
struct Estado {
    std::string aberto, aberto2;
};

Estado estado(BancoDadosAux& b, const char* vendedor = "", bool trocas = false, bool serie90 = false,
              std::int32_t vendaAtual = 0) {
    // The first builder yields a whole query, the second only an expression, so that one is
    // wrapped in a select from Firebird's one-row table. `trocas`, `serie90` and `vendaAtual`
    // reach only the first query.
    return {b.valor(preencher(b.dados().SQLManifAberto(vendaAtual, serie90, vendedor, "", trocas))),
            b.valor("SELECT " + preencher(b.dados().SQLManifAberto2(vendedor, "")) + " FROM RDB$DATABASE")};
}

TEST(SQLManifAberto, LoadedAgainstSold) {
    struct Caso {
        const char* nome;
        std::string fixture;
        const char* aberto;
        const char* aberto2;
    };
    // The balance is loaded minus sold: in the reload case 10 + 5 are loaded and 12 sold, so 3
    // remain and both answers are "Aberto". In the rounding case 0.001 remains, which only the
    // second query reports.
    const Caso casos[] = {
        {"loaded 10, sold 9.999: rounding closes one and not the other", std::string(kManifesto) + venda(200, "9.999"),
         "Fechado", "Aberto"},
        {"loaded 10, sold 10", std::string(kManifesto) + venda(200, "10"), "Fechado", "Fechado"},
        {"nothing loaded", venda(200, "1"), "Fechado", "Fechado"},
        {"a cancelled sale does not sell",
         std::string(kManifesto) + venda(200, "10", "NROMANIFESTO, SITUACAO", "900, 'C'"), "Aberto", "Aberto"},
        {"a denied document does not load", std::string(kManifesto) + "UPDATE VENDAS SET SITUACAO = 'G';", "Fechado",
         "Fechado"},
        {"a reload adds to the load", std::string(kManifesto) + venda(200, "12") + venda(300, "5", "NRORECARGA", "900"),
         "Aberto", "Aberto"},
        {"another company's sale does not count",
         std::string(kManifesto) + venda(200, "10") + "UPDATE VENDAS SET CODEMPRESA = 2 WHERE NROVENDA = 200;",
         "Aberto", "Aberto"},
        {"series 90 sales are left out of the first query",
         std::string(kManifesto) + venda(200, "10", "NROMANIFESTO, NROSERIE", "900, 90"), "Aberto", "Fechado"},
    };
    for (const Caso& c : casos) {
        // A separate database object per case, because the fixtures reuse sale numbers 100 and
        // 200.
        BancoDadosAux b(c.fixture);
        const Estado e = estado(b);
        EXPECT_EQ(e.aberto, c.aberto) << c.nome;
        EXPECT_EQ(e.aberto2, c.aberto2) << c.nome;
    }
}

TEST(SQLManifAberto, ExchangesSellerSeries90AndTheCurrentSale) {
    // Sale 200 leaves 2 of the 10 loaded. Sale 201 and the exchange are each worth exactly those
    // 2, so counting either one closes the manifest.
    BancoDadosAux b(std::string(kManifesto) + venda(200, "8") + venda(201, "2", "NROSERIE, CODVENDEDOR", "90, 5") + R"(
        INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, CODVENDEDOR, NROMANIFESTO, SITUACAO) VALUES (1, 1, 5, 900, 3);
        INSERT INTO TROCAS (NROTROCA, NROPEDIDO, CODPRODUTO, QTDE) VALUES (1, 1, 10, 2);
    )");
    EXPECT_EQ(estado(b).aberto, "Aberto");
    EXPECT_EQ(estado(b, "", true).aberto, "Fechado");   // 8 sold + 2 exchanged
    EXPECT_EQ(estado(b, "6", true).aberto, "Fechado");  // seller 6 loaded nothing
    EXPECT_EQ(estado(b, " 5 ", true).aberto, "Fechado");
    EXPECT_EQ(estado(b, "", false, false, 201).aberto, "Fechado");  // the current sale counts, whatever its manifest
    // Must follow the current-sale check, which needs sale 201 to have no manifest.
    b.tdb.load("UPDATE VENDAS SET NROMANIFESTO = 900 WHERE NROVENDA = 201;");
    EXPECT_EQ(estado(b, "", false, false).aberto, "Aberto");  // series 90 left out
    EXPECT_EQ(estado(b, "", false, true).aberto, "Fechado");
    b.tdb.load("UPDATE PEDIDOS SET SITUACAO = 4;");  // a cancelled order's exchanges do not count
    EXPECT_EQ(estado(b, "", true, false).aberto, "Aberto");
}

TEST(SQLManifAberto, SellerCodeMustBeDigits) {
    BancoDadosAux b(kManifesto);
    // The exception comes from building the text; no query is run here.
    EXPECT_THROW(b.dados().SQLManifAberto(0, false, "5 OR 1=1", "", false), platform::Exception);
    EXPECT_THROW(b.dados().SQLManifAberto2("5)--", ""), platform::Exception);
}

TEST(SQLManifAbertoProduto, ProductInAnOpenManifest) {
    BancoDadosAux b(std::string(kManifesto) + R"(
        INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (100, 2, 20, 4);
    )" + venda(200, "5") +
                    "INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE) VALUES (200, 2, 20, 4);");
    // Product 10 has 5 of 10 left, product 20 sold all 4, and product 30 was never loaded.
    EXPECT_TRUE(b.dados().SQLManifAbertoProduto("10"));
    EXPECT_FALSE(b.dados().SQLManifAbertoProduto("20"));
    EXPECT_FALSE(b.dados().SQLManifAbertoProduto("30"));
    EXPECT_THROW(b.dados().SQLManifAbertoProduto("10 or 1=1"), platform::Exception);
}

}  // namespace
