// ICMS group of an item (ICMS): the regular-regime groups chosen by CST, the Simples Nacional
// groups chosen by CSOSN and the single-phase fuel groups (CST 02, 15, 53, 61, for any regime).
//
// Beyond the field writer's own alerts, these checks of the layout 4.00 schema give an alert
// while the group is still written in full: a situation without a group of its own, an optional
// sequence filled in part (the FCP triples, ICMSPart's required fields), a reason of exemption
// outside the group's list, a UF that is not one, a percentage above 100 and negative values.
#include <span>

#include "nfe/model/NFeW.h"
#include "nfe/model/NFeWCampos.h"
#include "nfe/model/UtilFiscal.h"
#include "platform/core/Text.h"

namespace nfe {

using namespace nfew;

namespace {

constexpr std::string_view kDescOrig = "Origem da mercadoria";
constexpr std::string_view kDescCST = "Código da situação tributária ";
constexpr std::string_view kDescCSOSN = "Código de Situação da Operação – Simples Nacional";
constexpr std::string_view kDescModBC = "Modalidade de determinação da BC do ICMS";
constexpr std::string_view kDescVBC = "Valor da BC do ICMS";
constexpr std::string_view kDescPRedBC = "Percentual da Redução de BC";
constexpr std::string_view kDescPICMS = "Alíquota do imposto";
constexpr std::string_view kDescVICMS = "Valor do ICMS";
constexpr std::string_view kDescVBCFCP = "Valor da Base de Cálculo do FCP";
constexpr std::string_view kDescPFCP = "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)";
constexpr std::string_view kDescVFCP = "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)";
constexpr std::string_view kDescModBCST = "Modalidade de determinação da BC do ICMS ST";
constexpr std::string_view kDescPMVAST = "Percentual da margem de valor Adicionado do ICMS ST";
constexpr std::string_view kDescPRedBCST = "Percentual da Redução de BC do ICMS ST";
constexpr std::string_view kDescVBCST = "Valor da BC do ICMS ST";
constexpr std::string_view kDescPICMSST = "Alíquota do imposto do ICMS ST";
constexpr std::string_view kDescVICMSST = "Valor do ICMS Substituição Tributaria";
constexpr std::string_view kDescVBCFCPST = "Valor da Base de Cálculo do FCP por Substituição Tributária";
constexpr std::string_view kDescPFCPST = "Percentual do FCP retido por Substituição Tributária";
constexpr std::string_view kDescVFCPST = "Valor do FCP retido por Substituição Tributária";
constexpr std::string_view kDescPFCPSTRet = "Percentual do FCP retido anteriormente por Substituição Tributária";
constexpr std::string_view kDescPBCOp = "Percentual da BC operação própria";
constexpr std::string_view kDescUFST = "UF para qual é devido o ICMS ST";
constexpr std::string_view kDescVICMSDeson = "Valor do ICMS Desoneração";
constexpr std::string_view kDescMotDesICMS = "Motivo da desoneração do ICMS";
constexpr std::string_view kDescVICMSSTDeson = "Valor do ICMS- ST desonerado";
constexpr std::string_view kDescMotDesICMSST = "Motivo da desoneração do ICMS- ST";
constexpr std::string_view kDescVBCSTRet = "Valor da BC do ICMS ST Retido";
constexpr std::string_view kDescPST = "Alíquota suportada pelo Consumidor Final";
constexpr std::string_view kDescVICMSSubstituto = "Valor do ICMS Substituto";
constexpr std::string_view kDescVICMSSTRet = "Valor do ICMS Substituição Tributaria Retido";
constexpr std::string_view kDescPRedBCEfet = "Percentual de redução da base de cálculo efetiva";
constexpr std::string_view kDescVBCEfet = "Valor da base de cálculo efetiva";
constexpr std::string_view kDescPICMSEfet = "Alíquota do ICMS efetiva";
constexpr std::string_view kDescVICMSEfet = "Valor do ICMS efetivo";
constexpr std::string_view kDescPCredSN = "Alíquota aplicável de cálculo do crédito (Simples Nacional).";
constexpr std::string_view kDescVCredICMSSN =
    "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)";
constexpr std::string_view kDescQBCMono = "Quantidade tributada";
constexpr std::string_view kDescAdRemICMS = "Alíquota ad rem do imposto";
constexpr std::string_view kDescVICMSMono = "Valor do ICMS próprio";
constexpr std::string_view kDescPDif = "Percentual do diferimento";

// Reasons of exemption each layout 4.00 group accepts.
using TMotivos = std::span<const std::string_view>;
// Serves ICMS20, ICMS70 and ICMS90, and also the exemption of the substitution tax wherever
// DesoneracaoST is called. Entries are compared as exact text.
constexpr std::string_view kMotivos3_9_12[] = {"3", "9", "12"};
constexpr std::string_view kMotivosICMS30[] = {"6", "7", "9"};
constexpr std::string_view kMotivosICMS40[] = {"1", "3", "4", "5", "6", "7", "8", "9", "10", "11", "16", "90"};

// Writes the inner group of one item. Groups are written exactly as the layout tables say; the
// schema checks only add alerts.
class TEscritaICMS {
public:
    // Keeps references to the generator and to the item's values, so both must outlive the object.
    // GerarICMS builds one for each item and drops it at the end of the call.
    TEscritaICMS(TGerador& gerador, const TICMS& valores, double versaoLeiaute, bool quatroCasas, bool forcar938Tag,
                 bool forcar906Tag)
        : g(gerador),
          icms(valores),
          versao(versaoLeiaute),
          tcDe4(quatroCasas),
          forcar938(forcar938Tag),
          forcar906(forcar906Tag) {}

