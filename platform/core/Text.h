#pragma once
#include <string>
#include <string_view>

namespace platform::text {

// Text is UTF-8 inside the program. These convert at the edges.

// ISO-8859-1 bytes to UTF-8.
std::string latin1ToUtf8(std::string_view latin1);
// UTF-8 to ISO-8859-1; a character outside Latin-1 (or a broken sequence) becomes '?'.
std::string utf8ToLatin1(std::string_view utf8);
// Windows-1252 bytes to UTF-8 (0x80-0x9F are the code page's letters and signs).
std::string cp1252ToUtf8(std::string_view cp1252);
// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// UTF-16 bytes (no byte-order mark) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);
// A file that is UTF-8 (optionally with BOM) stays, anything else is read as Windows-1252.
std::string decodeUtf8OrCp1252(std::string_view bytes);

// Case mapping of ASCII and the Latin-1 letters (à..þ <-> À..Þ), the letters of Portuguese text.
std::string upper(std::string_view utf8);
std::string lower(std::string_view utf8);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Blanks and control characters (<= ' ') off both ends, like the platform's Trim.
std::string trim(std::string_view s);
// The same, as a view into s (no copy). Inline: the return readers trim most fields they read.
inline std::string_view trimView(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    std::size_t e = s.size();
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// Every occurrence of `from` (not empty) replaced by `to`, left to right, without rescanning.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// One code point of UTF-8 text at byte i, advancing i past it; kBrokenUtf8 for a broken
// sequence (i then advances by one byte).
inline constexpr char32_t kBrokenUtf8 = 0xFFFFFFFF;
char32_t decodeUtf8At(std::string_view utf8, std::size_t& i);
// Appends the UTF-8 bytes of a code point.
void appendCodePoint(std::string& out, char32_t cp);

// True when every byte is below 0x80 (plain ASCII: one byte per character in every encoding).
bool isAscii(std::string_view bytes);

// Number of characters (code points) of UTF-8 text.
std::size_t length(std::string_view utf8);
// First n characters (code points) of UTF-8 text.
std::string leftChars(std::string_view utf8, std::size_t n);

// UTF-8 to code points and back; a broken sequence becomes U+FFFD.
std::u32string toCodePoints(std::string_view utf8);
std::string fromCodePoints(std::u32string_view codePoints);

// Deepest nesting of "[" and "{" outside double-quoted strings (the text need not be JSON),
// counted no further than one past `limit`: a JSON text is measured before it is parsed.
std::size_t bracketDepth(std::string_view text, std::size_t limit);

}  // namespace platform::text
