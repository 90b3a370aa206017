// NF-e writer: items, products and their lists, the ICMS group-name helpers, and the specific
// products (vehicle, medicines, arms, fuel).
#include <gtest/gtest.h>

#include <functional>

#include "ModelosNFe.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;
using Nomes = std::vector<std::string>;

namespace {

Currency C(double v) { return Currency::fromDouble(v); }

// Ends with a blank so that the limit and a full stop can follow directly, as in "Máximo 8." for
// the NVE list. The list test puts it in place of a '%', and the medicine test joins it with "1.".
constexpr const char* kAvisoLimite = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Tests change the model nfe, call Gerar() and then look at the result: x answers XPath queries on
// the XML just written, alertas holds the messages of that run. Gerar() returns false when there
// are alerts, but the XML is still there to be queried, so a test can check both.
class NFeWItens : public EscritorNFe {
protected:
    // Bound once, when the fixture is built, so the base fixture must already have put an item in
    // nfe.Det. It must not be used after nfe.Det.Clear(); a test that rebuilds the list has to
    // take nfe.Det[0].Prod again.
    TProd& prod = nfe.Det[0].Prod;
};

// Fills the optional fields at once and then writes the same model under three layouts, so that
// each difference between the runs comes from the version alone. The fields that go missing in the
// older layouts are still set in the model.
TEST_F(NFeWItens, ProductElementsInOrder) {
    prod.cBarra = "ABC123";
    prod.EXTIPI = "01";
    prod.vFrete = C(1);
    prod.vSeg = C(2);
    prod.vDesc = C(3);
    prod.vOutro = C(4);
    prod.xPed = "PED-1";
    prod.nItemPed = "0-01";
    prod.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
    prod.CEST = "01.001.00";
    prod.indEscala = TpcnIndEscala::ieRelevante;
    prod.CNPJFab = kCNPJEmitente;
    prod.cBenef = "SP123456";
    nfe.Det[0].infAdProd = "LOTE 7";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    // Filhos gives the child names in document order, and the whole list is compared. An element
    // that is added, dropped or moved by the writer therefore fails here, whatever order the
    // fields were assigned in above.
    EXPECT_EQ(x->Filhos("//n:det/n:prod"),
              (Nomes{"cProd",   "cEAN",   "cBarra", "xProd", "NCM",    "CEST",   "indEscala", "CNPJFab",  "cBenef",
                     "EXTIPI",  "CFOP",   "uCom",   "qCom",  "vUnCom", "vProd",  "cEANTrib",  "uTrib",    "qTrib",
                     "vUnTrib", "vFrete", "vSeg",   "vDesc", "vOutro", "indTot", "xPed",      "nItemPed", "nFCI"}));
    EXPECT_EQ(x->Filhos("//n:det"), (Nomes{"prod", "imposto", "infAdProd"}));
    // Punctuation is dropped on writing: 01.001.00 becomes 0100100, and below the order item 0-01
    // becomes 001 with its leading zeros kept.
    EXPECT_EQ(x->Texto("//n:prod/n:CEST"), "0100100");
    EXPECT_EQ(x->Texto("//n:prod/n:indEscala"), "S");
    EXPECT_EQ(x->Texto("//n:prod/n:nItemPed"), "001");
    EXPECT_EQ(x->Texto("//n:prod/n:qCom"), "2.0000");
    EXPECT_EQ(x->Texto("//n:prod/n:vUnCom"), "5.0000000000");
    EXPECT_EQ(x->Texto("//n:prod/n:vProd"), "10.00");
    EXPECT_EQ(x->Texto("//n:prod/n:indTot"), "1");
    EXPECT_EQ(x->Texto("//n:det/n:imposto/n:vTotTrib"), "1.50");

    nfe.infNFe.SetVersao(3.1);  // CEST after NCM, no scale, maker or benefit
    // The return value is left unchecked because this part is about the structure only.
    Gerar();
    EXPECT_EQ(x->Filhos("//n:det/n:prod"),
              (Nomes{"cProd",  "cEAN", "cBarra", "xProd",  "NCM",      "CEST",  "EXTIPI",   "CFOP",
                     "uCom",   "qCom", "vUnCom", "vProd",  "cEANTrib", "uTrib", "qTrib",    "vUnTrib",
                     "vFrete", "vSeg", "vDesc",  "vOutro", "indTot",   "xPed",  "nItemPed", "nFCI"}));

    nfe.infNFe.SetVersao(1.1);  // unit values with four decimals, no indTot
    Gerar();
    EXPECT_EQ(x->Texto("//n:prod/n:vUnCom"), "5.0000");
    EXPECT_EQ(x->Conta("//n:prod/n:indTot"), 0);
}

TEST_F(NFeWItens, ItemNumberAttributeIsTheStoredNumber) {
    // The item is the first in the list, so a writer that numbered by position would give 1
    // instead of 7.
    prod.nItem = 7;
    Gerar();
    EXPECT_EQ(x->Texto("//n:det/@nItem"), "7");
}

// One barcode is a blank and the other is empty, since both forms have to count as missing.
TEST_F(NFeWItens, BlankBarcodesBecomeSemGtinFromLayout4) {
    prod.cEAN = " ";
    prod.cEANTrib.clear();
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Texto("//n:prod/n:cEAN"), "SEM GTIN");
    EXPECT_EQ(x->Texto("//n:prod/n:cEANTrib"), "SEM GTIN");
    // The replacement is also stored in the model, not just in the XML, so generating a note can
    // change the product passed in.
    EXPECT_EQ(prod.cEAN, "SEM GTIN");
    EXPECT_EQ(prod.cEANTrib, "SEM GTIN");

