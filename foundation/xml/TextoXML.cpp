/*
 * Turns field texts into what may stand in an XML document, and turns text taken from a document
 * back into plain values. A field being written goes through AcrescentarTextoCampo, where
 * characters are cleaned, then escaped, then blanks collapsed and line breaks replaced, each step
 * working on the result of the one before. Ready-made XML and tag texts take another path,
 * Normalizar, which mends references, brackets and control characters. Reading goes through
 * DecodificarTextoXML, which shares with Normalizar the test of what counts as a reference. No
 * state is kept between calls, and the shortcuts for plain texts must give the same result as the
 * long way.
 */
#include "foundation/xml/TextoXML.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/core/Text.h"

namespace nfe {

namespace {

// One marker serves two failures: a broken UTF-8 sequence in the text, and a numeric reference
// that names no character (CodigoDaReferencia).
constexpr char32_t kInvalido = platform::text::kBrokenUtf8;

// Moves i past what it decoded. The loops that call it have no other step for i, so they end only
// if it also advances over broken bytes.
char32_t ProximoCodigo(std::string_view s, std::size_t& i) { return platform::text::decodeUtf8At(s, i); }
void AcrescentarUtf8(std::string& out, char32_t cp) { platform::text::appendCodePoint(out, cp); }

// Base letters of U+00C0..U+00FF ("" where there is none: the multiplication and division signs).
constexpr std::array<std::string_view, 64> kLatin1 = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E",  "E", "E", "I", "I", "I", "I", "D",  "N", "O",  "O", "O", "O",
    "O", "",  "O", "U", "U", "U", "U",  "Y", "TH", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",
    "i", "i", "i", "i", "d", "n", "o",  "o", "o",  "o",  "o", "",  "o", "u", "u", "u", "u",  "y", "th", "y",
};

// Base letters of U+0100..U+017F.
constexpr std::array<std::string_view, 128> kLatinA = {
    "A", "a", "A", "a", "A", "a", "C",  "c",  "C", "c", "C", "c", "C", "c", "D", "d", "D",  "d",  "E", "e", "E", "e",
    "E", "e", "E", "e", "E", "e", "G",  "g",  "G", "g", "G", "g", "G", "g", "H", "h", "H",  "h",  "I", "i", "I", "i",
    "I", "i", "I", "i", "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l",  "L",  "l", "L", "l", "L",
    "l", "N", "n", "N", "n", "N", "n",  "n",  "N", "n", "O", "o", "O", "o", "O", "o", "OE", "oe", "R", "r", "R", "r",
    "R", "r", "S", "s", "S", "s", "S",  "s",  "S", "s", "T", "t", "T", "t", "T", "t", "U",  "u",  "U", "u", "U", "u",
    "U", "u", "U", "u", "U", "u", "W",  "w",  "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z",  "s",
};

// The base letters of an accented letter; "" when it is not one.
std::string_view BaseLatina(char32_t cp) {
    // The index is the distance from the start of the block: "ç" is U+00E7, so 0xE7 - 0xC0 = 39
    // gives "c". The range tests keep the index inside the 64 and 128 entries.
    if (cp >= 0xC0 && cp <= 0xFF) return kLatin1[cp - 0xC0];
    if (cp >= 0x100 && cp <= 0x17F) return kLatinA[cp - 0x100];
    return {};
}

// ASCII forms of the signs of the Windows code page that the schemas' text type cannot hold.
std::string_view FormaASCII(char32_t cp) {
    switch (cp) {
        case 0x20AC: return "EUR";
        case 0x201A: return ",";
        case 0x0192: return "f";
        case 0x201E:
        case 0x201C:
        case 0x201D: return "\"";
        case 0x2026: return "...";
        case 0x2020:
        case 0x2021: return "+";
        case 0x02C6: return "^";
        case 0x2030: return "%";
        case 0x2039: return "<";
        case 0x203A: return ">";
        case 0x2018:
        case 0x2019: return "'";
        case 0x2022:
        case 0x2013:
        case 0x2014: return "-";
        case 0x02DC: return "~";
        case 0x2122: return "TM";
        default: return {};
    }
}

// Tab, line feed and carriage return are the controls below U+0020 that XML 1.0 admits. Codes from
// U+0020 up pass, U+007F among them.
bool ControleProibido(char32_t cp) { return cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r'; }

// Steps 1 and 2 of the text treatment.
std::string LimparCaracteres(std::string_view texto, bool retirarAcentos) {
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        // Printable ASCII stays as it is in both forms: taken a run at a time.
        std::size_t fim = i;
        while (fim < texto.size() && texto[fim] >= 0x20 && texto[fim] < 0x7F) ++fim;
        if (fim > i) {
            out.append(texto.substr(i, fim - i));
            i = fim;
            continue;
        }
        char32_t cp = ProximoCodigo(texto, i);
        if (cp == kInvalido) {
            out += '?';
            continue;
        }
        if (ControleProibido(cp)) continue;
        // Line breaks survive in both forms because AcrescentarTextoCampo replaces them later and
        // has to find them.
        if (cp == '\n' || cp == '\r') {
            out += static_cast<char>(cp);
            continue;
        }
        if (cp == '\t') {
            out += ' ';
            continue;
        }
        std::string_view base = BaseLatina(cp);
        // This form does not consult FormaASCII: the euro sign becomes a blank here, not "EUR".
        if (retirarAcentos) {
            if (!base.empty()) out += base;
            else out += cp >= 0x20 && cp < 0x7F ? static_cast<char>(cp) : ' ';
            continue;
        }
        // The order of the tests decides. "é" (U+00E9) has a base letter but is kept, since
        // Latin-1 from U+00A0 up is taken first; "ő" (U+0151) falls to its base "o", the euro sign
        // to "EUR", and a Greek letter to "?".
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) AcrescentarUtf8(out, cp);
        else if (!base.empty()) out += base;
        else if (std::string_view ascii = FormaASCII(cp); !ascii.empty()) out += ascii;
        else out += '?';
    }
    return out;
}

