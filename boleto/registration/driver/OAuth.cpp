/*
 * Obtains and keeps the access token a bank's REST service asks for, and prepares the TLS identity
 * of the connection. GerarToken reuses a token that has not expired; otherwise it builds the Basic
 * credential, Executar posts the request and ProcessarResposta takes token and expiry from the
 * JSON reply. Failures of the exchange are gathered in FErroComunicacao, which Executar turns into
 * one exception after clearing the token. The HTTP client belongs to the writer and is shared with
 * it, so a token request replaces the client's headers, MIME type, body and results.
 */
#include "boleto/registration/driver/OAuth.h"

#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/BoletoWS.h"
#include "boleto/registration/ws/Json.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

std::string PEMParaDER(const std::string& texto, bool& eraPEM) {
    eraPEM = false;
    const auto ini = texto.find("-----BEGIN");
    if (ini == std::string::npos) return texto;
    // The search starts 10 characters on, past "-----BEGIN", to find the dashes that close the
    // label. For "-----BEGIN CERTIFICATE-----" at position 0, fimMarca is 22 and the Base64 starts
    // at 27. Only the first block of the text is decoded.
    const auto fimMarca = texto.find("-----", ini + 10);
    const auto fim = fimMarca == std::string::npos ? fimMarca : texto.find("-----END", fimMarca + 5);
    if (fim == std::string::npos) return texto;
    eraPEM = true;
    std::string der;
    if (!platform::crypto::tryDecodeBase64(texto.substr(fimMarca + 5, fim - fimMarca - 5), der,
                                           platform::crypto::Base64Form::wrapped))
        throw Exception("Certificado ou chave PEM com Base64 inválido");
    return der;
}

platform::http::TlsItem IdentidadeTLS(const std::string& dados, const std::string& arquivo) {
    platform::http::TlsItem t;
    if (!dados.empty()) {
        bool pem = false;
        t.data = PEMParaDER(dados, pem);
        // Decoded PEM is DER, and so is taken to be any content that does not start with dashes.
        // Content that starts with dashes but lacks a complete pair of markers is passed on as
        // text.
        t.der = pem || t.data.rfind("-----", 0) != 0;
    } else {
        t.file = arquivo;
    }
    return t;
}

TOAuth::TOAuth(THTTPSend* ASSL, TVuziBoleto& VUZiBoleto)
    : Ambiente(VUZiBoleto.Configuracoes().WebService.Ambiente), FHTTPSend(ASSL), FVuziBoleto(VUZiBoleto) {
    const TVuziWebService& ws = VUZiBoleto.Configuracoes().WebService;
    // A null client is accepted here and refused only in Executar. Key and certificate are
    // replaced only when configured, by contents or by file name, and contents win.
    if (FHTTPSend != nullptr) {
        FHTTPSend->ArquivoCAs = ws.ArquivoCAs;
        if (!ws.ChavePrivada().empty() || !ws.ArquivoKEY.empty())
            FHTTPSend->Chave = IdentidadeTLS(ws.ChavePrivada(), ws.ArquivoKEY);
        if (!ws.Certificado().empty() || !ws.ArquivoCRT.empty())
            FHTTPSend->Certificado = IdentidadeTLS(ws.Certificado(), ws.ArquivoCRT);
    }
    // The credentials are copied once. A writer can replace the scope later through SetScope, but
    // there is no setter for the id and secret.
    const TVuziCedenteWS& c = VUZiBoleto.Cedente().CedenteWS;
    FClientID = c.ClientID;
    FClientSecret = c.ClientSecret;
    FScope = c.Scope;
}

const std::string& TOAuth::URL() const {
    // Executar calls this inside its try block, so there a missing URL surfaces as "Falha na
    // Autenticação: " followed by this text.
    if (FURL.empty()) throw EVuziBoletoWSException("Método de Autenticação inválido. URL não definida!");
    return FURL;
}
std::string TOAuth::ContentType() const {
    return FContentType.empty() ? std::string("application/x-www-form-urlencoded") : FContentType;
}
std::string TOAuth::GrantType() const { return FGrantType.empty() ? std::string("client_credentials") : FGrantType; }
const std::string& TOAuth::Scope() const {
    if (FScope.empty()) throw Exception("Scope não Informado");
    return FScope;
}
const std::string& TOAuth::ClientID() const {
    if (FClientID.empty()) throw Exception("Client_ID não Informado");
    return FClientID;
}
const std::string& TOAuth::ClientSecret() const {
    if (FClientSecret.empty()) throw Exception("Client_Secret não Informado");
    return FClientSecret;
}

TOAuth& TOAuth::AddHeaderParam(const std::string& AParamName, const std::string& AParamValue) {
    // Parameters accumulate: a repeated name is added again, not replaced, and the list goes out
    // with each token request until ClearHeaderParams.
    FHeaderParamsList.push_back({AParamName, AParamValue});
    return *this;
}

TOAuth& TOAuth::ClearHeaderParams() {
    FHeaderParamsList.clear();
    return *this;
}

