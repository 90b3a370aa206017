// The order billing over SOAP: erp-host with libquenzo.so against a database on a Firebird server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "service/demo/VendasDemo.h"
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
        return chamar("ProcessarNotaV2",
                      {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pNroPedido", std::to_string(pedido)}, {"pURL", url}});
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

// The demo's sales day on a database of its own: the orders 1, 2 and 3 ready to bill.
class PravikFaturamentoDiaDeVendas : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        // The demo's six products (erp-demo makes them with their bar codes).
        for (int p = 1; p <= 6; ++p)
            platform::db::executeScript(*observador, "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO) VALUES (" +
                                                         std::to_string(p) + ", 'P', 'P');");
        demo::CompletarDiaDeVendas(*observador);
    }
    // One call on a client of its own, so that calls may run side by side.
    std::string faturar(int pedido) {
        testsupport::HttpClient c;
        const std::string corpo =
            "<ns:ProcessarNotaV2 xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
            "<pSenha>" +
            kSenha + "</pSenha><pNroPedido>" + std::to_string(pedido) + "</pNroPedido><pURL>" + url +
            "</pURL></ns:ProcessarNotaV2>";
        const auto r =
            c.post(host->url("/loja1/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
                   {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNotaV2\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
        return call.element("return")->second.value_or("");
    }
    std::string valor(const std::string& sql) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).isNull() ? "<null>" : q.fieldAt(0).asString();
    }
};

// Two calls for one order that meet: the order's row is held here until both are under way, so
// both find the order unbilled at first; the one that gets the row bills it, the other waits for it
// and answers the sale already made.
TEST_F(PravikFaturamentoDiaDeVendas, TwoSimultaneousCallsForOneOrderMakeOneSale) {
    platform::db::Transaction trava(*observador);
    trava.start();
    platform::db::Query q(*observador, trava);
    q.setSql("select NROPEDIDO from PEDIDOS where NROPEDIDO = 1 with lock");
    q.open();
    auto primeira = std::async(std::launch::async, [&] { return faturar(1); });
    auto segunda = std::async(std::launch::async, [&] { return faturar(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    q.close();
    trava.commit();
    const std::string a = primeira.get(), b = segunda.get();
    EXPECT_EQ(a, "1");
    EXPECT_EQ(b, "1");
    EXPECT_EQ(valor("select count(*) from VENDAS"), "1");
    EXPECT_EQ(valor("select count(*) from VENDAS_PRODS"), "2");
    EXPECT_EQ(valor("select count(*) from CONTASRECEBER"), "1");
    EXPECT_EQ(valor("select NRONF from PROXNRONF where NROSERIE = 1"), "1") << "no document number taken";
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// Different orders bill side by side (three busy slots), each into a sale of its own.
TEST_F(PravikFaturamentoDiaDeVendas, OrdersOfTheDayBillSideBySide) {
    auto um = std::async(std::launch::async, [&] { return faturar(1); });
    auto dois = std::async(std::launch::async, [&] { return faturar(2); });
    auto tres = std::async(std::launch::async, [&] { return faturar(3); });
    std::vector<std::string> vendas = {um.get(), dois.get(), tres.get()};
    std::sort(vendas.begin(), vendas.end());
    EXPECT_EQ(vendas, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(valor("select count(distinct NROVENDA) from PEDIDOS where NROPEDIDO in (1, 2, 3)"), "3");
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

}  // namespace
