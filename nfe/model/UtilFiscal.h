#pragma once
// Fiscal identifiers and their checks: state (UF) letters and codes, the 44-digit access key,
// the key's random code cNF, CNPJ, CPF, state registration, GTIN, municipality, country and
// service-list codes, and a few text helpers. Pure routines: none keeps state, none throws
// (the checks answer false, the UF routines 0 or "").
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/UFuncoes.h"

namespace nfe {

// UF letters (compared exactly, upper case) to the IBGE code; 0 for "EX" and for unknown letters.
int UFToCodigo(std::string_view uf);
// The letters of an IBGE code ("DF" for 90 and 91); "" when ValidarCodigoUF rejects it.
std::string CodigoParaUF(int codigo);
bool ValidarCodigoUF(int codigo);     // the 27 codes, 90 and 91
bool ValidarUF(std::string_view uf);  // the 27 letters and "EX"

// Access key: cUF 1-2, YYMM 3-6, CNPJ 7-20 (CPF 10-20), model 21-22, series 23-25, number 26-34,
// tpEmis 35, cNF 36-43, check digit 44 (model 59: series 23-31, no tpEmis, code 38-43; model 66:
// code 37-43). Each routine keeps only the digits of its argument unless said otherwise.
//
// Check digit of the first 43 digits (weights 2..9 from the right, modulus 11, 0 for a
// remainder of 0 or 1); true when there are exactly 43 digits.
bool GerarDigitoChaveAcesso(int& digito, std::string_view chaveSemDigito);
// 44 digits, right check digit, state code, year and month, and a valid CNPJ or CPF.
bool ValidarChaveAcesso(std::string_view chave);
int ExtrairUFChaveAcesso(std::string_view chave);
std::string ExtrairModeloChaveAcesso(std::string_view chave);  // characters 21-22 unfiltered
std::string ExtrairCNPJCPFChaveAcesso(std::string_view chave);
int ExtrairSerieChaveAcesso(std::string_view chave);
int ExtrairCodigoChaveAcesso(std::string_view chave);
int ExtrairTipoEmissaoChaveAcesso(std::string_view chave);
int ExtrairDigitoChaveAcesso(std::string_view chave);
bool ValidarAAMM(std::string_view aamm);  // four digits, month 01-12
// cNF must differ from nNF and from the 20 forbidden sequences of its length (7 or 8).
bool ValidarCodigoNumerico(std::int64_t cNF, std::int64_t nNF, int tamanho);

// Documents (punctuation allowed; sequences of one repeated digit are not valid numbers).
using quenzo::ValidarCNPJ;
using quenzo::ValidarCPF;
bool ValidarCNPJouCPF(std::string_view documento);  // CNPJ when more than 11 digits, else CPF
// State registration by the published rules of each state; "ISENTO" is valid; false for a UF
// that is not one of the 27 states.
bool ValidarIE(std::string_view ie, std::string_view uf);
// GTIN-8, -12, -13 or -14 with a right check digit.
bool ValidarGTIN(std::string_view gtin);
// The GS1 prefix is one that identifies trade items: not restricted circulation (020-029,
// 040-049, 200-299), coupons and refund receipts (050-059, 980-999).
bool ValidarPrefixoGTIN(std::string_view gtin);

// Municipality code: in the IBGE table (some real codes break the check digit), 9999999
// (abroad), or a 7-digit code with a valid state and a right check digit.
bool ValidarCodigoMunicipio(int codigo);
// 1 when the country code is in the list, 0 when it is not but its check digit is right, -1
// otherwise. The NF-e writer accepts only 1.
int ValidarCodigoPais(int codigo);
bool ValidarItemListaServico(int codigo);  // federal ISS service list, without the dot
// Model of a referenced paper invoice: 1 or 2 from layout 4.00 on, only 1 before.
bool ValidarModRefNF(int modelo, double versao);
using quenzo::ValidarNumeros;  // not empty and only "0".."9"

// Helpers.
std::string SomenteDigitos(std::string_view texto);
// Decimal value with zeros in front, cut to its last `largura` characters.
std::string IntToStrZeros(std::int64_t valor, int largura);
template <class A, class B>
auto IIfVariant(bool condicao, const A& a, const B& b) {
    return condicao ? a : b;
}
// Trimmed text; when aplicar and all digits, one digit gets "00" and two get "0" in front.
std::string AjustarCodigoTresDigitos(bool aplicar, std::string_view texto);
// Position (from 1) of `sub` in `s` at or after position `desde` (from 1); 0 when absent.
std::size_t PosEx(std::string_view sub, std::string_view s, std::size_t desde = 1);

// Modulus-11 digit with weights 2..9 from the rightmost digit, repeating: 11 - r, 0 when r < 2.
// The rule of the access key and of the drawback and RECOPI numbers. Digits only.
int DigitoModulo11(std::string_view digitos);

}  // namespace nfe
