#pragma once
// Banco Real (356): CNAB 240 remittance (segments P and Q) and return (segments T and U).
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco356 final : public TkwBancoCobranca {
public:
    TkwBanco356() : TkwBancoCobranca("TkwBanco356") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

private:
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
