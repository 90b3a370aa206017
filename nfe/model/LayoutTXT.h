#pragma once
// Layout text of the NF-e TXT rendering for a layout version ("4.00", "3.10", "2.00", "1.10"):
// one template line per record, loaded by the NF-e writer into its TGerador when the TXT is
// asked for. Empty for any other version text.
//
// A line is "<" + group id + ">" (the group whose writing brings the record into the TXT), a
// few aligning blanks and the record: its name, then "|" + tag + "¨" per field ("NOTA
// FISCAL|1" and "A|<version>|^ID^" are the fixed header records). Every line ends in LF CR (in
// that order) and the whole text is in upper case.
#include <string>
#include <string_view>

namespace nfe {

std::string ObterLayoutTXT(std::string_view versao);

}  // namespace nfe
