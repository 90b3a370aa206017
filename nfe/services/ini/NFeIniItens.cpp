// INI form: the items, each a product section followed by its details and taxes.
#include "nfe/services/ini/NFeIniGrupos.h"

namespace nfe::ini {

namespace {

using platform::Currency;

// Product ---------------------------------------------------------------------------------------

void LerProduto(TDetCollectionItem& item, const TSecaoLida& s) {
    TProd& p = item.Prod;
    item.infAdProd = s.T({"infAdProd"});
    p.cProd = s.T({"cProd", "Codigo"});
    // cEAN is assigned only when one of its two keys holds text. With both absent or blank, the
    // field keeps the value that the newly created item gave it, instead of being overwritten with
    // an empty string; cEANTrib below follows the same rule.
    if (!s.T({"cEAN"}).empty() || !s.T({"EAN"}).empty()) p.cEAN = s.T({"cEAN", "EAN"});
    p.cBarra = s.T({"cBarra"});
    p.xProd = s.T({"xProd", "Descricao"});
    p.NCM = s.T({"NCM"});
    p.CEST = s.T({"CEST"});
    p.indEscala = s.C({"indEscala"}, "", StrToIndEscala);
    p.CNPJFab = s.T({"CNPJFab"});
    p.cBenef = s.T({"cBenef"});
    p.EXTIPI = s.T({"EXTIPI"});
    p.CFOP = s.T({"CFOP"});
    p.uCom = s.T({"uCom", "Unidade"});
    p.qCom = s.V({"qCom", "Quantidade"});
    p.vUnCom = s.D({"vUnCom", "ValorUnitario"});
    p.vProd = s.V({"vProd", "ValorTotal"});
    if (!s.T({"cEANTrib"}).empty()) p.cEANTrib = s.T({"cEANTrib"});
    p.cBarraTrib = s.T({"cBarraTrib"});
    // The taxable unit, quantity and unit price fall back to the commercial ones, so uCom, qCom
    // and vUnCom must be read before these three lines. With qCom=10 and no qTrib key, qTrib
    // becomes 10.
    p.uTrib = s.T({"uTrib"}, p.uCom);
    p.qTrib = s.V({"qTrib"}, p.qCom);
    p.vUnTrib = s.D({"vUnTrib"}, p.vUnCom);
    p.vFrete = s.V({"vFrete"});
    p.vSeg = s.V({"vSeg"});
    p.vDesc = s.V({"vDesc", "ValorDesconto"});
    p.vOutro = s.V({"vOutro"});
    // The third argument is the code text handed to the converter when the key is missing, so an
    // item without indTot is treated as if it said 1.
    p.IndTot = s.C({"indTot"}, "1", StrToIndicadorTotal);
    p.xPed = s.T({"xPed"});
    p.nItemPed = s.T({"nItemPed"});
    p.nFCI = s.T({"nFCI"});
    p.nRECOPI = s.T({"nRECOPI"});
    // These two values may also come from the impostoDevol section, which LerDetalhes reads later
    // and which then replaces what is stored here.
    item.pDevol = s.V({"pDevol"});
    item.vIPIDevol = s.V({"vIPIDevol"});
    // The tax total belongs to Imposto but is kept in the product section of the form, so it is
    // filled here and not in LerImpostos, which leaves it alone.
    item.Imposto.vTotTrib = s.V({"vTotTrib"});
}

// Each field goes out under a single key that LerProduto also accepts. A form read with the
// alternative keys is therefore normalised when written: a value that came in as ValorTotal leaves
// as vProd.
void EscreverProduto(const TDetCollectionItem& item, const TSecaoEscrita& s) {
    const TProd& p = item.Prod;
    // The number is written for information. On reading, LerItens numbers the item by its section
    // index and does not look at this key.
    s.I("nItem", p.nItem);
    s.T("infAdProd", item.infAdProd);
    s.T("cProd", p.cProd);
    s.T("cEAN", p.cEAN);
    s.T("cBarra", p.cBarra);
    s.T("xProd", p.xProd);
    s.T("NCM", p.NCM);
    s.T("CEST", p.CEST);
    s.T("indEscala", IndEscalaToStr(p.indEscala));
    s.T("CNPJFab", p.CNPJFab);
    s.T("cBenef", p.cBenef);
    s.T("EXTIPI", p.EXTIPI);
    s.T("CFOP", p.CFOP);
    s.T("uCom", p.uCom);
    s.V("qCom", p.qCom);
    s.D("vUnCom", p.vUnCom);
    s.V("vProd", p.vProd);
    s.T("cEANTrib", p.cEANTrib);
    s.T("cBarraTrib", p.cBarraTrib);
    s.T("uTrib", p.uTrib);
    s.V("qTrib", p.qTrib);
    s.D("vUnTrib", p.vUnTrib);
    s.V("vFrete", p.vFrete);
    s.V("vSeg", p.vSeg);
    s.V("vDesc", p.vDesc);
    s.V("vOutro", p.vOutro);
    // Enumerated fields go out as code text through the ToStr counterpart of the converter used in
    // LerProduto, so the two functions of a pair have to change together.
    s.T("IndTot", IndicadorTotalToStr(p.IndTot));
    s.T("xPed", p.xPed);
    s.T("nItemPed", p.nItemPed);
    s.T("nFCI", p.nFCI);
    s.T("nRECOPI", p.nRECOPI);
    s.V("pDevol", item.pDevol);
    s.V("vIPIDevol", item.vIPIDevol);
    s.V("vTotTrib", item.Imposto.vTotTrib);
}

// Product details -------------------------------------------------------------------------------

void LerDetalhes(TDetCollectionItem& item, const TLeitorIni& L, int i) {
    // Each repeated group lives in sections numbered from 1 within item i, and its loop ends at
    // the first number whose identifying key is missing. Sections have to be consecutive: with
    // lots 1, 2 and 4 in the file, lot 4 is not read.
    TProd& p = item.Prod;
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("NVE", i, n)};
        // The test comes before New, so the section that ends the loop does not leave a blank
        // element in the collection. The loops below keep the same order.
        if (s.T({"NVE"}).empty()) break;
        p.NVE.New().NVE = s.T({"NVE"});
    }
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("rastro", i, n)};
        if (s.T({"nLote"}).empty()) break;
        TRastroCollectionItem& r = p.rastro.New();
        r.nLote = s.T({"nLote"});
        r.qLote = s.V({"qLote"});
        r.dFab = s.DH({"dFab"});
        r.dVal = s.DH({"dVal"});
        r.cAgreg = s.T({"cAgreg"});
    }
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("DI", i, n)};
        // Kept in a variable because the number both decides whether the declaration exists and
        // becomes its nDi. Either key is enough to keep the loop going.
        const std::string numero = s.T({"NumeroDI", "nDi"});
        if (numero.empty()) break;
        TDICollectionItem& di = p.DI.New();
        di.nDi = numero;
        di.dDi = s.DH({"dDi", "DataRegistroDI"});
        di.xLocDesemb = s.T({"xLocDesemb", "LocalDesembaraco"});
        di.UFDesemb = s.T({"UFDesemb", "UFDesembaraco"});
        di.dDesemb = s.DH({"dDesemb", "DataDesembaraco"});
        di.cExportador = s.T({"cExportador", "CodigoExportador"});
        di.tpViaTransp = s.C({"tpViaTransp"}, "", StrToTipoViaTransp);
        di.vAFRMM = s.V({"vAFRMM"});
        di.tpIntermedio = s.C({"tpIntermedio"}, "", StrToTipoIntermedio);
        di.CNPJ = s.T({"CNPJ"});
        di.UFTerceiro = s.T({"UFTerceiro"});
        // Additions are numbered within their declaration, so the section name carries item,
        // declaration and addition. The counter restarts at 1 for each declaration, and a
        // declaration without additions simply keeps an empty adi collection.
        for (int m = 1;; ++m) {
            // The addition's section may carry either of two names, LADI or adi. The choice is
            // made anew for each m, and EscreverDetalhes writes LADI.
            const TSecaoLida a{L, L.Escolher(Secao("LADI", i, n, m), Secao("adi", i, n, m))};
            if (!Informado(a.T({"nAdicao", "NumeroAdicao"}))) break;
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = a.IE({"nAdicao", "NumeroAdicao"});
            // Without its own key the sequence is the position in the declaration: the second
            // addition read gets nSeqAdi 2.
            adi.nSeqAdi = a.I({"nSeqAdi"}, m);
            adi.cFabricante = a.T({"cFabricante", "CodigoFabricante"});
            adi.vDescDI = a.V({"vDescDI", "DescontoADI"});
            adi.nDraw = a.T({"nDraw"});
        }
    }
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("detExport", i, n)};
        // Three keys can identify an export detail, and one of them is enough. The loop ends only
        // when nRE, chNFe and nDraw all fail the test for the same n.
        if (!Informado(s.T({"nRE"})) && !Informado(s.T({"chNFe"})) && !Informado(s.T({"nDraw"}))) break;
        TdetExportCollectionItem& d = p.detExport.New();
        d.nDraw = s.T({"nDraw"});
        d.nRE = s.T({"nRE"});
        d.chNFe = s.T({"chNFe"});
        d.qExport = s.V({"qExport"});
    }
    // When this section gives a pDevol, it takes precedence over the values LerProduto stored from
    // the product section, and both fields are replaced as a pair. Without it, the product's
    // values stand. With pDevol=50 in the product and 100 here, the item ends with 100.
    if (const TSecaoLida s{L, Secao("impostoDevol", i)}; Informado(s.T({"pDevol"}))) {
        item.pDevol = s.V({"pDevol"});
        item.vIPIDevol = s.V({"vIPIDevol"});
    }
    // The chassis decides whether the item is a vehicle. Without it the rest of the section is
    // ignored and veicProd stays as created, which EscreverDetalhes also relies on when it tests
    // for an empty chassi.
    if (const TSecaoLida s{L, L.Escolher(Secao("Veiculo", i), Secao("veicProd", i))}; Informado(s.T({"Chassi"}))) {
        TveicProd& v = p.veicProd;
        v.tpOP = s.C({"tpOP"}, "0", StrToTipoOperacao);
        v.chassi = s.T({"Chassi"});
        v.cCor = s.T({"cCor"});
        v.xCor = s.T({"xCor"});
        v.pot = s.T({"pot"});
        // CM3 here, and CMKG for CMT further down, are alternative keys for the same text fields.
        // On output only Cilin and CMT are used.
        v.Cilin = s.T({"Cilin", "CM3"});
        v.pesoL = s.T({"pesoL"});
        v.pesoB = s.T({"pesoB"});
        v.nSerie = s.T({"nSerie"});
        v.tpComb = s.T({"tpComb"});
        v.nMotor = s.T({"nMotor"});
        v.CMT = s.T({"CMT", "CMKG"});
        v.dist = s.T({"dist"});
        v.anoMod = s.I({"anoMod"});
        v.anoFab = s.I({"anoFab"});
        v.tpPint = s.T({"tpPint"});
        v.tpVeic = s.I({"tpVeic"});
        v.espVeic = s.I({"espVeic"});
        v.VIN = s.T({"VIN"});
        v.condVeic = s.C({"condVeic"}, "1", StrToCondicaoVeiculo);
        v.cMod = s.T({"cMod"});
        v.cCorDENATRAN = s.T({"cCorDENATRAN"});
        v.lota = s.I({"lota"});
        v.tpRest = s.I({"tpRest"});
    }
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, L.Escolher(Secao("Medicamento", i, n), Secao("med", i, n))};
        // The ANVISA product code is the key that keeps this loop going; a section holding just a
        // lot or a price does not count as a medicine.
        if (!Informado(s.T({"cProdANVISA"}))) break;
        TmedCollectionItem& m = p.med.New();
        m.cProdANVISA = s.T({"cProdANVISA"});
        m.nLote = s.T({"nLote"});
        m.xMotivoIsencao = s.T({"xMotivoIsencao"});
        m.qLote = s.V({"qLote"});
        m.vPMC = s.V({"vPMC"});
        m.dFab = s.DH({"dFab"});
        m.dVal = s.DH({"dVal"});
    }
    for (int n = 1;; ++n) {
        const TSecaoLida s{L, Secao("Arma", i, n)};
        // The serial number identifies the weapon and ends the loop when it is missing, whatever
        // other keys the section has.
        if (!Informado(s.T({"nSerie"}))) break;
        TarmaCollectionItem& a = p.arma.New();
        a.tpArma = s.C({"tpArma"}, "0", StrToTipoArma);
        a.nSerie = s.T({"nSerie"});
        a.nCano = s.T({"nCano"});
        a.descr = s.T({"descr"});
    }
}

