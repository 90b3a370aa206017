#pragma once
// A stand-in SEFAZ on 127.0.0.1: HTTPS (OpenSSL) with a test authority, a server certificate for
// 127.0.0.1 and a required client certificate; it keeps every request and answers through a
// handler of the test. A connection serves requests until the client closes it or it stays idle past
// the server's idle time-out (5 s unless set), as the authorities' servers do; a client coming back
// on a new connection may resume its TLS session. The certificates are made by the openssl program
// in a folder of the test: the authority, the server's, and the company's (subject
// "CN=EMPRESA TESTE:<CNPJ>") as PFX.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace nfetest {

class TCertificadosTeste {
public:
    // The company's certificate is valid for `dias` days (negative: expired that many days ago).
    explicit TCertificadosTeste(const std::string& cnpj = "11222333000181", int dias = 30);
    const std::string& Erro() const { return erro_; }
    std::string Caminho(const std::string& nome) const { return (pasta_.path() / nome).string(); }
    std::string AC() const { return Caminho("ac.pem"); }
    std::string PFX() const { return Caminho("empresa.pfx"); }
    std::string CertificadoEmpresa() const { return Caminho("empresa.pem"); }
    // The PFX (password kSenha) of another company's certificate from the same authority.
    std::string PFXDeOutraEmpresa(const std::string& cnpj);
    static constexpr const char* kSenha = "s3nh@-teste";

private:
    void Rodar(const std::vector<std::string>& argv);
    testsupport::TempDir pasta_{"certificados"};
    std::string erro_;
};

class TSefazTeste {
public:
    struct Requisicao {
        std::string metodo, caminho, contentType, soapAction, corpo, certificadoCliente, autorizacao;
        std::string cabecalhos;       // the request's header lines as received
        int conexao = 0;              // the TLS connection it came on, numbered from 1 as accepted
        bool sessaoRetomada = false;  // that connection's handshake resumed an earlier TLS session
        // A header's value by its name in any letter case; empty when absent.
        std::string cabecalho(const std::string& nome) const;
    };
    struct Resposta {
        int status = 200;  // 0 closes the connection without answering
        std::string corpo;
        std::chrono::milliseconds atraso{0};
    };
    using Tratador = std::function<Resposta(const Requisicao&)>;

    explicit TSefazTeste(const TCertificadosTeste& certificados);
    ~TSefazTeste();
    TSefazTeste(const TSefazTeste&) = delete;
    TSefazTeste& operator=(const TSefazTeste&) = delete;

    void Tratar(Tratador t);
    // An idle connection is closed (TLS close alert, then the socket) after this long.
    void FecharOciosasApos(std::chrono::milliseconds m) { ociosa_ = m; }
    std::uint16_t Porta() const { return porta_; }
    std::string Servidor() const { return "127.0.0.1:" + std::to_string(porta_); }
    std::vector<Requisicao> Requisicoes();
    // The CPU time its threads have spent so far (accepting, TLS, reading, answering): a bench in the
    // same process takes it off the process's own to leave what the client did.
    std::chrono::nanoseconds TempoDeCpu();

    // A SOAP 1.2 envelope whose body holds nfeResultMsg with the reply message.
    static std::string Envelope(const std::string& mensagem, const std::string& servico = "NFeStatusServico4");

private:
    void Aceitar();
    void Atender(int cliente, int numero);
    class TContaCpu;  // a thread of the server counted while it runs and after it ends

    void* ctx_ = nullptr;
    int escuta_ = -1;
    std::uint16_t porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<std::chrono::milliseconds> ociosa_{std::chrono::milliseconds(5000)};
    std::thread thread_;
    std::vector<std::thread> conexoes_;  // touched by the accepting thread only, joined at the end
    int aceitas_ = 0;                    // likewise
    std::mutex m_;
    Tratador tratador_;
    std::vector<Requisicao> requisicoes_;
    std::mutex cpuM_;
    std::vector<clockid_t> cpuVivas_;            // the CPU clocks of the threads running now
    std::chrono::nanoseconds cpuEncerradas_{0};  // what the ended threads spent
};

}  // namespace nfetest
