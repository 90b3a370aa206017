// The sales service over SOAP against a real database on a Firebird server: erp-host with
// libquenzo.so in an installation tree of its own. Every call runs the call frame: Config.ini,
// connection, caller or company check; afterwards the database shows nothing left open by it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/Md5.h"
#include "platform/db/Keeper.h"
#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"

namespace {

using pravikteste::mensagemDoQuadro;
using pravikteste::PravikSoap;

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
    const char* operacoes[] = {"ProcessaBoleto",
                               "CancelarNFE",
                               "EnviarEmailNFE",
                               "ProcessarNotaV2",
                               "ProcessarNFE",
                               "RelChecagem",
                               "GerarPDFNFE",
                               "GerarPDFBoleto",
                               "GerarJPGBoleto",
                               "GerarPDFImpressao",
                               "GerarImpressosNotaFiscal",
                               "EnvEmailPedido2",
                               "BuscaSefaz",
                               "ProcessaBoletoConta",
                               "ValidarCliente",
                               "BuscarComissaoProduto",
                               "CalcularComissaoMultipla",
                               "AtualizaLimiteCreditoCli"};
    for (const char* op : operacoes) {
        const std::string nomeUrl =
            std::string(op) == "GerarPDFImpressao" || std::string(op) == "EnvEmailPedido2" ? "pUrl" : "pURL";
        // the check report refuses an impossible period before anything else
        std::vector<std::pair<std::string, std::string>> datas;
        if (std::string(op) == "RelChecagem")
            datas = {{"pDiaInicial", "1"}, {"pMesInicial", "1"}, {"pAnoInicial", "2026"},
                     {"pDiaFinal", "31"},  {"pMesFinal", "1"},   {"pAnoFinal", "2026"}};
        auto com = [&](std::vector<std::pair<std::string, std::string>> args) {
            args.insert(args.end(), datas.begin(), datas.end());
            return args;
        };
        // the prints of an order answer every failure in their JSON, never as a fault
        auto recusa = [&](const std::string& m) {
            return std::string(op) == "GerarImpressosNotaFiscal" ? "RETURN {\"msg\":\"" + m + "\"}" : m;
        };
        EXPECT_EQ(chamar(op, com({{"pUsuario", "1"}, {"pSenha", platform::crypto::md5Hex("999")}, {nomeUrl, url}})),
                  recusa("Usuário sem permissão de acesso"))
            << op;
        EXPECT_EQ(chamar(op, com({{"pUsuario", "x"}, {"pSenha", ""}, {nomeUrl, url}})), recusa("Usuário Inválido"))
            << op;
    }
    EXPECT_EQ(chamar("ProcessarNota", {{"pUsuario", "1"}, {"pSenha", "x"}, {"pURL", "http://h/../../etc/"}}),
              "Método ProcessarNota descontinuado");
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(PravikSoap, CompanyChecksGiveTheirMessages) {
    // A caller the installation allows, by its address.
    config("loja1", "local banco dados=" + servidor->databaseName(banco) + "\nlocal nfes=" + (raiz / "nfes").string() +
                        "\nsenha banco dados=" +
                        pravikteste::Criptografar("E", servidor->sysdbaPassword(), pravikteste::kChave) +
                        "\nbaixa receber enderecos=127.0.0.1");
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
        // clang-format off
        const std::string r = chamar("BaixarContaReceber", {{"pCNPJEmpresa", c.cnpj}, {"pURL", url},
                                                            {"pChaveAcesso", "35240112345678000195550010000000011000000010"},
                                                            {"pNroDocumento", "1"}, {"pNroSerie", "1"}});
        // clang-format on
        if (*c.recusa) EXPECT_EQ(r, c.recusa) << c.cnpj;
        else EXPECT_FALSE(mensagemDoQuadro(r)) << c.cnpj << ": " << r;
        EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << c.cnpj;
    }
}

