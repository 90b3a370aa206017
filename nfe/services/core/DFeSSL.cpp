/*
 * Signs, hashes, validates and sends fiscal documents through one front object, TDFeSSL, which
 * hands the work to three replaceable back-ends: crypto, HTTP and XML signature. The base classes
 * supply shared steps and raise for most operations a back-end doesn't offer. Changing a
 * certificate source or the password unloads the certificate, and the next operation that needs it
 * loads it again. For a request, the certificate is loaded first, then the connection settings are
 * gathered with its credential, and the exchange runs under a lock that the sends of one TDFeSSL
 * share. That lock isn't recursive, so nothing that may itself do an HTTP exchange can run while
 * it is held.
 */
#include "nfe/services/core/DFeSSL.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "nfe/model/UtilFiscal.h"
#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/detail/DFeSSLBackends.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Text.h"
#include "platform/crypto/Base64.h"

namespace nfe {

namespace {

// Takes the text from ini up to but not including fim; a fim of npos, from a failed search, means
// up to the end. The explicit test matters because npos minus ini wouldn't say that clearly.
std::string Entre(const std::string& s, std::size_t ini, std::size_t fim) {
    return s.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
}

std::string Hexa(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string r;
    r.reserve(bytes.size() * 2);
    // Read as unsigned: with a signed char, a byte from 0x80 up would be negative and its shifted
    // value would index before the table.
    for (unsigned char c : bytes) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

// The digests fetched by name may be absent from the OpenSSL in use; the lookup then gives null,
// as an unlisted kind does, and CalcularDigest raises.
const EVP_MD* Algoritmo(TSSLDgst d) {
    switch (d) {
        case TSSLDgst::dgstMD5: return EVP_md5();
        case TSSLDgst::dgstRMD160: return EVP_get_digestbyname("RIPEMD160");
        case TSSLDgst::dgstSHA:
        case TSSLDgst::dgstSHA1: return EVP_sha1();
        case TSSLDgst::dgstSHA256: return EVP_sha256();
        case TSSLDgst::dgstSHA512: return EVP_sha512();
        case TSSLDgst::dgstMD2:
        case TSSLDgst::dgstMD4: return EVP_get_digestbyname(d == TSSLDgst::dgstMD2 ? "MD2" : "MD4");
    }
    return nullptr;
}

}  // namespace

// ---- Digests --------------------------------------------------------------------------------

std::string CalcularDigest(const std::string& dados, TSSLDgst digest) {
    const EVP_MD* md = Algoritmo(digest);
    if (!md) throw EVuziDFeException("Digest não suportado pela biblioteca de criptografia");
    unsigned char saida[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(dados.data(), dados.size(), saida, &n, md, nullptr) != 1)
        throw EVuziDFeException("Falha ao calcular o digest");
    // The result is raw bytes that may include zeros, so the length is passed explicitly: 20 for
    // SHA-1, 32 for SHA-256.
    return std::string(reinterpret_cast<char*>(saida), n);
}

// ---- TDadosCertificado ---------------------------------------------------------------------

void TDadosCertificado::SetSubjectName(const std::string& valor) {
    // RazaoSocial and CNPJ are derived from this text, so an unchanged subject leaves them as they
    // are. A subject without "CN=" leaves both empty.
    if (valor == FSubjectName) return;
    FSubjectName = valor;
    RazaoSocial.clear();
    CNPJ.clear();
    const auto cn = valor.find("CN=");
    if (cn == std::string::npos) return;
    const auto ini = cn + 3;
    // The common name carries the holder and the registration, parted by a colon: "CN=EMPRESA X
    // LTDA:11222333000181, O=Y" gives the name "EMPRESA X LTDA" and the CNPJ 11222333000181.
    // Without a colon, the name ends at the comma.
    auto fim = valor.find(':', ini);
    const bool temDoisPontos = fim != std::string::npos;
    if (!temDoisPontos) fim = valor.find(',', ini);
    RazaoSocial = Entre(valor, ini, fim);
    if (temDoisPontos) {
        // Fourteen characters fit a CNPJ. A CPF has eleven digits, so the piece also takes in what
        // follows it, such as ", O", and the digit filter drops that.
        std::string doc = SomenteDigitos(valor.substr(fim + 1, 14));
        // A number that fails both check-digit tests is not kept, so CNPJ is either a valid number
        // or empty.
        if (ValidarCNPJ(doc) || ValidarCPF(doc)) CNPJ = doc;
    }
}

void TDadosCertificado::SetIssuerName(const std::string& valor) {
    if (valor == FIssuerName) return;
    FIssuerName = valor;
    Certificadora.clear();
    const auto cn = valor.find("CN=");
    if (cn == std::string::npos) return;
    const auto ini = cn + 3;
    // The authority's name ends before "RFB" or the next attribute, whichever comes first.
    auto fim = std::min(valor.find("RFB", ini), valor.find(',', ini));
    // A marker that isn't found gives npos, the largest value, so min picks the other one, and
    // with neither the name runs to the end. "CN=AC EXEMPLO RFB v5, O=Y" gives "AC EXEMPLO", the
    // trim removing the space before "RFB".
    Certificadora = platform::text::trim(Entre(valor, ini, fim));
}

// ---- Crypto back-end base ------------------------------------------------------------------

std::string TDFeSSLCryptClass::CertPFXData() { return FpDFeSSL.DadosPFX(); }

void TDFeSSLCryptClass::CarregarDeArquivoPFX() {
    // The path is copied first because SetDadosPFX below clears ArquivoPFX.
    const std::string arquivo = FpDFeSSL.ArquivoPFX();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(arquivo, ec))
        throw EVuziDFeException("Arquivo: " + arquivo + " não encontrado");
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    // The bytes replace the path as the certificate's source, so a later reload takes them from
    // memory and doesn't read the file again. An empty file leaves DadosPFX empty, which the
    // OpenSSL back-end rejects.
    FpDFeSSL.SetDadosPFX(ss.str());
    CarregarCertificadoDeDadosPFX();
}

// With a URL configured, ArquivoPFX names a local copy of the download. The copy is tried first
// and used if it is fresh enough; otherwise the certificate is fetched, checked against the copy's
// CNPJ and written over it.
void TDFeSSLCryptClass::CarregarDeURLPFX() {
    // Both settings are copied because SetDadosPFX clears them as soon as the first bytes are
    // stored.
    const std::string url = FpDFeSSL.URLPFX();
    const std::string cache = FpDFeSSL.ArquivoPFX();
    bool cacheLido = false;
    std::string cnpjCache;
    std::error_code ec;
    if (!cache.empty() && std::filesystem::is_regular_file(cache, ec)) {
        try {
            std::ifstream in(cache, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            FpDFeSSL.SetDadosPFX(ss.str());
            CarregarCertificadoDeDadosPFX();
            LerInfoDoCertificado();
            // From here the copy's CNPJ is known and the downloaded certificate will be compared
            // with it. An exception sets the flag back, so an unreadable copy only leads to a
            // download without that comparison.
            cacheLido = true;
            cnpjCache = FpDadosCertificado.CNPJ;
            // Today and the expiry are both cut to whole days, counted in UTC, so the time of day
            // doesn't shift the limit.
            const auto hoje = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
            const auto venc = std::chrono::floor<std::chrono::days>(FpDadosCertificado.DataVenc.time_since_epoch());
            // More than 15 days must remain: a certificate expiring in 16 days is used from the
            // copy, one expiring in 15 is fetched again.
            const bool valido = (venc - hoje.time_since_epoch()).count() > 15;
            const auto escrito = std::filesystem::last_write_time(cache, ec);
            const auto escritoDia = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(escrito));
            // A copy written today is accepted even near its expiry, so a server that still hands
            // out the old certificate isn't asked again at every load that day.
            if (valido || (!ec && escritoDia == hoje)) {
                FpDFeSSL.SetURLPFX(url);  // keep the address for the next load
                return;
            }
        } catch (const std::exception&) { cacheLido = false; }
    }
    const bool usaCert = FpDFeSSL.UseCertificateHTTP;
    // The certificate is what is being fetched, so the request goes without one. The caller's
    // choice is put back whether the request succeeds or throws.
    FpDFeSSL.UseCertificateHTTP = false;
    std::string corpo;
    int codigo = 0;
    try {
        corpo = FpDFeSSL.HTTPGet(url);
        codigo = FpDFeSSL.HTTPResultCode();
    } catch (...) {
        FpDFeSSL.UseCertificateHTTP = usaCert;
        throw;
    }
    FpDFeSSL.UseCertificateHTTP = usaCert;
    char buf[512];
    // Codes 200 to 202 are accepted, the same range Enviar uses; a redirect or an error page isn't
    // taken for a certificate.
    if (codigo < 200 || codigo > 202) {
        std::snprintf(buf, sizeof buf, "Http erro %d, baixando Certificado de %s", codigo, url.c_str());
        throw EVuziDFeException(buf);
    }
    if (corpo.empty()) throw EVuziDFeException("Certificado obtido de " + url + " é inválido");
    try {
        FpDFeSSL.SetDadosPFX(corpo);
        // SetDadosPFX does nothing when the download equals the bytes already held, so the details
        // read from the copy are cleared explicitly here.
        Clear();
        CarregarCertificadoDeDadosPFX();
        LerInfoDoCertificado();
    } catch (const std::exception&) { throw EVuziDFeException("Certificado obtido de " + url + " é inválido"); }
    // A renewed certificate must belong to the same holder as the local copy. The test stands
    // before the file is rewritten, so a mismatch leaves the copy as it was.
    if (cacheLido && cnpjCache != FpDadosCertificado.CNPJ)
        throw EVuziDFeException("CNPJ do Certificado obtido de " + url + " é diferente do CNPJ atual");
    if (!cache.empty()) {
        std::filesystem::remove(cache, ec);
        std::ofstream out(cache, std::ios::binary | std::ios::trunc);
        out << corpo;
    }
    FpDFeSSL.SetURLPFX(url);
}

// The operations below that throw are defaults a back-end overrides when it supports them. The
// message carries the class name, which tells which library was selected.
void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() {
    throw EVuziDFeException("\"CarregarCertificadoDeDadosPFX\" não implementado em: " + NomeClasse());
}
void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() {
    throw EVuziDFeException("\"CarregarCertificadoDeNumeroSerie\" não suportado em: " + NomeClasse());
}
// Clears the details and the store listing but leaves FpCertificadoLido alone;
// DescarregarCertificado is the one that also allows a new load.
void TDFeSSLCryptClass::Clear() {
    FpDadosCertificado.Clear();
    FpListaCertificados.clear();
}
std::string TDFeSSLCryptClass::CalcHash(const std::string&, TSSLDgst, bool) {
    throw EVuziDFeException("\"CalcHash\" não suportado em: " + NomeClasse());
}
bool TDFeSSLCryptClass::ValidarHash(const std::string&, TSSLDgst, const std::string&, bool) {
    throw EVuziDFeException("\"ValidarHash\" não suportado em: " + NomeClasse());
}
void TDFeSSLCryptClass::DescarregarCertificado() {
    Clear();
    FpCertificadoLido = false;
}
std::string TDFeSSLCryptClass::SelecionarCertificado() {
    throw EVuziDFeException("\"SelecionarCertificado\" não suportado em: " + NomeClasse());
}
void TDFeSSLCryptClass::LerCertificadosStore() {
    throw EVuziDFeException("\"LerCertificadosStore\" não suportado em: " + NomeClasse());
}
bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) {
    throw EVuziDFeException("\"CarregarCertificadoPublico\" não suportado em: " + NomeClasse());
}

