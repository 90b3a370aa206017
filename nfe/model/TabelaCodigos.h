#pragma once
// Helpers for writing code tables in the converter sources (not part of the public API).
#include <array>
#include <cstddef>
#include <string_view>

#include "foundation/xml/Conversao.h"

namespace nfe::detail {

template <class E, std::size_t N>
using Tabela = std::array<TCodigoValor<E>, N>;
template <class E>
using Par = TCodigoValor<E>;
using Codigos = std::string_view;

// A table whose i-th position pairs codigos[i] with the ordinal i.
template <class E, std::size_t N>
constexpr Tabela<E, N> PorOrdinal(const std::array<std::string_view, N>& codigos) {
    Tabela<E, N> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = {codigos[i], static_cast<E>(i)};
    return t;
}

}  // namespace nfe::detail
