/*
 * Runs one HTTP exchange of any method through libcurl and reports a transport failure inside the
 * answer instead of throwing it. exchange gathers the header lines, chooses the body options by
 * method, adds identity, proxy and time-outs, and then performs the transfer. Meanwhile two
 * callbacks collect the response: one appends the body, the other keeps the reason of the latest
 * status line.
 */
#include "platform/httpclient/HttpExchange.h"

#include "platform/core/CallLimits.h"
#include "platform/core/Deadline.h"

#include "platform/httpclient/CurlComum.h"

namespace platform::http {

namespace {

using namespace detail;

struct Cabecalho {
    std::string motivo;
};

// The reason text of the last status line (a proxy's "200 Connection established" comes first).
std::size_t lerCabecalho(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
    auto* c = static_cast<Cabecalho*>(destino);
    std::string linha(dados, tamanho * n);
    if (linha.rfind("HTTP/", 0) == 0) {
        const auto a = linha.find(' ');
        // In "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, which leaves "Not Found";
        // without a second space the reason is empty.
        const auto b = a == std::string::npos ? a : linha.find(' ', a + 1);
        std::string motivo = b == std::string::npos ? std::string() : linha.substr(b + 1);
        while (!motivo.empty() && (motivo.back() == '\r' || motivo.back() == '\n')) motivo.pop_back();
        c->motivo = motivo;
    }
    // Any other count would make libcurl abort the transfer.
    return tamanho * n;
}

// chave chooses the key options over the certificate ones. CURL_BLOB_COPY makes libcurl take its
// own copy of the data. A file leaves the type at libcurl's default, PEM, and an empty item sets
// nothing.
void identidade(CURL* c, const TlsItem& item, bool chave, curl_blob& blob) {
    if (!item.data.empty()) {
        blob.data = const_cast<char*>(item.data.data());
        blob.len = item.data.size();
        blob.flags = CURL_BLOB_COPY;
        curl_easy_setopt(c, chave ? CURLOPT_SSLKEY_BLOB : CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(c, chave ? CURLOPT_SSLKEYTYPE : CURLOPT_SSLCERTTYPE, item.der ? "DER" : "PEM");
    } else if (!item.file.empty()) {
        curl_easy_setopt(c, chave ? CURLOPT_SSLKEY : CURLOPT_SSLCERT, item.file.c_str());
    }
}

}  // namespace

ExchangeAnswer exchange(const Exchange& r) {
    iniciarCurl();
    ExchangeAnswer resposta;
    CurlEasy curl(curl_easy_init());
    if (!curl) {
        resposta.errorCode = CURLE_FAILED_INIT;
        resposta.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
        return resposta;
    }
    CurlList lista(curl_slist_append(nullptr, "Expect:"));
    const auto acrescentar = [&lista](const std::string& l) {
        // Released first because the append normally returns the same head: resetting the owner to
        // a pointer it still held would free the list in use.
        curl_slist* cabeca = lista.release();
        curl_slist* nova = curl_slist_append(cabeca, l.c_str());  // null on failure, the old list intact
        lista.reset(nova != nullptr ? nova : cabeca);
    };
    if (!r.contentType.empty()) acrescentar("Content-Type: " + r.contentType);
    for (const auto& h : r.headers)
        if (!h.empty()) acrescentar(h);

    CURL* c = curl.get();
    char erro[CURL_ERROR_SIZE] = {};
    Cabecalho cab;
    curl_blob certBlob{}, keyBlob{};
    curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // This replaces only the method word sent; the options below decide how libcurl handles the
    // bodies.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    // A GET with a body takes the last branch, where POSTFIELDS sends the body and the custom
    // method keeps "GET" on the wire. HEAD needs NOBODY, or libcurl would wait for a body that
    // never comes.
    if (r.method == "GET" && r.body.empty()) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &juntar);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &lerCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &cab);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!r.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, r.caFile.c_str());
    identidade(c, r.certificate, false, certBlob);
    identidade(c, r.key, true, keyBlob);
    if (!r.proxyHost.empty()) {
        const std::string proxy = r.proxyPort.empty() ? r.proxyHost : r.proxyHost + ":" + r.proxyPort;
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
        if (!r.proxyUser.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, r.proxyUser.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, r.proxyPass.c_str());
        }
    } else {
        curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy from the environment either
    }
    if (r.connectTimeout.count() > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(platform::outsideCallDeadline(r.timeout).count()));

    const platform::OutsideCallSlot slot;
    const CURLcode rc = curl_easy_perform(c);
    // Read after a failure too: a transfer that broke off after the status line keeps its status
    // and reason, so errorCode tells whether the exchange completed.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    resposta.reason = cab.motivo;
    if (rc != CURLE_OK) {
        resposta.errorCode = static_cast<int>(rc);
        resposta.errorText = erro[0] != '\0' ? erro : curl_easy_strerror(rc);
    }
    return resposta;
}

}  // namespace platform::http
