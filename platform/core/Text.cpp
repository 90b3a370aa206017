/*
 * Converts text between UTF-8, Latin-1, Windows-1252 and UTF-16, and offers case mapping,
 * trimming, replacing and counting. The code point work rests on two helpers: nextCodePoint reads
 * one and moves the index, appendUtf8 writes one. nextCodePoint advances by at least one byte even
 * on broken input, so the loops built on it end. Several functions ask isAscii first and then work
 * on plain bytes. No state is kept between calls.
 */
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform::text {

namespace {

// Expects a real code point and checks nothing, so mapCase and toCodePoints deal with the
// broken-sequence sentinel before calling it. U+00E7 is written as 0xC3 0xA7: 0xC0 | 3, then 0x80
// | 0x27.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at i; returns U+FFFF-style sentinel 0xFFFFFFFF on a broken sequence
// and advances i past the bytes consumed.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or one that
    // can't start a sequence.
    int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    // Keeps the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t cp = b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Lowest value allowed for each length, indexed by len, so overlong forms fail: 0xC0 0x80
    // decodes to 0, below 0x80. Surrogates and values past 0x10FFFF fail too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFFFFFF;
    }
    i += len;
    return cp;
}

// Indexed by byte - 0x80. The five bytes with no character in the code page, such as 0x81, map to
// the control code of the same number.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t upperCp(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 (÷) has no case, and 0xFF (ÿ) is left out because its capital lies outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

char32_t lowerCp(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

template <typename F>
std::string mapCase(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t start = i;
        char32_t cp = nextCodePoint(s, i);
        // Broken bytes are copied as they came, so changing case never loses them.
        if (cp == 0xFFFFFFFF) out.append(s.substr(start, i - start));
        else appendUtf8(out, f(cp));
    }
    return out;
}

}  // namespace

std::string latin1ToUtf8(std::string_view latin1) {
    // Plain ASCII is the same in both: most of what crosses the database boundary.
    if (isAscii(latin1)) return std::string(latin1);
    std::string out;
    out.reserve(latin1.size());
    // A Latin-1 byte's value is its code point, so no table is needed.
    for (unsigned char c : latin1) appendUtf8(out, c);
    return out;
}

std::string utf8ToLatin1(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        // The sentinel is above 0xFF too, so a broken byte also turns into '?'.
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (unsigned char c : cp1252) {
        if (c >= 0x80 && c <= 0x9F) appendUtf8(out, kCp1252High[c - 0x80]);
        else appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();)
        if (nextCodePoint(bytes, i) == 0xFFFFFFFF) return false;
    return true;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string r;
    const auto unidade = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    // Stops before an odd last byte, which is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unidade(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t baixo = unidade(i + 2);
            if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
                // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step then
                // skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (baixo - 0xDC00);
                i += 2;
            } else {
                // i stays put, so the unit after the lone high surrogate is decoded on its own in
                // the next round.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendCodePoint(r, c);
    }
    return r;
}

std::string decodeUtf8OrCp1252(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (isValidUtf8(bytes)) return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

// Names and codes are mostly plain ASCII: their case changes byte by byte.
std::string upper(std::string_view utf8) {
    if (!isAscii(utf8)) return mapCase(utf8, upperCp);
    std::string r(utf8);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return r;
}
std::string lower(std::string_view utf8) {
    if (!isAscii(utf8)) return mapCase(utf8, lowerCp);
    std::string r(utf8);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return r;
}
// Compares mapped copies, so accented Latin-1 letters match too: "ação" equals "AÇÃO".
bool equalsIgnoreCase(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

std::string trimLeft(std::string_view s) {
    // Trimming by bytes keeps characters whole, because the bytes of a multi-byte character are
    // all 0x80 or above.
    std::size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return std::string(s.substr(b));
}

std::string trimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

bool isAscii(std::string_view bytes) {
    // Words at a time, four to a step: bank files and fixed-width records are long runs of plain
    // ASCII, checked whole before their fields are cut.
    constexpr std::uint64_t kAltos = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t w[4];
        // memcpy reads the words whatever the alignment of the data; byte order doesn't matter
        // because the mask tests bit 7 of every byte.
        std::memcpy(w, bytes.data() + i, 32);
        if (((w[0] | w[1] | w[2] | w[3]) & kAltos) != 0) return false;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // find would match an empty pattern at i forever without moving on.
    if (from.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    std::size_t i = 0;
    for (std::size_t p = s.find(from); p != std::string_view::npos; p = s.find(from, i)) {
        r.append(s.substr(i, p - i)).append(to);
        // Continues behind the match in the source, so `to` is never searched: "aaa" with "aa"
        // replaced by "b" gives "ba".
        i = p + from.size();
    }
    r.append(s.substr(i));
    return r;
}

char32_t decodeUtf8At(std::string_view utf8, std::size_t& i) { return nextCodePoint(utf8, i); }
void appendCodePoint(std::string& out, char32_t cp) { appendUtf8(out, cp); }

std::size_t length(std::string_view utf8) {
    // Plain ASCII (nearly every field and record) counts its bytes.
    if (isAscii(utf8)) return utf8.size();
    std::size_t n = 0;
    // Each broken byte counts as one character, as in toCodePoints.
    for (std::size_t i = 0; i < utf8.size(); ++n) nextCodePoint(utf8, i);
    return n;
}

std::string leftChars(std::string_view utf8, std::size_t n) {
    // n bytes of ASCII are n characters, so only the prefix is tested. With "ação" and n = 2 the
    // prefix ends inside the ç, the test fails and the walk below returns "aç", three bytes.
    if (isAscii(utf8.substr(0, n))) return std::string(utf8.substr(0, n));
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < utf8.size(); ++k) nextCodePoint(utf8, i);
    return std::string(utf8.substr(0, i));
}

std::u32string toCodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        out += cp == 0xFFFFFFFF ? U'\uFFFD' : cp;
    }
    return out;
}

std::string fromCodePoints(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

// Counts openers minus closers in one pass; it doesn't check that a closer is of its opener's
// kind.
std::size_t bracketDepth(std::string_view text, std::size_t limit) {
    std::size_t level = 0, deepest = 0;
    bool inString = false, escape = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote doesn't end the
            // string.
            if (escape) escape = false;
            else if (c == '\\') escape = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++level);
            // Stops at limit + 1, so a caller detects excess by comparing the result with limit.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && level > 0) {
            // The test level > 0 keeps a surplus closer from wrapping the unsigned level.
            --level;
        }
    }
    return deepest;
}

}  // namespace platform::text
