// The value conventions of the NF-e INI form: lenient decimals, day-first dates with the
// regional separators and an optional offset, integers with hexadecimal forms, and the written
// forms of numbers, money and dates.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/xml/ModeloBase.h"
#include "nfe/services/ini/NFeIniCampos.h"

using namespace nfe::ini;
using platform::makeTimestamp;

// Runs the value helpers of the INI form on their own, with no document or INI text around them.
// Tables of texts go through LerDecimal and LerInteiro, which answer with true or false and fill
// an output, and through LerDataHora, which returns the date and throws on a text it refuses.
// Written forms are compared as exact text, and a last loop gives written decimals back to the
// reader, so that both directions keep the same conventions. Section names are checked at the end.
TEST(NFeIniCampos, DecimalsReadWithEitherSeparatorTheLastOneDecimal) {
    struct {
        const char* texto;
        bool ok;
        double valor;
    } const casos[] = {
        {"1.234,56", true, 1234.56},
        {"1,234.56", true, 1234.56},
        {"1234.56", true, 1234.56},
        {" 4 ", true, 4},
        {"4,00", true, 4},
        {"1.234.567,5", true, 1234567.5},
        {"-0,5", true, -0.5},
        {"+2", true, 2},
        {"1E-5", true, 0.00001},
        {"", false, 0},
        {"  ", false, 0},
        {"abc", false, 0},
        {"12a", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {",", false, 0},
    };
    for (const auto& c : casos) {
        double v = -1;
        EXPECT_EQ(LerDecimal(c.texto, v), c.ok) << c.texto;
        // The value is compared only for accepted texts; what a refused one leaves in v is not
        // fixed here.
        if (c.ok) { EXPECT_NEAR(v, c.valor, 1e-9) << c.texto; }
    }
}

// 2147483647 is the top of the 32-bit range and is accepted, while 99999999999 is refused and not
// wrapped. Blanks around the digits pass, but a decimal part does not, even when it is zero.
TEST(NFeIniCampos, IntegersDecimalOrHexadecimalWithin32Bits) {
    struct {
        const char* texto;
        bool ok;
        int valor;
    } const casos[] = {
        {"12", true, 12},
        {"-7", true, -7},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"0X0a", true, 10},
        {"", false, 0},
        {"12a", false, 0},
        {" 1", true, 1},
        {"1 ", true, 1},
        {"1.0", false, 0},
        {"--1", false, 0},
        {"99999999999", false, 0},
        {"2147483647", true, 2147483647},
    };
    for (const auto& c : casos) {
        std::int32_t v = -1;
        EXPECT_EQ(LerInteiro(c.texto, v), c.ok) << c.texto;
        if (c.ok) { EXPECT_EQ(v, c.valor) << c.texto; }
    }
}

// The offset is accepted and dropped, not applied: 10:20:30 stays 10:20:30 with -03:00, +01:00 or
// Z. An empty text and "0" give kDataVazia, and a time alone is counted from that day.
TEST(NFeIniCampos, DatesDayFirstWithAnyRegionalSeparatorAndAnOptionalOffset) {
    struct {
        const char* texto;
        platform::Timestamp valor;
    } const casos[] = {
        {"15/03/2024", makeTimestamp(2024, 3, 15)},
        {"15-03-2024 10:20:30", makeTimestamp(2024, 3, 15, 10, 20, 30)},
        {"15.03.2024 10:20:30-03:00", makeTimestamp(2024, 3, 15, 10, 20, 30)},
        {" 15/03/2024 10:20:30+01:00 ", makeTimestamp(2024, 3, 15, 10, 20, 30)},
        {"15/03/2024 10:20:30Z", makeTimestamp(2024, 3, 15, 10, 20, 30)},
        {"15/03/2024 10:20", makeTimestamp(2024, 3, 15, 10, 20)},
        {"5/3/2024 7:05:09", makeTimestamp(2024, 3, 5, 7, 5, 9)},
        {"30/12/1899", nfe::kDataVazia},
        {"0", nfe::kDataVazia},
        {"", nfe::kDataVazia},
        {"10:20:30", nfe::kDataVazia + std::chrono::hours{10} + std::chrono::minutes{20} + std::chrono::seconds{30}},
    };
    for (const auto& c : casos) EXPECT_EQ(LerDataHora(c.texto), c.valor) << c.texto;

    // 31/02/2024 has a day and a month within their ranges but is no calendar day, so checking the
    // parts one by one would not be enough.
    for (const char* errado : {"2024-03-15", "2024-03-15T10:20:30", "31/02/2024", "15/13/2024", "15/03/2024 25:00:00",
                               "amanhã", "15/03/2024 10h"}) {
        try {
            LerDataHora(errado);
            ADD_FAILURE() << errado;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(errado) + "' não é uma data e hora válida");
        }
    }
}

