/*
 * Turns loosely typed text and noisy doubles into the strict forms the service stores and prints.
 * Document checks strip the text to its digits, recompute both check digits and compare them with
 * the typed ones. Decimal rounding scales by a power of ten, removes binary noise and only then
 * decides on the half, so the order of those steps matters. File names pass through accent removal
 * before other characters are replaced. The functions keep no state between calls; PastaTemp alone
 * depends on the process environment.
 */
#include "foundation/CamposFixos.h"
#include "foundation/UFuncoes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/CheckDigit.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace quenzo {

namespace {

bool ehDigito(char c) { return c >= '0' && c <= '9'; }
int valorDigito(char c) { return c - '0'; }

// Check digit 11 - (sum mod 11) with weights 2..pesoMaximo from the right, 0 when the remainder is
// 0 or 1.
int digitoModulo11(std::string_view digitos, int pesoMaximo) {
    const int v = platform::checkDigitValue(digitos, {.lastWeight = pesoMaximo});
    return v >= 10 ? 0 : v;
}

// Writes the value with 15 significant digits and reads it back, as the system's float-to-text
// conversion does: 267.49999999999997 becomes 267.5.
double semRuido(double valor) {
    if (!std::isfinite(valor)) return valor;
    std::array<char, 64> texto{};
    // Fifteen digits with sign and exponent fit easily in 64 characters, and lido starts as valor,
    // so a failed read would return the input unchanged.
    auto escrito = std::to_chars(texto.data(), texto.data() + texto.size(), valor, std::chars_format::general, 15);
    double lido = valor;
    std::from_chars(texto.data(), escrito.ptr, lido);
    return lido;
}

// Exact in a double up to 10^22; a note rounds tens of fields an item, so the usual places come from
// the table rather than from pow, which gives the same values.
double potenciaDez(std::int32_t casas) {
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                                            1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
    // Places outside 0 to 20 go to pow; a negative count gives a fraction, so Arredondar(-2, 1234)
    // scales to 12.34 and returns 1200.
    if (casas >= 0 && casas < static_cast<std::int32_t>(std::size(kPotencias))) return kPotencias[casas];
    return std::pow(10.0, casas);
}

bool digitoRepetido(std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [&](char c) { return c == d.front(); });
}

}  // namespace

bool ValidarCPF(std::string_view texto) {
    const std::string d = SomenteNumeros(texto);
    if (d.size() != 11 || digitoRepetido(d)) return false;
    // Weights 10 down to 2 from the left for the first digit, 11 down to 2 for the second.
    const int dv1 = digitoModulo11(std::string_view(d).substr(0, 9), 10);
    // The second sum runs over the computed first digit, not the typed one; both must match
    // anyway. For 123456789 the first sum is 210, remainder 1, so the digit is 0; 1234567890 then
    // sums to 255, remainder 2, so the second is 9.
    const int dv2 = digitoModulo11(d.substr(0, 9) + std::to_string(dv1), 11);
    return dv1 == valorDigito(d[9]) && dv2 == valorDigito(d[10]);
}

bool ValidarCNPJ(std::string_view texto) {
    const std::string d = SomenteNumeros(texto);
    if (d.size() != 14 || digitoRepetido(d)) return false;
    // Weights 2 to 9 from the right, then 2 again, for either digit.
    const int dv1 = digitoModulo11(std::string_view(d).substr(0, 12), 9);
    const int dv2 = digitoModulo11(d.substr(0, 12) + std::to_string(dv1), 9);
    return dv1 == valorDigito(d[12]) && dv2 == valorDigito(d[13]);
}

std::string SomenteNumeros(std::string_view texto, bool pLetras) {
    std::string r;
    // Works byte by byte: accented letters in UTF-8 have no byte in these ranges, so they drop out
    // whole, and lower-case letters are dropped rather than raised.
    for (char c : texto)
        if (ehDigito(c) || (pLetras && c >= 'A' && c <= 'Z')) r += c;
    return r;
}

