#include "boleto/registration/ws/BoletoWSSOAP.h"

#include <openssl/evp.h>

#include <array>

#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"

namespace boleto::registro {

namespace text = platform::text;

std::string DecodificarEntidadesXML(const std::string& s) {
    struct E { std::string_view nome, texto; };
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
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            bool achou = false;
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
    const EVP_MD* md = digest == TSSLDgst::dgstMD5    ? EVP_md5()
                       : digest == TSSLDgst::dgstSHA1 ? EVP_sha1()
                       : digest == TSSLDgst::dgstSHA512 ? EVP_sha512()
                                                        : EVP_sha256();
    const std::string dados = text::utf8ToLatin1(texto);
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(dados.data(), dados.size(), h, &n, md, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(h), n);
    if (saida == TSSLHashOutput::outBase64) return Base64(bytes);
    if (saida == TSSLHashOutput::outHexa) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string r;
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
    FGerador.ListaDeAlertas.clear();
    FGerador.ArquivoFormatoXML.clear();
    DefinirRootElement();
    if (!FPRootElement.empty()) FGerador.wGrupo(FPRootElement);
    GerarHeader();
    GerarDados();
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
        ~Registrar() {
            if (leitor == nullptr) return;
            leitor->FCodRetorno = ssl.InternalErrorCode;
            leitor->FMsg = "HTTP_Code=" + std::to_string(ssl.HTTPResultCode);
            leitor->FHTTPResultCode = ssl.HTTPResultCode;
        }
    } registrar{ssl, leitor};
    if (FPAuthorization.empty()) {
        FRetornoWS.clear();
        FRetornoWS = ssl.EnviarSOAP(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, true);
        return;
    }
    FRetornoWS = ssl.HTTPMethod(MetodoHTTPToStr(TMetodoHTTP::htPOST), FPURL, FPMimeType, FPSoapAction,
                                {FPAuthorization, "Content-Type: " + FPContentType}, FPEnvelopeSoap);
}

bool TBoletoWSSOAP::Enviar() {
    TRetornoEnvioClass* leitor = Leitor();
    if (leitor != nullptr) leitor->FCodRetorno = 0, leitor->FMsg.clear();
    FPAuthorization.clear();
    DefinirURL();
    DefinirEnvelopeSoap();
    FBoletoWS.DoLog("Comando Enviar: " + FPEnvelopeSoap);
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

bool TRetornoEnvioSOAP::RetornoEnvio(int AIndex) {
    FLeitor.Arquivo = DecodificarEntidadesXML(FRetWS);
    TListadeBoletos& l = FVuziBoleto.ListadeBoletos();
    if (l.empty()) return LerListaRetorno();
    return LerRetorno(l[AIndex].RetornoWeb());
}

}  // namespace boleto::registro