void LerCombustivel(TComb& c, const TLeitorIni& L, int i) {
    const TSecaoLida s{L, L.Escolher(Secao("Combustivel", i), Secao("comb", i))};
    // Without a product code the item is not fuel: c is left untouched and the CIDE, encerrante,
    // ICMSComb, ICMSInter and ICMSCons sections are not consulted, even if the file has them.
    if (!Informado(s.T({"cProdANP"}))) return;
    c.cProdANP = s.I({"cProdANP"});
    c.pMixGN = s.V({"pMixGN"});
    c.descANP = s.T({"descANP"});
    c.pGLP = s.V({"pGLP"});
    c.pGNn = s.V({"pGNn"});
    c.pGNi = s.V({"pGNi"});
    c.vPart = s.V({"vPart"});
    c.CODIF = s.T({"CODIF"});
    c.qTemp = s.V({"qTemp"});
    c.UFcons = s.T({"UFCons"});
    c.pBio = s.V({"pBio"});
    for (int n = 1;; ++n) {
        // Here the running number is appended to the item's section name as text made by Numerado
        // with a width argument of 2, instead of being passed to Secao as a second index.
        // EscreverCombustivel builds the name by the same expression, and the two must stay equal
        // for a form to be read back.
        const TSecaoLida o{L, Secao("origComb", i) + Numerado(n, 2)};
        if (!Informado(o.T({"cUFOrig"}))) break;
        TorigCombCollectionItem& origem = c.origComb.New();
        origem.indImport = o.C({"indImport"}, "0", StrToIndImport);
        origem.cUFOrig = o.I({"cUFOrig"});
        origem.pOrig = o.V({"pOrig"});
    }
    // The CIDE, encerrante and ICMSComb groups have no deciding key of their own. Once the fuel
    // code is present, their fields are assigned whether or not the sections exist.
    const TSecaoLida cide{L, Secao("CIDE", i)};
    c.CIDE.qBCProd = cide.V({"qBCprod"});
    c.CIDE.vAliqProd = cide.V({"vAliqProd"});
    c.CIDE.vCIDE = cide.V({"vCIDE"});
    const TSecaoLida enc{L, Secao("encerrante", i)};
    c.encerrante.nBico = enc.I({"nBico"});
    c.encerrante.nBomba = enc.I({"nBomba"});
    c.encerrante.nTanque = enc.I({"nTanque"});
    c.encerrante.vEncIni = enc.V({"vEncIni"});
    c.encerrante.vEncFin = enc.V({"vEncFin"});
    const TSecaoLida icms{L, Secao("ICMSComb", i)};
    c.ICMS.vBCICMS = icms.V({"vBCICMS"});
    c.ICMS.vICMS = icms.V({"vICMS"});
    c.ICMS.vBCICMSST = icms.V({"vBCICMSST"});
    c.ICMS.vICMSST = icms.V({"vICMSST"});
    // Unlike the three groups above, this one and ICMSCons are optional: their fields are touched
    // only when the destination or consumption base is given.
    if (const TSecaoLida inter{L, Secao("ICMSInter", i)}; Informado(inter.T({"vBCICMSSTDest"}))) {
        c.ICMSInter.vBCICMSSTDest = inter.V({"vBCICMSSTDest"});
        c.ICMSInter.vICMSSTDest = inter.V({"vICMSSTDest"});
    }
    if (const TSecaoLida cons{L, Secao("ICMSCons", i)}; Informado(cons.T({"vBCICMSSTCons"}))) {
        c.ICMSCons.vBCICMSSTCons = cons.V({"vBCICMSSTCons"});
        c.ICMSCons.vICMSSTCons = cons.V({"vICMSSTCons"});
        c.ICMSCons.UFcons = cons.T({"UFCons"});
    }
}

