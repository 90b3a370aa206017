#pragma once
// The authorised NF-e document `nfeProc`: a signed NFe element joined with the protNFe element
// of its authorisation (or cancellation) protocol, written into Gerador.
//
// Three ways, tried by GerarXML:
//  - texts: XML_NFe and XML_prot set by the caller (no file is touched);
//  - fields: both texts empty, no reply path: the invoice from PathNFe, the protocol built from
//    tpAmb .. xMsg (dhRecbto with the UF's offset from layout 3.10 on);
//  - replies: both texts empty, the invoice from PathNFe and the protocol from the saved
//    receipt-query reply (PathRetConsReciNFe: the protNFe whose chNFe is the invoice's key) or
//    situation-query reply (PathRetConsSitNFe: status 101, 151 or 155 takes infCanc).
// A run that filled the texts from files keeps them, so a second run writes the same document.
//
// Problems become alerts in Gerador.ListaDeAlertas; nothing throws. A document is written only
// when there is no alert, and every way that yields none records why: a missing file, a key or
// protocol number missing, no protocol of the invoice's key in the reply, an invoice text
// without an NFe element, an empty required protocol element. Empty optional elements (nProt,
// digVal, and cMsg/xMsg, which go as a pair) are left out.
#include <cstdint>
#include <string>

#include "nfe/model/ConversaoDocumento.h"
#include "foundation/xml/Gerador.h"
#include "foundation/xml/ModeloBase.h"
#include "nfe/model/TimeZoneConf.h"

namespace nfe {

class TProcNFe {
public:
    TGerador Gerador;  // the document and the alerts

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

    // The offset of dhRecbto when the protocol is built from the fields.
    TTimeZoneConf FusoHorario = ObterTimeZoneConf();

    TProcNFe() = default;
    // Copies take every value but the field writer.
    TProcNFe(const TProcNFe& o);
    TProcNFe& operator=(const TProcNFe& o);
    void Assign(const TProcNFe& Source) { *this = Source; }

    // True when Gerador has no alert at the end (its alerts are cleared first).
    bool GerarXML();

private:
    void LerArquivos();
    std::string ProtocoloDoRecibo();
    std::string ProtocoloDaSituacao();
    std::string ProtocoloDosCampos();
    void CopiarValores(const TProcNFe& o);
};

}  // namespace nfe
