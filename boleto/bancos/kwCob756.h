#pragma once
// Sicoob: CNAB 240 and CNAB 400 remittance and return, in its own layouts and in those of the
// collection carried by Banco do Brasil (NroBancoCob 1, CNAB 240) or Bradesco (237, CNAB 400).
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco756 final : public TkwBancoCobranca {
public:
    TkwBanco756() : TkwBancoCobranca("TkwBanco756") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    // A Bradesco return of the collection ("BANCOOB" at 80-86), which the driver hands over with
    // laOutro, is read as such whatever NroBancoCob holds.
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // "06-Liquidação  normal"; empty for two blanks or a code without text.
    static std::string_view VerificaOcorrenciaOriginal(std::string_view pOcorrencia);

private:
    // Sets each title's EspecieDocumento by its protest instruction (kept in the driver's list).
    static bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool GerarRemessaCNAB240BancoBrasil(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    // Takes the first hyphen out of each title's NossoNumero (kept in the driver's list).
    static bool GerarRemessaCNAB400Bradesco(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
    static bool LerRetornoCNAB240BancoBrasil(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
    static bool LerRetornoCNAB400Bradesco(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