bool TOAuth::GerarToken() {
    if (FVuziBoleto.OnAntesAutenticar) {
        std::string token;
        TDateTime validade = kDataVazia;
        // Whatever the handler leaves replaces the held token, so an empty token or a past expiry
        // leads to a new request.
        FVuziBoleto.OnAntesAutenticar(token, validade);
        FToken = token;
        FExpire = validade;
    }
    // The handler hears the token in force whatever happens next.
    struct Depois {
        TOAuth& o;
        // As a destructor this runs on each way out, the early return and exceptions included.
        // After a failed request the token it reports is empty.
        ~Depois() {
            if (o.FVuziBoleto.OnDepoisAutenticar) o.FVuziBoleto.OnDepoisAutenticar(o.FToken, o.FExpire);
        }
    } depois{*this};
    // The comparison is strict: a token received at 10:00 with expires_in 3600 is reused until
    // just before 11:00. One without an expiry holds kDataVazia and is requested again at the next
    // call.
    if (!FToken.empty() && FExpire > Agora()) return true;
    const std::string& id = ClientID();
    const std::string& segredo = ClientSecret();
    // Id "abc" and secret "123" give "Basic YWJjOjEyMw==". A missing id or secret has already
    // raised its own error above, before any request.
    const std::string credencial = "Basic " + platform::crypto::encodeBase64(text::utf8ToLatin1(id + ":" + segredo));
    return Executar(credencial);
}

bool TOAuth::Executar(const std::string& credencial) {
    FErroComunicacao.clear();
    if (FHTTPSend == nullptr) throw EVuziBoletoWSException("TOAuthMetodo DFeSSL nao Implementado ");
    bool result = false;
    // This is the writer's own client, so the writer has to set its headers, MIME type and body
    // after GerarToken, not before.
    FHTTPSend->Headers.clear();
    if (AuthorizationType == TpAuthorizationType::atBearer)
        FHTTPSend->Headers.push_back("Authorization: " + credencial);
    for (const TParams& p : FHeaderParamsList) FHTTPSend->Headers.push_back(p.prName + ": " + p.PrValue);
    FHTTPSend->MimeType = ContentType();
    try {
        // Both forms are POST; the parameters travel in the body or in the query string.
        // ParamsOAuth is joined to the URL as it stands, so the writer must supply it already
        // encoded.
        if (Payload) {
            FHTTPSend->Document = text::utf8ToLatin1(ParamsOAuth);
            (void)FHTTPSend->HTTPMethod("POST", URL());
        } else {
            FHTTPSend->Document.clear();
            (void)FHTTPSend->HTTPMethod("POST", URL() + "?" + ParamsOAuth);
        }
        // No status together with a socket error means that no HTTP answer came. An error status
        // from the server goes on to ProcessarResposta, which reads the bank's explanation.
        if (FHTTPSend->ResultCode == 0 && FHTTPSend->SockLastError != 0) throw Exception(FHTTPSend->SockLastErrorDesc);
        ProcessarResposta(FHTTPSend->ResultCode, FHTTPSend->Resposta);
        result = true;
    } catch (const std::exception& e) {
        FErroComunicacao = e.what();
        result = false;
    }
    // The request body carries the credentials of some banks: it does not outlive the request.
    FHTTPSend->Document.clear();
    // ProcessarResposta reports a refusal through this text, not by throwing, so the text decides
    // the outcome even where result is already true.
    if (!FErroComunicacao.empty()) {
        FToken.clear();
        throw EVuziBoletoWSException("Falha na Autenticação: " + FErroComunicacao);
    }
    return result;
}

void TOAuth::ProcessarResposta(int status, const std::string& corpo) {
    FToken.clear();
    FExpire = kDataVazia;
    FErroComunicacao.clear();
    // A body that is not valid UTF-8 is read as Latin-1, so that accented error texts survive the
    // JSON parser.
    const std::string texto = text::isValidUtf8(corpo) ? corpo : text::latin1ToUtf8(corpo);
    const TJson j = LerJson(texto);
    // A reply that is no JSON object, such as an HTML page, is an error even with status 200, and
    // its whole text goes into the message.
    if (j.is_discarded() || !j.is_object()) {
        FErroComunicacao = "HTTP_Code=" + std::to_string(status) + " Erro=" + texto;
        return;
    }
    const auto textoDe = [&j](const char* nome) { return JsonTexto(j, nome); };
    if (status >= 200 && status <= 205) {
        FToken = textoDe("access_token");
        const TJson* e = JsonMembro(j, "expires_in");
        // Only a JSON integer counts as a lifetime; the string "3600" leaves the expiry unset.
        if (e != nullptr && e->is_number_integer()) FExpire = Agora() + std::chrono::seconds(e->get<long long>());
        else FExpire = kDataVazia;
        return;
    }
    // The description is preferred and the title is the fallback: status 401 with only error_title
    // "x" gives "HTTP_Code=401 Erro=x".
    std::string erro = textoDe("error_description");
    if (erro.empty()) erro = textoDe("error_title");
    FErroComunicacao = "HTTP_Code=" + std::to_string(status) + " Erro=" + erro;
}

}  // namespace boleto::registro
