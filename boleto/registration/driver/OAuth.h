#pragma once
// OAuth 2 token requester of the banks' REST services: client-credentials grant (or the grant the
// writer sets), token kept with its expiry and handed back while valid.
#include <string>
#include <vector>

#include "boleto/registration/core/Boleto.h"
#include "platform/httpclient/HttpExchange.h"

namespace boleto::registro {

class THTTPSend;

enum class TpAuthorizationType : std::uint8_t { atNoAuth, atBearer };

class TOAuth {
public:
    TOAuth(THTTPSend* ASSL, TVuziBoleto& VUZiBoleto);

    const std::string& URL() const;  // "Método de Autenticação inválido. URL não definida!" when empty
    void SetURL(const std::string& v) { FURL = v; }
    std::string ParamsOAuth;
    std::string ContentType() const;
    void SetContentType(const std::string& v) { FContentType = v; }
    std::string GrantType() const;
    void SetGrantType(const std::string& v) { FGrantType = v; }
    const std::string& Scope() const;  // "Scope não Informado"
    void SetScope(const std::string& v) { FScope = v; }
    const std::string& ClientID() const;      // "Client_ID não Informado"
    const std::string& ClientSecret() const;  // "Client_Secret não Informado"
    TpcnTipoAmbiente Ambiente;
    TDateTime Expire() const { return FExpire; }
    const std::string& ErroComunicacao() const { return FErroComunicacao; }
    const std::string& Token() const { return FToken; }
    bool Payload = false;
    TpAuthorizationType AuthorizationType = TpAuthorizationType::atBearer;

    TOAuth& AddHeaderParam(const std::string& AParamName, const std::string& AParamValue);
    TOAuth& ClearHeaderParams();
    // True when a valid token is held afterwards; a failed request raises.
    bool GerarToken();

private:
    bool Executar(const std::string& credencial);
    void ProcessarResposta(int status, const std::string& corpo);

    std::string FURL, FContentType, FGrantType, FScope, FClientID, FClientSecret, FToken;
    TDateTime FExpire = kDataVazia;
    std::string FErroComunicacao;
    THTTPSend* FHTTPSend;
    std::vector<TParams> FHeaderParamsList;
    TVuziBoleto& FVuziBoleto;
};

// Text of a PEM certificate or key as DER bytes (the Base64 lines between its begin and end
// markers); a text without the markers comes back unchanged, with `eraPEM` false.
std::string PEMParaDER(const std::string& texto, bool& eraPEM);
// A TLS certificate or key for the transport: the contents (PEM turned into DER) when given, else
// the file name.
platform::http::TlsItem IdentidadeTLS(const std::string& dados, const std::string& arquivo);

}  // namespace boleto::registro
