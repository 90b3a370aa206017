#pragma once
// The NF-e / NFC-e document in memory (layout 4.00; 2.00 and 3.10 documents can be held too):
// a tree of plain groups and owned lists that mirrors `infNFe`, plus the supplementary QR-code
// group, the signature and the authorisation protocol. It holds data only: it computes and
// validates nothing. Copying a document (or Assign) copies the whole tree.
#include <string_view>

#include "nfe/model/NFeGrupos.h"
#include "nfe/model/NFeItens.h"
#include "nfe/model/ProcNFe.h"
#include "nfe/model/Signature.h"

namespace nfe {

class TNFe : public TCopiavel<TNFe> {
public:
    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;  // EnderEmit starts as Brazil (cPais 1058, "BRASIL")
    TAvulsa Avulsa;
    TDest Dest;  // EnderDest starts as Brazil
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;

    // Fills this document from the XML text (UTF-8) of an invoice through the reader TNFeR, whose
    // exceptions reach the caller. Built with the reader: link nfe_reader to call it.
    void SetXMLString(std::string_view AValue);
};

}  // namespace nfe
