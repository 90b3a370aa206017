/*
 * Fixes which texts count as integers and what the conversion functions do with the rest. One
 * table drives the 32-bit and 64-bit families through their three forms: try, which reports
 * success, plain, which throws, and Def, which returns a fallback. A second test covers the
 * decimal functions, which take no hexadecimal.
 */
#include "platform/core/Integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Exception.h"

namespace {

struct Caso {
    std::string texto;
    std::optional<std::int64_t> em32;  // nullopt: refused
    // Also nullopt when refused; a value set only here is valid but too large for 32 bits.
    std::optional<std::int64_t> em64;
};

TEST(Integer, TheRuleTable) {
    // Blanks around the number are fine, but not inside it or after the sign. Hexadecimal is read
    // as a magnitude, not a bit pattern: $FFFFFFFF is 4294967295 in 64 bits and refused in 32, not
    // turned into -1.
    const Caso casos[] = {
        {"12", 12, 12},
        {" 12", 12, 12},
        {"12 ", 12, 12},
        {"\t12\r\n", 12, 12},
        {"+12", 12, 12},
        {"-12", -12, -12},
        {"0x1F", 31, 31},
        {"0X1f", 31, 31},
        {"$1F", 31, 31},
        {"-$1F", -31, -31},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, -2147483648LL},
        {"2147483648", std::nullopt, 2147483648LL},
        {"$7FFFFFFF", 2147483647, 2147483647},
        {"$FFFFFFFF", std::nullopt, 4294967295LL},
        {"9223372036854775807", std::nullopt, INT64_MAX},
        {"-9223372036854775808", std::nullopt, INT64_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"- 1", std::nullopt, std::nullopt},
        {"$", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},
        {"1F", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"1,0", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("'" + c.texto + "'");
        // No row yields 99, so a target still holding it was not written.
        std::int32_t v32 = 99;
        std::int64_t v64 = 99;
        EXPECT_EQ(platform::tryToInt32(c.texto, v32), c.em32.has_value());
        EXPECT_EQ(platform::tryToInt64(c.texto, v64), c.em64.has_value());
        if (c.em32) {
            EXPECT_EQ(v32, *c.em32);
            EXPECT_EQ(platform::toInt32(c.texto), *c.em32);
            // No row yields -5 either, so a fallback returned by mistake cannot pass for the
            // parsed value.
            EXPECT_EQ(platform::toInt32Def(c.texto, -5), *c.em32);
        } else {
            EXPECT_EQ(v32, 99) << "a refused text leaves the target alone";
            EXPECT_EQ(platform::toInt32Def(c.texto, -5), -5);
            // Caught by hand because the message matters too: it quotes the text as given, blanks
            // included.
            try {
                platform::toInt32(c.texto);
                ADD_FAILURE() << "no failure";
            } catch (const platform::Exception& e) {
                EXPECT_EQ(std::string(e.what()), "'" + c.texto + "' não é um valor inteiro válido");
            }
        }
        if (c.em64) {
            EXPECT_EQ(v64, *c.em64);
            EXPECT_EQ(platform::toInt64(c.texto), *c.em64);
            EXPECT_EQ(platform::toInt64Def(c.texto, -5), *c.em64);
        } else {
            EXPECT_THROW(platform::toInt64(c.texto), platform::Exception);
            EXPECT_EQ(platform::toInt64Def(c.texto, -5), -5);
        }
    }
}

// Leading zeros do not mean octal: "0012" is 12.
TEST(Integer, DecimalVariantRefusesOnlyTheHexadecimalForms) {
    for (const char* t : {" 12", "12 ", "+12", "0012"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(platform::decimalToInt32(t), 12);
        EXPECT_EQ(platform::decimalToInt64(t), 12);
    }
    // Shared by the whole loop and checked after it, so a write by any refused text would show.
    std::int64_t v = 7;
    for (const char* t : {"$1F", "0x1F", "", "1 2", "2147483648x"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(platform::tryDecimalToInt64(t, v));
        EXPECT_THROW(platform::decimalToInt32(t), platform::Exception);
    }
    EXPECT_EQ(v, 7);
    // The 32-bit range still applies: one past its maximum throws here, while the 64-bit function
    // takes it.
    EXPECT_THROW(platform::decimalToInt32("2147483648"), platform::Exception);
    EXPECT_EQ(platform::decimalToInt64("2147483648"), 2147483648LL);
}

}  // namespace
