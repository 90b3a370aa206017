#pragma once
// Banco do Brasil: CNAB 240 remittance (segments P, Q and R) and return (segments T and U).
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco001 final : public TkwBancoCobranca {
public:
    TkwBanco001() : TkwBancoCobranca("TkwBanco001") {}
    // Declines (False, nothing written) for any layout but CNAB 240.
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // Description of a return occurrence code ("02-Entrada confirmada"); empty when unknown. A view of
    // a static text: a reader assigns it into its title without a string of its own first.
    static std::string_view VerificaOcorrenciaOriginal(std::string_view pOcorrencia);

private:
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
