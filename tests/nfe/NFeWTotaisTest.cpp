// NF-e writer, groups after the items: totals by layout, billing, payment with cards, transport,
// additional information, intermediary, export, public purchase, sugar cane and the technical
// contact with its CSRT hash.
#include <gtest/gtest.h>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;
using Nomes = std::vector<std::string>;

namespace {

// Short form for amounts in the tests. Currency keeps four decimal places, so C(1.2345) is held
// exactly.
Currency C(double v) { return Currency::fromDouble(v); }

// Lies in this file's unnamed namespace, so the constant of the same name in the other test file
// does not clash with it at link time.
constexpr const char* kAvisoLimite = "Número de ocorrências maior que o máximo permitido - Máximo ";
// Prefix of the XPath queries below. Groups are addressed from the root, so an element of the same
// name elsewhere cannot satisfy a check by accident.
const std::string kInf = "/n:NFe/n:infNFe";

// The schema is loaded on the first call and kept for the rest of the run. As a function-local
// static it is also built after the file's own constants, whatever the link order.
const TValidadorXSD& Esquema() {
    static const TValidadorXSD esquema("nfe_v4.00.xsd");
    return esquema;
}

class NFeWFinal : public EscritorNFe {
protected:
    // The base class is constructed before this body runs, so the document exists when it is
    // signed. The 4.00 schema requires the signature, and without it no test could expect an empty
    // error list.
    explicit NFeWFinal(int modelo = 55) : EscritorNFe(modelo) { Assinar(nfe); }
    // Two independent checks: the writer gave no alert and the schema accepts the result. Use it
    // for layout 4.00, the one the schema describes; steps with an older version call Gerar alone.
    void GerarValido() {
        EXPECT_TRUE(Gerar()) << TodosAlertas();
        EXPECT_EQ(Esquema().Erros(xml), "");
    }
};

// Totals --------------------------------------------------------------------------------------

TEST_F(NFeWFinal, IcmsTotalsByLayout) {
    // Reference into the document: values set through t are seen by the next Gerar call.
    TICMSTot& t = nfe.Total.ICMSTot;
    // These 19 totals are written even when zero. The ones added in the next step appear once they
    // have a value.
    const Nomes sempre400 = {"vBC",       "vICMS", "vICMSDeson", "vFCP",   "vBCST", "vST", "vFCPST",
                             "vFCPSTRet", "vProd", "vFrete",     "vSeg",   "vDesc", "vII", "vIPI",
                             "vIPIDevol", "vPIS",  "vCOFINS",    "vOutro", "vNF"};
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:total"), (Nomes{"ICMSTot"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:ICMSTot"), sempre400);
    EXPECT_EQ(x->Texto(kInf + "/n:total/n:ICMSTot/n:vNF"), "10.00");

    // Three optional interstate values, whose elements come between vICMSDeson and vFCP rather
    // than at the end.
    t.vFCPUFDest = t.vICMSUFDest = t.vICMSUFRemet = C(1);
    t.qBCMono = C(1.2345), t.vICMSMono = t.qBCMonoReten = t.vICMSMonoReten = t.qBCMonoRet = t.vICMSMonoRet = C(2);
    t.vTotTrib = C(3);
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:ICMSTot"),
              (Nomes{"vBC",          "vICMS",        "vICMSDeson", "vFCPUFDest",   "vICMSUFDest",
                     "vICMSUFRemet", "vFCP",         "vBCST",      "vST",          "vFCPST",
                     "vFCPSTRet",    "qBCMono",      "vICMSMono",  "qBCMonoReten", "vICMSMonoReten",
                     "qBCMonoRet",   "vICMSMonoRet", "vProd",      "vFrete",       "vSeg",
                     "vDesc",        "vII",          "vIPI",       "vIPIDevol",    "vPIS",
                     "vCOFINS",      "vOutro",       "vNF",        "vTotTrib"}));
    EXPECT_EQ(x->Texto(kInf + "/n:total/n:ICMSTot/n:qBCMono"), "1.23");  // two places like the values

    // 3.10 keeps the interstate values but drops the vFCP group, vIPIDevol and the single-phase
    // fields, although all the optional values set above are still in the document. 3.00 then
    // loses vICMSDeson and the interstate values too.
    nfe.infNFe.SetVersao(3.1);
    Gerar();
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:ICMSTot"),
              (Nomes{"vBC", "vICMS", "vICMSDeson", "vFCPUFDest", "vICMSUFDest", "vICMSUFRemet", "vBCST", "vST", "vProd",
                     "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS", "vCOFINS", "vOutro", "vNF", "vTotTrib"}));
    nfe.infNFe.SetVersao(3.0);
    Gerar();
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:ICMSTot"),
              (Nomes{"vBC", "vICMS", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
                     "vCOFINS", "vOutro", "vNF", "vTotTrib"}));

    // Back to the layout of the schema before the negative value is tried. Alert and schema must
    // agree on the refusal.
    nfe.infNFe.SetVersao(4.0);
    t.vDesc = C(-1);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:W10/vDesc(Valor do desconto) - Valor negativo não permitido [-1]"), 1) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");
}

