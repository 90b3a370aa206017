#pragma once
#include <string>
#include <string_view>

#include "platform/core/Currency.h"

namespace platform {

// Number masks of the original platform's FormatFloat ("#,###,##0.00", "##0.##", "000000"):
// '0' a digit that is always written, '#' a digit written only when significant, '.' the place of
// the decimal separator, ',' anywhere in the integer part turns on thousands grouping. Other
// characters are copied. The separators are explicit (Brazilian by default) because the process
// locale is never used. Rounds half away from zero after removing binary noise, so 2.675 gives
// "2,68" with "0.00".
std::string formatFloat(std::string_view mask, double value, char decimalSeparator = ',',
                        char thousandsSeparator = '.');
// The same text as for value.toDouble(), without the double's digit search where the units allow.
std::string formatFloat(std::string_view mask, Currency value, char decimalSeparator = ',',
                        char thousandsSeparator = '.');

}  // namespace platform
