#pragma once
// The one Base64 (RFC 4648, section 4), over OpenSSL. Its rule:
// - the alphabet "A".."Z", "a".."z", "0".."9", "+", "/", and "=" padding the text to a multiple of
//   four characters; encoding writes one line, no breaks;
// - decoding takes exactly that: padding is required, "=" only as the last one or two characters,
//   any other character (the URL alphabet's "-" and "_" too) fails; the empty text is no bytes;
// - Base64Form::wrapped also ignores blanks, tabs and line breaks anywhere, for the peers that wrap
//   their lines (PEM bodies, XML base64Binary values such as a signature or a SEFAZ document).
// A failure is platform::Exception "Texto Base64 inválido: ..." with the position or the length, never
// the text (it may be a secret).
#include <string>
#include <string_view>

namespace platform::crypto {

enum class Base64Form { exact, wrapped };

std::string encodeBase64(std::string_view bytes);
std::string decodeBase64(std::string_view text, Base64Form form = Base64Form::exact);
// False when the text fails the rule (bytes is then left alone).
bool tryDecodeBase64(std::string_view text, std::string& bytes, Base64Form form = Base64Form::exact);

}  // namespace platform::crypto
