#include "SefazTeste.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include "tests/support/Command.h"

namespace nfetest {

// ---- Certificates ----------------------------------------------------------------------------

void TCertificadosTeste::Rodar(const std::vector<std::string>& argv) {
    // The first failure sticks: once erro_ is set, later commands are skipped, so it names the
    // step that broke and not those that failed because of it. argv needs at least two elements,
    // since the openssl subcommand in argv[1] labels the message.
    if (!erro_.empty()) return;
    auto r = testsupport::runCommand(argv);
    if (r.exitCode != 0) erro_ = argv[1] + ": " + r.output;
}

// The order matters: the authority comes first because both signing steps read its key and
// certificate, and the PFX comes last because it packs the signed company certificate. dias sets
// the validity of the company certificate alone; the authority and the server get 3 days.
TCertificadosTeste::TCertificadosTeste(const std::string& cnpj, int dias) {
    {
        std::ofstream(Caminho("servidor.ext")) << "subjectAltName=IP:127.0.0.1\n";
        // With an extended key usage present, clientAuth must be in it, or the server's check of
        // the client certificate fails during the handshake.
        std::ofstream(Caminho("empresa.ext")) << "keyUsage=digitalSignature,nonRepudiation,keyEncipherment\n"
                                                 "extendedKeyUsage=clientAuth,emailProtection\n";
    }
    Rodar({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", Caminho("ac.key"), "-out", AC(),
           "-days", "3", "-subj", "/C=BR/O=ICP-Brasil/CN=AC Teste RFB v5", "-addext",
           "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    Rodar({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", Caminho("servidor.key"), "-out",
           Caminho("servidor.csr"), "-subj", "/CN=127.0.0.1"});
    Rodar({"openssl", "x509", "-req", "-in", Caminho("servidor.csr"), "-CA", AC(), "-CAkey", Caminho("ac.key"),
           "-CAcreateserial", "-out", Caminho("servidor.pem"), "-days", "3", "-extfile", Caminho("servidor.ext")});
    Rodar({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", Caminho("empresa.key"), "-out",
           Caminho("empresa.csr"), "-subj", "/C=BR/O=ICP-Brasil/OU=Teste/CN=EMPRESA TESTE:" + cnpj});
    Rodar({"openssl", "x509", "-req", "-in", Caminho("empresa.csr"), "-CA", AC(), "-CAkey", Caminho("ac.key"),
           "-CAcreateserial", "-out", CertificadoEmpresa(), "-days", std::to_string(dias), "-extfile",
           Caminho("empresa.ext")});
    // The authority's certificate goes into the PFX too, so whoever opens it gets the whole chain.
    Rodar({"openssl", "pkcs12", "-export", "-inkey", Caminho("empresa.key"), "-in", CertificadoEmpresa(), "-certfile",
           AC(), "-out", PFX(), "-passout", std::string("pass:") + kSenha});
}

// Signs with the same authority, so the server accepts this company's certificate as well. It
// relies on the authority's key and empresa.ext left by the constructor. The path comes back even
// if a command failed; erro_ tells.
std::string TCertificadosTeste::PFXDeOutraEmpresa(const std::string& cnpj) {
    const std::string nome = "empresa-" + cnpj;
    Rodar({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", Caminho(nome + ".key"), "-out",
           Caminho(nome + ".csr"), "-subj", "/C=BR/O=ICP-Brasil/OU=Teste/CN=OUTRA EMPRESA:" + cnpj});
    Rodar({"openssl", "x509", "-req", "-in", Caminho(nome + ".csr"), "-CA", AC(), "-CAkey", Caminho("ac.key"),
           "-CAcreateserial", "-out", Caminho(nome + ".pem"), "-days", "30", "-extfile", Caminho("empresa.ext")});
    Rodar({"openssl", "pkcs12", "-export", "-inkey", Caminho(nome + ".key"), "-in", Caminho(nome + ".pem"), "-certfile",
           AC(), "-out", Caminho(nome + ".pfx"), "-passout", std::string("pass:") + kSenha});
    return Caminho(nome + ".pfx");
}

// ---- Server ----------------------------------------------------------------------------------

namespace {

SSL_CTX* Contexto(void* p) { return static_cast<SSL_CTX*>(p); }

// nome must be in lower case, and a CRLF must precede the first header in cabecalhos. The search
// runs on a lower-case copy of equal length, so its positions hold in the original, from which the
// value is cut with its case kept. An absent header gives an empty string.
std::string Cabecalho(const std::string& cabecalhos, const std::string& nome) {
    std::string baixo = cabecalhos;
    std::transform(baixo.begin(), baixo.end(), baixo.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto p = baixo.find("\r\n" + nome + ":");
    if (p == std::string::npos) return {};
    // Skips the CRLF, the name and the colon. In "\r\nhost: a\r\n" p is 0 and ini is 7, the space;
    // the loop moves it to 8 and the value is "a".
    auto ini = p + 3 + nome.size();
    const auto fim = cabecalhos.find("\r\n", ini);
    while (ini < fim && cabecalhos[ini] == ' ') ++ini;
    return cabecalhos.substr(ini, fim - ini);
}

std::chrono::nanoseconds Tempo(clockid_t relogio) {
    timespec t{};
    clock_gettime(relogio, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

// Registers the calling thread's CPU clock for its life; at its end, under the same lock as the
// readers, what it spent moves to the ended threads' sum (a finished thread's clock reads no more).
class TSefazTeste::TContaCpu {
public:
    explicit TContaCpu(TSefazTeste& s) : s_(s) {
        pthread_getcpuclockid(pthread_self(), &relogio_);
        std::lock_guard<std::mutex> l(s_.cpuM_);
        s_.cpuVivas_.push_back(relogio_);
    }
    ~TContaCpu() {
        // Adding to the sum and dropping the clock under one lock means a reader counts this
        // thread exactly once, either as live or as ended.
        std::lock_guard<std::mutex> l(s_.cpuM_);
        s_.cpuEncerradas_ += Tempo(CLOCK_THREAD_CPUTIME_ID);
        std::erase(s_.cpuVivas_, relogio_);
    }
    TContaCpu(const TContaCpu&) = delete;
    TContaCpu& operator=(const TContaCpu&) = delete;

private:
    TSefazTeste& s_;
    clockid_t relogio_{};
};

// Sums the ended threads and the current reading of each live one. Holding the lock keeps a thread
// from finishing its account while its clock is being read.
std::chrono::nanoseconds TSefazTeste::TempoDeCpu() {
    std::lock_guard<std::mutex> l(cpuM_);
    std::chrono::nanoseconds total = cpuEncerradas_;
    for (const clockid_t r : cpuVivas_) total += Tempo(r);
    return total;
}

// Accepts the name in any case by lowering it first. The stored text begins with the request line,
// whose CRLF lets the first header be found too.
std::string TSefazTeste::Requisicao::cabecalho(const std::string& nome) const {
    std::string baixo = nome;
    std::transform(baixo.begin(), baixo.end(), baixo.begin(), [](unsigned char c) { return std::tolower(c); });
    return Cabecalho(cabecalhos, baixo);
}

TSefazTeste::TSefazTeste(const TCertificadosTeste& c) {
    // Its writes go to clients that may have gone (a closing TLS record among them): such a write
    // must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    ctx_ = ctx;
    // The certificate is loaded before the key, so OpenSSL checks that the two match as the key is
    // loaded.
    if (SSL_CTX_use_certificate_file(ctx, c.Caminho("servidor.pem").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, c.Caminho("servidor.key").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_load_verify_locations(ctx, c.AC().c_str(), nullptr) != 1)
        throw std::runtime_error("stand-in SEFAZ: certificates not loaded");
    SSL_CTX_set_client_CA_list(ctx, SSL_load_client_CA_file(c.AC().c_str()));
    // A client that shows no certificate, or one that does not verify against the loaded
    // authority, fails the handshake, so its request is never recorded.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    // A client coming back on a new connection resumes its session, as with the real servers.
    static const unsigned char sessao[] = "sefaz-teste";
    // With client certificates verified, OpenSSL refuses to resume sessions unless a context id is
    // set. The size leaves out the terminating null: 11 bytes.
    SSL_CTX_set_session_id_context(ctx, sessao, sizeof sessao - 1);
    escuta_ = socket(AF_INET, SOCK_STREAM, 0);
    int um = 1;
    setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    a.sin_port = 0;
    if (bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(escuta_, 16) != 0)
        throw std::runtime_error("stand-in SEFAZ: no port");
    socklen_t n = sizeof a;
    getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    // Started last, when the context and the listening socket are ready, since the thread uses
    // both at once.
    thread_ = std::thread([this] {
        const TContaCpu conta(*this);
        Aceitar();
    });
}

TSefazTeste::~TSefazTeste() {
    // The accepting thread is joined first because it is the one that appends to conexoes_; after
    // that the list can be walked without a lock. The socket and the context go last, when no
    // thread uses them.
    parar_ = true;
    if (thread_.joinable()) thread_.join();
    for (auto& c : conexoes_) c.join();
    close(escuta_);
    SSL_CTX_free(Contexto(ctx_));
}

// Takes effect from the next request recorded; a request already being handled keeps the handler
// it copied.
void TSefazTeste::Tratar(Tratador t) {
    std::lock_guard<std::mutex> l(m_);
    tratador_ = std::move(t);
}

// Returns a copy, so the caller can inspect it while connections go on adding requests.
std::vector<TSefazTeste::Requisicao> TSefazTeste::Requisicoes() {
    std::lock_guard<std::mutex> l(m_);
    return requisicoes_;
}

void TSefazTeste::Aceitar() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        // The 50 ms limit bounds how long a stop request goes unnoticed when no client connects.
        if (poll(&p, 1, 50) <= 0) continue;
        const int cliente = accept(escuta_, nullptr, nullptr);
        if (cliente < 0) continue;
        // Each connection on its own thread: devices calling at once are answered at once.
        conexoes_.emplace_back([this, cliente, numero = ++aceitas_] {
            // Declared first and so destroyed last: the account also covers the handshake, the
            // handler and the closing of the socket.
            const TContaCpu conta(*this);
            try {
                Atender(cliente, numero);
            } catch (const std::exception&) {
                // a handler that fails leaves its connection unanswered
            }
            close(cliente);
        });
    }
}

void TSefazTeste::Atender(int cliente, int numero) {
    // Bounds a read from a peer that goes silent during the handshake or halfway through a TLS
    // record, where poll has already reported data but SSL_read still needs more.
    timeval limite{5, 0};
    setsockopt(cliente, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    // An answer goes at once, not after the client's acknowledgement of the last bytes sent.
    int um = 1;
    setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    SSL* ssl = SSL_new(Contexto(ctx_));
    // The SSL object does not own this descriptor; the connection's thread closes it after Atender
    // returns or throws.
    SSL_set_fd(ssl, cliente);
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        ERR_clear_error();
        return;
    }
    const bool retomada = SSL_session_reused(ssl) == 1;
    std::string certificado;
    // In a resumed session the client does not send its certificate again; OpenSSL returns the one
    // kept with the session. The call adds a reference, hence the X509_free.
    if (X509* c = SSL_get1_peer_certificate(ssl)) {
        char buf[512];
        X509_NAME_oneline(X509_get_subject_name(c), buf, sizeof buf);
        certificado = buf;
        X509_free(c);
    }
    // The next bytes of the connection; false when it closed, failed, stayed idle past the time-out or
    // the server stops.
    auto ler = [&](std::string& dados) {
        const auto prazo = std::chrono::steady_clock::now() + ociosa_.load();
        // Bytes already decrypted sit inside the SSL object, where poll on the socket cannot see
        // them, so they are checked for first. The deadline starts afresh with each call.
        while (SSL_pending(ssl) == 0) {
            if (parar_ || std::chrono::steady_clock::now() >= prazo) return false;
            pollfd p{cliente, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) break;
        }
        char buf[16384];
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) return false;
        dados.append(buf, static_cast<std::size_t>(n));
        return true;
    };
    // HTTP/1.1: the connection serves request after request until the client closes it or asks to.
    std::string dados;
    // dados lives across requests: bytes read beyond the end of one are the start of the next.
    for (bool aberta = true; aberta;) {
        std::size_t fimCabecalho = std::string::npos;
        std::size_t tamanho = 0;
        while (true) {
            if (fimCabecalho == std::string::npos) {
                fimCabecalho = dados.find("\r\n\r\n");
                if (fimCabecalho != std::string::npos) {
                    // Keeps the CRLF that ends the last header, which the lookup needs to find
                    // where that value stops.
                    const std::string cab = dados.substr(0, fimCabecalho + 2);
                    const std::string cl = Cabecalho("\r\n" + cab.substr(cab.find("\r\n") + 2), "content-length");
                    tamanho = cl.empty() ? 0 : std::stoul(cl);
                }
            }
            // Headers ending at 100 with a Content-Length of 20 need 124 bytes: 4 for the
            // blank-line separator, then the body. Without a Content-Length the body is taken as
            // empty.
            if (fimCabecalho != std::string::npos && dados.size() >= fimCabecalho + 4 + tamanho) break;
            if (!ler(dados)) break;
        }
        if (fimCabecalho == std::string::npos || dados.size() < fimCabecalho + 4 + tamanho) break;
        Requisicao req;
        req.certificadoCliente = certificado;
        req.conexao = numero;
        req.sessaoRetomada = retomada;
        const std::string linha = dados.substr(0, dados.find("\r\n"));
        // For "POST /ws HTTP/1.1" the spaces are at 4 and 8, giving the method "POST" and the path
        // "/ws".
        const auto e1 = linha.find(' ');
        const auto e2 = linha.find(' ', e1 + 1);
        req.metodo = linha.substr(0, e1);
        req.caminho = linha.substr(e1 + 1, e2 - e1 - 1);
        const std::string cab = dados.substr(0, fimCabecalho + 2);
        req.contentType = Cabecalho(cab, "content-type");
        req.soapAction = Cabecalho(cab, "soapaction");
        req.autorizacao = Cabecalho(cab, "authorization");
        req.cabecalhos = cab;
        req.corpo = dados.substr(fimCabecalho + 4, tamanho);
        dados.erase(0, fimCabecalho + 4 + tamanho);
        aberta = req.cabecalho("connection") != "close";
        Tratador t;
        {
            std::lock_guard<std::mutex> l(m_);
            // Recorded before the handler runs, so a request shows up even if its handler throws
            // or gives no answer.
            requisicoes_.push_back(req);
            t = tratador_;
        }
        // Runs on a copy and outside the lock, so a slow handler does not hold up other
        // connections and may itself call Requisicoes or Tratar. Handlers can run on several
        // threads at once and must guard what they share. With none installed the answer is a 404
        // with an empty body.
        Resposta r = t ? t(req) : Resposta{404, "", {}};
        // Waits in 10 ms slices so a stop cuts a long delay short. The delay rounds up: 25 ms
        // takes three slices.
        for (auto espera = r.atraso; espera.count() > 0 && !parar_; espera -= std::chrono::milliseconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (parar_ || r.status <= 0) break;  // status 0: the connection closes with no answer
        const std::string resposta = "HTTP/1.1 " + std::to_string(r.status) +
                                     " OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                                     "Content-Length: " +
                                     std::to_string(r.corpo.size()) + "\r\n" + (aberta ? "" : "Connection: close\r\n") +
                                     "\r\n" + r.corpo;
        if (SSL_write(ssl, resposta.data(), static_cast<int>(resposta.size())) <= 0) break;
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
}

std::string TSefazTeste::Envelope(const std::string& mensagem, const std::string& servico) {
    // mensagem is inserted as it is, so it must be well-formed XML without an XML declaration,
    // which is allowed only at the start of a document. servico completes the namespace of the
    // result element.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
           servico + "\">" + mensagem + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

}  // namespace nfetest
