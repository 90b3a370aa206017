#pragma once
// Small helpers of the registration engine's tests.
#include <exception>
#include <functional>
#include <string>

namespace apoio {

// The message of what the call raises; "(nada)" when it raises nothing.
inline std::string Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) { return e.what(); }
    return "(nada)";
}

}  // namespace apoio
