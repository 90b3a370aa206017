#pragma once
// BICBANCO: CNAB 400 remittance and return, on the return frame of Banco Safra.
#include "boleto/remittance/kwCobBanco.h"

#include <string>
#include <string_view>

namespace boleto {

class TkwBanco320 final : public TkwBancoCobranca {
public:
    TkwBanco320() : TkwBancoCobranca("TkwBanco320") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // The occurrence's and the rejection's texts; empty for blanks or a code without text.
    static std::string VeriOcorrencia(std::string_view sOcorrencia);
    static std::string VeriRejeicao(std::string_view sRejeicao);

private:
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
