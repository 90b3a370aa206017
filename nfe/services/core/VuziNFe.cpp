/*
 * Drives NF-e and NFC-e operations: it signs, validates and sends notes, queries them, sends
 * events such as cancellations and correction letters, and builds schema names, contingency keys
 * and QR Code addresses. An operation fills a request object held by FWebServices from its
 * arguments, the configuration, the loaded notes (FNotasFiscais) or the event list (FEventoNFe),
 * then runs it. Cancellation and correction letters both rebuild FEventoNFe and end in
 * EnviarEvento, which fills in what an event lacks before sending. Failures go through
 * GerarException, which returns normally when the log handler takes the line, so several methods
 * test the same condition again after it. Printing and PDFs go to a linked report that this class
 * does not own and that reads events and voided number ranges back through Eventos and
 * Inutilizacao.
 */
#include "nfe/services/core/VuziNFe.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "foundation/CamposFixos.h"
#include "nfe/model/NFeModel.h"
#include "nfe/model/NFeW.h"
#include "nfe/model/TimeZoneConf.h"
#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/DFeWebService.h"
#include "nfe/services/messages/EventoNFe.h"
#include "nfe/services/messages/NFeEnvEvento.h"
#include "nfe/services/nfe/NotasFiscais.h"
#include "nfe/services/nfe/WebServices.h"
#include "platform/core/Text.h"

namespace nfe {

namespace {

// Two digits per byte, high half first: byte 0xAB gives "AB", or "ab" when minusculas is set. The
// loop variable is unsigned because a negative char would index outside the digit table.
std::string Hexa(const std::string& bytes, bool minusculas) {
    const char* d = minusculas ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : bytes) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

// Always two decimals, so 1234.5 becomes "1234.50" and zero becomes "0.00". The QR Code hash
// covers this exact text, so changing the format changes the hash.
std::string DuasCasas(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

// The factory makes the base class own a TConfiguracoesNFe instead of its default configuration.
// The base is complete before this body runs, so SSL() is usable here, and GetNameSpaceURI already
// resolves to this class's version.
TVuziNFe::TVuziNFe() : TVuziDFe([](TVuziDFe* eu) { return std::make_unique<TConfiguracoesNFe>(eu); }) {
    SSL().NameSpaceURI = GetNameSpaceURI();
    FNotasFiscais = std::make_unique<TNotasFiscais>(*this);
    FEventoNFe = std::make_unique<TEventoNFe>();
    FCartaCorrecao = std::make_unique<TCartaCorrecao>();
    FWebServices = std::make_unique<TWebServices>(*this);
}

TVuziNFe::~TVuziNFe() {
    // The report is told first, while the notes, events and services it may read through this
    // component still exist. It is not deleted here, since FDANFE is a plain link.
    if (FDANFE) FDANFE->ComponenteRemovido(this);
    FNotasFiscais.reset();
    FEventoNFe.reset();
    FWebServices.reset();
}

// Setting the current status again does nothing, so OnStatusChange fires on real changes only. The
// field is stored before the handler runs, which lets the handler read the new status from the
// component.
void TVuziNFe::SetStatus(TStatusVUZiNFe stNewStatus) {
    if (stNewStatus == FStatus) return;
    FStatus = stNewStatus;
    if (OnStatusChange) OnStatusChange(*this);
}

// An unknown service name gives an empty string rather than an error. GerarNomeArqSchema relies on
// that to return an empty path without searching the schema folder.
std::string TVuziNFe::NomeServicoToNomeSchema(const std::string& NomeServico) {
    bool ok = false;
    const TLayOut layout = ServicoToLayOut(ok, NomeServico);
    return ok ? SchemaNFeToStr(LayOutToSchema(layout)) : std::string();
}

// The configured model's prefix is the first part of the key used in the web-service address
// table, and it also ends the EPEC schema name, so a wrong model setting affects both.
std::string TVuziNFe::GetNomeModeloDFe() { return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF()); }

std::string TVuziNFe::GetNameSpaceURI() { return std::string(kNamespaceNFe); }

bool TVuziNFe::CstatConfirmada(int v) { return v == 100 || v == 110 || v == 150; }
// Builds on CstatConfirmada: 100, 110 and 150 are both confirmed and processed, while 301, 302 and
// 303 are processed without being confirmed. A code added to the confirmed list therefore counts
// here too.
bool TVuziNFe::CstatProcessado(int v) { return CstatConfirmada(v) || v == 301 || v == 302 || v == 303; }
bool TVuziNFe::CstatCancelada(int v) { return v == 101 || v == 135 || v == 151 || v == 155; }

bool TVuziNFe::EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo) const {
    // For NFC-e in layout 3.10 the answer depends on the state: false for code 13, true for the
    // others. NFC-e in 4.00 falls through to the next line, which is true for 3.10 and 4.00
    // whatever the state.
    if (AModelo == TpcnModeloDF::moNFCe && AVersao == TpcnVersaoDF::ve310) return AUFCodigo != 13;
    return AVersao == TpcnVersaoDF::ve310 || AVersao == TpcnVersaoDF::ve400;
}

// Recognises the document by the first matching group name in the text, tested in a fixed order,
// so a text that contains infNFe is a note whatever else it holds. Text with none of the names is
// also treated as a note.
TSchemaNFe TVuziNFe::IdentificaSchema(const std::string& AXML) const {
    if (AXML.find("<infNFe") != std::string::npos) return TSchemaNFe::schNfe;
    if (AXML.find("<infCanc") != std::string::npos) return TSchemaNFe::schcancNFe;
    if (AXML.find("<infInut") != std::string::npos) return TSchemaNFe::schInutNFe;
    if (AXML.find("<infEvento") != std::string::npos) {
        // The 10 used below is the length of the opening tpEvento tag, so the substring starts
        // right after it. If either tag is absent or they are out of order, tipo stays empty and
        // the correction-letter schema is chosen, as it is for any event type not listed.
        const auto i = AXML.find("<tpEvento>");
        const auto f = AXML.find("</tpEvento>");
        std::string tipo;
        if (i != std::string::npos && f != std::string::npos && f > i)
            tipo = platform::text::trim(AXML.substr(i + 10, f - i - 10));
        if (tipo == "110111") return TSchemaNFe::schEnvEventoCancNFe;
        if (tipo == "210200" || tipo == "210210" || tipo == "210220" || tipo == "210240")
            return TSchemaNFe::schEnvConfRecebto;
        if (tipo == "110140") return TSchemaNFe::schEnvEPEC;
        return TSchemaNFe::schEnvCCe;
    }
    return TSchemaNFe::schNfe;
}

// VersaoServico is a copy. LocalizarArquivoSchema replaces it with the version of the file it
// found, and that value is not passed back to the caller, who gets just the path.
std::string TVuziNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) {
    const std::string esquema = NomeServicoToNomeSchema(LayOutToServico(ALayOut));
    if (esquema.empty()) return {};
    return LocalizarArquivoSchema(esquema, VersaoServico);
}

