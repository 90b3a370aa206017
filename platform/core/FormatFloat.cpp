#include "platform/core/FormatFloat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The text to_chars(fixed, precision) gives for the double nearest to `sci` (to_chars' scientific
// text of 15 significant digits), written at `out`, when it can be told from `sci` alone; nullptr
// otherwise. It can when the decimal number `sci` stands for has no more than `precision`
// decimals and `precision` stops within its 15 significant digits: the nearest double is then
// closer to it than half the last printed place, so the fixed text is its digits, zero-padded.
char* fixedFromRounded(std::string_view sci, int precision, char* out) {
    // "d.dddddddddddddde+XX"
    if (sci.size() < 19 || sci[1] != '.' || sci[16] != 'e') return nullptr;
    int exponent = 0;
    if (std::from_chars(sci.data() + (sci[17] == '+' ? 18 : 17), sci.data() + sci.size(), exponent).ec != std::errc{})
        return nullptr;
    if (exponent > 14 || exponent < -20 || precision > 14 - exponent) return nullptr;
    char mantissa[15];
    mantissa[0] = sci[0];
    std::memcpy(mantissa + 1, sci.data() + 2, 14);
    int significant = 15;
    while (significant > 1 && mantissa[significant - 1] == '0') --significant;
    // Digit k of the mantissa stands at the place 10^(exponent - k).
    const int decimals = significant - 1 - exponent;
    if (decimals > precision) return nullptr;
    const auto digitAt = [&](int place) {  // the digit at 10^place
        const int k = exponent - place;
        return k >= 0 && k < significant ? mantissa[k] : '0';
    };
    for (int place = exponent < 0 ? 0 : exponent; place >= 0; --place) *out++ = digitAt(place);
    *out++ = '.';
    for (int place = -1; place >= -precision; --place) *out++ = digitAt(place);
    return out;
}

