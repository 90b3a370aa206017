#pragma once
// Caixa's SOAP collection service on the bank's service bus: registration, change, write-off and
// query of one title a request, each signed by a digest of the title's key data.
#include "boleto/registration/ws/BoletoWSSOAP.h"

namespace boleto::registro {

class TBoletoW_Caixa : public TBoletoWSSOAP {
public:
    explicit TBoletoW_Caixa(TBoletoWS& ABoletoWS) : TBoletoWSSOAP(ABoletoWS) {}
    // The text the AUTENTICACAO digest is taken of (61 characters for a 7-digit beneficiary code).
    std::string TextoAutenticacao() const;
    // A document number over the service's 11 characters, which a cut would make another title's.
    void ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const override;

protected:
    std::string DefinirSoapEnvelopeAtributtes() override;
    void DefinirEnvelopeSoap() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirRootElement() override;
    void GerarHeader() override;
    void GerarDados() override;

private:
    void GerarTitulo();
};

class TRetornoEnvio_Caixa : public TRetornoEnvioSOAP {
public:
    explicit TRetornoEnvio_Caixa(TVuziBoleto& ABoletoWS) : TRetornoEnvioSOAP(ABoletoWS) {}
    bool RetornoEnvio(int AIndex) override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;

private:
    void LerTitulo(TVuziBoletoTituloRet& t);
};

namespace caixa {
// Built-in service-bus base (ends in "/"); the installation's settings replace it ("Caixa.SOAP").
inline constexpr const char* kBarramento = "https://barramento.caixa.gov.br/sibar/";
inline constexpr const char* kNamespaceHost = "http://caixa.gov.br";
// The nosso número as the service takes it: "14" and the number in 15 digits.
std::string NossoNumeroCaixa(const std::string& nossoNumero);
}  // namespace caixa

}  // namespace boleto::registro
