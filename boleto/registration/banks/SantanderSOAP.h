#pragma once
// Santander's SOAP registration service and its ticket service (every service version but "V1").
#include "boleto/registration/ws/BoletoWSSOAP.h"

namespace boleto::registro {

class TBoletoW_Santander : public TBoletoWSSOAP {
public:
    explicit TBoletoW_Santander(TBoletoWS& ABoletoWS) : TBoletoWSSOAP(ABoletoWS) {}

protected:
    std::string DefinirSoapEnvelopeAtributtes() override;
    void DefinirEnvelopeSoap() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirRootElement() override {}
    void GerarHeader() override {}
    void GerarDados() override;
};

class TRetornoEnvio_Santander : public TRetornoEnvioSOAP {
public:
    explicit TRetornoEnvio_Santander(TVuziBoleto& ABoletoWS) : TRetornoEnvioSOAP(ABoletoWS) {}
    bool RetornoEnvio(int AIndex) override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

namespace santandersoap {
// Built-in hosts; the installation's settings replace them ("Santander.SOAP.Registro",
// "Santander.SOAP.Ticket").
inline constexpr const char* kRegistro = "https://ymbcash.santander.com.br";
inline constexpr const char* kTicket = "https://ymbdlb.santander.com.br";
inline constexpr const char* kNamespaceRegistro = "http://impl.webservice.ymb.app.bsbr.altec.com/";
inline constexpr const char* kNamespaceTicket = "http://impl.webservice.dl.app.bsbr.altec.com/";
}  // namespace santandersoap

}  // namespace boleto::registro
