/*
 * The public overrides choose a path by layout or line length and pass on to private static
 * functions, which use no object state, only the ACobranca and lines given to them.
 */
#pragma once
// Ailos: CNAB 240 remittance and return.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco085 final : public TkwBancoCobranca {
public:
    TkwBanco085() : TkwBancoCobranca("TkwBanco085") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

private:
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
