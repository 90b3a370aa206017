/*
 * Holds the lines of an invoice as nested values. Each TDetCollectionItem owns one TProd and one
 * TImposto, and groups that may repeat are TColecao lists inside them. Single groups are plain
 * members, not pointers, so they exist in every item and code that writes them has to judge from
 * their contents whether they apply. Amounts are stored as given: nothing here multiplies, sums or
 * validates, and CombDescricao is the only method.
 */
#pragma once
// NF-e document model: the items (`det`) with their product, specific-product data and taxes.
// Same value rules as NFeGrupos.h. `TDetCollection::New` builds a complete item: every list
// empty, an empty vehicle and fuel group, every tax group present with zero values.
#include <cstdint>
#include <string>

#include "nfe/model/ConversaoDocumento.h"
#include "nfe/model/ConversaoImpostos.h"
#include "nfe/model/ConversaoNFe.h"
#include "foundation/xml/ModeloBase.h"
#include "platform/core/Currency.h"

namespace nfe {

using platform::Currency;
using platform::Timestamp;

// An item holds one such pair for each kind of note, whereas the document-level TInfAdic keeps
// lists of them.
struct TobsItem : TCopiavel<TobsItem> {
    std::string xCampo;
    std::string xTexto;
};

struct TNVECollectionItem : TCopiavel<TNVECollectionItem> {
    // Text, because the code starts with two letters; ValidarNVE checks the form.
    std::string NVE;
};
using TNVECollection = TColecao<TNVECollectionItem>;

struct TAdiCollectionItem : TCopiavel<TAdiCollectionItem> {  // addition of an import declaration
    int32_t nAdicao = 0;
    int32_t nSeqAdi = 0;
    std::string cFabricante;
    Currency vDescDI;
    // Kept as text so that leading zeros and punctuation survive; ValidarDrawback strips the
    // punctuation itself.
    std::string nDraw;
};
using TAdiCollection = TColecao<TAdiCollectionItem>;

struct TDICollectionItem : TCopiavel<TDICollectionItem> {  // import declaration
    std::string nDi;
    // Stays at kDataVazia until set, independently of dDesemb, so each date needs its own test
    // before it is formatted.
    Timestamp dDi = kDataVazia;
    std::string xLocDesemb;
    std::string UFDesemb;
    Timestamp dDesemb = kDataVazia;
    TpcnTipoViaTransp tpViaTransp{};
    Currency vAFRMM;
    TpcnTipoIntermedio tpIntermedio{};
    std::string CNPJ;
    std::string UFTerceiro;
    std::string cExportador;
    // Third level of nesting: an item has declarations, and each declaration has its own
    // additions.
    TAdiCollection adi;
};
using TDICollection = TColecao<TDICollectionItem>;

struct TdetExportCollectionItem : TCopiavel<TdetExportCollectionItem> {
    std::string nDraw;
    // Twelve digits do not fit in int32_t, and leading zeros count. ValidarNumeroRE also accepts
    // an empty text.
    std::string nRE;
    // A 44-digit key exceeds every built-in integer type, so it has to be text.
    std::string chNFe;
    Currency qExport;
};
using TdetExportCollection = TColecao<TdetExportCollectionItem>;

struct TRastroCollectionItem : TCopiavel<TRastroCollectionItem> {  // batch
    // The batch number, quantity and two dates also occur in TmedCollectionItem. The two sets are
    // separate, and a change to one does not reach the other.
    std::string nLote;
    Currency qLote;
    Timestamp dFab = kDataVazia;
    Timestamp dVal = kDataVazia;
    std::string cAgreg;
};
using TRastroCollection = TColecao<TRastroCollectionItem>;

struct TveicProd : TCopiavel<TveicProd> {  // new vehicle
    TpcnTipoOperacao tpOP{};
    // tpComb keeps the code as text, so "03" retains its zero; CombDescricao parses it on each
    // call.
    std::string chassi, cCor, xCor, pot, Cilin, pesoL, pesoB, nSerie, tpComb;  // weights are text here
    std::string nMotor, CMT, dist;
    int32_t anoMod = 0, anoFab = 0;
    std::string tpPint;
    int32_t tpVeic = 0, espVeic = 0;
    std::string VIN;
    TpcnCondicaoVeiculo condVeic{};
    std::string cMod, cCorDENATRAN;
    int32_t lota = 0, tpRest = 0;

