#pragma once
// Santander (codes 033, 353 and 008): CNAB 240 remittance and return.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco353 final : public TkwBancoCobranca {
public:
    TkwBanco353() : TkwBancoCobranca("TkwBanco353") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // "06-LIQUIDAÇÃO"; empty for a code without text.
    static std::string_view VerificaOcorrenciaOriginal(std::string_view pOcorrencia);

private:
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