// Starts with one value and the date, then fills the rest, so the two lists show which elements
// depend on having a value. Withholdings are tried last, on a document that is valid again.
TEST_F(NFeWFinal, ServiceTotalsAndWithholdingsOnlyWithValues) {
    TISSQNtot& s = nfe.Total.ISSQNtot;
    s.vPIS = C(1.5);
    s.dCompet = makeTimestamp(2024, 3, 15);
    // Without this line cRegTrib would be written as well, and the short list below would fail.
    s.cRegTrib = TpcnRegTribISSQN::RTISSNenhum;  // the model starts at the first regime
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:total"), (Nomes{"ICMSTot", "ISSQNtot"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:ISSQNtot"), (Nomes{"vPIS", "dCompet"}));
    EXPECT_EQ(x->Texto(kInf + "/n:total/n:ISSQNtot/n:dCompet"), "2024-03-15");

    s.cRegTrib = TpcnRegTribISSQN::RTISSMEEPP;
    // Every remaining amount gets 1, enough for its element to appear; vPIS keeps its 1.50 from
    // the first step.
    s.vServ = s.vBC = s.vISS = s.vCOFINS = s.vDeducao = s.vOutro = s.vDescIncond = s.vDescCond = s.vISSRet = C(1);
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:ISSQNtot"),
              (Nomes{"vServ", "vBC", "vISS", "vPIS", "vCOFINS", "dCompet", "vDeducao", "vOutro", "vDescIncond",
                     "vDescCond", "vISSRet", "cRegTrib"}));
    EXPECT_EQ(x->Texto(kInf + "/n:total/n:ISSQNtot/n:cRegTrib"), "6");

    s.dCompet = kDataVazia;  // the date is required
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:W22a/dCompet(Data da Prestação do Serviço) - Nenhum valor informado"), 1) << TodosAlertas();
    // A different fault from the empty date: there is a value here, so the alert speaks of invalid
    // content instead of nothing informed.
    s.dCompet = makeTimestamp(1999, 12, 31);  // the schema's dates are of this century
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:W22a/dCompet(Data da Prestação do Serviço) - Conteúdo inválido"), 1) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");
    // Restores a valid date, otherwise the withholding checks below would also meet the alert for
    // dCompet.
    s.dCompet = makeTimestamp(2024, 3, 15);

    TretTrib& r = nfe.Total.retTrib;
    r.vRetPIS = C(0.65);
    r.vIRRF = C(1.5);
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:total"), (Nomes{"ICMSTot", "ISSQNtot", "retTrib"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:total/n:retTrib"), (Nomes{"vRetPIS", "vIRRF"}));
    // One raw unit is 0.0001, so 20 units are 0.002. That is not zero, so the element opens, but
    // with two decimal places it reads 0.00.
    r.vBCIRRF = Currency::fromRaw(20);  // 0.002: written as zero, which the schema refuses
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:W27/vBCIRRF"), 1) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");
}

// Billing and payment -------------------------------------------------------------------------

TEST_F(NFeWFinal, BillingWithInvoiceAndInstalments) {
    // Nothing in the prepared document asks for billing, so the group must be absent altogether
    // and not empty.
    GerarValido();
    EXPECT_EQ(x->Conta(kInf + "/n:cobr"), 0);

    TCobr& c = nfe.Cobr;
    for (int i = 1; i <= 2; ++i) {
        TDupCollectionItem& d = c.Dup.New();
        d.nDup = "00" + std::to_string(i);
        // 15 times i gives 15 and 30 April, which is how the second instalment gets 2024-04-30.
        d.dVenc = makeTimestamp(2024, 4, 15 * i);
        d.vDup = C(5);
    }
    GerarValido();  // instalments only: no fat
    EXPECT_EQ(x->Filhos(kInf + "/n:cobr"), (Nomes{"dup", "dup"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:cobr/n:dup[2]"), (Nomes{"nDup", "dVenc", "vDup"}));
    EXPECT_EQ(x->Texto(kInf + "/n:cobr/n:dup[2]/n:dVenc"), "2024-04-30");

    c.Fat.nFat = "1001";  // the option writes the three values as zeros
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:cobr"), (Nomes{"fat", "dup", "dup"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:cobr/n:fat"), (Nomes{"nFat", "vOrig", "vDesc", "vLiq"}));
    // With the option off the same invoice keeps just its number, since the three amounts are
    // still zero.
    w.Opcoes.CamposFatObrigatorios = false;
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:cobr/n:fat"), (Nomes{"nFat"}));

    // Each field of a layout 3.10 instalment only with a value; vDup always.
    nfe.infNFe.SetVersao(3.1);
    // Number and date are emptied in the first instalment alone. The second stays complete, so a
    // change in dup[1] comes from these two lines.
    c.Dup[0].nDup.clear();
    c.Dup[0].dVenc = kDataVazia;
    Gerar();
    EXPECT_EQ(x->Filhos(kInf + "/n:cobr/n:dup[1]"), (Nomes{"vDup"}));

    // A zero instalment is refused by the 4.00 schema.
    nfe.infNFe.SetVersao(4.0);
    // Number and date are filled again, which leaves the zero amount as the one fault in the
    // instalment.
    c.Dup[0].nDup = "001";
    c.Dup[0].dVenc = makeTimestamp(2024, 4, 15);
    c.Dup[0].vDup = C(0);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:Y10/vDup(Valor da duplicata) - Nenhum valor informado"), 1) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");
}

