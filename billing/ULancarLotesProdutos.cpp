/*
 * Loads the lot-controlled items of a document with their lots, and allocates stock lots to those
 * items, earliest expiry first. CarregarProdutos ties the two data sets as master and detail, and
 * the other methods read the current TbOrigem row and write the current TbLotes row.
 * LancarLotesSaida clears the old lots and calls LancarLotesProduto for each item, which reads the
 * balances, refuses a shortage and posts a row for each lot it uses. LancarDadosOrigem and
 * LancarDadosLote complete that row while it is still being edited, so they must run before Post.
 * SQLSaldoLotesManifesto supplies the balance query for orders on a manifest.
 */
#include "billing/ULancarLotesProdutos.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/FormatFloat.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

namespace {

// Natures of the manifest's own shipment invoices (first five characters of CODNATOPER).
constexpr const char* kNaturezasCarga = "('5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657')";

// The lot columns get aliases because LM.* already brings names such as DATA_FABRICACAO, and the
// two dates may differ. The left join keeps a movement whose lot has no LOTES row. The text ends
// in a space, since each use appends its WHERE directly.
constexpr const char* kCamposLote =
    "SELECT LM.*, L.LOTE, L.DATA_FABRICACAO AS DATA_FABRICACAO_LOTE, L.DATA_VALIDADE AS DATA_VALIDADE_LOTE, "
    "L.PRODUTO_UNICO, L.CODPRODUTO AS CODPRODUTO_UNICO, L.DIAS_VALIDADE AS DIAS_VALIDADE_LOTE, "
    "L.LOTE AS LOTE_DESCRICAO FROM LOTES_MOV LM LEFT JOIN LOTES L ON L.NROLOTE = LM.NROLOTE ";

// The stock type resolved from the document, its seller, its nature and its company.
constexpr const char* kTipoEstResolvido =
    "coalesce(NULLIF(D.CODTIPOEST, 0), NULLIF(V.CODTIPOEST, 0), NULLIF(N.CODTIPOEST, 0), NULLIF(E.CODTIPOEST, 0), 0)";

// Both texts stay empty when the origin is unknown, and the empty items text is what
// CarregarProdutos tests before it touches the data sets.
struct Origem {
    std::string itens;  // origin query
    std::string lotes;  // lot rows of the current origin row
};

// Starts with AND, so it can only follow an existing WHERE, in a query that names PRODUTOS as P.
std::string FiltroLote() { return " AND P.CONTROLA_LOTE IS NOT NULL AND P.CONTROLA_LOTE <> 'N'"; }

// The expression is pasted into the subquery as SQL: either a number already turned into text, or
// a coalesce over the outer query's aliases. An item whose type resolves to a code absent from
// TIPOSESTOQUE, as 0 would usually be, finds no row and drops out of the list.
std::string FiltroTipoEstoque(const std::string& expressao) {
    return " AND EXISTS (SELECT 1 FROM TIPOSESTOQUE TE WHERE TE.CODTIPOESTOQUE = " + expressao +
           " AND TE.CONTROLA_LOTE IS NOT NULL AND TE.CONTROLA_LOTE <> 'N')";
}

}  // namespace

TLancarLotesProdutos::TLancarLotesProdutos(quenzo::TDadosAux& pDadosAux, DataSet& pTbOrigem, DataSet& pTbLotes,
                                           Query& pQryAux, Query& pQryProxCod)
    : TbOrigem(pTbOrigem), TbLotes(pTbLotes), QryAux(pQryAux), QryProxCod(pQryProxCod), qwDadosAux(pDadosAux) {}

