#include "nfe/services/messages/NFeEnvEvento.h"

#include "nfe/model/NFeW.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

using E = TpcnTpEvento;

// The schema kind of an event's detail, or schErro for kinds without one.
TSchemaNFe EsquemaDoEvento(E t) {
    switch (t) {
        case E::teCCe: return TSchemaNFe::schEnvCCe;
        case E::teCancelamento: return TSchemaNFe::schcancNFe;
        case E::teManifDestConfirmacao: return TSchemaNFe::schManifDestConfirmacao;
        case E::teManifDestCiencia: return TSchemaNFe::schManifDestCiencia;
        case E::teManifDestDesconhecimento: return TSchemaNFe::schManifDestDesconhecimento;
        case E::teManifDestOperNaoRealizada: return TSchemaNFe::schManifDestOperNaoRealizada;
        case E::teEPECNFe: return TSchemaNFe::schEnvEPEC;
        case E::tePedProrrog1: return TSchemaNFe::schPedProrrog1;
        case E::tePedProrrog2: return TSchemaNFe::schPedProrrog2;
        case E::teCanPedProrrog1: return TSchemaNFe::schCanPedProrrog1;
        case E::teCanPedProrrog2: return TSchemaNFe::schCanPedProrrog2;
        case E::teCancSubst: return TSchemaNFe::schCancSubst;
        case E::teComprEntregaNFe: return TSchemaNFe::schCompEntrega;
        case E::teCancComprEntregaNFe: return TSchemaNFe::schCancCompEntrega;
        case E::teAtorInteressadoNFe: return TSchemaNFe::schAtorInteressadoNFe;
        default: return TSchemaNFe::schErro;
    }
}

// The item-th element of that name in the text, tags included; empty when there is none.
std::string Elemento(const std::string& texto, const std::string& nome, int item) {
    TLeitor l;
    l.Arquivo = texto;
    return l.rExtrai(1, nome, "", item);
}

}  // namespace

TNFeEnvEvento::TNFeEnvEvento(TVuziNFe& AOwner, TEventoNFe& AEvento) : TNFeWebService(AOwner), FEvento(AEvento) {
    TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stNFeEvento;
    FPLayout = TLayOut::LayNFeEvento;
    FPArqEnv = "ped-eve";
    FPArqResp = "eve";
    FcStat = 0;
    FxMotivo.clear();
    FCNPJ.clear();
    FTpAmb = FPConfiguracoes.WebServices().Ambiente();
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL() {
    FPLayout = TLayOut::LayNFeEvento;
    const double versao = VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF);
    if (FEvento.Count() == 0) {
        LevantarErro("ERRO: Nenhum Evento adicionado ao Lote");
        return;
    }
    const TInfEvento& primeiro = FEvento[0].InfEvento;
    FCNPJ = primeiro.CNPJ;
    FTpAmb = primeiro.tpAmb;
    FIE = primeiro.detEvento.IE;
    const TpcnModeloDF modelo = ModeloDFDaChave(primeiro.chNFe);
    std::string uf = SessaoDoEstado(ExtrairUFChaveAcesso(primeiro.chNFe));
    const E t = primeiro.tpEvento;
    if (t == E::teEPECNFe && FPConfiguracoes.WebServices().UFCodigo() == 35 &&
        FPConfiguracoesNFe.Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        FPLayout = TLayOut::LayNFCeEPEC;
    } else if (!(t == E::teCCe || t == E::teCancelamento || t == E::tePedProrrog1 || t == E::tePedProrrog2 ||
                 t == E::teCanPedProrrog1 || t == E::teCanPedProrrog2 || t == E::teCancSubst)) {
        FPLayout = TLayOut::LayNFeEventoAN;
        uf = "AN";
    }
    DefinirURLDoServico(modelo, uf, FTpAmb, FPLayout, versao);
}

