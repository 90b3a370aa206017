// XML-signature back-end over libxml2 and OpenSSL: the enveloped XML-DSig of a fiscal document
// (canonical XML 1.0, RSA with SHA-1 / SHA-256 / SHA-512), its check, and schema validation.
// Documents are parsed without DTDs, entity expansion or network access.
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "nfe/services/core/DFeAssinatura.h"
#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/detail/DFeSSLBackends.h"
#include "platform/crypto/Base64.h"

namespace nfe::backends {

namespace {

// Signature parts are matched by this namespace as well as by name, so a same-named element from
// another namespace is passed over.
constexpr const char* kDSig = "http://www.w3.org/2000/09/xmldsig#";

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Runs before each parse but acts once, even when several threads arrive together. The entity
// loader is a process-wide libxml2 setting, so it also applies to other users of the library in
// this process.
void IniciarLibXml() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

// Owns the parsed tree: node pointers taken from it are valid only while the object lives.
// Malformed XML leaves doc null rather than throwing, so callers test it first.
struct TDocumento {
    xmlDocPtr doc = nullptr;
    explicit TDocumento(const std::string& xml) {
        IniciarLibXml();
        doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    ~TDocumento() {
        if (doc) xmlFreeDoc(doc);
    }
    // A copy would free the same tree twice.
    TDocumento(const TDocumento&) = delete;
    TDocumento& operator=(const TDocumento&) = delete;
};

// Accepts a null node, and a null ns matches the name in any namespace.
bool EhElemento(xmlNodePtr n, const char* nome, const char* ns) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X(nome)) &&
           (!ns || (n->ns && xmlStrEqual(n->ns->href, X(ns))));
}

// Looks at direct children only. A null parent gives null, so calls can be chained down a path and
// tested once at the end.
xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (EhElemento(n, nome, kDSig)) return n;
    return nullptr;
}

// The element whose attribute idAttr is uri, in document order.
xmlNodePtr AcharPorId(xmlNodePtr n, const std::string& idAttr, const std::string& uri) {
    // Depth first, testing an element before its children; if the value is repeated, the first
    // element in document order is returned.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlChar* v = xmlGetProp(n, X(idAttr.c_str()))) {
            const bool igual = uri == reinterpret_cast<const char*>(v);
            // xmlGetProp hands over a copy, which is freed before either way out.
            xmlFree(v);
            if (igual) return n;
        }
        if (xmlNodePtr achado = AcharPorId(n->children, idAttr, uri)) return achado;
    }
    return nullptr;
}

// Every Signature element of the document, in document order.
void AcharAssinaturas(xmlNodePtr n, std::vector<xmlNodePtr>& lista) {
    // The search does not go inside a Signature it has found, so one nested in another is not
    // listed. Order matters to the callers: signing takes the last entry and checking the first.
    for (; n; n = n->next) {
        if (EhElemento(n, "Signature", kDSig)) lista.push_back(n);
        else if (n->type == XML_ELEMENT_NODE) AcharAssinaturas(n->children, lista);
    }
}

// Passed through libxml2 as the untyped user data of Visivel, so it must outlive the
// canonicalization call.
struct TVisibilidade {
    xmlNodePtr Raiz;
    bool ExcluirAssinaturas;
};

// The node set of a reference: the element and everything below it, without the signatures inside
// it (the enveloped-signature transform).
int Visivel(void* dados, xmlNodePtr no, xmlNodePtr pai) {
    const auto* v = static_cast<const TVisibilidade*>(dados);
    // A namespace declaration is not a full tree node and has no parent link to follow, so the
    // climb starts from the element libxml2 passes as pai. Attributes start there too.
    xmlNodePtr p = (no->type == XML_NAMESPACE_DECL || no->type == XML_ATTRIBUTE_NODE) ? pai : no;
    for (; p; p = p->parent) {
        // Tested before the root on each level, so anything under a Signature inside the root is
        // dropped. A node that climbs to the top without meeting Raiz lies outside the reference
        // and is left out.
        if (v->ExcluirAssinaturas && EhElemento(p, "Signature", kDSig)) return 0;
        if (p == v->Raiz) return 1;
    }
    return 0;
}

// Uses inclusive canonical XML without comments. Namespaces in scope from ancestors are written on
// the root of the set, so the element has to be canonicalized in its own document and not cut out
// first.
std::string Canonizar(xmlDocPtr doc, xmlNodePtr raiz, bool excluirAssinaturas) {
    TVisibilidade v{raiz, excluirAssinaturas};
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    const int rc = xmlC14NExecute(doc, Visivel, &v, XML_C14N_1_0, nullptr, 0, buf);
    std::string r;
    // The bytes are copied out before the buffer is closed, and the buffer is closed before the
    // error is raised, so neither path leaks it.
    if (rc >= 0) r.assign(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buf)), xmlOutputBufferGetSize(buf));
    xmlOutputBufferClose(buf);
    if (rc < 0) throw EVuziDFeException("Falha na canonicalização do XML");
    return r;
}

