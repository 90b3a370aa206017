// Sale cancellation: order links, order states, service orders, manifests; billed-order lists.
#include <gtest/gtest.h>

#include "foundation/USituacaoPedido.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using quenzo::TDevolCancPedido;
using testsupport::BancoDadosAux;

// Sale 900 billed orders 1 (two items) and 2 (one item and a service); order 3 is elsewhere.
constexpr const char* kVenda = R"(
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, NRODOCUMENTO) VALUES (900, 1, 4455);
    INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, NROVENDA, SITUACAO, DATAFINALIZACAO, PADRAO_PEDIDO) VALUES (1, 1, 900, 3, '2026-01-05', 'P');
    INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, NROVENDA, SITUACAO, DATAFINALIZACAO, PADRAO_PEDIDO) VALUES (2, 1, 900, 3, '2026-01-05', 'P');
    INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, SITUACAO) VALUES (3, 1, 1);
    INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (1, 1, 10, 2);
    INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (1, 2, 20, 3);
    INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE) VALUES (2, 1, 10, 1);
    INSERT INTO PED_SERVS (NROPEDIDO, NROITEM) VALUES (2, 2);
    INSERT INTO VENDAS_PRODS (NROVENDA, NROITEM, CODPRODUTO, QTDE, NROMOVIMENT) VALUES (900, 1, 10, 3, 77);
    INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, NROITEM_VEN, QTDE) VALUES (1, 1, 900, 1, 2);
    INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, NROITEM_VEN, QTDE) VALUES (1, 2, 900, 2, 3);
    INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, NROITEM_VEN, QTDE) VALUES (2, 1, 900, 1, 1);
    INSERT INTO VENDAS_SERVS (NROVENDA, NROITEM, NROPEDIDO, NROITEM_PED) VALUES (900, 1, 2, 2);
    INSERT INTO ORDENSSERVICO (NROORDEM, SITUACAO, NROVENDA, NROITEM) VALUES (1, 'F', 900, 1);
    INSERT INTO LOTES_MOV (NROMOV, NROPEDIDO, NROTROCA) VALUES (1, 1, 55);
)";

// One text for the state of the orders, as number:state:sale:finish date, so order 1 starts as
// 1:3:900:2026-01-05. COALESCE is needed because joining a null makes the whole entry null, and
// LIST leaves nulls out, so the order would vanish from the text. The ordered subquery gives the
// entries their order.
const char* kEstados =
    "SELECT LIST(NROPEDIDO || ':' || COALESCE(SITUACAO, '-') || ':' || COALESCE(NROVENDA, '-') || ':' ||"
    " COALESCE(DATAFINALIZACAO, '-'), ' ') FROM (SELECT * FROM PEDIDOS ORDER BY NROPEDIDO)";

// Sale 900 is tied to its orders in several tables, and the call must undo each tie: order states,
// item links, service rows, service orders, stock movement and lots. Order 3 is not part of the
// sale and must come out unchanged.
TEST(Cancelar_Devolver_Venda, CancellingATwoOrderSaleRemovesTheLinksAndCancelsBoth) {
    BancoDadosAux b(kVenda);
    b.dados().Cancelar_Devolver_Venda(900, "nota cancelada", nullptr, TDevolCancPedido::deSolicitarCanc);
    EXPECT_EQ(b.valor(kEstados), "1:4:-:- 2:4:-:- 3:1:-:-");
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM PED_PRODS_VENDS"), "0");
    // The service row itself survives and only loses its order; -1 marks the null, because a real
    // order number could not be told from a leftover link otherwise.
    EXPECT_EQ(b.valor("SELECT COALESCE(NROPEDIDO, -1) FROM VENDAS_SERVS"), "-1");
    // The service order goes from F to A and loses both sale and item, which gives the letter
    // followed by two dashes.
    EXPECT_EQ(b.valor("SELECT SITUACAO || COALESCE(NROVENDA, '-') || COALESCE(NROITEM, '-') FROM ORDENSSERVICO"),
              "A--");
    EXPECT_EQ(b.valor("SELECT NROMOVIMENT FROM VENDAS_PRODS", true), "<null>");
    EXPECT_EQ(b.valor("SELECT NROTROCA FROM LOTES_MOV", true), "<null>");
}

