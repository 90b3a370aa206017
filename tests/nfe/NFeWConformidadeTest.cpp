// Whole documents against the official schemas: a matrix of model documents (NF-e and NFC-e)
// covering every group of the writer is written without alerts and validates against
// nfe_v4.00.xsd, and its authorised form against procNFe_v4.00.xsd; the invalid combinations
// give alerts and a full document; documents with drawn values are never written without
// alerts when the schema refuses them; a document signed through our signature block by xmlsec1
// verifies, also once written again inside nfeProc.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

#include "ChaveTeste.h"
#include "ModelosNFe.h"
#include "VariantesNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeW.h"
#include "platform/core/File.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using platform::makeTimestamp;

namespace {

// Fills models with shared helpers, runs the writer on them and weighs two verdicts: the alerts
// behind the result of GerarXml, and the text returned by Erros, which is empty when the schema
// takes the document. The matrix expects no objection from either, the table of invalid cases
// expects an alert whatever the schema says, and the drawn documents tie the two in one direction
// only. A model must be complete before GerarXml is called, and a later change shows only after
// another call, since the output is read from w.Gerador.ArquivoFormatoXML. The last part passes
// files to a signer and back.
Currency C(double v) { return Currency::fromDouble(v); }

// The schema object is built on the first call and then shared by the tests in this program, so
// thousands of drawn documents do not each load it again.
const TValidadorXSD& EsquemaNFe() {
    static const TValidadorXSD esquema("nfe_v4.00.xsd");
    return esquema;
}

// Kept apart from EsquemaNFe because the root element differs: once PreencherProtocolo has run,
// the writer gives nfeProc around the NFe.
const TValidadorXSD& EsquemaProc() {
    static const TValidadorXSD esquema("procNFe_v4.00.xsd");
    return esquema;
}

class NFeWMatriz : public ::testing::TestWithParam<TCasoMatriz> {};

// One writer is used for three outputs of the same model: plain, authorised and indented. The
// checks are EXPECT, so a failure in the first output still lets the other two report.
TEST_P(NFeWMatriz, WrittenWithoutAlertsAndValidAlsoAsAuthorisedDocument) {
    const TCasoMatriz& c = GetParam();
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe, c.modelo);
    // A variant may carry no function of its own; calling an empty std::function would throw, so
    // it is tested first. The variant is applied before Assinar, so the signature helper sees the
    // final model.
    if (c.variante->preencher) c.variante->preencher(nfe);
    Assinar(nfe);
    TNFeW w(nfe);
    w.IdCSRT = 2;
    w.CSRT = "CSRT-DE-TESTE-0123456789";
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    EXPECT_EQ(EsquemaNFe().Erros(w.Gerador.ArquivoFormatoXML), "");

    // From here on the model holds a protocol, so the next GerarXml has to be checked against the
    // other schema.
    PreencherProtocolo(nfe);
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    EXPECT_EQ(EsquemaProc().Erros(w.Gerador.ArquivoFormatoXML), "");
    w.Gerador.Opcoes.IdentarXML = true;  // the indented form is the same document
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    EXPECT_EQ(EsquemaProc().Erros(w.Gerador.ArquivoFormatoXML), "");
}

// ValuesIn copies the cases while the tests are registered, before any of them runs, so whatever
// variante points to must outlive that copy. NomeCaso has to give distinct names made of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Modelos, NFeWMatriz, ::testing::ValuesIn(Matriz()),
                         [](const auto& caso) { return NomeCaso(caso.param); });

// Invalid combinations -----------------------------------------------------------------------

