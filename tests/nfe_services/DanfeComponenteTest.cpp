// The component and its DANFE linked both ways: a note's PDF named by its key, the messages
// without a DANFE, and the link dropped by whichever goes first.
#include <gtest/gtest.h>

#include <filesystem>

#include "../nfe/ModelosNFe.h"
#include "ComponenteTeste.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "nfe/services/nfe/NotasFiscais.h"

using namespace nfe;
using namespace nfetest;

TEST(DanfeDoComponente, PdfDaNotaEMensagensSemDanfe) {
    testsupport::TempDir pasta("danfe-componente");
    TVuziNFe c;
    NotaFiscal& n = c.NotasFiscais().Add();
    PreencherNFe(n.NFe());
    n.GerarXML();
    EXPECT_EQ(Mensagem([&] { n.ImprimirPDF(); }), "Componente DANFe não associado.");
    EXPECT_EQ(Mensagem([&] { c.NotasFiscais().ImprimirPDF(); }), "Componente DANFE não associado.");
    EXPECT_EQ(Mensagem([&] { c.ImprimirEventoPDF(); }), "Componente DANFE não associado.");
    {
        TVuziNFeDANFEFR danfe;
        danfe.FastFile() = std::string(ERP_SOURCE_DIR) + "/nfe/services/danfe/templates/DANFE.fr3";
        danfe.SetPathPDF(pasta.path().string());
        c.SetDANFE(&danfe);
        EXPECT_EQ(danfe.VUZiNFe(), &c);
        n.ImprimirPDF();
        const std::string pdf = (pasta.path() / (n.NumID() + "-nfe.pdf")).string();
        EXPECT_EQ(danfe.ArquivoPDF(), pdf);
        EXPECT_TRUE(std::filesystem::exists(pdf));
    }
    EXPECT_EQ(c.DANFE(), nullptr);
    auto outro = std::make_unique<TVuziNFe>();
    TVuziNFeDANFEFR danfe;
    outro->SetDANFE(&danfe);
    outro.reset();
    EXPECT_EQ(danfe.VUZiNFe(), nullptr);
}
