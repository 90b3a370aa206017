#include "boleto/remittance/kwCobBancos.h"

#include "boleto/remittance/kwCob001.h"

namespace boleto::cnab {

void RegistrarBancosCobranca(std::vector<std::unique_ptr<TkwBancoCobranca>>& pClasses) {
    pClasses.push_back(std::make_unique<TkwBanco001>());
}

}  // namespace boleto::cnab