    void Normal(std::string_view sufixo);
    void SimplesNacional();
    void Monofasico(std::string_view sufixo);

private:
    bool Desde(double v) const { return versao >= v; }
    // When the tag is forced the field becomes mandatory, so a zero is written too; otherwise a
    // zero is left out.
    std::int16_t Ocorrencia938() const { return forcar938 ? 1 : 0; }

    // The flag given at construction picks the format: four decimals with size 1-7, or two with
    // size 1-5.
    void Taxa(std::string_view id, std::string_view tag, std::int16_t occ, Currency v, std::string_view desc) {
        CampoTaxa(g, tcDe4, id, tag, occ, v, desc);
    }
    void Valor(std::string_view id, std::string_view tag, std::int16_t occ, Currency v, std::string_view desc) {
        CampoValor(g, id, tag, occ, v, desc);
    }
    void De4(std::string_view id, std::string_view tag, std::int16_t max, std::int16_t occ, Currency v,
             std::string_view desc) {
        // The enumerator must stay qualified: inside this class the bare name tcDe4 is the bool
        // member. This helper always writes four decimals, whatever that flag says.
        CampoDecimal(g, TpcnTipoCampo::tcDe4, id, tag, 1, max, occ, v, desc);
    }
    void Texto(std::string_view id, std::string_view tag, std::int16_t min, std::int16_t max, std::int16_t occ,
               const std::string& v, std::string_view desc) {
        g.wCampo(TpcnTipoCampo::tcStr, id, tag, min, max, occ, v, desc);
    }

    // Named conditions of the tables.
    bool FCP() const { return Desde(4.0) && AlgumPositivo({icms.vBCFCP, icms.pFCP, icms.vFCP}); }
    // Any one positive value opens the triple; whether all three are filled is checked later, when
    // the triple is written.
    bool FCPST() const { return Desde(4.0) && AlgumPositivo({icms.vBCFCPST, icms.pFCPST, icms.vFCPST}); }
    // Has no layout test, unlike the two conditions above. RetidoAnteriormente adds its own;
    // ICMSST uses the condition as it is.
    bool FCPSTRet() const { return AlgumPositivo({icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet}); }
    // Forcing the tag makes this true even with all four values at zero, so the retained fields
    // are then written as zeros. Efetivo works the same way with its own flag.
    bool Retido() const {
        return AlgumPositivo({icms.vBCSTRet, icms.pST, icms.vICMSSubstituto, icms.vICMSSTRet}) || forcar938;
    }
    bool Efetivo() const {
        return AlgumPositivo({icms.pRedBCEfet, icms.vBCEfet, icms.pICMSEfet, icms.vICMSEfet}) || forcar906;
    }
    // The amount alone decides. A reason given without a positive amount writes nothing.
    bool Desonerado() const { return Positivo(icms.vICMSDeson); }
    bool STDesonerado() const { return Desde(4.0) && Positivo(icms.vICMSSTDeson); }
    // True only for the two partition codes, so ICMS10 and ICMS90 can call it without testing the
    // code. The percentage is compared with zero rather than tested as positive, so a negative one
    // still gets written and reported.
    bool Partilha() const {
        return (icms.CST == TpcnCSTIcms::cstPart10 || icms.CST == TpcnCSTIcms::cstPart90) &&
               (!icms.UFST.empty() || icms.pBCOp != Currency{});
    }
    // Only base and amount count: a rate or a base type without either does not open the own
    // operation. STInformado follows the same rule for the substitution.
    bool ProprioInformado() const { return AlgumPositivo({icms.vBC, icms.vICMS}); }
    bool STInformado() const { return AlgumPositivo({icms.vBCST, icms.vICMSST}); }

