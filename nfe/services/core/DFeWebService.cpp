/*
 * Carries one SOAP request from preparation to interpreted reply, with Executar fixing the order
 * of the virtual steps. The steps pass data through members: the message in FPDadosMsg is wrapped
 * into FPEnvelopeSoap, the raw answer lands in FPRetornoWS, and the message extracted from it
 * belongs in FPRetWS. The base versions of the service-specific steps only raise an error, so a
 * descendant must supply address, service, message and interpretation. Static helpers cut an
 * element out of a reply by scanning text, without building a tree.
 */
#include "nfe/services/core/DFeWebService.h"

#include "nfe/services/core/RetornoSefaz.h"

#include <date/tz.h>

#include "foundation/xml/TextoXML.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/RetornoSefaz.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

// DataHoraParaLog takes this value-initialised moment to mean that no date was set.
constexpr platform::Timestamp kZero{};

// A prefix of trace file names comes from outside values (batch numbers, receipts, keys): only
// letters, digits, "-" and "_" reach the file name.
std::string NomeSeguro(const std::string& texto) {
    // Works byte by byte, so the length is kept: "12/3.a" becomes "12_3_a". The unsigned char
    // matters because std::isalnum is undefined for negative values, which bytes of accented
    // letters can be.
    std::string r;
    for (unsigned char c : texto) r += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    return r;
}

}  // namespace

// The result is the zone's wall clock stored as a Timestamp, not a UTC instant: at 12:00 UTC in a
// zone three hours behind, it holds 09:00. Compare it only with values kept in the same way.
platform::Timestamp AgoraNoFuso(const TTimeZoneConf& conf) {
    using namespace std::chrono;
    try {
        const auto local = date::locate_zone(conf.Zona())->to_local(system_clock::now());
        return platform::Timestamp(duration_cast<microseconds>(local.time_since_epoch()));
    } catch (const std::exception&) {
        // An unknown zone name makes locate_zone throw; the call then goes on with UTC instead of
        // failing.
        return platform::Timestamp(duration_cast<microseconds>(system_clock::now().time_since_epoch()));
    }
}

std::string CarimboDeTempo(platform::Timestamp quando) {
    // Keeps just the digits, so 2024-03-05T14:07:09 becomes 20240305140709.
    std::string r;
    for (char c : platform::formatDateTimeISO(quando))
        if (std::isdigit(static_cast<unsigned char>(c))) r += c;
    // Fourteen digits end at the seconds; digits of a fraction or offset after them are dropped.
    return r.substr(0, 14);
}

std::string DataHoraParaLog(platform::Timestamp t) {
    // Two values count as no date: the zero Timestamp and 1899-12-30, which is day zero of
    // Delphi's TDateTime.
    if (t == kZero || t == platform::makeTimestamp(1899, 12, 30)) return {};
    return platform::formatDateTimeBR(t);
}

TDFeWebService::TDFeWebService(TVuziDFe& AOwner)
    : FPDFeOwner(AOwner),
      FPConfiguracoes(AOwner.Configuracoes()),
      FPSoapEnvelopeAtributtes(
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"") {
    // Virtual dispatch does not reach a descendant during construction, so the qualified call says
    // plainly that only this class's Clear runs here.
    TDFeWebService::Clear();
}

// Resets the message, the replies and the text of the last call. Address, service, action and
// envelope stay until the later steps overwrite them.
void TDFeWebService::Clear() {
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
}

void TDFeWebService::RegistrarLog(const std::string& Msg, bool /*Exibir*/) {
    // A server shows no message box: the line goes to the log only.
    if (Msg.empty()) return;
    bool tratado = false;
    FPDFeOwner.FazerLog(Msg, tratado);
}

// With an empty Msg the exception's own text becomes the message. GerarException may return
// instead of raising, so code after a call to this method must still leave a usable state.
void TDFeWebService::LevantarErro(const std::string& Msg, const std::exception* E) {
    if (Msg.empty() && E) FPDFeOwner.GerarException(E->what());
    else FPDFeOwner.GerarException(Msg, E);
}