// The layout version matters only for the medicines; the other groups are written the same way for
// every version. Section numbers start at 1 while the collections are indexed from 0, hence n + 1
// in each section name.
void EscreverDetalhes(const TDetCollectionItem& item, TEscritorIni& E, int i, double versao) {
    const TProd& p = item.Prod;
    // The check for an empty code is part of the loop condition, so the first blank entry ends the
    // output instead of being skipped. With three codes and the second one blank, only the first
    // is written. Numbering thus stays consecutive, as LerDetalhes needs. Lots and import
    // declarations follow the same rule.
    for (int n = 0; n < p.NVE.Count() && !p.NVE[n].NVE.empty(); ++n)
        E.Texto(Secao("NVE", i, n + 1), "NVE", p.NVE[n].NVE);
    for (int n = 0; n < p.rastro.Count() && !p.rastro[n].nLote.empty(); ++n) {
        const TRastroCollectionItem& r = p.rastro[n];
        const TSecaoEscrita s{E, Secao("Rastro", i, n + 1)};
        s.T("nLote", r.nLote);
        s.V("qLote", r.qLote);
        s.DH("dFab", r.dFab);
        s.DH("dVal", r.dVal);
        s.T("cAgreg", r.cAgreg);
    }
    for (int n = 0; n < p.DI.Count() && !p.DI[n].nDi.empty(); ++n) {
        const TDICollectionItem& di = p.DI[n];
        const TSecaoEscrita s{E, Secao("DI", i, n + 1)};
        s.T("nDi", di.nDi);
        s.Dt("dDi", di.dDi);
        s.T("xLocDesemb", di.xLocDesemb);
        s.T("UFDesemb", di.UFDesemb);
        s.Dt("dDesemb", di.dDesemb);
        s.T("cExportador", di.cExportador);
        // The code's text is taken once because it serves as the value written and as the
        // condition for vAFRMM just below. A code that converts to empty text leaves no key at
        // all.
        const std::string via = TipoViaTranspToStr(di.tpViaTransp);
        if (!via.empty()) s.T("tpViaTransp", via);
        // The vAFRMM value goes out only with transport code 1; with any other code, or none, the
        // amount held in the object is left out of the form.
        if (via == "1") s.V("vAFRMM", di.vAFRMM);
        const std::string intermedio = TipoIntermedioToStr(di.tpIntermedio);
        if (!intermedio.empty()) s.T("tpIntermedio", intermedio);
        // The third party's CNPJ and state are left out only for code 1. An empty code also passes
        // this test, so the two keys are written even when tpIntermedio itself was not.
        if (intermedio != "1") {
            s.T("CNPJ", di.CNPJ);
            s.T("UFTerceiro", di.UFTerceiro);
        }
        for (int m = 0; m < di.adi.Count(); ++m) {
            const TAdiCollectionItem& a = di.adi[m];
            const TSecaoEscrita sa{E, Secao("LADI", i, n + 1, m + 1)};
            sa.I("nAdicao", a.nAdicao);
            sa.I("nSeqAdi", a.nSeqAdi);
            sa.T("cFabricante", a.cFabricante);
            sa.V("vDescDI", a.vDescDI);
            sa.T("nDraw", a.nDraw);
        }
    }
    for (int n = 0; n < p.detExport.Count(); ++n) {
        const TdetExportCollectionItem& d = p.detExport[n];
        if (d.nDraw.empty()) continue;
        const TSecaoEscrita s{E, Secao("detExport", i, n + 1)};
        s.T("nDraw", d.nDraw);
        s.T("nRe", d.nRE);
        s.T("chNFe", d.chNFe);
        s.V("qExport", d.qExport);
    }
    // The same two values already went into the product section. This section repeats them only
    // for a positive percentage, and on reading it is the one that prevails.
    if (item.pDevol > platform::Currency{}) {
        const TSecaoEscrita s{E, Secao("impostoDevol", i)};
        s.V("pDevol", item.pDevol);
        s.V("vIPIDevol", item.vIPIDevol);
    }
    // The pointer-free way to say that the item has no vehicle is an empty chassis, and in that
    // case no Veiculo section is produced.
    if (const TveicProd& v = p.veicProd; !v.chassi.empty()) {
        const TSecaoEscrita s{E, Secao("Veiculo", i)};
        s.T("tpOP", TipoOperacaoToStr(v.tpOP));
        s.T("Chassi", v.chassi);
        s.T("cCor", v.cCor);
        s.T("xCor", v.xCor);
        s.T("pot", v.pot);
        s.T("Cilin", v.Cilin);
        s.T("pesoL", v.pesoL);
        s.T("pesoB", v.pesoB);
        s.T("nSerie", v.nSerie);
        s.T("tpComb", v.tpComb);
        s.T("nMotor", v.nMotor);
        s.T("CMT", v.CMT);
        s.T("dist", v.dist);
        s.I("anoMod", v.anoMod);
        s.I("anoFab", v.anoFab);
        s.T("tpPint", v.tpPint);
        s.I("tpVeic", v.tpVeic);
        s.I("espVeic", v.espVeic);
        s.T("VIN", v.VIN);
        s.T("condVeic", CondicaoVeiculoToStr(v.condVeic));
        s.T("cMod", v.cMod);
        s.T("cCorDENATRAN", v.cCorDENATRAN);
        s.I("lota", v.lota);
        s.I("tpRest", v.tpRest);
    }
    for (int n = 0; n < p.med.Count(); ++n) {
        const TmedCollectionItem& m = p.med[n];
        const TSecaoEscrita s{E, Secao("Medicamento", i, n + 1)};
        // The version chooses the set of keys: from 4 on, the ANVISA code and the exemption
        // reason; below 4, the lot with its quantity and dates. The maximum price after the branch
        // belongs to both sets.
        if (versao >= 4) {
            s.T("cProdANVISA", m.cProdANVISA);
            s.T("xMotivoIsencao", m.xMotivoIsencao);
        } else {
            s.T("nLote", m.nLote);
            s.V("qLote", m.qLote);
            s.Dt("dFab", m.dFab);
            s.Dt("dVal", m.dVal);
        }
        s.V("vPMC", m.vPMC);
    }
    for (int n = 0; n < p.arma.Count(); ++n) {
        const TarmaCollectionItem& a = p.arma[n];
        const TSecaoEscrita s{E, Secao("Arma", i, n + 1)};
        s.T("tpArma", TipoArmaToStr(a.tpArma));
        s.T("nSerie", a.nSerie);
        s.T("nCano", a.nCano);
        s.T("descr", a.descr);
    }
}

