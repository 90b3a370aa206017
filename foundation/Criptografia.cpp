#include "foundation/Criptografia.h"

#include <random>

#include "platform/core/CallFailure.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"

namespace quenzo {

namespace {

// Characters count as 16-bit code units, as in the system that wrote the stored values.
std::u16string unidades(std::string_view utf8) {
    std::u16string r;
    for (char32_t c : platform::text::toCodePoints(utf8)) {
        if (c < 0x10000) {
            r += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            r += static_cast<char16_t>(0xD800 + (c >> 10));
            r += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return r;
}

std::u16string chaveValida(std::string_view chave) {
    std::u16string k = unidades(chave);
    if (k.empty()) throw platform::Exception("Chave de criptografia não configurada");
    for (char16_t c : k)
        if (c > 0xFF) throw platform::Exception("Chave de criptografia inválida: use caracteres de código até 255");
    return k;
}

// Walks the key from its first character, wrapping at the end.
class PassoChave {
public:
    explicit PassoChave(const std::u16string& chave) : chave_(chave) {}
    unsigned proximo() {
        unsigned c = chave_[pos_];
        pos_ = (pos_ + 1) % chave_.size();
        return c;
    }

private:
    const std::u16string& chave_;
    std::size_t pos_ = 0;
};

unsigned par(std::string_view texto, std::size_t i) {
    // The text may be a stored secret: it stays out of the message.
    const int alto = i + 1 < texto.size() ? platform::crypto::hexDigitValue(texto[i]) : -1;
    const int baixo = alto >= 0 ? platform::crypto::hexDigitValue(texto[i + 1]) : -1;
    if (baixo < 0) throw platform::Exception("Texto criptografado inválido");
    return static_cast<unsigned>(alto * 16 + baixo);
}

std::string desembaralhar(std::string_view valor, std::string_view chave) {
    const std::u16string k = chaveValida(chave);
    PassoChave passo(k);
    // The seed alone, or a last digit without its pair, is not a scrambled text.
    if (valor.size() < 4 || valor.size() % 2 != 0) throw platform::Exception("Texto criptografado inválido");
    unsigned p = par(valor, 0);
    std::u32string claro;
    for (std::size_t i = 2; i < valor.size(); i += 2) {
        const unsigned d = par(valor, i);
        const unsigned e = d ^ passo.proximo();
        claro += static_cast<char32_t>(p < e ? e - p : e - p + 255);
        p = d;
    }
    return platform::text::fromCodePoints(claro);
}

// The scrambled form of the units with one seed; *perde is set when a character would not come back:
// after a byte 255, the sum for a character 255 wraps to 0 and unscrambles as 0.
std::string embaralhar(const std::u16string& valor, const std::u16string& chave, unsigned semente, bool* perde) {
    PassoChave passo(chave);
    unsigned s = semente;
    std::string r;
    platform::crypto::appendHex(r, static_cast<unsigned char>(s));
    for (char16_t c : valor) {
        if (s == 255 && c == 255) *perde = true;
        s = ((s + c) % 255) ^ passo.proximo();
        platform::crypto::appendHex(r, static_cast<unsigned char>(s));
    }
    return r;
}

}  // namespace

std::string CriptografarComSemente(std::string_view pValor, std::string_view pChave, std::uint8_t pSemente) {
    if (pValor.empty()) return {};
    bool perde = false;
    return embaralhar(unidades(pValor), chaveValida(pChave), pSemente, &perde);
}

std::string Criptografar(std::string_view pModo, std::string_view pValor, std::string_view pChave) {
    if (pValor.empty()) return {};
    if (pModo == "E") {
        const std::u16string valor = unidades(pValor);
        const std::u16string chave = chaveValida(pChave);
        // One generator per thread, seeded once: reseeding from the clock on every call gave equal
        // seeds to calls in the same tick.
        thread_local std::mt19937 gerador{std::random_device{}()};
        const unsigned sorteada = static_cast<unsigned>(std::uniform_int_distribution<int>(0, 255)(gerador));
        // A seed whose form would lose a character 255 is passed over for the next one.
        std::string r;
        for (unsigned i = 0; i < 256; ++i) {
            bool perde = false;
            r = embaralhar(valor, chave, (sorteada + i) % 256, &perde);
            if (!perde) break;
        }
        return r;
    }
    if (pModo == "D") {
        // Whatever is stored scrambled is a secret: neither form may reach a log of the call.
        std::string claro = desembaralhar(pValor, pChave);
        platform::callfailure::noteSecret(pValor);
        platform::callfailure::noteSecret(claro);
        return claro;
    }
    return {};
}

std::string DecifrarGuardado(std::string_view pValor, std::string_view pChave) {
    const std::string claro = Criptografar("D", pValor, pChave);
    for (char32_t c : platform::text::toCodePoints(claro))
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            throw ChaveDiferente("o valor não se decifra com esta chave: foi cifrado com outra");
    return claro;
}

}  // namespace quenzo