// A missing node and an empty one both give an empty string, which later fails the comparison or
// decoding instead of crashing.
std::string Texto(xmlNodePtr n) {
    if (!n) return {};
    xmlChar* c = xmlNodeGetContent(n);
    std::string r = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return r;
}

// An absent attribute cannot be told from an empty one; for URI both mean the whole document.
std::string Atributo(xmlNodePtr n, const char* nome) {
    if (!n) return {};
    xmlChar* c = xmlGetProp(n, X(nome));
    std::string r = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return r;
}

// Expects a digest URI, recognised by its ending. A signature URI ending in "#rsa-sha1" does not
// end in "#sha1" and therefore raises, as does an empty string.
TSSLDgst DigestDoMetodo(const std::string& uri) {
    if (uri.ends_with("#sha256")) return TSSLDgst::dgstSHA256;
    if (uri.ends_with("#sha512")) return TSSLDgst::dgstSHA512;
    if (uri.ends_with("#sha1")) return TSSLDgst::dgstSHA1;
    throw EVuziDFeException("Digest Algorithm, \"" + uri + "\" não suportado");
}

// Values other than the two named here give SHA-1.
const EVP_MD* Md(TSSLDgst d) {
    switch (d) {
        case TSSLDgst::dgstSHA256: return EVP_sha256();
        case TSSLDgst::dgstSHA512: return EVP_sha512();
        default: return EVP_sha1();
    }
}

// Base64 in a document may be wrapped over lines; blanks are removed before it is compared or
// decoded.
std::string SemBrancos(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t') r += c;
    return r;
}

// Replaces the last occurrence of `de` by `para`.
void TrocarUltimo(std::string& s, const std::string& de, const std::string& para) {
    // Searches from the end so that earlier signatures in the text keep their values. Without a
    // match the text is left unchanged.
    const auto p = s.rfind(de);
    if (p != std::string::npos) s.replace(p, de.size(), para);
}

// The error type is deduced, so the function fits the pointer type that the libxml2 headers
// declare for these callbacks. Trailing line breaks are trimmed and messages joined with one,
// giving a line for each error.
template <class Erro>
void ColetarErro(void* destino, Erro erro) {
    auto* texto = static_cast<std::string*>(destino);
    if (erro && erro->message) {
        if (!texto->empty()) *texto += "\r\n";
        *texto += erro->message;
        while (!texto->empty() && (texto->back() == '\n' || texto->back() == '\r')) texto->pop_back();
    }
}

// Parsed schemas by file, kept for the life of the process; a schema is used read-only by any
// number of validations at once.
class TCacheEsquemas {
public:
    ~TCacheEsquemas() {
        for (auto& [k, v] : FEsquemas) xmlSchemaFree(v.esquema);
    }
    // The cache owns the returned schema, so callers must not free it. The lock is held during
    // parsing, so two threads asking for the same new file parse it once.
    xmlSchemaPtr Obter(const std::string& arquivo, std::string& erro) {
        std::lock_guard<std::mutex> trava(FTrava);
        std::error_code ec;
        // The error_code form does not throw for a missing file; the parse below then fails and
        // reports through erro.
        const auto quando = std::filesystem::last_write_time(arquivo, ec);
        auto it = FEsquemas.find(arquivo);
        // A changed modification time makes the file be parsed again, so an updated schema is
        // picked up without a restart.
        if (it != FEsquemas.end() && it->second.quando == quando) return it->second.esquema;
        xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(arquivo.c_str());
        xmlSchemaSetParserStructuredErrors(ctx, ColetarErro, &erro);
        xmlSchemaPtr esquema = xmlSchemaParse(ctx);
        xmlSchemaFreeParserCtxt(ctx);
        // Returns before the map is touched, so a failed parse leaves an earlier entry as it was.
        if (!esquema) return nullptr;
        if (it != FEsquemas.end()) xmlSchemaFree(it->second.esquema);
        FEsquemas[arquivo] = {esquema, quando};
        return esquema;
    }

private:
    struct TItem {
        xmlSchemaPtr esquema;
        std::filesystem::file_time_type quando;
    };
    // Guards FEsquemas, whose look-up and update both happen inside Obter.
    std::mutex FTrava;
    std::map<std::string, TItem> FEsquemas;
};

