// NF-e writer, item taxes other than ICMS: IPI, II, PIS and COFINS with their ST groups, ISSQN,
// the destination-state ICMS, the returned tax and the item observations.
#include <gtest/gtest.h>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using Nomes = std::vector<std::string>;

namespace {

// The helpers live in an unnamed namespace, so another test file can define functions of the same
// names without a clash at link time.
Currency C(double v) { return Currency::fromDouble(v); }

// Parent of the tax groups of an item. Asking for its children checks both which groups exist and
// their order.
const std::string kImposto = "/n:NFe/n:infNFe/n:det/n:imposto";

// Constructed on first use and shared by the tests of this file, which validate many documents,
// several of them inside loops.
const TValidadorXSD& Esquema() {
    static const TValidadorXSD esquema("nfe_v4.00.xsd");
    return esquema;
}

// Base for all the tests below: a signed document, a short way to the taxes of the first item, and
// one call that generates and validates.
class NFeWImpostos : public EscritorNFe {
protected:
    // Signs at construction, so a test can validate without preparing anything. The model defaults
    // to 55, which also makes the fixture default-constructible, as TEST_F requires.
    explicit NFeWImpostos(int modelo = 55) : EscritorNFe(modelo) { Assinar(nfe); }
    // Refers to the taxes inside the document. It is initialized after the base class and before
    // the constructor body, so derived fixtures can use it from the start.
    TImposto& imposto = nfe.Det[0].Imposto;
    // Gerar, then no alert and a valid document.
    void GerarValido() {
        // Expectations rather than assertions, so a failure here still lets the schema report its
        // own errors. A failure points at this helper and not at the caller, which is why the
        // loops that use it add a SCOPED_TRACE.
        EXPECT_TRUE(Gerar()) << TodosAlertas();
        EXPECT_EQ(Esquema().Erros(xml), "");
    }
};

class NFeWImpostosNFCe : public NFeWImpostos {
protected:
    // Repeats the set-up with model 65, for the rules where an NFC-e differs from an NF-e.
    NFeWImpostosNFCe() : NFeWImpostos(65) {}
};

// IPI -----------------------------------------------------------------------------------------

TEST_F(NFeWImpostos, IpiRateAndUnitForms) {
    TIPI& ipi = imposto.IPI;
    ipi.CST = TpcnCstIpi::ipi50;
    ipi.vBC = C(100);
    ipi.pIPI = C(5);
    ipi.vIPI = C(5);
    // The rate form: a base of 100 at 5 percent gives the 5.00 in vIPI.
    GerarValido();
    EXPECT_EQ(x->Filhos(kImposto), (Nomes{"vTotTrib", "ICMS", "IPI", "PIS", "COFINS"}));
    // cEnq appears although this test never sets it, because the writer fills in a default.
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI"), (Nomes{"cEnq", "IPITrib"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI/n:IPITrib"), (Nomes{"CST", "vBC", "pIPI", "vIPI"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:IPI/n:IPITrib/n:pIPI"), "5.0000");

    // Clearing base and rate is what allows the per-unit form. vIPI needs no change, since 10
    // units at 0.50 give 5.00 again.
    ipi.vBC = ipi.pIPI = C(0);
    ipi.qUnid = C(10);
    ipi.vUnid = C(0.5);
    ipi.CNPJProd = kCNPJDestinatario;
    ipi.cSelo = "SELO1";
    ipi.qSelo = 3;
    GerarValido();
    // The producer and seal fields come before cEnq and appear once they are filled; the first
    // document had none of them.
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI"), (Nomes{"CNPJProd", "cSelo", "qSelo", "cEnq", "IPITrib"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI/n:IPITrib"), (Nomes{"CST", "qUnid", "vUnid", "vIPI"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:IPI/n:IPITrib/n:vUnid"), "0.5000");

    // Both forms: one alert, the per-unit form only.
    ipi.vBC = C(100);
    ipi.pIPI = C(5);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com "
                      "as TAG <qUnid> e <vUnid>"),
              1)
        << TodosAlertas();
    // Filling both forms does not write both: base and rate are left out and the quantities win.
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI/n:IPITrib"), (Nomes{"CST", "qUnid", "vUnid", "vIPI"}));
}

TEST_F(NFeWImpostos, IpiLegalCodeDefaultsTo999AndTheDocumentKeepsIt) {
    imposto.IPI.CST = TpcnCstIpi::ipi99;
    GerarValido();
    EXPECT_EQ(x->Texto(kImposto + "/n:IPI/n:cEnq"), "999");
    // Generating changes the model: the default is stored back into the item, so a later Gerar
    // finds a legal code already there.
    EXPECT_EQ(imposto.IPI.cEnq, "999");
    imposto.IPI.cEnq = "301";
    GerarValido();
    EXPECT_EQ(x->Texto(kImposto + "/n:IPI/n:cEnq"), "301");
}

TEST_F(NFeWImpostos, IpiUntaxedSituationsAndTheEmptyTaxedOne) {
    imposto.IPI.CST = TpcnCstIpi::ipi52;  // untaxed: written, the option is on
    GerarValido();
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI"), (Nomes{"cEnq", "IPINT"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:IPI/n:IPINT/n:CST"), "52");

    // Replacing the whole object also removes the legal code that the previous Gerar stored. A
    // group with codes but no values can still be written, as the 3.10 check at the end shows, so
    // clearing only the CST would not test the empty case.
    imposto.IPI = TIPI{};  // CST 00, no legal code, every value zero: no group
    GerarValido();
    EXPECT_EQ(x->Conta(kImposto + "/n:IPI"), 0);

    imposto.IPI.clEnq = "ABCDE";  // class of framing only before 4.00
    imposto.IPI.cEnq = "999";
    GerarValido();
    EXPECT_EQ(x->Conta(kImposto + "/n:IPI/n:clEnq"), 0);
    nfe.infNFe.SetVersao(3.1);
    // Plain Gerar, because the schema at hand describes 4.00 and would refuse a 3.10 document.
    Gerar();
    EXPECT_EQ(x->Filhos(kImposto + "/n:IPI"), (Nomes{"clEnq", "cEnq", "IPITrib"}));
}

