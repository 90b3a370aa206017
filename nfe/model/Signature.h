#pragma once
// The XML digital signature block of a fiscal document (RSA-SHA1, enveloped signature,
// canonical XML 1.0, the signer's certificate), in the fixed form of the NF-e layout. It does
// not sign: it carries the four values of a signature and writes the block.
#include <string>

namespace nfe {

class TSignature {
public:
    std::string URI;              // "#" + Id of the signed element
    std::string DigestValue;      // Base64
    std::string SignatureValue;   // Base64
    std::string X509Certificate;  // Base64 of the signer's certificate

    // Empties the four values.
    void Clear();
    void Assign(const TSignature& Source);
};

}  // namespace nfe
