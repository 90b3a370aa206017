#pragma once
// Bradesco: CNAB 400 remittance (with the variant of titles negotiated through a financial agent)
// and return; CNAB 240 remittance (segments P, Q and R) and return (segments T and U).
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBanco237 : public TkwBancoCobranca {
public:
    // What a bank on this layout writes differently: its code and name, and whether it knows the
    // negativation instruction (Bradesco), which also decides the tails of segments P and Q.
    struct TVariante {
        std::string_view Codigo;
        std::string_view Nome;
        bool Negativa;
    };
    TkwBanco237() : TkwBanco237("TkwBanco237", {"237", "BRADESCO", true}) {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

    // "02-Entrada Confirmada"; empty for a code without text; a code that is no number fails.
    static std::string VerificaOcorrenciaOriginal(std::string_view pOcorrencia);
    // The bank's text of an occurrence code of its returns ("Entrada Confirmada"); empty for a code
    // without one.
    static std::string_view TextoOcorrencia(int pCodigo);
    // The kind of an occurrence code of its CNAB 400 return.
    static TTipoOcorrencia TipoOcorrencia400(int pCodigo);

protected:
    TkwBanco237(std::string pNomeClasse, TVariante pVariante)
        : TkwBancoCobranca(std::move(pNomeClasse)), qwVariante(pVariante) {}

private:
    TVariante qwVariante;
    // Removes the first hyphen of each title's NossoNumero in the driver's list.
    bool GerarRemessaCNAB400(TkwCobranca& ACobranca, TRegistros& Remessa) const;
    bool LerRetornoCNAB400(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const;
    bool GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) const;
    bool LerRetornoCNAB240(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const;
};

}  // namespace boleto
