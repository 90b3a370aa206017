#pragma once
#include "platform/soap/Registry.h"

namespace drapel {

// Registers IDrapel ("urn:PravikIntf-IDrapel") with its 23 operations, served by TPravik.
void RegistrarIDrapel(platform::soap::Registry& registry);

}  // namespace drapel