// Builds an items query and a lots query for the origin, then opens both. Each items query yields
// the same nine columns in the same order, with constant zeros where an origin has no component or
// trade, because the lots query and the allocation read them by name whatever the origin.
void TLancarLotesProdutos::CarregarProdutos(std::string_view pOrigem, std::int16_t pCodTipoest,
                                            std::int16_t pCodTipoEstMatprima, std::int32_t pNroManifesto) {
    // Only with this option on does the stock type decide which items appear; otherwise the
    // product's own lot control is the sole filter.
    const bool tiposEstoque = qwDadosAux.ModuloDisponivel("Tipos Estoque");
    const std::string tipoDado = std::to_string(pCodTipoest);
    const std::string tipoMateria = std::to_string(pCodTipoEstMatprima);
    Origem o;
    if (pOrigem == "COMPRAS") {
        // A type given by the caller wins over the resolved one. In the resolved chain NULLIF
        // turns 0 into null, so 0 counts as not set: document 0, seller 3, nature 5 gives 3, and
        // if all four are unset the result is 0.
        const std::string tipo = pCodTipoest > 0 ? tipoDado : std::string(kTipoEstResolvido);
        o.itens =
            "SELECT CP.NROCOMPRA AS NROORIGEM, CP.NROITEM AS NROITEM_ORIGEM, CP.CODPRODUTO, CP.QTDE, P.PRODUTO, "
            "0 AS NROCOMP, 0 AS NROTROCA, D.CODTIPOEST, CP.UN FROM COMPRAS_PRODS CP "
            "JOIN COMPRAS D ON D.NROCOMPRA = CP.NROCOMPRA JOIN PRODUTOS P ON P.CODPRODUTO = CP.CODPRODUTO "
            "LEFT JOIN NATOPERACAO N ON N.CODNATOPER = CP.CODNATOPER LEFT JOIN VENDEDORES V ON V.CODVENDEDOR = D.CODVENDEDOR "
            "LEFT JOIN EMPRESAS E ON E.CODEMPRESA = D.CODEMPRESA WHERE CP.NROCOMPRA = :NROCOMPRA" +
            FiltroLote() + (tiposEstoque ? FiltroTipoEstoque(tipo) : "") + " ORDER BY CP.NROITEM";
        o.lotes = std::string(kCamposLote) +
                  "WHERE LM.NROCOMPRA = :NROORIGEM AND LM.NROITEM_COMPRA = :NROITEM_ORIGEM ORDER BY LM.NROCONTROLE";
    } else if (pOrigem == "PEDIDOS") {
        // The stock type of the first nature rule of the order's kind that fits the item.
        const std::string figura =
            qwDadosAux.ModuloDisponivel("Figuras Tributárias")
                ? " AND (coalesce(PN.COD_FIGURA_TRIB, 0) <= 0 OR EXISTS (SELECT 1 FROM FIGURAS_TRIBUTARIAS_PRODS F "
                  "WHERE F.COD_FIGURA_TRIB = PN.COD_FIGURA_TRIB AND F.CODPRODUTO = PP.CODPRODUTO))"
                : "";
        // Subquery for the stock type of the order's nature, used below as the third choice. An
        // order on a manifest takes the nature from CODNATOPER_VEND, and a bonus item looks for
        // kind B instead of the order's kind. IS DISTINCT FROM treats a missing state as different
        // from a known one, giving T; a plain <> would yield null and fall to F.
        const std::string regra =
            "(SELECT FIRST 1 NR.CODTIPOEST FROM PEDIDOS_NATUREZA PN JOIN NATOPERACAO NR ON NR.CODNATOPER = "
            "CASE WHEN coalesce(D.NROMANIFESTO, 0) > 0 THEN PN.CODNATOPER_VEND ELSE PN.CODNATOPER END "
            "WHERE PN.TIPOPEDIDO = CASE WHEN PP.BONIFIC = 'T' THEN 'B' ELSE D.TIPO END "
            "AND (PN.CODEMPRESA IS NULL OR PN.CODEMPRESA = D.CODEMPRESA) "
            "AND (coalesce(PN.TIPOPRODUTO, '') = '' OR PN.TIPOPRODUTO = coalesce(NULLIF(P.TIPOPRODUTO, ''), 'R')) "
            "AND PN.FORAESTADO = CASE WHEN (SELECT CC.UF FROM CLIENTES C JOIN CIDADES CC ON CC.CODCIDADE = C.CODCIDADE "
            "WHERE C.CODCLIENTE = D.CODCLIENTE) IS DISTINCT FROM (SELECT CE.UF FROM CIDADES CE WHERE CE.CODCIDADE = "
            "E.CODCIDADE) THEN 'T' ELSE 'F' END" +
            figura + ")";
        // Same order of choice as the shared expression, with the nature rule in place of the
        // item's nature. pCodTipoest plays no part for this origin.
        const std::string tipo = "coalesce(NULLIF(D.CODTIPOEST, 0), NULLIF(V.CODTIPOEST, 0), NULLIF(" + regra +
                                 ", 0), NULLIF(E.CODTIPOEST, 0), 0)";
        o.itens =
            "SELECT PP.NROPEDIDO AS NROORIGEM, PP.NROITEM AS NROITEM_ORIGEM, PP.CODPRODUTO, PP.QTDE, P.PRODUTO, "
            "0 AS NROCOMP, 0 AS NROTROCA, " +
            tipo +
            " AS CODTIPOEST, PP.UN FROM PED_PRODS PP "
            "JOIN PEDIDOS D ON D.NROPEDIDO = PP.NROPEDIDO JOIN PRODUTOS P ON P.CODPRODUTO = PP.CODPRODUTO "
            "LEFT JOIN VENDEDORES V ON V.CODVENDEDOR = D.CODVENDEDOR LEFT JOIN EMPRESAS E ON E.CODEMPRESA = D.CODEMPRESA "
            "WHERE PP.NROPEDIDO = :NROPEDIDO" +
            FiltroLote() + (tiposEstoque && pNroManifesto <= 0 ? FiltroTipoEstoque(tipo) : "");
        // On a manifest the order's trades join the list as rows with item 0, stock type 0 and the
        // product's own unit. They carry no type to test, and the type filter is likewise dropped
        // from the ordinary items above.
        if (pNroManifesto > 0)
            o.itens +=
                " UNION ALL SELECT T.NROPEDIDO, 0, T.CODPRODUTO, T.QTDE, P.PRODUTO, 0, T.NROTROCA, 0, P.UN "
                "FROM TROCAS T JOIN PRODUTOS P ON P.CODPRODUTO = T.CODPRODUTO WHERE T.NROPEDIDO = :NROPEDIDO" +
                FiltroLote();
        // Sorts by position, item then trade, because the statement may be a union. Trades have
        // item 0, so they come before the ordinary items.
        o.itens += " ORDER BY 2, 7";
        // An ordinary item matches by order and item. A trade's lots are stored without an item
        // number, so the second condition finds them by NROTROCA; ordinary rows leave that column
        // null and do not match it.
        o.lotes =
            std::string(kCamposLote) +
            "WHERE (LM.NROPEDIDO = :NROORIGEM AND LM.NROITEM_PEDIDO = :NROITEM_ORIGEM) OR LM.NROTROCA = :NROTROCA "
            "ORDER BY LM.NROCONTROLE";
    } else if (pOrigem == "VENDAS" || pOrigem == "RET_MANIF") {
        const std::string tipo = pCodTipoest > 0 ? tipoDado : std::string(kTipoEstResolvido);
        o.itens =
            "SELECT VP.NROVENDA AS NROORIGEM, VP.NROITEM AS NROITEM_ORIGEM, VP.CODPRODUTO, VP.QTDE, P.PRODUTO, "
            "0 AS NROCOMP, 0 AS NROTROCA, " +
            tipo +
            " AS CODTIPOEST, VP.UN FROM VENDAS_PRODS VP "
            "JOIN VENDAS D ON D.NROVENDA = VP.NROVENDA LEFT JOIN NATOPERACAO N ON N.CODNATOPER = VP.CODNATOPER "
            "LEFT JOIN VENDEDORES V ON V.CODVENDEDOR = D.CODVENDEDOR LEFT JOIN EMPRESAS E ON E.CODEMPRESA = D.CODEMPRESA "
            "JOIN PRODUTOS P ON P.CODPRODUTO = VP.CODPRODUTO WHERE VP.NROVENDA = :NROVENDA" +
            FiltroLote() + (tiposEstoque ? FiltroTipoEstoque(tipo) : "") + " ORDER BY VP.NROITEM";
        o.lotes = std::string(kCamposLote) +
                  "WHERE LM.NROVENDA = :NROORIGEM AND LM.NROITEM_VENDA = :NROITEM_ORIGEM ORDER BY LM.NROCONTROLE";
    } else if (pOrigem == "ORDENS") {
        // A component is both the item and its product here, hence the alias CODPRODUTO for
        // CODPRODUTOCOMP. The type is the caller's raw material type written in as a number, with
        // no resolution from the document.
        o.itens =
            "SELECT C.NROORDPROD AS NROORIGEM, C.NROITEM AS NROITEM_ORIGEM, C.CODPRODUTOCOMP AS CODPRODUTO, C.QTDE, "
            "P.PRODUTO, C.NROCOMP, 0 AS NROTROCA, " +
            tipoMateria +
            " AS CODTIPOEST, P.UN FROM ORDPROD_COMPOSICAO C "
            "JOIN PRODUTOS P ON P.CODPRODUTO = C.CODPRODUTOCOMP WHERE C.NROORDPROD = :NROORDEM" +
            FiltroLote() + (tiposEstoque ? FiltroTipoEstoque(tipoMateria) : "") + " ORDER BY C.NROITEM, C.NROCOMP";
        // One order item can have several components, so the component number is part of the key;
        // without it, all components of an item would show each other's lots.
        o.lotes = std::string(kCamposLote) +
                  "WHERE LM.NROORDPROD = :NROORIGEM AND LM.NROITEM_ORDPROD = :NROITEM_ORIGEM "
                  "AND LM.NROITEM_ORDPROD_COMP = :NROCOMP ORDER BY LM.NROCONTROLE";
    } else if (pOrigem == "ORDENS_REND") {
        o.itens =
            "SELECT R.NROORDPROD AS NROORIGEM, R.NROITEM AS NROITEM_ORIGEM, R.CODPRODUTO, R.QTDE, P.PRODUTO, "
            "0 AS NROCOMP, 0 AS NROTROCA, " +
            tipoMateria +
            " AS CODTIPOEST, P.UN FROM ORDPROD_RENDIMENTOS R "
            "JOIN PRODUTOS P ON P.CODPRODUTO = R.CODPRODUTO WHERE R.NROORDPROD = :NROORDEM" +
            FiltroLote() + (tiposEstoque ? FiltroTipoEstoque(tipoMateria) : "") + " ORDER BY R.NROITEM";
        o.lotes =
            std::string(kCamposLote) +
            "WHERE LM.NROORDPROD = :NROORIGEM AND LM.NROITEM_ORDPROD_REND = :NROITEM_ORIGEM ORDER BY LM.NROCONTROLE";
    }
    // An origin outside the table keeps the statements the data sets hold.
    if (!o.itens.empty()) {
        // Both sets are closed before their SQL changes, and the items come first because the lots
        // depend on them.
        TbOrigem.Close();
        TbOrigem.SetSql(o.itens);
        TbLotes.Close();
        TbLotes.SetSql(o.lotes);
        // The lots query joins LOTES, so the table that receives inserts, changes and deletes has
        // to be named.
        TbLotes.SetUpdateTable("LOTES_MOV");
        // Ties the lots to the current item. The parameters NROORIGEM, NROITEM_ORIGEM, NROCOMP and
        // NROTROCA have the names of columns in the items query, so renaming an alias there breaks
        // the link.
        TbLotes.SetMasterSource(&TbOrigem);
    }
    // The master opens first, so the detail has a current item to take its parameters from.
    TbOrigem.Open();
    TbLotes.Open();
}