// The sources are tried in a fixed order: URL, bytes, file, serial number. The URL comes before
// the file because the two may be set together, the file then being its local copy. The mark is
// set last, so a load that throws leaves the certificate unread and the next use tries again.
void TDFeSSLCryptClass::CarregarCertificado() {
    DescarregarCertificado();
    if (!FpDFeSSL.URLPFX().empty()) CarregarDeURLPFX();
    else if (!FpDFeSSL.DadosPFX().empty()) CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL.ArquivoPFX().empty()) CarregarDeArquivoPFX();
    else if (!FpDFeSSL.NumeroSerie().empty()) CarregarCertificadoDeNumeroSerie();
    else throw EVuziDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    LerInfoDoCertificado();
    FpCertificadoLido = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario() {
    if (!FpCertificadoLido) CarregarCertificado();
}

// Stands before each certificate getter, so asking for a detail can load the certificate and raise
// as a load does. It also accepts details already filled in while FpCertificadoLido is still
// false, so a getter called in the middle of a load doesn't start another one.
void TDFeSSLCryptClass::CarregarSeNaoLido() {
    if (FpDadosCertificado.NumeroSerie.empty() && !FpCertificadoLido) CarregarCertificado();
}

std::string TDFeSSLCryptClass::CertNumeroSerie() {
    CarregarSeNaoLido();
    return FpDadosCertificado.NumeroSerie;
}
std::string TDFeSSLCryptClass::CertIssuerName() {
    CarregarSeNaoLido();
    return FpDadosCertificado.IssuerName();
}
std::string TDFeSSLCryptClass::CertCertificadora() {
    CarregarSeNaoLido();
    return FpDadosCertificado.Certificadora;
}
platform::Timestamp TDFeSSLCryptClass::CertDataVenc() {
    CarregarSeNaoLido();
    return FpDadosCertificado.DataVenc;
}
std::string TDFeSSLCryptClass::CertSubjectName() {
    CarregarSeNaoLido();
    return FpDadosCertificado.SubjectName();
}
std::string TDFeSSLCryptClass::CertRazaoSocial() {
    CarregarSeNaoLido();
    return FpDadosCertificado.RazaoSocial;
}
std::string TDFeSSLCryptClass::CertCNPJ() {
    CarregarSeNaoLido();
    return FpDadosCertificado.CNPJ;
}
TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() {
    CarregarSeNaoLido();
    return FpDadosCertificado.Tipo;
}

