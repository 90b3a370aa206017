#pragma once
// Reads the simple-type facets (enumerations, patterns) of element declarations in the
// official NF-e schemas, so tests can check written codes against them.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nfetest {

std::filesystem::path PastaEsquemas();  // tests/ref/nfe-schemas/PL_009_V4

// "" when the text is well-formed XML for libxml2 (no network, no DTD), else its message.
std::string ErroDeAnalise(const std::string& xml);

// Validates a document <teste xmlns="http://www.portalfiscal.inf.br/nfe"> whose children are
// <dec> (TDec_1302), <texto> (TString) and <dataHora> (TDateTimeUTC), the official basic
// types of layout 4.00. "" when valid, else libxml2's messages.
std::string ValidarTiposBasicos(const std::string& xml);

class TEsquemaFacetas {
public:
    explicit TEsquemaFacetas(const std::vector<std::string>& arquivos);  // names inside PastaEsquemas()
    ~TEsquemaFacetas();
    TEsquemaFacetas(const TEsquemaFacetas&) = delete;
    TEsquemaFacetas& operator=(const TEsquemaFacetas&) = delete;

    // Number of simple-typed declarations of the element (inside an element whose name begins
    // with `ancestral`, when given).
    int Declaracoes(std::string_view elemento, std::string_view ancestral = {}) const;
    // True when one of those declarations accepts the value.
    bool Aceita(std::string_view elemento, std::string_view valor, std::string_view ancestral = {}) const;
    // True when one of those declarations takes only the values of a list (a code).
    bool Enumerado(std::string_view elemento, std::string_view ancestral = {}) const;
    // The enumeration values of the named simple type (through its restriction chain).
    std::vector<std::string> Enumeracoes(std::string_view tipo) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nfetest
