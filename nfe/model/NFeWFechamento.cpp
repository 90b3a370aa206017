// Totals (total), billing (cobr), payment (pag), transport (transp), intermediary
// (infIntermed), additional information (infAdic) and the closing groups exporta, compra,
// cana and infRespTec.
//
// Not written yet: these groups come with their writers.
#include "nfe/model/NFeW.h"

namespace nfe {

void TNFeW::GerarTotal() {}
void TNFeW::GerarCobr() {}
void TNFeW::GerarPag() {}
void TNFeW::GerarTransp() {}
void TNFeW::GerarInfIntermed() {}
void TNFeW::GerarInfAdic() {}
void TNFeW::GerarExporta() {}
void TNFeW::GerarCompra() {}
void TNFeW::GerarCana() {}
void TNFeW::GerarInfRespTec() {}

}  // namespace nfe
