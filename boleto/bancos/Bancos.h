#pragma once
// The bank units of the library, registered together on first use.
#include "boleto/remittance/kwCobBanco.h"

#include <memory>
#include <vector>

namespace boleto::cnab {

void RegistrarBancosCobranca(std::vector<std::unique_ptr<TkwBancoCobranca>>& pClasses);

}  // namespace boleto::cnab
