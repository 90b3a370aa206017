#pragma once
// Bases of the banks whose collection service speaks REST (JSON over HTTPS with an OAuth token):
// the order of the bank's hooks, the HTTP exchange, the token request, the outcome and the log.
#include <optional>
#include <string>

#include "boleto/registration/driver/BoletoWS.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoWSREST : public TBoletoWSClass {
public:
    explicit TBoletoWSREST(TBoletoWS& ABoletoWS);

    std::string GerarRemessa() override;
    bool Enviar() override;

    std::string FPURL, FPContentType, FPKeyUser, FPIdentificador, FPAccept, FPAuthorization;
    TMetodoHTTP FMetodoHTTP = TMetodoHTTP::htPOST;
    std::string FParamsOAuth;
    TStringList FPHeaders;

protected:
    virtual void DefinirAuthorization();
    virtual void DefinirContentType();
    virtual void DefinirURL();
    virtual void GerarHeader();
    virtual void GerarDados();
    virtual void DefinirParamsOAuth();
    virtual std::string GerarTokenAutenticacao();
    void DefinirCertificado();
    void DefinirProxy();
    void ExecutarHTTP();
};

class TRetornoEnvioREST : public TRetornoEnvioClass {
public:
    explicit TRetornoEnvioREST(TVuziBoleto& ABoletoWS) : TRetornoEnvioClass(ABoletoWS) {}
    bool RetornoEnvio(int AIndex) override;

protected:
    // The exchange on the title's return: HTTP status, the request sent, the configured operation.
    void AnotarEnvio(TVuziBoletoRetornoWS& ARetornoWS) const;
    // The reply proven to be JSON (nesting within the limit) before any field is read: the document
    // ProvarResposta parsed, or, for a reply it did not read (blank, or set since), one parsed here.
    const TJson& RespostaJson();
    // The first web return of a list reply, with the exchange's status and request on it.
    TVuziBoletoRetornoWS& PrimeiroDaLista();

private:
    // A reply of a successful status that is no JSON raises, naming the bank (the outcome message
    // says the same); one of a failed status gives false (the bank's refusal was no JSON to read).
    bool ProvarResposta();
    std::optional<TJson> FResposta;
    std::string FRespostaLida;  // the reply FResposta was parsed from
};

// Reply bytes as text: gzip or zlib data decompressed first (raw bytes when that fails), then
// UTF-8, or Windows-1252 when the bytes are no UTF-8.
std::string DecodificarResposta(const std::string& bytes);

}  // namespace boleto::registro