void EscreverCombustivel(const TComb& c, TEscritorIni& E, int i) {
    // A code of zero or less stands for an item without fuel, and returning here suppresses all
    // the dependent sections as well, matching the early return in LerCombustivel.
    if (c.cProdANP <= 0) return;
    const TSecaoEscrita s{E, Secao("Combustivel", i)};
    s.I("cProdANP", c.cProdANP);
    s.V("pMixGN", c.pMixGN);
    s.T("descANP", c.descANP);
    s.V("pGLP", c.pGLP);
    s.V("pGNn", c.pGNn);
    s.V("pGNi", c.pGNi);
    s.V("vPart", c.vPart);
    s.T("CODIF", c.CODIF);
    s.V("qTemp", c.qTemp);
    s.T("UFCons", c.UFcons);
    s.V("pBio", c.pBio);
    for (int n = 0; n < c.origComb.Count(); ++n) {
        const TSecaoEscrita o{E, Secao("origComb", i) + Numerado(n + 1, 2)};
        o.T("indImport", IndImportToStr(c.origComb[n].indImport));
        o.I("cUFOrig", c.origComb[n].cUFOrig);
        o.V("pOrig", c.origComb[n].pOrig);
    }
    // CIDE, encerrante and ICMSComb are written for every fuel item without looking at their
    // amounts, whereas the two groups after them need a positive base.
    const TSecaoEscrita cide{E, Secao("CIDE", i)};
    cide.V("qBCprod", c.CIDE.qBCProd);
    cide.V("vAliqProd", c.CIDE.vAliqProd);
    cide.V("vCIDE", c.CIDE.vCIDE);
    const TSecaoEscrita enc{E, Secao("encerrante", i)};
    enc.I("nBico", c.encerrante.nBico);
    enc.I("nBomba", c.encerrante.nBomba);
    enc.I("nTanque", c.encerrante.nTanque);
    enc.V("vEncIni", c.encerrante.vEncIni);
    enc.V("vEncFin", c.encerrante.vEncFin);
    const TSecaoEscrita icms{E, Secao("ICMSComb", i)};
    icms.V("vBCICMS", c.ICMS.vBCICMS);
    icms.V("vICMS", c.ICMS.vICMS);
    icms.V("vBCICMSST", c.ICMS.vBCICMSST);
    icms.V("vICMSST", c.ICMS.vICMSST);
    // A zero base means the group does not apply. The section is then omitted entirely, so
    // LerCombustivel finds no base key and leaves ICMSInter untouched.
    if (c.ICMSInter.vBCICMSSTDest > platform::Currency{}) {
        const TSecaoEscrita inter{E, Secao("ICMSInter", i)};
        inter.V("vBCICMSSTDest", c.ICMSInter.vBCICMSSTDest);
        inter.V("vICMSSTDest", c.ICMSInter.vICMSSTDest);
    }
    if (c.ICMSCons.vBCICMSSTCons > platform::Currency{}) {
        const TSecaoEscrita cons{E, Secao("ICMSCons", i)};
        cons.V("vBCICMSSTCons", c.ICMSCons.vBCICMSSTCons);
        cons.V("vICMSSTCons", c.ICMSCons.vICMSSTCons);
        cons.T("UFCons", c.ICMSCons.UFcons);
    }
}

// Taxes -------------------------------------------------------------------------------------------

// The money fields of ICMS read and written under their own names, in the layout's order, after
// UFST; the three codes among them are handled by name.
struct TCampoICMS {
    // The view does not own its text. The tables below fill it from string literals, which live as
    // long as the program; a key built at run time would not be suitable here.
    std::string_view chave;
    // A pointer to member lets the same table entry serve LerCampos, which assigns through it, and
    // EscreverCampos, which reads through it. A field added to a table is therefore handled in
    // both directions at once.
    platform::Currency TICMS::*campo;
};

// The fields are split over four tables because others must go between them: the FCPSTRet trio,
// which accepts alternative keys, and the reason codes, which need a converter. The order of
// entries is the order in which EscreverICMS writes the keys.
constexpr TCampoICMS kICMSAntesFCPSTRet[] = {
    {"pBCOp", &TICMS::pBCOp}, {"vBCSTRet", &TICMS::vBCSTRet}, {"pST", &TICMS::pST}, {"vICMSSTRet", &TICMS::vICMSSTRet}};

// clang-format off
constexpr TCampoICMS kICMSAposMotDes[] = {
    {"pCredSN", &TICMS::pCredSN},     {"vCredICMSSN", &TICMS::vCredICMSSN},
    {"vBCSTDest", &TICMS::vBCSTDest}, {"vICMSSTDest", &TICMS::vICMSSTDest},
    {"vICMSDeson", &TICMS::vICMSDeson}, {"vICMSOp", &TICMS::vICMSOp},
    {"pDif", &TICMS::pDif},           {"vICMSDif", &TICMS::vICMSDif},
    {"pRedBCEfet", &TICMS::pRedBCEfet}, {"vBCEfet", &TICMS::vBCEfet},
    {"pICMSEfet", &TICMS::pICMSEfet}, {"vICMSEfet", &TICMS::vICMSEfet},
    {"vICMSSubstituto", &TICMS::vICMSSubstituto}, {"vICMSSTDeson", &TICMS::vICMSSTDeson}};
