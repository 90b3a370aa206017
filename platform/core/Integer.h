#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// The one integer conversion. Its rule:
// - blanks (spaces, tabs, line breaks: every character <= ' ', as text::trim) around the number are
//   ignored, on either side;
// - an optional sign, "+" or "-";
// - then decimal digits, or "$", "0x" or "0X" followed by hexadecimal digits (either case);
// - nothing else: an empty or all-blank text, a blank inside the number, a second sign, a point or
//   any other character fails;
// - the value must lie in the type's range, hexadecimal too ("$FFFFFFFF" is out of the 32-bit range,
//   not -1).
// A failure is platform::Exception "'<text>' não é um valor inteiro válido" with the text as given.
std::int32_t toInt32(std::string_view text);
std::int64_t toInt64(std::string_view text);
// The value, or fallback when the text fails the rule.
std::int32_t toInt32Def(std::string_view text, std::int32_t fallback);
std::int64_t toInt64Def(std::string_view text, std::int64_t fallback);
// False when the text fails the rule (out is then left alone).
bool tryToInt32(std::string_view text, std::int32_t& out);
bool tryToInt64(std::string_view text, std::int64_t& out);

// Named variant for fixed-width numeric fields of stored files and peers' documents (CNAB
// positions, the parts of an XML date): the same rule without the hexadecimal forms, so "$1F" or
// "0x1F" in a field of digits stays an error.
bool tryDecimalToInt32(std::string_view text, std::int32_t& out);
namespace detail {
bool tryDecimalToInt64ByRule(std::string_view text, std::int64_t& out);
}  // namespace detail
// Nearly every field is 1 to 18 plain digits, which no blank, sign or overflow can touch: their value
// at once, inline for the readers' loops; any other text goes through the whole rule.
inline bool tryDecimalToInt64(std::string_view text, std::int64_t& out) {
    if (!text.empty() && text.size() <= 18) {
        std::int64_t v = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
        if (i == text.size()) {
            out = v;
            return true;
        }
    }
    return detail::tryDecimalToInt64ByRule(text, out);
}
std::int32_t decimalToInt32(std::string_view text);
std::int64_t decimalToInt64(std::string_view text);

// Throws the conversion's failure for a text; for routines that check more than the rule
// (a narrower range, a digit per character) and must fail the same way.
[[noreturn]] void throwNotInteger(std::string_view text);

}  // namespace platform
