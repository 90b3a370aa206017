/*
 * Wraps OpenSSL's one-call digests and its early-exit-free memory compare; a digest that fails is
 * thrown as an exception, so no partial result reaches a caller.
 */
#include "platform/crypto/Md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/core/Exception.h"
#include "platform/crypto/Hex.h"

namespace platform::crypto {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1)
        throw platform::Exception("Falha ao calcular o MD5");
    std::string hex;
    hex.reserve(2 * len);
    // The loop covers the length OpenSSL reports, 16 bytes for MD5, and leaves the rest of the
    // larger buffer unread.
    for (unsigned int i = 0; i < len; ++i) appendHex(hex, digest[i]);
    return hex;
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool equalSecret(std::string_view presented, std::string_view expected) {
    unsigned char a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE];
    unsigned int la = 0, lb = 0;
    if (EVP_Digest(presented.data(), presented.size(), a, &la, EVP_sha256(), nullptr) != 1 ||
        EVP_Digest(expected.data(), expected.size(), b, &lb, EVP_sha256(), nullptr) != 1 || la != lb)
        throw platform::Exception("Falha ao calcular o SHA-256");
    // Both digests have one fixed size, so this compare covers 32 bytes whatever the inputs'
    // lengths were.
    return CRYPTO_memcmp(a, b, la) == 0;
}

}  // namespace platform::crypto