// ---- HTTP back-end base --------------------------------------------------------------------

void TDFeSSLHttpClass::PrepararConexao() {
    // Removes the last exchange's result, so that a request failing early can't be read as the
    // earlier answer. A code of 0 means no HTTP answer.
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

// The base sends nothing: it only resets the result. Enviar with validation on then raises,
// because code 0 is outside 200 to 202.
void TDFeSSLHttpClass::Execute() { PrepararConexao(); }

// Gives an object of the same kind with request and response fields of its own, which
// EnviarPorThread needs. A back-end that derives from this class must override it, or its threaded
// sends would run the base Execute.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::NovaInstancia(TDFeSSL& ssl) const {
    return std::make_unique<TDFeSSLHttpClass>(ssl);
}

TParametrosHttp TDFeSSLHttpClass::Parametros() const {
    // Parameters fixed on this object win over the front object's current settings, so a detached
    // send doesn't go back to the TDFeSSL for them.
    return FpParametros ? *FpParametros : FpDFeSSL->ParametrosHttp();
}

// Resets the request and the answer; parameters fixed on the object are not among them and stay in
// force.
void TDFeSSLHttpClass::Clear() {
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
    URL.clear();
    Method.clear();
    SoapAction.clear();
    MimeType.clear();
}

// Body and headers aren't set here: they are sent as the fields stand, so callers fill or clear
// them first.
void TDFeSSLHttpClass::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
    Method = AMethod;
    URL = AURL;
    Execute();
}

std::string TDFeSSLHttpClass::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction, const std::string& AMimeType,
                                     const std::string& AAuthorizationHeader, bool AValidateReturnCode) {
    DataReq = ConteudoXML;
    // The body decides the method: an empty one makes a GET, anything else a POST.
    const std::string metodo = ConteudoXML.empty() ? "GET" : "POST";
    // Headers are rebuilt for each send, so an authorization from an earlier call isn't repeated.
    HeaderReq.clear();
    if (!AAuthorizationHeader.empty()) HeaderReq.push_back("Authorization: " + AAuthorizationHeader);
    SoapAction = ASoapAction;
    MimeType = AMimeType;
    // Always throws. It reads the codes and DataResp when called, so the message shows the state
    // after the failure, including whatever body the server returned.
    auto erro = [&](const std::string& causa) {
        throw EVuziDFeException("Erro Interno: " + std::to_string(InternalErrorCode) +
                                "\r\nErro HTTP: " + std::to_string(HTTPResultCode) + "\r\nURL: " + AURL + "\r\n" +
                                causa + "\r\n" + DataResp);
    };
    try {
        HTTPMethod(metodo, AURL);
    } catch (const std::exception& e) { erro(LastErrorDesc().empty() ? e.what() : LastErrorDesc()); }
    // With validation on, a 500 raises and its body goes into the message; with it off, the same
    // body is returned and the caller must judge the code.
    if (AValidateReturnCode && (HTTPResultCode < 200 || HTTPResultCode > 202)) erro(LastErrorDesc());
    return DataResp;
}

// ---- XML-signature back-end base -----------------------------------------------------------

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&) {
    throw EVuziDFeException(NomeClasse() + ".Assinar, não implementado");
}
bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string&) {
    throw EVuziDFeException("\"Validar\" não suportado em: " + NomeClasse());
}
bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string&, const std::string&, const std::string&,
                                              const std::string&, const std::string&, const std::string&) {
    throw EVuziDFeException("\"ValidarAssinatura\" não suportado em: " + NomeClasse());
}

std::string TDFeSSLXmlSignClass::InserirModeloAssinatura(const std::string& AXML, bool AddX509Data,
                                                         const std::string& docElement, const std::string& IdSignature,
                                                         const std::string& IdAttr) {
    const std::string uri = ExtrairURI(AXML, docElement, IdAttr);
    const std::string fim = "</" + docElement + ">";
    // The last closing tag is the outer element's, so the signature becomes its final child: in
    // "<A><B/></A>" with docElement "A" it goes between "<B/>" and "</A>".
    const auto pos = AXML.rfind(fim);
    if (pos == std::string::npos) throw EVuziDFeException("Não encontrei final do elemento: " + fim);
    return AXML.substr(0, pos) + MontarModeloAssinatura(uri, AddX509Data, IdSignature, FpDFeSSL.SSLDgst) +
           AXML.substr(pos);
}