struct TInvalido {
    const char* nome;
    // Applied to a filled and signed model, so what it changes is the only thing wrong with the
    // document.
    std::function<void(TNFe&)> mudar;
    // Searched as a substring of all the alerts joined together, so a field identifier such as
    // "ID:W16/vNF" is enough and further alerts do no harm.
    const char* alerta;
    bool esquemaRecusa = true;  // false: the schema takes it, the alert is the writer's own rule
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TInvalido; otherwise failures would show the parameter as raw bytes.
void PrintTo(const TInvalido& c, std::ostream* os) { *os << c.nome; }

// Gives the first item's ICMS by reference, so the model must already hold at least one item.
TICMS& ICMS(TNFe& n) { return n.Det[0].Imposto.ICMS; }

// Fills the whole ICMS first and sets the code last, so the code stays whatever the fill wrote. A
// case can then zero one field and leave its neighbours filled, which is how the incomplete groups
// below arise.
void CST(TNFe& n, TpcnCSTIcms cst) {
    PreencherICMSCompleto(ICMS(n));
    ICMS(n).CST = cst;
}

// Each row is a name, a change, the alert expected and, where it is false, the schema's verdict.
// Similar changes can differ in that last column: an incomplete FCP group is refused by the schema
// in ICMS90 but taken in ICMS10, where the alert is all that reports it. Names become test names
// and must be unique.
const TInvalido kInvalidos[] = {
    {"CST45", [](TNFe& n) { CST(n, TpcnCSTIcms::cst45); }, "Situação tributária sem grupo no leiaute [45]"},
    {"CST80", [](TNFe& n) { CST(n, TpcnCSTIcms::cst80); }, "Situação tributária sem grupo no leiaute [80]"},
    {"CST81", [](TNFe& n) { CST(n, TpcnCSTIcms::cst81); }, "Situação tributária sem grupo no leiaute [81]"},
    {"CSTOutraUF", [](TNFe& n) { CST(n, TpcnCSTIcms::cstICMSOutraUF); },
     "Situação tributária sem grupo no leiaute [90]"},
    {"CSTSNNoRegimeNormal", [](TNFe& n) { CST(n, TpcnCSTIcms::cstICMSSN); },
     "Situação tributária sem grupo no leiaute [SN]"},
    {"CSTVazio", [](TNFe& n) { CST(n, TpcnCSTIcms::cstVazio); },
     "ID:N12/CST(Código da situação tributária) - Nenhum valor"},
    {"CSOSNVazio",
     [](TNFe& n) {
         // Under Simples Nacional the code expected is CSOSN, not CST, so the alert has to name
         // N12a although the CST of the model is untouched.
         n.Emit.CRT = TpcnCRT::crtSimplesNacional;
         ICMS(n).CSOSN = TpcnCSOSNIcms::csosnVazio;
     },
     "ID:N12a/CSOSN"},
    {"FCPEmParteNoICMS90",
     [](TNFe& n) {
         CST(n, TpcnCSTIcms::cst90);
         // Zero counts as not informed. With vFCP at zero while the base and rate of the same
         // group keep their values, the group is there only in part.
         ICMS(n).vFCP = C(0);
     },
     "Grupo informado em parte"},
    {"FCPEmParteNoICMS10", [](TNFe& n) { CST(n, TpcnCSTIcms::cst10), ICMS(n).vBCFCP = C(0); },
     "Grupo informado em parte", false},
    {"FCPSTEmParteNoICMS90", [](TNFe& n) { CST(n, TpcnCSTIcms::cst90), ICMS(n).pFCPST = C(0); },
     "Grupo informado em parte"},
    {"FCPSTEmParteNoICMSSN202",
     [](TNFe& n) {
         n.Emit.CRT = TpcnCRT::crtSimplesNacional;
         PreencherICMSCompleto(ICMS(n));
         // Set after the fill for the same reason as in CST(), which is not used here because the
         // code that matters is the CSOSN.
         ICMS(n).CSOSN = TpcnCSOSNIcms::csosn202;
         ICMS(n).vFCPST = C(0);
     },
     "Grupo informado em parte", false},
    {"FCPSTRetEmParteNoICMSST", [](TNFe& n) { CST(n, TpcnCSTIcms::cstRep41), ICMS(n).vBCFCPSTRet = C(0); },
     "Grupo informado em parte"},
    {"FCPSTRetEmParteNoICMS60", [](TNFe& n) { CST(n, TpcnCSTIcms::cst60), ICMS(n).pFCPSTRet = C(0); },
     "Grupo informado em parte", false},
    {"ICMSPartSemPartilha",
     [](TNFe& n) {
         CST(n, TpcnCSTIcms::cstPart10);
         // UFST is cleared as well as pBCOp, and this decides the schema's verdict: in the next
         // case UFST stays, only pBCOp is zero, and the schema takes the document. The alert is
         // the same in both.
         ICMS(n).UFST.clear();
         ICMS(n).pBCOp = C(0);
     },
     "ID:N25/pBCOp"},
    {"ICMSPartSemBaseDaPartilha", [](TNFe& n) { CST(n, TpcnCSTIcms::cstPart10), ICMS(n).pBCOp = C(0); }, "ID:N25/pBCOp",
     false},
    {"ICMSPart90SemSubstituicao",
     [](TNFe& n) {
         CST(n, TpcnCSTIcms::cstPart90);
         // Zeroes the values and rate of the substitution group but leaves modBCST as filled; even
         // so, the alert expected names modBCST, the field that opens the group.
         ICMS(n).vBCST = ICMS(n).vICMSST = ICMS(n).vBCFCPST = ICMS(n).pFCPST = ICMS(n).vFCPST = C(0);
     },
     "ID:N18/modBCST"},
    {"PagamentoSemDetalhe", [](TNFe& n) { n.pag.Clear(); }, "ID:YA01a/detPag"},
    {"ValorNegativoNoICMS", [](TNFe& n) { ICMS(n).vBC = C(-10); }, "Valor negativo não permitido [-10]"},
    {"ValorNegativoNoPIS", [](TNFe& n) { n.Det[0].Imposto.PIS.vPIS = C(-0.5); }, "ID:Q09/vPIS"},
    {"ValorNegativoNoTotal", [](TNFe& n) { n.Total.ICMSTot.vNF = C(-10); }, "ID:W16/vNF"},
    {"ValorNegativoNaDuplicata",
     [](TNFe& n) {
         TDupCollectionItem& d = n.Cobr.Dup.New();
         // Number and due date are good, so the negative value is the only cause for an alert.
         d.nDup = "1", d.dVenc = makeTimestamp(2024, 4, 1), d.vDup = C(-1);
     },
     "ID:Y10/vDup"},
    {"ValorNegativoNoPagamento", [](TNFe& n) { n.pag[0].vPag = C(-10); }, "ID:YA03/vPag"},
    {"ValorNegativoNoVolume", [](TNFe& n) { n.Transp.Vol.New().pesoL = C(-1); }, "ID:X31/pesoL"},
    {"VeiculoEVagao", [](TNFe& n) { n.Transp.veicTransp.placa = "ABC1234", n.Transp.vagao = "V1"; },
     "Informe só um dos grupos"},
    {"ReboqueEBalsa", [](TNFe& n) { n.Transp.Reboque.New().placa = "ABC1234", n.Transp.balsa = "B1"; },
     "Informe só um dos grupos"},
    {"VagaoEBalsa", [](TNFe& n) { n.Transp.vagao = "V1", n.Transp.balsa = "B1"; }, "Informe só um dos grupos"},
};

class NFeWInvalido : public ::testing::TestWithParam<TInvalido> {};

// An alert must not cut the output short: the document still has to be well formed, hold its main
// groups once each and keep its signature, so that a user can look at what was refused.
TEST_P(NFeWInvalido, GivesAnAlertAndTheWholeDocument) {
    const TInvalido& c = GetParam();
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe);
    Assinar(nfe);
    // Runs after Assinar, so the signature block is already in the model and has to survive the
    // invalid change.
    c.mudar(nfe);
    TNFeW w(nfe);
    // Starts as true so that EXPECT_FALSE proves GerarXml itself returned false.
    bool ok = true;
    ASSERT_NO_THROW(ok = w.GerarXml());
    EXPECT_FALSE(ok);
    const std::string alertas = Alertas(w);
    EXPECT_NE(alertas.find(c.alerta), std::string::npos) << alertas;
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    const TConsultaXml x(xml);
    // Stops here if the XML does not parse, because the counts below would mean nothing.
    ASSERT_TRUE(x.Valido()) << xml;
    // Counts exactly one of each, so neither a lost nor a repeated group passes. This includes pag
    // in the case that clears the payments: the group must be written even with no detPag inside.
    for (const char* grupo : {"ide", "emit", "dest", "det", "total", "transp", "pag"})
        EXPECT_EQ(x.Conta(std::string("/n:NFe/n:infNFe/n:") + grupo), 1) << grupo;
    EXPECT_EQ(x.Conta("/n:NFe/n:infNFe/n:total/n:ICMSTot/n:vNF"), 1);
    EXPECT_EQ(x.Conta("/n:NFe/ds:Signature"), 1);
    // Checks both directions. With esquemaRecusa true the right side is false, so the schema must
    // report errors; with it false the error text must be empty. A row whose flag no longer fits
    // the schema therefore fails.
    EXPECT_EQ(EsquemaNFe().Erros(xml).empty(), !c.esquemaRecusa) << EsquemaNFe().Erros(xml);
}

