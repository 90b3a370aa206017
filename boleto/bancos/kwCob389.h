#pragma once
// Banco Mercantil: CNAB 400 remittance and return, written and read by the published operations themselves.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco389 final : public TkwBancoCobranca {
public:
    TkwBanco389() : TkwBancoCobranca("TkwBanco389") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;
};

}  // namespace boleto
