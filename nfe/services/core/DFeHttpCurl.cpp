// HTTP back-end over libcurl (OpenSSL): HTTPS with the company's certificate as client
// certificate, the server's certificate verified, proxy, time-out and TLS version. Connections (and
// their TLS sessions) are kept for the process between exchanges and calls: the handshake with the
// client certificate is the larger part of an exchange. A kept one is taken only by an exchange of
// the same endpoint, the same certificate and key, and the same authorities, TLS version and proxy:
// libcurl matches its connections by its own options only, and the certificate, installed through
// the TLS context callback, is not one of them; so every libcurl handle serves one such key.
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "nfe/services/core/DFeException.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Deadline.h"
#include "nfe/services/core/detail/DFeConexoesHttp.h"
#include "nfe/services/core/detail/DFeOpenSSLInterno.h"
#include "nfe/services/core/detail/DFeSSLBackends.h"

namespace nfe {

// SHA-256 of the certificate and of its key's public half: the certificate alone would let a caller
// that holds a company's public certificate without its key speak on that company's connections.
const std::string& TCredencialTLS::Identidade() const {
    std::call_once(FIdentidadeFeita, [this] {
        auto digest = [](unsigned char* der, int n) {
            const std::string bytes =
                n > 0 ? std::string(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n)) : std::string();
            OPENSSL_free(der);
            return bytes.empty() ? std::string("-") : CalcularDigest(bytes, TSSLDgst::dgstSHA256);
        };
        unsigned char* der = nullptr;
        int n = Certificado ? i2d_X509(Certificado, &der) : 0;
        FIdentidade = digest(der, n) + ":";
        der = nullptr;
        n = Chave ? i2d_PUBKEY(Chave, &der) : 0;
        FIdentidade += digest(der, n);
    });
    return FIdentidade;
}

}  // namespace nfe

namespace nfe::backends {

namespace {

constexpr std::size_t kMaximoResposta = 64u * 1024u * 1024u;

struct TCurlHandle {
    CURL* h = curl_easy_init();
    TCurlHandle() = default;
    TCurlHandle(const TCurlHandle&) = delete;
    TCurlHandle& operator=(const TCurlHandle&) = delete;
    ~TCurlHandle() {
        if (h) curl_easy_cleanup(h);
    }
};

// What a kept connection was made with; another value needs a connection of its own.
struct TChaveConexao {
    std::string Destino;     // scheme://host:port
    std::string Identidade;  // SHA-256 of the client certificate and of its key's public half; empty: none
    std::string ArquivoCAs, ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    bool operator==(const TChaveConexao&) const = default;
};

// scheme://host:port of the address, as libcurl reads it; the address itself when it reads none.
std::string Destino(const std::string& url) {
    std::string r = url;
    CURLU* u = curl_url();
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *esquema = nullptr, *host = nullptr, *porta = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &esquema, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &porta, CURLU_DEFAULT_PORT) == CURLUE_OK)
            r = std::string(esquema) + "://" + host + ":" + porta;
        curl_free(esquema);
        curl_free(host);
        curl_free(porta);
    }
    curl_url_cleanup(u);
    return r;
}

// A libcurl handle of one key with the connection and TLS session it keeps, and the identity its
// connections present.
struct TConexao {
    TChaveConexao Chave;
    TCurlHandle Curl;
    std::shared_ptr<const TCredencialTLS> Credencial;
    std::chrono::steady_clock::time_point Livre;  // when its last exchange ended
    bool Renovar = false;                         // its connection idled too long: this exchange makes one
};

// The idle handles of the process. An exchange takes one of its key (the last returned, whose
// connection is the most likely alive) or a new one, and gives it back only when the exchange ended
// well; past the limits the oldest idle ones are closed. Handles are closed outside the lock.
class TConexoesGuardadas {
    using TLivres = std::vector<std::unique_ptr<TConexao>>;

public:
    std::unique_ptr<TConexao> Tomar(const TChaveConexao& chave) {
        TLivres fechar;  // closed after the lock is let go
        std::lock_guard<std::mutex> trava(FTrava);
        Vencidas(fechar);
        for (auto it = FLivres.rbegin(); it != FLivres.rend(); ++it)
            if ((*it)->Chave == chave) {
                auto r = std::move(*it);
                FLivres.erase(std::next(it).base());
                r->Renovar = std::chrono::steady_clock::now() - r->Livre > FLimites.Ociosa;
                return r;
            }
        auto r = std::make_unique<TConexao>();
        r->Chave = chave;
        return r;
    }

