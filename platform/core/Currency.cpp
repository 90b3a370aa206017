#include "platform/core/Currency.h"

#include <cmath>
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
    return fromRaw(static_cast<std::int64_t>(std::llround(snapped)));
}

Currency Currency::parse(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool any = false, roundUp = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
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
                roundUp = text[i] >= '5';
                ++fracDigits;
            }
        }
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (!any || i != text.size()) throw Exception("'" + text + "' não é um valor válido");
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t units = whole * kScale + frac + (roundUp ? 1 : 0);
    return fromRaw(negative ? -units : units);
}

std::string Currency::toString() const {
    std::int64_t a = units_ < 0 ? -units_ : units_;
    std::string frac = std::to_string(a % kScale);
    frac.insert(0, 4 - frac.size(), '0');
    return (units_ < 0 ? "-" : "") + std::to_string(a / kScale) + "." + frac;
}

Currency Currency::operator*(Currency o) const {
    Wide p = static_cast<Wide>(units_) * o.units_;
    Wide q = p / kScale, r = p % kScale;
    if (r * 2 >= kScale) ++q;
    else if (r * 2 <= -kScale) --q;
    return fromRaw(static_cast<std::int64_t>(q));
}

Currency Currency::operator/(Currency o) const {
    if (o.units_ == 0) throw Exception("Divisão por zero");
    Wide n = static_cast<Wide>(units_) * kScale;
    Wide q = n / o.units_, r = n % o.units_;
    Wide absR = r < 0 ? -r : r, absD = o.units_ < 0 ? -static_cast<Wide>(o.units_) : o.units_;
    if (absR * 2 >= absD) q += ((n < 0) != (o.units_ < 0)) ? -1 : 1;
    return fromRaw(static_cast<std::int64_t>(q));
}

}  // namespace platform