INSTANTIATE_TEST_SUITE_P(Casos, NFeWInvalido, ::testing::ValuesIn(kInvalidos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// The sample NF-e written by another program, held in the model: the tax, total, transport,
// billing and payment groups of this writer carry the same elements and values; the sample also
// writes optional totals as zeros, which this writer leaves out.
TEST(NFeWAmostraGrupos, SameTaxTotalTransportBillingAndPaymentAsTheSample) {
    const auto amostra = platform::readRegularFile(std::string(ERP_SHARED_REF) + "/nfe-samples/nfe-55-layout4.xml");
    ASSERT_EQ(amostra.status, platform::FileContent::Status::Read);
    const TConsultaXml esperado(amostra.bytes);
    auto documento = std::make_unique<TNFe>();
    PreencherAmostraNFe55(*documento);
    TNFeW w(*documento);
    ASSERT_TRUE(w.GerarXml()) << Alertas(w);
    const TConsultaXml escrito(w.Gerador.ArquivoFormatoXML);
    // The paths are relative to infNFe, and each is compared on its own, with the path in the
    // trace so that a failure tells which group differs.
    for (const char* grupo : {"n:det/n:imposto/n:ICMS/n:ICMSSN202", "n:det/n:imposto/n:PIS/n:PISOutr",
                              "n:det/n:imposto/n:COFINS/n:COFINSOutr", "n:transp", "n:cobr/n:fat", "n:cobr/n:dup",
                              "n:pag/n:detPag", "n:total/n:ICMSTot"}) {
        SCOPED_TRACE(grupo);
        const std::string caminho = std::string("/n:NFe/n:infNFe/") + grupo;
        const auto filhos = escrito.Filhos(caminho);
        std::vector<std::string> daAmostra = esperado.Filhos(caminho);
        // Drops a total from the expected list only when it is one of these four and its text is
        // exactly "0.00". If the sample held vTotTrib as "5.00", the name would stay and the
        // writer would have to produce it.
        std::erase_if(daAmostra, [&](const std::string& f) {
            const bool opcional = f == "vFCPUFDest" || f == "vICMSUFDest" || f == "vICMSUFRemet" || f == "vTotTrib";
            return opcional && esperado.Texto(caminho + "/n:" + f) == "0.00";
        });
        // Compares names in document order, so the same elements in another sequence also fail.
        EXPECT_EQ(filhos, daAmostra);
        for (const auto& f : filhos)
            EXPECT_EQ(escrito.Texto(caminho + "/n:" + f), esperado.Texto(caminho + "/n:" + f)) << f;
    }
}

// Drawn documents ----------------------------------------------------------------------------

// Draws the values of the groups after the products on a valid model document, a few groups at
// a time. Each draw takes from a set of good values (zeros among them, so optional sequences come
// out filled in part) and, in about half the documents, also from a set of values the schema
// refuses (sub-cent, negative, too long, codes and texts outside its types).
class TSorteio {
public:
    // The choice between good and bad values is made once per document, as the first draw. About
    // half the documents therefore draw from good lists alone, while the others may mix both kinds
    // in any field.
    explicit TSorteio(unsigned semente) : gerador_(semente) { ruim_ = Chance(50); }

    int Entre(int min, int max) { return std::uniform_int_distribution<int>(min, max)(gerador_); }
    // Entre gives 1 to 100 with both ends included, so Chance(0) never holds, Chance(100) always
    // does and Chance(10) holds for ten values in a hundred.
    bool Chance(int porCento) { return Entre(1, 100) <= porCento; }
    // Draws one index over both lists laid end to end; the bad list counts only when ruim_ is set.
    // With four good and four bad values, index 5 gives ruins[1]. The good list must not be empty,
    // or the range handed to Entre would be inverted. A value listed twice comes out twice as
    // often.
    template <class T>
    T De(std::initializer_list<T> bons, std::initializer_list<T> ruins = {}) {
        const int n = static_cast<int>(bons.size()) + (ruim_ ? static_cast<int>(ruins.size()) : 0);
        const int i = Entre(0, n - 1);
        return i < static_cast<int>(bons.size()) ? bons.begin()[i] : ruins.begin()[i - static_cast<int>(bons.size())];
    }
    // Draws among literals and converts the result to std::string. The empty text in many good
    // lists leaves the field not informed.
    std::string Texto(std::initializer_list<const char*> bons, std::initializer_list<const char*> ruins = {}) {
        return De(bons, ruins);
    }
    // Half the draws are zero. In a document with bad values, three of the eight others are bad,
    // so about 19 draws in a hundred are.
    Currency Valor() {
        if (Chance(50)) return Currency{};
        return De({C(0.01), C(1), C(12.34), C(999.99), C(123456789.12)}, {C(0.004), C(-1), C(12345678901234.5)});
    }
    // Same scheme as Valor with rates; four of the eight non-zero values are bad, so a quarter of
    // the draws are in a document that allows them.
    Currency Taxa() {
        if (Chance(50)) return Currency{};
        return De({C(0.5), C(2), C(18), C(100)}, {C(120), C(999.9999), C(1000), C(-1)});
    }
    // An ordinal of the enumeration (0 .. ultimo), sometimes the "not informed" 255.
    template <class E>
    E Codigo(E ultimo, bool naoInformado = false) {
        // Tried before the ordinal draw, since 255 lies outside the range 0 to ultimo and could
        // not come from it.
        if (naoInformado && Chance(10)) return NaoInformado<E>();
        // Relies on enumerators numbered without gaps from 0, with ultimo as the highest one
        // wanted. An enumerator added after ultimo is not drawn until the caller passes the new
        // last one.
        return static_cast<E>(Entre(0, static_cast<int>(ultimo)));
    }
    platform::Timestamp Data() { return De({kDataVazia, makeTimestamp(2024, 5, 10)}, {makeTimestamp(1999, 1, 1)}); }

    // Besides the item, this draws the issuer's CRT, which affects the other items too. CST and
    // CSOSN are both drawn whatever the CRT, so the code that does not apply is filled as well.
    void ICMS(TNFe& nfe, TICMS& i) {
        nfe.Emit.CRT = Codigo(TpcnCRT::crtRegimeNormal);
        i.CST = Codigo(TpcnCSTIcms::cst61);
        i.CSOSN = Codigo(TpcnCSOSNIcms::csosn900);
        // At least nine draws in ten keep an ordinary origin, and modBC is treated alike.
        // Documents with an alert are not checked against the schema, so missing codes must not
        // dominate.
        i.orig = Chance(90) ? TpcnOrigemMercadoria::oeNacional : Codigo(TpcnOrigemMercadoria::oeVazio);
        i.modBC = Chance(90) ? TpcnDeterminacaoBaseIcms::dbiValorOperacao : Codigo(TpcnDeterminacaoBaseIcms::dbiNenhum);
        i.modBCST = Codigo(TpcnDeterminacaoBaseIcmsST::dbisValordaOperacao, true);
        i.motDesICMS = Codigo(TpcnMotivoDesoneracaoICMS::mdiSolicitadoFisco, true);
        i.motDesICMSST = Codigo(TpcnMotivoDesoneracaoICMS::mdiSolicitadoFisco, true);
        i.motRedAdRem = Codigo(TmotRedAdRem::motOutros);
        i.UFST = Texto({"", "RJ", "EX"}, {"XX", "R"});
        // Each amount is drawn on its own, so related fields rarely agree: vBCFCP may be zero
        // while vFCP is not, which gives groups filled in part. A field left out of these two
        // lists keeps the model's value.
        for (Currency* v : {&i.vBC,          &i.vICMS,        &i.vBCFCP,    &i.vFCP,           &i.vBCST,
                            &i.vICMSST,      &i.vBCFCPST,     &i.vFCPST,    &i.vBCSTRet,       &i.vICMSSubstituto,
                            &i.vICMSSTRet,   &i.vBCFCPSTRet,  &i.vFCPSTRet, &i.vBCEfet,        &i.vICMSEfet,
                            &i.vICMSDeson,   &i.vICMSSTDeson, &i.vICMSOp,   &i.vICMSDif,       &i.vFCPDif,
                            &i.vFCPEfet,     &i.vCredICMSSN,  &i.vICMSMono, &i.vICMSMonoReten, &i.vICMSMonoOp,
                            &i.vICMSMonoDif, &i.vICMSMonoRet, &i.vBCSTDest, &i.vICMSSTDest,    &i.qBCMono,
                            &i.qBCMonoReten, &i.qBCMonoRet})
            *v = Valor();
        for (Currency* v : {&i.pICMS, &i.pRedBC, &i.pFCP, &i.pMVAST, &i.pRedBCST, &i.pICMSST, &i.pFCPST, &i.pBCOp,
                            &i.pST, &i.pFCPSTRet, &i.pRedBCEfet, &i.pICMSEfet, &i.pDif, &i.pFCPDif, &i.pCredSN,
                            &i.adRemICMS, &i.adRemICMSReten, &i.adRemICMSRet, &i.pRedAdRem})
            *v = Taxa();
    }
    void OutrosImpostos(TDetCollectionItem& d) {
        TImposto& m = d.Imposto;
        m.IPI.CST = Codigo(TpcnCstIpi::ipi55);
        m.IPI.cEnq = Texto({"", "999"}, {"12", "1234"});
        m.IPI.CNPJProd = Texto({"", kCNPJDestinatario}, {"123", "ABCDEFGHIJKLMN"});
        m.IPI.qSelo = De({0, 5}, {-1});
        m.IPI.vBC = Valor(), m.IPI.pIPI = Taxa(), m.IPI.qUnid = Valor(), m.IPI.vUnid = Valor(), m.IPI.vIPI = Valor();
        // CFOP changes along with the import tax below: 3102 belongs to the 3xxx series for
        // entries from abroad, 5102 to sales within the state.
        d.Prod.CFOP = Texto({"5102", "3102"});
        m.II.vBc = Valor(), m.II.vII = Valor(), m.II.vIOF = Valor();
        m.PIS.CST = Codigo(TpcnCstPis::pis99);
        m.PIS.vBC = Valor(), m.PIS.pPIS = Taxa(), m.PIS.vPIS = Valor(), m.PIS.qBCProd = Valor(),
        m.PIS.vAliqProd = Valor();
        m.COFINS.CST = Codigo(TpcnCstCofins::cof99);
        m.COFINS.vBC = Valor(), m.COFINS.pCOFINS = Taxa(), m.COFINS.vCOFINS = Valor();
        m.COFINS.qBCProd = Valor(), m.COFINS.vAliqProd = Valor();
        m.PISST.vBc = Valor(), m.PISST.pPis = Taxa(), m.PISST.vPIS = Valor(), m.PISST.qBCProd = Valor();
        m.PISST.vAliqProd = Valor(), m.PISST.indSomaPISST = Codigo(TIndSomaPISST::ispPISSTCompoe);
        m.COFINSST.vBC = Valor(), m.COFINSST.pCOFINS = Taxa(), m.COFINSST.vCOFINS = Valor();
        m.COFINSST.indSomaCOFINSST = Codigo(TIndSomaCOFINSST::iscCOFINSSTCompoe);
        TICMSUFDest& u = m.ICMSUFDest;
        // Only the interstate rates 4, 7 and 12 are good, so zero is a bad value here, unlike in
        // Taxa.
        u.pICMSInterPart = Taxa(), u.pICMSInter = De({C(4), C(7), C(12)}, {C(10), C(0)});
        u.vBCUFDest = Valor(), u.pFCPUFDest = Taxa(), u.pICMSUFDest = Taxa(), u.vICMSUFDest = Valor();
        d.pDevol = Taxa(), d.vIPIDevol = Valor();
        // The bad names are an empty one, one with a leading space and one of 21 characters.
        d.obsCont.xCampo = Texto({"Campo", "a\"b"}, {"", " Campo", "123456789012345678901"});
        d.obsCont.xTexto = Texto({"", "TEXTO"});
        d.obsFisco.xCampo = Texto({"Campo", " Campo "});
        d.obsFisco.xTexto = Texto({"", "TEXTO"});
    }
    // The item's ICMS is left as it was, so the writer meets an item with both taxes in the model.
    void ISSQN(TDetCollectionItem& d) {
        TISSQN& i = d.Imposto.ISSQN;
        i.cSitTrib = Codigo(TpcnISSQNcSitTrib::ISSQNcSitTribISENTA);
        i.cListServ = Texto({"", "14.01"}, {"1401", "AB.01"});
        // The bad code differs from the good one only in its last digit, the check digit of the
        // municipality code; cMun below uses one that is a digit short.
        i.cMunFG = De({0, 3550308}, {3550309});
        i.vBC = Valor(), i.vAliq = Taxa(), i.vISSQN = Valor(), i.vDeducao = Valor(), i.vISSRet = Valor();
        i.indISS = Codigo(TpcnindISS::iiExigSuspProcessoAdm);
        i.indIncentivo = Codigo(TpcnindIncentivo::iiNao);
        i.cMun = De({0, 3550308}, {355030}), i.cPais = De({0, 1058}, {-1});
    }
    // The totals are not made to match the items: a schema looks at the form of each element, not
    // at sums.
    void Totais(TNFe& nfe) {
        TICMSTot& t = nfe.Total.ICMSTot;
        for (Currency* v :
             {&t.vBC, &t.vICMS, &t.vFCP, &t.vFCPUFDest, &t.vST, &t.qBCMono, &t.vIPIDevol, &t.vNF, &t.vTotTrib})
            *v = Valor();
        TISSQNtot& s = nfe.Total.ISSQNtot;
        s.vServ = Valor(), s.vPIS = Valor(), s.vDeducao = Valor(), s.dCompet = Data();
        s.cRegTrib = Codigo(TpcnRegTribISSQN::RTISSNenhum);
        nfe.Total.retTrib.vIRRF = Valor(), nfe.Total.retTrib.vBCIRRF = Valor();
    }
    void Cobranca(TNFe& nfe) {
        nfe.Cobr.Fat.nFat = Texto({"", "1"}), nfe.Cobr.Fat.vOrig = Valor(), nfe.Cobr.Fat.vLiq = Valor();
        for (int k = Entre(0, 2); k > 0; --k) {
            TDupCollectionItem& d = nfe.Cobr.Dup.New();
            d.nDup = Texto({"", "001"}), d.dVenc = Data(), d.vDup = Valor();
        }
    }
    void Pagamento(TNFe& nfe) {
        TpagCollection& pag = nfe.pag;
        // Without this the model's own payment would remain, and a draw of zero would not give a
        // document with no payment detail.
        pag.Clear();
        for (int k = Entre(0, 3); k > 0; --k) {
            TpagCollectionItem& p = pag.New();
            p.indPag = Codigo(TpcnIndicadorPagamento::ipNenhum);
            p.tPag = Codigo(TpcnFormaPagamento::fpOutro);
            p.xPag = Texto({"", "OUTRO"}, {"X"});
            p.vPag = Valor();
            p.tpIntegra = Codigo(TtpIntegra::tiPagNaoIntegrado);
            p.CNPJ = Texto({"", kCNPJDestinatario}, {"123", "ABCDEFGHIJKLMN"});
            p.tBand = Codigo(TpcnBandeiraCartao::bcOutros, true);
            p.cAut = Texto({"", "A1"});
        }
        pag.vTroco = Valor();
    }
    void Transporte(TNFe& nfe) {
        TTransp& t = nfe.Transp;
        t.modFrete = Codigo(TpcnModalidadeFrete::mfSemFrete);
        // The second bad text has the full 14 digits of a CNPJ but a wrong check digit, so its
        // length alone does not give it away.
        t.Transporta.CNPJCPF = Texto({"", kCNPJDestinatario, kCPFDestinatario}, {"123", "11222333000182"});
        t.Transporta.xNome = Texto({"", "TRANSPORTES"}, {"A"});
        // Spaced and dotted forms stand among the good texts, so they occur in all kinds of
        // documents. The property holds either way, because an alert and a valid document are both
        // accepted.
        t.Transporta.IE = Texto({"", "ISENTO", " ISENTO ", "123.456"}, {"1"});
        t.Transporta.UF = Texto({"", "SP"}, {"XX"});
        t.retTransp.vServ = Valor(), t.retTransp.pICMSRet = Taxa();
        t.retTransp.CFOP = Texto({"", "5352"}, {"4352", "53"});
        t.retTransp.cMunFG = De({0, 3548500}, {9999998});
        t.veicTransp.placa = Texto({"", "ABC1234", "ABC1D23"}, {"AB-1234", "AB12"});
        t.veicTransp.UF = Texto({"", "SP"}, {"XX"});
        // Zero is listed twice, so half the draws add no trailer, a quarter add one and a quarter
        // add six, one more than the five the layout allows.
        for (int k = De({0, 0, 1, 6}); k > 0; --k) t.Reboque.New().placa = Texto({"DEF5678"}, {"X"});
        // Wagon and ferry each come out in about one draw in three, independently of each other
        // and of the vehicle, so groups that exclude each other can meet.
        t.vagao = Texto({"", "", "V1"});
        t.balsa = Texto({"", "", "B1"});
        for (int k = Entre(0, 2); k > 0; --k) {
            TVolCollectionItem& v = t.Vol.New();
            v.qVol = De({0, 1}, {-1}), v.pesoL = Valor(), v.pesoB = Valor();
            if (Chance(50)) v.Lacres.New().nLacre = Texto({"", "L1"});
        }
    }
    void Fechamento(TNFe& nfe) {
        TInfAdic& a = nfe.InfAdic;
        a.infCpl = Texto({"", "OBS"});
        // Assigns a whole element at once; the leading braces leave the part ahead of the two
        // texts at its default.
        for (int k = Entre(0, 2); k > 0; --k)
            a.obsCont.New() = TObsCampo{{}, Texto({"C"}, {"", " C "}), Texto({"", "T"})};
        for (int k = Entre(0, 1); k > 0; --k) a.obsFisco.New() = TObsCampo{{}, Texto({"C", " C "}, {""}), "T"};
        for (int k = Entre(0, 2); k > 0; --k) {
            TprocRefCollectionItem& p = a.procRef.New();
            p.nProc = Texto({"P1"}, {""});
            p.indProc = Codigo(TpcnIndicadorProcesso::ipOutros);
            p.tpAto = Codigo(TtpAto::taAutorizacaoEspecifica);
        }
        nfe.infIntermed.CNPJ = Texto({"", kCNPJDestinatario}, {"123", "ABCDEFGHIJKLMN"});
        nfe.infIntermed.idCadIntTran = Texto({"", "LOJA"}, {"A"});
        nfe.exporta.UFSaidaPais = Texto({"", "SP"}, {"EX", "XX"});
        nfe.exporta.xLocExporta = Texto({"", "PORTO"});
        nfe.compra.xPed = Texto({"", "PEDIDO"});
        TCana& c = nfe.cana;
        c.safra = Texto({"", "2024"}, {"20"});
        c.ref = Texto({"", "03/2024"}, {"2024", "13/2024"});
        for (int k = Entre(0, 2); k > 0; --k) {
            TForDiaCollectionItem& f = c.fordia.New();
            f.dia = De({1, 31}, {0, 32}), f.qtde = Valor();
        }
        for (int k = Entre(0, 1); k > 0; --k) c.deduc.New() = TDeducCollectionItem{{}, Texto({"TAXA"}, {""}), Valor()};
        // The literals are written as doubles because T is deduced from them; an integer 0 beside
        // 1.5 would not compile.
        c.qTotMes = De({0.0, 1.5}, {-1.0}), c.vFor = Valor();
        TinfRespTec& r = nfe.infRespTec;
        r.CNPJ = Texto({"", kCNPJEmitente}, {"123"});
        r.xContato = Texto({"", "CONTATO"}, {"A"});
        r.email = Texto({"", "contato@software.com.br"}, {"a@b.c"});
        r.fone = Texto({"", "1133334444"}, {"11-3333-4444", "123"});
    }

private:
    // Each draw advances this one state, so adding or moving a draw changes all later values of
    // the same document. The engine's sequence is fixed by the C++ standard but the distribution's
    // is not, so a document number repeats reliably only with the same standard library.
    std::mt19937 gerador_;
    bool ruim_ = false;
};

// The property runs one way: no alert must mean the schema agrees. An alert on a document the
// schema would take is not a failure here.
TEST(NFeWSorteio, NoDocumentTheSchemaRefusesIsWrittenWithoutAlerts) {
    constexpr int kDocumentos = 3000;
    int validos = 0, falhas = 0;
    // Stops at the third failure, since each one prints a whole document.
    for (int n = 0; n < kDocumentos && falhas < 3; ++n) {
        // The loop index is the seed, so the number in a failure message is enough to draw that
        // document again.
        TSorteio s(static_cast<unsigned>(n));
        auto documento = std::make_unique<TNFe>();
        TNFe& nfe = *documento;
        PreencherNFe(nfe, s.Chance(70) ? 55 : 65);
        Assinar(nfe);
        const int grupos = s.Entre(1, 2);
        // The same group may come up twice; plain fields are then drawn over, while lists filled
        // through New() grow further.
        for (int g = 0; g < grupos; ++g) {
            switch (s.Entre(0, 8)) {
                case 0: s.ICMS(nfe, nfe.Det[0].Imposto.ICMS); break;
                case 1: s.OutrosImpostos(nfe.Det[0]); break;
                case 2: s.ISSQN(nfe.Det[0]); break;
                case 3: s.Totais(nfe); break;
                case 4: s.Cobranca(nfe); break;
                case 5: s.Pagamento(nfe); break;
                case 6: s.Transporte(nfe); break;
                case 7: s.Fechamento(nfe); break;
                // Adds an item and draws its ICMS, so documents with several items and differing
                // tax groups also occur.
                default: s.ICMS(nfe, AdicionarItem(nfe).Imposto.ICMS); break;
            }
        }
        TNFeW w(nfe);
        w.IdCSRT = s.De({0, 1}, {100});
        w.CSRT = s.Texto({"", "CSRT"});
        // An alert has already reported this document, so there is nothing left to compare. Only
        // the others count towards the minimum, which is more than 300 of the 3000.
        if (!w.GerarXml()) continue;
        ++validos;
        const std::string erros = EsquemaNFe().Erros(w.Gerador.ArquivoFormatoXML);
        if (!erros.empty()) {
            ++falhas;
            ADD_FAILURE() << "document " << n << " has no alert but the schema refuses it: " << erros << "\n"
                          << w.Gerador.ArquivoFormatoXML;
        }
    }
    // Enough documents come out without alerts for the property to mean something.
    EXPECT_GT(validos, kDocumentos / 10);
}

// Signature ----------------------------------------------------------------------------------

std::string LerTexto(const std::filesystem::path& arquivo) {
    auto conteudo = platform::readRegularFile(arquivo);
    // A file that cannot be read gives an empty string, so the caller has to check the content it
    // gets.
    return conteudo.status == platform::FileContent::Status::Read ? conteudo.bytes : std::string();
}

// Binary mode keeps the bytes as written, with no line-end conversion. The temporary stream closes
// at the end of the statement, so the file is complete before another program opens it.
void Gravar(const std::filesystem::path& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary) << texto;
}

// Takes the first element with this exact tag, without prefix or attributes, and strips line
// breaks and spaces from its base64 text: "ab\ncd" comes back as "abcd". Gives an empty string
// when the tag is missing. The tag goes into the pattern unescaped, so it must be a plain name.
std::string ValorAssinado(const std::string& assinado, const std::string& tag) {
    std::smatch m;
    if (!std::regex_search(assinado, m, std::regex("<" + tag + ">([^<]*)</" + tag + ">"))) return {};
    std::string v = m[1];
    std::erase_if(v, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
    return v;
}

class NFeWAssinatura : public ::testing::Test {
protected:
    // The key is made once for the whole suite; each test then checks it in SetUp and is not run
    // if making it failed.
    static void SetUpTestSuite() { chave_ = std::make_unique<TChaveTeste>(); }
    static void TearDownTestSuite() { chave_.reset(); }
    void SetUp() override { ASSERT_EQ(chave_->Erro(), "") << "openssl could not make the test key"; }
    // Gives the full path of a name that Assinar and Verificar take bare, so the files written
    // here are the ones those commands read. Works only while chave_ is set.
    static std::string Caminho(const std::string& nome) { return chave_->Caminho(nome); }

    static inline std::unique_ptr<TChaveTeste> chave_;
};

// The document goes out with an empty block, comes back signed, has its three signature values
// copied into the model and is written once more. This proves that the writer reproduces the
// signed content exactly.
TEST_F(NFeWAssinatura, XmlsecSignsTheWrittenDocumentThroughItsBlockAndTheRewrittenNfeProcVerifies) {
    auto documento = std::make_unique<TNFe>();
    TNFe& nfe = *documento;
    PreencherNFe(nfe);
    Completo(nfe);
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSempre;  // the empty block is the signer's template
    ASSERT_TRUE(w.GerarXml()) << Alertas(w);
    // The reference must point at the Id of infNFe, or the signature would cover something else.
    // The identifier is read after GerarXml, once the document has been written.
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<Reference URI=\"#" + nfe.infNFe.ID + "\">"), std::string::npos);
    // The writer's text starts at the root element, so the declaration is put in front here.
    Gravar(Caminho("modelo.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + w.Gerador.ArquivoFormatoXML);

    auto assinar = chave_->Assinar("modelo.xml", "assinada.xml");
    // Nothing below makes sense without the signed file, hence ASSERT.
    ASSERT_EQ(assinar.exitCode, 0) << assinar.output;
    auto verificar = chave_->Verificar("assinada.xml");
    EXPECT_EQ(verificar.exitCode, 0) << verificar.output;
    const std::string assinada = LerTexto(Caminho("assinada.xml"));
    EXPECT_EQ(EsquemaNFe().Erros(assinada), "");

    // The signed values back in the model: the writer gives the same infNFe inside nfeProc, so
    // the signature still verifies, and the authorised document is valid.
    nfe.signature.DigestValue = ValorAssinado(assinada, "DigestValue");
    // The signer may wrap long base64 values over several lines; ValorAssinado joins them again
    // before they enter the model.
    nfe.signature.SignatureValue = ValorAssinado(assinada, "SignatureValue");
    nfe.signature.X509Certificate = ValorAssinado(assinada, "X509Certificate");
    PreencherProtocolo(nfe);
    // The block is now written from the values in the model, no longer as an empty template.
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSomenteSeAssinada;
    ASSERT_TRUE(w.GerarXml()) << Alertas(w);
    const std::string proc = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(proc.starts_with("<nfeProc")) << proc.substr(0, 80);
    EXPECT_EQ(EsquemaProc().Erros(proc), "");
    Gravar(Caminho("proc.xml"), proc);
    // Passes only if infNFe and SignedInfo canonicalise to the signed bytes although they now sit
    // inside nfeProc, so a change in namespaces, spacing or number format shows up here.
    verificar = chave_->Verificar("proc.xml");
    EXPECT_EQ(verificar.exitCode, 0) << verificar.output;

    // A changed invoice no longer verifies.
    nfe.Total.ICMSTot.vNF = C(11);
    // The old digest stays in the model and the writer does not compare it with the content, so no
    // alert is expected.
    ASSERT_TRUE(w.GerarXml()) << Alertas(w);
    Gravar(Caminho("alterada.xml"), w.Gerador.ArquivoFormatoXML);
    // Also shows that the verifier can fail, which gives the two successful checks above their
    // meaning.
    EXPECT_NE(chave_->Verificar("alterada.xml").exitCode, 0);
}

}  // namespace
