#pragma once
#include "platform/soap/Registry.h"

namespace quenzo {

// Registers IPravik ("urn:PravikIntf-IPravik") with its 20 operations, served by TPravik.
void RegistrarIPravik(platform::soap::Registry& registry);

}  // namespace quenzo
