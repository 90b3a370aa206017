/*
 * Checks how the address of a service leads to the Config.ini of its installation and what is read
 * from that file. CaminhoConfigIni turns the address into a path below htdocs, RaizInstalacoes
 * finds the root that path starts from, and LerConfigIni uses the resulting file to fill a
 * TConfigIni. The plain tests work on texts alone, through tables of cases. Those on the
 * Instalacao fixture write real files in a temporary tree, because reading, encodings and the
 * current folder matter there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/core/Exception.h"
#include "foundation/Criptografia.h"
#include "foundation/UConfigIni.h"
#include "tests/support/TempDir.h"

using platform::settings::ServiceSettings;
using namespace quenzo;

namespace {

const std::string kChave = "Zq7#Lm2!Vx9@Rt4$Bn6%Hk1&Pw8*Gd3(Fs5)Jc0-Yu+Ne=Oa[Ti]Me{Wr}§.,;";
// The second argument is the database password used when the file has none. No root is given, so
// these settings depend on the host's folder being a bin folder. It is built from kChave, which
// therefore has to be defined above it.
const ServiceSettings kConfiguracao(kChave, "padraosen");

// Gives the exception's text, or a fixed text when nothing is raised, so a missing failure shows
// up as a plain mismatch in EXPECT_EQ.
std::string mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Exception& e) { return e.what(); }
    return "(no failure)";
}

// An installation tree: <root>/bin for the host, <root>/htdocs/<path>/Config.ini per installation.
class Instalacao : public ::testing::Test {
protected:
    testsupport::TempDir raiz{"inst"};
    // Built from raiz, so it has to be declared after it. The name "bin" matters: it makes the
    // parent folder the root of the installations.
    std::filesystem::path bin = raiz / "bin";

    void SetUp() override { std::filesystem::create_directories(bin); }

    // Adds the final slash that the root has in the messages.
    std::string raizTexto() const { return raiz.path().string() + "/"; }

    std::string config(const std::string& pasta, const std::string& bytes) {
        const auto dir = raiz / "htdocs" / pasta;
        std::filesystem::create_directories(dir);
        // Replaces the previous file, so one test can go through several contents. Binary mode
        // keeps line ends and encoded letters exactly as the case wrote them.
        std::ofstream(dir / "Config.ini", std::ios::binary | std::ios::trunc) << bytes;
        return (dir / "Config.ini").string();
    }
};

}  // namespace

TEST(ConfigIni, AddressRules) {
    // Seven characters are cut, then everything up to the first slash, and the rest is put in
    // lower case. "servidor:8080/loja1/" thus leaves "loja1/". With https the cut leaves
    // "/h:443/loja1/", whose first slash is its first character, so the host stays in the path. A
    // final slash makes no difference.
    const struct {
        const char* url;
        const char* raiz;
        const char* caminho;
    } casos[] = {
        {"http://servidor:8080/loja1/", "/r/", "/r/htdocs/loja1/Config.ini"},
        {"HTTP://SERVIDOR:8080/LOJA1", "/r/", "/r/htdocs/loja1/Config.ini"},  // same file as the line above
        {"http://h/a/b/c", "/r/", "/r/htdocs/a/b/c/Config.ini"},
        {"https://h:443/loja1/", "/r/", "/r/htdocs/h:443/loja1/Config.ini"},  // only seven characters go
        {"http://h/", "/r/", "/r/htdocs/Config.ini"},
        {"http://h", "/r/", "/r/htdocs/h/Config.ini"},  // no "/" after the host: nothing more goes
        {"http://h/LOJA-SÃO/", "/r/", "/r/htdocs/loja-são/Config.ini"},
        {"http://h/loja.1/...x/", "/r/", "/r/htdocs/loja.1/...x/Config.ini"},  // dots inside names are fine
        {"http://h/loja1/", "", "htdocs/loja1/Config.ini"},  // no root: relative to the current folder
    };
    for (const auto& c : casos) EXPECT_EQ(CaminhoConfigIni(c.url, c.raiz), c.caminho) << c.url;
}

TEST(ConfigIni, RootOfTheInstallations) {
    const ServiceSettings semRaiz(kChave, "x");
    const ServiceSettings comRaiz(kChave, "x", "/srv/erp");
    // The host's folder counts just when its last part is "bin", with or without a final slash; a
    // "bin" further up does not. Otherwise the configured root is used, with a slash added, and
    // with neither the result is empty, which makes the path relative.
    const struct {
        const char* pastaHost;
        const ServiceSettings* configuracao;
        const char* raiz;
    } casos[] = {
        {"/opt/erp/bin", &semRaiz, "/opt/erp/"},
        {"/opt/erp/bin/", &semRaiz, "/opt/erp/"},
        {"/opt/erp/bin", &comRaiz, "/opt/erp/"},  // a bin folder wins over the setting
        {"/opt/erp/sbin", &semRaiz, ""},          // no bin folder, no setting: relative
        {"/opt/bin/apache", &semRaiz, ""},
        {"/opt/erp/sbin", &comRaiz, "/srv/erp/"},
        {"/bin", &semRaiz, "/"},
    };
    for (const auto& c : casos) EXPECT_EQ(RaizInstalacoes(c.pastaHost, *c.configuracao), c.raiz) << c.pastaHost;
}

TEST(ConfigIni, RefusedAddresses) {
    // The length is given because a string built from the literal alone would end at the zero
    // character; the 15 includes it and the three characters after it.
    const std::string nul("http://h/lo\0ja/", 15);
    // A part that is exactly "." or ".." is refused, also between backslashes, whereas dots inside
    // a longer name pass in the test of the address rules. Control characters are refused too and
    // appear as "?" in the message, so they do not reach the text raw.
    const struct {
        std::string url;
        const char* mensagem;
    } casos[] = {
        {"http://h/../etc/", "Caminho inválido /r/htdocs/../etc/Config.ini"},
        {"http://h/loja1/../../x", "Caminho inválido /r/htdocs/loja1/../../x/Config.ini"},
        {"http://h/..", "Caminho inválido /r/htdocs/../Config.ini"},
        {"http://h/./loja1", "Caminho inválido /r/htdocs/./loja1/Config.ini"},
        {"http://h/loja1/.", "Caminho inválido /r/htdocs/loja1/./Config.ini"},
        {"https://../x/", "Caminho inválido /r/htdocs/../x/Config.ini"},
        {"http://h/loja\\..\\x", "Caminho inválido /r/htdocs/loja\\..\\x/Config.ini"},
        {"http://h/lo\x01ja", "Caminho inválido /r/htdocs/lo?ja/Config.ini"},
        {"http://h/loja\x7f/", "Caminho inválido /r/htdocs/loja?/Config.ini"},
        {"http://h/loja\n1/", "Caminho inválido /r/htdocs/loja?1/Config.ini"},
        {nul, "Caminho inválido /r/htdocs/lo?ja/Config.ini"},
    };
    for (const auto& c : casos) EXPECT_EQ(mensagem([&] { CaminhoConfigIni(c.url, "/r/"); }), c.mensagem) << c.url;
}

TEST_F(Instalacao, AnAddressThatWouldLeaveHtdocsIsRefusedBeforeReadingAnything) {
    // A readable configuration where the address points: still refused.
    std::filesystem::create_directories(raiz / "segredo");
    std::ofstream(raiz / "segredo" / "Config.ini") << "[Config]\nlocal banco dados=x\nlocal nfes=y\n";
    // The message shows the path as joined, with its ".." still in place and not resolved.
    EXPECT_EQ(mensagem([&] { LerConfigIni("http://h/../segredo/", kConfiguracao, bin); }),
              "Caminho inválido " + raizTexto() + "htdocs/../segredo/Config.ini");
}

TEST_F(Instalacao, ReadsConfigIniInWindows1252AndUtf8) {
    // Both files below carry this scrambled text, which has to come back as "segredo" through the
    // key held by kConfiguracao.
    const std::string senha = CriptografarComSemente("segredo", kChave, 77);
    // Here ó is the single byte F3, which is not valid UTF-8 before an "r". The case also covers
    // CRLF line ends, blanks around "=", and section and key names in mixed case.
    const std::string cp1252 =
        "[CONFIG]\r\nLocal Banco Dados = 127.0.0.1:/dados/LOJA1.FDB \r\nlocal nfes=/nfes/loja1/\r\n"
        "senha banco dados=" +
        senha +
        "\r\ntipo_impressora=2\r\n"
        "local relat\xF3rios=/rel\r\nlocal relat\xF3rios alt=/rel/alt\r\n";
    // Begins with the UTF-8 byte order mark, which must not become part of the section's name. The
    // keys in capitals need Ó to match ó, so comparing without case has to reach beyond ASCII.
    const std::string utf8 =
        "\xEF\xBB\xBF[Config]\nlocal banco dados=127.0.0.1:/dados/LOJA1.FDB\nlocal nfes=/nfes/loja1/\n"
        "senha banco dados=" +
        senha +
        "\ntipo_impressora=2\n"
        "LOCAL RELATÓRIOS=/rel\nlocal relatórios ALT=/rel/alt\n";
    for (const std::string& bytes : {cp1252, utf8}) {
        config("loja1", bytes);
        // The address has capitals and no final slash, yet it finds the folder "loja1"; wUrlEMail
        // then keeps the whole address in lower case.
        const TConfigIni c = LerConfigIni("HTTP://Servidor:8080/Loja1", kConfiguracao, bin);
        EXPECT_EQ(c.wLocalBancoDados, "127.0.0.1:/dados/LOJA1.FDB");
        EXPECT_EQ(c.wLocalNFes_, "/nfes/loja1/");
        EXPECT_EQ(c.wUrlEMail, "http://servidor:8080/loja1");
        EXPECT_EQ(c.wSenhaBancoDados, "segredo");
        EXPECT_EQ(c.wTipoImpressora, "2");
        EXPECT_EQ(c.wLocalRelatorios, "/rel");
        EXPECT_EQ(c.wLocalRelatoriosAlt, "/rel/alt");
    }
}

TEST_F(Instalacao, WithoutAPasswordTheDefaultSettingIsUsed) {
    config("loja1", "[Config]\nlocal banco dados=x\nlocal nfes=y\n");
    EXPECT_EQ(LerConfigIni("http://h/loja1/", kConfiguracao, bin).wSenhaBancoDados, "padraosen");
    // A key that is present but empty counts the same as a missing one.
    config("loja1", "[Config]\nlocal banco dados=x\nlocal nfes=y\nsenha banco dados=\n");
    EXPECT_EQ(LerConfigIni("http://h/loja1/", kConfiguracao, bin).wSenhaBancoDados, "padraosen");
    // With no password in the file and an empty default there is nothing to connect with, and the
    // call raises instead of returning an empty password.
    EXPECT_THROW(LerConfigIni("http://h/loja1/", ServiceSettings(kChave, ""), bin), platform::Exception);
}

TEST_F(Instalacao, Messages) {
    const std::string arquivo = raizTexto() + "htdocs/loja1/Config.ini";
    // No file has been written yet. A missing file, a missing database path and a missing [Config]
    // section share one message; the missing notes folder has its own.
    EXPECT_EQ(mensagem([&] { LerConfigIni("http://h/loja1/", kConfiguracao, bin); }), "Caminho inválido " + arquivo);
    config("loja1", "[Config]\nlocal banco dados=x\n");
    EXPECT_EQ(mensagem([&] { LerConfigIni("http://h/loja1/", kConfiguracao, bin); }),
              "Caminho nfes inválido " + arquivo);
    config("loja1", "[Config]\nlocal nfes=y\n");
    EXPECT_EQ(mensagem([&] { LerConfigIni("http://h/loja1/", kConfiguracao, bin); }), "Caminho inválido " + arquivo);
    config("loja1", "[Outra]\nlocal banco dados=x\nlocal nfes=y\n");
    EXPECT_EQ(mensagem([&] { LerConfigIni("http://h/loja1/", kConfiguracao, bin); }), "Caminho inválido " + arquivo);
    // A stored password that does not unscramble ends the call.
    config("loja1", "[Config]\nlocal banco dados=x\nlocal nfes=y\nsenha banco dados=ZZ12\n");
    EXPECT_THROW(LerConfigIni("http://h/loja1/", kConfiguracao, bin), platform::Exception);
}

TEST_F(Instalacao, RootFromTheSettingOrTheCurrentFolder) {
    config("loja1", "[Config]\nlocal banco dados=x\nlocal nfes=y\n");
    // This host folder is not called "bin", so the root can come from nowhere but the setting or,
    // further down, the current folder.
    const auto outraPasta = raiz / "programas" / "host";
    std::filesystem::create_directories(outraPasta);
    EXPECT_EQ(LerConfigIni("http://h/loja1/", ServiceSettings(kChave, "p", raiz.path()), outraPasta).wLocalBancoDados,
              "x");

    const auto antes = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is saved first and put back before
    // the check.
    std::filesystem::current_path(raiz.path());
    std::string relativo;
    // Swallows any exception so that the current folder is restored in every case. A failure still
    // shows, because relativo then stays empty and differs from "y".
    try {
        relativo = LerConfigIni("http://h/loja1/", kConfiguracao, outraPasta).wLocalNFes_;
    } catch (...) {}
    std::filesystem::current_path(antes);
    EXPECT_EQ(relativo, "y");
}
