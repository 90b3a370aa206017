#pragma once
// The NFC-e addresses each state publishes for the consumer, per environment: the QR code's
// (qrCode) and that of the consultation by access key (urlChave, printed on the DANFE). SEFAZ
// refuses a note naming others (395, 878). They are not web services, so they owe nothing to the
// servers of the address table; an installation replaces any of them with lines
// "<UF>_<P|H>_QRCode=<address>" and "<UF>_<P|H>_Consulta=<address>".
#include <string>
#include <string_view>
#include <vector>

namespace nfe {

struct TEnderecosNFCe {
    std::string QRCode;
    std::string Consulta;
};

// The published addresses of the state (letters) in the environment ("P" production, "H"
// homologation), with the replacements given; empty for a state that is not one of the 27.
TEnderecosNFCe EnderecosNFCe(std::string_view uf, std::string_view ambiente,
                             const std::vector<std::string>& substitutos = {});

}  // namespace nfe
