// The host's error log against a real Firebird server: a failed call leaves one line naming the
// library, the installation, the operation, the answer and the cause beneath it (the engine's own
// message, which the warehouse's coded answer hides), and no log holds a secret of the calls.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/soap/XmlText.h"
#include "foundation/Criptografia.h"
#include "service/demo/VendasDemo.h"
#include "service/upgrade/AtualizacaoBanco.h"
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

// A small filesystem of the test's own (tmpfs, so root's), mounted over an empty folder and taken
// away at the end: a disk that fills up for real.
class DiscoPequeno {
public:
    DiscoPequeno(const fs::path& pasta, std::uintmax_t bytes) : pasta_(pasta) {
        fs::create_directories(pasta);
        const std::string opcoes = "size=" + std::to_string(bytes) + ",mode=0777";
        montado_ = ::geteuid() == 0 && ::mount("tmpfs", pasta.c_str(), "tmpfs", 0, opcoes.c_str()) == 0;
    }
    ~DiscoPequeno() {
        if (montado_) ::umount2(pasta_.c_str(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;
    bool montado() const { return montado_; }
    // Other files take the disk but `restantes` bytes.
    void ocupar(std::uintmax_t restantes) {
        std::ofstream out(pasta_ / "outros", std::ios::binary | std::ios::app);
        const std::string bloco(1 << 16, '\0');
        for (auto livre = fs::space(pasta_).available; livre > restantes; livre = fs::space(pasta_).available)
            out.write(bloco.data(),
                      static_cast<std::streamsize>(std::min<std::uintmax_t>(bloco.size(), livre - restantes)))
                .flush();
    }
    void liberar() { fs::remove(pasta_ / "outros"); }

private:
    fs::path pasta_;
    bool montado_ = false;
};

// What a billing call writes, as the office sees it.
std::vector<std::string> vendas(platform::db::Database& db) {
    platform::db::Transaction tr(db, platform::db::TransactionOptions::readOnlyReadCommitted());
    tr.start();
    platform::db::Query q(db, tr);
    std::vector<std::string> r;
    for (const char* sql :
         {"SELECT COUNT(*) FROM VENDAS", "SELECT COUNT(*) FROM VENDAS_PRODS", "SELECT COUNT(*) FROM CONTASRECEBER",
          "SELECT COUNT(*) FROM PEDIDOS WHERE NROVENDA IS NULL"}) {
        q.setSql(sql);
        q.open();
        r.push_back(std::string(sql) + " = " + q.fieldAt(0).asString());
        q.close();
    }
    return r;
}

// The common failures: at the device one Portuguese sentence saying what to do and no path of the
// server (the sales fault; the warehouse answers its table's code), in erp-db-upgrade the same
// sentence with the engine's cause, in the error log the sentence with the cause beneath; a
// value scrambled with another key is named at start, and the engine's "transliterate" nowhere.
// The disk fills up for real: a database whose free pages and disk are taken refuses the billing
// of an order and loses nothing, and bills it once the disk has room; the copy of an upgrade finds
// no room and leaves the database as it was.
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

    // A disk of 32 MB: a database on the server with the demo's orders to bill, and an embedded one
    // of an earlier schema to upgrade. Other files take the disk but 1 MB; the first database takes
    // that and its own free pages with rows of a table of its own.
    DiscoPequeno disco(raiz / "disco", 32u << 20);
    const fs::path cheia = raiz / "disco/cheia.fdb", antiga = raiz / "disco/antiga.fdb";
    std::unique_ptr<platform::db::Database> observadorCheia;
    std::vector<std::string> antes;
    if (disco.montado()) {
        fs::copy_file(testsupport::schemaTemplate(), cheia);
        observadorCheia = std::make_unique<platform::db::Database>(servidor->params(cheia));
        observadorCheia->open();
        platform::db::executeScript(*observadorCheia, pravikteste::kFixture);
        for (int p = 1; p <= 6; ++p)
            platform::db::executeScript(
                *observadorCheia,
                "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO) VALUES (" + std::to_string(p) + ", 'P', 'P');");
        demo::CompletarDiaDeVendas(*observadorCheia);
        // Tables of the test's own: one for long rows, and small ones whose first row each takes a page.
        std::string ocupa = "CREATE TABLE OCUPA (S VARCHAR(8000));";
        for (int t = 1; t <= 60; ++t) ocupa += "CREATE TABLE OCUPA_" + std::to_string(t) + " (S VARCHAR(10));";
        platform::db::executeScript(*observadorCheia, ocupa);
        {
            platform::db::Database db({.database = antiga.string()});
            db.create({.forcedWrites = false});
            platform::db::executeScript(
                db, platform::readRegularFile(fs::path(ERP_SOURCE_DIR) / "tests/schema/esquema-antes-dos-saldos.sql")
                        .bytes);
        }
        disco.ocupar(1u << 20);
        std::mt19937 gerador(55);
        std::string causa;
        for (int falhas = 0, i = 0; falhas < 5 && i < 10000; ++i) {
            std::string linha(7000, ' ');
            for (char& c : linha) c = "0123456789abcdef"[gerador() % 16];
            try {
                platform::db::Transaction tr(*observadorCheia);
                tr.start();
                platform::db::Query q(*observadorCheia, tr);
                q.setSql("INSERT INTO OCUPA (S) VALUES (:S)");
                q.set("S", linha);
                q.execute();
                tr.commit();
                falhas = 0;
            } catch (const platform::db::Error& e) {
                ++falhas;
                causa = e.what();
            }
        }
        ASSERT_NE(causa.find("No space left on device"), std::string::npos) << causa;
        // The pages a long row cannot use, one small table each.
        for (int t = 1; t <= 60; ++t) {
            try {
                platform::db::executeScript(*observadorCheia,
                                            "INSERT INTO OCUPA_" + std::to_string(t) + " (S) VALUES ('x');");
            } catch (const platform::db::Error&) {}
        }
        antes = vendas(*observadorCheia);
        config("discocheio", "local banco dados=" + servidor->databaseName(cheia) + "\n" + nfes +
                                 "senha banco dados=" + Criptografar("E", servidor->sysdbaPassword(), kChave));
        config("antigacheia", "local banco dados=" + antiga.string() + "\n" + nfes);
    }
    const auto tamanhoAntiga = disco.montado() ? fs::file_size(antiga) : 0;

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

    const std::string kDiscoCheio = "Sem espaço em disco no servidor: libere espaço e repita";
    struct Caso {
        const char *instalacao, *frase, *causa;
        bool venda, armazem, atualizacao;  // who meets it: the device's two libraries, the upgrade
    };
    std::vector<Caso> casos = {
        {"semarquivo", "Base de dados da instalação não encontrada", "No such file or directory", true, true, true},
        {"emuso", "Base de dados da instalação em uso por outro programa", "Database already opened", true, true, true},
        {"senhaerrada", "Senha do banco de dados recusada", "Your user name and password are not defined", true, true,
         true},
        {"outrachave", "foi cifrada com outra chave", "ScramblerKey", true, true, true},
        {"naoexiste", "Caminho inválido: a instalação do endereço de integração não existe", "naoexiste/Config.ini",
         true, true, true},
    };
    if (disco.montado()) {
        // Billing order 1 needs pages the database finds no room for.
        casos.push_back({"discocheio", kDiscoCheio.c_str(), "No space left on device", true, false, false});
        // The upgrade's copy finds no room beside the database.
        casos.push_back({"antigacheia", kDiscoCheio.c_str(), "No space left on device", false, false, true});
    }
    std::vector<std::string> respostas;
    for (const auto& c : casos) {
        if (c.venda) {
            const std::string venda = quenzo(c.instalacao);
            EXPECT_NE(venda.find(c.frase), std::string::npos) << c.instalacao << ": " << venda;
            respostas.push_back(venda);
        }
        if (c.armazem) {
            const std::string armazem = drapel("Login", c.instalacao);
            const bool semInstalacao = std::string(c.instalacao) == "naoexiste";
            EXPECT_NE(armazem.find(semInstalacao ? "&quot;cod&quot;:&quot;2&quot;" : "&quot;cod&quot;:&quot;3&quot;"),
                      std::string::npos)
                << c.instalacao << ": " << armazem;
            respostas.push_back(armazem);
        }
        if (c.atualizacao) {
            const auto upgrade = testsupport::runCommand({(bin / "erp-db-upgrade").string(), c.instalacao});
            EXPECT_EQ(upgrade.exitCode, 1) << upgrade.output;
            EXPECT_NE(upgrade.output.find(c.frase), std::string::npos) << c.instalacao << ": " << upgrade.output;
            EXPECT_NE(upgrade.output.find(c.causa), std::string::npos) << c.instalacao << ": " << upgrade.output;
            EXPECT_EQ(upgrade.output.find("transliterate"), std::string::npos) << upgrade.output;
        }
    }

    // A text the device sends that is no JSON: the sales fault says so, the warehouse answers its
    // table's code 11; the parser's text goes to the log only.
    const std::string kJsonIlegivel = "JSON ilegível: o texto enviado pelo aparelho não é um JSON válido";
    const auto chamada = [&](const std::string& biblioteca, const std::string& interface, const std::string& operacao,
                             const std::string& argumentos) {
        const std::string urn = "urn:PravikIntf-" + interface;
        return cliente
            .post(host->url("/loja1/" + biblioteca + ".dll/soap/" + interface),
                  soaptest::envelope("<ns:" + operacao + " xmlns:ns=\"" + urn + "\">" + argumentos +
                                     "</ns:" + operacao + ">"),
                  {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + urn + "#" + operacao + "\""})
            .body;
    };
    const std::string pedido = chamada("Quenzo", "IPravik", "EnvEmailPedido2",
                                       "<pUsuario>1</pUsuario><pSenha>" + kDigest +
                                           "</pSenha><pJSon>[{\"tabela\":\"pedidos\",\"id\":</pJSon>"
                                           "<pUrl>http://servidor:8080/loja1/</pUrl>");
    EXPECT_NE(pedido.find(kJsonIlegivel), std::string::npos) << pedido;
    const std::string login =
        chamada("Drapel", "IDrapel", "Login", "<pJSON>{\"type\":\"UJSONClasses.ConfigVO\",</pJSON>");
    EXPECT_NE(login.find("{&quot;cod&quot;:&quot;11&quot;,&quot;msg&quot;:&quot;Padrão JSON inválido&quot;}"),
              std::string::npos)
        << login;
    respostas.push_back(pedido);
    respostas.push_back(login);

    for (const auto& r : respostas) {
        EXPECT_EQ(r.find(raiz.string()), std::string::npos) << "a server path in " << r;
        EXPECT_EQ(r.find("json.exception"), std::string::npos) << r;
        EXPECT_EQ(r.find("transliterate"), std::string::npos) << r;
    }

    if (disco.montado()) {
        // Nothing lost: the database is as it was; with room on the disk the same call bills the order.
        EXPECT_EQ(vendas(*observadorCheia), antes);
        EXPECT_FALSE(fs::exists(atualizacao::CopiaDeAtualizacao(antiga.string())));
        EXPECT_EQ(fs::file_size(antiga), tamanhoAntiga);
        disco.liberar();
        const std::string faturada = quenzo("discocheio");
        EXPECT_NE(faturada.find("<return xsi:type=\"xsd:int\">1</return>"), std::string::npos) << faturada;
        EXPECT_EQ(vendas(*observadorCheia)[0], "SELECT COUNT(*) FROM VENDAS = 1");
        const auto verificada = testsupport::runCommand({(bin / "erp-db-upgrade").string(), "--check", "antigacheia"});
        EXPECT_EQ(verificada.exitCode, 2) << "still of the earlier schema: " << verificada.output;
    }

    const auto erros = linhasAoParar("erros.log");
    const auto linhaDe = [&](const std::string& trecho) {
        return std::find_if(erros.begin(), erros.end(),
                            [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
    };
    for (const auto& c : casos) {
        if (c.venda) {
            const auto linha = linhaDe(std::string(" quenzo ") + c.instalacao + " ProcessarNotaV2 ");
            ASSERT_NE(linha, erros.end()) << c.instalacao << testing::PrintToString(erros);
            EXPECT_NE(linha->find(c.frase), std::string::npos) << *linha;
            EXPECT_NE(linha->find(c.causa), std::string::npos) << *linha;
        }
        if (!c.armazem || std::string(c.instalacao) == "naoexiste") continue;
        // The warehouse answers its table's code 3; its line says what to do and why.
        const auto doArmazem = linhaDe(std::string(" drapel ") + c.instalacao + " Login ");
        ASSERT_NE(doArmazem, erros.end()) << c.instalacao;
        EXPECT_NE(doArmazem->find(c.frase), std::string::npos) << *doArmazem;
        EXPECT_NE(doArmazem->find(c.causa), std::string::npos) << *doArmazem;
    }
    for (const char* trecho : {" quenzo loja1 EnvEmailPedido2 ", " drapel loja1 Login "}) {
        const auto linha = linhaDe(trecho);
        ASSERT_NE(linha, erros.end()) << trecho << testing::PrintToString(erros);
        EXPECT_NE(linha->find(kJsonIlegivel), std::string::npos) << *linha;
        EXPECT_NE(linha->find("[json.exception.parse_error."), std::string::npos) << *linha;
    }
    for (const auto& l : erros) EXPECT_EQ(l.find("transliterate"), std::string::npos) << l;
    EXPECT_EQ(host->output().find("transliterate"), std::string::npos) << host->output();
    if (!disco.montado()) GTEST_SKIP() << "the disk that fills up is a tmpfs the test mounts, as root only";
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
