// PIS/COFINS situations of an invoice item and the checks of the PIS/COFINS
// and IPI situations an invoice item carries.
#include <string>

#include "billing/UCalculoComum.h"
#include "billing/UCalculoFaturamento.h"
#include "foundation/UFuncoes.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

namespace {

// Reads one column of the company's row. A column name cannot be bound as a parameter, so pColuna
// is joined into the SQL text; callers here pass string literals only. The query is left open,
// which is why the next user of it starts with close().
std::string FlagEmpresa(Query& pQry, std::int32_t pCodEmpresa, const char* pColuna) {
    pQry.close();
    pQry.setSql(std::string("SELECT ") + pColuna + " FROM EMPRESAS WHERE CODEMPRESA = :CODEMPRESA");
    pQry.set("CODEMPRESA", pCodEmpresa).open();
    return pQry.field(pColuna).asString();
}

// The integer value of the digits of a situation code; empty is 0.
std::int64_t ValorSituacao(std::string_view pCodigo) {
    return static_cast<std::int64_t>(quenzo::StrToFloatNumeros(pCodigo));
}

// Runs the statement already prepared in pQry and returns its first column, so the order of the
// SELECT list matters. No row gives 0, which the callers take as "not found" and use to move on to
// the next source.
std::int32_t PrimeiroInteiro(Query& pQry) {
    pQry.open();
    return pQry.eof() ? 0 : pQry.fieldAt(0).asInt();
}

}  // namespace

