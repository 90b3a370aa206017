#pragma once
#include "platform/core/Exception.h"

#include <string>

namespace boletoteste {

// The message of the platform::Exception that f raises, or "sem falha".
template <typename F>
std::string Falha(F&& f) {
    try {
        f();
    } catch (const platform::Exception& e) { return e.what(); }
    return "sem falha";
}

}  // namespace boletoteste
