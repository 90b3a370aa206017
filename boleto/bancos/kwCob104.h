#pragma once
// Caixa Econômica Federal: CNAB 240 in the SICOB layout (LayoutArquivo laCNAB240) and in the SIGCB
// layout (laOutro), and CNAB 400; remittance and return of each.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco104 final : public TkwBancoCobranca {
public:
    TkwBanco104() : TkwBancoCobranca("TkwBanco104") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    // A CNAB 240 return is read as SIGCB when the driver's LayoutArquivo is laOutro, else as SICOB.
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

private:
    static bool GerarRemessaCNAB240SICOB(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool GerarRemessaCNAB240SIGCB(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, bool ASIGCB);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