// One above the limit of 120. Nothing is cut off: the alert makes Gerar return false, and the XML
// still carries all 121.
TEST_F(NFeWFinal, MoreThan120InstalmentsAreAllWrittenWithOneAlert) {
    for (int i = 0; i < 121; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = std::to_string(i + 1);
        d.dVenc = makeTimestamp(2024, 4, 1);
        d.vDup = C(1);
    }
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta(kInf + "/n:cobr/n:dup"), 121);
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(alertas[0].find(std::string("ID:Y07/dup(Numero do item) - ") + kAvisoLimite + "120"), std::string::npos);
}

TEST_F(NFeWFinal, PaymentsWithCardsInLayout4AndOlderForms) {
    TpagCollection& pag = nfe.pag;
    // The prepared document already has one payment, changed here through pag[0]. The two added
    // below bring the total to three.
    pag[0].indPag = TpcnIndicadorPagamento::ipVista;
    pag[0].vPag = C(4);
    TpagCollectionItem& cartao = pag.New();
    cartao.indPag = TpcnIndicadorPagamento::ipPrazo;
    cartao.tPag = TpcnFormaPagamento::fpCartaoCredito;
    cartao.vPag = C(6);
    // The integration type is what opens the card group. The third payment has a CNPJ and an
    // authorisation too, but no type, and gets no card.
    cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao.CNPJ = kCNPJDestinatario;
    cartao.tBand = TpcnBandeiraCartao::bcMasterCard;
    cartao.cAut = "AUT123";
    TpagCollectionItem& outro = pag.New();
    outro.tPag = TpcnFormaPagamento::fpOutro;
    outro.xPag = "PERMUTA";
    outro.vPag = C(1);
    outro.CNPJ = kCNPJDestinatario;  // no card group without an integration type
    outro.cAut = "X";
    // The payments add up to 4 + 6 + 1 = 11 for a document of 10.00, which leaves 1.00 of change.
    pag.vTroco = C(1);
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:pag"), (Nomes{"detPag", "detPag", "detPag", "vTroco"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:pag/n:detPag[1]"), (Nomes{"indPag", "tPag", "vPag"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:pag/n:detPag[2]"), (Nomes{"indPag", "tPag", "vPag", "card"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:pag/n:detPag[2]/n:card"), (Nomes{"tpIntegra", "CNPJ", "tBand", "cAut"}));
    EXPECT_EQ(x->Texto(kInf + "/n:pag/n:detPag[2]/n:card/n:tBand"), "02");
    EXPECT_EQ(x->Texto(kInf + "/n:pag/n:detPag[2]/n:card/n:tpIntegra"), "2");
    // No indPag was set for this payment, so the element is left out, and the description stands
    // between the form and the value.
    EXPECT_EQ(x->Filhos(kInf + "/n:pag/n:detPag[3]"), (Nomes{"tPag", "xPag", "vPag"}));
    EXPECT_EQ(x->Texto(kInf + "/n:pag/n:detPag[3]/n:tPag"), "99");
    EXPECT_EQ(x->Texto(kInf + "/n:pag/n:vTroco"), "1.00");

    // Before 4.00: one pag per payment, no indicator, detail or change.
    nfe.infNFe.SetVersao(3.1);
    Gerar();
    EXPECT_EQ(x->Conta(kInf + "/n:pag"), 0);  // an NF-e of 3.10 has no payment group
    // The payments are untouched; changing the model to 65 is enough to make the group appear at
    // 3.10.
    nfe.Ide.modelo = 65;
    Gerar();
    EXPECT_EQ(x->Conta(kInf + "/n:pag"), 3);
    EXPECT_EQ(x->Filhos(kInf + "/n:pag[2]"), (Nomes{"tPag", "vPag", "card"}));
    // The double slash searches at any depth, so neither element may hide inside one of the three
    // pag groups.
    EXPECT_EQ(x->Conta(kInf + "//n:detPag | " + kInf + "//n:vTroco"), 0);
}

TEST_F(NFeWFinal, PaymentProblems) {
    TpagCollection& pag = nfe.pag;
    pag[0].indPag = TpcnIndicadorPagamento::ipOutras;  // "2" is no longer a payment indicator
    EXPECT_FALSE(Gerar());
    // The alert ends with the refused value in brackets, here the code written for ipOutras.
    EXPECT_EQ(Alertas("ID:YA01b/indPag(Indicador da forma de pagamento) - Conteúdo inválido [2]"), 1) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");

    pag.Clear();  // 4.00 needs a payment: the group is written empty, with an alert
    // Set after Clear, on an empty list: the change alone is written, and it does not count as a
    // payment.
    pag.vTroco = C(2);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:YA01a/detPag(Grupo Detalhamento do Pagamento) - Nenhum valor informado"), 1)
        << TodosAlertas();
    EXPECT_EQ(x->Filhos(kInf + "/n:pag"), (Nomes{"vTroco"}));
    EXPECT_NE(Esquema().Erros(xml), "");

    // The list was emptied above, so these 101 are all there is, one more than the limit of 100.
    for (int i = 0; i < 101; ++i) pag.New().vPag = C(0.1);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta(kInf + "/n:pag/n:detPag"), 101);
    EXPECT_EQ(Alertas(std::string("ID:YA01/pag() - ") + kAvisoLimite + "100"), 1) << TodosAlertas();
}

