#include "boleto/remittance/kwCobBancos.h"

#include "boleto/remittance/kwCob001.h"
#include "boleto/remittance/kwCob041.h"
#include "boleto/remittance/kwCob104.h"
#include "boleto/remittance/kwCob237.h"
#include "boleto/remittance/kwCob341.h"
#include "boleto/remittance/kwCob353.h"
#include "boleto/remittance/kwCob748.h"

namespace boleto::cnab {

void RegistrarBancosCobranca(std::vector<std::unique_ptr<TkwBancoCobranca>>& pClasses) {
    pClasses.push_back(std::make_unique<TkwBanco001>());
    pClasses.push_back(std::make_unique<TkwBanco041>());
    pClasses.push_back(std::make_unique<TkwBanco104>());
    pClasses.push_back(std::make_unique<TkwBanco237>());
    pClasses.push_back(std::make_unique<TkwBanco341>());
    pClasses.push_back(std::make_unique<TkwBanco353>());
    pClasses.push_back(std::make_unique<TkwBanco748>());
}

}  // namespace boleto::cnab
