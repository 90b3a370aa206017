// Model documents of the conformance suite: variations of the PreencherNFe document that
// together fill every group of the writer.
#include "VariantesNFe.h"

#include <memory>

#include "ModelosNFe.h"

namespace nfetest {

using namespace nfe;
using platform::makeTimestamp;

namespace {

Currency C(double v) { return Currency::fromDouble(v); }

// Model documents ----------------------------------------------------------------------------

TDetCollectionItem& Item(TNFe& nfe) { return AdicionarItem(nfe); }

// One item per regular-regime situation with a group, every value filled.
void SituacoesRegimeNormal(TNFe& nfe) {
    using enum TpcnCSTIcms;
    // The first situation reuses the item PreencherNFe made and the other eighteen each append
    // one, so no item is left without a chosen situation.
    bool primeiro = true;
    for (TpcnCSTIcms cst : {cst00, cst10, cst20, cst30, cst40, cst41, cst50, cst51, cst60, cst70, cst90, cstPart10,
                            cstPart90, cstRep41, cstRep60, cst02, cst15, cst53, cst61}) {
        TICMS& icms = (primeiro ? nfe.Det[0] : Item(nfe)).Imposto.ICMS;
        primeiro = false;
        PreencherICMSCompleto(icms);
        // Set after the filler, so that whatever CST the filler leaves is replaced. With every
        // value filled, only the CST tells the items apart.
        icms.CST = cst;
    }
}

// Ten CSOSN values, the first on the existing item and nine on appended ones, then one more item
// for CST 61.
void SituacoesSimplesNacional(TNFe& nfe) {
    using enum TpcnCSOSNIcms;
    nfe.Emit.CRT = TpcnCRT::crtSimplesNacional;
    bool primeiro = true;
    for (TpcnCSOSNIcms csosn :
         {csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900}) {
        TICMS& icms = (primeiro ? nfe.Det[0] : Item(nfe)).Imposto.ICMS;
        primeiro = false;
        PreencherICMSCompleto(icms);
        // Cleared so that the CSOSN alone names the situation.
        icms.CST = TpcnCSTIcms::cstVazio;
        icms.CSOSN = csosn;
    }
    Item(nfe).Imposto.ICMS.CST = TpcnCSTIcms::cst61;  // single phase under the Simples Nacional
}

// IPI in its three forms, II, each PIS/COFINS class, the ST groups, the destination-state
// ICMS, the returned tax and the item observations.
void ImpostosDoItem(TNFe& nfe) {
    // Item a takes the percentage forms: 10 at 10% gives an IPI of 1, and 10 at 1.65% gives 0.165,
    // entered as 0.17. Its COFINSST is the exception, charged by quantity: 2 units at 0.5 give 1.
    TDetCollectionItem& a = nfe.Det[0];
    a.Imposto.IPI.CST = TpcnCstIpi::ipi50;
    a.Imposto.IPI.vBC = C(10), a.Imposto.IPI.pIPI = C(10), a.Imposto.IPI.vIPI = C(1);
    a.Imposto.PIS.CST = TpcnCstPis::pis01;
    a.Imposto.PIS.vBC = C(10), a.Imposto.PIS.pPIS = C(1.65), a.Imposto.PIS.vPIS = C(0.17);
    a.Imposto.COFINS.CST = TpcnCstCofins::cof02;
    a.Imposto.PISST.vBc = C(10), a.Imposto.PISST.pPis = C(1), a.Imposto.PISST.vPIS = C(0.1);
    a.Imposto.PISST.indSomaPISST = TIndSomaPISST::ispPISSTNaoCompoe;
    a.Imposto.COFINSST.qBCProd = C(2), a.Imposto.COFINSST.vAliqProd = C(0.5), a.Imposto.COFINSST.vCOFINS = C(1);
    TICMSUFDest& d = a.Imposto.ICMSUFDest;
    // The rate difference is 18 - 7 = 11%, so a base of 10 gives 1.10, all of it for the
    // destination state because pICMSInterPart is 100. The FCP is 2% of 10, or 0.20.
    d.vBCUFDest = d.vBCFCPUFDest = C(10), d.pFCPUFDest = C(2), d.pICMSUFDest = C(18), d.pICMSInter = C(7);
    d.pICMSInterPart = C(100), d.vFCPUFDest = C(0.2), d.vICMSUFDest = C(1.1);
    a.obsCont.xCampo = "Pedido", a.obsCont.xTexto = "123";
    a.obsFisco.xCampo = "Regime", a.obsFisco.xTexto = "ESPECIAL";

    // Item b takes the quantity forms: IPI 2 x 0.75 = 1.5, PIS 2 x 0.1 = 0.2 and COFINS 2 x 0.3 =
    // 0.6.
    TDetCollectionItem& b = Item(nfe);
    b.Imposto.IPI.CST = TpcnCstIpi::ipi99;
    b.Imposto.IPI.qUnid = C(2), b.Imposto.IPI.vUnid = C(0.75), b.Imposto.IPI.vIPI = C(1.5);
    b.Imposto.IPI.CNPJProd = kCNPJDestinatario, b.Imposto.IPI.cSelo = "SELO", b.Imposto.IPI.qSelo = 2;
    b.Imposto.PIS.CST = TpcnCstPis::pis03;
    b.Imposto.PIS.qBCProd = C(2), b.Imposto.PIS.vAliqProd = C(0.1), b.Imposto.PIS.vPIS = C(0.2);
    b.Imposto.COFINS.CST = TpcnCstCofins::cof99;
    b.Imposto.COFINS.qBCProd = C(2), b.Imposto.COFINS.vAliqProd = C(0.3), b.Imposto.COFINS.vCOFINS = C(0.6);
    b.pDevol = C(100), b.vIPIDevol = C(1);

    TDetCollectionItem& c = Item(nfe);
    c.Prod.CFOP = "3102";  // an import: II with its four values
    c.Imposto.II.vBc = C(10), c.Imposto.II.vDespAdu = C(1), c.Imposto.II.vII = C(1), c.Imposto.II.vIOF = C(0.1);
    c.Imposto.IPI.CST = TpcnCstIpi::ipi55;
    c.Imposto.PIS.CST = TpcnCstPis::pis06;
    c.Imposto.COFINS.CST = TpcnCstCofins::cof49;
    // The percentage form of COFINSST, the counterpart of the quantity form in item a.
    c.Imposto.COFINSST.vBC = C(10), c.Imposto.COFINSST.pCOFINS = C(3);
}

// A service item beside the product, with the service totals and the withholdings.
void Servico(TNFe& nfe) {
    // The service is an appended item, so the product in the first item stays and the document
    // mixes both kinds. A base of 100 at 5% gives the 5 of vISSQN, which the service totals below
    // repeat as vISS.
    TDetCollectionItem& s = Item(nfe);
    s.Prod.CFOP = "5933";
    TISSQN& i = s.Imposto.ISSQN;
    i.vBC = C(100), i.vAliq = C(5), i.vISSQN = C(5), i.cMunFG = 3550308, i.cListServ = "14.01";
    i.vDeducao = i.vOutro = i.vDescIncond = i.vDescCond = i.vISSRet = C(1);
    i.indISS = TpcnindISS::iiExigivel, i.cServico = "1401", i.cMun = 3550308, i.cPais = 1058, i.nProcesso = "P1";
    i.indIncentivo = TpcnindIncentivo::iiSim;
    s.Imposto.IPI.CST = TpcnCstIpi::ipi53;
    TISSQNtot& t = nfe.Total.ISSQNtot;
    t.vServ = t.vBC = C(100), t.vISS = C(5), t.vPIS = C(1), t.vCOFINS = C(2), t.dCompet = makeTimestamp(2024, 3, 15);
    t.vDeducao = t.vOutro = t.vDescIncond = t.vDescCond = t.vISSRet = C(1);
    t.cRegTrib = TpcnRegTribISSQN::RTISSCooperativa;
    TretTrib& r = nfe.Total.retTrib;
    r.vRetPIS = r.vRetCOFINS = r.vRetCSLL = r.vBCIRRF = r.vIRRF = r.vBCRetPrev = r.vRetPrev = C(1);
}

// Every payment form, the two card integrations, the change.
void FormasDePagamento(TNFe& nfe) {
    TpagCollection& pag = nfe.pag;
    // Drops the payments of the base document, so that the list ends with exactly one entry per
    // form.
    pag.Clear();
    // Walks the enumeration by number from 0 to fpOutro. A form declared after fpOutro would not
    // be covered.
    for (int f = 0; f <= static_cast<int>(TpcnFormaPagamento::fpOutro); ++f) {
        TpagCollectionItem& p = pag.New();
        p.tPag = static_cast<TpcnFormaPagamento>(f);
        p.indPag = f % 2 ? TpcnIndicadorPagamento::ipPrazo : TpcnIndicadorPagamento::ipVista;
        // Each form gets its own amount, 1 for form 0, 2 for form 1 and so on, so a mixed-up entry
        // shows in the output.
        p.vPag = C(1 + f);
        if (p.tPag == TpcnFormaPagamento::fpOutro) p.xPag = "PERMUTA";
        if (p.tPag == TpcnFormaPagamento::fpCartaoCredito || p.tPag == TpcnFormaPagamento::fpCartaoDebito) {
            // An odd form number gives an integrated payment with Visa, an even one a
            // non-integrated payment with bcOutros. The two card forms cover both cases only while
            // their numbers differ in parity.
            p.tpIntegra = f % 2 ? TtpIntegra::tiPagIntegrado : TtpIntegra::tiPagNaoIntegrado;
            p.CNPJ = kCNPJDestinatario;
            p.tBand = f % 2 ? TpcnBandeiraCartao::bcVisa : TpcnBandeiraCartao::bcOutros;
            p.cAut = "AUT" + std::to_string(f);
        }
    }
    pag.vTroco = C(0.5);
}

// The part shared by all the transport variations: the mode, a carrier identified by CNPJ and one
// volume with a seal. The volume is appended, so a second call on the same document would add
// another.
void Transportadora(TNFe& nfe, TpcnModalidadeFrete modalidade) {
    TTransp& t = nfe.Transp;
    t.modFrete = modalidade;
    t.Transporta.CNPJCPF = kCNPJDestinatario, t.Transporta.xNome = "TRANSPORTES", t.Transporta.IE = "ISENTO";
    t.Transporta.xEnder = "RUA 1", t.Transporta.xMun = "SANTOS", t.Transporta.UF = "SP";
    TVolCollectionItem& v = t.Vol.New();
    v.qVol = 3, v.esp = "CAIXA", v.marca = "M", v.nVol = "1 A 3", v.pesoL = C(30), v.pesoB = C(31.5);
    v.Lacres.New().nLacre = "LACRE 1";
}

void TransporteRodoviario(TNFe& nfe) {
    Transportadora(nfe, TpcnModalidadeFrete::mfContaTerceiros);
    TTransp& t = nfe.Transp;
    // Withheld ICMS on the freight: 12% of 100 is 12.
    t.retTransp.vServ = t.retTransp.vBCRet = C(100), t.retTransp.pICMSRet = C(12), t.retTransp.vICMSRet = C(12);
    t.retTransp.CFOP = "5352", t.retTransp.cMunFG = 3548500;
    t.veicTransp.placa = "ABC1234", t.veicTransp.UF = "SP", t.veicTransp.RNTC = "123";
    // Two trailers, so that the group repeats, with plates that arrange letters and digits
    // differently.
    t.Reboque.New().placa = "DEF5G67";
    t.Reboque.New().placa = "GH12345";
}

void TransporteFerroviario(TNFe& nfe) {
    Transportadora(nfe, TpcnModalidadeFrete::mfContaDestinatario);
    // Must follow Transportadora, which has just stored a CNPJ in the same field. This is the
    // variation whose carrier is identified by CPF.
    nfe.Transp.Transporta.CNPJCPF = kCPFDestinatario;
    nfe.Transp.vagao = "VAGAO 12";
}

void TransporteAquaviario(TNFe& nfe) {
    Transportadora(nfe, TpcnModalidadeFrete::mfProprioRemetente);
    // The road, rail and water variations each fill their own means of transport: vehicle and
    // trailers, wagon or barge.
    nfe.Transp.balsa = "BALSA 3";
}

// Billing, intermediary, additional information, export, purchase, cane and the technical contact.
void Fechamento(TNFe& nfe) {
    nfe.Cobr.Fat.nFat = "1001", nfe.Cobr.Fat.vOrig = C(10), nfe.Cobr.Fat.vLiq = C(10);
    // Gives instalments 001, 002 and 003, due on day 10 of months 4, 5 and 6. The fixed "00"
    // prefix keeps three digits only while i has a single digit.
    for (int i = 1; i <= 3; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = "00" + std::to_string(i), d.dVenc = makeTimestamp(2024, 3 + i, 10), d.vDup = C(3.33);
    }
    nfe.Ide.indPres = TpcnPresencaComprador::pcInternet;
    // Marks the operation as having an intermediary, which the infIntermed group on the next line
    // then identifies.
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    nfe.infIntermed.CNPJ = kCNPJDestinatario, nfe.infIntermed.idCadIntTran = "LOJA";
    TInfAdic& a = nfe.InfAdic;
    a.infAdFisco = "FISCO", a.infCpl = "CONTRIBUINTE";
    a.obsCont.New() = TObsCampo{{}, "Vendedor", "JOAO"};
    a.obsFisco.New() = TObsCampo{{}, "Regime", "NORMAL"};
    TprocRefCollectionItem& p = a.procRef.New();
    p.nProc = "123", p.indProc = TpcnIndicadorProcesso::ipSEFAZ, p.tpAto = TtpAto::taRegimeEspecial;
    // The second process carries just its number, so indProc and tpAto keep their initial values
    // beside a fully described entry.
    a.procRef.New().nProc = "456";
    nfe.exporta.UFSaidaPais = "SP", nfe.exporta.xLocExporta = "SANTOS", nfe.exporta.xLocDespacho = "RECINTO";
    nfe.compra.xNEmp = "EMPENHO", nfe.compra.xPed = "PEDIDO", nfe.compra.xCont = "CONTRATO";
    TCana& c = nfe.cana;
    c.safra = "2023/2024", c.ref = "03/2024";
    // The cane figures agree with each other: two days of 100.5 make the month's 201, which with
    // the earlier 1000 gives 1201. Below, 100 less the deduction of 1 leaves 99. A change to one
    // figure needs the others changed too.
    for (int d = 1; d <= 2; ++d) {
        TForDiaCollectionItem& f = c.fordia.New();
        f.dia = d, f.qtde = C(100.5);
    }
    c.qTotMes = 201, c.qTotAnt = 1000, c.qTotGer = 1201;
    TDeducCollectionItem& d = c.deduc.New();
    d.xDed = "TAXA", d.vDed = C(1);
    c.vFor = C(100), c.vTotDed = C(1), c.vLiqFor = C(99);
    nfe.infRespTec.CNPJ = kCNPJEmitente, nfe.infRespTec.xContato = "CONTATO";
    nfe.infRespTec.email = "contato@software.com.br", nfe.infRespTec.fone = "1133334444";
}

// The items a filler of the first item makes in a document of its own, appended to this one (a
// product carries one specific group only).
void ItensDe(TNFe& nfe, void (*preencher)(TNFe&)) {
    // The filler runs on a fresh PreencherNFe document, so its group cannot land on a first item
    // of nfe that already has another one.
    auto outro = std::make_unique<TNFe>();
    PreencherNFe(*outro);
    preencher(*outro);
    for (const TDetCollectionItem& item : outro->Det) {
        TDetCollectionItem& novo = nfe.Det.New();
        novo = item;
        // The assignment above also copied the number the item had in its own document. Count()
        // already includes the new item, so it is that item's position: the fourth item gets 4.
        novo.Prod.nItem = nfe.Det.Count();
    }
}

}  // namespace

// Every group of both parts of the writer in one NF-e.
void Completo(TNFe& nfe) {
    // The fillers build up one document, so their order sets the item positions. Of the ones
    // defined in this file, only FormasDePagamento empties a list before filling it.
    PreencherReferencias(nfe);
    PreencherLugares(nfe);
    PreencherImportacao(nfe);
    PreencherVeiculo(Item(nfe).Prod.veicProd);
    TDetCollectionItem& exportado = Item(nfe);
    exportado.Prod.detExport.New().nDraw = DrawbackValido();
    ItensDe(nfe, PreencherMedicamentos);
    ItensDe(nfe, PreencherArmas);
    ItensDe(nfe, PreencherCombustivel);
    ImpostosDoItem(nfe);
    Servico(nfe);
    // Det[1] exists by now because items were appended above. As in SituacoesRegimeNormal, the CST
    // is set after the filler.
    PreencherICMSCompleto(nfe.Det[1].Imposto.ICMS);
    nfe.Det[1].Imposto.ICMS.CST = TpcnCSTIcms::cstPart90;
    FormasDePagamento(nfe);
    TransporteRodoviario(nfe);
    Fechamento(nfe);
}

const std::vector<TVariante>& Variantes() {
    // Built once and kept until the program ends, because the cases of Matriz point into this
    // vector. The nullptr of "Minimo" makes an empty std::function, which throws when called, so a
    // caller must test preencher first. The names go into the test names and must stay distinct.
    static const std::vector<TVariante> variantes = {
        {"Minimo", nullptr},
        {"SituacoesRegimeNormal", SituacoesRegimeNormal},
        {"SituacoesSimplesNacional", SituacoesSimplesNacional},
        {"ImpostosDoItem", ImpostosDoItem},
        {"Servico", Servico},
        {"FormasDePagamento", FormasDePagamento},
        {"TransporteRodoviario", TransporteRodoviario},
        {"TransporteFerroviario", TransporteFerroviario},
        {"TransporteAquaviario", TransporteAquaviario},
        {"FreteProprioDestinatario", [](TNFe& n) { Transportadora(n, TpcnModalidadeFrete::mfProprioDestinatario); }},
        {"FreteEmitente", [](TNFe& n) { Transportadora(n, TpcnModalidadeFrete::mfContaEmitente); }},
        {"Fechamento", Fechamento},
        {"Completo", Completo},
    };
    return variantes;
}

// Thirteen variations in two models give 26 cases, all those of model 55 first. The loop variable
// v must stay a reference: the address of a copy would dangle after each turn.
std::vector<TCasoMatriz> Matriz() {
    std::vector<TCasoMatriz> casos;
    for (int modelo : {55, 65})
        for (const auto& v : Variantes()) casos.push_back({modelo, &v});
    return casos;
}

std::string NomeCaso(const TCasoMatriz& c) { return std::string(c.variante->nome) + (c.modelo == 55 ? "NFe" : "NFCe"); }

// GoogleTest finds this overload through the namespace of TCasoMatriz and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const TCasoMatriz& c, std::ostream* os) { *os << NomeCaso(c); }

// Gives an empty text when there are no alerts, so a test can compare it with "" and show the
// alerts when it fails.
std::string Alertas(const TNFeW& w) {
    std::string t;
    for (const auto& a : w.Gerador.ListaDeAlertas) t += a + "\n";
    return t;
}

}  // namespace nfetest
