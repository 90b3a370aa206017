/*
 * Builds a bank's request XML, sends it in a SOAP envelope and prepares the reply for the XML
 * reader. GerarRemessa collects the hooks' output from FGerador into FPDadosMsg, which must be
 * ready before Enviar has the bank wrap it in the envelope. ExecutarHTTP picks the transport call
 * by whether FPAuthorization is filled and leaves the status on the reader. On the way back,
 * RetornoDoCorpo proves the reply, cuts it to its body element and lets RetornoEnvio decode it and
 * call the bank's reading. Free functions decode entities and compute digests.
 */
#include "boleto/registration/ws/BoletoWSSOAP.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "boleto/registration/driver/OAuth.h"
#include "foundation/xml/DocumentoXML.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace boleto::registro {

namespace text = platform::text;

// Works in a single pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not a less-than sign. Names are compared with case, since "&Aacute;" and "&aacute;" are
// different letters. An entity outside the table, such as "&nbsp;", is copied unchanged.
std::string DecodificarEntidadesXML(const std::string& s) {
    struct E {
        std::string_view nome, texto;
    };
    // clang-format off
    static constexpr std::array<E, 43> kEntidades{{
        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"},
        {"&#45;", "-"}, {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&eacute;", "é"}, {"&Eacute;", "É"},
        {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"}, {"&Oacute;", "Ó"}, {"&uacute;", "ú"},
        {"&Uacute;", "Ú"}, {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&acirc;", "â"}, {"&Acirc;", "Â"},
        {"&ecirc;", "ê"}, {"&Ecirc;", "Ê"}, {"&ocirc;", "ô"}, {"&Ocirc;", "Ô"}, {"&atilde;", "ã"},
        {"&Atilde;", "Ã"}, {"&otilde;", "õ"}, {"&Otilde;", "Õ"}, {"&ccedil;", "ç"}, {"&Ccedil;", "Ç"},
        {"&uuml;", "ü"}, {"&Uuml;", "Ü"}, {"&egrave;", "è"}, {"&Egrave;", "È"}, {"&igrave;", "ì"},
        {"&ograve;", "ò"}, {"&ugrave;", "ù"}, {"&icirc;", "î"}, {"&ucirc;", "û"}, {"&ntilde;", "ñ"},
        {"&Ntilde;", "Ñ"}, {"&ordm;", "º"},
    }};
    // clang-format on
    std::string r;
    // Enough for the whole result, because each replacement is shorter than its entity: "&ordm;"
    // takes 6 bytes and its UTF-8 letter 2.
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            bool achou = false;
            // Each name ends in a semicolon, so none is the start of another and the table's order
            // does not affect the match.
            for (const E& e : kEntidades)
                if (s.compare(i, e.nome.size(), e.nome) == 0) {
                    r += e.texto;
                    i += e.nome.size();
                    achou = true;
                    break;
                }
            if (achou) continue;
        }
        r += s[i++];
    }
    return r;
}

std::string CalcularDigest(const std::string& texto, TSSLDgst digest, TSSLHashOutput saida) {
    const EVP_MD* md = digest == TSSLDgst::dgstMD5      ? EVP_md5()
                       : digest == TSSLDgst::dgstSHA1   ? EVP_sha1()
                       : digest == TSSLDgst::dgstSHA512 ? EVP_sha512()
                                                        : EVP_sha256();
    // The digest depends on the encoding: "ç" is hashed as the one byte E7, not as the UTF-8 pair
    // C3 A7. Hashing the UTF-8 text would give another value for accented input.
    const std::string dados = text::utf8ToLatin1(texto);
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(dados.data(), dados.size(), h, &n, md, nullptr);
    // n is the real digest length, not the buffer's. SHA-256 gives 32 bytes, which become 64
    // characters in hexadecimal or 44 in Base64.
    const std::string bytes(reinterpret_cast<const char*>(h), n);
    if (saida == TSSLHashOutput::outBase64) return platform::crypto::encodeBase64(bytes);
    if (saida == TSSLHashOutput::outHexa) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string r;
        // High half first, in capitals: the byte 0x3C gives "3" and then "C".
        for (unsigned char c : bytes) r += kHex[c >> 4], r += kHex[c & 15];
        return r;
    }
    return bytes;
}

TBoletoWSSOAP::TBoletoWSSOAP(TBoletoWS& ABoletoWS) : TBoletoWSClass(ABoletoWS) {
    FTipoRegistro = "xml";
    FPSoapVersion = "soapenv";
    FPMimeType = "text/xml";
    FPContentType = "text/xml; charset=utf-8";
    FPSoapAction = OperacaoToStr(TOperacao::tpInclui);
}

