/*
 * Sends one POST through libcurl and returns whatever status and body come back; a failed transfer
 * throws TransportError. Each call sets up its own handle and header list completely, then takes
 * an outside-call slot just before the transfer.
 */
#include "platform/httpclient/HttpClient.h"

#include "platform/core/CallLimits.h"
#include "platform/core/Deadline.h"

#include "platform/httpclient/CurlComum.h"

namespace platform::http {

using namespace detail;

HttpAnswer post(const std::string& url, const std::string& body, const PostOptions& options) {
    iniciarCurl();
    CurlEasy curl(curl_easy_init());
    if (!curl) throw TransportError("Falha ao preparar a requisição HTTP para " + url);
    // libcurl would add "Expect: 100-continue" to larger bodies; peers need not know it.
    CurlList cabecalhos(curl_slist_append(nullptr, "Expect:"));
    // Appending to a non-empty list keeps its head, so the owner needs no update.
    if (cabecalhos && !options.contentType.empty())
        curl_slist_append(cabecalhos.get(), ("Content-Type: " + options.contentType).c_str());

    HttpAnswer resposta;
    char erro[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, so body must stay unchanged until the transfer ends; the
    // explicit size lets it contain NULs.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &juntar);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta.body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (options.connectTimeout.count() > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(platform::outsideCallDeadline(options.timeout).count()));
    // Lives to the end of the function, so it spans the transfer and is destroyed on a throw too.
    const platform::OutsideCallSlot slot;
    // erro starts zeroed, so an empty buffer means libcurl gave no detail and the code's general
    // text is used.
    if (const CURLcode r = curl_easy_perform(c); r != CURLE_OK)
        throw TransportError(
            (r == CURLE_OPERATION_TIMEDOUT ? "Tempo esgotado na comunicação com " : "Falha na comunicação com ") + url +
            ": " + (erro[0] != '\0' ? erro : curl_easy_strerror(r)));
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    return resposta;
}

}  // namespace platform::http
