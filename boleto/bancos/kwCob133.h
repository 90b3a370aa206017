#pragma once
// Cresol: the Bradesco CNAB 400 and CNAB 240 layouts under its own code and name, without the
// negativation instruction.
#include "boleto/bancos/kwCob237.h"

namespace boleto {

class TkwBanco133 final : public TkwBanco237 {
public:
    TkwBanco133() : TkwBanco237("TkwBanco133", {"133", "CRESOL", false}) {}
};

}  // namespace boleto
