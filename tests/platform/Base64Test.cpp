// The one Base64: answers checked against RFC 4648's vectors and Python's base64 module.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"
#include "platform/crypto/Base64.h"

using namespace platform::crypto;

// Three bytes make four characters, so a text one byte over a multiple of three ends in "==" and
// one two bytes over ends in "=". The bytes FB FF begin with the six-bit values 62 and 63, which
// brings out "+" and "/", the two characters where the URL alphabet differs.
TEST(Base64, EncodesAndDecodesTheReferenceVectors) {
    const struct {
        std::string bytes, texto;
    } casos[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
        {std::string("\0", 1), "AA=="},
        {"\xff\xff\xff", "////"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(encodeBase64(c.bytes), c.texto) << c.texto;
        EXPECT_EQ(decodeBase64(c.texto), c.bytes) << c.texto;
        // The wrapped form must also take text that has no breaks in it.
        EXPECT_EQ(decodeBase64(c.texto, Base64Form::wrapped), c.bytes) << c.texto;
    }
    // The 256 bytes encode to 344 characters, far past the usual 76 of a line, so an encoder that
    // broke its lines would be noticed here.
    std::string todos;
    for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
    EXPECT_EQ(decodeBase64(encodeBase64(todos)), todos);
    EXPECT_EQ(encodeBase64(todos).find_first_of("\r\n"), std::string::npos) << "one line";
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // Positions count bytes from 1. A forbidden character is reported ahead of a wrong length:
    // "Zm9v\n" has 5 bytes, yet the message names position 5 and not the size.
    const struct {
        std::string texto, falha;
    } casos[] = {
        {"Zg", "tamanho 2 não é múltiplo de 4 com até dois \"=\" no fim"},  // padding is required
        {"Zm8", "tamanho 3 não é múltiplo de 4 com até dois \"=\" no fim"},
        {"Zm9vY", "tamanho 5 não é múltiplo de 4 com até dois \"=\" no fim"},
        {"Z===", "tamanho 4 não é múltiplo de 4 com até dois \"=\" no fim"},
        {"Zg==Zg==", "caractere após o preenchimento na posição 5"},
        {"Zm=v", "caractere após o preenchimento na posição 4"},
        {"Zm9*", "caractere não permitido na posição 4"},
        {"-_8=", "caractere não permitido na posição 1"},  // the URL alphabet
        {"Zm9v\n", "caractere não permitido na posição 5"},
        {" Zm9v", "caractere não permitido na posição 1"},
        {"Zm 9v", "caractere não permitido na posição 3"},
        {"Zm9v\xc3\xa7", "caractere não permitido na posição 5"},
        {std::string("Zm9v\0", 5), "caractere não permitido na posição 5"},
    };
    for (const auto& c : casos) {
        // The filled-in value shows that a refused text leaves the caller's output as it was.
        std::string bytes = "intacto";
        EXPECT_FALSE(tryDecodeBase64(c.texto, bytes)) << c.texto;
        EXPECT_EQ(bytes, "intacto") << c.texto;
        try {
            decodeBase64(c.texto);
            ADD_FAILURE() << c.texto;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Texto Base64 inválido: " + c.falha);
        }
    }
}

TEST(Base64, WrappedFormIgnoresLineBreaksAndBlanksOnly) {
    // Python's base64.encodebytes of the bytes 0 to 59: lines of 76 characters.
    std::string bytes;
    for (int b = 0; b < 60; ++b) bytes += static_cast<char>(b);
    // The 60 bytes give 80 characters without padding: 57 bytes fill the first line of 76 and the
    // last three make "OTo7".
    const std::string quebrado = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\nOTo7\n";
    EXPECT_EQ(decodeBase64(quebrado, Base64Form::wrapped), bytes);
    EXPECT_THROW(decodeBase64(quebrado), platform::Exception);
    // A PEM body and an XML value: CR LF, indentation, tabs.
    EXPECT_EQ(decodeBase64("\r\n  Zm9v\r\n\tYmFy \r\n", Base64Form::wrapped), "foobar");
    // A break may even fall between the two padding characters.
    EXPECT_EQ(decodeBase64("Zm9vYg=\n=", Base64Form::wrapped), "foob");
    std::string fora;
    // The vertical tab is not among the blanks skipped. The next two lines show that padding stays
    // required and that nothing may follow it, even after a blank.
    EXPECT_FALSE(tryDecodeBase64("Zm9v\vYmFy", fora, Base64Form::wrapped));
    EXPECT_FALSE(tryDecodeBase64("Zm9vYg", fora, Base64Form::wrapped));
    EXPECT_FALSE(tryDecodeBase64("Zm9vYg== Zg==", fora, Base64Form::wrapped));
}
