// The host's error log against a real Firebird server: a failed call leaves one line naming the
// library, the installation, the operation, the answer and the cause beneath it (the engine's own
// message, which the warehouse's coded answer hides), and no log holds a secret of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/soap/XmlText.h"
#include "foundation/Criptografia.h"
#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"

namespace {

namespace fs = std::filesystem;
using pravikteste::Criptografar;
using pravikteste::kChave;

const std::string kDigest = "202CB962AC59075B964B07152D234B70";  // the MD5 of IMEI 123

class RegistroErros : public pravikteste::PravikSoap {
protected:
    std::string ajustesDoHost() const override {
        return R"({"accessLog":")" + (raiz / "acesso.log").string() + R"(","errorLog":")" +
               (raiz / "erros.log").string() + R"("})";
    }

    std::vector<std::string> linhas(const fs::path& arquivo) {
        std::ifstream in(arquivo);
        std::vector<std::string> r;
        for (std::string linha; std::getline(in, linha);) r.push_back(linha);
        return r;
    }

    // ProcessarNotaV2 on the installation's own path, as a device calls it.
    std::string quenzo(const std::string& instalacao, const std::string& senha = kDigest) {
        const std::string corpo =
            "<ns:ProcessarNotaV2 xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
            "<pSenha>" +
            senha + "</pSenha><pNroPedido>1</pNroPedido><pURL>http://servidor:8080/" + instalacao +
            "/</pURL></ns:ProcessarNotaV2>";
        return cliente
            .post(host->url("/" + instalacao + "/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
                  {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNotaV2\""})
            .body;
    }

    // The logs are complete once the host has stopped: a line goes out after its answer.
    std::vector<std::string> linhasAoParar(const char* log) {
        if (host->running()) host->stop();
        return linhas(raiz / log);
    }

    std::string drapel(const std::string& operacao, const std::string& instalacao) {
        const std::string config = R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"id":0,"urlIntegracao":")"
                                   "http://servidor:8080/" +
                                   instalacao + R"(/","usuario":"CONFERENTE","senha":")" + kDigest +
                                   R"(","impressora":"","datalogin":"","nrolote":0,"nrolote_entr":0,)"
                                   R"("padraoLeitura":"","leituraCampoFoco":""}})";
        const std::string corpo = "<ns:" + operacao + " xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
                                  platform::soap::escapeXml(config) + "</pJSON></ns:" + operacao + ">";
        return cliente
            .post(host->url("/" + instalacao + "/Drapel.dll/soap/IDrapel"), soaptest::envelope(corpo),
                  {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IDrapel#" + operacao + "\""})
            .body;
    }
};

TEST_F(RegistroErros, AWrongDatabasePasswordLeavesOneLineWithTheEnginesText) {
    const std::string engine = "Your user name and password are not defined";
    const std::string frase = "Senha do banco de dados recusada";
    // Through the sales library: the fault says what to do, the log has the engine's text beneath.
    const std::string r = quenzo("senhaerrada");
    ASSERT_NE(r.find(frase), std::string::npos) << r;
    EXPECT_EQ(r.find(engine), std::string::npos) << r;
    // Through the warehouse library: the device gets code 3 only, the log says why.
    const std::string login = drapel("Login", "senhaerrada");
    EXPECT_NE(login.find("&quot;cod&quot;:&quot;3&quot;"), std::string::npos) << login;
    // A call that succeeds leaves no line.
    EXPECT_NE(drapel("Status", "loja1").find("Servidor Ativo"), std::string::npos);

    const auto erros = linhasAoParar("erros.log");
    ASSERT_EQ(erros.size(), 2u) << testing::PrintToString(erros);
    EXPECT_NE(erros[0].find(" quenzo senhaerrada ProcessarNotaV2 500 \"" + frase), std::string::npos) << erros[0];
    EXPECT_NE(erros[0].find("\" \"" + engine), std::string::npos) << erros[0];
    EXPECT_NE(erros[1].find(" drapel senhaerrada Login "), std::string::npos) << erros[1];
    EXPECT_NE(erros[1].find("\"3-Não foi possível se conectar ao banco de dados firebird\" \"" + frase),
              std::string::npos)
        << erros[1];
    EXPECT_NE(erros[1].find("(causa: " + engine), std::string::npos) << erros[1];
    EXPECT_EQ(linhas(raiz / "acesso.log").size(), 3u);
}

TEST_F(RegistroErros, AMissingOrBrokenInstallationNamesItsFile) {
    drapel("Login", "naoexiste");
    config("vazia", "local nfes=/tmp/\n");
    drapel("Login", "vazia");
    const auto erros = linhasAoParar("erros.log");
    ASSERT_EQ(erros.size(), 2u) << testing::PrintToString(erros);
    EXPECT_NE(erros[0].find("\"2-"), std::string::npos) << erros[0];
    EXPECT_NE(erros[0].find("naoexiste/Config.ini"), std::string::npos) << erros[0];
    EXPECT_NE(erros.back().find("vazia/Config.ini"), std::string::npos) << erros.back();
}

// The common failures: at the device one Portuguese sentence saying what to do and no path of the
// server (the sales fault; the warehouse answers its table's code 3), in erp-db-upgrade the same
// sentence with the engine's cause, in the error log the sentence with the cause beneath; a
// value scrambled with another key is named at start, and the engine's "transliterate" nowhere.
TEST_F(RegistroErros, CommonFailuresAnswerOneSentenceAndLogTheirCause) {
    const std::string nfes = "local nfes=" + (raiz / "nfes").string() + "\n";
    config("semarquivo", "local banco dados=" + (raiz / "naoexiste.fdb").string() + "\n" + nfes);
    const fs::path embutida = raiz / "embutida.fdb";
    fs::copy_file(testsupport::schemaTemplate(), embutida);
    platform::db::Database segura({.database = embutida.string()});
    segura.open();  // held by this process: an embedded database opens in one process only
    config("emuso", "local banco dados=" + embutida.string() + "\n" + nfes);
    // The server's password scrambled with another key, in a form this key does not take for a password.
    std::string outra;
    for (;;) {
        outra = Criptografar("E", servidor->sysdbaPassword(), "chave-de-outra-instalacao");
        try {
            quenzo::DecifrarGuardado(outra, kChave);
        } catch (const quenzo::ChaveDiferente&) { break; }
    }
    config("outrachave",
           "local banco dados=" + servidor->databaseName(banco) + "\n" + nfes + "senha banco dados=" + outra);
    host->stop();
    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
    options.extraSettings = ajustesDoHost();
    host = std::make_unique<testsupport::HostProcess>(bin / "erp-host", options);
    EXPECT_NE(host->output().find("instalação outrachave: Chave diferente: \"senha banco dados\" de " +
                                  (raiz / "htdocs/outrachave/Config.ini").string() +
                                  " não se decifra com a ScramblerKey de " + (bin / "service.ini").string()),
              std::string::npos)
        << host->output();
    fs::copy_file(ERP_UPGRADE_EXE, bin / "erp-db-upgrade");
    fs::permissions(bin / "erp-db-upgrade", fs::perms::owner_all);

    const struct {
        const char *instalacao, *frase, *causa;
    } casos[] = {
        {"semarquivo", "Base de dados da instalação não encontrada", "No such file or directory"},
        {"emuso", "Base de dados da instalação em uso por outro programa", "Database already opened"},
        {"senhaerrada", "Senha do banco de dados recusada", "Your user name and password are not defined"},
        {"outrachave", "foi cifrada com outra chave", "ScramblerKey"},
        {"naoexiste", "Caminho inválido: a instalação do endereço de integração não existe", "naoexiste/Config.ini"},
    };
    std::vector<std::string> respostas;
    for (const auto& c : casos) {
        const std::string venda = quenzo(c.instalacao);
        EXPECT_NE(venda.find(c.frase), std::string::npos) << c.instalacao << ": " << venda;
        const std::string armazem = drapel("Login", c.instalacao);
        const bool semInstalacao = std::string(c.instalacao) == "naoexiste";
        EXPECT_NE(armazem.find(semInstalacao ? "&quot;cod&quot;:&quot;2&quot;" : "&quot;cod&quot;:&quot;3&quot;"),
                  std::string::npos)
            << c.instalacao << ": " << armazem;
        respostas.push_back(venda);
        respostas.push_back(armazem);

        const auto upgrade = testsupport::runCommand({(bin / "erp-db-upgrade").string(), c.instalacao});
        EXPECT_EQ(upgrade.exitCode, 1) << upgrade.output;
        EXPECT_NE(upgrade.output.find(c.frase), std::string::npos) << c.instalacao << ": " << upgrade.output;
        EXPECT_NE(upgrade.output.find(c.causa), std::string::npos) << c.instalacao << ": " << upgrade.output;
        EXPECT_EQ(upgrade.output.find("transliterate"), std::string::npos) << upgrade.output;
    }
    for (const auto& r : respostas) {
        EXPECT_EQ(r.find(raiz.string()), std::string::npos) << "a server path in " << r;
        EXPECT_EQ(r.find("json.exception"), std::string::npos) << r;
        EXPECT_EQ(r.find("transliterate"), std::string::npos) << r;
    }
    const auto erros = linhasAoParar("erros.log");
    for (const auto& c : casos) {
        const auto linha = std::find_if(erros.begin(), erros.end(), [&](const std::string& l) {
            return l.find(std::string(" quenzo ") + c.instalacao + " ProcessarNotaV2 ") != std::string::npos;
        });
        ASSERT_NE(linha, erros.end()) << c.instalacao << testing::PrintToString(erros);
        EXPECT_NE(linha->find(c.frase), std::string::npos) << *linha;
        EXPECT_NE(linha->find(c.causa), std::string::npos) << *linha;
        if (std::string(c.instalacao) == "naoexiste") continue;
        // The warehouse answers its table's code 3; its line says what to do and why.
        const auto doArmazem = std::find_if(erros.begin(), erros.end(), [&](const std::string& l) {
            return l.find(std::string(" drapel ") + c.instalacao + " Login ") != std::string::npos;
        });
        ASSERT_NE(doArmazem, erros.end()) << c.instalacao;
        EXPECT_NE(doArmazem->find(c.frase), std::string::npos) << *doArmazem;
        EXPECT_NE(doArmazem->find(c.causa), std::string::npos) << *doArmazem;
    }
    for (const auto& l : erros) EXPECT_EQ(l.find("transliterate"), std::string::npos) << l;
    EXPECT_EQ(host->output().find("transliterate"), std::string::npos) << host->output();
}

// Whatever failed, no log line holds a password, a digest, a scrambled value or the key.
TEST_F(RegistroErros, NoLogHoldsASecretOfTheCalls) {
    const std::string scrambled = Criptografar("E", "naoehesta", kChave);
    config("senhaerrada2",
           "local banco dados=" + servidor->databaseName(banco) + "\nlocal nfes=/tmp/\nsenha banco dados=" + scrambled);
    for (const char* instalacao : {"senhaerrada", "senhaerrada2", "naoexiste", "inacessivel", "loja1"}) {
        quenzo(instalacao);
        quenzo(instalacao, "00000000000000000000000000000000");
        drapel("Login", instalacao);
        drapel("Status", instalacao);
    }
    // A scrambled value that does not decode: the failure names the scrambler's error, not the value.
    config("quebrada", "local banco dados=" + servidor->databaseName(banco) +
                           "\nlocal nfes=/tmp/\nsenha banco dados=" + scrambled.substr(0, scrambled.size() - 1) + "ZZ");
    quenzo("quebrada");
    drapel("Login", "quebrada");

    const std::vector<std::string> segredos = {servidor->sysdbaPassword(), "naoehesta", scrambled, kDigest,
                                               kChave.substr(0, 20)};
    std::size_t total = 0;
    for (const char* log : {"erros.log", "acesso.log"}) {
        for (const auto& linha : linhasAoParar(log)) {
            ++total;
            for (const auto& segredo : segredos)
                EXPECT_EQ(linha.find(segredo), std::string::npos) << log << ": " << linha;
        }
    }
    EXPECT_GT(linhas(raiz / "erros.log").size(), 8u);
    EXPECT_GT(total, 20u);
    EXPECT_EQ(host->output().find(servidor->sysdbaPassword()), std::string::npos);
}

}  // namespace
