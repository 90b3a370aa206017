#include <gtest/gtest.h>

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
