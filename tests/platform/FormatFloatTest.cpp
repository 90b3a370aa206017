/*
 * Pins down the exact text platform::formatFloat gives for a mask and a number. Two tables of Caso
 * rows cover ordinary masks and then extreme values. A third test needs no expected strings: it
 * formats the same amount as Currency and as double and demands equal text, so it rests on the
 * double results that the tables check. Masks are written with a point for decimals and a comma
 * for grouping, while the default output swaps the two.
 */
#include "platform/core/FormatFloat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Caso {
    const char* mask;
    double value;
    // A std::string rather than a char pointer because one row builds its expectation by appending
    // 71 zeros.
    std::string expected;
};

// A 0 in the mask forces a digit and a # shows one only when needed, so ##0.## turns 6 into "6",
// without a separator. Integer digits beyond the mask are kept: "00" with 123 gives "123". Halves
// go away from zero, not to the even digit: "0" with 0.5 gives "1".
TEST(FormatFloat, MasksOfTheSystem) {
    const Caso casos[] = {
        {"#,###,##0.00", 12.34, "12,34"},
        {"#,###,##0.00", 1234567.891, "1.234.567,89"},
        {"#,###,##0.00", 0, "0,00"},
        {"#,###,##0.00", 0.004, "0,00"},
        {"#,###,##0.00", 2.675, "2,68"},  // binary 2.67499999... still rounds up
        {"#,###,##0.00", -1234.5, "-1.234,50"},
        {"#,###,##0.00", -0.001, "0,00"},  // no "-0,00"
        {"#,###,##0.00", 999.999, "1.000,00"},
        {"##0.##", 6, "6"},
        {"##0.##", 2.5, "2,5"},
        {"##0.##", 0.125, "0,13"},
        {"##0.##", 1234, "1234"},
        {"000000", 1234, "001234"},
        {"00", 2, "02"},
        {"00", 123, "123"},
        {"0", 0.5, "1"},
        {"R$ 0.00 x", 3, "R$ 3,00 x"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(platform::formatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// Non-finite values ignore the mask's literals and decimals. The long mask asks for 72 decimals,
// far more than a double carries, and must be filled with zeros.
TEST(FormatFloat, HugeAndNonFiniteValuesAndLongMasks) {
    const double inf = std::numeric_limits<double>::infinity();
    const Caso casos[] = {
        {"#,###,##0.00", 1e20, "100.000.000.000.000.000.000,00"},
        {"0.0000000000", inf, "INF"},
        {"0.00", -inf, "-INF"},
        {"##0.##", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000", 0.5,
         "0,5" + std::string(71, '0')},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(platform::formatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
    const std::string largest = platform::formatFloat("0.00", -std::numeric_limits<double>::max());
    // The largest double has 309 integer digits; with the sign and ",00" that makes 313
    // characters, ungrouped because the mask has no comma.
    EXPECT_EQ(largest.size(), 1 + 309 + 3u) << largest;
    EXPECT_EQ(largest.substr(0, 16), "-179769313486231") << largest;
    EXPECT_EQ(largest.substr(largest.size() - 3), ",00") << largest;
}

// Money takes a shorter road to its digits: every mask, sign and magnitude must give the text
// of the money's double, including halves at the last kept place and the type's extremes.
TEST(FormatFloat, MoneyGivesTheTextOfItsDouble) {
    const char* masks[] = {
        "0",      "0.0",    "0.00",          "0.000",        "0.0000", "0.000000", "0.0000000000", "#,###,##0.00",
        "##0.##", "000000", "R$ #,##0.00 x", "0.##########", "#"};
    // The int64 extremes need more than the 53 significant bits of a double, so there the expected
    // text is that of the rounded double, not of the exact amount.
    std::vector<std::int64_t> units = {0,
                                       1,
                                       -1,
                                       5,
                                       49,
                                       50,
                                       -50,
                                       95,
                                       995,
                                       9995,
                                       99995,
                                       -99995,
                                       12345,
                                       125,
                                       999'999'999'999'999,
                                       -999'999'999'999'999,
                                       1'000'000'000'000'000,
                                       std::numeric_limits<std::int64_t>::max(),
                                       std::numeric_limits<std::int64_t>::min()};
    // The fixed seed and plain % keep the values equal on every run; the standard fixes this
    // engine's sequence but not that of its distributions.
    std::mt19937_64 gerador(20261231);
    for (int i = 0; i < 20000; ++i) {
        // Drawing the length first gives short amounts as much weight as long ones; a uniform
        // 64-bit draw would almost only give 18 or 19 digits.
        const int digitos = 1 + static_cast<int>(gerador() % 19);
        std::int64_t limite = 1;
        // The guard stops at 10^18, before another multiplication could overflow, so lengths 18
        // and 19 share that limit. Length 3 gives limit 1000 and amounts from 0 to 999.
        for (int k = 0; k < digitos && limite < std::numeric_limits<std::int64_t>::max() / 10; ++k) limite *= 10;
        const auto u = static_cast<std::int64_t>(gerador() % static_cast<std::uint64_t>(limite));
        units.push_back(gerador() % 2 ? u : -u);
    }
    for (std::int64_t u : units) {
        const auto money = platform::Currency::fromRaw(u);
        for (const char* mask : masks)
            ASSERT_EQ(platform::formatFloat(mask, money), platform::formatFloat(mask, money.toDouble()))
                << mask << " " << u;
    }
}

// The decimal separator comes first, then the grouping one. They change only the output: the mask
// keeps its own point and comma.
TEST(FormatFloat, SeparatorsAreExplicit) { EXPECT_EQ(platform::formatFloat("#,##0.00", 1234.5, '.', ','), "1,234.50"); }

}  // namespace
