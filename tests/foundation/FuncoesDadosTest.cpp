// The data-set routines of UFuncoes over fixture rows in a real embedded database.
#include "foundation/UFuncoesDados.h"

#include <gtest/gtest.h>

#include "tests/foundation/DadosAuxBanco.h"
#include "tests/support/TestDatabase.h"

namespace {

using platform::Currency;
using platform::db::Query;
using platform::db::Transaction;
using namespace quenzo;

// The rows are picked so that a wrong branch shows as a wrong number. Salesperson 2 has manager 21
// stored, yet TIPO 'V' must keep it from coming back. Company 1 has five different SSL numbers,
// and company 2 leaves those columns and its stock type null.
constexpr const char* kDados = R"(
    INSERT INTO VENDEDORES (CODVENDEDOR, TIPO, CODSUPERVISOR, CODGERENTE) VALUES (1, 'S', 10, 20);
    INSERT INTO VENDEDORES (CODVENDEDOR, TIPO, CODSUPERVISOR, CODGERENTE) VALUES (2, 'V', 11, 21);
    INSERT INTO VENDEDORES (CODVENDEDOR, TIPO, CODSUPERVISOR, CODGERENTE) VALUES (3, 'S', NULL, NULL);
    INSERT INTO TIPOSESTOQUE (CODTIPOESTOQUE, CONTROLA_LOTE) VALUES (1, 'M');
    INSERT INTO TIPOSESTOQUE (CODTIPOESTOQUE, CONTROLA_LOTE) VALUES (2, 'N');
    INSERT INTO TIPOSESTOQUE (CODTIPOESTOQUE, CONTROLA_LOTE) VALUES (3, NULL);
    INSERT INTO PRODUTOS (CODPRODUTO, CONTROLA_LOTE, CONTROLA_RESERVADO) VALUES (100, 'M', 'T');
    INSERT INTO PRODUTOS (CODPRODUTO, CONTROLA_LOTE, CONTROLA_RESERVADO) VALUES (101, 'N', 'T');
    INSERT INTO PRODUTOS (CODPRODUTO, CONTROLA_LOTE, CONTROLA_RESERVADO) VALUES (102, NULL, 'F');
    INSERT INTO PRODUTOS (CODPRODUTO, CONTROLA_LOTE, CONTROLA_RESERVADO) VALUES (103, 'S', NULL);
    INSERT INTO EMPRESAS (CODEMPRESA, CODTIPOEST, SSL_LIB, SSL_TYPE, CRYPT_LIB, HTTP_LIB, XML_SIGN_LIB)
        VALUES (1, 1, 1, 5, 3, 2, 4);
    INSERT INTO EMPRESAS (CODEMPRESA, CODTIPOEST) VALUES (2, NULL);
)";

// Members are built in the order written and destroyed in reverse, so the query goes before its
// transaction and the transaction before its database. Keep that order when adding members.
class FuncoesDadosTest : public ::testing::Test {
protected:
    // The body runs once the members exist, so the transaction starts after tdb has been given its
    // rows. ds is built on tr before the start and first used after it.
    FuncoesDadosTest() : tdb(kDados) { tr.start(); }
    testsupport::TestDatabase tdb;
    Transaction tr{tdb.db()};
    Query ds{tdb.db(), tr};
};

TEST_F(FuncoesDadosTest, SupervisorAndManagerOfASalesperson) {
    struct Case {
        std::int32_t vendedor, supervisor, gerente;
    };
    const Case cases[] = {
        {1, 10, 20},  // TIPO "S": has a manager
        {2, 11, 0},   // not a supervisor: no manager
        {3, 0, 0},    // nulls
        {99, 0, 0},   // no row
        {0, 0, 0},   {-1, 0, 0},
    };
    // One query object serves both functions in all six cases. Each function must leave it closed,
    // because the next call takes it over with other SQL.
    for (const auto& c : cases) {
        EXPECT_EQ(CodSupervisor(c.vendedor, ds), c.supervisor) << c.vendedor;
        EXPECT_EQ(CodGerente(c.vendedor, ds), c.gerente) << c.vendedor;
        EXPECT_FALSE(ds.isOpen());
    }
}

