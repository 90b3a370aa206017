#pragma once
// Banco do Brasil SOAP registration service: registers new titles only, with a bearer token of the
// client-credentials grant.
#include "boleto/registration/ws/BoletoWSSOAP.h"

namespace boleto::registro {

class TBoletoW_BancoBrasil : public TBoletoWSSOAP {
public:
    explicit TBoletoW_BancoBrasil(TBoletoWS& ABoletoWS);
    // A payer without district (an obligatory field of the service) and a kind outside its table.
    void ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const override;

protected:
    std::string DefinirSoapEnvelopeAtributtes() override;
    void DefinirEnvelopeSoap() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirRootElement() override {}
    void DefinirAuthorization() override;
    void GerarHeader() override {}
    void GerarDados() override;
};

class TRetornoEnvio_BancoBrasil : public TRetornoEnvioSOAP {
public:
    explicit TRetornoEnvio_BancoBrasil(TVuziBoleto& ABoletoWS) : TRetornoEnvioSOAP(ABoletoWS) {}
    bool RetornoEnvio(int AIndex) override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

// Built-in addresses (each ends in "/"); the installation's settings replace them.
namespace bbsoap {
inline constexpr const char* kProducao = "https://cobranca.bb.com.br:7101/";
inline constexpr const char* kHomologacao = "https://cobranca.homologa.bb.com.br:7101/";
inline constexpr const char* kNamespace = "http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd";
}  // namespace bbsoap

}  // namespace boleto::registro