std::string TDFeSSLXmlSignClass::AjustarXMLAssinado(const std::string& ConteudoXML, const std::string& X509DER) {
    std::string xml = ConteudoXML;
    const std::string decl = ExtrairDeclaracaoXML(xml);
    // A declaration that isn't UTF-8's is removed, since the text being adjusted is UTF-8 by now.
    if (!decl.empty() && !XmlEhUTF8(decl)) xml.erase(0, xml.find(decl) + decl.size());
    std::string semQuebras;
    semQuebras.reserve(xml.size());
    for (char c : xml)
        if (c != '\r' && c != '\n') semQuebras += c;
    xml = std::move(semQuebras);
    // The last SignatureValue marks where the edits start, so signatures that stand earlier in the
    // text keep their content.
    const auto sv = xml.rfind("<SignatureValue>");
    if (sv != std::string::npos) {
        if (!X509DER.empty()) {
            const auto ini = xml.find("<X509Data>", sv);
            const auto fim = xml.rfind("</X509Data>");
            if (ini != std::string::npos && fim != std::string::npos && fim > ini) {
                // The 10 is the length of "<X509Data>": all that stood inside the element is
                // replaced by the one certificate.
                xml = xml.substr(0, ini + 10) + "<X509Certificate>" + X509DER + "</X509Certificate>" + xml.substr(fim);
            } else {
                // Without an X509Data element the whole content of KeyInfo is rebuilt around the
                // certificate; 9 is the length of "<KeyInfo>".
                const auto ki = xml.find("<KeyInfo>", sv);
                const auto kf = xml.find("</KeyInfo>", sv);
                if (ki != std::string::npos && kf != std::string::npos)
                    xml = xml.substr(0, ki + 9) + "<X509Data><X509Certificate>" + X509DER +
                          "</X509Certificate></X509Data>" + xml.substr(kf);
            }
        } else {
            // With no certificate given, only the last one in the signature is kept: of three, the
            // first two are erased. With a single one, both searches find the same place and
            // nothing changes.
            const auto ini = xml.find("<X509Certificate>", sv);
            const auto fim = xml.rfind("<X509Certificate>");
            if (ini != std::string::npos && fim > ini) xml.erase(ini, fim - ini);
        }
        const auto kf = xml.find("</KeyInfo>", sv);
        if (kf != std::string::npos) {
            // Spaces between the signature value and the end of KeyInfo are removed, as the Base64
            // text there needs none. The tags in that stretch are filtered too, so they must not
            // carry attributes.
            std::string meio;
            for (std::size_t i = sv; i < kf; ++i)
                if (xml[i] != ' ') meio += xml[i];
            xml = xml.substr(0, sv) + meio + xml.substr(kf);
        }
    }
    // An adjustment that leaves nothing returns the text as it came in.
    return xml.empty() ? ConteudoXML : xml;
}

// Reads the algorithm that a signed XML declares in its first SignatureMethod, whatever SSLDgst is
// set to. A missing, unknown or unsupported one raises.
TSSLDgst TDFeSSLXmlSignClass::LerAlgoritmoDigest(const std::string& ConteudoXML) {
    std::string valor;
    const auto sm = ConteudoXML.find("SignatureMethod");
    if (sm != std::string::npos) {
        const auto alg = ConteudoXML.find("Algorithm=", sm);
        // "Algorithm=" is 10 characters long, so the opening quote is at alg + 10 and the value
        // starts at alg + 11. The value ends at the same kind of quote, single or double.
        if (alg != std::string::npos && alg + 11 < ConteudoXML.size()) {
            const char aspa = ConteudoXML[alg + 10];
            const auto fim = ConteudoXML.find(aspa, alg + 11);
            const std::string uri = ConteudoXML.substr(alg + 11, fim - alg - 11);
            for (const char* ns : {"http://www.w3.org/2000/09/xmldsig#", "http://www.w3.org/2001/04/xmldsig-more#"})
                if (uri.starts_with(ns)) valor = platform::text::lower(uri.substr(std::string(ns).size()));
        }
    }
    if (valor.empty()) throw EVuziDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
    if (valor == "rsa-sha1") return TSSLDgst::dgstSHA1;
    if (valor == "rsa-sha256") return TSSLDgst::dgstSHA256;
    if (valor == "rsa-sha512") return TSSLDgst::dgstSHA512;
    throw EVuziDFeException("Digest Algorithm, \"" + valor + "\" não suportado");
}

// ---- TDFeSSL -------------------------------------------------------------------------------

TDFeSSL::TDFeSSL() { Clear(); }

TDFeSSL::~TDFeSSL() {
    if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}

// Sets the fields directly rather than through the setters, as the back-ends are replaced at the
// end and the loaded certificate goes with the old crypto object. The three library marks and the
// three objects are reset together, because the library setters do nothing when the mark already
// has the wanted value.
void TDFeSSL::Clear() {
    AntesDeAssinar = nullptr;
    FURLPFX.clear();
    FArquivoPFX.clear();
    FDadosPFX.clear();
    FNumeroSerie.clear();
    FSenha.Apagar();
    NameSpaceURI.clear();
    ProxyHost.clear();
    ProxyPort.clear();
    ProxyUser.clear();
    ProxyPass.clear();
    TimeOut = 5000;
    TimeOutPorThread = false;
    UseCertificateHTTP = true;
    SSLType = TSSLType::LT_TLSv1_2;
    SSLDgst = TSSLDgst::dgstSHA1;
    StoreLocation = TSSLStoreLocation::slCurrentUser;
    StoreName = "My";
    FSSLCryptLib = TSSLCryptLib::cryNone;
    FSSLHttpLib = TSSLHttpLib::httpNone;
    FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
    // The base back-ends stand in until a library is chosen, so the pointers aren't null and an
    // early signature or hash raises a clear message.
    FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(*this);
    FSSLHttpClass = std::make_unique<TDFeSSLHttpClass>(*this);
    FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(*this);
}

