#pragma once
// Fiscal-document routines the NF-e writer and the SEFAZ services share: the access key with
// its random code, the technical-responsible hash and the format checks of export, drawback,
// RECOPI and NVE codes. The municipality lookups are in Municipios.h. None throws.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace nfe {

// A random code 0 .. 10^digitos - 2 that passes ValidarCodigoNumerico against the number.
std::int64_t GerarCodigoNumerico(std::int64_t numero, int digitos = 8);

// The 44-digit key: cUF (2), emission YYMM (4), CNPJ/CPF digits (14), model (2), series (3),
// number (9), tpEmis (1), then the code in 8 digits when digitoSite is -1 (else the site digit
// in 1 and the code in 7), then the check digit. A code of 0 or -1 is drawn at random
// (GerarCodigoNumerico with the code's width); a code below -1 is written as zeros. Every part
// is left-padded with zeros, or cut to its first characters when longer.
std::string GerarChaveAcesso(int cUF, platform::Timestamp dataEmissao, std::string_view CNPJCPF, int serie,
                             std::int64_t numero, int tpEmis, std::int64_t codigo, int modelo = 55,
                             int digitoSite = -1);

// Base64 (28 characters) of the SHA-1 digest of CSRT followed by the key, in the Windows code page.
std::string CalcularHashCSRT(std::string_view CSRT, std::string_view chave);

// Export registration: empty and "000000000000" are accepted; otherwise 12 digits, year within
// one year of the current one, digits 10-12 from 1 to 999.
bool ValidarNumeroRE(std::string_view numero);
bool ValidarNumeroRE(std::string_view numero, int anoAtual);
// Drawback act: its digits (11 lose the first two) must be 9, year within two years of the
// current one, ninth digit the modulus-11 digit of the first eight.
bool ValidarDrawback(std::string_view numero);
bool ValidarDrawback(std::string_view numero, int anoAtual);
// RECOPI: 20 digits; the 19th and 20th are modulus-11 digits of the 18 and 19 before them,
// with weights 1 to 18 and 1 to 19 from the right.
bool ValidarRECOPI(std::string_view numero);
// NVE: two letters and four digits.
bool ValidarNVE(std::string_view nve);

}  // namespace nfe
