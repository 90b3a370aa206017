/*
 * Builds the signature block through the field writer from four stored texts, computing no digest
 * or signature itself. GerarXML empties the output, sets the writer's options, then opens and
 * closes the groups in document order. Its result comes from the writer's alert list, so the state
 * of Gerador before the call matters.
 */
#include "nfe/model/Signature.h"

namespace nfe {

namespace {

constexpr const char* kXmlDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr const char* kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr const char* kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr const char* kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

// The trailing slash makes the group self-closing, so the calls that use this text have no
// matching closing call.
std::string Algoritmo(const char* elemento, const char* algoritmo) {
    return std::string(elemento) + " Algorithm=\"" + algoritmo + "\"/";
}

}  // namespace

// Gerador is left out of the list, so a copy starts with a fresh writer, without the source's
// output or alerts.
TSignature::TSignature(const TSignature& o)
    : URI(o.URI), DigestValue(o.DigestValue), SignatureValue(o.SignatureValue), X509Certificate(o.X509Certificate) {}

// The target keeps its own Gerador, with the text and alerts it already holds.
TSignature& TSignature::operator=(const TSignature& o) {
    URI = o.URI;
    DigestValue = o.DigestValue;
    SignatureValue = o.SignatureValue;
    X509Certificate = o.X509Certificate;
    return *this;
}

void TSignature::Clear() {
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

bool TSignature::GerarXML() {
    using enum TpcnTipoCampo;
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    // Self-closing groups raise the indentation level like opening ones; these bring it back.
    Gerador.FIgnorarTagIdentacao =
        "|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR/|/Transforms|/Reference|";

    Gerador.wGrupo(std::string("Signature xmlns=\"") + kXmlDSig + "\"", "XS01");
    Gerador.wGrupo("SignedInfo", "XS02");
    Gerador.wGrupo(Algoritmo("CanonicalizationMethod", kC14N), "XS03");
    Gerador.wGrupo(Algoritmo("SignatureMethod", kRsaSha1), "XS05");
    Gerador.wGrupo("Reference URI=\"" + URI + "\"", "XS07");
    Gerador.wGrupo("Transforms", "XS10");
    // The order counts: a verifier applies the transforms as listed, first taking the Signature
    // element out of the signed content, then canonicalising the rest into the bytes that are
    // digested.
    Gerador.wGrupo(Algoritmo("Transform", kEnveloped), "SX12");
    Gerador.wGrupo(Algoritmo("Transform", kC14N), "SX12");
    Gerador.wGrupo("/Transforms");
    Gerador.wGrupo(Algoritmo("DigestMethod", kSha1), "XS15");
    Gerador.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, DigestValue, "Digest Value", false);
    Gerador.wGrupo("/Reference");
    Gerador.wGrupo("/SignedInfo");
    Gerador.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, SignatureValue, "Signature Value", false);
    Gerador.wGrupo("KeyInfo", "XS19");
    Gerador.wGrupo("X509Data", "XS20");
    Gerador.wCampo(tcStr, "XS21", "X509Certificate", 0, 999, 1, X509Certificate, "X509 Certificate", false);
    Gerador.wGrupo("/X509Data");
    Gerador.wGrupo("/KeyInfo");
    Gerador.wGrupo("/Signature");
    return Gerador.ListaDeAlertas.empty();
}

}  // namespace nfe
