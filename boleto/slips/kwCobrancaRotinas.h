#pragma once
// Routines shared by the slip model, the bar code and the bank rules: due-date factor, character
// filters, check digits and field formatting. Pure functions.
#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace boleto {

// Due-date factor of the bar code: days since 1997-10-07, restarting at 1000 after 9999
// (2025-02-21 is 9999, 2025-02-22 is 1000 again). A time of day is dropped; a date before the
// base gives a negative number. A date converts implicitly.
std::string CalcularFatorVencimento(platform::Timestamp Data);

// Characters from "0" to "Z" (codes 48 to 90) in order; everything else is dropped.
std::string ExtrairAlfanumericos(std::string_view Texto);
// Digits "0" to "9" in order.
std::string ExtrairDigitos(std::string_view Texto);

// The three check-digit routines are rules of platform/core/CheckDigit.h: each character must be
// a digit, any other fails with the integer-conversion error ("'x' não é um valor inteiro
// válido"). An empty value gives "0".
//
// Weights 2, 1, 2, ... from the right, digits of each product summed; 10 - sum mod 10, 0 for 10.
std::string CalcularModulo10(std::string_view Valor);
// Weights 2..Base from the right, restarting at 2 (Base below 3: every weight 2); r = sum mod 11.
// Resto: r itself ("0".."10"); otherwise 11 - r, "0" when r is 0 or 1.
std::string CalcularModulo11(std::string_view Valor, std::int32_t Base = 9, bool Resto = false);
// Weights 9, 8, ..., 2 from the right, restarting at 9; the remainder itself, "X" for 10.
std::string CalcularModulo11X(std::string_view Valor);

// Fixed-width field: upper-cased and trimmed, unusual characters replaced (accented capitals by
// their plain letter, anything else by a blank), then cut or filled to Tamanho characters: on the
// right keeping the first ones (ADireita) or on the left keeping the last ones. A fill character
// other than a digit or an ASCII letter fills with blanks.
std::string FormatarCampo(std::string_view Texto, std::int32_t Tamanho, bool ADireita, char Preenchimento);

// The fixed-width fields of every bank record, slip rule and registration body: N right-aligned
// zero-filled, A left-aligned blank-filled, Z left-aligned zero-filled, R right-aligned blank-filled,
// the text through FormatarCampo (upper-cased, trimmed, plain characters), a longer one keeping its
// rightmost characters under N and R, its leftmost under A and Z. The registration engine's forms,
// NDigitado, ADigitado and RDigitado, take the text as typed (NDigitado trims it, the other two take
// it whole) and a longer one keeps its leftmost characters. Brancos and Zeros: one character repeated.
std::string N(std::string_view texto, int largura);
std::string N(std::int64_t numero, int largura);
std::string A(std::string_view texto, int largura);
std::string Z(std::string_view texto, int largura);
std::string R(std::string_view texto, int largura);
std::string NDigitado(std::string_view texto, int largura);
std::string NDigitado(std::int64_t numero, int largura);
std::string ADigitado(std::string_view texto, int largura);
std::string RDigitado(std::string_view texto, int largura);
inline std::string Brancos(int largura) { return std::string(static_cast<std::size_t>(largura), ' '); }
inline std::string Zeros(int largura) { return std::string(static_cast<std::size_t>(largura), '0'); }

// Edit-mask formatting of a value that holds only the significant characters: the mask's literal
// characters are put between them ("!" at the start counts from the right end of the value).
// Masks in use: "!000\.000\.000\-00;0; ", "!00\.000\.000\/0000\-00;0; ", "00000-000;0; ".
std::string AplicarMascara(std::string_view Mascara, std::string_view Valor);

// Display form of a CPF, or a CNPJ when Tipo is "J"; Completo gives the whole pattern with leading
// zeros, otherwise the separators follow the digits typed so far.
std::string FormatarCPFCNPJ(std::string_view Numero, std::string_view Tipo, bool Completo);

}  // namespace boleto