// Clears first, then checks each value right after the step that sets it, so a missing setting is
// reported with the class name before a message is built or sent.
void TDFeWebService::PrepararServico() {
    Clear();
    DefinirURL();
    if (FPURL.empty()) LevantarErro("URL não definida para: " + NomeClasse());
    DefinirServicoEAction();
    if (FPServico.empty()) LevantarErro("Servico não definido para: " + NomeClasse());
    if (FPSoapAction.empty()) LevantarErro("SoapAction não definido para: " + NomeClasse());
    // "*" marks a service that takes no action: it passes the empty check above and is then sent
    // as an empty string.
    if (FPSoapAction == "*") FPSoapAction.clear();
}

// Both fields are emptied before the error, so if the error is taken by a handler, the checks in
// PrepararServico still find them unset.
void TDFeWebService::DefinirServicoEAction() {
    FPServico.clear();
    FPSoapAction.clear();
    LevantarErro("DefinirServicoEAction não implementado para: " + NomeClasse());
}

void TDFeWebService::DefinirURL() { LevantarErro("DefinirURL não implementado para: " + NomeClasse()); }

void TDFeWebService::DefinirDadosMsg() {
    FPDadosMsg.clear();
    LevantarErro("DefinirDadosMsg não implementado para: " + NomeClasse());
}

// Parts are joined as plain text with no escaping, so FPDadosMsg must already be well-formed XML
// content. The prefix in FPSoapVersion must be the one declared in FPSoapEnvelopeAtributtes;
// changing one alone leaves the envelope with an undeclared prefix.
void TDFeWebService::MontarEnvelope() {
    const std::string& s = FPSoapVersion;
    std::string e = "<" + s + ":Envelope " + FPSoapEnvelopeAtributtes + ">";
    // An empty FPHeaderElement drops the whole header, and MontarCabecalho is then not called, so
    // such a service needs no GerarVersaoDadosSoap.
    if (!FPHeaderElement.empty())
        e += "<" + s + ":Header><" + FPHeaderElement + " xmlns=\"" + FPServico + "\">" + MontarCabecalho() + "</" +
             FPHeaderElement + "></" + s + ":Header>";
    e += "<" + s + ":Body><" + FPBodyElement + " xmlns=\"" + FPServico + "\">" + FPDadosMsg + "</" + FPBodyElement +
         "></" + s + ":Body>";
    e += "</" + s + ":Envelope>";
    FPEnvelopeSoap = std::move(e);
}

// The bare message and the full envelope have separate switches. An empty FPArqEnv turns both off.
void TDFeWebService::GravarEnvio() {
    if (FPArqEnv.empty()) return;
    // Taken once so that both files share a prefix: with FPArqEnv "env" they end in "-env.xml" and
    // "-env-soap.xml". The default prefix is a time stamp, so the reply files may carry a later
    // one.
    const std::string p = NomeSeguro(PrefixoArquivo());
    if (FPConfiguracoes.Geral().Salvar)
        FPDFeOwner.Gravar(p + "-" + FPArqEnv + ".xml", FPDadosMsg, {}, ContemAssinatura(FPDadosMsg));
    if (FPConfiguracoes.WebServices().Salvar)
        FPDFeOwner.Gravar(p + "-" + FPArqEnv + "-soap.xml", FPEnvelopeSoap, {}, ContemAssinatura(FPEnvelopeSoap));
}

// Also runs after a failed call, when either reply text may be empty or hold only what arrived
// before the failure.
void TDFeWebService::GravarResposta() {
    if (FPArqResp.empty()) return;
    const std::string p = NomeSeguro(PrefixoArquivo());
    if (FPConfiguracoes.Geral().Salvar) FPDFeOwner.Gravar(p + "-" + FPArqResp + ".xml", FPRetWS, {}, true);
    if (FPConfiguracoes.WebServices().Salvar)
        FPDFeOwner.Gravar(p + "-" + FPArqResp + "-soap.xml", FPRetornoWS, {}, true);
}