    // Has to be emptied again, because the run above left SEM GTIN in the field and the older
    // layout would then be tested with a filled barcode.
    prod.cEAN.clear();
    nfe.infNFe.SetVersao(3.1);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Texto("//n:prod/n:cEAN"), "");
}

TEST_F(NFeWItens, WrongGtinIsWrittenWithAnAlert) {
    // Thirteen digits with a wrong check digit. With weights 1 and 3 in turn, the first twelve add
    // up to 7+24+9+3+0+0+0+9+1+15+5+0 = 73, so the last digit would have to be 7, not 8. The other
    // code, 123, fails by its length.
    prod.cEAN = "7891000315508";
    prod.cEANTrib = "123";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Texto("//n:prod/n:cEAN"), "7891000315508");
    EXPECT_EQ(Alertas("ID:I03/cEAN(Código de Barra do Item) - GTIN inválido."), 1) << TodosAlertas();
    EXPECT_EQ(Alertas("ID:I12/cEANTrib(Código de Barra do Item Tributação) - GTIN inválido."), 1) << TodosAlertas();
    EXPECT_EQ(alertas.size(), 2u) << TodosAlertas();
}

// The fixed text needs both the homologation environment and model 65. The first run has only the
// environment and must keep both descriptions; the second adds the model and must change item 1
// but leave item 2 alone.
TEST_F(NFeWItens, HomologationDescriptionOnlyOnTheFirstItemOfAnNFCe) {
    AdicionarItem(nfe);
    nfe.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
    Gerar();
    EXPECT_EQ(x->Textos("//n:prod/n:xProd"), (Nomes{"PRODUTO DE TESTE 1", "PRODUTO DE TESTE 2"}));

    nfe.Ide.modelo = 65;
    Gerar();
    EXPECT_EQ(x->Textos("//n:prod/n:xProd"),
              (Nomes{"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", "PRODUTO DE TESTE 2"}));
}

// Eight digits or two digits pass, including 00; seven digits or an empty code give exactly one
// alert.
TEST_F(NFeWItens, NcmForms) {
    struct Caso {
        const char* ncm;
        bool valido;
    } casos[] = {{"21069090", true}, {"21", true}, {"00", true}, {"2106909", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ncm);
        prod.NCM = c.ncm;
        EXPECT_EQ(Gerar(), c.valido) << TodosAlertas();
        EXPECT_EQ(Alertas("ID:I05/NCM(Código NCM) - Conteúdo inválido."), c.valido ? 0 : 1) << TodosAlertas();
    }
}

