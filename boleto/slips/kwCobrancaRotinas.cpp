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

using platform::text::decodeUtf8At;

// Day number of 1997-10-07, the base of the due-date factor.
constexpr std::int64_t kBaseFator = 35710;

bool Permitido(char32_t c) {
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    static constexpr std::u32string_view kSinais = U"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";
    return kSinais.find(c) != std::u32string_view::npos;
}

char Substituto(char32_t c) {
    if (c >= 192 && c <= 196) return 'A';
    if (c == 199) return 'C';
    if (c >= 200 && c <= 203) return 'E';
    if (c >= 204 && c <= 207) return 'I';
    if (c == 209) return 'N';
    if (c >= 210 && c <= 214) return 'O';
    if (c >= 217 && c <= 220) return 'U';
    return ' ';
}

// The text cut or filled to the width in characters: filled on the right (aDireita) or on the
// left; a longer text keeps its first characters (cortarNoFim) or its last ones. The one fitting of
// every fixed-width field.
std::string Encaixar(std::string_view s, std::int32_t largura, bool aDireita, char fill, bool cortarNoFim) {
    const std::size_t tamanho = largura > 0 ? static_cast<std::size_t>(largura) : 0;
    const std::size_t n = platform::text::length(s);
    if (n >= tamanho) {
        if (cortarNoFim) return platform::text::leftChars(s, tamanho);
        std::size_t inicio = 0;
        for (std::size_t pular = n - tamanho; pular > 0; --pular) decodeUtf8At(s, inicio);
        return std::string(s.substr(inicio));
    }
    return aDireita ? std::string(s) + std::string(tamanho - n, fill) : std::string(tamanho - n, fill) + std::string(s);
}

}  // namespace

std::string CalcularFatorVencimento(platform::Timestamp Data) {
    // Day count of the platform's date type, truncated toward zero.
    const double dias = platform::toPascalDateTime(Data);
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

std::string CalcularModulo10(std::string_view Valor) {
    return platform::checkDigit(Valor, {.modulus = 10, .firstWeight = 2, .lastWeight = 1, .sumProductDigits = true});
}

std::string CalcularModulo11(std::string_view Valor, std::int32_t Base, bool Resto) {
    const platform::CheckDigitRule regra{.lastWeight = Base < 3 ? 2 : Base};
    if (Resto) return std::to_string(platform::checkDigitRemainder(Valor, regra));
    return platform::checkDigit(Valor, regra);
}

std::string CalcularModulo11X(std::string_view Valor) {
    return platform::checkDigit(Valor, {.firstWeight = 9, .lastWeight = 2, .complement = false, .whenTen = "X"});
}

std::string FormatarCampo(std::string_view Texto, std::int32_t Tamanho, bool ADireita, char Preenchimento) {
    const bool preenchimentoValido = (Preenchimento >= '0' && Preenchimento <= '9') ||
                                     (Preenchimento >= 'a' && Preenchimento <= 'z') ||
                                     (Preenchimento >= 'A' && Preenchimento <= 'Z');
    const char fill = preenchimentoValido ? Preenchimento : ' ';

    const std::string aparado = platform::text::trim(platform::text::upper(Texto));
    std::string s;
    s.reserve(aparado.size());
    for (std::size_t i = 0; i < aparado.size();) {
        const char32_t c = decodeUtf8At(aparado, i);
        s += Permitido(c) ? static_cast<char>(c) : Substituto(c);
    }

    std::string r = Encaixar(s, Tamanho, ADireita, fill, ADireita);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string N(std::string_view texto, int largura) { return FormatarCampo(texto, largura, false, '0'); }
std::string N(std::int64_t numero, int largura) { return N(std::to_string(numero), largura); }
std::string A(std::string_view texto, int largura) { return FormatarCampo(texto, largura, true, ' '); }
std::string Z(std::string_view texto, int largura) { return FormatarCampo(texto, largura, true, '0'); }
std::string R(std::string_view texto, int largura) { return FormatarCampo(texto, largura, false, ' '); }
std::string NDigitado(std::string_view texto, int largura) {
    return Encaixar(platform::text::trim(texto), largura, false, '0', true);
}
std::string NDigitado(std::int64_t numero, int largura) { return NDigitado(std::to_string(numero), largura); }
std::string ADigitado(std::string_view texto, int largura) { return Encaixar(texto, largura, true, ' ', true); }
std::string RDigitado(std::string_view texto, int largura) { return Encaixar(texto, largura, false, ' ', true); }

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
        if (c == '\\' && i + 1 < mascara.size()) posicoes.push_back({true, mascara[++i]});
        else if (c == '>' || c == '<') continue;
        else if (std::string_view("09#LlAaCc").find(c) != std::string_view::npos) posicoes.push_back({false, c});
        else posicoes.push_back({true, c});
    }
    const auto lugares = static_cast<std::size_t>(
        std::count_if(posicoes.begin(), posicoes.end(), [](const Posicao& p) { return !p.literal; }));

    // Value characters aligned to the placeholders from the chosen end.
    std::string valor(Valor);
    if (valor.size() > lugares) valor = daDireita ? valor.substr(valor.size() - lugares) : valor.substr(0, lugares);
    const std::size_t faltam = lugares - valor.size();
    std::string alinhado = daDireita ? std::string(faltam, branco) + valor : valor + std::string(faltam, branco);

    std::string r;
    std::size_t j = 0;
    for (const Posicao& p : posicoes) r += p.literal ? p.c : alinhado[j++];
    return r;
}

std::string FormatarCPFCNPJ(std::string_view Numero, std::string_view Tipo, bool Completo) {
    return quenzo::MascaraCPFCNPJ(Numero, Tipo, Completo);
}

}  // namespace boleto
