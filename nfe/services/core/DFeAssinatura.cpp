/*
 * Works on XML as plain text, by searching for markers rather than parsing a tree, and keeps no
 * state between calls. ExtrairURI yields the bare identifier, and MontarModeloAssinatura adds the
 * "#" when it writes the reference. IsolarElementoComNamespace and ConverteXMLtoUTF8 both rely on
 * ExtrairDeclaracaoXML, one to keep the input's declaration and the other to replace it.
 */
#include "nfe/services/core/DFeAssinatura.h"

#include "foundation/xml/Leitor.h"
#include "foundation/xml/TextoXML.h"
#include "nfe/services/core/DFeException.h"
#include "platform/core/Text.h"

namespace nfe {

// The search text has no closing ">", so a tag with attributes such as xmlns matches too.
bool ContemAssinatura(std::string_view XML) { return AcharSemCaixaASCII(XML, "<signature") != std::string_view::npos; }

std::string MontarModeloAssinatura(std::string_view URI, bool AddX509Data, std::string_view IdSignature,
                                   TSSLDgst Digest) {
    std::string metodo, digest;
    switch (Digest) {
        case TSSLDgst::dgstSHA256:
            metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
            digest = "http://www.w3.org/2001/04/xmlenc#sha256";
            break;
        case TSSLDgst::dgstSHA512:
            metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
            digest = "http://www.w3.org/2001/04/xmlenc#sha512";
            break;
        // Every other digest value, SHA-1 included, ends up here.
        default:
            metodo = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
            digest = "http://www.w3.org/2000/09/xmldsig#sha1";
    }
    const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    // IdSignature follows the closing quote directly, so a non-empty value must bring its own
    // leading space.
    std::string r = "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"" + std::string(IdSignature) + ">";
    r += "<SignedInfo>";
    r += "<CanonicalizationMethod Algorithm=\"" + c14n + "\" />";
    r += "<SignatureMethod Algorithm=\"" + metodo + "\" />";
    // "NFe12" becomes URI="#NFe12"; an empty URI stays empty, which in XML-DSig means the whole
    // document.
    r += "<Reference URI=\"" + (URI.empty() ? std::string() : "#" + std::string(URI)) + "\">";
    r += "<Transforms>";
    // Takes the Signature itself out of the digested content; it comes before canonicalization,
    // which turns the nodes into bytes.
    r += "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />";
    r += "<Transform Algorithm=\"" + c14n + "\" />";
    r += "</Transforms>";
    r += "<DigestMethod Algorithm=\"" + digest + "\" />";
    r += "<DigestValue></DigestValue></Reference></SignedInfo>";
    r += "<SignatureValue></SignatureValue>";
    r += "<KeyInfo>";
    if (AddX509Data) r += "<X509Data><X509Certificate></X509Certificate></X509Data>";
    r += "</KeyInfo></Signature>";
    return r;
}

std::string ExtrairURI(std::string_view XML, std::string_view docElement, std::string_view IdAttr) {
    const std::string atributo = std::string(IdAttr.empty() ? "Id" : IdAttr) + "=";
    std::size_t inicio = 0;
    if (!docElement.empty()) {
        const auto p = XML.find("<" + std::string(docElement));
        // An element that is not found leaves the search at the start of the text.
        if (p != std::string_view::npos) inicio = p;
    }
    const auto achado = XML.find(atributo, inicio);
    if (achado == std::string_view::npos) return {};
    // For Id="NFe12" at position 0 the quotes are at 3 and 9, so the result is the 5 characters
    // from position 4.
    const auto aspa1 = XML.find('"', achado + 2);
    if (aspa1 == std::string_view::npos) throw EVuziDFeException("Não encontrei inicio do URI: aspas inicial");
    const auto aspa2 = XML.find('"', aspa1 + 1);
    if (aspa2 == std::string_view::npos) throw EVuziDFeException("Não encontrei inicio do URI: aspas final");
    return std::string(XML.substr(aspa1 + 1, aspa2 - aspa1 - 1));
}

std::string ExtrairDeclaracaoXML(std::string_view XML) {
    const auto ini = XML.find("<?");
    if (ini == std::string_view::npos) return {};
    const auto fim = XML.find("?>", ini);
    if (fim == std::string_view::npos) return {};
    return std::string(XML.substr(ini, fim + 2 - ini));
}

std::string IsolarElementoComNamespace(std::string_view XML, std::string_view Elemento, std::string_view Namespace) {
    const std::string declaracao = ExtrairDeclaracaoXML(XML);
    const std::string el(Elemento);
    const std::string abre = "<" + el + " xmlns";
    const std::string fecha = "</" + el + ">";
    std::string r;
    const auto p = XML.find(abre);
    if (p != std::string_view::npos) {
        const auto f = XML.find(fecha, p);
        // The cut stops before the closing tag, or at the end of the text when there is none, so
        // appending fecha closes the element in both cases.
        r = std::string(XML.substr(p, (f == std::string_view::npos ? XML.size() : f) - p)) + fecha;
    } else {
        TLeitor l;
        l.Arquivo = std::string(XML);
        std::string elemento = l.rExtrai(1, el);
        if (elemento.empty()) {
            // The tag reader matches the name exactly; the element may be written in another case.
            const auto a = AcharSemCaixaASCII(XML, "<" + el);
            if (a != std::string_view::npos) {
                const auto f = AcharSemCaixaASCII(XML, fecha, a);
                if (f != std::string_view::npos) elemento = std::string(XML.substr(a, f + fecha.size() - a));
            }
        }
        if (!elemento.empty()) {
            const auto inicioConteudo = elemento.find('>');
            const auto fimConteudo = elemento.rfind("</");
            // A self-closing element has no "</" and gives an empty result. Otherwise the start
            // tag is rebuilt with the namespace alone: its former attributes are not carried over,
            // and the name takes the case of Elemento.
            if (inicioConteudo != std::string::npos && fimConteudo != std::string::npos && fimConteudo > inicioConteudo)
                r = "<" + el + " xmlns=\"" + std::string(Namespace) + "\">" +
                    elemento.substr(inicioConteudo + 1, fimConteudo - inicioConteudo - 1) + fecha;
        }
    }
    // A declaration alone is never returned, so empty still means not found.
    if (!r.empty()) r = declaracao + r;
    return r;
}

bool XmlEhUTF8(std::string_view XML) {
    const std::string inicio = platform::text::lower(XML.substr(0, 50));
    const auto e = inicio.find("encoding");
    return e != std::string::npos && inicio.find("utf-8", e) != std::string::npos;
}

std::string ConverteXMLtoUTF8(std::string_view XML) {
    if (XmlEhUTF8(XML)) return std::string(XML);
    std::string texto(XML);
    const std::string declaracao = ExtrairDeclaracaoXML(texto);
    // The declaration is searched for anywhere in the text, but removed only when it stands at the
    // very start.
    if (!declaracao.empty() && texto.starts_with(declaracao)) texto.erase(0, declaracao.size());
    // Validity is tested first because converting text that is already UTF-8 would encode it
    // twice: "ã" would become "Ã£".
    if (!platform::text::isValidUtf8(texto)) texto = platform::text::cp1252ToUtf8(texto);
    return std::string(kDeclaracaoUTF8) + texto;
}

}  // namespace nfe
