/*
 * Fills a list with one object of each bank class used for billing files, so that other code can
 * work with them through their common base TkwBancoCobranca. The single function creates the
 * objects with default constructors and hands each one to the caller's vector, which becomes its
 * sole owner. Nothing is kept in this unit, so the vector is the whole result.
 */
#include "boleto/remittance/kwCobBancos.h"

#include "boleto/remittance/kwCob001.h"
#include "boleto/remittance/kwCob021.h"
#include "boleto/remittance/kwCob033.h"
#include "boleto/remittance/kwCob041.h"
#include "boleto/remittance/kwCob085.h"
#include "boleto/remittance/kwCob091.h"
#include "boleto/remittance/kwCob104.h"
#include "boleto/remittance/kwCob133.h"
#include "boleto/remittance/kwCob136.h"
#include "boleto/remittance/kwCob237.h"
#include "boleto/remittance/kwCob275.h"
#include "boleto/remittance/kwCob291.h"
#include "boleto/remittance/kwCob320.h"
#include "boleto/remittance/kwCob341.h"
#include "boleto/remittance/kwCob353.h"
#include "boleto/remittance/kwCob356.h"
#include "boleto/remittance/kwCob389.h"
#include "boleto/remittance/kwCob394.h"
#include "boleto/remittance/kwCob399.h"
#include "boleto/remittance/kwCob409.h"
#include "boleto/remittance/kwCob422.h"
#include "boleto/remittance/kwCob479.h"
#include "boleto/remittance/kwCob745.h"
#include "boleto/remittance/kwCob748.h"
#include "boleto/remittance/kwCob756.h"
#include "boleto/remittance/kwCobSemArquivos.h"

namespace boleto::cnab {

// Appends without clearing or looking for duplicates: a second call on the same vector would leave
// two objects per bank. The vector's order is the order of these lines, which is not numeric, so
// code that walks it meets 133 after 748. If a constructor throws, the objects appended before it
// stay in the vector.
void RegistrarBancosCobranca(std::vector<std::unique_ptr<TkwBancoCobranca>>& pClasses) {
    pClasses.push_back(std::make_unique<TkwBanco001>());
    pClasses.push_back(std::make_unique<TkwBanco041>());
    pClasses.push_back(std::make_unique<TkwBanco085>());
    pClasses.push_back(std::make_unique<TkwBanco091>());
    pClasses.push_back(std::make_unique<TkwBanco104>());
    pClasses.push_back(std::make_unique<TkwBanco136>());
    pClasses.push_back(std::make_unique<TkwBanco237>());
    pClasses.push_back(std::make_unique<TkwBanco341>());
    pClasses.push_back(std::make_unique<TkwBanco353>());
    pClasses.push_back(std::make_unique<TkwBanco399>());
    pClasses.push_back(std::make_unique<TkwBanco745>());
    pClasses.push_back(std::make_unique<TkwBanco748>());
    pClasses.push_back(std::make_unique<TkwBanco133>());
    // This class and the next three (244, 151, 038) have no include above that carries their
    // number, unlike the other banks here.
    pClasses.push_back(std::make_unique<TkwBanco347>());
    pClasses.push_back(std::make_unique<TkwBanco244>());
    pClasses.push_back(std::make_unique<TkwBanco151>());
    pClasses.push_back(std::make_unique<TkwBanco038>());
    pClasses.push_back(std::make_unique<TkwBanco422>());
    pClasses.push_back(std::make_unique<TkwBanco409>());
    pClasses.push_back(std::make_unique<TkwBanco394>());
    pClasses.push_back(std::make_unique<TkwBanco021>());
    pClasses.push_back(std::make_unique<TkwBanco275>());
    pClasses.push_back(std::make_unique<TkwBanco479>());
    pClasses.push_back(std::make_unique<TkwBanco389>());
    pClasses.push_back(std::make_unique<TkwBanco320>());
    pClasses.push_back(std::make_unique<TkwBanco291>());
    pClasses.push_back(std::make_unique<TkwBanco033>());
    pClasses.push_back(std::make_unique<TkwBanco356>());
    pClasses.push_back(std::make_unique<TkwBanco756>());
}

}  // namespace boleto::cnab
