// The items of the invoice: product, specific products, taxes, returned tax and observations.
#include "nfe/model/NFeR.h"
#include "foundation/xml/DocumentoXML.h"

namespace nfe {

void TNFeR::LerDet(const TElementoXML& infNFe) {
    // Items are appended in document order, whatever their numbers; each is read only inside
    // itself.
    TDetCollection& Det = FNFe->Det;
    // Without this, reading a second document into the same object would append its items to those
    // of the first.
    Det.Clear();
    for (const TElementoXML& det : infNFe.Grupos("det")) {
        const int32_t nItem = TextoParaInteiro(det.Atributo("nItem"));
        // The entry is created before any group is looked up, so a det lacking prod or imposto
        // still counts as an item, with its number set and those parts as New left them.
        TDetCollectionItem& item = Det.New();
        item.Prod.nItem = nItem;
        item.infAdProd = det.Str("infAdProd");
        if (const TElementoXML prod = det.Grupo("prod")) LerProd(prod, item.Prod);
        if (const TElementoXML imposto = det.Grupo("imposto")) LerImposto(imposto, item.Imposto);
        // IPI is a tag under both imposto and impostoDevol. The returned amount is looked up from
        // devol, so it is not confused with the item's own IPI group.
        if (const TElementoXML devol = det.Grupo("impostoDevol")) {
            item.pDevol = devol.Dec("pDevol");
            if (const TElementoXML ipi = devol.Grupo("IPI")) item.vIPIDevol = ipi.Dec("vIPIDevol");
        }
        // An item has room for one obsCont and one obsFisco, so they are fetched with Grupo and
        // not looped over. xCampo is an attribute of the group while xTexto is a child element,
        // hence the two different accessors.
        if (const TElementoXML obs = det.Grupo("obsItem")) {
            if (const TElementoXML g = obs.Grupo("obsCont")) {
                item.obsCont.xCampo = g.Atributo("xCampo");
                item.obsCont.xTexto = g.Str("xTexto");
            }
            if (const TElementoXML g = obs.Grupo("obsFisco")) {
                item.obsFisco.xCampo = g.Atributo("xCampo");
                item.obsFisco.xTexto = g.Str("xTexto");
            }
        }
    }
}

// Fills Prod from one prod element. Plain fields are overwritten, lists are cleared before they
// are refilled, and LerProdutosEspecificos finishes with the groups for particular kinds of
// product. Values are taken as written: vProd, for one, is not compared with qCom times vUnCom.
void TNFeR::LerProd(const TElementoXML& g, TProd& Prod) {
    Prod.cProd = g.Str("cProd");
    Prod.cEAN = g.Str("cEAN");
    Prod.cBarra = g.Str("cBarra");
    Prod.xProd = g.Str("xProd");
    Prod.NCM = g.Str("NCM");
    Prod.CEST = g.Str("CEST");
    // Below version 4 these three fields are not touched and keep what the new item started with,
    // even if an older document happens to hold the tags.
    if (Versao() >= 4) {
        Prod.indEscala = g.Codigo(StrToIndEscala, "indEscala");
        Prod.CNPJFab = g.Str("CNPJFab");
        Prod.cBenef = g.Str("cBenef");
    }
    Prod.EXTIPI = g.Str("EXTIPI");
    Prod.CFOP = g.Str("CFOP");
    Prod.uCom = g.Str("uCom");
    Prod.qCom = g.Dec("qCom");
    // The layout lets a unit price carry up to ten decimals, where a quantity stops at four. Both
    // unit prices therefore go through Dbl, while quantities and amounts go through Dec.
    Prod.vUnCom = g.Dbl("vUnCom");
    Prod.vProd = g.Dec("vProd");
    Prod.cEANTrib = g.Str("cEANTrib");
    Prod.cBarraTrib = g.Str("cBarraTrib");
    Prod.uTrib = g.Str("uTrib");
    Prod.qTrib = g.Dec("qTrib");
    Prod.vUnTrib = g.Dbl("vUnTrib");
    Prod.vFrete = g.Dec("vFrete");
    Prod.vSeg = g.Dec("vSeg");
    Prod.vDesc = g.Dec("vDesc");
    Prod.vOutro = g.Dec("vOutro");
    {
        // Read as a number, so "1.0" and "1" both give the code "1".
        bool ok = false;
        Prod.IndTot = StrToIndicadorTotal(ok, TextoNumero(g.Dbl("indTot")));
    }
    Prod.xPed = g.Str("xPed");
    Prod.nItemPed = g.Str("nItemPed");
    Prod.nRECOPI = g.Str("nRECOPI");
    Prod.nFCI = g.Str("nFCI");

    // An NVE element holds its code as its own text, with no child tag, hence Texto() and not
    // Str().
    Prod.NVE.Clear();
    for (const TElementoXML& nve : g.Grupos("NVE")) Prod.NVE.New().NVE = nve.Texto();

    Prod.DI.Clear();
    // Two nested levels: additions are looked up from d, the current declaration, and not from g,
    // which keeps them with the declaration they belong to.
    for (const TElementoXML& d : g.Grupos("DI")) {
        TDICollectionItem& di = Prod.DI.New();
        di.nDi = d.Str("nDI");
        di.dDi = d.Data("dDI");
        di.xLocDesemb = d.Str("xLocDesemb");
        di.UFDesemb = d.Str("UFDesemb");
        di.dDesemb = d.Data("dDesemb");
        di.tpViaTransp = d.CodigoInt(StrToTipoViaTransp, "tpViaTransp");
        di.vAFRMM = d.Dec("vAFRMM");
        di.tpIntermedio = d.CodigoInt(StrToTipoIntermedio, "tpIntermedio");
        di.CNPJ = d.CNPJCPF();
        di.UFTerceiro = d.Str("UFTerceiro");
        di.cExportador = d.Str("cExportador");
        di.adi.Clear();
        for (const TElementoXML& a : d.Grupos("adi")) {
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = a.Int("nAdicao");
            // Element and field names differ here: the tag is nSeqAdic, the field nSeqAdi. The
            // string must follow the document, so aligning it with the field would lose the value.
            adi.nSeqAdi = a.Int("nSeqAdic");
            adi.cFabricante = a.Str("cFabricante");
            adi.vDescDI = a.Dec("vDescDI");
            adi.nDraw = a.Str("nDraw");
        }
    }

    Prod.detExport.Clear();
    for (const TElementoXML& d : g.Grupos("detExport")) {
        TdetExportCollectionItem& e = Prod.detExport.New();
        e.nDraw = d.Str("nDraw");
        // nDraw stands directly in detExport, but these three belong to the optional exportInd
        // group. Without that group the entry is still kept, with only nDraw read.
        if (const TElementoXML ind = d.Grupo("exportInd")) {
            e.nRE = ind.Str("nRE");
            e.chNFe = ind.Str("chNFe");
            e.qExport = ind.Dec("qExport");
        }
    }

    Prod.rastro.Clear();
    // One entry per lot. A product with qCom 100 taken from two lots of 60 and 40 gives two
    // entries; their sum is not compared with qCom.
    for (const TElementoXML& r : g.Grupos("rastro")) {
        TRastroCollectionItem& lote = Prod.rastro.New();
        lote.nLote = r.Str("nLote");
        lote.qLote = r.Dec("qLote");
        lote.dFab = r.Data("dFab");
        lote.dVal = r.Data("dVal");
        lote.cAgreg = r.Str("cAgreg");
    }

    LerProdutosEspecificos(g, Prod);
}

// Reads the groups that exist only for certain products, from the same prod element LerProd was
// given. The single groups, veicProd and comb, are left untouched when absent, so Prod should be a
// fresh item; the med and arma lists are emptied in either case.
void TNFeR::LerProdutosEspecificos(const TElementoXML& g, TProd& Prod) {
    if (const TElementoXML v = g.Grupo("veicProd")) {
        TveicProd& veic = Prod.veicProd;
        veic.tpOP = v.Codigo(StrToTipoOperacao, "tpOp");
        veic.chassi = v.Str("chassi");
        veic.cCor = v.Str("cCor");
        veic.xCor = v.Str("xCor");
        // Power, weights, CMT and dist are kept as text, so no number conversion alters the way
        // they were written. The years, lota and the type codes read with Int are plain numbers.
        veic.pot = v.Str("pot");
        veic.Cilin = v.Str("cilin");
        veic.pesoL = v.Str("pesoL");
        veic.pesoB = v.Str("pesoB");
        veic.nSerie = v.Str("nSerie");
        veic.tpComb = v.Str("tpComb");
        veic.nMotor = v.Str("nMotor");
        veic.CMT = v.Str("CMT");
        veic.dist = v.Str("dist");
        veic.anoMod = v.Int("anoMod");
        veic.anoFab = v.Int("anoFab");
        veic.tpPint = v.Str("tpPint");
        veic.tpVeic = v.Int("tpVeic");
        veic.espVeic = v.Int("espVeic");
        veic.VIN = v.Str("VIN");
        veic.condVeic = v.Codigo(StrToCondicaoVeiculo, "condVeic");
        veic.cMod = v.Str("cMod");
        veic.cCorDENATRAN = v.Str("cCorDENATRAN");
        veic.lota = v.Int("lota");
        veic.tpRest = v.Int("tpRest");
    }

    Prod.med.Clear();
    // Lots can come in here or in rastro, depending on the layout version. Both places are read
    // without a version test, and neither is copied into the other.
    for (const TElementoXML& m : g.Grupos("med")) {
        TmedCollectionItem& med = Prod.med.New();
        med.cProdANVISA = m.Str("cProdANVISA");
        med.xMotivoIsencao = m.Str("xMotivoIsencao");
        med.nLote = m.Str("nLote");
        med.qLote = m.Dec("qLote");
        med.dFab = m.Data("dFab");
        med.dVal = m.Data("dVal");
        med.vPMC = m.Dec("vPMC");
    }

    Prod.arma.Clear();
    for (const TElementoXML& a : g.Grupos("arma")) {
        TarmaCollectionItem& arma = Prod.arma.New();
        arma.tpArma = a.Codigo(StrToTipoArma, "tpArma");
        arma.nSerie = a.Str("nSerie");
        arma.nCano = a.Str("nCano");
        arma.descr = a.Str("descr");
    }

    if (const TElementoXML c = g.Grupo("comb")) LerComb(c, Prod.comb);
}

// Reads the fuel group. LerProdutosEspecificos calls it only when comb exists, so a product that
// is not fuel keeps its comb as it was.
void TNFeR::LerComb(const TElementoXML& g, TComb& comb) {
    comb.cProdANP = g.Int("cProdANP");
    comb.pMixGN = g.Dec("pMixGN");
    comb.descANP = g.Str("descANP");
    comb.pGLP = g.Dec("pGLP");
    comb.pGNn = g.Dec("pGNn");
    comb.pGNi = g.Dec("pGNi");
    comb.vPart = g.Dec("vPart");
    comb.CODIF = g.Str("CODIF");
    comb.qTemp = g.Dec("qTemp");
    comb.UFcons = g.Str("UFCons");
    comb.ICMSCons.UFcons = comb.UFcons;  // the consumption group's own, when present, follows
    comb.pBio = g.Dec("pBio");

    comb.origComb.Clear();
    // A blend can name several origins, for example pOrig 70 and 30. The shares are stored one by
    // one and are not checked to add up to 100.
    for (const TElementoXML& o : g.Grupos("origComb")) {
        TorigCombCollectionItem& orig = comb.origComb.New();
        orig.indImport = o.Codigo(StrToIndImport, "indImport");
        orig.cUFOrig = o.Int("cUFOrig");
        orig.pOrig = o.Dec("pOrig");
    }
    // From here on the subgroups are independent of one another: any combination may be present,
    // and a missing one leaves its part of comb unchanged.
    if (const TElementoXML c = g.Grupo("CIDE")) {
        comb.CIDE.qBCProd = c.Dec("qBCProd");
        comb.CIDE.vAliqProd = c.Dec("vAliqProd");
        comb.CIDE.vCIDE = c.Dec("vCIDE");
    }
    if (const TElementoXML e = g.Grupo("encerrante")) {
        comb.encerrante.nBico = e.Int("nBico");
        comb.encerrante.nBomba = e.Int("nBomba");
        comb.encerrante.nTanque = e.Int("nTanque");
        comb.encerrante.vEncIni = e.Dec("vEncIni");
        comb.encerrante.vEncFin = e.Dec("vEncFin");
    }
    // The element is ICMSComb but the field is comb.ICMS; this is not the item's ICMS tax group,
    // which LerICMS reads from imposto.
    if (const TElementoXML i = g.Grupo("ICMSComb")) {
        comb.ICMS.vBCICMS = i.Dec("vBCICMS");
        comb.ICMS.vICMS = i.Dec("vICMS");
        comb.ICMS.vBCICMSST = i.Dec("vBCICMSST");
        comb.ICMS.vICMSST = i.Dec("vICMSST");
    }
    if (const TElementoXML i = g.Grupo("ICMSInter")) {
        comb.ICMSInter.vBCICMSSTDest = i.Dec("vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = i.Dec("vICMSSTDest");
    }
    // Must stay after the copy of comb.UFcons. With UFCons "SP" in comb itself and "PR" in this
    // group, comb.UFcons remains "SP" and ICMSCons.UFcons ends as "PR"; if the copy came last,
    // "PR" would be overwritten.
    if (const TElementoXML i = g.Grupo("ICMSCons")) {
        comb.ICMSCons.vBCICMSSTCons = i.Dec("vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = i.Dec("vICMSSTCons");
        comb.ICMSCons.UFcons = i.Str("UFCons");
    }
}

// Copies the taxes of one item. Each group is tested on its own, so ICMS and ISSQN are not treated
// as exclusive here, and a missing group leaves its object as the new item had it. No rate is
// applied and no total computed.
void TNFeR::LerImposto(const TElementoXML& imposto, TImposto& Imposto) {
    Imposto.vTotTrib = imposto.Dec("vTotTrib");
    if (const TElementoXML g = imposto.Grupo("ICMS")) LerICMS(g, Imposto.ICMS);

    // A sibling of ICMS inside imposto, not part of it, so LerICMS does not see these fields.
    if (const TElementoXML g = imposto.Grupo("ICMSUFDest")) {
        TICMSUFDest& u = Imposto.ICMSUFDest;
        u.vBCUFDest = g.Dec("vBCUFDest");
        u.vBCFCPUFDest = g.Dec("vBCFCPUFDest");
        u.pFCPUFDest = g.Dec("pFCPUFDest");
        u.pICMSUFDest = g.Dec("pICMSUFDest");
        u.pICMSInter = g.Dec("pICMSInter");
        u.pICMSInterPart = g.Dec("pICMSInterPart");
        u.vFCPUFDest = g.Dec("vFCPUFDest");
        u.vICMSUFDest = g.Dec("vICMSUFDest");
        u.vICMSUFRemet = g.Dec("vICMSUFRemet");
    }

    // The CST is settled in steps: a preset that depends on tpNF, then IPITrib, then IPINT. The
    // order matters, since the preset placed last would erase the code that was read.
    if (const TElementoXML g = imposto.Grupo("IPI")) {
        TIPI& IPI = Imposto.IPI;
        IPI.clEnq = g.Str("clEnq");
        IPI.CNPJProd = g.Str("CNPJProd");
        IPI.cSelo = g.Str("cSelo");
        IPI.qSelo = g.Int("qSelo");
        IPI.cEnq = g.Str("cEnq");
        // An IPI group with neither IPITrib nor IPINT keeps this preset by the document's
        // direction (entry 53, exit 03): stored documents have been read so and rely on it.
        IPI.CST = FNFe->Ide.tpNF == TpcnTipoNFe::tnEntrada ? TpcnCstIpi::ipi53 : TpcnCstIpi::ipi03;
        // Looked up from imposto although the layout nests it in IPI, so it relies on the search
        // reaching below direct children. For an exit document whose IPITrib has CST 50, the code
        // goes from the preset 03 to 50.
        if (const TElementoXML t = imposto.Grupo("IPITrib")) {
            IPI.CST = t.Codigo(StrToCstIpi, "CST");
            IPI.vBC = t.Dec("vBC");
            IPI.qUnid = t.Dec("qUnid");
            IPI.vUnid = t.Dec("vUnid");
            IPI.pIPI = t.Dec("pIPI");
            IPI.vIPI = t.Dec("vIPI");
        }
        // The non-taxed group supplies a code and no amounts, so base, rate and value are not
        // assigned here. Should both groups occur, this later assignment decides the CST.
        if (const TElementoXML nt = imposto.Grupo("IPINT")) IPI.CST = nt.Codigo(StrToCstIpi, "CST");
    }

    if (const TElementoXML g = imposto.Grupo("II")) {
        Imposto.II.vBc = g.Dec("vBC");
        Imposto.II.vDespAdu = g.Dec("vDespAdu");
        Imposto.II.vII = g.Dec("vII");
        Imposto.II.vIOF = g.Dec("vIOF");
    }
    // In the layout the fields sit one level lower, in a subgroup such as PISAliq or PISNT, and
    // are found from PIS without naming it. A PISAliq with vBC 100.00, pPIS 1.65 and vPIS 1.65
    // fills those three; the quantity fields are asked for as well, though that subgroup has none.
    if (const TElementoXML g = imposto.Grupo("PIS")) {
        TPIS& p = Imposto.PIS;
        p.CST = g.Codigo(StrToCstPis, "CST");
        p.vBC = g.Dec("vBC");
        p.pPIS = g.Dec("pPIS");
        p.vPIS = g.Dec("vPIS");
        p.qBCProd = g.Dec("qBCProd");
        p.vAliqProd = g.Dec("vAliqProd");
    }
    // PISST is a separate group beside PIS and goes to its own object, so an item may fill both.
    if (const TElementoXML g = imposto.Grupo("PISST")) {
        TPISST& p = Imposto.PISST;
        p.vBc = g.Dec("vBC");
        p.pPis = g.Dec("pPIS");
        p.qBCProd = g.Dec("qBCProd");
        p.vAliqProd = g.Dec("vAliqProd");
        p.vPIS = g.Dec("vPIS");
        p.indSomaPISST = g.Codigo(StrToIndSomaPISST, "indSomaPISST");
    }
    // Works as PIS does: the subgroup, COFINSAliq for instance, is not named, and its choice is
    // not stored. Only the CST tells afterwards which situation it was.
    if (const TElementoXML g = imposto.Grupo("COFINS")) {
        TCOFINS& c = Imposto.COFINS;
        c.CST = g.Codigo(StrToCstCofins, "CST");
        c.vBC = g.Dec("vBC");
        c.pCOFINS = g.Dec("pCOFINS");
        c.qBCProd = g.Dec("qBCProd");
        c.vAliqProd = g.Dec("vAliqProd");
        c.vCOFINS = g.Dec("vCOFINS");
    }
    if (const TElementoXML g = imposto.Grupo("COFINSST")) {
        TCOFINSST& c = Imposto.COFINSST;
        c.vBC = g.Dec("vBC");
        c.pCOFINS = g.Dec("pCOFINS");
        c.qBCProd = g.Dec("qBCProd");
        c.vAliqProd = g.Dec("vAliqProd");
        c.vCOFINS = g.Dec("vCOFINS");
        c.indSomaCOFINSST = g.Codigo(StrToIndSomaCOFINSST, "indSomaCOFINSST");
    }
    if (const TElementoXML g = imposto.Grupo("ISSQN")) {
        TISSQN& s = Imposto.ISSQN;
        s.vBC = g.Dec("vBC");
        s.vAliq = g.Dec("vAliq");
        s.vISSQN = g.Dec("vISSQN");
        s.cMunFG = g.Int("cMunFG");
        // Stays text because the service code has a dot and significant zeros: as numbers, 14.10
        // and 14.1 would be the same.
        s.cListServ = g.Str("cListServ");
        s.cSitTrib = g.Codigo(StrToISSQNcSitTrib, "cSitTrib");
        s.vDeducao = g.Dec("vDeducao");
        s.vOutro = g.Dec("vOutro");
        s.vDescIncond = g.Dec("vDescIncond");
        s.vDescCond = g.Dec("vDescCond");
        s.vISSRet = g.Dec("vISSRet");
        s.indISS = g.Codigo(StrToIndISS, "indISS");
        s.cServico = g.Str("cServico");
        s.cMun = g.Int("cMun");
        s.cPais = g.Int("cPais");
        s.nProcesso = g.Str("nProcesso");
        s.indIncentivo = g.Codigo(StrToIndIncentivo, "indIncentivo");
    }
}

// Every ICMS situation in one object: its fields are read from anywhere inside ICMS.
void TNFeR::LerICMS(const TElementoXML& g, TICMS& ICMS) {
    // ICMS holds one child named after the tax situation, such as ICMS00 or ICMSSN102. That name
    // is not examined, so a new situation needs a change here only if it brings new fields or
    // shares its CST with another group.
    ICMS.orig = g.Codigo(StrToOrigemMercadoria, "orig");
    ICMS.CST = g.Codigo(StrToCSTIcms, "CST");
    // CST and CSOSN are alternatives in the layout, the latter for issuers under Simples Nacional.
    // Both are requested for every item, so CST alone does not show which regime applies.
    ICMS.CSOSN = g.CodigoInt(StrToCSOSNIcms, "CSOSN");
    ICMS.modBC = g.Codigo(StrToDeterminacaoBaseIcms, "modBC");
    ICMS.pRedBC = g.Dec("pRedBC");
    ICMS.vBC = g.Dec("vBC");
    ICMS.pICMS = g.Dec("pICMS");
    ICMS.vICMSOp = g.Dec("vICMSOp");
    ICMS.pDif = g.Dec("pDif");
    ICMS.vICMSDif = g.Dec("vICMSDif");
    ICMS.vICMS = g.Dec("vICMS");
    ICMS.vBCFCP = g.Dec("vBCFCP");
    ICMS.pFCP = g.Dec("pFCP");
    ICMS.vFCP = g.Dec("vFCP");
    // Needs its own converter, as the two code lists differ: 0 means added-value margin in modBC,
    // but a listed or maximum price in modBCST.
    ICMS.modBCST = g.Codigo(StrToDeterminacaoBaseIcmsST, "modBCST");
    ICMS.pMVAST = g.Dec("pMVAST");
    ICMS.pRedBCST = g.Dec("pRedBCST");
    ICMS.vBCST = g.Dec("vBCST");
    ICMS.pICMSST = g.Dec("pICMSST");
    ICMS.vICMSST = g.Dec("vICMSST");
    ICMS.vBCFCPST = g.Dec("vBCFCPST");
    ICMS.pFCPST = g.Dec("pFCPST");
    ICMS.vFCPST = g.Dec("vFCPST");
    ICMS.UFST = g.Str("UFST");
    ICMS.pBCOp = g.Dec("pBCOp");
    ICMS.vBCSTRet = g.Dec("vBCSTRet");
    ICMS.vICMSSTRet = g.Dec("vICMSSTRet");
    ICMS.vICMSDeson = g.Dec("vICMSDeson");
    ICMS.vBCFCPSTRet = g.Dec("vBCFCPSTRet");
    ICMS.pFCPSTRet = g.Dec("pFCPSTRet");
    ICMS.vFCPSTRet = g.Dec("vFCPSTRet");
    ICMS.pST = g.Dec("pST");
    ICMS.motDesICMS = g.Codigo(StrToMotivoDesoneracaoICMS, "motDesICMS");
    ICMS.pCredSN = g.Dec("pCredSN");
    ICMS.vCredICMSSN = g.Dec("vCredICMSSN");
    ICMS.vBCSTDest = g.Dec("vBCSTDest");
    ICMS.vICMSSTDest = g.Dec("vICMSSTDest");
    ICMS.pRedBCEfet = g.Dec("pRedBCEfet");
    ICMS.vBCEfet = g.Dec("vBCEfet");
    ICMS.pICMSEfet = g.Dec("pICMSEfet");
    ICMS.vICMSEfet = g.Dec("vICMSEfet");
    ICMS.vICMSSTDeson = g.Dec("vICMSSTDeson");
    ICMS.motDesICMSST = g.Codigo(StrToMotivoDesoneracaoICMS, "motDesICMSST");
    ICMS.pFCPDif = g.Dec("pFCPDif");
    ICMS.vFCPDif = g.Dec("vFCPDif");
    ICMS.vFCPEfet = g.Dec("vFCPEfet");
    // Single-phase taxation: adRem rates are amounts per unit, not percentages. A qBCMono of 1000
    // at 1.50 corresponds to a vICMSMono of 1500, which is read and not calculated.
    ICMS.adRemICMS = g.Dec("adRemICMS");
    ICMS.vICMSMono = g.Dec("vICMSMono");
    ICMS.adRemICMSReten = g.Dec("adRemICMSReten");
    ICMS.vICMSMonoReten = g.Dec("vICMSMonoReten");
    ICMS.vICMSMonoDif = g.Dec("vICMSMonoDif");
    ICMS.adRemICMSRet = g.Dec("adRemICMSRet");
    ICMS.vICMSMonoRet = g.Dec("vICMSMonoRet");
    ICMS.qBCMono = g.Dec("qBCMono");
    ICMS.qBCMonoReten = g.Dec("qBCMonoReten");
    ICMS.pRedAdRem = g.Dec("pRedAdRem");
    ICMS.motRedAdRem = g.Codigo(StrToMotRedAdRem, "motRedAdRem");
    ICMS.qBCMonoRet = g.Dec("qBCMonoRet");
    ICMS.vICMSMonoOp = g.Dec("vICMSMonoOp");
    ICMS.vICMSSubstituto = g.Dec("vICMSSubstituto");

    // The partition and repass groups share their codes with the plain ones.
    using enum TpcnCSTIcms;
    // Needs ICMS.CST already converted. An ICMSPart with CST 10 ends as cstPart10, and one with 90
    // as cstPart90; other codes pass unchanged. The writer's SufixoGrupoICMS receives nothing but
    // the CST, so the distinct values are what keeps the group known.
    if (g.Grupo("ICMSPart")) {
        if (ICMS.CST == cst10) ICMS.CST = cstPart10;
        if (ICMS.CST == cst90) ICMS.CST = cstPart90;
    } else if (g.Grupo("ICMSST")) {
        // Here ICMSST is the repass group itself, not the substitution amounts read above. CST 41
        // becomes cstRep41 and 60 becomes cstRep60, while a plain ICMS60 keeps cst60.
        if (ICMS.CST == cst41) ICMS.CST = cstRep41;
        if (ICMS.CST == cst60) ICMS.CST = cstRep60;
    }
}

}  // namespace nfe
