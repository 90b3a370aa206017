/*
 * Checks the conversions between wire text and typed values in both directions, and the escaping
 * of text placed in XML. Tables of cases drive parseValue() for accepted and refused input;
 * formatValue() is checked against fixed text and then by parsing its output back. The escaping
 * test covers markup, control characters and broken UTF-8.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Exception.h"
#include "platform/soap/Types.h"
#include "platform/soap/XmlText.h"

using namespace platform::soap;

// The expected Value carries its type as well as its number, so each case states the exact width,
// such as int16_t for a short.
struct ParseCase {
    XsType type;
    const char* text;
    Value expected;
};

TEST(SoapTypes, ParsesTheWireFormsOfEachType) {
    // Blanks around numbers and booleans are dropped, while a string keeps them. The integer cases
    // include both ends of each range.
    const ParseCase cases[] = {
        {XsType::String, "  keeps blanks ", std::string("  keeps blanks ")},
        {XsType::Int, "42", int32_t{42}},
        {XsType::Int, " -7 \n", int32_t{-7}},
        {XsType::Int, "+15", int32_t{15}},
        {XsType::Int, "2147483647", int32_t{2147483647}},
        {XsType::Int, "-2147483648", std::numeric_limits<int32_t>::min()},
        {XsType::Short, "-32768", int16_t{-32768}},
        {XsType::Short, "32767", int16_t{32767}},
        {XsType::Double, "1.5", 1.5},
        {XsType::Double, "-0.25", -0.25},
        {XsType::Double, "1e3", 1000.0},
        {XsType::Double, "7", 7.0},
        {XsType::Double, ".5", 0.5},
        {XsType::Double, "-INF", -std::numeric_limits<double>::infinity()},
        {XsType::Boolean, "true", true},
        {XsType::Boolean, "false", false},
        {XsType::Boolean, "1", true},
        {XsType::Boolean, "0", false},
        {XsType::Boolean, " True ", true},
    };
    for (const auto& c : cases) { EXPECT_EQ(parseValue(c.type, c.text, "p"), c.expected) << c.text; }
    // NaN is unequal to itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(std::get<double>(parseValue(XsType::Double, "NaN", "p"))));
}

TEST(SoapTypes, RefusesTextThatDoesNotFitTheType) {
    // Integers just past a limit, such as 32768 for a short, are refused, as is 1e999, which
    // exceeds a double. The special values depend on case: "-INF" and "NaN" parse, "inf" and "nan"
    // do not.
    const std::pair<XsType, const char*> cases[] = {
        {XsType::Int, ""},           {XsType::Int, "abc"},    {XsType::Int, "12abc"},   {XsType::Int, "1.5"},
        {XsType::Int, "2147483648"}, {XsType::Int, "0x10"},   {XsType::Short, "32768"}, {XsType::Short, "-32769"},
        {XsType::Double, "1,5"},     {XsType::Double, "inf"}, {XsType::Double, "nan"},  {XsType::Double, "1e999"},
        {XsType::Double, "abc"},     {XsType::Double, ""},    {XsType::Boolean, "yes"}, {XsType::Boolean, "2"},
        {XsType::Boolean, ""},
    };
    for (const auto& [type, text] : cases) {
        try {
            parseValue(type, text, "pNroPedido");
            // Reached only when parseValue() returns. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted \"" << text << "\" as " << xsName(type);
        } catch (const platform::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("pNroPedido"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("xs:") + std::string(xsName(type))), std::string::npos);
        }
    }
}

TEST(SoapTypes, FormatsWithPointDecimalsAndRoundTrips) {
    EXPECT_EQ(formatValue(0.1), "0.1");
    EXPECT_EQ(formatValue(1234.5678), "1234.5678");
    EXPECT_EQ(formatValue(-2.0), "-2");
    EXPECT_EQ(formatValue(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(formatValue(true), "true");
    EXPECT_EQ(formatValue(int16_t{-5}), "-5");
    // These values need many digits: 0.1 + 0.2 is 0.30000000000000004. The comparison has no
    // tolerance, so formatting must lose nothing.
    for (double d : {0.1 + 0.2, 1.0 / 3.0, 6.02214076e23, -1e-300}) {
        EXPECT_EQ(std::get<double>(parseValue(XsType::Double, formatValue(d), "p")), d);
    }
}

TEST(SoapTypes, EmptyValueOfEachType) {
    EXPECT_EQ(emptyValue(XsType::String), Value(std::string()));
    EXPECT_EQ(emptyValue(XsType::Int), Value(int32_t{0}));
    EXPECT_EQ(emptyValue(XsType::Short), Value(int16_t{0}));
    EXPECT_EQ(emptyValue(XsType::Double), Value(0.0));
    EXPECT_EQ(emptyValue(XsType::Boolean), Value(false));
}

TEST(XmlText, EscapesMarkupKeepsCarriageReturnsAndReplacesWhatXmlCannotCarry) {
    EXPECT_EQ(escapeXml("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&#39;");
    // An XML parser turns a literal CR LF into LF, so the carriage return has to travel as a
    // character reference.
    EXPECT_EQ(escapeXml("linha1\r\nlinha2\t."), "linha1&#13;\nlinha2\t.");
    EXPECT_EQ(escapeXml("Ação ✓ 😀"), "Ação ✓ 😀");
    // The literal is split because "b" is a hex digit and would otherwise join the \x01 escape.
    EXPECT_EQ(escapeXml(std::string("a\x01"
                                    "b\x7f",
                                    4)),
              "a?b\x7f");
    // Each byte that cannot be used gives its own question mark, so a refused three-byte sequence
    // gives three.
    EXPECT_EQ(escapeXml("\xC3"), "?");            // cut sequence
    EXPECT_EQ(escapeXml("\xC0\xAF"), "??");       // overlong
    EXPECT_EQ(escapeXml("\xED\xA0\x80"), "???");  // surrogate
    EXPECT_EQ(escapeXml("\xEF\xBF\xBF"), "???");  // U+FFFF
    // The explicit length keeps the leading zero byte, which would otherwise end the string.
    EXPECT_EQ(escapeXml(std::string("\0x", 2)), "?x");
}
