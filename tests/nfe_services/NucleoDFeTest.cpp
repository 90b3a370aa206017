// The fiscal-document core without a server: signature template and its helpers, schema-file
// lookup, configuration rules and folders, the address table, the file writer and its error
// funnel, hashes, and the back-end choice.
#include <gtest/gtest.h>

#include <openssl/hmac.h>

#include <fstream>

#include "../nfe/ModelosNFe.h"
#include "ComponenteTeste.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/model/NFeModel.h"
#include "nfe/model/UtilFiscal.h"
#include "tests/support/TempDir.h"

using namespace nfe;
using namespace nfetest;

namespace {

std::string Ler(const std::string& arquivo) { return testsupport::lerArquivo(arquivo); }

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete when the function returns. The folder must already exist,
// since ofstream does not create it.
void Escrever(const std::string& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary) << texto;
}

}  // namespace

TEST(ModeloAssinatura, UmaLinhaComOsAlgoritmosDoDigest) {
    // Without a digest argument the template uses SHA-1. The digest, the signature value and the
    // certificate stay empty, to be filled by the signing. The text is compared whole because any
    // line break inside SignedInfo would become part of what is signed.
    EXPECT_EQ(MontarModeloAssinatura("NFe123", true),
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
              "<Reference URI=\"#NFe123\"><Transforms>"
              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
              "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
              "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
    // With an empty Id the reference is URI="", which in XML signatures means the whole document.
    // The extra attribute is inserted as it comes, so it must bring its own leading space. False
    // leaves KeyInfo empty.
    const std::string sha256 = MontarModeloAssinatura("", false, " Id=\"ass\"", TSSLDgst::dgstSHA256);
    EXPECT_NE(sha256.find("xmldsig#\" Id=\"ass\">"), std::string::npos);
    EXPECT_NE(sha256.find("<Reference URI=\"\">"), std::string::npos);
    EXPECT_NE(sha256.find("xmldsig-more#rsa-sha256"), std::string::npos);
    EXPECT_NE(sha256.find("xmlenc#sha256"), std::string::npos);
    EXPECT_NE(sha256.find("<KeyInfo></KeyInfo>"), std::string::npos);
}

TEST(ModeloAssinatura, UriDoElementoAssinado) {
    const std::string xml =
        "<NFe xmlns=\"x\"><infNFe Id=\"NFe35240311222333000181550010000001231000001230\" versao=\"4.00\">";
    EXPECT_EQ(ExtrairURI(xml, "infNFe"), "NFe35240311222333000181550010000001231000001230");
    // An element without Id gives an empty URI and no error. An Id attribute that is present but
    // badly quoted raises, with a message telling which quote is missing.
    EXPECT_EQ(ExtrairURI("<a b=\"1\"/>"), "");
    EXPECT_EQ(Mensagem([] { ExtrairURI("<a Id=\"sem fim"); }), "Não encontrei inicio do URI: aspas final");
    EXPECT_EQ(Mensagem([] { ExtrairURI("<a Id=x/>"); }), "Não encontrei inicio do URI: aspas inicial");
    // The search ignores case but needs the full word: "Sign" is not a signature.
    EXPECT_TRUE(ContemAssinatura("<a><SIGNATURE/></a>"));
    EXPECT_FALSE(ContemAssinatura("<a><Sign/></a>"));
}

TEST(ModeloAssinatura, IsolarElementoComNamespace) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The element keeps the namespace it already declares, so the argument "x" is ignored, and the
    // XML declaration of the source is carried over. Further down, an element without a namespace
    // receives the one passed, and no declaration is invented.
    EXPECT_EQ(
        IsolarElementoComNamespace(decl + "<nfeProc><NFe xmlns=\"ns\"><a/></NFe><protNFe/></nfeProc>", "NFe", "x"),
        decl + "<NFe xmlns=\"ns\"><a/></NFe>");
    EXPECT_EQ(IsolarElementoComNamespace("<r><NFe><a>1</a></NFe></r>", "NFe", "ns"),
              "<NFe xmlns=\"ns\"><a>1</a></NFe>");
    // The name must match as a whole tag: nfe2 does not count as NFe, and nothing found gives an
    // empty text.
    EXPECT_EQ(IsolarElementoComNamespace("<r><nfe2/></r>", "NFe", "ns"), "");
}

