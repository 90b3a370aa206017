#pragma once
// A test RSA key with its self-signed certificate, made by openssl in a folder of its own, and
// xmlsec1 signing and verifying NF-e files there (the Id attribute of infNFe names the reference).
#include <memory>
#include <string>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace nfetest {

class TChaveTeste {
public:
    TChaveTeste();
    // "" when openssl made the key, else its output.
    const std::string& Erro() const { return erro_; }
    // A file of the key's folder.
    std::string Caminho(const std::string& nome) const { return (pasta_ / nome).string(); }

    testsupport::CommandResult Assinar(const std::string& entrada, const std::string& saida) const;
    testsupport::CommandResult Verificar(const std::string& arquivo) const;

private:
    testsupport::TempDir pasta_{"xmlsec"};
    std::string erro_;
};

}  // namespace nfetest
