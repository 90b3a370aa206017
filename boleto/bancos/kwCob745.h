#pragma once
// Citibank: CNAB 400 remittance and return.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco745 final : public TkwBancoCobranca {
public:
    TkwBanco745() : TkwBancoCobranca("TkwBanco745") {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    // A CNAB 240 return sets laCNAB240 and is refused: the unit has no reader for it.
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // "06-LIQUIDAÇÃO/PAGAMENTO"; empty for two blanks or a code without text.
    static std::string_view VerificaOcorrenciaOriginal(std::string_view pOcorrencia);
    // The texts of the known codes among the ten pairs of the field, each followed by a blank.
    static std::string VerificaMotivoRejeicaoComando(std::string_view pMotivo);

private:
    static bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa);
    static bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno);
};

}  // namespace boleto
