#pragma once
// The one fixed-width field vocabulary of the tree: bank records, slip rules, registration bodies,
// the fiscal keys and identifiers and the shared text routines all fit their fields here. Widths
// and lengths count characters (code points), not bytes; a width below 1 is 0.
#include <cstdint>
#include <string>
#include <string_view>

namespace quenzo {

// What a text longer than the width keeps.
enum class Excesso : std::uint8_t { inicio, fim, tudo };

// The text filled with `preenchimento` on the right (aDireita) or on the left up to `largura`
// characters, a longer one keeping its first characters, its last ones or all of them.
std::string Encaixar(std::string_view texto, int largura, bool aDireita, char preenchimento, Excesso excesso);

// Field of a bank record: upper-cased and trimmed, unusual characters replaced (accented capitals
// by their plain letter, anything else by a blank), then cut or filled to Tamanho characters: on
// the right keeping the first ones (ADireita) or on the left keeping the last ones. A fill
// character other than a digit or an ASCII letter fills with blanks.
std::string FormatarCampo(std::string_view Texto, std::int32_t Tamanho, bool ADireita, char Preenchimento);

// N right-aligned zero-filled, A left-aligned blank-filled, Z left-aligned zero-filled, R
// right-aligned blank-filled, the text through FormatarCampo, a longer one keeping its rightmost
// characters under N and R, its leftmost under A and Z.
std::string N(std::string_view texto, int largura);
std::string N(std::int64_t numero, int largura);
std::string A(std::string_view texto, int largura);
std::string Z(std::string_view texto, int largura);
std::string R(std::string_view texto, int largura);
// The text as typed, a longer one keeping its leftmost characters: NDigitado trims it and fills
// with zeros on the left, ADigitado and RDigitado take it whole and fill with blanks on the right
// and on the left.
std::string NDigitado(std::string_view texto, int largura);
std::string NDigitado(std::int64_t numero, int largura);
std::string ADigitado(std::string_view texto, int largura);
std::string RDigitado(std::string_view texto, int largura);
// At least `largura` characters: the text as it stands zero-filled on the left, a longer one whole.
std::string NMinimo(std::string_view texto, int largura);
std::string NMinimo(std::int64_t numero, int largura);
// One character repeated.
inline std::string Brancos(int largura) { return std::string(static_cast<std::size_t>(largura), ' '); }
inline std::string Zeros(int largura) { return std::string(static_cast<std::size_t>(largura), '0'); }

}  // namespace quenzo