// Unlike GerarNomeArqSchema, this composes the path directly and does not look the file up, so the
// version must be the exact one in the file name. Version 0 means unknown and gives an empty path.
std::string TVuziNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) {
    if (VersaoServico == 0) return {};
    std::string nome = PathWithDelim(Configuracoes().Arquivos().PathSchemas()) + SchemaEventoToStr(ASchemaEventoNFe);
    // The EPEC schema has a separate file per document model, so the model prefix goes between the
    // event name and the version suffix.
    if (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC) nome += GetNomeModeloDFe();
    return nome + "_v" + VersaoSchemaParaTexto(VersaoServico) + ".xsd";
}

// Builds the contingency key by joining fixed-width fields: state (2), emission type, recipient
// document (14), total in cents (14), ICMS flag, ST flag and day of issue (2), followed by a
// modulo 11 digit over all of it. The widths and the order are the format itself, so padding must
// not be dropped.
std::string TVuziNFe::GerarChaveContingencia(const TNFe& FNFe) {
    // The state is the first two digits of the seven-digit municipality code: 3550308 gives "35".
    // Outgoing notes use the recipient's municipality and others the issuer's; a recipient abroad
    // (UF "EX") gives "99" and a document of fourteen zeros.
    std::string cUF;
    if (FNFe.Dest.EnderDest.UF == "EX") cUF = "99";
    else if (FNFe.Ide.tpNF == TpcnTipoNFe::tnSaida) cUF = IntToStrZeros(FNFe.Dest.EnderDest.cMun, 7).substr(0, 2);
    else cUF = IntToStrZeros(FNFe.Emit.EnderEmit.cMun, 7).substr(0, 2);
    const auto tp = FNFe.Ide.tpEmis;
    const std::string tpEmis = (tp == TpcnTipoEmissao::teContingencia || tp == TpcnTipoEmissao::teFSDA ||
                                tp == TpcnTipoEmissao::teSVCAN || tp == TpcnTipoEmissao::teSVCRS)
                                   ? TipoEmissaoToStr(tp)
                                   : "0";
    std::string doc = FNFe.Dest.EnderDest.UF == "EX" ? std::string(14, '0') : SomenteDigitos(FNFe.Dest.CNPJCPF);
    doc = quenzo::NDigitado(doc, 14);
    const auto& tot = FNFe.Total.ICMSTot;
    // Integer division of the fixed-point raw value keeps the amount free of floating-point
    // rounding. A raw value of 1234500 becomes 12345, written as 00000000012345.
    const std::int64_t centavos = tot.vNF.raw() / 100;
    // The tax flags are "1" when the total is not zero and "2" when it is zero. The day is padded,
    // so the 5th is written "05".
    std::string chave = cUF + tpEmis + doc + IntToStrZeros(centavos, 14) + (tot.vICMS.raw() != 0 ? "1" : "2") +
                        (tot.vST.raw() != 0 ? "1" : "2") +
                        IntToStrZeros(platform::dayOf(platform::dateOf(FNFe.Ide.dEmi)), 2);
    return chave + std::to_string(DigitoModulo11(chave));
}

void TVuziNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL, std::string& Servico,
                                  std::string& SoapAction) {
    auto& g = Configuracoes().Geral();
    // The table section is normally the issuer's UF. Under the SVC-AN and SVC-RS contingencies
    // another authoriser answers, so its section replaces the UF and the addresses follow the
    // emission form.
    std::string sessao = Configuracoes().WebServices().UF();
    if (g.FormaEmissao() == TpcnTipoEmissao::teSVCAN) sessao = "SVC-AN";
    else if (g.FormaEmissao() == TpcnTipoEmissao::teSVCRS) sessao = "SVC-RS";
    // Versao goes in as the configured layout version and comes back as the lookup leaves it. The
    // three texts are emptied first so that nothing from an earlier lookup can remain in the
    // caller's variables.
    Versao = VersaoDFToDbl(g.VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TVuziDFe::LerServicoDeParams(GetNomeModeloDFe(), sessao, Configuracoes().WebServices().Ambiente(),
                                 LayOutToServico(LayOutServico), Versao, URL, Servico, SoapAction);
}

std::string TVuziNFe::LerVersaoDeParams(TLayOut LayOutServico) {
    const double v = TVuziDFe::LerVersaoDeParams(
        GetNomeModeloDFe(), Configuracoes().WebServices().UF(), Configuracoes().WebServices().Ambiente(),
        LayOutToServico(LayOutServico), VersaoDFToDbl(Configuracoes().Geral().VersaoDF));
    return VersaoSchemaParaTexto(v);
}

// Ties the QR Code version to the layout. Any layout but 4.00 uses veqr000 whatever is configured;
// layout 4.00 does not accept veqr000 and raises it to veqr100, and otherwise keeps the configured
// version.
TpcnVersaoQrCode TVuziNFe::AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML) {
    if (AVersaoXML != TpcnVersaoDF::ve400) return TpcnVersaoQrCode::veqr000;
    return AVersaoQRCode == TpcnVersaoQrCode::veqr000 ? TpcnVersaoQrCode::veqr100 : AVersaoQRCode;
}

std::string TVuziNFe::GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao) {
    bool ok = false;
    const auto v = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, DblToVersaoDF(ok, Versao));
    return LerURLDeParams("NFCe", CodigoParaUF(CUF), TipoAmbiente, "URL-ConsultaNFCe", VersaoQrCodeToDbl(v));
}

