/*
 * Converts between a byte and its two hexadecimal digits.
 */
#include "platform/crypto/Hex.h"

namespace platform::crypto {

void appendHex(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The high half goes first: 0x4F gives "4F".
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 'b' gives 1 + 10 = 11.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace platform::crypto
