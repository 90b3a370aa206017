/*
 * Copies text into XML form in a single pass: markup characters become entities, and everything
 * else is checked one UTF-8 sequence at a time and either copied whole or replaced.
 */
#include "platform/soap/XmlText.h"

#include <cstdint>

namespace platform::soap {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] that XML 1.0 allows, or 0.
std::size_t allowedSequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    uint32_t cp = 0;
    // Of the control characters below 0x20, XML 1.0 allows tab, line feed and carriage return
    // only.
    if (lead < 0x80) return (lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r') ? 1 : 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else return 0;
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by sequence length, the smallest code point that needs that many bytes. C0 AF
    // decodes to 0x2F, below 0x80, so this overlong form is refused.
    static constexpr uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF) return 0;
    // Surrogate halves and the noncharacters FFFE and FFFF are well-formed bit patterns that XML
    // still excludes.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return length;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                ++i;
                continue;
            case '<':
                out += "&lt;";
                ++i;
                continue;
            case '>':
                out += "&gt;";
                ++i;
                continue;
            case '"':
                out += "&quot;";
                ++i;
                continue;
            case '\'':
                out += "&#39;";
                ++i;
                continue;
            case '\r':
                out += "&#13;";
                ++i;
                continue;
            default: break;
        }
        const std::size_t length = allowedSequence(text, i);
        if (length == 0) {
            out += '?';
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

std::string escapeXml(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

}  // namespace platform::soap
