/*
 * Number helpers shared by the database layer: decimal scaling on 64-bit integers, and strict
 * conversion between numbers and text. Scales follow Firebird, where -2 means two decimals. The
 * parsers trim the text and demand that all of it is used, and report a failure through
 * conversionError with the text as given.
 */
#include "platform/db/detail/Convert.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/core/Text.h"
#include "platform/db/Error.h"

namespace platform::db::detail {

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::int64_t rescaleRounded(std::int64_t v, int fromScale, int toScale) {
    if (fromScale == toScale) return v;
    if (fromScale > toScale) return v * pow10(fromScale - toScale);
    const std::int64_t d = pow10(toScale - fromScale);
    const std::int64_t q = v / d;
    const std::int64_t r = v % d;
    // Halves round away from zero: 15000 from scale -4 to 0 gives q = 1, r = 5000, so 2; -15000
    // gives -2.
    if (2 * (r < 0 ? -r : r) >= d) return v < 0 ? q - 1 : q + 1;
    return q;
}

std::string formatScaled(std::int64_t v, int scale) {
    if (scale >= 0) return std::to_string(v * pow10(scale));
    const std::int64_t p = pow10(-scale);
    const bool neg = v < 0;
    // Negating as unsigned keeps the smallest 64-bit value defined.
    const std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string frac = std::to_string(a % static_cast<std::uint64_t>(p));
    // Leading zeros restore the fraction's width: -50 at scale -4 gives "50", then "0050", and at
    // last "-0.005".
    frac.insert(0, static_cast<std::size_t>(-scale) - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = (neg ? "-" : "") + std::to_string(a / static_cast<std::uint64_t>(p));
    if (!frac.empty()) out += "." + frac;
    return out;
}

std::string formatDouble(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void conversionError(const std::string& value, const char* what) {
    throw Error("'" + value + "' não é um valor " + what + " válido");
}

std::int64_t parseInt(const std::string& text) {
    const std::string t = platform::text::trim(text);
    std::int64_t v = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars takes a minus sign but no plus.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (t.empty() || r.ec != std::errc() || r.ptr != e) conversionError(text, "inteiro");
    return v;
}

double parseDouble(const std::string& text) {
    std::string t = platform::text::trim(text);
    // "1,5" reads as 1.5, while "1.234,5" turns into "1.234.5" and is refused.
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) conversionError(text, "numérico");
    return v;
}

}  // namespace platform::db::detail
