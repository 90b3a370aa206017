/*
 * Checks a money value held as a 64-bit count of ten-thousandths, so raw 1 is 0.0001. The tests
 * take it from text and doubles through arithmetic and back to text. Digits past the fourth
 * decimal are rounded half away from zero, and a text or result outside the range throws
 * platform::Exception instead of wrapping round.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

using platform::Currency;

TEST(Currency, ParsesAndPrintsFourDecimals) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0.0000"},       {"12.34", "12.3400"},    {"-1.5", "-1.5000"}, {"0.0001", "0.0001"},
        {"2.67555", "2.6756"}, {"-2.67555", "-2.6756"}, {" 7 ", "7.0000"},   {"922337203685.4775", "922337203685.4775"},
    };
    for (auto& c : cases) EXPECT_EQ(Currency::parse(c.in).toString(), c.out) << c.in;
}

TEST(Currency, RejectsText) {
    for (const char* bad : {"", "abc", "1,5", "1.2.3", "-"})
        EXPECT_THROW(Currency::parse(bad), platform::Exception) << bad;
}

TEST(Currency, TextAndResultsBeyondTheRangeAreRefused) {
    const auto max = Currency::fromRaw(INT64_MAX), min = Currency::fromRaw(INT64_MIN);
    EXPECT_EQ(Currency::parse("922337203685477.5807"), max);
    EXPECT_EQ(Currency::parse("-922337203685477.5808"), min);
    EXPECT_EQ(min.toString(), "-922337203685477.5808");
    // The range is judged after rounding: 922337203685477.58075 becomes ...5808, one step past the
    // largest value.
    for (const char* tooBig : {"922337203685477.5808", "-922337203685477.58085", "922337203685477.58075",
                               "27200727202720072707", "-99999999999999999999999999999999999999999"}) {
        EXPECT_THROW(Currency::parse(tooBig), platform::Exception) << tooBig;
    }
    const auto tiny = Currency::fromRaw(1), two = Currency::parse("2"), half = Currency::parse("0.5");
    EXPECT_THROW(max + tiny, platform::Exception);
    EXPECT_THROW(min - tiny, platform::Exception);
    // The lowest value has no positive counterpart in 64 bits, so its negation is refused too.
    EXPECT_THROW(-min, platform::Exception);
    EXPECT_THROW(max * two, platform::Exception);
    EXPECT_THROW(min / half, platform::Exception);
    auto sum = max;
    EXPECT_THROW(sum += tiny, platform::Exception);
    EXPECT_EQ(sum, max) << "a refused sum leaves the value as it was";
    EXPECT_EQ(max - tiny + tiny, max);
}

TEST(Currency, FromDoubleRoundsHalfAwayAfterSnappingNoise) {
    EXPECT_EQ(Currency::fromDouble(2.67555).toString(), "2.6756");  // binary 2.67554999...
    EXPECT_EQ(Currency::fromDouble(-2.67555).toString(), "-2.6756");
    // The sum of these doubles is slightly above 0.3, and the excess must not reach the fourth
    // decimal.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), "0.3000");
}

TEST(Currency, ArithmeticRoundsToFourDecimals) {
    auto a = Currency::parse("10.0000"), b = Currency::parse("3.0000");
    EXPECT_EQ((a / b).toString(), "3.3333");
    EXPECT_EQ((Currency::parse("-20") / b).toString(), "-6.6667");
    EXPECT_EQ((Currency::parse("1.2345") * Currency::parse("1.5")).toString(), "1.8518");  // 1.85175 -> away
    EXPECT_EQ((a + b - Currency::parse("0.0001")).toString(), "12.9999");
    // A default-constructed Currency is zero, so this is the division by zero.
    EXPECT_THROW(a / Currency{}, platform::Exception);
}
