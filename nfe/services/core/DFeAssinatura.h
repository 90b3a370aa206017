#pragma once
// Preparing XML texts for signing and signature checks: whether a text is signed, the XML-DSig
// template the signer fills, the reference identifier of the signed element and the guard that
// gives a document element its namespace.
#include <string>
#include <string_view>

#include "nfe/services/core/DFeSSLTipos.h"

namespace nfe {

// A lower-cased "<signature" anywhere; such a text is taken to be UTF-8 already.
bool ContemAssinatura(std::string_view XML);

// One-line Signature element with empty DigestValue, SignatureValue (and X509Certificate when
// AddX509Data); IdSignature is an attribute text put after the namespace (or empty).
std::string MontarModeloAssinatura(std::string_view URI, bool AddX509Data, std::string_view IdSignature = {},
                                   TSSLDgst Digest = TSSLDgst::dgstSHA1);

// The value of IdAttr (default "Id") of the element docElement (or the first one), exactly as
// written; empty when there is no such attribute. EVuziDFeException "Não encontrei inicio do URI:
// aspas inicial" / "... aspas final" when the quotes are missing.
std::string ExtrairURI(std::string_view XML, std::string_view docElement = {}, std::string_view IdAttr = {});

// The element with its own namespace (a missing one is given Namespace), the input's XML
// declaration in front; empty when the text holds no such element.
std::string IsolarElementoComNamespace(std::string_view XML, std::string_view Elemento, std::string_view Namespace);

// The XML declaration at the start ("<?" .. "?>"), or empty.
std::string ExtrairDeclaracaoXML(std::string_view XML);
// True when the first 50 characters, lower-cased, hold "encoding" followed by "utf-8".
bool XmlEhUTF8(std::string_view XML);
// UTF-8 text with the UTF-8 declaration in front: a text that declares UTF-8 passes unchanged;
// any other is taken as Windows-1252 unless it is valid UTF-8, and loses its own declaration.
std::string ConverteXMLtoUTF8(std::string_view XML);
inline constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}  // namespace nfe