TEST_F(NFeWItens, WithoutCestNoScaleNorMakerButTheBenefitCode) {
    prod.CEST = "";
    // The scale and the maker are filled in on purpose: their absence below then shows that they
    // depend on CEST, while cBenef does not.
    prod.indEscala = TpcnIndEscala::ieNaoRelevante;
    prod.CNPJFab = kCNPJEmitente;
    prod.cBenef = "SP123456";
    Gerar();
    EXPECT_EQ(x->Conta("//n:prod/n:CEST | //n:prod/n:indEscala | //n:prod/n:CNPJFab"), 0);
    EXPECT_EQ(x->Texto("//n:prod/n:cBenef"), "SP123456");
}

TEST_F(NFeWItens, ImportDeclarationAndFreightTax) {
    TDICollectionItem& di = prod.DI.New();
    di.nDi = "2401234567";
    di.dDi = makeTimestamp(2024, 3, 1);
    di.xLocDesemb = "SANTOS";
    di.UFDesemb = "SP";
    di.dDesemb = makeTimestamp(2024, 3, 5);
    // Road transport comes first because it brings no vAFRMM. The sea transport set further down
    // makes that element appear, even though no amount was given, as 0.00.
    di.tpViaTransp = TpcnTipoViaTransp::tvRodoviaria;
    di.tpIntermedio = TpcnTipoIntermedio::tiContaPropria;
    di.cExportador = "EXP01";
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = "FAB01";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:DI"), (Nomes{"nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "tpViaTransp",
                                                 "tpIntermedio", "cExportador", "adi"}));
    EXPECT_EQ(x->Filhos("//n:DI/n:adi"), (Nomes{"nAdicao", "nSeqAdic", "cFabricante"}));
    EXPECT_EQ(x->Texto("//n:DI/n:dDI"), "2024-03-01");

    di.tpViaTransp = TpcnTipoViaTransp::tvMaritima;
    Gerar();
    EXPECT_EQ(x->Texto("//n:DI/n:vAFRMM"), "0.00");

    // Two wrong values in one run, one in the declaration and one in its addition, must each give
    // their own alert.
    di.UFTerceiro = "XX";
    adi.nDraw = "12345";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido."), 1) << TodosAlertas();
    EXPECT_EQ(Alertas("ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido."), 1) << TodosAlertas();

    nfe.infNFe.SetVersao(2.0);  // transport, intermediation and third party from 3.00
    // Both wrong values are put right before the version is judged, so what vanishes from DI
    // (tpViaTransp, vAFRMM, tpIntermedio) is due to the layout and the run can be expected to
    // pass.
    di.UFTerceiro.clear();
    adi.nDraw = DrawbackValido();
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:DI"),
              (Nomes{"nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "cExportador", "adi"}));
}

// The two entries show the two shapes of the group: one with just a drawback number, the other
// with the export data, which is nested in exportInd.
TEST_F(NFeWItens, ExportDetails) {
    TdetExportCollectionItem& so = prod.detExport.New();
    so.nDraw = DrawbackValido();
    TdetExportCollectionItem& ind = prod.detExport.New();
    ind.nRE = NumeroREValido();
    ind.chNFe = ChaveValida(55, 9);
    ind.qExport = C(2);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:detExport[1]"), Nomes{"nDraw"});
    EXPECT_EQ(x->Filhos("//n:detExport[2]"), Nomes{"exportInd"});
    EXPECT_EQ(x->Filhos("//n:detExport[2]/n:exportInd"), (Nomes{"nRE", "chNFe", "qExport"}));

    ind.nRE = "991234567001";
    // Works for whatever key the helper returns: a final 0 becomes 1 and any other digit becomes
    // 0, so the result always differs from the right one.
    ind.chNFe.back() = ind.chNFe.back() == '0' ? '1' : '0';  // wrong check digit
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:I53/nRE"), 1) << TodosAlertas();
    EXPECT_EQ(Alertas("ID:I54/chNFe"), 1) << TodosAlertas();
}

TEST_F(NFeWItens, BatchesFromLayout4) {
    TRastroCollectionItem& r = prod.rastro.New();
    r.nLote = "L01";
    r.qLote = C(1.5);
    r.dFab = makeTimestamp(2024, 1, 1);
    r.dVal = makeTimestamp(2025, 1, 1);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:rastro"), (Nomes{"nLote", "qLote", "dFab", "dVal"}));
    // Lot quantities have three decimals, so 1.5 is written as 1.500.
    EXPECT_EQ(x->Texto("//n:rastro/n:qLote"), "1.500");

    nfe.infNFe.SetVersao(3.1);
    Gerar();
    EXPECT_EQ(x->Conta("//n:rastro"), 0);
}

// Only the second code is refused, as the single alert shows; two letters and four digits pass,
// six digits do not. Both are still written, in list order.
TEST_F(NFeWItens, NveCodes) {
    prod.NVE.New().NVE = "AA0001";
    prod.NVE.New().NVE = "123456";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Textos("//n:prod/n:NVE"), (Nomes{"AA0001", "123456"}));
    EXPECT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_EQ(Alertas("ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido."), 1);
}

