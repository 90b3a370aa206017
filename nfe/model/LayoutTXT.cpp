#include "nfe/model/LayoutTXT.h"

namespace nfe {

// The record templates are not built yet: every version has an empty layout, so the writer
// produces no TXT text.
std::string ObterLayoutTXT(std::string_view) { return {}; }

}  // namespace nfe
