#pragma once
// The document totals both calculators compute the same way (CalculaTotais):
// products and services subtotal, discount and expense apportionment over the
// items, tax sums, weights and volumes, commission figures, the document total
// and the service withholdings. What differs between the two calculators is
// told by TCalculadoraTotais: the fiscal flag and the calculator's own item
// recalculation and service rule.
#include <cstdint>
#include <functional>
#include <string>

#include "billing/UICalculos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace quenzo {
class TDadosAux;
}

namespace billing {

// Service-tax settings of the fiscal rule of a service document (the rule's
// properties and the columns of its row).
struct TRegraServicos {
    bool Encontrada = false;  // a rule matched (CODCONFIG >= 1)
    std::string RETERISS;
    double PERCISS = 0;
    double VALORMINIMOISS = 0;
    std::string RETERIR;
    double PERCIR = 0;
    double VALORMINIMOIR = 0;
    std::string RETERINSS;
    double PERCINSS = 0;
    double VALORMINIMOINSS = 0;
    std::string RETERPIS;
    double PERCPIS = 0;
    double VALORMINIMOPIS = 0;
    std::string RETERCOFINS;
    double PERCCOFINS = 0;
    double VALORMINIMOCOFINS = 0;
    std::string RETERCSLL;
    double PERCCSLL = 0;
    double VALORMINIMOCSLL = 0;
};

// The calculator a totalling runs for. Everything is borrowed.
struct TCalculadoraTotais {
    platform::db::DataSet& Vendas;  // header row
    platform::db::DataSet& Prods;   // product items ("TbCompras_Prods": purchase mode)
    platform::db::DataSet* Servs;   // service items, may be absent
    quenzo::TDadosAux& Dados;
    platform::db::Query& QryAux;   // the calculator's work data set
    platform::db::Query& fQryAux;  // the calculator's work statement
    bool Fiscal = false;           // TCalculoFiscal's path, else the classic one
    // The service-invoice path is open (classic: EMPRESAS_NFSTRIB has rows; fiscal: the last rule
    // found is a services rule). Asked when the path is reached.
    std::function<bool()> CalcNFSTrib;
    // Recomputes the taxes of the current item row (in Edit state) with the calculator's item engine
    // into the work record and stores them in the row (RecalcularItem); answers the additional inciso
    // ICMS. pCodTipoOperacao is the fiscal rule lookup's operation type.
    std::function<double(TImpostoItens& pItem, double pPercDesconto, std::int32_t pCodTipoOperacao)> RecalcularItem;
    // The multiple-commission rows of the current item (CalcularComissoesMultiplas).
    std::function<void()> ComissoesMultiplasItem;
    // Fiscal: the rule of the service document (header CODTIPOOPERACAO, service city and nature).
    std::function<TRegraServicos()> RegraServicos;
};

// RecalcularItem of both calculators: stores the item's taxes into the current row of pProds (in Edit
// or Insert state; not posted) and answers the additional inciso ICMS. The header's nature comes from
// pDadosAux (a nature that lets users type taxes keeps the typed ICMS, ST, IPI values); pQryAux is
// left closed.
double GravarImpostosItem(platform::db::DataSet& pProds, const platform::db::DataSet& pVendas,
                          platform::db::Query& pQryAux, quenzo::TDadosAux& pDadosAux, const TImpostoItens& wItem,
                          bool pFiscal);

// CalculaTotais of both calculators (pQryNatOper and pConfigOper are read by neither).
void CalcularTotais(const TCalculadoraTotais& c, TTotais& Totais, double pPercDesconto, double pValDesconto,
                    bool pValDesc, bool pValFrete, bool pSomaFreteTotal, bool pRecalDespAcess, double pValAcresc);

}  // namespace billing
