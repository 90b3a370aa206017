#pragma once
// The bank web-service driver: picks the bank's request writer and reply reader, sends each title
// through them and keeps the exchange log "ArqBoletoWS.log".
#include <memory>
#include <string>

#include "boleto/registration/core/Boleto.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/Leitor.h"

namespace boleto::registro {

class TBoletoWS;
class TOAuth;

// Class name of an object for the "not implemented" messages (namespace dropped).
std::string NomeDaClasse(const std::type_info& t);

// The HTTP client of a writer and of its token requester: request headers, MIME type and body,
// TLS identity, proxy and time-out in; status, reason, body and socket error out.
class THTTPSend {
public:
    TStringList Headers;
    std::string MimeType;
    std::string Document;  // request body
    platform::http::TlsItem Certificado, Chave;
    std::string ArquivoCAs;  // authorities of the bank's server; empty: the system's
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int Timeout = 0;  // ms, 0: none
    std::shared_ptr<ITransporteHTTP> Transporte = TransportePadrao();

    int ResultCode = 0;
    std::string ResultString;
    std::string Resposta;  // reply body bytes
    int SockLastError = 0;
    std::string SockLastErrorDesc;

    // Runs the request; true for a status 200 to 299.
    bool HTTPMethod(const std::string& metodo, const std::string& url);
};

// Reply reader base.
class TRetornoEnvioClass {
public:
    explicit TRetornoEnvioClass(TVuziBoleto& ABoletoWS);
    virtual ~TRetornoEnvioClass() = default;
    TRetornoEnvioClass(const TRetornoEnvioClass&) = delete;
    TRetornoEnvioClass& operator=(const TRetornoEnvioClass&) = delete;

    virtual bool LerListaRetorno();
    virtual bool LerRetorno(TVuziBoletoRetornoWS& ARetornoWS);
    virtual bool RetornoEnvio(int AIndex);

    std::int32_t CodRetorno() const { return FCodRetorno; }
    const std::string& Msg() const { return FMsg; }
    std::int32_t HTTPResultCode() const { return FHTTPResultCode; }

    TVuziBoleto& FVuziBoleto;
    std::string FRetWS;
    std::string FEnvWS;
    std::int32_t FCodRetorno = 0;
    std::string FMsg;
    nfe::TLeitor FLeitor;
    std::int32_t FHTTPResultCode = 0;

protected:
    [[noreturn]] void NaoImplementado(const std::string& rotulo) const;
};

// Request writer base.
class TBoletoWSClass {
public:
    explicit TBoletoWSClass(TBoletoWS& ABoletoWS);
    virtual ~TBoletoWSClass();
    TBoletoWSClass(const TBoletoWSClass&) = delete;
    TBoletoWSClass& operator=(const TBoletoWSClass&) = delete;

    // Second step of construction, run by the driver once the object is whole (hooks that the
    // bank's constructor would call).
    virtual void Iniciar() {}
    virtual std::string GerarRemessa();
    virtual bool Enviar();
    // What the bank's service refuses of a title to register and can be told before the title is
    // numbered or anything sent (a value a cut would change, an obligatory field, a kind outside its
    // table): a fault "<bank>: <field>, título <ATitulo>". The writer runs it before writing its
    // request, and TVuziBoleto::ConferirRegistro before a number is taken; the base refuses nothing.
    virtual void ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const;
    // The account's settings the service cannot register without (by default the client id and
    // secret of its credentials), refused as ConferirTitulo refuses.
    virtual void ConferirConta(const std::string& ATitulo) const;

    nfe::TGerador FGerador;
    TVuziBoleto* FBoleto = nullptr;
    TVuziTitulo* FTitulo = nullptr;
    TVuziWebService* FDFeSSL = nullptr;
    THTTPSend FHTTPSend;
    TBoletoWS& FBoletoWS;
    TRetornoEnvioClass* FRetornoBanco = nullptr;
    std::unique_ptr<TOAuth> FOAuth;
    std::string FRetornoWS;
    std::string FPDadosMsg;
    std::string FTipoRegistro = "xml";

protected:
    [[noreturn]] void NaoImplementado(const std::string& rotulo) const;
    // The refusal of an operation the bank's service does not have (the configured one by default).
    [[noreturn]] void OperacaoNaoImplementada() const;
    [[noreturn]] void OperacaoNaoImplementada(TOperacao op) const;
    // The reader of the driver's current pair, where the exchanges record their outcome.
    TRetornoEnvioClass* Leitor() const;
    // The log line of an exchange's outcome: the reply, or the status, error code and reply.
    void RegistrarRetorno(bool sucesso, int status, int codigo);
};

// One row of the pair table: the bank kind, the service version that selects it ("" any), the
// classes and their factories (none while the bank's pair is not built: the bases stand in).
struct TParBanco {
    TVuziTipoCobranca Tipo;
    const char* Versao;
    const char* Escritor;
    const char* Leitor;
    std::unique_ptr<TBoletoWSClass> (*CriarEscritor)(TBoletoWS&);
    std::unique_ptr<TRetornoEnvioClass> (*CriarLeitor)(TVuziBoleto&);
};
// The row for a kind and a service version (compared in upper case); nullptr: the bases.
const TParBanco* ParDoBanco(TVuziTipoCobranca tipo, const std::string& versaoDF);

class TBoletoWS : public TVuziWebService {
public:
    explicit TBoletoWS(TVuziBoleto& AOwner);
    ~TBoletoWS() override;

    bool Enviar() override;
    // Appends one entry to the log (when logging is on or the handler asks); never fails.
    void DoLog(const std::string& AString);
    TRetornoEnvioClass* RetornoBanco() const { return FRetornoBanco.get(); }
    TVuziBoleto& Componente() const { return FBoleto; }
    TBoletoWSClass& Escritor() const { return *FBoletoWSClass; }
    // The writer of the component's bank kind, put in place without sending anything.
    TBoletoWSClass& EscritorDoBanco();
    const std::string& ArqLOG() const { return FArqLOG; }
    TVuziTipoCobranca Banco() const { return FBanco; }
    const std::string& RetornoWS() const { return FRetornoWS; }
    void DefinirBanco(TVuziTipoCobranca value);
    // Puts a pair in place for a kind (the table's choice, or a caller's own pair).
    void DefinirPar(TVuziTipoCobranca value, std::unique_ptr<TBoletoWSClass> escritor,
                    std::unique_ptr<TRetornoEnvioClass> leitor);

private:
    TVuziTipoCobranca FBanco = TVuziTipoCobranca::cobNenhum;
    std::unique_ptr<TBoletoWSClass> FBoletoWSClass;
    TVuziBoleto& FBoleto;
    std::unique_ptr<TRetornoEnvioClass> FRetornoBanco;
    std::string FRetornoWS;
    std::string FArqLOG;
};

}  // namespace boleto::registro