// Finds a CODPISCOFINS by trying four sources in turn, each only while codigo is below 1: nature
// with classification, nature alone, the CF_PISCOFINS rules, then the classification. The code
// found supplies the item's situations and rates. Nothing is written to Itens unless the company's
// flag is "T". The one Qry serves every lookup, so values must be copied out of it before the next
// statement.
void AtribuirPISCOFINS(Query& Qry, std::int32_t pCodEmpresa, DataSet& Itens, std::string_view pTipoNota,
                       std::int16_t pCodClassFiscal, std::string_view pCodNatOper, std::int32_t pCodCliente) {
    if (FlagEmpresa(Qry, pCodEmpresa, "OBRIGARPISCOFINS") != "T") return;

    std::int32_t classe = pCodClassFiscal;
    // The arguments win over the item: a class below 1 or an empty nature is taken from the item's
    // own field, and a missing field leaves 0 or an empty text.
    if (classe < 1) {
        const auto* f = Itens.FindField("CODCLASSFISCAL");
        classe = f ? f->AsInteger() : 0;
    }
    std::string natureza(pCodNatOper);
    if (natureza.empty()) {
        if (const auto* f = Itens.FindField("CODNATOPER")) natureza = f->AsString();
    }
    // Zero stands for no customer and switches off the rule search below.
    const std::int32_t cliente = pCodCliente >= 1 ? pCodCliente : 0;

    Qry.close();
    Qry.setSql(
        "SELECT FIRST 1 CODPISCOFINS FROM NATOPERACAO_PC WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255)) "
        "AND CODCLASSFISCAL = :CODCLASSFISCAL");
    Qry.set("CODNATOPER", natureza).set("CODCLASSFISCAL", classe);
    std::int32_t codigo = PrimeiroInteiro(Qry);

    if (codigo < 1) {
        Qry.close();
        Qry.setSql("SELECT CODPISCOFINS FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
        Qry.set("CODNATOPER", natureza);
        codigo = PrimeiroInteiro(Qry);
    }

    const auto* campoProduto = Itens.FindField("CODPRODUTO");
    const std::string produto = campoProduto ? campoProduto->AsString() : std::string();
    // The rules depend on customer data, so this step needs both a product and a customer;
    // otherwise the search goes straight to the classification.
    if (codigo < 1 && !produto.empty() && cliente > 0) {
        if (classe == 0) {
            Qry.close();
            Qry.setSql("SELECT CODCLASSFISCAL FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
            // campoProduto cannot be null here, because a missing field would have left produto
            // empty and failed the test above.
            Qry.set("CODPRODUTO", campoProduto->AsInteger());
            // This changes classe for the rest of the function: the classification fallback and
            // the book codes below use the product's class too.
            classe = PrimeiroInteiro(Qry);
        }
        Qry.close();
        Qry.setSql(
            "SELECT CI.UF, C.CONTRIBUINTE, C.CONSUM_FINAL, C.CODREDE, C.ATIV_COMERCIAL FROM CLIENTES C "
            "LEFT JOIN CIDADES CI ON CI.CODCIDADE = C.CODCIDADE WHERE C.CODCLIENTE = :CODCLIENTE");
        Qry.set("CODCLIENTE", cliente).open();
        // Copied into locals now, since the same Qry is handed to UFEmpresa and then reused for
        // the nature's type.
        const std::string ufCliente = Qry.field("UF").asString();
        const std::string contribuinte = Qry.field("CONTRIBUINTE").asString();
        const std::string consumFinal = Qry.field("CONSUM_FINAL").asString();
        const std::int32_t rede = Qry.field("CODREDE").asInt();
        const std::string atividade = Qry.field("ATIV_COMERCIAL").asString();
        const std::string ufEmpresa = UFEmpresa(Qry, pCodEmpresa);
        Qry.close();
        Qry.setSql("SELECT CODTIPO FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
        Qry.set("CODNATOPER", natureza);
        const std::int32_t tipo = PrimeiroInteiro(Qry);

        // The most specific rule first: a null criterion matches anything.
        Qry.close();
        // A filled criterion has to equal the bound value, so the ordering only separates filled
        // from null. The first column outranks the later ones: a rule with CODCLIENTE 12 comes
        // before one that has only CODREDE 3. CODTIPO and the two UF columns filter but do not
        // rank.
        Qry.setSql(
            "SELECT FIRST 1 CODPISCOFINS, CODNATUREZAPIS, CODNATUREZACOFINS FROM CF_PISCOFINS "
            "WHERE CODCLASSFISCAL = :CODCLASSFISCAL "
            "AND (CODTIPO IS NULL OR CODTIPO = :CODTIPO) "
            "AND (UF_ORIGEM IS NULL OR UF_ORIGEM = CAST(:UF_ORIGEM AS VARCHAR(255))) "
            "AND (UF_DESTINO IS NULL OR UF_DESTINO = CAST(:UF_DESTINO AS VARCHAR(255))) "
            "AND (CODEMPRESA IS NULL OR CODEMPRESA = :CODEMPRESA) "
            "AND (CONTRIBUINTE IS NULL OR CONTRIBUINTE = CAST(:CONTRIBUINTE AS VARCHAR(255))) "
            "AND (CONSUM_FINAL IS NULL OR CONSUM_FINAL = CAST(:CONSUM_FINAL AS VARCHAR(255))) "
            "AND (CODREDE IS NULL OR CODREDE = :CODREDE) "
            "AND (CODCLIENTE IS NULL OR CODCLIENTE = :CODCLIENTE) "
            "AND (ATIV_COMERCIAL IS NULL OR ATIV_COMERCIAL = CAST(:ATIV_COMERCIAL AS VARCHAR(255))) "
            "ORDER BY CODCLIENTE NULLS LAST, CODREDE NULLS LAST, ATIV_COMERCIAL NULLS LAST, "
            "CONTRIBUINTE NULLS LAST, CONSUM_FINAL NULLS LAST, CODEMPRESA NULLS LAST");
        Qry.set("CODCLASSFISCAL", classe)
            .set("CODTIPO", tipo)
            .set("UF_ORIGEM", ufEmpresa)
            .set("UF_DESTINO", ufCliente)
            .set("CODEMPRESA", pCodEmpresa)
            .set("CONTRIBUINTE", contribuinte)
            .set("CONSUM_FINAL", consumFinal)
            .set("CODREDE", rede)
            .set("CODCLIENTE", cliente)
            .set("ATIV_COMERCIAL", atividade);
        codigo = PrimeiroInteiro(Qry);
    }

    if (codigo < 1) {
        Qry.close();
        // Only "E" reads the entry column; every other note type reads CODPISCOFINS.
        Qry.setSql(pTipoNota == "E" ? "SELECT CODPISCOFINS_ENT FROM CLASSFISCAL WHERE CODCLASSFISCAL = :CODCLASSFISCAL"
                                    : "SELECT CODPISCOFINS FROM CLASSFISCAL WHERE CODCLASSFISCAL = :CODCLASSFISCAL");
        Qry.set("CODCLASSFISCAL", classe);
        codigo = PrimeiroInteiro(Qry);
    }

    Qry.close();
    Qry.setSql(
        "SELECT CSTPIS, CSTCOFINS, TIPOPIS, TIPOCOFINS, PERCPIS, PERCCOFINS, ALIQ_APENAS_SPED FROM PISCOFINS "
        "WHERE CODPISCOFINS = :CODPISCOFINS");
    Qry.set("CODPISCOFINS", codigo).open();
    // Rates reach the item only when the flag is exactly "F"; with another value the situations
    // are still set but both rate fields are cleared.
    const bool aliquotasNaNota = Qry.field("ALIQ_APENAS_SPED").asString() == "F";
    // Column names of one tax. The first and third are used both in PISCOFINS and in the item, the
    // second only in PISCOFINS, the last only in the item.
    struct Tributo {
        const char* cst;
        const char* tipo;
        const char* perc;
        const char* valPerc;
    };
    for (const Tributo t : {Tributo{"CSTPIS", "TIPOPIS", "PERCPIS", "VALPERCPIS"},
                            Tributo{"CSTCOFINS", "TIPOCOFINS", "PERCCOFINS", "VALPERCCOFINS"}}) {
        Itens.FieldByName(t.cst).SetAsString(Qry.field(t.cst).asString());
        auto& perc = Itens.FieldByName(t.perc);
        auto& valPerc = Itens.FieldByName(t.valPerc);
        if (!aliquotasNaNota) {
            perc.Clear();
            valPerc.Clear();
        } else if (Qry.field(t.tipo).asString() != "V") {
            // The source column is the same in both branches and the type picks the target. With
            // PERCPIS 1.65, type "V" fills VALPERCPIS with 1.65 and clears PERCPIS; another type
            // does the reverse, so a rate from an earlier run cannot linger in the other field.
            perc.SetAsCurrency(Qry.field(t.perc).asCurrency());
            valPerc.Clear();
        } else {
            valPerc.SetAsCurrency(Qry.field(t.perc).asCurrency());
            perc.Clear();
        }
    }

    // Book codes of the nature, else of the classification.
    Qry.close();
    Qry.setSql(
        "SELECT CODCONTRIB, CODTIPCRED, CODBASECALC FROM NATOPERACAO WHERE CODNATOPER = CAST(:CODNATOPER AS VARCHAR(255))");
    Qry.set("CODNATOPER", natureza).open();
    // The classification is used only if the nature has no row at all; a nature found with null
    // codes keeps them.
    if (Qry.eof()) {
        Qry.close();
        Qry.setSql(
            "SELECT CODCONTRIB, CODTIPCRED, CODBASECALC FROM CLASSFISCAL WHERE CODCLASSFISCAL = :CODCLASSFISCAL");
        Qry.set("CODCLASSFISCAL", classe).open();
    }
    // These item columns are optional, and one the dataset lacks is skipped.
    for (const char* coluna : {"CODCONTRIB", "CODTIPCRED", "CODBASECALC"})
        if (auto* f = Itens.FindField(coluna)) {
            platform::db::Param valor(coluna);
            valor.setField(Qry.field(coluna));
            f->SetValue(valor.value());
        }
}

// Findings are reported through MsgErro; the return value is true on every path. Codes from 50 up
// belong to entries and those below to exits, with 99 accepted for both: "01" on an "E" note is
// reported, "99" on an "S" note is not. Other pTipo values get no direction check.
bool ValidarSituacaoPISCOFINS(std::int32_t pCodEmpresa, std::int32_t pNroItem, std::string_view pCSTPIS,
                              std::string_view pCSTCOFINS, std::string_view pTipo, Query& pQry,
                              std::string_view pTipoDoc) {
    if (FlagEmpresa(pQry, pCodEmpresa, "OBRIGARPISCOFINS") != "T") return true;
    const std::string item = std::to_string(pNroItem);
    // Document type "F" may leave the situations blank without this message.
    if ((pCSTPIS.empty() || pCSTCOFINS.empty()) && pTipoDoc != "F")
        quenzo::MsgErro("Falta informar as situações de PIS/COFINS no item " + item + "!");
    // A blank code becomes 0 and therefore counts as an exit code in the comparisons below.
    const std::int64_t p = ValorSituacao(pCSTPIS);
    const std::int64_t c = ValorSituacao(pCSTCOFINS);
    if (pTipo == "E" && p < 50) quenzo::MsgErro("PIS informado no item " + item + " de saída e nota é de entrada!");
    if (pTipo == "S" && p >= 50 && p != 99)
        quenzo::MsgErro("PIS informado no item " + item + " de entrada e nota é de saída!");
    if (pTipo == "E" && c < 50) quenzo::MsgErro("COFINS informado no item " + item + " de saída e nota é de entrada!");
    if (pTipo == "S" && c >= 50 && c != 99)
        quenzo::MsgErro("COFINS informado no item " + item + " de entrda e nota é de saída!");
    return true;
}

// The ranges run opposite to PIS/COFINS: below 50 is entry, 50 and above is exit, and 99 has no
// exception. So "49" passes on an "E" note and is reported on an "S" note. The result is true on
// every path here too.
bool ValidarSituacaoIPI(std::int32_t pCodEmpresa, std::int32_t pNroItem, std::string_view pCSTIPI,
                        std::string_view pTipo, Query& pQry) {
    if (FlagEmpresa(pQry, pCodEmpresa, "OBRIGARIPI") != "T") return true;
    const std::string item = std::to_string(pNroItem);
    if (pCSTIPI.empty()) quenzo::MsgErro("Falta informar a situação de IPI no item " + item + "!");
    const std::int64_t v = ValorSituacao(pCSTIPI);
    if (pTipo == "S" && v < 50) quenzo::MsgErro("IPI informado no item " + item + " de entrda e nota é de saída!");
    if (pTipo == "E" && v >= 50) quenzo::MsgErro("IPI informado no item " + item + " de saída e nota é de entrada!");
    return true;
}

}  // namespace billing
