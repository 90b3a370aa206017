#pragma once
// Lot postings of a document's lot-controlled items (LOTES_MOV): loads the
// items, and for outgoing documents allocates each item's quantity to the lots
// with a balance, the lots that expire first taken first.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "foundation/UDadosAux.h"

namespace billing {

// Works on the caller's data sets and transaction; owns none of them. The origin data set's
// document parameter (NROCOMPRA, NROPEDIDO, NROVENDA or NROORDEM) comes from its master data set
// or is set by the caller; the lot data set becomes a detail of the origin data set (parameters
// NROORIGEM, NROITEM_ORIGEM, NROCOMP, NROTROCA). Rows are written through the lot data set, so they
// are committed or rolled back with the caller's transaction.
class TLancarLotesProdutos {
public:
    TLancarLotesProdutos(quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pTbOrigem,
                         platform::db::DataSet& pTbLotes, platform::db::Query& pQryAux,
                         platform::db::Query& pQryProxCod);

    // Origins: "COMPRAS", "PEDIDOS", "VENDAS", "RET_MANIF", "ORDENS", "ORDENS_REND".
    void CarregarProdutos(std::string_view pOrigem, std::int16_t pCodTipoest, std::int16_t pCodTipoEstMatprima,
                          std::int32_t pNroManifesto);
    // Replaces the lot rows of every origin row by a new allocation. A quantity that no balance covers
    // fails with the product's message; the rows of the pass stay in the caller's transaction.
    void LancarLotesSaida(std::string_view pOrigem, std::int32_t pNroManifesto, std::int16_t pCodVendedor);
    // The key and the origin link of the lot row being inserted.
    void LancarDadosOrigem(std::string_view pOrigem);
    // The lot's dates of the lot row being inserted or edited, after the zero-balance check.
    void LancarDadosLote(std::string_view pOrigem, std::string_view pTipoNota);
    // The quantity check, then as LancarDadosLote.
    void LancarDadosQtdeLote(std::string_view pOrigem, std::string_view pTipoNota);

    TLancarLotesProdutos(const TLancarLotesProdutos&) = delete;
    TLancarLotesProdutos& operator=(const TLancarLotesProdutos&) = delete;

private:
    void LancarLotesProduto(std::string_view pOrigem, const std::string& pCodProduto, std::string_view pTipoNota,
                            std::int16_t pCodVendedor, std::int32_t pNroManifesto, std::int32_t pTipoEst, double pQtde);

    platform::db::DataSet& TbOrigem;
    platform::db::DataSet& TbLotes;
    platform::db::Query& QryAux;
    platform::db::Query& QryProxCod;
    quenzo::TDadosAux& qwDadosAux;
};

// Lot balances a seller carries on a manifest (parameter :NROMANIFESTO): per product, lot, lot name,
// manufacturing and validity date, sums above 0. The seller and the product are bound too
// (:CODVENDEDOR, :CODPRODUTO when pCodProduto is given).
std::string SQLSaldoLotesManifesto(std::int32_t pNroSerie, bool pTrocas, std::string_view pCodProduto,
                                   bool pPedidosPendentes, std::int32_t pCodVendedor);

}  // namespace billing
