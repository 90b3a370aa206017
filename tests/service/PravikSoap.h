#pragma once
// The sales service over SOAP against a real database on a Firebird server: erp-host with
// libquenzo.so in an installation tree of its own, its service.ini and the Config.ini files of a
// few installations. Suites add their rows through `observador` and settings through
// `configuracaoServico`.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "foundation/Criptografia.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/DbMonitor.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TestDatabase.h"

namespace pravikteste {

namespace fs = std::filesystem;
using quenzo::Criptografar;

inline const std::string kChave = "Kq3#Vm8!Lx2@Pt7$Rn5%Hb9&Wc4*Gd6(Fs1)Jz0-Yu+Ne=Oa[Ti]Me{Wr}.,;";

inline constexpr const char* kFixture =
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, IMEI) VALUES (1, 'Vendedor Um', '123');"
    "INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (2, 'Vendedor Dois');"
    "INSERT INTO VEND_IMEI (CODVENDEDOR, SERIAL) VALUES (2, 'R58M123ABC');"
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (1, 'Ativa', '12.345.678/0001-95', 'A');"
    "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CNPJ, SITUACAO) VALUES (2, 'Inativa', '11.222.333/0001-81', 'I');";

// Messages of the frame itself; any other answer means the caller got past it.
inline bool mensagemDoQuadro(const std::string& m) {
    return m == "Usuário Inválido" || m == "Usuário sem permissão de acesso" || m == "CNPJ não informado" ||
           m == "CNPJ sem permissão de acesso" || m == "Chamador sem permissão para baixar contas a receber" ||
           m.rfind("Caminho", 0) == 0;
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

        fs::create_directories(bin);
        fs::copy_file(ERP_HOST_EXE, bin / "erp-host");
        fs::permissions(bin / "erp-host", fs::perms::owner_all);
        escreverServicoIni();

        const std::string local = "local banco dados=" + servidor->databaseName(banco) + "\n";
        const std::string nfes = "local nfes=" + (raiz / "nfes").string() + "\n";
        config("loja1", local + nfes + "senha banco dados=" + Criptografar("E", servidor->sysdbaPassword(), kChave));
        config("padrao", local + nfes);  // the default password of the service settings
        config("senhaerrada", local + nfes + "senha banco dados=" + Criptografar("E", "naoehesta", kChave));
        config("semnfes", local);
        config("inacessivel", "local banco dados=127.0.0.1/" + std::to_string(testsupport::freeLoopbackPort()) + ":" +
                                  banco.string() + "\n" + nfes);

        testsupport::HostProcess::Options options;
        // The probe's outside calls fill the host's share of threads for them (ocuparParteExterna).
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}, {"probe", ERP_PROBE_LIB}};
        options.requestThreads = threadsDoHost();
        options.extraSettings = ajustesDoHost();
        options.environment = ambienteDoHost();
        host = std::make_unique<testsupport::HostProcess>(bin / "erp-host", options);
    }

    virtual unsigned threadsDoHost() const { return 25; }
    // Further environment variables of the host process.
    virtual std::vector<std::pair<std::string, std::string>> ambienteDoHost() const { return {}; }
    // Further erp-host.json keys, a JSON object.
    virtual std::string ajustesDoHost() const { return "{}"; }
    // Lines of the suite's own for [Service]; service.ini is read anew by every call.
    virtual std::string configuracaoServico() const { return {}; }
    void escreverServicoIni() {
        std::ofstream(bin / "service.ini")
            << "[Service]\nScramblerKey=\"" << kChave << "\"\nDefaultDatabasePassword=" << servidor->sysdbaPassword()
            << "\nBusySlotWaitMilliseconds=10\n"
            << configuracaoServico();
        fs::permissions(bin / "service.ini", fs::perms::owner_read | fs::perms::owner_write);
    }

    void config(const std::string& instalacao, const std::string& chaves) {
        fs::create_directories(raiz / "htdocs" / instalacao);
        std::ofstream(raiz / "htdocs" / instalacao / "Config.ini") << "[Config]\n" << chaves << "\n";
    }

    // The answer's faultstring, or "RETURN <value>".
    std::string chamar(const std::string& operacao, const std::vector<std::pair<std::string, std::string>>& args) {
        return chamarPor(cliente, operacao, args);
    }
    // The same through another client: a call of its own thread.
    std::string chamarPor(testsupport::HttpClient& c, const std::string& operacao,
                          const std::vector<std::pair<std::string, std::string>>& args) {
        std::string corpo = "<ns:" + operacao + " xmlns:ns=\"urn:PravikIntf-IPravik\">";
        for (const auto& [nome, valor] : args) corpo += "<" + nome + ">" + valor + "</" + nome + ">";
        corpo += "</ns:" + operacao + ">";
        const auto r = c.post(
            host->url("/loja1/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#" + operacao + "\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return call.element("faultstring")->second.value_or("");
        return "RETURN " + (call.element("return") ? call.element("return")->second.value_or("") : "");
    }
    std::string chamarComo(const std::string& usuario, const std::string& senha, const std::string& endereco) {
        return chamar("ProcessarNotaV2",
                      {{"pUsuario", usuario}, {"pSenha", senha}, {"pNroPedido", "1"}, {"pURL", endereco}});
    }
    // The whole answer to one call of its own connection.
    testsupport::HttpResult chamarHttp(const std::string& operacao,
                                       const std::vector<std::pair<std::string, std::string>>& args) {
        std::string corpo = "<ns:" + operacao + " xmlns:ns=\"urn:PravikIntf-IPravik\">";
        for (const auto& [nome, valor] : args) corpo += "<" + nome + ">" + valor + "</" + nome + ">";
        corpo += "</ns:" + operacao + ">";
        testsupport::HttpClient proprio;
        return proprio.post(
            host->url("/loja1/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#" + operacao + "\""});
    }
    // "" when the answer is the host's busy one (503, Retry-After, a fault starting "Servidor
    // ocupado"), else what it was.
    static std::string foraDoOcupado(const testsupport::HttpResult& r) {
        const auto call = platform::soap::decodeEnvelope(r.body);
        const std::string falha = call.operation == "Fault" ? call.element("faultstring")->second.value_or("") : "";
        if (r.status == 503 && r.headers.find("Retry-After: 1") != std::string::npos &&
            falha.rfind("Servidor ocupado", 0) == 0)
            return {};
        return "HTTP " + std::to_string(r.status) + " " + (falha.empty() ? r.body : falha);
    }
    // Outside calls that hold every one of the host's threads for outside calls for `ms`: in flight
    // when it returns. One too many is refused at once and does no harm.
    std::vector<std::future<long>> ocuparParteExterna(int ms = 5000) {
        std::vector<std::future<long>> presas;
        testsupport::HttpClient sonda;
        for (int i = 0; i < 64; ++i) {
            // Taken for no time, the share has room; refused, it is full.
            if (sonda.get(host->url("/probe/outside?ms=0")).status == 503) return presas;
            presas.push_back(std::async(std::launch::async, [this, ms] {
                testsupport::HttpClient proprio;
                return proprio.get(host->url("/probe/outside?ms=" + std::to_string(ms))).status;
            }));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the outside share never filled";
        return presas;
    }

    testsupport::LeftOpen sobras() { return testsupport::leftOpenByOthers(*observador); }
    // The first column of the statement's first row as text, read by the observer.
    std::string valorObservado(const std::string& sql) {
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<sem linha>" : q.fieldAt(0).asString();
    }

    testsupport::TempDir pasta{"pravik"};
    fs::path raiz = pasta.path();
    fs::path banco = pasta / "loja1.fdb";
    fs::path bin = raiz / "bin";
    std::unique_ptr<testsupport::FirebirdServer> servidor;
    std::unique_ptr<platform::db::Database> observador;
    std::unique_ptr<testsupport::HostProcess> host;
    testsupport::HttpClient cliente;
    const std::string url = "http://servidor:8080/Loja1/";
};

}  // namespace pravikteste
