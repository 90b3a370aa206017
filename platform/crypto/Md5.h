#pragma once
// MD5 digests as the devices send them, and the compare for credentials.
#include <string>
#include <string_view>

namespace platform::crypto {

// MD5 of the bytes as 32 upper-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// Equal texts, the contents compared without an early exit (the length is no secret).
bool equalConstantTime(std::string_view a, std::string_view b);

// Equal secrets of any length: their SHA-256 digests compared without an early exit, so that the
// time taken tells neither the contents nor the length of the expected one.
bool equalSecret(std::string_view presented, std::string_view expected);

}  // namespace platform::crypto