// Replaces all lots of the loaded document in two walks: the first deletes, the second allocates.
// With a single walk, the first item would be measured while later items still held their old
// lots, and two items of the same product could fail for want of a balance that the document
// itself was holding.
void TLancarLotesProdutos::LancarLotesSaida(std::string_view pOrigem, std::int32_t pNroManifesto,
                                            std::int16_t pCodVendedor) {
    // The detail follows every move of this walk, whatever the caller's controls say.
    const int desligados = [&] {
        // Counts how many times the controls had been disabled, since the calls nest, so that the
        // same depth can be put back.
        int n = 0;
        while (TbOrigem.ControlsDisabled()) {
            TbOrigem.EnableControls();
            ++n;
        }
        return n;
    }();
    // Restores the caller's depth from a destructor, so it also happens when an item is refused by
    // an exception halfway through the walk.
    struct Religar {
        DataSet& ds;
        int n;
        ~Religar() {
            for (int i = 0; i < n; ++i) ds.DisableControls();
        }
    } religar{TbOrigem, desligados};

    for (TbOrigem.First(); !TbOrigem.Eof(); TbOrigem.Next()) {
        TbLotes.Reopen();
        // Goes back to the first row after each delete and stops when none is left, so it does not
        // depend on where the cursor lands.
        while (!TbLotes.IsEmpty()) {
            TbLotes.First();
            TbLotes.Delete();
        }
    }
    const bool tiposEstoque = qwDadosAux.ModuloDisponivel("Tipos Estoque");
    for (TbOrigem.First(); !TbOrigem.Eof(); TbOrigem.Next()) {
        TbLotes.Reopen();
        // 0 means any stock type. It is used when types are not in use and on a manifest, where
        // the balance query returns type 0 for every lot.
        const std::int32_t tipo =
            tiposEstoque && pNroManifesto < 1 ? TbOrigem.FieldByName("CODTIPOEST").AsInteger() : 0;
        LancarLotesProduto(pOrigem, TbOrigem.FieldByName("CODPRODUTO").AsString(), "", pCodVendedor, pNroManifesto,
                           tipo, TbOrigem.FieldByName("QTDE").AsFloat());
    }
    // Leaves the caller on the first item instead of past the end.
    TbOrigem.First();
}

