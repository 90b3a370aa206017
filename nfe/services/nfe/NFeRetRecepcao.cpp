/*
 * Asks for the result of a batch by its receipt number. A shared base builds the request and
 * copies the reply into the fields, and two classes use it differently. One waits, repeats the
 * query while the batch is in process, and then attaches each protocol to its note and saves it.
 * The other asks once and leaves the notes alone, so its caller reads the protocols from the
 * parsed reply.
 */
#include <chrono>
#include <thread>

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/nfe/NFeServicos.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Text.h"

namespace nfe {

// ---- Shared by both receipt queries ----------------------------------------------------------

TNFeConsultaRecibo::TNFeConsultaRecibo(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais), FNFeRetorno(std::make_unique<TRetConsReciDFe>("NFe")) {}

std::string TNFeConsultaRecibo::Recibo() const { return platform::text::trim(FRecibo); }

void TNFeConsultaRecibo::PrepararServico() {
    // DefinirURL and DefinirServicoEAction both use this version, so it has to be set before they
    // run.
    FVersaoDF = VersaoDasNotas(FNotasFiscais);
    TNFeWebService::PrepararServico();
    // As with sending, only layouts before 4.00 have a header element.
    FPHeaderElement = FVersaoDF == TpcnVersaoDF::ve400 ? std::string() : FOldHeaderElement;
}

void TNFeConsultaRecibo::DefinirURL() {
    DefinirURLDasNotas(FNotasFiscais, FVersaoDF, TLayOut::LayNfeRetAutorizacao, TLayOut::LayNfeRetRecepcao, FTpAmb);
}

void TNFeConsultaRecibo::DefinirServicoEAction() {
    const std::string w = PrefixoWsdl();
    // Clear starts with the older layout. While it still applies, its service name is used
    // whatever the version says.
    if (FPLayout == TLayOut::LayNfeRetRecepcao) {
        FPServico = w + "NfeRetRecepcao2";
        FPSoapAction = FPServico;
    } else if (FVersaoDF != TpcnVersaoDF::ve400) {
        FPServico = w + "NfeRetAutorizacao";
        FPSoapAction = FPServico;
    } else {
        // Keeps a service or action that is already filled; only empty ones get the 4.00 default.
        if (FPServico.empty()) FPServico = w + "NFeRetAutorizacao4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/nfeRetAutorizacaoLote";
    }
}

void TNFeConsultaRecibo::DefinirDadosMsg() {
    TConsReciDFe cons(FPVersaoServico, "xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"", "NFe");
    cons.tpAmb = FTpAmb;
    // The trimmed receipt is sent, so blanks around the number given to SetRecibo do no harm.
    cons.nRec = Recibo();
    CopiarOpcoesGerador(cons.Gerador.Opcoes);
    cons.GerarXML();
    FPDadosMsg = cons.Gerador.ArquivoFormatoXML;
}

// Leaves the receipt number and the parsed reply alone. Each derived Clear replaces the reply
// itself, because TNFeRetRecepcao still needs the old one to find the notes it has to reset.
void TNFeConsultaRecibo::LimparResposta(TStatusVUZiNFe status) {
    TNFeWebService::Clear();
    FPStatus = status;
    FPLayout = TLayOut::LayNfeRetRecepcao;
    FPArqEnv = "ped-rec";
    FPArqResp = "pro-rec";
    FverAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    Fversao.clear();
    FxMsg.clear();
    FcMsg = 0;
    FTpAmb = FPConfiguracoes.WebServices().Ambiente();
    FcUF = FPConfiguracoes.WebServices().UFCodigo();
}

void TNFeConsultaRecibo::LerResposta() {
    FPRetWS = SeparaDadosArray(
        {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"},
        FPRetornoWS);
    ExigirResposta({"retConsReciNFe"});
    // Each query reads into the same reply object, so after several polls it is the latest answer
    // that ProcessarProtocolos and the log see.
    FNFeRetorno->Leitor.Arquivo = FPRetWS;
    FNFeRetorno->LerXML();
    const auto& r = *FNFeRetorno;
    Fversao = r.versao;
    FTpAmb = r.tpAmb;
    FverAplic = r.verAplic;
    FcStat = r.cStat;
    FxMotivo = r.xMotivo;
    FcUF = r.cUF;
    FcMsg = r.cMsg;
    FxMsg = r.xMsg;
    FPMsg = FxMotivo;
}

// ---- With waiting, polling and the protocols -------------------------------------------------

TNFeRetRecepcao::TNFeRetRecepcao(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais) {
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear() {
    // The old reply must still exist for the loop below, so it is replaced only at the end. In the
    // constructor it has no protocols yet and the loop does nothing.
    LimparResposta(TStatusVUZiNFe::stNFeRetRecepcao);
    // A new poll starts from clean notes: the protocol fields the last answer set are emptied.
    for (const auto& prot : FNFeRetorno->ProtDFe) {
        const std::string chave = SomenteDigitos(prot.chDFe);
        for (int i = 0; i < FNotasFiscais.Count(); ++i) {
            // There is no break after a match, so every loaded note with this key is emptied.
            if (FNotasFiscais[i].NumID() != chave) continue;
            auto& p = FNotasFiscais[i].NFe().procNFe;
            p.verAplic.clear();
            p.chNFe.clear();
            p.nProt.clear();
            p.digVal.clear();
            p.xMotivo.clear();
            p.xMsg.clear();
            p.dhRecbto = kDataVazia;
            p.cStat = 0;
            p.cMsg = 0;
        }
    }
    FNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
}

bool TNFeRetRecepcao::TratarResposta() {
    LerResposta();
    // True here means that the batch is still in process, not that the query succeeded. Executar
    // uses it to decide on another poll.
    return FcStat == 105;
}

bool TNFeRetRecepcao::Executar() {
    // The destructor sets the component back to idle on every way out, including an exception
    // thrown by a query or by a digest check.
    struct TVoltarAoRepouso {
        TVuziNFe& c;
        ~TVoltarAoRepouso() { c.SetStatus(TStatusVUZiNFe::stIdle); }
    } repouso{FPNFeOwner};
    FPNFeOwner.SetStatus(TStatusVUZiNFe::stNFeRetRecepcao);
    auto& ws = FPConfiguracoes.WebServices();
    // Gives the authority time to process the batch before the first query.
    std::this_thread::sleep_for(std::chrono::milliseconds(ws.AguardarConsultaRet));
    const auto intervalo =
        std::chrono::milliseconds(ws.IntervaloTentativas() <= 1000 ? 1000 : ws.IntervaloTentativas());
    // The qualified call runs the base class's single query; an unqualified one would call this
    // method again without end.
    bool emProcessamento = TNFeWebService::Executar();
    // Tentativas counts the repeats, not the first query: with 5 there are at most six queries and
    // five waits between them.
    for (int repeticoes = 0; emProcessamento && repeticoes < ws.Tentativas(); ++repeticoes) {
        std::this_thread::sleep_for(intervalo);
        emProcessamento = TNFeWebService::Executar();
    }
    FPNFeOwner.SetStatus(TStatusVUZiNFe::stIdle);
    // Only a processed batch has protocols to distribute. If the attempts ran out at 105, or the
    // authority answered otherwise, the result is false and FxMotivo gives the reason.
    return FcStat == 104 ? ProcessarProtocolos() : false;
}

bool TNFeRetRecepcao::ProcessarProtocolos() {
    const auto& protocolos = FNFeRetorno->ProtDFe;
    // The first protocol's reason replaces the batch's. FPMsg may be replaced again below by the
    // list of unconfirmed notes.
    if (!protocolos.empty()) {
        FPMsg = protocolos.front().xMotivo;
        FxMotivo = protocolos.front().xMotivo;
    }
    for (const auto& prot : protocolos) {
        const std::string chave = SomenteDigitos(prot.chDFe);
        for (int i = 0; i < FNotasFiscais.Count(); ++i) {
            NotaFiscal& nota = FNotasFiscais[i];
            if (nota.NumID() != chave) continue;
            // Throws on the first mismatch, before this note is changed. Notes handled earlier in
            // the loop keep their protocols and files.
            if (FPConfiguracoes.Geral().ValidarDigest && !prot.digVal.empty() &&
                prot.digVal != nota.NFe().signature.DigestValue)
                throw VADUvIDaDuziduzov("DigestValue do documento " + nota.NumID() + " não confere.");
            auto& p = nota.NFe().procNFe;
            p.tpAmb = prot.tpAmb;
            p.verAplic = prot.verAplic;
            p.chNFe = prot.chDFe;
            p.dhRecbto = prot.dhRecbto;
            p.nProt = prot.nProt;
            p.digVal = prot.digVal;
            p.cStat = prot.cStat;
            p.xMotivo = prot.xMotivo;
            p.cMsg = prot.cMSg;
            p.xMsg = prot.xMsg;
            // A rejected note gets the status and reason above, but no protocol is attached and no
            // file is saved.
            if (TVuziNFe::CstatProcessado(prot.cStat)) {
                TGeradorOpcoes opcoes;
                CopiarOpcoesGerador(opcoes);
                nota.AnexarProtocolo(nota.XMLAssinado(), prot.XMLprotDFe, FPVersaoServico, opcoes);
                nota.SalvarDocumentoProtocolado();
            }
            break;
        }
    }
    bool algumaConfirmada = false, algumaPendente = false;
    std::string pendentes;
    // Goes through all loaded notes, so one for which the reply had no protocol is listed as
    // pending too.
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais[i];
        if (nota.Confirmada()) {
            algumaConfirmada = true;
        } else {
            algumaPendente = true;
            // One line per note: number 15 with status 204 gives 15->204- followed by its message.
            pendentes +=
                std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.cStat()) + "-" + nota.Msg() + "\r\n";
        }
    }
    if (algumaPendente) FPMsg = "Nota(s) não confirmadas:\r\n" + pendentes;
    if (!protocolos.empty()) {
        FChaveNFe = protocolos.front().chDFe;
        FProtocolo = protocolos.front().nProt;
        // From here on FcStat is the first note's status and no longer the batch's 104, so it must
        // not change before Executar has tested it. The log still shows the batch's status, as it
        // reads the reply object.
        FcStat = protocolos.front().cStat;
    }
    // A batch with both confirmed and unconfirmed notes returns true, so the caller finds the
    // others only in FPMsg.
    return algumaConfirmada;
}

std::string TNFeRetRecepcao::MontarMsgLog() {
    const auto& r = *FNFeRetorno;
    return "Versão Layout: " + r.versao + " \r\nAmbiente: " + Ambiente(r.tpAmb) +
           " \r\nVersão Aplicativo: " + r.verAplic + " \r\nRecibo: " + r.nRec +
           " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo +
           " \r\nUF: " + CodigoParaUF(r.cUF) + " \r\ncMsg: " + std::to_string(r.cMsg) + " \r\nxMsg: " + r.xMsg +
           " \r\n";
}

std::string TNFeRetRecepcao::PrefixoArquivo() { return Recibo(); }

// Restores the SSL type and header element. It does not set the component to idle, which is left
// to Executar once the polling has ended.
void TNFeRetRecepcao::EncerrarServico() {
    FPDFeOwner.SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
}

// ---- The bare query --------------------------------------------------------------------------

TNFeRecibo::TNFeRecibo(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais) : TNFeConsultaRecibo(AOwner, ANotasFiscais) {
    TNFeRecibo::Clear();
}

// Unlike TNFeRetRecepcao, this does not reset any note, since this query never writes to them.
void TNFeRecibo::Clear() {
    LimparResposta(TStatusVUZiNFe::stNFeRecibo);
    FNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
}

// Here true means that the batch has been processed. A batch still in process (105) gives false
// and is not asked for again; the caller has to repeat the query.
bool TNFeRecibo::TratarResposta() {
    LerResposta();
    return FcStat == 104;
}

std::string TNFeRecibo::MontarMsgLog() {
    const auto& r = *FNFeRetorno;
    return "Versão Layout: " + r.versao + " \r\nAmbiente: " + Ambiente(r.tpAmb) +
           " \r\nVersão Aplicativo: " + r.verAplic + " \r\nRecibo: " + r.nRec +
           " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo +
           " \r\nUF: " + CodigoParaUF(r.cUF) + " \r\n";
}

}  // namespace nfe
