#pragma once
// Sicredi collection API for partners (boleto API v1 paths, token by password grant): request
// writer and reply reader, chosen by the service version "V2".
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_Sicredi_APIV2 : public TBoletoWSREST {
public:
    explicit TBoletoW_Sicredi_APIV2(TBoletoWS& ABoletoWS);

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
    std::string NN();
};

class TRetornoEnvio_Sicredi_APIV2 : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Sicredi_APIV2(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

namespace sicredi {
inline constexpr const char* kAPI = "https://api-parceiro.sicredi.com.br";
}  // namespace sicredi

}  // namespace boleto::registro
