// Lot postings of an order: allocation of each item to the lots with a balance, the lots that expire
// first taken first, in the item's unit; a quantity no balance covers posts nothing for the item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/ULancarLotesProdutos.h"
#include "platform/core/Exception.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;
using platform::makeDate;
using platform::db::DataSet;
using platform::db::FieldType;
using platform::db::Query;

// Product 100 in units: lot 1 (valid to 10 Jan 2026) 3 units, lot 2 (to 5 Jan 2026) 4 units, lot 3
// expired with 10. Product 200 counted in units, sold in boxes of 12: lot 4 with 24 units. An open
// order of another client holds 1 unit of lot 1.
constexpr const char* kCadastro = R"(
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CONTROLA_LOTE, UN) VALUES (100, 'Vacina', 'S', 'UN');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CONTROLA_LOTE, UN) VALUES (200, 'Soro', 'S', 'UN');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, CONTROLA_LOTE, UN) VALUES (300, 'Caixa', 'N', 'UN');
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR) VALUES (200, 'UN', 1);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR) VALUES (200, 'CX', 12);
    INSERT INTO LOTES (NROLOTE, LOTE, DATA_VALIDADE, DATA_FABRICACAO) VALUES (1, 'L1', '2026-01-10', '2025-01-10');
    INSERT INTO LOTES (NROLOTE, LOTE, DATA_VALIDADE, DATA_FABRICACAO) VALUES (2, 'L2', '2026-01-05', '2025-01-05');
    INSERT INTO LOTES (NROLOTE, LOTE, DATA_VALIDADE) VALUES (3, 'L3', '2025-01-01');
    INSERT INTO LOTES (NROLOTE, LOTE, DATA_VALIDADE) VALUES (4, 'L4', '2026-03-01');
    INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, TIPO, QTDE, NROLOTE) VALUES (1, 100, 'E', 4, 1);
    INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, TIPO, QTDE, NROLOTE) VALUES (2, 100, 'E', 4, 2);
    INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, TIPO, QTDE, NROLOTE) VALUES (3, 100, 'E', 10, 3);
    INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, TIPO, QTDE, NROLOTE) VALUES (4, 200, 'E', 24, 4);
    INSERT INTO PEDIDOS (NROPEDIDO, SITUACAO) VALUES (60, 1);
    INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN) VALUES (60, 1, 100, 1, 'UN');
    INSERT INTO LOTES_MOV (NROPEDIDO, NROITEM_PEDIDO, CODPRODUTO, NROLOTE, QTDE, TIPO) VALUES (60, 1, 100, 1, 1, 'S');
    INSERT INTO PEDIDOS (NROPEDIDO, SITUACAO) VALUES (70, 1);
)";

class LotesTest : public ::testing::Test {
protected:
    LotesTest() : banco(kCadastro) {
        pedido.DefineFields({{"NROPEDIDO", FieldType::Integer}});
        pedido.CreateDataSet();
        pedido.Append();
        pedido.FieldByName("NROPEDIDO").SetAsInteger(70);
        pedido.Post();
        origem.SetMasterSource(&pedido);
        banco.dados().SetHoje(makeDate(2025, 6, 1));
    }
    void Executar(const std::string& sql) {
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(sql);
        q.execute();
    }
    void Item(int nro, int produto, double qtde, const char* un) {
        Executar("INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN) VALUES (70, " + std::to_string(nro) +
                 ", " + std::to_string(produto) + ", " + std::to_string(qtde) + ", '" + un + "')");
    }
    void Lancar() {
        TLancarLotesProdutos lotes(banco.dados(), origem, lotesMov, qry, qryProx);
        lotes.CarregarProdutos("PEDIDOS", 0, 0, 0);
        lotes.LancarLotesSaida("PEDIDOS", 0, 3);
    }
    std::string Falha() {
        try {
            Lancar();
        } catch (const platform::Exception& e) { return e.what(); }
        return "<sem exceção>";
    }
    // "item:lot=qtde" of the order's lot rows.
    std::vector<std::string> Linhas() {
        std::vector<std::string> r;
        Query q(banco.tdb.db(), banco.tr);
        q.setSql(
            "SELECT NROITEM_PEDIDO, NROLOTE, QTDE, TIPO, CODPRODUTO, CODVENDEDOR FROM LOTES_MOV WHERE NROPEDIDO = 70 "
            "ORDER BY NROITEM_PEDIDO, NROCONTROLE");
        q.open();
        for (Query& l : q.rows()) {
            EXPECT_EQ(l.field("TIPO").asString(), "S");
            EXPECT_EQ(l.field("CODVENDEDOR").asInt(), 3);
            r.push_back(l.field("NROITEM_PEDIDO").asString() + ":" + l.field("NROLOTE").asString() + "=" +
                        l.field("QTDE").asString());
        }
        return r;
    }