// Each case fills one list with one entry more than its limit, for example 9 codes where 8 are
// allowed. The remaining fields get acceptable values, because the test wants the limit alert to
// be the only one. The '%' in the expected text stands for kAvisoLimite.
TEST_F(NFeWItens, ListsOverTheirLimitsAreWrittenWithOneAlertEach) {
    struct Caso {
        const char* nome;
        std::function<void(TProd&, int)> encher;
        int quantidade;
        const char* xpath;
        const char* alerta;
    } casos[] = {
        {"NVE",
         [](TProd& p, int n) {
             for (int i = 0; i < n; ++i) p.NVE.New().NVE = "AA0001";
         },
         9, "//n:NVE", "ID:I05a/NVE(Numero do item) - %8."},
        {"DI",
         [](TProd& p, int n) {
             for (int i = 0; i < n; ++i) {
                 auto& di = p.DI.New();
                 // Sets the new entry back to default values. It has to come before the
                 // assignments below, which it would otherwise wipe out, together with the
                 // addition.
                 di = TDICollectionItem{};
                 di.nDi = "1";
                 di.dDi = di.dDesemb = makeTimestamp(2024, 1, 1);
                 di.xLocDesemb = "SANTOS";
                 di.UFDesemb = "SP";
                 di.cExportador = "X";
                 auto& adi = di.adi.New();
                 adi.nSeqAdi = 1;
                 adi.cFabricante = "F";
             }
         },
         101, "//n:DI", "ID:I18/DI(Numero do item) - %100."},
        {"adi",
         [](TProd& p, int n) {
             // A single declaration holds all the additions, since the limit of 999 counts within
             // one declaration.
             auto& di = p.DI.New();
             di.nDi = "1";
             di.dDi = di.dDesemb = makeTimestamp(2024, 1, 1);
             di.xLocDesemb = "SANTOS";
             di.UFDesemb = "SP";
             di.cExportador = "X";
             for (int i = 0; i < n; ++i) {
                 auto& adi = di.adi.New();
                 adi.nSeqAdi = i + 1;
                 adi.cFabricante = "F";
             }
         },
         1000, "//n:adi", "ID:I25/adi(Numero do item) - %999."},
        {"detExport",
         [](TProd& p, int n) {
             // The entries stay empty, and the count check still expects 501 elements, so an empty
             // entry is written as well.
             for (int i = 0; i < n; ++i) p.detExport.New();
         },
         501, "//n:detExport", "ID:I50/detExport(Numero do item) - %500."},
        {"rastro",
         [](TProd& p, int n) {
             for (int i = 0; i < n; ++i) {
                 auto& r = p.rastro.New();
                 r.nLote = "L";
                 r.qLote = Currency::fromDouble(1);
                 r.dFab = r.dVal = makeTimestamp(2024, 1, 1);
             }
         },
         501, "//n:rastro", "ID:I80/rastro(Numero do item) - %500."},
        {"arma",
         [](TProd& p, int n) {
             for (int i = 0; i < n; ++i) {
                 auto& a = p.arma.New();
                 a.nSerie = a.nCano = "1";
                 a.descr = "PISTOLA";
             }
         },
         501, "//n:arma", "ID:L01/arma(Numero do item) - %500."},
        {"origComb",
         [](TProd& p, int n) {
             // The origins are nested in the fuel group, which is left out when cProdANP is 0, so
             // the group needs its own fields before the list can show up.
             p.comb.cProdANP = 320102001;
             p.comb.descANP = "GASOLINA COMUM";
             p.comb.UFcons = "SP";
             for (int i = 0; i < n; ++i) {
                 auto& o = p.comb.origComb.New();
                 o.cUFOrig = 35;
                 o.pOrig = Currency::fromDouble(1);
             }
         },
         31, "//n:origComb", "ID:LA18/origComb(Numero do item) - %30."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new item for each case keeps the lists of earlier cases from adding their own alerts.
        // From here on the fixture's prod is not used; the filler gets the product of the new
        // item.
        nfe.Det.Clear();
        AdicionarItem(nfe);
        c.encher(nfe.Det[0].Prod, c.quantidade);
        EXPECT_FALSE(Gerar());
        // Nothing is cut off at the limit: the surplus entry is written too.
        EXPECT_EQ(x->Conta(c.xpath), c.quantidade);
        std::string alerta = c.alerta;
        // Turns "... - %8." into "... - Número de ocorrências maior que o máximo permitido -
        // Máximo 8." Every template needs its '%', since replace throws when find returns npos.
        alerta.replace(alerta.find('%'), 1, kAvisoLimite);
        EXPECT_EQ(Alertas(alerta), 1) << TodosAlertas();
        EXPECT_EQ(alertas.size(), 1u) << TodosAlertas();
    }
}

TEST_F(NFeWItens, RecopiNumber) {
    prod.nRECOPI = RecopiValido();
    // Stops the test if the helper gives an empty number. Without this the first comparison could
    // pass with nothing written, and back() below would be undefined on an empty string.
    ASSERT_FALSE(prod.nRECOPI.empty());
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Texto("//n:prod/n:nRECOPI"), prod.nRECOPI);

    prod.nRECOPI.back() = prod.nRECOPI.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido."), 1) << TodosAlertas();
}