    void Origem() {
        const std::string orig = OrigemMercadoriaToStr(icms.orig);
        Texto("N11", "orig", 1, 1, 1, orig, kDescOrig);
        // The list applies from layout 4.00 on; older layouts rely on the size limit alone.
        if (Desde(4.0)) AlertarCodigo(g, "N11", "orig", kDescOrig, orig, {"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    }
    void ModBC() { Texto("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(icms.modBC), kDescModBC); }
    // The own operation with its base reduction (ICMS20, ICMS70).
    void ProprioComReducao() {
        ModBC();
        // The reduction is mandatory here and precedes the base, so a zero is written too.
        // ProprioOpcional has it after the base and leaves a zero out.
        Taxa("N14", "pRedBC", 1, icms.pRedBC, kDescPRedBC);
        Valor("N15", "vBC", 1, icms.vBC, kDescVBC);
        Taxa("N16", "pICMS", 1, icms.pICMS, kDescPICMS);
        Valor("N17", "vICMS", 1, icms.vICMS, kDescVICMS);
    }
    // The optional own operation of ICMS90, ICMSPart (90) and ICMSSN900: the reduction after the base.
    void ProprioOpcional() {
        ModBC();
        Valor("N15", "vBC", 1, icms.vBC, kDescVBC);
        Taxa("N14", "pRedBC", 0, icms.pRedBC, kDescPRedBC);
        Taxa("N16", "pICMS", 1, icms.pICMS, kDescPICMS);
        Valor("N17", "vICMS", 1, icms.vICMS, kDescVICMS);
    }

    // The three FCP fields under the ids of the group; in 4.00 filled all or none.
    void TriploFCP(std::string_view idBase, std::string_view idTaxa, std::string_view idValor, std::int16_t occ) {
        // With occ 1 an unfilled member is written as zero, with occ 0 it is left out. Either way
        // the last call reports a triple filled in part, such as base 100 and rate 2 with amount
        // 0.
        Valor(idBase, "vBCFCP", occ, icms.vBCFCP, kDescVBCFCP);
        Taxa(idTaxa, "pFCP", occ, icms.pFCP, kDescPFCP);
        Valor(idValor, "vFCP", occ, icms.vFCP, kDescVFCP);
        AlertarSequenciaParcial(g, idBase, "vBCFCP", kDescVBCFCP, {icms.vBCFCP, icms.pFCP, icms.vFCP});
    }
    // Writes the substitution tax. Margin and reduction are optional, the rest is mandatory, so
    // callers whose group may lack this operation test STInformado before calling.
    void BlocoST(bool pMVASTDuasCasas) {
        Texto("N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTToStr(icms.modBCST), kDescModBCST);
        // ICMS90 asks for this form, which keeps the margin at two decimals even when the other
        // rates have four.
        if (pMVASTDuasCasas) CampoDecimal(g, TpcnTipoCampo::tcDe2, "N19", "pMVAST", 1, 5, 0, icms.pMVAST, kDescPMVAST);
        else Taxa("N19", "pMVAST", 0, icms.pMVAST, kDescPMVAST);
        Taxa("N20", "pRedBCST", 0, icms.pRedBCST, kDescPRedBCST);
        Valor("N21", "vBCST", 1, icms.vBCST, kDescVBCST);
        Taxa("N22", "pICMSST", 1, icms.pICMSST, kDescPICMSST);
        Valor("N23", "vICMSST", 1, icms.vICMSST, kDescVICMSST);
    }
    void TriploFCPST(std::int16_t occ) {
        // Tests its own condition, so groups call it without a guard, while TriploFCP leaves that
        // test to its callers. The condition includes the layout, and below 4.00 nothing is
        // written.
        if (!FCPST()) return;
        Valor("N23a", "vBCFCPST", occ, icms.vBCFCPST, kDescVBCFCPST);
        Taxa("N23b", "pFCPST", occ, icms.pFCPST, kDescPFCPST);
        Valor("N23d", "vFCPST", occ, icms.vFCPST, kDescVFCPST);
        AlertarSequenciaParcial(g, "N23a", "vBCFCPST", kDescVBCFCPST, {icms.vBCFCPST, icms.pFCPST, icms.vFCPST});
    }
    // The ids and the list of accepted reasons differ by group, so the caller supplies them. The
    // caller must also have checked Desonerado, since the amount is written here as mandatory.
    void Desoneracao(std::string_view idValor, std::string_view idMotivo, TMotivos motivos) {
        Valor(idValor, "vICMSDeson", 1, icms.vICMSDeson, kDescVICMSDeson);
        const std::string motivo = MotivoDesoneracaoICMSToStr(icms.motDesICMS);
        Texto(idMotivo, "motDesICMS", 1, 2, 1, motivo, kDescMotDesICMS);
        // Reports a reason the group does not accept; 7 is fine in ICMS30 but alerts in ICMS20.
        // Both fields have been written already.
        if (Desde(4.0)) AlertarCodigo(g, idMotivo, "motDesICMS", kDescMotDesICMS, motivo, motivos);
    }
    void DesoneracaoST() {
        Valor("N33a", "vICMSSTDeson", 1, icms.vICMSSTDeson, kDescVICMSSTDeson);
        const std::string motivo = MotivoDesoneracaoICMSToStr(icms.motDesICMSST);
        Texto("N33b", "motDesICMSST", 1, 2, 1, motivo, kDescMotDesICMSST);
        // Needs no layout test of its own because STDesonerado, which guards the calls, is false
        // below 4.00.
        AlertarCodigo(g, "N33b", "motDesICMSST", kDescMotDesICMSST, motivo, kMotivos3_9_12);
    }
    void PartilhaUF() {
        // The percentage goes before the state although its id number is higher; the order of the
        // calls is the order in the XML.
        Taxa("N25", "pBCOp", 1, icms.pBCOp, kDescPBCOp);
        Texto("N24", "UFST", 2, 2, 1, icms.UFST, kDescUFST);
        // Only a two-letter text is looked up. Other lengths already break the limits of the field
        // above.
        if (icms.UFST.size() == 2 && !ValidarUF(icms.UFST)) g.wAlerta("N24", "UFST", kDescUFST, kInvalido);
    }
    void Efetiva() {
        // The four fields are mandatory together, so one filled value, or the forced tag, brings
        // the other three along as zeros.
        Taxa("N34", "pRedBCEfet", 1, icms.pRedBCEfet, kDescPRedBCEfet);
        Valor("N35", "vBCEfet", 1, icms.vBCEfet, kDescVBCEfet);
        Taxa("N36", "pICMSEfet", 1, icms.pICMSEfet, kDescPICMSEfet);
        Valor("N37", "vICMSEfet", 1, icms.vICMSEfet, kDescVICMSEfet);
    }
    void CreditoSN() {
        Taxa("N29", "pCredSN", 1, icms.pCredSN, kDescPCredSN);
        Valor("N30", "vCredICMSSN", 1, icms.vCredICMSSN, kDescVCredICMSSN);
    }
    // ICMSPart holds every field of its own and substitution operations and the UF partition.
    void AlertarPartilhaIncompleta(bool proprio, bool st) {
        // The two flags tell whether the caller wrote those operations. ICMS10 passes true for
        // both because it always writes them; ICMS90 passes what it found filled.
        if (!proprio) g.wAlerta("N13", "modBC", kDescModBC, kNenhumValor);
        if (!st) g.wAlerta("N18", "modBCST", kDescModBCST, kNenhumValor);
        if (!Positivo(icms.pBCOp)) g.wAlerta("N25", "pBCOp", kDescPBCOp, kNenhumValor);
        // When Partilha() holds, PartilhaUF has already passed the empty state to the writer as a
        // mandatory field. This alert covers the other case, in which the pair was not written at
        // all.
        if (icms.UFST.empty() && !Partilha()) g.wAlerta("N24", "UFST", kDescUFST, kNenhumValor);
    }

    void ICMS00();
    void ICMS10();
    void ICMS20();
    void ICMS30();
    void ICMS40();
    void ICMS51();
    void ICMS60();
    // ICMS60 and ICMSSN500: the values retained before, their FCP and the effective rate.
    void RetidoAnteriormente(std::string_view idPST, std::string_view idBaseFCP);
    void ICMS70();
    void ICMS90();
    void ICMSST();

    // Neither reference is owned, and the values are read only: the class changes nothing in the
    // note.
    TGerador& g;
    const TICMS& icms;
    double versao;
    bool tcDe4, forcar938, forcar906;
};

// Writes the group of a regular-regime code: origin and code first, then the fields of the group,
// then the closing tag. The closing tag is reached in every case, so the XML stays balanced even
// for a code that has no group.
void TEscritaICMS::Normal(std::string_view sufixo) {
    using enum TpcnCSTIcms;
    const std::string cst = CSTIcmsToStr(icms.CST);
    const std::string grupo = "ICMS" + std::string(sufixo);
    g.wGrupo(grupo, "N" + CSTIcmsToSufixoID(icms.CST));
    Origem();
    Texto("N12", "CST", 2, 2, 1, cst, kDescCST);
    switch (icms.CST) {
        case cst00: ICMS00(); break;
        // The partition code shares the method of code 10, which tells them apart through
        // icms.CST; 90 and its partition code are paired the same way.
        case cst10:
        case cstPart10: ICMS10(); break;
        case cst20: ICMS20(); break;
        case cst30: ICMS30(); break;
        case cst40:
        case cst41:
        case cst50: ICMS40(); break;
        case cst51: ICMS51(); break;
        case cst60: ICMS60(); break;
        case cst70: ICMS70(); break;
        case cst90:
        case cstPart90: ICMS90(); break;
        case cstRep41:
        case cstRep60: ICMSST(); break;
        case cst45:
        case cst80:
        case cst81:
        case cstICMSOutraUF:
        case cstICMSSN:
            // No layout of the NF-e has a group for these (an empty code is the field writer's alert).
            g.wAlerta("N12", "CST", kDescCST, "Situação tributária sem grupo no leiaute [" + cst + "]");
            break;
        // These write origin and code only. The four single-phase codes do not arrive here, as
        // GerarICMS sends them to Monofasico. With no default label, a compiler that checks
        // switches over enums can point out a newly added code.
        case cstVazio:
        case cst02:
        case cst15:
        case cst53:
        case cst61: break;
    }
    g.wGrupo("/" + grupo);
}

void TEscritaICMS::ICMS00() {
    ModBC();
    Valor("N15", "vBC", 1, icms.vBC, kDescVBC);
    Taxa("N16", "pICMS", 1, icms.pICMS, kDescPICMS);
    Valor("N17", "vICMS", 1, icms.vICMS, kDescVICMS);
    // Does not use FCP(), which would also open on vBCFCP: this group has no element for that
    // base, so a base alone must not bring out a zero rate and amount.
    if (Desde(4.0) && AlgumPositivo({icms.pFCP, icms.vFCP})) {
        Taxa("N17b", "pFCP", 1, icms.pFCP, kDescPFCP);
        Valor("N17c", "vFCP", 1, icms.vFCP, kDescVFCP);
        AlertarSequenciaParcial(g, "N17b", "pFCP", kDescPFCP, {icms.pFCP, icms.vFCP});
    }
}

// Handles code 10 and its partition form. Both write the own operation and the substitution in
// full; the partition adds the reduction and the state, and leaves out the FCP of the own
// operation and the exemption of the substitution.
void TEscritaICMS::ICMS10() {
    const bool parte = icms.CST == TpcnCSTIcms::cstPart10;
    ModBC();
    Valor("N15", "vBC", 1, icms.vBC, kDescVBC);
    // The reduction follows the base here, is left out when zero and always has two decimals, so
    // ProprioComReducao would not fit.
    if (parte) CampoDecimal(g, TpcnTipoCampo::tcDe2, "N14", "pRedBC", 1, 5, 0, icms.pRedBC, kDescPRedBC);
    Taxa("N16", "pICMS", 1, icms.pICMS, kDescPICMS);
    Valor("N17", "vICMS", 1, icms.vICMS, kDescVICMS);
    if (!parte && FCP()) TriploFCP("N17a", "N17b", "N17c", 1);
    BlocoST(false);
    TriploFCPST(1);
    // False for the plain code 10, even when a state or percentage is filled.
    if (Partilha()) PartilhaUF();
    if (parte) AlertarPartilhaIncompleta(true, true);
    if (!parte && STDesonerado()) DesoneracaoST();
}

void TEscritaICMS::ICMS20() {
    // The reduction is part of this group, so it is written even when it is zero.
    ProprioComReducao();
    if (FCP()) TriploFCP("N17a", "N17b", "N17c", 1);
    if (Desde(3.1) && Desonerado()) Desoneracao("N27a", "N28", kMotivos3_9_12);
}

// Has no own operation: the group starts directly with the substitution, and amounts in vBC or
// vICMS are not written.
void TEscritaICMS::ICMS30() {
    BlocoST(false);
    TriploFCPST(1);
    if (Desde(3.1) && Desonerado()) Desoneracao("N27a", "N28", kMotivosICMS30);
}

void TEscritaICMS::ICMS40() {
    // Before layout 3.10 the exempted amount travels in vICMS, with a one-digit reason written
    // only if that amount is positive. From 3.10 on it has its own field, so vICMS is ignored and
    // vICMSDeson decides.
    if (!Desde(3.1)) {
        Valor("N17", "vICMS", 0, icms.vICMS, kDescVICMS);
        if (Positivo(icms.vICMS))
            Texto("N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSToStr(icms.motDesICMS), kDescMotDesICMS);
    } else if (Desonerado()) {
        Desoneracao("N13a", "N13b", kMotivosICMS40);
    }
}

void TEscritaICMS::ICMS51() {
    // The base type is the only field of this first part that may be missing; the others up to
    // vICMS are written even when zero.
    if (icms.modBC != TpcnDeterminacaoBaseIcms::dbiNenhum) ModBC();
    Taxa("N14", "pRedBC", 1, icms.pRedBC, kDescPRedBC);
    Valor("N15", "vBC", 1, icms.vBC, kDescVBC);
    Taxa("N16", "pICMS", 1, icms.pICMS, kDescPICMS);
    // Operation amount, deferred amount and amount due are written as they were given. No
    // arithmetic ties them together here, so whoever fills the item must keep them consistent.
    Valor("N16a", "vICMSOp", 1, icms.vICMSOp, kDescVICMS);
    Taxa("N16b", "pDif", 1, icms.pDif, kDescPDif);
    // A full deferral of 100 passes; 100.01 alerts.
    if (Desde(4.0)) AlertarAcimaDe100(g, "N16b", "pDif", icms.pDif, kDescPDif);
    Valor("N16c", "vICMSDif", 1, icms.vICMSDif, kDescVICMS);
    Valor("N17", "vICMS", 1, icms.vICMS, kDescVICMS);
    if (FCP()) TriploFCP("N17a", "N17b", "N17c", 1);
    // Any of the three opens the block. Percentage and deferred amount then appear even at zero,
    // while the effective amount is dropped when zero: a percentage of 50 alone writes the first
    // two fields.
    if (Desde(4.0) && AlgumPositivo({icms.pFCPDif, icms.vFCPDif, icms.vFCPEfet})) {
        Taxa("N17d", "pFCPDif", 1, icms.pFCPDif,
             "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        Valor("N17e", "vFCPDif", 1, icms.vFCPDif,
              "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido");
        Valor("N17f", "vFCPEfet", 0, icms.vFCPEfet,
              "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    }
}

void TEscritaICMS::ICMS60() {
    // Before layout 2.00 the retained values sit in vBCST and vICMSST and are mandatory. From 2.00
    // on they come from the vBCSTRet family, so the two branches read different fields of the
    // item.
    if (Desde(2.0)) {
        RetidoAnteriormente("N26a", "N23a");
    } else {
        Valor("N21", "vBCST", 1, icms.vBCST, kDescVBCST);
        Valor("N23", "vICMSST", 1, icms.vICMSST, kDescVICMSST);
    }
}

// Writes three blocks that open independently: retained values, their FCP and the effective rate.
// With none of them filled or forced the group keeps only its origin and code. The two callers
// differ just in the ids, which do not alter the tags.
void TEscritaICMS::RetidoAnteriormente(std::string_view idPST, std::string_view idBaseFCP) {
    if (Retido()) {
        Valor("N26", "vBCSTRet", 1, icms.vBCSTRet, kDescVBCSTRet);
        if (Desde(4.0)) {
            Taxa(idPST, "pST", 1, icms.pST, kDescPST);
            // The rate above is mandatory, but this amount is left out at zero unless the tag is
            // forced.
            Valor("N26b", "vICMSSubstituto", Ocorrencia938(), icms.vICMSSubstituto, kDescVICMSSubstituto);
        }
        Valor("N27", "vICMSSTRet", 1, icms.vICMSSTRet, kDescVICMSSTRet);
    }
    // The layout test is needed because FCPSTRet does not make it; the same goes for Efetivo
    // below.
    if (Desde(4.0) && FCPSTRet()) {
        Valor(idBaseFCP, "vBCFCPSTRet", 1, icms.vBCFCPSTRet, kDescVBCFCPST);
        Taxa("N27b", "pFCPSTRet", 1, icms.pFCPSTRet, kDescPFCPSTRet);
        Valor("N27d", "vFCPSTRet", 1, icms.vFCPSTRet, kDescVFCPST);
        AlertarSequenciaParcial(g, idBaseFCP, "vBCFCPSTRet", kDescVBCFCPST,
                                {icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet});
    }
    if (Desde(4.0) && Efetivo()) Efetiva();
}

void TEscritaICMS::ICMS70() {
    ProprioComReducao();
    // The FCP of the own operation comes before the substitution block and takes ids of the N23
    // series, unlike the N17 ids used in ICMS20.
    if (FCP()) TriploFCP("N23a", "N23b", "N23d", 1);
    BlocoST(false);
    TriploFCPST(1);
    if (Desde(3.0) && Desonerado()) Desoneracao("N27a", "N28", kMotivos3_9_12);
    // Independent of the exemption above: a note may carry either one, both or neither.
    if (STDesonerado()) DesoneracaoST();
}

void TEscritaICMS::ICMS90() {
    const bool parte = icms.CST == TpcnCSTIcms::cstPart90;
    // Both answers are kept because they decide twice: first whether a block is written, later
    // whether a missing block is reported.
    const bool proprio = ProprioInformado(), st = STInformado();
    if (proprio) ProprioOpcional();
    if (!parte && FCP()) {
        // The fields are optional in this group, so an unfilled one is left out; the triple's own
        // check still reports it as partial.
        TriploFCP("N17a", "N17b", "N17c", 0);
        if (!proprio) g.wAlerta("N13", "modBC", kDescModBC, kNenhumValor);  // the FCP belongs inside that sequence
    }
    if (st) BlocoST(true);
    TriploFCPST(0);
    // The FCP of the substitution belongs with the substitution block, so finding it without base
    // or amount of ICMS ST is reported as a missing modBCST.
    if (FCPST() && !st) g.wAlerta("N18", "modBCST", kDescModBCST, kNenhumValor);
    if (!parte && Desde(3.1) && Desonerado()) Desoneracao("N27a", "N28", kMotivos3_9_12);
    if (Partilha()) PartilhaUF();
    // The partition needs both operations although this group treats them as optional, so the
    // flags pass on which ones were left out.
    if (parte) AlertarPartilhaIncompleta(proprio, st);
    if (!parte && STDesonerado()) DesoneracaoST();
}

// Serves the two codes for retained tax that is passed on to the destination state. The retained
// pair and the destination pair are mandatory and appear even at zero; the rest depends on layout
// and content.
void TEscritaICMS::ICMSST() {
    Valor("N26", "vBCSTRet", 1, icms.vBCSTRet, "BC do ICMS ST retido");
    if (Desde(4.0)) {
        // Unlike in RetidoAnteriormente, the rate is optional here too, so both fields vanish at
        // zero unless the tag is forced.
        Taxa("N26a", "pST", Ocorrencia938(), icms.pST, kDescPST);
        Valor("N26b", "vICMSSubstituto", Ocorrencia938(), icms.vICMSSubstituto, kDescVICMSSubstituto);
    }
    Valor("N27", "vICMSSTRet", 1, icms.vICMSSTRet, kDescVICMSSTRet);
    if (FCPSTRet()) {
        Valor("N27a", "vBCFCPSTRet", 0, icms.vBCFCPSTRet, kDescVBCFCP);
        Taxa("N27b", "pFCPSTRet", 0, icms.pFCPSTRet, kDescPFCP);
        Valor("N27c", "vFCPSTRet", 0, icms.vFCPSTRet, kDescVFCP);
        AlertarSequenciaParcial(g, "N27a", "vBCFCPSTRet", kDescVBCFCP,
                                {icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet});
    }
    Valor("N31", "vBCSTDest", 1, icms.vBCSTDest, "BC do ICMS ST da UF de destino");
    Valor("N32", "vICMSSTDest", 1, icms.vICMSSTDest, "BC do ICMS ST da UF de destino");
    if (Efetivo()) Efetiva();
}

// Writes the Simples Nacional group, chosen by CSOSN alone; icms.CST plays no part here. As in
// Normal, origin and code come first and the closing tag is always reached.
void TEscritaICMS::SimplesNacional() {
    using enum TpcnCSOSNIcms;
    const std::string grupo = "ICMSSN" + CSOSNIcmsToSufixoGrupo(icms.CSOSN);
    g.wGrupo(grupo, "N" + CSOSNIcmsToSufixoID(icms.CSOSN));
    Origem();
    Texto("N12a", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(icms.CSOSN), kDescCSOSN);
    switch (icms.CSOSN) {
        case csosn101: CreditoSN(); break;
        case csosn201:
        case csosn202:
        case csosn203:
            BlocoST(false);
            TriploFCPST(1);
            // Of the three substitution codes only 201 grants the credit, so credit values filled
            // under 202 or 203 are not written.
            if (icms.CSOSN == csosn201) CreditoSN();
            break;
        case csosn500: RetidoAnteriormente("N26.1", "N27a"); break;
        // The braces are required: the case labels further down could not jump past the
        // initialisation of st.
        case csosn900: {
            const bool st = STInformado();
            if (ProprioInformado()) ProprioOpcional();
            if (st) BlocoST(false);
            // The fields are mandatory here, while ICMS90 passes 0: an unfilled member of the
            // triple is written as zero in this group.
            TriploFCPST(1);
            if (FCPST() && !st) g.wAlerta("N18", "modBCST", kDescModBCST, kNenhumValor);
            // The rate decides alone. A credit amount with a zero rate is left out.
            if (Positivo(icms.pCredSN)) CreditoSN();
            break;
        }
        // Nothing beyond origin and code is written for these, whatever amounts the item holds.
        case csosn102:
        case csosn103:
        case csosn300:
        case csosn400:
        case csosnVazio: break;
    }
    g.wGrupo("/" + grupo);
}

// Writes the single-phase groups, taxed by a fixed amount per unit instead of a percentage of a
// value. Quantities and rates are written with four decimals whatever the rate flag says.
void TEscritaICMS::Monofasico(std::string_view sufixo) {
    using enum TpcnCSTIcms;
    const std::string grupo = "ICMS" + std::string(sufixo);
    g.wGrupo(grupo, "N" + CSTIcmsToSufixoID(icms.CST));
    Origem();
    Texto("N12", "CST", 2, 2, 1, CSTIcmsToStr(icms.CST), kDescCST);
    switch (icms.CST) {
        case cst02:
        case cst15:
            De4("N15", "qBCMono", 15, 0, icms.qBCMono, kDescQBCMono);
            De4("N15", "adRemICMS", 5, 1, icms.adRemICMS, kDescAdRemICMS);
            Valor("N17", "vICMSMono", 1, icms.vICMSMono, kDescVICMSMono);
            // Code 15 holds all the fields of code 02 and then the retention, so it continues here
            // where 02 stops. Changes to the three calls above affect both.
            if (icms.CST == cst02) break;
            De4("N15", "qBCMonoReten", 15, 0, icms.qBCMonoReten, "Quantidade tributada sujeita a retenção");
            De4("N15", "adRemICMSReten", 5, 1, icms.adRemICMSReten, "Alíquota ad rem do imposto com retenção ");
            Valor("N17", "vICMSMonoReten", 1, icms.vICMSMonoReten, "Valor do ICMS com retenção");
            // Compared with zero rather than tested as positive, so a negative reduction is still
            // written and gets its alert. The reason follows only when there is a reduction.
            if (icms.pRedAdRem != Currency{}) {
                constexpr std::string_view desc = "Percentual de redução do valor da alíquota adrem do ICMS";
                CampoDecimal(g, TpcnTipoCampo::tcDe2, "N17", "pRedAdRem", 1, 5, 1, icms.pRedAdRem, desc);
                AlertarAcimaDe100(g, "N17", "pRedAdRem", icms.pRedAdRem, desc);
                Texto("N33b", "motRedAdRem", 1, 1, 1, MotRedAdRemToStr(icms.motRedAdRem), "Motivo da redução do adrem");
            }
            break;
        // Every field of the deferred code is optional: zeros are left out, and an item without
        // amounts keeps only origin and code.
        case cst53:
            De4("N15", "qBCMono", 15, 0, icms.qBCMono, kDescQBCMono);
            De4("N15", "adRemICMS", 5, 0, icms.adRemICMS, kDescAdRemICMS);
            Valor("N17", "vICMSMonoOp", 0, icms.vICMSMonoOp, "Valor do ICMS da operação");
            De4("N17", "pDif", 15, 0, icms.pDif, kDescPDif);
            // Applies in any layout, while ICMS51 limits the same check to 4.00 on.
            AlertarAcimaDe100(g, "N17", "pDif", icms.pDif, kDescPDif);
            Valor("N17", "vICMSMonoDif", 0, icms.vICMSMonoDif, "Valor do ICMS diferido");
            Valor("N17", "vICMSMono", 0, icms.vICMSMono, kDescVICMSMono);
            break;
        case cst61:
            De4("N15", "qBCMonoRet", 15, 0, icms.qBCMonoRet, "Quantidade tributada retida anteriormente");
            De4("N15", "adRemICMSRet", 5, 1, icms.adRemICMSRet, "Alíquota ad rem do imposto retido anteriormente");
            Valor("N17", "vICMSMonoRet", 1, icms.vICMSMonoRet, "Valor do ICMS retido anteriormente");
            break;
        // Not reached from GerarICMS, which calls this method for the four codes above only.
        default: break;
    }
    g.wGrupo("/" + grupo);
}

}  // namespace

// Picks the inner group for item i, which must be a valid index of Det, and wraps it in the ICMS
// element.
void TNFeW::GerarICMS(int i) {
    using enum TpcnCSTIcms;
    const TICMS& icms = FNFe->Det[i].Imposto.ICMS;
    TEscritaICMS escrita(Gerador, icms, Versao(), FUsar_tcDe4, ForcarTagRejeicao938(), ForcarTagRejeicao906());
    Gerador.wGrupo("ICMS", "N01");
    // The single-phase codes are tested before the regime because they apply to any issuer; with
    // the order reversed, a Simples Nacional issuer of fuel would get a CSOSN group instead. A CRT
    // other than crtSimplesNacional falls through to the CST groups.
    if (icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61)
        escrita.Monofasico(SufixoGrupoICMS(icms.CST));
    else if (FNFe->Emit.CRT == TpcnCRT::crtSimplesNacional) escrita.SimplesNacional();
    else escrita.Normal(SufixoGrupoICMS(icms.CST));
    Gerador.wGrupo("/ICMS");
}

}  // namespace nfe
