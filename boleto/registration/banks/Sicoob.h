#pragma once
// Sicoob collection API v2: request writer and reply reader.
#include "boleto/registration/ws/BoletoWSREST.h"
#include "boleto/registration/ws/Json.h"

namespace boleto::registro {

class TBoletoW_Bancoob : public TBoletoWSREST {
public:
    explicit TBoletoW_Bancoob(TBoletoWS& ABoletoWS);
    std::string GerarRemessa() override;
    bool Enviar() override;

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    void DefinirParamsOAuth() override;
    std::string GerarTokenAutenticacao() override;

private:
    TJson Comum(bool nossoNumeroSempre);
    TJson Registro();
    TJson Alteracao();
    void Descontos(TJson& o);
    void Juros(TJson& o);
    void Multa(TJson& o);
    std::string DigitosNN();
};

class TRetornoEnvio_Bancoob : public TRetornoEnvioREST {
public:
    explicit TRetornoEnvio_Bancoob(TVuziBoleto& ABoletoWS) : TRetornoEnvioREST(ABoletoWS) {}
    bool LerListaRetorno() override;
    bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS) override;
};

namespace sicoob {
inline constexpr const char* kProducao = "https://api.sicoob.com.br";
inline constexpr const char* kHomologacao = "https://sandbox.sicoob.com.br";
inline constexpr const char* kOAuth = "https://auth.sicoob.com.br";
}  // namespace sicoob

// "YYYY-MM-DDThh:nn:ss" and the machine's current offset from UTC ("-03:00").
std::string DataHoraComFuso(TDateTime d);

}  // namespace boleto::registro
