#pragma once
// TDFeSSL: the one object through which the fiscal-document core uses the company's certificate.
// It loads the certificate (PFX file, PFX bytes, PFX downloaded from an address), signs XML,
// validates it against a schema, computes hashes and HMACs, and sends HTTP requests with the
// certificate as TLS client certificate. The work is done by three exchangeable back-ends chosen
// by SSLCryptLib, SSLHttpLib and SSLXmlSignLib:
//   cryOpenSSL   certificates and hashes over OpenSSL (PKCS#12)
//   httpOpenSSL  HTTPS over libcurl (OpenSSL), client certificate, proxy, time-out
//   xsLibXml2    enveloped XML-DSig over libxml2 (canonical XML 1.0) and OpenSSL; schemas by libxml2
// The Windows kinds (CAPICOM, the system store, WinINet/WinHTTP, Indy, MSXML) have no back-end on
// this platform: they can be chosen, and every operation of theirs fails saying so. xsXmlSec is
// refused when set.
//
// The certificate password is held only scrambled under a random key of its own length.
// The server's certificate is always verified: against the system's authorities, or against
// ArquivoCAs when set (an installation with a private authority, the tests).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nfe/services/core/DFeSSLTipos.h"
#include "nfe/services/core/SenhaEmbaralhada.h"
#include "platform/core/DateTime.h"

namespace nfe {

class TDFeSSL;

// Facts about one certificate.
class TDadosCertificado {
public:
    std::string ThumbPrint;
    std::string Certificadora;
    std::string CNPJ;  // digits
    platform::Timestamp DataVenc{};
    std::string NumeroSerie;
    std::string RazaoSocial;
    TSSLTipoCertificado Tipo = TSSLTipoCertificado::tpcDesconhecido;
    std::string DERBase64;
    platform::Timestamp DataInicioValidade{};

    const std::string& SubjectName() const { return FSubjectName; }
    // Derives RazaoSocial and CNPJ ("CN=NAME:CNPJ").
    void SetSubjectName(const std::string& valor);
    const std::string& IssuerName() const { return FIssuerName; }
    // Derives Certificadora.
    void SetIssuerName(const std::string& valor);
    void Clear() { *this = TDadosCertificado(); }

private:
    std::string FSubjectName;
    std::string FIssuerName;
};

// The TLS identity a crypto back-end lends to the HTTP back-end (defined by the OpenSSL one).
struct TCredencialTLS;

// Settings of one HTTP request, taken from the SSL object when the request starts, so that a send
// thread left behind never reads an SSL object that is gone.
struct TParametrosHttp {
    std::shared_ptr<const TCredencialTLS> Credencial;  // none: no client certificate
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int TimeOut = 5000;
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    std::string ArquivoCAs;
};

// One HTTP exchange: when it began and, from then, when the connection was made (TCP and TLS; zero
// when it went on a connection an earlier exchange left open), when the request could go, when the
// answer's first byte came and when the exchange ended.
struct TTempoTroca {
    std::chrono::steady_clock::time_point Inicio;
    std::chrono::microseconds Conexao{0}, Pronta{0}, PrimeiroByte{0}, Fim{0};
};

class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL& ssl) : FpDFeSSL(ssl) {}
    virtual ~TDFeSSLCryptClass() = default;
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

    virtual std::string NomeClasse() const { return "TDFeSSLCryptClass"; }
    virtual std::string CertPFXData();
    virtual void CarregarDeArquivoPFX();
    virtual void CarregarDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void LerInfoDoCertificado() {}
    virtual void Clear();
    virtual std::string Versao() { return {}; }
    // Digest of the data; with Assina, the digest signed with the certificate's key (PKCS#1 v1.5).
    virtual std::string CalcHash(const std::string& dados, TSSLDgst digest, bool assina);
    virtual bool ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hash, bool assinado);
    virtual void DescarregarCertificado();
    virtual std::string SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const std::string& DadosX509Base64);
    // The identity for TLS client authentication; none in the base.
    virtual std::shared_ptr<const TCredencialTLS> CredencialTLS() { return nullptr; }

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    bool CertificadoLido() const { return FpCertificadoLido; }
    // Each of these loads the certificate first when none is loaded.
    std::string CertNumeroSerie();
    std::string CertIssuerName();
    std::string CertCertificadora();
    platform::Timestamp CertDataVenc();
    std::string CertSubjectName();
    std::string CertRazaoSocial();
    std::string CertCNPJ();
    TSSLTipoCertificado CertTipo();
    const TDadosCertificado& DadosCertificado() const { return FpDadosCertificado; }
    std::vector<TDadosCertificado>& ListaCertificados() { return FpListaCertificados; }