// Builds the address in one of two formats. Version 2.00 joins bare values with bars after p=, and
// earlier versions use named query parameters. Both finish with the token and a SHA-1 hash of the
// parameters, token and CSC; the CSC goes into the hash but not into the address.
std::string TVuziNFe::GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                                   const std::string& Destinatario, platform::Timestamp DataHoraEmissao,
                                   double ValorTotalNF, double ValorTotalICMS, const std::string& DigestValue,
                                   double Versao) {
    bool ok = false;
    const auto v = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, DblToVersaoDF(ok, Versao));
    const std::string uf = CodigoParaUF(CUF);
    const std::string base = LerURLDeParams("NFCe", uf, TipoAmbiente, "URL-QRCode", VersaoQrCodeToDbl(v));
    const std::string chave = SomenteDigitos(AChaveNFe);
    const std::string destinatario = platform::text::trim(Destinatario);
    // These three state codes take the date and digest in lower-case hexadecimal. The choice must
    // be made before the hash, because the hash covers those characters as written; the hash
    // itself is in upper case for every state.
    const bool minusculas = CUF == 35 || CUF == 41 || CUF == 50;
    const std::string dhEmi =
        Hexa(DataHoraToStrXML(DataHoraEmissao) +
                 ObterFusoHorario(Configuracoes().WebServices().TimeZoneConf, uf, DataHoraEmissao),
             minusculas);
    const std::string digest = Hexa(DigestValue, minusculas);
    std::string csc = Configuracoes().Geral().CSC();
    const std::string idCSC = Configuracoes().Geral().IdCSC();
    // The id is turned into a number so that each format can write it its own way: "000001"
    // becomes "1" in version 2.00 and "000001" in earlier ones. An empty id, or one with a
    // character that is not a digit, counts as 0.
    std::int64_t idNumero = 0;
    bool numerico = !idCSC.empty();
    for (char c : idCSC)
        if (!std::isdigit(static_cast<unsigned char>(c))) numerico = false;
    if (numerico) idNumero = std::stoll(idCSC);
    const bool v200 = v == TpcnVersaoQrCode::veqr200;
    const std::string token = v200 ? std::to_string(idNumero) : IntToStrZeros(idNumero, 6);
    // Without a configured CSC, one is derived from the 44-digit key: the eight digits from
    // position 6, the four-digit year, and up to four token digits from position 2. With
    // "11222333" in the key, year 2024 and token "000001", the result is "1122233320240001".
    if (csc.empty() && chave.size() == 44) {
        const std::string ano =
            std::to_string(platform::yearOf(platform::dateOf(DataHoraEmissao))).substr(0, 2) + chave.substr(2, 2);
        csc = chave.substr(6, 8) + ano + (token.size() > 2 ? token.substr(2, 4) : std::string());
    }
    const std::string amb = TipoAmbienteToStr(TipoAmbiente);
    std::string parametros;
    if (!v200) {
        parametros = "chNFe=" + chave + "&nVersao=100&tpAmb=" + amb +
                     (destinatario.empty() ? "" : "&cDest=" + destinatario) + "&dhEmi=" + dhEmi +
                     "&vNF=" + DuasCasas(ValorTotalNF) + "&vICMS=" + DuasCasas(ValorTotalICMS) + "&digVal=" + digest +
                     "&cIdToken=";
    } else {
        parametros = chave + "|2|" + amb + "|";
        // Position 34, counted from zero, holds the emission type in the access key, and 9 is the
        // offline NFC-e contingency. The day, total and digest are added for those notes alone;
        // online notes carry just the key, version and environment before the token.
        if (chave.size() == 44 && chave[34] == '9')
            parametros += IntToStrZeros(platform::dayOf(platform::dateOf(DataHoraEmissao)), 2) + "|" +
                          DuasCasas(ValorTotalNF) + "|" + digest + "|";
    }
    const std::string hash = Hexa(CalcularDigest(parametros + token + csc, TSSLDgst::dgstSHA1), false);
    // The table's address may already contain a query, so the separator is "&" when a question
    // mark is present and "?" otherwise. The 2.00 branch likewise adds "?p=" only when the address
    // lacks it.
    if (!v200)
        return base + (base.find('?') == std::string::npos ? "?" : "&") + parametros + token + "&cHashQRCode=" + hash;
    return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + parametros + token + "|" + hash;
}

bool TVuziNFe::Enviar(std::int64_t ALote, bool Imprimir, bool Sincrono, bool Zipado, bool Assinadas) {
    return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado, Assinadas);
}

