/*
 * Declares a writer that turns the configured operation into an HTTP request and a reader that
 * fills the return records from its reply.
 */
#pragma once
// Banco Inter collection API v2: request writer and reply reader.
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_Inter_API : public TBoletoWSREST {
public:
    explicit TBoletoW_Inter_API(TBoletoWS& ABoletoWS);

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    void DefinirParamsOAuth() override;
    std::string GerarTokenAutenticacao() override;

private:
    // Fills the title's interest code when it is empty, hence not const.
    TJson Registro();
    std::string Consulta();
};

class TRetornoEnvio_Inter_API : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Inter_API(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    // For the paged query; LerRetorno takes registration and detail replies.
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

namespace inter {
inline constexpr const char* kAPI = "https://cdpj.partners.bancointer.com.br";  // "Inter.API"
}  // namespace inter

}  // namespace boleto::registro
