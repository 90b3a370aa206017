// The order billing over SOAP: erp-host with libquenzo.so against a database on a Firebird server.
#include <gtest/gtest.h>

#include "tests/service/PravikSoap.h"

namespace {

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI

// Company 1 in RS with series 1 (next number 100); client 5 in RS; product 100; order 10 of
// salesperson 1 (not billed), order 11 billed into sale 77, order 12 cancelled, order 13 billed
// into the denied sale 78. Product 100 controls medicine lots and order 10's lots (9.99) differ
// from its quantity (10): its billing fails after the sale row is written.
constexpr const char* kCadastros =
    "INSERT INTO ESTADOS (UF, PERCICMS) VALUES ('RS', 17);"
    "INSERT INTO CIDADES (CODCIDADE, NOME, UF) VALUES (10, 'Porto Alegre', 'RS');"
    "UPDATE EMPRESAS SET CODCIDADE = 10, NROSERIE = 1 WHERE CODEMPRESA = 1;"
    "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (1, 100);"
    "INSERT INTO PROXNRONF (NROSERIE, NRONF) VALUES (11, 300);"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA) VALUES (5, 'Loja', 10, 'J');"
    "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN, CONTROLA_LOTE) VALUES (100, 'Arroz', 'ARROZ', 'PC', 'M');"
    "INSERT INTO NATOPERACAO (CODNATOPER, DESCRICAO, TIPO, EMITEDUPL) VALUES ('5.102.1', 'Venda', 'S', 'F');"
    "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Produtos - Controle de Lotes');"
    "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, SITUACAO, RENDIMENTO, PADRAO_PEDIDO)"
    "  VALUES (10, 'V', 5, 1, 1, 1, 1, 'P');"
    "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, UN) VALUES (10, 1, 100, 10, 2, 'PC');"
    "INSERT INTO LOTES_MOV (NROMOV, NROCONTROLE, NROPEDIDO, NROITEM_PEDIDO, CODPRODUTO, QTDE, NROLOTE)"
    "  VALUES (1, 1, 10, 1, 100, 9.99, 1);"
    "INSERT INTO VENDAS (NROVENDA, SITUACAO) VALUES (77, 'N');"
    "INSERT INTO VENDAS (NROVENDA, SITUACAO) VALUES (78, 'G');"
    "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, SITUACAO, NROVENDA)"
    "  VALUES (11, 'V', 5, 1, 1, 3, 77);"
    "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, SITUACAO) VALUES (12, 'V', 5, 1, 1, 4);"
    "INSERT INTO PEDIDOS (NROPEDIDO, TIPO, CODCLIENTE, CODVENDEDOR, CODEMPRESA, SITUACAO, NROVENDA)"
    "  VALUES (13, 'V', 5, 1, 1, 4, 78);";

class PravikFaturamento : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        platform::db::executeScript(*observador, kCadastros);
    }
    std::string faturar(int pedido) {
        return chamar("ProcessarNotaV2", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNroPedido", std::to_string(pedido)},
                                          {"pURL", url}});
    }
    std::string valor(const std::string& sql) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).isNull() ? "<null>" : q.fieldAt(0).asString();
    }
    const std::string url = "http://servidor:8080/Loja1/";
};

TEST_F(PravikFaturamento, AnOrderBilledAlreadyAnswersItsSale) {
    EXPECT_EQ(faturar(11), "RETURN 77");
    EXPECT_EQ(valor("select count(*) from VENDAS"), "2") << "nothing billed again";
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(PravikFaturamento, CancelledOrdersAndDeniedSalesAreRefused) {
    EXPECT_EQ(faturar(12), "O Pedido foi cancelado");
    EXPECT_EQ(faturar(13), "A Nota foi denegada") << "checked before the order's state";
    EXPECT_EQ(faturar(999), "[AVISO] Parâmetro empresa obigatório!!!") << "no such order: no company";
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(PravikFaturamento, AFailedBillingLeavesNoHalfWrittenSale) {
    const std::string r = faturar(10);
    EXPECT_EQ(r.rfind("RETURN", 0), std::string::npos) << r;
    EXPECT_EQ(valor("select count(*) from VENDAS"), "2") << "the sale row went with the rollback";
    EXPECT_EQ(valor("select count(*) from VENDAS_PRODS"), "0");
    EXPECT_EQ(valor("select NROVENDA from PEDIDOS where NROPEDIDO = 10"), "<null>");
    EXPECT_EQ(valor("select NRONF from PROXNRONF where NROSERIE = 11"), "300") << "no document number consumed";
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << "the busy slot is free again";
}

}  // namespace