bool ValidarNumeros(std::string_view texto) {
    return !texto.empty() && std::all_of(texto.begin(), texto.end(), ehDigito);
}

std::string SomenteNumerosVirgula(std::string_view texto) {
    std::string r;
    bool virgula = false;
    // Later commas vanish but their digits stay: "1.234,56,7" gives "1234,567".
    for (char c : texto) {
        if (ehDigito(c)) {
            r += c;
        } else if (c == ',' && !virgula) {
            r += c;
            virgula = true;
        }
    }
    return r;
}

// Separators are dropped, not interpreted, so "1.234,56" reads as 123456.
double StrToFloatNumeros(std::string_view texto) {
    const std::string d = SomenteNumeros(texto);
    if (d.empty()) return 0;
    double valor = 0;
    std::from_chars(d.data(), d.data() + d.size(), valor);
    return valor;
}

std::string MascaraCPFCNPJ(std::string_view texto, std::string_view pTipo, bool pNumerico) {
    const bool cnpj = pTipo == "J";
    std::string d = SomenteNumeros(texto);
    if (pNumerico) {
        if (d.empty()) return {};
        const std::size_t tamanho = cnpj ? 14 : 11;
        d = NDigitado(d, static_cast<int>(tamanho));
    }
    std::string r;
    // Each separator follows the digit that completes its group, so a short text can end in one:
    // "123" gives "123." as a CPF. Digits beyond the last group are copied on without separators.
    for (std::size_t i = 0; i < d.size(); ++i) {
        r += d[i];
        const std::size_t n = i + 1;
        if (cnpj) {
            if (n == 2 || n == 5) r += '.';
            else if (n == 8) r += '/';
            else if (n == 12) r += '-';
        } else {
            if (n == 3 || n == 6) r += '.';
            else if (n == 9) r += '-';
        }
    }
    return r;
}

double ArredondarABNT(std::int32_t casas, double valor) {
    const double p = potenciaDez(casas);
    // Works on the absolute value and splits off the tens, so that only the units digit and the
    // decimals are scaled; the sign returns at the end, and never on a zero.
    const double a = std::fabs(valor);
    const double i = std::trunc(a / 10);
    double x = (a / 10 - i) * 10 * p;
    x = std::round(x * 1e9) / 1e9;  // representation noise off
    double k = std::trunc(x);
    const double t = std::trunc((x - k) * 100);
    // t holds the first two digits after the kept places. With two places, 12.345 gives x = 234.5
    // and t = 50; k = 234 is even with nothing after the half, so it stays 12.34. 12.355 gives an
    // odd 235 and rises to 12.36. 12.34505 also has t = 50, but resto is about 0.05, so it is past
    // the half and rises to 12.35.
    if (t > 50) {
        k += 1;
    } else if (t == 50) {
        const bool impar = static_cast<long long>(k) % 2 != 0;
        const double resto = x * 10 - std::trunc(x * 10);
        if (impar || resto > 0.00001) k += 1;
    }
    const double r = i * 10 + k / p;
    return valor < 0 && r != 0 ? -r : r;
}

double Arredondar(std::int32_t casas, double valor) {
    const double p = potenciaDez(casas);
    // Without the clean-up 1.005 times 100 is 100.49999999999999 and would round down; it becomes
    // 100.5 and gives 1.01.
    const double v = semRuido(valor * p);
    double i = std::trunc(v);
    const double f = v - i;
    if (f >= 0.5) i += 1;
    else if (f <= -0.5) i -= 1;
    const double r = i / p;
    // Turns a negative zero, as from -0.004 at two places, into a plain 0.
    return r == 0 ? 0.0 : r;
}

double TruncarDuasCasas(double valor) {
    // The noise would otherwise cut 1.13 (112.99999999999999 cents) to 1.12.
    const double r = std::trunc(semRuido(valor * 100)) / 100;
    return r == 0 ? 0.0 : r;
}

