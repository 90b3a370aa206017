// Tax-rule lookups of TDadosAux: ICMS rates, fiscal benefit, CEST, ICMS-ST
// rules and values, and the IPI lookup TIPI.
#include <cmath>
#include <limits>

#include "platform/core/Integer.h"
#include "platform/core/Text.h"
#include "platform/db/Error.h"
#include "foundation/UDadosAux.h"
#include "foundation/detail/UDadosAuxComum.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

using platform::Currency;
using platform::db::Field;
using platform::db::Query;
namespace text = platform::text;

// ------------------------------------------------------------------ shared reads

namespace regras {

// Reads the client columns that the tax rules match on, through pLembradas when the caller keeps
// its reads; a null pointer means every call goes to the database. Columns are copied without
// looking at eof first, so Existe is what tells a missing client from one whose columns are empty.
// CODREGIAO is the client's own region unless that is null or 0, and then the city's: client 0
// with city 7 gives 7.
TClienteRegras LerCliente(TConsultasPreparadas& pConsultas, std::int32_t pCodCliente, TLeituras* pLembradas) {
    if (const TClienteRegras* l = Lembrado(pLembradas ? &pLembradas->Clientes : nullptr, pCodCliente)) return *l;
    auto q = pConsultas.Obter(
        "SELECT CI.UF, C.CONSUM_FINAL, C.CONTRIBUINTE, C.PESSOA, C.CODREDE, C.OPC_TRIBUTARIA, C.CODSEGMENTO, "
        "C.CODCIDADE, coalesce(nullif(C.CODREGIAO, 0), CI.CODREGIAO) AS CODREGIAO "
        "FROM CLIENTES C LEFT JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE WHERE C.CODCLIENTE = :CODCLIENTE");
    q->set("CODCLIENTE", pCodCliente).open();
    TClienteRegras c;
    c.Existe = !q->eof();
    c.UF = q->field("UF").asString();
    c.CONSUM_FINAL = q->field("CONSUM_FINAL").asString();
    c.CONTRIBUINTE = q->field("CONTRIBUINTE").asString();
    c.PESSOA = q->field("PESSOA").asString();
    c.CODREDE = q->field("CODREDE").asInt();
    c.OPC_TRIBUTARIA = q->field("OPC_TRIBUTARIA").asInt();
    c.CODSEGMENTO = q->field("CODSEGMENTO").asInt();
    c.CODCIDADE = q->field("CODCIDADE").asInt();
    c.CODREGIAO = q->field("CODREGIAO").asInt();
    // A missing client is stored too, with Existe false, so asking for it again does not repeat
    // the query.
    if (pLembradas) pLembradas->Clientes.emplace(pCodCliente, c);
    return c;
}

// State of the company's city, remembered in the same way as the clients. Both joins to CIDADES
// are outer, so a company without a city still gives a row, with a null UF. The rule queries below
// use this value as the origin state.
std::string UFEmpresa(TConsultasPreparadas& pConsultas, std::int32_t pCodEmpresa, TLeituras* pLembradas) {
    if (const std::string* l = Lembrado(pLembradas ? &pLembradas->UFsEmpresa : nullptr, pCodEmpresa)) return *l;
    auto q = pConsultas.Obter(
        "SELECT CI.UF FROM EMPRESAS E LEFT JOIN CIDADES CI ON CI.CODCIDADE = E.CODCIDADE "
        "WHERE E.CODEMPRESA = :CODEMPRESA");
    q->set("CODEMPRESA", pCodEmpresa).open();
    std::string uf = q->field("UF").asString();
    if (pLembradas) pLembradas->UFsEmpresa.emplace(pCodEmpresa, uf);
    return uf;
}

// Reads a percentage as Currency without needless trips through floating point. Integer-backed
// columns with at most four decimals, such as NUMERIC(15,4) with scale -4, are taken over exactly.
// A floating column, or one with scale -5 or finer, is multiplied by kScale and rounded to a whole
// raw unit.
Currency Percentual(const Field& pCampo) {
    const auto& info = pCampo.info();
    const bool exato =
        (info.type == platform::db::FieldType::Smallint || info.type == platform::db::FieldType::Integer ||
         info.type == platform::db::FieldType::Bigint) &&
        info.scale >= -4;
    // The null test comes before the conversion through double, so a null column of any type takes
    // the same path as an exact one.
    if (exato || pCampo.isNull()) return pCampo.asCurrency();
    // nearbyint rounds to the nearest, ties to even, in the default rounding mode
    return Currency::fromRaw(static_cast<std::int64_t>(std::nearbyint(pCampo.asDouble() * Currency::kScale)));
}

// Binds the product code, or null when there is none. In SQL a comparison with null is not true,
// so a condition CODPRODUTO = :CODPRODUTO then matches no row, and only alternatives joined to it
// with OR can still find something.
void SetProduto(Query& pQuery, std::string_view pNome, std::optional<std::int32_t> pCodProduto) {
    if (pCodProduto) pQuery.set(pNome, *pCodProduto);
    else pQuery.setNull(pNome);
}

}  // namespace regras

using regras::Percentual;

// Turns the textual product code into a number. Empty or blank text means no product and gives
// nullopt, which SetProduto and ValorProduto turn into a null parameter; "123" gives 123. Text
// that is not a 32-bit whole number, such as "12A", goes to MsgErro with the text quoted.
std::optional<std::int32_t> CodigoProduto(std::string_view pCodProduto) {
    if (text::trim(pCodProduto).empty()) return std::nullopt;
    // The platform's decimal conversion: blanks around, a sign, digits, the 32-bit range.
    std::int32_t v = 0;
    if (!platform::tryDecimalToInt32(pCodProduto, v))
        MsgErro("Código de produto inválido: '" + std::string(pCodProduto) + "'");
    return v;
}

// The text must be set before the values, since the parameters looked up by name are those of the
// current statement.
void TConsultaSQL::Aplicar(Query& pQuery) const {
    pQuery.setSql(Texto);
    for (const auto& [nome, valor] : Parametros) pQuery.param(nome).setValue(valor);
}

// ------------------------------------------------------------------ ICMS rule queries

