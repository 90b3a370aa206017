// NF-e writer, ICMS group: the inner group and its element sequence for every tax situation
// (regular regime, Simples Nacional, single-phase fuel) and layout version; the rate forms, the
// FCP, exemption, retained and effective-rate conditions; the alerts where the 4.00 schema would
// refuse the group. Every 4.00 case without alerts is also checked against nfe_v4.00.xsd.
#include <gtest/gtest.h>

#include <functional>

#include "ModelosNFe.h"
#include "ValidadorXSD.h"
#include "nfe/model/NFeW.h"

using namespace nfe;
using namespace nfetest;
using platform::Currency;
using Nomes = std::vector<std::string>;

namespace {

// Keeps the table rows short, so that a filler can write C(0.2) where the model wants a Currency.
Currency C(double v) { return Currency::fromDouble(v); }

const std::string kICMS = "/n:NFe/n:infNFe/n:det/n:imposto/n:ICMS";

// The validator is a function-local static: it is constructed on the first call and then shared by
// the later ones, so the table of cases does not pay for a new validator per row.
const TValidadorXSD& Esquema() {
    static const TValidadorXSD esquema("nfe_v4.00.xsd");
    return esquema;
}

// Gives the full filler the plain void(TICMS&) signature that the preencher pointer of the table
// needs.
void Cheio(TICMS& i) { PreencherICMSCompleto(i); }

// Only the codes: every value zero.
void Codigos(TICMS& i) {
    // The two modality codes are set because a group that requires modBC raises an alert without
    // it, as the CST00SemModalidade row shows. Nothing is cleared here: the values are zero only
    // when the item was not filled before, so calling this after Cheio would not give a document
    // of zeros.
    i.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    i.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
}

// One row of the table: the layout and tax situation to set, how to fill the values, then the
// group, elements and alert to expect. The rows are initialized by position, so a new member
// belongs at the end with a default; in the middle it would shift the values of the existing rows.
struct CasoICMS {
    const char* nome;
    double versao;
    TpcnCRT crt;
    // Both codes are set in every row, and the regime decides which one counts. With kSimples the
    // CSOSN does, so the CSOSNVazio row expects an ICMSSN group although its CST is cst00. The
    // single-phase CST61NoSimples row is the exception: there the CST decides.
    TpcnCSTIcms cst;
    TpcnCSOSNIcms csosn;
    // A plain function pointer, so a row can name a function or use a lambda without captures; a
    // lambda that captures does not convert to it.
    void (*preencher)(TICMS&);
    // Name of the element expected as the sole child of the outer ICMS. Situations without a group
    // of their own mostly expect a second "ICMS" here.
    const char* grupo;
    // The complete list of children in document order. It is compared as a whole, so a missing, an
    // extra or a swapped element fails the row.
    Nomes campos;
    const char* alerta = nullptr;  // text of at least one expected alert; none expected when null
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CasoICMS. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const CasoICMS& c, std::ostream* os) { *os << c.nome; }

using enum TpcnCSTIcms;
using enum TpcnCSOSNIcms;
constexpr TpcnCRT kNormal = TpcnCRT::crtRegimeNormal;
constexpr TpcnCRT kSimples = TpcnCRT::crtSimplesNacional;
// Expected to behave like kNormal: the CST00ExcessoReceita row also carries csosn102 and still
// expects ICMS00, so a writer that took the CSOSN for this regime would fail there.
constexpr TpcnCRT kExcesso = TpcnCRT::crtSimplesExcessoReceita;
constexpr const char* kSemGrupo = "Situação tributária sem grupo no leiaute";
// Expected when an optional run of fields has some values but not all. CST10FCPEmParte fills pFCP
// with 2 and leaves vBCFCP and vFCP at zero; the three elements are still written, together with
// this alert.
constexpr const char* kParcial = "Grupo informado em parte";

// The retained-tax run in the order shared by the groups that have it. pMVAST and pRedBCST drop
// out when they are zero, which is why the rows with codes only list the other four names by hand.
// It must stay above kCasos, whose initialization copies it.
const Nomes kST = {"modBCST", "pMVAST", "pRedBCST", "vBCST", "pICMSST", "vICMSST"};

// Joins the lists in the order given and keeps duplicates, so the order of the arguments is the
// expected order of the elements.
Nomes Junta(std::initializer_list<Nomes> partes) {
    Nomes r;
    for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Rows differ in one input where possible, so that comparing them shows the rule. Without modBC,
// CST51SemModalidade just drops the element, while CST00SemModalidade writes it and expects an
// alert. With codes only, CST10Zeros writes its zero values, while CST90Zeros stops after orig and
// CST. For cst60 the layout changes the names: vBCST and vICMSST in 1.10, vBCSTRet and vICMSSTRet
// in 3.10, thirteen elements in 4.00. The name of a row becomes part of a test name, so it must be
// unique and made of letters, digits or underscores.
const CasoICMS kCasos[] = {
    // Layout 4.00, every value filled: the longest sequence of each group.
    {"CST00Cheio",
     4.0,
     kNormal,
     cst00,
     csosnVazio,
     Cheio,
     "ICMS00",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "pFCP", "vFCP"}},
    {"CST10Cheio", 4.0, kNormal, cst10, csosnVazio, Cheio, "ICMS10",
     Junta({{"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "vBCFCP", "pFCP", "vFCP"},
            kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "vICMSSTDeson", "motDesICMSST"}})},
    {"CSTPart10Cheio", 4.0, kNormal, cstPart10, csosnVazio, Cheio, "ICMSPart",
     Junta({{"orig", "CST", "modBC", "vBC", "pRedBC", "pICMS", "vICMS"},
            kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "pBCOp", "UFST"}})},
    {"CST20Cheio",
     4.0,
     kNormal,
     cst20,
     csosnVazio,
     Cheio,
     "ICMS20",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "vBCFCP", "pFCP", "vFCP", "vICMSDeson", "motDesICMS"}},
    {"CST30Cheio", 4.0, kNormal, cst30, csosnVazio, Cheio, "ICMS30",
     Junta({{"orig", "CST"}, kST, {"vBCFCPST", "pFCPST", "vFCPST", "vICMSDeson", "motDesICMS"}})},
    {"CST40Cheio", 4.0, kNormal, cst40, csosnVazio, Cheio, "ICMS40", {"orig", "CST", "vICMSDeson", "motDesICMS"}},
    {"CST41Cheio", 4.0, kNormal, cst41, csosnVazio, Cheio, "ICMS40", {"orig", "CST", "vICMSDeson", "motDesICMS"}},
    {"CST50Cheio", 4.0, kNormal, cst50, csosnVazio, Cheio, "ICMS40", {"orig", "CST", "vICMSDeson", "motDesICMS"}},
    {"CST51Cheio",
     4.0,
     kNormal,
     cst51,
     csosnVazio,
     Cheio,
     "ICMS51",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS", "vBCFCP", "pFCP",
      "vFCP", "pFCPDif", "vFCPDif", "vFCPEfet"}},
    {"CST60Cheio",
     4.0,
     kNormal,
     cst60,
     csosnVazio,
     Cheio,
     "ICMS60",
     {"orig", "CST", "vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet", "vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet",
      "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}},
    {"CST70Cheio", 4.0, kNormal, cst70, csosnVazio, Cheio, "ICMS70",
     Junta({{"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "vBCFCP", "pFCP", "vFCP"},
            kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "vICMSDeson", "motDesICMS", "vICMSSTDeson", "motDesICMSST"}})},
    {"CST90Cheio", 4.0, kNormal, cst90, csosnVazio, Cheio, "ICMS90",
     Junta({{"orig", "CST", "modBC", "vBC", "pRedBC", "pICMS", "vICMS", "vBCFCP", "pFCP", "vFCP"},
            kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "vICMSDeson", "motDesICMS", "vICMSSTDeson", "motDesICMSST"}})},
    {"CSTPart90Cheio", 4.0, kNormal, cstPart90, csosnVazio, Cheio, "ICMSPart",
     Junta({{"orig", "CST", "modBC", "vBC", "pRedBC", "pICMS", "vICMS"},
            kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "pBCOp", "UFST"}})},
    {"CSTRep41Cheio",
     4.0,
     kNormal,
     cstRep41,
     csosnVazio,
     Cheio,
     "ICMSST",
     {"orig", "CST", "vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet", "vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet",
      "vBCSTDest", "vICMSSTDest", "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}},
    {"CSTRep60Cheio",
     4.0,
     kNormal,
     cstRep60,
     csosnVazio,
     Cheio,
     "ICMSST",
     {"orig", "CST", "vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet", "vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet",
      "vBCSTDest", "vICMSSTDest", "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}},
    {"CST02Cheio",
     4.0,
     kNormal,
     cst02,
     csosnVazio,
     Cheio,
     "ICMS02",
     {"orig", "CST", "qBCMono", "adRemICMS", "vICMSMono"}},
    {"CST15Cheio",
     4.0,
     kNormal,
     cst15,
     csosnVazio,
     Cheio,
     "ICMS15",
     {"orig", "CST", "qBCMono", "adRemICMS", "vICMSMono", "qBCMonoReten", "adRemICMSReten", "vICMSMonoReten",
      "pRedAdRem", "motRedAdRem"}},
    {"CST53Cheio",
     4.0,
     kNormal,
     cst53,
     csosnVazio,
     Cheio,
     "ICMS53",
     {"orig", "CST", "qBCMono", "adRemICMS", "vICMSMonoOp", "pDif", "vICMSMonoDif", "vICMSMono"}},
    {"CST61Cheio",
     4.0,
     kNormal,
     cst61,
     csosnVazio,
     Cheio,
     "ICMS61",
     {"orig", "CST", "qBCMonoRet", "adRemICMSRet", "vICMSMonoRet"}},
    {"CSOSN101Cheio",
     4.0,
     kSimples,
     cstVazio,
     csosn101,
     Cheio,
     "ICMSSN101",
     {"orig", "CSOSN", "pCredSN", "vCredICMSSN"}},
    {"CSOSN102Cheio", 4.0, kSimples, cstVazio, csosn102, Cheio, "ICMSSN102", {"orig", "CSOSN"}},
    {"CSOSN103", 4.0, kSimples, cstVazio, csosn103, Cheio, "ICMSSN102", {"orig", "CSOSN"}},
    {"CSOSN300", 4.0, kSimples, cstVazio, csosn300, Cheio, "ICMSSN102", {"orig", "CSOSN"}},
    {"CSOSN400", 4.0, kSimples, cstVazio, csosn400, Cheio, "ICMSSN102", {"orig", "CSOSN"}},
    {"CSOSN201Cheio", 4.0, kSimples, cstVazio, csosn201, Cheio, "ICMSSN201",
     Junta({{"orig", "CSOSN"}, kST, {"vBCFCPST", "pFCPST", "vFCPST", "pCredSN", "vCredICMSSN"}})},
    {"CSOSN202Cheio", 4.0, kSimples, cstVazio, csosn202, Cheio, "ICMSSN202",
     Junta({{"orig", "CSOSN"}, kST, {"vBCFCPST", "pFCPST", "vFCPST"}})},
    {"CSOSN203Cheio", 4.0, kSimples, cstVazio, csosn203, Cheio, "ICMSSN202",
     Junta({{"orig", "CSOSN"}, kST, {"vBCFCPST", "pFCPST", "vFCPST"}})},
    {"CSOSN500Cheio",
     4.0,
     kSimples,
     cstVazio,
     csosn500,
     Cheio,
     "ICMSSN500",
     {"orig", "CSOSN", "vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet", "vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet",
      "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}},
    {"CSOSN900Cheio", 4.0, kSimples, cstVazio, csosn900, Cheio, "ICMSSN900",
     Junta({{"orig", "CSOSN", "modBC", "vBC", "pRedBC", "pICMS", "vICMS"},
            kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "pCredSN", "vCredICMSSN"}})},
    // The single-phase situations win over the regime; the excess-revenue regime is the regular one.
    {"CST61NoSimples",
     4.0,
     kSimples,
     cst61,
     csosn102,
     Cheio,
     "ICMS61",
     {"orig", "CST", "qBCMonoRet", "adRemICMSRet", "vICMSMonoRet"}},
    {"CST00ExcessoReceita",
     4.0,
     kExcesso,
     cst00,
     csosn102,
     Codigos,
     "ICMS00",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}},

    // Layout 4.00, codes only: what every group writes always.
    {"CST00Zeros",
     4.0,
     kNormal,
     cst00,
     csosnVazio,
     Codigos,
     "ICMS00",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}},
    {"CST10Zeros", 4.0, kNormal, cst10, csosnVazio, Codigos, "ICMS10",
     Junta({{"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}, {"modBCST", "vBCST", "pICMSST", "vICMSST"}})},
    {"CST20Zeros",
     4.0,
     kNormal,
     cst20,
     csosnVazio,
     Codigos,
     "ICMS20",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"}},
    {"CST30Zeros",
     4.0,
     kNormal,
     cst30,
     csosnVazio,
     Codigos,
     "ICMS30",
     {"orig", "CST", "modBCST", "vBCST", "pICMSST", "vICMSST"}},
    {"CST40Zeros", 4.0, kNormal, cst40, csosnVazio, Codigos, "ICMS40", {"orig", "CST"}},
    {"CST51Zeros",
     4.0,
     kNormal,
     cst51,
     csosnVazio,
     Codigos,
     "ICMS51",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS"}},
    {"CST51SemModalidade",
     4.0,
     kNormal,
     cst51,
     csosnVazio,
     [](TICMS& i) { i.modBC = TpcnDeterminacaoBaseIcms::dbiNenhum; },
     "ICMS51",
     {"orig", "CST", "pRedBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS"}},
    {"CST60Zeros", 4.0, kNormal, cst60, csosnVazio, Codigos, "ICMS60", {"orig", "CST"}},
    {"CST70Zeros",
     4.0,
     kNormal,
     cst70,
     csosnVazio,
     Codigos,
     "ICMS70",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "modBCST", "vBCST", "pICMSST", "vICMSST"}},
    {"CST90Zeros", 4.0, kNormal, cst90, csosnVazio, Codigos, "ICMS90", {"orig", "CST"}},
    {"CSTRep41Zeros",
     4.0,
     kNormal,
     cstRep41,
     csosnVazio,
     Codigos,
     "ICMSST",
     {"orig", "CST", "vBCSTRet", "vICMSSTRet", "vBCSTDest", "vICMSSTDest"}},
    {"CST02Zeros", 4.0, kNormal, cst02, csosnVazio, Codigos, "ICMS02", {"orig", "CST", "adRemICMS", "vICMSMono"}},
    {"CST15Zeros",
     4.0,
     kNormal,
     cst15,
     csosnVazio,
     Codigos,
     "ICMS15",
     {"orig", "CST", "adRemICMS", "vICMSMono", "adRemICMSReten", "vICMSMonoReten"}},
    {"CST53Zeros", 4.0, kNormal, cst53, csosnVazio, Codigos, "ICMS53", {"orig", "CST"}},
    {"CST61Zeros", 4.0, kNormal, cst61, csosnVazio, Codigos, "ICMS61", {"orig", "CST", "adRemICMSRet", "vICMSMonoRet"}},
    {"CSOSN101Zeros",
     4.0,
     kSimples,
     cstVazio,
     csosn101,
     Codigos,
     "ICMSSN101",
     {"orig", "CSOSN", "pCredSN", "vCredICMSSN"}},
    {"CSOSN201Zeros",
     4.0,
     kSimples,
     cstVazio,
     csosn201,
     Codigos,
     "ICMSSN201",
     {"orig", "CSOSN", "modBCST", "vBCST", "pICMSST", "vICMSST", "pCredSN", "vCredICMSSN"}},
    {"CSOSN500Zeros", 4.0, kSimples, cstVazio, csosn500, Codigos, "ICMSSN500", {"orig", "CSOSN"}},
    {"CSOSN900Zeros", 4.0, kSimples, cstVazio, csosn900, Codigos, "ICMSSN900", {"orig", "CSOSN"}},

    // Older layouts.
    // clang-format off
    {"CST00Layout310", 3.1, kNormal, cst00, csosnVazio, Cheio, "ICMS00", {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}},
    {"CST20Layout310", 3.1, kNormal, cst20, csosnVazio, Cheio, "ICMS20",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "vICMSDeson", "motDesICMS"}},
    {"CST20Layout300", 3.0, kNormal, cst20, csosnVazio, Cheio, "ICMS20", {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"}},
    {"CST70Layout300", 3.0, kNormal, cst70, csosnVazio, Cheio, "ICMS70",
     Junta({{"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"}, kST, {"vICMSDeson", "motDesICMS"}})},
    {"CST40Layout300", 3.0, kNormal, cst40, csosnVazio, Cheio, "ICMS40", {"orig", "CST", "vICMS", "motDesICMS"}},
    {"CST60Layout310", 3.1, kNormal, cst60, csosnVazio, Cheio, "ICMS60", {"orig", "CST", "vBCSTRet", "vICMSSTRet"}},
    {"CST60Layout110", 1.1, kNormal, cst60, csosnVazio, Cheio, "ICMS60", {"orig", "CST", "vBCST", "vICMSST"}},
    {"CSTRep60Layout310", 3.1, kNormal, cstRep60, csosnVazio, Cheio, "ICMS60",
     {"orig", "CST", "vBCSTRet", "vICMSSTRet", "vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet", "vBCSTDest", "vICMSSTDest",
      "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}},
    {"CSOSN201Layout310", 3.1, kSimples, cstVazio, csosn201, Cheio, "ICMSSN201",
     Junta({{"orig", "CSOSN"}, kST, {"pCredSN", "vCredICMSSN"}})},
    {"CSOSN500Layout310", 3.1, kSimples, cstVazio, csosn500, Cheio, "ICMSSN500", {"orig", "CSOSN", "vBCSTRet", "vICMSSTRet"}},
    {"CST02Layout310", 3.1, kNormal, cst02, csosnVazio, Cheio, "ICMS02", {"orig", "CST", "qBCMono", "adRemICMS", "vICMSMono"}},
    // clang-format on

    // Situations without a group of their own: a second ICMS holding orig and CST, and an alert.
    {"CST45", 4.0, kNormal, cst45, csosnVazio, Cheio, "ICMS", {"orig", "CST"}, kSemGrupo},
    {"CSTOutraUF", 4.0, kNormal, cstICMSOutraUF, csosnVazio, Cheio, "ICMS", {"orig", "CST"}, kSemGrupo},
    {"CSTSNNoRegimeNormal", 4.0, kNormal, cstICMSSN, csosn102, Cheio, "ICMS", {"orig", "CST"}, kSemGrupo},
    {"CSTVazio", 4.0, kNormal, cstVazio, csosnVazio, Cheio, "ICMS", {"orig", "CST"}, "Nenhum valor informado"},
    {"CST80", 4.0, kNormal, cst80, csosnVazio, Cheio, "ICMS80", {"orig", "CST"}, kSemGrupo},
    {"CST81", 3.1, kNormal, cst81, csosnVazio, Cheio, "ICMS81", {"orig", "CST"}, kSemGrupo},
    {"CSOSNVazio", 4.0, kSimples, cst00, csosnVazio, Cheio, "ICMSSN", {"orig", "CSOSN"}, "Nenhum valor informado"},

    // clang-format off
    // Optional sequences filled in part, and ICMSPart without its required fields.
    {"CST10FCPEmParte", 4.0, kNormal, cst10, csosnVazio, [](TICMS& i) { Codigos(i), i.pFCP = C(2); }, "ICMS10",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "vBCFCP", "pFCP", "vFCP", "modBCST", "vBCST", "pICMSST", "vICMSST"},
     kParcial},
    {"CST90FCPSTEmParte", 4.0, kNormal, cst90, csosnVazio,
     [](TICMS& i) { Codigos(i), i.vBCST = C(10), i.vICMSST = C(1), i.pFCPST = C(2); }, "ICMS90",
     Junta({{"orig", "CST"}, {"modBCST", "vBCST", "pICMSST", "vICMSST", "pFCPST"}}), kParcial},
    {"CST90FCPForaDoGrupoProprio", 4.0, kNormal, cst90, csosnVazio,
     [](TICMS& i) { Codigos(i), i.vBCFCP = C(10), i.pFCP = C(2), i.vFCP = C(0.2); }, "ICMS90",
     {"orig", "CST", "vBCFCP", "pFCP", "vFCP"}, "modBC"},
    {"CSOSN900FCPSTSemST", 4.0, kSimples, cstVazio, csosn900,
     [](TICMS& i) { Codigos(i), i.vBCFCPST = C(10), i.pFCPST = C(2), i.vFCPST = C(0.2); }, "ICMSSN900",
     {"orig", "CSOSN", "vBCFCPST", "pFCPST", "vFCPST"}, "modBCST"},
    {"CSTRep41FCPSTRetEmParte", 4.0, kNormal, cstRep41, csosnVazio, [](TICMS& i) { Codigos(i), i.vFCPSTRet = C(1); },
     "ICMSST", {"orig", "CST", "vBCSTRet", "vICMSSTRet", "vFCPSTRet", "vBCSTDest", "vICMSSTDest"}, kParcial},
    {"CSTPart10SemPartilha", 4.0, kNormal, cstPart10, csosnVazio, Codigos, "ICMSPart",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "vBCST", "pICMSST", "vICMSST"}, "pBCOp"},
    {"CSTPart10SemUF", 4.0, kNormal, cstPart10, csosnVazio, [](TICMS& i) { Codigos(i), i.pBCOp = C(50); }, "ICMSPart",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "vBCST", "pICMSST", "vICMSST", "pBCOp", "UFST"},
     "Nenhum valor informado"},
    {"CSTPart90SemOperacaoPropria", 4.0, kNormal, cstPart90, csosnVazio,
     [](TICMS& i) { Codigos(i), i.vBCST = C(10), i.vICMSST = C(1), i.pBCOp = C(50), i.UFST = "RJ"; }, "ICMSPart",
     {"orig", "CST", "modBCST", "vBCST", "pICMSST", "vICMSST", "pBCOp", "UFST"}, "modBC"},
    {"CSTPart10UFInexistente", 4.0, kNormal, cstPart10, csosnVazio, [](TICMS& i) { Cheio(i), i.UFST = "XX"; }, "ICMSPart",
     Junta({{"orig", "CST", "modBC", "vBC", "pRedBC", "pICMS", "vICMS"}, kST,
            {"vBCFCPST", "pFCPST", "vFCPST", "pBCOp", "UFST"}}),
     "UFST"},
    // clang-format on

    // Codes and values the 4.00 schema refuses.
    // clang-format off
    {"CST20MotivoForaDaLista", 4.0, kNormal, cst20, csosnVazio,
     [](TICMS& i) { Codigos(i), i.vICMSDeson = C(1), i.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiTaxi; }, "ICMS20",
     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "vICMSDeson", "motDesICMS"}, "motDesICMS"},
    {"CST40MotivoDaLista", 4.0, kNormal, cst40, csosnVazio,
     [](TICMS& i) { i.vICMSDeson = C(1), i.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiTaxi; }, "ICMS40",
     {"orig", "CST", "vICMSDeson", "motDesICMS"}},
    {"CST40SemMotivo", 4.0, kNormal, cst40, csosnVazio,
     [](TICMS& i) { i.vICMSDeson = C(1), i.motDesICMS = NaoInformado<TpcnMotivoDesoneracaoICMS>(); }, "ICMS40",
     {"orig", "CST", "vICMSDeson", "motDesICMS"}, "Nenhum valor informado"},
    {"CST00SemModalidade", 4.0, kNormal, cst00, csosnVazio, [](TICMS& i) { i.modBC = TpcnDeterminacaoBaseIcms::dbiNenhum; },
     "ICMS00", {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}, "Nenhum valor informado"},
    {"CST00OrigemReservada", 4.0, kNormal, cst00, csosnVazio,
     [](TICMS& i) { Codigos(i), i.orig = TpcnOrigemMercadoria::oeReservadoParaUsoFuturo; }, "ICMS00",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}, "orig"},
    {"CST00Negativo", 4.0, kNormal, cst00, csosnVazio, [](TICMS& i) { Codigos(i), i.vICMS = C(-1); }, "ICMS00",
     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}, "Valor negativo não permitido"},
    {"CST51DiferimentoAcimaDe100", 4.0, kNormal, cst51, csosnVazio, [](TICMS& i) { Codigos(i), i.pDif = C(120); },
     "ICMS51", {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS"}, "pDif"},
    {"CST00AliquotaDeQuatroDigitos", 4.0, kNormal, cst00, csosnVazio, [](TICMS& i) { Codigos(i), i.pICMS = C(1000); },
     "ICMS00", {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}, "Tamanho maior que o máximo permitido"},
    {"CST02AdRemDeDoisDigitos", 4.0, kNormal, cst02, csosnVazio, [](TICMS& i) { i.adRemICMS = C(10); }, "ICMS02",
     {"orig", "CST", "adRemICMS", "vICMSMono"}, "Tamanho maior que o máximo permitido"},
    // clang-format on
};

// Adds the row parameter to the writer fixture. GoogleTest builds a new fixture for each row, so
// what one row changes in the document cannot reach the next.
class NFeWICMSSituacao : public EscritorNFe, public ::testing::WithParamInterface<CasoICMS> {};

// Runs one row: sets layout, regime and codes, fills the values, generates, and compares the group
// and its children. The structure is checked for rows with alerts too, because the writer is
// expected to report a problem and still write the group.
TEST_P(NFeWICMSSituacao, GroupAndElementSequence) {
    const CasoICMS& c = GetParam();
    nfe.infNFe.SetVersao(c.versao);
    nfe.Emit.CRT = c.crt;
    // Refers to the ICMS of the first item inside the document, not to a copy, so the assignments
    // below reach what Gerar writes.
    TICMS& icms = nfe.Det[0].Imposto.ICMS;
    icms.CST = c.cst;
    icms.CSOSN = c.csosn;
    // Runs after the codes are set, so a filler that assigned CST or CSOSN itself would override
    // the row.
    c.preencher(icms);
    // Comes before Gerar because the NF-e schema requires a signature in the document, and the
    // check below would otherwise fail in every 4.00 row.
    Assinar(nfe);
    // The result is not asserted, since the rows with an expected alert would fail there. The
    // alerts are examined below instead.
    Gerar();
    // Comparing with a list of one name also proves that there is no second inner group beside the
    // expected one.
    EXPECT_EQ(x->Filhos(kICMS), Nomes{c.grupo});
    EXPECT_EQ(x->Filhos(kICMS + "/*"), c.campos);
    if (c.alerta) {
        // At least one match is enough, so further alerts may come with the expected one. Many
        // rows give only a field name such as "pDif", not the complete message.
        EXPECT_GE(Alertas(c.alerta), 1) << TodosAlertas();
    } else {
        // Compared as text rather than as a count, so that a failure prints the unexpected alerts
        // themselves.
        EXPECT_EQ(TodosAlertas(), "");
        // The schema describes layout 4.00 alone, so the rows for older layouts stop at the
        // element sequence and the absence of alerts.
        if (c.versao >= 4.0) { EXPECT_EQ(Esquema().Erros(xml), ""); }
    }
}

// The lambda supplies the last part of each test name, as in
// Casos/NFeWICMSSituacao.GroupAndElementSequence/CST00Cheio, so one row can be picked with a
// filter. Without it the rows would be numbered and their names would shift whenever one is
// inserted.
INSTANTIATE_TEST_SUITE_P(Casos, NFeWICMSSituacao, ::testing::ValuesIn(kCasos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// For the tests that generate the same document several times with small changes. Within one test
// the values pile up: what an earlier step filled is still there in the next unless it is set
// back.
class NFeWICMS : public EscritorNFe {
protected:
    // Bound after the base fixture is constructed, so the document and its first item must exist
    // by then. It stays usable as long as that item is not moved or removed.
    TICMS& icms = nfe.Det[0].Imposto.ICMS;
    std::string Valor(const std::string& tag) const { return x->Texto(kICMS + "/*/n:" + tag); }
};

TEST_F(NFeWICMS, RatesHaveFourDecimalsFromLayout310AndTwoBefore) {
    icms.pICMS = C(18);
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it then convert to that type. The list covers both sides of the change, with
    // 3.1 and 3.0 next to each other.
    for (auto [versao, esperado] : {std::pair{4.0, "18.0000"}, {3.1, "18.0000"}, {3.0, "18.00"}, {2.0, "18.00"}}) {
        SCOPED_TRACE(versao);
        nfe.infNFe.SetVersao(versao);
        Gerar();
        EXPECT_EQ(Valor("pICMS"), esperado);
        // A money value keeps two decimals in all four layouts, which shows that the layout switch
        // concerns the rates.
        EXPECT_EQ(Valor("vBC"), "0.00");
    }
    // ICMSPart's pRedBC and ICMS90's pMVAST keep two decimals in every layout.
    Cheio(icms);
    icms.CST = cstPart10;
    nfe.infNFe.SetVersao(4.0);
    Gerar();
    // The reduction is 10 and the margin 40 in both groups below. ICMSPart writes them as 10.00
    // and 40.0000, ICMS90 as 10.0000 and 40.00, so the precision depends on the group as well as
    // on the field and cannot be shared by name alone.
    EXPECT_EQ(Valor("pRedBC"), "10.00");
    EXPECT_EQ(Valor("pMVAST"), "40.0000");
    icms.CST = cst90;
    Gerar();
    EXPECT_EQ(Valor("pMVAST"), "40.00");
    EXPECT_EQ(Valor("pRedBC"), "10.0000");
    // Single-phase quantities and ad rem rates: four decimals whatever the layout.
    icms.CST = cst02;
    icms.adRemICMS = C(0.1234);
    // A layout where pICMS above has two decimals. All four digits of 0.1234 must survive here, so
    // a rate that followed the layout rule would be noticed.
    nfe.infNFe.SetVersao(3.0);
    Gerar();
    EXPECT_EQ(Valor("adRemICMS"), "0.1234");
    EXPECT_EQ(Valor("qBCMono"), "100.0000");
}

TEST_F(NFeWICMS, FcpConditions) {
    icms.CST = cst00;
    icms.pFCP = C(2);
    icms.vFCP = C(0.2);
    // Asserted rather than expected, because the lines after it read the document this call
    // produced.
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(Valor("pFCP"), "2.0000");
    EXPECT_EQ(Valor("vFCP"), "0.20");
    // ICMS00 has no base of the FCP: a base alone writes nothing.
    icms.pFCP = icms.vFCP = C(0);
    icms.vBCFCP = C(10);
    // No alert is expected either. In ICMS10 a single filled FCP value counts as a group filled in
    // part, but here the base is not looked at.
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    // The XPath union counts both names at once, so zero means that neither was written.
    EXPECT_EQ(x->Conta(kICMS + "/*/n:pFCP | " + kICMS + "/*/n:vBCFCP"), 0);
    // With cstPart10 the FCP of the own operation is never written.
    Cheio(icms);
    icms.CST = cstPart10;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Conta(kICMS + "/*/n:vBCFCP"), 0);
    // The retained FCP of the same filled item is still there, so the rule drops the own-operation
    // part and not the FCP as a whole.
    EXPECT_EQ(Valor("vBCFCPST"), "140.00");
}

TEST_F(NFeWICMS, PartitionFieldsOnlyForPartitionSituations) {
    Cheio(icms);
    icms.CST = cst10;  // UFST and pBCOp filled, but not a partition
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Conta(kICMS + "/*/n:UFST | " + kICMS + "/*/n:pBCOp"), 0);
    icms.CST = cstPart90;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    // cstPart90 and cst90 write the same code, as do cstPart10 and cst10. In the XML the partition
    // shows in the group and its extra fields, not in the CST, so the enum value must be kept
    // apart until the group is chosen.
    EXPECT_EQ(Valor("CST"), "90");
    EXPECT_EQ(Valor("UFST"), "RJ");
    EXPECT_EQ(Valor("pBCOp"), "50.0000");
    icms.CST = cstPart10;
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(Valor("CST"), "10");
}

TEST_F(NFeWICMS, ExemptionFromLayout310ExceptIcms70FromLayout300) {
    icms.vICMSDeson = C(3);
    icms.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiOutros;
    nfe.infNFe.SetVersao(3.0);
    icms.CST = cst70;
    // The result is left unchecked here because the point is which elements appear in this layout,
    // not whether the document is complete.
    Gerar();
    EXPECT_EQ(Valor("vICMSDeson"), "3.00");
    EXPECT_EQ(Valor("motDesICMS"), "9");
    icms.CST = cst20;
    Gerar();
    // The value and reason set at the start are unchanged; switching from cst70 to cst20 alone
    // removes the element in layout 3.00.
    EXPECT_EQ(x->Conta(kICMS + "/*/n:vICMSDeson"), 0);
    // ICMS40 before 3.10: the old value and reason, reason of one character.
    icms.CST = cst40;
    icms.vICMS = C(10);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    // Shows which source is used: 10.00 comes from vICMS, while vICMSDeson still holds 3 and is
    // not written in this layout.
    EXPECT_EQ(Valor("vICMS"), "10.00");
    EXPECT_EQ(Valor("motDesICMS"), "9");
    icms.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiOrgaoFomento;  // "12": too long before 3.10
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Alertas("Tamanho maior que o máximo permitido"), 1) << TodosAlertas();
    // The alert does not shorten or drop the value: both characters of the reason are in the
    // document.
    EXPECT_EQ(Valor("motDesICMS"), "12");
}

TEST_F(NFeWICMS, RetainedAndEffectiveFieldsFollowTheForcingOptions) {
    icms.CST = cst60;
    // With every retained and effective value at zero and nothing forced, ICMS60 is reduced to its
    // two codes and gives no alert.
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(x->Filhos(kICMS + "/*"), (Nomes{"orig", "CST"}));

    // Forces the retained fields although they are zero. The FCP and effective-rate fields stay
    // out, so this option covers only its own run of four.
    w.Opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(x->Filhos(kICMS + "/*"), (Nomes{"orig", "CST", "vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet"}));
    EXPECT_EQ(Valor("vICMSSubstituto"), "0.00");

    w.Opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteHomologacao;  // production document
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(x->Filhos(kICMS + "/*"), (Nomes{"orig", "CST"}));

    // The effective rate only for a final consumer.
    w.Opcoes.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
    // The option allows production, but the consumer is not yet marked as final, so the group must
    // not change. Both conditions are needed.
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(x->Filhos(kICMS + "/*"), (Nomes{"orig", "CST"}));
    nfe.Ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    ASSERT_TRUE(Gerar());
    // The four effective fields are written with zero values. The retained ones stay absent
    // because their option is still limited to homologation.
    EXPECT_EQ(x->Filhos(kICMS + "/*"), (Nomes{"orig", "CST", "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}));
    // The signature is needed from here on, for the schema check; the element comparisons above do
    // without it.
    Assinar(nfe);
    Gerar();
    EXPECT_EQ(Esquema().Erros(xml), "");

    // ICMSSN500: the substitute value stays out when zero unless forced.
    nfe.Emit.CRT = kSimples;
    // With the regime changed, the CSOSN decides the group. The cst60 set at the start is still in
    // the item and no longer counts.
    icms.CSOSN = csosn500;
    // One value that is not zero brings in the retained run: pST and vICMSSTRet then appear as
    // zeros beside it. The effective fields come from the option and the final consumer set
    // earlier.
    icms.vBCSTRet = C(10);
    ASSERT_TRUE(Gerar()) << TodosAlertas();
    EXPECT_EQ(x->Filhos(kICMS + "/*"), (Nomes{"orig", "CSOSN", "vBCSTRet", "pST", "vICMSSTRet", "pRedBCEfet", "vBCEfet",
                                              "pICMSEfet", "vICMSEfet"}));
}

TEST_F(NFeWICMS, SinglePhaseReductionWithItsReasonOnlyWhenNotZero) {
    icms.CST = cst15;
    icms.pRedAdRem = C(0);
    ASSERT_TRUE(Gerar());
    EXPECT_EQ(x->Conta(kICMS + "/*/n:pRedAdRem | " + kICMS + "/*/n:motRedAdRem"), 0);
    // Separates "not zero" from "greater than zero": a negative reduction must reach the document
    // with its reason and be reported, not vanish silently as zero does.
    icms.pRedAdRem = C(-5);
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(Valor("pRedAdRem"), "-5.00");
    // The test never sets a reason, so this is the value the item already held.
    EXPECT_EQ(Valor("motRedAdRem"), "1");
    EXPECT_EQ(Alertas("Valor negativo não permitido [-5]"), 1) << TodosAlertas();
}

TEST_F(NFeWICMS, GroupIdsOfTheAlertsComeFromTheSituation) {
    nfe.Emit.CRT = kSimples;
    icms.CSOSN = csosn101;
    icms.pCredSN = C(-1);
    EXPECT_FALSE(Gerar());
    // Asserted, because the checks below index alertas[0]. The exact count also shows that the
    // other fields of the group raised nothing.
    ASSERT_EQ(alertas.size(), 1u) << TodosAlertas();
    // The ID prefix belongs to the group: pCredSN is written in several groups, and N29 has to be
    // the one for csosn101. Searching for a part of the text leaves the rest of the message free.
    EXPECT_NE(alertas[0].find("ID:N29/pCredSN(Alíquota aplicável de cálculo do crédito (Simples Nacional).)"),
              std::string::npos)
        << alertas[0];
    // The alert also quotes the elements open at that point, outer group first.
    EXPECT_NE(alertas[0].find("<ICMS><ICMSSN101>"), std::string::npos) << alertas[0];
}

}  // namespace