// clang-format on

// clang-format off
constexpr TCampoICMS kICMSAposMotDesST[] = {
    {"pFCPDif", &TICMS::pFCPDif},           {"vFCPDif", &TICMS::vFCPDif},
    {"vFCPEfet", &TICMS::vFCPEfet},         {"adRemICMS", &TICMS::adRemICMS},
    {"vICMSMono", &TICMS::vICMSMono},       {"adRemICMSReten", &TICMS::adRemICMSReten},
    {"vICMSMonoReten", &TICMS::vICMSMonoReten}, {"vICMSMonoDif", &TICMS::vICMSMonoDif},
    {"adRemICMSRet", &TICMS::adRemICMSRet}, {"vICMSMonoRet", &TICMS::vICMSMonoRet},
    {"qBCMono", &TICMS::qBCMono},           {"qBCMonoReten", &TICMS::qBCMonoReten},
    {"pRedAdRem", &TICMS::pRedAdRem}};
// clang-format on

constexpr TCampoICMS kICMSAposMotRed[] = {{"qBCMonoRet", &TICMS::qBCMonoRet}, {"vICMSMonoOp", &TICMS::vICMSMonoOp}};

// The array is taken by reference so that its length N is deduced and the loop covers the whole
// table, whatever its size. Keys in the tables have no alternative spelling.
template <std::size_t N>
void LerCampos(TICMS& icms, const TSecaoLida& s, const TCampoICMS (&campos)[N]) {
    for (const auto& c : campos) icms.*c.campo = s.V({c.chave});
}

// The counterpart of LerCampos: same tables, same keys, with every entry passed on to the section,
// zero amounts included.
template <std::size_t N>
void EscreverCampos(const TICMS& icms, const TSecaoEscrita& s, const TCampoICMS (&campos)[N]) {
    for (const auto& c : campos) s.V(c.chave, icms.*c.campo);
}

void LerICMS(TICMS& icms, const TSecaoLida& s) {
    // One of the two situation codes must be given for the group to exist. Otherwise the function
    // returns before the first assignment and icms keeps its initial state, however many amounts
    // the section holds.
    if (!Informado(s.T({"CST"})) && !Informado(s.T({"CSOSN"}))) return;
    icms.orig = s.C({"orig", "Origem"}, "0", StrToOrigemMercadoria);
    // Both codes are always set once past the test above. A section with just CSOSN still gets the
    // CST that corresponds to 00, and one with just CST gets whatever the converter makes of empty
    // text for CSOSN.
    icms.CST = s.C({"CST"}, "00", StrToCSTIcms);
    icms.CSOSN = s.C({"CSOSN"}, "", StrToCSOSNIcms);
    icms.modBC = s.C({"modBC", "Modalidade"}, "0", StrToDeterminacaoBaseIcms);
    icms.pRedBC = s.V({"pRedBC", "PercentualReducao"});
    icms.vBC = s.V({"vBC", "ValorBase"});
    icms.pICMS = s.V({"pICMS", "Aliquota"});
    icms.vICMS = s.V({"vICMS", "Valor"});
    icms.vBCFCP = s.V({"vBCFCP", "ValorBaseFCP"});
    icms.pFCP = s.V({"pFCP", "PercentualFCP"});
    icms.vFCP = s.V({"vFCP", "ValorFCP"});
    icms.modBCST = s.C({"modBCST", "ModalidadeST"}, "0", StrToDeterminacaoBaseIcmsST);
    icms.pMVAST = s.V({"pMVAST", "PercentualMargemST"});
    icms.pRedBCST = s.V({"pRedBCST", "PercentualReducaoST"});
    icms.vBCST = s.V({"vBCST", "ValorBaseST"});
    icms.pICMSST = s.V({"pICMSST", "AliquotaST"});
    icms.vICMSST = s.V({"vICMSST", "ValorST"});
    icms.vBCFCPST = s.V({"vBCFCPST", "ValorBaseFCPST"});
    icms.pFCPST = s.V({"pFCPST", "PercentualFCPST"});
    icms.vFCPST = s.V({"vFCPST", "ValorFCPST"});
    icms.UFST = s.T({"UFST"});
    // The table reads are interleaved with the named ones in the same sequence as in EscreverICMS.
    // Reading by key does not depend on it, but the parallel order makes it easy to check that the
    // two functions cover the same fields.
    LerCampos(icms, s, kICMSAntesFCPSTRet);
    icms.vBCFCPSTRet = s.V({"vBCFCPSTRet", "ValorBaseFCPSTRes"});
    icms.pFCPSTRet = s.V({"pFCPSTRet", "PercentualFCPSTRet"});
    icms.vFCPSTRet = s.V({"vFCPSTRet", "ValorFCPSTRet"});
    icms.motDesICMS = s.C({"motDesICMS"}, "0", StrToMotivoDesoneracaoICMS);
    LerCampos(icms, s, kICMSAposMotDes);
    // The reason for ST uses the same converter and the same default as motDesICMS; only the key
    // and the field differ.
    icms.motDesICMSST = s.C({"motDesICMSST"}, "0", StrToMotivoDesoneracaoICMS);
    LerCampos(icms, s, kICMSAposMotDesST);
    icms.motRedAdRem = s.C({"motRedAdRem"}, "0", StrToMotRedAdRem);
    LerCampos(icms, s, kICMSAposMotRed);
}

// There is no condition here: the ICMS section is written for every item, with CST and CSOSN side
// by side. The calls run in the order the keys should have in the section, so a new field must be
// inserted at its place and not appended.
void EscreverICMS(const TICMS& icms, const TSecaoEscrita& s) {
    s.T("orig", OrigemMercadoriaToStr(icms.orig));
    s.T("CST", CSTIcmsToStr(icms.CST));
    s.T("CSOSN", CSOSNIcmsToStr(icms.CSOSN));
    s.T("modBC", DeterminacaoBaseIcmsToStr(icms.modBC));
    s.V("pRedBC", icms.pRedBC);
    s.V("vBC", icms.vBC);
    s.V("pICMS", icms.pICMS);
    s.V("vICMS", icms.vICMS);
    s.V("vBCFCP", icms.vBCFCP);
    s.V("pFCP", icms.pFCP);
    s.V("vFCP", icms.vFCP);
    s.T("modBCST", DeterminacaoBaseIcmsSTToStr(icms.modBCST));
    s.V("pMVAST", icms.pMVAST);
    s.V("pRedBCST", icms.pRedBCST);
    s.V("vBCST", icms.vBCST);
    s.V("pICMSST", icms.pICMSST);
    s.V("vICMSST", icms.vICMSST);
    s.V("vBCFCPST", icms.vBCFCPST);
    s.V("pFCPST", icms.pFCPST);
    s.V("vFCPST", icms.vFCPST);
    s.T("UFST", icms.UFST);
    EscreverCampos(icms, s, kICMSAntesFCPSTRet);
    s.V("vBCFCPSTRet", icms.vBCFCPSTRet);
    s.V("pFCPSTRet", icms.pFCPSTRet);
    s.V("vFCPSTRet", icms.vFCPSTRet);
    s.T("motDesICMS", MotivoDesoneracaoICMSToStr(icms.motDesICMS));
    EscreverCampos(icms, s, kICMSAposMotDes);
    s.T("motDesICMSST", MotivoDesoneracaoICMSToStr(icms.motDesICMSST));
    EscreverCampos(icms, s, kICMSAposMotDesST);
    s.T("motRedAdRem", MotRedAdRemToStr(icms.motRedAdRem));
    EscreverCampos(icms, s, kICMSAposMotRed);
}

