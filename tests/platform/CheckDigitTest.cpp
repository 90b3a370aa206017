// The check-digit core against published numbers: a CPF, a CNPJ, an EAN-13, an ISBN-10 and the
// Luhn example, each a different rule of the core.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/CheckDigit.h"
#include "platform/core/Exception.h"

using platform::checkDigit;
using platform::CheckDigitRule;

TEST(CheckDigit, PublishedNumbersUnderTheirRules) {
    static constexpr std::array<int, 2> kGtin = {3, 1};
    CheckDigitRule cpf1{.firstWeight = 2, .lastWeight = 10};
    CheckDigitRule cpf2{.firstWeight = 2, .lastWeight = 11};
    CheckDigitRule cnpj{};  // weights 2 to 9 from the right, remainders 0 and 1 give 0
    CheckDigitRule ean{.modulus = 10, .weights = kGtin};
    CheckDigitRule isbn{.firstWeight = 2, .lastWeight = 10, .whenTen = "X"};
    CheckDigitRule luhn{.modulus = 10, .firstWeight = 2, .lastWeight = 1, .sumProductDigits = true};
    const struct {
        const char* numero;
        const CheckDigitRule& regra;
        const char* digito;
    } casos[] = {
        {"529982247", cpf1, "2"},    {"5299822472", cpf2, "5"},     // CPF 529.982.247-25
        {"112223330001", cnpj, "8"}, {"1122233300018", cnpj, "1"},  // CNPJ 11.222.333/0001-81
        {"400638133393", ean, "1"},                                 // EAN-13 4006381333931
        {"030640615", isbn, "2"},                                   // ISBN 0-306-40615-2
        {"080442957", isbn, "X"},                                   // ISBN 0-8044-2957-X
        {"7992739871", luhn, "3"},                                  // the Luhn example 79927398713
    };
    for (const auto& c : casos) EXPECT_EQ(checkDigit(c.numero, c.regra), c.digito) << c.numero;
}

TEST(CheckDigit, WeightsRemaindersAndDirection) {
    // 1 x 2 + 2 x 3 + 3 x 4 = 20 from the right; from the left 3 x 2 + 2 x 3 + 1 x 4 = 16.
    EXPECT_EQ(platform::checkDigitSum("321", {}), 20);
    EXPECT_EQ(platform::checkDigitSum("321", {.from = CheckDigitRule::From::left}), 16);
    // A range that comes down: 9, 8, ..., 2, then 9 again.
    EXPECT_EQ(platform::checkDigitSum("111111111", {.firstWeight = 9, .lastWeight = 2}),
              9 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 9);
    // A start inside the range, then on to its end and again from its first weight.
    EXPECT_EQ(platform::checkDigitSum("1111", {.firstWeight = 2, .lastWeight = 4, .startWeight = 3}), 3 + 4 + 2 + 3);
    // A list not started again: the digits past it count nothing.
    static constexpr std::array<int, 2> kDois = {5, 7};
    EXPECT_EQ(platform::checkDigitSum("1111", {.weights = kDois, .repeatList = false}), 12);
    EXPECT_EQ(platform::checkDigitSum("1111", {.weights = kDois}), 24);
    // The digit's value and its texts: remainder 0 gives 11, remainder 1 gives 10.
    const CheckDigitRule m11{.whenTen = "P", .whenEleven = "Z"};
    EXPECT_EQ(platform::checkDigitRemainder("0", m11), 0);
    EXPECT_EQ(checkDigit("0", m11), "Z");
    EXPECT_EQ(checkDigit("6", m11), "P");  // 12 mod 11 = 1
    EXPECT_EQ(checkDigit("5", m11), "1");  // 10 mod 11 = 10
    EXPECT_EQ(checkDigit("5", {.complement = false, .whenTen = "X"}), "X");
    EXPECT_EQ(checkDigit("", {}), "0");  // no digits: a sum of 0
}

TEST(CheckDigit, ANonDigitIsTheIntegerConversionError) {
    for (const auto& [texto, falha] :
         {std::pair{"12 3", "' ' não é um valor inteiro válido"}, std::pair{"1A", "'A' não é um valor inteiro válido"},
          std::pair{"9ç", "'ç' não é um valor inteiro válido"}}) {
        try {
            platform::checkDigit(texto, {});
            ADD_FAILURE() << texto;
        } catch (const platform::Exception& e) { EXPECT_EQ(std::string(e.what()), falha); }
    }
}