// Sends the loaded notes as one batch of 1 to 50. Unless Assinadas is set, the notes are first
// signed and then validated, in that order, so that validation sees the signed XML. With
// Assinadas, both steps are skipped and the caller answers for them.
bool TVuziNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado, bool Assinadas) {
    // Both answers are emptied before any check, so a batch refused below does not leave the
    // previous batch's result looking like its own.
    WebServices().Enviar().Clear();
    WebServices().Retorno().Clear();
    const int n = NotasFiscais().Count();
    if (n <= 0) GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
    if (n > 50)
        GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                       std::to_string(n));
    // Reached with a bad count only when the log handler took the error; without this second test
    // the batch would still go out.
    if (n <= 0 || n > 50) return false;
    bool resultado = false;
    try {
        if (!Assinadas) {
            NotasFiscais().Assinar();
            NotasFiscais().Validar();
        }
        // The component's own exceptions pass through untouched because GerarException has already
        // logged them. Other standard exceptions are sent through it, so callers see one exception
        // type and the log has each failure once.
        resultado = WebServices().Envia(ALote, Sincrono, Zipado);
    } catch (const EVuziDFeException&) { throw; } catch (const std::exception& e) {
        GerarException(e.what());
        return false;
    }
    // Prints each confirmed note individually, whatever the batch result, so the accepted notes of
    // a partly rejected batch still get their DANFE.
    if (Imprimir && FDANFE)
        for (int i = 0; i < NotasFiscais().Count(); ++i)
            if (NotasFiscais()[i].Confirmada()) FDANFE->ImprimirDANFE(&NotasFiscais()[i].NFe());
    return resultado;
}

// Keeps the link consistent on both sides. FDANFE changes before either report is called, so if
// the new report calls back here with itself, the first test ends the exchange instead of
// recursing.
void TVuziNFe::SetDANFE(TVuziDFeDANFeReport* danfe) {
    if (danfe == FDANFE) return;
    TVuziDFeDANFeReport* antigo = FDANFE;
    FDANFE = danfe;
    if (antigo && antigo->VUZiNFe() == this) antigo->SetVUZiNFe(nullptr);
    if (danfe && danfe->VUZiNFe() != this) danfe->SetVUZiNFe(this);
}

namespace {

// Returns normally if the log handler takes the error, which is why the callers test FDANFE again
// before using it.
void ExigirDANFE(TVuziNFe& c, TVuziDFeDANFeReport* d) {
    if (!d) c.GerarException("Componente DANFE não associado.");
}

}  // namespace

void TVuziNFe::ImprimirEvento() {
    ExigirDANFE(*this, FDANFE);
    if (FDANFE) FDANFE->ImprimirEVENTO();
}
void TVuziNFe::ImprimirEventoPDF() {
    ExigirDANFE(*this, FDANFE);
    if (FDANFE) FDANFE->ImprimirEVENTOPDF();
}
void TVuziNFe::ImprimirInutilizacao() {
    ExigirDANFE(*this, FDANFE);
    if (FDANFE) FDANFE->ImprimirINUTILIZACAO();
}
void TVuziNFe::ImprimirInutilizacaoPDF() {
    ExigirDANFE(*this, FDANFE);
    if (FDANFE) FDANFE->ImprimirINUTILIZACAOPDF();
}

std::size_t TVuziNFe::QuantidadeNotas() const { return static_cast<std::size_t>(FNotasFiscais->Count()); }
const TNFe& TVuziNFe::Nota(std::size_t i) const { return (*FNotasFiscais)[static_cast<int>(i)].NFe(); }

// Model 65 is filed as NFCe and every other model as NFe. The issuer and the issue date are passed
// along so that the configuration can use them when it composes the folder.
std::string TVuziNFe::GetPathPDF(const std::string& pasta, const TNFe& nfe) {
    const std::string modelo = nfe.Ide.modelo == 65 ? "NFCe" : "NFe";
    return Configuracoes().Arquivos().GetPath(pasta, modelo, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.dEmi, modelo);
}

// Copies the current events and their answers into a list held by the component. Each call
// rebuilds that list, so a returned pointer and its elements are good only until the next call. No
// events gives nullptr, not an empty list.
const std::vector<TDANFeEvento>* TVuziNFe::Eventos() const {
    auto& lista = const_cast<std::vector<TDANFeEvento>&>(FEventosDANFE);
    lista.clear();
    if (FEventoNFe->Count() == 0) return nullptr;
    for (const auto& item : FEventoNFe->Evento) {
        const TInfEvento& ev = item->InfEvento;
        TDANFeEvento d;
        d.Id = ev.id;
        d.chNFe = ev.chNFe;
        d.cOrgao = ev.cOrgao();
        d.tpAmb = ev.tpAmb;
        d.dhEvento = ev.dhEvento;
        d.TipoEvento = ev.TipoEvento();
        d.DescricaoTipoEvento = TInfEvento::DescricaoTipoEvento(ev.tpEvento);
        d.DescEvento = ev.DescEvento();
        d.nSeqEvento = ev.nSeqEvento;
        d.versaoEvento = ev.versaoEvento;
        d.CartaCorrecao = ev.tpEvento == TpcnTpEvento::teCCe;
        d.xJust = ev.detEvento.xJust;
        d.xCondUso = ev.detEvento.xCondUso();
        d.xCorrecao = ev.detEvento.xCorrecao;
        d.cStat = item->RetInfEvento.cStat;
        d.xMotivo = item->RetInfEvento.xMotivo;
        d.nProt = item->RetInfEvento.nProt;
        d.dhRegEvento = item->RetInfEvento.dhRegEvento;
        lista.push_back(std::move(d));
    }
    return &lista;
}

