// HTTP back-end over libcurl (OpenSSL): HTTPS with the company's certificate as client
// certificate, the server's certificate verified, proxy, time-out and TLS version. The object's
// exchanges (one call's batch, receipt query, status...) go on the connection the first one made
// while the certificate and the connection settings stay the same.
#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "nfe/services/core/DFeException.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Deadline.h"
#include "nfe/services/core/detail/DFeOpenSSLInterno.h"
#include "nfe/services/core/detail/DFeSSLBackends.h"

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
    std::shared_ptr<const TCredencialTLS> Credencial;  // held: the connection speaks with it
    std::string ArquivoCAs, ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    bool operator==(const TChaveConexao&) const = default;
};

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
        static std::once_flag inicio;
        std::call_once(inicio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        const TParametrosHttp p = Parametros();
        TChaveConexao chave{p.Credencial, p.ArquivoCAs, p.ProxyHost, p.ProxyPort, p.ProxyUser, p.ProxyPass, p.SSLType};
        if (FConexao && chave == FChave) {
            curl_easy_reset(FConexao->h);  // the options go; the open connection stays
        } else {
            FConexao.reset();
            FConexao = std::make_unique<TCurlHandle>();
            if (!FConexao->h) {
                FConexao.reset();
                throw EVuziDFeException("Falha ao iniciar o cliente HTTP");
            }
            FChave = std::move(chave);
        }
        TCurlHandle& c = *FConexao;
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
        if (p.Credencial) {
            FCredencial = p.Credencial;
            curl_easy_setopt(c.h, CURLOPT_SSL_CTX_FUNCTION, &TDFeHttpOpenSSL::PrepararContexto);
            curl_easy_setopt(c.h, CURLOPT_SSL_CTX_DATA, this);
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
        FCredencial.reset();
        tempo.Conexao = std::max(Momento(c.h, CURLINFO_CONNECT_TIME_T), Momento(c.h, CURLINFO_APPCONNECT_TIME_T));
        tempo.Pronta = Momento(c.h, CURLINFO_PRETRANSFER_TIME_T);
        tempo.PrimeiroByte = Momento(c.h, CURLINFO_STARTTRANSFER_TIME_T);
        tempo.Fim = Momento(c.h, CURLINFO_TOTAL_TIME_T);
        Trocas.push_back(tempo);
        if (rc != CURLE_OK) {
            FConexao.reset();  // a failed exchange leaves nothing to go on
            FErro = erro[0] ? erro : curl_easy_strerror(rc);
            throw EVuziDFeException(FErro);
        }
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
    static CURLcode PrepararContexto(CURL*, void* sslctx, void* eu) {
        auto* self = static_cast<TDFeHttpOpenSSL*>(eu);
        auto* ctx = static_cast<SSL_CTX*>(sslctx);
        const TCredencialTLS& c = *self->FCredencial;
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
    std::shared_ptr<const TCredencialTLS> FCredencial;
    std::size_t FEnviados = 0;              // of DataReq, read by libcurl in this exchange
    std::unique_ptr<TCurlHandle> FConexao;  // its connections outlive one exchange
    TChaveConexao FChave;
};

}  // namespace

std::unique_ptr<TDFeSSLHttpClass> NovoHttpCurl(TDFeSSL& ssl) { return std::make_unique<TDFeHttpOpenSSL>(ssl); }

}  // namespace nfe::backends