// Length of the character or entity reference at s[i] == '&', 0 when there is none.
std::size_t Referencia(std::string_view s, std::size_t i) {
    std::size_t fim = s.find(';', i);
    // The limit keeps a stray "&" from pairing with a distant semicolon: the body may have at most
    // 11 characters. For "&#x20AC;" fim - i is 7 and the result 8, both ends counted.
    if (fim == std::string_view::npos || fim - i > 12) return 0;
    std::string_view nome = s.substr(i + 1, fim - i - 1);
    if (nome == "amp" || nome == "lt" || nome == "gt" || nome == "quot" || nome == "apos") return fim - i + 1;
    if (nome.size() < 2 || nome[0] != '#') return 0;
    // Only a small x marks hexadecimal, so "&#X41;" fails the digit test below and is no
    // reference.
    bool hex = nome[1] == 'x';
    std::string_view digitos = nome.substr(hex ? 2 : 1);
    if (digitos.empty()) return 0;
    // Only the form is tested, not the number: "&#0;" counts as a reference here, and
    // CodigoDaReferencia decides whether it names a character.
    for (char c : digitos) {
        bool ok = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!ok) return 0;
    }
    return fim - i + 1;
}

// The code point of a numeric reference body ("#123", "#x1F"), kInvalido when it names no character.
char32_t CodigoDaReferencia(std::string_view nome) {
    bool hex = nome.size() > 1 && nome[1] == 'x';
    std::string_view digitos = nome.substr(hex ? 2 : 1);
    // Eight digits cannot overflow v: FFFFFFFF is exactly the 32-bit maximum and decimal 99999999
    // lies below it. A ninth digit is refused even when it is a leading zero.
    if (digitos.empty() || digitos.size() > 8) return kInvalido;
    std::uint32_t v = 0;
    for (char c : digitos) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return kInvalido;
        // For "#x20AC" v goes 2, 32, 522, 8364, which is U+20AC.
        v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    // The character range of XML 1.0: the surrogates D800 to DFFF, FFFE, FFFF and the other
    // controls below 0x20 are left out.
    bool valido = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
                  (v >= 0x10000 && v <= 0x10FFFF);
    return valido ? static_cast<char32_t>(v) : kInvalido;
}

