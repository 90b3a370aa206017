#pragma once
// Routines shared by the slip model, the bar code and the bank rules: due-date factor, character
// filters, check digits and masks. Pure functions.
#include "foundation/CamposFixos.h"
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

// The fixed-width fields of every bank record, slip rule and registration body, from the tree's
// one vocabulary (foundation/CamposFixos.h).
using quenzo::A;
using quenzo::ADigitado;
using quenzo::Brancos;
using quenzo::FormatarCampo;
using quenzo::N;
using quenzo::NDigitado;
using quenzo::NMinimo;
using quenzo::R;
using quenzo::RDigitado;
using quenzo::Z;
using quenzo::Zeros;

// Edit-mask formatting of a value that holds only the significant characters: the mask's literal
// characters are put between them ("!" at the start counts from the right end of the value).
// Masks in use: "!000\.000\.000\-00;0; ", "!00\.000\.000\/0000\-00;0; ", "00000-000;0; ".
std::string AplicarMascara(std::string_view Mascara, std::string_view Valor);

// Display form of a CPF, or a CNPJ when Tipo is "J"; Completo gives the whole pattern with leading
// zeros, otherwise the separators follow the digits typed so far.
std::string FormatarCPFCNPJ(std::string_view Numero, std::string_view Tipo, bool Completo);

}  // namespace boleto
