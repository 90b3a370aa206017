/*
 * Answers small questions about salespeople, products and companies, and writes a sale's stock
 * reservations, through queries that mostly belong to the caller. A routine given a data set to
 * query with replaces its SQL and parameters and closes it at the end, so the caller must not
 * still be reading from it. Results are therefore copied out before the close. Inserts join
 * whatever transaction the caller's statement runs in.
 */
#include "foundation/UFuncoesDados.h"

#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"

namespace quenzo {

using platform::db::Query;

namespace {

// Closes the data set on every way out.
class Fechar {
public:
    // Declared before the SQL is set, so an exception from setting, opening or reading still
    // closes the data set. It holds only a reference: the query must outlive it.
    explicit Fechar(Query& q) : q_(q) {}
    ~Fechar() { q_.close(); }
    Fechar(const Fechar&) = delete;
    Fechar& operator=(const Fechar&) = delete;

private:
    Query& q_;
};

// Order kinds that reserve nothing, and the "on no manifest" rule, shared by both queries.
constexpr const char* kPedidoReserva =
    " P.NROVENDA = :NROVENDA"
    " AND P.TIPO NOT IN ('R', 'D', 'X', 'F', 'Z', 'K', '7')"
    " AND COALESCE(P.NROMANIFESTO, 0) = 0";

}  // namespace

bool CampoVazio(const platform::db::Field& campo) {
    return campo.isNull() || platform::text::trim(campo.asString()).empty();
}

bool CampoVazio(const std::optional<platform::db::Field>& campo) { return !campo || CampoVazio(*campo); }

void LimparParametros(Query& dataSet) { dataSet.clearParams(); }

namespace {
// One integer column of the salesperson's row found by the SQL; 0 without a row or for a code <= 0.
std::int32_t campoVendedor(std::int32_t pCodVendedor, Query& dataSet, const char* sql, const char* campo) {
    // Returns before the guard exists, so for a code of 0 or less the caller's data set is left
    // untouched, neither changed nor closed.
    if (pCodVendedor <= 0) return 0;
    Fechar fechar(dataSet);
    dataSet.setSql(sql);
    dataSet.set("CODVENDEDOR", pCodVendedor);
    dataSet.open();
    return dataSet.eof() ? 0 : dataSet.field(campo).asInt();
}
}  // namespace

std::int32_t CodSupervisor(std::int32_t pCodVendedor, Query& dataSet) {
    return campoVendedor(pCodVendedor, dataSet, "SELECT CODSUPERVISOR FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR",
                         "CODSUPERVISOR");
}

std::int32_t CodSupervisor(std::int32_t pCodVendedor, TDadosAux& pDadosAux) {
    // The same guard as the data set version, so both overloads answer 0 without a lookup for such
    // codes.
    return pCodVendedor <= 0 ? 0 : pDadosAux.Vendedor(pCodVendedor).CODSUPERVISOR;
}

std::int32_t CodGerente(std::int32_t pCodVendedor, Query& dataSet) {
    return campoVendedor(pCodVendedor, dataSet,
                         "SELECT CODGERENTE FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR AND TIPO = 'S'",
                         "CODGERENTE");
}

bool ControlaLoteMedicamento(std::int32_t pCodProduto, std::int32_t pCodTipoEstoque, Query& dataSet) {
    Fechar fechar(dataSet);
    dataSet.setSql("SELECT COALESCE(CONTROLA_LOTE, 'N') AS CONTROLA_LOTE FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
    dataSet.set("CODPRODUTO", pCodProduto);
    dataSet.open();
    // The product's answer has to be read here, because the same data set is reused for the stock
    // type below. A product that is not "M" ends the check whatever the stock type.
    if (dataSet.eof() || dataSet.field("CONTROLA_LOTE").asString() != "M") return false;
    if (pCodTipoEstoque <= 0) return true;

    dataSet.setSql("SELECT CONTROLA_LOTE FROM TIPOSESTOQUE WHERE CODTIPOESTOQUE = :CODTIPOESTOQUE");
    dataSet.set("CODTIPOESTOQUE", pCodTipoEstoque);
    dataSet.open();
    // A stock type with no row counts as not controlling lots, whereas a code of 0 or less skips
    // this test and leaves the product's answer standing.
    return !dataSet.eof() && dataSet.field("CONTROLA_LOTE").asString() == "M";
}

TConfigSSL LerConfigSSL(std::int16_t pCodEmpresa, platform::db::Database& dataBase,
                        platform::db::Transaction& transaction) {
    Query q(dataBase, transaction);
    q.setSql(
        "SELECT SSL_LIB, SSL_TYPE, CRYPT_LIB, HTTP_LIB, XML_SIGN_LIB FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA");
    q.set("CODEMPRESA", std::int32_t{pCodEmpresa});
    q.open();
    return ConfigSSL(q);
}

TConfigSSL ConfigSSL(const Query& empresa) {
    // Only reads the current row, without moving or closing the query; the caller's SELECT must
    // bring all five columns.
    TConfigSSL c;
    c.wSSLLib = empresa.field("SSL_LIB").asInt();
    c.wSSLType = empresa.field("SSL_TYPE").asInt();
    c.wCryptLib = empresa.field("CRYPT_LIB").asInt();
    c.wHttpLib = empresa.field("HTTP_LIB").asInt();
    c.wXmlSignLib = empresa.field("XML_SIGN_LIB").asInt();
    return c;
}

void ReservarProdutosPedido(Query& dataSet, Query& statement, std::int32_t pNroVenda, std::int16_t pCodEmpresa,
                            std::optional<platform::Timestamp> pData) {
    Fechar fechar(dataSet);
    // A cheap first look that ends the routine for sales with nothing to reserve. It tests neither
    // company nor product, so finding an order here does not promise an insert. An order with a
    // null TIPO fails the NOT IN test and is left out, while a null NROMANIFESTO counts as no
    // manifest.
    dataSet.setSql(std::string("SELECT FIRST 1 P.NROPEDIDO FROM PEDIDOS P WHERE") + kPedidoReserva);
    dataSet.set("NROVENDA", pNroVenda);
    dataSet.open();
    if (dataSet.eof()) return;

    dataSet.setSql(std::string("SELECT P.NROPEDIDO, I.CODPRODUTO, I.QTDE, E.CODTIPOEST"
                               " FROM PEDIDOS P"
                               " JOIN PED_PRODS I ON I.NROPEDIDO = P.NROPEDIDO"
                               " JOIN PRODUTOS PR ON PR.CODPRODUTO = I.CODPRODUTO"
                               " JOIN EMPRESAS E ON E.CODEMPRESA = P.CODEMPRESA"
                               " WHERE") +
                   kPedidoReserva +
                   " AND P.CODEMPRESA = :CODEMPRESA AND PR.CONTROLA_RESERVADO = 'T'"
                   " ORDER BY P.NROPEDIDO, I.NROITEM");
    dataSet.set("NROVENDA", pNroVenda).set("CODEMPRESA", std::int32_t{pCodEmpresa});

    // Prepared once and executed for each item. It must be a different query object from dataSet,
    // which is still being read while the inserts run.
    statement.setSql(
        std::string("INSERT INTO MOV_RESERVA_PRODUTO (NROPEDIDO, DATA, CODPRODUTO, QUANTIDADE, CODTIPOESTOQUE)"
                    " VALUES (:NROPEDIDO, ") +
        (pData ? ":DATA" : "CURRENT_TIMESTAMP") + ", :CODPRODUTO, :QUANTIDADE, :CODTIPOESTOQUE)");
    // Each order item becomes its own row: a product on two lines of an order gives two
    // reservations, not one sum. If an insert fails, the earlier ones remain in the caller's
    // transaction, which has to roll them back.
    for (Query& item : dataSet.rows()) {
        statement.set("NROPEDIDO", item.field("NROPEDIDO"))
            .set("CODPRODUTO", item.field("CODPRODUTO"))
            .set("QUANTIDADE", item.field("QTDE"))
            .set("CODTIPOESTOQUE", item.field("CODTIPOEST"));
        // The :DATA parameter exists only when pData was given; otherwise the SQL text holds
        // CURRENT_TIMESTAMP in its place.
        if (pData) statement.set("DATA", *pData);
        statement.execute();
    }
}

}  // namespace quenzo
