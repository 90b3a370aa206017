/*
 * Declares the class for bank code 041, whose two public overrides choose between private
 * routines, one for each layout and direction.
 */
#pragma once
// Banrisul: CNAB 400 and CNAB 240 remittance and return.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco041 final : public TkwBancoCobranca {
public:
    TkwBanco041() : TkwBancoCobranca("TkwBanco041") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

private:
    // The four routines are static: they use nothing of the object and work only on their
    // arguments.
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
