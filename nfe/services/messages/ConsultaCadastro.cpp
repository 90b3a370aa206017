#include "nfe/services/messages/ConsultaCadastro.h"
#include "nfe/services/core/RetornoSefaz.h"

#include "foundation/CamposFixos.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using T = TpcnTipoCampo;

// Zero-filled on the left, a longer one whole; an absent one stays empty.
std::string Preencher(const std::string& valor, int largura) {
    const std::string t = platform::text::trim(valor);
    return t.empty() ? t : quenzo::NMinimo(t, largura);
}

}  // namespace

bool TConsCad::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo("ConsCad xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\"");
    Gerador.wGrupo("infCons");
    Gerador.wCampo(T::tcStr, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
    Gerador.wCampo(T::tcStr, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
    if (!IE.empty()) Gerador.wCampo(T::tcStr, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
    else if (!CNPJ.empty()) Gerador.wCampoCNPJCPF("GP07", "GP07", CNPJ);
    else if (!CPF.empty()) Gerador.wCampoCNPJCPF("GP08", "GP08", CPF);
    Gerador.wGrupo("/infCons");
    Gerador.wGrupo("/ConsCad");
    return Gerador.ListaDeAlertas.empty();
}

bool TRetConsCad::LerXML() {
    try {
        TLeitor& l = Leitor;
        if (!RespostaBemFormada(l)) return false;
        l.Grupo = l.Arquivo.str();
        versao = l.rAtributo("versao");
        if (l.rExtrai(1, "infCons").empty()) return false;
        auto str = [&](const char* t) { return l.rCampo(T::tcStr, t).AsString(); };
        auto inteiro = [&](const char* t) { return l.rCampo(T::tcInt, t).AsInteger(); };
        // The version stands on the root, above the infCons group the head is read from.
        const TCabecalhoRetorno cab = LerCabecalhoRetorno(l, "infCons");
        CNPJ = Preencher(str("CNPJ"), 14);
        CPF = Preencher(str("CPF"), 11);
        verAplic = cab.verAplic;
        cStat = cab.cStat;
        xMotivo = cab.xMotivo;
        UF = str("UF");
        IE = str("IE");
        dhCons = l.rCampo(T::tcDatHor, "dhCons").AsDateTime();
        cUF = cab.cUF;
        InfCad.clear();
        for (int i = 1; !l.rExtrai(2, "infCad", "", i).empty(); ++i) {
            TInfCadCollectionItem c;
            CNPJ = Preencher(str("CNPJ"), 14);
            CPF = Preencher(str("CPF"), 11);
            c.CNPJ = CNPJ;
            c.CPF = CPF;
            c.IE = str("IE");
            c.UF = str("UF");
            c.cSit = inteiro("cSit");
            c.indCredNFe = inteiro("indCredNFe");
            c.indCredCTe = inteiro("indCredCTe");
            c.xNome = str("xNome");
            c.xFant = str("xFant");
            c.xRegApur = str("xRegApur");
            c.CNAE = inteiro("CNAE");
            c.dIniAtiv = l.rCampo(T::tcDat, "dIniAtiv").AsDateTime();
            c.dUltSit = l.rCampo(T::tcDat, "dUltSit").AsDateTime();
            c.dBaixa = l.rCampo(T::tcDat, "dBaixa").AsDateTime();
            c.IEUnica = str("IEUnica");
            c.IEAtual = str("IEAtual");
            c.xLgr = str("xLgr");
            c.nro = str("nro");
            c.xCpl = str("xCpl");
            c.xBairro = str("xBairro");
            c.cMun = inteiro("cMun");
            c.xMun = str("xMun");
            c.CEP = inteiro("CEP");
            InfCad.push_back(std::move(c));
        }
        if (InfCad.empty()) InfCad.emplace_back();
        return true;
    } catch (const std::exception&) { return false; }
}

void TNFeConsultaCadastro::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stNFeCadastro;
    FPLayout = TLayOut::LayNfeCadastro;
    FPArqEnv = "ped-cad";
    FPArqResp = "cad";
    FverAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    Fversao.clear();
    FdhCons = kDataVazia;
    FcUF = FPConfiguracoes.WebServices().UFCodigo();
    FRetConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::SetIE(const std::string& v) {
    FIE = v;
    if (!v.empty()) FCNPJ.clear(), FCPF.clear();
}
void TNFeConsultaCadastro::SetCNPJ(const std::string& v) {
    FCNPJ = v;
    if (!v.empty()) FIE.clear(), FCPF.clear();
}
void TNFeConsultaCadastro::SetCPF(const std::string& v) {
    FCPF = v;
    if (!v.empty()) FIE.clear(), FCNPJ.clear();
}

bool TNFeConsultaCadastro::EhMT() const { return !AntesDe400() && platform::text::upper(UF) == "MT"; }

void TNFeConsultaCadastro::PrepararServico() {
    TNFeWebService::PrepararServico();
    FCorpoAnterior = FPBodyElement;
    if (EhMT()) FPBodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
    TNFeWebService::EncerrarServico();
    if (!FCorpoAnterior.empty()) FPBodyElement = FCorpoAnterior;
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
    if (AntesDe400()) {
        FPServico = PrefixoWsdl() + "CadConsultaCadastro2";
        FPSoapAction = FPServico;
    } else {
        if (FPServico.empty()) FPServico = PrefixoWsdl() + "CadConsultaCadastro4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/consultaCadastro";
    }
}

void TNFeConsultaCadastro::DefinirURL() {
    if (UF.empty()) UF = FPConfiguracoes.WebServices().UF();
    bool ok = false;
    DefinirURLDoServico(StrToModeloDF(ok, std::to_string(FPConfiguracoesNFe.Geral().ModeloDFCodigo())), UF,
                        FPConfiguracoes.WebServices().Ambiente(), FPLayout,
                        VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF));
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
    TConsCad c;
    c.UF = UF;
    c.IE = FIE;
    c.CNPJ = FCNPJ;
    c.CPF = FCPF;
    c.Versao = "2.00";
    CopiarOpcoesGerador(c.Gerador.Opcoes);
    c.GerarXML();
    FPDadosMsg = c.Gerador.ArquivoFormatoXML;
    if (EhMT()) FPDadosMsg = "<nfeDadosMsg>" + FPDadosMsg + "</nfeDadosMsg>";
}

std::string TNFeConsultaCadastro::MontarUFSoap() { return "<cUF>" + std::to_string(UFToCodigo(UF)) + "</cUF>"; }

bool TNFeConsultaCadastro::TratarResposta() {
    FPRetWS = SeparaDadosArray(
        {"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result", "CadConsultaCadastro2Result"},
        FPRetornoWS);
    ExigirResposta({"retConsCad"});
    FRetConsCad->Leitor.Arquivo = FPRetWS;
    FRetConsCad->LerXML();
    const auto& r = *FRetConsCad;
    Fversao = r.versao;
    FverAplic = r.verAplic;
    FcStat = r.cStat;
    FxMotivo = r.xMotivo;
    FdhCons = r.dhCons;
    FcUF = r.cUF;
    FPMsg = FxMotivo;
    return FcStat == 111 || FcStat == 112;
}

std::string TNFeConsultaCadastro::MontarMsgLog() {
    const auto& r = *FRetConsCad;
    return "Versão Layout: " + r.versao + " \r\nVersão Aplicativo: " + r.verAplic +
           " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo +
           " \r\nUF: " + CodigoParaUF(r.cUF) + " \r\nConsulta: " + DataHoraParaLog(r.dhCons) + " \r\n";
}

}  // namespace nfe
