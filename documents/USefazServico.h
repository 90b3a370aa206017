#pragma once
// The SEFAZ settings of the service, one place for every road that calls SEFAZ (the invoices and
// the register query). The built-in address table has every state's paths but no servers: the
// hosts come from the section [SefazServers] of service.ini, one line per section of the table
// ("NFe_SP_P=nfe.fazenda.sp.gov.br"); the servers are checked against the system's authorities, or
// the file SefazAuthoritiesFile of [Service] names; SefazTimeoutMilliseconds (15000) bounds one
// exchange.
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/ServiceSettings.h"

namespace nfe {
class TConfiguracoes;
}

namespace documents {

inline constexpr std::string_view kSecaoServidoresSefaz = "SefazServers";
// The installation's replacements of the NFC-e consumer addresses the states publish (QR code and
// consultation by key), one a line: "SP_P_QRCode=https://...", "SP_H_Consulta=https://...".
inline constexpr std::string_view kSecaoEnderecosNFCe = "NFCeAddresses";
inline constexpr std::string_view kChaveAutoridadesSefaz = "SefazAuthoritiesFile";
inline constexpr std::string_view kChaveTempoSefaz = "SefazTimeoutMilliseconds";

struct TSefazServico {
    std::vector<std::string> Servidores;       // "Section=host" lines of the address table
    std::string ArquivoCAs;                    // empty: the system's store
    int TimeOut = 15000;                       // milliseconds of one exchange
    std::vector<std::string> EnderecosNFCe{};  // "<UF>_<P|H>_QRCode|Consulta=address" lines
};

TSefazServico LerSefazServico(const platform::settings::ServiceSettings& pConfiguracao);
// Puts the hosts, the authorities and the time-out into a component's configuration.
void AplicarSefazServico(const TSefazServico& pServico, nfe::TConfiguracoes& pConfiguracoes);

}  // namespace documents