// The helpers the ICMS writer uses.
class TNFeWExposto : public TNFeW {
public:
    using TNFeW::ForcarTagRejeicao906;
    using TNFeW::ForcarTagRejeicao938;
    using TNFeW::SufixoGrupoICMS;
    using TNFeW::TNFeW;
};

TEST_F(NFeWItens, IcmsGroupSuffixes) {
    TNFeWExposto e(nfe);
    using enum TpcnCSTIcms;
    // Several codes share a group: 41 and 50 go with 40, both Part codes give Part and both Rep
    // codes give ST. An empty suffix is expected for the codes at the end, from cst45 on.
    const std::pair<TpcnCSTIcms, const char*> tabela[] = {
        {cst00, "00"},    {cst10, "10"},    {cst20, "20"},  {cst30, "30"},        {cst40, "40"},
        {cst41, "40"},    {cst50, "40"},    {cst51, "51"},  {cst60, "60"},        {cst70, "70"},
        {cst80, "80"},    {cst81, "81"},    {cst90, "90"},  {cstPart10, "Part"},  {cstPart90, "Part"},
        {cstRep41, "ST"}, {cstRep60, "ST"}, {cst02, "02"},  {cst15, "15"},        {cst53, "53"},
        {cst61, "61"},    {cst45, ""},      {cstVazio, ""}, {cstICMSOutraUF, ""}, {cstICMSSN, ""},
    };
    for (const auto& [cst, sufixo] : tabela) EXPECT_EQ(e.SufixoGrupoICMS(cst), sufixo) << static_cast<int>(cst);
    // The writer was built before this change and still answers for the new version, so it reads
    // the model at each call and keeps no copy of the version. Under 3.10 cstRep60 falls back to
    // the plain 60 group.
    nfe.infNFe.SetVersao(3.1);
    EXPECT_EQ(e.SufixoGrupoICMS(cstRep60), "60");
}

