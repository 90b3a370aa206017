#pragma once
// UNIBANCO: CNAB 400 remittance and return, on the return frame of Banco Safra.
#include "boleto/remittance/kwCobBanco.h"

#include <string>
#include <string_view>

namespace boleto {

class TkwBanco409 final : public TkwBancoCobranca {
public:
    TkwBanco409() : TkwBancoCobranca("TkwBanco409") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // The occurrence's text; empty for blanks or a code without text.
    static std::string VerificaOcorrenciaOriginal(std::string_view pOcorrencia);
    // "10-Carteira inválida"; empty for blanks or a reason without text.
    static std::string VerificaMotivoRejeicaoComando(std::string_view pMotivo);

private:
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
