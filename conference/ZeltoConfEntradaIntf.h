#pragma once
#include "platform/soap/Registry.h"

namespace drapel {

// Registers IZeltoConfEntrada ("urn:ZeltoConfEntradaIntf-IZeltoConfEntrada") with its 7 operations, served by
// TZeltoConfEntrada.
void RegistrarIZeltoConfEntrada(platform::soap::Registry& registry);

}  // namespace drapel