TEST(AssinaturaAjustada, CertificadoNoX509DataESemQuebras) {
    const std::string assinado =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe>\n<Signature><SignatureValue>AB CD\r\n</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>velho</X509Certificate></X509Data></KeyInfo></Signature></NFe>";
    // The declaration and the line breaks go away, blanks inside SignatureValue are removed, so
    // "AB CD" becomes "ABCD", and the certificate in X509Data is replaced by the one passed.
    EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado(assinado, "NOVO"),
              "<NFe><Signature><SignatureValue>ABCD</SignatureValue><KeyInfo><X509Data><X509Certificate>NOVO"
              "</X509Certificate></X509Data></KeyInfo></Signature></NFe>");
    // Reads back what the template wrote, so the two must agree on the algorithm's URI.
    EXPECT_EQ(TDFeSSLXmlSignClass::LerAlgoritmoDigest(MontarModeloAssinatura("a", true, "", TSSLDgst::dgstSHA512)),
              TSSLDgst::dgstSHA512);
    EXPECT_EQ(Mensagem([] { TDFeSSLXmlSignClass::LerAlgoritmoDigest("<a/>"); }),
              "Não foi possivel recuperar o \"Digest Algorithm\" do XML");
}

TEST(RespostaSoap, ConteudoDoElementoComQualquerPrefixo) {
    const std::string r =
        "<s:Envelope xmlns:s=\"e\"><s:Body><nfeResultMsg xmlns=\"w\"><retConsStatServ versao=\"4.00\">"
        "<cStat>107</cStat></retConsStatServ></nfeResultMsg></s:Body></s:Envelope>";
    // The names are tried in turn: the first is absent from this reply, and the second gives the
    // content.
    EXPECT_EQ(TDFeWebService::SeparaDadosArray({"nfeStatusServicoNF2Result", "nfeResultMsg"}, r),
              "<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>");
    // The element is found by its local name, so the "s:" prefix does not matter. The 13
    // characters compared are exactly "<nfeResultMsg".
    EXPECT_EQ(TDFeWebService::SeparaDados(r, "Body").substr(0, 13), "<nfeResultMsg");
    // Some services send the reply escaped inside the result element.
    EXPECT_EQ(TDFeWebService::SeparaDadosArray({"x"}, "<a:x>&lt;ret&gt;1&lt;/ret&gt;</a:x>"), "<ret>1</ret>");
    // A self-closed result element has no content and yields an empty text, the same as nothing to
    // read.
    EXPECT_EQ(TDFeWebService::SeparaDadosArray({"x"}, "<a><x/></a>"), "");
}

