#pragma once
// The one modulo-10/11 check-digit core; every check digit of the system is a rule of it.
// A rule names:
// - the modulus (10 or 11);
// - the weights, either a range or a list. A range runs from firstWeight to lastWeight by one, up
//   or down, and starts again at firstWeight after lastWeight (2..9 gives 2, 3, ..., 9, 2, 3, ...;
//   9..2 gives 9, 8, ..., 2, 9, ...; 2..1 gives 2, 1, 2, 1, ...); startWeight, when not 0, is the
//   weight of the first digit taken, the range going on from there. A list is taken in order and
//   starts again after its last weight, or, with repeatList false, the digits past it count nothing;
// - the direction: weights from the rightmost digit (the usual) or from the leftmost;
// - sumProductDigits: a product counts as the sum of its digits (7 x 2 = 14 counts 5), as the
//   modulo 10 of the slips' lines;
// - the digit: with complement, the modulus minus the remainder (so a remainder of 0 gives 10 in
//   modulo 10 and 11 in modulo 11), else the remainder itself; a digit worth 10 is written as
//   whenTen, one worth 11 as whenEleven, any other as its decimal digit.
// Every character must be a decimal digit; any other fails with the integer conversion's error
// naming that character ("'x' não é um valor inteiro válido"). No digits at all is a sum of 0.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct CheckDigitRule {
    enum class From : std::uint8_t { right, left };
    int modulus = 11;
    int firstWeight = 2;
    int lastWeight = 9;
    int startWeight = 0;
    std::span<const int> weights{};  // the list form, in place of the range, when not empty
    bool repeatList = true;
    From from = From::right;
    bool sumProductDigits = false;
    bool complement = true;
    std::string_view whenTen = "0";
    std::string_view whenEleven = "0";
};

// The weighted sum of the digits by the rule's weights and direction.
std::int64_t checkDigitSum(std::string_view digits, const CheckDigitRule& rule);
// The weighted sum modulo the rule's modulus.
int checkDigitRemainder(std::string_view digits, const CheckDigitRule& rule);
// The digit's value: the complement of the remainder or the remainder itself (0 to 11).
int checkDigitValue(std::string_view digits, const CheckDigitRule& rule);
// The digit as written: the value, whenTen for 10, whenEleven for 11.
std::string checkDigit(std::string_view digits, const CheckDigitRule& rule);

}  // namespace platform