void MsgErro(const std::string& mensagem) { throw platform::Exception(mensagem); }
void MsgAviso(const std::string& mensagem) { throw platform::Exception(mensagem); }
bool MsgConfirmacao(const std::string&, const std::string&) { return true; }

std::string TextoAparado(std::string_view texto) { return platform::text::trim(texto); }
bool TextoVazio(std::string_view texto) { return TextoAparado(texto).empty(); }

std::string PreencherTexto(std::string_view texto, std::int32_t pTamanho, bool pEsquerda, char pCaracter) {
    return Encaixar(texto, pTamanho, !pEsquerda, pCaracter, Excesso::inicio);
}

std::string ZerosEsquerda(std::string_view texto, std::int32_t pTamanho) { return NMinimo(texto, pTamanho); }

std::string Modulo11(std::string_view numero, std::int32_t pPesoMaximo, bool pSoDigito) {
    std::string n(numero);
    for (char c : n)
        if (!ehDigito(c)) throw platform::Exception("Número inválido para o módulo 11: " + n);
    // A top weight below 2 leaves every weight 2.
    const platform::CheckDigitRule regra{.lastWeight = pPesoMaximo < 2 ? 2 : pPesoMaximo};
    // With the digit appended, "6" weighs 12 and leaves remainder 1, so it becomes "7", which
    // weighs 14, leaves 3 and returns "78". With pSoDigito the same "6" returns "0" at once and
    // the number is never altered.
    for (;;) {
        const int resto = platform::checkDigitRemainder(n, regra);
        if (pSoDigito) return resto < 2 ? "0" : std::to_string(11 - resto);
        if (resto == 0) return n + "0";
        if (resto >= 2) return n + std::to_string(11 - resto);
        // Remainder 1 has no digit: the number itself moves on and is checked again.
        // Raising the last digit changes the remainder, so this ends.
        if (n.empty()) return "0";
        // The last digit has weight 2, so a step up adds 2 and turns remainder 1 into 3, while 9
        // to 0 takes off 18 and leaves 5. The next pass therefore always finds a digit; no carry
        // goes to the digit before.
        n.back() = n.back() == '9' ? '0' : static_cast<char>(n.back() + 1);
    }
}

std::string RemoverAcentos(std::string_view texto) {
    static constexpr std::u32string_view kDe = U"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ";
    // Paired with kDe by position: both must keep the same length and order, or letters are
    // swapped for the wrong ones.
    static constexpr std::u32string_view kPara = U"aaeouaoaeioucuAAEOUAOAEIOUCU";
    std::u32string cps = platform::text::toCodePoints(texto);
    bool mudou = false;
    for (char32_t& c : cps) {
        if (auto pos = kDe.find(c); pos != std::u32string_view::npos) {
            c = kPara[pos];
            mudou = true;
        }
    }
    // A text without listed letters returns its own bytes instead of being encoded again.
    return mudou ? platform::text::fromCodePoints(cps) : std::string(texto);
}

std::string NomeArquivoURL(std::string_view texto) {
    const std::string semAcentos = RemoverAcentos(texto);
    std::string nome;
    nome.reserve(semAcentos.size());
    // decodeUtf8At moves i past the character it reads, which is why the loop has no step. One
    // character gives one "_", however many bytes it has: "nº 5.pdf" becomes "n__5.pdf". Different
    // texts can meet in one name, as "a b" and "a#b" do.
    for (std::size_t i = 0; i < semAcentos.size();) {
        const char32_t c = platform::text::decodeUtf8At(semAcentos, i);
        const bool seguro = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_';
        nome += seguro ? static_cast<char>(c) : '_';
    }
    return nome;
}

std::string PastaTemp() {
    const char* env = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so back() below always has a character to read. The folder
    // is neither checked nor created.
    std::string pasta = env && *env ? env : "/tmp";
    if (pasta.back() != '/') pasta += '/';
    return pasta;
}

}  // namespace quenzo
