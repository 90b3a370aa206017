#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "conference/UConferencia.h"
#include "conference/UJSONClasses.h"

// Volume labels of an order: one label per volume, and the order's count of volumes.
namespace drapel {

// The order observation on two label lines of 61 characters: line breaks become blanks, double
// blanks are halved once, the ends trimmed.
std::pair<std::string, std::string> ObsEtiqueta(std::string_view pObs);

// The labels of order `nro` (whatever the tipo) for pTotVolumes volumes, marshalled; stores the
// count on the order. A count outside 1..9999 is refused (44) before anything is read or written.
std::string LocalizarVolumes(TSessaoConf& s, const PedidosVO& p, int32_t pTotVolumes);

}  // namespace drapel