namespace {

constexpr double kCem = 100.0;

// A match column that is null, empty or 0 matches anything.
constexpr const char* kCondicoesICMS =
    " AND (coalesce(R.UF, '') = CAST(:UF AS VARCHAR(255)) OR coalesce(R.UF, '') = '')"
    " AND (coalesce(R.UF_ORIGEM, '') = CAST(:UF_ORIGEM AS VARCHAR(255)) OR coalesce(R.UF_ORIGEM, '') = '')"
    " AND (coalesce(R.CONTRIBUINTE, '') = CAST(:CONTRIBUINTE AS VARCHAR(255)) OR coalesce(R.CONTRIBUINTE, '') = '')"
    " AND (coalesce(R.CONSUM_FINAL, '') = CAST(:CONSUM_FINAL AS VARCHAR(255)) OR coalesce(R.CONSUM_FINAL, '') = '')"
    " AND (coalesce(R.OPC_TRIBUTARIA, 0) = :OPC_TRIBUTARIA OR coalesce(R.OPC_TRIBUTARIA, 0) = 0)"
    " AND (coalesce(R.CODREDE, 0) = :CODREDE OR coalesce(R.CODREDE, 0) = 0)"
    " AND (coalesce(R.CODEMPRESA, 0) = :CODEMPRESA OR coalesce(R.CODEMPRESA, 0) = 0)";

// Product rules (priority 1) before classification rules (2); within each,
// the rule with the most specific state, company state, company, network,
// contributor, final-consumer and tax-option values first.
std::string TextoRegraICMS(bool pBeneficio) {
    // Builds one statement from two SELECTs that share the alias R, so kCondicoesICMS can be
    // appended to both unchanged. The callers in this unit use the first row only, which makes the
    // ORDER BY the place where the winning rule is chosen.
    std::string s;
    for (int parte = 1; parte <= 2; ++parte) {
        const bool produto = parte == 1;
        if (!produto) s += " UNION ALL ";
        // The part number is selected as the first column and decides before all others: a product
        // rule without any state still beats a classification rule written for the exact state.
        s += "SELECT " + std::to_string(parte) +
             " AS PRIORIDADE, coalesce(R.UF, '') AS UF, coalesce(R.UF_ORIGEM, '') AS UF_ORIGEM, R.CODEMPRESA, "
             "R.CODREDE, R.CONTRIBUINTE, R.CONSUM_FINAL, R.OPC_TRIBUTARIA, R.SITTRIB, R.PERCICMS, R.PERCREDUCAO, "
             "R.PERCREDUCAO_ST, R.PERCICMS_ST, R.PERCREDALIQUOTA, R.PERCDIFERIMENTO, R.PERCFCP, R.PERCICMS_INTER, "
             "R.PERCICMS_INTRA, R.PERCREDEFET, R.PERCICMSEFET, R.COD_BENEF_FISCAL, ";
        // UNION ALL pairs columns by position and type. PROD_ICMS supplies typed constants here
        // and for CODINCISO below, so a column added to one part needs a counterpart at the same
        // place in the other.
        s += produto ? "CAST(NULL AS INTEGER) AS CODMENSAGEM, " : "R.CODMENSAGEM, ";
        s += "R.PERCICMSCRED, ";
        s += produto ? "CAST(0 AS SMALLINT) AS CODINCISO, " : "R.CODINCISO, ";
        s += "R.SOMAR_PERCICMS_BASEICMS";
        // These columns go at the end of the list, which leaves the ordinals used by ORDER BY the
        // same for both values of pBeneficio. The coalesce calls give a rule with null flags 'F'
        // and 0.
        if (pBeneficio)
            s += ", coalesce(R.N_ENV_CBENEF, 'F') AS N_ENV_CBENEF, coalesce(R.MOT_DES_ICMS, 0) AS MOT_DES_ICMS";
        // Both parts take the product code. The second reaches the classification rules through
        // the product's CODCLASSFISCAL, so a product without a classification finds no rule there.
        s += produto ? " FROM PROD_ICMS R WHERE R.CODPRODUTO = :CODPRODUTO"
                     : " FROM CF_ICMS R JOIN PRODUTOS P ON P.CODCLASSFISCAL = R.CODCLASSFISCAL"
                       " WHERE P.CODPRODUTO = :CODPRODUTO";
        s += kCondicoesICMS;
        // Only the benefit query filters by tax situation, so a statement built with pBeneficio
        // true has one more parameter, SITTRIB, to fill before it is opened.
        if (pBeneficio)
            s += " AND (coalesce(R.SITTRIB, '') = CAST(:SITTRIB AS VARCHAR(255)) OR coalesce(R.SITTRIB, '') = '')";
    }
    // The ordinals stand for PRIORIDADE, UF, UF_ORIGEM, CODEMPRESA, CODREDE, CONTRIBUINTE,
    // CONSUM_FINAL and OPC_TRIBUTARIA. After the filter a column holds either the requested value
    // or an empty one, so DESC puts the exact match first: 'SP' sorts before ''. Inserting a
    // column among the first eight changes which rule wins.
    s += " ORDER BY 1, 2 DESC, 3 DESC, 4 DESC, 5 DESC, 6 DESC, 7 DESC, 8 DESC";
    return s;
}

// The rules of the fiscal operation configuration in the columns of the rule
// query. Ordered by state ascending, so a rule without state comes first.
const std::string& TextoRegraICMSConfigFiscal() {
    // The inner SELECT renames the configuration columns, so that kCondicoesICMS and
    // PercentualPorTipo work on them as on the rule tables. UF_ORIGEM is empty and therefore fits
    // any company state. PERCICMS_INTER and PERCICMS_INTRA are constant 0, which sends ICMSCliente
    // on to the state's own rates for those two types. Configurations without a product row drop
    // out at the comparison with CODPRODUTO.
    static const std::string s =
        "SELECT R.* FROM (SELECT CO.UF_DEST AS UF, CAST('' AS VARCHAR(2)) AS UF_ORIGEM, CO.CODEMPRESA, CO.CODREDE, "
        "CO.CONTRIBUINTE, CO.CONSUM_FINAL, CO.OPCAO_TRIBUTARIA AS OPC_TRIBUTARIA, CAST('' AS VARCHAR(5)) AS SITTRIB, "
        "CO.ICMS_PERCICMS AS PERCICMS, CO.ICMS_PERCREDUCAO AS PERCREDUCAO, CO.ICMS_PERCREDUCAOST AS PERCREDUCAO_ST, "
        "CO.ICMS_PERCICMSST AS PERCICMS_ST, CO.ICMS_PERCMVA AS PERCREDALIQUOTA, "
        "CO.ICMS_PERCDIFERIMENTO AS PERCDIFERIMENTO, CO.OUTROS_PERCFCP AS PERCFCP, "
        "CAST(0 AS NUMERIC(15,4)) AS PERCICMS_INTER, CAST(0 AS NUMERIC(15,4)) AS PERCICMS_INTRA, "
        "CO.ICMS_PERCREDUCAO AS PERCREDEFET, CO.ICMS_PERCICMS AS PERCICMSEFET, "
        "CO.ICMS_CODBENEFICIO AS COD_BENEF_FISCAL, CAST(NULL AS INTEGER) AS CODMENSAGEM, "
        "CO.ICMS_PERCCREDITOICMS AS PERCICMSCRED, CP.CODPRODUTO "
        "FROM CONFIG_OPERACOES CO LEFT JOIN CONFIG_OPERACOES_PRODS CP ON CP.CODCONFIG = CO.CODCONFIG) R "
        "WHERE R.CODPRODUTO = :CODPRODUTO" +
        std::string(kCondicoesICMS) + " ORDER BY 1, 2 DESC, 3 DESC, 4 DESC, 5 DESC, 6 DESC, 7 DESC, 8 DESC";
    return s;
}

// Counterpart of SetProduto for parameter lists that are kept as data: a missing code becomes
// monostate, the variant's no-value case, and not 0, which would be a real number to compare with.
platform::db::ParamValue ValorProduto(std::optional<std::int32_t> pCodProduto) {
    if (pCodProduto) return std::int64_t{*pCodProduto};
    return std::monostate{};
}

// Pairs a rule text with the values for CODPRODUTO and the seven match conditions. The names must
// equal the placeholders in the text. SITTRIB is not among them, so the text has to be one built
// without the benefit part. The product code is converted here, before any query is opened.
TConsultaSQL ConsultaRegraICMS(std::string pTexto, std::string_view pUF, std::string_view pCodProduto,
                               std::string_view pUFEmpresa, std::string_view pContribuinte, std::int32_t pCodRede,
                               std::int32_t pCodEmpresa, std::string_view pConsum_Final, std::int32_t pOpc_Tributaria) {
    TConsultaSQL c;
    c.Texto = std::move(pTexto);
    c.Parametros = {
        {"CODPRODUTO", ValorProduto(CodigoProduto(pCodProduto))},
        {"UF", std::string(pUF)},
        {"UF_ORIGEM", std::string(pUFEmpresa)},
        {"CONTRIBUINTE", std::string(pContribuinte)},
        {"CONSUM_FINAL", std::string(pConsum_Final)},
        {"OPC_TRIBUTARIA", std::int64_t{pOpc_Tributaria}},
        {"CODREDE", std::int64_t{pCodRede}},
        {"CODEMPRESA", std::int64_t{pCodEmpresa}},
    };
    return c;
}

// Picks the column for the requested kind of percentage from the current row. The column names are
// those that both rule texts produce, so it does not need to know which of them was run.
Currency PercentualPorTipo(const Query& q, TTipoCampos pTipo) {
    switch (pTipo) {
        case TTipoCampos::tICMS: return Percentual(q.field("PERCICMS"));
        // The base reduction has two sources: PERCREDUCAO when it is above 0, otherwise
        // PERCREDALIQUOTA. A rule with 0 and 33.33 therefore answers 33.33.
        case TTipoCampos::tReducao: {
            const Currency r = Percentual(q.field("PERCREDUCAO"));
            return r > Currency() ? r : Percentual(q.field("PERCREDALIQUOTA"));
        }
        case TTipoCampos::tReducao_ST: return Percentual(q.field("PERCREDUCAO_ST"));
        case TTipoCampos::TICMS_ST: return Percentual(q.field("PERCICMS_ST"));
        case TTipoCampos::TDiferimento: return Percentual(q.field("PERCDIFERIMENTO"));
        case TTipoCampos::TPercFCP: return Percentual(q.field("PERCFCP"));
        case TTipoCampos::TPercICMS_Inter: return Percentual(q.field("PERCICMS_INTER"));
        case TTipoCampos::TPercICMS_Intra: return Percentual(q.field("PERCICMS_INTRA"));
        case TTipoCampos::TPercRedEfet: return Percentual(q.field("PERCREDEFET"));
        case TTipoCampos::TPercICMSEfet: return Percentual(q.field("PERCICMSEFET"));
    }
    // A value outside the listed kinds gives 0, the same answer as a rule that has no percentage.
    return Currency();
}

// Looks at the first character only: "100" and "260" count as imported, "060" does not. The empty
// test protects the index, because ICMSCliente may be called without a situation.
bool OrigemImportada(std::string_view pSitTrib) {
    return !pSitTrib.empty() && (pSitTrib[0] == '1' || pSitTrib[0] == '2');
}

}  // namespace

// Chooses between the rule tables and the fiscal configuration by module. Both texts are built
// once and kept in a static, and the values travel as parameters, so the SQL is identical for
// every product and client.
TConsultaSQL TDadosAux::SQLICMSProd(std::string_view pUF, std::string_view pCodProduto, std::string_view pUFEmpresa,
                                    std::string_view pContribuinte, std::int32_t pCodRede, std::int32_t pCodEmpresa,
                                    std::string_view pConsum_Final, std::int32_t pOpc_Tributaria) {
    if (ModuloDisponivel("Configurador Fiscal"))
        return SQLICMSProdConfigFiscal2(pUF, pCodProduto, pUFEmpresa, pContribuinte, pCodRede, pCodEmpresa,
                                        pConsum_Final, pOpc_Tributaria);
    static const std::string texto = TextoRegraICMS(false);
    return ConsultaRegraICMS(texto, pUF, pCodProduto, pUFEmpresa, pContribuinte, pCodRede, pCodEmpresa, pConsum_Final,
                             pOpc_Tributaria);
}

// The configuration variant of SQLICMSProd, callable directly; SQLICMSProd delegates to it when
// the module is available.
TConsultaSQL TDadosAux::SQLICMSProdConfigFiscal2(std::string_view pUF, std::string_view pCodProduto,
                                                 std::string_view pUFEmpresa, std::string_view pContribuinte,
                                                 std::int32_t pCodRede, std::int32_t pCodEmpresa,
                                                 std::string_view pConsum_Final, std::int32_t pOpc_Tributaria) {
    return ConsultaRegraICMS(TextoRegraICMSConfigFiscal(), pUF, pCodProduto, pUFEmpresa, pContribuinte, pCodRede,
                             pCodEmpresa, pConsum_Final, pOpc_Tributaria);
}

// Runs the rule query and answers from its first row, the best-ranked rule. The credit percentage
// comes from that same row whatever pTipo asks for, so both values of the result belong to one
// rule.
TDadosAux::TPercentualICMS TDadosAux::ICMSProd(std::string_view pCodProd, std::string_view pUF, TTipoCampos pTipo,
                                               std::string_view pUFEmpresa, std::string_view pContribuinte,
                                               std::int32_t pCodRede, std::int32_t pCodEmpresa,
                                               std::string_view pConsum_Final, std::int32_t pOpc_Tributaria) {
    const TConsultaSQL consulta =
        SQLICMSProd(pUF, pCodProd, pUFEmpresa, pContribuinte, pCodRede, pCodEmpresa, pConsum_Final, pOpc_Tributaria);
    auto q = Consultas.Obter(consulta.Texto);
    for (const auto& [nome, valor] : consulta.Parametros) q->param(nome).setValue(valor);
    q->open();
    TPercentualICMS r;
    r.PercICMS = PercentualPorTipo(*q, pTipo);
    r.PercICMSCred = Percentual(q->field("PERCICMSCRED"));
    return r;
}