// Allocates one quantity over the lots that have a balance. Needing 10 with lots of 4 and 8, it
// posts a row of 4 and a row of 6. TbOrigem must be on the item, because the unit, the origin keys
// and the product code of the new rows are read from there.
void TLancarLotesProdutos::LancarLotesProduto(std::string_view pOrigem, const std::string& pCodProduto,
                                              std::string_view pTipoNota, std::int16_t pCodVendedor,
                                              std::int32_t pNroManifesto, std::int32_t pTipoEst, double pQtde) {
    // A code that gives no number is searched as product 0, while messages keep the text as it was
    // passed.
    const std::int32_t produto = quenzo::CodigoProduto(pCodProduto).value_or(0);
    QryAux.close();
    // An order on a manifest draws on what its seller has loaded, not on the general stock, so
    // pending orders and trades of that manifest are already deducted in the balance.
    if (pOrigem == "PEDIDOS" && pNroManifesto >= 1) {
        QryAux.setSql(
            "SELECT S.NROLOTE, S.DATA_VALIDADE, 0 AS CODTIPOEST, SUM(S.QTDE) AS SALDO FROM (" +
            SQLSaldoLotesManifesto(0, true, pCodProduto, true, pCodVendedor) +
            ") S WHERE S.DATA_VALIDADE >= :HOJE GROUP BY S.NROLOTE, S.DATA_VALIDADE ORDER BY S.DATA_VALIDADE, S.NROLOTE");
        QryAux.set("NROMANIFESTO", pNroManifesto).set("CODVENDEDOR", std::int32_t{pCodVendedor});
        QryAux.set("CODPRODUTO", produto);
    } else {
        // Every quantity in the origin row's unit: the movement's unit factor over the item unit's.
        const std::string un = TbOrigem.FieldByName("UN").AsString();
        // Gives the SQL factor that turns a movement's unit into the item's. With a box of factor
        // 12 on the item and a movement in units of factor 1, 24 units times 1/12 are 2 boxes. The
        // cast avoids integer division, which would make 1/12 zero. A missing or non-positive
        // factor counts as 1.
        auto fator = [&](const std::string& unMovimento) {
            if (un.empty()) return std::string("1");
            return "coalesce((SELECT CASE WHEN PUM.FATOR > 0 AND PUS.FATOR > 0 THEN CAST(PUM.FATOR AS DOUBLE PRECISION) / PUS.FATOR ELSE 1 END "
                   "FROM PRODUTOS_UNCONV PUS, PRODUTOS_UNCONV PUM WHERE PUS.CODPRODUTO = :CODPRODUTO "
                   "AND PUS.UN = CAST(:UN AS VARCHAR(255)) AND PUM.CODPRODUTO = :CODPRODUTO AND PUM.UN = " +
                   unMovimento + "), 1)";
        };
        // Stock movements are converted from the product's own unit, lot rows from their recorded
        // unit, or the product's when they have none.
        const std::string fatorProduto = fator("(SELECT PR.UN FROM PRODUTOS PR WHERE PR.CODPRODUTO = :CODPRODUTO)");
        const std::string fatorLote =
            fator("coalesce(LM.UN, (SELECT PR.UN FROM PRODUTOS PR WHERE PR.CODPRODUTO = :CODPRODUTO))");
        // The three filters are one condition under three aliases. They add the CODTIPOEST
        // parameter only for a positive type, which must match the test where the parameter is
        // set.
        const std::string tipo = pTipoEst > 0 ? " AND coalesce(X.CODTIPOEST, 0) = :CODTIPOEST" : "";
        const std::string tipoM = pTipoEst > 0 ? " AND coalesce(M.CODTIPOEST, 0) = :CODTIPOEST" : "";
        const std::string tipoL = pTipoEst > 0 ? " AND coalesce(LM.CODTIPOEST, 0) = :CODTIPOEST" : "";
        // The balance is the stock movements less lots already assigned to production orders and
        // to orders not yet tied to a sale, with certain situations left out. UNION ALL is needed:
        // a plain UNION would merge two equal movements and lose one quantity.
        std::string sql =
            "SELECT X.NROLOTE, X.DATA_VALIDADE, X.CODTIPOEST, SUM(X.QTDE) AS SALDO FROM ("
            "SELECT M.NROLOTE, L.DATA_VALIDADE, coalesce(M.CODTIPOEST, 0) AS CODTIPOEST, "
            "CASE WHEN M.TIPO = 'S' THEN -M.QTDE ELSE M.QTDE END * " +
            fatorProduto +
            " AS QTDE "
            "FROM MOVESTOQUE M JOIN LOTES L ON L.NROLOTE = M.NROLOTE WHERE M.CODPRODUTO = :CODPRODUTO "
            "AND coalesce(M.ORIGEM, '') <> 'C'" +
            tipoM +
            " UNION ALL SELECT LM.NROLOTE, L.DATA_VALIDADE, coalesce(LM.CODTIPOEST, 0), -coalesce(LM.QTDE, 0) * " +
            fatorLote +
            " FROM LOTES_MOV LM JOIN LOTES L ON L.NROLOTE = LM.NROLOTE "
            "JOIN ORDENSPRODUCAO O ON O.NROORDPROD = LM.NROORDPROD JOIN ORDPROD_COMPOSICAO C ON C.NROORDPROD = "
            "LM.NROORDPROD AND C.NROITEM = LM.NROITEM_ORDPROD AND C.NROCOMP = LM.NROITEM_ORDPROD_COMP "
            "WHERE LM.CODPRODUTO = :CODPRODUTO AND LM.TIPO = 'S' AND coalesce(O.SITUACAO, 0) NOT IN (2, 4)" +
            tipoL +
            " UNION ALL SELECT LM.NROLOTE, L.DATA_VALIDADE, coalesce(LM.CODTIPOEST, 0), -coalesce(LM.QTDE, 0) * " +
            fatorLote +
            " FROM LOTES_MOV LM JOIN LOTES L ON L.NROLOTE = LM.NROLOTE "
            "JOIN PED_PRODS PP ON PP.NROPEDIDO = LM.NROPEDIDO AND PP.NROITEM = LM.NROITEM_PEDIDO "
            "JOIN PEDIDOS PE ON PE.NROPEDIDO = PP.NROPEDIDO WHERE LM.CODPRODUTO = :CODPRODUTO AND LM.TIPO = 'S' "
            "AND coalesce(PE.SITUACAO, 0) NOT IN (3, 4) AND PE.NROVENDA IS NULL" +
            tipoL;
        // A sale being allocated again may already have its own movements in the stock. Adding
        // them back with the opposite sign cancels them: a lot of 10 from which this sale took 4
        // shows 6, plus 4, so 10 are available to it.
        const bool venda = pOrigem == "VENDAS" || pOrigem == "RET_MANIF";
        if (venda)
            sql +=
                " UNION ALL SELECT M.NROLOTE, L.DATA_VALIDADE, coalesce(M.CODTIPOEST, 0), "
                "CASE WHEN M.TIPO = 'S' THEN M.QTDE ELSE -M.QTDE END * " +
                fatorProduto +
                " FROM MOVESTOQUE M JOIN LOTES L ON L.NROLOTE = M.NROLOTE WHERE M.CODPRODUTO = :CODPRODUTO "
                "AND M.ORIGEM = 'V' AND M.NROORIGEM = :NROORIGEM" +
                tipoM;
        // Expired lots, and lots without an expiry date, fail the date test. The cast to five
        // decimals keeps a leftover such as 0.000004 from conversion from counting as a balance.
        // The order decides which lot is used first.
        sql += ") X WHERE X.DATA_VALIDADE >= :HOJE" + tipo +
               " GROUP BY X.NROLOTE, X.DATA_VALIDADE, X.CODTIPOEST "
               "HAVING CAST(SUM(X.QTDE) AS NUMERIC(16,5)) > 0 ORDER BY X.DATA_VALIDADE, X.NROLOTE";
        QryAux.setSql(sql);
        QryAux.set("CODPRODUTO", produto);
        // With an empty unit the factors are the constant 1 and the text has no UN parameter, so
        // it must not be set.
        if (!un.empty()) QryAux.set("UN", un);
        if (pTipoEst > 0) QryAux.set("CODTIPOEST", pTipoEst);
        if (venda) QryAux.set("NROORIGEM", TbOrigem.FieldByName("NROORIGEM").AsInteger());
    }
    QryAux.set("HOJE", qwDadosAux.Hoje());
    QryAux.open();

    struct Saldo {
        std::int32_t lote;
        std::int32_t tipo;
        double qtde;
    };
    // The balances are copied out because they are needed twice, once for the total and once for
    // the allocation.
    std::vector<Saldo> saldos;
    for (Query& r : QryAux.rows())
        saldos.push_back({r.field("NROLOTE").asInt(), r.field("CODTIPOEST").asInt(), r.field("SALDO").asDouble()});
    QryAux.close();

    // Refused before any row is written, so a failed item leaves no half-allocated lots.
    double disponivel = 0;
    for (const Saldo& s : saldos) disponivel += s.qtde;
    // Rounding forgives floating-point residue: ten lots of 0.1 add up to 0.9999999999999999, and
    // a need of 1 must not be refused for that. The refusal relies on MsgErro not returning;
    // otherwise the loop below would allocate what there is.
    if (const double falta = quenzo::ArredondarABNT(8, pQtde - disponivel); falta > 0) {
        std::string msg = "A quantidade de saída excede o saldo de lote do produto " + pCodProduto +
                          ".\n\rDiferença: " + platform::formatFloat("0.###############", falta);
        if (qwDadosAux.ModuloDisponivel("Tipos Estoque")) msg += "\n\rTipo Estoque: " + std::to_string(pTipoEst);
        quenzo::MsgErro(msg);
    }

    double restante = pQtde;
    for (const Saldo& s : saldos) {
        // Takes the whole lot, or only what is still missing from the last one.
        const double qtde = std::min(s.qtde, restante);
        TbLotes.Append();
        TbLotes.FieldByName("NROLOTE").SetAsInteger(s.lote);
        if (pTipoEst > 0) TbLotes.FieldByName("CODTIPOEST").SetAsInteger(s.tipo);
        TbLotes.FieldByName("QTDE").SetAsFloat(qtde);
        // Numbers the row and links it to its document, product and direction; without this the
        // lots query would not find it again.
        LancarDadosOrigem(pOrigem);
        // Needs NROLOTE to be set already, which is why the lot number is written first.
        if (TbLotes.FieldByName("DATA_FABRICACAO").IsNull()) LancarDadosLote(pOrigem, pTipoNota);
        if (auto* f = TbLotes.FindField("NROMANIFESTO")) f->SetAsInteger(pNroManifesto);
        if (pCodVendedor > 0) TbLotes.FieldByName("CODVENDEDOR").SetAsInteger(pCodVendedor);
        // The quantity was computed in the item's unit, so that unit is stored with it; later
        // balance queries convert from it.
        if (auto* f = TbLotes.FindField("UN"); f && TbOrigem.FindField("UN"))
            f->SetAsString(TbOrigem.FieldByName("UN").AsString());
        TbLotes.Post();
        restante -= qtde;
        // The sum restores what was missing before this lot, so the test asks whether this lot
        // alone covered it. Needing 6 from a lot of 8, it is 8 >= 0 + 6 and the walk ends; with 4
        // against 10 it goes on.
        if (s.qtde >= restante + qtde) {
            restante = 0;
            break;
        }
    }
}

