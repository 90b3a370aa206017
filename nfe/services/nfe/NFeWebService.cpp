#include "nfe/services/nfe/NFeWebService.h"

#include <chrono>
#include <cstdio>

#include "foundation/xml/Conversao.h"
#include "nfe/model/TimeZoneConf.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/ServicosEmbutidos.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Text.h"

namespace nfe {

TNFeWebService::TNFeWebService(TVuziNFe& AOwner)
    : TDFeWebService(AOwner), FPNFeOwner(AOwner), FPConfiguracoesNFe(AOwner.Configuracoes()) {
    FPLayout = TLayOut::LayNfeStatusServico;
    TNFeWebService::Clear();
}

void TNFeWebService::Clear() {
    TDFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stIdle;
    FPDFeOwner.SSL().UseCertificateHTTP = true;
}

void TNFeWebService::PrepararServico() {
    TDFeWebService::PrepararServico();
    FOldSSLType = FPDFeOwner.SSL().SSLType;
    FOldHeaderElement = FPHeaderElement;
    if (FPConfiguracoesNFe.Geral().VersaoDF == TpcnVersaoDF::ve400) FPHeaderElement.clear();
    FPNFeOwner.SetStatus(FPStatus);
}

void TNFeWebService::DefinirURLDoServico(TpcnModeloDF modelo, const std::string& sessao, TpcnTipoAmbiente ambiente,
                                         TLayOut layout, double versao) {
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPDFeOwner.LerServicoDeParams(ModeloDFToPrefixo(modelo), sessao, ambiente, LayOutToServico(layout), versao, FPURL,
                                  FPServico, FPSoapAction);
    FPVersaoServico = FPDFeOwner.VersaoSchemaParaTexto(versao);
    // The built-in table names its servers by section; one the installation did not set is refused.
    const std::string semServidor = ServidorNaoConfigurado(FPURL);
    if (!semServidor.empty())
        LevantarErro("Servidor do serviço " + LayOutToServico(layout) + " não configurado para a sessão \"" +
                     semServidor + "\"");
}

void TNFeWebService::DefinirURL() {
    double versao = 0;
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPNFeOwner.LerServicoDeParams(FPLayout, versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = FPDFeOwner.VersaoSchemaParaTexto(versao);
    const std::string semServidor = ServidorNaoConfigurado(FPURL);
    if (!semServidor.empty())
        LevantarErro("Servidor do serviço " + LayOutToServico(FPLayout) + " não configurado para a sessão \"" +
                     semServidor + "\"");
}

void TNFeWebService::TransmitirEnvelope() {
    // No integrator exists here, so there is nothing to detach: NF-e always goes over HTTP.
    TDFeWebService::TransmitirEnvelope();
}

void TNFeWebService::EncerrarServico() {
    FPDFeOwner.SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
    FPNFeOwner.SetStatus(TStatusVUZiNFe::stIdle);
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
    if (FPVersaoServico.empty()) FPVersaoServico = FPNFeOwner.LerVersaoDeParams(FPLayout);
    return "<versaoDados>" + FPVersaoServico + "</versaoDados>";
}

TpcnVersaoDF TNFeWebService::VersaoDasNotas(const TNotasFiscais& notas) const {
    bool ok = false;
    return notas.Count() == 0 ? FPConfiguracoesNFe.Geral().VersaoDF : DblToVersaoDF(ok, notas[0].NFe().infNFe.Versao());
}

std::string TNFeWebService::SessaoDoEstado(int cUF) const {
    const auto forma = FPConfiguracoesNFe.Geral().FormaEmissao();
    if (forma == TpcnTipoEmissao::teSVCAN) return "SVC-AN";
    if (forma == TpcnTipoEmissao::teSVCRS) return "SVC-RS";
    return CodigoUFToUF(cUF);
}

void TNFeWebService::DefinirURLDasNotas(const TNotasFiscais& notas, TpcnVersaoDF versao, TLayOut autorizacao,
                                        TLayOut recepcao, TpcnTipoAmbiente& tpAmb) {
    TpcnModeloDF modelo = FPConfiguracoesNFe.Geral().ModeloDF();
    int uf = FPConfiguracoes.WebServices().UFCodigo();
    if (notas.Count() > 0) {
        const TNFe& nfe = notas[0].NFe();
        bool ok = false;
        modelo = StrToModeloDF(ok, std::to_string(nfe.Ide.modelo));
        uf = nfe.Ide.cUF;
        if (nfe.Ide.tpAmb != FPConfiguracoes.WebServices().Ambiente())
            throw VADUvIDaDuziduzov(
                "Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                "(Configuracoes.WebServices.Ambiente)");
    }
    tpAmb = FPConfiguracoes.WebServices().Ambiente();
    FPLayout = FPNFeOwner.EhAutorizacao(versao, modelo, uf) ? autorizacao : recepcao;
    DefinirURLDoServico(modelo, SessaoDoEstado(uf), tpAmb, FPLayout, VersaoDFToDbl(versao));
}

TpcnModeloDF TNFeWebService::ModeloDFDaChave(const std::string& chave) const {
    if (!platform::text::trim(chave).empty()) {
        bool ok = false;
        const TpcnModeloDF m = StrToModeloDF(ok, ExtrairModeloChaveAcesso(chave));
        if (ok) return m;
    }
    return FPConfiguracoesNFe.Geral().ModeloDF();
}

// ---- Status service --------------------------------------------------------------------------

void TNFeStatusServico::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stNFeStatusServico;
    FPLayout = TLayOut::LayNfeStatusServico;
    FPArqEnv = "ped-sta";
    FPArqResp = "sta";
    Fversao.clear();
    FverAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    FdhRecbto = {};
    FTMed = 0;
    FdhRetorno = {};
    FxObs.clear();
    FtpAmb = FPConfiguracoes.WebServices().Ambiente();
    FcUF = FPConfiguracoes.WebServices().UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction() {
    const std::string w = PrefixoWsdl();
    const auto& g = FPConfiguracoesNFe.Geral();
    if (AntesDe400()) {
        if (FPConfiguracoes.WebServices().UFCodigo() == 29 && g.ModeloDF() == TpcnModeloDF::moNFe &&
            g.VersaoDF == TpcnVersaoDF::ve310 && g.FormaEmissao() == TpcnTipoEmissao::teNormal) {
            FPServico = w + "NfeStatusServico";
            FPSoapAction = FPServico + "/NfeStatusServicoNF";
        } else {
            FPServico = w + "NfeStatusServico2";
            FPSoapAction = FPServico;
        }
    } else {
        if (FPServico.empty()) FPServico = w + "NFeStatusServico4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/nfeStatusServicoNF";
    }
}

void TNFeStatusServico::DefinirDadosMsg() {
    TConsStatServ cons(FPVersaoServico, "xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"", "", true);
    cons.tpAmb = FPConfiguracoes.WebServices().Ambiente();
    cons.cUF = FPConfiguracoes.WebServices().UFCodigo();
    CopiarOpcoesGerador(cons.Gerador.Opcoes);
    cons.GerarXML();
    FPDadosMsg = cons.Gerador.ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta() {
    FPRetWS = SeparaDadosArray({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"}, FPRetornoWS);
    ExigirResposta({"retConsStatServ"});
    TRetConsStatServ ret("");
    ret.Leitor.Arquivo = FPRetWS;
    ret.LerXml();
    Fversao = ret.versao;
    FtpAmb = ret.tpAmb;
    FverAplic = ret.verAplic;
    FcStat = ret.cStat;
    FxMotivo = ret.xMotivo;
    FcUF = ret.cUF;
    FdhRecbto = ret.dhRecbto;
    if (FPURL.find(HostSVRS) != std::string::npos && ret.dhRecbto != platform::Timestamp{}) {
        const auto agora = AgoraNoFuso(FusoHorario());
        const auto diferenca = std::chrono::duration_cast<std::chrono::minutes>(ret.dhRecbto - agora).count();
        if (std::abs(diferenca) > 50 && !EstaNoHorarioDeVerao(CodigoUFToUF(FcUF), agora))
            FdhRecbto = ret.dhRecbto - std::chrono::hours(1);
    }
    FTMed = ret.tMed;
    FdhRetorno = ret.dhRetorno;
    FxObs = ret.xObs;
    FPMsg = FxMotivo + "\r\n" + FxObs;
    if (FPConfiguracoes.WebServices().AjustaAguardaConsultaRet)
        FPConfiguracoes.WebServices().AguardarConsultaRet = static_cast<std::uint32_t>(FTMed) * 1000u;
    return FcStat == 107;
}

std::string TNFeStatusServico::MontarMsgLog() {
    return "Versão Layout: " + Fversao + " \r\nAmbiente: " + Ambiente(FtpAmb) + "\r\nVersão Aplicativo: " + FverAplic +
           " \r\nStatus Código: " + std::to_string(FcStat) + "\r\nStatus Descrição: " + FxMotivo +
           "\r\nUF: " + CodigoParaUF(FcUF) + "\r\nRecebimento: " + DataHoraParaLog(FdhRecbto) +
           "\r\nTempo Médio: " + std::to_string(FTMed) + "\r\nRetorno: " + DataHoraParaLog(FdhRetorno) +
           "\r\nObservação: " + FxObs + "\r\n";
}

std::string TNFeStatusServico::MontarMsgErro(const std::exception&) {
    return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace nfe
