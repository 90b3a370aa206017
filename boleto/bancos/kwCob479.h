#pragma once
// Bank Boston: CNAB 400 remittance and return, written and read by the published operations themselves.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco479 final : public TkwBancoCobranca {
public:
    TkwBanco479() : TkwBancoCobranca("TkwBanco479") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;
};

}  // namespace boleto
