/*
 * Answers municipality lookups from a constant table ordered by code. Searches by code are binary
 * and rely on that order, which the compiler checks; searches by name walk the table and compare
 * normalised names.
 */
#include "nfe/model/Municipios.h"

#include <algorithm>
#include <array>

#include "foundation/xml/Conversao.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

constexpr TMunicipio kMunicipios[] = {
#include "MunicipiosIBGE.inc"
};

// Equal neighbours fail as well, so a duplicated code stops the build.
constexpr bool Ordenada() {
    for (std::size_t i = 1; i < std::size(kMunicipios); ++i)
        if (kMunicipios[i - 1].Codigo >= kMunicipios[i].Codigo) return false;
    return true;
}
static_assert(Ordenada(), "municipios.csv must be sorted by code");

// Upper case without accents and with single blanks, for comparing names.
std::string ChaveNome(std::string_view nome) {
    std::string s = platform::text::upper(RemoverAcentosLatinos(platform::text::trim(nome)));
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Only a blank that follows a kept blank is dropped, so one remains between words.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

}  // namespace

std::span<const TMunicipio> Municipios() { return kMunicipios; }

const TMunicipio* BuscarMunicipio(int codigo) {
    auto m = Municipios();
    auto it = std::lower_bound(m.begin(), m.end(), codigo, [](const TMunicipio& a, int c) { return a.Codigo < c; });
    // lower_bound stops at the first code not below the one sought, so equality must still be
    // checked. The pointer refers to the static table and must not be freed.
    return it != m.end() && it->Codigo == codigo ? &*it : nullptr;
}

int ObterCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view) {
    int codigoUF = UFToCodigoUF(platform::text::upper(platform::text::trim(uf)));
    if (codigoUF < 0) return 0;
    const std::string chave = ChaveNome(nome);
    // The state is compared first, which spares normalising the names of other states.
    for (const auto& m : Municipios())
        if (m.CodigoUF == codigoUF && ChaveNome(m.Nome) == chave) return m.Codigo;
    return 0;
}

void ObterUFMunicipioPorCodigo(int codigo, std::string& uf, std::string_view, std::string& nome, bool) {
    uf.clear();
    nome.clear();
    // 3550308 / 100000 gives state 35.
    if (!ValidarCodigoUF(codigo / 100000)) return;
    if (const TMunicipio* m = BuscarMunicipio(codigo)) {
        uf = CodigoUFToUF(m->CodigoUF);
        nome = std::string(m->Nome);
    }
}

}  // namespace nfe
