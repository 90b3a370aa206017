// The demonstration installation of scripts/run.sh: made once, its secrets readable by the owner
// only, and the README's call answered through the call frame at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/soap/Envelope.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ler(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string faultDe(const testsupport::HttpResult& r) {
    const auto call = platform::soap::decodeEnvelope(r.body);
    return call.operation == "Fault" ? call.element("faultstring")->second.value_or("") : "(sem falha)";
}

}  // namespace

TEST(InstalacaoDemo, MadeOnceAndCallableAtOnce) {
    testsupport::TempDir raiz("demo");
    const fs::path bin = raiz / "bin";
    fs::create_directories(bin);
    for (const char* exe : {ERP_DEMO_EXE, ERP_HOST_EXE}) {
        fs::copy_file(exe, bin / fs::path(exe).filename());
        fs::permissions(bin / fs::path(exe).filename(), fs::perms::owner_all);
    }
    const std::string demo = (bin / "erp-demo").string() + " > " + (raiz / "demo.log").string() + " 2>&1";
    ASSERT_EQ(std::system(demo.c_str()), 0) << ler(raiz / "demo.log");

    struct stat st {};
    ASSERT_EQ(::stat((bin / "service.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string segredos = ler(bin / "service.ini");
    const std::string config = ler(raiz / "htdocs/demo/Config.ini");
    EXPECT_NE(config.find("local banco dados=" + (raiz / "dados/demo.fdb").string()), std::string::npos) << config;
    EXPECT_EQ(config.find(segredos.substr(segredos.find("DefaultDatabasePassword=") + 24, 9)), std::string::npos)
        << "the database password is stored scrambled";

    ASSERT_EQ(std::system(demo.c_str()), 0);
    EXPECT_EQ(ler(bin / "service.ini"), segredos) << "a second run keeps what the first made";
    EXPECT_EQ(ler(raiz / "htdocs/demo/Config.ini"), config);

    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
    testsupport::HostProcess host(bin / "erp-host", options);
    testsupport::HttpClient cliente;
    const auto chamar = [&](const std::string& senha) {
        const std::string corpo =
            "<ns:ValidarCliente xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>" + senha +
            "</pSenha><pCPFCNPJ>12345678000195</pCPFCNPJ><pURL>" + host.url("/demo/") + "</pURL></ns:ValidarCliente>";
        return faultDe(cliente.post(host.url("/demo/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
                                    {"Content-Type: text/xml; charset=utf-8",
                                     "SOAPAction: \"urn:PravikIntf-IPravik#ValidarCliente\""}));
    };
    const std::string aceito = chamar("202CB962AC59075B964B07152D234B70");
    EXPECT_NE(aceito, "Usuário sem permissão de acesso");
    EXPECT_EQ(aceito.rfind("Caminho", 0), std::string::npos) << aceito;
    EXPECT_EQ(chamar("D41D8CD98F00B204E9800998ECF8427E"), "Usuário sem permissão de acesso");
}
