#pragma once
// Banco do Brasil collection API v2: request writer and reply reader.
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_BancoBrasil_API : public TBoletoWSREST {
public:
    explicit TBoletoW_BancoBrasil_API(TBoletoWS& ABoletoWS);
    // A kind outside the API's table of codigoTipoTitulo.
    void ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const override;

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;

private:
    TJson Registro();
    TJson Alteracao();
    std::string Consulta();
};

class TRetornoEnvio_BancoBrasil_API : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_BancoBrasil_API(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

// Built-in addresses; the installation's settings replace them (TVuziWebService::Enderecos).
namespace bb {
inline constexpr const char* kProducao = "https://api.bb.com.br";
inline constexpr const char* kHomologacao = "https://api.hm.bb.com.br";
inline constexpr const char* kOAuthProducao = "https://oauth.bb.com.br";
inline constexpr const char* kOAuthHomologacao = "https://oauth.sandbox.bb.com.br";
// The bank's code of a species ("DM" 2, ...) or a code of its table given as a number; 0 for a kind
// outside the table.
int CodigoTipoTitulo(const std::string& especie);
}  // namespace bb

}  // namespace boleto::registro
