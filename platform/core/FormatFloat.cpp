#include "platform/core/FormatFloat.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string formatFloat(std::string_view mask, double value, char decimalSeparator, char thousandsSeparator) {
    // Where the digits stand in the mask: literals before and after them are copied.
    const auto first = mask.find_first_of("0#.,");
    if (first == std::string_view::npos) return std::string(mask);
    const auto last = mask.find_last_of("0#.,");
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
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char sci[32];
    const auto sciEnd = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14).ptr;
    double clean = std::fabs(value);
    std::from_chars(sci, sciEnd, clean);  // near the largest double the rounded text is out of range: kept as is
    const int precision = static_cast<int>(maxFrac + 3);
    std::string digits(std::size_t{320} + static_cast<std::size_t>(precision), '\0');
    digits.resize(static_cast<std::size_t>(
        std::to_chars(digits.data(), digits.data() + digits.size(), clean, std::chars_format::fixed, precision).ptr -
        digits.data()));
    std::string whole = digits.substr(0, digits.find('.'));
    std::string frac = digits.substr(digits.find('.') + 1);
    // Round the extra three digits away (half away from zero on the decimal text).
    const bool up = frac[maxFrac] >= '5';
    frac.resize(maxFrac);
    if (up) {
        int i = static_cast<int>(frac.size()) - 1;
        for (; i >= 0; --i) {
            if (frac[static_cast<std::size_t>(i)] == '9') {
                frac[static_cast<std::size_t>(i)] = '0';
            } else {
                ++frac[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            int j = static_cast<int>(whole.size()) - 1;
            for (; j >= 0; --j) {
                if (whole[static_cast<std::size_t>(j)] == '9') {
                    whole[static_cast<std::size_t>(j)] = '0';
                } else {
                    ++whole[static_cast<std::size_t>(j)];
                    break;
                }
            }
            if (j < 0) whole.insert(whole.begin(), '1');
        }
    }
    while (frac.size() > minFrac && frac.back() == '0') frac.pop_back();
    // Leading zeros: only as many as the mask's '0's ask for.
    std::size_t lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
    whole.erase(0, lead);
    if (whole == "0" && minInt == 0) whole.clear();
    while (whole.size() < minInt) whole.insert(whole.begin(), '0');

    if (grouping && whole.size() > 3) {
        std::string grouped;
        const std::size_t n = whole.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += thousandsSeparator;
            grouped += whole[i];
        }
        whole = std::move(grouped);
    }

    const bool zero =
        whole.find_first_not_of("0.") == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !zero) out += '-';
    out += prefix;
    out += whole;
    if (!frac.empty()) {
        out += decimalSeparator;
        out += frac;
    }
    if (out.empty() || out == "-") out += '0';
    out += suffix;
    return out;
}

}  // namespace platform
