#pragma once
// HSBC: CNAB 240 remittance and return.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco399 final : public TkwBancoCobranca {
public:
    TkwBanco399() : TkwBancoCobranca("TkwBanco399") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // "08 - Nosso numero invalido"; a code without text gets " - Outros motivos" after its digits.
    static std::string VerificaMotivoRejeicaoComando(std::string_view pMotivo);

private:
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