// Runs each option in both environments. Forcing for 938 depends on the environment alone, whereas
// 906 also needs a final consumer. With fgtSomenteProducao, for instance, production gives true
// for 938 and, once indFinal is cfConsumidorFinal, for 906; homologation gives false for both.
TEST_F(NFeWItens, TagForcingByEnvironmentAndFinalConsumer) {
    TNFeWExposto e(nfe);
    using enum TForcarGeracaoTag;
    struct Caso {
        TForcarGeracaoTag opcao;
        bool producao, homologacao;
    } casos[] = {{fgtNunca, false, false},
                 {fgtSomenteProducao, true, false},
                 {fgtSomenteHomologacao, false, true},
                 {fgtSempre, true, true}};
    for (const auto& c : casos) {
        e.Opcoes.ForcarGerarTagRejeicao938 = c.opcao;
        e.Opcoes.ForcarGerarTagRejeicao906 = c.opcao;
        for (bool homologacao : {false, true}) {
            nfe.Ide.tpAmb = homologacao ? TpcnTipoAmbiente::taHomologacao : TpcnTipoAmbiente::taProducao;
            const bool esperado = homologacao ? c.homologacao : c.producao;
            nfe.Ide.indFinal = TpcnConsumidorFinal::cfNao;
            EXPECT_EQ(e.ForcarTagRejeicao938(), esperado);
            // Holds for every option, even fgtSempre, because the buyer is not a final consumer at
            // this point.
            EXPECT_FALSE(e.ForcarTagRejeicao906());
            nfe.Ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
            EXPECT_EQ(e.ForcarTagRejeicao906(), esperado);
        }
    }
}

// Specific products ----------------------------------------------------------------------------

class NFeWProdutos : public NFeWItens {};

TEST_F(NFeWProdutos, Vehicle) {
    PreencherVeiculo(prod.veicProd);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:veicProd"),
              (Nomes{"tpOp",   "chassi",  "cCor",   "xCor",     "pot",  "cilin",        "pesoL",  "pesoB",
                     "nSerie", "tpComb",  "nMotor", "CMT",      "dist", "anoMod",       "anoFab", "tpPint",
                     "tpVeic", "espVeic", "VIN",    "condVeic", "cMod", "cCorDENATRAN", "lota",   "tpRest"}));
    EXPECT_EQ(x->Texto("//n:veicProd/n:tpOp"), "1");
    EXPECT_EQ(x->Texto("//n:veicProd/n:tpVeic"), "6");

    // Layout 1.10 uses CM3 and CMKG in the places of cilin and CMT, and ends at cMod, without
    // cCorDENATRAN, lota and tpRest.
    nfe.infNFe.SetVersao(1.1);
    Gerar();
    EXPECT_EQ(x->Filhos("//n:prod/n:veicProd"),
              (Nomes{"tpOp",   "chassi", "cCor",   "xCor",    "pot",  "CM3",      "pesoL",
                     "pesoB",  "nSerie", "tpComb", "nMotor",  "CMKG", "dist",     "anoMod",
                     "anoFab", "tpPint", "tpVeic", "espVeic", "VIN",  "condVeic", "cMod"}));

    // The chassis decides whether the group exists. Blanks count as empty, so the whole group goes
    // although the other vehicle fields are still filled.
    prod.veicProd.chassi = "   ";
    Gerar();
    EXPECT_EQ(x->Conta("//n:veicProd"), 0);
}