// The supervisor from the salesperson's row of the data-access object, read each time or kept.
TEST(FuncoesDados, SupervisorFromTheSalespersonsRow) {
    // Each pass builds its own database object, so rows kept in the second pass cannot come from
    // the first.
    for (const bool lembrar : {false, true}) {
        testsupport::BancoDadosAux banco(
            "INSERT INTO VENDEDORES (CODVENDEDOR, TIPO, CODSUPERVISOR) VALUES (1, 'S', 10);"
            "INSERT INTO VENDEDORES (CODVENDEDOR, TIPO, CODSUPERVISOR) VALUES (3, 'S', NULL);");
        // Switched on before the first lookup, so the null, the missing row and the codes 0 and -1
        // are all tried with rows kept.
        if (lembrar) banco.dados().LembrarLeituras();
        struct Case {
            std::int32_t vendedor, supervisor;
        };
        for (const Case& c : {Case{1, 10}, Case{3, 0}, Case{99, 0}, Case{0, 0}, Case{-1, 0}})
            EXPECT_EQ(CodSupervisor(c.vendedor, banco.dados()), c.supervisor)
                << c.vendedor << (lembrar ? ", rows kept" : "");
    }
}

TEST_F(FuncoesDadosTest, MedicineLotControl) {
    struct Case {
        std::int32_t produto, tipoEstoque;
        bool controla;
    };
    // With a stock type of 0 or less the product decides alone: 100 is 'M', so the answer is true.
    // With a positive type both must be 'M': 100/1 is true, 100/2 fails on the type's 'N', 100/3
    // on its null and 101/1 on the product. Product 103 holds 'S', which does not count as 'M'.
    const Case cases[] = {
        {100, 0, true},  {100, -1, true}, {100, 1, true},
        {100, 2, false}, {100, 3, false}, {100, 99, false},  // stock type without a row
        {101, 0, false}, {101, 1, false}, {102, 0, false},   // null reads "N"
        {103, 1, false}, {999, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlaLoteMedicamento(c.produto, c.tipoEstoque, ds), c.controla)
            << c.produto << "/" << c.tipoEstoque;
        EXPECT_FALSE(ds.isOpen());
    }
}

TEST_F(FuncoesDadosTest, SslConfigurationOfACompany) {
    // As the five stored values differ, a field filled from a neighbouring column fails its check.
    const TConfigSSL c = LerConfigSSL(1, tdb.db(), tr);
    EXPECT_EQ(c.wSSLLib, 1);
    EXPECT_EQ(c.wSSLType, 5);
    EXPECT_EQ(c.wCryptLib, 3);
    EXPECT_EQ(c.wHttpLib, 2);
    EXPECT_EQ(c.wXmlSignLib, 4);
    for (std::int16_t empresa : {2, 77}) {  // nulls, no row
        const TConfigSSL z = LerConfigSSL(empresa, tdb.db(), tr);
        EXPECT_EQ(z.wSSLLib + z.wSSLType + z.wCryptLib + z.wHttpLib + z.wXmlSignLib, 0) << empresa;
    }
}

