// Open-state of load manifests: loaded (shipment documents and reloads) against sold and exchanged.
#include <string>

#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

namespace {

// Each code has five characters because the queries compare it with the first five of CODNATOPER,
// so a longer stored code with the same start matches too.
constexpr const char* kNaturezasRemessa = "('5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657')";

// The seller code as a number for the SQL text; only digits are taken.
std::string vendedorSql(std::string_view codVendedor) {
    const std::string v = platform::text::trim(codVendedor);
    // An empty result means no seller filter: restricoes and trocado then leave the condition out.
    if (v.empty()) return {};
    // Nine digits at most keep the value within 32 bits, so the conversion below cannot overflow.
    if (v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
        MsgErro("Código de vendedor inválido: " + v);
    return std::to_string(std::stol(v));
}

// Where each sum is restricted; every text here is built from fixed SQL and numbers.
struct Filtro {
    // These texts go into the SQL unchanged, so each may be a placeholder, a column of an outer
    // query or a named parameter.
    std::string manifesto;  // SQL of the manifest number
    std::string empresa;    // SQL of the company code
    std::string vendedor;   // SQL of the seller code, empty: every seller
    std::string produto;    // SQL of the product code, empty: every product
};

// The result starts with AND, so the caller must close its own OR conditions in parentheses first.
// COALESCE keeps rows whose SITUACAO is NULL, which NOT IN alone would drop.
std::string restricoes(const Filtro& f, const char* aliasVenda, const char* aliasItem) {
    std::string s = std::string(" AND ") + aliasVenda + ".CODEMPRESA = " + f.empresa + " AND COALESCE(" + aliasVenda +
                    ".SITUACAO, '') NOT IN ('C', 'G')";
    if (!f.vendedor.empty()) s += std::string(" AND ") + aliasVenda + ".CODVENDEDOR = " + f.vendedor;
    if (!f.produto.empty()) s += std::string(" AND ") + aliasItem + ".CODPRODUTO = " + f.produto;
    return s;
}

// One OR joins shipment documents and reloads, so a sale that meets both conditions is summed
// once. With serie10 the series restriction covers both kinds.
std::string carregado(const Filtro& f, bool serie10) {
    return "(SELECT CAST(COALESCE(SUM(LP.QTDE), 0) AS NUMERIC(15,3)) FROM VENDAS LV"
           " JOIN VENDAS_PRODS LP ON LP.NROVENDA = LV.NROVENDA"
           " WHERE ((SUBSTRING(LV.CODNATOPER FROM 1 FOR 5) IN " +
           std::string(kNaturezasRemessa) + " AND LV.NRODOCUMENTO = " + f.manifesto +
           ") OR LV.NRORECARGA = " + f.manifesto + ")" + restricoes(f, "LV", "LP") +
           (serie10 ? " AND LV.NROSERIE = 10" : "") + ")";
}

std::string vendido(const Filtro& f, bool semSerie90, std::int32_t vendaAtual) {
    std::string deManifesto = "SV.NROMANIFESTO = " + f.manifesto;
    if (semSerie90) deManifesto += " AND COALESCE(SV.NROSERIE, 0) <> 90";
    // The current sale counts even if it is not yet tied to the manifest or has series 90, but it
    // must still pass restricoes. Zero or a negative number adds no sale.
    if (vendaAtual > 0) deManifesto = "(" + deManifesto + ") OR SV.NROVENDA = " + std::to_string(vendaAtual);
    return "(SELECT CAST(COALESCE(SUM(SP.QTDE), 0) AS NUMERIC(15,3)) FROM VENDAS SV"
           " JOIN VENDAS_PRODS SP ON SP.NROVENDA = SV.NROVENDA WHERE (" +
           deManifesto + ")" + restricoes(f, "SV", "SP") + ")";
}

// Manifest, company and seller come from the order, the product from the exchange row. An order
// with NULL SITUACAO still counts.
std::string trocado(const Filtro& f) {
    std::string s =
        "(SELECT CAST(COALESCE(SUM(TT.QTDE), 0) AS NUMERIC(15,3)) FROM TROCAS TT"
        " JOIN PEDIDOS TP ON TP.NROPEDIDO = TT.NROPEDIDO"
        " WHERE TP.NROMANIFESTO = " +
        f.manifesto + " AND COALESCE(TP.SITUACAO, 0) <> 4 AND TP.CODEMPRESA = " + f.empresa;
    if (!f.vendedor.empty()) s += " AND TP.CODVENDEDOR = " + f.vendedor;
    if (!f.produto.empty()) s += " AND TT.CODPRODUTO = " + f.produto;
    return s + ")";
}

}  // namespace

// The returned text still holds $NROMANIFESTO$ and $CODEMPRESA$, which must be replaced before it
// runs. Loaded 100 against sold 90 plus exchanged 9.996 gives 100 - 100.00 = 0, hence Fechado;
// with 9.98 exchanged, 0.02 remains and it is Aberto.
std::string TDadosAux::SQLManifAberto(std::int32_t pNroVendaRetAtual, bool ConsideraSerie90,
                                      std::string_view CodVendedor, std::string_view /*NroSerie*/,
                                      bool pConsiderarTrocas) {
    const Filtro f{"$NROMANIFESTO$", "$CODEMPRESA$", vendedorSql(CodVendedor), {}};
    const std::string l = carregado(f, EmpresaSelecionada("PerfilManifestoSerie10"));
    const std::string s = vendido(f, !ConsideraSerie90, pNroVendaRetAtual);
    const std::string x = pConsiderarTrocas ? "ROUND(" + s + " + " + trocado(f) + ", 2)" : s;
    return "SELECT CASE WHEN ROUND(" + l + " - " + x +
           ", 2) > 0 THEN 'Aberto' ELSE 'Fechado' END AS SITUACAO"
           " FROM RDB$DATABASE";
}

// Returns an expression to embed in a SELECT, with the same placeholders. It counts series 90,
// ignores exchanges and does not round, so a remainder of 0.001 already gives Aberto.
std::string TDadosAux::SQLManifAberto2(std::string_view CodVendedor, std::string_view /*NroSerie*/) {
    const Filtro f{"$NROMANIFESTO$", "$CODEMPRESA$", vendedorSql(CodVendedor), {}};
    return "CASE WHEN (" + carregado(f, EmpresaSelecionada("PerfilManifestoSerie10")) + " - " + vendido(f, false, 0) +
           ") > 0 THEN 'Aberto' ELSE 'Fechado' END";
}

bool TDadosAux::SQLManifAbertoProduto(std::string_view pCodProduto) {
    const std::string produto = platform::text::trim(pCodProduto);
    // Unlike the seller code, an empty product is rejected, as the query needs one to bind.
    if (produto.empty() || produto.size() > 9 || produto.find_first_not_of("0123456789") != std::string::npos)
        MsgErro("Código de produto inválido: " + produto);
    // Every sum follows the loading document: its manifest, company and seller, and the product.
    const Filtro f{"D.NRODOCUMENTO", "D.CODEMPRESA", "D.CODVENDEDOR", ":CODPRODUTO"};
    // The sums are correlated subqueries evaluated for each loading document D, and one document
    // with a positive balance is enough.
    QryAux.setSql(
        "SELECT FIRST 1 D.NROVENDA FROM VENDAS D JOIN VENDAS_PRODS DP ON DP.NROVENDA = D.NROVENDA"
        " WHERE DP.CODPRODUTO = :CODPRODUTO AND SUBSTRING(D.CODNATOPER FROM 1 FOR 5) IN " +
        std::string(kNaturezasRemessa) + " AND COALESCE(D.SITUACAO, '') NOT IN ('C', 'G')" + " AND ROUND(" +
        carregado(f, false) + " - ROUND(" + vendido(f, false, 0) + " + " + trocado(f) + ", 2), 2) > 0");
    QryAux.set("CODPRODUTO", std::stoi(produto));
    QryAux.open();
    // The answer must be read before the shared query is closed.
    const bool aberto = !QryAux.eof();
    QryAux.close();
    return aberto;
}

}  // namespace quenzo
