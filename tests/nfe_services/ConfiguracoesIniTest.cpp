// The INI form of the component's configuration: every group written, read and written again to
// the same text, secrets never in clear, the older scrambled forms still read, and bad files
// refused before anything changes.
#include <gtest/gtest.h>

#include "ComponenteTeste.h"
#include "nfe/services/core/ConfiguracoesNFe.h"
#include "nfe/services/core/DFeSSL.h"
#include "nfe/services/core/VuziNFe.h"
#include "platform/crypto/Base64.h"

using namespace nfe;
using nfetest::Mensagem;

namespace {

const std::string kChave = "chave-do-ini-8d2f";

// Every group away from its defaults, secrets included.
void Preencher(TConfiguracoesNFe& c) {
    auto& g = c.Geral();
    g.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    g.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    g.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    g.SetFormaEmissao(TpcnTipoEmissao::teSVCRS);
    g.Salvar = false;
    g.ExibirErroSchema = false;
    g.SetFormatoAlerta("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    g.RetirarAcentos = false;
    g.IdentarXML = true;
    g.SetModeloDF(TpcnModeloDF::moNFCe);
    g.VersaoDF = TpcnVersaoDF::ve310;
    // Comes out in the INI as 000007, filled with zeros to six digits.
    g.SetIdCSC("7");
    g.SetCSC("CSC-SEGREDO-123456");
    g.VersaoQRCode = TpcnVersaoQrCode::veqr100;
    g.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    auto& ws = c.WebServices();
    ws.SetUF("RS");
    ws.TimeZoneConf.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    ws.TimeZoneConf.SetTimeZoneStr("-02:00");
    ws.SetProxyHost("proxy.local");
    ws.SetProxyPort("3128");
    ws.SetProxyUser("usuario");
    ws.SetProxyPass("proxy-segredo");
    ws.SetAmbiente(TpcnTipoAmbiente::taProducao);
    ws.Salvar = true;
    ws.SetTimeOut(15000);
    ws.SetTentativas(9);
    ws.SetIntervaloTentativas(2500);
    ws.SetSSLType(TSSLType::LT_TLSv1_3);
    ws.QuebradeLinha = ";";
    auto& cert = c.Certificados();
    cert.SetArquivoPFX("/srv/erp/empresa.pfx");
    // The length is given because the data holds a zero byte: built from the literal alone, the
    // string would end after three bytes instead of seven.
    cert.SetDadosPFX(std::string("\x30\x82\x01\x00pfx", 7));
    cert.SetSenha("senha-do-certificado");
    cert.SetNumeroSerie("0123ABCD");
    cert.VerificarValidade = false;
    auto& arq = c.Arquivos();
    arq.SetPathSalvar("/srv/erp/docs/");
    arq.SetPathSchemas("/srv/erp/schemas/");
    arq.SetIniServicos("/srv/erp/servicos.ini");
    arq.SepararPorCNPJ = true;
    arq.SetSepararPorMes(true);
    arq.DownloadDFe.PathDownload = "/srv/erp/download";
    arq.PathNFe = "/srv/erp/nfe";
    arq.PathInu = "/srv/erp/inu";
    arq.PathEvento = "/srv/erp/eventos";
    arq.SalvarEvento = true;
    c.RespTec().IdCSRT = 2;
    c.RespTec().CSRT = "CSRT-SEGREDO-XYZ";
}

}  // namespace

TEST(ConfiguracaoIni, GravarLerGravarDaOMesmoTextoSemSegredoEmClaro) {
    TVuziNFe a;
    // The key is set apart from Preencher, so the same settings can also be written without one.
    a.Configuracoes().ChaveCryptINI = kChave;
    Preencher(a.Configuracoes());
    const std::string texto = a.Configuracoes().GravarIniTexto();
    for (const std::string segredo :
         {"CSC-SEGREDO-123456", "proxy-segredo", "senha-do-certificado", "CSRT-SEGREDO-XYZ"})
        EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo << "\n" << texto;
    // For the secrets only the AES: mark is compared, not the enciphered characters after it.
    for (const std::string trecho : {"[DFe]\r\nSSLCryptLib=1\r\nSSLHttpLib=3\r\nSSLXmlSignLib=4\r\nUF=RS\r\n",
                                     "[Proxy]\r\nServidor=proxy.local\r\nPorta=3128\r\nUsuario=usuario\r\nSenha=AES:",
                                     "[NFe]\r\nFormaEmissao=6\r\n", "IdCSC=000007\r\nCSC=AES:", "CSRT=AES:",
                                     "TimeZone.Modo=2\r\nTimeZone.Str=-02:00", "Timeout=15000", "SSLType=6",
                                     "PathEvento=/srv/erp/eventos", "SalvarEvento=1", "ModeloDF=1"})
        EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;

    TVuziNFe b;
    // The reader needs the writer's key, as the key itself is not restored from the text.
    b.Configuracoes().ChaveCryptINI = kChave;
    b.Configuracoes().LerIniTexto(texto);
    // The AES: values are compared too, so the same secret under the same key must come out as the
    // same characters on each writing.
    EXPECT_EQ(b.Configuracoes().GravarIniTexto(), texto);
    const auto& c = b.Configuracoes();
    // Equal texts alone would not prove deciphering, since a value carried through still
    // enciphered would match as well; the getters must return the clear secrets.
    EXPECT_EQ(c.Certificados().Senha(), "senha-do-certificado");
    EXPECT_EQ(c.Certificados().DadosPFX(), std::string("\x30\x82\x01\x00pfx", 7));
    EXPECT_EQ(c.WebServices().ProxyPass(), "proxy-segredo");
    EXPECT_EQ(c.Geral().CSC(), "CSC-SEGREDO-123456");
    EXPECT_EQ(c.RespTec().CSRT, "CSRT-SEGREDO-XYZ");
    EXPECT_EQ(c.WebServices().UF(), "RS");
    // The INI writes moNFCe as 1, while this getter gives the document's model number, 65.
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
    // The settings reached the component's SSL object through the setters.
    EXPECT_EQ(b.SSL().ProxyHost, "proxy.local");

    // Without a key the secrets are not written at all.
    TVuziNFe semChave;
    Preencher(semChave.Configuracoes());
    const std::string vazio = semChave.Configuracoes().GravarIniTexto();
    EXPECT_NE(vazio.find("\r\nSenha=\r\n"), std::string::npos) << vazio;
    EXPECT_NE(vazio.find("\r\nCSC=\r\n"), std::string::npos);
    EXPECT_EQ(vazio.find("senha-do-certificado"), std::string::npos);
}

TEST(ConfiguracaoIni, FormasAntigasDosSegredos) {
    // Scrambled with the key (XOR, a byte equal to its key byte kept), then Base64; without a key
    // the proxy's password is scrambled under the proxy host and the certificate's is Base64 alone.
    const auto embaralhar = [](std::string v, const std::string& k) {
        // XOR undoes itself, so the same steps scramble and restore. With "proxy-antiga" under
        // "proxy.local" the first five letters equal the key's and stay as they are, "-" (0x2D)
        // against "." (0x2E) becomes 0x03, and the twelfth byte wraps round to the key's first
        // letter. Keeping equal bytes avoids zeros in the result.
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] != k[i % k.size()]) v[i] = static_cast<char>(v[i] ^ k[i % k.size()]);
        return v;
    };
    TVuziNFe c;
    // The host is written with blanks around it, but the password was scrambled under the bare
    // name, so the reader has to trim before using it as the key. The CSC has no mark at all and
    // is taken as it stands.
    c.Configuracoes().LerIniTexto("[DFe]\r\nSenha=" + platform::crypto::encodeBase64("pfx-antiga") +
                                  "\r\n[Proxy]\r\nServidor= proxy.local \r\n"
                                  "Senha=" +
                                  platform::crypto::encodeBase64(embaralhar("proxy-antiga", "proxy.local")) +
                                  "\r\n[NFe]\r\nCSC=CSC-EM-CLARO\r\n");
    EXPECT_EQ(c.Configuracoes().Certificados().Senha(), "pfx-antiga");
    EXPECT_EQ(c.Configuracoes().WebServices().ProxyPass(), "proxy-antiga");
    EXPECT_EQ(c.Configuracoes().Geral().CSC(), "CSC-EM-CLARO");

    TVuziNFe k;
    k.Configuracoes().ChaveCryptINI = kChave;
    // The same certificate password as above, now scrambled: once a key is set, Base64 alone is no
    // longer the form expected for it.
    k.Configuracoes().LerIniTexto("[DFe]\r\nSenha=" + platform::crypto::encodeBase64(embaralhar("pfx-antiga", kChave)) +
                                  "\r\n");
    EXPECT_EQ(k.Configuracoes().Certificados().Senha(), "pfx-antiga");
}

