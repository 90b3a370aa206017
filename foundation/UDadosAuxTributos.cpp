// Approximate taxes of a sale to a final consumer (IBPT shares per fiscal classification).
#include "platform/core/FormatFloat.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"

namespace quenzo {

using platform::db::Query;

namespace {

// Closes the query when the scope ends, also when an exception leaves it. It holds only a
// reference, so the query must outlive it.
struct Fechar {
    Query& q;
    ~Fechar() { q.close(); }
};

}  // namespace

// Reads the sale's product value and the sum of its items' approximate tax, then passes both to
// the other overload, which builds the text.
std::string TDadosAux::MsgTributosConsFinal(std::int32_t pNroVenda, Query& pQry) {
    const Fechar fechar{pQry};
    pQry.setSql(
        "SELECT V.VALPRODS,"
        " (SELECT SUM(VP.VALIMPOSTO_APROX) FROM VENDAS_PRODS VP WHERE VP.NROVENDA = V.NROVENDA) AS IMPOSTO_APROX"
        " FROM VENDAS V WHERE V.NROVENDA = :NROVENDA");
    pQry.set("NROVENDA", pNroVenda);
    pQry.open();
    const double valProds = pQry.field("VALPRODS").asDouble();
    const double impostoAprox = pQry.field("IMPOSTO_APROX").asDouble();
    // The overload puts its own SQL into this same query, so the result is closed here; the guard
    // would act only after that call.
    pQry.close();
    return MsgTributosConsFinal(pNroVenda, valProds, impostoAprox, pQry);
}

// The text depends on valProds and the warning on impostoAprox, independently: with valProds at 0
// the text is empty, yet the warning can still be raised. Whatever pQry held is replaced.
std::string TDadosAux::MsgTributosConsFinal(std::int32_t pNroVenda, double valProds, double impostoAprox, Query& pQry) {
    const Fechar fechar{pQry};
    std::string texto;
    if (valProds > 0) {
        // National origin: CST beginning with 0, 3, 4 or 5.
        pQry.setSql(
            "SELECT"
            " SUM(CASE WHEN SUBSTRING(VP.SITTRIB FROM 1 FOR 1) IN ('0', '3', '4', '5')"
            "          THEN COALESCE(CF.PERCNAC, 0) ELSE COALESCE(CF.PERCIMP, 0) END * VP.VALTOTAL / 100) AS N,"
            " SUM(COALESCE(CF.PERCEST, 0) * VP.VALTOTAL / 100) AS E,"
            " SUM(COALESCE(CF.PERCMUN, 0) * VP.VALTOTAL / 100) AS M"
            " FROM VENDAS_PRODS VP"
            " JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = VP.CODCLASSFISCAL"
            " WHERE VP.NROVENDA = :NROVENDA");
        // The shares are percentages: an item of 200.00 with PERCNAC 10 and PERCEST 5 adds 20.00
        // to N and 10.00 to E. A null share counts as zero.
        pQry.set("NROVENDA", pNroVenda);
        pQry.open();
        const double n = pQry.field("N").asDouble();
        const double e = pQry.field("E").asDouble();
        const double m = pQry.field("M").asDouble();
        pQry.close();
        constexpr const char* kMascara = "#,###,##0.00";
        texto = "Trib aprox R$:   " + platform::formatFloat(kMascara, n) + " Federal";
        if (e > 0) texto += " e " + platform::formatFloat(kMascara, e) + " Estadual";
        if (m > 0) texto += " e " + platform::formatFloat(kMascara, m) + " Mun";
        // The total adds the unrounded amounts, so it can differ from the printed parts: 1.004 and
        // 1.004 show as 1.00 each but total 2.01.
        if (EmpresaSelecionada("PerfilTotalTributosAprox"))
            texto += ", Total: " + platform::formatFloat(kMascara, n + e + m);
        texto += " Fonte: IBPT";
    }

    if (impostoAprox > 0) {
        // The left join and the COALESCE on COD_NCM keep items without a classification row, which
        // a null comparison would drop. Only the lowest NROITEM is reported.
        pQry.setSql(
            "SELECT FIRST 1 VP.NROITEM, VP.CODPRODUTO, VP.CODCLASSFISCAL FROM VENDAS_PRODS VP"
            " LEFT JOIN CLASSFISCAL CF ON CF.CODCLASSFISCAL = VP.CODCLASSFISCAL"
            " WHERE VP.NROVENDA = :NROVENDA"
            " AND COALESCE(VP.VALIMPOSTO_APROX, 0) = 0 AND COALESCE(VP.ALIQUOTA_APROX, 0) = 0"
            " AND COALESCE(CF.COD_NCM, '') <> '27111910'"
            " ORDER BY VP.NROITEM");
        pQry.set("NROVENDA", pNroVenda);
        pQry.open();
        if (!pQry.eof()) {
            MsgErro("[AVISO] Nº Item " + pQry.field("NROITEM").asString() + " / " +
                    pQry.field("CODPRODUTO").asString() + " / Class. Fiscal " +
                    pQry.field("CODCLASSFISCAL").asString() +
                    " não possui alíquotas de imposto para consumidor final informadas");
        }
    }
    return texto;
}

}  // namespace quenzo
