#pragma once
// Layout text of the NF-e TXT rendering for a layout version ("4.00", "3.10", "2.00", "1.10"):
// one template line per record, loaded by the NF-e writer into its TGerador when the TXT is
// asked for. Empty for any other version text.
#include <string>
#include <string_view>

namespace nfe {

std::string ObterLayoutTXT(std::string_view versao);

}  // namespace nfe
