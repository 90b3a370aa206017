#pragma once
// Model documents of the conformance suite: named variations of a PreencherNFe document (one per
// area of the layout, "Completo" with every group), for the writer's and the INI form's tests.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "nfe/model/NFeModel.h"
#include "nfe/model/NFeW.h"

namespace nfetest {

struct TVariante {
    const char* nome;
    std::function<void(nfe::TNFe&)> preencher;  // empty: the PreencherNFe document as it is
};

const std::vector<TVariante>& Variantes();

// Every variation in each model (55 and 65), named for the test list ("CompletoNFCe").
struct TCasoMatriz {
    int modelo;
    const TVariante* variante;
};
std::vector<TCasoMatriz> Matriz();
std::string NomeCaso(const TCasoMatriz& c);
void PrintTo(const TCasoMatriz& c, std::ostream* os);

// The writer's alerts, one a line.
std::string Alertas(const nfe::TNFeW& w);

// Every group of both parts of the writer in one NF-e (the "Completo" variation).
void Completo(nfe::TNFe& nfe);

}  // namespace nfetest