// Writes the keys that the lots query of the same origin filters on, so the two must change
// together.
void TLancarLotesProdutos::LancarDadosOrigem(std::string_view pOrigem) {
    auto& controle = TbLotes.FieldByName("NROCONTROLE");
    // Only a row without a number gets one, so editing a posted row keeps its key. The sequence is
    // not rolled back with the transaction, and gaps in the numbering are normal.
    if (controle.AsInteger() <= 0) {
        QryProxCod.close();
        QryProxCod.setSql("SELECT NEXT VALUE FOR GEN_LOTES_MOV_NROCONTROLE FROM RDB$DATABASE");
        QryProxCod.open();
        controle.SetAsInteger(QryProxCod.fieldAt(0).asInt());
        QryProxCod.close();
    }
    auto copiar = [&](const char* destino, const char* origem) {
        TbLotes.FieldByName(destino).SetAsInteger(TbOrigem.FieldByName(origem).AsInteger());
    };
    const char* tipo = nullptr;
    if (pOrigem == "COMPRAS") {
        copiar("NROCOMPRA", "NROORIGEM");
        copiar("NROITEM_COMPRA", "NROITEM_ORIGEM");
        tipo = "E";
    } else if (pOrigem == "PEDIDOS") {
        // A trade gets no item number, and an ordinary item leaves NROTROCA null rather than 0.
        // SQLSaldoLotesManifesto tells them apart by that null; a 0 would drop the ordinary lots
        // from its pending orders.
        if (TbOrigem.FieldByName("NROTROCA").AsInteger() > 0) {
            copiar("NROTROCA", "NROTROCA");
            copiar("NROPEDIDO", "NROORIGEM");
        } else {
            copiar("NROPEDIDO", "NROORIGEM");
            copiar("NROITEM_PEDIDO", "NROITEM_ORIGEM");
        }
        tipo = "S";
    } else if (pOrigem == "VENDAS") {
        copiar("NROVENDA", "NROORIGEM");
        copiar("NROITEM_VENDA", "NROITEM_ORIGEM");
        tipo = "S";
    } else if (pOrigem == "ORDENS") {
        copiar("NROORDPROD", "NROORIGEM");
        copiar("NROITEM_ORDPROD", "NROITEM_ORIGEM");
        copiar("NROITEM_ORDPROD_COMP", "NROCOMP");
        tipo = "S";
    } else if (pOrigem == "ORDENS_REND") {
        copiar("NROORDPROD", "NROORIGEM");
        copiar("NROITEM_ORDPROD_REND", "NROITEM_ORIGEM");
        tipo = "E";
    }
    // Purchases and production yields are entries (E), the other origins handled above are exits
    // (S). The reservation parts of the stock query count only rows of type S.
    if (tipo) {
        TbLotes.FieldByName("CODPRODUTO").SetAsInteger(TbOrigem.FieldByName("CODPRODUTO").AsInteger());
        TbLotes.FieldByName("TIPO").SetAsString(tipo);
    }
}

