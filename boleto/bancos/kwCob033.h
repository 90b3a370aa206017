#pragma once
// Banespa (033): CNAB 400 remittance only. The driver never reaches this class (the code 033 goes
// to the Santander unit); it answers when called by its name.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco033 final : public TkwBancoCobranca {
public:
    TkwBanco033() : TkwBancoCobranca("TkwBanco033") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
};

}  // namespace boleto
