#include "nfe/model/ProcNFe.h"

namespace nfe {

void TProcNFe::Assign(const TProcNFe& Source) { *this = Source; }

}  // namespace nfe
