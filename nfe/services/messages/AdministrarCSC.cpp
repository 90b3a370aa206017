#include "nfe/services/messages/AdministrarCSC.h"
#include "nfe/services/core/RetornoSefaz.h"

#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"

namespace nfe {

namespace {

using T = TpcnTipoCampo;

}  // namespace

bool TAdmCSCNFCe::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo("admCscNFCe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\"");
    Gerador.wCampo(T::tcStr, "AP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    Gerador.wCampo(T::tcStr, "AP04", "indOp", 1, 1, 1, IndOperacaoToStr(indOP), "Indicador de Operação");
    Gerador.wCampo(T::tcStr, "AP05", "raizCNPJ", 8, 8, 1, raizCNPJ, "Raiz do CNPJ");
    if (indOP == TpcnIndOperacao::ioRevogaCSC) {
        Gerador.wGrupo("dadosCsc");
        Gerador.wCampo(T::tcStr, "AP07", "idCsc", 6, 6, 1, IntToStrZeros(idCsc, 6), "Identificador do CSC");
        Gerador.wCampo(T::tcStr, "AP08", "codigoCsc", 16, 16, 1, codigoCsc, "Código do CSC");
        Gerador.wGrupo("/dadosCsc");
    }
    Gerador.wGrupo("/admCscNFCe");
    return Gerador.ListaDeAlertas.empty();
}

std::string TAdmCSCNFCe::ObterNomeArquivo() const {
    return CarimboDeTempo(AgoraNoFuso(ObterTimeZoneConf())) + "-ped-csc.xml";
}

bool TRetAdmCSCNFCe::LerXml() {
    try {
        if (!RespostaBemFormada(Leitor)) return false;
        Leitor.Grupo = Leitor.Arquivo.str();
        if (Leitor.rExtrai(1, "retAdmCscNFCe").empty()) return false;
        bool ok = false;
        const TCabecalhoRetorno c = LerCabecalhoRetorno(Leitor, "retAdmCscNFCe");
        versao = c.versao;
        tpAmb = c.tpAmb;
        indOP = StrToIndOperacao(ok, Leitor.rCampo(T::tcStr, "indOp").AsString());
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        dadosCsc.clear();
        for (int i = 1; !Leitor.rExtrai(2, "dadosCsc", "", i).empty(); ++i)
            dadosCsc.push_back(
                {Leitor.rCampo(T::tcInt, "idCsc").AsInteger(), Leitor.rCampo(T::tcStr, "codigoCsc").AsString()});
        if (dadosCsc.empty()) dadosCsc.emplace_back();
        return true;
    } catch (const std::exception&) { return false; }
}

void TAdministrarCSCNFCe::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stAdmCSCNFCe;
    FPLayout = TLayOut::LayAdministrarCSCNFCe;
    FPArqEnv.clear();  // no trace files for this service
    FPArqResp.clear();
    FRet = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
    FPServico = PrefixoWsdl() + "CscNFCe";
    FPSoapAction = FPServico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
    TAdmCSCNFCe a;
    a.tpAmb = FPConfiguracoes.WebServices().Ambiente();
    a.raizCNPJ = RaizCNPJ;
    a.indOP = indOP;
    a.idCsc = idCsc;
    a.codigoCsc = codigoCsc;
    a.Versao = FPVersaoServico;
    CopiarOpcoesGerador(a.Gerador.Opcoes);
    a.GerarXML();
    FPDadosMsg = a.Gerador.ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta() {
    FPRetWS = SeparaDadosArray({"cscNFCeResult", "nfeResultMsg"}, FPRetornoWS);
    ExigirResposta({"retAdmCscNFCe"});
    FRet->Leitor.Arquivo = FPRetWS;
    FRet->LerXml();
    FPMsg = FRet->xMotivo;
    return FRet->cStat >= 150 && FRet->cStat <= 153;
}

std::string TAdministrarCSCNFCe::MontarMsgLog() {
    return "Versão Layout: " + FRet->versao + " \r\nAmbiente: " + Ambiente(FRet->tpAmb) +
           " \r\nStatus Código: " + std::to_string(FRet->cStat) + " \r\nStatus Descrição: " + FRet->xMotivo + " \r\n";
}

std::string TAdministrarCSCNFCe::MontarMsgErro(const std::exception&) {
    return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace nfe
