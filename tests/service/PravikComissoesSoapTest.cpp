// The commission operations over SOAP: erp-host with libquenzo.so against a database on a Firebird
// server.
#include <gtest/gtest.h>

#include "tests/service/PravikSoap.h"

namespace {

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI

// Salesperson 5 earns 1.5% of his lines and, with the multiple commissions on, his supervisor 9 2%;
// salesperson 6 has no percentage. Orders 70 (device id 501) and 71 (id 502) of salesperson 5,
// order 72 (id 503) of salesperson 6; quote 80 (id 501) of salesperson 5.
constexpr const char* kCadastros =
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, CODSUPERVISOR, PERCCOMISS) VALUES (5, 'Vendedor', 'V', 9, 1.5);"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, PERCCOMISS, CALCULA_COMISSAO) VALUES (9, 'Supervisor', 'S', 2, 'T');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (6, 'Sem comissão', 'V');"
    "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, CODMARCA, CODGRUPO, CODFAMILIA, PRECOVENDA) VALUES (1, 'Produto', 20, 30, 40, 10);"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (100, 'Cliente');"
    "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Comissões Múltiplas');"
    "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE) VALUES (70, 501, 5, 100);"
    "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE) VALUES (71, 502, 5, 100);"
    "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE) VALUES (72, 503, 6, 100);"
    "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, PRECO_S_DESC) VALUES (70, 1, 1, 3, 10, 10);"
    "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, PRECO_S_DESC) VALUES (70, 2, 1, 1, 20, 20);"
    "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, PRECO_S_DESC) VALUES (71, 1, 1, 2, 10, 10);"
    "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, PRECO, PRECO_S_DESC) VALUES (72, 1, 1, 2, 10, 10);"
    "INSERT INTO ORCAMENTOS (NROORCAMENTO, NROORC, ID, CODVENDEDOR, CODCLIENTE) VALUES (80, 80, 501, 5, 100);"
    "INSERT INTO ORC_ITENS (NROORC, NROITEM, CODPRODUTO, QTDE, PRECO, PRECO_S_DESC) VALUES (80, 1, 1, 4, 10, 10);";

class PravikComissoes : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        platform::db::executeScript(*observador, kCadastros);
    }
    std::string buscar(const std::string& produto, int vendedor, double qtde, double preco) {
        // clang-format off
        return chamar("BuscarComissaoProduto",
                      {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pURL", url}, {"pCodProduto", produto},
                       {"pCodVendedor", std::to_string(vendedor)}, {"pCodCliente", "100"},
                       {"pQuantidade", std::to_string(qtde)}, {"pPreco", std::to_string(preco)}});
        // clang-format on
    }
    std::string calcular(const std::string& tipo, const std::string& ids, int vendedor = 5) {
        return chamar("CalcularComissaoMultipla", {{"pUsuario", "1"},
                                                   {"pSenha", kSenha},
                                                   {"pURL", url},
                                                   {"pTipoComiss", tipo},
                                                   {"pIds", ids},
                                                   {"pCodVendedor", std::to_string(vendedor)}});
    }
    // "document/item/person=value ..." of a commission table
    std::string linhas(const std::string& tabela, const std::string& chave) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql("SELECT " + chave + " AS DOC, NROITEM, CODVENDEDOR, CAST(VALOR AS VARCHAR(20)) AS VALOR FROM " +
                 tabela + " ORDER BY 1, 2, 3");
        std::string r;
        for (auto& l : q.rows())
            r += (r.empty() ? "" : " ") + std::to_string(l.field("DOC").asInt()) + "/" +
                 std::to_string(l.field("NROITEM").asInt()) + "/" + std::to_string(l.field("CODVENDEDOR").asInt()) +
                 "=" + l.field("VALOR").asString();
        return r;
    }
    const std::string url = "http://servidor:8080/Loja1/";
};

// 1.5% of 3 x 12.1489 is 0.5467005: the device gets it cut to two decimals in the Brazilian form.
TEST_F(PravikComissoes, BuscarComissaoProdutoTruncatesTheValue) {
    EXPECT_EQ(buscar("1", 5, 3, 12.1489), "RETURN 0,54");
    EXPECT_EQ(buscar("1", 5, 100, 10), "RETURN 15");
    EXPECT_EQ(buscar("1", 6, 3, 10), "RETURN 0") << "no percentage found";
    EXPECT_EQ(buscar("x1", 5, 3, 10), "'x1' não é um valor inteiro válido");
    // The product code reads alike with blanks on either side.
    EXPECT_EQ(buscar(" 1", 5, 3, 12.1489), "RETURN 0,54");
    EXPECT_EQ(buscar("1 ", 5, 3, 12.1489), "RETURN 0,54");
    EXPECT_EQ(linhas("PED_PRODS_COMISS", "NROPEDIDO"), "") << "nothing written";
}

// Orders 70 and 71 get their persons' rows; order 72 belongs to another salesperson and the quote
// shares order 70's id but not its table.
TEST_F(PravikComissoes, CalcularComissaoMultiplaWritesTheRowsOfTheNamedDocuments) {
    EXPECT_EQ(calcular("PEDIDOS", "501, 502,503"), "RETURN OK");
    EXPECT_EQ(linhas("PED_PRODS_COMISS", "NROPEDIDO"),
              "70/1/5=0.45000 70/1/9=0.60000 70/2/5=0.30000 70/2/9=0.40000 71/1/5=0.30000 71/1/9=0.40000");
    EXPECT_EQ(linhas("ORC_ITENS_COMISS", "NROORC"), "");

    EXPECT_EQ(calcular("ORCAMENTOS", "501"), "RETURN OK");
    EXPECT_EQ(linhas("ORC_ITENS_COMISS", "NROORC"), "80/1/5=0.60000 80/1/9=0.80000");
    EXPECT_EQ(calcular("PEDIDOS", ""), "RETURN OK");
}

TEST_F(PravikComissoes, CalcularComissaoMultiplaRefusesBadArguments) {
    EXPECT_EQ(calcular("pedidos", "501"), "Tipo de Comissão pedidos inválida");
    // An id is bound as an integer, so text that is not one fails the call before anything is written.
    EXPECT_EQ(calcular("PEDIDOS", "501) OR (1=1"), "'501) OR (1=1' não é um valor inteiro válido");
    EXPECT_EQ(calcular("PEDIDOS", "501,,502"), "'' não é um valor inteiro válido");
    EXPECT_EQ(linhas("PED_PRODS_COMISS", "NROPEDIDO"), "");
}

}  // namespace
