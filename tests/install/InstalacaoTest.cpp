// The install tree of `cmake --install` and the Debian package made from it: the installed
// erp-demo makes its installation without the source tree, the installed erp-host serves it, the
// installed commands upgrade a database of an earlier version and scramble a value with the
// installation's key; the package carries the tree, the unit and the [run] list as dependencies.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/Db.h"
#include "platform/settings/ServiceSettings.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "foundation/Criptografia.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/Command.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runCommand;

// A shell command line: for the pipes of the package checks.
testsupport::CommandResult shell(const std::string& linha) { return runCommand({"sh", "-c", linha}); }

// One install tree for the suite: `cmake --install` is the step under test.
class Instalado : public ::testing::Test {
protected:
    // The tests of the suite share this tree and change it: erp-demo adds the database and
    // service.ini. Whatever checks the tree as installed has to come before a test that runs
    // erp-demo.
    static void SetUpTestSuite() {
        raiz = std::make_unique<testsupport::TempDir>("instalado");
        const auto r = runCommand({"cmake", "--install", ERP_BUILD_DIR, "--prefix", raiz->path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    static void TearDownTestSuite() { raiz.reset(); }

    static fs::path bin() { return raiz->path() / "bin"; }

    // Held by pointer so that the folder is made when the suite starts and released when it ends,
    // not during the program's static initialisation and exit.
    static std::unique_ptr<testsupport::TempDir> raiz;
};
std::unique_ptr<testsupport::TempDir> Instalado::raiz;

TEST_F(Instalado, TheTreeHoldsWhatTheHostFindsBesideIt) {
    for (const char* arquivo :
         {"bin/erp-host", "bin/erp-host.json", "bin/erp-host.server.json", "bin/libquenzo.so", "bin/libdrapel.so",
          "bin/erp-demo", "bin/erp-db-upgrade", "bin/erp-scramble", "bin/Relatórios/DANFE.fr3",
          "bin/Schemas/NFe/nfe_v4.00.xsd", "share/erp/schema.sql", "share/erp/erp-host.service"})
        EXPECT_TRUE(fs::exists(raiz->path() / arquivo)) << arquivo;
    for (const char* pasta : {"htdocs", "dados", "nfes"}) EXPECT_TRUE(fs::is_directory(raiz->path() / pasta));
    // Holds only until erp-demo has run in this tree, so this test stays first in the suite.
    EXPECT_FALSE(fs::exists(bin() / "service.ini")) << "the installation's secrets are its own";
    const std::string unit = testsupport::lerArquivo(raiz->path() / "share/erp/erp-host.service");
    EXPECT_EQ(unit.find("PrivateTmp=true"), std::string::npos) << "the lock folder of embedded databases is shared";
    EXPECT_NE(unit.find("User=erp"), std::string::npos);

    // Hardened, as systemd scores it, with the installations' folders and the shared /tmp writable.
    const auto nota = runCommand(
        {"systemd-analyze", "security", "--offline=true", (raiz->path() / "share/erp/erp-host.service").string()});
    // The score follows this text on the same line, and std::stod stops at the first character
    // that is not part of a number: "3.2 OK" gives 3.2. The scale runs from 0 to 10 and lower
    // means less exposed, hence the upper bound.
    const std::string marca = "Overall exposure level for erp-host.service: ";
    const auto onde = nota.output.find(marca);
    ASSERT_NE(onde, std::string::npos) << nota.output;
    EXPECT_LE(std::stod(nota.output.substr(onde + marca.size())), 4.0) << nota.output;
    // The line break at the end of the text closes the list, so a further writable path after /tmp
    // fails the test.
    EXPECT_NE(unit.find("ReadWritePaths=/opt/erp/htdocs /opt/erp/dados /opt/erp/nfes /tmp\n"), std::string::npos);
}

// The README's installation: erp-demo from the tree, the host from it serving both libraries,
// its database checked at start; erp-db-upgrade on a database of an earlier version.
TEST_F(Instalado, TheInstalledDemoIsServedAndAnOlderDatabaseUpgraded) {
    // Run without arguments, it makes the demo installation and the service.ini that is loaded
    // below, so it comes before everything else here.
    const auto demo = runCommand({(bin() / "erp-demo").string()});
    ASSERT_EQ(demo.exitCode, 0) << demo.output;
    ASSERT_TRUE(fs::exists(raiz->path() / "dados/demo.fdb"));

    // A second installation whose database is of the schema before the stock sums.
    const auto servico = platform::settings::ServiceSettings::load(bin() / "service.ini");
    const fs::path antiga = raiz->path() / "dados/antiga.fdb";
    {
        // The password is the one in the installation's service.ini, because the Config.ini
        // written below gives only the path. The block closes the database before the host and the
        // upgrade command open it.
        platform::db::Database db({.database = antiga.string(), .password = servico.defaultDatabasePassword()});
        // Without forced writes the engine leaves flushing to the operating system, which is
        // quicker and enough for a database that lives as long as the test.
        db.create({.forcedWrites = false});
        platform::db::executeScript(
            db, testsupport::lerArquivo(ERP_SOURCE_DIR "/tests/schema/esquema-antes-dos-saldos.sql"));
    }
    fs::create_directories(raiz->path() / "htdocs/antiga");
    // The folder's name, antiga, is the installation's name in the host's messages and the
    // argument given to erp-db-upgrade. The stream is a temporary, so the file is written and
    // closed at the end of this statement, before the host starts.
    std::ofstream(raiz->path() / "htdocs/antiga/Config.ini")
        << "[Config]\nlocal banco dados=" << antiga.string() << "\nlocal nfes=" << (raiz->path() / "nfes").string()
        << "/\n";

    {
        testsupport::HostProcess::Options options;
        options.libraries = {{"quenzo", bin() / "libquenzo.so"}, {"drapel", bin() / "libdrapel.so"}};
        // Lives only in this block: the upgrade refuses a database that another program has open,
        // so the host must be gone before the commands below run.
        testsupport::HostProcess host(bin() / "erp-host", options);
        EXPECT_NE(
            host.output().find("instalação antiga: a base de dados " + antiga.string() + " é anterior ao esquema"),
            std::string::npos)
            << host.output();
        EXPECT_NE(host.output().find("atualize-a com: erp-db-upgrade antiga"), std::string::npos) << host.output();
        // The host's messages begin with the installation's name, so the absence of this prefix
        // shows that nothing was reported about the demo.
        EXPECT_EQ(host.output().find("instalação demo: "), std::string::npos) << "the demo is up to date";

        testsupport::HttpClient cliente;
        // The configuration travels as JSON text inside a string parameter. Its urlIntegracao is
        // this host's own address with /demo/, known only once the host runs, which is why the
        // text is put together here.
        const std::string configVO =
            R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"id":0,"urlIntegracao":")" + host.url("/demo/") +
            R"(","usuario":"","senha":"","impressora":"","datalogin":"","nrolote":0,"nrolote_entr":0,)"
            R"("padraoLeitura":"","leituraCampoFoco":""}})";
        // The JSON becomes the text of an XML element, so it is escaped first; a bare & or < in it
        // would break the envelope.
        const std::string status =
            cliente
                .post(host.url("/demo/Drapel.dll/soap/IDrapel"),
                      soaptest::envelope("<ns:Status xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
                                         platform::soap::escapeXml(configVO) + "</pJSON></ns:Status>"),
                      {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IDrapel#Status\""})
                .body;
        EXPECT_NE(status.find("Servidor Ativo"), std::string::npos) << status;
        const std::string corpo =
            "<ns:ValidarCliente xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>"
            "202CB962AC59075B964B07152D234B70</pSenha><pCPFCNPJ>12345678000195</pCPFCNPJ><pURL>" +
            host.url("/demo/") + "</pURL></ns:ValidarCliente>";
        const auto r = cliente.post(
            host.url("/demo/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ValidarCliente\""});
        EXPECT_EQ(r.status, 200) << r.body;
        // A SOAP fault would decode to another name, so this tells a normal answer from a fault.
        // What the answer says about the client is not checked.
        EXPECT_EQ(platform::soap::decodeEnvelope(r.body).operation, "ValidarClienteResponse") << r.body;
    }

    const std::string upgrade = (bin() / "erp-db-upgrade").string();
    // Exit code 2 stands for a database that needs the upgrade, apart from 1 for an error as with
    // naoexiste below. The check changes nothing: the run after it still finds the work to do.
    const auto verificar = runCommand({upgrade, "--check", "antiga"});
    EXPECT_EQ(verificar.exitCode, 2) << verificar.output;
    EXPECT_NE(verificar.output.find("tabela MOVESTOQUE_SALDO"), std::string::npos) << verificar.output;
    const auto primeira = runCommand({upgrade, "antiga"});
    EXPECT_EQ(primeira.exitCode, 0) << primeira.output;
    EXPECT_NE(primeira.output.find("foi atualizada"), std::string::npos) << primeira.output;
    // A second run must be harmless: it ends with 0 and reports that there was nothing to do.
    const auto segunda = runCommand({upgrade, "antiga"});
    EXPECT_EQ(segunda.exitCode, 0) << segunda.output;
    EXPECT_NE(segunda.output.find("nada a fazer"), std::string::npos) << segunda.output;
    EXPECT_EQ(runCommand({upgrade, "--check", "antiga"}).exitCode, 0);
    EXPECT_EQ(runCommand({upgrade, "--check", "demo"}).exitCode, 0);

    // A missing installation names the file it looked for.
    const auto falta = runCommand({upgrade, "naoexiste"});
    EXPECT_EQ(falta.exitCode, 1);
    EXPECT_NE(falta.output.find((raiz->path() / "htdocs/naoexiste/Config.ini").string()), std::string::npos)
        << falta.output;
}

TEST_F(Instalado, ScrambleUsesTheInstallationsKey) {
    // Lets this test run alone or before the demo test, as the key it needs exists only after
    // erp-demo has made service.ini.
    if (!fs::exists(bin() / "service.ini")) { ASSERT_EQ(runCommand({(bin() / "erp-demo").string()}).exitCode, 0); }
    const auto servico = platform::settings::ServiceSettings::load(bin() / "service.ini");
    const std::string exe = (bin() / "erp-scramble").string();
    const auto a = shell("printf 'pin do certificado' | '" + exe + "'");
    // The doubled backslash reaches the shell as \n, which its printf turns into a line break.
    // With the line above, this shows that a value piped with or without a final line break is
    // scrambled as the same text.
    const auto b = shell("printf 'pin do certificado\\n' | '" + exe + "'");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    // Only the first line of the output is the scrambled value; without a line break the whole
    // output is taken.
    const std::string primeira = a.output.substr(0, a.output.find('\n'));
    const std::string segunda = b.output.substr(0, b.output.find('\n'));
    // Descrambled with the key loaded from service.ini, which shows that the command used this
    // installation's key and no other.
    EXPECT_EQ(quenzo::Criptografar("D", primeira, servico.scramblerKey()), "pin do certificado");
    EXPECT_EQ(quenzo::Criptografar("D", segunda, servico.scramblerKey()), "pin do certificado");
    // The whole output is searched, so a message that repeats the value in plain text fails as
    // well.
    EXPECT_EQ(a.output.find("pin do certificado"), std::string::npos);

    // Without its service.ini the command names the file it could not read.
    testsupport::TempDir sem("semchave");
    // The program is copied alone into an empty folder, since it looks for service.ini beside
    // itself and not in the current folder.
    fs::copy_file(exe, sem / "erp-scramble");
    fs::permissions(sem / "erp-scramble", fs::perms::owner_all);
    const auto r = shell("printf x | '" + (sem / "erp-scramble").string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find((sem / "service.ini").string()), std::string::npos) << r.output;
}

// The [run] list of scripts/packages.txt, in its order.
std::vector<std::string> listaRun() {
    std::istringstream in(testsupport::lerArquivo(ERP_SOURCE_DIR "/scripts/packages.txt"));
    std::vector<std::string> r;
    std::string lista;
    for (std::string linha; std::getline(in, linha);) {
        if (linha.empty() || linha[0] == '#') continue;
        // A header such as [run] is kept whole, brackets included, and applies until the next one.
        // Names ahead of the first header belong to no list and are dropped.
        if (linha[0] == '[') {
            lista = linha;
            continue;
        }
        // The name ends at the first blank, tab or #, so a line "curl  # downloads" gives "curl";
        // with none of these the whole line is the name.
        if (lista == "[run]") r.push_back(linha.substr(0, linha.find_first_of(" \t#")));
    }
    return r;
}

TEST(PacoteDebian, CarriesTheTreeTheUnitAndTheRunListAsDependencies) {
    testsupport::TempDir saida("pacote");
    const auto feito = runCommand(
        {"env", "BUILD_DIR=" ERP_BUILD_DIR, ERP_SOURCE_DIR "/scripts/package-deb.sh", saida.path().string()});
    ASSERT_EQ(feito.exitCode, 0) << feito.output;
    // The script's first output line is the path of the package it made; all the checks below read
    // that file.
    const std::string deb = feito.output.substr(0, feito.output.find('\n'));
    ASSERT_TRUE(fs::exists(deb)) << feito.output;

    // Gives one control field without its final line breaks. For empty output find_last_not_of
    // gives npos, and npos + 1 is 0, so the result is an empty string.
    const auto campo = [&](const char* nome) {
        const auto r = runCommand({"dpkg-deb", "-f", deb, nome});
        return r.output.substr(0, r.output.find_last_not_of('\n') + 1);
    };
    EXPECT_EQ(campo("Package"), "erp-mobile");
    // The two literals join into one: the package's revision is 1 unless REVISION sets another, as
    // tried further down.
    EXPECT_EQ(campo("Version"), ERP_VERSION "-1");
    // Every [run] package, the linked libraries with the floors dpkg-shlibdeps gives, and what the
    // unit's reload and the scripts run.
    const std::string depends = ", " + campo("Depends") + ",";
    // The list was wrapped in ", " and "," so that the first and last names look like the others.
    // "procps, passwd" became ", procps, passwd,", and a name counts only when a comma or a
    // version in parentheses follows it. A longer name that merely starts the same does not match.
    for (const auto& p : listaRun())
        EXPECT_TRUE(depends.find(", " + p + ",") != std::string::npos ||
                    depends.find(", " + p + " (") != std::string::npos)
            << p << " in " << depends;
    for (const char* piso : {", libc6 (>= ", ", libstdc++6 (>= ", ", libfbclient2 (>= ", ", procps,", ", passwd,"})
        EXPECT_NE(depends.find(piso), std::string::npos) << piso << " in " << depends;
    // A bare libc6 beside the one with a floor would mean that the list names it twice.
    EXPECT_EQ(depends.find(", libc6,"), std::string::npos) << depends;

    // The settings an integrator edits are conffiles.
    const auto conffiles = shell("dpkg-deb --ctrl-tarfile '" + deb + "' | tar -xO ./conffiles");
    // Each path ends with its line break, so it must be the whole end of a line and not the start
    // of a longer path.
    for (const char* arquivo : {"/opt/erp/bin/erp-host.json\n", "/opt/erp/bin/erp-host.server.json\n",
                                "/opt/erp/bin/Relatórios/DANFE.fr3\n", "/etc/logrotate.d/erp-mobile\n"})
        EXPECT_NE(conffiles.output.find(arquivo), std::string::npos) << arquivo << conffiles.output;

    // The version and the revision can be set.
    testsupport::TempDir outra("pacote2");
    const auto revisto = runCommand({"env", "BUILD_DIR=" ERP_BUILD_DIR, "VERSION=9.8.7", "REVISION=3",
                                     ERP_SOURCE_DIR "/scripts/package-deb.sh", outra.path().string()});
    ASSERT_EQ(revisto.exitCode, 0) << revisto.output;
    // The architecture follows the last underscore and depends on the building machine, so the
    // comparison stops there.
    EXPECT_NE(revisto.output.find("erp-mobile_9.8.7-3_"), std::string::npos) << revisto.output;

    const std::string conteudo = runCommand({"dpkg-deb", "-c", deb}).output;
    for (const char* arquivo :
         {"./opt/erp/bin/erp-host", "./opt/erp/bin/libquenzo.so", "./opt/erp/bin/libdrapel.so",
          "./opt/erp/bin/erp-host.json", "./opt/erp/bin/erp-db-upgrade", "./opt/erp/bin/erp-scramble",
          "./opt/erp/bin/erp-demo", "./opt/erp/share/erp/schema.sql", "./lib/systemd/system/erp-host.service",
          "./opt/erp/htdocs/", "./opt/erp/dados/"})
        EXPECT_NE(conteudo.find(std::string(arquivo) + (std::string(arquivo).back() == '/' ? "" : "\n")),
                  std::string::npos)
            << arquivo;
    // No part of the listing may name service.ini: the key and password are made for each
    // installation and never shipped.
    EXPECT_EQ(conteudo.find("service.ini"), std::string::npos);
    std::istringstream linhas(conteudo);
    // The listing has the form of tar's verbose output, with owner and group as one word between
    // blanks. Every entry is checked, folders included.
    for (std::string linha; std::getline(linhas, linha);)
        EXPECT_NE(linha.find(" root/root "), std::string::npos) << "files are root's: " << linha;

    const auto unit = shell("dpkg-deb --fsys-tarfile '" + deb + "' | tar -xO ./lib/systemd/system/erp-host.service");
    EXPECT_NE(unit.output.find("ExecStart=/opt/erp/bin/erp-host"), std::string::npos) << unit.output;
    EXPECT_EQ(unit.output.find("PrivateTmp=true"), std::string::npos);
    // Given a control file's name, dpkg-deb -I prints that script, so the maintainer scripts are
    // checked as text and never run here.
    const auto postinst = shell("dpkg-deb -I '" + deb + "' postinst");
    EXPECT_NE(postinst.output.find("useradd --system"), std::string::npos) << postinst.output;
    EXPECT_NE(postinst.output.find("usermod -a -G firebird erp"), std::string::npos) << postinst.output;
    // The file holds the installation's key and password, so only its owner may read it.
    EXPECT_NE(postinst.output.find("chmod 600 /opt/erp/bin/service.ini"), std::string::npos) << postinst.output;
    // An upgrade restarts a running service; only a removal stops it; purging keeps the user and
    // the key the kept installations need.
    EXPECT_NE(postinst.output.find("systemctl try-restart erp-host.service"), std::string::npos) << postinst.output;
    const auto prerm = shell("dpkg-deb -I '" + deb + "' prerm");
    // dpkg also calls prerm during an upgrade, with another first argument; the test for "remove"
    // keeps the service from being stopped then.
    EXPECT_NE(prerm.output.find("[ \"$1\" = remove ]"), std::string::npos) << prerm.output;
    const auto postrm = shell("dpkg-deb -I '" + deb + "' postrm");
    EXPECT_EQ(postrm.output.find("userdel"), std::string::npos) << postrm.output;
    EXPECT_EQ(postrm.output.find("service.ini\n"), std::string::npos) << postrm.output;
    const auto rotacao = shell("dpkg-deb --fsys-tarfile '" + deb + "' | tar -xO ./etc/logrotate.d/erp-mobile");
    EXPECT_NE(rotacao.output.find("/var/log/erp/acesso.log /var/log/erp/erros.log"), std::string::npos)
        << rotacao.output;
    // Rotation sends a signal to the unit instead of restarting it, so the service keeps running
    // while its logs are exchanged.
    EXPECT_NE(rotacao.output.find("--signal=HUP erp-host.service"), std::string::npos) << rotacao.output;
}

}  // namespace