// The same value again keeps the loaded certificate; a new one unloads it. A non-empty URL removes
// the bytes and the serial number but not ArquivoPFX, which CarregarDeURLPFX uses as the local
// copy. An empty value clears only the URL.
void TDFeSSL::SetURLPFX(const std::string& v) {
    if (v == FURLPFX) return;
    FURLPFX = v;
    if (!v.empty()) {
        FNumeroSerie.clear();
        FDadosPFX.clear();
    }
    DescarregarCertificado();
}

// Leaves the URL in place, the counterpart of SetURLPFX: with both set, the file is the URL's
// local copy and not a source of its own.
void TDFeSSL::SetArquivoPFX(const std::string& v) {
    if (v == FArquivoPFX) return;
    FArquivoPFX = v;
    if (!v.empty()) {
        FNumeroSerie.clear();
        FDadosPFX.clear();
    }
    DescarregarCertificado();
}

// Bytes in hand replace every other source. The PFX loaders call this too, so they must copy a
// path or URL they still need beforehand.
void TDFeSSL::SetDadosPFX(const std::string& v) {
    if (v == FDadosPFX) return;
    FDadosPFX = v;
    if (!v.empty()) {
        FArquivoPFX.clear();
        FURLPFX.clear();
        FNumeroSerie.clear();
    }
    DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(const std::string& v) {
    // Spaces are dropped and letters raised before the comparison, so "1a 2b 3c" and "1A2B3C" are
    // the same number and don't cause a reload.
    std::string limpo;
    for (char c : v)
        if (c != ' ') limpo += c;
    limpo = platform::text::trim(platform::text::upper(limpo));
    if (limpo == FNumeroSerie) return;
    FNumeroSerie = limpo;
    if (!limpo.empty()) {
        FArquivoPFX.clear();
        FDadosPFX.clear();
        FURLPFX.clear();
    }
    DescarregarCertificado();
}

std::string TDFeSSL::Senha() const { return FSenha.Valor(); }

void TDFeSSL::SetSenha(const std::string& v) {
    // The certificate is unloaded only when Definir answers true; otherwise the loaded one stays
    // in use.
    if (FSenha.Definir(v)) DescarregarCertificado();
}

// Replacing the object discards the certificate loaded in the old one. The source settings and
// password live in TDFeSSL, so the new back-end loads from them at its first use. The mark is set
// after the switch, so a constructor that throws leaves the old selection in force.
void TDFeSSL::SetSSLCryptLib(TSSLCryptLib v) {
    if (v == FSSLCryptLib) return;
    switch (v) {
        case TSSLCryptLib::cryOpenSSL: FSSLCryptClass = backends::NovoCryptOpenSSL(*this); break;
        // A library without support here can still be selected; the error comes when it is first
        // used.
        case TSSLCryptLib::cryCapicom: FSSLCryptClass = backends::NovoCryptIndisponivel(*this, "TDFeCapicom"); break;
        case TSSLCryptLib::cryWinCrypt: FSSLCryptClass = backends::NovoCryptIndisponivel(*this, "TDFeWinCrypt"); break;
        case TSSLCryptLib::cryNone: FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(*this); break;
    }
    FSSLCryptLib = v;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib v) {
    if (v == FSSLHttpLib) return;
    switch (v) {
        case TSSLHttpLib::httpOpenSSL: FSSLHttpClass = backends::NovoHttpCurl(*this); break;
        case TSSLHttpLib::httpWinINet:
        case TSSLHttpLib::httpWinHttp: FSSLHttpClass = backends::NovoHttpIndisponivel(*this, "TDFeHttpWinHttp"); break;
        case TSSLHttpLib::httpIndy: FSSLHttpClass = backends::NovoHttpIndisponivel(*this, "TDFeHttpIndy"); break;
        case TSSLHttpLib::httpNone: FSSLHttpClass = std::make_unique<TDFeSSLHttpClass>(*this); break;
    }
    FSSLHttpLib = v;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib v) {
    if (v == FSSLXmlSignLib) return;
    switch (v) {
        // Raises at selection, before the object or the mark changes, so the signer in use
        // remains.
        case TSSLXmlSignLib::xsXmlSec: throw EVuziDFeException("Suporte a xsXmlSec desativado nesta compilação");
        case TSSLXmlSignLib::xsLibXml2: FSSLXmlSignClass = backends::NovoXmlSignLibXml2(*this); break;
        case TSSLXmlSignLib::xsMsXml:
            FSSLXmlSignClass = backends::NovoXmlSignIndisponivel(*this, "TDFeSSLXmlSignMsXml");
            break;
        case TSSLXmlSignLib::xsMsXmlCapicom:
            FSSLXmlSignClass = backends::NovoXmlSignIndisponivel(*this, "TDFeSSLXmlSignMsXmlCapicom");
            break;
        case TSSLXmlSignLib::xsNone: FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(*this); break;
    }
    FSSLXmlSignLib = v;
}

namespace {

// The text the signer works on, in UTF-8. The signed result loses a declaration that is not UTF-8's,
// so a text declared in a one-byte code page is converted first (with the UTF-8 declaration in
// front); a text that claims UTF-8, or declares nothing, and is not UTF-8 is no XML to sign.
std::string TextoUTF8ParaAssinar(const std::string& xml) {
    const std::string declaracao = ExtrairDeclaracaoXML(xml);
    std::string codificacao;
    const std::string d = platform::text::lower(declaracao);
    // Works on a lower-case copy and takes the value between whichever quotes are used: a
    // declaration with encoding="ISO-8859-1" gives "iso-8859-1".
    if (const auto p = d.find("encoding"); p != std::string::npos) {
        const auto aspa = d.find_first_of("\"'", p);
        if (aspa != std::string::npos) {
            const auto fim = d.find(d[aspa], aspa + 1);
            if (fim != std::string::npos) codificacao = platform::text::trim(d.substr(aspa + 1, fim - aspa - 1));
        }
    }
    if (codificacao.empty() || codificacao == "utf-8" || codificacao == "utf8") {
        if (!platform::text::isValidUtf8(xml)) throw EVuziDFeException("Erro ao assinar: o XML não está em UTF-8");
        return xml;
    }
    // The old declaration is cut off before the conversion, because the UTF-8 one takes its place
    // in front of the converted body.
    std::string corpo = xml.starts_with(declaracao) ? xml.substr(declaracao.size()) : xml;
    if (codificacao == "iso-8859-1" || codificacao == "iso8859-1" || codificacao == "latin1")
        corpo = platform::text::latin1ToUtf8(corpo);
    else if (codificacao == "windows-1252" || codificacao == "cp1252") corpo = platform::text::cp1252ToUtf8(corpo);
    else throw EVuziDFeException("Erro ao assinar: codificação \"" + codificacao + "\" do XML não suportada");
    return std::string(kDeclaracaoUTF8) + corpo;
}

}  // namespace

std::string TDFeSSL::Assinar(const std::string& ConteudoOriginal, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces, const std::string& IdSignature,
                             const std::string& IdAttr) {
    // Conversion comes first, so that the hook and the signer both see UTF-8.
    const std::string ConteudoXML = TextoUTF8ParaAssinar(ConteudoOriginal);
    std::string declaracao;
    // The declaration is kept aside because the signing step may drop or rewrite it; it is put
    // back at the end.
    if (XmlEhUTF8(ConteudoXML)) declaracao = ExtrairDeclaracaoXML(ConteudoXML);
    std::string assinado;
    bool feito = false;
    if (AntesDeAssinar) {
        // The hook works on a copy. If it changes the copy, the result counts as signed and the
        // back-end is skipped; if it leaves the copy alone, the back-end signs as usual.
        std::string copia = ConteudoXML;
        AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
        if (copia != ConteudoXML) {
            assinado = std::move(copia);
            feito = true;
        }
    }
    if (!feito)
        assinado = FSSLXmlSignClass->Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                             IdSignature, IdAttr);
    if (!declaracao.empty()) {
        // With no declaration in the result, the saved one is put in front; a different one is
        // replaced, and an equal one stays as it is.
        const std::string atual = ExtrairDeclaracaoXML(assinado);
        if (atual.empty()) assinado = declaracao + assinado;
        else if (atual != declaracao) assinado = declaracao + assinado.substr(assinado.find(atual) + atual.size());
    }
    return assinado;
}

