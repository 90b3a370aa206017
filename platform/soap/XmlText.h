#pragma once
#include <string>
#include <string_view>

namespace platform::soap {

// Escapes UTF-8 text for XML (and HTML) content and attribute values. Carriage
// returns become "&#13;" so that CR LF line breaks survive a parser; characters XML
// cannot carry (control characters, broken UTF-8) become "?".
void appendEscaped(std::string& out, std::string_view text);
std::string escapeXml(std::string_view text);

}  // namespace platform::soap
