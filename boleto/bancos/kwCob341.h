#pragma once
// Itaú: CNAB 400 remittance and return, for collection and for the loan portfolio (carteira 358).
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco341 final : public TkwBancoCobranca {
public:
    TkwBanco341() : TkwBancoCobranca("TkwBanco341") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    // A CNAB 240 return is recognised and left unread.
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    static std::string_view VerificaOcorrenciaOriginal(std::string_view pOcorrencia);
    // The text of the last of the four rejection codes of the field that has one.
    static std::string VerificaMotivoRejeicaoComando(std::string_view pMotivo);

private:
    // Cuts each title's NossoNumero in the driver's list to its first 8 characters.
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
