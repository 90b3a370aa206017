#include "nfe/model/NFeGrupos.h"

#include <array>
#include <charconv>

namespace nfe {

std::string TInfNFe::VersaoStr() const {
    if (FVersao <= 0) return "versao=\"2.00\"";
    // to_chars ignores the locale: the point is the separator whatever the machine says.
    std::array<char, 64> buf{};
    auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), FVersao, std::chars_format::fixed, 2);
    if (erro != std::errc{}) return "versao=\"2.00\"";
    return "versao=\"" + std::string(buf.data(), fim) + "\"";
}

}  // namespace nfe