// Takes a copy of the settings for a single exchange. The certificate is attached only if it is
// already loaded: nothing is loaded from here, so Enviar does that before the exchange starts.
TParametrosHttp TDFeSSL::ParametrosHttp() {
    TParametrosHttp p;
    if (UseCertificateHTTP && CertificadoLido()) p.Credencial = FSSLCryptClass->CredencialTLS();
    p.ProxyHost = ProxyHost;
    p.ProxyPort = ProxyPort;
    p.ProxyUser = ProxyUser;
    p.ProxyPass = ProxyPass;
    p.TimeOut = TimeOut;
    p.SSLType = SSLType;
    p.ArquivoCAs = ArquivoCAs;
    return p;
}

std::string TDFeSSL::Enviar(std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                            const std::string& AMimeType, const std::string& AAuthorizationHeader,
                            bool AValidateReturnCode) {
    // Must come before the lock: loading from a URL goes through HTTPGet, which takes the same
    // non-recursive mutex, and under the lock the call would wait for itself.
    if (UseCertificateHTTP) CarregarCertificadoSeNecessario();
    const std::string mime = AMimeType.empty() ? "application/soap+xml; charset=utf-8" : AMimeType;
    if (TimeOutPorThread) return EnviarPorThread(ConteudoXML, AURL, ASoapAction, mime);
    // The HTTP back-end keeps request and answer in its own fields, so only one exchange at a time
    // may use it.
    std::lock_guard<std::mutex> trava(*FTravaEnvio);
    return FSSLHttpClass->Enviar(ConteudoXML, AURL, ASoapAction, mime, AAuthorizationHeader, AValidateReturnCode);
}

namespace {

// The state a send thread shares with its caller; the thread keeps it alive when abandoned.
struct TEstadoEnvio {
    // The exchange has its own HTTP object, so a send abandoned after the deadline can't write its
    // late answer into FSSLHttpClass.
    std::unique_ptr<TDFeSSLHttpClass> Http;
    // A shared reference to the sender's lock keeps the mutex alive even if the TDFeSSL is
    // destroyed while the thread still holds it.
    std::shared_ptr<std::mutex> Trava;
    // Response and ExceptMessage are written by the send thread before it sets Done, and the
    // caller reads them only after seeing Done.
    std::string Response;
    std::string ExceptMessage;
    std::mutex Mutex;
    std::condition_variable Pronto;
    bool Done = false;
};

}  // namespace

std::string TDFeSSL::EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction, const std::string& AMimeType) {
    using namespace std::chrono;
    if (ConteudoXML.empty() || AURL.empty()) throw EVuziDFeException("TDFeSendThread, parâmetros inválidos");
    // TimeOut is in milliseconds and cut to whole seconds: 5000 gives 5 seconds. The count starts
    // here, so time the thread spends waiting for the lock is part of it.
    const auto prazo = steady_clock::now() + seconds(TimeOut / 1000);
    auto estado = std::make_shared<TEstadoEnvio>();
    estado->Http = FSSLHttpClass->NovaInstancia(*this);
    // The send thread has no call of its own: the slot is held here, where the request thread waits.
    const platform::OutsideCallSlot vaga;
    // The deadline ends the call, not the request's own time-out; an abandoned request is aborted.
    TParametrosHttp parametros = ParametrosHttp();
    parametros.TimeOut = 0;
    // Fixed parameters are needed because the thread may outlast the TDFeSSL, whose settings the
    // HTTP object would otherwise ask for.
    estado->Http->FixarParametros(std::move(parametros));
    estado->Trava = FTravaEnvio;
    // The texts and the state are captured by value: the caller's references may be gone by the
    // time a detached thread uses them.
    std::thread([estado, ConteudoXML, AURL, ASoapAction, AMimeType] {
        try {
            // Taken inside the thread, so the caller can still give up at its deadline while
            // another exchange holds the lock.
            std::lock_guard<std::mutex> trava(*estado->Trava);
            estado->Response = estado->Http->Enviar(ConteudoXML, AURL, ASoapAction, AMimeType, {}, true);
        } catch (const std::exception& e) { estado->ExceptMessage = e.what(); }
        {
            // Done changes under the mutex the caller waits with, so the notice can't fall between
            // its test and its sleep.
            std::lock_guard<std::mutex> fim(estado->Mutex);
            estado->Done = true;
        }
        estado->Pronto.notify_all();
    }).detach();
    // Woken when the answer is in: waiting in steps would add up to a step to every exchange.
    std::unique_lock<std::mutex> espera(estado->Mutex);
    // The predicate guards against wake-ups without an answer and covers a thread that finished
    // before the wait began. The result is Done itself, so an answer arriving right at the
    // deadline still counts.
    const bool respondeu = estado->Pronto.wait_until(espera, prazo, [&] { return estado->Done; });
    espera.unlock();
    std::string resposta, erro;
    if (respondeu) {
        resposta = estado->Response;
        erro = estado->ExceptMessage;
    } else {
        // Runs while the other thread is inside the exchange, so a back-end's Abortar must allow
        // being called from another thread.
        estado->Http->Abortar();  // the thread ends by itself; its late result is dropped
    }
    // Tested before the empty answer, since a failed send also leaves the answer empty and its
    // cause would be reported as a time-out.
    if (!erro.empty()) throw EVuziDFeException("Erro na thread de envio: " + erro);
    // Covers the expired deadline and also an exchange that ended with an empty body; both raise
    // this message.
    if (resposta.empty()) throw EVuziDFeException("Timeout - Não foi possível obter a resposta do servidor");
    return resposta;
}

