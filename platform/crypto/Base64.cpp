/*
 * Encodes bytes to Base64 and decodes them back with OpenSSL's block functions. Decoding runs in
 * two steps: clean checks the text and strips what the form allows, then decode hands the result
 * to EVP_DecodeBlock and cuts the padding bytes. Both public decoders share that path; one throws
 * with the fault text, the other drops it and returns false.
 */
#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <climits>

#include "platform/core/Exception.h"

namespace platform::crypto {

namespace {

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the blanks the form allows, or the reason it fails the rule.
bool clean(std::string_view text, Base64Form form, std::string& out, std::string& fault) {
    out.reserve(text.size());
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (form == Base64Form::wrapped && isBlank(c)) continue;
        // Once a "=" has been seen only more of them may follow. The position reported is 1-based
        // in the original text, blanks included.
        if (c == '=') ++padding;
        else if (!inAlphabet(c) || padding > 0) {
            fault = (padding > 0 && inAlphabet(c) ? "caractere após o preenchimento na posição "
                                                  : "caractere não permitido na posição ") +
                    std::to_string(i + 1);
            return false;
        }
        out += c;
    }
    // Judges the length after blanks are gone. "QQ==" passes; "QQ=" has length 3 and "Q===" three
    // padding signs, so both fail.
    if (out.size() % 4 != 0 || padding > 2) {
        fault = "tamanho " + std::to_string(out.size()) + " não é múltiplo de 4 com até dois \"=\" no fim";
        return false;
    }
    if (out.size() > static_cast<std::size_t>(INT_MAX)) {
        fault = "texto longo demais";
        return false;
    }
    return true;
}

bool decode(std::string_view text, Base64Form form, std::string& bytes, std::string& fault) {
    std::string limpo;
    if (!clean(text, form, limpo, fault)) return false;
    std::string r(limpo.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                  reinterpret_cast<const unsigned char*>(limpo.data()), static_cast<int>(limpo.size()));
    if (n < 0) {
        fault = "OpenSSL recusou o texto";
        return false;
    }
    // EVP_DecodeBlock counts the padding as bytes of zero.
    std::size_t size = static_cast<std::size_t>(n);
    // "QQ==" decodes to n = 3, and two bytes come off, leaving one.
    if (limpo.ends_with("==")) size -= 2;
    else if (limpo.ends_with("=")) size -= 1;
    r.resize(size);
    // Assigned only now, so a failure leaves the caller's bytes untouched.
    bytes = std::move(r);
    return true;
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
    // Base64 grows data by a third; this bound keeps the encoded length within int, the type
    // EVP_EncodeBlock returns.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) / 4 * 3) throw Exception("Dados longos demais para Base64");
    // The extra byte holds the NUL that EVP_EncodeBlock writes: one input byte takes 4 + 1, and
    // resize then drops the NUL.
    std::string r(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    r.resize(static_cast<std::size_t>(n));
    return r;
}

std::string decodeBase64(std::string_view text, Base64Form form) {
    std::string bytes, fault;
    if (!decode(text, form, bytes, fault)) throw Exception("Texto Base64 inválido: " + fault);
    return bytes;
}

bool tryDecodeBase64(std::string_view text, std::string& bytes, Base64Form form) {
    std::string fault;
    return decode(text, form, bytes, fault);
}

}  // namespace platform::crypto