TEST_F(FuncoesDadosTest, EmptyFieldAndClearedParameters) {
    // These rows go in after tr has started, and the query on tr must still find them: code 51
    // expects a filled name.
    tdb.load(
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (50, '   ');"
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (51, ' Ana ');");
    ds.setSql("SELECT NOME FROM VENDEDORES WHERE CODVENDEDOR = :COD");
    struct Case {
        std::int32_t cod;
        bool vazio;
    };
    for (const Case c : {Case{50, true}, Case{51, false}, Case{1, true} /* null */, Case{99, true} /* no row */}) {
        // The SQL stays as set above. Binding a new code and opening again runs it afresh,
        // although the previous pass left the query open.
        ds.set("COD", c.cod).open();
        // Three blanks count as empty, while ' Ana ' does not. A null and a result without rows
        // count as empty too.
        EXPECT_EQ(CampoVazio(ds.field("NOME")), c.vazio) << c.cod;
        EXPECT_EQ(CampoVazio(ds.findField("NOME")), c.vazio) << c.cod;
    }
    // A column the query does not have may be looked up with findField, and its result passes as
    // empty.
    EXPECT_TRUE(CampoVazio(ds.findField("NAO_EXISTE")));

    // Binds a real code first, so that the null seen afterwards is the work of LimparParametros.
    ds.set("COD", 51);
    LimparParametros(ds);
    EXPECT_TRUE(ds.param("COD").isNull());
    ds.open();
    EXPECT_TRUE(ds.eof());  // CODVENDEDOR = NULL finds nothing
}

// Orders 1 and 2 qualify for sale 500 of company 1, with a null and a zero manifest. Orders 3 to 6
// each differ in one point: company, kind, manifest or sale. They all hold the reservable product
// 100, so nothing but that point can keep them out.
class ReservaTest : public FuncoesDadosTest {
protected:
    void SetUp() override {
        tdb.load(R"(
            INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, TIPO, NROVENDA, NROMANIFESTO) VALUES (1, 1, 'P', 500, NULL);
            INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, TIPO, NROVENDA, NROMANIFESTO) VALUES (2, 1, 'P', 500, 0);
            INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, TIPO, NROVENDA, NROMANIFESTO) VALUES (3, 2, 'P', 500, 0);
            INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, TIPO, NROVENDA, NROMANIFESTO) VALUES (4, 1, 'D', 500, 0);
            INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, TIPO, NROVENDA, NROMANIFESTO) VALUES (5, 1, 'P', 500, 8);
            INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, TIPO, NROVENDA, NROMANIFESTO) VALUES (6, 1, 'P', 600, 0);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (1, 1, 100, 2.5);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (1, 2, 102, 1);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (1, 3, 101, 0.0001);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (2, 1, 100, 7);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (3, 1, 100, 9);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (4, 1, 100, 9);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (5, 1, 100, 9);
            INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (6, 1, 100, 9);
        )");
    }

    // Flattens the reservations to "order/product/quantity/stock type" strings, so a test compares
    // the whole table at once. The ORDER BY makes that comparison independent of insertion order.
    std::vector<std::string> reservas() {
        Query q(tdb.db(), tr);
        q.setSql(
            "SELECT NROPEDIDO, CODPRODUTO, QUANTIDADE, CODTIPOESTOQUE, DATA FROM MOV_RESERVA_PRODUTO"
            " ORDER BY NROPEDIDO, CODPRODUTO, QUANTIDADE");
        std::vector<std::string> out;
        for (Query& r : q.rows()) {
            out.push_back(r.field("NROPEDIDO").asString() + "/" + r.field("CODPRODUTO").asString() + "/" +
                          r.field("QUANTIDADE").asString() + "/" +
                          (r.field("CODTIPOESTOQUE").isNull() ? "null" : r.field("CODTIPOESTOQUE").asString()));
            EXPECT_FALSE(r.field("DATA").isNull());
        }
        return out;
    }

    // The second query that ReservarProdutosPedido takes beside ds, on the same transaction. As a
    // member of the derived class it is destroyed before tr.
    Query st{tdb.db(), tr};
};

TEST_F(ReservaTest, ReservesTheReservableItemsOfTheSalesOrdersOfTheCompany) {
    const auto agora = platform::makeTimestamp(2025, 3, 4, 10, 11, 12);
    ReservarProdutosPedido(ds, st, 500, 1, agora);
    // Item 102 of order 1 is missing because its CONTROLA_RESERVADO is 'F'. The quantity 0.0001
    // must survive unrounded, and the final 1 is the stock type of company 1.
    EXPECT_EQ(reservas(), (std::vector<std::string>{"1/100/2.5/1", "1/101/0.0001/1", "2/100/7/1"}));
    EXPECT_FALSE(ds.isOpen());

    Query q(tdb.db(), tr);
    q.setSql("SELECT DISTINCT DATA FROM MOV_RESERVA_PRODUTO");
    q.open();
    EXPECT_EQ(q.field("DATA").asTimestamp(), agora);
}

TEST_F(ReservaTest, OtherCompaniesKindsAndManifestsReserveNothing) {
    struct Case {
        std::int32_t venda;
        std::int16_t empresa;
        std::size_t linhas;
    };
    const Case cases[] = {
        {500, 2, 1},  // order 3 only; company 2 has no stock type: null
        {600, 2, 0},  // sale's order is of company 1
        {700, 1, 0},  // no order
    };
    for (const auto& c : cases) {
        // Empties the table before each case. Otherwise the row reserved by 500/2 would still be
        // counted for 600/2.
        Query del(tdb.db(), tr);
        del.setSql("DELETE FROM MOV_RESERVA_PRODUTO");
        del.execute();
        ReservarProdutosPedido(ds, st, c.venda, c.empresa);  // server's timestamp
        EXPECT_EQ(reservas().size(), c.linhas) << c.venda << "/" << c.empresa;
    }
    EXPECT_EQ(reservas(), std::vector<std::string>{});
    // Repeats the first case to check the content of its row, since the loop compared just the
    // number of rows.
    ReservarProdutosPedido(ds, st, 500, 2);
    EXPECT_EQ(reservas(), (std::vector<std::string>{"3/100/9/null"}));
}

}  // namespace
