#pragma once
// Sicredi: CNAB 400 and CNAB 240 remittance and return.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco748 final : public TkwBancoCobranca {
public:
    TkwBanco748() : TkwBancoCobranca("TkwBanco748") {}
    // Declines (False, nothing written) for laOutro and laSIGCB.
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    static std::string_view VerificaOcorrenciaOriginal(std::string_view pOcorrencia);
    static std::string VerificaMotivoRejeicaoComando(std::string_view pMotivo);

private:
    // Rewrites each title's Instrucoes as one line in the driver's list.
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