// The hook is virtual, and a call from the constructor would reach this class's version instead of
// the bank's. Iniciar must therefore run before an envelope uses the attributes.
void TBoletoWSSOAP::Iniciar() { FPSoapEnvelopeAtributtes = DefinirSoapEnvelopeAtributtes(); }

void TBoletoWSSOAP::DefinirEnvelopeSoap() { NaoImplementado("DefinirEnvelopeSoap"); }
void TBoletoWSSOAP::DefinirURL() { NaoImplementado("DefinirURL"); }
void TBoletoWSSOAP::DefinirServicoEAction() { NaoImplementado("DefinirServicoEAction"); }
void TBoletoWSSOAP::DefinirContentType() {
    if (FPContentType.empty()) FPContentType = "text/xml; charset=utf-8";
}
void TBoletoWSSOAP::DefinirMimeType() {
    if (FPMimeType.empty()) FPMimeType = "text/xml";
}
void TBoletoWSSOAP::DefinirRootElement() { NaoImplementado("RootElement"); }
void TBoletoWSSOAP::DefinirAuthorization() { NaoImplementado("Authorization"); }
void TBoletoWSSOAP::GerarHeader() { NaoImplementado("GerarHeader"); }
void TBoletoWSSOAP::GerarDados() { NaoImplementado("GerarDados"); }
std::string TBoletoWSSOAP::DefinirSoapEnvelopeAtributtes() { NaoImplementado("DefinirSoapEnvelopeAtributtes"); }
std::string TBoletoWSSOAP::CalcularHash(const std::string& AAut) {
    return CalcularDigest(AAut, FSSLDigest, FSSLHashOutput);
}

std::string TBoletoWSSOAP::GerarRemessa() {
    // The generator is emptied first, so a second request does not carry the XML or the alerts of
    // the one before.
    FGerador.ListaDeAlertas.clear();
    FGerador.ArquivoFormatoXML.clear();
    DefinirRootElement();
    if (!FPRootElement.empty()) FGerador.wGrupo(FPRootElement);
    GerarHeader();
    GerarDados();
    // Opening and closing names are separate fields, each optional. A bank that sets one must set
    // the other to match, or the XML is left unbalanced.
    if (!FPCloseRootElement.empty()) FGerador.wGrupo("/" + FPCloseRootElement);
    FPDadosMsg = FGerador.ArquivoFormatoXML;
    return FPDadosMsg;
}

void TBoletoWSSOAP::ExecutarHTTP() {
    TRetornoEnvioClass* leitor = Leitor();
    TVuziWebService& ssl = *FDFeSSL;
    struct Registrar {
        TVuziWebService& ssl;
        TRetornoEnvioClass* leitor;
        // Runs on return and on a throw alike, so the reader has the transport's error and status
        // before Enviar registers the outcome. The message carries only the status, such as
        // "HTTP_Code=500".
        ~Registrar() {
            if (leitor == nullptr) return;
            leitor->FCodRetorno = ssl.InternalErrorCode;
            leitor->FMsg = "HTTP_Code=" + std::to_string(ssl.HTTPResultCode);
            leitor->FHTTPResultCode = ssl.HTTPResultCode;
        }
    } registrar{ssl, leitor};
    // Without an authorization line the envelope goes out through EnviarSOAP. With one, a plain
    // POST is used, which takes the authorization and the content type as extra header lines.
    if (FPAuthorization.empty()) {
        FRetornoWS.clear();
        FRetornoWS = ssl.EnviarSOAP(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, true);
        return;
    }
    FRetornoWS = ssl.HTTPMethod(MetodoHTTPToStr(TMetodoHTTP::htPOST), FPURL, FPMimeType, FPSoapAction,
                                {FPAuthorization, "Content-Type: " + FPContentType}, FPEnvelopeSoap);
}

// The authorization of an earlier send is cleared first, so a bank that needs one must fill it
// again in DefinirURL or DefinirEnvelopeSoap, the hooks called here. Success is a status from 200
// to 202, read from the transport settings, so the result does not depend on having a reader.
bool TBoletoWSSOAP::Enviar() {
    TRetornoEnvioClass* leitor = Leitor();
    if (leitor != nullptr) leitor->FCodRetorno = 0, leitor->FMsg.clear();
    FPAuthorization.clear();
    DefinirURL();
    DefinirEnvelopeSoap();
    // Logs the form given by EnvelopeParaLog, so a secret in the envelope stays out of the log
    // when the bank masks it there.
    FBoletoWS.DoLog("Comando Enviar: " + EnvelopeParaLog());
    const auto registrar = [&] {
        const int s = FDFeSSL->HTTPResultCode;
        RegistrarRetorno(s >= 200 && s <= 202, leitor != nullptr ? leitor->FHTTPResultCode : s,
                         leitor != nullptr ? leitor->FCodRetorno : 0);
    };
    try {
        ExecutarHTTP();
    } catch (...) {
        registrar();
        throw;
    }
    registrar();
    const int s = FDFeSSL->HTTPResultCode;
    return s >= 200 && s <= 202;
}