// Fills FPRetornoWS only. FPRetWS stays empty until TratarResposta extracts the message from the
// raw reply.
void TDFeWebService::TransmitirEnvelope() {
    FPRetWS.clear();
    FPRetornoWS.clear();
    auto& cert = FPConfiguracoes.Certificados();
    auto& ssl = FPDFeOwner.SSL();
    // The certificate is asked for its expiry only when one is configured by serial number, data
    // or file and the check is switched on; calls without a certificate skip it.
    if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
        cert.VerificarValidade) {
        const auto venc = ssl.CertDataVenc();
        if (AgoraNoFuso(FusoHorario()) > venc)
            throw EVuziDFeException("Data de Validade do Certificado já expirou: " +
                                    platform::formatDateBR(platform::dateOf(venc)));
    }
    // Works on a copy, so FPEnvelopeSoap keeps the text that GravarEnvio saved. A signed envelope
    // is not converted, because changing characters inside the signed part would make its digest
    // fail. An empty MIME type counts as XML.
    std::string envelope = FPEnvelopeSoap;
    if ((FPMimeType.empty() || platform::text::lower(FPMimeType).find("xml") != std::string::npos) &&
        !envelope.empty() && !ContemAssinatura(envelope))
        envelope = ConverteXMLtoUTF8(envelope);
    bool retentar = false;
    do {
        // Reset on each pass, so the error handler has to ask for every new attempt; the number of
        // attempts is up to it.
        retentar = false;
        bool tratado = false;
        FPRetWS.clear();
        FPRetornoWS.clear();
        int codigoHttp = 0, codigoInterno = 0;
        try {
            if (FPDFeOwner.OnTransmit) {
                // A transmit handler replaces the SSL component altogether and reports failure
                // through codigoInterno. It receives neither the authorization header nor
                // FPValidateReturnCode.
                FPDFeOwner.OnTransmit(envelope, FPURL, FPSoapAction, FPMimeType, FPRetornoWS, codigoHttp,
                                      codigoInterno);
                if (codigoInterno != 0) throw EVuziDFeException("Erro ao Transmitir");
            } else {
                try {
                    FPRetornoWS = ssl.Enviar(envelope, FPURL, FPSoapAction, FPMimeType, FPAuthorizationHeader,
                                             FPValidateReturnCode);
                } catch (...) {
                    // The codes are read before the exception leaves, since OnTransmitError below
                    // receives these local variables and would otherwise see zeros.
                    codigoHttp = ssl.HTTPResultCode();
                    codigoInterno = ssl.InternalErrorCode();
                    throw;
                }
                codigoHttp = ssl.HTTPResultCode();
                codigoInterno = ssl.InternalErrorCode();
            }
        } catch (const std::exception&) {
            if (!FPDFeOwner.OnTransmitError) throw;
            // The handler picks one of three outcomes: retentar sends again and wins over tratado,
            // tratado alone continues without a reply, and neither lets the exception go on to
            // Executar.
            FPDFeOwner.OnTransmitError(codigoHttp, codigoInterno, FPURL, envelope, FPSoapAction, retentar, tratado);
            if (!retentar && !tratado) throw;
            if (!retentar) FPRetornoWS.clear();  // handled: go on with an empty reply
        }
    } while (retentar);
}

bool TDFeWebService::TratarResposta() {
    LevantarErro("TratarResposta não implementado para: " + NomeClasse());
    return false;
}