protected:
    void CarregarSeNaoLido();
    TDFeSSL& FpDFeSSL;
    TDadosCertificado FpDadosCertificado;
    std::vector<TDadosCertificado> FpListaCertificados;
    bool FpCertificadoLido = false;
};

class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL& ssl) : FpDFeSSL(&ssl) {}
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

    virtual std::string NomeClasse() const { return "TDFeSSLHttpClass"; }
    virtual void PrepararConexao();
    virtual std::string LastErrorDesc() const { return {}; }
    // The base only prepares; a back-end performs Method on URL with DataReq and the settings.
    virtual void Execute();
    virtual void Abortar() {}
    // A new object of the same class (the send thread's own).
    virtual std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const;

    void Clear();
    void HTTPMethod(const std::string& AMethod, const std::string& AURL);
    std::string Enviar(const std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                       const std::string& AMimeType, const std::string& AAuthorizationHeader, bool AValidateReturnCode);

    // The request settings; the SSL object's unless set (the send thread sets its own).
    void FixarParametros(TParametrosHttp p) { FpParametros = std::make_unique<TParametrosHttp>(std::move(p)); }
    TParametrosHttp Parametros() const;

    std::string DataResp, DataReq;
    std::vector<std::string> HeaderReq, HeaderResp;  // "Name: value"
    std::string URL, Method, MimeType, SoapAction;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;
    std::vector<TTempoTroca> Trocas;  // every exchange of this object, in order

protected:
    TDFeSSL* FpDFeSSL;
    std::unique_ptr<TParametrosHttp> FpParametros;
};

class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL& ssl) : FpDFeSSL(ssl) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

    virtual std::string NomeClasse() const { return "TDFeSSLXmlSignClass"; }
    virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                const std::string& infElement, const std::string& SignatureNode,
                                const std::string& SelectionNamespaces, const std::string& IdSignature,
                                const std::string& IdAttr);
    virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
    virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                     const std::string& infElement, const std::string& SignatureNode,
                                     const std::string& SelectionNamespaces, const std::string& IdSignature,
                                     const std::string& IdAttr);

    // The template of the signature right before the last "</docElement>".
    std::string InserirModeloAssinatura(const std::string& AXML, bool AddX509Data, const std::string& docElement,
                                        const std::string& IdSignature, const std::string& IdAttr);
    // Declaration, line breaks, the certificate element and blanks of a signed text, as the
    // authorities expect them.
    static std::string AjustarXMLAssinado(const std::string& ConteudoXML, const std::string& X509DER = {});
    static TSSLDgst LerAlgoritmoDigest(const std::string& ConteudoXML);

protected:
    TDFeSSL& FpDFeSSL;
};

class TDFeSSL {
public:
    using TAntesDeAssinar = std::function<void(std::string& ConteudoXML, const std::string& docElement,
                                               const std::string& infElement, const std::string& SignatureNode,
                                               const std::string& SelectionNamespaces, const std::string& IdSignature)>;

    TDFeSSL();
    virtual ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    // Every setting back to its default, the three back-ends back to none.
    void Clear();

    TAntesDeAssinar AntesDeAssinar;