    void Devolver(std::unique_ptr<TConexao> c) {
        TLivres fechar;  // closed after the lock is let go
        std::lock_guard<std::mutex> trava(FTrava);
        c->Livre = std::chrono::steady_clock::now();
        FLivres.push_back(std::move(c));
        const TChaveConexao& chave = FLivres.back()->Chave;
        auto daChave = [&](const std::unique_ptr<TConexao>& l) { return l->Chave == chave; };
        for (auto n = static_cast<std::size_t>(std::count_if(FLivres.begin(), FLivres.end(), daChave));
             n > FLimites.PorChave; --n)
            Fechar(std::find_if(FLivres.begin(), FLivres.end(), daChave), fechar);
        while (FLivres.size() > FLimites.Total) Fechar(FLivres.begin(), fechar);
        Vencidas(fechar);
    }

    TLimitesConexoes Limites() {
        std::lock_guard<std::mutex> trava(FTrava);
        return FLimites;
    }
    void FixarLimites(const TLimitesConexoes& l) {
        TLivres fechar;
        std::lock_guard<std::mutex> trava(FTrava);
        FLimites = l;
        fechar.swap(FLivres);
    }
    std::size_t Ociosas() {
        std::lock_guard<std::mutex> trava(FTrava);
        return FLivres.size();
    }

private:
    void Fechar(TLivres::iterator it, TLivres& fechar) {
        fechar.push_back(std::move(*it));
        FLivres.erase(it);
    }
    void Vencidas(TLivres& fechar) {
        const auto limite = std::chrono::steady_clock::now() - FLimites.Sessao;
        for (auto it = FLivres.begin(); it != FLivres.end();)
            if ((*it)->Livre < limite) {
                fechar.push_back(std::move(*it));
                it = FLivres.erase(it);
            } else {
                ++it;
            }
    }

    std::mutex FTrava;
    TLivres FLivres;  // in the order they were given back
    TLimitesConexoes FLimites;
};

