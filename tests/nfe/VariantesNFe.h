#pragma once
// Model documents of the conformance suite: named variations of a PreencherNFe document (one per
// area of the layout, "Completo" with every group), for the writer's and the INI form's tests.
#include <functional>
#include <vector>

#include "nfe/model/NFeModel.h"

namespace nfetest {

struct TVariante {
    const char* nome;
    std::function<void(nfe::TNFe&)> preencher;  // empty: the PreencherNFe document as it is
};

const std::vector<TVariante>& Variantes();

// Every group of both parts of the writer in one NF-e (the "Completo" variation).
void Completo(nfe::TNFe& nfe);

}  // namespace nfetest