TEST(ConfiguracaoIni, ArquivoRuimNadaMuda) {
    TVuziNFe a;
    a.Configuracoes().ChaveCryptINI = kChave;
    Preencher(a.Configuracoes());
    const std::string bom = a.Configuracoes().GravarIniTexto();

    TVuziNFe outraChave;
    outraChave.Configuracoes().ChaveCryptINI = "outra";
    // The text itself is good and only the key differs, so the refusal must come from deciphering;
    // the message names the section and the entry.
    EXPECT_EQ(Mensagem([&] { outraChave.Configuracoes().LerIniTexto(bom); }),
              "Segredo do INI não pôde ser decifrado: Proxy.Senha");

    TVuziNFe b;
    b.Configuracoes().ChaveCryptINI = kChave;
    // The state that every refused text below must leave untouched.
    const std::string antes = b.Configuracoes().GravarIniTexto();
    std::string adulterado = bom;
    // "CSC=AES:" has 8 characters, so position 9 skips the first enciphered one and overwrites the
    // next two. The mark and the length stay the same; only the content is damaged.
    adulterado.replace(adulterado.find("CSC=AES:") + 9, 2, "zz");
    struct Caso {
        std::string texto, mensagem;
    };
    // The first case puts an unknown entry after a complete, valid text, so a reader that applied
    // entries as it went would already have changed everything. Line numbers in the messages count
    // from 1, section headers included.
    for (const Caso& caso :
         {Caso{bom + "[NFe]\r\nChaveNova=1\r\n", "Chave desconhecida no INI: [NFe] ChaveNova"},
          Caso{"[DFe]\r\nUF=SP\r\nisto nao e uma linha\r\n", "Linha inválida no INI (linha 3): isto nao e uma linha"},
          Caso{"UF=SP\r\n[DFe]\r\n", "Linha inválida no INI (linha 1): UF=SP"},
          Caso{"[DFe\r\nUF=SP\r\n", "Linha inválida no INI (linha 1): [DFe"},
          Caso{adulterado, "Segredo do INI não pôde ser decifrado: NFe.CSC"},
          Caso{"[DFe]\r\nDadosPFX=***\r\n", "DadosPFX do INI não é Base64 válido"}}) {
        EXPECT_EQ(Mensagem([&] { b.Configuracoes().LerIniTexto(caso.texto); }), caso.mensagem);
        // One component serves all the cases, and its whole text is compared after each, so a
        // setting applied before the error was found would show here.
        EXPECT_EQ(b.Configuracoes().GravarIniTexto(), antes) << caso.mensagem;
    }
    // Sections of other programs are no business of the configuration.
    b.Configuracoes().LerIniTexto("[OutroPrograma]\r\nQualquer=1\r\n; comentario\r\n");
    // Unknown sections and comment lines are passed over, whereas an unknown entry inside a known
    // section is an error, as the first case above shows.
    EXPECT_EQ(b.Configuracoes().GravarIniTexto(), antes);
}
