/*
 * Queries the authority for the status of one document by its access key and brings the loaded
 * note with that key up to date. The key picks the model and state for the address, the request
 * carries it, and the reply handler fills the fields, decides which protocol number counts, and
 * then updates the note and the files. Cancellation, events and protocol can come in one reply, so
 * their order of precedence matters. The processed events are also kept as raw text, from which
 * documents of their own are cut. A small generic sender at the end passes on a body prepared by
 * its caller and does not interpret the status in the answer.
 */
#include "nfe/model/NFeW.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/nfe/NFeServicos.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "platform/core/Text.h"

namespace nfe {

TNFeConsulta::TNFeConsulta(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {
    // The qualified name states which Clear runs: during construction a virtual call would not
    // reach an override in a derived class.
    TNFeConsulta::Clear();
}

// The access key and ExtrairEventos are not reset here, so a key set earlier survives a Clear and
// can be queried again.
void TNFeConsulta::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stNFeConsulta;
    FPLayout = TLayOut::LayNfeConsulta;
    FPArqEnv = "ped-sit";
    FPArqResp = "sit";
    FverAplic.clear();
    FcStat = 0;
    FXMotivo.clear();
    FProtocolo.clear();
    FDhRecbto = {};
    Fversao.clear();
    FRetNFeDFe.clear();
    FTpAmb = FPConfiguracoes.WebServices().Ambiente();
    FcUF = FPConfiguracoes.WebServices().UFCodigo();
    // A new object rather than a null pointer, because protNFe() and MontarMsgLog dereference it
    // without a test, even before any reply.
    FprotNFe = std::make_unique<TProcNFe>();
    FretCancNFe = TRetCancNFe();
    FprocEventoNFe.clear();
}

void TNFeConsulta::SetNFeChave(const std::string& v) {
    // Compares with the stored digits. The same key written with separators does not match here,
    // but goes through validation and ends up as the same stored value.
    if (v == FNFeChave) return;
    const std::string digitos = SomenteDigitos(v);
    // Throws before the assignment, so an invalid key leaves the earlier one in place. The message
    // quotes the text as given, not the digits.
    if (!ValidarChaveAcesso(digitos)) throw VADUvIDaDuziduzov("Chave \"" + v + "\" inválida.");
    FNFeChave = digitos;
}

void TNFeConsulta::DefinirURL() {
    FPVersaoServico.clear();
    FPURL.clear();
    // Model and state come from the key and not from the configuration, so a key issued in another
    // state is looked up under that state's section.
    const TpcnModeloDF modelo = ModeloDFDaChave(FNFeChave);
    FcUF = ExtrairUFChaveAcesso(FNFeChave);
    const double versao = VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF);
    // The first loaded note decides the environment, whether or not it is the one with the key.
    // The configured environment applies only when no note is loaded.
    FTpAmb = FNotasFiscais.Count() == 0 ? FPConfiguracoes.WebServices().Ambiente() : FNotasFiscais[0].NFe().Ide.tpAmb;
    DefinirURLDoServico(modelo, SessaoDoEstado(FcUF), FTpAmb, TLayOut::LayNfeConsulta, versao);
}

void TNFeConsulta::DefinirServicoEAction() {
    const std::string w = PrefixoWsdl();
    const auto& g = FPConfiguracoesNFe.Geral();
    if (AntesDe400()) {
        // This one combination uses the name without the 2. The test reads the configured state
        // code, while the address and the cUF element use the state taken from the key.
        if (FPConfiguracoes.WebServices().UFCodigo() == 29 && g.ModeloDF() == TpcnModeloDF::moNFe &&
            g.VersaoDF == TpcnVersaoDF::ve310 && g.FormaEmissao() == TpcnTipoEmissao::teNormal)
            FPServico = w + "NfeConsulta";
        else FPServico = w + "NfeConsulta2";
        FPSoapAction = FPServico;
    } else {
        // From 4.00 on, names that are already filled are kept and only empty ones get the
        // default. The action is built on the service name, so the service has to be settled
        // first.
        if (FPServico.empty()) FPServico = w + "NFeConsultaProtocolo4";
        if (FPSoapAction.empty()) FPSoapAction = FPServico + "/nfeConsultaNF";
    }
}

// Uses the state that DefinirURL took from the key. Before that call, FcUF is still the configured
// state from Clear.
std::string TNFeConsulta::MontarUFSoap() { return "<cUF>" + std::to_string(FcUF) + "</cUF>"; }

