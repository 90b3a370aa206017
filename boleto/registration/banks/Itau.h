#pragma once
// Itaú collection: the cash-management API v2 (register, change, write-off, queries; version "V2")
// and the older registration gateway (register only; any other version).
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_Itau_API : public TBoletoWSREST {
public:
    explicit TBoletoW_Itau_API(TBoletoWS& ABoletoWS);
    // With the credentials, the beneficiary id: agency, account and their DAC, present and by the
    // bank's rule.
    void ConferirConta(const std::string& ATitulo) const override;
    // A wallet that is not a code of three digits.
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
    std::string IdBeneficiario();
    std::string Consulta();
    TJson Registro();
    TJson Alteracao();
    void GerarDescontoAlteracao(TJson& j);
    void GerarDescontosAlteracao(TJson& j);
    void GerarProtestoAlteracao(TJson& j);
    void GerarJurosAlteracao(TJson& j);
    void GerarMultaAlteracao(TJson& j);
};

class TRetornoEnvio_Itau_API : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Itau_API(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

class TBoletoW_Itau : public TBoletoWSREST {
public:
    explicit TBoletoW_Itau(TBoletoWS& ABoletoWS);
    // A wallet that is not a code of three digits.
    void ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const override;

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;

private:
    TJson Registro();
};

class TRetornoEnvio_Itau : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Itau(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

// Hosts, each replaceable through WebService.Enderecos under its key.
namespace itau {
inline constexpr const char* kAPI = "https://api.itau.com.br";                    // "Itau.API"
inline constexpr const char* kSandbox = "https://sandbox.devportal.itau.com.br";  // "Itau.Sandbox"
inline constexpr const char* kConsulta = "https://secure.api.cloud.itau.com.br";  // "Itau.Consulta"
inline constexpr const char* kToken = "https://sts.itau.com.br";                  // "Itau.Token"
inline constexpr const char* kTokenSandbox = "https://devportal.itau.com.br";     // "Itau.TokenSandbox"
inline constexpr const char* kGateway = "https://gerador-boletos.itau.com.br";    // "Itau.Gateway"
inline constexpr const char* kOAuthGateway = "https://oauth.itau.com.br";         // "Itau.OAuth"
}  // namespace itau

}  // namespace boleto::registro
