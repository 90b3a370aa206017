#pragma once
// PenseBank boleto API: request writer and reply reader (register, due-date extension and protest,
// write-off, cancellation, queries); the account's key is the bearer token itself.
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_PenseBank_API : public TBoletoWSREST {
public:
    explicit TBoletoW_PenseBank_API(TBoletoWS& ABoletoWS);

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    std::string GerarTokenAutenticacao() override;

private:
    TJson Registro();
    TJson Identificacao();
};

class TRetornoEnvio_PenseBank_API : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_PenseBank_API(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

// Hosts, replaceable through WebService.Enderecos under their keys.
namespace pensebank {
inline constexpr const char* kAPI = "https://api.pensebank.com.br";          // "PenseBank.API"
inline constexpr const char* kSandbox = "https://sandbox.pensebank.com.br";  // "PenseBank.Sandbox"
}  // namespace pensebank

}  // namespace boleto::registro
