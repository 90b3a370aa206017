#pragma once
// TDFeWebService: one call to a SEFAZ web service, in fixed steps: find the address, build the
// message, wrap it in a SOAP 1.2 envelope, save the request (when saving is on), transmit through
// the component's TDFeSSL, interpret the reply, save it. Descendants fill in the steps that depend
// on the service; every failure of transmission and interpretation passes through the component's
// GerarException.
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml/Gerador.h"
#include "nfe/model/TimeZoneConf.h"
#include "nfe/services/core/VuziDFe.h"

namespace nfe {

class TDFeWebService {
public:
    explicit TDFeWebService(TVuziDFe& AOwner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    virtual void Clear();
    // True when TratarResposta found the reply a success.
    virtual bool Executar();
    virtual std::string NomeClasse() const { return "TDFeWebService"; }

    const std::string& SoapVersion() const { return FPSoapVersion; }
    const std::string& SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
    const std::string& HeaderElement() const { return FPHeaderElement; }
    const std::string& BodyElement() const { return FPBodyElement; }
    const std::string& CabMsg() const { return FPCabMsg; }
    const std::string& DadosMsg() const { return FPDadosMsg; }
    const std::string& EnvelopeSoap() const { return FPEnvelopeSoap; }
    const std::string& RetornoWS() const { return FPRetornoWS; }
    const std::string& RetWS() const { return FPRetWS; }
    const std::string& Msg() const { return FPMsg; }
    const std::string& URL() const { return FPURL; }
    const std::string& VersaoServico() const { return FPVersaoServico; }
    const std::string& ArqEnv() const { return FPArqEnv; }
    const std::string& ArqResp() const { return FPArqResp; }
    const std::string& Servico() const { return FPServico; }
    const std::string& SoapAction() const { return FPSoapAction; }
    const std::string& MimeType() const { return FPMimeType; }
    const std::string& AuthorizationHeader() const { return FPAuthorizationHeader; }
    bool ValidateReturnCode() const { return FPValidateReturnCode; }

    // The element's content in a SOAP reply (any namespace prefix), or empty.
    static std::string SeparaDados(const std::string& Texto, const std::string& Elemento);
    // The first non-empty content among the elements, entities decoded when the service sent the
    // XML escaped.
    static std::string SeparaDadosArray(const std::vector<std::string>& Elementos, const std::string& Texto);

    // The log line of the call; the error funnel (raises unless the log handler takes it).
    virtual void RegistrarLog(const std::string& Msg, bool Exibir = false);
    virtual void LevantarErro(const std::string& Msg, const std::exception* E = nullptr);

protected:
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void PrepararIntegrador() {}
    virtual void MontarEnvelope();
    virtual void GravarEnvio();
    virtual void TransmitirEnvelope();
    virtual bool TratarResposta();
    virtual void GravarResposta();
    virtual void EncerrarServico() {}
    // The reply message must be there and be well-formed XML, else the call fails; with `raizes`,
    // its root must be one of them too (a reply of another kind names the service and what came).
    void ExigirResposta(std::initializer_list<std::string_view> raizes = {});
    virtual std::string PrefixoWsdl();
    virtual void AssinarDadosMsg(const std::string& AXML, const std::string& docElement, const std::string& infElement,
                                 const std::string& MsgErro = {}, const std::string& SignatureNode = {},
                                 const std::string& SelectionNamespaces = {}, const std::string& IdSignature = {});
    virtual std::string MontarMsgLog() { return {}; }
    virtual std::string MontarMsgErro(const std::exception& /*E*/) { return {}; }
    virtual std::string MontarCabecalho();
    virtual std::string GerarVersaoDadosSoap();
    virtual std::string MontarUFSoap();
    virtual std::string PrefixoArquivo();

    // No integrator component exists on this platform: calls always go over HTTP.
    bool UsaIntegrador() const { return false; }
    // The writer options of the configuration, and its time zone for the writers' dates.
    void CopiarOpcoesGerador(TGeradorOpcoes& Opcoes) const;
    const TTimeZoneConf& FusoHorario() const { return FPConfiguracoes.WebServices().TimeZoneConf; }

    TVuziDFe& FPDFeOwner;
    TConfiguracoes& FPConfiguracoes;
    std::string FPSoapVersion = "soap12";
    std::string FPSoapEnvelopeAtributtes;
    std::string FPHeaderElement = "nfeCabecMsg";
    std::string FPBodyElement = "nfeDadosMsg";
    std::string FPCabMsg, FPDadosMsg, FPEnvelopeSoap, FPRetornoWS, FPRetWS, FPMsg, FPURL, FPVersaoServico;
    std::string FPArqEnv, FPArqResp, FPServico, FPSoapAction, FPMimeType, FPAuthorizationHeader;
    bool FPValidateReturnCode = true;
};

// yyyymmddhhnnss of a moment (the prefix of trace files).
std::string CarimboDeTempo(platform::Timestamp quando);
// The current local time in the configured zone.
platform::Timestamp AgoraNoFuso(const TTimeZoneConf& conf);
// "DD/MM/YYYY hh:nn:ss", empty for the zero date.
std::string DataHoraParaLog(platform::Timestamp t);

}  // namespace nfe
