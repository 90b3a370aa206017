// Two hosts behind haproxy (Debian's package), both on one database of a Firebird server, each
// host's health checked by the warehouse's Status operation, by the README's haproxy configuration
// as it stands (but its addresses): one host stopped while the devices call, every call is answered by the other (a
// busy answer may be sent again), and the hosts' access logs hold exactly the calls answered. A request the stop
// cut off as it arrived is logged unanswered by the stopped host, and the balancer sends it to the other.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::size_t contar(const fs::path& arquivo, const std::string& parte) {
    std::ifstream in(arquivo);
    std::size_t n = 0;
    for (std::string linha; std::getline(in, linha);) n += linha.find(parte) != std::string::npos;
    return n;
}

// haproxy in the foreground with the given configuration; stopped when the object goes.
class Haproxy {
public:
    explicit Haproxy(const fs::path& configuracao) {
        std::vector<std::string> args = {"haproxy", "-db", "-f", configuracao.string()};
        std::vector<char*> ptrs;
        for (auto& a : args) ptrs.push_back(a.data());
        ptrs.push_back(nullptr);
        if (posix_spawnp(&pid_, "haproxy", nullptr, nullptr, ptrs.data(), environ) != 0) pid_ = -1;
    }
    ~Haproxy() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Haproxy(const Haproxy&) = delete;
    Haproxy& operator=(const Haproxy&) = delete;
    bool iniciado() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class Balanceador : public pravikteste::PravikSoap {
protected:
    std::string ajustesDoHost() const override {
        return R"({"accessLog":")" + (raiz / "acesso-1.log").string() + R"("})";
    }
};

TEST_F(Balanceador, AStoppedHostsCallsAreAnsweredByTheOther) {
    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
    options.extraSettings = R"({"accessLog":")" + (raiz / "acesso-2.log").string() + R"("})";
    auto segundo = std::make_unique<testsupport::HostProcess>(bin / "erp-host", options);

    // The README's /etc/haproxy/haproxy.cfg as it stands (the health check: Status of loja1, "Servidor
    // Ativo" in its answer), its addresses made the test's: the front on a free port of loopback,
    // the two servers the two hosts.
    const std::string readme = platform::readRegularFile(fs::path(ERP_SOURCE_DIR) / "README.md").bytes;
    const auto marca = readme.find("In `/etc/haproxy/haproxy.cfg`:\n\n");
    ASSERT_NE(marca, std::string::npos) << "the README's haproxy configuration";
    std::string cfg;
    std::istringstream linhas(readme.substr(marca + readme.substr(marca).find("\n\n") + 2));
    for (std::string l; std::getline(linhas, l) && l.rfind("    ", 0) == 0;) cfg += l.substr(4) + "\n";
    const uint16_t porta = testsupport::freeLoopbackPort();
    for (const auto& [de, para] : std::vector<std::pair<std::string, std::string>>{
             {"bind :8080", "bind 127.0.0.1:" + std::to_string(porta)},
             {"10.0.0.11:8080", "127.0.0.1:" + std::to_string(host->port())},
             {"10.0.0.12:8080", "127.0.0.1:" + std::to_string(segundo->port())}}) {
        const auto onde = cfg.find(de);
        ASSERT_NE(onde, std::string::npos) << de << " in\n" << cfg;
        cfg.replace(onde, de.size(), para);
    }
    EXPECT_NE(cfg.find("http-check expect string Servidor\\ Ativo"), std::string::npos) << cfg;
    std::ofstream(raiz / "haproxy.cfg") << cfg;
    const auto verificada = testsupport::runCommand({"haproxy", "-c", "-f", (raiz / "haproxy.cfg").string()});
    ASSERT_EQ(verificada.exitCode, 0) << verificada.output;
    Haproxy haproxy(raiz / "haproxy.cfg");
    ASSERT_TRUE(haproxy.iniciado()) << "haproxy is missing";
    const std::string endereco = "http://127.0.0.1:" + std::to_string(porta);

    const std::string corpo =
        "<ns:ValidarCliente xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>"
        "202CB962AC59075B964B07152D234B70</pSenha><pCPFCNPJ>11222333000181</pCPFCNPJ><pURL>" +
        url + "</pURL></ns:ValidarCliente>";
    const auto chamada = [&](testsupport::HttpClient& c) {
        return c.post(
            endereco + "/loja1/Quenzo.dll/soap/IPravik", soaptest::envelope(corpo),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ValidarCliente\""});
    };
    // Both hosts in the pool before the load.
    for (int i = 0; i < 100; ++i) {
        try {
            testsupport::HttpClient c;
            if (chamada(c).body.find("ClienteValido") != std::string::npos) break;
        } catch (const std::exception&) {
            // haproxy not listening yet
        }
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(500ms);
    const std::size_t antes1 = contar(raiz / "acesso-1.log", "ValidarCliente");
    const std::size_t antes2 = contar(raiz / "acesso-2.log", "ValidarCliente");
    const std::size_t cortadasAntes = contar(raiz / "acesso-1.log", "ValidarCliente - ");
    const std::size_t cortadasAntes2 = contar(raiz / "acesso-2.log", "ValidarCliente - ");

    constexpr int kDispositivos = 8, kChamadas = 60;
    std::atomic<int> feitas{0}, certas{0}, reenvios{0};
    std::vector<std::string> erradas[kDispositivos];
    std::vector<std::thread> dispositivos;
    for (int d = 0; d < kDispositivos; ++d)
        dispositivos.emplace_back([&, d] {
            testsupport::HttpClient c;
            for (int i = 0; i < kChamadas; ++i) {
                for (int tentativa = 0;; ++tentativa) {
                    const auto r = chamada(c);
                    if (foraDoOcupado(r).empty() && tentativa < 20) {
                        ++reenvios;
                        std::this_thread::sleep_for(50ms);
                        continue;
                    }
                    if (r.body.find("ClienteValido&quot;:&quot;T") != std::string::npos ||
                        r.body.find(R"(ClienteValido":"T)") != std::string::npos)
                        ++certas;
                    else erradas[d].push_back(foraDoOcupado(r));
                    break;
                }
                ++feitas;
            }
        });
    // The first host stops while a third of the calls is done.
    while (feitas < kDispositivos * kChamadas / 3) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(host->stop(), 0);
    for (auto& t : dispositivos) t.join();

    for (const auto& lista : erradas)
        for (const auto& e : lista) ADD_FAILURE() << e;
    EXPECT_EQ(certas.load(), kDispositivos * kChamadas);
    segundo->stop();
    // Every call was answered by one host once, and the busy answers sent again once more each. Unanswered
    // ("-") only on the stopped host: each a device's call in flight at the stop, which the balancer tries at
    // most four times (retries 3).
    const std::size_t cortadas = contar(raiz / "acesso-1.log", "ValidarCliente - ") - cortadasAntes;
    EXPECT_EQ(contar(raiz / "acesso-2.log", "ValidarCliente - "), cortadasAntes2);
    EXPECT_LE(cortadas, static_cast<std::size_t>(kDispositivos * 4));
    const std::size_t primeiro = contar(raiz / "acesso-1.log", "ValidarCliente") - cortadas - antes1;
    const std::size_t outro = contar(raiz / "acesso-2.log", "ValidarCliente") - antes2;
    EXPECT_EQ(primeiro + outro, static_cast<std::size_t>(kDispositivos * kChamadas + reenvios.load()));
    EXPECT_GT(primeiro, 0u);
    EXPECT_GT(outro, primeiro) << "the second host took the rest";
    std::cout << "first host " << primeiro << " calls, second " << outro << ", busy answers sent again "
              << reenvios.load() << ", cut off by the stop " << cortadas << "\n";
}

}  // namespace
