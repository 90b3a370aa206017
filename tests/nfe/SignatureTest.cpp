// Signature block: the fixed form of the layout, the field writer's alerts, and the block as a
// real signer's template: xmlsec1 signs a schema-valid NF-e through it and verifies the result,
// and the signed document still validates against the official schemas.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "ChaveTeste.h"
#include "ValidadorXSD.h"
#include "nfe/model/Signature.h"
#include "platform/core/File.h"

using namespace nfe;

namespace {

// Expected text for a signature whose values are all empty. The comparison is byte for byte, so
// attribute order and the absence of spaces count too. The algorithm elements close themselves,
// while the value elements keep an open and a close tag and the Reference keeps an empty URI.
const std::string kBlocoVazio =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue></DigestValue>"
    "</Reference></SignedInfo><SignatureValue></SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";

// Any status but Read becomes an exception, so a missing sample fails the test at once and the
// later searches never run on empty text.
std::string LerTexto(const std::filesystem::path& arquivo) {
    auto conteudo = platform::readRegularFile(arquivo);
    if (conteudo.status != platform::FileContent::Status::Read)
        throw std::runtime_error("sem arquivo " + arquivo.string());
    return conteudo.bytes;
}

// Binary mode writes the bytes as they are, with no line-end translation. The stream is a
// temporary that closes at the end of the statement, so the file is complete before an external
// program opens it.
void Gravar(const std::filesystem::path& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary) << texto;
}

// The sample NF-e without its signature: "<NFe ...>...</infNFe>" (the closing NFe tag left out).
std::string NFeSemAssinatura() {
    const std::string s = LerTexto(std::filesystem::path(ERP_SHARED_REF) / "nfe-samples" / "nfe-55-layout4.xml");
    const auto inicio = s.find("<NFe xmlns");
    // The search starts at inicio, so a match before the NFe element cannot count. substr takes a
    // length, hence the subtraction below.
    const auto assinatura = s.find("<Signature", inicio);
    return s.substr(inicio, assinatura - inicio);
}

// Returns the captured part without the quotes, "NFe" and 44 digits. The caller puts "#" before it
// to make the reference URI.
std::string IdDoInfNFe(const std::string& nfe) {
    std::smatch m;
    if (!std::regex_search(nfe, m, std::regex("Id=\"(NFe[0-9]{44})\""))) throw std::runtime_error("sem Id");
    return m[1];
}

TEST(Assinatura, EmptyValuesGiveTheFixedBlockWithOpenAndCloseTags) {
    TSignature s;
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, kBlocoVazio);
    EXPECT_TRUE(s.Gerador.ListaDeAlertas.empty());
    // Self-closing groups and their ignore list leave the indentation level where it began.
    s.Gerador.Opcoes.IdentarXML = true;
    EXPECT_TRUE(s.GerarXML());
    const std::string& identado = s.Gerador.ArquivoFormatoXML;
    const std::string fim = "\r\n</Signature>\r\n";
    // Guards the subtraction below: sizes are unsigned, and a text shorter than fim would wrap to
    // a huge offset.
    ASSERT_GT(identado.size(), fim.size());
    // The closing tag must come right after a line break. A level left open by an inner group
    // would put indentation before it and the end would differ.
    EXPECT_EQ(identado.substr(identado.size() - fim.size()), fim);
}

TEST(Assinatura, BlockValidatesAgainstTheSignatureSchema) {
    nfetest::TValidadorXSD xsd("xmldsig-core-schema_v1.01.xsd");
    TSignature s;
    s.URI = "#NFe35240112345678000195550010000001231000001234";
    ASSERT_TRUE(s.GerarXML());
    // The schema types the digest and signature values as base64, which may be empty, so the
    // unfilled template is already valid.
    EXPECT_EQ(xsd.Erros(s.Gerador.ArquivoFormatoXML), "");

    // 28 base64 characters stand for 20 bytes, the size of a SHA-1 digest.
    s.DigestValue = "dGVzdGVkaWdlc3R2YWx1ZTEyMzQ=";
    // 340 + 4 = 344 characters with two padding signs decode to 86 * 3 - 2 = 256 bytes, the length
    // of a signature by a 2048-bit RSA key.
    s.SignatureValue = std::string(340, 'A') + "AA==";
    s.X509Certificate = "MIIB";
    ASSERT_TRUE(s.GerarXML());
    EXPECT_EQ(xsd.Erros(s.Gerador.ArquivoFormatoXML), "");
    EXPECT_NE(s.Gerador.ArquivoFormatoXML.find("<Reference URI=\"#NFe35240112345678000195550010000001231000001234\">"),
              std::string::npos);
}