// Needs DefinirURL to have run, since the environment is chosen there and the service version is
// emptied there before the address is looked up.
void TNFeConsulta::DefinirDadosMsg() {
    TConsSitNFe cons;
    cons.tpAmb = FTpAmb;
    cons.chNFe = FNFeChave;
    cons.Versao = FPVersaoServico;
    CopiarOpcoesGerador(cons.Gerador.Opcoes);
    cons.GerarXML();
    FPDadosMsg = cons.Gerador.ArquivoFormatoXML;
}

bool TNFeConsulta::TratarResposta() {
    // The result element has a different name depending on the service version, so the possible
    // names are passed together.
    FPRetWS = SeparaDadosArray({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"}, FPRetornoWS);
    ExigirResposta({"retConsSitNFe"});
    TRetConsSitNFe ret;
    ret.Leitor.Arquivo = FPRetWS;
    ret.LerXml();
    Fversao = ret.versao;
    FTpAmb = ret.tpAmb;
    FverAplic = ret.verAplic;
    FcStat = ret.cStat;
    FXMotivo = ret.xMotivo;
    FcUF = ret.cUF;
    FPMsg = FXMotivo;
    // Tells whether a cancellation has already supplied protocol number and date. Without it, the
    // authorisation protocol further down would overwrite them.
    bool cancelamentoDecide = false;
    if (ret.retCancNFe.cStat > 0) {
        FretCancNFe = ret.retCancNFe;
        FProtocolo = ret.retCancNFe.nProt;
        FDhRecbto = ret.retCancNFe.dhRecbto;
        cancelamentoDecide = true;
    }
    *FprotNFe = ret.protNFe;
    if (!ret.procEventoNFe.empty()) {
        FprocEventoNFe = ret.procEventoNFe;
        // Events come after retCancNFe and overwrite its number and date. With several
        // cancellation events in the reply, the last one read wins.
        for (const auto& evento : FprocEventoNFe)
            for (const auto& item : evento.retEvento)
                if (const auto& r = item.RetInfEvento;
                    r.tpEvento == TpcnTpEvento::teCancelamento || r.tpEvento == TpcnTpEvento::teCancSubst) {
                    FProtocolo = r.nProt;
                    FDhRecbto = r.dhRegEvento;
                    FPMsg = r.xMotivo;
                    cancelamentoDecide = true;
                }
    }
    // The authorisation protocol counts only when nothing in the reply spoke of a cancellation.
    // FPMsg then changes from the reply's reason to the protocol's.
    if (!cancelamentoDecide && !FprotNFe->nProt.empty()) {
        FProtocolo = FprotNFe->nProt;
        FDhRecbto = FprotNFe->dhRecbto;
        FPMsg = FprotNFe->xMotivo;
    }
    // Any other status ends here with false. The fields already hold the reply for the caller to
    // read, but no note or file has been touched.
    const bool resultado = TVuziNFe::CstatProcessado(FcStat) || TVuziNFe::CstatCancelada(FcStat);
    if (!resultado) return false;

    std::string eventos;
    {
        // The events are cut out as raw text, from the first one up to the end of the reply's
        // root, so their signed content stays as it arrived. If the closing root tag is not found,
        // everything to the end is taken.
        const auto ini = FPRetWS.find("<procEventoNFe");
        const auto fim = FPRetWS.find("</retConsSitNFe", ini == std::string::npos ? 0 : ini);
        if (ini != std::string::npos)
            eventos = FPRetWS.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
    }
    auto& arquivos = FPConfiguracoesNFe.Arquivos();
    // Without loaded notes there is nothing to update, but the events can still be written to
    // disk.
    if (FNotasFiscais.Count() == 0) {
        if (ExtrairEventos && arquivos.Salvar && !eventos.empty()) SalvarEventos(eventos);
        return true;
    }
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais[i];
        if (nota.NumID() != FNFeChave) continue;
        const bool cancelada = TVuziNFe::CstatCancelada(FcStat);
        const bool atualizarCancelado = FPConfiguracoesNFe.Geral().AtualizarXMLCancelado;
        // Three steps decide on the update. A protocol in the reply turns it on, and a cancelled
        // status with AtualizarXMLCancelado off turns it off. A protocol whose own cStat counts as
        // processed turns it on again, so a cancelled note can still receive its authorisation
        // protocol through the else branch below.
        bool atualizar = !ret.XMLprotNFe.empty();
        if (cancelada && !atualizarCancelado) atualizar = false;
        if (!atualizar && TVuziNFe::CstatProcessado(ret.protNFe.cStat)) atualizar = true;
        const std::string& digestNota = nota.NFe().signature.DigestValue;
        // Checked only when both digests are present. It throws before procNFe changes, so a note
        // whose content differs from the authority's keeps its old protocol data.
        if (FPConfiguracoes.Geral().ValidarDigest && !ret.protNFe.digVal.empty() && !digestNota.empty() &&
            platform::text::upper(ret.protNFe.digVal) != platform::text::upper(digestNota))
            throw VADUvIDaDuziduzov("DigestValue do documento " + nota.NumID() + " não confere.");
        auto& p = nota.NFe().procNFe;
        // With atualizar false, this status is the only thing that changes in the note. Otherwise
        // both branches below set cStat again.
        p.cStat = FcStat;
        if (atualizar) {
            // For a cancelled note the status and reason come from the reply itself, and date and
            // number are those chosen above, so they belong to the cancellation when one supplied
            // them. Digest and version still come from the protocol.
            if (cancelada && atualizarCancelado) {
                p.tpAmb = ret.tpAmb;
                p.verAplic = ret.verAplic;
                p.chNFe = ret.chNfe;
                p.cStat = ret.cStat;
                p.xMotivo = ret.xMotivo;
                p.dhRecbto = FDhRecbto;
                p.nProt = FProtocolo;
                p.digVal = ret.protNFe.digVal;
                p.Versao = ret.protNFe.Versao;
                nota.GerarXML();
            } else {
                p.tpAmb = ret.protNFe.tpAmb;
                p.verAplic = ret.protNFe.verAplic;
                p.chNFe = ret.protNFe.chNFe;
                p.dhRecbto = ret.protNFe.dhRecbto;
                p.nProt = ret.protNFe.nProt;
                p.digVal = ret.protNFe.digVal;
                p.cStat = ret.protNFe.cStat;
                p.xMotivo = ret.protNFe.xMotivo;
                p.Versao = ret.protNFe.Versao;
                p.cMsg = ret.protNFe.cMsg;
                p.xMsg = ret.protNFe.xMsg;
                std::string protocolo = ret.XMLprotNFe;
                // Every single quote becomes a double one, so an attribute received as
                // versao='4.00' is attached as versao="4.00".
                for (auto& c : protocolo)
                    if (c == '\'') c = '"';
                TGeradorOpcoes opcoes;
                CopiarOpcoesGerador(opcoes);
                nota.AnexarProtocolo(nota.XMLOriginal(), protocolo,
                                     ret.protNFe.Versao.empty() ? FPVersaoServico : ret.protNFe.Versao, opcoes);
            }
        }
        // Emptied for the matching note first, so the combined document never keeps events from an
        // earlier query when this reply has none.
        FRetNFeDFe.clear();
        if (!eventos.empty()) {
            const std::string& xml = nota.XMLOriginal();
            std::string interno;
            const auto a = xml.find("<nfeProc");
            const auto b = xml.rfind("</nfeProc>");
            // Takes only what lies inside the nfeProc wrapper, from the end of its opening tag to
            // its last closing tag. If the note's XML has no such wrapper, the procNFe part stays
            // empty.
            if (a != std::string::npos && b != std::string::npos) {
                const auto fimTag = xml.find('>', a);
                interno = xml.substr(fimTag + 1, b - fimTag - 1);
            }
            FRetNFeDFe = std::string(kDeclaracaoUTF8) + "<NFeDFe><procNFe versao=\"" + Fversao + "\">" + interno +
                         "</procNFe><procEventoNFe versao=\"" + Fversao + "\">" + eventos + "</procEventoNFe></NFeDFe>";
        }
        // With a note loaded, files are written only if the note was updated, and this includes
        // the events. The folder follows the issue date when EmissaoPathNFe is set, otherwise an
        // empty timestamp is passed.
        if (arquivos.Salvar && atualizar) {
            const auto& nfe = nota.NFe();
            const std::string pasta =
                PathWithDelim(arquivos.GetPathNFe(arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : platform::Timestamp{},
                                                  nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo));
            if (!FRetNFeDFe.empty()) FPDFeOwner.Gravar(FNFeChave + "-NFeDFe.xml", FRetNFeDFe, pasta, true);
            nota.SalvarDocumentoProtocolado(false);
            if (ExtrairEventos && !eventos.empty()) SalvarEventos(eventos);
        }
        break;
    }
    // Also reached when none of the loaded notes has the key: the query itself succeeded.
    return true;
}

// A processed event of the reply as a document of its own: the element as it came, with the
// portal's namespace it inherited from the reply's root; its own version stays.
std::string TNFeConsulta::Avulso(const std::string& elemento) const {
    constexpr std::string_view raiz = "<procEventoNFe";
    // The opening tag is examined alone, because elements inside the event have versao and xmlns
    // attributes of their own that would hide one absent from the root.
    const std::string abertura = elemento.substr(0, elemento.find('>'));
    std::string texto = elemento;
    // Both insertions go right after the element name, so the element must start with that tag.
    // When both are needed, xmlns is inserted second and ends up before versao.
    if (abertura.find("versao=") == std::string::npos) texto.insert(raiz.size(), " versao=\"" + Fversao + "\"");
    if (abertura.find("xmlns=") == std::string::npos)
        texto.insert(raiz.size(), " xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"");
    return std::string(kDeclaracaoUTF8) + texto;
}

// Stricter than the choice in TratarResposta: only teCancelamento with status 135 or 155 counts,
// and the first match wins. It reads the events stored from the last reply that had any.
std::string TNFeConsulta::ProcEventoCancelamento() const {
    for (const auto& evento : FprocEventoNFe)
        for (const auto& item : evento.retEvento)
            if (const auto& r = item.RetInfEvento;
                r.tpEvento == TpcnTpEvento::teCancelamento && (r.cStat == 135 || r.cStat == 155) && !evento.XML.empty())
                return Avulso(evento.XML);
    return {};
}

// Cuts the text into single events and writes one file for each. An event without its closing tag
// ends the loop, and those before it have already been saved.
void TNFeConsulta::SalvarEventos(const std::string& eventos) {
    std::size_t pos = 0;
    while (true) {
        const auto ini = eventos.find("<procEventoNFe", pos);
        if (ini == std::string::npos) break;
        const auto fim = eventos.find("</procEventoNFe>", ini);
        if (fim == std::string::npos) break;
        // 16 is the length of the closing tag, which belongs to the document. The search then
        // resumes right behind it.
        const std::string texto = Avulso(eventos.substr(ini, fim + 16 - ini));
        pos = fim + 16;
        std::string id;
        const auto p = texto.find("Id=");
        // Skips six characters, namely Id=, the quote and the letters ID. The next 52 are the
        // event type (6), the access key (44) and the sequence number (2). Without an Id, a time
        // stamp names the file.
        if (p != std::string::npos && p + 6 < texto.size()) id = texto.substr(p + 6, 52);
        else id = CarimboDeTempo(AgoraNoFuso(FusoHorario()));
        TLeitor l;
        l.Grupo = texto;
        bool ok = false;
        // Type and CNPJ or CPF are read from the event itself, so each event goes to the folder
        // for its own kind and holder.
        const TpcnTpEvento tipo = StrToTpEventoNFe(ok, l.rCampo(TpcnTipoCampo::tcStr, "tpEvento").AsString());
        const std::string cnpj = l.rCampoCNPJCPF();
        const std::string pasta = PathWithDelim(FPConfiguracoesNFe.Arquivos().GetPathEvento(tipo, cnpj));
        FPDFeOwner.Gravar(id + "-procEventoNFe.xml", texto, pasta, true);
    }
}

std::string TNFeConsulta::MontarMsgLog() {
    return "Versão Layout: " + Fversao + " \r\nIdentificador: " + FNFeChave + " \r\nAmbiente: " + Ambiente(FTpAmb) +
           " \r\nVersão Aplicativo: " + FverAplic + " \r\nStatus Código: " + std::to_string(FcStat) +
           " \r\nStatus Descrição: " + FXMotivo + " \r\nUF: " + CodigoParaUF(FcUF) + " \r\nChave Acesso: " + FNFeChave +
           " \r\nRecebimento: " + DataHoraParaLog(FDhRecbto) + " \r\nProtocolo: " + FProtocolo +
           " \r\nDigest Value: " + FprotNFe->digVal + " \r\n";
}

std::string TNFeConsulta::PrefixoArquivo() { return platform::text::trim(FNFeChave); }

// ---- Generic sender --------------------------------------------------------------------------

void TNFeEnvioWebService::Clear() {
    TNFeWebService::Clear();
    FPStatus = TStatusVUZiNFe::stEnvioWebService;
    FVersao.clear();
}

void TNFeEnvioWebService::DefinirDadosMsg() {
    TLeitor l;
    l.Grupo = XMLEnvio;
    // The version is read from the caller's body because GerarVersaoDadosSoap has to repeat it in
    // versaoDados. The body itself is sent unchanged.
    FVersao = l.rAtributo("versao");
    FPDadosMsg = XMLEnvio;
}

bool TNFeEnvioWebService::TratarResposta() {
    // The reply's layout is not known here, so the whole SOAP Body is taken and no particular root
    // element is demanded. True says that an answer came, not that the authority accepted the
    // request.
    FPRetWS = SeparaDados(FPRetornoWS, "Body");
    ExigirResposta();
    return true;
}

// The exception's own text is not used; the caller gets the service name and a fixed message.
std::string TNFeEnvioWebService::MontarMsgErro(const std::exception&) {
    return "WebService: " + FPServico + "\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace nfe
