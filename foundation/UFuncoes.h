#pragma once
// Small general routines shared by every unit of the sales service.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace quenzo {

// TChavePix, the PIX payload record, lives with the PIX routines in foundation/UPix.h.

// A kept value of a call's lookups, or none (nothing kept, or not read yet).
template <class Mapa, class Chave>
const typename Mapa::mapped_type* Lembrado(Mapa* pMapa, const Chave& pChave) {
    if (!pMapa) return nullptr;
    const auto it = pMapa->find(pChave);
    return it == pMapa->end() ? nullptr : &it->second;
}

// Check digits of a CPF / CNPJ, the one check of every document; any text that does not hold exactly
// 11 / 14 digits is false, and so is a number of one repeated digit (000.000.000-00), whose check
// digits match but which the tax authority and the banks never issue.
bool ValidarCPF(std::string_view texto);
bool ValidarCNPJ(std::string_view texto);

// Digits 0-9 only; with pLetras also the upper-case letters A-Z.
std::string SomenteNumeros(std::string_view texto, bool pLetras = false);
// Not empty and only "0".."9".
bool ValidarNumeros(std::string_view texto);
// Digits and the first comma.
std::string SomenteNumerosVirgula(std::string_view texto);
// The number made of the text's digits; 0 when there are none.
double StrToFloatNumeros(std::string_view texto);

// Display form of a CPF or a CNPJ (pTipo "J"). In numeric mode the first 11/14 digits are read as a
// number and written with leading zeros; otherwise the separators go in while copying the digits.
std::string MascaraCPFCNPJ(std::string_view texto, std::string_view pTipo, bool pNumerico);

// ABNT NBR 5891 rounding (an exact half rises only after an odd digit).
double ArredondarABNT(std::int32_t casas, double valor);
// Half away from zero.
double Arredondar(std::int32_t casas, double valor);
// Both take (decimals, value): a swapped call would silently convert, so it does not compile.
double ArredondarABNT(double, std::int32_t) = delete;
double Arredondar(double, std::int32_t) = delete;
// Towards zero at the second decimal.
double TruncarDuasCasas(double valor);

// The server has no one to show a message to: both report by failing with platform::Exception.
[[noreturn]] void MsgErro(const std::string& mensagem);
[[noreturn]] void MsgAviso(const std::string& mensagem);
// Server code takes the "yes" path of every question.
bool MsgConfirmacao(const std::string& mensagem, const std::string& titulo = {});

inline bool InteiroVazio(std::int64_t valor) { return valor == 0; }
// Without leading and trailing blanks and control characters.
std::string TextoAparado(std::string_view texto);
bool TextoVazio(std::string_view texto);

// Cuts to pTamanho characters, then pads with pCaracter on the left (pEsquerda) or right.
std::string PreencherTexto(std::string_view texto, std::int32_t pTamanho, bool pEsquerda, char pCaracter);
// "0" on the left up to pTamanho characters; a longer text stays as it is.
std::string ZerosEsquerda(std::string_view texto, std::int32_t pTamanho);

// Modulo-11 check digit with weights 2..pPesoMaximo from the right. pSoDigito gives the digit alone;
// otherwise the number followed by its digit (a remainder of 1 moves the number's last digit on).
// A character other than a digit fails with platform::Exception.
std::string Modulo11(std::string_view numero, std::int32_t pPesoMaximo, bool pSoDigito);

// State registration (inscrição estadual) check digits for the state code pUF. "ISENTO" is valid;
// a state code outside the 27 states is not checked (true).
bool ValidarInscricaoEstadual(std::string_view pInscricao, std::string_view pUF);

// "àâêôûãõáéíóúçü" and their capitals lose their accents; everything else stays.
std::string RemoverAcentos(std::string_view texto);

// A text as a file name that a device puts into a URL as it stands: accents dropped (RemoverAcentos),
// then every character other than an ASCII letter, a digit, "-", "." and "_" made "_" (blanks, "#",
// "%", "&", "'", "/", "\\" and any other). The name on disk and the one answered are this one.
std::string NomeArquivoURL(std::string_view texto);

// The system's temporary folder (TMPDIR, else /tmp), ending with "/".
std::string PastaTemp();

// The first value when pCondicao is set, else the second, in the type both convert to.
template <typename A, typename B>
std::common_type_t<std::decay_t<const A>, std::decay_t<const B>> IfThenVariant(bool pCondicao, const A& pPrimeiro,
                                                                               const B& pSegundo) {
    if (pCondicao) return pPrimeiro;
    return pSegundo;
}

}  // namespace quenzo
