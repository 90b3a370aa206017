#pragma once
// Hexadecimal digits of bytes: digests, scrambled values.
#include <string>

namespace platform::crypto {

// The byte's two upper-case digits appended to out.
void appendHex(std::string& out, unsigned char byte);

// The value of one digit of either case; -1 for any other character.
int hexDigitValue(char c);

}  // namespace platform::crypto