// Copies the lot's dates into the row being edited and warns when its balance is zero. Outside an
// edit, or with no lot chosen, it does nothing.
void TLancarLotesProdutos::LancarDadosLote(std::string_view pOrigem, std::string_view pTipoNota) {
    if (!TbLotes.Editing() || TbLotes.FieldByName("NROLOTE").AsInteger() <= 0) return;
    const std::int32_t lote = TbLotes.FieldByName("NROLOTE").AsInteger();
    QryProxCod.close();
    QryProxCod.setSql(
        "SELECT M.CODPRODUTO, L.NROLOTE, L.DATA_FABRICACAO, L.DATA_VALIDADE, L.DIAS_VALIDADE, "
        "coalesce(M.CODTIPOEST, 0) AS CODTIPOEST, "
        "SUM(CASE WHEN M.TIPO = 'E' THEN M.QTDE ELSE 0 END) - SUM(CASE WHEN M.TIPO = 'S' THEN M.QTDE ELSE 0 END) AS SALDO "
        "FROM MOVESTOQUE M JOIN LOTES L ON L.NROLOTE = M.NROLOTE WHERE M.NROLOTE = :NROLOTE "
        "AND M.CODPRODUTO = :CODPRODUTO AND coalesce(M.CODTIPOEST, 0) = :CODTIPOEST "
        "GROUP BY M.CODPRODUTO, L.NROLOTE, L.DATA_FABRICACAO, L.DATA_VALIDADE, L.DIAS_VALIDADE, coalesce(M.CODTIPOEST, 0)");
    QryProxCod.set("NROLOTE", lote)
        .set("CODPRODUTO", TbOrigem.FieldByName("CODPRODUTO").AsInteger())
        .set("CODTIPOEST", TbOrigem.FieldByName("CODTIPOEST").AsInteger());
    QryProxCod.open();
    const bool temLinha = !QryProxCod.eof();
    // Orders are checked whatever the note type; sales only for note type S and when the lot has
    // movements. LancarLotesSaida passes an empty note type, so its sales skip this check.
    const bool verifica = pOrigem == "PEDIDOS" || (pOrigem == "VENDAS" && pTipoNota == "S" && temLinha);
    // Only an exact zero counts, so a negative balance does not warn. The company profile can
    // switch the warning off.
    if (verifica && QryProxCod.field("SALDO").asDouble() == 0 &&
        !qwDadosAux.EmpresaSelecionada("PerfilPermiteLoteZerado")) {
        const std::string produto = TbOrigem.FieldByName("CODPRODUTO").AsString();
        QryProxCod.close();
        quenzo::MsgAviso("Saldo do produto " + produto + " Zerado no Lote " + std::to_string(lote));
    }
    // Without a balance row the lot's dates stay as the row has them.
    if (temLinha) {
        // The parameter only serves as a carrier between a query field and the value type that the
        // data set accepts.
        platform::db::Param p("v");
        for (const char* c : {"DATA_FABRICACAO", "DATA_VALIDADE", "DIAS_VALIDADE"}) {
            p.setField(QryProxCod.field(c));
            TbLotes.FieldByName(c).SetValue(p.value());
        }
    }
    QryProxCod.close();
}

