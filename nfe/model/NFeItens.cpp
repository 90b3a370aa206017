/*
 * Turns a vehicle's fuel code into its description by parsing the text and indexing a fixed table.
 */
#include "nfe/model/NFeItens.h"

#include <array>
#include <charconv>
#include <string_view>

namespace nfe {

namespace {

// The position is the code minus one, so entries must stay in code order without gaps.
constexpr std::array<std::string_view, 18> kCombustiveis = {
    "01 - ALCOOL",
    "02 - GASOLINA",
    "03 - DIESEL",
    "04 - GASOGENIO",
    "05 - GAS METANO",
    "06 - ELETRICO/FONTE INTERNA",
    "07 - ELETRICO/FONTE EXTERNA",
    "08 - GASOL/GAS NATURAL COMBUSTIVEL",
    "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
    "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
    "11 - VIDE/CAMPO/OBSERVACAO",
    "12 - ALCOOL/GAS NATURAL VEICULAR",
    "13 - GASOLINA/GAS NATURAL VEICULAR",
    "14 - DIESEL/GAS NATURAL VEICULAR",
    "15 - GAS NATURAL VEICULAR",
    "16 - ALCOOL/GASOLINA",
    "17 - GASOLINA/ALCOOL/GAS NATURAL",
    "18 - GASOLINA/ELETRICO",
};

// The code as an integer; 0 for a text that is not one (leading blanks and a sign allowed, as
// the platform's conversion allows them).
int CodigoInteiro(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int valor = 0;
    auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    // The whole text must be consumed: "03" gives 3, while "3X", an empty text or an overflowing
    // number gives 0.
    return (erro == std::errc{} && fim == s.data() + s.size() && !s.empty()) ? valor : 0;
}

}  // namespace

std::string TveicProd::CombDescricao() const {
    const int codigo = CodigoInteiro(tpComb);
    // Code 3 reads index 2. The 0 of an unreadable text falls outside the range, so the original
    // text is returned below.
    if (codigo >= 1 && codigo <= static_cast<int>(kCombustiveis.size()))
        return std::string(kCombustiveis[static_cast<std::size_t>(codigo - 1)]);
    return tpComb;
}

}  // namespace nfe