TEST(Assinatura, ValuesOverTheMaximumAreWrittenWholeWithOneAlert) {
    TSignature s;
    s.DigestValue = std::string(28, 'D');
    s.SignatureValue = std::string(344, 'S');
    EXPECT_TRUE(s.GerarXML());
    // Lengths of 28 and 344 raise no alert, so the one counted further down can come from the
    // certificate alone.
    EXPECT_TRUE(s.Gerador.ListaDeAlertas.empty());

    s.X509Certificate = std::string(2000, 'C');
    EXPECT_FALSE(s.GerarXML());
    ASSERT_EQ(s.Gerador.ListaDeAlertas.size(), 1u);
    EXPECT_NE(s.Gerador.ListaDeAlertas[0].find("Tamanho maior que o máximo permitido"), std::string::npos);
    EXPECT_NE(s.Gerador.ArquivoFormatoXML.find("<X509Certificate>" + std::string(2000, 'C') + "</X509Certificate>"),
              std::string::npos);

    // The output is made again, the alerts stay: the same text and still false.
    const std::string primeiro = s.Gerador.ArquivoFormatoXML;
    // Gives the second run the same input as the first, so the two texts can be compared whole.
    s.X509Certificate = std::string(2000, 'C');
    EXPECT_FALSE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, primeiro);
}

TEST(Assinatura, AssignTakesTheValuesAndLeavesTheTargetsWriter) {
    TSignature origem;
    origem.URI = "#NFe1";
    origem.DigestValue = "d";
    TSignature alvo;
    // Gives the target one alert and some text of its own. After Assign the count must still be 1:
    // neither cleared nor added to.
    alvo.Gerador.wAlerta("X", "Y", "Z", "alerta anterior");
    alvo.Gerador.ArquivoFormatoXML = "texto anterior";
    alvo.Assign(origem);
    EXPECT_EQ(alvo.URI, "#NFe1");
    EXPECT_EQ(alvo.DigestValue, "d");
    EXPECT_EQ(alvo.Gerador.ArquivoFormatoXML, "texto anterior");
    EXPECT_EQ(alvo.Gerador.ListaDeAlertas.size(), 1u);
    TSignature copia(origem);
    EXPECT_EQ(copia.URI, "#NFe1");
}

// A test key and a self-signed certificate, made once for the suite.
class AssinaturaXmlsec : public ::testing::Test {
protected:
    // The key object is built once and shared by the tests of the fixture. chave_ is valid from
    // here until TearDownTestSuite resets it.
    static void SetUpTestSuite() { chave_ = std::make_unique<nfetest::TChaveTeste>(); }
    static void TearDownTestSuite() { chave_.reset(); }
    // The constructor reports trouble through Erro(), so it is checked before each test. A fatal
    // failure in SetUp makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_EQ(chave_->Erro(), "") << "openssl could not make the test key"; }

    static std::string Caminho(const std::string& nome) { return chave_->Caminho(nome); }

    static inline std::unique_ptr<nfetest::TChaveTeste> chave_;
};

TEST_F(AssinaturaXmlsec, TheBlockIsATemplateThatXmlsecSignsAndVerifies) {
    const std::string nfe = NFeSemAssinatura();
    TSignature s;
    // The URI must name the Id of infNFe, or the signer finds no element to digest.
    s.URI = "#" + IdDoInfNFe(nfe);
    ASSERT_TRUE(s.GerarXML());
    // The block goes after </infNFe> and before </NFe>, as its sibling. NFeSemAssinatura leaves
    // the closing tag out for this reason.
    Gravar(Caminho("modelo.xml"),
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nfe + s.Gerador.ArquivoFormatoXML + "</NFe>");

    // Assinar and Verificar take bare file names, while the reads and writes of this test go
    // through Caminho to reach the same files.
    auto assinar = chave_->Assinar("modelo.xml", "assinada.xml");
    ASSERT_EQ(assinar.exitCode, 0) << assinar.output;
    const std::string assinada = LerTexto(Caminho("assinada.xml"));

    auto verificar = chave_->Verificar("assinada.xml");
    EXPECT_EQ(verificar.exitCode, 0) << verificar.output;

    // The signer filled the three values; the document is still an NF-e of the layout.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(assinada, m, std::regex("<DigestValue>([^<]+)</DigestValue>")));
    EXPECT_EQ(m[1].length(), 28);
    // Whitespace is allowed inside the value because the signer may break base64 over several
    // lines.
    EXPECT_TRUE(std::regex_search(assinada, std::regex("<SignatureValue>[A-Za-z0-9+/=\\s]{300,}</SignatureValue>")));
    EXPECT_TRUE(std::regex_search(assinada, std::regex("<X509Certificate>[A-Za-z0-9+/=\\s]{300,}</X509Certificate>")));
    nfetest::TValidadorXSD xsd("nfe_v4.00.xsd");
    EXPECT_EQ(xsd.Erros(assinada), "");

    // A changed invoice no longer verifies.
    std::string alterada = assinada;
    // 13 is the length of "<nNF>26</nNF>". If the sample had another number, find would give npos
    // and replace would throw, so an unchanged document can't pass for a changed one. The number
    // lies inside the signed infNFe, so its digest no longer matches.
    alterada.replace(alterada.find("<nNF>26</nNF>"), 13, "<nNF>27</nNF>");
    Gravar(Caminho("alterada.xml"), alterada);
    auto recusar = chave_->Verificar("alterada.xml");
    EXPECT_NE(recusar.exitCode, 0) << recusar.output;
}

}  // namespace