// Compares this one lot row with the item's quantity, not the sum of its lots: 12 against an item
// of 10 warns, while two rows of 6 do not. An equal quantity passes.
void TLancarLotesProdutos::LancarDadosQtdeLote(std::string_view pOrigem, std::string_view pTipoNota) {
    if (!TbLotes.Editing()) return;
    if (TbOrigem.FieldByName("QTDE").AsFloat() < TbLotes.FieldByName("QTDE").AsFloat())
        quenzo::MsgAviso("Qtde digitada para o produto: " +
                         std::to_string(TbOrigem.FieldByName("CODPRODUTO").AsInteger()) + " é maior do que o lançado!" +
                         platform::formatFloat("0.###############", TbLotes.FieldByName("QTDE").AsFloat()));
    LancarDadosLote(pOrigem, pTipoNota);
}

// Returns only the text: what was loaded for the seller, less what left again. With 20 loaded, 5
// sold, 3 in pending orders and 2 in trades, 10 remain. The caller sets NROMANIFESTO and
// CODVENDEDOR, and CODPRODUTO only when pCodProduto is not empty.
std::string SQLSaldoLotesManifesto(std::int32_t pNroSerie, bool pTrocas, std::string_view pCodProduto,
                                   bool pPedidosPendentes, std::int32_t /*pCodVendedor*/) {
    const std::string produto = pCodProduto.empty() ? "" : " AND LM.CODPRODUTO = :CODPRODUTO";
    // Sales of series 90 are deducted only when that series is asked for or when pending orders
    // are included; otherwise they are left out.
    const std::string serie90 = pPedidosPendentes || pNroSerie == 90 ? "" : " AND coalesce(VS.NROSERIE, 0) <> 90";
    std::string partes =
        "SELECT LM.CODPRODUTO, LM.NROLOTE, coalesce(LM.QTDE, 0) AS QTDE FROM LOTES_MOV LM "
        "JOIN VENDAS VC ON VC.NROVENDA = LM.NROVENDA WHERE VC.SITUACAO = 'I' AND ((VC.NRODOCUMENTO = :NROMANIFESTO "
        "AND SUBSTRING(VC.CODNATOPER FROM 1 FOR 5) IN " +
        std::string(kNaturezasCarga) + ") OR VC.NRORECARGA = :NROMANIFESTO) AND LM.CODVENDEDOR = :CODVENDEDOR" +
        produto +
        " UNION ALL SELECT LM.CODPRODUTO, LM.NROLOTE, -coalesce(LM.QTDE, 0) FROM LOTES_MOV LM "
        "JOIN VENDAS VS ON VS.NROVENDA = LM.NROVENDA WHERE VS.NROMANIFESTO = :NROMANIFESTO "
        "AND coalesce(VS.SITUACAO, '') NOT IN ('C', 'G')" +
        serie90 + " AND LM.CODVENDEDOR = :CODVENDEDOR" + produto;
    if (pPedidosPendentes)
        partes +=
            " UNION ALL SELECT LM.CODPRODUTO, LM.NROLOTE, -coalesce(LM.QTDE, 0) FROM LOTES_MOV LM "
            "JOIN PEDIDOS PE ON PE.NROPEDIDO = LM.NROPEDIDO WHERE LM.NROTROCA IS NULL AND PE.NROMANIFESTO = "
            ":NROMANIFESTO AND coalesce(PE.SITUACAO, 0) NOT IN (3, 4) AND LM.CODVENDEDOR = :CODVENDEDOR" +
            produto;
    // Trades leave out situation 4 only, while the pending orders above leave out 3 and 4, so an
    // order in situation 3 still has its trades deducted.
    if (pTrocas)
        partes +=
            " UNION ALL SELECT LM.CODPRODUTO, LM.NROLOTE, -coalesce(LM.QTDE, 0) FROM LOTES_MOV LM "
            "JOIN TROCAS T ON T.NROTROCA = LM.NROTROCA JOIN PEDIDOS PE ON PE.NROPEDIDO = T.NROPEDIDO "
            "WHERE PE.NROMANIFESTO = :NROMANIFESTO AND coalesce(PE.SITUACAO, 0) <> 4 "
            "AND LM.CODVENDEDOR = :CODVENDEDOR" +
            produto;
    // Lots with nothing left do not appear, so a missing lot means no balance on the manifest.
    return "SELECT S.CODPRODUTO, S.NROLOTE, L.LOTE, L.DATA_FABRICACAO, L.DATA_VALIDADE, SUM(S.QTDE) AS QTDE FROM (" +
           partes +
           ") S LEFT JOIN LOTES L ON L.NROLOTE = S.NROLOTE GROUP BY S.CODPRODUTO, S.NROLOTE, L.LOTE, "
           "L.DATA_FABRICACAO, L.DATA_VALIDADE HAVING SUM(S.QTDE) > 0";
}

}  // namespace billing