void TDFeSSL::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
    std::lock_guard<std::mutex> trava(*FTravaEnvio);
    FSSLHttpClass->HTTPMethod(AMethod, AURL);
}

// Clear comes first, so no body or header of an earlier request goes out with the GET. The status
// code isn't checked here; CarregarDeURLPFX reads it from HTTPResultCode after the call.
std::string TDFeSSL::HTTPGet(const std::string& AURL) {
    std::lock_guard<std::mutex> trava(*FTravaEnvio);
    FSSLHttpClass->Clear();
    FSSLHttpClass->HTTPMethod("GET", AURL);
    // The answer is copied out while the lock is still held, before another exchange can overwrite
    // it.
    return FSSLHttpClass->DataResp;
}

std::string TDFeSSL::HTTPPost(const std::string& ADataToSend, const std::string& AURL) {
    std::lock_guard<std::mutex> trava(*FTravaEnvio);
    FSSLHttpClass->Clear();
    // Set after Clear, which would empty it.
    FSSLHttpClass->DataReq = ADataToSend;
    FSSLHttpClass->HTTPMethod("POST", AURL);
    return FSSLHttpClass->DataResp;
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) {
    MsgErro.clear();
    // A missing schema raises, while the back-end's verdict on the document comes back as the
    // result with its text in MsgErro. The message is emptied first, so it doesn't carry over from
    // an earlier call.
    if (ArqSchema.empty()) throw EVuziDFeException("Arquivo de Schema não especificado");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ArqSchema, ec))
        throw EVuziDFeException("Arquivo \r\n" + ArqSchema + "\r\nNão encontrado");
    return FSSLXmlSignClass->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                                  const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                  const std::string& IdSignature, const std::string& IdAttr) {
    MsgErro.clear();
    return FSSLXmlSignClass->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode, SelectionNamespaces,
                                                 IdSignature, IdAttr);
}

// The back-end returns raw bytes and Saida only chooses how they are written: a SHA-1 has 20
// bytes, 40 hexadecimal digits or 28 Base64 characters. Empty input raises, though a digest of
// nothing could be computed.
std::string TDFeSSL::CalcHash(const std::string& AString, TSSLDgst Digest, TSSLHashOutput Saida, bool Assina) {
    if (AString.empty()) throw EVuziDFeException("Stream vazio");
    const std::string bytes = FSSLCryptClass->CalcHash(AString, Digest, Assina);
    switch (Saida) {
        case TSSLHashOutput::outHexa: return Hexa(bytes);
        case TSSLHashOutput::outBase64: return platform::crypto::encodeBase64(bytes);
        case TSSLHashOutput::outBinary: break;
    }
    return bytes;
}

std::string TDFeSSL::CalcHash(const std::vector<std::string>& Linhas, TSSLDgst Digest, TSSLHashOutput Saida,
                              bool Assina) {
    // The platform's string-list text: every line followed by CR LF.
    std::string texto;
    // The last line gets its ending too: "a" and "b" are hashed as "a\r\nb\r\n". An empty list
    // gives an empty text, which raises.
    for (const auto& l : Linhas) texto += l + "\r\n";
    return CalcHash(texto, Digest, Saida, Assina);
}

std::string TDFeSSL::CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest, TSSLHashOutput Saida,
                                     bool Assina) {
    // Binary mode keeps the bytes as they are on disk, with no line-end conversion that would
    // change the hash. A file that can't be opened and an empty one raise different messages.
    std::ifstream in(NomeArquivo, std::ios::binary);
    if (!in) throw EVuziDFeException("Stream inválido");
    std::ostringstream ss;
    ss << in.rdbuf();
    return CalcHash(ss.str(), Digest, Saida, Assina);
}

// Empty text or hash is an error by the caller and raises; false is left for a hash that doesn't
// match.
bool TDFeSSL::ValidarHash(const std::string& AString, TSSLDgst Digest, const std::string& Hash, bool Assinado) {
    if (AString.empty()) throw EVuziDFeException("Stream vazio");
    if (Hash.empty()) throw EVuziDFeException("Hash vazio");
    return FSSLCryptClass->ValidarHash(AString, Digest, Hash, Assinado);
}

std::string TDFeSSL::CalcHMAC(const std::string& BinaryString, const std::string& AKey, TSSLDgst Digest) {
    constexpr std::size_t kBloco = 64;
    // A key longer than 64 bytes is replaced by its digest, and the result is filled with zeros to
    // 64: an 80-byte key under SHA-1 becomes 20 digest bytes and 44 zeros.
    std::string chave = AKey.size() > kBloco ? CalcularDigest(AKey, Digest) : AKey;
    chave.resize(kBloco, '\0');
    std::string interna(kBloco, '\0'), externa(kBloco, '\0');
    for (std::size_t i = 0; i < kBloco; ++i) {
        interna[i] = static_cast<char>(chave[i] ^ 0x36);
        externa[i] = static_cast<char>(chave[i] ^ 0x5C);
    }
    // The inner digest covers the key mixed with 0x36 and then the text; the outer one covers the
    // key mixed with 0x5C and then the inner digest's raw bytes, not their hexadecimal form.
    return CalcularDigest(externa + CalcularDigest(interna + BinaryString, Digest), Digest);
}