TEST(NFeIniCampos, WrittenNumbersMoneyAndDates) {
    EXPECT_EQ(EscreverDecimal(4.0), "4");
    EXPECT_EQ(EscreverDecimal(3.1), "3,1");
    EXPECT_EQ(EscreverDecimal(1234.56), "1234,56");
    EXPECT_EQ(EscreverDecimal(-2.5), "-2,5");
    // Fifteen significant digits are written, without trailing zeros.
    EXPECT_EQ(EscreverDecimal(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(EscreverDecimal(0.00005), "0,00005");
    // Small numbers change to the exponent form: 0.00005 is still written plainly, 0.000001 is
    // not.
    EXPECT_EQ(EscreverDecimal(0.000001), "1E-6");
    EXPECT_EQ(EscreverDecimal(1e15), "1E15");
    EXPECT_EQ(EscreverDecimal(12.3456789012), "12,3456789012");
    EXPECT_EQ(EscreverDecimal(0), "0");

    EXPECT_EQ(EscreverValor(platform::Currency::fromDouble(1234.56)), "1234,56");
    // Raw units are ten-thousandths, so -1 is -0,0001.
    EXPECT_EQ(EscreverValor(platform::Currency::fromRaw(-1)), "-0,0001");
    EXPECT_EQ(EscreverValor(platform::Currency{}), "0");
    // The largest 64-bit raw value has 19 digits, more than a double holds, so the text has to
    // come from the integer.
    EXPECT_EQ(EscreverValor(platform::Currency::fromRaw(922337203685477'5807)), "922337203685477,5807");

    // A time of midnight is left out, and the reader gives the same value back from the date
    // alone.
    EXPECT_EQ(EscreverDataHora(makeTimestamp(2024, 3, 15)), "15/03/2024");
    EXPECT_EQ(EscreverDataHora(makeTimestamp(2024, 3, 15, 10, 20, 30)), "15/03/2024 10:20:30");
    EXPECT_EQ(EscreverDataHora(nfe::kDataVazia), "30/12/1899");
    EXPECT_EQ(EscreverData(makeTimestamp(2024, 3, 15, 10, 20, 30)), "15/03/2024");

    for (double v : {4.0, 1234.56, -2.5, 1.0 / 3, 0.000001, 1e15, 12.3456789012}) {
        double lido = 0;
        ASSERT_TRUE(LerDecimal(EscreverDecimal(v), lido)) << v;
        // The tolerance is relative because fifteen digits lose a little: 1/3 returns as
        // 0.333333333333333, about 3e-16 lower, where 3e-15 is allowed.
        EXPECT_NEAR(lido, v, std::fabs(v) * 1e-14) << v;
    }
}

TEST(NFeIniCampos, SectionNamesPadToThreeDigits) {
    EXPECT_EQ(Secao("NFRef", 1), "NFRef001");
    EXPECT_EQ(Secao("DI", 1, 2), "DI001002");
    EXPECT_EQ(Secao("LADI", 1, 2, 3), "LADI001002003");
    // Numerado(1, 2) adds a two-digit number, 01, after the three digits of the item.
    EXPECT_EQ(Secao("origComb", 1) + Numerado(1, 2), "origComb00101");
    // Three digits are the least width, not a limit: 1234 is kept whole.
    EXPECT_EQ(Secao("Produto", 1234), "Produto1234");
}
