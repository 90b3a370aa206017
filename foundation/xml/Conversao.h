#pragma once
// Code conversion framework of the fiscal documents.
//
// Enumerated fields are kept as enumerations and converted to their layout codes at the edges.
// A code table is an ordered list of (code, value) positions; one value may stand at several
// positions and one code too, and the empty code is legal (an absent or empty field).
//
//   ValorEnumToStr(value, table)   the code at the LAST position holding the value; "" when none.
//   StrToValorEnum(ok, code, table) compares codes ignoring ASCII letter case (whole texts, no
//                                   trimming); the LAST matching position wins; ok = a match was
//                                   found; without a match the value at the FIRST position.
//
// Every converter pair of the model is built on these two lookups: `XToStr(value)` and
// `StrToX(ok, code)`, where X is the enumeration's name without its "Tpcn" or "T" prefix.
// A reading converter always writes ok. None of them throws.
//
// Enumerations are scoped (`enum class`, one byte); write `using enum TpcnTipoCampo;` in a
// block to use the bare value names. Three of them (TpcnDeterminacaoBaseIcmsST,
// TpcnMotivoDesoneracaoICMS, TpcnBandeiraCartao) also hold the unnamed ordinal 255, "not
// informed", paired with the empty code: use `NaoInformado<E>()`.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nfe {

inline constexpr std::uint8_t kOrdinalNaoInformado = 255;

template <class E>
constexpr E NaoInformado() {
    return static_cast<E>(kOrdinalNaoInformado);
}

// One position of a code table.
template <class E>
struct TCodigoValor {
    std::string_view Codigo;
    E Valor;
};

namespace detail {
// ASCII letters without regard to case (inline: the reader compares names with it at every lookup).
inline bool CodigoIgual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}
}  // namespace detail

// Generic lookups over two parallel lists (codes and values of equal length).
template <class E>
E StrToValorEnum(bool& ok, std::string_view codigo, std::span<const std::string_view> codigos,
                 std::span<const E> valores) {
    ok = false;
    E result{};
    for (std::size_t i = 0; i < codigos.size() && i < valores.size(); ++i) {
        if (detail::CodigoIgual(codigos[i], codigo)) {
            result = valores[i];
            ok = true;
        }
    }
    if (!ok && !valores.empty()) result = valores.front();
    return result;
}

template <class E>
std::string ValorEnumToStr(E valor, std::span<const std::string_view> codigos, std::span<const E> valores) {
    std::string_view result;
    for (std::size_t i = 0; i < codigos.size() && i < valores.size(); ++i)
        if (valores[i] == valor) result = codigos[i];
    return std::string(result);
}

// The same lookups over a table of (code, value) positions.
template <class E, std::size_t N>
E StrToValorEnum(bool& ok, std::string_view codigo, const std::array<TCodigoValor<E>, N>& tabela) {
    static_assert(N > 0);
    ok = false;
    E result = tabela.front().Valor;
    for (const auto& p : tabela) {
        if (detail::CodigoIgual(p.Codigo, codigo)) {
            result = p.Valor;
            ok = true;
        }
    }
    return result;
}

template <class E, std::size_t N>
std::string ValorEnumToStr(E valor, const std::array<TCodigoValor<E>, N>& tabela) {
    std::string_view result;
    for (const auto& p : tabela)
        if (p.Valor == valor) result = p.Codigo;
    return std::string(result);
}

// The text at the position equal to the value's ordinal ("" beyond the list).
template <class E>
std::string ValorEnumToStrPorIndice(E valor, std::span<const std::string_view> textos) {
    auto i = static_cast<std::size_t>(valor);
    return i < textos.size() ? std::string(textos[i]) : std::string();
}

// Kind of a field of the XML field writer (TGerador) and reader (TLeitor).
enum class TpcnTipoCampo : std::uint8_t {
    tcStr,
    tcInt,
    tcDat,
    tcDatHor,
    tcEsp,
    tcDe2,
    tcDe3,
    tcDe4,
    tcDe5,
    tcDe6,
    tcDe7,
    tcDe8,
    tcDe10,
    tcHor,
    tcDatCFe,
    tcHorCFe,
    tcDatVcto,
    tcDatHorCFe,
    tcBoolStr,
    tcStrOrig,
    tcNumStr,
    tcInt64,
    tcDe1,
    tcDatBol
};

// Decimal places of the decimal kinds tcDe1..tcDe10; 0 for the other kinds.
int CasasDecimais(TpcnTipoCampo tipo);

// Production or test environment of a remote service: the invoices' authority and the banks alike.
enum class TpcnTipoAmbiente : std::uint8_t { taProducao, taHomologacao };

// Enumerations without codes: settings of the writer, the reader and the DANFE.
enum class TpcnFormatoGravacao : std::uint8_t { fgXML, fgTXT };
enum class TpcnTagAssinatura : std::uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum class TForcarGeracaoTag : std::uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TpcnindISSRet : std::uint8_t { iirSim, iirNao };
enum class TDetFormato : std::uint8_t { tdetInteger, tdetMascara };
enum class TpcnPercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };
enum class TpcnImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : std::uint8_t { iuComercial, iuTributavel, iuComercialETributavel };

// The 27 states with their IBGE codes (letters compared exactly; 90 and 91 are not here).
// -1 / "" when not in the table.
int UFToCodigoUF(std::string_view uf);
std::string CodigoUFToUF(int codigo);

}  // namespace nfe