// Reads a fiscal operation nature, remembered by code while reads are being kept. The map is
// searched with the view itself, and a std::string key is built only when a new entry is stored.
TNaturezaOperacao TDadosAux::Natureza(std::string_view pCodNatOper) {
    if (qwLeituras)
        if (const auto it = qwLeituras->Naturezas.find(pCodNatOper); it != qwLeituras->Naturezas.end())
            return it->second;
    // The CAST gives the parameter its own width of 255. Otherwise it would take the width of the
    // column, and a longer code would fail as too long instead of simply finding nothing.
    auto q = Consultas.Obter(
        "SELECT CODNATOPER, TIPO, EMITEDUPL, BASEPRODS, PERMITIR_DIG_IMPOST, CODNATOPER_ST, EMITESUBST, CALC_CUSTO_ENT, "
        "OPER_PRESENCIAL FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
    q->set("CODNATOPER", pCodNatOper).open();
    TNaturezaOperacao n;
    // With no row the other members keep their defaults, so a caller has to test Existe before
    // giving a meaning to an empty TIPO or EMITEDUPL.
    n.Existe = !q->eof();
    if (n.Existe) {
        n.CODNATOPER = q->field("CODNATOPER").asString();
        n.TIPO = q->field("TIPO").asString();
        n.EMITEDUPL = q->field("EMITEDUPL").asString();
        n.BASEPRODS = q->field("BASEPRODS").asString();
        n.PERMITIR_DIG_IMPOST = q->field("PERMITIR_DIG_IMPOST").asString();
        n.CODNATOPER_ST = q->field("CODNATOPER_ST").asString();
        n.EMITESUBST = q->field("EMITESUBST").asString();
        n.CALC_CUSTO_ENT = q->field("CALC_CUSTO_ENT").asString();
        n.OPER_PRESENCIAL = q->field("OPER_PRESENCIAL").asString();
    }
    if (qwLeituras) qwLeituras->Naturezas.emplace(std::string(pCodNatOper), n);
    return n;
}

// Company data for an operation, joined to its city. Existe and TemCidade answer separate
// questions: the company row may be there while its city is not, and then UF and CODPAIS have
// nothing to come from.
TEmpresaOperacao TDadosAux::Empresa(std::int32_t pCodEmpresa) {
    if (const TEmpresaOperacao* l = Lembrado(qwLeituras ? &qwLeituras->Empresas : nullptr, pCodEmpresa)) return *l;
    auto q = Consultas.Obter(
        "SELECT E.CODEMPRESA, E.CODCIDADE, E.ENQUADRAMENTO, E.NROSERIE, E.NROSERIE_CUPOM, E.NROSERIE_NFSE, "
        "E.NROSERIE_LOC, E.NROSERIE_NFCE, E.CREDICMS, E.ABAT_ICMS_PISCOFINS, E.SOMAR_VALDESP_PISCOFINS, "
        "E.CONTROLA_INFRACOMMERCE, E.DESTACAR_BASESTRET, E.DESTACAR_BASESTRET_UNIT, E.PERCACRESC_PRECOPF, "
        "CI.CODCIDADE AS CIDADE, CI.UF, CI.CODPAIS "
        "FROM EMPRESAS E LEFT JOIN CIDADES CI ON CI.CODCIDADE = E.CODCIDADE WHERE E.CODEMPRESA = :CODEMPRESA");
    q->set("CODEMPRESA", pCodEmpresa).open();
    TEmpresaOperacao e;
    e.Existe = !q->eof();
    if (e.Existe) {
        // CIDADE is the code from the CIDADES side of the join. It is null when no such city
        // exists, even if the company row carries a CODCIDADE, which is why E.CODCIDADE is not the
        // column tested.
        e.TemCidade = !q->field("CIDADE").isNull();
        e.CODEMPRESA = q->field("CODEMPRESA").asInt();
        e.CODCIDADE = q->field("CODCIDADE").asInt();
        e.ENQUADRAMENTO = q->field("ENQUADRAMENTO").asInt();
        e.NROSERIE = q->field("NROSERIE").asInt();
        e.NROSERIE_CUPOM = q->field("NROSERIE_CUPOM").asInt();
        e.NROSERIE_NFSE = q->field("NROSERIE_NFSE").asInt();
        e.NROSERIE_LOC = q->field("NROSERIE_LOC").asInt();
        e.NROSERIE_NFCE = q->field("NROSERIE_NFCE").asInt();
        e.CREDICMS = q->field("CREDICMS").asDouble();
        e.ABAT_ICMS_PISCOFINS = q->field("ABAT_ICMS_PISCOFINS").asString();
        e.SOMAR_VALDESP_PISCOFINS = q->field("SOMAR_VALDESP_PISCOFINS").asString();
        e.CONTROLA_INFRACOMMERCE = q->field("CONTROLA_INFRACOMMERCE").asString();
        e.DESTACAR_BASESTRET = q->field("DESTACAR_BASESTRET").asString();
        e.DESTACAR_BASESTRET_UNIT = q->field("DESTACAR_BASESTRET_UNIT").asString();
        e.PERCACRESC_PRECOPF = q->field("PERCACRESC_PRECOPF").asDouble();
        e.UF = q->field("UF").asString();
        e.CODPAIS = q->field("CODPAIS").asInt();
    }
    if (qwLeituras) qwLeituras->Empresas.emplace(pCodEmpresa, e);
    return e;
}

// Client data for an operation, wider than what LerCliente reads and remembered in a map of its
// own, so both may be read for one client. The statement turns SUFRAMA into 'T' or 'F' and
// ORGAOPUBLICO into 'S' or 'N', with null and empty SUFRAMA both giving 'F'.
TClienteOperacao TDadosAux::Cliente(std::int32_t pCodCliente) {
    if (const TClienteOperacao* l = Lembrado(qwLeituras ? &qwLeituras->ClientesOperacao : nullptr, pCodCliente))
        return *l;
    auto q = Consultas.Obter(
        "SELECT CL.CODCLIENTE, CL.CODREDE, CL.OPC_TRIBUTARIA, CL.CODCIDADE, CL.CNAE, CL.CONTRIBUINTE, CL.CONSUM_FINAL, "
        "CL.DESTACARSTRETIDO, CL.PRESENCACOMPRADOR, CL.PESSOA, CL.PERCINSS, CL.OBSADICIONAIS, CL.COBRARVALORDESPESAS, "
        "CASE WHEN COALESCE(CL.SUFRAMA, '') = '' THEN 'F' ELSE 'T' END AS POSSUI_SUFRAMA, "
        "CASE WHEN COALESCE(CL.ORGAOPUBLICO, 'F') = 'F' THEN 'N' ELSE 'S' END AS ORGAOPUBLICO, "
        "E.UF AS ESTADO, CI.UF, CI.CODPAIS, CI.DIASENTREGA, E.PERCICMS, E.PERCICMS_INTRA, E.PERCICMS_ST, E.PERCFCP "
        "FROM CLIENTES CL LEFT JOIN CIDADES CI ON CI.CODCIDADE = CL.CODCIDADE LEFT JOIN ESTADOS E ON E.UF = CI.UF "
        "WHERE CL.CODCLIENTE = :CODCLIENTE");
    q->set("CODCLIENTE", pCodCliente).open();
    TClienteOperacao c;
    c.Existe = !q->eof();
    if (c.Existe) {
        // ESTADO comes from the ESTADOS side of the join and is null when the client has no city
        // or the city's state is not registered there.
        c.TemEstado = !q->field("ESTADO").isNull();
        c.CODCLIENTE = q->field("CODCLIENTE").asInt();
        c.CODREDE = q->field("CODREDE").asInt();
        c.OPC_TRIBUTARIA = q->field("OPC_TRIBUTARIA").asInt();
        c.CODCIDADE = q->field("CODCIDADE").asInt();
        // Read as an optional, so a null CNAE stays distinguishable from an empty one.
        c.CNAE = q->field("CNAE").optString();
        c.CONTRIBUINTE = q->field("CONTRIBUINTE").asString();
        c.CONSUM_FINAL = q->field("CONSUM_FINAL").asString();
        c.DESTACARSTRETIDO = q->field("DESTACARSTRETIDO").asString();
        c.PRESENCACOMPRADOR = q->field("PRESENCACOMPRADOR").asString();
        c.PESSOA = q->field("PESSOA").asString();
        c.POSSUI_SUFRAMA = q->field("POSSUI_SUFRAMA").asString();
        c.ORGAOPUBLICO = q->field("ORGAOPUBLICO").asString();
        c.OBSADICIONAIS = q->field("OBSADICIONAIS").asString();
        c.PERCINSS = q->field("PERCINSS").asDouble();
        c.DIASENTREGA = q->field("DIASENTREGA").asInt();
        c.COBRARVALORDESPESAS = q->field("COBRARVALORDESPESAS").asString();
        // UF and CODPAIS are columns of the city, yet they are filled only when the state row
        // exists. For a city whose state is not in ESTADOS this leaves UF at its default, whereas
        // LerCliente returns the city's UF.
        if (c.TemEstado) {
            c.UF = q->field("UF").asString();
            c.CODPAIS = q->field("CODPAIS").asInt();
            c.PERCICMS = q->field("PERCICMS").asDouble();
            c.PERCICMS_INTRA = q->field("PERCICMS_INTRA").asDouble();
            c.PERCICMS_ST = q->field("PERCICMS_ST").asDouble();
            c.PERCFCP = q->field("PERCFCP").asDouble();
        }
    }
    if (qwLeituras) qwLeituras->ClientesOperacao.emplace(pCodCliente, c);
    return c;
}

// Product master data by numeric code. The key is a number here, unlike in the tax lookups, which
// take text and pass it through CodigoProduto. CODPRODUTO and CODPRODUTO_MASTER come back as text.
TProdutoOperacao TDadosAux::Produto(std::int32_t pCodProduto) {
    if (const TProdutoOperacao* l = Lembrado(qwLeituras ? &qwLeituras->Produtos : nullptr, pCodProduto)) return *l;
    auto q = Consultas.Obter(
        "SELECT CODPRODUTO, TIPOPRODUTO, CODCLASSFISCAL, ORIGEM, CEST, CODSERV, CODLISTSERV, CODPRODUTO_MASTER, "
        "PESOBRUTO, PESOLIQ, PESOEMB, QTDE_EMB, QTDE_VOLUME, CODMARCA, CODGRUPO, CODSUBGRUPO, CODFAMILIA, CODLINHA "
        "FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
    q->set("CODPRODUTO", pCodProduto).open();
    TProdutoOperacao p;
    p.Existe = !q->eof();
    if (p.Existe) {
        p.CODPRODUTO = q->field("CODPRODUTO").asString();
        p.TIPOPRODUTO = q->field("TIPOPRODUTO").asString();
        p.CODCLASSFISCAL = q->field("CODCLASSFISCAL").asInt();
        p.ORIGEM = q->field("ORIGEM").asInt();
        p.CEST = q->field("CEST").asString();
        p.CODSERV = q->field("CODSERV").asString();
        p.CODLISTSERV = q->field("CODLISTSERV").asString();
        p.CODPRODUTO_MASTER = q->field("CODPRODUTO_MASTER").asString();
        p.PESOBRUTO = q->field("PESOBRUTO").asDouble();
        p.PESOLIQ = q->field("PESOLIQ").asDouble();
        p.PESOEMB = q->field("PESOEMB").asDouble();
        p.QTDE_EMB = q->field("QTDE_EMB").asDouble();
        p.QTDE_VOLUME = q->field("QTDE_VOLUME").asDouble();
        p.CODMARCA = q->field("CODMARCA").asInt();
        p.CODGRUPO = q->field("CODGRUPO").asInt();
        p.CODSUBGRUPO = q->field("CODSUBGRUPO").asInt();
        p.CODFAMILIA = q->field("CODFAMILIA").asInt();
        p.CODLINHA = q->field("CODLINHA").asInt();
    }
    if (qwLeituras) qwLeituras->Produtos.emplace(pCodProduto, p);
    return p;
}

// Follows the same pattern as the reads above: look in the memory, query, copy only if a row
// exists, then remember the outcome, a miss included.
TPortadorOperacao TDadosAux::Portador(std::int32_t pCodPortador) {
    if (const TPortadorOperacao* l = Lembrado(qwLeituras ? &qwLeituras->Portadores : nullptr, pCodPortador)) return *l;
    auto q = Consultas.Obter(
        "SELECT ABAT_DESC_DUPL, BAIXACONTA, DESCRICAO, IMPRIMIR_PIX, VALDESPESA, COBRANCA FROM PORTADORES "
        "WHERE CODPORTADOR = :CODPORTADOR");
    q->set("CODPORTADOR", pCodPortador).open();
    TPortadorOperacao p;
    p.Existe = !q->eof();
    if (p.Existe) {
        p.ABAT_DESC_DUPL = q->field("ABAT_DESC_DUPL").asString();
        p.BAIXACONTA = q->field("BAIXACONTA").asString();
        p.DESCRICAO = q->field("DESCRICAO").asString();
        p.IMPRIMIR_PIX = q->field("IMPRIMIR_PIX").asString();
        p.VALDESPESA = q->field("VALDESPESA").asDouble();
        p.COBRANCA = q->field("COBRANCA").asString();
    }
    if (qwLeituras) qwLeituras->Portadores.emplace(pCodPortador, p);
    return p;
}

// Only the expense value is needed from a bank. Existe separates an unknown bank from one that
// charges 0.
TBancoOperacao TDadosAux::Banco(std::int32_t pCodBanco) {
    if (const TBancoOperacao* l = Lembrado(qwLeituras ? &qwLeituras->Bancos : nullptr, pCodBanco)) return *l;
    auto q = Consultas.Obter("SELECT VALDESPESA FROM BANCOS WHERE CODBANCO = :CODBANCO");
    q->set("CODBANCO", pCodBanco).open();
    TBancoOperacao b;
    b.Existe = !q->eof();
    if (b.Existe) b.VALDESPESA = q->field("VALDESPESA").asDouble();
    if (qwLeituras) qwLeituras->Bancos.emplace(pCodBanco, b);
    return b;
}

// Salesperson data, with the supervisor given as a code only; the supervisor's own record takes a
// second call.
TVendedorOperacao TDadosAux::Vendedor(std::int32_t pCodVendedor) {
    if (const TVendedorOperacao* l = Lembrado(qwLeituras ? &qwLeituras->Vendedores : nullptr, pCodVendedor)) return *l;
    auto q = Consultas.Obter(
        "SELECT CODGRUPOVEND, TIPO, CODSUPERVISOR, PERCCOMISS FROM VENDEDORES WHERE CODVENDEDOR = :CODVENDEDOR");
    q->set("CODVENDEDOR", pCodVendedor).open();
    TVendedorOperacao v;
    v.Existe = !q->eof();
    if (v.Existe) {
        v.CODGRUPOVEND = q->field("CODGRUPOVEND").asInt();
        v.TIPO = q->field("TIPO").asString();
        v.CODSUPERVISOR = q->field("CODSUPERVISOR").asInt();
        v.PERCCOMISS = q->field("PERCCOMISS").asDouble();
    }
    if (qwLeituras) qwLeituras->Vendedores.emplace(pCodVendedor, v);
    return v;
}

// Reads a payment condition and its instalments from one result set. The condition's columns are
// taken from the first row before the loop, because the loop then moves the cursor to the end.
TCondicaoPagtoOperacao TDadosAux::CondicaoPagto(std::int32_t pCodCPagto) {
    if (const TCondicaoPagtoOperacao* l = Lembrado(qwLeituras ? &qwLeituras->CondicoesPagto : nullptr, pCodCPagto))
        return *l;
    // One row per instalment (one with none), the condition's columns on each.
    auto q = Consultas.Obter(
        "SELECT CODCPAGTO, DIASPARCELAS, NROPARCELAS, DIASPRIMPARC, PERCDESCONTO, PERCACRESC, DEFINIRVENCIMENTO, "
        "NROPARC, DATAVENCTO, DIASPARC, DIAFIXO FROM CONDICAO_PAGTO_PARCELAS(:CODCPAGTO)");
    q->set("CODCPAGTO", pCodCPagto).open();
    TCondicaoPagtoOperacao c;
    // Existence is judged by the code column and not by eof, so a returned row with a null
    // CODCPAGTO also counts as no condition.
    c.Existe = !q->field("CODCPAGTO").isNull();
    if (c.Existe) {
        c.DIASPARCELAS = q->field("DIASPARCELAS").asInt();
        c.NROPARCELAS = q->field("NROPARCELAS").asInt();
        c.DIASPRIMPARC = q->field("DIASPRIMPARC").asInt();
        c.PERCDESCONTO = q->field("PERCDESCONTO").asDouble();
        c.PERCACRESC = q->field("PERCACRESC").asDouble();
        c.DEFINIRVENCIMENTO = q->field("DEFINIRVENCIMENTO").asString();
    }
    for (; !q->eof(); q->next()) {
        // A condition without instalments still has one row, with a null NROPARC. Skipping it
        // keeps Parcelas empty instead of creating an instalment 0; continue still runs q->next(),
        // so the loop advances.
        if (q->field("NROPARC").isNull()) continue;
        // Entries are keyed by instalment number. Two rows with the same number write to the same
        // entry, and the later row's day values stay.
        TParcelaCPagtoOperacao& p = c.Parcelas[q->field("NROPARC").asInt()];
        // The date is assigned only when present, so an instalment defined by days or by a fixed
        // day keeps DATAVENCTO at its default.
        if (!q->field("DATAVENCTO").isNull()) p.DATAVENCTO = q->field("DATAVENCTO").asTimestamp();
        p.DIASPARC = q->field("DIASPARC").asInt();
        p.DIAFIXO = q->field("DIAFIXO").asInt();
    }
    if (qwLeituras) qwLeituras->CondicoesPagto.emplace(pCodCPagto, c);
    return c;
}

// Turns on the memory used by the reads of this object; until then qwLeituras is null and each
// read queries. Calling it again keeps what was already collected. Entries are stored once and not
// refreshed, so a row changed in the database afterwards is still answered with its first value.
void TDadosAux::LembrarLeituras() {
    if (!qwLeituras) qwLeituras = std::make_shared<regras::TLeituras>();
}

// Finds a percentage for a client by falling through sources until one is above 0: the product or
// classification rule, then the operation nature, then the client's state. With a rule at 0, a
// nature at 0 and a state at 18, tICMS answers 18. PercICMSCred is filled from the rule alone and
// survives the later steps.
TDadosAux::TPercentualICMS TDadosAux::ICMSCliente(std::int32_t pCodCliente, std::string_view pCodNatOper,
                                                  TTipoCampos pTipo, std::string_view pCodProd,
                                                  std::string_view pSitTrib, std::int32_t pEmpresa,
                                                  bool pICMSPartilha) {
    // A company code below 1 stands for the current company. It has to be replaced before the
    // reads, since both the origin state and the rule match depend on it.
    if (pEmpresa < 1) pEmpresa = qwCodEmpresa();
    TPercentualICMS r;

    const regras::TClienteRegras cliente = regras::LerCliente(Consultas, pCodCliente, qwLeituras.get());
    const std::string ufEmpresa = regras::UFEmpresa(Consultas, pEmpresa, qwLeituras.get());

    // Imported goods sold to another state pay the inter-state 4 %.
    if (EmpresaSelecionada("PerfilIcmsImportadoInterestadual") && pTipo == TTipoCampos::tICMS &&
        OrigemImportada(pSitTrib) && !cliente.UF.empty() && !ufEmpresa.empty() && cliente.UF != ufEmpresa) {
        // fromRaw expects scaled units, so 4 * kScale is exactly 4 %. Returning here skips the
        // rules, and PercICMSCred keeps its default.
        r.PercICMS = Currency::fromRaw(4 * Currency::kScale);
        return r;
    }

    // Without a product there is no rule to look for, and the search begins at the nature or the
    // state.
    if (!text::trim(pCodProd).empty())
        r = ICMSProd(pCodProd, cliente.UF, pTipo, ufEmpresa, cliente.CONTRIBUINTE, cliente.CODREDE, pEmpresa,
                     cliente.CONSUM_FINAL, cliente.OPC_TRIBUTARIA);

    if (r.PercICMS <= Currency()) {
        // The nature holds nothing but the plain ICMS rate, so other kinds of percentage go
        // straight to the state. The same happens when pICMSPartilha is set, which keeps the
        // nature's rate out of that calculation.
        if (!pCodNatOper.empty() && pTipo == TTipoCampos::tICMS && !pICMSPartilha) {
            // With the configuration module a nature can appear in several configurations;
            // ordering by CODCONFIG makes the lowest code answer each time.
            auto q = Consultas.Obter(
                ModuloDisponivel("Configurador Fiscal")
                    ? "SELECT FIRST 1 ICMS_PERCICMS AS PERCICMS FROM CONFIG_OPERACOES "
                      "WHERE MOV_CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255)) ORDER BY CODCONFIG"
                    : "SELECT PERCICMS FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
            q->set("CODNATOPER", pCodNatOper).open();
            r.PercICMS = Percentual(q->field("PERCICMS"));
        }
        if (r.PercICMS <= Currency()) {
            auto q = Consultas.Obter(
                "SELECT PERCICMS, PERCICMS_ST, PERCFCP, PERCICMS_INTER, PERCICMS_INTRA FROM ESTADOS WHERE UF = CAST(:UF AS VARCHAR(255))");
            q->set("UF", cliente.UF).open();
            // The state table covers five kinds. Reductions, deferral and the effective values
            // have no column there, so for them the result of the rule query stands.
            switch (pTipo) {
                case TTipoCampos::tICMS: r.PercICMS = Percentual(q->field("PERCICMS")); break;
                case TTipoCampos::TICMS_ST: r.PercICMS = Percentual(q->field("PERCICMS_ST")); break;
                case TTipoCampos::TPercFCP: r.PercICMS = Percentual(q->field("PERCFCP")); break;
                case TTipoCampos::TPercICMS_Inter: r.PercICMS = Percentual(q->field("PERCICMS_INTER")); break;
                case TTipoCampos::TPercICMS_Intra: r.PercICMS = Percentual(q->field("PERCICMS_INTRA")); break;
                default: break;
            }
        }
    }
    return r;
}

// Converts a reduction percentage into the factor that multiplies the base. Normally the
// percentage is the part taken away: 30 gives 0.70. With the module it is the part that remains:
// 30 gives 0.30. Everything that reduces a base or a margin in this unit goes through here, so
// both readings stay consistent.
double TDadosAux::CalcPercRed(double pPercRed) const {
    if (!ModuloDisponivel("Processos - Aplicar %Redução Sobre a Base")) return 1 - pPercRed / kCem;
    // When the percentage is the remaining part, 0 has to mean no reduction. Without this case a
    // rule with no reduction would bring the base down to 0.
    return pPercRed > 0 ? pPercRed / kCem : 1;
}

// ------------------------------------------------------------------ fiscal benefit, CEST, situations

TClassFiscal TDadosAux::Cod_Benef_Fiscal(const Query& pTabela, const Query& pTbProds, Query& pTbAux) {
    // Takes the keys from the current rows of the sale and of its item, so both queries must be
    // open and positioned on the wanted record.
    return Cod_Benef_Fiscal(pTabela.field("CODCLIENTE").asInt(), pTabela.field("CODEMPRESA").asInt(),
                            pTbProds.field("CODPRODUTO").asString(), pTbProds.field("SITTRIB").asString(),
                            pTbProds.field("CODNATOPER").asString(), pTbAux);
}

// Looks for the fiscal benefit code first in the ICMS rules and, if that leaves it blank, in the
// operation type of the nature. pTbAux is the caller's query: its statement is replaced and it is
// closed before the function returns.
TClassFiscal TDadosAux::Cod_Benef_Fiscal(std::int32_t pCodCliente, std::int32_t pCodEmpresa,
                                         std::string_view pCodProduto, std::string_view pSitTrib,
                                         std::string_view pCodNatOper, Query& pTbAux) {
    TClassFiscal r;
    // Without a product or classification rule the rules' statement finds nothing: a call that keeps
    // its reads asks once whether there are any (it writes none).
    bool semRegras = false;
    if (qwLeituras) {
        // SemRegrasICMS has three states: not asked yet, true and false. The question goes to the
        // database once per memory, and the stored answer spares the client, company and rule
        // queries on later calls.
        if (!qwLeituras->SemRegrasICMS) {
            // RDB$DATABASE is the system table with exactly one row, so the statement returns one
            // 'T' or 'F' even when both rule tables are empty.
            auto q = Consultas.Obter(
                "SELECT IIF(EXISTS(SELECT 1 FROM PROD_ICMS) OR EXISTS(SELECT 1 FROM CF_ICMS), 'T', 'F') AS HA "
                "FROM RDB$DATABASE");
            q->open();
            qwLeituras->SemRegrasICMS = q->field("HA").asString() == "F";
        }
        semRegras = *qwLeituras->SemRegrasICMS;
    }
    // Built with the benefit columns, so it needs the SITTRIB parameter that ConsultaRegraICMS
    // does not supply; that is why the values are bound by hand below.
    static const std::string texto = TextoRegraICMS(true);
    const regras::TFecharAoSair fechar(pTbAux);
    if (!semRegras) {
        const regras::TClienteRegras cliente = regras::LerCliente(Consultas, pCodCliente, qwLeituras.get());
        const std::string ufEmpresa = regras::UFEmpresa(Consultas, pCodEmpresa, qwLeituras.get());
        pTbAux.setSql(texto);
        regras::SetProduto(pTbAux, "CODPRODUTO", CodigoProduto(pCodProduto));
        pTbAux.set("UF", cliente.UF)
            .set("UF_ORIGEM", ufEmpresa)
            .set("CONTRIBUINTE", cliente.CONTRIBUINTE)
            .set("CONSUM_FINAL", cliente.CONSUM_FINAL)
            .set("OPC_TRIBUTARIA", cliente.OPC_TRIBUTARIA)
            .set("CODREDE", cliente.CODREDE)
            .set("CODEMPRESA", pCodEmpresa)
            .set("SITTRIB", pSitTrib);
        pTbAux.open();
        if (!pTbAux.eof()) {
            // The relief reason is taken from the rule only. It stays in the result even when the
            // benefit code itself later comes from the nature.
            r.Mot_Des_ICMS = pTbAux.field("MOT_DES_ICMS").asInt();
            // Any flag other than 'F' replaces the rule's code with the literal "SEM CBENEF". That
            // text is not blank, so such a rule also stops the fallback to the nature.
            r.Cod_Benef_Fiscal = pTbAux.field("N_ENV_CBENEF").asString() != "F"
                                     ? "SEM CBENEF"
                                     : pTbAux.field("COD_BENEF_FISCAL").asString();
        }
    }
    // The same query object receives another statement below, so the rule cursor has to be closed
    // first; it also covers the return on a remembered nature.
    pTbAux.close();

    // Trimmed before the test, so a code made only of blanks counts as missing.
    if (text::trim(r.Cod_Benef_Fiscal).empty()) {
        const std::string natureza(pCodNatOper);
        auto* lembrados = qwLeituras ? &qwLeituras->BenefNatureza : nullptr;
        if (const std::string* l = Lembrado(lembrados, natureza)) {
            r.Cod_Benef_Fiscal = *l;
            return r;
        }
        // The outer join keeps a nature without an operation type as a row of nulls. Its flag
        // becomes 'F' through coalesce, and the benefit code comes out empty instead of "SEM
        // CBENEF".
        pTbAux.setSql(
            "SELECT T.COD_BENEF_FISCAL, coalesce(T.N_ENV_CBENEF, 'F') AS N_ENV_CBENEF "
            "FROM NATOPERACAO N LEFT JOIN TIPOOPERACAO T ON T.CODTIPO = N.CODTIPO WHERE N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
        pTbAux.set("CODNATOPER", pCodNatOper).open();
        if (!pTbAux.eof())
            r.Cod_Benef_Fiscal = pTbAux.field("N_ENV_CBENEF").asString() != "F"
                                     ? "SEM CBENEF"
                                     : pTbAux.field("COD_BENEF_FISCAL").asString();
        // This part depends on the nature alone, so the nature is a sufficient key. An empty
        // result is stored as well, and the next item with that nature does not ask again.
        if (lembrados) lembrados->emplace(natureza, r.Cod_Benef_Fiscal);
    }
    return r;
}

// Returns the first CEST that is not empty: the product's, the fiscal classification's, and then
// the fiscal configuration's. The test is for an empty string without trimming, so a value of
// blanks counts as filled and ends the search.
std::string TDadosAux::BuscarCEST(std::string_view wCEST_Prod, std::int32_t wCodClassFiscal, std::int32_t wCodConfig) {
    if (!wCEST_Prod.empty()) return std::string(wCEST_Prod);
    // One reader for both tables: the caller supplies the map, the statement and the parameter
    // name. Each table has its own map, because classification 5 and configuration 5 are unrelated
    // keys.
    const auto lido = [&](std::map<std::int32_t, std::string>* pLembrados, const char* pSql, const char* pParam,
                          std::int32_t pChave) {
        if (const std::string* l = Lembrado(pLembrados, pChave)) return *l;
        auto q = Consultas.Obter(pSql);
        q->set(pParam, pChave).open();
        std::string cest = q->field("CEST").asString();
        if (pLembrados) pLembrados->emplace(pChave, cest);
        return cest;
    };
    std::string cest =
        lido(qwLeituras ? &qwLeituras->CestClasse : nullptr,
             "SELECT CEST FROM CLASSFISCAL WHERE CODCLASSFISCAL = :CODCLASSFISCAL", "CODCLASSFISCAL", wCodClassFiscal);
    if (!cest.empty()) return cest;
    // The configuration is asked last, and only with the module present and a real configuration
    // code; 0 or less means no configuration was applied.
    if (ModuloDisponivel("Configurador Fiscal") && wCodConfig > 0)
        return lido(qwLeituras ? &qwLeituras->CestRegra : nullptr,
                    "SELECT CEST FROM CONFIG_OPERACOES WHERE CODCONFIG = :CODCONFIG", "CODCONFIG", wCodConfig);
    return {};
}

// Makes sure a tax situation code exists in SIT_TRIB. Codes of one or two characters are ignored:
// "60" returns at once, "060" is checked and, if absent, registered.
void TDadosAux::CadastraSitTrib(std::string_view ASitTrib, Query& AFIBQuery) {
    if (text::length(ASitTrib) <= 2) return;
    // This first check runs on the caller's query, so in the usual case of a known code no extra
    // transaction is started.
    AFIBQuery.setSql("SELECT 1 FROM SIT_TRIB WHERE CODSIT_TRIB = :CODSIT_TRIB");
    AFIBQuery.set("CODSIT_TRIB", ASitTrib).open();
    const bool existe = !AFIBQuery.eof();
    AFIBQuery.close();
    if (existe) return;
    // Registered apart and committed at once: inside the caller's transaction the new row would
    // stay uncommitted to its end, and a concurrent call registering the same code would fail on it.
    platform::db::Transaction tr(DataBase, platform::db::TransactionOptions::defaults());
    tr.start();
    Query q(DataBase, tr);
    // MERGE repeats the existence test inside the new transaction, so a code committed by someone
    // else after the first check is not inserted twice. RDB$DATABASE serves as a source of one
    // row. The code doubles as the description, as nothing better is known here.
    q.setSql(
        "MERGE INTO SIT_TRIB S USING RDB$DATABASE ON (S.CODSIT_TRIB = :CODSIT_TRIB) "
        "WHEN NOT MATCHED THEN INSERT (CODSIT_TRIB, DESCRICAO) VALUES (:CODSIT_TRIB, :CODSIT_TRIB)");
    // A lock conflict or a duplicate key means the code is being, or has been, registered
    // elsewhere, which is the outcome wanted. Other database errors go on to the caller.
    try {
        q.set("CODSIT_TRIB", ASitTrib).execute();
        tr.commit();
    } catch (const platform::db::Error& e) {
        // Another call is registering it right now.
        if (!e.isLockConflict() && !e.hasCode(platform::db::gds::uniqueKey) &&
            !e.hasCode(platform::db::gds::duplicateIndex))
            throw;
    }
}

// Sums the ICMS credit over the items of a sale. SUM over no rows is null, which coalesce turns
// into 0, and an aggregate without grouping returns a row in any case, so a sale without items
// gives 0.
double TDadosAux::ValorCreditoICMS(std::int32_t pNroVenda, Query& pAux) {
    pAux.setSql("SELECT coalesce(SUM(VALICMSCREDSN), 0) AS VALOR FROM VENDAS_PRODS WHERE NROVENDA = :NROVENDA");
    pAux.set("NROVENDA", pNroVenda).open();
    const double valor = pAux.field("VALOR").asDouble();
    pAux.close();
    return valor;
}

// ------------------------------------------------------------------ ICMS-ST

namespace {

// Margin restated for a rate a of own ICMS and b of ICMS-ST.
double MargemAjustada(double m, double a, double b) {
    // With m = 40, a = 12 and b = 18 this gives 1.4 * 0.88 / 0.82 = 1.5024, a margin of about
    // 50.24 %. Equal rates leave m unchanged. b has to stay below 100, since it forms the divisor.
    return ((m / kCem + 1) * (1 - a / kCem) / (1 - b / kCem) - 1) * kCem;
}

}  // namespace

// Finds the ICMS-ST rule for a partner and product and works out the margin to apply. pCodigo is a
// supplier code when pFornec is set and a client code otherwise. The steps build on each other:
// partner data, best rule, margin, then the exception for final consumers.
TSubstituicao TDadosAux::CalculaSubst(std::int32_t pCodigo, std::int16_t pCodClassFiscal, std::string_view pCodProd,
                                      std::string_view pCodNatOper, bool pFornec, std::string_view pUF,
                                      bool pCalcRelatorio, std::int32_t pCodEmpresa, std::int32_t /*pCodConfig*/) {
    TSubstituicao r;
    r.ComSubstituicao = "F";
    const std::string ufEmpresa = regras::UFEmpresa(Consultas, pCodEmpresa, qwLeituras.get());

    std::string ufParceiro;
    std::string consumFinal;
    std::int32_t opcTributaria = 0;
    std::int32_t codRede = 0;
    // For a supplier only the state is read. The tax option, network and final-consumer flag keep
    // their defaults, so neither the Simples branch nor the final-consumer exception can apply to
    // it.
    if (pFornec) {
        auto q = Consultas.Obter(
            "SELECT CI.UF FROM FORNECEDORES F LEFT JOIN CIDADES CI ON CI.CODCIDADE = F.CODCIDADE "
            "WHERE F.CODFORNEC = :CODFORNEC");
        q->set("CODFORNEC", pCodigo).open();
        ufParceiro = q->field("UF").asString();
    } else {
        const regras::TClienteRegras cliente = regras::LerCliente(Consultas, pCodigo, qwLeituras.get());
        ufParceiro = cliente.UF;
        consumFinal = cliente.CONSUM_FINAL;
        opcTributaria = cliente.OPC_TRIBUTARIA;
        codRede = cliente.CODREDE;
    }
    // A state given by the caller replaces the partner's, both in the rule search and in the
    // interstate comparison at the end.
    const std::string uf = pUF.empty() ? ufParceiro : std::string(pUF);
    const bool simples = opcTributaria == 1 || opcTributaria == 4;

    double perc = 0, percStCom = 0, percStComImport = 0, percReducaoSt = 0, percStOrig = 0, percReducaoBase = 0;
    std::string comSubstituicao;
    std::int16_t codInciso = 0;
    {
        // A rule fits by product, or by classification when it names no product. Empty state,
        // origin, network and company columns match anything. The ordering ranks product first,
        // then state, network, origin state and company: a product rule without a state beats a
        // classification rule for the exact state.
        auto q = Consultas.Obter(
            "SELECT FIRST 1 S.COMSUBSTITUICAO, S.PERC, S.PERC_ST_COM, S.PERC_ST_COM_IMPORT, S.PERCREDUCAO_ST, "
            "S.PERC_ST_ORIG, S.CODINCISO, S.PERCREDUCAO_BASE FROM CF_SUBST S "
            "WHERE (S.CODPRODUTO = :CODPRODUTO OR (coalesce(S.CODPRODUTO, 0) = 0 AND S.CODCLASSFISCAL = :CODCLASSFISCAL)) "
            "AND (coalesce(S.UF, '') = '' OR S.UF = CAST(:UF AS VARCHAR(255))) "
            "AND (coalesce(S.UF_ORIGEM, '') = '' OR S.UF_ORIGEM = CAST(:UF_ORIGEM AS VARCHAR(255))) "
            "AND (coalesce(S.CODREDE, 0) = 0 OR S.CODREDE = :CODREDE) "
            "AND (coalesce(S.CODEMPRESA, 0) = 0 OR S.CODEMPRESA = :CODEMPRESA) "
            "ORDER BY coalesce(S.CODPRODUTO, 0) DESC, coalesce(S.UF, '') DESC, coalesce(S.CODREDE, 0) DESC, "
            "coalesce(S.UF_ORIGEM, '') DESC, coalesce(S.CODEMPRESA, 0) DESC");
        // With no product code the parameter is null, the product alternative cannot be true, and
        // the classification rules remain.
        regras::SetProduto(*q, "CODPRODUTO", CodigoProduto(pCodProd));
        q->set("CODCLASSFISCAL", std::int32_t{pCodClassFiscal})
            .set("UF", uf)
            .set("UF_ORIGEM", ufEmpresa)
            .set("CODREDE", codRede)
            .set("CODEMPRESA", pCodEmpresa);
        q->open();
        comSubstituicao = q->field("COMSUBSTITUICAO").asString();
        // Each value passes through Percentual, so the double arithmetic below starts from values
        // rounded to the resolution of Currency.
        perc = Percentual(q->field("PERC")).toDouble();
        percStCom = Percentual(q->field("PERC_ST_COM")).toDouble();
        percStComImport = Percentual(q->field("PERC_ST_COM_IMPORT")).toDouble();
        percReducaoSt = Percentual(q->field("PERCREDUCAO_ST")).toDouble();
        percStOrig = Percentual(q->field("PERC_ST_ORIG")).toDouble();
        codInciso = static_cast<std::int16_t>(q->field("CODINCISO").asInt());
        percReducaoBase = Percentual(q->field("PERCREDUCAO_BASE")).toDouble();
    }

    // Both conditions are needed: a Simples client under a rule without an ST reduction gets the
    // plain margin, like everyone else.
    if (simples && percReducaoSt > 0) {
        // The original margin has precedence over PERC when it is filled. With 40 and a reduction
        // of 70 the result is 40 * 0.30 = 12, or 40 * 0.70 = 28 when the module makes the
        // percentage the remaining part.
        r.Perc = (percStOrig > 0 ? percStOrig : perc) * CalcPercRed(percReducaoSt);
        const bool ajustar = !ModuloDisponivel("Faturamentos - Não ajustar ST em clientes do simples") &&
                             !EmpresaSelecionada("PerfilNaoAjustarMvaSimples");
        if (ajustar) {
            // the rates only matter here, and only for clients (suppliers are never Simples)
            const double a = ICMSCliente(pCodigo, pCodNatOper, TTipoCampos::tICMS, pCodProd).PercICMS.toDouble();
            const double b = ICMSCliente(pCodigo, pCodNatOper, TTipoCampos::TICMS_ST, pCodProd).PercICMS.toDouble();
            // If either rate is missing the margin stays as reduced. Continuing the example, 12
            // with rates 12 and 18 gives 1.12 * 0.88 / 0.82 = 1.20195, so 20.195 before rounding.
            if (a > 0 && b > 0) r.Perc = MargemAjustada(r.Perc, a, b);
        }
        // The rounding to two decimals applies whether or not the margin was adjusted; 20.195
        // becomes 20.20. In the other branch PERC is passed on as read.
        r.Perc = ArredondarABNT(2, r.Perc);
        r.PercReducao_ST = percReducaoSt;
    } else {
        r.Perc = perc;
    }
    r.Perc_ST_Orig = percStOrig;
    // Reports receive the rule's reduction for any partner. Otherwise PercReducao_ST is filled
    // only where the reduced margin was really used.
    if (pCalcRelatorio) r.PercReducao_ST = percReducaoSt;
    r.Perc_Com = percStCom;
    r.Perc_Com_Import = percStComImport;
    // Normalised to 'T' or 'F': a null column, or the absence of a rule, becomes 'F'.
    r.ComSubstituicao = comSubstituicao == "T" ? "T" : "F";
    r.CodInciso = codInciso;
    r.PercReducao_Base = percReducaoBase;

    // Final consumers do not bear ICMS-ST when the ST nature's situation calculates it.
    if (!pFornec && !EmpresaSelecionada("PerfilManterStConsumidorFinal") && r.ComSubstituicao == "T" &&
        consumFinal == "T") {
        // The check follows the nature to its ST nature and from there to the tax situation. Both
        // joins are inner, so a nature without an ST nature gives no row and the substitution
        // found above stays.
        auto q = Consultas.Obter(
            "SELECT ST.CALCSUBST FROM NATOPERACAO N JOIN NATOPERACAO NS ON NS.CODNATOPER = N.CODNATOPER_ST "
            "JOIN SIT_TRIB ST ON ST.CODSIT_TRIB = NS.SITTRIB WHERE N.CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
        q->set("CODNATOPER", pCodNatOper).open();
        if (q->field("CALCSUBST").asString() == "T") {
            if (EmpresaSelecionada("PerfilStInterestadualConsumidorFinal"))
                r.ComSubstituicao = uf != ufEmpresa ? "T" : "F";
            else r.ComSubstituicao = "F";
            // The margin is cleared in both cases, also when the profile keeps ComSubstituicao at
            // 'T' for a sale to another state. CalcularSubstituicao computes nothing for a margin
            // of 0.
            r.Perc = 0;
        }
    }
    return r;
}

// The same margin calculation from a configuration already loaded, without queries for rules or
// rates. It differs in two conditions: only tax option 1 takes the reduced branch, and whether
// substitution applies is derived from the ST rate being above 0 instead of from a flag.
TSubstituicao TDadosAux::CalculaSubst(const TSubstConfigOper& pConfigOper, std::int32_t pOpcaoTributaria,
                                      bool pCalcRelatorio) {
    TSubstituicao r;
    if (pOpcaoTributaria == 1 && pConfigOper.ICMS_PERCREDUCAOST > 0) {
        // With a reduction of 70, no original margin and an MVA of 40 this gives 0.30 * 40 = 12 in
        // the normal reading of CalcPercRed; own and ST rates of 12 and 18 then raise it to 20.20
        // after rounding.
        r.Perc =
            CalcPercRed(pConfigOper.ICMS_PERCREDUCAOST) *
            (pConfigOper.ICMS_PERCSUBSTORIGINAL > 0 ? pConfigOper.ICMS_PERCSUBSTORIGINAL : pConfigOper.ICMS_PERCMVA);
        const bool ajustar = !ModuloDisponivel("Faturamentos - Não ajustar ST em clientes do simples") &&
                             !EmpresaSelecionada("PerfilNaoAjustarMvaSimples");
        if (ajustar && pConfigOper.ICMS_PERCICMS > 0 && pConfigOper.ICMS_PERCICMSST > 0)
            r.Perc = MargemAjustada(r.Perc, pConfigOper.ICMS_PERCICMS, pConfigOper.ICMS_PERCICMSST);
        r.Perc = ArredondarABNT(2, r.Perc);
        // Set together with the reduced margin, so the receiver knows which reduction is already
        // contained in Perc.
        r.PercReducao_ST = pConfigOper.ICMS_PERCREDUCAOST;
    } else {
        r.Perc = pConfigOper.ICMS_PERCMVA;
    }
    r.Perc_ST_Orig = pConfigOper.ICMS_PERCSUBSTORIGINAL;
    if (pCalcRelatorio) r.PercReducao_ST = pConfigOper.ICMS_PERCREDUCAOST;
    r.ComSubstituicao = pConfigOper.ICMS_PERCICMSST > 0 ? "T" : "F";
    r.CodInciso = pConfigOper.ICMS_CODINCISO;
    return r;
}

// Calculates the ST value for a product, quantity and price. It collects the classification, the
// own rate, the ST rate and the rule, then hands them to CalcularValorST. Without an applicable
// rule or margin the result stays as constructed.
TSubstCalculo TDadosAux::CalcularSubstituicao(std::string_view pCodProduto, double pQtde, double pPreco,
                                              double pPercIPI, std::int32_t pCodCliente, std::int32_t pCodEmpresa) {
    TSubstCalculo r;
    std::int32_t classFiscal = 0;
    {
        auto q = Consultas.Obter("SELECT CODCLASSFISCAL FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
        regras::SetProduto(*q, "CODPRODUTO", CodigoProduto(pCodProduto));
        q->open();
        classFiscal = q->field("CODCLASSFISCAL").asInt();
    }
    const double a = ICMSCliente(pCodCliente, {}, TTipoCampos::tICMS, pCodProduto, {}, pCodEmpresa).PercICMS.toDouble();
    const double b =
        ICMSCliente(pCodCliente, {}, TTipoCampos::TICMS_ST, pCodProduto, {}, pCodEmpresa).PercICMS.toDouble();
    const TSubstituicao regra = CalculaSubst(pCodCliente, static_cast<std::int16_t>(classFiscal), pCodProduto, {},
                                             false, {}, false, pCodEmpresa);
    if (regra.ComSubstituicao == "T" && regra.Perc > 0) {
        // The base reduction is looked up only once the rule is known to apply, which saves the
        // query chain of ICMSCliente otherwise.
        const double red =
            ICMSCliente(pCodCliente, {}, TTipoCampos::tReducao, pCodProduto, {}, pCodEmpresa).PercICMS.toDouble();
        // The last two arguments are the addition to the bases and the separate ST reduction.
        // Passing 0 for the latter makes CalcularValorST use the own reduction for both bases.
        r = CalcularValorST(*this, pQtde, pPreco, pPercIPI, red, a, regra.Perc, b, 0, 0);
    }
    return r;
}

// Returns the list as text, one entry as name, tab and code, with a carriage return between
// entries and none at the end. Codes are not positions: 5 and 14 are unused, so the sixth entry
// already has code 6. A reader must take the number after the tab.
std::string TDadosAux::ListaIncisosST() {
    static constexpr std::pair<const char*, int> kIncisos[] = {
        {"Normal", 0},
        {"Artigo 209 do Anexo 3 do RICMS/SC", 1},
        {"RICMS/SC 01 anexo 2 red. 70,59%", 2},
        {"Decreto 44.498 - 44.626", 3},
        {"Decreto Nº 392, de 30 de Mario de 2011 - MT", 4},
        {"Decreto 44.498 - 44.626 - CÁLCULO B", 6},
        {"ICMS ST Mato Grosso", 7},
        {"ICMS ST Mato Grosso CNAE", 8},
        {"Decreto 44.498 - 44.626 - 2018", 9},
        {"Decreto 44.498 - 44.626 - CÁLCULO C", 10},
        {"Pauta Fiscal por Valor Mínimo", 11},
        {"Convênio ICMS 142/2018", 12},
        {"Pauta Fiscal", 13},
        {"Protocolo ICMS Nº 053, de 29 de Dezembro de 2017", 15},
        {"SEFAZ Nº 253 DE 12 DE AGOSTO DE 2021 - Art. 4º", 16},
    };
    std::string s;
    for (const auto& [nome, codigo] : kIncisos) {
        if (!s.empty()) s += '\r';
        s += nome;
        s += '\t';
        s += std::to_string(codigo);
    }
    return s;
}

// Computes the ST base and value for one item. With 10 units at 10, IPI 10 %, own rate 12, margin
// 40, ST rate 18 and no reductions or addition, the ST base is (100 + 10) * 1.4 = 154 and the
// value 154 * 18 % - 100 * 12 % = 15.72.
TSubstCalculo CalcularValorST(TDadosAux& pDadosAux, double q, double u, double ipi, double r, double icms, double mva,
                              double icmsst, double a, double rst) {
    // An ST reduction of 0 means none was given, and the own reduction takes its place. A caller
    // therefore cannot ask for a reduced own base together with a full ST base by passing 0.
    if (r > 0 && rst == 0) rst = r;
    const long double valor = static_cast<long double>(q) * u;
    long double baseST = pDadosAux.CalcPercRed(rst) * valor;
    long double baseICMS = pDadosAux.CalcPercRed(r) * valor;
    // IPI is calculated on the full value and added after the reduction, so it is not reduced
    // itself. It enters the ST base only, not the base of the own ICMS.
    baseST += valor * ipi / kCem;
    // The addition goes unreduced into both bases and, in the ST base, before the margin.
    baseST += a;
    baseICMS += a;
    // The margin comes last, so that it also covers the IPI and the addition. Moving this line up
    // would lower the base: in the example above 100 * 1.4 + 10 = 150 instead of 154.
    baseST *= 1 + mva / kCem;
    TSubstCalculo c;
    // The own ICMS is subtracted from the ICMS on the ST base. The difference is passed on with
    // its sign, so a low ST rate can make it negative.
    c.VALICMSSUBST = static_cast<double>(baseST * icmsst / kCem - baseICMS * icms / kCem);
    c.BASEICMSSUBST = static_cast<double>(baseST);
    return c;
}

// ICMS-ST on a purchase, from the rule for supplier and classification. With both bases 1000, a
// margin of 40, an ST rate of 18, an own rate of 12 and no reductions it gives 1000 * 1.4 * 18 % -
// 1000 * 12 % = 132.
double ValorICMSSTEntrada(std::int32_t pCodFornec, std::int32_t pCodClassFiscal, std::string_view pCodNatOper,
                          double pBaseICMS, double pBaseST, Query& pQryAux, TDadosAux& pDadosAux) {
    const regras::TFecharAoSair fechar(pQryAux);
    // The operation type is read first because a rule may name either the nature itself or its
    // whole type.
    pQryAux.setSql("SELECT CODTIPO FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
    pQryAux.set("CODNATOPER", pCodNatOper).open();
    // Kept optional so that a nature without a type is bound as null. The CODTIPO alternative is
    // then never true, and only a rule naming the nature itself can match.
    const std::optional<std::int64_t> tipo = pQryAux.field("CODTIPO").optInt64();
    pQryAux.close();

    pQryAux.setSql(
        "SELECT FIRST 1 PERCREDUCAO_ST, PERC_ST, PERCICMS_ST, PERCREDUCAO, PERCICMS FROM CF_ST_CALC "
        "WHERE CODCLASSFISCAL = :CODCLASSFISCAL AND CODFORNEC = :CODFORNEC "
        "AND (CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255)) OR CODTIPO = :CODTIPO) AND CALCULAR_ST_ENTRADA = 'T'");
    pQryAux.set("CODCLASSFISCAL", pCodClassFiscal).set("CODFORNEC", pCodFornec).set("CODNATOPER", pCodNatOper);
    pQryAux.set("CODTIPO", tipo);
    pQryAux.open();
    const long double valor =
        static_cast<long double>(pDadosAux.CalcPercRed(Percentual(pQryAux.field("PERCREDUCAO_ST")).toDouble())) *
            pBaseST * (Percentual(pQryAux.field("PERC_ST")).toDouble() / kCem + 1) *
            Percentual(pQryAux.field("PERCICMS_ST")).toDouble() / kCem -
        static_cast<long double>(pDadosAux.CalcPercRed(Percentual(pQryAux.field("PERCREDUCAO")).toDouble())) *
            pBaseICMS * Percentual(pQryAux.field("PERCICMS")).toDouble() / kCem;
    // Unlike CalcularValorST, a negative difference is cut to 0: if the own ICMS exceeds the ST
    // amount, nothing is due.
    return valor >= 0 ? static_cast<double>(valor) : 0.0;
}

// ------------------------------------------------------------------ IPI

TIPI::TIPI(platform::db::Database& ADbConnection, platform::db::Transaction& ATransaction)
    : FDBCnx(ADbConnection), FTransaction(ATransaction), FQuery(ADbConnection, ATransaction) {}

namespace {

// With one of these four situations the search for a rate ends even though the rate may be 0,
// because for them 0 is an answer and not a gap.
bool CSTFinal(const std::string& cst) { return cst == "51" || cst == "52" || cst == "53" || cst == "54"; }

}  // namespace

// Fills OValores with the IPI situation, rate, extension and framing code, moving from the nature
// to more general sources while something is missing. The company, nature, classification, note
// type and product members must be set before the call. It returns the object itself, so calls can
// be chained.
TIPI& TIPI::BuscarIpi(TValoresIPI& OValores) {
    // Cleared first, so that the early return below does not leave values from a previous item in
    // the caller's variable.
    OValores = TValoresIPI{};
    const regras::TFecharAoSair fechar(FQuery);
    // All lookups share FQuery. Each step therefore copies what it needs and closes the query
    // before the next statement is set.
    auto abrir = [this](const char* sql) -> Query& {
        FQuery.setSql(sql);
        return FQuery;
    };

    abrir("SELECT OBRIGARIPI FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA").set("CODEMPRESA", FCodEmpresa).open();
    bool buscar = FQuery.field("OBRIGARIPI").asString() == "T";
    FQuery.close();
    abrir("SELECT CALCULAIPI, CODIPI FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))")
        .set("CODNATOPER", FNatOper)
        .open();
    // IPI is looked up if either the company requires it or the nature calculates it. The nature
    // is queried even when the company has already decided, since its CODIPI is needed next.
    buscar = buscar || FQuery.field("CALCULAIPI").asString() == "T";
    std::int32_t codIpi = FQuery.field("CODIPI").asInt();
    FQuery.close();
    // With neither flag on, the cleared values are returned and the framing code is not looked up
    // either.
    if (!buscar) return *this;

    // A nature with its own IPI code overrides the classification. Otherwise the classification
    // supplies one of two codes: CODIPI_ENT for notes of type 'E', CODIPI for the rest.
    if (codIpi <= 0) {
        abrir("SELECT CODIPI, CODIPI_ENT FROM CLASSFISCAL WHERE CODCLASSFISCAL = :CODCLASSFISCAL")
            .set("CODCLASSFISCAL", FClassFiscal)
            .open();
        codIpi = FQuery.field(FTipoNota == "E" ? "CODIPI_ENT" : "CODIPI").asInt();
        FQuery.close();
    }
    abrir("SELECT CSTIPI, PERCIPI FROM IPI WHERE CODIPI = :CODIPI").set("CODIPI", codIpi).open();
    OValores.CST = FQuery.field("CSTIPI").asString();
    OValores.Perc = Percentual(FQuery.field("PERCIPI"));
    FQuery.close();

    const Currency zero;
    if (!CSTFinal(OValores.CST)) {
        // The company-specific table is consulted when either the situation or the rate is
        // missing, and the tests below fill just the gaps. With "50" and rate 0 from the IPI
        // table, the situation stays "50" and only the rate is taken.
        if (OValores.CST.empty() || OValores.Perc <= zero) {
            abrir(
                "SELECT CSTIPI, PERCIPI, EXTIPI FROM CLASSFISCAL_IPI "
                "WHERE CODCLASSFISCAL = :CODCLASSFISCAL AND CODEMPRESA = :CODEMPRESA AND TIPO = CAST(:TIPO AS VARCHAR(255))")
                .set("CODCLASSFISCAL", FClassFiscal)
                .set("CODEMPRESA", FCodEmpresa)
                .set("TIPO", FTipoNota)
                .open();
            if (!FQuery.eof()) {
                if (OValores.ExtIPI.empty()) OValores.ExtIPI = FQuery.field("EXTIPI").asString();
                if (OValores.CST.empty()) OValores.CST = FQuery.field("CSTIPI").asString();
                if (OValores.Perc == zero) OValores.Perc = Percentual(FQuery.field("PERCIPI"));
            }
            FQuery.close();
        }
        // CSTFinal is tested again because the previous step may have supplied the situation. If
        // it brought "52", a rate of 0 is now settled and the classification and product rates
        // must not replace it.
        if (!CSTFinal(OValores.CST) && OValores.Perc <= zero) {
            abrir(
                "SELECT CF.PERCIPI, I.CSTIPI FROM CLASSFISCAL CF LEFT JOIN IPI I ON I.CODIPI = CF.CODIPI "
                "WHERE CF.CODCLASSFISCAL = :CODCLASSFISCAL")
                .set("CODCLASSFISCAL", FClassFiscal)
                .open();
            if (!FQuery.eof()) {
                if (OValores.CST.empty()) OValores.CST = FQuery.field("CSTIPI").asString();
                if (OValores.Perc == zero) OValores.Perc = Percentual(FQuery.field("PERCIPI"));
            }
            FQuery.close();
        }
        // The product's own rate is the last resort. It is assigned without a gap test, since this
        // step is reached only with a rate of 0 or less.
        if (!CSTFinal(OValores.CST) && OValores.Perc <= zero) {
            abrir("SELECT PERCIPI FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
            regras::SetProduto(FQuery, "CODPRODUTO", CodigoProduto(FProduto));
            FQuery.open();
            OValores.Perc = Percentual(FQuery.field("PERCIPI"));
            FQuery.close();
        }
    }

    // Done on request and independently of the situation and rate, so it also runs for the
    // situations that ended the rate search early.
    if (FIsBuscarEnq) {
        abrir("SELECT ENQ_IPI FROM CLASSFISCAL WHERE CODCLASSFISCAL = :CODCLASSFISCAL")
            .set("CODCLASSFISCAL", FClassFiscal)
            .open();
        // The existence of the classification row decides, not its content: a classification with
        // an empty ENQ_IPI gives an empty code, and the nature is asked only when the
        // classification itself is not found.
        if (!FQuery.eof()) {
            OValores.Enq = FQuery.field("ENQ_IPI").asString();
        } else {
            FQuery.close();
            abrir("SELECT ENQ_IPI FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))")
                .set("CODNATOPER", FNatOper)
                .open();
            OValores.Enq = FQuery.field("ENQ_IPI").asString();
        }
        FQuery.close();
    }
    return *this;
}

}  // namespace quenzo
