#pragma once
// Banks with slips but no remittance or return layout (347, 244, 151, 038): both operations are
// there, so the driver reaches them, and both refuse with the bank's own message.
#include "boleto/remittance/kwCobBanco.h"

namespace boleto {

class TkwBancoSemArquivos : public TkwBancoCobranca {
public:
    TkwBancoSemArquivos(std::string pNomeClasse, std::string_view pCodigo, std::string_view pNome)
        : TkwBancoCobranca(std::move(pNomeClasse)), qwCodigo(pCodigo), qwNome(pNome) {}
    bool GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const override;
    bool LerRetorno(TkwCobranca& ACobranca, const TLinhasRetorno& Retorno) const override;

private:
    std::string_view qwCodigo;
    std::string_view qwNome;
};

class TkwBanco347 final : public TkwBancoSemArquivos {
public:
    TkwBanco347() : TkwBancoSemArquivos("TkwBanco347", "347", "SUDAMERIS") {}
};
class TkwBanco244 final : public TkwBancoSemArquivos {
public:
    TkwBanco244() : TkwBancoSemArquivos("TkwBanco244", "244", "Banco Cidade") {}
};
class TkwBanco151 final : public TkwBancoSemArquivos {
public:
    TkwBanco151() : TkwBancoSemArquivos("TkwBanco151", "151", "Nossa Caixa") {}
};
class TkwBanco038 final : public TkwBancoSemArquivos {
public:
    TkwBanco038() : TkwBancoSemArquivos("TkwBanco038", "038", "BANESTADO") {}
};

}  // namespace boleto
