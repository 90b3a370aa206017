#pragma once
// Unicred under the code 091: the layouts of code 136 (kwCob136) with its own first CNAB 240
// remittance.
#include "boleto/bancos/kwCob136.h"

namespace boleto {

class TkwBanco091 final : public TkwBancoUnicredArquivos {
public:
    TkwBanco091() : TkwBancoUnicredArquivos("TkwBanco091", true) {}
};

}  // namespace boleto
