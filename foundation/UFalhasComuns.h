#pragma once
// The common failures of reaching an installation and its database (the installation missing, its
// database file missing or held by another process, the password refused or scrambled with another
// key, the disk full, a JSON text that does not parse), each told as one Portuguese sentence saying
// what to do, with no path of the server: the engine's or the library's own text is the cause,
// for the error log.
#include <exception>
#include <optional>
#include <string>

#include "platform/soap/Registry.h"

namespace quenzo {

enum class FalhaComum {
    InstalacaoAusente,
    ConfigSemNfes,
    BaseAusente,
    BaseEmUso,
    SenhaRecusada,
    ChaveDiferente,
    DiscoCheio,
    JsonIlegivel
};

// Which common failure `e` is, from its type, the engine's codes or the library's text; none for
// any other.
std::optional<FalhaComum> FalhaComumDe(const std::exception& e);

// The sentence the device gets.
const char* FraseDaFalha(FalhaComum pFalha);

// The sentence of a common failure, else `e`'s own text; the cause (e's text) noted for the error
// log when they differ.
std::string MensagemDaFalha(const std::exception& e);

// For the integrator's commands and the start log: the sentence of a common failure with its cause
// after it, a key mismatch as it names the files, any other failure as its own text.
std::string ParaOAdministrador(const std::exception& e);

// Around every operation of `pInterface` added so far: a common failure leaves as a fault with its
// sentence, the cause noted for the error log; any other failure as it was.
void TratarFalhasComuns(platform::soap::Interface& pInterface);

}  // namespace quenzo
