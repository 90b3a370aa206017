#pragma once
// The authorised NF-e document `nfeProc`: a signed NFe element joined with the protNFe element
// of its authorisation (or cancellation) protocol.
#include <cstdint>
#include <string>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ModeloBase.h"

namespace nfe {

class TProcNFe {
public:
    std::string PathNFe;             // saved invoice XML
    std::string PathRetConsReciNFe;  // saved receipt-query reply
    std::string PathRetConsSitNFe;   // saved situation-query reply
    TpcnTipoAmbiente tpAmb{};
    std::string verAplic;
    std::string chNFe;  // 44-digit access key
    platform::Timestamp dhRecbto = kDataVazia;
    std::string nProt;
    std::string digVal;
    int32_t cStat = 0;
    std::string xMotivo;
    std::string Versao;  // layout version text, "4.00"
    int32_t cMsg = 0;
    std::string xMsg;
    std::string XML_NFe;   // the signed invoice text
    std::string XML_prot;  // the protNFe text

    void Assign(const TProcNFe& Source);
};

}  // namespace nfe