    // Certificate source: setting one clears the others it excludes and unloads the certificate.
    const std::string& URLPFX() const { return FURLPFX; }
    void SetURLPFX(const std::string& v);
    const std::string& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const std::string& v);
    const std::string& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const std::string& v);
    const std::string& NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const std::string& v);
    // The password, unscrambled for the moment it is used; a new one unloads the certificate.
    std::string Senha() const;
    void SetSenha(const std::string& v);

    std::string NameSpaceURI;
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    bool UseCertificateHTTP = true;
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    TSSLDgst SSLDgst = TSSLDgst::dgstSHA1;
    TSSLStoreLocation StoreLocation = TSSLStoreLocation::slCurrentUser;
    std::string StoreName = "My";
    // PEM file of the authorities the servers' certificates are checked against; empty: the
    // system's.
    std::string ArquivoCAs;

    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);
    TDFeSSLCryptClass& SSLCryptClass() { return *FSSLCryptClass; }
    TDFeSSLHttpClass& SSLHttpClass() { return *FSSLHttpClass; }
    TDFeSSLXmlSignClass& SSLXmlSignClass() { return *FSSLXmlSignClass; }

    std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                        const std::string& SignatureNode = {}, const std::string& SelectionNamespaces = {},
                        const std::string& IdSignature = {}, const std::string& IdAttr = {});
    // POST of the text (GET when empty); the reply body. ConteudoXML is in-out as in the contract.
    std::string Enviar(std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                       const std::string& AMimeType = {}, const std::string& AAuthorizationHeader = {},
                       bool AValidateReturnCode = true);
    void HTTPMethod(const std::string& AMethod, const std::string& AURL);
    std::string HTTPGet(const std::string& AURL);
    std::string HTTPPost(const std::string& ADataToSend, const std::string& AURL);
    bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
    bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement = {},
                             const std::string& SignatureNode = {}, const std::string& SelectionNamespaces = {},
                             const std::string& IdSignature = {}, const std::string& IdAttr = {});
    std::string CalcHash(const std::string& AString, TSSLDgst Digest, TSSLHashOutput Saida = TSSLHashOutput::outHexa,
                         bool Assina = false);
    std::string CalcHash(const std::vector<std::string>& Linhas, TSSLDgst Digest,
                         TSSLHashOutput Saida = TSSLHashOutput::outHexa, bool Assina = false);
    std::string CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                                TSSLHashOutput Saida = TSSLHashOutput::outHexa, bool Assina = false);
    bool ValidarHash(const std::string& AString, TSSLDgst Digest, const std::string& Hash, bool Assinado = false);
    std::string CalcHMAC(const std::string& BinaryString, const std::string& AKey, TSSLDgst Digest);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    void LerCertificadosStore();
    std::string SelecionarCertificado();
    virtual bool CarregarCertificadoPublico(const std::string& DadosX509Base64);
    // Refuses a document CNPJ whose root (8 digits) is not the certificate's.
    void ValidarCNPJCertificado(const std::string& CNPJDocumento);

    bool CertificadoLido() const { return FSSLCryptClass->CertificadoLido(); }
    std::string CertNumeroSerie() { return FSSLCryptClass->CertNumeroSerie(); }
    platform::Timestamp CertDataVenc() { return FSSLCryptClass->CertDataVenc(); }
    std::string CertCertificadora() { return FSSLCryptClass->CertCertificadora(); }
    std::string CertIssuerName() { return FSSLCryptClass->CertIssuerName(); }
    std::string CertSubjectName() { return FSSLCryptClass->CertSubjectName(); }
    std::string CertRazaoSocial() { return FSSLCryptClass->CertRazaoSocial(); }
    std::string CertCNPJ() { return FSSLCryptClass->CertCNPJ(); }
    TSSLTipoCertificado CertTipo() { return FSSLCryptClass->CertTipo(); }
    const TDadosCertificado& DadosCertificado() const { return FSSLCryptClass->DadosCertificado(); }
    std::vector<TDadosCertificado>& ListaCertificados() { return FSSLCryptClass->ListaCertificados(); }
    int HTTPResultCode() const { return FSSLHttpClass->HTTPResultCode; }
    int InternalErrorCode() const { return FSSLHttpClass->InternalErrorCode; }

    // The settings of a request now (credential of the loaded certificate, proxy, time-out).
    TParametrosHttp ParametrosHttp();
    // One HTTP request at a time per SSL object; shared with the send threads, which may outlive it.
    const std::shared_ptr<std::mutex>& TravaEnvio() const { return FTravaEnvio; }

private:
    std::string EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                                const std::string& AMimeType);

    std::string FURLPFX, FArquivoPFX, FDadosPFX, FNumeroSerie;
    TSenhaEmbaralhada FSenha;
    TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
    std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
    std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
    std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;
    std::shared_ptr<std::mutex> FTravaEnvio = std::make_shared<std::mutex>();
};

// The digest of the data (no key).
std::string CalcularDigest(const std::string& dados, TSSLDgst digest);

}  // namespace nfe