TEST_F(NFeWProdutos, Medicines) {
    TmedCollectionItem& m = prod.med.New();
    m.cProdANVISA = "1234567890123";
    m.vPMC = C(12.5);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:med"), (Nomes{"cProdANVISA", "vPMC"}));

    // The reference m is used again further down, after this second New(), so the list must not
    // move its earlier entries when it grows.
    TmedCollectionItem& m2 = prod.med.New();
    m2.cProdANVISA = "ISENTO";
    m2.xMotivoIsencao = "USO HOSPITALAR";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta("//n:med"), 2);
    // vPMC was never set on this entry and is written all the same, while xMotivoIsencao appears
    // only where it has text.
    EXPECT_EQ(x->Filhos("//n:med[2]"), (Nomes{"cProdANVISA", "xMotivoIsencao", "vPMC"}));
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(alertas[0].find(std::string(kAvisoLimite) + "1."), std::string::npos) << alertas[0];

    nfe.infNFe.SetVersao(3.1);  // lot fields before 4.00, up to 500
    m.nLote = "L1";
    m.qLote = C(3);
    m.dFab = makeTimestamp(2024, 1, 1);
    m.dVal = makeTimestamp(2026, 1, 1);
    m2.nLote = "L2";
    m2.dFab = m2.dVal = makeTimestamp(2024, 1, 1);
    m2.qLote = C(1);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    // The ANVISA code is still in the model but has no place in this layout. Two entries now pass
    // without an alert, unlike in the run above.
    EXPECT_EQ(x->Filhos("//n:med[1]"), (Nomes{"nLote", "qLote", "dFab", "dVal", "vPMC"}));
}

// Accepted are the word ISENTO and codes of 13 or 7 digits; six digits or other letters are
// refused.
TEST_F(NFeWProdutos, AnvisaCode) {
    struct Caso {
        const char* codigo;
        bool valido;
    } casos[] = {{"ISENTO", true}, {"1234567890123", true}, {"1234567", true}, {"123456", false}, {"ABCDEF", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Without this the second case would have two entries and get the alert for more than one
        // medicine on top of the one being tested.
        prod.med.Clear();
        prod.med.New().cProdANVISA = c.codigo;
        EXPECT_EQ(Gerar(), c.valido) << TodosAlertas();
        EXPECT_EQ(Alertas("ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."), c.valido ? 0 : 1)
            << TodosAlertas();
    }
}

TEST_F(NFeWProdutos, Arms) {
    TarmaCollectionItem& a = prod.arma.New();
    a.tpArma = TpcnTipoArma::taUsoRestrito;
    a.nSerie = "SN1";
    a.nCano = "C1";
    a.descr = "PISTOLA CALIBRE 380";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:arma"), (Nomes{"tpArma", "nSerie", "nCano", "descr"}));
    EXPECT_EQ(x->Texto("//n:arma/n:tpArma"), "1");
}

TEST_F(NFeWProdutos, FuelGroups) {
    TComb& comb = prod.comb;
    // A zero product code leaves out the whole group, even with a description present.
    comb.cProdANP = 0;
    comb.descANP = "GASOLINA";
    Gerar();
    EXPECT_EQ(x->Conta("//n:comb"), 0);

    comb.cProdANP = 320102001;
    comb.descANP = "GASOLINA C COMUM";
    comb.UFcons = "SP";
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:comb"), (Nomes{"cProdANP", "descANP", "UFCons"}));

    // Each of these optional parts was absent from the minimal group above and appears once it has
    // values. UFCons, set earlier, must still land between qTemp and CIDE.
    comb.CODIF = "123456";
    comb.qTemp = C(10.5);
    comb.CIDE.qBCProd = C(100);
    comb.CIDE.vAliqProd = C(0.1);
    comb.CIDE.vCIDE = C(10);
    comb.encerrante.nBico = 1;
    comb.encerrante.nTanque = 2;
    comb.encerrante.vEncIni = C(1000);
    comb.encerrante.vEncFin = C(1100);
    comb.pBio = C(12);
    TorigCombCollectionItem& o = comb.origComb.New();
    o.indImport = TindImport::iiImportado;
    o.cUFOrig = 35;
    o.pOrig = C(100);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:comb"),
              (Nomes{"cProdANP", "descANP", "CODIF", "qTemp", "UFCons", "CIDE", "encerrante", "pBio", "origComb"}));
    EXPECT_EQ(x->Filhos("//n:comb/n:encerrante"), (Nomes{"nBico", "nTanque", "vEncIni", "vEncFin"}));
    EXPECT_EQ(x->Texto("//n:comb/n:qTemp"), "10.5000");
    EXPECT_EQ(x->Texto("//n:comb/n:origComb/n:indImport"), "1");
    EXPECT_EQ(x->Texto("//n:comb/n:CIDE/n:vAliqProd"), "0.1000");

    comb.UFcons = "XX";
    EXPECT_FALSE(Gerar());
    // The alert spells the field UFcons, while the XML element is UFCons; the text has to match in
    // case.
    EXPECT_EQ(Alertas("ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."), 1) << TodosAlertas();
}