// With deNaoCancelar the orders are not left in state 4 but get the state that fits what is still
// billed. The same call is repeated over small changes to the fixture.
TEST(Cancelar_Devolver_Venda, ReleasedOrdersTakeTheirStateAgain) {
    struct Caso {
        const char* nome;
        std::string fixture;
        TDevolCancPedido modo;
        const char* esperado;
    };
    // In the last case a link to sale 901 covers item 1 of order 1. Removing the links of sale 900
    // leaves that one, while item 2 is no longer billed, so the order is partly billed (2) and
    // carries a finish date, but no sale number.
    const Caso casos[] = {
        {"released orders are open again", "", TDevolCancPedido::deNaoCancelar, "1:1:-:- 2:1:-:- 3:1:-:-"},
        {"distributor installations open them as 7", "UPDATE CONFIG SET SISTEMA = 2;", TDevolCancPedido::deNaoCancelar,
         "1:7:-:- 2:7:-:- 3:1:-:-"},
        {"a ready-delivery order is cancelled first, then takes its state",
         "UPDATE PEDIDOS SET PADRAO_PEDIDO = 'R' WHERE NROPEDIDO = 1;", TDevolCancPedido::deNaoCancelar,
         "1:1:-:- 2:1:-:- 3:1:-:-"},
        {"an order still billed by another sale is partly billed",
         "INSERT INTO PED_PRODS_VENDS (NROPEDIDO, NROITEM, NROVENDA, QTDE) VALUES (1, 1, 901, 2);",
         TDevolCancPedido::deNaoCancelar, "1:2:-:TODAY 2:1:-:- 3:1:-:-"},
    };
    for (const Caso& c : casos) {
        // The extra statements follow kVenda because they update its rows or add links to them.
        BancoDadosAux b(std::string(kVenda) + c.fixture);
        b.dados().Cancelar_Devolver_Venda(900, "", nullptr, c.modo);
        std::string esperado = c.esperado;
        // The finish date is the day of the run, so the marker is replaced by the database's own
        // CURRENT_DATE, written in the same form as the column. The 5 is the length of TODAY.
        if (auto p = esperado.find("TODAY"); p != std::string::npos)
            esperado.replace(p, 5, b.valor("SELECT CAST(CURRENT_DATE AS VARCHAR(10)) FROM RDB$DATABASE"));
        EXPECT_EQ(b.valor(kEstados), esperado) << c.nome;
    }
}

