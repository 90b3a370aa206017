#pragma once
// Validates XML texts against one of the official schemas of tests/ref/nfe-schemas/PL_009_V4
// (libxml2, local files only, no network).
#include <memory>
#include <string>

namespace nfetest {

class TValidadorXSD {
public:
    explicit TValidadorXSD(const std::string& arquivoEsquema);  // a name inside PastaEsquemas()
    ~TValidadorXSD();
    TValidadorXSD(const TValidadorXSD&) = delete;
    TValidadorXSD& operator=(const TValidadorXSD&) = delete;

    // The schema's complaints, one per line; empty when the text is valid.
    std::string Erros(const std::string& xml) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nfetest
