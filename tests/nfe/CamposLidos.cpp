/*
 * Flattens a parsed TNFe into entries of XPath, expected text and comparison mode, then checks
 * them against the XML document the model came from. CamposLidos passes one TTabela through the
 * section functions, which set a base path and add the fields below it. That base is shared state:
 * it stays in force until the next Base call, so fields must be added before a loop or helper
 * moves it. DiferencasDoDocumento looks each path up in the document, skips absent ones and
 * compares the rest through Iguais. ListasLidas adds the sizes of repeated groups, since the
 * entries only cover items the model holds.
 */
#include "CamposLidos.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ModelosNFe.h"
#include "platform/core/Text.h"

namespace nfetest {

using namespace nfe;
using platform::Currency;
using platform::Timestamp;

namespace {

// "a/b/@c" -> "n:a/n:b/@c": steps of the NF-e namespace unless they name their own.
std::string Passos(std::string_view relativo) {
    std::string xpath;
    while (!relativo.empty()) {
        const auto barra = relativo.find('/');
        const std::string_view passo = relativo.substr(0, barra);
        if (!xpath.empty()) xpath += '/';
        if (passo.front() != '@' && passo.front() != '*' && passo.find(':') == std::string_view::npos) xpath += "n:";
        xpath += passo;
        // The last step has no slash after it, so npos is tested first. Without the test, npos + 1
        // would wrap to 0 and substr would return the same text, and the loop would not end.
        relativo = barra == std::string_view::npos ? std::string_view() : relativo.substr(barra + 1);
    }
    return xpath;
}

// to_chars writes the shortest text that reads back to the same double, whatever the locale. That
// text can be scientific, as 100000 becomes "1e+05", so the result is meant for
// TModoComparacao::Numero and not for a comparison as text.
std::string Numero(double v) {
    char buf[64];
    auto [fim, erro] = std::to_chars(buf, buf + sizeof buf, v);
    return erro == std::errc{} ? std::string(buf, fim) : "?";
}

// Collects the expected fields under a current base path. The short adders differ in how they
// format the value and in the comparison mode they record. Base takes its string as it is, so its
// steps need their own "n:" or "ds:" prefixes and a final "/"; the tags given to the adders get
// their prefixes from Passos.
class TTabela {
public:
    // Kept in the order of the calls, which is also the order of the lines in the differences
    // report. CamposLidos moves it out at the end.
    std::vector<TCampoLido> campos;

