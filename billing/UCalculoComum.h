#pragma once
// Operations both calculators carry alike: the ST base reduction and the ICMS
// deferral of a sale item, the reload limit of a load manifest, the invoice
// purpose and the open balance a seller has under collection. Each runs on the
// calculator's own work query and item data set, passed in.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "foundation/UDadosAux.h"

namespace billing {

// The state of a company's city ("" when none); pQry is a work data set, left closed.
std::string UFEmpresa(platform::db::Query& pQry, std::int32_t pCodEmpresa);

// PERCREDUCAO_ST of the current item of pItens (in Insert or Edit state): the ICMS-ST rule's base
// reduction, else the item's own ICMS reduction, else null.
void PercReducaoSTItem(quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pItens, std::int32_t pCodCliente,
                       std::int32_t pCodEmpresa, std::string_view pCodNatoper);

// ICMS deferral percentage of a product sold to a client under a nature; 0 when none.
double PercDiferimentoItem(quenzo::TDadosAux& pDadosAux, platform::db::Query& pQry, std::int32_t pCodEmpresa,
                           std::int32_t pCodCliente, std::string_view pCodProduto, std::string_view pCodNatoper);

// Refuses one more reload of manifest pNroManifesto once the installation's maximum is reached.
void LimiteRecargasManifesto(quenzo::TDadosAux& pDadosAux, std::int32_t pNroManifesto, std::int32_t pNroVenda,
                             std::int32_t pCodEmpresa);

// finNFe of a sale: 1 normal, 2 complementary, 3 adjustment, 4 return of goods. With
// pPorTipoOperacao (the fiscal calculator) an empty nature reads the operation type instead.
std::int16_t FinalidadeNFe(quenzo::TDadosAux& pDadosAux, std::string_view pCodNatOper, std::int16_t pCodTipoOperacao,
                           std::int32_t pNroVendaEstorno, bool pPorTipoOperacao);

// Profitability of a sale price against the product's cost-table row (PROD_CUSTOS): its cost by
// CustoProduto, with the ICMS differential and the nature's DIFAL settings given. pDS and pQry are
// work data sets of the caller.
double RentabilidadeTabelaCustos(quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pDS, platform::db::Query& pQry,
                                 std::string_view pCodProduto, bool pFreteNaBaseICMS, double pDifICMS,
                                 bool pDifalNoCusto, std::string_view pBaseDifal, double pPreco);

// What is still owed on the open receivables of collecting carriers of a seller.
double SaldoCobrancaVendedor(platform::db::Query& pQry, std::int32_t pCodVendedor);

}  // namespace billing
