#pragma once
// What the service settings give every SEFAZ call of the sales service. The built-in address table
// has every state's paths but no servers: the hosts come from the section [SefazServers] of
// service.ini, one line per section of the table ("NFe_SP_P=nfe.fazenda.sp.gov.br"), and the
// servers are checked against the system's authorities, or the file SefazAuthoritiesFile of
// [Service] names.
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/ServiceSettings.h"

namespace nfe {
class TConfiguracoes;
}

namespace quenzo {

inline constexpr std::string_view kSecaoServidoresSefaz = "SefazServers";
inline constexpr std::string_view kChaveAutoridadesSefaz = "SefazAuthoritiesFile";

struct TSefazServico {
    std::vector<std::string> Servidores;  // "Section=host" lines of the address table
    std::string ArquivoCAs;               // empty: the system's store
};

TSefazServico LerSefazServico(const platform::settings::ServiceSettings& pConfiguracao);
// Puts the hosts and the authorities into a component's configuration.
void AplicarSefazServico(const TSefazServico& pServico, nfe::TConfiguracoes& pConfiguracoes);

}  // namespace quenzo
