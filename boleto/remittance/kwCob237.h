#pragma once
// Bradesco: CNAB 400 remittance (with the variant of titles negotiated through a financial agent)
// and return; CNAB 240 remittance (segments P, Q and R) and return (segments T and U).
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco237 final : public TkwBancoCobranca {
public:
    TkwBanco237() : TkwBancoCobranca("TkwBanco237") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const override;

    // "02-Entrada Confirmada"; empty for a code without text; a code that is no number fails.
    static std::string VerificaOcorrenciaOriginal(std::string_view pOcorrencia);

private:
    // Removes the first hyphen of each title's NossoNumero in the driver's list.
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TRegistros& Retorno);
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno);
};

}  // namespace boleto
