#pragma once
// The state web-service address table built into the program: sections per model, authority and
// environment, the redirections to the shared authorities, the versions served and the SOAP-action
// sections. The servers are installation settings: an address is written "https://${Section}/path"
// and ${Section} takes the host of the line "Section=host" of Servidores; one without a host keeps
// the marker, and the service refuses it (see TNFeWebService). A services file beside the
// executable replaces the whole table.
#include <string>
#include <vector>

namespace nfe {

// The table text for the resource name ("VUZiNFeServicos"); empty for any other name. The NFC-e
// sections hold the consumer's addresses the states publish, with the installation's replacements
// (EnderecosNFCe.h), whatever the servers.
std::string TabelaServicosEmbutida(const std::string& ResourceName, const std::vector<std::string>& Servidores,
                                   const std::vector<std::string>& EnderecosNFCe = {});

// The section whose server an address still lacks ("" when it has one).
std::string ServidorNaoConfigurado(const std::string& URL);

}  // namespace nfe
