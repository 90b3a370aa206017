// Item taxes inside imposto: ICMS, IPI, II, PIS, PIS-ST, COFINS, COFINS-ST, ISSQN and the
// destination-state ICMS; the returned tax (impostoDevol) and the item observations (obsItem).
//
// Not written yet: these groups come with the tax writers. Until then an item's imposto holds
// only vTotTrib.
#include "nfe/model/NFeW.h"

namespace nfe {

void TNFeW::GerarICMS(int) {}
void TNFeW::GerarIPI(int) {}
void TNFeW::GerarII(int) {}
void TNFeW::GerarPIS(int) {}
void TNFeW::GerarPISST(int) {}
void TNFeW::GerarCOFINS(int) {}
void TNFeW::GerarCOFINSST(int) {}
void TNFeW::GerarISSQN(int) {}
void TNFeW::GerarICMSUFDest(int) {}
void TNFeW::GerarImpostoDevol(int) {}
void TNFeW::GerarObsItem(int) {}

}  // namespace nfe