// The pass behind both EscaparAtributos (atributos true) and EscaparConteudoBruto. A reference
// already in the text is kept: "&amp;" stays "&amp;", where EscaparXML would make it "&amp;amp;".
std::string Normalizar(std::string_view texto, bool atributos) {
    std::string out;
    out.reserve(texto.size() + 8);
    // The quote that opened the current attribute value, 0 outside one. Only the same quote closes
    // it, so the apostrophe in a="it's" is plain text.
    char aspa = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        // A CDATA section of ready-made content (the old QR-code form) is already literal text.
        if (!atributos && c == '<' && texto.compare(i, 9, "<![CDATA[") == 0) {
            // The search starts after the 9 characters of the opening mark. A section without a
            // closing mark runs to the end of the text.
            std::size_t fim = texto.find("]]>", i + 9);
            std::size_t ate = fim == std::string_view::npos ? texto.size() : fim + 3;
            for (std::size_t k = i; k < ate; ++k)
                if (!ControleProibido(static_cast<unsigned char>(texto[k]))) out += texto[k];
            // The loop adds one, so the next character read is the one at ate.
            i = ate - 1;
            continue;
        }
        if (ControleProibido(static_cast<unsigned char>(c))) continue;
        if (c == '&') {
            // Only the "&" is written here; the rest of a valid reference is copied by the
            // following turns of the loop.
            if (Referencia(texto, i) == 0) out += "&amp;";
            else out += c;
            continue;
        }
        if (atributos) {
            if (aspa == 0 && (c == '"' || c == '\'')) aspa = c;
            else if (c == aspa) aspa = 0;
            else if (aspa != 0 && c == '<') {
                out += "&lt;";
                continue;
            } else if (aspa != 0 && c == '>') {
                out += "&gt;";
                continue;
            }
        }
        out += c;
    }
    return out;
}

void SubstituirTodos(std::string& s, std::string_view de, std::string_view para) {
    // An empty search text would be found at i each time without moving it, and the loop would not
    // end.
    if (de.empty()) return;
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    // The search goes on after the replaced piece in the old text, so para may itself contain de.
    for (std::size_t p; (p = s.find(de, i)) != std::string::npos; i = p + de.size()) {
        out.append(s, i, p - i);
        out += para;
    }
    if (i == 0) return;  // nothing found: the text stays as it is
    out.append(s, i, std::string::npos);
    s = std::move(out);
}

// Most field texts have nothing to escape.
bool PedeEscape(std::string_view texto) {
    // Must name each character that EscaparXML replaces, since EscaparXML returns the text
    // untouched when this gives false.
    return std::any_of(texto.begin(), texto.end(),
                       [](char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '\''; });
}

}  // namespace

std::string MaiusculasASCII(std::string_view texto) {
    std::string r(texto);
    // Each byte keeps its place, so a position found in the result is valid in texto too.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::size_t AcharSemCaixaASCII(std::string_view texto, std::string_view procurado, std::size_t inicio) {
    if (inicio > texto.size()) return std::string_view::npos;
    if (procurado.empty()) return inicio;
    // Without this test the subtraction for ultimo, the last possible start, would wrap around and
    // the loop would read past the end.
    if (procurado.size() > texto.size() - inicio) return std::string_view::npos;
    const auto maiuscula = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    // The places of the first character are found first (the signed notes run to megabytes; the
    // names looked for mostly begin with "<", found by memchr), the rest compared only there.
    const char primeira = maiuscula(procurado[0]);
    const char outra = primeira >= 'A' && primeira <= 'Z' ? static_cast<char>(primeira + 32) : primeira;
    const std::size_t ultimo = texto.size() - procurado.size();
    for (std::size_t i = inicio; i <= ultimo; ++i) {
        // When the first character is no letter, memchr looks through the start positions left, i
        // to ultimo, and i jumps to the hit. Searching "-b" in "-a-B", ultimo is 2: the hit at 0
        // fails on its second character, the one at 2 matches and is returned.
        if (primeira == outra) {
            const void* p = std::memchr(texto.data() + i, primeira, ultimo - i + 1);
            if (!p) return std::string_view::npos;
            i = static_cast<std::size_t>(static_cast<const char*>(p) - texto.data());
        } else if (texto[i] != primeira && texto[i] != outra) {
            continue;
        }
        std::size_t k = 1;
        while (k < procurado.size() && maiuscula(texto[i + k]) == maiuscula(procurado[k])) ++k;
        if (k == procurado.size()) return i;
    }
    return std::string_view::npos;
}

std::string RemoverAcentosLatinos(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        std::size_t inicio = i;
        char32_t cp = ProximoCodigo(texto, i);
        // Broken bytes have no base letter and are copied as they stand, whereas LimparCaracteres
        // writes "?" for them.
        std::string_view base = cp == kInvalido ? std::string_view{} : BaseLatina(cp);
        if (!base.empty()) out += base;
        else out.append(texto.substr(inicio, i - inicio));
    }
    return out;
}