// Made after libcurl and OpenSSL started, so that it closes its handles before they clean up at exit.
TConexoesGuardadas& Guardadas() {
    static std::once_flag inicio;
    std::call_once(inicio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    static TConexoesGuardadas guardadas;
    return guardadas;
}

std::chrono::microseconds Momento(CURL* h, CURLINFO info) {
    curl_off_t us = 0;
    curl_easy_getinfo(h, info, &us);
    return std::chrono::microseconds(us);
}

struct TCurlLista {
    curl_slist* l = nullptr;
    ~TCurlLista() {
        if (l) curl_slist_free_all(l);
    }
    void Add(const std::string& s) { l = curl_slist_append(l, s.c_str()); }
};

long VersaoTLS(TSSLType t) {
    switch (t) {
        case TSSLType::LT_TLSv1: return CURL_SSLVERSION_TLSv1_0;
        case TSSLType::LT_TLSv1_1: return CURL_SSLVERSION_TLSv1_1;
        case TSSLType::LT_TLSv1_2: return CURL_SSLVERSION_TLSv1_2;
        case TSSLType::LT_TLSv1_3: return CURL_SSLVERSION_TLSv1_3;
        default: return CURL_SSLVERSION_DEFAULT;
    }
}

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
public:
    using TDFeSSLHttpClass::TDFeSSLHttpClass;
    std::string NomeClasse() const override { return "TDFeHttpOpenSSL"; }
    std::string LastErrorDesc() const override { return FErro; }
    std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const override {
        return std::make_unique<TDFeHttpOpenSSL>(ssl);
    }
    void Abortar() override { FAbortar.store(true); }

    void Execute() override {
        PrepararConexao();
        HeaderResp.clear();
        FErro.clear();
        TConexoesGuardadas& guardadas = Guardadas();
        const TParametrosHttp p = Parametros();
        const TChaveConexao chave{Destino(URL), p.Credencial ? p.Credencial->Identidade() : std::string(),
                                  p.ArquivoCAs, p.ProxyHost,
                                  p.ProxyPort,  p.ProxyUser,
                                  p.ProxyPass,  p.SSLType};
        // Held by this exchange alone; given back only when it ended well, so a connection in an
        // unknown state (failed, aborted, timed out) is never used again.
        std::unique_ptr<TConexao> conexao = guardadas.Tomar(chave);
        if (!conexao->Curl.h) throw EVuziDFeException("Falha ao iniciar o cliente HTTP");
        // The same identity (the key says so); this exchange's own, should a new connection be made.
        conexao->Credencial = p.Credencial;
        TCurlHandle& c = conexao->Curl;
        char erro[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, erro);
        curl_easy_setopt(c.h, CURLOPT_URL, URL.c_str());
        curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c.h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c.h, CURLOPT_SSLVERSION, VersaoTLS(p.SSLType));
        if (!p.ArquivoCAs.empty()) curl_easy_setopt(c.h, CURLOPT_CAINFO, p.ArquivoCAs.c_str());
        {
            const auto prazo = platform::outsideCallDeadline(std::chrono::milliseconds(p.TimeOut));
            curl_easy_setopt(c.h, CURLOPT_TIMEOUT_MS, static_cast<long>(prazo.count()));
            curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(prazo.count()));
        }
        if (!p.ProxyHost.empty()) {
            const std::string proxy = p.ProxyHost + (p.ProxyPort.empty() ? "" : ":" + p.ProxyPort);
            curl_easy_setopt(c.h, CURLOPT_PROXY, proxy.c_str());
            if (!p.ProxyUser.empty()) {
                curl_easy_setopt(c.h, CURLOPT_PROXYUSERNAME, p.ProxyUser.c_str());
                curl_easy_setopt(c.h, CURLOPT_PROXYPASSWORD, p.ProxyPass.c_str());
            }
        }
        // One connection a handle (one endpoint): a new one made closes the one it replaces.
        curl_easy_setopt(c.h, CURLOPT_MAXCONNECTS, 1L);
        if (conexao->Renovar) curl_easy_setopt(c.h, CURLOPT_FRESH_CONNECT, 1L);
        if (p.Credencial) {
            curl_easy_setopt(c.h, CURLOPT_SSL_CTX_FUNCTION, &TDFeHttpOpenSSL::PrepararContexto);
            curl_easy_setopt(c.h, CURLOPT_SSL_CTX_DATA, conexao.get());
        }
        TCurlLista cabecalhos;
        if (Method == "POST") {
            // Read from here rather than handed over whole: a body that left once is never sent again.
            FEnviados = 0;
            curl_easy_setopt(c.h, CURLOPT_POST, 1L);
            curl_easy_setopt(c.h, CURLOPT_READFUNCTION, &TDFeHttpOpenSSL::Ler);
            curl_easy_setopt(c.h, CURLOPT_READDATA, this);
            curl_easy_setopt(c.h, CURLOPT_SEEKFUNCTION, &TDFeHttpOpenSSL::Voltar);
            curl_easy_setopt(c.h, CURLOPT_SEEKDATA, this);
            curl_easy_setopt(c.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(DataReq.size()));
            std::string tipo = MimeType;
            // SOAP 1.2 carries the action in the content type; SOAP 1.1 servers read the header.
            if (!SoapAction.empty() && tipo.find("soap+xml") != std::string::npos)
                tipo += "; action=\"" + SoapAction + "\"";
            if (!tipo.empty()) cabecalhos.Add("Content-Type: " + tipo);
            if (!SoapAction.empty()) cabecalhos.Add("SOAPAction: \"" + SoapAction + "\"");
        } else if (Method != "GET") {
            curl_easy_setopt(c.h, CURLOPT_CUSTOMREQUEST, Method.c_str());
        }
        cabecalhos.Add("Expect:");
        for (const auto& h : HeaderReq) cabecalhos.Add(h);
        curl_easy_setopt(c.h, CURLOPT_HTTPHEADER, cabecalhos.l);
        curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, &TDFeHttpOpenSSL::Receber);
        curl_easy_setopt(c.h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(c.h, CURLOPT_HEADERFUNCTION, &TDFeHttpOpenSSL::ReceberCabecalho);
        curl_easy_setopt(c.h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION, &TDFeHttpOpenSSL::Progresso);
        curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, this);
        const platform::OutsideCallSlot vaga;
        TTempoTroca tempo;
        tempo.Inicio = std::chrono::steady_clock::now();
        CURLcode rc = curl_easy_perform(c.h);
        if (rc == CURLE_SEND_FAIL_REWIND) {  // the resend refused: told as on a connection of its own
            rc = CURLE_GOT_NOTHING;
            erro[0] = '\0';
        }
        long status = 0;
        curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &status);
        HTTPResultCode = static_cast<int>(status);
        InternalErrorCode = static_cast<int>(rc);
        tempo.Conexao = std::max(Momento(c.h, CURLINFO_CONNECT_TIME_T), Momento(c.h, CURLINFO_APPCONNECT_TIME_T));
        tempo.Pronta = Momento(c.h, CURLINFO_PRETRANSFER_TIME_T);
        tempo.PrimeiroByte = Momento(c.h, CURLINFO_STARTTRANSFER_TIME_T);
        tempo.Fim = Momento(c.h, CURLINFO_TOTAL_TIME_T);
        Trocas.push_back(tempo);
        if (rc != CURLE_OK) {
            FErro = erro[0] ? erro : curl_easy_strerror(rc);
            throw EVuziDFeException(FErro);  // the handle and its connection close
        }
        // The options (pointers into this exchange) go; the open connection and the TLS session stay.
        curl_easy_reset(c.h);
        guardadas.Devolver(std::move(conexao));
    }

