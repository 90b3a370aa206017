#pragma once
// Unicred (codes 136 and 091): two CNAB 240 layouts (laCNAB240 and, by laOutro, the second one)
// and CNAB 400, remittance and return. The two codes share the layouts but for the first CNAB 240
// remittance and a few return fields.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBancoUnicredArquivos : public TkwBancoCobranca {
public:
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // The text of a rejection code of the CNAB 400 return ("45 - Data de Vencimento com prazo mais
    // de 1 ano"); another code keeps its characters followed by " - Outros motivos".
    static std::string VerificaMotivoRejeicao400(std::string_view pMotivo);

protected:
    // The unit of code 091 (p091) or 136; the messages name the former "91".
    TkwBancoUnicredArquivos(std::string pNomeClasse, bool p091)
        : TkwBancoCobranca(std::move(pNomeClasse)), qw091(p091) {}

private:
    bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) const;
    bool GerarRemessaCNAB240Outro(TkwCobranca& ACobranca, TRegistros& Remessa) const;
    bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) const;
    bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno, bool pOutro) const;
    bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const;

    bool qw091;
};

class TkwBanco136 final : public TkwBancoUnicredArquivos {
public:
    TkwBanco136() : TkwBancoUnicredArquivos("TkwBanco136", false) {}
};

}  // namespace boleto