// Transport -----------------------------------------------------------------------------------

class NFeWTransporte : public NFeWFinal {
protected:
    // A reference to the document's transport group. Assigning TTransp{} to it therefore resets
    // the document itself, which the table-driven test below depends on.
    TTransp& t = nfe.Transp;
    const std::string kTransp = kInf + "/n:transp";
};

// One document with every transport group that may appear together. Wagon and ferry are tried
// separately, since they exclude the vehicle and the trailers.
TEST_F(NFeWTransporte, CarrierRetentionVehicleTrailersVolumesAndSeals) {
    GerarValido();
    EXPECT_EQ(x->Filhos(kTransp), (Nomes{"modFrete"}));
    EXPECT_EQ(x->Texto(kTransp + "/n:modFrete"), "9");

    t.modFrete = TpcnModalidadeFrete::mfContaTerceiros;
    t.Transporta.CNPJCPF = kCNPJDestinatario;
    t.Transporta.xNome = "TRANSPORTADORA";
    t.Transporta.IE = "111.222.333.444";
    t.Transporta.xEnder = "RUA DO PORTO 1";
    t.Transporta.xMun = "SANTOS";
    t.Transporta.UF = "SP";
    t.retTransp.vServ = C(100);
    t.retTransp.vBCRet = C(100);
    t.retTransp.pICMSRet = C(12);
    t.retTransp.vICMSRet = C(12);
    // The dot is removed on writing, so "5.352" reaches the XML as 5352.
    t.retTransp.CFOP = "5.352";
    t.retTransp.cMunFG = 3548500;
    t.veicTransp.placa = "ABC1D23";
    t.veicTransp.UF = "SP";
    t.veicTransp.RNTC = "12345678";
    // Plate only: neither UF nor RNTC is required of a trailer, and both are left out.
    t.Reboque.New().placa = "XYZ9876";
    TVolCollectionItem& v = t.Vol.New();
    v.qVol = 2;
    v.esp = "CAIXA";
    v.marca = "MARCA";
    v.nVol = "1-2";
    v.pesoL = C(10.5);
    v.pesoB = C(11.25);
    // Each seal becomes a lacres element of its own, which is why the name appears twice in the
    // list for this volume.
    v.Lacres.New().nLacre = "L1";
    v.Lacres.New().nLacre = "L2";
    t.Vol.New().qVol = 1;
    GerarValido();
    EXPECT_EQ(x->Filhos(kTransp),
              (Nomes{"modFrete", "transporta", "retTransp", "veicTransp", "reboque", "vol", "vol"}));
    EXPECT_EQ(x->Filhos(kTransp + "/n:transporta"), (Nomes{"CNPJ", "xNome", "IE", "xEnder", "xMun", "UF"}));
    EXPECT_EQ(x->Texto(kTransp + "/n:transporta/n:IE"), "111222333444");
    EXPECT_EQ(x->Filhos(kTransp + "/n:retTransp"),
              (Nomes{"vServ", "vBCRet", "pICMSRet", "vICMSRet", "CFOP", "cMunFG"}));
    EXPECT_EQ(x->Texto(kTransp + "/n:retTransp/n:CFOP"), "5352");
    EXPECT_EQ(x->Texto(kTransp + "/n:retTransp/n:pICMSRet"), "12.00");
    EXPECT_EQ(x->Filhos(kTransp + "/n:veicTransp"), (Nomes{"placa", "UF", "RNTC"}));
    EXPECT_EQ(x->Filhos(kTransp + "/n:reboque"), (Nomes{"placa"}));
    EXPECT_EQ(x->Filhos(kTransp + "/n:vol[1]"),
              (Nomes{"qVol", "esp", "marca", "nVol", "pesoL", "pesoB", "lacres", "lacres"}));
    // Weights have three decimal places, unlike the amounts: 11.25 is written as 11.250.
    EXPECT_EQ(x->Texto(kTransp + "/n:vol[1]/n:pesoB"), "11.250");
    EXPECT_EQ(x->Filhos(kTransp + "/n:vol[2]"), (Nomes{"qVol"}));

    // "ISENTO" with blanks around is written as the field writer trims it, never checked.
    t.Transporta.IE = " ISENTO ";
    GerarValido();
    EXPECT_EQ(x->Texto(kTransp + "/n:transporta/n:IE"), "ISENTO");
}

