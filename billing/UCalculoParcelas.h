#pragma once
// Receivable instalments of a sale, shared by both calculators: the day step of
// due dates, the instalment walk of LancaContas with its duplicate discount,
// and the redistribution of the instalments after an edited one.
#include <cstdint>

#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "service/UDadosAux.h"

namespace billing {

class ICalculos;

// The same day one calendar month later (the month's last day when it is shorter).
platform::Date SomarUmMes(platform::Date pData);
// Day step of due dates: d = 30 is one calendar month unless "Cond. Pagto - Somar 30 dias" is on;
// any other d (0 and negative included) is d days.
platform::Date PassoDias(quenzo::TDadosAux& pDadosAux, platform::Date pData, std::int32_t pDias);

}  // namespace billing