    // Fields below `base` (an XPath ending in "/").
    void Base(std::string base) { base_ = std::move(base); }
    // Compared character by character, so leading zeros count: "007" and "7" differ. Codes and
    // identifiers belong here, amounts in N or C.
    void T(std::string_view tag, const std::string& v) { Adicionar(tag, v, TModoComparacao::Texto); }
    void N(std::string_view tag, double v) { Adicionar(tag, Numero(v), TModoComparacao::Numero); }
    void C(std::string_view tag, Currency v) { N(tag, v.toDouble()); }
    // Date alone, compared as text: the document must hold the same ISO date with nothing after
    // it. An element that also carries a time goes through DH.
    void D(std::string_view tag, Timestamp v) { T(tag, platform::formatDateISO(platform::dateOf(v))); }
    void H(std::string_view tag, Timestamp v) { T(tag, platform::formatTime(platform::timeOf(v))); }
    void DH(std::string_view tag, Timestamp v) {
        Adicionar(tag, platform::formatDateTimeISO(v), TModoComparacao::DataHora);
    }

private:
    void Adicionar(std::string_view tag, std::string v, TModoComparacao modo) {
        // The full path is joined here, at the moment of adding, so a later Base call does not
        // affect entries already stored. Base "//n:infNFe/n:ide/" with tag "tpNF" gives
        // "//n:infNFe/n:ide/n:tpNF".
        campos.push_back({base_ + Passos(tag), std::move(v), modo});
    }
    std::string base_;
};

// XPath positions start at 1 and the model's lists at 0, so Indice("//n:infNFe/n:det", 0) gives
// "//n:infNFe/n:det[1]/". The final slash lets the result serve directly as a base or as the start
// of a longer path.
std::string Indice(const std::string& caminho, int i) { return caminho + "[" + std::to_string(i + 1) + "]/"; }

// Adds the address fields below whatever base the caller has set, and leaves that base alone. The
// issuer and the recipient have the address in an element of its own; the pickup and delivery
// places have it beside their other fields.
void Endereco(TTabela& t, const TEndereco& e) {
    t.T("xLgr", e.xLgr);
    t.T("nro", e.nro);
    t.T("xCpl", e.xCpl);
    t.T("xBairro", e.xBairro);
    t.N("cMun", e.cMun);
    t.T("xMun", e.xMun);
    t.T("UF", e.UF);
    t.N("CEP", e.CEP);
    t.N("cPais", e.cPais);
    t.T("xPais", e.xPais);
    t.T("fone", e.fone);
}

// The length decides: 11 characters make a CPF, and anything else, an empty value included, is
// filed under CNPJ. The caller must have set the base to the group that holds the element.
void Documento(TTabela& t, const std::string& cnpjcpf) {
    // CNPJ or CPF, whichever the document has: the other path is absent and not compared.
    t.T(cnpjcpf.size() == 11 ? "CPF" : "CNPJ", cnpjcpf);
}

// Fields of the identification group, then one set for each referenced document. The loop over
// NFref moves the base, so fields of ide itself must be added before it.
void Ide(TTabela& t, const TNFe& nfe) {
    const TIde& i = nfe.Ide;
    t.Base("//n:infNFe/n:ide/");
    t.N("cUF", i.cUF);
    // A model value of -2 is expected to match a document that reads 0; other values are compared
    // as they are.
    t.N("cNF", i.cNF == -2 ? 0 : i.cNF);
    t.T("natOp", i.natOp);
    t.T("indPag", IndicadorPagamentoToStr(i.indPag));
    t.N("mod", i.modelo);
    t.N("serie", i.serie);
    t.N("nNF", i.nNF);
    // The model has one field for the issue moment, while the layouts write it as dhEmi or as
    // dEmi. Both paths are added, here and in the dEmi line below, and the one the document lacks
    // is skipped. The exit moment is handled in the same way.
    t.DH("dhEmi", i.dEmi);
    t.DH("dhSaiEnt", i.dSaiEnt);
    t.D("dEmi", i.dEmi);
    t.D("dSaiEnt", i.dSaiEnt);
    t.H("hSaiEnt", i.hSaiEnt);
    t.T("tpNF", TipoNFeToStr(i.tpNF));
    t.T("idDest", DestinoOperacaoToStr(i.idDest));
    t.N("cMunFG", i.cMunFG);
    t.T("tpImp", TipoImpressaoToStr(i.tpImp));
    t.T("tpEmis", TipoEmissaoToStr(i.tpEmis));
    t.N("cDV", i.cDV);
    t.T("tpAmb", TipoAmbienteToStr(i.tpAmb));
    t.T("finNFe", FinalidadeNFeToStr(i.finNFe));
    t.T("indFinal", ConsumidorFinalToStr(i.indFinal));
    t.T("indPres", PresencaCompradorToStr(i.indPres));
    t.T("indIntermed", IndIntermedToStr(i.indIntermed));
    t.T("procEmi", ProcessoEmissaoToStr(i.procEmi));
    t.T("verProc", i.verProc);
    t.DH("dhCont", i.dhCont);
    t.T("xJust", i.xJust);
    for (int k = 0; k < i.NFref.Count(); ++k) {
        const TNFrefCollectionItem& r = i.NFref[k];
        t.Base(Indice("//n:infNFe/n:ide/n:NFref", k));
        t.T("refNFe", r.refNFe);
        t.T("refNFeSig", r.refNFeSig);
        t.N("refNF/cUF", r.RefNF.cUF);
        t.T("refNF/AAMM", r.RefNF.AAMM);
        t.T("refNF/CNPJ", r.RefNF.CNPJ);
        t.N("refNF/mod", r.RefNF.modelo);
        t.N("refNF/serie", r.RefNF.serie);
        t.N("refNF/nNF", r.RefNF.nNF);
        t.N("refNFP/cUF", r.RefNFP.cUF);
        t.T("refNFP/AAMM", r.RefNFP.AAMM);
        // Same choice by length as Documento, repeated here because the tag sits one level below
        // the base.
        t.T(r.RefNFP.CNPJCPF.size() == 11 ? "refNFP/CPF" : "refNFP/CNPJ", r.RefNFP.CNPJCPF);
        t.T("refNFP/IE", r.RefNFP.IE);
        // The model keeps this one as text, so it is converted to compare by value: "04" and "4"
        // agree. Empty text gives 0, which matters only if the document has the element.
        t.N("refNFP/mod", std::atof(r.RefNFP.modelo.c_str()));
        t.N("refNFP/serie", r.RefNFP.serie);
        t.N("refNFP/nNF", r.RefNFP.nNF);
        t.T("refCTe", r.refCTe);
        t.T("refECF/mod", ECFModRefToStr(r.RefECF.modelo));
        t.T("refECF/nECF", r.RefECF.nECF);
        t.T("refECF/nCOO", r.RefECF.nCOO);
    }
}

// The people and places named in the document: issuer, the avulsa group, recipient, pickup,
// delivery and those authorised to fetch the XML. Groups are added without asking whether they are
// present, because paths missing from the document are skipped later.
void Partes(TTabela& t, const TNFe& nfe) {
    t.Base("//n:infNFe/n:emit/");
    Documento(t, nfe.Emit.CNPJCPF);
    t.T("xNome", nfe.Emit.xNome);
    t.T("xFant", nfe.Emit.xFant);
    t.T("IE", nfe.Emit.IE);
    t.T("IEST", nfe.Emit.IEST);
    t.T("IM", nfe.Emit.IM);
    t.T("CNAE", nfe.Emit.CNAE);
    t.T("CRT", CRTToStr(nfe.Emit.CRT));
    // The base goes down into the address element here, so fields of emit itself have to be added
    // above this line.
    t.Base("//n:infNFe/n:emit/n:enderEmit/");
    Endereco(t, nfe.Emit.EnderEmit);

    const TAvulsa& a = nfe.Avulsa;
    t.Base("//n:infNFe/n:avulsa/");
    t.T("CNPJ", a.CNPJ);
    t.T("xOrgao", a.xOrgao);
    t.T("matr", a.matr);
    t.T("xAgente", a.xAgente);
    t.T("fone", a.fone);
    t.T("UF", a.UF);
    t.T("nDAR", a.nDAR);
    t.D("dEmi", a.dEmi);
    t.C("vDAR", a.vDAR);
    t.T("repEmi", a.repEmi);
    t.D("dPag", a.dPag);

    const TDest& d = nfe.Dest;
    t.Base("//n:infNFe/n:dest/");
    Documento(t, d.CNPJCPF);
    t.T("idEstrangeiro", d.idEstrangeiro);
    t.T("xNome", d.xNome);
    t.T("indIEDest", IndIEDestToStr(d.indIEDest));
    t.T("IE", d.IE);
    t.T("ISUF", d.ISUF);
    t.T("IM", d.IM);
    t.T("email", d.Email);
    t.Base("//n:infNFe/n:dest/n:enderDest/");
    Endereco(t, d.EnderDest);

    // Both groups have the same type and the same fields, so one body serves them. The pairs hold
    // pointers to the model's own objects, which avoids copying them into the list.
    for (const auto& [grupo, local] : {std::pair<const char*, const TLocal*>{"retirada", &nfe.Retirada},
                                       std::pair<const char*, const TLocal*>{"entrega", &nfe.Entrega}}) {
        t.Base(std::string("//n:infNFe/n:") + grupo + "/");
        Documento(t, local->CNPJCPF);
        t.T("xNome", local->xNome);
        // The base stays on the group, because these address fields are its direct children; email
        // and IE can therefore follow without a new Base call.
        Endereco(t, *local);
        t.T("email", local->Email);
        t.T("IE", local->IE);
    }
    for (int k = 0; k < nfe.autXML.Count(); ++k) {
        t.Base(Indice("//n:infNFe/n:autXML", k));
        Documento(t, nfe.autXML[k].CNPJCPF);
    }
}

// det is the indexed path of one item with its final slash, such as "//n:infNFe/n:det[1]/". The
// repeated groups inside the product each move the base, so every group that follows them sets its
// own again.
void Produto(TTabela& t, const std::string& det, const TProd& p) {
    t.Base(det);
    // The item number is an attribute of det and not of prod, so it is added before the base goes
    // down.
    t.N("@nItem", p.nItem);
    t.Base(det + "n:prod/");
    t.T("cProd", p.cProd);
    t.T("cEAN", p.cEAN);
    t.T("cBarra", p.cBarra);
    t.T("xProd", p.xProd);
    t.T("NCM", p.NCM);
    t.T("CEST", p.CEST);
    t.T("indEscala", IndEscalaToStr(p.indEscala));
    t.T("CNPJFab", p.CNPJFab);
    t.T("cBenef", p.cBenef);
    t.T("EXTIPI", p.EXTIPI);
    t.T("CFOP", p.CFOP);
    t.T("uCom", p.uCom);
    t.C("qCom", p.qCom);
    t.N("vUnCom", p.vUnCom);
    t.C("vProd", p.vProd);
    t.T("cEANTrib", p.cEANTrib);
    t.T("cBarraTrib", p.cBarraTrib);
    t.T("uTrib", p.uTrib);
    t.C("qTrib", p.qTrib);
    t.N("vUnTrib", p.vUnTrib);
    t.C("vFrete", p.vFrete);
    t.C("vSeg", p.vSeg);
    t.C("vDesc", p.vDesc);
    t.C("vOutro", p.vOutro);
    t.T("indTot", IndicadorTotalToStr(p.IndTot));
    t.T("xPed", p.xPed);
    t.T("nItemPed", p.nItemPed);
    t.T("nRECOPI", p.nRECOPI);
    t.T("nFCI", p.nFCI);
    // Each NVE element holds its value directly, so the index goes in the tag, giving "n:NVE[1]"
    // below prod. This relies on the base still being prod and must stay ahead of the DI loop.
    for (int k = 0; k < p.NVE.Count(); ++k) t.T("NVE[" + std::to_string(k + 1) + "]", p.NVE[k].NVE);
    for (int k = 0; k < p.DI.Count(); ++k) {
        const TDICollectionItem& di = p.DI[k];
        // Kept in a variable because the additions below extend it: the first addition of the
        // first declaration is at "n:DI[1]/n:adi[1]/" below prod.
        const std::string base = Indice(det + "n:prod/n:DI", k);
        t.Base(base);
        t.T("nDI", di.nDi);
        t.D("dDI", di.dDi);
        t.T("xLocDesemb", di.xLocDesemb);
        t.T("UFDesemb", di.UFDesemb);
        t.D("dDesemb", di.dDesemb);
        t.T("tpViaTransp", TipoViaTranspToStr(di.tpViaTransp));
        t.C("vAFRMM", di.vAFRMM);
        t.T("tpIntermedio", TipoIntermedioToStr(di.tpIntermedio));
        Documento(t, di.CNPJ);
        t.T("UFTerceiro", di.UFTerceiro);
        t.T("cExportador", di.cExportador);
        // This loop comes last in the body because it takes the base away from the DI element,
        // whose own fields are already added.
        for (int j = 0; j < di.adi.Count(); ++j) {
            const TAdiCollectionItem& a = di.adi[j];
            t.Base(Indice(base + "n:adi", j));
            t.N("nAdicao", a.nAdicao);
            t.N("nSeqAdic", a.nSeqAdi);
            t.T("cFabricante", a.cFabricante);
            t.C("vDescDI", a.vDescDI);
            t.T("nDraw", a.nDraw);
        }
    }
    for (int k = 0; k < p.detExport.Count(); ++k) {
        const TdetExportCollectionItem& e = p.detExport[k];
        t.Base(Indice(det + "n:prod/n:detExport", k));
        t.T("nDraw", e.nDraw);
        t.T("exportInd/nRE", e.nRE);
        t.T("exportInd/chNFe", e.chNFe);
        t.C("exportInd/qExport", e.qExport);
    }
    for (int k = 0; k < p.rastro.Count(); ++k) {
        const TRastroCollectionItem& r = p.rastro[k];
        t.Base(Indice(det + "n:prod/n:rastro", k));
        t.T("nLote", r.nLote);
        t.C("qLote", r.qLote);
        t.D("dFab", r.dFab);
        t.D("dVal", r.dVal);
        t.T("cAgreg", r.cAgreg);
    }
    const TveicProd& v = p.veicProd;
    t.Base(det + "n:prod/n:veicProd/");
    t.T("tpOp", TipoOperacaoToStr(v.tpOP));
    t.T("chassi", v.chassi);
    t.T("cCor", v.cCor);
    t.T("xCor", v.xCor);
    t.T("pot", v.pot);
    t.T("cilin", v.Cilin);
    t.T("pesoL", v.pesoL);
    t.T("pesoB", v.pesoB);
    t.T("nSerie", v.nSerie);
    t.T("tpComb", v.tpComb);
    t.T("nMotor", v.nMotor);
    t.T("CMT", v.CMT);
    t.T("dist", v.dist);
    t.N("anoMod", v.anoMod);
    t.N("anoFab", v.anoFab);
    t.T("tpPint", v.tpPint);
    t.N("tpVeic", v.tpVeic);
    t.N("espVeic", v.espVeic);
    t.T("VIN", v.VIN);
    t.T("condVeic", CondicaoVeiculoToStr(v.condVeic));
    t.T("cMod", v.cMod);
    t.T("cCorDENATRAN", v.cCorDENATRAN);
    t.N("lota", v.lota);
    t.N("tpRest", v.tpRest);
    for (int k = 0; k < p.med.Count(); ++k) {
        const TmedCollectionItem& m = p.med[k];
        t.Base(Indice(det + "n:prod/n:med", k));
        t.T("cProdANVISA", m.cProdANVISA);
        t.T("xMotivoIsencao", m.xMotivoIsencao);
        t.T("nLote", m.nLote);
        t.C("qLote", m.qLote);
        t.D("dFab", m.dFab);
        t.D("dVal", m.dVal);
        t.C("vPMC", m.vPMC);
    }
    for (int k = 0; k < p.arma.Count(); ++k) {
        const TarmaCollectionItem& a = p.arma[k];
        t.Base(Indice(det + "n:prod/n:arma", k));
        t.T("tpArma", TipoArmaToStr(a.tpArma));
        t.T("nSerie", a.nSerie);
        t.T("nCano", a.nCano);
        t.T("descr", a.descr);
    }
    const TComb& c = p.comb;
    t.Base(det + "n:prod/n:comb/");
    t.N("cProdANP", c.cProdANP);
    t.C("pMixGN", c.pMixGN);
    t.T("descANP", c.descANP);
    t.C("pGLP", c.pGLP);
    t.C("pGNn", c.pGNn);
    t.C("pGNi", c.pGNi);
    t.C("vPart", c.vPart);
    t.T("CODIF", c.CODIF);
    t.C("qTemp", c.qTemp);
    t.T("UFCons", c.UFcons);
    t.C("pBio", c.pBio);
    // Groups that occur once inside comb are reached through the tag, which keeps the base on
    // comb. The repeated origComb needs an index and gets its own base at the end.
    t.C("CIDE/qBCProd", c.CIDE.qBCProd);
    t.C("CIDE/vAliqProd", c.CIDE.vAliqProd);
    t.C("CIDE/vCIDE", c.CIDE.vCIDE);
    t.N("encerrante/nBico", c.encerrante.nBico);
    t.N("encerrante/nBomba", c.encerrante.nBomba);
    t.N("encerrante/nTanque", c.encerrante.nTanque);
    t.C("encerrante/vEncIni", c.encerrante.vEncIni);
    t.C("encerrante/vEncFin", c.encerrante.vEncFin);
    t.C("ICMSComb/vBCICMS", c.ICMS.vBCICMS);
    t.C("ICMSComb/vICMS", c.ICMS.vICMS);
    t.C("ICMSComb/vBCICMSST", c.ICMS.vBCICMSST);
    t.C("ICMSComb/vICMSST", c.ICMS.vICMSST);
    t.C("ICMSInter/vBCICMSSTDest", c.ICMSInter.vBCICMSSTDest);
    t.C("ICMSInter/vICMSSTDest", c.ICMSInter.vICMSSTDest);
    t.C("ICMSCons/vBCICMSSTCons", c.ICMSCons.vBCICMSSTCons);
    t.C("ICMSCons/vICMSSTCons", c.ICMSCons.vICMSSTCons);
    t.T("ICMSCons/UFCons", c.ICMSCons.UFcons);
    for (int k = 0; k < c.origComb.Count(); ++k) {
        const TorigCombCollectionItem& o = c.origComb[k];
        t.Base(Indice(det + "n:prod/n:comb/n:origComb", k));
        t.T("indImport", IndImportToStr(o.indImport));
        t.N("cUFOrig", o.cUFOrig);
        t.C("pOrig", o.pOrig);
    }
}

// Takes the whole item and not just its taxes, because the returned IPI, the additional text and
// the item's notes are kept on the item itself. Tags such as vBC repeat from one tax to another,
// so the base set before each block decides which tax a value is checked against.
void Impostos(TTabela& t, const std::string& det, const TDetCollectionItem& item) {
    const TImposto& im = item.Imposto;
    t.Base(det + "n:imposto/");
    t.C("vTotTrib", im.vTotTrib);
    const TICMS& i = im.ICMS;
    // The element below ICMS has a name that varies with the tax situation, such as ICMS00 or
    // ICMSSN102. The wildcard step reaches whichever one is present, so the fields of the variants
    // can be listed together and those the present variant lacks are skipped.
    t.Base(det + "n:imposto/n:ICMS/*/");
    t.T("orig", OrigemMercadoriaToStr(i.orig));
    t.T("CST", CSTIcmsToStr(i.CST));
    // A document carries either CST or CSOSN in this group. Both are added and the absent one
    // drops out.
    t.T("CSOSN", CSOSNIcmsToStr(i.CSOSN));
    t.T("modBC", DeterminacaoBaseIcmsToStr(i.modBC));
    // clang-format off
    for (const auto& [tag, valor] : std::initializer_list<std::pair<const char*, Currency>>{
             {"pRedBC", i.pRedBC}, {"vBC", i.vBC}, {"pICMS", i.pICMS}, {"vICMSOp", i.vICMSOp}, {"pDif", i.pDif},
             {"vICMSDif", i.vICMSDif}, {"vICMS", i.vICMS}, {"vBCFCP", i.vBCFCP}, {"pFCP", i.pFCP}, {"vFCP", i.vFCP},
             {"pMVAST", i.pMVAST}, {"pRedBCST", i.pRedBCST}, {"vBCST", i.vBCST}, {"pICMSST", i.pICMSST},
             {"vICMSST", i.vICMSST}, {"vBCFCPST", i.vBCFCPST}, {"pFCPST", i.pFCPST}, {"vFCPST", i.vFCPST},
             {"pBCOp", i.pBCOp}, {"vBCSTRet", i.vBCSTRet}, {"vICMSSTRet", i.vICMSSTRet},
             {"vICMSDeson", i.vICMSDeson}, {"vBCFCPSTRet", i.vBCFCPSTRet}, {"pFCPSTRet", i.pFCPSTRet},
             {"vFCPSTRet", i.vFCPSTRet}, {"pST", i.pST}, {"pCredSN", i.pCredSN}, {"vCredICMSSN", i.vCredICMSSN},
             {"vBCSTDest", i.vBCSTDest}, {"vICMSSTDest", i.vICMSSTDest}, {"pRedBCEfet", i.pRedBCEfet},
             {"vBCEfet", i.vBCEfet}, {"pICMSEfet", i.pICMSEfet}, {"vICMSEfet", i.vICMSEfet},
             {"vICMSSTDeson", i.vICMSSTDeson}, {"pFCPDif", i.pFCPDif}, {"vFCPDif", i.vFCPDif},
             {"vFCPEfet", i.vFCPEfet}, {"adRemICMS", i.adRemICMS}, {"vICMSMono", i.vICMSMono},
             {"adRemICMSReten", i.adRemICMSReten}, {"vICMSMonoReten", i.vICMSMonoReten},
             {"vICMSMonoDif", i.vICMSMonoDif}, {"adRemICMSRet", i.adRemICMSRet}, {"vICMSMonoRet", i.vICMSMonoRet},
             {"qBCMono", i.qBCMono}, {"qBCMonoReten", i.qBCMonoReten}, {"pRedAdRem", i.pRedAdRem},
             {"qBCMonoRet", i.qBCMonoRet}, {"vICMSMonoOp", i.vICMSMonoOp}, {"vICMSSubstituto", i.vICMSSubstituto}})
        // clang-format on
        t.C(tag, valor);
    t.T("modBCST", DeterminacaoBaseIcmsSTToStr(i.modBCST));
    t.T("UFST", i.UFST);
    t.T("motDesICMS", MotivoDesoneracaoICMSToStr(i.motDesICMS));
    t.T("motDesICMSST", MotivoDesoneracaoICMSToStr(i.motDesICMSST));
    t.T("motRedAdRem", MotRedAdRemToStr(i.motRedAdRem));

    const TIPI& ipi = im.IPI;
    t.Base(det + "n:imposto/n:IPI/");
    t.T("clEnq", ipi.clEnq);
    t.T("CNPJProd", ipi.CNPJProd);
    t.T("cSelo", ipi.cSelo);
    t.N("qSelo", ipi.qSelo);
    t.T("cEnq", ipi.cEnq);
    // The situation code sits in IPITrib or in IPINT depending on the case, so a wildcard finds it
    // in either. The amounts below name IPITrib because they belong to the taxed case.
    t.T("*/CST", CstIpiToStr(ipi.CST));
    t.C("IPITrib/vBC", ipi.vBC);
    t.C("IPITrib/qUnid", ipi.qUnid);
    t.C("IPITrib/vUnid", ipi.vUnid);
    t.C("IPITrib/pIPI", ipi.pIPI);
    t.C("IPITrib/vIPI", ipi.vIPI);

    t.Base(det + "n:imposto/n:II/");
    t.C("vBC", im.II.vBc);
    t.C("vDespAdu", im.II.vDespAdu);
    t.C("vII", im.II.vII);
    t.C("vIOF", im.II.vIOF);

    // PIS, like COFINS further down, wraps its fields in an element named after the kind of
    // taxation, hence the wildcard. PISST and COFINSST hold their fields directly and use a plain
    // base.
    t.Base(det + "n:imposto/n:PIS/*/");
    t.T("CST", CstPisToStr(im.PIS.CST));
    t.C("vBC", im.PIS.vBC);
    t.C("pPIS", im.PIS.pPIS);
    t.C("vPIS", im.PIS.vPIS);
    t.C("qBCProd", im.PIS.qBCProd);
    t.C("vAliqProd", im.PIS.vAliqProd);
    t.Base(det + "n:imposto/n:PISST/");
    t.C("vBC", im.PISST.vBc);
    t.C("pPIS", im.PISST.pPis);
    t.C("qBCProd", im.PISST.qBCProd);
    t.C("vAliqProd", im.PISST.vAliqProd);
    t.C("vPIS", im.PISST.vPIS);
    t.T("indSomaPISST", IndSomaPISSTToStr(im.PISST.indSomaPISST));
    t.Base(det + "n:imposto/n:COFINS/*/");
    t.T("CST", CstCofinsToStr(im.COFINS.CST));
    t.C("vBC", im.COFINS.vBC);
    t.C("pCOFINS", im.COFINS.pCOFINS);
    t.C("qBCProd", im.COFINS.qBCProd);
    t.C("vAliqProd", im.COFINS.vAliqProd);
    t.C("vCOFINS", im.COFINS.vCOFINS);
    t.Base(det + "n:imposto/n:COFINSST/");
    t.C("vBC", im.COFINSST.vBC);
    t.C("pCOFINS", im.COFINSST.pCOFINS);
    t.C("qBCProd", im.COFINSST.qBCProd);
    t.C("vAliqProd", im.COFINSST.vAliqProd);
    t.C("vCOFINS", im.COFINSST.vCOFINS);
    t.T("indSomaCOFINSST", IndSomaCOFINSSTToStr(im.COFINSST.indSomaCOFINSST));

    const TISSQN& s = im.ISSQN;
    t.Base(det + "n:imposto/n:ISSQN/");
    t.C("vBC", s.vBC);
    t.C("vAliq", s.vAliq);
    t.C("vISSQN", s.vISSQN);
    t.N("cMunFG", s.cMunFG);
    t.T("cListServ", s.cListServ);
    t.T("cSitTrib", ISSQNcSitTribToStr(s.cSitTrib));
    t.C("vDeducao", s.vDeducao);
    t.C("vOutro", s.vOutro);
    t.C("vDescIncond", s.vDescIncond);
    t.C("vDescCond", s.vDescCond);
    t.C("vISSRet", s.vISSRet);
    t.T("indISS", IndISSToStr(s.indISS));
    t.T("cServico", s.cServico);
    t.N("cMun", s.cMun);
    t.N("cPais", s.cPais);
    t.T("nProcesso", s.nProcesso);
    t.T("indIncentivo", IndIncentivoToStr(s.indIncentivo));

    const TICMSUFDest& u = im.ICMSUFDest;
    t.Base(det + "n:imposto/n:ICMSUFDest/");
    t.C("vBCUFDest", u.vBCUFDest);
    t.C("vBCFCPUFDest", u.vBCFCPUFDest);
    t.C("pFCPUFDest", u.pFCPUFDest);
    t.C("pICMSUFDest", u.pICMSUFDest);
    t.C("pICMSInter", u.pICMSInter);
    t.C("pICMSInterPart", u.pICMSInterPart);
    t.C("vFCPUFDest", u.vFCPUFDest);
    t.C("vICMSUFDest", u.vICMSUFDest);
    t.C("vICMSUFRemet", u.vICMSUFRemet);

    // Back to the item: these elements are siblings of imposto and not children of it. The first
    // path becomes "n:impostoDevol/n:pDevol" below det.
    t.Base(det);
    t.C("impostoDevol/pDevol", item.pDevol);
    t.C("impostoDevol/IPI/vIPIDevol", item.vIPIDevol);
    t.T("infAdProd", item.infAdProd);
    t.T("obsItem/obsCont/@xCampo", item.obsCont.xCampo);
    t.T("obsItem/obsCont/xTexto", item.obsCont.xTexto);
    t.T("obsItem/obsFisco/@xCampo", item.obsFisco.xCampo);
    t.T("obsItem/obsFisco/xTexto", item.obsFisco.xTexto);
}

// Three groups of totals, each with its own base. Tags such as vBC, vPIS and vOutro occur in more
// than one of them, so a field added after the wrong Base call would be compared with another
// group's total.
void Totais(TTabela& t, const TNFe& nfe) {
    const TICMSTot& i = nfe.Total.ICMSTot;
    t.Base("//n:infNFe/n:total/n:ICMSTot/");
    // clang-format off
    for (const auto& [tag, valor] : std::initializer_list<std::pair<const char*, Currency>>{
             {"vBC", i.vBC}, {"vICMS", i.vICMS}, {"vICMSDeson", i.vICMSDeson}, {"vFCPUFDest", i.vFCPUFDest},
             {"vICMSUFDest", i.vICMSUFDest}, {"vICMSUFRemet", i.vICMSUFRemet}, {"vFCP", i.vFCP},
             {"vBCST", i.vBCST}, {"vST", i.vST}, {"vFCPST", i.vFCPST}, {"vFCPSTRet", i.vFCPSTRet},
             {"qBCMono", i.qBCMono}, {"vICMSMono", i.vICMSMono}, {"qBCMonoReten", i.qBCMonoReten},
             {"vICMSMonoReten", i.vICMSMonoReten}, {"qBCMonoRet", i.qBCMonoRet}, {"vICMSMonoRet", i.vICMSMonoRet},
             {"vProd", i.vProd}, {"vFrete", i.vFrete}, {"vSeg", i.vSeg}, {"vDesc", i.vDesc}, {"vII", i.vII},
             {"vIPI", i.vIPI}, {"vIPIDevol", i.vIPIDevol}, {"vPIS", i.vPIS}, {"vCOFINS", i.vCOFINS},
             {"vOutro", i.vOutro}, {"vNF", i.vNF}, {"vTotTrib", i.vTotTrib}})
        // clang-format on
        t.C(tag, valor);
    const TISSQNtot& s = nfe.Total.ISSQNtot;
    t.Base("//n:infNFe/n:total/n:ISSQNtot/");
    // clang-format off
    for (const auto& [tag, valor] : std::initializer_list<std::pair<const char*, Currency>>{
             {"vServ", s.vServ}, {"vBC", s.vBC}, {"vISS", s.vISS}, {"vPIS", s.vPIS}, {"vCOFINS", s.vCOFINS},
             {"vDeducao", s.vDeducao}, {"vOutro", s.vOutro}, {"vDescIncond", s.vDescIncond},
             {"vDescCond", s.vDescCond}, {"vISSRet", s.vISSRet}})
        // clang-format on
        t.C(tag, valor);
    // These two are not amounts and so stay out of the list above; they must come before the base
    // moves to retTrib.
    t.D("dCompet", s.dCompet);
    t.T("cRegTrib", RegTribISSQNToStr(s.cRegTrib));
    const TretTrib& r = nfe.Total.retTrib;
    t.Base("//n:infNFe/n:total/n:retTrib/");
    // clang-format off
    for (const auto& [tag, valor] : std::initializer_list<std::pair<const char*, Currency>>{
             {"vRetPIS", r.vRetPIS}, {"vRetCOFINS", r.vRetCOFINS}, {"vRetCSLL", r.vRetCSLL}, {"vBCIRRF", r.vBCIRRF},
             {"vIRRF", r.vIRRF}, {"vBCRetPrev", r.vBCRetPrev}, {"vRetPrev", r.vRetPrev}})
        // clang-format on
        t.C(tag, valor);
}

// Carrier, withheld tax, vehicles and volumes. The freight mode, vagao and balsa belong to transp
// itself and are added before the base goes down.
void Transporte(TTabela& t, const TNFe& nfe) {
    const TTransp& tr = nfe.Transp;
    t.Base("//n:infNFe/n:transp/");
    t.T("modFrete", ModalidadeFreteToStr(tr.modFrete));
    t.T("vagao", tr.vagao);
    t.T("balsa", tr.balsa);
    t.Base("//n:infNFe/n:transp/n:transporta/");
    Documento(t, tr.Transporta.CNPJCPF);
    t.T("xNome", tr.Transporta.xNome);
    t.T("IE", tr.Transporta.IE);
    t.T("xEnder", tr.Transporta.xEnder);
    t.T("xMun", tr.Transporta.xMun);
    t.T("UF", tr.Transporta.UF);
    t.Base("//n:infNFe/n:transp/n:retTransp/");
    t.C("vServ", tr.retTransp.vServ);
    t.C("vBCRet", tr.retTransp.vBCRet);
    t.C("pICMSRet", tr.retTransp.pICMSRet);
    t.C("vICMSRet", tr.retTransp.vICMSRet);
    t.T("CFOP", tr.retTransp.CFOP);
    t.N("cMunFG", tr.retTransp.cMunFG);
    // The towing vehicle and the trailers have the same fields and differ only in path. The path
    // is passed complete: fixed for veicTransp, indexed for each reboque.
    auto veiculo = [&](const std::string& base, const TVeiculo& v) {
        t.Base(base);
        t.T("placa", v.placa);
        t.T("UF", v.UF);
        t.T("RNTC", v.RNTC);
    };
    veiculo("//n:infNFe/n:transp/n:veicTransp/", tr.veicTransp);
    for (int k = 0; k < tr.Reboque.Count(); ++k) veiculo(Indice("//n:infNFe/n:transp/n:reboque", k), tr.Reboque[k]);
    for (int k = 0; k < tr.Vol.Count(); ++k) {
        const TVolCollectionItem& v = tr.Vol[k];
        const std::string base = Indice("//n:infNFe/n:transp/n:vol", k);
        t.Base(base);
        t.N("qVol", v.qVol);
        t.T("esp", v.esp);
        t.T("marca", v.marca);
        t.T("nVol", v.nVol);
        t.C("pesoL", v.pesoL);
        t.C("pesoB", v.pesoB);
        // The index is written in the tag, so the base stays on the volume. The first seal of the
        // first volume ends up at "//n:infNFe/n:transp/n:vol[1]/n:lacres[1]/n:nLacre".
        for (int j = 0; j < v.Lacres.Count(); ++j)
            t.T("lacres[" + std::to_string(j + 1) + "]/nLacre", v.Lacres[j].nLacre);
    }
}

// The invoice, its instalments and the payments. The place of the payments depends on the layout
// version held by the model, and ListasLidas makes the same choice; the two must change together.
void CobrancaEPagamento(TTabela& t, const TNFe& nfe) {
    t.Base("//n:infNFe/n:cobr/n:fat/");
    t.T("nFat", nfe.Cobr.Fat.nFat);
    t.C("vOrig", nfe.Cobr.Fat.vOrig);
    t.C("vDesc", nfe.Cobr.Fat.vDesc);
    t.C("vLiq", nfe.Cobr.Fat.vLiq);
    for (int k = 0; k < nfe.Cobr.Dup.Count(); ++k) {
        const TDupCollectionItem& d = nfe.Cobr.Dup[k];
        t.Base(Indice("//n:infNFe/n:cobr/n:dup", k));
        t.T("nDup", d.nDup);
        t.D("dVenc", d.dVenc);
        t.C("vDup", d.vDup);
    }
    // 4.00 nests the payments in pag; older layouts repeat pag itself.
    const bool detPag = nfe.infNFe.Versao() >= 4;
    t.Base("//n:infNFe/n:pag/");
    // Change is a single value beside the detPag elements. In the older layouts pag is itself the
    // repeated element, so there is no common parent to hold it.
    if (detPag) t.C("vTroco", nfe.pag.vTroco);
    for (int k = 0; k < nfe.pag.Count(); ++k) {
        const TpagCollectionItem& p = nfe.pag[k];
        // With version 4 the second payment is at "//n:infNFe/n:pag/n:detPag[2]/"; with version
        // 3.1 it is at "//n:infNFe/n:pag[2]/".
        t.Base(Indice(detPag ? "//n:infNFe/n:pag/n:detPag" : "//n:infNFe/n:pag", k));
        t.T("indPag", IndicadorPagamentoToStr(p.indPag));
        t.T("tPag", FormaPagamentoToStr(p.tPag));
        t.T("xPag", p.xPag);
        t.C("vPag", p.vPag);
        t.T("card/tpIntegra", TpIntegraToStr(p.tpIntegra));
        t.T("card/CNPJ", p.CNPJ);
        t.T("card/tBand", BandeiraCartaoToStr(p.tBand));
        t.T("card/cAut", p.cAut);
    }
}

// The remaining groups of infNFe, from the intermediary to the technical contact. Each block sets
// its base first, so the blocks do not depend on one another's order.
void Informacoes(TTabela& t, const TNFe& nfe) {
    t.Base("//n:infNFe/n:infIntermed/");
    t.T("CNPJ", nfe.infIntermed.CNPJ);
    t.T("idCadIntTran", nfe.infIntermed.idCadIntTran);
    const TInfAdic& a = nfe.InfAdic;
    t.Base("//n:infNFe/n:infAdic/");
    t.T("infAdFisco", a.infAdFisco);
    t.T("infCpl", a.infCpl);
    // The two kinds of note share a collection type and differ in element name, so the name is
    // paired with a pointer to its list.
    for (const auto& [nome, lista] : {std::pair<const char*, const TobsContCollection*>{"obsCont", &a.obsCont},
                                      std::pair<const char*, const TobsContCollection*>{"obsFisco", &a.obsFisco}})
        for (int k = 0; k < lista->Count(); ++k) {
            t.Base(Indice(std::string("//n:infNFe/n:infAdic/n:") + nome, k));
            t.T("@xCampo", (*lista)[k].xCampo);
            t.T("xTexto", (*lista)[k].xTexto);
        }
    for (int k = 0; k < a.procRef.Count(); ++k) {
        t.Base(Indice("//n:infNFe/n:infAdic/n:procRef", k));
        t.T("nProc", a.procRef[k].nProc);
        t.T("indProc", IndicadorProcessoToStr(a.procRef[k].indProc));
        t.T("tpAto", TpAtoToStr(a.procRef[k].tpAto));
    }
    t.Base("//n:infNFe/n:exporta/");
    t.T("UFEmbarq", nfe.exporta.UFembarq);
    t.T("xLocEmbarq", nfe.exporta.xLocEmbarq);
    t.T("UFSaidaPais", nfe.exporta.UFSaidaPais);
    t.T("xLocExporta", nfe.exporta.xLocExporta);
    t.T("xLocDespacho", nfe.exporta.xLocDespacho);
    t.Base("//n:infNFe/n:compra/");
    t.T("xNEmp", nfe.compra.xNEmp);
    t.T("xPed", nfe.compra.xPed);
    t.T("xCont", nfe.compra.xCont);
    const TCana& c = nfe.cana;
    t.Base("//n:infNFe/n:cana/");
    t.T("safra", c.safra);
    t.T("ref", c.ref);
    t.N("qTotMes", c.qTotMes);
    t.N("qTotAnt", c.qTotAnt);
    t.N("qTotGer", c.qTotGer);
    t.C("vFor", c.vFor);
    t.C("vTotDed", c.vTotDed);
    t.C("vLiqFor", c.vLiqFor);
    for (int k = 0; k < c.fordia.Count(); ++k) {
        t.Base(Indice("//n:infNFe/n:cana/n:forDia", k));
        // The day is an attribute of forDia, while the quantity is a child element.
        t.N("@dia", c.fordia[k].dia);
        t.C("qtde", c.fordia[k].qtde);
    }
    for (int k = 0; k < c.deduc.Count(); ++k) {
        t.Base(Indice("//n:infNFe/n:cana/n:deduc", k));
        t.T("xDed", c.deduc[k].xDed);
        t.C("vDed", c.deduc[k].vDed);
    }
    const TinfRespTec& r = nfe.infRespTec;
    t.Base("//n:infNFe/n:infRespTec/");
    t.T("CNPJ", r.CNPJ);
    t.T("xContato", r.xContato);
    t.T("email", r.email);
    t.T("fone", r.fone);
    t.N("idCSRT", r.idCSRT);
    t.T("hashCSRT", r.hashCSRT);
}

// The signature, the supplement and the protocol lie outside infNFe, so their paths start from
// elements of their own, searched for anywhere in the document. A document without a protocol has
// no infProt, and those entries are skipped.
void Fechamento(TTabela& t, const TNFe& nfe) {
    t.Base("//ds:Signature/");
    // The signature elements are in another namespace, so each of their steps carries "ds:".
    // Without it Passos would add "n:", the path would find nothing and the field would go
    // unchecked.
    t.T("ds:SignedInfo/ds:Reference/@URI", nfe.signature.URI);
    t.T("ds:SignedInfo/ds:Reference/ds:DigestValue", nfe.signature.DigestValue);
    t.T("ds:SignatureValue", nfe.signature.SignatureValue);
    t.T("ds:KeyInfo/ds:X509Data/ds:X509Certificate", nfe.signature.X509Certificate);
    t.Base("//n:infNFeSupl/");
    t.T("qrCode", nfe.infNFeSupl.qrCode);
    t.T("urlChave", nfe.infNFeSupl.urlChave);
    const TProcNFe& p = nfe.procNFe;
    t.Base("//n:protNFe/n:infProt/");
    t.T("tpAmb", TipoAmbienteToStr(p.tpAmb));
    t.T("verAplic", p.verAplic);
    t.T("chNFe", p.chNFe);
    t.DH("dhRecbto", p.dhRecbto);
    t.T("nProt", p.nProt);
    t.T("digVal", p.digVal);
    t.N("cStat", p.cStat);
    t.T("xMotivo", p.xMotivo);
    t.N("cMsg", p.cMsg);
    t.T("xMsg", p.xMsg);
}

}  // namespace

// Tells whether the document's text agrees with the model's value under the mode recorded with the
// field. Only the document's side is trimmed, so blanks around a model value count as a difference
// in text mode.
bool Iguais(const TCampoLido& c, const std::string& texto) {
    const std::string doc = platform::text::trim(texto);  // the reader trims what it reads
    switch (c.modo) {
        case TModoComparacao::Texto: return doc == c.valor;
        case TModoComparacao::Numero: {
            char* fim = nullptr;
            const double a = std::strtod(doc.c_str(), &fim);
            // The whole text has to be a number: "12abc" leaves fim before the end and fails.
            // Empty text is refused apart, since strtod returns 0 for it and it would pass for a
            // model value of 0. The small tolerance absorbs rounding, and formatting does not
            // matter: "10.00" equals "10".
            return fim && *fim == '\0' && !doc.empty() && std::fabs(a - std::strtod(c.valor.c_str(), nullptr)) < 1e-9;
        }
        // The first 19 characters hold the date and time to the second, so a zone offset is left
        // out: "2024-05-01T10:20:30-03:00" is compared as "2024-05-01T10:20:30".
        case TModoComparacao::DataHora: return doc.substr(0, 19) == c.valor;
    }
    // Reached only with a mode that has no case above; the field then counts as different.
    return false;
}

// Builds the full list for one document. Each section function sets its base before adding, so
// nothing carries over from one to the next.
std::vector<TCampoLido> CamposLidos(const TNFe& nfe) {
    TTabela t;
    t.Base("//n:infNFe/");
    t.T("@Id", nfe.infNFe.ID);
    t.N("@versao", nfe.infNFe.Versao());
    Ide(t, nfe);
    Partes(t, nfe);
    for (int k = 0; k < nfe.Det.Count(); ++k) {
        // The path follows the position in the list and not the item number; the number is checked
        // as a field of its own, through @nItem.
        const std::string det = Indice("//n:infNFe/n:det", k);
        Produto(t, det, nfe.Det[k].Prod);
        Impostos(t, det, nfe.Det[k]);
    }
    Totais(t, nfe);
    Transporte(t, nfe);
    CobrancaEPagamento(t, nfe);
    Informacoes(t, nfe);
    Fechamento(t, nfe);
    // A member of a local object is not moved implicitly on return, so without std::move the
    // vector would be copied.
    return std::move(t.campos);
}

// Pairs the path of each repeated group with the number of items in the model. A field comparison
// cannot show an item the model dropped: with three det elements and two model items, the first
// two could agree and the third would go unnoticed. A repeated group added to CamposLidos needs an
// entry here as well.
std::vector<std::pair<std::string, int>> ListasLidas(const TNFe& nfe) {
    std::vector<std::pair<std::string, int>> listas = {
        {"//n:infNFe/n:ide/n:NFref", nfe.Ide.NFref.Count()},
        {"//n:infNFe/n:autXML", nfe.autXML.Count()},
        {"//n:infNFe/n:det", nfe.Det.Count()},
        {"//n:infNFe/n:transp/n:reboque", nfe.Transp.Reboque.Count()},
        {"//n:infNFe/n:transp/n:vol", nfe.Transp.Vol.Count()},
        {"//n:infNFe/n:cobr/n:dup", nfe.Cobr.Dup.Count()},
        {nfe.infNFe.Versao() >= 4 ? "//n:infNFe/n:pag/n:detPag" : "//n:infNFe/n:pag", nfe.pag.Count()},
        {"//n:infNFe/n:infAdic/n:obsCont", nfe.InfAdic.obsCont.Count()},
        {"//n:infNFe/n:infAdic/n:obsFisco", nfe.InfAdic.obsFisco.Count()},
        {"//n:infNFe/n:infAdic/n:procRef", nfe.InfAdic.procRef.Count()},
        {"//n:infNFe/n:cana/n:forDia", nfe.cana.fordia.Count()},
        {"//n:infNFe/n:cana/n:deduc", nfe.cana.deduc.Count()},
    };
    for (int k = 0; k < nfe.Det.Count(); ++k) {
        const TProd& p = nfe.Det[k].Prod;
        // Ends in "n:" so that a bare element name can be appended: "NVE" gives
        // "//n:infNFe/n:det[1]/n:prod/n:NVE". The last step has no index because the elements are
        // to be counted.
        const std::string prod = Indice("//n:infNFe/n:det", k) + "n:prod/n:";
        listas.insert(listas.end(), {{prod + "NVE", p.NVE.Count()},
                                     {prod + "DI", p.DI.Count()},
                                     {prod + "detExport", p.detExport.Count()},
                                     {prod + "rastro", p.rastro.Count()},
                                     {prod + "med", p.med.Count()},
                                     {prod + "arma", p.arma.Count()},
                                     {prod + "comb/n:origComb", p.comb.origComb.Count()}});
        // Counted separately for each declaration, with a path such as "n:DI[1]/n:adi" below prod.
        // A single total could hide additions attached to the wrong declaration.
        for (int j = 0; j < p.DI.Count(); ++j)
            listas.emplace_back(Indice(prod + "DI", j) + "n:adi", p.DI[j].adi.Count());
    }
    for (int k = 0; k < nfe.Transp.Vol.Count(); ++k)
        listas.emplace_back(Indice("//n:infNFe/n:transp/n:vol", k) + "n:lacres", nfe.Transp.Vol[k].Lacres.Count());
    return listas;
}

// Returns one line of text per difference, and an empty string when none is found. conferidos may
// be null; otherwise it receives the number of fields found in the document, so a caller can tell
// real agreement from paths that matched nothing.
std::string DiferencasDoDocumento(const TConsultaXml& documento, const TNFe& nfe, int* conferidos) {
    std::string diferencas;
    int n = 0;
    for (const TCampoLido& c : CamposLidos(nfe)) {
        const std::vector<std::string> textos = documento.Textos(c.xpath);
        // Absence is not a difference, since the table includes optional groups and the
        // alternative paths of other layouts. It follows that a model value whose element the
        // document lacks is not reported here.
        if (textos.empty()) continue;
        ++n;
        // A path is expected to lead to one node. With several there is no telling which one the
        // model read, so the number found is reported and no value is compared. The field still
        // counts in n.
        if (textos.size() > 1) diferencas += c.xpath + ": " + std::to_string(textos.size()) + " elementos\n";
        else if (!Iguais(c, textos.front()))
            diferencas += c.xpath + ": documento <" + textos.front() + ">, modelo <" + c.valor + ">\n";
    }
    // Here zero matters too: a group missing from the document must be empty in the model, and an
    // empty list in the model means no element in the document. These checks are not included in
    // conferidos.
    for (const auto& [xpath, itens] : ListasLidas(nfe))
        if (const int k = documento.Conta(xpath); k != itens)
            diferencas += xpath + ": " + std::to_string(k) + " no documento, " + std::to_string(itens) + " no modelo\n";
    if (conferidos) *conferidos = n;
    return diferencas;
}

}  // namespace nfetest
