#pragma once
// What the reader put into the model, beside where it came from: one XPath of the NF-e layout
// per field the reader fills (the prefix "n" is the NF-e namespace, "ds" the signature's), with
// the model's value as text. A test checks each against the document it read, through libxml2.
#include <string>
#include <vector>

#include "nfe/model/NFeModel.h"

namespace nfetest {

class TConsultaXml;

enum class TModoComparacao {
    Texto,     // the same text
    Numero,    // the same number ("01" and "1", "5.00" and "5")
    DataHora,  // the same clock time; an offset behind it does not count
};

struct TCampoLido {
    std::string xpath;
    std::string valor;  // the model's value as text
    TModoComparacao modo;
};

// True when a text of the document holds the field's value (trimmed, by the field's kind).
bool Iguais(const TCampoLido& campo, const std::string& texto);

// Every field of the model the reader fills, for the document's groups and list items.
std::vector<TCampoLido> CamposLidos(const nfe::TNFe& nfe);

// The repeated groups: XPath of the elements and the number of items of the matching list.
std::vector<std::pair<std::string, int>> ListasLidas(const nfe::TNFe& nfe);

// The differences between the document and the model: one line per field whose element is
// present in the document with another value ("xpath: documento <a>, modelo <b>"), per
// element path matched more than once, and per list of another length. Fields whose element
// is absent are not compared. `conferidos` gets the number of fields compared.
std::string DiferencasDoDocumento(const TConsultaXml& documento, const nfe::TNFe& nfe, int* conferidos = nullptr);

}  // namespace nfetest