// XML allows a declaration only at the very start of a document, so one left inside the envelope
// would make the whole message malformed. A declaration with no end mark leaves the text as it is.
std::string TBoletoWSSOAP::DadosSemDeclaracao() const {
    const auto i = FPDadosMsg.find("<?xml");
    if (i == std::string::npos) return FPDadosMsg;
    const auto f = FPDadosMsg.find("?>", i);
    return f == std::string::npos ? FPDadosMsg : FPDadosMsg.substr(0, i) + FPDadosMsg.substr(f + 2);
}

bool TRetornoEnvioSOAP::ProvarResposta() {
    std::string falha;
    try {
        // Parsed only to see whether it throws; the document itself is discarded.
        nfe::TDocumentoXML documento(FRetWS);
    } catch (const std::exception& e) { falha = e.what(); }
    if (falha.empty()) return true;
    const int s = FHTTPResultCode;
    if (s != 0 && (s < 200 || s > 299)) return false;
    const std::string m = "Resposta do banco não é um XML bem formado: " + falha;
    // Appended, so the "HTTP_Code=" text that ExecutarHTTP left in the message is kept.
    FMsg += (FMsg.empty() ? "" : "\r\n") + m;
    throw EVuziBoletoWSException(m);
}

// The tag is matched as written after the bracket, so it must include any namespace prefix the
// reply uses. The first closing tag of that name ends the content, so the element must not contain
// another of the same name.
void TRetornoEnvioSOAP::CortarCorpo(std::string_view tag) {
    const auto igual = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    const auto achar = [&](std::string_view agulha, std::size_t de) {
        for (auto i = std::search(FRetWS.begin() + static_cast<std::ptrdiff_t>(de), FRetWS.end(), agulha.begin(),
                                  agulha.end(), igual);
             i != FRetWS.end(); i = std::search(i + 1, FRetWS.end(), agulha.begin(), agulha.end(), igual)) {
            const auto p = static_cast<std::size_t>(i - FRetWS.begin());
            const char depois = p + agulha.size() < FRetWS.size() ? FRetWS[p + agulha.size()] : '\0';
            // The name must end here: a search for "Body" passes over "BodyExtra". At the end of
            // the text the character is '\0', which is no match.
            if (depois == '>' || depois == '/' || std::isspace(static_cast<unsigned char>(depois))) return p;
        }
        return std::string::npos;
    };
    const std::string abre = "<" + std::string(tag);
    const auto i = achar(abre, 0);
    const auto fimAbre = i == std::string::npos ? std::string::npos : FRetWS.find('>', i);
    // A missing or unfinished opening tag and a self-closed element both give an empty reply.
    if (fimAbre == std::string::npos || FRetWS[fimAbre - 1] == '/') {
        FRetWS.clear();
        return;
    }
    const auto f = achar("</" + std::string(tag), fimAbre);
    // With the opening tag ending at position 2 and the closing one starting at 5, this takes 5 -
    // 2 - 1 = 2 characters from position 3.
    FRetWS = f == std::string::npos ? std::string() : FRetWS.substr(fimAbre + 1, f - fimAbre - 1);
}

bool TRetornoEnvioSOAP::RetornoDoCorpo(int AIndex, std::string_view corpo) {
    // The proof needs the whole reply: once cut, the content may have several top elements or none
    // and would not parse as a document.
    if (!ProvarResposta()) return false;
    CortarCorpo(corpo);
    // The class name is spelled out to bypass virtual dispatch. A bank's RetornoEnvio that calls
    // this method would otherwise be entered again without end.
    return TRetornoEnvioSOAP::RetornoEnvio(AIndex);
}

bool TRetornoEnvioSOAP::RetornoEnvio(int AIndex) {
    // Some replies carry their XML escaped as text inside an element; decoding turns it into tags
    // the reader can find.
    FLeitor.Arquivo = DecodificarEntidadesXML(FRetWS);
    TListadeBoletos& l = FVuziBoleto.ListadeBoletos();
    // AIndex is used only when there are titles, and must then be a valid position.
    if (l.empty()) return LerListaRetorno();
    return LerRetorno(l[AIndex].RetornoWeb());
}

}  // namespace boleto::registro