// The counterpart of the A-- result above: with the profile on, the service order of the cancelled
// sale keeps F.
TEST(Cancelar_Devolver_Venda, ProfileKeepsServiceOrdersFinished) {
    BancoDadosAux b(
        std::string(kVenda) +
        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilOrdemServicoFechadaNaDevolucao', 50);");
    b.dados().Cancelar_Devolver_Venda(900, "", nullptr, TDevolCancPedido::deCancelar);
    EXPECT_EQ(b.valor("SELECT SITUACAO FROM ORDENSSERVICO"), "F");
}

// The blocks run the same call with different flags, each on a new database, since a call removes
// the links the next one would need. Although order 1 is the one passed, order 2 of the same sale
// changes state with it.
TEST(ExcluirPedidoRom, ManifestsAndReservations) {
    const std::string romaneio = std::string(kVenda) + R"(
        INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('ROMANEIOS');
        INSERT INTO ROMANEIO_DST (NROROMANEIO) VALUES (70);
        INSERT INTO ROMANEIO_PED_DST (NROROMANEIO, NROPEDIDO) VALUES (70, 1);
    )";
    {
        BancoDadosAux b(romaneio);
        b.dados().ExcluirPedidoRom(false, true, "", nullptr, 900, 1);
        EXPECT_EQ(b.valor("SELECT COUNT(*) FROM ROMANEIO_PED_DST"), "0");
        EXPECT_EQ(b.valor(kEstados), "1:4:-:- 2:4:-:- 3:1:-:-");
    }
    {
        BancoDadosAux b(romaneio);
        b.dados().ExcluirPedidoRom(false, false, "", nullptr, 900, 1);  // the question is answered yes
        EXPECT_EQ(b.valor("SELECT COUNT(*) FROM ROMANEIO_PED_DST"), "0");
        EXPECT_EQ(b.valor(kEstados), "1:1:-:- 2:1:-:- 3:1:-:-");
    }
    {
        BancoDadosAux b(romaneio);
        // With the first argument true, the links to the sale go but the manifest keeps its row;
        // with false, in the blocks above, the row is deleted.
        b.dados().ExcluirPedidoRom(true, false, "", nullptr, 900, 1);
        EXPECT_EQ(b.valor("SELECT COUNT(*) FROM PED_PRODS_VENDS"), "0");
        EXPECT_EQ(b.valor("SELECT COUNT(*) FROM ROMANEIO_PED_DST"), "1");
    }
    // With "Estoque Reservado", releasing writes the reservations again; cancelling does not.
    const std::string reserva = std::string(kVenda) + R"(
        INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Estoque Reservado');
        INSERT INTO PRODUTOS (CODPRODUTO, CONTROLA_RESERVADO) VALUES (10, 'T');
        INSERT INTO PRODUTOS (CODPRODUTO, CONTROLA_RESERVADO) VALUES (20, 'F');
        UPDATE PEDIDOS SET TIPO = 'V';
    )";
    // Released orders get two reservation rows: product 10 stands in orders 1 and 2 and is under
    // reservation control, while product 20 is not. Cancelled orders leave the table empty.
    for (bool cancelar : {false, true}) {
        BancoDadosAux b(reserva);
        b.dados().ExcluirPedidoRom(false, cancelar, "", nullptr, 900, 1);
        EXPECT_EQ(b.valor("SELECT COUNT(*) FROM MOV_RESERVA_PRODUTO"), cancelar ? "0" : "2") << cancelar;
    }
}

// The orders of a sale are gathered from several places and listed once each: order 2 has both an
// item and a service in sale 900 and still appears a single time.
TEST(PedsFaturados, OrdersOfItemsAndServicesOnce) {
    {
        BancoDadosAux b(kVenda);
        EXPECT_EQ(b.dados().PedsFaturados(900, true), "1, 2");
    }
    {
        // With the item links gone, orders 1 and 2 are still tied by PEDIDOS.NROVENDA, and order 3
        // comes in through the service row alone.
        BancoDadosAux b(std::string(kVenda) + "DELETE FROM PED_PRODS_VENDS; UPDATE VENDAS_SERVS SET NROPEDIDO = 3;");
        EXPECT_EQ(b.dados().PedsFaturados(900, true), "1, 2, 3");
    }
    {
        BancoDadosAux b(std::string(kVenda) +
                        "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilPedidosComEmpresa', 50);"
                        "UPDATE PEDIDOS SET CODEMPRESA = 9 WHERE NROPEDIDO = 2;");
        // Company 9 has no row, so its name is empty but the separator stays. The second argument
        // decides whether names are added at all, as the next line shows with the same profile.
        EXPECT_EQ(b.dados().PedsFaturados(900, true), "1 - Matriz, 2 - ");
        EXPECT_EQ(b.dados().PedsFaturados(900, false), "1, 2");
    }
}

TEST(ReiniciaConfPed_Prods, OneOrderOrAList) {
    BancoDadosAux b(kVenda);
    b.tdb.load("UPDATE PED_PRODS SET QTDELIDA = 5, CONFERIDO = 'T'; UPDATE PEDIDOS SET SITCONFERENCIA = 'C';");
    // With order 0 the list decides: orders 1 and 3 go back to N and their items to quantity 0
    // with CONFERIDO null, while order 2 keeps its values.
    b.dados().ReiniciaConfPed_Prods(0, nullptr, "1, 3", true);
    EXPECT_EQ(b.valor("SELECT LIST(NROPEDIDO || SITCONFERENCIA) FROM (SELECT * FROM PEDIDOS ORDER BY NROPEDIDO)"),
              "1N,2C,3N");
    EXPECT_EQ(b.valor("SELECT LIST(NROPEDIDO || ':' || QTDELIDA || ':' || COALESCE(CONFERIDO, '-')) FROM"
                      " (SELECT * FROM PED_PRODS ORDER BY NROPEDIDO, NROITEM)"),
              "1:0.0000:-,1:0.0000:-,2:5.0000:T");
    b.dados().ReiniciaConfPed_Prods(2, nullptr, "", false);
    EXPECT_EQ(b.valor("SELECT SITCONFERENCIA FROM PEDIDOS WHERE NROPEDIDO = 2"), "N");
    // The list becomes part of an SQL condition. This text would turn it into one that matches
    // every order, so anything that is not a list of numbers must raise an exception.
    EXPECT_THROW(b.dados().ReiniciaConfPed_Prods(0, nullptr, "1) OR (1=1", false), platform::Exception);
}