namespace {

// The local name of the text's first element, past a declaration, comments and blanks.
std::string_view ElementoRaiz(std::string_view xml) {
    // Each declaration or comment opening is stepped over by one character so that the next search
    // finds a later bracket. A root written as ns2:retorno with attributes gives "retorno"; text
    // without an element gives an empty view.
    std::size_t p = 0;
    while ((p = xml.find('<', p)) != std::string_view::npos && p + 1 < xml.size() &&
           (xml[p + 1] == '?' || xml[p + 1] == '!'))
        ++p;
    if (p == std::string_view::npos) return {};
    const std::size_t fim = xml.find_first_of(" \t\r\n/>", p + 1);
    std::string_view nome = xml.substr(p + 1, fim == std::string_view::npos ? std::string_view::npos : fim - p - 1);
    if (const auto dois = nome.find(':'); dois != std::string_view::npos) nome.remove_prefix(dois + 1);
    return nome;
}

// The service's own name, the last segment of its namespace.
std::string_view NomeServico(std::string_view servico) {
    // A namespace ending in "/wsdl/Servico" gives "Servico"; one without a slash is returned
    // whole.
    const auto barra = servico.rfind('/');
    return barra == std::string_view::npos ? servico : servico.substr(barra + 1);
}

}  // namespace

// Meant to run after FPRetWS has been extracted. It throws directly; called from TratarResposta,
// its exception is caught in Executar and goes through LevantarErro there.
void TDFeWebService::ExigirResposta(std::initializer_list<std::string_view> raizes) {
    if (FPRetWS.empty()) {
        std::string m = "Erro ao obter resposta do webservice " + std::string(NomeServico(FPServico)) + ".";
        if (!FPRetornoWS.empty()) m += "\r\n" + FPRetornoWS.substr(0, 500);
        throw EVuziDFeException(m);
    }
    // A reply cut short or garbled proves nothing: no status is read from it.
    if (const std::string falha = FalhaXml(FPRetWS); !falha.empty())
        throw EVuziDFeException("Resposta do webservice inválida: " + falha);
    if (raizes.size() == 0) return;
    const std::string_view veio = ElementoRaiz(FPRetWS);
    for (const std::string_view r : raizes)
        if (veio == r) return;
    // Only the first accepted root is named in the message, so callers list the principal one
    // first.
    throw EVuziDFeException("Resposta do webservice " + std::string(NomeServico(FPServico)) + " não é " +
                            std::string(*raizes.begin()) + ": veio " + (veio.empty() ? "um texto" : std::string(veio)) +
                            "\r\n" + FPRetWS.substr(0, 300));
}

std::string TDFeWebService::PrefixoWsdl() { return FPDFeOwner.GetNameSpaceURI() + "/wsdl/"; }

