// NF-e document model: the defaults of a new document and of new list items, the owned lists
// and their index errors, the deep copy, and the fixed-point values kept as set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nfe/model/NFeModel.h"

using namespace nfe;
using platform::Currency;

namespace {

// Money and quantity literals go in as text, so each expected value is an exact fixed-point number
// with four decimals and no binary rounding: C("0.0001") has the raw value 1.
Currency C(const char* texto) { return Currency::parse(texto); }

TEST(NFeModelo, NewDocumentHasThePartiesInBrazilAndTheFirstEnumerationValues) {
    auto nfe = std::make_unique<TNFe>();

    EXPECT_EQ(nfe->Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe->Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe->Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe->Dest.EnderDest.xPais, "BRASIL");
    // The Brazilian default belongs to the addresses of the issuer and the recipient only. The
    // pickup and delivery places start at country 0 with an empty name, so an untouched place does
    // not look filled in.
    EXPECT_EQ(nfe->Retirada.cPais, 0);
    EXPECT_EQ(nfe->Retirada.xPais, "");
    EXPECT_EQ(nfe->Entrega.cPais, 0);
    EXPECT_EQ(nfe->Entrega.xPais, "");
    EXPECT_EQ(nfe->Emit.CRT, TpcnCRT::crtRegimeNormal);

    EXPECT_EQ(nfe->Ide.tpNF, TpcnTipoNFe::tnEntrada);
    EXPECT_EQ(nfe->Ide.tpAmb, TpcnTipoAmbiente::taProducao);
    EXPECT_EQ(nfe->Ide.tpEmis, TpcnTipoEmissao::teNormal);
    EXPECT_EQ(nfe->Transp.modFrete, TpcnModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(nfe->Total.ISSQNtot.cRegTrib, TpcnRegTribISSQN::RTISSMicroempresaMunicipal);

    // An unset date is recognised through DataVazia. For dSaiEnt the same state is checked through
    // the conversion to a Pascal date, where it must come out as exactly 0.0.
    EXPECT_TRUE(DataVazia(nfe->Ide.dEmi));
    EXPECT_TRUE(DataVazia(nfe->Ide.dhCont));
    EXPECT_TRUE(DataVazia(nfe->Avulsa.dPag));
    EXPECT_DOUBLE_EQ(platform::toPascalDateTime(nfe->Ide.dSaiEnt), 0.0);
    EXPECT_EQ(nfe->pag.vTroco, Currency());
    EXPECT_EQ(nfe->Total.ICMSTot.vNF, Currency());
    EXPECT_EQ(nfe->Ide.cNF, 0);
    EXPECT_EQ(nfe->Ide.natOp, "");

    // Lists start with no items at all, not with one blank item, so looping over a new document
    // visits nothing.
    EXPECT_EQ(nfe->Det.Count(), 0);
    EXPECT_EQ(nfe->pag.Count(), 0);
    EXPECT_EQ(nfe->autXML.Count(), 0);
    EXPECT_EQ(nfe->Ide.NFref.Count(), 0);
    EXPECT_EQ(nfe->Transp.Vol.Count(), 0);
    EXPECT_EQ(nfe->Cobr.Dup.Count(), 0);
    EXPECT_EQ(nfe->InfAdic.obsCont.Count(), 0);
    EXPECT_EQ(nfe->cana.fordia.Count(), 0);

    EXPECT_EQ(nfe->signature.URI, "");
    EXPECT_EQ(nfe->procNFe.cStat, 0);
    EXPECT_TRUE(DataVazia(nfe->procNFe.dhRecbto));
}

// Versao() turns a stored value that is not a usable version into 2.0 when it is read, and
// VersaoStr() builds the whole XML attribute, name and quotes included, from the same reading.
TEST(NFeModelo, VersionReadsTwoUntilSetAndIsWrittenWithTwoDecimalsAndAPoint) {
    struct Caso {
        double armazenada;
        double lida;
        const char* atributo;
    };
    // Both 0 and -1 read as 2.0, exactly like an explicit 2.0, so Versao() alone cannot tell
    // whether a version was set. The row 3.1 gives "3.10", which shows the padding to two
    // decimals.
    const Caso casos[] = {
        {0, 2.0, "versao=\"2.00\""},   {-1, 2.0, "versao=\"2.00\""}, {2.0, 2.0, "versao=\"2.00\""},
        {3.1, 3.1, "versao=\"3.10\""}, {4, 4.0, "versao=\"4.00\""},
    };
    for (const auto& c : casos) {
        TInfNFe inf;
        inf.SetVersao(c.armazenada);
        EXPECT_DOUBLE_EQ(inf.Versao(), c.lida) << c.armazenada;
        EXPECT_EQ(inf.VersaoStr(), c.atributo) << c.armazenada;
    }
}

TEST(NFeModelo, NewPaymentCarriesNoIndicatorAndNoCardBrand) {
    TNFe nfe;
    TpagCollectionItem& pag = nfe.pag.New();
    EXPECT_EQ(pag.indPag, TpcnIndicadorPagamento::ipNenhum);
    // The brand of a new payment is the number 255 and not the first enumeration value, hence the
    // cast. BandeiraCartaoToStr must turn it into empty text, so that an untouched payment names
    // no brand.
    EXPECT_EQ(static_cast<int>(pag.tBand), 255);
    EXPECT_EQ(BandeiraCartaoToStr(pag.tBand), "");
    // The payment form has no such empty state: a payment whose tPag is never set reads as cash.
    EXPECT_EQ(pag.tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(pag.vPag, Currency());
}

TEST(NFeModelo, NewItemHasItsProductListsEmptyAndEveryTaxGroupAtZero) {
    TNFe nfe;
    TDetCollectionItem& item = nfe.Det.New();
    const TProd& prod = item.Prod;

    EXPECT_EQ(prod.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_EQ(prod.DI.Count(), 0);
    EXPECT_EQ(prod.NVE.Count(), 0);
    EXPECT_EQ(prod.detExport.Count(), 0);
    EXPECT_EQ(prod.rastro.Count(), 0);
    EXPECT_EQ(prod.med.Count(), 0);
    EXPECT_EQ(prod.arma.Count(), 0);
    EXPECT_EQ(prod.comb.origComb.Count(), 0);
    EXPECT_EQ(prod.veicProd.chassi, "");
    EXPECT_EQ(prod.comb.cProdANP, 0);
    EXPECT_EQ(prod.comb.encerrante.vEncFin, Currency());

    const TImposto& imp = item.Imposto;
    const TICMS& icms = imp.ICMS;
    EXPECT_EQ(icms.orig, TpcnOrigemMercadoria::oeNacional);
    EXPECT_EQ(icms.CST, TpcnCSTIcms::cst00);
    // The two ICMS codes start differently: CST is already cst00, while CSOSN starts at an
    // explicit empty value. Code that chooses between them cannot take CST as a sign that
    // something was filled in.
    EXPECT_EQ(icms.CSOSN, TpcnCSOSNIcms::csosnVazio);
    EXPECT_EQ(icms.modBC, TpcnDeterminacaoBaseIcms::dbiMargemValorAgregado);
    EXPECT_EQ(icms.modBCST, TpcnDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    EXPECT_EQ(icms.motRedAdRem, TmotRedAdRem::motTranspColetivo);
    EXPECT_EQ(imp.PIS.CST, TpcnCstPis::pis01);
    EXPECT_EQ(imp.COFINS.CST, TpcnCstCofins::cof01);
    EXPECT_EQ(imp.IPI.CST, TpcnCstIpi::ipi00);

    const Currency zero;
    // One amount or more is taken from each tax group, plus the two return fields, pDevol and
    // vIPIDevol, which belong to the item itself and not to Imposto.
    for (Currency v : {imp.vTotTrib, icms.vBC, icms.vICMS, icms.vICMSST, icms.qBCMonoRet, icms.vICMSDeson, imp.IPI.vIPI,
                       imp.II.vII, imp.PIS.vPIS, imp.PISST.vPIS, imp.COFINS.vCOFINS, imp.COFINSST.vCOFINS,
                       imp.ISSQN.vISSQN, imp.ICMSUFDest.vICMSUFDest, item.pDevol, item.vIPIDevol})
        EXPECT_EQ(v, zero);
    EXPECT_EQ(imp.ISSQN.cMunFG, 0);
    EXPECT_EQ(item.infAdProd, "");
}

// CombDescricao() reads the code as a number, so "3" and "03" give the same description. Text that
// is not wholly a number ("ABC", "3x") or has no entry (19, 0, -1) comes back unchanged, and an
// empty code stays empty. In particular, "3x" must not be taken for 3.
TEST(NFeModelo, FuelDescriptionOfTheVehicleCode) {
    struct Caso {
        const char* codigo;
        const char* descricao;
    };
    const Caso casos[] = {
        {"1", "01 - ALCOOL"},  {"3", "03 - DIESEL"},
        {"03", "03 - DIESEL"}, {"18", "18 - GASOLINA/ELETRICO"},
        {"19", "19"},          {"0", "0"},
        {"-1", "-1"},          {"ABC", "ABC"},
        {"3x", "3x"},          {"", ""},
    };
    for (const auto& c : casos) {
        TveicProd v;
        v.tpComb = c.codigo;
        EXPECT_EQ(v.CombDescricao(), c.descricao) << '"' << c.codigo << '"';
    }
}

// The owned list: one template serves every list of the model.
TEST(NFeColecao, NewAndAddAppendAndGiveTheItem) {
    TNFe nfe;
    TautXMLCollectionItem& a = nfe.autXML.New();
    a.CNPJCPF = "11111111111";
    TautXMLCollectionItem& b = nfe.autXML.Add();
    b.CNPJCPF = "22222222222";
    ASSERT_EQ(nfe.autXML.Count(), 2);
    // Comparing addresses proves that New and Add return the stored item itself. With a returned
    // copy, the values written through a and b would never reach the list.
    EXPECT_EQ(&nfe.autXML.Items(0), &a);
    EXPECT_EQ(&nfe.autXML.Items(1), &b);

    // Items keep their place in memory while the list grows.
    for (int i = 0; i < 100; ++i) nfe.autXML.New();
    // The reference a was taken before 100 more items were added. If the items lay directly in a
    // growing array, a reallocation would leave it dangling, and callers that hold a reference
    // while adding siblings would break.
    EXPECT_EQ(&nfe.autXML[0], &a);
    EXPECT_EQ(a.CNPJCPF, "11111111111");
    EXPECT_EQ(nfe.autXML.Count(), 102);

    // Clear destroys the items, so a and b must not be used from here on.
    nfe.autXML.Clear();
    EXPECT_EQ(nfe.autXML.Count(), 0);
}

TEST(NFeColecao, InsertAndDeleteKeepTheOrderOfTheOthers) {
    TDupCollection dup;
    dup.New().nDup = "001";
    dup.New().nDup = "003";
    // Insert(i) puts the new item in front of the one now at i: with 001 and 003 in the list,
    // Insert(1) lands between them.
    dup.Insert(1).nDup = "002";
    dup.Insert(0).nDup = "000";
    // An index equal to Count() is still valid for Insert and means append. It is the highest
    // index accepted.
    dup.Insert(dup.Count()).nDup = "004";
    std::string ordem;
    for (const auto& d : dup) ordem += d.nDup + " ";
    EXPECT_EQ(ordem, "000 001 002 003 004 ");

    // Index 2 holds "002" at this point, because "000" was inserted at the front. The later items
    // move down one place.
    dup.Delete(2);
    ordem.clear();
    for (const auto& d : dup) ordem += d.nDup + " ";
    EXPECT_EQ(ordem, "000 001 003 004 ");
}

TEST(NFeColecao, IndexOutOfRangeRaisesTheListErrorAndChangesNothing) {
    TNFe nfe;
    nfe.Det.New().Prod.cProd = "A";
    nfe.Det.New().Prod.cProd = "B";

    // With two items the valid indexes are 0 and 1, so 2 is the first one past the end and -1 the
    // last one before the start.
    for (int indice : {-1, 2, 1000}) {
        SCOPED_TRACE(indice);
        EXPECT_THROW(nfe.Det.Items(indice), EListError);
        EXPECT_THROW(nfe.Det.Delete(indice), EListError);
        // The const reference selects the read-only operator[], which must check its index just as
        // Items does.
        const TDetCollection& leitura = nfe.Det;
        EXPECT_THROW(leitura[indice], EListError);
    }
    // Insert accepts 0 to Count(), so 2 would be an append here and 3 is the first index refused.
    EXPECT_THROW(nfe.Det.Insert(3), EListError);
    EXPECT_THROW(nfe.Det.Insert(-1), EListError);
    // The error is caught as platform::Exception, so EListError must derive from it, and the
    // message must carry the index that was asked for.
    try {
        nfe.Det.Items(5);
        FAIL();
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "List index out of bounds (5)"); }
    // After all the refused calls the list must still hold A and B in order: the index is checked
    // before anything is changed.
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_EQ(nfe.Det.Items(0).Prod.cProd, "A");
    EXPECT_EQ(nfe.Det.Items(1).Prod.cProd, "B");

    TpagCollection vazia;
    EXPECT_THROW(vazia.Items(0), EListError);
}

// A document with something in every kind of group and list, to copy.
std::unique_ptr<TNFe> DocumentoCompleto() {
    // The document is handed over by unique_ptr so that a test can destroy the source and then
    // check its copy. Every value set here that EsperarIgualAoCompleto also reads has to be
    // changed in both places.
    auto nfe = std::make_unique<TNFe>();
    nfe->infNFe.ID = "NFe35240112345678000195550010000001231000001234";
    nfe->infNFe.SetVersao(4);
    nfe->Ide.natOp = "VENDA";
    nfe->Ide.modelo = 55;
    nfe->Ide.dEmi = platform::makeTimestamp(2024, 1, 31, 13, 5, 0);
    auto& ref = nfe->Ide.NFref.New();
    ref.refNFe = "35240112345678000195550010000001221000001220";
    // Several groups of one reference item are filled together, so a copy that skips one of them
    // is noticed.
    ref.RefNF.nNF = 77;
    ref.RefNFP.modelo = "04";
    ref.RefECF.modelo = TpcnECFModRef::ECFModRef2D;
    nfe->Ide.NFref.New().refCTe = "CTE";
    nfe->Emit.CNPJCPF = "12345678000195";
    nfe->Emit.EnderEmit.xMun = "SAO PAULO";
    // The recipient's country replaces the default while the issuer keeps 1058. A copy that merely
    // rebuilt the defaults would fail on the recipient.
    nfe->Dest.EnderDest.cPais = 1600;
    nfe->Dest.EnderDest.xPais = "CHINA";
    nfe->Retirada.xLgr = "RUA A";
    nfe->Retirada.CNPJCPF = "11222333000181";
    nfe->Entrega.IE = "ISENTO";
    nfe->autXML.New().CNPJCPF = "98765432000110";

    auto& item = nfe->Det.New();
    item.Prod.cProd = "P1";
    item.Prod.nItem = 1;
    item.Prod.qCom = C("1.2345");
    // The unit price is a double, because its ten decimals would not fit in the four that Currency
    // keeps.
    item.Prod.vUnCom = 10.1234567891;
    item.Prod.vProd = C("12.4969");
    item.Prod.CFOP = "5102";
    for (const char* lote : {"L1", "L2"}) {
        auto& r = item.Prod.rastro.New();
        r.nLote = lote;
        r.qLote = C("0.0001");
        r.dVal = platform::makeTimestamp(2026, 12, 31);
    }
    auto& di = item.Prod.DI.New();
    di.nDi = "DI-1";
    // These entries lie three lists deep (Det, DI, adi), so they survive only if each level copies
    // its own children.
    di.adi.New().nAdicao = 1;
    di.adi.New().nAdicao = 2;
    item.Prod.comb.origComb.New().pOrig = C("100");
    item.Prod.veicProd.tpComb = "3";
    item.Imposto.ICMS.CST = TpcnCSTIcms::cst60;
    item.Imposto.ICMS.vBCSTRet = C("99.9999");
    item.Imposto.PIS.pPIS = C("1.6500");
    item.obsFisco.xCampo = "campo";
    nfe->Det.New().Prod.cProd = "P2";

    nfe->Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    nfe->Transp.Vol.New().Lacres.New().nLacre = "LACRE-1";
    nfe->Transp.Reboque.New().placa = "ABC1234";
    nfe->Cobr.Dup.New().vDup = C("500");
    auto& pag = nfe->pag.New();
    pag.tPag = TpcnFormaPagamento::fpPagamentoInstantaneo;
    pag.vPag = C("500.5");
    nfe->pag.vTroco = C("0.5");
    nfe->InfAdic.infCpl = "OBS";
    nfe->InfAdic.obsCont.New().xTexto = "texto";
    nfe->InfAdic.procRef.New().nProc = "123";
    nfe->InfAdic.payloadPix = "pix";
    nfe->cana.fordia.New().qtde = C("3.3333");
    nfe->cana.deduc.New().xDed = "DED";
    nfe->cana.qTotMes = 1.5;
    nfe->infNFeSupl.qrCode = "qr";
    nfe->signature.URI = "#NFe35240112345678000195550010000001231000001234";
    nfe->signature.DigestValue = "digest";
    nfe->procNFe.nProt = "135240000000001";
    nfe->procNFe.cStat = 100;
    nfe->infRespTec.idCSRT = 1;
    return nfe;
}

// A failed ASSERT leaves only this function, and the calling test goes on. The counts are asserted
// before indexing because an index out of range throws EListError.
void EsperarIgualAoCompleto(const TNFe& c) {
    EXPECT_EQ(c.infNFe.ID, "NFe35240112345678000195550010000001231000001234");
    EXPECT_DOUBLE_EQ(c.infNFe.Versao(), 4.0);
    EXPECT_EQ(c.Ide.natOp, "VENDA");
    EXPECT_EQ(c.Ide.dEmi, platform::makeTimestamp(2024, 1, 31, 13, 5, 0));
    ASSERT_EQ(c.Ide.NFref.Count(), 2);
    EXPECT_EQ(c.Ide.NFref[0].RefNF.nNF, 77);
    EXPECT_EQ(c.Ide.NFref[0].RefNFP.modelo, "04");
    EXPECT_EQ(c.Ide.NFref[0].RefECF.modelo, TpcnECFModRef::ECFModRef2D);
    EXPECT_EQ(c.Ide.NFref[1].refCTe, "CTE");
    EXPECT_EQ(c.Emit.EnderEmit.xMun, "SAO PAULO");
    EXPECT_EQ(c.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(c.Dest.EnderDest.xPais, "CHINA");
    EXPECT_EQ(c.Retirada.xLgr, "RUA A");
    EXPECT_EQ(c.Retirada.CNPJCPF, "11222333000181");
    EXPECT_EQ(c.Entrega.IE, "ISENTO");
    ASSERT_EQ(c.autXML.Count(), 1);
    EXPECT_EQ(c.autXML[0].CNPJCPF, "98765432000110");

    ASSERT_EQ(c.Det.Count(), 2);
    const TProd& p = c.Det[0].Prod;
    EXPECT_EQ(p.qCom, C("1.2345"));
    EXPECT_EQ(p.qCom.toString(), "1.2345");
    EXPECT_DOUBLE_EQ(p.vUnCom, 10.1234567891);
    // The raw value is the amount times 10000, so 12.4969 is 124969. Comparing it shows that no
    // decimal was lost on the way.
    EXPECT_EQ(p.vProd.raw(), 124969);
    EXPECT_EQ(p.CFOP, "5102");
    ASSERT_EQ(p.rastro.Count(), 2);
    EXPECT_EQ(p.rastro[1].nLote, "L2");
    EXPECT_EQ(p.rastro[1].qLote.raw(), 1);
    ASSERT_EQ(p.DI.Count(), 1);
    ASSERT_EQ(p.DI[0].adi.Count(), 2);
    EXPECT_EQ(p.DI[0].adi[1].nAdicao, 2);
    ASSERT_EQ(p.comb.origComb.Count(), 1);
    EXPECT_EQ(p.veicProd.CombDescricao(), "03 - DIESEL");
    EXPECT_EQ(c.Det[0].Imposto.ICMS.CST, TpcnCSTIcms::cst60);
    EXPECT_EQ(c.Det[0].Imposto.ICMS.vBCSTRet.toString(), "99.9999");
    EXPECT_EQ(c.Det[0].Imposto.PIS.pPIS, C("1.65"));
    EXPECT_EQ(c.Det[0].obsFisco.xCampo, "campo");
    EXPECT_EQ(c.Det[1].Prod.cProd, "P2");

    EXPECT_EQ(c.Transp.modFrete, TpcnModalidadeFrete::mfSemFrete);
    ASSERT_EQ(c.Transp.Vol.Count(), 1);
    ASSERT_EQ(c.Transp.Vol[0].Lacres.Count(), 1);
    EXPECT_EQ(c.Transp.Vol[0].Lacres[0].nLacre, "LACRE-1");
    EXPECT_EQ(c.Transp.Reboque[0].placa, "ABC1234");
    EXPECT_EQ(c.Cobr.Dup[0].vDup, C("500"));
    ASSERT_EQ(c.pag.Count(), 1);
    EXPECT_EQ(c.pag[0].vPag, C("500.5"));
    // The builder never sets the brand, so this checks that the untouched 255 is copied as well.
    EXPECT_EQ(static_cast<int>(c.pag[0].tBand), 255);
    EXPECT_EQ(c.pag.vTroco, C("0.5"));
    EXPECT_EQ(c.InfAdic.infCpl, "OBS");
    EXPECT_EQ(c.InfAdic.obsCont[0].xTexto, "texto");
    EXPECT_EQ(c.InfAdic.procRef[0].nProc, "123");
    EXPECT_EQ(c.InfAdic.payloadPix, "pix");
    EXPECT_EQ(c.cana.fordia[0].qtde.toString(), "3.3333");
    EXPECT_EQ(c.cana.deduc[0].xDed, "DED");
    EXPECT_DOUBLE_EQ(c.cana.qTotMes, 1.5);
    EXPECT_EQ(c.infNFeSupl.qrCode, "qr");
    EXPECT_EQ(c.signature.URI, "#NFe35240112345678000195550010000001231000001234");
    EXPECT_EQ(c.signature.DigestValue, "digest");
    EXPECT_EQ(c.procNFe.nProt, "135240000000001");
    EXPECT_EQ(c.procNFe.cStat, 100);
    EXPECT_EQ(c.infRespTec.idCSRT, 1);
}

TEST(NFeCopia, CopyOutlivesTheSourceAndTheSourceOutlivesChangesToTheCopy) {
    auto origem = DocumentoCompleto();
    auto copia = std::make_unique<TNFe>();
    // The target already has an item, so the count of 2 expected after Assign shows that the old
    // content is replaced and not added to.
    copia->Det.New().Prod.cProd = "a ser substituido";
    copia->Assign(*origem);
    EsperarIgualAoCompleto(*copia);

    // The copy owns new objects.
    EXPECT_NE(&copia->Det[0], &origem->Det[0]);
    EXPECT_NE(&copia->Det[0].Prod.rastro[0], &origem->Det[0].Prod.rastro[0]);
    EXPECT_NE(&copia->Det[0].Prod.DI[0].adi[0], &origem->Det[0].Prod.DI[0].adi[0]);

    // Change the copy: the source stays.
    copia->Det[0].Prod.cProd = "MUDOU";
    copia->Det[0].Prod.rastro[0].nLote = "MUDOU";
    // This gives the copy a third entry. The source must still report two, which fails if the
    // inner list is shared.
    copia->Det[0].Prod.DI[0].adi.New();
    copia->Det.New();
    copia->pag[0].vPag = C("1");
    copia->pag.vTroco = C("2");
    copia->Ide.NFref[0].RefNF.nNF = 1;
    copia->autXML.Clear();
    copia->Emit.EnderEmit.xMun = "MUDOU";
    copia->signature.Clear();
    EsperarIgualAoCompleto(*origem);

    // Clear and free the source: the copy stays whole.
    auto segunda = std::make_unique<TNFe>(*origem);
    // The second copy came from the copy constructor, so this covers that route as well as Assign.
    // The source lists are emptied first and the document is then freed, and neither step may
    // reach the copy.
    origem->Det.Clear();
    origem->pag.Clear();
    origem->Ide.NFref.Clear();
    origem.reset();
    EsperarIgualAoCompleto(*segunda);
}

// Copying takes the version as Versao() reads it, not as it is stored. A source that holds 0
// therefore leaves 2.0 in the target, and the copy no longer shows that the version was unset.
TEST(NFeCopia, CopyOfAnUnsetVersionStoresTwo) {
    TNFe origem;
    ASSERT_DOUBLE_EQ(origem.infNFe.VersaoArmazenada(), 0.0);
    TNFe copia;
    // The target starts at 4, so the 2.0 found afterwards can only come from the assignment.
    copia.infNFe.SetVersao(4);
    copia.Assign(origem);
    EXPECT_DOUBLE_EQ(copia.infNFe.VersaoArmazenada(), 2.0);
    EXPECT_EQ(copia.infNFe.VersaoStr(), "versao=\"2.00\"");
    EXPECT_EQ(TInfNFe(origem.infNFe).VersaoArmazenada(), 2.0);
}

TEST(NFeCopia, ItemCopyIsDeepAndListPropertiesCopyIntoTheOwnedList) {
    auto doc = DocumentoCompleto();
    auto item = std::make_unique<TDetCollectionItem>();
    item->Assign(doc->Det[0]);
    // The document is freed before the checks, so the item must own its nested lists and not refer
    // to those of the document.
    doc.reset();
    ASSERT_EQ(item->Prod.rastro.Count(), 2);
    EXPECT_EQ(item->Prod.rastro[0].nLote, "L1");
    EXPECT_EQ(item->Prod.DI[0].adi.Count(), 2);

    // Writing a list property copies the given list; the target list object stays.
    TProd outro;
    TRastroCollection* alvo = &outro.rastro;
    outro.rastro = item->Prod.rastro;
    EXPECT_EQ(&outro.rastro, alvo);
    ASSERT_EQ(outro.rastro.Count(), 2);
    // Emptying the source list after the assignment shows that the target holds items of its own.
    item->Prod.rastro.Clear();
    EXPECT_EQ(outro.rastro[1].nLote, "L2");

    // A place copies whole, not only its address part.
    TEntrega entrega;
    // The source is a pickup place inside a temporary document, which lives until the end of this
    // statement. Assign must therefore copy everything it needs before it returns.
    entrega.Assign(DocumentoCompleto()->Retirada);
    EXPECT_EQ(entrega.CNPJCPF, "11222333000181");
    EXPECT_EQ(entrega.xLgr, "RUA A");

    TDetCollection lista;
    lista.New();
    // Source and target are one object here, so an Assign that emptied the target before reading
    // the source would end with no items.
    lista.Assign(lista);  // a list copied onto itself keeps its items
    EXPECT_EQ(lista.Count(), 1);
}

TEST(NFeAssinatura, ClearEmptiesTheValuesAndAssignCopiesThem) {
    TSignature a;
    a.URI = "#NFe1";
    a.DigestValue = "d";
    a.SignatureValue = "s";
    a.X509Certificate = "c";
    TSignature b;
    b.Assign(a);
    // The source is cleared before b is checked, so b must hold its own values.
    a.Clear();
    // The joined text is empty only if all four values are empty.
    EXPECT_EQ(a.URI + a.DigestValue + a.SignatureValue + a.X509Certificate, "");
    EXPECT_EQ(b.URI, "#NFe1");
    EXPECT_EQ(b.DigestValue, "d");
    EXPECT_EQ(b.SignatureValue, "s");
    EXPECT_EQ(b.X509Certificate, "c");
}

}  // namespace
