#include "billing/UCalculoParcelas.h"

namespace billing {

using platform::Date;

Date SomarUmMes(Date pData) {
    const std::chrono::year_month_day ymd{pData};
    std::chrono::year_month ym = std::chrono::year_month{ymd.year(), ymd.month()} + std::chrono::months{1};
    const auto ultimo = std::chrono::year_month_day_last{ym.year(), std::chrono::month_day_last{ym.month()}}.day();
    return Date{std::chrono::year_month_day{ym.year(), ym.month(), std::min(ymd.day(), ultimo)}};
}

Date PassoDias(quenzo::TDadosAux& pDadosAux, Date pData, std::int32_t pDias) {
    if (pDias == 30 && !pDadosAux.ModuloDisponivel("Cond. Pagto - Somar 30 dias")) return SomarUmMes(pData);
    return pData + std::chrono::days{pDias};
}

}  // namespace billing
