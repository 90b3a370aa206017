#pragma once
// The connections and TLS sessions the HTTP back-end keeps for the process between exchanges
// (internal to the core). A kept one serves one exchange at a time and only an exchange of the same
// endpoint, client certificate and key, authorities, TLS version and proxy as the one that made it.
#include <chrono>
#include <cstddef>

namespace nfe::backends {

struct TLimitesConexoes {
    std::size_t PorChave = 4;  // idle ones of one endpoint with one identity and settings
    std::size_t Total = 32;    // idle ones of the process
    // A connection idle longer is not used: a new one is made, well within the idle time-outs of the
    // authorities' servers, so that a request seldom meets a connection the server is closing.
    std::chrono::milliseconds Ociosa{30000};
    // A handle idle longer is closed with its TLS session; before that, its new connection resumes
    // the session (no certificate exchange again).
    std::chrono::milliseconds Sessao{600000};
};

TLimitesConexoes LimitesConexoes();
// For the tests: other limits from the next exchange on.
void FixarLimitesConexoes(const TLimitesConexoes& limites);
// The idle handles kept now.
std::size_t ConexoesOciosas();

}  // namespace nfe::backends
