// The sales service over SOAP against a real database on a Firebird server: erp-host with
// libquenzo.so in an installation tree of its own. Every call runs the call frame: Config.ini,
// connection, caller or company check; afterwards the database shows nothing left open by it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "service/Criptografia.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/DbMonitor.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using quenzo::Criptografar;

const std::string kChave = "Kq3#Vm8!Lx2@Pt7$Rn5%Hb9&Wc4*Gd6(Fs1)Jz0-Yu+Ne=Oa[Ti]Me{Wr}.,;";

constexpr const char* kFixture =
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor Um', '123');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (2, 'Vendedor Dois');"
    "INSERT INTO VEND_IMEI (CODVENDEDOR, SERIAL) VALUES (2, 'R58M123ABC');"
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Ativa', '12.345.678/0001-95', 'A');"
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (2, 'Inativa', '11.222.333/0001-81', 'I');";

// Messages of the frame itself; any other answer means the caller got past it.
bool mensagemDoQuadro(const std::string& m) {
    return m == "Usuário Inválido" || m == "Usuário sem permissão de acesso" || m == "CNPJ não informado" ||
           m == "CNPJ sem permissão de acesso" || m.rfind("Caminho", 0) == 0;
}

class PravikSoap : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::FirebirdServer::available()) GTEST_SKIP() << testsupport::FirebirdServer::missing();
        servidor = std::make_unique<testsupport::FirebirdServer>();
        fs::copy_file(testsupport::schemaTemplate(), banco);
        observador = std::make_unique<platform::db::Database>(servidor->params(banco));
        observador->open();
        platform::db::executeScript(*observador, kFixture);

        const fs::path bin = raiz / "bin";
        fs::create_directories(bin);
        fs::copy_file(ERP_HOST_EXE, bin / "erp-host");
        fs::permissions(bin / "erp-host", fs::perms::owner_all);
        std::ofstream(bin / "service.ini") << "[Service]\nScramblerKey=\"" << kChave << "\"\nDefaultDatabasePassword="
                                           << servidor->sysdbaPassword() << "\nBusySlotWaitMilliseconds=10\n";
        fs::permissions(bin / "service.ini", fs::perms::owner_read | fs::perms::owner_write);

        const std::string local = "local banco dados=" + servidor->databaseName(banco) + "\n";
        const std::string nfes = "local nfes=" + (raiz / "nfes").string() + "\n";
        config("loja1", local + nfes + "senha banco dados=" + Criptografar("E", servidor->sysdbaPassword(), kChave));
        config("padrao", local + nfes);  // the default password of the service settings
        config("senhaerrada", local + nfes + "senha banco dados=" + Criptografar("E", "naoehesta", kChave));
        config("semnfes", local);
        config("inacessivel", "local banco dados=127.0.0.1/" + std::to_string(testsupport::freeLoopbackPort()) +
                                  ":" + banco.string() + "\n" + nfes);

        testsupport::HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
        host = std::make_unique<testsupport::HostProcess>(bin / "erp-host", options);
    }

    void config(const std::string& instalacao, const std::string& chaves) {
        fs::create_directories(raiz / "htdocs" / instalacao);
        std::ofstream(raiz / "htdocs" / instalacao / "Config.ini") << "[Config]\n" << chaves << "\n";
    }

    // The answer's faultstring, or "RETURN <value>".
    std::string chamar(const std::string& operacao, const std::vector<std::pair<std::string, std::string>>& args) {
        std::string corpo = "<ns:" + operacao + " xmlns:ns=\"urn:PravikIntf-IPravik\">";
        for (const auto& [nome, valor] : args) corpo += "<" + nome + ">" + valor + "</" + nome + ">";
        corpo += "</ns:" + operacao + ">";
        const auto r = cliente.post(host->url("/loja1/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
                                    {"Content-Type: text/xml; charset=utf-8",
                                     "SOAPAction: \"urn:PravikIntf-IPravik#" + operacao + "\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return call.element("faultstring")->second.value_or("");
        return "RETURN " + (call.element("return") ? call.element("return")->second.value_or("") : "");
    }
    std::string chamarComo(const std::string& usuario, const std::string& senha, const std::string& endereco) {
        return chamar("ProcessarNotaV2", {{"pUsuario", usuario}, {"pSenha", senha}, {"pNroPedido", "1"}, {"pURL", endereco}});
    }
    testsupport::LeftOpen sobras() { return testsupport::leftOpenByOthers(*observador); }

    testsupport::TempDir pasta{"pravik"};
    fs::path raiz = pasta.path();
    fs::path banco = pasta / "loja1.fdb";
    std::unique_ptr<testsupport::FirebirdServer> servidor;
    std::unique_ptr<platform::db::Database> observador;
    std::unique_ptr<testsupport::HostProcess> host;
    testsupport::HttpClient cliente;
    const std::string url = "http://servidor:8080/Loja1/";
};

}  // namespace

TEST_F(PravikSoap, TheCallerIsTheMD5OfARegisteredDevice) {
    const struct {
        const char* usuario;
        std::string senha;
        const char* recusa;  // empty: accepted
    } casos[] = {
        {"1", "202CB962AC59075B964B07152D234B70", ""},  // IMEI 123
        {"1", "202cb962ac59075b964b07152d234b70", "Usuário sem permissão de acesso"},
        {"1", platform::crypto::md5Hex("124"), "Usuário sem permissão de acesso"},
        {"1", platform::crypto::md5Hex("R58M123ABC"), "Usuário sem permissão de acesso"},  // salesperson 2's device
        {"2", platform::crypto::md5Hex("R58M123ABC"), ""},                                 // VEND_IMEI.SERIAL
        {"3", platform::crypto::md5Hex("123"), "Usuário sem permissão de acesso"},
        {"12a", "202CB962AC59075B964B07152D234B70", "Usuário Inválido"},
    };
    for (const auto& c : casos) {
        const std::string r = chamarComo(c.usuario, c.senha, url);
        if (*c.recusa) EXPECT_EQ(r, c.recusa) << c.usuario << " " << c.senha;
        else EXPECT_FALSE(mensagemDoQuadro(r)) << c.usuario << " " << c.senha << ": " << r;
        EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << "after " << c.usuario << " " << c.senha;
    }
}

TEST_F(PravikSoap, EveryOperationChecksItsCaller) {
    const char* operacoes[] = {"ProcessaBoleto", "CancelarNFE", "EnviarEmailNFE", "ProcessarNotaV2", "ProcessarNFE",
                               "RelChecagem", "GerarPDFNFE", "GerarPDFBoleto", "GerarJPGBoleto", "GerarPDFImpressao",
                               "GerarImpressosNotaFiscal", "EnvEmailPedido2", "BuscaSefaz", "ProcessaBoletoConta",
                               "ValidarCliente", "BuscarComissaoProduto", "CalcularComissaoMultipla",
                               "AtualizaLimiteCreditoCli"};
    for (const char* op : operacoes) {
        const std::string nomeUrl = std::string(op) == "GerarPDFImpressao" || std::string(op) == "EnvEmailPedido2"
                                        ? "pUrl" : "pURL";
        EXPECT_EQ(chamar(op, {{"pUsuario", "1"}, {"pSenha", platform::crypto::md5Hex("999")}, {nomeUrl, url}}),
                  "Usuário sem permissão de acesso") << op;
        EXPECT_EQ(chamar(op, {{"pUsuario", "x"}, {"pSenha", ""}, {nomeUrl, url}}), "Usuário Inválido") << op;
    }
    EXPECT_EQ(chamar("ProcessarNota", {{"pUsuario", "1"}, {"pSenha", "x"}, {"pURL", "http://h/../../etc/"}}),
              "Método ProcessarNota descontinuado");
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(PravikSoap, CompanyChecksGiveTheirMessages) {
    const struct {
        const char* cnpj;
        const char* recusa;
    } casos[] = {
        {"12.345.678/0001-95", ""},
        {"12345678000195", ""},
        {"11.222.333/0001-81", "CNPJ sem permissão de acesso"},  // not active
        {"99999999000199", "CNPJ sem permissão de acesso"},
        {"", "CNPJ não informado"},
        {"--", "CNPJ não informado"},
    };
    for (const auto& c : casos) {
        const std::string r = chamar("BaixarContaReceber", {{"pCNPJEmpresa", c.cnpj}, {"pURL", url},
                                                            {"pChaveAcesso", "35240112345678000195550010000000011000000010"},
                                                            {"pNroDocumento", "1"}, {"pNroSerie", "1"}});
        if (*c.recusa) EXPECT_EQ(r, c.recusa) << c.cnpj;
        else EXPECT_FALSE(mensagemDoQuadro(r)) << c.cnpj << ": " << r;
        EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << c.cnpj;
    }
}

TEST_F(PravikSoap, BadInstallationsGiveTheirMessagesAndLeaveNothingOpen) {
    const std::string htdocs = raiz.string() + "/htdocs/";
    const std::string senha = "202CB962AC59075B964B07152D234B70";
    const struct {
        std::string url;
        std::string mensagem;
        bool inicio;  // the message begins with the text (the database client's own words follow)
    } casos[] = {
        {"http://servidor:8080/Padrao", "", false},  // no password in Config.ini: the default one
        {"http://servidor:8080/loja1/../semnfes/", "Caminho inválido " + htdocs + "loja1/../semnfes/Config.ini", false},
        {"http://servidor:8080/loja1\\..\\x", "Caminho inválido " + htdocs + "loja1\\..\\x/Config.ini", false},
        {"http://servidor:8080/naoexiste/", "Caminho inválido " + htdocs + "naoexiste/Config.ini", false},
        {"http://servidor:8080/semnfes/", "Caminho nfes inválido " + htdocs + "semnfes/Config.ini", false},
        {"http://servidor:8080/senhaerrada/", "Your user name and password are not defined", true},
        {"http://servidor:8080/inacessivel/", "Unable to complete network request", true},
    };
    for (const auto& c : casos) {
        const std::string r = chamarComo("1", senha, c.url);
        if (c.mensagem.empty()) EXPECT_FALSE(mensagemDoQuadro(r)) << c.url << ": " << r;
        else if (c.inicio) EXPECT_EQ(r.rfind(c.mensagem, 0), 0u) << c.url << ": " << r;
        else EXPECT_EQ(r, c.mensagem) << c.url;
        EXPECT_EQ(r.find(servidor->sysdbaPassword()), std::string::npos) << "no secret in an answer";
        EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << c.url;
    }
}