TEST_F(NFeWTransporte, RetentionWithOnlyTheMunicipalityWritesAllSixFields) {
    // One filled field opens the group, and then all six are written, the amounts as 0.00. CFOP
    // has no such default, so it gives the alert here.
    t.retTransp.cMunFG = 3550308;
    EXPECT_FALSE(Gerar());  // no CFOP
    EXPECT_EQ(x->Filhos(kTransp + "/n:retTransp"),
              (Nomes{"vServ", "vBCRet", "pICMSRet", "vICMSRet", "CFOP", "cMunFG"}));
    EXPECT_EQ(x->Texto(kTransp + "/n:retTransp/n:vICMSRet"), "0.00");
    t.retTransp.CFOP = "4352";  // no such first digit
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:X16/CFOP(CFOP) - Conteúdo inválido"), 1) << TodosAlertas();
    EXPECT_NE(Esquema().Erros(xml), "");
    t.retTransp.CFOP = "5352";
    GerarValido();
}

// Each case starts from an empty transport group and applies a change that should give one alert.
// The table also records whether the schema refuses the same document, since some checks go
// further than the schema.
TEST_F(NFeWTransporte, AlertsOfTheTransportGroups) {
    struct Caso {
        const char* nome;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own change.
        void (*mudar)(TTransp&);
        const char* alerta;
        bool esquemaRecusa = true;  // a wrong check digit is the layout's check, not the schema's
    } casos[] = {
        {"carrier UF", [](TTransp& tr) { tr.Transporta.UF = "XX"; }, "ID:X10/UF(Sigla da UF) - Conteúdo inválido"},
        {"carrier name of one letter", [](TTransp& tr) { tr.Transporta.xNome = "A"; },
         "ID:X06/xNome(Razão Social ou Nome) - Tamanho menor que o mínimo permitido"},
        {"carrier CNPJ", [](TTransp& tr) { tr.Transporta.CNPJCPF = "11222333000182"; },
         "ID:X04/CNPJ(CNPJ) - Conteúdo inválido", false},
        {"retention municipality", [](TTransp& tr) { tr.retTransp.CFOP = "5352", tr.retTransp.cMunFG = 9999998; },
         "ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido", false},
        {"vehicle plate", [](TTransp& tr) { tr.veicTransp.placa = "AB-1234"; },
         "ID:X19/placa(Placa do Veículo) - Conteúdo inválido"},
        {"vehicle UF", [](TTransp& tr) { tr.veicTransp.placa = "ABC1234", tr.veicTransp.UF = "ZZ"; },
         "ID:X20/UF(Sigla da UF) - Conteúdo inválido"},
        {"trailer UF", [](TTransp& tr) { tr.Reboque.New().placa = "ABC1234", tr.Reboque[0].UF = "ZZ"; },
         "ID:X24/UF(Sigla da UF) - Conteúdo inválido"},
        {"wagon and ferry", [](TTransp& tr) { tr.vagao = "VAGAO 1", tr.balsa = "BALSA 2"; },
         "Informe só um dos grupos"},
        {"vehicle and wagon", [](TTransp& tr) { tr.veicTransp.placa = "ABC1234", tr.vagao = "VAGAO 1"; },
         "Informe só um dos grupos"},
        {"trailer and ferry", [](TTransp& tr) { tr.Reboque.New().placa = "ABC1234", tr.balsa = "BALSA 2"; },
         "Informe só um dos grupos"},
        {"negative volumes", [](TTransp& tr) { tr.Vol.New().qVol = -1; },
         "ID:X27/qVol(Quantidade de volumes transportados) - Valor negativo"},
        {"negative weight", [](TTransp& tr) { tr.Vol.New().pesoB = C(-1); }, "ID:X32/pesoB"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears what the previous case changed. Otherwise its alert would remain, and groups that
        // exclude each other could meet by accident.
        t = TTransp{};
        c.mudar(t);
        EXPECT_FALSE(Gerar());
        EXPECT_EQ(Alertas(c.alerta), 1) << TodosAlertas();
        // Checked in both directions: where the table says the schema does not refuse, the error
        // list has to be empty.
        EXPECT_EQ(Esquema().Erros(xml).empty(), !c.esquemaRecusa);
    }

    // The alternatives one at a time are valid; an empty UF is simply left out.
    for (auto forma : {+[](TTransp& tr) { tr.vagao = "VAGAO 1"; }, +[](TTransp& tr) { tr.balsa = "BALSA 2"; },
                       +[](TTransp& tr) { tr.veicTransp.placa = "ABC1234", tr.Reboque.New().placa = "DEF5678"; },
                       +[](TTransp& tr) { tr.Transporta.xNome = "TRANSPORTES", tr.Transporta.UF = ""; }}) {
        t = TTransp{};
        // The unary plus turned each lambda into a function pointer. Lambdas have distinct types,
        // and the loop's list needs one common type for its elements.
        forma(t);
        GerarValido();
    }
}

TEST_F(NFeWTransporte, SixTrailersAreAllWrittenAfterTheLimitAlert) {
    // Plates run from ABC1230 to ABC1235, each valid by itself, so the single alert comes from the
    // limit of 5.
    for (int i = 0; i < 6; ++i) t.Reboque.New().placa = "ABC123" + std::to_string(i);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta(kTransp + "/n:reboque"), 6);
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    EXPECT_NE(alertas[0].find(std::string("ID:X22/reboque(Reboque) - ") + kAvisoLimite + "5"), std::string::npos);
}