    // Description of the fuel code tpComb ("03 - DIESEL"); tpComb itself for a code outside 1..18.
    std::string CombDescricao() const;
};

struct TmedCollectionItem : TCopiavel<TmedCollectionItem> {  // medicine
    std::string cProdANVISA;
    std::string xMotivoIsencao;
    std::string nLote;
    Currency qLote;
    Timestamp dFab = kDataVazia;
    Timestamp dVal = kDataVazia;
    Currency vPMC;
};
using TmedCollection = TColecao<TmedCollectionItem>;

struct TarmaCollectionItem : TCopiavel<TarmaCollectionItem> {  // weapon
    TpcnTipoArma tpArma{};
    std::string nSerie, nCano, descr;
};
using TarmaCollection = TColecao<TarmaCollectionItem>;

// Fuel.
struct TCIDE : TCopiavel<TCIDE> {
    // The amount vCIDE is stored beside its quantity and rate, so changing one of those does not
    // update it.
    Currency qBCProd, vAliqProd, vCIDE;
};

struct TICMSComb : TCopiavel<TICMSComb> {
    Currency vBCICMS, vICMS, vBCICMSST, vICMSST;
};

struct TICMSInter : TCopiavel<TICMSInter> {
    Currency vBCICMSSTDest, vICMSSTDest;
};

struct TICMSCons : TCopiavel<TICMSCons> {
    Currency vBCICMSSTCons, vICMSSTCons;
    std::string UFcons;
};

struct Tencerrante : TCopiavel<Tencerrante> {  // pump meter reading
    int32_t nBico = 0, nBomba = 0, nTanque = 0;
    Currency vEncIni, vEncFin;
};

struct TorigCombCollectionItem : TCopiavel<TorigCombCollectionItem> {
    TindImport indImport{};
    int32_t cUFOrig = 0;
    Currency pOrig;
};
using TorigCombCollection = TColecao<TorigCombCollectionItem>;

struct TComb : TCopiavel<TComb> {
    int32_t cProdANP = 0;
    Currency pMixGN;
    std::string descANP;
    Currency pGLP, pGNn, pGNi, vPart;
    std::string CODIF;
    Currency qTemp;
    // Separate from ICMSCons.UFcons, which has the same name; setting one leaves the other as it
    // was.
    std::string UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

struct TProd : TCopiavel<TProd> {
    std::string cProd;
    // Starts at 0, which is not a valid position, so the number has to be assigned.
    int32_t nItem = 0;  // the nItem attribute of det, 1 for the first item
    std::string cEAN;
    std::string cBarra;
    std::string xProd;
    std::string NCM;
    TNVECollection NVE;
    std::string EXTIPI;
    std::string CFOP;
    std::string uCom;
    Currency qCom;
    // Currency would cut the price to four decimals: 1000 units at 0.0123456789 are worth 12.3457,
    // but at 0.0123 only 12.30.
    double vUnCom = 0;  // up to ten decimals
    Currency vProd;
    std::string cEANTrib;
    std::string cBarraTrib;
    std::string uTrib;
    Currency qTrib;
    // A double for the same reason as vUnCom. The commercial and the taxable unit each have their
    // own quantity and price, and nothing here keeps them consistent.
    double vUnTrib = 0;
    Currency vFrete, vSeg, vDesc, vOutro;
    TpcnIndicadorTotal IndTot{};
    TDICollection DI;
    std::string xPed;
    std::string nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    // A single vehicle per item, while medicines and weapons below are lists.
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    // Twenty digits are more than a 64-bit integer can hold, so the number stays text for
    // ValidarRECOPI.
    std::string nRECOPI;
    std::string nFCI;
    std::string CEST;
    // Set explicitly, because {} would select the enumerator with value zero, whatever it means.
    TpcnIndEscala indEscala = TpcnIndEscala::ieNenhum;
    std::string CNPJFab;
    std::string cBenef;
};

// Taxes.

// One object for every ICMS situation; CST (regular regime) or CSOSN (Simples Nacional) says
// which group of the layout it stands for.
struct TICMS : TCopiavel<TICMS> {
    TpcnOrigemMercadoria orig{};
    // CST and CSOSN both hold a value from the start, so neither can signal that it is unused. The
    // tax regime, kept in the issuer's CRT, has to decide which one is read.
    TpcnCSTIcms CST{};
    TpcnCSOSNIcms CSOSN{};
    TpcnDeterminacaoBaseIcms modBC{};
    Currency pRedBC, vBC, pICMS, vICMS;
    TpcnDeterminacaoBaseIcmsST modBCST{};
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    std::string UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    TpcnMotivoDesoneracaoICMS motDesICMS{};
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif, vBCFCP, pFCP, vFCP,
        vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet,
        vICMSSubstituto, vICMSSTDeson;
    // Same type as motDesICMS, so the compiler will not notice if the two are swapped. This one
    // belongs with vICMSSTDeson, the other with vICMSDeson.
    TpcnMotivoDesoneracaoICMS motDesICMSST{};
    Currency pFCPDif, vFCPDif, vFCPEfet, adRemICMS, vICMSMono, qBCMono, adRemICMSReten, vICMSMonoReten, qBCMonoReten,
        pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    Currency vICMSMonoOp, vICMSMonoDif, adRemICMSRet, vICMSMonoRet, qBCMonoRet;
};

struct TIPI : TCopiavel<TIPI> {
    std::string clEnq, CNPJProd, cSelo;
    int32_t qSelo = 0;
    std::string cEnq;
    TpcnCstIpi CST{};
    // The tax can rest on a value and a percentage (vBC, pIPI) or on units and an amount per unit
    // (qUnid, vUnid): 100 units at 0.50 make a vIPI of 50.
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

struct TII : TCopiavel<TII> {  // import tax
    // Spelled vBc here and in TPISST but vBC in the other taxes, so code shared between them must
    // allow for both names.
    Currency vBc, vDespAdu, vII, vIOF;
};

struct TPIS : TCopiavel<TPIS> {
    TpcnCstPis CST{};
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST : TCopiavel<TPISST> {
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
    TIndSomaPISST indSomaPISST{};
};

struct TCOFINS : TCopiavel<TCOFINS> {
    TpcnCstCofins CST{};
    // Has both vBCProd and qBCProd, while TPIS has only qBCProd; code copied from one tax to the
    // other must respect that.
    Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

struct TCOFINSST : TCopiavel<TCOFINSST> {
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

struct TISSQN : TCopiavel<TISSQN> {  // service tax
    Currency vBC, vAliq, vISSQN;
    int32_t cMunFG = 0;
    std::string cListServ;
    TpcnISSQNcSitTrib cSitTrib{};
    Currency vDeducao, vOutro, vDescIncond, vDescCond;
    TpcnindISSRet indISSRet{};
    Currency vISSRet;
    TpcnindISS indISS{};
    std::string cServico;
    // Both start at 0, unlike the addresses of TEmit and TDest, whose country starts as Brazil.
    int32_t cMun = 0, cPais = 0;
    std::string nProcesso;
    TpcnindIncentivo indIncentivo{};
};

struct TICMSUFDest : TCopiavel<TICMSUFDest> {  // ICMS shared with the destination state
    // vFCPUFDest, vICMSUFDest and vICMSUFRemet have totals of the same names in TICMSTot, which
    // must be updated separately.
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest, vICMSUFDest,
        vICMSUFRemet;
};

// ICMS and ISSQN are present side by side, as are PIS and PISST, and no field records which of
// them applies.
struct TImposto : TCopiavel<TImposto> {
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

struct TDetCollectionItem : TCopiavel<TDetCollectionItem> {
    TProd Prod;
    TImposto Imposto;
    // Kept outside TImposto, so copying only Imposto to another item loses the returned tax.
    Currency pDevol;     // returned-tax group: percentage of goods returned
    Currency vIPIDevol;  // and the IPI returned
    std::string infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
};
using TDetCollection = TColecao<TDetCollectionItem>;

}  // namespace nfe
