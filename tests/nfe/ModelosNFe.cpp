/*
 * Builds NF-e documents in memory for the tests and reads back the XML written from them.
 * PreencherNFe or PreencherAmostraNFe55 fills an empty TNFe, and the other Preencher functions
 * then add or replace groups; those that touch Det[0] need an item to be there already. Keys and
 * numbers with check digits are computed by small helpers, so validation accepts them. EscritorNFe
 * runs the writer, keeps its XML and alerts, and parses the XML into a TConsultaXml, which answers
 * XPath queries from the tests.
 */
#include "ModelosNFe.h"

#include "nfe/model/DFeUtil.h"
#include "nfe/model/UtilFiscal.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <array>
#include <chrono>
#include <string_view>

namespace nfetest {

using namespace nfe;

namespace {

Currency C(double v) { return Currency::fromDouble(v); }

// libxml2 takes its strings as unsigned char. Only the pointer type changes and nothing is copied,
// so s must outlive the use of the result.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

}  // namespace

// Fills a plain sale of one item, paid in cash, with matching totals. Model 55 also gets an exit
// date and a recipient; with another model both stay unset. The Id, signature and protocol are not
// filled. It expects an empty document: items and payments are appended, so a second call on the
// same object would leave two of each.
void PreencherNFe(TNFe& nfe, int modelo) {
    nfe.infNFe.SetVersao(4.0);
    TIde& ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = "VENDA DE MERCADORIA";
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 1001;
    ide.dEmi = platform::makeTimestamp(2024, 3, 15, 10, 20, 30);
    ide.dSaiEnt = modelo == 55 ? platform::makeTimestamp(2024, 3, 15, 11, 0, 0) : kDataVazia;
    ide.tpNF = TpcnTipoNFe::tnSaida;
    ide.idDest = TpcnDestinoOperacao::doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 55 ? TpcnTipoImpressao::tiRetrato : TpcnTipoImpressao::tiNFCe;
    ide.tpEmis = TpcnTipoEmissao::teNormal;
    ide.tpAmb = TpcnTipoAmbiente::taProducao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = modelo == 55 ? TpcnConsumidorFinal::cfNao : TpcnConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
    ide.procEmi = TpcnProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = "Quenzo 1.0";

    TEmit& emit = nfe.Emit;
    emit.CNPJCPF = kCNPJEmitente;
    emit.xNome = "EMPRESA EMITENTE LTDA";
    emit.xFant = "EMITENTE";
    emit.EnderEmit.xLgr = "RUA DAS FLORES";
    emit.EnderEmit.nro = "100";
    emit.EnderEmit.xBairro = "CENTRO";
    emit.EnderEmit.cMun = 3550308;
    emit.EnderEmit.xMun = "SAO PAULO";
    emit.EnderEmit.UF = "SP";
    // The CEP is an integer, so a leading zero is not kept: 01001000 is stored as 1001000.
    emit.EnderEmit.CEP = 1001000;
    emit.EnderEmit.fone = "(11) 3333-4444";
    emit.IE = "110042490114";
    emit.CRT = TpcnCRT::crtRegimeNormal;

    if (modelo == 55) {
        TDest& dest = nfe.Dest;
        dest.CNPJCPF = kCNPJDestinatario;
        dest.xNome = "CLIENTE DESTINATARIO SA";
        dest.EnderDest.xLgr = "AV PAULISTA";
        dest.EnderDest.nro = "1000";
        dest.EnderDest.xBairro = "BELA VISTA";
        dest.EnderDest.cMun = 3550308;
        dest.EnderDest.xMun = "SAO PAULO";
        dest.EnderDest.UF = "SP";
        dest.EnderDest.CEP = 1310100;
        dest.EnderDest.fone = "11 5555-6666";
        dest.indIEDest = TpcnindIEDest::inContribuinte;
        dest.IE = "111.222.333.444";
        dest.Email = "compras@cliente.com.br";
    }
    AdicionarItem(nfe);
    // Fixed at the value of the one item just added, and equal to the payment below. Items added
    // later do not change it.
    nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vNF = C(10);
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = TpcnFormaPagamento::fpDinheiro;
    pag.vPag = C(10);
}

// Appends an item of 2 units at 5, worth 10, and returns it so the caller can go on filling it.
// Totals and payment are left alone: after a second call the items add up to 20 while vProd in the
// total is still 10.
TDetCollectionItem& AdicionarItem(TNFe& nfe) {
    TDetCollectionItem& det = nfe.Det.New();
    TProd& p = det.Prod;
    // Read after New(), so the count includes this item and numbering starts at 1; code and
    // description take the same number.
    p.nItem = nfe.Det.Count();
    p.cProd = "P" + std::to_string(p.nItem);
    p.cEAN = kGTIN;
    p.xProd = "PRODUTO DE TESTE " + std::to_string(p.nItem);
    p.NCM = "21069090";
    p.CFOP = "5102";
    p.uCom = "UN";
    p.qCom = C(2);
    p.vUnCom = 5;
    p.vProd = C(10);
    p.cEANTrib = kGTIN;
    p.uTrib = "UN";
    p.qTrib = C(2);
    p.vUnTrib = 5;
    p.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    det.Imposto.vTotTrib = C(1.5);
    det.Imposto.ICMS.CSOSN = TpcnCSOSNIcms::csosn102;  // for an issuer in the Simples Nacional
    return det;
}

// Fills an empty document by itself, without PreencherNFe or AdicionarItem. Its values give the
// key of the sample that the reader test loads: 43, 1809, the issuer's CNPJ, 55, 001, 000000026,
// 1, 00001030 and the check digit 1. Changing the state, date, issuer, series, number or code here
// breaks that match.
void PreencherAmostraNFe55(TNFe& nfe) {
    nfe.infNFe.SetVersao(4.0);
    TIde& ide = nfe.Ide;
    ide.cUF = 43;
    ide.cNF = 1030;
    ide.natOp = "Venda de producao do estabelecimento";
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 26;
    ide.dEmi = platform::makeTimestamp(2018, 9, 25);
    ide.dSaiEnt = platform::makeTimestamp(2018, 9, 25, 15, 14, 0);
    ide.tpNF = TpcnTipoNFe::tnSaida;
    ide.idDest = TpcnDestinoOperacao::doInterestadual;
    ide.cMunFG = 4307609;
    ide.tpImp = TpcnTipoImpressao::tiRetrato;
    ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
    ide.verProc = "fernando";
    TEmit& emit = nfe.Emit;
    emit.CNPJCPF = "06929383000163";
    emit.xNome = "UMA RAZAO SOCIAL DE TESTE QUALQUER";
    emit.EnderEmit.xLgr = "Rua dos Testes";
    emit.EnderEmit.nro = "1020";
    emit.EnderEmit.xCpl = "0";
    emit.EnderEmit.xBairro = "Centro";
    emit.EnderEmit.cMun = 4319901;
    emit.EnderEmit.xMun = "SAPIRANGA";
    emit.EnderEmit.UF = "RS";
    emit.EnderEmit.CEP = 93800000;
    emit.EnderEmit.fone = "5190909090";
    emit.IE = "0018000762";
    emit.CRT = TpcnCRT::crtSimplesNacional;
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = "58716523000119";
    dest.xNome = "CLIENTE";
    dest.EnderDest.xLgr = "Av. Teste";
    dest.EnderDest.nro = "2040";
    dest.EnderDest.xBairro = "Centro";
    dest.EnderDest.cMun = 3550308;
    dest.EnderDest.xMun = "SAO PAULO";
    dest.EnderDest.UF = "SP";
    dest.EnderDest.CEP = 4207040;
    dest.EnderDest.fone = "5190909090";
    dest.indIEDest = TpcnindIEDest::inContribuinte;
    dest.IE = "112006603110";
    TDetCollectionItem& det = nfe.Det.New();
    TProd& p = det.Prod;
    p.nItem = 1;
    p.cProd = "11007";
    p.xProd = "UM PRODUTO TESTE QUALQUER";
    p.NCM = "64011000";
    p.CEST = "1234567";
    p.CFOP = "6101";
    p.uCom = p.uTrib = "UN";
    p.qCom = p.qTrib = C(10);
    p.vUnCom = p.vUnTrib = 50;
    // 10 units at 50, which is also the document total and the payment.
    p.vProd = C(500);
    p.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    TICMS& icms = det.Imposto.ICMS;
    icms.orig = TpcnOrigemMercadoria::oeNacional;
    icms.CSOSN = TpcnCSOSNIcms::csosn202;
    icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    det.Imposto.PIS.CST = TpcnCstPis::pis49;
    det.Imposto.COFINS.CST = TpcnCstCofins::cof49;
    nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vNF = C(500);
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    nfe.Cobr.Fat.nFat = "173";
    // The invoice and its single instalment agree with each other at 1; they do not follow the 500
    // of the goods.
    nfe.Cobr.Fat.vOrig = nfe.Cobr.Fat.vLiq = C(1);
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    dup.nDup = "001";
    dup.dVenc = platform::makeTimestamp(2018, 12, 31);
    dup.vDup = C(1);
    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = TpcnFormaPagamento::fpDinheiro;
    pag.vPag = C(500);
}

// Turns an already filled document into a sale to a buyer abroad. The foreign identification
// replaces the CNPJ, so that field is cleared, and the state registration goes with it. Item 0
// must exist, because its CFOP is changed too.
void PreencherEstrangeiro(TNFe& nfe) {
    nfe.Ide.idDest = TpcnDestinoOperacao::doExterior;
    TDest& d = nfe.Dest;
    d.CNPJCPF.clear();
    d.idEstrangeiro = "AB123456";
    d.EnderDest.cPais = 5860;
    d.EnderDest.xPais = "PARAGUAI";
    d.EnderDest.CEP = 0;
    d.indIEDest = TpcnindIEDest::inNaoContribuinte;
    d.IE.clear();
    nfe.Det[0].Prod.CFOP = "7102";
}

void PreencherLugares(TNFe& nfe) {
    TLocal l;
    l.CNPJCPF = kCPFDestinatario;
    l.xNome = "DEPOSITO";
    l.xLgr = "RUA DO DEPOSITO";
    l.nro = "S/N";
    l.xBairro = "DISTRITO";
    l.cMun = 3509502;
    l.xMun = "CAMPINAS";
    l.UF = "SP";
    l.CEP = 13010000;
    l.cPais = 1058;
    l.xPais = "BRASIL";
    l.fone = "1932223333";
    l.Email = "deposito@cliente.com.br";
    l.IE = "ISENTO";
    nfe.Retirada = l;
    // Both places start from the same data, then the delivery gets a CNPJ and a punctuated
    // registration. The pickup keeps its CPF and "ISENTO", so one document covers both kinds of
    // identification. The two autXML entries do the same.
    nfe.Entrega = l;
    nfe.Entrega.CNPJCPF = kCNPJDestinatario;
    nfe.Entrega.IE = "244.073.497.112";
    nfe.autXML.New().CNPJCPF = kCNPJDestinatario;
    nfe.autXML.New().CNPJCPF = kCPFDestinatario;
    TAvulsa& a = nfe.Avulsa;
    a.CNPJ = kCNPJDestinatario;
    a.xOrgao = "SECRETARIA DA FAZENDA";
    a.matr = "12345";
    a.xAgente = "AGENTE FISCAL";
    a.fone = "1133330000";
    a.UF = "SP";
    a.nDAR = "99";
    a.dEmi = platform::makeTimestamp(2024, 3, 15);
    a.vDAR = C(10);
    a.repEmi = "DRT-1";
    a.dPag = platform::makeTimestamp(2024, 3, 15);
}

// Makes the first item an imported one, with one declaration holding one addition, and one traced
// lot. DI, NVE and lot are appended, so each call adds another of each.
void PreencherImportacao(TNFe& nfe) {
    TProd& p = nfe.Det[0].Prod;
    p.CFOP = "3102";
    p.NVE.New().NVE = "AA0001";
    p.CEST = "0100100";
    p.indEscala = TpcnIndEscala::ieRelevante;
    p.cBenef = "SP123456";
    TDICollectionItem& di = p.DI.New();
    di.nDi = "2401234567";
    di.dDi = platform::makeTimestamp(2024, 3, 1);
    di.xLocDesemb = "SANTOS";
    di.UFDesemb = "SP";
    di.dDesemb = platform::makeTimestamp(2024, 3, 5);
    di.tpViaTransp = TpcnTipoViaTransp::tvMaritima;
    di.vAFRMM = C(12.34);
    di.tpIntermedio = TpcnTipoIntermedio::tiEncomenda;
    di.CNPJ = kCNPJDestinatario;
    di.UFTerceiro = "RJ";
    di.cExportador = "EXP01";
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = "FAB01";
    adi.vDescDI = C(1);
    // Depends on the current year, so an expected text must come from the same function and not
    // from a constant.
    adi.nDraw = DrawbackValido();
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = "L01";
    r.qLote = C(2);
    r.dFab = platform::makeTimestamp(2024, 1, 1);
    r.dVal = platform::makeTimestamp(2026, 1, 1);
    r.cAgreg = "AG1";
}

void PreencherExportacao(TNFe& nfe) {
    TProd& p = nfe.Det[0].Prod;
    p.CFOP = "7101";
    // Two export entries of different shape: the first has just a drawback number, the second has
    // the export registration, the key and the quantity.
    p.detExport.New().nDraw = DrawbackValido();
    TdetExportCollectionItem& e = p.detExport.New();
    e.nRE = NumeroREValido();
    e.chNFe = ChaveValida(55, 700);
    e.qExport = C(2);
    p.xPed = "PEDIDO-1";
    p.nItemPed = "1";
    p.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
}

void PreencherMedicamentos(TNFe& nfe) {
    TmedCollectionItem& m = nfe.Det[0].Prod.med.New();
    m.cProdANVISA = "1234567890123";
    m.vPMC = C(25.9);
    // The second medicine goes into a new item, so the document ends with one more item. It shows
    // the exempt form, where "ISENTO" takes the place of the code and a reason is given.
    TmedCollectionItem& i = AdicionarItem(nfe).Prod.med.New();
    i.cProdANVISA = "ISENTO";
    i.xMotivoIsencao = "PRODUTO DE USO HOSPITALAR";
    i.vPMC = C(1);
}

void PreencherArmas(TNFe& nfe) {
    for (int k = 0; k < 2; ++k) {
        TarmaCollectionItem& a = nfe.Det[0].Prod.arma.New();
        // The first pass gives a permitted weapon numbered SN0, the second a restricted one
        // numbered SN1, both in the same item.
        a.tpArma = k ? TpcnTipoArma::taUsoRestrito : TpcnTipoArma::taUsoPermitido;
        a.nSerie = "SN" + std::to_string(k);
        a.nCano = "CANO" + std::to_string(k);
        a.descr = "PISTOLA SEMIAUTOMATICA";
    }
}

// Puts fuel with CIDE, pump readings and origin in the first item, and LPG in a new one. The
// figures agree: 100 at 0.1 gives a CIDE of 10, and the readings 1000 and 1100.5 differ by the
// 100.5 of qTemp.
void PreencherCombustivel(TNFe& nfe) {
    TComb& c = nfe.Det[0].Prod.comb;
    c.cProdANP = 320102001;
    c.descANP = "GASOLINA C COMUM";
    c.CODIF = "123456789";
    c.qTemp = C(100.5);
    c.UFcons = "SP";
    c.CIDE.qBCProd = C(100);
    c.CIDE.vAliqProd = C(0.1);
    c.CIDE.vCIDE = C(10);
    c.encerrante.nBico = 1;
    c.encerrante.nBomba = 2;
    c.encerrante.nTanque = 3;
    c.encerrante.vEncIni = C(1000);
    c.encerrante.vEncFin = C(1100.5);
    c.pBio = C(12);
    TorigCombCollectionItem& o = c.origComb.New();
    o.indImport = TindImport::iiNacional;
    o.cUFOrig = 35;
    o.pOrig = C(100);

    TComb& glp = AdicionarItem(nfe).Prod.comb;
    glp.cProdANP = 210203001;
    glp.descANP = "GLP";
    // The three shares of the gas add up to 100.
    glp.pGLP = C(100);
    glp.pGNn = C(0);
    glp.pGNi = C(0);
    glp.vPart = C(3.2);
    glp.UFcons = "SP";
}

// Fills the value fields for many tax situations at once but sets neither CST, CSOSN nor origin.
// The caller chooses those, and with them which of these values apply.
void PreencherICMSCompleto(TICMS& i) {
    i.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    // 18% of 100 is 18. The reduction of 10 is not taken off this base; it is there to be written.
    i.vBC = C(100), i.pICMS = C(18), i.vICMS = C(18), i.pRedBC = C(10);
    i.vBCFCP = C(100), i.pFCP = C(2), i.vFCP = C(2);
    i.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    // The base with the margin is 100 * 1.40 = 140; 18% of it is 25.20, and less the 18 of the own
    // operation 7.20 remains.
    i.pMVAST = C(40), i.pRedBCST = C(5), i.vBCST = C(140), i.pICMSST = C(18), i.vICMSST = C(7.2);
    i.vBCFCPST = C(140), i.pFCPST = C(2), i.vFCPST = C(2.8);
    i.UFST = "RJ", i.pBCOp = C(50);
    i.vBCSTRet = C(10), i.pST = C(18), i.vICMSSubstituto = C(1.8), i.vICMSSTRet = C(0.5);
    i.vBCFCPSTRet = C(10), i.pFCPSTRet = C(2), i.vFCPSTRet = C(0.2);
    // The base of 100 reduced by 10% is 90, and 18% of that is 16.20.
    i.pRedBCEfet = C(10), i.vBCEfet = C(90), i.pICMSEfet = C(18), i.vICMSEfet = C(16.2);
    i.vICMSDeson = C(3), i.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiOutros;
    i.vICMSSTDeson = C(1), i.motDesICMSST = TpcnMotivoDesoneracaoICMS::mdiOutros;
    // Half of the 18 is deferred, which gives the 9.
    i.vICMSOp = C(18), i.pDif = C(50), i.vICMSDif = C(9), i.pFCPDif = C(1), i.vFCPDif = C(1), i.vFCPEfet = C(1);
    i.pCredSN = C(1.25), i.vCredICMSSN = C(1.25);
    // Here the rate is an amount per unit, not a percentage: 100 * 1.2345 = 123.45. The retained
    // tax follows the same way, 50 * 1.1 = 55.
    i.qBCMono = C(100), i.adRemICMS = C(1.2345), i.vICMSMono = C(123.45);
    i.qBCMonoReten = C(50), i.adRemICMSReten = C(1.1), i.vICMSMonoReten = C(55);
    i.pRedAdRem = C(10), i.motRedAdRem = TmotRedAdRem::motOutros;
    i.vICMSMonoOp = C(10), i.vICMSMonoDif = C(5), i.qBCMonoRet = C(20), i.adRemICMSRet = C(1.5), i.vICMSMonoRet = C(30);
}

// Adds the authorisation with status 100. The environment and key are copied at the time of the
// call, so both must be set before it; later changes to the document do not reach the protocol.
void PreencherProtocolo(TNFe& nfe) {
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = nfe.Ide.tpAmb;
    p.verAplic = "SP_NFE_PL009_V4";
    // Drops the "NFe" in front of the Id to leave the bare key. With no Id yet the key stays
    // empty, and the size test keeps substr from throwing on a shorter text.
    p.chNFe = nfe.infNFe.ID.size() > 3 ? nfe.infNFe.ID.substr(3) : std::string();
    p.dhRecbto = platform::makeTimestamp(2024, 3, 15, 10, 25, 0);
    p.nProt = "135240000000001";
    p.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    p.cStat = 100;
    p.xMotivo = "Autorizado o uso da NF-e";
}

// Fills the signature fields with fixed texts. Nothing is computed from the document, so it can be
// called before or after other changes, but the result would not verify as a real signature.
void Assinar(TNFe& nfe) {
    nfe.signature.DigestValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    nfe.signature.SignatureValue = "QUJDRA==";
    nfe.signature.X509Certificate = "TUlJQw==";
}

// Adds six references, one of each kind filled here, each in an entry of its own. An entry is
// completed before the next New() is called.
void PreencherReferencias(TNFe& nfe) {
    TNFrefCollection& r = nfe.Ide.NFref;
    r.New().refNFe = ChaveValida(55, 500);
    r.New().refNFeSig = "35240145997418000153550010000005011000000005";
    TRefNF& nf = r.New().RefNF;
    nf.cUF = 35;
    nf.AAMM = "2401";
    nf.CNPJ = kCNPJDestinatario;
    nf.modelo = 1;
    nf.serie = 2;
    nf.nNF = 10;
    TRefNFP& nfp = r.New().RefNFP;
    nfp.cUF = 35;
    nfp.AAMM = "2312";
    nfp.CNPJCPF = kCPFDestinatario;
    nfp.IE = "ISENTO";
    nfp.modelo = "04";
    nfp.nNF = 77;
    r.New().refCTe = ChaveValida(57, 900);
    TRefECF& ecf = r.New().RefECF;
    ecf.modelo = TpcnECFModRef::ECFModRef2D;
    ecf.nECF = "1";
    ecf.nCOO = "123";
}

// Takes the vehicle group and not the document, so the caller decides which item is the vehicle.
void PreencherVeiculo(TveicProd& v) {
    v.tpOP = TpcnTipoOperacao::toVendaConcessionaria;
    v.chassi = "9BWZZZ377VT004251";
    v.cCor = "01";
    v.xCor = "PRATA";
    v.pot = "100";
    v.Cilin = "1600";
    v.pesoL = "1000.0000";
    v.pesoB = "1200.0000";
    v.nSerie = "123456789";
    v.tpComb = "16";
    v.nMotor = "MOTOR123";
    v.CMT = "1.5000";
    v.dist = "2500";
    v.anoMod = 2024;
    v.anoFab = 2023;
    v.tpPint = "M";
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = "N";
    v.condVeic = TpcnCondicaoVeiculo::cvAcabado;
    v.cMod = "123456";
    v.cCorDENATRAN = "10";
    v.lota = 5;
    v.tpRest = 0;
}

namespace {
// The last two digits of the year, padded with a zero: 2024 gives "24". The clock is read in UTC,
// so around New Year it can differ from the local year.
std::string AnoCorrente() {
    const std::chrono::year_month_day hoje{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return IntToStrZeros(static_cast<int>(hoje.year()) % 100, 2);
}
}  // namespace

// Only model and number vary, so the same arguments give the same key and another number gives
// another key. The issuer in the key is kCNPJDestinatario, not the issuer that PreencherNFe sets.
std::string ChaveValida(int modelo, int numero) {
    return GerarChaveAcesso(35, platform::makeTimestamp(2024, 1, 10), kCNPJDestinatario, 1, numero, 1, 12345678, modelo,
                            -1);
}

// Year and six fixed digits, then the modulo 11 digit of those eight. As the year changes, so can
// the check digit, which is why it is computed.
std::string DrawbackValido() {
    const std::string d = AnoCorrente() + "123456";
    return d + std::to_string(DigitoModulo11(d));
}

// Twelve digits, the year and a fixed sequence of ten.
std::string NumeroREValido() { return AnoCorrente() + "0000000001"; }

// Searches for the check digits by trial: 18 fixed digits followed by 00, 01 and so on up to 99,
// until ValidarRECOPI accepts one. If none is accepted the result is empty.
std::string RecopiValido() {
    for (int i = 0; i < 100; ++i)
        if (std::string n = "201404100000000001" + IntToStrZeros(i, 2); ValidarRECOPI(n)) return n;
    return {};
}

struct TConsultaXml::Impl {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc{nullptr, &xmlFreeDoc};
    // Declared after doc so that it is destroyed first, because the context refers to the
    // document.
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> ctx{nullptr, &xmlXPathFreeContext};

    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> Avaliar(const std::string& xpath) const {
        // Without a parsed document there is no context, and the result is null. The queries test
        // for that, so they can be asked of a text that did not parse.
        return {ctx ? xmlXPathEvalExpression(X(xpath.c_str()), ctx.get()) : nullptr, &xmlXPathFreeObject};
    }
};

TConsultaXml::TConsultaXml(const std::string& xml) : impl_(std::make_unique<Impl>()) {
    impl_->doc.reset(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET));
    if (!impl_->doc) return;
    impl_->ctx.reset(xmlXPathNewContext(impl_->doc.get()));
    // XPath 1.0 has no default namespace: an unprefixed name would match no NF-e element, so
    // queries have to write n:ide, and ds: for the signature.
    xmlXPathRegisterNs(impl_->ctx.get(), X("n"), X("http://www.portalfiscal.inf.br/nfe"));
    xmlXPathRegisterNs(impl_->ctx.get(), X("ds"), X("http://www.w3.org/2000/09/xmldsig#"));
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TConsultaXml::~TConsultaXml() = default;

// True means the text was well-formed; it is not checked against a schema.
bool TConsultaXml::Valido() const { return impl_->doc != nullptr; }

std::vector<std::string> TConsultaXml::Textos(const std::string& xpath) const {
    std::vector<std::string> out;
    auto r = impl_->Avaliar(xpath);
    // An expression that yields a number or a string has no node set and gives an empty list, just
    // like a bad expression or no match.
    if (!r || !r->nodesetval) return out;
    for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        out.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
        // libxml2 allocates the content for the caller, so it is released once the string holds
        // its copy.
        xmlFree(c);
    }
    return out;
}

std::string TConsultaXml::Texto(const std::string& xpath) const {
    auto t = Textos(xpath);
    // Exactly one node is expected. Otherwise the text states how many were found, such as "<0
    // nós>" or "<2 nós>", which keeps an absent element apart from an empty one and makes the
    // failed comparison readable.
    return t.size() == 1 ? t.front() : "<" + std::to_string(t.size()) + " nós>";
}

int TConsultaXml::Conta(const std::string& xpath) const {
    auto r = impl_->Avaliar(xpath);
    return r && r->nodesetval ? r->nodesetval->nodeNr : 0;
}

// Gives the child elements in document order, for checking sequence. Names come without their
// prefix, and texts and comments between them are skipped. Unless the query finds exactly one
// parent, the list holds a single entry with the count.
std::vector<std::string> TConsultaXml::Filhos(const std::string& xpath) const {
    std::vector<std::string> nomes;
    auto r = impl_->Avaliar(xpath);
    if (!r || !r->nodesetval || r->nodesetval->nodeNr != 1)
        return {"<" + std::to_string(r && r->nodesetval ? r->nodesetval->nodeNr : 0) + " nós>"};
    for (xmlNode* f = r->nodesetval->nodeTab[0]->children; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE) nomes.emplace_back(reinterpret_cast<const char*>(f->name));
    return nomes;
}

// Writes the document and replaces the results of the previous run. The XML is parsed even if
// GerarXml returns false, so a test can inspect a document written with alerts. Call this before
// querying x, which is rebuilt each time.
bool EscritorNFe::Gerar() {
    const bool ok = w.GerarXml();
    xml = w.Gerador.ArquivoFormatoXML;
    alertas = w.Gerador.ListaDeAlertas;
    x = std::make_unique<TConsultaXml>(xml);
    EXPECT_TRUE(x->Valido()) << xml;
    return ok;
}

int EscritorNFe::Alertas(std::string_view trecho) const {
    int n = 0;
    for (const auto& a : alertas)
        if (a.find(trecho) != std::string::npos) ++n;
    return n;
}

std::string EscritorNFe::TodosAlertas() const {
    std::string t;
    for (const auto& a : alertas) t += a + "\n";
    return t;
}

}  // namespace nfetest
