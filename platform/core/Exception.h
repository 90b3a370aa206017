#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Base of every failure the system raises on purpose. The message is the
// system's own (Portuguese) text, UTF-8, and reaches the caller unchanged.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
