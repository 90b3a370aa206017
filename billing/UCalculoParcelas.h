#pragma once
// Receivable instalments of a sale, shared by both calculators: the day step of
// due dates, the instalment walk of LancaContas with its duplicate discount,
// and the redistribution of the instalments after an edited one.
#include <cstdint>

#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "foundation/UDadosAux.h"

namespace billing {

class ICalculos;

// The same day one calendar month later (the month's last day when it is shorter).
platform::Date SomarUmMes(platform::Date pData);
// Day step of due dates: d = 30 is one calendar month unless "Cond. Pagto - Somar 30 dias" is on;
// any other d (0 and negative included) is d days.
platform::Date PassoDias(quenzo::TDadosAux& pDadosAux, platform::Date pData, std::int32_t pDias);

// How the two calculators differ in LancaContas.
struct TVarianteParcelas {
    bool Classico = true;  // TCalculoFaturamento: abatements cleared first, INTEGRAR_SPED, rounded share,
                           // 4-decimal values, duplicate discount before the settlement (variant by profile)
};

// Builds or rebuilds the receivable instalments of the sale on pVenda (positioned, in Edit state) in
// pDSCRec (its CONTASRECEBER rows, ordered by NROLANCTO). Posts every instalment; edits the header
// without posting it. pCalculo gives the commission bases and the totals recomputed after boleto fees.
void LancarParcelasVenda(ICalculos& pCalculo, quenzo::TDadosAux& pDadosAux, platform::db::Query& pQryAux,
                         platform::db::Query& pfQryAux, platform::db::DataSet& pVenda, platform::db::DataSet& pDSCRec,
                         bool pPreVenda, const TVarianteParcelas& pVariante);

// Recomputes the totals of the sale on pVenda (positioned, in Edit state) through pCalculo's CalculaTotais,
// writes them into the row (not posted) and rebuilds the instalments on pTbCReceber when the total
// changed. pClassico: TCalculoFaturamento's columns. Every detached change handler comes back, also on
// failure. A sale without number is left alone.
void RecalcularTotaisVenda(ICalculos& pCalculo, quenzo::TDadosAux& pDadosAux, platform::db::Query& pQryAux,
                           platform::db::DataSet& pVenda, const platform::db::DataSet& pProds, bool pValDesc,
                           bool pRecalDespAcess, platform::db::DataSet* pTbCReceber, bool pClassico);

// Spreads what is left of the sale after the current instalment of TbCReceber over the following
// ones; with pAlteraVencto steps their due dates, with pAlteraPortador gives them its carrier.
void RecalcularParcelasVenda(quenzo::TDadosAux& pDadosAux, platform::db::Query& pQryAux,
                             const platform::db::DataSet& pVenda, platform::db::DataSet& TbCReceber, bool pAlteraVlr,
                             bool pAlteraVencto, bool pAlteraPortador);

}  // namespace billing
