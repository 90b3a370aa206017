// The installations' invoice folders served read-only: the file a device is named, by its path
// under the installation, and nothing outside the folder or of another kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/InvoiceFiles.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, since opening a stream does not. Binary mode keeps the
// bytes exact for the body comparisons.
void escrever(const fs::path& arquivo, const std::string& texto) {
    fs::create_directories(arquivo.parent_path());
    std::ofstream(arquivo, std::ios::binary) << texto;
}

TEST(InvoiceFiles, ServesTheFilesOfTheInstallationsFolderOnly) {
    testsupport::TempDir raiz("notas");
    const fs::path htdocs = raiz / "htdocs";
    const fs::path nfes = raiz / "nfes" / "loja1";
    // a folder written the Windows way, with a closing backslash
    escrever(htdocs / "loja1" / "Config.ini",
             "[Config]\nlocal banco dados=/x.fdb\nlocal nfes=" + nfes.string() + "\\\n");
    // An installation can sit deeper than one folder: this one is addressed as /rede/loja2.
    escrever(htdocs / "rede" / "loja2" / "Config.ini",
             "[Config]\nlocal banco dados=/x.fdb\nlocal nfes=" + (raiz / "nfes2").string() + "\n");
    // With no "local nfes" entry the installation has no folder to serve, so its paths get no
    // answer at all, not a 404.
    escrever(htdocs / "semnfes" / "Config.ini", "[Config]\nlocal banco dados=/x.fdb\n");
    escrever(nfes / "Boletos" / "A_B-001-1.pdf", "%PDF-1");
    escrever(nfes / "Boletos" / "001-2.1.jpg", "JPG");
    escrever(nfes / "Pedido Venda" / "Pedido_Venda-5.pdf", "%PDF-5");
    escrever(nfes / "NFes Autorizadas" / "k-nfe.xml", "<xml/>");
    escrever(raiz / "nfes2" / "b.jpg", "JPG2");
    // Bait outside both invoice folders. It starts with %PDF, so the check on refused answers
    // would notice its content.
    escrever(raiz / "segredo.pdf", "%PDF-fora");
    // The target is relative to the link's own folder: from nfes/loja1/Boletos three steps up
    // reach the root, where segredo.pdf lies.
    fs::create_symlink("../../../segredo.pdf", nfes / "Boletos" / "fuga.pdf");
    // A link that stays inside the folder is served, so links are judged by where they lead.
    fs::create_symlink("A_B-001-1.pdf", nfes / "Boletos" / "dentro.pdf");

    // Escapes count as what they decode to: %2e%2e is "..", %2F a slash and %5C a backslash. A
    // ".." gives 403 even where the path would end inside the folder, and a malformed escape gives
    // 400. The XML file exists but still gets 404 because of its kind.
    const struct {
        const char *metodo, *uri;
        int status;  // 0: not an installation's file path, answered as before
        const char* corpo;
    } casos[] = {
        {"GET", "/loja1/Boletos/A_B-001-1.pdf", 200, "%PDF-1"},
        {"GET", "/Loja1/Boletos/A_B-001-1.pdf?x=1#p", 200, "%PDF-1"},  // the installation lower-cased
        {"HEAD", "/loja1/Boletos/A_B-001-1.pdf", 200, "%PDF-1"},
        {"GET", "/loja1/Boletos/a_b-001-1.pdf", 404, nullptr},  // a file name keeps its case
        {"GET", "/loja1//Boletos/001-2.1.jpg", 200, "JPG"},
        {"GET", "/loja1/Pedido%20Venda/Pedido_Venda-5.pdf", 200, "%PDF-5"},
        {"GET", "/loja1/Boletos/dentro.pdf", 200, "%PDF-1"},
        {"GET", "/rede/loja2/b.jpg", 200, "JPG2"},
        {"GET", "/loja1/Boletos/../Boletos/A_B-001-1.pdf", 403, nullptr},
        {"GET", "/loja1/Boletos/%2e%2e/%2E%2E/../segredo.pdf", 403, nullptr},
        {"GET", "/loja1/..%2F..%2Fsegredo.pdf", 403, nullptr},
        {"GET", "/loja1/Boletos/%5C..%5Csegredo.pdf", 403, nullptr},
        {"GET", "/loja1/Boletos/a%00.pdf", 403, nullptr},
        {"GET", "/loja1/Boletos/fuga.pdf", 403, nullptr},  // a link out of the folder
        {"GET", "/loja1/Boletos/%zz.pdf", 400, nullptr},
        {"GET", "/loja1/Boletos/nao.pdf", 404, nullptr},
        {"GET", "/loja1/NFes%20Autorizadas/k-nfe.xml", 404, nullptr},  // no kind a device is named
        {"GET", "/loja1/Config.ini", 404, nullptr},
        {"GET", "/loja1/Boletos/", 404, nullptr},
        {"POST", "/loja1/Boletos/A_B-001-1.pdf", 0, nullptr},
        {"GET", "/loja1/", 0, nullptr},
        {"GET", "/naoexiste/Boletos/A_B-001-1.pdf", 0, nullptr},
        {"GET", "/semnfes/x.pdf", 0, nullptr},
        {"GET", "/%2e%2e/htdocs/loja1/Boletos/A_B-001-1.pdf", 0, nullptr},
    };
    for (const auto& c : casos) {
        const auto r = host::invoiceFile(c.metodo, c.uri, htdocs);
        if (c.status == 0) {
            // An empty result means the request is not one for this function, which differs from
            // an error answer.
            EXPECT_FALSE(r.has_value()) << c.metodo << " " << c.uri;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.metodo << " " << c.uri;
        EXPECT_EQ(r->status, c.status) << c.metodo << " " << c.uri << ": " << r->body;
        // HEAD is expected to carry the same body as GET, so invoiceFile does not drop it.
        if (c.corpo) {
            EXPECT_EQ(r->body, c.corpo) << c.uri;
            EXPECT_EQ(r->contentType,
                      std::string(c.uri).find(".jpg") != std::string::npos ? "image/jpeg" : "application/pdf");
            // The name comes back lower-cased, so /Loja1 also yields "loja1".
            EXPECT_EQ(r->installation, std::string(c.uri).find("rede") != std::string::npos ? "rede/loja2" : "loja1");
        } else {
            // An error answer must not carry any of a PDF's content, whatever its status.
            EXPECT_EQ(r->body.find("%PDF"), std::string::npos) << c.uri;
        }
    }
}

}  // namespace
