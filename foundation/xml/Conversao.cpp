/*
 * Looks up decimal places by field kind and converts between state letters and numeric codes, all
 * from constant data.
 */
#include "foundation/xml/Conversao.h"

namespace nfe {

namespace {

struct TUFCodigo {
    std::string_view UF;
    int Codigo;
};

constexpr std::array<TUFCodigo, 27> kUFs{{
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
}};

}  // namespace

// Spelled out because the ordinals do not follow the decimals: tcDe2 is 5, tcDe10 is 12 and tcDe1
// is 22.
int CasasDecimais(TpcnTipoCampo tipo) {
    using enum TpcnTipoCampo;
    switch (tipo) {
        case tcDe1: return 1;
        case tcDe2: return 2;
        case tcDe3: return 3;
        case tcDe4: return 4;
        case tcDe5: return 5;
        case tcDe6: return 6;
        case tcDe7: return 7;
        case tcDe8: return 8;
        case tcDe10: return 10;
        default: return 0;
    }
}

int UFToCodigoUF(std::string_view uf) {
    // "SP" gives 35, while "sp" gives -1.
    for (const auto& u : kUFs)
        if (u.UF == uf) return u.Codigo;
    return -1;
}

std::string CodigoUFToUF(int codigo) {
    // Each code stands once in the table, so the first match is the only one.
    for (const auto& u : kUFs)
        if (u.Codigo == codigo) return std::string(u.UF);
    return {};
}

}  // namespace nfe