private:
    static std::size_t Receber(char* dados, std::size_t tam, std::size_t n, void* eu) {
        auto* self = static_cast<TDFeHttpOpenSSL*>(eu);
        if (self->DataResp.size() + tam * n > kMaximoResposta) return 0;
        self->DataResp.append(dados, tam * n);
        return tam * n;
    }
    static std::size_t Ler(char* destino, std::size_t tam, std::size_t n, void* eu) {
        auto* self = static_cast<TDFeHttpOpenSSL*>(eu);
        const std::size_t k = std::min(tam * n, self->DataReq.size() - self->FEnviados);
        self->DataReq.copy(destino, k, self->FEnviados);
        self->FEnviados += k;
        return k;
    }
    // A kept connection that closed with no answer after the request went is retried by libcurl on
    // a new one, rewinding the body: the server may have acted on it (a batch, an event), so the
    // exchange fails instead and the caller decides, as with a connection of its own.
    static int Voltar(void* eu, curl_off_t posicao, int origem) {
        const auto* self = static_cast<const TDFeHttpOpenSSL*>(eu);
        return posicao == 0 && origem == SEEK_SET && self->FEnviados == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
    }
    static std::size_t ReceberCabecalho(char* dados, std::size_t tam, std::size_t n, void* eu) {
        auto* self = static_cast<TDFeHttpOpenSSL*>(eu);
        std::string linha(dados, tam * n);
        while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.pop_back();
        if (!linha.empty()) self->HeaderResp.push_back(linha);
        return tam * n;
    }
    static int Progresso(void* eu, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<TDFeHttpOpenSSL*>(eu)->FAbortar.load() ? 1 : 0;
    }
    static CURLcode PrepararContexto(CURL*, void* sslctx, void* conexao) {
        auto* ctx = static_cast<SSL_CTX*>(sslctx);
        const TCredencialTLS& c = *static_cast<const TConexao*>(conexao)->Credencial;
        if (SSL_CTX_use_certificate(ctx, c.Certificado) != 1) return CURLE_SSL_CERTPROBLEM;
        if (c.Chave && SSL_CTX_use_PrivateKey(ctx, c.Chave) != 1) return CURLE_SSL_CERTPROBLEM;
        for (int i = 0; c.Cadeia && i < sk_X509_num(c.Cadeia); ++i) {
            X509* x = sk_X509_value(c.Cadeia, i);
            X509_up_ref(x);
            if (SSL_CTX_add_extra_chain_cert(ctx, x) != 1) X509_free(x);
        }
        return CURLE_OK;
    }

    std::string FErro;
    std::atomic<bool> FAbortar{false};
    std::size_t FEnviados = 0;  // of DataReq, read by libcurl in this exchange
};

}  // namespace

std::unique_ptr<TDFeSSLHttpClass> NovoHttpCurl(TDFeSSL& ssl) { return std::make_unique<TDFeHttpOpenSSL>(ssl); }

TLimitesConexoes LimitesConexoes() { return Guardadas().Limites(); }
void FixarLimitesConexoes(const TLimitesConexoes& limites) { Guardadas().FixarLimites(limites); }
std::size_t ConexoesOciosas() { return Guardadas().Ociosas(); }

}  // namespace nfe::backends