    testsupport::BancoDadosAux banco;
    DataSet pedido{"Pedido"};
    DataSet origem{banco.tdb.db(), banco.tr, "TbOrigem"};
    DataSet lotesMov{banco.tdb.db(), banco.tr, "TbLotes"};
    Query qry{banco.tdb.db(), banco.tr};
    Query qryProx{banco.tdb.db(), banco.tr};
};

using V = std::vector<std::string>;

TEST_F(LotesTest, TheLotThatExpiresFirstIsTakenFirst) {
    Item(1, 100, 5, "UN");
    Item(2, 300, 9, "UN");  // no lot control: no rows
    Lancar();
    // Lot 2 (5 Jan) gives its 4, lot 1 (10 Jan) the last 1 of its 3 free; the expired lot 3 never.
    EXPECT_EQ(Linhas(), (V{"1:2=4", "1:1=1"}));
    EXPECT_EQ(banco.valor("SELECT DATA_VALIDADE FROM LOTES_MOV WHERE NROPEDIDO = 70 AND NROLOTE = 2"), "05/01/2026")
        << "the lot's dates copied";
}

TEST_F(LotesTest, ARunReplacesTheOrdersOwnRows) {
    Item(1, 100, 7, "UN");
    Lancar();
    EXPECT_EQ(Linhas(), (V{"1:2=4", "1:1=3"}));
    // Its own earlier rows do not reduce the balance of the second run.
    Lancar();
    EXPECT_EQ(Linhas(), (V{"1:2=4", "1:1=3"}));
}

TEST_F(LotesTest, BalancesInTheItemsUnit) {
    Item(1, 200, 2, "CX");
    Lancar();
    // 24 units are 2 boxes.
    EXPECT_EQ(Linhas(), (V{"1:4=2"}));
}

TEST_F(LotesTest, AQuantityNoBalanceCoversPostsNothingForTheItem) {
    Item(1, 200, 1, "CX");
    Item(2, 100, 7.5, "UN");
    EXPECT_EQ(Falha(), "A quantidade de saída excede o saldo de lote do produto 100.\n\rDiferença: 0,5");
    // The item that fits was posted, the other has no half-allocated rows; the caller's rollback
    // takes the rest.
    EXPECT_EQ(Linhas(), (V{"1:4=1"}));
    banco.tr.rollback();
    banco.tr.start();
    EXPECT_EQ(Linhas(), V{});
}

TEST_F(LotesTest, OnAManifestOnlyWhatTheSellerStillCarries) {
    // Manifest 120 loaded lots 1 and 2 (5 each) for seller 3; a sale on it took all of lot 1.
    Executar("INSERT INTO VENDAS (NROVENDA, SITUACAO, NRODOCUMENTO, CODNATOPER) VALUES (10, 'I', 120, '5.904R')");
    Executar("INSERT INTO VENDAS (NROVENDA, SITUACAO, NROMANIFESTO) VALUES (11, 'I', 120)");
    for (const char* r : {"(10, 100, 1, 5, 3)", "(10, 100, 2, 5, 3)", "(11, 100, 1, 5, 3)", "(10, 100, 2, 9, 4)"})
        Executar(std::string("INSERT INTO LOTES_MOV (NROVENDA, CODPRODUTO, NROLOTE, QTDE, CODVENDEDOR) VALUES ") + r);
    Executar("UPDATE PEDIDOS SET NROMANIFESTO = 120 WHERE NROPEDIDO = 70");
    Item(1, 100, 3, "UN");
    TLancarLotesProdutos lotes(banco.dados(), origem, lotesMov, qry, qryProx);
    lotes.CarregarProdutos("PEDIDOS", 0, 0, 120);
    lotes.LancarLotesSaida("PEDIDOS", 120, 3);
    EXPECT_EQ(Linhas(), (V{"1:2=3"}));
    EXPECT_EQ(banco.valor("SELECT NROMANIFESTO FROM LOTES_MOV WHERE NROPEDIDO = 70"), "120");
}

}  // namespace