// Additional information and closing groups --------------------------------------------------

TEST_F(NFeWFinal, AdditionalInformationWithObservationsAndProcesses) {
    GerarValido();
    // The group is absent while it has no content. Everything set below has to open it.
    EXPECT_EQ(x->Conta(kInf + "/n:infAdic"), 0);

    TInfAdic& a = nfe.InfAdic;
    a.infAdFisco = "INFORMACAO AO FISCO";
    a.infCpl = "PEDIDO 123";
    // cont, and fisco after it, are used again long after other entries have been added. The test
    // relies on references returned by New staying valid while the list grows.
    TObsCampo& cont = a.obsCont.New();
    cont.xCampo = "Vendedor";
    cont.xTexto = "JOAO";
    TObsCampo& fisco = a.obsFisco.New();
    fisco.xCampo = " Regime ";  // trimmed in obsFisco
    fisco.xTexto = "ESPECIAL";
    TprocRefCollectionItem& p = a.procRef.New();
    p.nProc = "PROC-1";
    p.indProc = TpcnIndicadorProcesso::ipSEFAZ;
    p.tpAto = TtpAto::taTermoAcordo;
    TprocRefCollectionItem& q = a.procRef.New();
    q.nProc = "PROC-2";
    q.indProc = TpcnIndicadorProcesso::ipJusticaFederal;
    q.tpAto = TtpAto::taTermoAcordo;  // only for a SEFAZ process
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf + "/n:infAdic"),
              (Nomes{"infAdFisco", "infCpl", "obsCont", "obsFisco", "procRef", "procRef"}));
    EXPECT_EQ(x->Texto(kInf + "/n:infAdic/n:obsCont/@xCampo"), "Vendedor");
    EXPECT_EQ(x->Texto(kInf + "/n:infAdic/n:obsFisco/@xCampo"), "Regime");
    EXPECT_EQ(x->Filhos(kInf + "/n:infAdic/n:procRef[1]"), (Nomes{"nProc", "indProc", "tpAto"}));
    EXPECT_EQ(x->Texto(kInf + "/n:infAdic/n:procRef[1]/n:tpAto"), "08");
    // Same tpAto as in the first process, but the origin is a federal court, so the element is
    // left out.
    EXPECT_EQ(x->Filhos(kInf + "/n:infAdic/n:procRef[2]"), (Nomes{"nProc", "indProc"}));

    // The two lists differ: obsFisco wrote " Regime " without its blanks above, while obsCont
    // keeps them and gives an alert.
    cont.xCampo = " Vendedor ";  // kept as stored in obsCont, which the 4.00 schema refuses
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Texto(kInf + "/n:infAdic/n:obsCont/@xCampo"), " Vendedor ");
    EXPECT_EQ(Alertas("ID:ZO5/xCampo(Identificação do Campo) - Conteúdo inválido"), 1) << TodosAlertas();
    // 21 characters, one more than the 20 allowed, so the alert is about size rather than content.
    cont.xCampo = "123456789012345678901";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido"), 1)
        << TodosAlertas();
    fisco.xCampo = "";
    // Restores a valid name in obsCont, so the empty one in obsFisco is the fault left to report.
    // Its attribute is still written, with no text.
    cont.xCampo = "Vendedor";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("ID:ZO8/xCampo(Identificação do Campo) - Nenhum valor informado"), 1) << TodosAlertas();
    EXPECT_EQ(x->Texto(kInf + "/n:infAdic/n:obsFisco/@xCampo"), "");
    fisco.xCampo = "Regime";

    // Ten copies of the valid entry plus the one already present make 11. Copying cont keeps the
    // field checks quiet and leaves the limit as the fault.
    for (int i = 0; i < 10; ++i) a.obsCont.New() = cont;
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(x->Conta(kInf + "/n:infAdic/n:obsCont"), 11);
    EXPECT_EQ(Alertas(std::string("ID:Z04/obsCont(Observações de interesse do contribuite) - ") + kAvisoLimite + "10"),
              1)
        << TodosAlertas();
}

