/*
 * Expands the two occurrence lists into name tables and, during compilation, builds from them an
 * index that turns a slips' ordinal into the component's ordinal. Lookups at run time are then
 * plain array accesses with no string comparison. Both enumerations must follow the order of their
 * macro lists, because position is the only link between a value and its name.
 */
#include "boleto/registration/core/BoletoTipos.h"

#include <algorithm>
#include <array>

#include "boleto/slips/kwCobranca.h"

namespace boleto::registro {

namespace {
#define BOLETO_OCORRENCIA_NOME(n) #n,
constexpr std::string_view kNomes[] = {BOLETO_TIPOS_OCORRENCIA(BOLETO_OCORRENCIA_NOME)};
#undef BOLETO_OCORRENCIA_NOME

#define KW_OCORRENCIA_NOME(n) #n,
constexpr std::string_view kNomesCobranca[] = {KW_TIPOS_OCORRENCIA(KW_OCORRENCIA_NOME)};
#undef KW_OCORRENCIA_NOME

// Each kind of the slips' list, in its order, as the kind of the same name here; a name missing
// here stops the build.
constexpr auto kDaCobranca = [] {
    std::array<TVuziTipoOcorrencia, std::size(kNomesCobranca)> r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        const auto j = static_cast<std::size_t>(std::find(std::begin(kNomes), std::end(kNomes), kNomesCobranca[i]) -
                                                std::begin(kNomes));
        if (j == std::size(kNomes)) throw "a kind of the slips without a kind of the component";
        r[i] = static_cast<TVuziTipoOcorrencia>(j);
    }
    return r;
}();
}  // namespace

std::string_view NomeTipoOcorrencia(TVuziTipoOcorrencia t) {
    const auto i = static_cast<std::size_t>(t);
    return i < std::size(kNomes) ? kNomes[i] : std::string_view();
}

int TotalTiposOcorrencia() { return static_cast<int>(std::size(kNomes)); }

// A value past the slips' list makes at() throw std::out_of_range, whereas NomeTipoOcorrencia
// answers an unknown value with an empty view.
TVuziTipoOcorrencia TipoOcorrenciaDaCobranca(boleto::TTipoOcorrencia t) {
    return kDaCobranca.at(static_cast<std::size_t>(t));
}

}  // namespace boleto::registro
