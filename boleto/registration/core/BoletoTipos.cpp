#include "boleto/registration/core/BoletoTipos.h"

#include <array>

namespace boleto::registro {

namespace {
#define BOLETO_OCORRENCIA_NOME(n) #n,
constexpr std::string_view kNomes[] = {BOLETO_TIPOS_OCORRENCIA(BOLETO_OCORRENCIA_NOME)};
#undef BOLETO_OCORRENCIA_NOME
}  // namespace

std::string_view NomeTipoOcorrencia(TVuziTipoOcorrencia t) {
    const auto i = static_cast<std::size_t>(t);
    return i < std::size(kNomes) ? kNomes[i] : std::string_view();
}

int TotalTiposOcorrencia() { return static_cast<int>(std::size(kNomes)); }

}  // namespace boleto::registro
