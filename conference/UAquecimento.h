#pragma once
#include <span>
#include <string>

namespace drapel {

// The host's warm-up of an installation (its folder below htdocs) before it takes calls: as many
// attachments as its calls have places in this process (TVagaNoBanco), each with the statements of
// a reading pair prepared once and released (nothing prepared outlives the warm-up), handed to the
// installation keeper for the first calls. A restarted host's first calls then find what a serving
// host's find, where they attached together and loaded the definitions while the devices behind
// them were turned away busy. Throws what reading Config.ini or attaching throws (the host drops it).
void AquecerInstalacao(const std::string& pInstalacao);

// The statements the warm-up prepares: one naming each of the reading pair's procedures and each
// row it writes.
std::span<const char* const> EnunciadosDoAquecimento();

}  // namespace drapel
