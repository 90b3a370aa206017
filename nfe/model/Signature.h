#pragma once
// The XML digital signature block of a fiscal document (RSA-SHA1, enveloped signature,
// canonical XML 1.0, the signer's certificate), in the fixed form of the NF-e layout. It does
// not sign: it carries the four values of a signature and writes the block, which also serves
// as the template a signer fills.
#include <string>

#include "foundation/xml/Gerador.h"

namespace nfe {

class TSignature {
public:
    TGerador Gerador;  // the written block and the alerts

    std::string URI;              // "#" + Id of the signed element
    std::string DigestValue;      // Base64
    std::string SignatureValue;   // Base64
    std::string X509Certificate;  // Base64 of the signer's certificate

    TSignature() = default;
    // Copies take the four values; the field writer is never copied.
    TSignature(const TSignature& o);
    TSignature& operator=(const TSignature& o);
    void Assign(const TSignature& Source) { *this = Source; }

    // Empties the four values; the field writer stays as it is.
    void Clear();

    // Writes the block into Gerador.ArquivoFormatoXML (emptied first; the alerts are kept, so
    // alerts of an earlier run keep the result false). True when Gerador has no alert. A value
    // over 999 characters (an ordinary certificate) is written whole with the writer's
    // "Tamanho maior que o máximo permitido" alert.
    bool GerarXML();
};

}  // namespace nfe
