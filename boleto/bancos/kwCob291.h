#pragma once
// BCN: CNAB 400 remittance and return, on the return frame of Banco Safra.
#include "boleto/remittance/kwCobBanco.h"

#include <string>
#include <string_view>

namespace boleto {

class TkwBanco291 final : public TkwBancoCobranca {
public:
    TkwBanco291() : TkwBancoCobranca("TkwBanco291") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // The occurrence's text; empty for blanks or a code without text.
    static std::string VeriOcorrencia(std::string_view sOcorrencia);
    // The text of the last known reason of the series of two-digit codes; blank pairs are passed over.
    static std::string VeriRejeicao(std::string_view sRejeicao);

private:
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
