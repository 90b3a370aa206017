#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Text.h"

namespace text = platform::text;

TEST(Text, Latin1RoundTripAndReplacement) {
    std::string utf8 = "Ação é ÇÃO";
    EXPECT_EQ(text::latin1ToUtf8(text::utf8ToLatin1(utf8)), utf8);
    EXPECT_EQ(text::utf8ToLatin1("€ 5 \xF0\x9F\x98\x80"), "? 5 ?");
    EXPECT_EQ(text::utf8ToLatin1("\xC3"), "?");  // broken sequence
}

TEST(Text, Cp1252OrUtf8Detection) {
    EXPECT_EQ(text::decodeUtf8OrCp1252("local relat\xF3rios"), "local relatórios");
    EXPECT_EQ(text::decodeUtf8OrCp1252("local relatórios"), "local relatórios");
    EXPECT_EQ(text::decodeUtf8OrCp1252("\xEF\xBB\xBFx"), "x");
    EXPECT_EQ(text::cp1252ToUtf8("\x80"), "€");
}

TEST(Text, CaseAndTrim) {
    EXPECT_EQ(text::upper("ação ü"), "AÇÃO Ü");
    EXPECT_EQ(text::lower("LOCAL RELATÓRIOS"), "local relatórios");
    EXPECT_TRUE(text::equalsIgnoreCase("Configurador Fiscal", "CONFIGURADOR fiscal"));
    EXPECT_EQ(text::trim("\t a b \r\n"), "a b");
    const std::string_view campo = "  12,5  ";
    EXPECT_EQ(text::trimView(campo), "12,5");
    EXPECT_EQ(text::trimView(campo).data(), campo.data() + 2);
    EXPECT_EQ(text::trimView(" \t "), "");
    EXPECT_EQ(text::length("ação"), 4u);
    EXPECT_EQ(text::leftChars("ação", 2), "aç");
}

// A byte of 0x80 or above anywhere, in the eight-byte runs or the tail, is not ASCII.
TEST(Text, Ascii) {
    const std::string linha(240, 'A');
    EXPECT_TRUE(text::isAscii(""));
    EXPECT_TRUE(text::isAscii(linha));
    for (std::size_t posicao : {0u, 7u, 8u, 200u, 238u, 239u}) {
        std::string l = linha;
        l[posicao] = '\xC3';
        EXPECT_FALSE(text::isAscii(l)) << posicao;
    }
    EXPECT_FALSE(text::isAscii("a\x7F\x80"));
    EXPECT_TRUE(text::isAscii("a\x7F"));
}

// Plain ASCII is copied or mapped byte by byte; the result must be what the code-point path gives.
// A letter past ASCII at the end sends the same text down that path, and as it converts code point
// by code point its own bytes come last.
TEST(Text, AsciiGivesTheBytesOfTheCodePointPath) {
    std::string todos;
    for (int c = 0; c < 0x80; ++c) todos += static_cast<char>(c);
    const std::vector<std::string> casos = {"",
                                            std::string(1, '\0'),
                                            std::string("a\0Zz\0", 5),
                                            todos,
                                            std::string(40, 'q') + "Az@[`{~\x7F",
                                            "Configurador Fiscal"};
    for (const std::string& s : casos) {
        EXPECT_EQ(text::latin1ToUtf8(s), s);
        EXPECT_EQ(text::utf8ToLatin1(s), s);
        EXPECT_EQ(text::latin1ToUtf8(s + "\xE9"), text::latin1ToUtf8(s) + "\xC3\xA9");
        EXPECT_EQ(text::utf8ToLatin1(s + "é"), text::utf8ToLatin1(s) + "\xE9");
        EXPECT_EQ(text::upper(s + "é"), text::upper(s) + "É");
        EXPECT_EQ(text::lower(s + "É"), text::lower(s) + "é");
        EXPECT_EQ(text::upper(s).size(), s.size());
    }
    // Bytes of 0x80 and above, mixed with NUL and broken sequences, still go through the decoding.
    struct Caso {
        std::string entrada, latin1, maiusculas, minusculas;
    };
    const std::vector<Caso> mistos = {
        {std::string("a\0\xC3\xA9", 4), std::string("a\0\xE9", 3), std::string("A\0\xC3\x89", 4),
         std::string("a\0\xC3\xA9", 4)},
        {"a\xC3"
         "b",
         "a?b",
         "A\xC3"
         "B",
         "a\xC3"
         "b"},
        {"\x80Zz", "?Zz", "\x80ZZ", "\x80zz"},
        {"\xFF"
         "aB",
         "?aB",
         "\xFF"
         "AB",
         "\xFF"
         "ab"},
        {"x\xF0\x9F\x98\x80y", "x?y", "X\xF0\x9F\x98\x80Y", "x\xF0\x9F\x98\x80y"},
    };
    for (const Caso& c : mistos) {
        EXPECT_EQ(text::utf8ToLatin1(c.entrada), c.latin1) << c.entrada;
        EXPECT_EQ(text::upper(c.entrada), c.maiusculas) << c.entrada;
        EXPECT_EQ(text::lower(c.entrada), c.minusculas) << c.entrada;
    }
    EXPECT_EQ(text::latin1ToUtf8(std::string("\0\xFF", 2)), std::string("\0\xC3\xBF", 3));
}

TEST(Text, CodePoints) {
    EXPECT_EQ(text::toCodePoints("aç€\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE7, 0x20AC, 0x1F600}));
    EXPECT_EQ(text::toCodePoints("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    EXPECT_EQ(text::fromCodePoints(text::toCodePoints("Ação € ok")), "Ação € ok");
}

TEST(Text, Utf16BothByteOrdersWithSurrogatePairs) {
    using platform::text::utf16ToUtf8;
    EXPECT_EQ(utf16ToUtf8(std::string("A\0\xAC\x20", 4), false), "A€");
    EXPECT_EQ(utf16ToUtf8(std::string("\0A\x20\xAC", 4), true), "A€");
    EXPECT_EQ(utf16ToUtf8(std::string("\x3D\xD8\x00\xDE", 4), false), "\xF0\x9F\x98\x80");  // U+1F600
    EXPECT_EQ(utf16ToUtf8(std::string("\x3D\xD8"
                                      "A\0",
                                      4),
                          false),
              "\xEF\xBF\xBD"
              "A");                                              // unpaired high half
    EXPECT_EQ(utf16ToUtf8(std::string("A\0B", 3), false), "A");  // a lone last byte is dropped
}