std::string EscaparXML(std::string_view texto) {
    if (!PedeEscape(texto)) return std::string(texto);
    std::string out;
    out.reserve(texto.size() + 8);
    for (char c : texto) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string TratarTextoCampo(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             std::string_view quebraLinha, bool substituirQuebras) {
    std::string s;
    AcrescentarTextoCampo(s, retirarEspacos, texto, retirarAcentos, quebraLinha, substituirQuebras);
    return s;
}

void AcrescentarTextoCampo(std::string& destino, bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                           std::string_view quebraLinha, bool substituirQuebras) {
    // Most fields are printable ASCII with nothing to escape, map or collapse: only trimmed.
    bool simples = true;
    for (std::size_t i = 0; i < texto.size() && simples; ++i) {
        const char c = texto[i];
        // May stay true only for texts that the long way would merely trim. Tabs and line breaks
        // lie below 0x20 and so take the long way, as does a double blank when blanks are to be
        // collapsed.
        simples = c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'' &&
                  !(retirarEspacos && c == ' ' && i > 0 && texto[i - 1] == ' ');
    }
    if (simples) {
        destino += platform::text::trimView(texto);
        return;
    }
    std::string s = LimparCaracteres(texto, retirarAcentos);
    // Escaping has to follow the cleaning, which can itself produce markup characters: U+2039
    // becomes "<" there and "&lt;" here.
    if (PedeEscape(s)) s = EscaparXML(s);
    // The cleaning also makes blanks, so collapsing comes after it: "a", a tab, a blank and "b"
    // end as "a b".
    if (retirarEspacos && s.find("  ") != std::string::npos) {
        std::string out;
        out.reserve(s.size());
        for (char c : s)
            if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
        s = std::move(out);
    }
    // A blank text gets no quebraLinha. The trim follows the replacement, so with ";" as
    // quebraLinha a text "a" ending in a line feed gives "a;".
    if (substituirQuebras && !platform::text::trimView(s).empty()) {
        // The pair goes before the single CR, or one CR LF would turn into two line breaks.
        SubstituirTodos(s, "\r\n", "\n");
        SubstituirTodos(s, "\r", "\n");
        // quebraLinha enters after escaping and collapsing, so it is written as given.
        if (quebraLinha != "\n") SubstituirTodos(s, "\n", quebraLinha);
    }
    destino += platform::text::trimView(s);
}

std::string EscaparAtributos(std::string_view texto) { return Normalizar(texto, true); }

void AcrescentarAtributos(std::string& destino, std::string_view texto) {
    // Tag texts with no reference, bracket or control character stay as they are.
    const bool intacto = std::none_of(texto.begin(), texto.end(), [](char c) {
        // Covers all that Normalizar can change in attribute mode. A "<" outside quotes takes the
        // long way too and still comes out unchanged.
        return c == '&' || c == '<' || c == '>' || ControleProibido(static_cast<unsigned char>(c));
    });
    if (intacto) destino += texto;
    else destino += Normalizar(texto, true);
}
std::string EscaparConteudoBruto(std::string_view texto) { return Normalizar(texto, false); }

std::string DecodificarTextoXML(std::string_view texto) {
    // References are not decoded on this path, not even those outside the section.
    if (auto inicio = texto.find("<![CDATA["); inicio != std::string_view::npos) {
        std::string s(texto);
        s.erase(inicio, 9);
        if (auto fim = s.find("]]>"); fim != std::string::npos) s.erase(fim, 3);
        return platform::text::trim(s);
    }
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '&') {
            out += texto[i];
            continue;
        }
        std::size_t n = Referencia(texto, i);
        if (n == 0) {
            out += '&';
            continue;
        }
        // n counts the "&" and the semicolon, so the name has n - 2 characters: for "&amp;" n is 5
        // and the name "amp".
        std::string_view nome = texto.substr(i + 1, n - 2);
        char32_t cp = nome == "amp"    ? U'&'
                      : nome == "lt"   ? U'<'
                      : nome == "gt"   ? U'>'
                      : nome == "quot" ? U'"'
                      : nome == "apos" ? U'\''
                                       : CodigoDaReferencia(nome);
        if (cp == kInvalido) {
            out.append(texto.substr(i, n));
        } else {
            AcrescentarUtf8(out, cp);
        }
        i += n - 1;
    }
    // The trim follows the decoding, so a blank written as "&#32;" at either end goes too.
    return platform::text::trim(out);
}

}  // namespace nfe