TEST_F(NFeWFinal, IntermediaryExportPurchaseAndLayoutOrderOfTheClosingGroups) {
    // An intermediary is declared together with a sale over the internet, so the indicator, the
    // kind of presence and the infIntermed group agree with each other.
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    nfe.Ide.indPres = TpcnPresencaComprador::pcInternet;
    nfe.infIntermed.CNPJ = kCNPJDestinatario;
    nfe.infIntermed.idCadIntTran = "LOJA-VIRTUAL";
    nfe.InfAdic.infCpl = "OBS";
    nfe.exporta.UFSaidaPais = "SP";
    nfe.exporta.xLocExporta = "PORTO DE SANTOS";
    nfe.exporta.xLocDespacho = "RECINTO 1";
    nfe.compra.xPed = "PEDIDO-9";
    nfe.cana.safra = "2023/2024";
    nfe.cana.ref = "03/2024";
    TForDiaCollectionItem& dia = nfe.cana.fordia.New();
    dia.dia = 1;
    dia.qtde = C(10);
    // qTotAnt and the three amounts of the cane group are not set, yet they appear in the list
    // below: once the group opens its totals are always written.
    nfe.cana.qTotMes = nfe.cana.qTotGer = 10;
    nfe.infRespTec.CNPJ = kCNPJEmitente;
    nfe.infRespTec.xContato = "CONTATO";
    nfe.infRespTec.email = "contato@software.com.br";
    nfe.infRespTec.fone = "1133334444";
    nfe.Cobr.Fat.nFat = "1";
    nfe.Cobr.Fat.vOrig = nfe.Cobr.Fat.vLiq = C(10);
    GerarValido();
    EXPECT_EQ(x->Filhos(kInf), (Nomes{"ide", "emit", "dest", "det", "total", "transp", "cobr", "pag", "infIntermed",
                                      "infAdic", "exporta", "compra", "cana", "infRespTec"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:infIntermed"), (Nomes{"CNPJ", "idCadIntTran"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:exporta"), (Nomes{"UFSaidaPais", "xLocExporta", "xLocDespacho"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:compra"), (Nomes{"xPed"}));
    EXPECT_EQ(x->Filhos(kInf + "/n:cana"),
              (Nomes{"safra", "ref", "forDia", "qTotMes", "qTotAnt", "qTotGer", "vFor", "vTotDed", "vLiqFor"}));
    EXPECT_EQ(x->Texto(kInf + "/n:cana/n:forDia/@dia"), "1");
    // The daily quantity is written with ten decimal places, so 10 becomes 10.0000000000.
    EXPECT_EQ(x->Texto(kInf + "/n:cana/n:forDia/n:qtde"), "10.0000000000");
    EXPECT_EQ(x->Filhos(kInf + "/n:infRespTec"), (Nomes{"CNPJ", "xContato", "email", "fone"}));

    // Export before 3.10, with its own names; xLocDespacho alone opens nothing.
    nfe.infNFe.SetVersao(3.0);
    // The older layout reads its own pair of fields. The pair for 4.00 is still filled from above
    // and must not appear.
    nfe.exporta.UFembarq = "RJ";
    nfe.exporta.xLocEmbarq = "PORTO DO RIO";
    Gerar();
    EXPECT_EQ(x->Filhos(kInf + "/n:exporta"), (Nomes{"UFEmbarq", "xLocEmbarq"}));
    nfe.infNFe.SetVersao(4.0);
    // Clears both pairs. What follows then holds no field that opens the group at 4.00: UFembarq
    // belongs to the older layout.
    nfe.exporta = TExporta{};
    nfe.exporta.UFembarq = "RJ";
    nfe.exporta.xLocDespacho = "RECINTO";
    GerarValido();
    EXPECT_EQ(x->Conta(kInf + "/n:exporta"), 0);
}

// Each row spoils one thing in a complete document, and both the writer and the schema must refuse
// it. The rest of a group is filled where its absence would cause an alert of its own that hides
// the intended one.
TEST(NFeWFechamento, ClosingGroupsTheSchemaWouldRefuse) {
    struct Caso {
        const char* nome;
        void (*mudar)(TNFe&);
        const char* alerta;
    } casos[] = {
        {"exit UF abroad", [](TNFe& n) { n.exporta.UFSaidaPais = "EX", n.exporta.xLocExporta = "PORTO"; },
         "ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido"},
        {"intermediary CNPJ",
         [](TNFe& n) { n.infIntermed.CNPJ = "1122233300018X", n.infIntermed.idCadIntTran = "LOJA"; },
         "ID:YB02/CNPJ(CNPJ do Intermediador da Transação) - Conteúdo inválido"},
        {"cane without crop", [](TNFe& n) { n.cana.ref = "03/2024", n.cana.fordia.New().dia = 1; },
         "ID:ZC02/safra(Identificação da safra) - Nenhum valor informado"},
        {"cane reference", [](TNFe& n) { n.cana.safra = "2024", n.cana.ref = "2024", n.cana.fordia.New().dia = 1; },
         "ID:ZC03/ref(Mês e ano de referência) - Conteúdo inválido"},
        {"cane without days", [](TNFe& n) { n.cana.safra = "2024", n.cana.ref = "03/2024"; },
         "ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - Nenhum valor informado"},
        {"cane day", [](TNFe& n) { n.cana.safra = "2024", n.cana.ref = "03/2024", n.cana.fordia.New().dia = 32; },
         "ID:ZC05/dia(Dia) - Conteúdo inválido"},
        {"contact phone",
         [](TNFe& n) {
             // The contact is complete except for the phone, whose hyphens are not removed for it:
             // "11-3333-4444" is refused as it stands.
             n.infRespTec.CNPJ = kCNPJEmitente, n.infRespTec.xContato = "CONTATO", n.infRespTec.email = "a@b.com.br";
             n.infRespTec.fone = "11-3333-4444";
         },
         "ID:#085/fone(Telefone) - Conteúdo inválido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new document per case, so nothing has to be undone between rows.
        auto documento = std::make_unique<TNFe>();
        PreencherNFe(*documento);
        Assinar(*documento);
        // Runs after filling and signing, so the preparation cannot overwrite the fault, and
        // before the writer reads the document.
        c.mudar(*documento);
        TNFeW escritor(*documento);
        EXPECT_FALSE(escritor.GerarXml());
        int n = 0;
        // The comparison gives 0 or 1, so n counts the alerts that contain the text. Exactly one
        // is expected, which also catches a fault reported twice.
        for (const auto& a : escritor.Gerador.ListaDeAlertas) n += a.find(c.alerta) != std::string::npos;
        EXPECT_EQ(n, 1) << (escritor.Gerador.ListaDeAlertas.empty() ? "" : escritor.Gerador.ListaDeAlertas.front());
        EXPECT_NE(Esquema().Erros(escritor.Gerador.ArquivoFormatoXML), "");
    }
}

// Exactly at both limits the document must be valid; one more of each must give one alert per
// group. Trying both sides of the limit catches a comparison that is off by one.
TEST_F(NFeWFinal, CaneLimitsOf31DaysAnd10Deductions) {
    TCana& c = nfe.cana;
    c.safra = "2024";
    c.ref = "03/2024";
    for (int d = 1; d <= 31; ++d) {
        TForDiaCollectionItem& f = c.fordia.New();
        f.dia = d;
        f.qtde = C(1);
    }
    for (int i = 0; i < 10; ++i) {
        TDeducCollectionItem& d = c.deduc.New();
        d.xDed = "TAXA";
        d.vDed = C(1);
    }
    GerarValido();
    EXPECT_EQ(x->Conta(kInf + "/n:cana/n:forDia"), 31);
    // Day 1 is repeated and has no quantity, and the extra deduction has no value. The total of
    // two alerts shows that neither adds one of its own.
    c.fordia.New().dia = 1;
    c.deduc.New().xDed = "TAXA";
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas(std::string("ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - ") + kAvisoLimite + "31"), 1)
        << TodosAlertas();
    EXPECT_EQ(Alertas(std::string("ID:ZC10/deduc(Grupo de Deduções – Taxas e Contribuições) - ") + kAvisoLimite + "10"),
              1)
        << TodosAlertas();
    EXPECT_EQ(alertas.size(), 2u) << TodosAlertas();
}

// The technical contact's hash: the worked example of the technical note, whose key this
// document reproduces.
TEST_F(NFeWFinal, TechnicalContactWithTheCsrtHash) {
    nfe.Ide.cUF = 41;
    nfe.Ide.dEmi = makeTimestamp(2018, 6, 10, 10, 0, 0);
    // The prepared exit date belongs to another year than this issue date, so it is emptied.
    nfe.Ide.dSaiEnt = kDataVazia;
    nfe.Ide.serie = 890;
    nfe.Ide.nNF = 604;
    // Seven digits, padded to 02819069 in the key. A fixed code is essential: with a drawn one
    // neither the key nor the hash could be compared.
    nfe.Ide.cNF = 2819069;
    nfe.Emit.CNPJCPF = "78393592000146";
    nfe.infRespTec.CNPJ = kCNPJEmitente;
    nfe.infRespTec.xContato = "RESPONSAVEL";
    nfe.infRespTec.email = "tecnico@software.com.br";
    nfe.infRespTec.fone = "4133334444";
    w.IdCSRT = 1;
    w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    Gerar();
    // The key reads 41, 1806, the CNPJ, 55, 890, 000000604, 1, 02819069 and the check digit 7. It
    // is an ASSERT because the hash covers the key: with another key the comparison below would
    // say nothing.
    ASSERT_EQ(nfe.infNFe.ID, "NFe41180678393592000146558900000006041028190697");
    EXPECT_EQ(x->Filhos(kInf + "/n:infRespTec"), (Nomes{"CNPJ", "xContato", "email", "fone", "idCSRT", "hashCSRT"}));
    EXPECT_EQ(x->Texto(kInf + "/n:infRespTec/n:idCSRT"), "01");
    // Base64 of the 20-byte SHA-1 taken over the CSRT followed by the 44 digits of the key, hence
    // 28 characters. The "NFe" prefix is not part of the input.
    EXPECT_EQ(x->Texto(kInf + "/n:infRespTec/n:hashCSRT"), "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
    EXPECT_EQ(Esquema().Erros(xml), "");

    // Identifier zero switches off both elements, even though the CSRT is still set in the writer.
    w.IdCSRT = 0;
    Gerar();
    EXPECT_EQ(x->Filhos(kInf + "/n:infRespTec"), (Nomes{"CNPJ", "xContato", "email", "fone"}));
    // Name, e-mail and phone are still filled, but without the CNPJ the whole group is left out.
    nfe.infRespTec.CNPJ.clear();
    Gerar();
    EXPECT_EQ(x->Conta(kInf + "/n:infRespTec"), 0);
}

}  // namespace