TEST(ArquivoSchema, MaiorVersaoNaoAcimaDaPedida) {
    testsupport::TempDir pasta("schemas");
    TVuziNFe c;
    c.Configuracoes().Arquivos().SetPathSchemas(pasta.path().string());
    // A folder without any schema file is a configuration error and raises, which differs from a
    // folder that merely lacks the wanted schema. The message shows the path with the final slash
    // added.
    EXPECT_EQ(Mensagem([&] {
                  double v = 4.0;
                  c.LocalizarArquivoSchema("nfe", v);
              }),
              "Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta.path().string() + "/");
    for (const char* n : {"nfe_v4.00.xsd", "nfe_v3.10.xsd", "nfe.xsd"}) Escrever((pasta / n).string(), "<x/>");
    struct Caso {
        double pedida;
        std::string arquivo;
        double versao;
    };
    for (const Caso& caso :
         {Caso{4.0, "nfe_v4.00.xsd", 4.0}, Caso{3.5, "nfe_v3.10.xsd", 3.1}, Caso{3.0, "", 0}, Caso{0, "nfe.xsd", 0}}) {
        // The version goes in as the one wanted and comes out as the one found, or 0 when there is
        // none, so every lookup needs a fresh copy.
        double v = caso.pedida;
        const std::string r = c.LocalizarArquivoSchema("nfe", v);
        EXPECT_EQ(r, caso.arquivo.empty() ? "" : (pasta / caso.arquivo).string()) << caso.pedida;
        EXPECT_DOUBLE_EQ(v, caso.versao) << caso.pedida;
    }
    testsupport::TempDir outra("schemas2");
    Escrever((outra / "consStatServ_v4.00.xsd").string(), "<x/>");
    c.Configuracoes().Arquivos().SetPathSchemas(outra.path().string());
    double v = 4.0;
    // There are schema files here but none for nfe, so the result is empty without an exception. v
    // is set again afterwards because the failed lookup overwrites it.
    EXPECT_EQ(c.LocalizarArquivoSchema("nfe", v), "");
    v = 4.0;
    EXPECT_EQ(c.LocalizarArquivoSchema("consStatServ", v), (outra / "consStatServ_v4.00.xsd").string());
}

TEST(Configuracao, CorrecoesDosValores) {
    TVuziNFe c;
    auto& ws = c.Configuracoes().WebServices();
    ws.SetUF("sp");
    EXPECT_EQ(ws.UF(), "SP");
    ws.SetUF("RS");
    EXPECT_EQ(ws.UFCodigo(), 43);
    // An unknown state is ignored and the previous one stays.
    ws.SetUF("XX");
    EXPECT_EQ(ws.UF(), "RS");
    // Out-of-range values are corrected without an error: an interval of 500 rises to 1000, and 0
    // attempts become 5.
    ws.SetIntervaloTentativas(500);
    ws.SetTentativas(0);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    EXPECT_EQ(ws.Tentativas(), 5);
    auto& g = c.Configuracoes().Geral();
    EXPECT_EQ(g.SSLLib(), TSSLLib::libNone);
    // Choosing the general library sets the cryptography, HTTP and XML signature libraries
    // together, and the change reaches the component's SSL object at once.
    g.SetSSLLib(TSSLLib::libOpenSSL);
    EXPECT_EQ(g.SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(g.SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(g.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(c.SSL().SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
    // Changing one of the three by itself breaks the preset, so the general choice reads as
    // libCustom.
    g.SetSSLHttpLib(TSSLHttpLib::httpIndy);
    EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom);
    // A format without the expected marks could not show where an alert happened, so the default
    // format takes its place.
    g.SetFormatoAlerta("sem marcas");
    EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // The identifier is kept as six digits: "1" becomes "000001", and a text that is not a number
    // becomes zero.
    g.SetIdCSC("1");
    EXPECT_EQ(g.IdCSC(), "000001");
    g.SetIdCSC("abc");
    EXPECT_EQ(g.IdCSC(), "000000");
    g.SetModeloDF(TpcnModeloDF::moNFCe);
    EXPECT_EQ(g.ModeloDFCodigo(), 65);
    EXPECT_EQ(c.GetNomeModeloDFe(), "NFCe");
}

TEST(Configuracao, NiveisDePastaPorData) {
    testsupport::TempDir pasta("pastas");
    const auto data = platform::makeTimestamp(2021, 3, 7, 10, 0, 0);
    struct Caso {
        bool ano, mes, dia;
        std::string fim;
    };
    // The year has a level of its own only when SepararPorAno is set; otherwise it is joined to
    // the month as 202103. The third case asks for the day alone and still gets the month level
    // above it.
    for (const Caso& caso : {Caso{false, true, false, "/202103"}, Caso{true, true, false, "/2021/03"},
                             Caso{false, false, true, "/202103/07"}}) {
        // A new component for each case, because the order of the levels is stored by the first
        // GetPath and would carry over to the next.
        TVuziNFe c;
        auto& a = c.Configuracoes().Arquivos();
        a.SepararPorAno = caso.ano;
        a.SetSepararPorMes(caso.mes);
        a.SetSepararPorDia(caso.dia);
        const std::string r = a.GetPath(pasta.path().string(), "NFe", "", "", data);
        EXPECT_EQ(r, pasta.path().string() + caso.fim);
        // GetPath also creates the folder it returns.
        EXPECT_TRUE(std::filesystem::is_directory(r));
    }
    TVuziNFe c;
    auto& a = c.Configuracoes().Arquivos();
    a.AdicionarLiteral = true;
    // The literal is not repeated when the path already ends with it.
    EXPECT_EQ(a.GetPath(pasta.path().string() + "/Inu", "Inu"), pasta.path().string() + "/Inu");
    a.SepararPorCNPJ = true;  // the order is filled by the first call and stays
    EXPECT_EQ(a.GetPath(pasta.path().string(), "Inu", "11.222.333/0001-81"), pasta.path().string() + "/Inu");
    auto& an = c.Configuracoes().Arquivos();
    an.PathNFe = pasta.path().string();
    an.SepararPorModelo = true;
    // Clearing the order makes the next call build it again from the current options, which is how
    // the level by model comes into effect. This is the same object as above, so the literal and
    // the CNPJ options are switched off as well.
    an.OrdenacaoPath.clear();
    an.AdicionarLiteral = false;
    an.SepararPorCNPJ = false;
    // Model 65 selects the NFCe folder.
    EXPECT_EQ(an.GetPathNFe({}, "", "", 65), pasta.path().string() + "/NFCe");
}

// Each lookup goes through the official schemas, a table path in a new temporary folder and a list
// with four production servers. No testing-environment server is listed, so a test can see what
// happens to an address without one.
class TabelaEnderecos : public ::testing::Test {
protected:
    void SetUp() override {
        auto& cfg = c.Configuracoes();
        cfg.Arquivos().SetPathSchemas(PastaEsquemasOficiais());
        cfg.Arquivos().SetIniServicos((pasta / "VUZiNFeServicos.ini").string());
        cfg.WebServices().Servidores = {"NFe_SVRS_P=svrs.teste", "NFe_BA_P=ba.teste", "NFe_MA_P=ma.teste",
                                        "NFe_SVAN_P=svan.teste"};
    }
    // v is both the version wanted and, after the call, the version of the address found, so it is
    // set again for every lookup. The other results stay in the fixture.
    void Lookup(const std::string& uf, TpcnTipoAmbiente amb, const std::string& servico, double versao) {
        v = versao;
        c.LerServicoDeParams("NFe", uf, amb, servico, v, url, servicoNs, acao);
    }
    // Declared before the component so that it is destroyed after it: the folder exists for as
    // long as the component may use the table.
    testsupport::TempDir pasta{"tabela"};
    TVuziNFe c;
    double v = 0;
    std::string url, servicoNs, acao;
};

// The embedded table is written once per server list: each component of the process, whatever
// list it came with, reads its own servers.
TEST_F(TabelaEnderecos, CadaListaDeServidoresTemASuaTabela) {
    // The first list comes back after a different one, so the test also fails if the table of the
    // last component is simply reused. The services path is the same in the three rounds; only the
    // list changes.
    for (const char* servidor : {"ba.teste", "outro.ba", "ba.teste"}) {
        SCOPED_TRACE(servidor);
        TVuziNFe outro;
        outro.Configuracoes().Arquivos().SetPathSchemas(PastaEsquemasOficiais());
        outro.Configuracoes().Arquivos().SetIniServicos((pasta / "VUZiNFeServicos.ini").string());
        outro.Configuracoes().WebServices().Servidores = {std::string("NFe_BA_P=") + servidor};
        v = 4.0;
        outro.LerServicoDeParams("NFe", "BA", TpcnTipoAmbiente::taProducao, "NfeStatusServico", v, url, servicoNs,
                                 acao);
        EXPECT_EQ(url, std::string("https://") + servidor + "/ws/NfeStatusServico/NfeStatusServico4.asmx");
    }
}

TEST_F(TabelaEnderecos, RedirecionamentosDaTabelaEmbutida) {
    // AC has no server of its own in the list; its section leads to the SVRS one, whose host is
    // put into the address.
    Lookup("AC", TpcnTipoAmbiente::taProducao, "NfeAutorizacao", 4.0);
    EXPECT_EQ(url, "https://svrs.teste/ws/NfeAutorizacao/NFeAutorizacao4.asmx");
    EXPECT_DOUBLE_EQ(v, 4.0);
    Lookup("BA", TpcnTipoAmbiente::taProducao, "NfeStatusServico", 4.0);
    EXPECT_EQ(url, "https://ba.teste/ws/NfeStatusServico/NfeStatusServico4.asmx");
    EXPECT_EQ(acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    // The registry query is answered with its 2.0 address although 4.0 was asked, and v tells the
    // caller which version to use.
    Lookup("MA", TpcnTipoAmbiente::taProducao, "NfeConsultaCadastro", 4.0);
    EXPECT_EQ(url, "https://ma.teste/ws/cadconsultacadastro2.asmx");
    EXPECT_DOUBLE_EQ(v, 2.0);
    Lookup("MA", TpcnTipoAmbiente::taHomologacao, "NfeConsultaCadastro", 4.0);
    // With no server listed for MA in testing, the mark stays in the address as it is, and the
    // lookup does not fail.
    EXPECT_EQ(url, "https://${NFe_MA_H}/ws/cadconsultacadastro2.asmx");
    EXPECT_DOUBLE_EQ(v, 2.0);
}

TEST_F(TabelaEnderecos, ArquivoDeServicosSubstituiATabela) {
    // Once a file exists at the services path it is used in place of the embedded table. AC points
    // to itself, RS points to a section that does not exist, and SP has a single service in two
    // versions: one case for each error below.
    Escrever((pasta / "VUZiNFeServicos.ini").string(),
             "[NFe_AC_P]\nUsar=NFe_AC_P\n[NFe_RS_P]\nUsar=NFe_XX_P\n"
             "[NFe_SP_P]\nNfeStatusServico_2.00=https://a/2\nNfeStatusServico_3.10=https://a/3\n");
    EXPECT_EQ(Mensagem([&] { Lookup("AC", TpcnTipoAmbiente::taProducao, "NfeAutorizacao", 4.0); }),
              "Redirecionamento circular detectado: Sessão \"NFe_AC_P\" no arquivo \"VUZiNFeServicos\"");
    EXPECT_EQ(Mensagem([&] { Lookup("RS", TpcnTipoAmbiente::taProducao, "NfeAutorizacao", 4.0); }),
              "Sessão \"NFe_XX_P\", não encontrada no arquivo \"VUZiNFeServicos\"");
    EXPECT_EQ(
        Mensagem([&] { Lookup("SP", TpcnTipoAmbiente::taProducao, "NfeAutorizacao", 4.0); }),
        "URL para o serviço \"NfeAutorizacao\" não encontrada na sessão \"NFe_SP_P\" no arquivo \"VUZiNFeServicos\"");
    // Version 3.0 takes the 2.00 address, because 3.10 is above what was asked.
    Lookup("SP", TpcnTipoAmbiente::taProducao, "NfeStatusServico", 3.0);
    EXPECT_EQ(url, "https://a/2");
}

TEST_F(TabelaEnderecos, SemSchemasNenhumServicoComSchema) {
    testsupport::TempDir vazia("vazia");
    // The table itself is available here, yet the lookup fails: the service's schema is searched
    // as well, and an empty folder raises.
    c.Configuracoes().Arquivos().SetPathSchemas(vazia.path().string());
    EXPECT_NE(Mensagem([&] {
                  Lookup("AC", TpcnTipoAmbiente::taProducao, "NfeStatusServico", 4.0);
              }).find("Nenhum arquivo de Schema encontrado na pasta"),
              std::string::npos);
}

TEST(GravarArquivo, PastaDoNomeDeclaracaoEFunilDeErros) {
    testsupport::TempDir pasta("gravar");
    TVuziNFe c;
    c.Configuracoes().Arquivos().SetPathSalvar((pasta / "salvar").string());
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ção</a>";
    // The name already has a folder, so the folder in the third argument is ignored, and the
    // missing "sub" is created. The text declares UTF-8 and is written unchanged.
    ASSERT_TRUE(c.Gravar((pasta / "sub/a.xml").string(), utf8, (pasta / "outra").string()));
    EXPECT_EQ(Ler((pasta / "sub/a.xml").string()), utf8);
    // A bare name goes to PathSalvar. The single byte E7 is Latin-1 for "ç" and is converted to
    // UTF-8, the missing declaration is added, and the "<->" marks are removed.
    ASSERT_TRUE(c.Gravar("b.xml", "<b>\xE7</b><-><->"));
    EXPECT_EQ(Ler((pasta / "salvar/b.xml").string()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b>ç</b>");
    EXPECT_EQ(Mensagem([&] { c.Gravar("", "<a/>"); }), "Erro ao salvar.\r\nNome de arquivo não informado");
    std::vector<std::string> log;
    // With no handler the error is raised as an exception. A handler that sets tratado to true
    // takes it over: Gravar then returns false and the text reaches the log once, with the "ERRO:
    // " prefix.
    c.OnGerarLog = [&](const std::string& linha, bool& tratado) {
        log.push_back(linha);
        tratado = true;
    };
    EXPECT_FALSE(c.Gravar("", "<a/>"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "ERRO: Erro ao salvar.\r\nNome de arquivo não informado");
}

TEST(Hashes, DigestHmacESenha) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    // The known SHA-1 value of "abc"; hexadecimal in capitals is the default, and Base64 below
    // encodes the same 20 bytes.
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(Mensagem([&] { ssl.CalcHash("", TSSLDgst::dgstSHA1); }), "Stream vazio");
    // The block of SHA-256 has 64 bytes, and HMAC treats keys by that size: shorter ones are
    // padded, longer ones are hashed first. The sizes fall below, on and above the limit, and
    // OpenSSL's own HMAC gives the expected value.
    for (std::size_t tamanho : {std::size_t{10}, std::size_t{64}, std::size_t{100}}) {
        const std::string chave(tamanho, 'k');
        unsigned char esperado[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        HMAC(EVP_sha256(), chave.data(), static_cast<int>(chave.size()),
             reinterpret_cast<const unsigned char*>("dados"), 5, esperado, &n);
        // CalcHMAC returns raw bytes and not hexadecimal, so the length n is needed to build a
        // text that may contain zero bytes.
        EXPECT_EQ(ssl.CalcHMAC("dados", chave, TSSLDgst::dgstSHA256), std::string(reinterpret_cast<char*>(esperado), n))
            << tamanho;
    }
    ssl.SetSenha("segredo");
    EXPECT_EQ(ssl.Senha(), "segredo");
}

TEST(Bibliotecas, TiposSemImplementacaoNestaPlataforma) {
    TDFeSSL ssl;
    // A supported library is set first, to show that the refused change leaves the previous choice
    // in place.
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(Mensagem([&] { ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec); }),
              "Suporte a xsXmlSec desativado nesta compilação");
    EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    // Unlike the signature library, the cryptography and HTTP choices are accepted when set, and
    // the error comes at the first use.
    ssl.SetSSLCryptLib(TSSLCryptLib::cryCapicom);
    // Any content will do: having PFX data is what sends CarregarCertificado down the road named
    // in the last message of this test.
    ssl.SetDadosPFX("x");
    EXPECT_EQ(Mensagem([&] { ssl.CarregarCertificado(); }), "Biblioteca TDFeCapicom não disponível nesta plataforma");
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    EXPECT_NE(Mensagem([&] { ssl.HTTPGet("https://127.0.0.1:1/"); }).find("não disponível nesta plataforma"),
              std::string::npos);
    // With no library chosen the base class answers, and its message names the operation it does
    // not implement.
    ssl.SetSSLCryptLib(TSSLCryptLib::cryNone);
    EXPECT_EQ(Mensagem([&] { ssl.CarregarCertificado(); }),
              "\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass");
}

TEST(ChaveContingencia, DestinatarioEstrangeiro) {
    TVuziNFe c;
    TNFe nfe;
    nfe.Dest.EnderDest.UF = "EX";
    nfe.Dest.CNPJCPF = "123";
    nfe.Ide.tpEmis = TpcnTipoEmissao::teFSDA;
    nfe.Ide.dEmi = platform::makeTimestamp(2024, 3, 5);
    nfe.Total.ICMSTot.vNF = platform::Currency::parse("1234.56");
    const std::string chave = c.GerarChaveContingencia(nfe);
    ASSERT_EQ(chave.size(), 36u);
    // A foreign recipient has 99 in place of the state code, followed by the emission type 5, and
    // 14 zeros in place of the document "123". The value 1234.56 follows in cents, in 14 digits,
    // and the key ends with the day, 05.
    EXPECT_EQ(chave.substr(0, 35), "995" + std::string(14, '0') + "00000000123456" + "22" + "05");
    int soma = 0, peso = 2;
    // The same modulo 11 as the access key, taken over the first 35 digits. Here the sum is 238,
    // the remainder is 7 and the last digit is 4.
    for (int i = 34; i >= 0; --i) {
        soma += (chave[static_cast<std::size_t>(i)] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    EXPECT_EQ(chave[35] - '0', soma % 11 <= 1 ? 0 : 11 - soma % 11);
}

TEST(NotasDaLista, RegrasChaveEFormaIni) {
    TVuziNFe c;
    auto& lista = c.NotasFiscais();
    for (int i = 0; i < 2; ++i) {
        NotaFiscal& n = lista.Add();
        PreencherNFe(n.NFe());
        n.GerarXML();
        EXPECT_TRUE(n.ConferirChaveComCampos());
    }
    // The key was made by GerarXML with the old series, so changing the field makes the two
    // disagree. The series is put back because the notes are validated and exported below.
    lista[1].NFe().Ide.serie = 2;
    EXPECT_FALSE(lista[1].ConferirChaveComCampos());
    lista[1].NFe().Ide.serie = lista[0].NFe().Ide.serie;
    // Both notes fail alike (issued in 2024, long before now): the text is listed once.
    std::string erros;
    EXPECT_FALSE(lista.ValidarRegrasdeNegocios(erros));
    EXPECT_FALSE(erros.empty());
    EXPECT_EQ(erros, lista[0].ErroRegrasdeNegocios() + "\r\n");
    const std::string ini = lista.GerarIni();
    TVuziNFe outro;
    // The notes written to an INI and read by another component must end up with the same key,
    // which depends on the fields that form it.
    ASSERT_TRUE(outro.NotasFiscais().LoadFromIni(ini));
    EXPECT_EQ(outro.NotasFiscais()[0].NumID(), lista[0].NumID());
    std::string semNotas;
    EXPECT_FALSE(outro.NotasFiscais().Count() == 0);
    TVuziNFe vazio;
    // An empty list is a failure with a message, not a signature check that passes for lack of
    // notes.
    EXPECT_FALSE(vazio.NotasFiscais().VerificarAssinatura(semNotas));
    EXPECT_EQ(semNotas, "Nenhuma NFe carregada");
}

TEST(QRCodeNFCe, ParametrosHashEVersoes) {
    TVuziNFe c;
    auto& g = c.Configuracoes().Geral();
    // The blanks around the code are trimmed: the hashes expected below use CSC123.
    g.SetCSC(" CSC123 ");
    g.SetIdCSC("1");
    // With no file at this path the embedded table is used, so the result does not depend on the
    // machine.
    c.Configuracoes().Arquivos().SetIniServicos("/nao/existe.ini");
    c.Configuracoes().WebServices().Servidores = {"NFCe_SP_P=qr.sp", "NFCe_RJ_P=qr.rj"};
    const std::string chave = "35240311222333000181650010000001231100001230";
    const auto quando = platform::makeTimestamp(2024, 3, 15, 10, 20, 30);
    // Two digits for each byte, high half first: the character "2" is 0x32 and becomes "32". The
    // unsigned type matters, since a negative char would index outside the digits.
    auto hexa = [](const std::string& s, bool minusculas) {
        std::string r;
        const char* d = minusculas ? "0123456789abcdef" : "0123456789ABCDEF";
        for (unsigned char ch : s) (r += d[ch >> 4]) += d[ch & 15];
        return r;
    };
    auto sha1 = [&](const std::string& s) { return hexa(CalcularDigest(s, TSSLDgst::dgstSHA1), false); };
    g.VersaoQRCode = TpcnVersaoQrCode::veqr100;
    // In version 1.00 the date and the digest go in lower-case hexadecimal. The hash covers the
    // parameters, the padded identifier and the CSC, but the CSC itself does not appear in the
    // address. The empty recipient adds no parameter.
    const std::string p1 = "chNFe=" + chave + "&nVersao=100&tpAmb=1&dhEmi=" + hexa("2024-03-15T10:20:30-03:00", true) +
                           "&vNF=10.00&vICMS=0.00&digVal=" + hexa("dig=", true) + "&cIdToken=";
    EXPECT_EQ(c.GetURLQRCode(35, TpcnTipoAmbiente::taProducao, chave, "", quando, 10, 0, "dig=", 4.0),
              "https://www.nfce.fazenda.sp.gov.br/qrcode?" + p1 + "000001&cHashQRCode=" + sha1(p1 + "000001CSC123"));
    g.VersaoQRCode = TpcnVersaoQrCode::veqr200;
    std::string rj = chave;
    rj.replace(0, 2, "33");
    // Version 2.00 separates the fields with bars and writes the identifier without leading zeros,
    // 1 where the other version has 000001. The hash must use that same short form.
    const std::string p2 = rj + "|2|1|";
    EXPECT_EQ(c.GetURLQRCode(33, TpcnTipoAmbiente::taProducao, rj, "", quando, 10, 0, "dig=", 4.0),
              "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode?p=" + p2 + "1|" + sha1(p2 + "1CSC123"));
    // The version of the QR code follows the layout of the document: 2.00 falls back to 000 with
    // layout 3.10, and 000 rises to 1.00 with layout 4.00.
    EXPECT_EQ(TVuziNFe::AjustarVersaoQRCode(TpcnVersaoQrCode::veqr200, TpcnVersaoDF::ve310), TpcnVersaoQrCode::veqr000);
    EXPECT_EQ(TVuziNFe::AjustarVersaoQRCode(TpcnVersaoQrCode::veqr000, TpcnVersaoDF::ve400), TpcnVersaoQrCode::veqr100);
    EXPECT_EQ(c.GetURLConsultaNFCe(35, TpcnTipoAmbiente::taProducao, 4.0),
              "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
}

// The consumer's addresses of every state in both environments are those the states publish, whatever
// servers the web services have; the installation replaces one without touching the others.
TEST(QRCodeNFCe, EnderecosPublicadosDosEstados) {
    // One row for each state, with the QR code and key-query addresses of production (P) and then
    // of testing (H). Some states publish the same address for both.
    struct Publicado {
        const char* uf;
        const char* qrP;
        const char* consultaP;
        const char* qrH;
        const char* consultaH;
    };
    // clang-format off
    const Publicado publicados[] = {
        {"AC", "http://www.sefaznet.ac.gov.br/nfce/qrcode", "www.sefaznet.ac.gov.br/nfce/consulta", "http://www.hml.sefaznet.ac.gov.br/nfce/qrcode", "www.hml.sefaznet.ac.gov.br/nfce/consulta"},
        {"AL", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta"},
        {"AP", "https://www.sefaz.ap.gov.br/nfce/nfcep.php", "www.sefaz.ap.gov.br/nfce/consulta", "https://www.sefaz.ap.gov.br/nfcehml/nfce.php", "www.sefaz.ap.gov.br/nfce/consulta"},
        {"AM", "https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta", "https://homnfce.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta"},
        {"BA", "http://nfe.sefaz.ba.gov.br/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx", "http://www.sefaz.ba.gov.br/nfce/consulta", "http://hnfe.sefaz.ba.gov.br/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx", "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
        {"CE", "http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta", "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta"},
        {"DF", "http://www.fazenda.df.gov.br/nfce/qrcode", "www.fazenda.df.gov.br/nfce/consulta", "http://www.fazenda.df.gov.br/nfce/qrcode", "www.fazenda.df.gov.br/nfce/consulta"},
        {"ES", "http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta", "http://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta"},
        {"GO", "https://nfeweb.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "www.sefaz.go.gov.br/nfce/consulta", "https://nfewebhomolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "www.sefaz.go.gov.br/nfce/consulta"},
        {"MA", "http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta", "http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta"},
        {"MT", "http://www.sefaz.mt.gov.br/nfce/consultanfce", "http://www.sefaz.mt.gov.br/nfce/consultanfce", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"},
        {"MS", "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce/consulta", "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce/consulta"},
        {"MG", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml", "https://portalsped.fazenda.mg.gov.br/portalnfce", "https://hportalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml", "https://hportalsped.fazenda.mg.gov.br/portalnfce"},
        {"PA", "https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam", "www.sefa.pa.gov.br/nfce/consulta", "https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam", "www.sefa.pa.gov.br/nfce/consulta"},
        {"PB", "http://www.sefaz.pb.gov.br/nfce", "www.receita.pb.gov.br/nfce/consulta", "http://www.sefaz.pb.gov.br/nfcehom", "www.receita.pb.gov.br/nfcehom"},
        {"PR", "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta", "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"},
        {"PE", "http://nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta", "http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta", "nfcehomolog.sefaz.pe.gov.br/nfce/consulta"},
        {"PI", "http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta", "http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta"},
        {"RJ", "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta", "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta"},
        {"RN", "http://nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta", "http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta"},
        {"RS", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
        {"RO", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta"},
        {"RR", "https://www.sefaz.rr.gov.br/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta", "http://200.174.88.103:8080/nfce/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta"},
        {"SC", "https://sat.sef.sc.gov.br/nfce/consulta", "https://sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta"},
        {"SP", "https://www.nfce.fazenda.sp.gov.br/qrcode", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica", "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
        {"SE", "http://www.nfce.se.gov.br/nfce/qrcode", "http://www.nfce.se.gov.br/nfce/consulta", "http://www.hom.nfe.se.gov.br/nfce/qrcode", "http://www.hom.nfe.se.gov.br/nfce/consulta"},
        {"TO", "http://www.sefaz.to.gov.br/nfce/qrcode", "www.sefaz.to.gov.br/nfce/consulta", "http://homologacao.sefaz.to.gov.br/nfce/qrcode", "www.sefaz.to.gov.br/nfce/consulta"},
    };
    // clang-format on
    ASSERT_EQ(std::size(publicados), 27u);
    const auto quando = platform::makeTimestamp(2024, 3, 15, 10, 20, 30);
    // Checks both addresses of one state in one environment. The key gets the state's own code, as
    // the addresses are chosen by cUF and the key is repeated in the QR code.
    auto conferir = [&](TVuziNFe& c, const std::string& uf, TpcnTipoAmbiente amb, const std::string& qr,
                        const std::string& consulta) {
        const int cUF = UFToCodigo(uf);
        std::string chave = "35240311222333000181650010000001231100001230";
        chave.replace(0, 2, std::to_string(cUF));
        const std::string url = c.GetURLQRCode(cUF, amb, chave, "", quando, 10, 0, "dig=", 4.0);
        EXPECT_EQ(url.substr(0, url.find("?p=")), qr) << uf;
        // 47 characters are the three of "?p=" and the 44 of the key. If the mark were missing,
        // find would return npos and this substr would throw.
        EXPECT_EQ(url.substr(url.find("?p="), 47), "?p=" + chave) << uf;
        EXPECT_EQ(c.GetURLConsultaNFCe(cUF, amb, 4.0), consulta) << uf;
        // The layout's sizes of urlChave.
        EXPECT_GE(consulta.size(), 21u) << uf;
        EXPECT_LE(consulta.size(), 85u) << uf;
    };
    // The first round expects the published addresses in every row. The second replaces two of
    // SP's four and expects the other two, and all other states, to remain the same.
    for (const bool substituido : {false, true}) {
        TVuziNFe c;
        c.Configuracoes().Geral().SetCSC("CSC123");
        c.Configuracoes().Geral().SetIdCSC("1");
        c.Configuracoes().Arquivos().SetIniServicos("/nao/existe.ini");
        auto& ws = c.Configuracoes().WebServices();
        // Every web service at a stand-in: none of its hosts reaches the consumer's addresses.
        for (const auto& p : publicados)
            for (const char* amb : {"P", "H"})
                ws.Servidores.push_back(std::string("NFCe_") + p.uf + "_" + amb + "=127.0.0.1:8443");
        if (substituido)
            ws.EnderecosNFCe = {"sp_p_qrcode=https://qr.exemplo/sp", "SP_H_Consulta=https://consulta.exemplo/sp"};
        for (const auto& p : publicados) {
            const bool sp = std::string(p.uf) == "SP";
            conferir(c, p.uf, TpcnTipoAmbiente::taProducao, substituido && sp ? "https://qr.exemplo/sp" : p.qrP,
                     p.consultaP);
            conferir(c, p.uf, TpcnTipoAmbiente::taHomologacao, p.qrH,
                     substituido && sp ? "https://consulta.exemplo/sp" : p.consultaH);
        }
    }
}
