#pragma once
// TNFeWebService: the SEFAZ call pipeline for the invoice component. The address, service
// namespace, SOAP action and version come from the state address table by the service's layout;
// layout 4.00 sends no SOAP header; the component's Status shows the running service; what a call
// changes (TLS version, header element) is put back at its end. TNFeStatusServico asks whether the
// authority's NF-e service is in operation (107).
#include <string>

#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/core/VuziNFe.h"
#include "nfe/services/nfe/MensagensNFe.h"

namespace nfe {

class TNotasFiscais;

class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TVuziNFe& AOwner);
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeWebService"; }

    TStatusVUZiNFe Status() const { return FPStatus; }
    TLayOut Layout() const { return FPLayout; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void PrepararIntegrador() override {}
    void TransmitirEnvelope() override;
    void EncerrarServico() override;
    std::string GerarVersaoDadosSoap() override;
    TpcnModeloDF ModeloDFDaChave(const std::string& chave) const;
    TVuziNFe& NFeOwner() const { return FPNFeOwner; }
    // The configured layout version is before 4.00.
    bool AntesDe400() const { return FPConfiguracoesNFe.Geral().VersaoDF != TpcnVersaoDF::ve400; }
    // URL, namespace, action and version of the layout in the section of a state or authority.
    void DefinirURLDoServico(TpcnModeloDF modelo, const std::string& sessao, TpcnTipoAmbiente ambiente, TLayOut layout,
                             double versao);
    // The layout version of the notes (the configured one for an empty list).
    TpcnVersaoDF VersaoDasNotas(const TNotasFiscais& notas) const;
    // The section of the state's code, or of the contingency authority of the emission form.
    std::string SessaoDoEstado(int cUF) const;
    // The address of a batch service: model and state of the first note (the configuration's for an
    // empty list; its environment must be the configured one), the authorisation layout when the
    // component says so, else the older one.
    void DefinirURLDasNotas(const TNotasFiscais& notas, TpcnVersaoDF versao, TLayOut autorizacao, TLayOut recepcao,
                            TpcnTipoAmbiente& tpAmb);
    // Reads the "Ambiente / Status Código ..." values of a log line in one place.
    static std::string Ambiente(TpcnTipoAmbiente a) { return TipoAmbienteToStr(a); }

    TVuziNFe& FPNFeOwner;
    TConfiguracoesNFe& FPConfiguracoesNFe;
    TSSLType FOldSSLType = TSSLType::LT_TLSv1_2;
    std::string FOldHeaderElement;
    TStatusVUZiNFe FPStatus = TStatusVUZiNFe::stIdle;
    TLayOut FPLayout = TLayOut::LayNfeStatusServico;
};

class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TVuziNFe& AOwner) : TNFeWebService(AOwner) { TNFeStatusServico::Clear(); }
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeStatusServico"; }

    const std::string& versao() const { return Fversao; }
    TpcnTipoAmbiente tpAmb() const { return FtpAmb; }
    const std::string& verAplic() const { return FverAplic; }
    int cStat() const { return FcStat; }
    const std::string& xMotivo() const { return FxMotivo; }
    int cUF() const { return FcUF; }
    platform::Timestamp dhRecbto() const { return FdhRecbto; }
    int TMed() const { return FTMed; }
    platform::Timestamp dhRetorno() const { return FdhRetorno; }
    const std::string& xObs() const { return FxObs; }

    // The host of the SVRS authority, whose clock the receipt time is corrected for.
    std::string HostSVRS = "svrs.rs.gov.br";

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;

private:
    std::string Fversao;
    TpcnTipoAmbiente FtpAmb = TpcnTipoAmbiente::taHomologacao;
    std::string FverAplic;
    int FcStat = 0;
    std::string FxMotivo;
    int FcUF = 0;
    platform::Timestamp FdhRecbto{};
    int FTMed = 0;
    platform::Timestamp FdhRetorno{};
    std::string FxObs;
};

}  // namespace nfe