void TNFeEnvEvento::DefinirServicoEAction() {
    if (AntesDe400()) {
        FPServico = PrefixoWsdl() + "RecepcaoEvento";
        FPSoapAction = FPServico;
    } else {
        if (FPServico.empty()) FPServico = PrefixoWsdl() + "NFeRecepcaoEvento4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/nfeRecepcaoEvento";
    }
}

void TNFeEnvEvento::DefinirDadosMsg() {
    TEventoNFe copia;
    copia.idLote = idLote;
    TSchemaNFe esquema = TSchemaNFe::schErro;
    for (const auto& origem : FEvento.Evento) {
        const TInfEvento& o = origem->InfEvento;
        TInfEvento& ev = copia.New().InfEvento;
        ev.tpAmb = FTpAmb;
        ev.CNPJ = o.CNPJ;
        ev.SetcOrgao(o.cOrgao());
        ev.chNFe = o.chNFe;
        ev.dhEvento = o.dhEvento;
        ev.tpEvento = o.tpEvento;
        ev.nSeqEvento = o.nSeqEvento;
        ev.versaoEvento = o.versaoEvento;
        // The detail groups carry only what the kind writes; copying the whole group is the same.
        ev.detEvento = o.detEvento;
        if (const TSchemaNFe s = EsquemaDoEvento(o.tpEvento); s != TSchemaNFe::schErro) esquema = s;
    }
    copia.Versao = FPVersaoServico;
    CopiarOpcoesGerador(copia.Gerador.Opcoes);
    copia.FusoHorario = FusoHorario();
    if (esquema == TSchemaNFe::schAtorInteressadoNFe) copia.Gerador.Opcoes.RetirarAcentos = false;
    copia.GerarXML();
    const std::string& xml = copia.Gerador.ArquivoFormatoXML;
    const auto inicioEventos = xml.find("<evento ");
    const std::string cabecalho = xml.substr(0, inicioEventos);
    std::string eventos = inicioEventos == std::string::npos ? std::string() : xml.substr(inicioEventos);
    const auto fimLote = eventos.rfind("</envEvento>");
    if (fimLote != std::string::npos) eventos.erase(fimLote);
    std::string assinados;
    for (std::size_t fim; (fim = eventos.find("</evento>")) != std::string::npos;) {
        AssinarDadosMsg(eventos.substr(0, fim + 9), "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
        assinados += FPDadosMsg;
        eventos.erase(0, fim + 9);
    }
    const auto decl = assinados.find("?>");
    FPDadosMsg = decl != std::string::npos
                     ? assinados.substr(0, decl + 2) + cabecalho + assinados.substr(decl + 2) + "</envEvento>"
                     : cabecalho + assinados + "</envEvento>";
    FPMsg.clear();
    const double versao = FPDFeOwner.TextoParaVersaoSchema(FPVersaoServico);
    const std::string arquivoLote = FPNFeOwner.GerarNomeArqSchema(FPLayout, versao);
    std::string msg;
    const bool loteValido = FPDFeOwner.SSL().Validar(FPDadosMsg, arquivoLote, msg);
    if (loteValido && esquema != TSchemaNFe::schErro) {
        const std::string arquivoEvento = FPNFeOwner.GerarNomeArqSchemaEvento(esquema, versao);
        for (int i = 1;; ++i) {
            const std::string evento = Elemento(xml, "evento", i);
            if (evento.empty()) break;
            const std::string det = Elemento(evento, "detEvento", 1);
            const auto a = det.find('>');
            const auto b = det.rfind("</detEvento>");
            const std::string conteudo =
                a != std::string::npos && b != std::string::npos ? det.substr(a + 1, b - a - 1) : "";
            const std::string detalhe = "<detEvento versao=\"" + FPVersaoServico + "\" xmlns=\"" +
                                        FPDFeOwner.GetNameSpaceURI() + "\">" + conteudo + "</detEvento>";
            if (!FPDFeOwner.SSL().Validar(detalhe, arquivoEvento, msg)) {
                FPMsg = msg;
                throw VADUvIDaDuziduzov("Falha na validação dos dados do Evento: " + FPMsg);
            }
        }
        for (int i = 0; i < FEvento.Count(); ++i) FEvento[i].InfEvento.id = copia[i].InfEvento.id;
        return;
    }
    FPMsg = msg;
    if (esquema == TSchemaNFe::schErro && FPMsg.empty()) FPMsg = "Schema do Evento não foi definido";
    throw VADUvIDaDuziduzov("Falha na validação da Mensagem do Evento: " + FPMsg);
}

bool TNFeEnvEvento::TratarResposta() {
    FEvento.idLote = idLote;
    FPRetWS = SeparaDadosArray({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"}, FPRetornoWS);
    ExigirResposta({"retEnvEvento", "retEvento"});
    FEventoRetorno->Leitor.Arquivo = FPRetWS;
    FEventoRetorno->LerXml();
    FcStat = FEventoRetorno->cStat;
    FxMotivo = FEventoRetorno->xMotivo;
    FPMsg = FxMotivo;
    FTpAmb = FEventoRetorno->tpAmb;
    if (FcStat != 128) return false;
    const std::string ns = FPDFeOwner.GetNameSpaceURI();
    auto& respostas = FEventoRetorno->retEvento;
    for (int i = 0; i < FEvento.Count(); ++i) {
        auto& evento = FEvento[i];
        for (std::size_t j = 0; j < respostas.size(); ++j) {
            auto& r = respostas[j].RetInfEvento;
            if (r.chNFe != evento.InfEvento.chNFe) continue;
            auto& ret = evento.RetInfEvento;
            ret.tpAmb = r.tpAmb;
            ret.nProt = r.nProt;
            ret.dhRegEvento = r.dhRegEvento;
            ret.cStat = r.cStat;
            ret.xMotivo = r.xMotivo;
            std::string texto;
            if (r.cStat == 135 || r.cStat == 136 || r.cStat == 155) {
                const std::string v = FPNFeOwner.LerVersaoDeParams(TLayOut::LayNFeEvento);
                texto = "<procEventoNFe versao=\"" + v + "\" xmlns=\"" + ns + "\"><evento versao=\"" + v + "\">" +
                        Elemento(FPDadosMsg, "infEvento", i + 1) +
                        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">" +
                        Elemento(FPDadosMsg, "SignedInfo", i + 1) + Elemento(FPDadosMsg, "SignatureValue", i + 1) +
                        Elemento(FPDadosMsg, "KeyInfo", i + 1) + "</Signature></evento><retEvento versao=\"" + v +
                        "\">" + Elemento(FPRetWS, "infEvento", static_cast<int>(j) + 1) +
                        "</retEvento></procEventoNFe>";
                auto& arquivos = FPConfiguracoesNFe.Arquivos();
                if (arquivos.Salvar) {
                    const std::string nome = SomenteDigitos(evento.InfEvento.id) + "-procEventoNFe.xml";
                    const std::string pasta = PathWithDelim(arquivos.GetPathEvento(
                        FEvento[0].InfEvento.tpEvento, evento.InfEvento.CNPJ, evento.InfEvento.detEvento.IE));
                    FPDFeOwner.Gravar(nome, texto, pasta, true);
                    r.NomeArquivo = pasta + nome;
                    ret.NomeArquivo = pasta + nome;
                }
                if (ExtrairDeclaracaoXML(texto).empty()) texto = std::string(kDeclaracaoUTF8) + texto;
            }
            r.XML = texto;
            ret.XML = texto;
            break;
        }
    }
    return true;
}

std::string TNFeEnvEvento::MontarMsgLog() {
    const auto& r = *FEventoRetorno;
    std::string m = "Versão Layout: " + r.versao + " \r\nAmbiente: " + Ambiente(r.tpAmb) +
                    " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
                    " \r\nStatus Descrição: " + r.xMotivo + " \r\n";
    if (!r.retEvento.empty())
        m += "Recebimento: " + DataHoraParaLog(r.retEvento.front().RetInfEvento.dhRegEvento) + " \r\n";
    return m;
}

}  // namespace nfe