// The answer is false only for order 10, whose cut is in state P. A cut in state F, or no cut at
// all, gives true.
TEST(validaCortePedidoEmAberto, PendingCutsHoldOrders) {
    BancoDadosAux b(R"(
        INSERT INTO CORTEPED (NROCORTE, SITUACAO) VALUES (1, 'P');
        INSERT INTO CORTEPED (NROCORTE, SITUACAO) VALUES (2, 'F');
        INSERT INTO CORTEPED_CORTE (NROCORTE, NROPEDIDO) VALUES (1, 10);
        INSERT INTO CORTEPED_CORTE (NROCORTE, NROPEDIDO) VALUES (2, 11);
    )");
    EXPECT_FALSE(b.dados().validaCortePedidoEmAberto(10));
    EXPECT_TRUE(b.dados().validaCortePedidoEmAberto(11));
    EXPECT_TRUE(b.dados().validaCortePedidoEmAberto(12));
}

TEST(SQLSituacaoPedido, OpenPartlyAndFullyBilled) {
    BancoDadosAux b(kVenda);
    // The function returns an SQL expression, not a value, and it refers to the order through the
    // alias P, so the query around it must use that alias.
    const std::string sql = "SELECT " + quenzo::SQLSituacaoPedido(b.dados()) + " FROM PEDIDOS P WHERE P.NROPEDIDO = ";
    EXPECT_EQ(b.valor(sql + "1"), "3");
    // Order 3 has no items and no links and counts as open.
    EXPECT_EQ(b.valor(sql + "3"), "1");
    b.tdb.load("DELETE FROM VENDAS_SERVS;");  // the order's service is no longer billed
    // The stored SITUACAO of order 2 is still 3, so the 2 proves that the expression works the
    // state out from the links.
    EXPECT_EQ(b.valor(sql + "2"), "2");
    // Item 2 now has 1 of its 3 units billed, which makes order 1 partly billed until the item
    // becomes a courtesy and drops out of the count.
    b.tdb.load("UPDATE PED_PRODS_VENDS SET QTDE = 1 WHERE NROPEDIDO = 1 AND NROITEM = 2;");
    EXPECT_EQ(b.valor(sql + "1"), "2");
    b.tdb.load("UPDATE PED_PRODS SET CORTESIA = 'T' WHERE NROPEDIDO = 1 AND NROITEM = 2;");  // courtesy: not counted
    EXPECT_EQ(b.valor(sql + "1"), "3");
}

// One billed service must not hide another that is not billed. Order 2 gets a second service, item
// 3, and returns to 3 only when a sale row names that item in NROITEM_PED.
TEST(SQLSituacaoPedido, PartlyBilledWhileOneOfTheServicesIsNot) {
    BancoDadosAux b(kVenda);
    const std::string sql = "SELECT " + quenzo::SQLSituacaoPedido(b.dados()) + " FROM PEDIDOS P WHERE P.NROPEDIDO = 2";
    b.tdb.load("INSERT INTO PED_SERVS (NROPEDIDO, NROITEM) VALUES (2, 3);");
    EXPECT_EQ(b.valor(sql), "2");
    b.tdb.load("INSERT INTO VENDAS_SERVS (NROVENDA, NROITEM, NROPEDIDO, NROITEM_PED) VALUES (900, 2, 2, 3);");
    EXPECT_EQ(b.valor(sql), "3");
}

}  // namespace