// A function-local static is built on first use, and the language makes that safe between threads.
TCacheEsquemas& Esquemas() {
    static TCacheEsquemas cache;
    return cache;
}

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
    std::string NomeClasse() const override { return "TDFeSSLXmlSignLibXml2"; }

    // Keeps two forms of the document: the tree is used for canonicalizing and hashing, the text
    // receives the results. Both come from the same string, so the digests describe the text that
    // is returned.
    std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                        const std::string& /*SignatureNode*/, const std::string& /*SelectionNamespaces*/,
                        const std::string& IdSignature, const std::string& IdAttr) override {
        // Must come first, because the certificate data on the next line is read from what this
        // loads.
        FpDFeSSL.CarregarCertificadoSeNecessario();
        const std::string certificado = FpDFeSSL.DadosCertificado().DERBase64;
        // Line breaks go before the digests are taken, so the signed text is the one sent.
        std::string xml;
        for (char c : ConteudoXML)
            if (c != '\r' && c != '\n') xml += c;
        // The signature skeleton is added before parsing, so its SignedInfo is in the tree and can
        // be hashed.
        xml = InserirModeloAssinatura(xml, true, docElement, IdSignature, IdAttr);
        TDocumento d(xml);
        if (!d.doc) throw EVuziDFeException("Erro ao assinar: XML mal formado");
        std::vector<xmlNodePtr> assinaturas;
        AcharAssinaturas(xmlDocGetRootElement(d.doc), assinaturas);
        if (assinaturas.empty()) throw EVuziDFeException("Erro ao assinar: modelo de assinatura não encontrado");
        // The last Signature is the one to fill, matching TrocarUltimo, which edits the last empty
        // values in the text.
        xmlNodePtr assinatura = assinaturas.back();
        xmlNodePtr signedInfo = Filho(assinatura, "SignedInfo");
        xmlNodePtr referencia = Filho(signedInfo, "Reference");
        std::string uri = Atributo(referencia, "URI");
        // A URI of "#ABC1" looks for the element whose identifier is "ABC1"; an empty URI takes
        // the document's root.
        if (uri.starts_with("#")) uri.erase(0, 1);
        const std::string idAttr = IdAttr.empty() ? "Id" : IdAttr;
        xmlNodePtr alvo =
            uri.empty() ? xmlDocGetRootElement(d.doc) : AcharPorId(xmlDocGetRootElement(d.doc), idAttr, uri);
        if (!alvo) throw EVuziDFeException("Erro ao assinar: elemento " + infElement + " não encontrado");
        // Read from the skeleton, then used both for the reference digest and for the signature
        // hash.
        const TSSLDgst digest = DigestDoMetodo(Atributo(Filho(referencia, "DigestMethod"), "Algorithm"));
        const std::string digestValue =
            platform::crypto::encodeBase64(CalcularDigest(Canonizar(d.doc, alvo, true), digest));
        // SignedInfo contains DigestValue, so the tree must hold the real value before SignedInfo
        // is canonicalized; signing it while empty would give a signature that does not match the
        // final text.
        xmlNodeSetContent(Filho(referencia, "DigestValue"), X(digestValue.c_str()));
        const std::string assinado =
            FpDFeSSL.SSLCryptClass().CalcHash(Canonizar(d.doc, signedInfo, false), digest, true);
        // The values go into the original text instead of writing the tree out, which could change
        // quoting or the declaration.
        TrocarUltimo(xml, "<DigestValue></DigestValue>", "<DigestValue>" + digestValue + "</DigestValue>");
        TrocarUltimo(xml, "<SignatureValue></SignatureValue>",
                     "<SignatureValue>" + platform::crypto::encodeBase64(assinado) + "</SignatureValue>");
        return AjustarXMLAssinado(xml, certificado);
    }

    // Checks in two stages: the digest ties the referenced element to SignedInfo, then the public
    // key in the embedded certificate ties SignedInfo to SignatureValue. On false, MsgErro says
    // which step failed.
    bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                             const std::string&, const std::string&, const std::string&,
                             const std::string& IdAttr) override {
        TDocumento d(ConteudoXML);
        if (!d.doc) {
            MsgErro = "XML mal formado";
            return false;
        }
        std::vector<xmlNodePtr> assinaturas;
        AcharAssinaturas(xmlDocGetRootElement(d.doc), assinaturas);
        if (assinaturas.empty()) {
            MsgErro = "Assinatura não encontrada";
            return false;
        }
        // Exceptions from an unsupported digest or a failed canonicalization become false with
        // their text in MsgErro.
        try {
            xmlNodePtr assinatura = assinaturas.front();
            xmlNodePtr signedInfo = Filho(assinatura, "SignedInfo");
            xmlNodePtr referencia = Filho(signedInfo, "Reference");
            std::string uri = Atributo(referencia, "URI");
            if (uri.starts_with("#")) uri.erase(0, 1);
            xmlNodePtr alvo = uri.empty()
                                  ? xmlDocGetRootElement(d.doc)
                                  : AcharPorId(xmlDocGetRootElement(d.doc), IdAttr.empty() ? "Id" : IdAttr, uri);
            // When the caller names infElement, finding the identifier is not enough: the element
            // found must also bear that name.
            if (!alvo || (!infElement.empty() && !xmlStrEqual(alvo->name, X(infElement.c_str())))) {
                MsgErro = "Elemento assinado não encontrado: " + (infElement.empty() ? uri : infElement);
                return false;
            }
            const TSSLDgst digest = DigestDoMetodo(Atributo(Filho(referencia, "DigestMethod"), "Algorithm"));
            const std::string calculado =
                platform::crypto::encodeBase64(CalcularDigest(Canonizar(d.doc, alvo, true), digest));
            if (calculado != SemBrancos(Texto(Filho(referencia, "DigestValue")))) {
                MsgErro = "Assinatura inválida: o DigestValue não confere com o documento";
                return false;
            }
            std::string der, valor;
            xmlNodePtr keyInfo = Filho(assinatura, "KeyInfo");
            if (!platform::crypto::tryDecodeBase64(
                    SemBrancos(Texto(Filho(Filho(keyInfo, "X509Data"), "X509Certificate"))), der) ||
                !platform::crypto::tryDecodeBase64(SemBrancos(Texto(Filho(assinatura, "SignatureValue"))), valor)) {
                MsgErro = "Assinatura inválida: certificado ou valor da assinatura ilegível";
                return false;
            }
            // d2i_X509 advances the pointer it is given, so it gets a separate variable.
            // Unreadable data yields a null certificate, and ok then stays false.
            const auto* p = reinterpret_cast<const unsigned char*>(der.data());
            X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
            const std::string canon = Canonizar(d.doc, signedInfo, false);
            const TSSLDgst metodo = LerAlgoritmoDigest(ConteudoXML);
            bool ok = false;
            if (cert) {
                EVP_MD_CTX* ctx = EVP_MD_CTX_new();
                // Both calls must return exactly 1, since OpenSSL also reports errors with other
                // values, some negative. The key from X509_get0_pubkey belongs to the certificate
                // and is not freed by itself.
                ok = EVP_DigestVerifyInit(ctx, nullptr, Md(metodo), nullptr, X509_get0_pubkey(cert)) == 1 &&
                     EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(valor.data()), valor.size(),
                                      reinterpret_cast<const unsigned char*>(canon.data()), canon.size()) == 1;
                EVP_MD_CTX_free(ctx);
                X509_free(cert);
            }
            // Empties the thread's OpenSSL error queue, so a failure here is not mistaken for one
            // in a later call.
            ERR_clear_error();
            if (!ok) MsgErro = "Assinatura inválida: o SignatureValue não confere";
            return ok;
        } catch (const std::exception& e) {
            MsgErro = e.what();
            return false;
        }
    }

    // Schema errors are collected apart from document errors, so a schema that does not load is
    // reported with its path. Validation messages are appended to whatever MsgErro already holds.
    bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) override {
        IniciarLibXml();
        std::string erro;
        xmlSchemaPtr esquema = Esquemas().Obter(ArqSchema, erro);
        if (!esquema) {
            MsgErro = "Erro ao carregar o schema " + ArqSchema + (erro.empty() ? "" : "\r\n" + erro);
            return false;
        }
        TDocumento d(ConteudoXML);
        if (!d.doc) {
            MsgErro = "XML mal formado";
            return false;
        }
        xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(esquema);
        xmlSchemaSetValidStructuredErrors(ctx, ColetarErro, &MsgErro);
        const int rc = xmlSchemaValidateDoc(ctx, d.doc);
        // Frees only the validation context; the schema stays with the cache.
        xmlSchemaFreeValidCtxt(ctx);
        // A failure without collected messages still gets a text with the libxml2 code, so false
        // does not come with an empty MsgErro.
        if (rc != 0 && MsgErro.empty()) MsgErro = "Documento inválido (código " + std::to_string(rc) + ")";
        return rc == 0;
    }
};

}  // namespace

// The class sits in an unnamed namespace, so other source files obtain it through this function
// and see only the base type.
std::unique_ptr<TDFeSSLXmlSignClass> NovoXmlSignLibXml2(TDFeSSL& ssl) {
    return std::make_unique<TDFeSSLXmlSignLibXml2>(ssl);
}

}  // namespace nfe::backends