void TDFeSSL::CarregarCertificado() { FSSLCryptClass->CarregarCertificado(); }
void TDFeSSL::CarregarCertificadoSeNecessario() { FSSLCryptClass->CarregarCertificadoSeNecessario(); }
void TDFeSSL::DescarregarCertificado() {
    if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}
void TDFeSSL::LerCertificadosStore() { FSSLCryptClass->LerCertificadosStore(); }

// An empty serial number means nothing was chosen and leaves the configured source untouched.
// Otherwise SetNumeroSerie removes the other sources, so the load that follows goes by the chosen
// number.
std::string TDFeSSL::SelecionarCertificado() {
    std::string serie = FSSLCryptClass->SelecionarCertificado();
    if (!serie.empty()) {
        SetNumeroSerie(serie);
        CarregarCertificado();
    }
    return serie;
}

bool TDFeSSL::CarregarCertificadoPublico(const std::string& DadosX509Base64) {
    // Unloaded before anything else, so a false result, for empty or unreadable data, leaves no
    // earlier certificate in use.
    DescarregarCertificado();
    if (DadosX509Base64.empty()) return false;
    return FSSLCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

// Compares the document's issuer with the certificate's holder. Either number being empty skips
// the check; reading the certificate's number may load it.
void TDFeSSL::ValidarCNPJCertificado(const std::string& CNPJDocumento) {
    const std::string doc = SomenteDigitos(CNPJDocumento);
    if (doc.empty()) return;
    const std::string cert = SomenteDigitos(CertCNPJ());
    if (cert.empty()) return;
    // Validated before the cut below, so the document's number has its full length there.
    if (!ValidarCNPJouCPF(doc)) throw EVuziDFeException("Erro CNPJ Documento: CNPJ/CPF inválido: " + doc);
    // The first eight digits identify the company and the rest its branch, so 11222333000262 may
    // be sent with the certificate of 11222333000181.
    if (doc.substr(0, 8) != cert.substr(0, 8))
        throw EVuziDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

// ---- Kinds without a back-end here ----------------------------------------------------------

namespace backends {

namespace {

// Marked noreturn, so the overrides below that must give a value can end with this call and no
// return statement.
[[noreturn]] void Indisponivel(const std::string& nome) {
    throw EVuziDFeException("Biblioteca " + nome + " não disponível nesta plataforma");
}

// Stands for a crypto library that exists only on another platform. It keeps the name it was
// given, so messages show the library that was selected, and raises when asked to load or hash.
class TCryptIndisponivel : public TDFeSSLCryptClass {
public:
    TCryptIndisponivel(TDFeSSL& ssl, std::string nome) : TDFeSSLCryptClass(ssl), FNome(std::move(nome)) {}
    std::string NomeClasse() const override { return FNome; }
    void CarregarCertificadoDeDadosPFX() override { Indisponivel(FNome); }
    void CarregarCertificadoDeNumeroSerie() override { Indisponivel(FNome); }
    std::string CalcHash(const std::string&, TSSLDgst, bool) override { Indisponivel(FNome); }
    bool ValidarHash(const std::string&, TSSLDgst, const std::string&, bool) override { Indisponivel(FNome); }
    std::string SelecionarCertificado() override { Indisponivel(FNome); }
    void LerCertificadosStore() override { Indisponivel(FNome); }
    bool CarregarCertificadoPublico(const std::string&) override { Indisponivel(FNome); }

private:
    std::string FNome;
};

class THttpIndisponivel : public TDFeSSLHttpClass {
public:
    THttpIndisponivel(TDFeSSL& ssl, std::string nome) : TDFeSSLHttpClass(ssl), FNome(std::move(nome)) {}
    std::string NomeClasse() const override { return FNome; }
    void Execute() override { Indisponivel(FNome); }
    // Enviar puts this text in its own error message after Execute throws, so the caller still
    // reads which library is unavailable.
    std::string LastErrorDesc() const override { return "Biblioteca " + FNome + " não disponível nesta plataforma"; }
    // Overridden so that a threaded send fails as a direct one does; the base version would give
    // an object whose Execute sends nothing.
    std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const override {
        return std::make_unique<THttpIndisponivel>(ssl, FNome);
    }

private:
    std::string FNome;
};

// Signing, schema validation and signature checking all raise here, so a document can't pass for
// signed or verified when the chosen library is unavailable.
class TXmlSignIndisponivel : public TDFeSSLXmlSignClass {
public:
    TXmlSignIndisponivel(TDFeSSL& ssl, std::string nome) : TDFeSSLXmlSignClass(ssl), FNome(std::move(nome)) {}
    std::string NomeClasse() const override { return FNome; }
    std::string Assinar(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string&) override {
        Indisponivel(FNome);
    }
    bool Validar(const std::string&, const std::string&, std::string&) override { Indisponivel(FNome); }
    bool VerificarAssinatura(const std::string&, std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&) override {
        Indisponivel(FNome);
    }

private:
    std::string FNome;
};

}  // namespace

std::unique_ptr<TDFeSSLCryptClass> NovoCryptIndisponivel(TDFeSSL& ssl, const std::string& nome) {
    return std::make_unique<TCryptIndisponivel>(ssl, nome);
}
std::unique_ptr<TDFeSSLHttpClass> NovoHttpIndisponivel(TDFeSSL& ssl, const std::string& nome) {
    return std::make_unique<THttpIndisponivel>(ssl, nome);
}
std::unique_ptr<TDFeSSLXmlSignClass> NovoXmlSignIndisponivel(TDFeSSL& ssl, const std::string& nome) {
    return std::make_unique<TXmlSignIndisponivel>(ssl, nome);
}

}  // namespace backends

}  // namespace nfe
