#pragma once
// TNFeR: fills a TNFe from the XML text of an invoice, a bare NFe element or an nfeProc with
// its protocol, of layout 2.00, 3.10 or 4.00 (the version comes from the document).
//
//   TNFeR r(nfe);                  // the document is not owned
//   r.Leitor.Arquivo = xml;        // UTF-8 text
//   r.LerXml();                    // true, or an exception
//
// The model is not cleared first: every field of a group the document carries is overwritten
// (an absent element gives "", 0 or the zero date), the lists of those groups are replaced,
// and groups the document lacks keep what the model held (so a fresh TNFe gets the model's
// defaults for them). Codes outside a converter's table give its fallback value. Date-times
// keep the clock time written; an offset behind them is dropped. Neither the schema nor the
// signature is checked.
//
// Failures (platform::Exception; the model is then partly filled):
//  - text that is not well-formed XML, or that declares a DTD: "XML mal formado ..." /
//    "XML inválido: DTD não é permitido" (nothing is read);
//  - no infNFe with an Id holding a digit: "Não encontrei o atributo: Id" (only infNFe.ID set);
//  - a versao of infNFe that is no number ("." or "," decimals): "Não encontrei o atributo: versao";
//  - an item number, a cMunFG of retTransp or a dia of forDia that is no integer: the
//    platform's "'<text>' não é um valor inteiro válido"; a date that is no date, or an
//    amount beyond the Currency range: the field reader's errors.
#include "foundation/xml/Leitor.h"
#include "nfe/model/NFeModel.h"

namespace nfe {

class TElementoXML;

class TNFeR {
public:
    explicit TNFeR(TNFe& AOwner) : FNFe(&AOwner) {}
    TNFeR(const TNFeR&) = delete;
    TNFeR& operator=(const TNFeR&) = delete;

    TLeitor Leitor;  // the caller puts the XML text in Leitor.Arquivo

    TNFe& NFe() const { return *FNFe; }

    bool LerXml();

private:
    double Versao() const { return FNFe->infNFe.Versao(); }

    void LerIdentificacao(const TElementoXML& documento);
    void LerIde(const TElementoXML& documento);
    void LerEmitente(const TElementoXML& documento);
    void LerDestinatario(const TElementoXML& documento);
    void LerLocaisEAutorizados(const TElementoXML& documento);
    void LerTotal(const TElementoXML& documento);
    void LerTransp(const TElementoXML& documento);
    void LerCobrancaEPagamento(const TElementoXML& documento);
    void LerInformacoes(const TElementoXML& documento);
    void LerFechamento(const TElementoXML& documento);

    // The items (NFeRItens.cpp).
    void LerDet(const TElementoXML& infNFe);
    void LerProd(const TElementoXML& prod, TProd& Prod);
    void LerProdutosEspecificos(const TElementoXML& prod, TProd& Prod);
    void LerComb(const TElementoXML& comb, TComb& Comb);
    void LerImposto(const TElementoXML& imposto, TImposto& Imposto);
    void LerICMS(const TElementoXML& icms, TICMS& ICMS);

    TNFe* FNFe;
};

}  // namespace nfe
