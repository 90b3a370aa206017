#include "boleto/bancos/Bancos.h"

#include "boleto/bancos/kwCob001.h"
#include "boleto/bancos/kwCob021.h"
#include "boleto/bancos/kwCob033.h"
#include "boleto/bancos/kwCob041.h"
#include "boleto/bancos/kwCob085.h"
#include "boleto/bancos/kwCob091.h"
#include "boleto/bancos/kwCob104.h"
#include "boleto/bancos/kwCob133.h"
#include "boleto/bancos/kwCob136.h"
#include "boleto/bancos/kwCob237.h"
#include "boleto/bancos/kwCob275.h"
#include "boleto/bancos/kwCob291.h"
#include "boleto/bancos/kwCob320.h"
#include "boleto/bancos/kwCob341.h"
#include "boleto/bancos/kwCob353.h"
#include "boleto/bancos/kwCob356.h"
#include "boleto/bancos/kwCob389.h"
#include "boleto/bancos/kwCob394.h"
#include "boleto/bancos/kwCob399.h"
#include "boleto/bancos/kwCob409.h"
#include "boleto/bancos/kwCob422.h"
#include "boleto/bancos/kwCob479.h"
#include "boleto/bancos/kwCob745.h"
#include "boleto/bancos/kwCob748.h"
#include "boleto/bancos/kwCob756.h"
#include "boleto/bancos/kwCobSemArquivos.h"

namespace boleto::cnab {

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
