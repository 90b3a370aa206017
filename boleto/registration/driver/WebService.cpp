// Transport side of the web-service settings: what the SOAP writers send through. It stands
// where the fiscal-document core's certificate and HTTP layer will: the same calls (SOAP post with
// return-code check, a request with explicit headers, the HTTP and internal codes afterwards).
#include "boleto/registration/core/Boleto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;

void TVuziWebService::PrepararRequisicao(platform::http::Exchange& r) const {
    r.certificate = IdentidadeTLS(FCertificado, ArquivoCRT);
    r.key = IdentidadeTLS(FChavePrivada, ArquivoKEY);
    r.caFile = ArquivoCAs;
    r.proxyHost = ProxyHost, r.proxyPort = ProxyPort, r.proxyUser = ProxyUser, r.proxyPass = ProxyPass;
    if (TimeOut > 0) r.timeout = std::chrono::milliseconds(TimeOut);
}

std::string TVuziWebService::HTTPMethod(const std::string& metodo, const std::string& url, const std::string& mimeType,
                                        const std::string& soapAction, const TStringList& cabecalhos,
                                        const std::string& corpo) {
    platform::http::Exchange r;
    r.method = metodo;
    r.url = url;
    r.contentType.clear();
    r.headers = cabecalhos;
    // The content type travels in the caller's lines when it gives one.
    bool temTipo = false;
    for (const auto& h : cabecalhos)
        if (text::equalsIgnoreCase(h.substr(0, 13), "Content-Type:")) temTipo = true;
    if (!temTipo) r.contentType = mimeType;
    if (!soapAction.empty()) r.headers.push_back("SOAPAction: \"" + soapAction + "\"");
    r.body = text::utf8ToLatin1(corpo);
    PrepararRequisicao(r);
    const platform::http::ExchangeAnswer a = Transporte->Executar(r);
    HTTPResultCode = static_cast<std::int32_t>(a.status);
    InternalErrorCode = a.errorCode;
    LastErrorDesc = a.errorText;
    return text::decodeUtf8OrCp1252(a.body);
}

std::string TVuziWebService::EnviarSOAP(const std::string& envelope, const std::string& url,
                                        const std::string& soapAction, const std::string& mimeType, bool validar) {
    platform::http::Exchange r;
    r.method = envelope.empty() ? "GET" : "POST";
    r.url = url;
    r.contentType = mimeType;
    if (!soapAction.empty()) r.headers.push_back("SOAPAction: \"" + soapAction + "\"");
    r.body = envelope;  // the envelope is UTF-8 already
    PrepararRequisicao(r);
    const platform::http::ExchangeAnswer a = Transporte->Executar(r);
    HTTPResultCode = static_cast<std::int32_t>(a.status);
    InternalErrorCode = a.errorCode;
    LastErrorDesc = a.errorText;
    const std::string resposta = text::decodeUtf8OrCp1252(a.body);
    if (a.errorCode != 0 || (validar && (a.status < 200 || a.status > 202)))
        throw EVuziBoletoWSException("Erro Interno: " + std::to_string(InternalErrorCode) +
                                     "\r\nErro HTTP: " + std::to_string(HTTPResultCode) + "\r\nURL: " + url + "\r\n" +
                                     LastErrorDesc + "\r\n" + resposta);
    return resposta;
}

}  // namespace boleto::registro