// PIS ST and COFINS ST are read when one of the four keys is present, unless the pair that
// decides is present with both values empty.
bool TemST(const TSecaoLida& s) {
    // The defaults F and IM join into FIM only when both keys are absent, so a single comparison
    // tells whether this pair exists. ValorBase=100 alone gives 100IM, and Quantidade=5 alone
    // gives F5; both count as present.
    std::string t = s.T({"ValorBase"}, "F") + s.T({"Quantidade"}, "IM");
    // The second pair is consulted only when neither key of the first exists. If ValorBase and
    // Quantidade are present but blank, t is empty, this line is passed over and vBC is never
    // looked at.
    if (t == "FIM") t = s.T({"vBC"}, "F") + s.T({"qBCProd"}, "IM");
    // Empty text means a pair present with blank values, and FIM means that none of the four keys
    // exists; either way there is no ST group to read.
    return !t.empty() && t != "FIM";
}

// PIS and COFINS alike: their values only after a CST the converter knows.
template <class G, class CST>
void LerContribuicao(G& g, const TSecaoLida& s, CST (*conversor)(bool&, std::string_view), Currency G::*aliquota,
                     std::string_view chaveAliquota, Currency G::*valor, std::string_view chaveValor) {
    if (!Informado(s.T({"CST"}))) return;
    bool ok = false;
    // The converter reports through ok whether it knew the code. Its result is stored in CST
    // before that is checked, so an unknown code still sets CST, while the amounts keep their
    // initial values.
    g.CST = conversor(ok, s.T({"CST"}));
    if (!ok) return;
    g.vBC = s.V({"vBC", "ValorBase"});
    // The rate and the tax amount have different member names in TPIS and TCOFINS, so they arrive
    // as pointers to members with their keys. Members named alike in both, such as vBC and
    // qBCProd, are used directly.
    g.*aliquota = s.V({chaveAliquota, "Aliquota"});
    g.qBCProd = s.V({"qBCProd", "Quantidade"});
    g.vAliqProd = s.V({"vAliqProd", "ValorAliquota"});
    g.*valor = s.V({chaveValor, "Valor"});
}

// PIS ST and COFINS ST alike.
template <class G, class Ind>
void LerContribuicaoST(G& g, const TSecaoLida& s, Currency G::*base, Currency G::*aliquota,
                       std::string_view chaveAliquota, Currency G::*valor, std::string_view chaveValor,
                       std::string_view aliasValor, Ind G::*soma, std::string_view chaveSoma,
                       Ind (*conversor)(bool&, std::string_view)) {
    if (!TemST(s)) return;
    // Here even the base comes as a pointer to member, because TPISST calls it vBc and TCOFINSST
    // calls it vBC. The ST group has no CST, which is why TemST decides on the presence of base or
    // quantity.
    g.*base = s.V({"vBC", "ValorBase"});
    // The alternative keys differ from those of the plain contribution: AliquotaPerc for the
    // percentage and AliquotaValor for the amount per unit, where LerContribuicao accepts Aliquota
    // and ValorAliquota.
    g.*aliquota = s.V({chaveAliquota, "AliquotaPerc"});
    g.qBCProd = s.V({"qBCProd", "Quantidade"});
    g.vAliqProd = s.V({"vAliqProd", "AliquotaValor"});
    g.*valor = s.V({chaveValor, aliasValor});
    g.*soma = s.C({chaveSoma}, "", conversor);
}