TEST_F(NFeWImpostosNFCe, NoIpiInAnNfce) {
    // A taxed situation with a value, so the group is missing because of the model and not because
    // it is empty. Leaving it out raises no alert.
    imposto.IPI.CST = TpcnCstIpi::ipi50;
    imposto.IPI.vIPI = C(1);
    GerarValido();
    EXPECT_EQ(x->Conta(kImposto + "/n:IPI"), 0);
}

// II ------------------------------------------------------------------------------------------

TEST_F(NFeWImpostos, ImportTaxForAnImportCfopOrAnyValue) {
    // The starting item has neither an import CFOP nor import values, so the group must be absent.
    GerarValido();
    EXPECT_EQ(x->Conta(kImposto + "/n:II"), 0);

    nfe.Det[0].Prod.CFOP = "3102";
    GerarValido();
    // The CFOP alone is enough: the four fields are written although all of them are zero.
    EXPECT_EQ(x->Filhos(kImposto + "/n:II"), (Nomes{"vBC", "vDespAdu", "vII", "vIOF"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:II/n:vIOF"), "0.00");

    nfe.Det[0].Prod.CFOP = "5102";
    // The opposite case: a domestic CFOP with a single value filled also brings the group.
    imposto.II.vIOF = C(2.5);
    GerarValido();
    EXPECT_EQ(x->Texto(kImposto + "/n:II/n:vIOF"), "2.50");
    imposto.II.vII = C(1);
    imposto.II.vIOF = C(-2.5);  // beside a positive value: a negative one alone writes no group
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:P04/vIOF(Valor do Imposto sobre operações Financeiras) - Valor negativo não permitido"), 1)
        << TodosAlertas();
}

// PIS and COFINS ------------------------------------------------------------------------------

struct CasoContribuicao {
    // The table holds the PIS code only; the COFINS code is derived from its text, since both
    // taxes use the same numbers.
    TpcnCstPis cst;
    bool aliquota, quantidade;  // which values are filled
    // Ending of the group name, put after the tax name: "Aliq" becomes PISAliq and COFINSAliq.
    const char* grupo;
    // "p" and "v" stand for the names that contain the tax, so "p" is expected as pPIS in one pass
    // and pCOFINS in the other. Other names are compared as they are.
    Nomes campos;
};

TEST_F(NFeWImpostos, PisAndCofinsGroupByTaxSituation) {
    using enum TpcnCstPis;
    // For codes 01 to 04 and 09 the situation fixes the fields whatever is filled: pis02 without
    // values still writes base and rate. In the "Outr" group the values choose: pis99 with a
    // quantity takes the quantity form, and pis49 with nothing filled falls back to the rate form.
    const CasoContribuicao casos[] = {
        {pis01, true, false, "Aliq", {"CST", "vBC", "p", "v"}},
        {pis02, false, false, "Aliq", {"CST", "vBC", "p", "v"}},
        {pis03, false, true, "Qtde", {"CST", "qBCProd", "vAliqProd", "v"}},
        {pis04, true, false, "NT", {"CST"}},
        {pis09, false, false, "NT", {"CST"}},
        {pis49, false, false, "Outr", {"CST", "vBC", "p", "v"}},
        {pis70, true, false, "Outr", {"CST", "vBC", "p", "v"}},
        {pis99, false, true, "Outr", {"CST", "qBCProd", "vAliqProd", "v"}},
    };
    for (const auto& c : casos) {
        for (const std::string contribuicao : {"PIS", "COFINS"}) {
            const std::string cst = CstPisToStr(c.cst);
            SCOPED_TRACE(contribuicao + " " + cst);
            bool ok = false;
            // Both objects start afresh in each pass. Values left from a rate case would otherwise
            // meet the quantities of pis99 and raise the alert for two bases.
            imposto.PIS = TPIS{};
            imposto.COFINS = TCOFINS{};
            imposto.PIS.CST = c.cst;
            imposto.COFINS.CST = StrToCstCofins(ok, cst);
            // Asserted, since an unknown code would make the group comparison below meaningless.
            ASSERT_TRUE(ok);
            if (c.aliquota) {
                imposto.PIS.vBC = imposto.COFINS.vBC = C(100);
                // The two rates differ, and on a base of 100 each value equals its rate: 1.65 and
                // 7.60.
                imposto.PIS.pPIS = C(1.65), imposto.COFINS.pCOFINS = C(7.6);
                imposto.PIS.vPIS = C(1.65), imposto.COFINS.vCOFINS = C(7.6);
            }
            if (c.quantidade) {
                imposto.PIS.qBCProd = imposto.COFINS.qBCProd = C(10);
                imposto.PIS.vAliqProd = imposto.COFINS.vAliqProd = C(0.1234);
                // 10 units at 0.1234 give 1.234, which is 1.23 with two decimals.
                imposto.PIS.vPIS = imposto.COFINS.vCOFINS = C(1.23);
            }
            GerarValido();
            const std::string caminho = kImposto + "/n:" + contribuicao;
            EXPECT_EQ(x->Filhos(caminho), Nomes{contribuicao + c.grupo});
            // A copy, because the row is needed again with its placeholders intact when the inner
            // loop reaches COFINS.
            Nomes campos = c.campos;
            for (auto& nome : campos)
                if (nome == "p" || nome == "v") nome += contribuicao;
            EXPECT_EQ(x->Filhos(caminho + "/*"), campos);
            EXPECT_EQ(x->Texto(caminho + "/*/n:CST"), cst);
            if (c.quantidade) { EXPECT_EQ(x->Texto(caminho + "/*/n:vAliqProd"), "0.1234"); }
        }
    }
}

TEST_F(NFeWImpostos, OtherOperationsWithBothBasesGiveOneAlertAndTheQuantityForm) {
    TPIS& pis = imposto.PIS;
    pis.CST = TpcnCstPis::pis99;
    // All five values are filled, so neither form can be ruled out by a zero; both taxes have to
    // settle the conflict the same way.
    pis.vBC = C(100), pis.pPIS = C(1), pis.qBCProd = C(10), pis.vAliqProd = C(1), pis.vPIS = C(1);
    TCOFINS& cofins = imposto.COFINS;
    cofins.CST = TpcnCstCofins::cof99;
    cofins.vBC = C(100), cofins.pCOFINS = C(1), cofins.qBCProd = C(10), cofins.vAliqProd = C(1), cofins.vCOFINS = C(1);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas em "
                      "conjunto com as TAG <qBCProd> e <vAliqProd>"),
              1)
        << TodosAlertas();
    EXPECT_EQ(Alertas("ID:S05/COFINSOutr(Grupo PIS outras operações) - As TAG <vBC> e <pCOFINS>"), 1) << TodosAlertas();
    // As with the IPI, the rate fields are dropped and the quantity form is kept despite the
    // alert.
    EXPECT_EQ(x->Filhos(kImposto + "/n:PIS/n:PISOutr"), (Nomes{"CST", "qBCProd", "vAliqProd", "vPIS"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:COFINS/n:COFINSOutr"), (Nomes{"CST", "qBCProd", "vAliqProd", "vCOFINS"}));
}

TEST_F(NFeWImpostosNFCe, NfceLeavesOutAnEmptyTaxedPisButNotTheOtherSituations) {
    GerarValido();  // CST 01, every value zero
    EXPECT_EQ(x->Conta(kImposto + "/n:PIS | " + kImposto + "/n:COFINS"), 0);
    imposto.PIS.CST = TpcnCstPis::pis49;
    imposto.COFINS.CST = TpcnCstCofins::cof07;
    GerarValido();
    // A group of zeros is still written for code 49, so the NFC-e omission above depends on the
    // situation and not just on the values being zero.
    EXPECT_EQ(x->Filhos(kImposto + "/n:PIS/n:PISOutr"), (Nomes{"CST", "vBC", "pPIS", "vPIS"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:COFINS/n:COFINSNT"), (Nomes{"CST"}));
    imposto.PIS.CST = TpcnCstPis::pis01;
    // One cent is enough to bring back the group that was left out above for the same code.
    imposto.PIS.vPIS = C(0.01);
    GerarValido();
    EXPECT_EQ(x->Filhos(kImposto + "/n:PIS"), (Nomes{"PISAliq"}));
}

TEST_F(NFeWImpostos, SubstitutionGroupsByRateAndByQuantity) {
    GerarValido();
    EXPECT_EQ(x->Conta(kImposto + "/n:PISST | " + kImposto + "/n:COFINSST"), 0);

    TPISST& pisst = imposto.PISST;
    // PISST uses the rate form and COFINSST below the quantity form, so one document covers both:
    // 100 at 1.65 percent gives 1.65, and 10 at 0.50 gives 5.00.
    pisst.vBc = C(100), pisst.pPis = C(1.65), pisst.vPIS = C(1.65);
    pisst.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
    TCOFINSST& cofinsst = imposto.COFINSST;
    cofinsst.qBCProd = C(10), cofinsst.vAliqProd = C(0.5), cofinsst.vCOFINS = C(5);
    GerarValido();
    EXPECT_EQ(x->Filhos(kImposto + "/n:PISST"), (Nomes{"vBC", "pPIS", "vPIS", "indSomaPISST"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:PISST/n:indSomaPISST"), "1");
    EXPECT_EQ(x->Filhos(kImposto + "/n:COFINSST"), (Nomes{"qBCProd", "vAliqProd", "vCOFINS"}));
    // Each substitution group comes directly after its own tax, not after all the taxes.
    EXPECT_EQ(x->Filhos(kImposto), (Nomes{"vTotTrib", "ICMS", "PIS", "PISST", "COFINS", "COFINSST"}));

    nfe.infNFe.SetVersao(3.1);  // the sum flag only from 4.00
    Gerar();
    EXPECT_EQ(x->Filhos(kImposto + "/n:PISST"), (Nomes{"vBC", "pPIS", "vPIS"}));
    // Back to 4.00, because the schema checks further down need it and the sum flag is expected
    // again.
    nfe.infNFe.SetVersao(4.0);

    // Both bases: one alert and two groups, the rate group first.
    pisst.qBCProd = C(10), pisst.vAliqProd = C(0.1);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:R01/PISST(Grupo PIS outras operações) - As TAG <vBC> e <pPIS>"), 1) << TodosAlertas();
    // Asserted before the two groups are read by position. XPath counts from 1, so [1] is the rate
    // group.
    ASSERT_EQ(x->Conta(kImposto + "/n:PISST"), 2);
    EXPECT_EQ(x->Filhos(kImposto + "/n:PISST[1]"), (Nomes{"vBC", "pPIS", "vPIS", "indSomaPISST"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:PISST[2]"), (Nomes{"qBCProd", "vAliqProd", "vPIS", "indSomaPISST"}));
    EXPECT_NE(Esquema().Erros(xml), "");  // the alert was due: the schema takes one PISST

    // The PISST base of the schema refuses zero (COFINSST's takes it).
    pisst.qBCProd = pisst.vAliqProd = pisst.vBc = C(0);
    // Assigns through the reference, so the quantities in the document itself are cleared.
    cofinsst = TCOFINSST{};
    // Only a rate and no base, the same gap as in PISST, where pPis and vPIS are still filled. The
    // single alert expected below shows that COFINSST raises none.
    cofinsst.pCOFINS = C(7.6);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:R02/vBC(Valor da BC do ICMS) - Nenhum valor informado"), 1) << TodosAlertas();
    EXPECT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");
}

// ISSQN ---------------------------------------------------------------------------------------

class NFeWISSQN : public NFeWImpostos {
protected:
    // Fills the fields that make a valid ISSQN in layout 4.00, with a base of 100 at 5 percent
    // giving 5. Tests start from here and change one thing at a time.
    NFeWISSQN() {
        iss.vBC = C(100);
        iss.vAliq = C(5);
        iss.vISSQN = C(5);
        iss.cMunFG = 3550308;
        iss.cListServ = "14.01";
        iss.indISS = TpcnindISS::iiExigivel;
        iss.indIncentivo = TpcnindIncentivo::iiNao;
        nfe.Det[0].Prod.CFOP = "5933";
    }
    // Declared after the constructor but bound before its body runs, so the assignments above can
    // already use it.
    TISSQN& iss = imposto.ISSQN;
};

TEST_F(NFeWISSQN, ServiceItemHasIssqnInsteadOfIcmsAndItsFieldsByLayout) {
    GerarValido();
    EXPECT_EQ(x->Filhos(kImposto), (Nomes{"vTotTrib", "ISSQN", "PIS", "COFINS"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:ISSQN"),
              (Nomes{"vBC", "vAliq", "vISSQN", "cMunFG", "cListServ", "indISS", "indIncentivo"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:ISSQN/n:cListServ"), "14.01");
    EXPECT_EQ(x->Texto(kImposto + "/n:ISSQN/n:vAliq"), "5.0000");
    EXPECT_EQ(x->Texto(kImposto + "/n:ISSQN/n:indIncentivo"), "2");

    // Optional amounts: they were absent while zero and appear now that each one holds a value.
    iss.vDeducao = iss.vOutro = iss.vDescIncond = iss.vDescCond = iss.vISSRet = C(1);
    iss.cServico = "1401";
    iss.cMun = 3550308;
    iss.cPais = 1058;
    iss.nProcesso = "PROC-1";
    imposto.IPI.CST = TpcnCstIpi::ipi53;
    GerarValido();
    // The IPI goes before the ISSQN, although it comes after the ICMS in an item of goods. A fixed
    // order of calls in the writer cannot simply swap one group for the other.
    EXPECT_EQ(x->Filhos(kImposto), (Nomes{"vTotTrib", "IPI", "ISSQN", "PIS", "COFINS"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:ISSQN"),
              (Nomes{"vBC", "vAliq", "vISSQN", "cMunFG", "cListServ", "vDeducao", "vOutro", "vDescIncond", "vDescCond",
                     "vISSRet", "indISS", "cServico", "cMun", "cPais", "nProcesso", "indIncentivo"}));

    iss.cSitTrib = TpcnISSQNcSitTrib::ISSQNcSitTribNORMAL;
    iss.cListServ = "1401";  // the code of those layouts
    nfe.infNFe.SetVersao(2.0);
    Gerar();
    // The IPI situation is still set, but beside an ISSQN it is not written in this layout.
    EXPECT_EQ(x->Filhos(kImposto), (Nomes{"vTotTrib", "ISSQN", "PIS", "COFINS"}));
    EXPECT_EQ(x->Filhos(kImposto + "/n:ISSQN"), (Nomes{"vBC", "vAliq", "vISSQN", "cMunFG", "cListServ", "cSitTrib"}));
    EXPECT_EQ(x->Texto(kImposto + "/n:ISSQN/n:vAliq"), "5.00");
    nfe.infNFe.SetVersao(3.0);
    Gerar();
    // cSitTrib is still filled and now left out, and the fields of layout 4.00 are absent as well,
    // so 3.00 keeps just the five common ones.
    EXPECT_EQ(x->Filhos(kImposto + "/n:ISSQN"), (Nomes{"vBC", "vAliq", "vISSQN", "cMunFG", "cListServ"}));
}

TEST_F(NFeWISSQN, CodesTheSchemaRefusesGiveAlerts) {
    struct Caso {
        const char* nome;
        void (*mudar)(TISSQN&);
        const char* alerta;
        // False where the writer is stricter than the schema. The municipality case differs from
        // the valid code in its last digit alone, which the schema accepts and the writer reports.
        bool esquemaRecusa = true;
    } casos[] = {
        {"municipality", [](TISSQN& i) { i.cMunFG = 3550309; },
         "ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido", false},
        {"code without the dot", [](TISSQN& i) { i.cListServ = "1401"; }, "Tamanho menor que o mínimo permitido"},
        {"code with letters", [](TISSQN& i) { i.cListServ = "AB.01"; },
         "ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido"},
        {"short service municipality", [](TISSQN& i) { i.cMun = 355030; },
         "ID:U15/cMun(Código do Município) - Conteúdo inválido"},
        {"deduction written as zero", [](TISSQN& i) { i.vDeducao = Currency::fromRaw(10); }, "ID:U07/vDeducao"},
        {"negative value", [](TISSQN& i) { i.vISSQN = C(-5); }, "Valor negativo não permitido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Saved and put back around each case, so that every one starts from the valid values of
        // the fixture. The loop uses no assertion that could leave before the restore.
        TISSQN guardado = iss;
        c.mudar(iss);
        EXPECT_FALSE(Gerar());
        EXPECT_GE(Alertas(c.alerta), 1) << TodosAlertas();
        // Ties each alert to the schema: apart from the marked case, what the writer reports must
        // be refused there too. The tiny deduction is an example, being not zero, hence written,
        // but zero at two decimals.
        EXPECT_EQ(Esquema().Erros(xml).empty(), !c.esquemaRecusa);
        iss = guardado;
    }
}

TEST_F(NFeWImpostos, ServiceItemWithoutIssqnValuesGivesAnAlert) {
    // The situation code alone marks the item as a service, with no amount behind it.
    imposto.ISSQN.cSitTrib = TpcnISSQNcSitTrib::ISSQNcSitTribISENTA;
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:U01/ISSQN(Grupo do ISSQN) - Nenhum valor informado"), 1) << TodosAlertas();
    // Neither group is written: the ISSQN is empty, and the item does not fall back to the ICMS.
    EXPECT_EQ(x->Filhos(kImposto), (Nomes{"vTotTrib", "PIS", "COFINS"}));
    EXPECT_NE(Esquema().Erros(xml), "");
}

// ICMSUFDest, impostoDevol, obsItem ---------------------------------------------------------

TEST_F(NFeWImpostos, DestinationStateIcmsWhenThereIsAPartitionRate) {
    TICMSUFDest& d = imposto.ICMSUFDest;
    d.vBCUFDest = d.vBCFCPUFDest = C(100);
    d.pFCPUFDest = C(2);
    d.pICMSUFDest = C(18);
    d.pICMSInter = C(12);
    d.vFCPUFDest = C(2);
    // The amounts agree with the rates on a base of 100: 18 minus 12 is 6 percent, giving 6.00,
    // and the FCP at 2 percent gives 2.00.
    d.vICMSUFDest = C(6);
    GerarValido();  // no partition rate: no group
    EXPECT_EQ(x->Conta(kImposto + "/n:ICMSUFDest"), 0);

    // The partition rate is the one value that switches the group on. vICMSUFRemet is still zero
    // and is written with the others.
    d.pICMSInterPart = C(100);
    GerarValido();
    EXPECT_EQ(x->Filhos(kImposto + "/n:ICMSUFDest"),
              (Nomes{"vBCUFDest", "vBCFCPUFDest", "pFCPUFDest", "pICMSUFDest", "pICMSInter", "pICMSInterPart",
                     "vFCPUFDest", "vICMSUFDest", "vICMSUFRemet"}));
    // The interstate rate has two decimals, while the partition rate beside it has four.
    EXPECT_EQ(x->Texto(kImposto + "/n:ICMSUFDest/n:pICMSInter"), "12.00");
    EXPECT_EQ(x->Texto(kImposto + "/n:ICMSUFDest/n:pICMSInterPart"), "100.0000");
    EXPECT_EQ(x->Texto(kImposto + "/n:ICMSUFDest/n:vICMSUFRemet"), "0.00");

    d.pICMSInter = C(10);  // not an interstate rate
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:NA09/pICMSInter(Alíquota interestadual das UF envolvidas) - Conteúdo inválido"), 1)
        << TodosAlertas();

    nfe.infNFe.SetVersao(3.1);
    // Back to an accepted rate, so the refused one from the step above does not carry over into
    // the older layout.
    d.pICMSInter = C(4);
    Gerar();
    EXPECT_EQ(x->Filhos(kImposto + "/n:ICMSUFDest").front(), "vBCUFDest");
    // The FCP base still holds 100, so it is missing because of the layout and not for lack of a
    // value.
    EXPECT_EQ(x->Conta(kImposto + "/n:ICMSUFDest/n:vBCFCPUFDest"), 0);
}

TEST_F(NFeWImpostos, ReturnedTaxAfterTheTaxesWhenThereIsAPercentage) {
    TDetCollectionItem& det = nfe.Det[0];
    // The percentage brings the group. The additional text set below is there to prove the
    // position: impostoDevol must come between imposto and infAdProd.
    det.pDevol = C(50);
    det.vIPIDevol = C(2.5);
    det.infAdProd = "DEVOLUCAO PARCIAL";
    GerarValido();
    EXPECT_EQ(x->Filhos("//n:det"), (Nomes{"prod", "imposto", "impostoDevol", "infAdProd"}));
    EXPECT_EQ(x->Filhos("//n:impostoDevol"), (Nomes{"pDevol", "IPI"}));
    EXPECT_EQ(x->Texto("//n:impostoDevol/n:pDevol"), "50.00");
    EXPECT_EQ(x->Texto("//n:impostoDevol/n:IPI/n:vIPIDevol"), "2.50");

    // Above 100 percent the value is reported as invalid content; 50 passed above.
    det.pDevol = C(150);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:U51/pDevol(Percentual da Mercadoria Devolvida) - Conteúdo inválido"), 1) << TodosAlertas();
}

TEST_F(NFeWImpostos, ItemObservationsCarryTheFieldNameAsAnAttribute) {
    TDetCollectionItem& det = nfe.Det[0];
    det.obsCont.xCampo = "Pedido";
    det.obsCont.xTexto = "PED-123";
    GerarValido();
    EXPECT_EQ(x->Filhos("//n:det"), (Nomes{"prod", "imposto", "obsItem"}));
    EXPECT_EQ(x->Filhos("//n:obsItem"), (Nomes{"obsCont"}));
    EXPECT_EQ(x->Texto("//n:obsItem/n:obsCont/@xCampo"), "Pedido");
    EXPECT_EQ(x->Texto("//n:obsItem/n:obsCont/n:xTexto"), "PED-123");

    // Holds the characters that must be escaped inside an attribute. Reading back the same text
    // from the parsed document shows that they were escaped once, neither left raw nor escaped
    // twice.
    det.obsFisco.xCampo = "\"A\" <b> & c";
    det.obsFisco.xTexto = "TEXTO";
    GerarValido();
    // obsCont is still filled from the first part, so this also fixes the order of the two.
    EXPECT_EQ(x->Filhos("//n:obsItem"), (Nomes{"obsCont", "obsFisco"}));
    EXPECT_EQ(x->Texto("//n:obsItem/n:obsFisco/@xCampo"), "\"A\" <b> & c");

    // Three ways to break the field name: 21 characters, none, and a leading space. obsCont stays
    // valid throughout, so the single alert expected in each case can only come from obsFisco.
    struct Caso {
        const char* xCampo;
        const char* alerta;
    } casos[] = {
        {"123456789012345678901", "ID:VA06/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido"},
        {"", "ID:VA06/xCampo(Identificação do Campo) - Nenhum valor informado"},
        {" Pedido", "ID:VA06/xCampo(Identificação do Campo) - Conteúdo inválido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xCampo);
        det.obsFisco.xCampo = c.xCampo;
        EXPECT_FALSE(Gerar());
        EXPECT_EQ(Alertas(c.alerta), 1) << TodosAlertas();
        EXPECT_EQ(x->Texto("//n:obsItem/n:obsFisco/@xCampo"), c.xCampo);  // written as it stands
        EXPECT_NE(Esquema().Erros(xml), "");
    }
}

}  // namespace