// An empty ID means there is no request to show and gives nullptr. Otherwise the one stored copy
// is refreshed and returned, so a later call overwrites what an earlier pointer shows.
const TDANFeInutilizacao* TVuziNFe::Inutilizacao() const {
    const auto& i = FWebServices->Inutilizacao();
    if (i.ID.empty()) return nullptr;
    auto& d = const_cast<TDANFeInutilizacao&>(FInutilizacaoDANFE);
    d.Id = i.ID;
    d.CNPJ = i.CNPJ;
    d.nProt = i.Protocolo;
    d.Modelo = i.Modelo;
    d.Serie = i.Serie;
    d.Ano = i.Ano;
    d.nNFIni = i.NumeroInicial;
    d.nNFFin = i.NumeroFinal;
    d.xJust = i.Justificativa();
    d.versao = i.versao;
    d.tpAmb = i.TpAmb;
    d.verAplic = i.verAplic;
    d.cStat = i.cStat;
    d.xMotivo = i.xMotivo;
    d.cUF = i.cUF;
    d.dhRecbto = i.dhRecbto;
    return &d;
}

std::string TVuziNFe::QuebradeLinha() const {
    return const_cast<TVuziNFe*>(this)->Configuracoes().WebServices().QuebradeLinha;
}

bool TVuziNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
    if (NotasFiscais().Count() == 0 && AChave.empty())
        GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    auto& consulta = WebServices().Consulta();
    if (!AChave.empty()) {
        // Querying by an explicit key discards the loaded notes. Callers that still need them must
        // keep their own copy or pass an empty key, which queries each loaded note in turn.
        NotasFiscais().Clear();
        consulta.SetNFeChave(AChave);
        consulta.ExtrairEventos = AExtrairEventos;
        consulta.Executar();
    } else {
        for (int i = 0; i < NotasFiscais().Count(); ++i) {
            consulta.SetNFeChave(NotasFiscais()[i].NumID());
            consulta.ExtrairEventos = AExtrairEventos;
            consulta.Executar();
        }
    }
    return true;
}

// Checks every letter before touching the event list, so a text that raises leaves the events
// already there intact. Lengths are measured after trimming: twelve letters padded with ten blanks
// count as 12 and are refused.
bool TVuziNFe::EnviarCartaCorrecao(std::int64_t idLote) {
    // The layout's range: 15 to 1000 characters from U+0020 to U+00FF, no blank at either end.
    for (const auto& carta : CartaCorrecao().CCe().Evento) {
        const std::string texto = platform::text::trim(carta->InfEvento.detEvento.xCorrecao);
        const std::size_t tamanho = platform::text::length(texto);
        if (tamanho < 15 || tamanho > 1000)
            GerarException("Texto da Carta de Correção deve ter de 15 a 1000 caracteres: " + std::to_string(tamanho));
        for (const char32_t c : platform::text::toCodePoints(texto))
            if (c < 0x20 || c > 0xFF) GerarException("Texto da Carta de Correção com caractere não permitido");
    }
    auto& eventos = EventoNFe();
    // Any events queued earlier are dropped, so the batch holds the letters and nothing else. The
    // text is trimmed again while copying, so what is sent is what was measured, and the event
    // type is set to teCCe regardless of the source.
    eventos.Clear();
    for (const auto& carta : CartaCorrecao().CCe().Evento) {
        const TInfEvento& o = carta->InfEvento;
        TInfEvento& ev = eventos.New().InfEvento;
        ev.id = o.id;
        ev.SetcOrgao(o.cOrgao());
        ev.tpAmb = o.tpAmb;
        ev.CNPJ = o.CNPJ;
        ev.chNFe = o.chNFe;
        ev.dhEvento = o.dhEvento;
        ev.nSeqEvento = o.nSeqEvento;
        ev.versaoEvento = o.versaoEvento;
        ev.detEvento.versao = o.detEvento.versao;
        ev.detEvento.descEvento = o.detEvento.descEvento;
        ev.detEvento.SetxCondUso(o.detEvento.xCondUso());
        ev.detEvento.xCorrecao = platform::text::trim(o.detEvento.xCorrecao);
        ev.tpEvento = TpcnTpEvento::teCCe;
    }
    return EnviarEvento(idLote);
}

void TVuziNFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                           const TEmailDFe& Opcoes) {
    SetStatus(TStatusVUZiNFe::stNFeEmail);
    // The status must return to idle on failure as well, so any exception is caught, the status
    // reset and the same exception passed on.
    try {
        TVuziDFe::EnviarEmail(sPara, sAssunto, sMensagem, Opcoes);
    } catch (...) {
        SetStatus(TStatusVUZiNFe::stIdle);
        throw;
    }
    SetStatus(TStatusVUZiNFe::stIdle);
}

bool TVuziNFe::GravarStream(std::ostream& AStream) {
    auto& eventos = EventoNFe();
    // The XML is generated just when there is none yet; events changed after that are written with
    // the text already generated.
    if (eventos.Gerador.ArquivoFormatoXML.empty()) eventos.GerarXML();
    const std::string& xml = eventos.Gerador.ArquivoFormatoXML;
    // Clearing the error flags comes first because seekp does nothing on a failed stream.
    AStream.clear();
    AStream.seekp(0);
    AStream.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    return true;
}

// Opcoes is taken by value, so the attachment, document and name set here do not reach the
// caller's options. Blind copies given by the caller are dropped before sending.
void TVuziNFe::EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto, const std::string& sMensagem,
                                 TEmailDFe Opcoes) {
    ImprimirEventoPDF();
    if (FDANFE && !FDANFE->ArquivoPDF().empty()) Opcoes.Anexos.push_back(FDANFE->ArquivoPDF());
    // The processed event when SEFAZ registered it (the file the name promises), else the request.
    std::string xml, nome;
    if (EventoNFe().Count() > 0) {
        const auto& primeiro = EventoNFe()[0];
        xml = primeiro.RetInfEvento.XML;
        // The name keeps the digits of the first event's id, without its letters, as in
        // "110111..." followed by the suffix.
        nome = SomenteDigitos(primeiro.InfEvento.id) + "-procEventoNFe.xml";
    }
    if (xml.empty()) {
        std::ostringstream pedido;
        GravarStream(pedido);
        xml = pedido.str();
    }
    // Points at a local string, which is valid because it outlives the EnviarEmail call below. An
    // empty XML sends the message without a document.
    Opcoes.Documento = xml.empty() ? nullptr : &xml;
    Opcoes.NomeArq = nome;
    Opcoes.BCC.clear();
    EnviarEmail(sPara, sAssunto, sMensagem, Opcoes);
}

// Sends 1 to 20 events, completing them from the loaded notes. The environment is always taken
// from the configuration; the sequence, issuer and key are filled only where missing. With no
// notes loaded, events must already carry their issuer, key and protocol.
bool TVuziNFe::EnviarEvento(std::int64_t idLote) {
    auto& eventos = EventoNFe();
    const int n = eventos.Count();
    if (n <= 0) GerarException("ERRO: Nenhum Evento adicionado ao Lote");
    if (n > 20)
        GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                       std::to_string(n));
    if (n <= 0 || n > 20) return false;
    auto& envio = WebServices().EnvEvento();
    envio.idLote = idLote;
    for (auto& item : eventos.Evento) {
        TInfEvento& ev = item->InfEvento;
        if (ev.nSeqEvento == 0) ev.nSeqEvento = 1;
        ev.tpAmb = Configuracoes().WebServices().Ambiente();
        if (NotasFiscais().Count() == 0) continue;
        NotaFiscal* nota = nullptr;
        const std::string chave = SomenteDigitos(ev.chNFe);
        // An event without a key belongs to the first loaded note. One with a key must match a
        // loaded note, so a key for some other note stops the batch before anything is sent.
        if (chave.empty()) {
            nota = &NotasFiscais()[0];
        } else {
            for (int i = 0; i < NotasFiscais().Count() && !nota; ++i)
                if (NotasFiscais()[i].NumID() == chave) nota = &NotasFiscais()[i];
            if (!nota) GerarException("Não existe NFe com a chave [" + ev.chNFe + "] carregada");
            if (!nota) return false;
        }
        if (platform::text::trim(ev.CNPJ).empty()) ev.CNPJ = nota->NFe().Emit.CNPJCPF;
        if (chave.empty()) ev.chNFe = nota->NumID();
        // A cancellation needs the authorisation protocol. It comes from the event itself, then
        // from the loaded note, and only then from a query to the service, so the extra network
        // call is made just when both are empty.
        if (ev.tpEvento == TpcnTpEvento::teCancelamento && ev.detEvento.nProt.empty()) {
            ev.detEvento.nProt = nota->NFe().procNFe.nProt;
            if (ev.detEvento.nProt.empty()) {
                auto& consulta = WebServices().Consulta();
                consulta.SetNFeChave(ev.chNFe);
                if (!consulta.Executar()) GerarException(consulta.Msg());
                ev.detEvento.nProt = consulta.Protocolo();
            }
        }
    }
    const bool ok = envio.Executar();
    if (!ok) GerarException(envio.Msg());
    return ok;
}

