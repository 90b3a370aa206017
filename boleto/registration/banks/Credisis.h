#pragma once
// The CrediSIS cooperative system's SOAP collection service: registration of new titles only, the
// credentials in the SOAP header.
#include "boleto/registration/ws/BoletoWSSOAP.h"

namespace boleto::registro {

class TBoletoW_Credisis : public TBoletoWSSOAP {
public:
    explicit TBoletoW_Credisis(TBoletoWS& ABoletoWS) : TBoletoWSSOAP(ABoletoWS) {}

protected:
    std::string DefinirSoapEnvelopeAtributtes() override;
    void DefinirEnvelopeSoap() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirRootElement() override {}
    void GerarHeader() override {}
    void GerarDados() override;
    std::string EnvelopeParaLog() const override;
};

class TRetornoEnvio_Credisis : public TRetornoEnvioSOAP {
public:
    explicit TRetornoEnvio_Credisis(TVuziBoleto& ABoletoWS) : TRetornoEnvioSOAP(ABoletoWS) {}
    bool RetornoEnvio(int AIndex) override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

namespace credisis {
// Built-in host; the installation's settings replace it ("Credisis.SOAP").
inline constexpr const char* kServico = "https://credisisboleto.com.br";
// The nosso número the service takes: "097", the check digit of the title's number, the branch in 4,
// the agreement in 6 and the number in 6 digits.
std::string NossoNumeroCredisis(const std::string& agencia, const std::string& convenio, const std::string& nosso);
}  // namespace credisis

}  // namespace boleto::registro
