/*
 * Computes check digits in a chain, each step calling the one before: weighted sum, remainder,
 * complement, written text. Weights hands out one weight per digit in the order the sum visits
 * them, so it must be asked exactly once per digit. With the default rule "123" sums 3x2 + 2x3 +
 * 1x4 = 16, leaves 5 modulo 11 and gives 11 - 5 = "6".
 */
#include "platform/core/CheckDigit.h"

#include "platform/core/Integer.h"
#include "platform/core/Text.h"

namespace platform {

namespace {

// The digit at i, or the integer conversion's failure naming the whole character there.
int digitAt(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') return c - '0';
    // A sum taken from the right meets the last byte of a multi-byte character first, so step back
    // over the continuation bytes (10xxxxxx) to decode it whole for the message.
    std::size_t inicio = i;
    while (inicio > 0 && (static_cast<unsigned char>(s[inicio]) & 0xC0) == 0x80) --inicio;
    std::size_t fim = inicio;
    const char32_t cp = text::decodeUtf8At(s, fim);
    std::string caractere;
    if (cp == text::kBrokenUtf8) caractere = "?";
    else text::appendCodePoint(caractere, cp);
    throwNotInteger(caractere);
}

class Weights {
public:
    explicit Weights(const CheckDigitRule& r) : rule_(r), weight_(r.startWeight != 0 ? r.startWeight : r.firstWeight) {}

    // The weight of the next digit.
    int next() {
        if (!rule_.weights.empty()) {
            if (index_ >= rule_.weights.size()) {
                // A digit past the list weighs 0 but is still read, so a non-digit there fails all
                // the same.
                if (!rule_.repeatList) return 0;
                index_ = 0;
            }
            return rule_.weights[index_++];
        }
        // Hand out the current weight, then advance. The >= and <= tests also bring a startWeight
        // beyond the range back to firstWeight: 12 with 2..9 gives 12, 2, 3.
        const int w = weight_;
        if (rule_.firstWeight <= rule_.lastWeight)
            weight_ = weight_ >= rule_.lastWeight ? rule_.firstWeight : weight_ + 1;
        else weight_ = weight_ <= rule_.lastWeight ? rule_.firstWeight : weight_ - 1;
        return w;
    }

private:
    const CheckDigitRule& rule_;
    int weight_;
    std::size_t index_ = 0;
};

}  // namespace

std::int64_t checkDigitSum(std::string_view digits, const CheckDigitRule& rule) {
    Weights weights(rule);
    std::int64_t sum = 0;
    const std::size_t n = digits.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = rule.from == CheckDigitRule::From::right ? n - 1 - k : k;
        const std::int64_t product = static_cast<std::int64_t>(digitAt(digits, i)) * weights.next();
        sum += rule.sumProductDigits ? product / 10 + product % 10 : product;
    }
    return sum;
}

int checkDigitRemainder(std::string_view digits, const CheckDigitRule& rule) {
    return static_cast<int>(checkDigitSum(digits, rule) % rule.modulus);
}

int checkDigitValue(std::string_view digits, const CheckDigitRule& rule) {
    const int r = checkDigitRemainder(digits, rule);
    return rule.complement ? rule.modulus - r : r;
}

std::string checkDigit(std::string_view digits, const CheckDigitRule& rule) {
    const int v = checkDigitValue(digits, rule);
    if (v == 10) return std::string(rule.whenTen);
    if (v == 11) return std::string(rule.whenEleven);
    return std::to_string(v);
}

}  // namespace platform