// Cancels the loaded notes one at a time, each in its own batch with the same ALote. A failure
// that raises stops the loop, and notes handled before it have already been sent. Afterwards the
// event list holds just the last note's event.
bool TVuziNFe::Cancelamento(const std::string& AJustificativa, std::int64_t ALote) {
    if (NotasFiscais().Count() == 0) GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
    for (int i = 0; i < NotasFiscais().Count(); ++i) {
        const std::string chave = NotasFiscais()[i].NumID();
        const std::string cnpj = NotasFiscais()[i].NFe().Emit.CNPJCPF;
        auto& consulta = WebServices().Consulta();
        consulta.SetNFeChave(chave);
        // The query runs before the event is built because it supplies the current protocol. When
        // it returns one, EnviarEvento finds nProt filled and does not query again.
        if (!consulta.Executar()) GerarException(consulta.Msg());
        EventoNFe().Clear();
        TInfEvento& ev = EventoNFe().New().InfEvento;
        ev.CNPJ = cnpj;
        // The first two digits of the access key are the state code, so a key beginning "3524"
        // gives 35.
        ev.SetcOrgao(std::stoi(chave.substr(0, 2)));
        ev.dhEvento = AgoraNoFuso(Configuracoes().WebServices().TimeZoneConf);
        ev.tpEvento = TpcnTpEvento::teCancelamento;
        ev.chNFe = chave;
        ev.detEvento.nProt = consulta.Protocolo();
        ev.detEvento.xJust = AJustificativa;
        try {
            EnviarEvento(ALote);
        } catch (const std::exception&) {
            // Replaces the general failure text with the service's own reason: the event's when an
            // event answer came back, otherwise the batch's.
            const auto& r = WebServices().EnvEvento().EventoRetorno();
            GerarException(r.retEvento.empty() ? r.xMotivo : r.retEvento.front().RetInfEvento.xMotivo);
        }
    }
    return true;
}

bool TVuziNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                          int ANumInicial, int ANumFinal) {
    // The document model comes from the configuration and not from an argument, so it must be set
    // to the model of the numbers being voided.
    WebServices().Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                            ANumFinal);
    return true;
}

bool TVuziNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                               const std::string& ANSU, const std::string& AchNFe) {
    // The request object is reused between calls, so every field is assigned even when the
    // argument is empty; otherwise an old NSU or key would slip into a new query. False is
    // returned only when the log handler took the failure.
    auto& d = WebServices().DistribuicaoDFe();
    d.cUFAutor = AcUFAutor;
    d.CNPJCPF = ACNPJCPF;
    d.ultNSU = AultNSU;
    d.NSU = ANSU;
    d.chNFe = AchNFe;
    const bool ok = d.Executar();
    if (!ok) GerarException(d.Msg());
    return ok;
}

bool TVuziNFe::AdministrarCSC(const std::string& ARaizCNPJ, TpcnIndOperacao AIndOP, int AIdCSC,
                              const std::string& ACodigoCSC) {
    // Follows the same pattern as DistribuicaoDFe: fill the whole request, run it, and raise the
    // service's message on failure.
    auto& a = WebServices().AdministrarCSCNFCe();
    a.RaizCNPJ = ARaizCNPJ;
    a.indOP = AIndOP;
    a.idCsc = AIdCSC;
    a.codigoCsc = ACodigoCSC;
    const bool ok = a.Executar();
    if (!ok) GerarException(a.Msg());
    return ok;
}

}  // namespace nfe