// `sci`: to_chars' scientific text of |value| with 15 significant digits.
std::string formatWithDigits(std::string_view mask, double value, std::string_view sci, char decimalSeparator,
                             char thousandsSeparator) {
    // Where the digits stand in the mask: literals before and after them are copied.
    const auto isDigitPlace = [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; };
    const auto firstIt = std::find_if(mask.begin(), mask.end(), isDigitPlace);
    if (firstIt == mask.end()) return std::string(mask);
    const auto first = static_cast<std::size_t>(firstIt - mask.begin());
    const auto last = mask.size() - 1 -
                      static_cast<std::size_t>(std::find_if(mask.rbegin(), mask.rend(), isDigitPlace) - mask.rbegin());
    const std::string_view prefix = mask.substr(0, first);
    const std::string_view body = mask.substr(first, last - first + 1);
    const std::string_view suffix = mask.substr(last + 1);

    const auto point = body.find('.');
    const std::string_view intPart = body.substr(0, point);
    const std::string_view fracPart = point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);
    std::size_t minInt = 0, maxFrac = 0, minFrac = 0;
    for (char c : intPart)
        if (c == '0') ++minInt;
    for (std::size_t i = 0; i < fracPart.size(); ++i) {
        if (fracPart[i] != '0' && fracPart[i] != '#') continue;
        ++maxFrac;
        if (fracPart[i] == '0') minFrac = maxFrac;
    }
    const bool grouping = intPart.find(',') != std::string_view::npos;

    // Decimal digits of |value| with maxFrac decimals: first to 15 significant digits, the
    // precision of a double, then rounded half away from zero at the last kept place.
    // to_chars: no locale, and room for the 309 integer digits of the largest double.
    const int precision = static_cast<int>(maxFrac + 3);
    // Most masks ask a few decimals: the digits fit on the stack. One place is kept in front for
    // a carry that lengthens the integer part (9.999 to "10.00").
    char local[400];
    std::string far;
    const std::size_t room = std::size_t{322} + static_cast<std::size_t>(precision);
    char* digits = local;
    if (room > sizeof local) {
        far.resize(room);
        digits = far.data();
    }
    char* end = fixedFromRounded(sci, precision, digits + 1);
    if (!end) {
        double clean = std::fabs(value);
        // Near the largest double the rounded text is out of range: kept as is.
        std::from_chars(sci.data(), sci.data() + sci.size(), clean);
        end = std::to_chars(digits + 1, digits + room, clean, std::chars_format::fixed, precision).ptr;
    }
    char* const dot = static_cast<char*>(std::memchr(digits + 1, '.', static_cast<std::size_t>(end - digits - 1)));
    char* whole = digits + 1;
    std::size_t wholeSize = static_cast<std::size_t>(dot - whole);
    char* const frac = dot + 1;
    // Round the extra three digits away (half away from zero on the decimal text).
    if (frac[maxFrac] >= '5') {
        std::ptrdiff_t i = static_cast<std::ptrdiff_t>(maxFrac) - 1;
        for (; i >= 0 && frac[i] == '9'; --i) frac[i] = '0';
        if (i >= 0) {
            ++frac[i];
        } else {
            std::ptrdiff_t j = static_cast<std::ptrdiff_t>(wholeSize) - 1;
            for (; j >= 0 && whole[j] == '9'; --j) whole[j] = '0';
            if (j >= 0) {
                ++whole[j];
            } else {
                *--whole = '1';
                ++wholeSize;
            }
        }
    }
    std::size_t fracSize = maxFrac;
    while (fracSize > minFrac && frac[fracSize - 1] == '0') --fracSize;
    // Leading zeros: only as many as the mask's '0's ask for.
    while (wholeSize > 1 && *whole == '0') {
        ++whole;
        --wholeSize;
    }
    if (wholeSize == 1 && *whole == '0' && minInt == 0) wholeSize = 0;
    const std::size_t padding = wholeSize < minInt ? minInt - wholeSize : 0;
    const std::size_t digitsSize = wholeSize + padding;
    const bool grouped = grouping && digitsSize > 3;

    // A zero is written without its sign. Grouped, it reads as zero only with a '.' or '0' separator,
    // as the written text is what was always judged.
    const bool zero = std::all_of(frac, frac + fracSize, [](char c) { return c == '0'; }) &&
                      std::all_of(whole, whole + wholeSize, [](char c) { return c == '0'; }) &&
                      (!grouped || thousandsSeparator == '0' || thousandsSeparator == '.');
    std::string out;
    out.reserve(prefix.size() + digitsSize + digitsSize / 3 + fracSize + suffix.size() + 2);
    if (value < 0 && !zero) out += '-';
    out += prefix;
    const auto digitAt = [&](std::size_t k) { return k < padding ? '0' : whole[k - padding]; };
    for (std::size_t k = 0; k < digitsSize; ++k) {
        if (grouped && k > 0 && (digitsSize - k) % 3 == 0) out += thousandsSeparator;
        out += digitAt(k);
    }
    if (fracSize > 0) {
        out += decimalSeparator;
        out.append(frac, fracSize);
    }
    if (out.empty() || out == "-") out += '0';
    out += suffix;
    return out;
}

}  // namespace

std::string formatFloat(std::string_view mask, double value, char decimalSeparator, char thousandsSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char sci[32];
    const auto end = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14).ptr;
    return formatWithDigits(mask, value, std::string_view(sci, static_cast<std::size_t>(end - sci)), decimalSeparator,
                            thousandsSeparator);
}

std::string formatFloat(std::string_view mask, Currency value, char decimalSeparator, char thousandsSeparator) {
    // Below 10^15 units the money's decimal value has at most 15 significant digits, and the double
    // nearest to it is closer than half its 15th digit: to_chars would give those very digits.
    const std::int64_t units = value.raw();
    const std::uint64_t magnitude =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    if (magnitude >= 1'000'000'000'000'000ULL)
        return formatFloat(mask, value.toDouble(), decimalSeparator, thousandsSeparator);
    char digits[16] = {};
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int count = static_cast<int>(end - digits);
    char sci[32];
    std::size_t n = 0;
    sci[n++] = digits[0];
    sci[n++] = '.';
    for (int k = 1; k < 15; ++k) sci[n++] = k < count ? digits[k] : '0';
    sci[n++] = 'e';
    const int exponent = magnitude == 0 ? 0 : count - 1 - 4;  // four decimals
    sci[n++] = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    sci[n++] = static_cast<char>('0' + e / 10);
    sci[n++] = static_cast<char>('0' + e % 10);
    return formatWithDigits(mask, value.toDouble(), std::string_view(sci, n), decimalSeparator, thousandsSeparator);
}

}  // namespace platform
