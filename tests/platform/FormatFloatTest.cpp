#include "platform/core/FormatFloat.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* mask;
    double value;
    const char* expected;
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
    for (const Caso& c : casos) EXPECT_EQ(platform::formatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(FormatFloat, SeparatorsAreExplicit) {
    EXPECT_EQ(platform::formatFloat("#,##0.00", 1234.5, '.', ','), "1,234.50");
}

}  // namespace
