/*
 * Runs the openssl and xmlsec1 command lines. Every file name passes through Caminho, so keys,
 * inputs and outputs share one folder.
 */
#include "ChaveTeste.h"

namespace nfetest {

TChaveTeste::TChaveTeste() {
    auto r = testsupport::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                      Caminho("chave.pem"), "-out", Caminho("certificado.pem"), "-days", "2", "-subj",
                                      "/CN=Teste NF-e/O=Emitente de teste"});
    // An openssl that fails without printing gets a fixed text, because an empty erro_ means
    // success.
    if (r.exitCode != 0) erro_ = r.output.empty() ? "openssl failed" : r.output;
}

testsupport::CommandResult TChaveTeste::Assinar(const std::string& entrada, const std::string& saida) const {
    // The comma joins the private key with its certificate.
    return testsupport::runCommand({"xmlsec1", "--sign", "--privkey-pem",
                                    Caminho("chave.pem") + "," + Caminho("certificado.pem"), "--id-attr:Id", "infNFe",
                                    "--output", Caminho(saida), Caminho(entrada)});
}

// The certificate is self-signed, so it serves as its own trust root here.
testsupport::CommandResult TChaveTeste::Verificar(const std::string& arquivo) const {
    return testsupport::runCommand({"xmlsec1", "--verify", "--id-attr:Id", "infNFe", "--trusted-pem",
                                    Caminho("certificado.pem"), Caminho(arquivo)});
}

}  // namespace nfetest
