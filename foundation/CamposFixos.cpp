#include "foundation/CamposFixos.h"

#include "platform/core/Text.h"

namespace quenzo {

namespace {

using platform::text::decodeUtf8At;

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

}  // namespace

std::string Encaixar(std::string_view s, int largura, bool aDireita, char preenchimento, Excesso excesso) {
    const std::size_t tamanho = largura > 0 ? static_cast<std::size_t>(largura) : 0;
    const std::size_t n = platform::text::length(s);
    if (n >= tamanho) {
        if (excesso == Excesso::tudo) return std::string(s);
        if (excesso == Excesso::inicio) return platform::text::leftChars(s, tamanho);
        std::size_t inicio = 0;
        for (std::size_t pular = n - tamanho; pular > 0; --pular) decodeUtf8At(s, inicio);
        return std::string(s.substr(inicio));
    }
    std::string r;
    r.reserve(s.size() + tamanho - n);
    if (!aDireita) r.append(tamanho - n, preenchimento);
    r.append(s);
    if (aDireita) r.append(tamanho - n, preenchimento);
    return r;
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

    std::string r = Encaixar(s, Tamanho, ADireita, fill, ADireita ? Excesso::inicio : Excesso::fim);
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
    return Encaixar(platform::text::trimView(texto), largura, false, '0', Excesso::inicio);
}
std::string NDigitado(std::int64_t numero, int largura) {
    // A number's text is plain ASCII without blanks: its characters are its bytes.
    std::string r = std::to_string(numero);
    const std::size_t tamanho = largura > 0 ? static_cast<std::size_t>(largura) : 0;
    if (r.size() >= tamanho) r.resize(tamanho);
    else r.insert(0, tamanho - r.size(), '0');
    return r;
}
std::string ADigitado(std::string_view texto, int largura) {
    return Encaixar(texto, largura, true, ' ', Excesso::inicio);
}
std::string RDigitado(std::string_view texto, int largura) {
    return Encaixar(texto, largura, false, ' ', Excesso::inicio);
}
std::string NMinimo(std::string_view texto, int largura) { return Encaixar(texto, largura, false, '0', Excesso::tudo); }
std::string NMinimo(std::int64_t numero, int largura) { return NMinimo(std::to_string(numero), largura); }

}  // namespace quenzo
