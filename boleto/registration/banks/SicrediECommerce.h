#pragma once
// Sicredi e-commerce collection API (any version but "V2"): request writer and reply reader; each
// request carries a transaction key the bank's authentication call gives for the access code.
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_Sicredi_APIECOMM : public TBoletoWSREST {
public:
    explicit TBoletoW_Sicredi_APIECOMM(TBoletoWS& ABoletoWS);

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    std::string GerarTokenAutenticacao() override;

private:
    std::string NN();
    std::string Consulta();
    TJson Identificacao();
    TJson Registro();
    TJson Instrucao();
};

class TRetornoEnvio_Sicredi_APIECOMM : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Sicredi_APIECOMM(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

// Host of registration, instructions, queries and authentication alike ("Sicredi.ECommerce").
namespace sicredi {
inline constexpr const char* kECommerce = "https://cobrancaonline.sicredi.com.br";
}  // namespace sicredi

}  // namespace boleto::registro