void TDFeWebService::AssinarDadosMsg(const std::string& AXML, const std::string& docElement,
                                     const std::string& infElement, const std::string& MsgErro,
                                     const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                     const std::string& IdSignature) {
    try {
        // Assigned only when signing returns, so a failure leaves the earlier FPDadosMsg in place.
        FPDadosMsg =
            FPDFeOwner.SSL().Assinar(AXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
    } catch (const std::exception& e) { LevantarErro(MsgErro + (MsgErro.empty() ? "" : "\r\n") + e.what()); }
}

std::string TDFeWebService::MontarCabecalho() { return MontarUFSoap() + GerarVersaoDadosSoap(); }

std::string TDFeWebService::GerarVersaoDadosSoap() {
    LevantarErro("GerarVersaoDadosSoap não implementado para: " + NomeClasse());
    return {};
}

std::string TDFeWebService::MontarUFSoap() {
    return "<cUF>" + std::to_string(FPConfiguracoes.WebServices().UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::PrefixoArquivo() { return CarimboDeTempo(AgoraNoFuso(FusoHorario())); }

void TDFeWebService::CopiarOpcoesGerador(TGeradorOpcoes& Opcoes) const {
    const auto& g = FPConfiguracoes.Geral();
    Opcoes.FormatoAlerta = g.FormatoAlerta();
    Opcoes.RetirarAcentos = g.RetirarAcentos;
    Opcoes.RetirarEspacos = g.RetirarEspacos;
    Opcoes.IdentarXML = g.IdentarXML;
    Opcoes.QuebraLinha = FPConfiguracoes.WebServices().QuebradeLinha;
}

// Preparation stands outside the try, so its failure does not reach EncerrarServico; from the
// message step onwards, every exit does. Errors while building or saving the request leave as they
// are, while those of transmission and interpretation go through LevantarErro.
bool TDFeWebService::Executar() {
    RegistrarLog("Inicio " + NomeClasse());
    PrepararServico();
    bool resultado = false;
    try {
        DefinirDadosMsg();
        if (UsaIntegrador()) PrepararIntegrador();
        MontarEnvelope();
        GravarEnvio();
        try {
            try {
                TransmitirEnvelope();
                resultado = TratarResposta();
            } catch (...) {
                // The log line and the reply are written before the exception moves on, so a
                // failed call leaves the same trace as a good one.
                RegistrarLog(MontarMsgLog(), true);
                GravarResposta();
                throw;
            }
            RegistrarLog(MontarMsgLog(), true);
            GravarResposta();
        } catch (const std::exception& e) {
            resultado = false;
            // The base MontarMsgErro returns an empty text, which makes LevantarErro use the
            // exception's own message. If it returns without raising, Executar ends normally with
            // false.
            LevantarErro(MontarMsgErro(e), &e);
        }
    } catch (...) {
        EncerrarServico();
        throw;
    }
    EncerrarServico();
    return resultado;
}

// ---- Reading SOAP replies --------------------------------------------------------------------

std::string TDFeWebService::SeparaDados(const std::string& Texto, const std::string& Elemento) {
    // A hit counts only as a whole name: searching "ret", the text "retorno" fails fimOk and
    // "xret" fails inicioOk, and the scan goes on after it.
    std::size_t pos = 0;
    while ((pos = Texto.find(Elemento, pos)) != std::string::npos) {
        const std::size_t fimNome = pos + Elemento.size();
        const bool inicioOk = pos > 0 && (Texto[pos - 1] == '<' || Texto[pos - 1] == ':');
        const bool fimOk =
            fimNome < Texto.size() && (Texto[fimNome] == '>' || Texto[fimNome] == ' ' || Texto[fimNome] == '/' ||
                                       Texto[fimNome] == '\t' || Texto[fimNome] == '\r' || Texto[fimNome] == '\n');
        // Walks back to the opening bracket to learn the prefix and to tell an opening tag from a
        // closing one, which is skipped.
        std::size_t abre = pos;
        while (abre > 0 && Texto[abre] != '<') --abre;
        if (inicioOk && fimOk && Texto[abre] == '<' && (abre + 1 >= Texto.size() || Texto[abre + 1] != '/')) {
            const auto fimTag = Texto.find('>', fimNome);
            if (fimTag == std::string::npos) return {};
            if (Texto[fimTag - 1] == '/') return {};  // empty element
            // For ns2:retorno this holds "ns2:", so the closing tag is looked for with the same
            // prefix.
            const std::string prefixo = Texto.substr(abre + 1, pos - abre - 1);
            const auto fecha = Texto.find("</" + prefixo + Elemento, fimTag);
            if (fecha == std::string::npos) return {};
            return Texto.substr(fimTag + 1, fecha - fimTag - 1);
        }
        pos = fimNome;
    }
    return {};
}

std::string TDFeWebService::SeparaDadosArray(const std::vector<std::string>& Elementos, const std::string& Texto) {
    // The order of Elementos is the order of preference; an element that is absent or holds only
    // blanks gives way to the next.
    for (const auto& el : Elementos) {
        std::string r = platform::text::trim(SeparaDados(Texto, el));
        if (r.empty()) continue;
        // Only content that begins with an escaped bracket is decoded. Plain XML keeps its
        // entities, since decoding an escaped ampersand in a value would break it.
        if (r.starts_with("&lt;")) r = DecodificarTextoXML(r);
        return r;
    }
    return {};
}

}  // namespace nfe