// No path of the server in an answer: the file looked for goes to the error log.
TEST_F(PravikSoap, BadInstallationsGiveTheirMessagesAndLeaveNothingOpen) {
    const std::string kSemInstalacao =
        "Caminho inválido: a instalação do endereço de integração não existe neste servidor; confira o endereço "
        "configurado no aparelho";
    const std::string senha = "202CB962AC59075B964B07152D234B70";
    const struct {
        std::string url;
        std::string mensagem;
        bool inicio;  // the message begins with the text (the database client's own words follow)
    } casos[] = {
        {"http://servidor:8080/Padrao", "", false},  // no password in Config.ini: the default one
        {"http://servidor:8080/loja1/../semnfes/", kSemInstalacao, false},
        {"http://servidor:8080/loja1\\..\\x", kSemInstalacao, false},
        {"http://servidor:8080/naoexiste/", kSemInstalacao, false},
        {"http://servidor:8080/semnfes/", "Caminho nfes inválido: o Config.ini da instalação não tem", true},
        {"http://servidor:8080/senhaerrada/", "Senha do banco de dados recusada", true},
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

namespace {

// The host keeps one idle attachment to an installation database it served; here for 2 s.
class PravikSoapGuardiao : public PravikSoap {
protected:
    std::string configuracaoServico() const override { return "InstallationKeeperIdleSeconds=2\n"; }
    int guardadas() {
        platform::db::Transaction tr(*observador, platform::db::TransactionOptions::readOnlyReadCommitted());
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql("SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$REMOTE_PROCESS = :KEEPER");
        q.set("KEEPER", std::string(platform::db::kKeeperProcessName));
        q.open();
        return q.field("N").asInt();
    }
    // The keeper works in the background: its state shows within a few seconds.
    bool chega(int esperadas) {
        for (int i = 0; i < 100; ++i) {
            if (guardadas() == esperadas) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

}  // namespace

TEST_F(PravikSoapGuardiao, OneIdleAttachmentOutlivesTheCallsUntilTheIdleTime) {
    EXPECT_EQ(guardadas(), 0);
    for (int i = 0; i < 3; ++i) {
        const std::string r = chamarComo("1", "202CB962AC59075B964B07152D234B70", url);
        EXPECT_FALSE(mensagemDoQuadro(r)) << r;
    }
    EXPECT_TRUE(chega(1));
    // Each call's own connection and transaction are gone all the same; the kept one holds none.
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
    EXPECT_TRUE(chega(0)) << "closed once no call named the database for the idle time";
    const std::string r = chamarComo("1", "202CB962AC59075B964B07152D234B70", url);
    EXPECT_FALSE(mensagemDoQuadro(r)) << r;
    EXPECT_TRUE(chega(1));
}

namespace {

// Devices call without pause while a desktop program changes the database's definitions. The
// receivable the probe settles reaches, through a trigger of its table, a trigger of another that
// raises an exception with the body's text (or calls a procedure that does); the call rolls back,
// so every probe finds the receivable open again.
class PravikSoapBancoVivo : public PravikSoapGuardiao {
protected:
    static constexpr int kIdade = 2;  // InstallationKeeperMaxAgeSeconds

    std::string configuracaoServico() const override {
        return "InstallationKeeperIdleSeconds=300\nInstallationKeeperMaxAgeSeconds=" + std::to_string(kIdade) + "\n";
    }
    void SetUp() override {
        PravikSoapGuardiao::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The probe settles a receivable: a caller the installation allows.
        config("loja1", "local banco dados=" + servidor->databaseName(banco) +
                            "\nlocal nfes=" + (raiz / "nfes").string() + "\nsenha banco dados=" +
                            pravikteste::Criptografar("E", servidor->sysdbaPassword(), pravikteste::kChave) +
                            "\nbaixa receber enderecos=127.0.0.1");
        platform::db::executeScript(
            *observador,
            "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (10, 'Maria');"
            "INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CHAVEACESSO, NRODOCUMENTO, NROSERIE) VALUES (10, 1, 'K1', 1, 1);"
            "INSERT INTO CONTASRECEBER (NROLANCTO, NROVENDA, NRODOCUMENTO, NROPARC, CODCLIENTE, CODEMPRESA, VALOR, "
            "SITUACAO) VALUES (500, 10, 10, 1, 10, 1, 100, 'A');"
            "CREATE EXCEPTION SONDA_CORPO 'corpo';"
            "CREATE TABLE SONDA (ID INTEGER);");
        observador->executeImmediate("CREATE PROCEDURE SONDA_PROC AS BEGIN EXCEPTION SONDA_CORPO 'corpo 9'; END");
        observador->executeImmediate(corpoDoGatilho("CREATE", "EXCEPTION SONDA_CORPO 'corpo 1'"));
        observador->executeImmediate(
            "CREATE TRIGGER SONDA_CR FOR CONTASRECEBER AFTER UPDATE AS BEGIN INSERT INTO SONDA (ID) VALUES (1); END");
    }
    void TearDown() override {
        pararAparelhos();
        PravikSoapGuardiao::TearDown();
    }
    static std::string corpoDoGatilho(const char* como, const std::string& corpo) {
        return std::string(como) + " TRIGGER SONDA_BI" + (std::string(como) == "CREATE" ? " FOR SONDA" : "") +
               " BEFORE INSERT AS BEGIN " + corpo + "; END";
    }

    // The settlement of receivable 500: the body's text while the triggers stand.
    std::string sonda() {
        return chamar("BaixarContaReceber", {{"pCNPJEmpresa", "12.345.678/0001-95"},
                                             {"pURL", url},
                                             {"pChaveAcesso", "K1"},
                                             {"pNroDocumento", "0"},
                                             {"pNroSerie", "0"}});
    }
    static std::string corpoLido(const std::string& resposta) {
        const auto at = resposta.find("corpo ");
        return at == std::string::npos ? resposta : resposta.substr(at, 7);
    }

    // Devices calling one after another on their own connections; every answer is the first one's
    // or, while the installation is let go, the busy answer.
    void comecarAparelhos(int quantos) {
        for (int i = 0; i < quantos; ++i)
            aparelhos_.emplace_back([this] {
                testsupport::HttpClient proprio;
                while (!parar_) {
                    const std::string r =
                        chamarPor(proprio, "ProcessarNotaV2",
                                  {{"pUsuario", "1"}, {"pSenha", kDigest}, {"pNroPedido", "1"}, {"pURL", url}});
                    std::lock_guard lock(m_);
                    if (r.rfind("Servidor ocupado", 0) == 0) ++ocupadas_;
                    else if (primeira_.empty()) primeira_ = r;
                    else if (r != primeira_) erradas_.push_back(r);
                    ++respostas_;
                }
            });
    }
    void pararAparelhos() {
        parar_ = true;
        for (auto& a : aparelhos_) a.join();
        aparelhos_.clear();
    }
    int respostas() {
        std::lock_guard lock(m_);
        return respostas_;
    }
    int ocupadas() {
        std::lock_guard lock(m_);
        return ocupadas_;
    }
    std::string comando(const char* opcao) {
        const auto r = testsupport::runCommand({(bin / "erp-host").string(), opcao, "loja1"});
        EXPECT_EQ(r.exitCode, 0) << opcao << ": " << r.output;
        return r.output;
    }

    static constexpr const char* kDigest = "202CB962AC59075B964B07152D234B70";
    std::vector<std::thread> aparelhos_;
    std::atomic<bool> parar_{false};
    std::mutex m_;
    std::string primeira_;
    std::vector<std::string> erradas_;
    int ocupadas_ = 0, respostas_ = 0;
};

}  // namespace

TEST_F(PravikSoapBancoVivo, ACallOnePeriodAfterADesktopChangeRunsTheNewBody) {
    comecarAparelhos(3);
    EXPECT_EQ(corpoLido(sonda()), "corpo 1");
    // The desktop program, another attachment, changes the trigger the probe's trigger reaches.
    observador->executeImmediate(corpoDoGatilho("ALTER", "EXCEPTION SONDA_CORPO 'corpo 2'"));
    const int antes = respostas();
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdade * 1000 + 300));
    EXPECT_GT(respostas(), antes + 10) << "the devices kept calling";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(corpoLido(sonda()), "corpo 2") << i;
    pararAparelhos();
    EXPECT_TRUE(erradas_.empty()) << erradas_.front();
    EXPECT_EQ(ocupadas_, 0);
}

TEST_F(PravikSoapBancoVivo, LetGoForASchemaChangeAndTakeBack) {
    observador->executeImmediate(corpoDoGatilho("ALTER", "EXECUTE PROCEDURE SONDA_PROC"));
    comecarAparelhos(3);
    EXPECT_EQ(corpoLido(sonda()), "corpo 9");
    // The host's attachments hold the procedure: the desktop's change, with no wait, fails at once.
    try {
        observador->executeImmediate("ALTER PROCEDURE SONDA_PROC AS BEGIN END");
        ADD_FAILURE() << "the procedure is in use";
    } catch (const platform::db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    const std::string liberada = comando("--let-go");
    EXPECT_NE(liberada.find("liberada"), std::string::npos) << liberada;
    EXPECT_EQ(guardadas(), 0);
    EXPECT_EQ(sonda().rfind("Servidor ocupado", 0), 0u);
    // With no wait: an object in use would fail at once.
    observador->executeImmediate("DROP TRIGGER SONDA_CR");
    observador->executeImmediate("DROP TRIGGER SONDA_BI");
    observador->executeImmediate("DROP PROCEDURE SONDA_PROC");
    EXPECT_GT(ocupadas(), 0);
    comando("--take-back");
    const int antes = respostas();
    for (int i = 0; i < 100 && respostas() < antes + 10; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sonda(), "RETURN true");
    pararAparelhos();
    EXPECT_GT(respostas_, antes + 10) << "calls resumed";
    EXPECT_TRUE(erradas_.empty()) << erradas_.front();
    EXPECT_EQ(valorObservado("SELECT SITUACAO FROM CONTASRECEBER WHERE NROLANCTO = 500"), "P");
}
