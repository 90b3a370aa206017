#pragma once
// The keyed text scrambler of the stored passwords and keys. Its own small library: the warehouse
// service links it without the rest of the sales service.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Exception.h"

namespace quenzo {

// pModo "E" scrambles pValor into upper-case hexadecimal pairs (a random seed pair first); "D"
// unscrambles. Any other mode, and an empty value, give "". The key comes from the service settings
// (platform::settings::ServiceSettings::scramblerKey). Only characters of codes 1 to 255 survive
// the round trip. "D" on a text that is not made of hexadecimal pairs, or of only the seed, fails
// with platform::Exception; so does an empty key or a key character above code 255.
std::string Criptografar(std::string_view pModo, std::string_view pValor, std::string_view pChave);

// Mode "E" with a given seed, as it comes: a character 255 right after a byte 255 comes back as 0.
// Criptografar picks a seed that avoids it.
std::string CriptografarComSemente(std::string_view pValor, std::string_view pChave, std::uint8_t pSemente);

}  // namespace quenzo

namespace quenzo {

// A stored value that the key does not unscramble: it was scrambled with another key.
class ChaveDiferente : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// "D" of a value stored scrambled with the installation's key, checked: what another key gives
// holds control characters (codes 0 to 31 and 127 to 159), which no typed password or secret holds,
// and fails with ChaveDiferente. A value that is no scrambled text fails as "D" does.
std::string DecifrarGuardado(std::string_view pValor, std::string_view pChave);

}  // namespace quenzo
