#pragma once
// Santander collection API v2 (bank slip management over workspaces; version "V1" of the
// settings): request writer and reply reader.
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_Santander_API : public TBoletoWSREST {
public:
    explicit TBoletoW_Santander_API(TBoletoWS& ABoletoWS);
    // A fine of a fixed amount, interest other than a monthly rate and a discount by a percentage,
    // which the service does not take.
    void ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const override;

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    void DefinirParamsOAuth() override;
    std::string GerarTokenAutenticacao() override;

private:
    TJson Registro();
    TJson Alteracao();
    TJson Baixa();
};

class TRetornoEnvio_Santander_API : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Santander_API(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

// Hosts (also of the token path), replaceable through WebService.Enderecos under their keys.
namespace santander {
inline constexpr const char* kAPI = "https://trust-open.api.santander.com.br";         // "Santander.API"
inline constexpr const char* kSandbox = "https://trust-sandbox.api.santander.com.br";  // "Santander.Sandbox"
}  // namespace santander

}  // namespace boleto::registro