TEST_F(NFeWProdutos, LiquefiedGasPercentages) {
    TComb& comb = prod.comb;
    comb.cProdANP = 210203001;
    comb.descANP = "GLP";
    comb.UFcons = "SP";
    comb.pGLP = C(100);
    // The zero share is set on purpose: in a gas product it must be written as 0.0000 and not
    // skipped.
    comb.pGNn = C(0);
    comb.pGNi = C(12.5);
    comb.vPart = C(3.2);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos("//n:prod/n:comb"), (Nomes{"cProdANP", "descANP", "pGLP", "pGNn", "pGNi", "vPart", "UFCons"}));
    // The expected decimals differ by field here: two for pGLP, four for pGNn and pGNi.
    EXPECT_EQ(x->Texto("//n:comb/n:pGLP"), "100.00");
    EXPECT_EQ(x->Texto("//n:comb/n:pGNn"), "0.0000");
    EXPECT_EQ(x->Texto("//n:comb/n:pGNi"), "12.5000");
}

TEST_F(NFeWProdutos, OldFuelTaxGroupsBeforeLayout2) {
    nfe.infNFe.SetVersao(1.1);
    TComb& comb = prod.comb;
    comb.cProdANP = 320102001;
    comb.pMixGN = C(2);
    comb.UFcons = "SP";
    comb.CIDE.vCIDE = C(1);
    // A value in this group is enough to select the old structure, in which ICMSComb follows CIDE
    // and the fuel group has no UFCons of its own, although comb.UFcons is set.
    comb.ICMS.vBCICMS = C(100);
    Gerar();
    EXPECT_EQ(x->Filhos("//n:prod/n:comb"), (Nomes{"cProdANP", "pMixGN", "CIDE", "ICMSComb"}));

    // One field in each group is enough to bring it in; ICMSCons then also writes its two amounts,
    // which were not set.
    comb.ICMSInter.vICMSSTDest = C(1);
    comb.ICMSCons.UFcons = "RJ";
    Gerar();
    EXPECT_EQ(x->Filhos("//n:prod/n:comb"), (Nomes{"cProdANP", "pMixGN", "CIDE", "ICMSComb", "ICMSInter", "ICMSCons"}));
    EXPECT_EQ(x->Filhos("//n:comb/n:ICMSCons"), (Nomes{"vBCICMSSTCons", "vICMSSTCons", "UFCons"}));

    // ICMSCons keeps its state RJ from the step above. With the other two groups reset, that alone
    // does not bring the old structure back, and UFCons returns ahead of CIDE.
    comb.ICMS = {};
    comb.ICMSInter = {};
    Gerar();  // nothing in the old groups: the current tail
    EXPECT_EQ(x->Filhos("//n:prod/n:comb"), (Nomes{"cProdANP", "pMixGN", "UFCons", "CIDE"}));
}

// Having two specific groups is reported but not resolved: the writer drops neither of them.
TEST_F(NFeWProdutos, MoreThanOneSpecificGroupGivesAnAlertAndAllAreWritten) {
    PreencherVeiculo(prod.veicProd);
    prod.comb.cProdANP = 320102001;
    prod.comb.descANP = "GASOLINA";
    prod.comb.UFcons = "SP";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta("//n:prod/n:veicProd"), 1);
    EXPECT_EQ(x->Conta("//n:prod/n:comb"), 1);
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(alertas[0].find("ID:I01/prod"), std::string::npos) << alertas[0];

    // Takes the vehicle out and puts a RECOPI number in, so the fuel is again one of two groups.
    // The single alert shows that the RECOPI number counts as a specific group as well.
    prod.veicProd.chassi.clear();
    prod.nRECOPI = RecopiValido();
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(alertas.size(), 1u) << TodosAlertas();
}

}  // namespace
