#pragma once
// The invoice component configured against the stand-in SEFAZ: OpenSSL back-ends, the test
// company's PFX, the test authority for the server, SP in production, the official schemas of
// tests/ref, saving off and a scratch folder for every file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SefazTeste.h"
#include "nfe/services/core/VuziNFe.h"
#include "tests/support/TempDir.h"

namespace nfetest {

std::string PastaEsquemasOficiais();
// The message of what the call raised, or "(nenhuma exceção)".
std::string Mensagem(const std::function<void()>& f);

class ComponenteTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh component with the fixture's settings.
    std::unique_ptr<nfe::TVuziNFe> NovoComponente();
    // The file's path in the scratch folder.
    std::string Arquivo(const std::string& nome) const { return (pasta_->path() / nome).string(); }

    static TCertificadosTeste* certificados_;
    std::unique_ptr<testsupport::TempDir> pasta_;
    std::unique_ptr<TSefazTeste> sefaz_;
    std::unique_ptr<nfe::TVuziNFe> nfe_;
};

}  // namespace nfetest
