/*
 * Checks a reversible text scrambler whose output is hexadecimal: two digits for a seed, then two
 * for each character, mixed with the byte before it and the next character of a repeating key. One
 * entry point takes the seed from the caller, which makes results repeatable, while the other
 * chooses it and also decodes, by mode "E" or "D". The tests go from fixed values through round
 * trips and the corner case of code 255 to the inputs that give empty text or an exception.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "foundation/Criptografia.h"

using quenzo::Criptografar;
using quenzo::CriptografarComSemente;

namespace {

// A key of the stored values' shape: 62 printable characters, one outside 7-bit ASCII.
const std::string kChave = "Zq7#Lm2!Vx9@Rt4$Bn6%Hk1&Pw8*Gd3(Fs5)Jc0-Yu+Ne=Oa[Ti]Me{Wr}§.,;";

std::string caractere(unsigned codigo) { return platform::text::fromCodePoints(std::u32string(1, char32_t(codigo))); }

}  // namespace

TEST(Criptografar, KnownValues) {
    // seed 10; 'a': ((16 + 97) mod 255) xor 'A' = 30; 'b': ((48 + 98) mod 255) xor 'B' = D0;
    // 'c' takes the key's first character again: ((208 + 99) mod 255) xor 'A' = 75.
    EXPECT_EQ(CriptografarComSemente("abc", "AB", 0x10), "1030D075");
    EXPECT_EQ(Criptografar("D", "1030D075", "AB"), "abc");
    EXPECT_EQ(Criptografar("D", "1030d075", "AB"), "abc");
    // Code 255 comes back through the "+ 255" branch.
    EXPECT_EQ(CriptografarComSemente(caractere(255), "A", 0x10), "1051");
    // 0x51 xor 'A' is 16, and 16 less the seed 16 leaves 0, which has to be read as 255.
    EXPECT_EQ(Criptografar("D", "1051", "A"), caractere(255));
}

TEST(Criptografar, EveryCodeFrom1To255RoundTrips) {
    // Length is counted in characters, since § takes two bytes in UTF-8 but one place in the key.
    ASSERT_EQ(platform::text::length(kChave), 62u);
    std::string todos;
    for (unsigned c = 1; c <= 255; ++c) {
        const std::string um = caractere(c);
        todos += um;
        const std::string e = Criptografar("E", um, kChave);
        EXPECT_EQ(e.size(), 4u);
        EXPECT_EQ(Criptografar("D", e, kChave), um) << c;
    }
    const std::string e = Criptografar("E", todos, kChave);  // longer than the key: it wraps
    EXPECT_EQ(e.size(), 2 + 2 * 255u);
    EXPECT_EQ(e.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Criptografar("D", e, kChave), todos);
    // Seed 255 round-trips here too, because the text holds no character of code 255.
    for (unsigned semente = 0; semente <= 255; ++semente)
        EXPECT_EQ(
            Criptografar("D", CriptografarComSemente("senha çã", kChave, static_cast<std::uint8_t>(semente)), kChave),
            "senha çã")
            << semente;
}

TEST(Criptografar, ASeedThatWouldLoseA255IsPassedOver) {
    // Seed 255: (255 + 255) mod 255 is 0, and 0 unscrambles as code 0.
    EXPECT_EQ(Criptografar("D", CriptografarComSemente(caractere(255), kChave, 255), kChave), std::string(1, '\0'));
    const std::string muitos = caractere(255) + caractere(255) + "a" + caractere(255);
    // A 255 is lost only when the byte before it is also 255, so an unchecked random seed would
    // fail about once in 256 tries; 512 tries miss that with a chance of about 13%.
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(Criptografar("D", Criptografar("E", caractere(255), kChave), kChave), caractere(255));
        EXPECT_EQ(Criptografar("D", Criptografar("E", muitos, kChave), kChave), muitos);
    }
}

TEST(Criptografar, TwoEncodingsOfOneValueDiffer) {
    EXPECT_NE(CriptografarComSemente("masterkey", kChave, 1), CriptografarComSemente("masterkey", kChave, 2));
    std::set<std::string> vistos;
    for (int i = 0; i < 32; ++i) {
        const std::string e = Criptografar("E", "masterkey", kChave);
        EXPECT_EQ(Criptografar("D", e, kChave), "masterkey");
        vistos.insert(e);
    }
    EXPECT_GT(vistos.size(), 1u);  // 32 equal random seeds in a row: one chance in 256^31
}

TEST(Criptografar, ModesAreExactAndEmptyGivesEmpty) {
    const std::string e = Criptografar("E", "abc", kChave);
    for (const char* modo : {"d", "e", "", "DE", "X"}) {
        EXPECT_EQ(Criptografar(modo, e, kChave), "") << modo;
        EXPECT_EQ(Criptografar(modo, "abc", kChave), "") << modo;
    }
    EXPECT_EQ(Criptografar("E", "", kChave), "");
    EXPECT_EQ(Criptografar("D", "", kChave), "");
}

TEST(Criptografar, BadScrambledTextFails) {
    // "A1" has a seed and no character, "A", "1030D" and "1030D07" end in half a pair, and the
    // others hold something that is not a hexadecimal digit.
    for (const char* ruim : {"A1", "A", "1030D", "10ZZ", "10 3", "G0A1", "1030D07"}) {
        try {
            Criptografar("D", ruim, kChave);
            ADD_FAILURE() << ruim;
        } catch (const platform::Exception& e) {
            // For the input "A" this means that the message may hold no capital A at all.
            EXPECT_EQ(std::string(e.what()).find(ruim), std::string::npos) << "the text stays out of the message";
        }
    }
}

TEST(Criptografar, CharactersAbove255DoNotSurviveAndBadKeysFail) {
    const std::string acima = "\xC4\x80";  // U+0100
    // 256 mod 255 is 1, so in the sum shown in KnownValues code 256 cannot be told from code 1.
    EXPECT_NE(Criptografar("D", Criptografar("E", acima, kChave), kChave), acima);
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(Criptografar("E", emoji, kChave).size(), 2 + 2 * 2u);  // two 16-bit units
    EXPECT_THROW(Criptografar("E", "abc", ""), platform::Exception);
    EXPECT_THROW(Criptografar("D", "1030D075", ""), platform::Exception);
    EXPECT_THROW(Criptografar("E", "abc", "chave\xC4\x80"), platform::Exception);
}
