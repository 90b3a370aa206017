// MD5 digests in the devices' form and the hexadecimal digits they are made of.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"

using namespace platform::crypto;

// A digest is 16 bytes, so each expected text has 32 digits. The row with a NUL gives its length
// to std::string, since a plain literal would end at the NUL and hash as "a".
TEST(Md5Hex, UpperCaseHexOfTheBytes) {
    const struct {
        std::string texto, digest;
    } casos[] = {
        // The test suite published with the algorithm, in upper case.
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        {"123", "202CB962AC59075B964B07152D234B70"},                   // the demo device's IMEI
        {"ação", "CE762A2C8073E0B6AD5D9BC99283AF67"},                  // UTF-8 bytes
        {std::string("a\0b", 3), "70350F6027BCE3713F6B76473084309B"},  // a NUL is a byte like any other
    };
    for (const auto& c : casos) EXPECT_EQ(md5Hex(c.texto), c.digest) << c.texto;
}

TEST(Md5Hex, EqualConstantTimeComparesWholeTexts) {
    const std::string d = md5Hex("segredo");
    EXPECT_TRUE(equalConstantTime(d, md5Hex("segredo")));
    EXPECT_TRUE(equalConstantTime("", ""));
    EXPECT_FALSE(equalConstantTime(d, md5Hex("segredO")));
    // A text that agrees as far as it goes is still different: here 31 of the 32 digits, and below
    // all 32 and a blank. Code that compares digests must bring them to upper case first.
    EXPECT_FALSE(equalConstantTime(d, d.substr(0, 31)));
    EXPECT_FALSE(equalConstantTime(d, d + " "));
    EXPECT_FALSE(equalConstantTime(d, ""));
    std::string minusculas = d;
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(equalConstantTime(d, minusculas)) << "letter case counts";
}

// appendHex adds to the text and keeps the leading zero, so 0x0F gives "0F". hexDigitValue takes
// both letter cases and answers -1 for the rest; the refused characters include the neighbours of
// the valid ranges, such as "/" and ":" around the digits and "@" before "A".
TEST(Hex, DigitsBothWays) {
    std::string s;
    for (unsigned b : {0x00u, 0x0Fu, 0xA5u, 0xFFu}) appendHex(s, static_cast<unsigned char>(b));
    EXPECT_EQ(s, "000FA5FF");
    const struct {
        char c;
        int valor;
    } casos[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15},   {'G', -1},
                 {'g', -1}, {'/', -1}, {':', -1}, {'@', -1}, {' ', -1}, {'\xC3', -1}};
    for (const auto& c : casos) EXPECT_EQ(hexDigitValue(c.c), c.valor) << c.c;
}
