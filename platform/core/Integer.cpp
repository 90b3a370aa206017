/*
 * Turns text into 32-bit and 64-bit integers through a single scanner, Parse, which takes the
 * range and whether hexadecimal is allowed. The try functions report failure by their result and
 * write out only on success. The throwing ones call them and pass the original text to
 * throwNotInteger; the Def ones return the fallback instead.
 */
#include "Integer.h"

#include <limits>
#include <string>

#include "Exception.h"

namespace platform {
namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass for blanks.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    // A letter gives 10 to 15, so base 10 turns it into -1 here.
    return d < base ? d : -1;
}

// Parses under the rule into [min, max]; the magnitude is gathered unsigned so INT64_MIN fits.
bool Parse(std::string_view t, std::int64_t min, std::int64_t max, bool hexadecimal, std::int64_t& out) {
    std::size_t b = 0, e = t.size();
    while (b < e && Blank(t[b])) ++b;
    while (e > b && Blank(t[e - 1])) --e;
    t = t.substr(b, e - b);
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    int base = 10;
    if (hexadecimal && i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (hexadecimal && i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text and a sign or prefix with no digit after it, such as "-" or "0x".
    if (i >= t.size()) return false;
    // Adding 1 before negating keeps INT64_MIN from overflowing: -(min + 1) is INT64_MAX, and the
    // last + 1, done unsigned, gives 2^63.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        const int d = DigitValue(t[i], base);
        if (d < 0) return false;
        // Tests before multiplying, so v never wraps. With limit 2147483647 and v = 214748364,
        // digit 7 passes (quotient 214748364) and digit 8 fails (quotient 214748363).
        if (v > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return false;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    // Negates in unsigned arithmetic, where 2^63 maps to INT64_MIN without signed overflow.
    out = negative ? static_cast<std::int64_t>(~v + 1) : static_cast<std::int64_t>(v);
    return true;
}

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

}  // namespace

void throwNotInteger(std::string_view text) {
    throw Exception("'" + std::string(text) + "' não é um valor inteiro válido");
}

bool tryToInt32(std::string_view text, std::int32_t& out) {
    std::int64_t v = 0;
    if (!Parse(text, kMin32, kMax32, true, v)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool tryToInt64(std::string_view text, std::int64_t& out) { return Parse(text, kMin64, kMax64, true, out); }

std::int32_t toInt32(std::string_view text) {
    std::int32_t v = 0;
    if (!tryToInt32(text, v)) throwNotInteger(text);
    return v;
}

std::int64_t toInt64(std::string_view text) {
    std::int64_t v = 0;
    if (!tryToInt64(text, v)) throwNotInteger(text);
    return v;
}

std::int32_t toInt32Def(std::string_view text, std::int32_t fallback) {
    std::int32_t v = fallback;
    return tryToInt32(text, v) ? v : fallback;
}

std::int64_t toInt64Def(std::string_view text, std::int64_t fallback) {
    std::int64_t v = fallback;
    return tryToInt64(text, v) ? v : fallback;
}

bool tryDecimalToInt32(std::string_view text, std::int32_t& out) {
    std::int64_t v = 0;
    if (!Parse(text, kMin32, kMax32, false, v)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Reached from the inline tryDecimalToInt64 when its digit loop can't settle the text, such as
// signed, blank-padded or 19-digit input.
bool detail::tryDecimalToInt64ByRule(std::string_view text, std::int64_t& out) {
    return Parse(text, kMin64, kMax64, false, out);
}

std::int32_t decimalToInt32(std::string_view text) {
    std::int32_t v = 0;
    if (!tryDecimalToInt32(text, v)) throwNotInteger(text);
    return v;
}

std::int64_t decimalToInt64(std::string_view text) {
    std::int64_t v = 0;
    if (!tryDecimalToInt64(text, v)) throwNotInteger(text);
    return v;
}

}  // namespace platform
