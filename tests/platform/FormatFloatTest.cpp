#include "platform/core/FormatFloat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct Caso {
    const char* mask;
    double value;
    std::string expected;
};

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
    EXPECT_EQ(largest.size(), 1 + 309 + 3u) << largest;
    EXPECT_EQ(largest.substr(0, 16), "-179769313486231") << largest;
    EXPECT_EQ(largest.substr(largest.size() - 3), ",00") << largest;
}

TEST(FormatFloat, SeparatorsAreExplicit) { EXPECT_EQ(platform::formatFloat("#,##0.00", 1234.5, '.', ','), "1,234.50"); }

}  // namespace