// Each tax has its own section for item i and its own deciding key, so the groups are independent:
// one that is missing leaves its part of Imposto as created and does not stop the next.
void LerImpostos(TDetCollectionItem& item, const TLeitorIni& L, int i) {
    TImposto& imp = item.Imposto;
    LerICMS(imp.ICMS, TSecaoLida{L, Secao("ICMS", i)});

    if (const TSecaoLida s{L, Secao("ICMSUFDest", i)}; Informado(s.T({"vBCUFDest"}))) {
        TICMSUFDest& d = imp.ICMSUFDest;
        d.vBCUFDest = s.V({"vBCUFDest"});
        d.vBCFCPUFDest = s.V({"vBCFCPUFDest"});
        d.pFCPUFDest = s.V({"pFCPUFDest"});
        d.pICMSUFDest = s.V({"pICMSUFDest"});
        d.pICMSInter = s.V({"pICMSInter"});
        d.pICMSInterPart = s.V({"pICMSInterPart"});
        d.vFCPUFDest = s.V({"vFCPUFDest"});
        d.vICMSUFDest = s.V({"vICMSUFDest"});
        d.vICMSUFRemet = s.V({"vICMSUFRemet"});
    }

    if (const TSecaoLida s{L, Secao("IPI", i)}; Informado(s.T({"CST"}))) {
        bool ok = false;
        TIPI& ipi = imp.IPI;
        ipi.CST = StrToCstIpi(ok, s.T({"CST"}));
        // As with PIS and COFINS, an unknown CST stops the rest of the group: the code returned by
        // the converter is kept, but the classification, seal and amounts are not read.
        if (ok) {
            ipi.clEnq = s.T({"clEnq", "ClasseEnquadramento"});
            ipi.CNPJProd = s.T({"CNPJProd", "CNPJProdutor"});
            ipi.cSelo = s.T({"cSelo", "CodigoSeloIPI"});
            ipi.qSelo = s.I({"qSelo", "QuantidadeSelos"});
            ipi.cEnq = s.T({"cEnq", "CodigoEnquadramento"});
            ipi.vBC = s.V({"vBC", "ValorBase"});
            ipi.qUnid = s.V({"qUnid", "Quantidade"});
            ipi.vUnid = s.V({"vUnid", "ValorUnidade"});
            ipi.pIPI = s.V({"pIPI", "Aliquota"});
            ipi.vIPI = s.V({"vIPI", "Valor"});
        }
    }

    if (const TSecaoLida s{L, Secao("II", i)}; Informado(s.T({"vBC", "ValorBase"}))) {
        imp.II.vBc = s.V({"vBC", "ValorBase"});
        imp.II.vDespAdu = s.V({"vDespAdu", "ValorDespAduaneiras"});
        imp.II.vII = s.V({"vII", "ValorII"});
        imp.II.vIOF = s.V({"vIOF", "ValorIOF"});
    }

    // The conversion function and member pointers given here let one template serve PIS and
    // COFINS. The types G and CST are deduced from them, so the converter must return exactly the
    // type that the member pointers' class is paired with.
    LerContribuicao(imp.PIS, TSecaoLida{L, Secao("PIS", i)}, StrToCstPis, &TPIS::pPIS, "pPIS", &TPIS::vPIS, "vPIS");
    LerContribuicaoST(imp.PISST, TSecaoLida{L, Secao("PISST", i)}, &TPISST::vBc, &TPISST::pPis, "pPis", &TPISST::vPIS,
                      "vPIS", "ValorPISST", &TPISST::indSomaPISST, "indSomaPISST", StrToIndSomaPISST);
    LerContribuicao(imp.COFINS, TSecaoLida{L, Secao("COFINS", i)}, StrToCstCofins, &TCOFINS::pCOFINS, "pCOFINS",
                    &TCOFINS::vCOFINS, "vCOFINS");
    LerContribuicaoST(imp.COFINSST, TSecaoLida{L, Secao("COFINSST", i)}, &TCOFINSST::vBC, &TCOFINSST::pCOFINS,
                      "pCOFINS", &TCOFINSST::vCOFINS, "vCOFINS", "ValorCOFINSST", &TCOFINSST::indSomaCOFINSST,
                      "indSomaCOFINSST", StrToIndSomaCOFINSST);

    // Here the Portuguese key wins over the tag name.
    if (const TSecaoLida s{L, Secao("ISSQN", i)};
        Informado(s.T({"ValorBase", "vBC"})) && s.V({"ValorBase", "vBC"}) > platform::Currency{}) {
        // Reached only with a base that is both given and greater than zero. A section with
        // ValorBase=0 leaves ISSQN untouched, which agrees with EscreverImpostos, where a base of
        // zero produces no section.
        TISSQN& iss = imp.ISSQN;
        iss.vBC = s.V({"ValorBase", "vBC"});
        iss.vAliq = s.V({"vAliq", "Aliquota"});
        iss.vISSQN = s.V({"vISSQN", "ValorISSQN"});
        iss.cMunFG = s.IE({"cMunFG", "MunicipioFatoGerador"});
        iss.cListServ = s.T({"cListServ", "CodigoServico"});
        iss.cSitTrib = s.C({"cSitTrib"}, "", StrToISSQNcSitTrib);
        iss.vDeducao = s.V({"vDeducao", "ValorDeducao"});
        iss.vOutro = s.V({"vOutro", "ValorOutro"});
        iss.vDescIncond = s.V({"vDescIncond", "ValorDescontoIncondicional"});
        iss.vDescCond = s.V({"vDescCond", "vDescontoCondicional"});
        iss.vISSRet = s.V({"vISSRet", "ValorISSRetido"});
        iss.indISS = s.C({"indISS"}, "", StrToIndISS);
        iss.cServico = s.T({"cServico"});
        iss.cMun = s.I({"cMun"});
        // A service without a country code is taken as rendered under the Brazilian one; the other
        // numeric code, cMun, has no such explicit default.
        iss.cPais = s.I({"cPais"}, kCodigoPaisBrasil);
        iss.nProcesso = s.T({"nProcesso"});
        iss.indIncentivo = s.C({"indIncentivo"}, "", StrToIndIncentivo);
    }

    // The two observation groups are plain text and are assigned without a check, so missing
    // sections are no special case. The writer decides by xTexto whether there is anything to
    // output.
    const TSecaoLida obsCont{L, Secao("obsContItem", i)};
    item.obsCont.xCampo = obsCont.T({"xCampo"});
    item.obsCont.xTexto = obsCont.T({"xTexto"});
    const TSecaoLida obsFisco{L, Secao("obsFiscoItem", i)};
    item.obsFisco.xCampo = obsFisco.T({"xCampo"});
    item.obsFisco.xTexto = obsFisco.T({"xTexto"});
}

// Value keys of PIS and COFINS by their CST.
void EscreverValoresPorCST(const TSecaoEscrita& s, const std::string& cst, platform::Currency vBC,
                           std::string_view chaveAliquota, platform::Currency aliquota, platform::Currency qBCProd,
                           platform::Currency vAliqProd, std::string_view chaveValor, platform::Currency valor) {
    // The code decides which pair of keys applies: 01 and 02 use base and percentage, 03 uses
    // quantity and amount per unit, and 99 uses both. With 02 the PIS section gets vBC, pPIS and
    // vPIS; with 03 it gets qBCProd, vAliqProd and vPIS; with 99, all five.
    const bool base = cst == "01" || cst == "02" || cst == "99";
    const bool quantidade = cst == "03" || cst == "99";
    // For any other code the caller has already written CST, and the section ends there without
    // amounts, not even the tax value.
    if (!base && !quantidade) return;
    if (base) {
        s.V("vBC", vBC);
        s.V(chaveAliquota, aliquota);
    }
    if (quantidade) {
        s.V("qBCProd", qBCProd);
        s.V("vAliqProd", vAliqProd);
    }
    s.V(chaveValor, valor);
}

// PIS ST and COFINS ST alike, written only with a base.
template <class G>
void EscreverContribuicaoST(TEscritorIni& E, const std::string& secao, Currency base, std::string_view chaveBase,
                            const G& g, Currency aliquota, std::string_view chaveAliquota, Currency valor,
                            std::string_view chaveValor, std::string_view chaveSoma, const std::string& soma) {
    if (base <= Currency{}) return;
    const TSecaoEscrita s{E, secao};
    // The key of the base is a parameter because the two callers spell it differently, vBc for PIS
    // ST and vBC for COFINS ST. The quantity fields have the same names in both classes and are
    // taken straight from g.
    s.V(chaveBase, base);
    s.V(chaveAliquota, aliquota);
    s.V("qBCProd", g.qBCProd);
    s.V("vAliqProd", g.vAliqProd);
    s.V(chaveValor, valor);
    s.T(chaveSoma, soma);
}

