/*
 * Turns raw slip values into the strings a boleto needs: the due-date factor, filtered text, check
 * digits and masked numbers. The functions keep no shared state and do not call one another, so
 * they can be used in any order. Weighted sums are left to the platform's check-digit routine, and
 * each modulo function only chooses the rule passed to it. Mask handling is the one algorithm
 * worked out in full here.
 */
#include "boleto/slips/kwCobrancaRotinas.h"

#include "platform/core/CheckDigit.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace boleto {

namespace {

// Day number of 1997-10-07, the base of the due-date factor.
constexpr std::int64_t kBaseFator = 35710;

}  // namespace

std::string CalcularFatorVencimento(platform::Timestamp Data) {
    // Day count of the platform's date type, truncated toward zero.
    const double dias = platform::toPascalDateTime(Data);
    // Factors past 9999 restart at 1000, so day 9999 (2025-02-21) gives "9999" and the next day
    // gives "1000". The result is not padded with zeros.
    std::int64_t n = static_cast<std::int64_t>(dias - static_cast<double>(kBaseFator));
    while (n > 9999) n -= 9000;
    return std::to_string(n);
}

std::string ExtrairAlfanumericos(std::string_view Texto) {
    std::string r;
    for (char c : Texto)
        if (c >= '0' && c <= 'Z') r += c;
    return r;
}

std::string ExtrairDigitos(std::string_view Texto) { return quenzo::SomenteNumeros(Texto); }

// Weights alternate 2 and 1, and a two-digit product counts as the sum of its digits: 7 x 2 = 14
// adds 5.
std::string CalcularModulo10(std::string_view Valor) {
    return platform::checkDigit(Valor, {.modulus = 10, .firstWeight = 2, .lastWeight = 1, .sumProductDigits = true});
}

// Base is the last weight of the cycle, and anything below 3 is taken as 2. With Resto the bare
// remainder comes back as decimal text instead of a check digit.
std::string CalcularModulo11(std::string_view Valor, std::int32_t Base, bool Resto) {
    const platform::CheckDigitRule regra{.lastWeight = Base < 3 ? 2 : Base};
    if (Resto) return std::to_string(platform::checkDigitRemainder(Valor, regra));
    return platform::checkDigit(Valor, regra);
}

// Weights run from 9 down to 2 and the remainder itself is the digit, not its complement; 10
// becomes "X".
std::string CalcularModulo11X(std::string_view Valor) {
    return platform::checkDigit(Valor, {.firstWeight = 9, .lastWeight = 2, .complement = false, .whenTen = "X"});
}

// A leading '!' fills the placeholders from the right. With value "123", "!99/99;0;_" gives
// "_1/23", while "99/99;0;_" gives "12/3_". Characters are not checked against the kind of
// placeholder they land in.
std::string AplicarMascara(std::string_view Mascara, std::string_view Valor) {
    // The mask's first section; the third gives the character of a missing position.
    const std::size_t fimMascara = Mascara.find(';');
    std::string_view mascara = Mascara.substr(0, fimMascara);
    char branco = ' ';
    if (fimMascara != std::string_view::npos) {
        const std::size_t segunda = Mascara.find(';', fimMascara + 1);
        if (segunda != std::string_view::npos && segunda + 1 < Mascara.size()) branco = Mascara[segunda + 1];
    }
    const bool daDireita = !mascara.empty() && mascara.front() == '!';
    if (daDireita) mascara.remove_prefix(1);

    // Positions: a placeholder takes one character of the value, a literal is copied.
    struct Posicao {
        bool literal;
        char c;
    };
    std::vector<Posicao> posicoes;
    for (std::size_t i = 0; i < mascara.size(); ++i) {
        const char c = mascara[i];
        // A backslash makes the next character a literal, even a placeholder one; as the mask's
        // last character it stands for itself.
        if (c == '\\' && i + 1 < mascara.size()) posicoes.push_back({true, mascara[++i]});
        else if (c == '>' || c == '<') continue;
        else if (std::string_view("09#LlAaCc").find(c) != std::string_view::npos) posicoes.push_back({false, c});
        else posicoes.push_back({true, c});
    }
    const auto lugares = static_cast<std::size_t>(
        std::count_if(posicoes.begin(), posicoes.end(), [](const Posicao& p) { return !p.literal; }));

    // Value characters aligned to the placeholders from the chosen end.
    std::string valor(Valor);
    // Excess characters are dropped from the end opposite the alignment: "123" in two places keeps
    // "23" with '!' and "12" without.
    if (valor.size() > lugares) valor = daDireita ? valor.substr(valor.size() - lugares) : valor.substr(0, lugares);
    const std::size_t faltam = lugares - valor.size();
    std::string alinhado = daDireita ? std::string(faltam, branco) + valor : valor + std::string(faltam, branco);

    std::string r;
    std::size_t j = 0;
    // The aligned text has exactly one character per placeholder, which keeps j within bounds.
    for (const Posicao& p : posicoes) r += p.literal ? p.c : alinhado[j++];
    return r;
}

std::string FormatarCPFCNPJ(std::string_view Numero, std::string_view Tipo, bool Completo) {
    return quenzo::MascaraCPFCNPJ(Numero, Tipo, Completo);
}

}  // namespace boleto
