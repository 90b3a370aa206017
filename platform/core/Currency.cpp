/*
 * Converts, prints, multiplies and divides money held as a whole number of 0.0001 units. Parsing,
 * products and quotients work in 128 bits, so the exact intermediate is rounded once and only then
 * checked against the 64-bit range. Values leave through fromRaw, which checks nothing, so each of
 * these range checks has to come before it.
 */
#include "platform/core/Currency.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Exception.h"

namespace platform {

namespace {
__extension__ typedef __int128 Wide;
}

Currency Currency::fromDouble(double value) { return fromLongDouble(static_cast<long double>(value)); }

Currency Currency::fromLongDouble(long double value) {
    long double scaled = value * kScale;
    // Binary doubles such as 2.675 are a hair below their decimal text; snap that noise first.
    long double snapped = std::round(scaled * 1e6L) / 1e6L;
    // A product arriving as 10000.4999999999 has been snapped to 10000.5 by now, so it rounds to
    // 10001 units instead of 10000.
    return fromRaw(static_cast<std::int64_t>(std::llround(snapped)));
}

Currency Currency::parse(const std::string& text) {
    // |INT64_MIN| in units: the most a negative text may reach.
    constexpr Wide kLimit = static_cast<Wide>(INT64_MAX) + 1;
    const auto bad = [&] { return Exception("'" + text + "' não é um valor válido"); };
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    Wide whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool any = false, roundUp = false, tooLong = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Past the range the digits are only checked, so the sum never grows without bound.
        if (!tooLong) whole = whole * 10 + (text[i] - '0');
        // whole counts full currency units, each worth 10000 raw units, so passing the raw limit
        // here already puts the text out of range.
        tooLong = tooLong || whole > kLimit;
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            any = true;
            if (fracDigits < 4) {
                frac = frac * 10 + (text[i] - '0');
                ++fracDigits;
            } else if (fracDigits == 4) {
                // Only the fifth decimal decides the rounding; later ones are just checked to be
                // digits. "-1.23456" gives 1 and 2345, rounds up to 12346 units and is negated
                // last, so halves go away from zero.
                roundUp = text[i] >= '5';
                ++fracDigits;
            }
        }
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // At least one digit is required, on either side of the point: "5." and ".5" pass, "." and "-"
    // do not.
    if (!any || i != text.size()) throw bad();
    // Scale short fractions to four places: "1.5" has frac 5, which becomes 5000.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    const Wide units = whole * kScale + frac + (roundUp ? 1 : 0);
    if (tooLong || units > (negative ? kLimit : kLimit - 1)) throw bad();
    return fromRaw(static_cast<std::int64_t>(negative ? -units : units));
}

void Currency::overflow() { throw Exception("Valor monetário fora do limite"); }

std::string Currency::toString() const {
    // The magnitude unsigned: -INT64_MIN does not fit the signed type.
    const std::uint64_t a = units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    const std::uint64_t scale = kScale;
    std::string frac = std::to_string(a % scale);
    // Restore the leading zeros of the fraction: 5 units print as "0.0005", not "0.5".
    frac.insert(0, 4 - frac.size(), '0');
    return (units_ < 0 ? "-" : "") + std::to_string(a / scale) + "." + frac;
}

Currency Currency::operator*(Currency o) const {
    Wide p = static_cast<Wide>(units_) * o.units_;
    // The remainder takes the sign of the product, so each direction has its own test: 1.0001 x
    // 0.5 is 50005000, leaving 5000 and a remainder of 5000, which rounds to 5001 units.
    Wide q = p / kScale, r = p % kScale;
    if (r * 2 >= kScale) ++q;
    else if (r * 2 <= -kScale) --q;
    if (q > INT64_MAX || q < INT64_MIN) overflow();
    return fromRaw(static_cast<std::int64_t>(q));
}

Currency Currency::operator/(Currency o) const {
    if (o.units_ == 0) throw Exception("Divisão por zero");
    Wide n = static_cast<Wide>(units_) * kScale;
    Wide q = n / o.units_, r = n % o.units_;
    Wide absR = r < 0 ? -r : r, absD = o.units_ < 0 ? -static_cast<Wide>(o.units_) : o.units_;
    // The direction comes from the operands' signs, as a quotient cut to 0 has none: -0.0001 / 2
    // gives 0 with remainder -10000 against 20000, a half, and becomes -0.0001.
    if (absR * 2 >= absD) q += ((n < 0) != (o.units_ < 0)) ? -1 : 1;
    if (q > INT64_MAX || q < INT64_MIN) overflow();
    return fromRaw(static_cast<std::int64_t>(q));
}

}  // namespace platform