void EscreverImpostos(const TDetCollectionItem& item, TEscritorIni& E, int i) {
    const TImposto& imp = item.Imposto;
    // ICMS is written for every item, and so is the destination state group after it. On reading,
    // LerICMS and the vBCUFDest test decide whether the content is taken up.
    EscreverICMS(imp.ICMS, TSecaoEscrita{E, Secao("ICMS", i)});

    const TICMSUFDest& d = imp.ICMSUFDest;
    const TSecaoEscrita dest{E, Secao("ICMSUFDEST", i)};
    dest.V("vBCUFDest", d.vBCUFDest);
    dest.V("vBCFCPUFDest", d.vBCFCPUFDest);
    dest.V("pICMSUFDest", d.pICMSUFDest);
    dest.V("pICMSInter", d.pICMSInter);
    dest.V("pICMSInterPart", d.pICMSInterPart);
    dest.V("vICMSUFDest", d.vICMSUFDest);
    dest.V("vICMSUFRemet", d.vICMSUFRemet);
    dest.V("pFCPUFDest", d.pFCPUFDest);
    dest.V("vFCPUFDest", d.vFCPUFDest);

    // The framing code cEnq decides whether IPI is written, not the CST, since an enumerated CST
    // always holds some value and cannot show that the tax is absent.
    if (const TIPI& ipi = imp.IPI; !ipi.cEnq.empty()) {
        const TSecaoEscrita s{E, Secao("IPI", i)};
        s.T("CST", CstIpiToStr(ipi.CST));
        s.T("cEnq", ipi.cEnq);
        s.T("clEnq", ipi.clEnq);
        s.T("CNPJProd", ipi.CNPJProd);
        s.T("cSelo", ipi.cSelo);
        s.I("qSelo", ipi.qSelo);
        s.V("vBC", ipi.vBC);
        s.V("qUnid", ipi.qUnid);
        s.V("vUnid", ipi.vUnid);
        s.V("pIPI", ipi.pIPI);
        s.V("vIPI", ipi.vIPI);
    }
    if (imp.II.vBc > platform::Currency{}) {
        const TSecaoEscrita s{E, Secao("II", i)};
        s.V("vBc", imp.II.vBc);
        s.V("vDespAdu", imp.II.vDespAdu);
        s.V("vII", imp.II.vII);
        s.V("vIOF", imp.II.vIOF);
    }
    {
        // The braces limit p, s and cst to this tax, so the COFINS block can use the same names.
        // The section is written even without amounts, because CST alone is valid content for the
        // codes that EscreverValoresPorCST does not expand.
        const TPIS& p = imp.PIS;
        const TSecaoEscrita s{E, Secao("PIS", i)};
        const std::string cst = CstPisToStr(p.CST);
        s.T("CST", cst);
        EscreverValoresPorCST(s, cst, p.vBC, "pPIS", p.pPIS, p.qBCProd, p.vAliqProd, "vPIS", p.vPIS);
    }
    EscreverContribuicaoST(E, Secao("PISST", i), imp.PISST.vBc, "vBc", imp.PISST, imp.PISST.pPis, "pPis",
                           imp.PISST.vPIS, "vPIS", "indSomaPISST", IndSomaPISSTToStr(imp.PISST.indSomaPISST));
    {
        const TCOFINS& c = imp.COFINS;
        const TSecaoEscrita s{E, Secao("COFINS", i)};
        const std::string cst = CstCofinsToStr(c.CST);
        s.T("CST", cst);
        EscreverValoresPorCST(s, cst, c.vBC, "pCOFINS", c.pCOFINS, c.qBCProd, c.vAliqProd, "vCOFINS", c.vCOFINS);
    }
    EscreverContribuicaoST(E, Secao("COFINSST", i), imp.COFINSST.vBC, "vBC", imp.COFINSST, imp.COFINSST.pCOFINS,
                           "pCOFINS", imp.COFINSST.vCOFINS, "vCOFINS", "indSomaCOFINSST",
                           IndSomaCOFINSSTToStr(imp.COFINSST.indSomaCOFINSST));
    if (const TISSQN& iss = imp.ISSQN; iss.vBC > platform::Currency{}) {
        const TSecaoEscrita s{E, Secao("ISSQN", i)};
        s.V("vBC", iss.vBC);
        s.V("vAliq", iss.vAliq);
        s.V("vISSQN", iss.vISSQN);
        s.I("cMunFG", iss.cMunFG);
        s.T("cListServ", iss.cListServ);
        s.T("cSitTrib", ISSQNcSitTribToStr(iss.cSitTrib));
        s.V("vDeducao", iss.vDeducao);
        s.V("vOutro", iss.vOutro);
        s.V("vDescIncond", iss.vDescIncond);
        s.V("vDescCond", iss.vDescCond);
        s.V("vISSRet", iss.vISSRet);
        s.T("indISS", IndISSToStr(iss.indISS));
        s.T("cServico", iss.cServico);
        s.I("cMun", iss.cMun);
        s.I("cPais", iss.cPais);
        s.T("nProcesso", iss.nProcesso);
        s.T("indIncentivo", IndIncentivoToStr(iss.indIncentivo));
    }
    // The text is what makes an observation worth writing: xCampo alone, with an empty xTexto,
    // produces no section. The same holds for obsFisco.
    if (!item.obsCont.xTexto.empty()) {
        const TSecaoEscrita s{E, Secao("obsContItem", i)};
        s.T("xCampo", item.obsCont.xCampo);
        s.T("xTexto", item.obsCont.xTexto);
    }
    if (!item.obsFisco.xTexto.empty()) {
        const TSecaoEscrita s{E, Secao("obsFiscoItem", i)};
        s.T("xCampo", item.obsFisco.xCampo);
        s.T("xTexto", item.obsFisco.xTexto);
    }
}

}  // namespace

// Items are added to whatever NFe.Det already holds, since nothing is cleared here, while the
// numbering of sections and of nItem starts at 1.
void LerItens(TNFe& NFe, const TLeitorIni& L) {
    for (int i = 1;; ++i) {
        const TSecaoLida s{L, L.Escolher(Secao("Produto", i), Secao("det", i))};
        // FIM is the default returned when neither key exists, and it ends the list. A code key
        // that is present but blank does not match it, so such an item is still read. Item numbers
        // must be consecutive, as the first missing one stops the loop.
        if (s.T({"Codigo", "cProd"}, "FIM") == "FIM") return;
        TDetCollectionItem& item = NFe.Det.New();
        item.Prod.nItem = i;
        // LerProduto has to run before LerDetalhes, so that values from impostoDevol can replace
        // the ones in the product section. The fuel and tax steps read their own sections and
        // depend only on the index i.
        LerProduto(item, s);
        LerDetalhes(item, L, i);
        LerCombustivel(item.Prod.comb, L, i);
        LerImpostos(item, L, i);
    }
}

void EscreverItens(const TNFe& NFe, TEscritorIni& E) {
    // Taken once from the document's header, since the version is the same for all items;
    // EscreverDetalhes needs it to choose the medicine keys.
    const double versao = NFe.infNFe.Versao();
    for (int n = 0; n < NFe.Det.Count(); ++n) {
        const TDetCollectionItem& item = NFe.Det[n];
        // The section number comes from the position in the collection and not from the stored
        // nItem. LerItens counts the same way, so a form written here and read again has its items
        // numbered 1, 2, 3 in the order they were held.
        const int i = n + 1;
        EscreverProduto(item, TSecaoEscrita{E, Secao("Produto", i)});
        EscreverDetalhes(item, E, i, versao);
        EscreverCombustivel(item.Prod.comb, E, i);
        EscreverImpostos(item, E, i);
    }
}

}  // namespace nfe::ini
