/*
 * Serves the stock count of an inventory through a Query handed in by the caller: it checks that
 * the inventory can take readings, lists its rows, stores counting lines and works out stock at a
 * base date. Functions that run statements share that Query, so opening one result gives up the
 * previous one. TEstoqueNaData only builds SQL text and binds its parameters, in a fixed order:
 * construct it, put the text of Sql in the statement, call Parametros, then open.
 */
#include "conference/UInventario.h"

#include <charconv>
#include <cmath>

#include "conference/URegrasLeitura.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/Currency.h"
#include "platform/core/Exception.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

namespace drapel {

using platform::Currency;
using platform::db::Query;

namespace {

// Blanks around the number are allowed, as are a leading "+" and, for quantities, an exponent.
std::string_view SemBrancosESinal(std::string_view pTexto, std::string& pCopia) {
    // The returned view points into pCopia, so the caller must keep that string alive and
    // unchanged while it uses the view.
    pCopia = platform::text::trim(pTexto);
    std::string_view t = pCopia;
    // std::from_chars takes a minus sign but no plus, so "+5" becomes "5". "+-5" keeps its plus
    // and is then refused instead of being read as -5; a lone "+" is refused as well.
    if (t.size() > 1 && t.front() == '+' && t[1] != '-') t.remove_prefix(1);
    return t;
}

}  // namespace

int32_t StrToInt(std::string_view pTexto) { return platform::toInt32(pTexto); }

int32_t StrToIntDef(std::string_view pTexto, int32_t pPadrao) { return platform::toInt32Def(pTexto, pPadrao); }

double StrToFloat(std::string_view pTexto) {
    std::string copia;
    const std::string_view t = SemBrancosESinal(pTexto, copia);
    double valor = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), valor, std::chars_format::general);
    // The whole text must be consumed: "1.5e2" gives 150, but "12,5" stops at the comma and is
    // refused. from_chars also reads "inf" and "nan", which isfinite turns away.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(valor))
        throw platform::Exception("'" + std::string(pTexto) + "' não é um valor de ponto flutuante válido");
    return valor;
}

std::optional<TInventario> LerInventario(int32_t pNroInventario, Query& pDataSet) {
    pDataSet.close();
    pDataSet.setSql(
        "SELECT FIRST 1 SITUACAO, DATA_BASE, CODTIPOEST FROM INVENTARIO_EST WHERE NROINVENTARIO = :NROINVENTARIO");
    pDataSet.set("NROINVENTARIO", pNroInventario);
    pDataSet.open();
    std::optional<TInventario> inv;
    if (!pDataSet.eof()) {
        inv.emplace();
        inv->situacao = pDataSet.field("SITUACAO").asString();
        // A null date stays empty instead of becoming some default day; TEstoqueNaData takes an
        // empty date as a stock of 0.
        if (!pDataSet.field("DATA_BASE").isNull()) inv->dataBase = pDataSet.field("DATA_BASE").asDate();
        inv->codTipoEst = pDataSet.field("CODTIPOEST").asInt();
    }
    pDataSet.close();
    return inv;
}

int32_t ValidarInventarioAberto(std::string_view pNroInventario, Query& pDataSet) {
    // Parsed before the query, so a text that is no number faults without reaching the database.
    const int32_t nro = StrToInt(pNroInventario);
    const auto inv = LerInventario(nro, pDataSet);
    // Must come before the state test, which dereferences inv. Only "F" is refused there; an empty
    // state passes as open.
    if (!inv) throw ZeltoException(64);
    if (inv->situacao == "F") throw ZeltoException(65);
    return nro;
}

std::vector<InventarioProdVO> ListarProdutosInventario(int32_t pNroInventario, Query& pDataSet) {
    pDataSet.close();
    // The count is a subquery rather than a join, so several readings of a product do not multiply
    // the inventory's rows. COALESCE on both sides lets a null lot match lot 0, and the LEFT JOINs
    // keep rows whose product or lot record is gone. There is no ORDER BY, so callers cannot rely
    // on the order.
    pDataSet.setSql(
        "SELECT I.CODPRODUTO, P.PRODUTO, I.NROLOTE, I.ESTOQUEATUAL, L.LOTE, "
        " (SELECT SUM(C.QTDE_CONV) FROM INVENTARIO_EST_LEITURAS C"
        "  WHERE C.NROINVENTARIO = I.NROINVENTARIO AND C.CODPRODUTO = I.CODPRODUTO"
        "  AND COALESCE(C.NROLOTE, 0) = COALESCE(I.NROLOTE, 0)) AS QTDE_CONV "
        "FROM INVENTARIO_EST_PRODS I "
        "LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.CODPRODUTO "
        "LEFT JOIN LOTES L ON L.NROLOTE = I.NROLOTE "
        "WHERE I.NROINVENTARIO = :NROINVENTARIO");
    pDataSet.set("NROINVENTARIO", pNroInventario);
    std::vector<InventarioProdVO> lista;
    for (auto& linha : pDataSet.rows()) {
        InventarioProdVO p;
        p.codproduto = linha.field("CODPRODUTO").asString();
        p.produto = linha.field("PRODUTO").asString();
        p.qtde_conv = linha.field("QTDE_CONV").asCurrency().toDouble();
        p.qtde_estoque = linha.field("ESTOQUEATUAL").asCurrency().toDouble();
        p.nrolote = linha.field("NROLOTE").asInt();
        p.lote = linha.field("LOTE").asString();
        lista.push_back(std::move(p));
    }
    pDataSet.close();
    return lista;
}

TEstoqueNaData::TEstoqueNaData(int32_t pCodTipoEst, std::optional<platform::Date> pDataBase, Query& pDataSet)
    : qwCodTipoEst(pCodTipoEst), qwDataBase(pDataBase) {
    // Without a base date pDataSet is left untouched; Sql then gives "0" and Parametros sets
    // nothing.
    if (!pDataBase) return;
    pDataSet.close();
    pDataSet.setSql("SELECT COUNT(*) AS N FROM MOVESTOQUE_SALDO_ESTADO WHERE COMPLETO = 'T'");
    pDataSet.open();
    qwSomas = pDataSet.field("N").asInt() > 0;
    pDataSet.close();
    // Periods that end on the base date are whole: they start before the day after it.
    const platform::Date seguinte = *pDataBase + std::chrono::days{1};
    const int ano = platform::yearOf(seguinte);
    // Both dates come from the day after the base date. For 15 May they are 1 January and 1 May;
    // for 31 May, 1 January and 1 June, so May counts as a whole month; for 31 December both are 1
    // January of the next year, so the whole year counts as one sum.
    qwAno = platform::makeDate(ano, 1, 1);
    qwMes = platform::makeDate(ano, platform::monthOf(seguinte), 1);
}

// pProduto and pLote go into the text as they stand, so they must be SQL expressions, such as a
// column or ":NROLOTE", not values. The result is in parentheses (or is "0") and can be placed
// inside a larger SELECT.
std::string TEstoqueNaData::Sql(std::string_view pProduto, std::string_view pLote) const {
    if (!qwDataBase) return "0";  // no movement counts
    if (!qwSomas) {
        // Type "E" adds and whatever else subtracts: an entry of 10 and an exit of 3 give 7. The
        // outer COALESCE turns a product without movements into 0.
        std::string sql =
            "(SELECT COALESCE(SUM(CASE WHEN M.TIPO = 'E' THEN M.QTDE ELSE -M.QTDE END), 0) FROM MOVESTOQUE M "
            "WHERE M.CODPRODUTO = ";
        sql += pProduto;
        sql +=
            " AND M.DATA <= :BASE AND COALESCE(M.ORIGEM, '') <> 'C' AND COALESCE(M.CODTIPOEST, 0) = :CODTIPOEST AND (";
        sql += pLote;
        // A lot of 0 or less makes the first half true and switches the lot filter off.
        sql += " <= 0 OR COALESCE(M.NROLOTE, 0) = ";
        sql += pLote;
        return sql + "))";
    }
    // The years before the base date's year, that year's months before its month, that month's
    // days up to it: short ranges of the sums' key; a range that is empty is left out.
    std::vector<std::string_view> periodos{"SD.NIVEL = 1 AND SD.INICIO < :ANO"};
    // Left out when the month start is also the year start, as for a base date of 15 January.
    if (qwMes > qwAno) periodos.push_back("SD.NIVEL = 2 AND SD.INICIO >= :ANO AND SD.INICIO < :MES");
    // Left out when the base date ends its month: qwMes is then the following day, and the month
    // is already in a wider range.
    if (*qwDataBase >= qwMes) periodos.push_back("SD.NIVEL = 3 AND SD.INICIO >= :MES AND SD.INICIO <= :BASE");
    std::string sql;
    for (const auto periodo : periodos) {
        // The first sum opens the outer parenthesis and later ones are joined with " + ". The year
        // range is always present, so the closing parenthesis at the end always has its match.
        sql += sql.empty() ? "(" : " + ";
        sql += "(SELECT COALESCE(SUM(SD.QTDE), 0) FROM MOVESTOQUE_SALDO SD WHERE SD.CODPRODUTO = ";
        sql += pProduto;
        sql += " AND SD.CODTIPOEST = :CODTIPOEST AND ";
        sql += periodo;
        sql += " AND (";
        sql += pLote;
        sql += " <= 0 OR SD.NROLOTE = ";
        sql += pLote;
        sql += "))";
    }
    return sql + ")";
}

// Call it after setSql with the text of Sql, because hasParam asks about the current statement.
void TEstoqueNaData::Parametros(Query& pDataSet) const {
    if (!qwDataBase) return;
    if (!qwSomas) {
        pDataSet.set("CODTIPOEST", qwCodTipoEst).set("BASE", *qwDataBase);
        return;
    }
    pDataSet.set("CODTIPOEST", qwCodTipoEst).set("ANO", qwAno);
    // MES and BASE exist only when Sql kept a range that uses them: a base date of 31 May leaves
    // MES without BASE, and 31 December leaves neither.
    if (pDataSet.hasParam("MES")) pDataSet.set("MES", qwMes);
    if (pDataSet.hasParam("BASE")) pDataSet.set("BASE", *qwDataBase);
}

double EstoqueNaData(std::string_view pCodProduto, int32_t pNroLote, int32_t pCodTipoEst,
                     std::optional<platform::Date> pDataBase, Query& pDataSet) {
    const auto cod = CodigoProduto(pCodProduto);
    if (!cod || !pDataBase) return 0;
    // The constructor may run its own statement on pDataSet, so it has to come before setSql.
    const TEstoqueNaData estoque(pCodTipoEst, pDataBase, pDataSet);
    // RDB$DATABASE is Firebird's one-row system table, so exactly one row comes back even for a
    // product that never moved.
    pDataSet.setSql("SELECT " + estoque.Sql(":CODPRODUTO", ":NROLOTE") + " AS ESTOQUE FROM RDB$DATABASE");
    pDataSet.set("CODPRODUTO", *cod).set("NROLOTE", pNroLote);
    estoque.Parametros(pDataSet);
    pDataSet.open();
    const double qtde = pDataSet.field("ESTOQUE").asCurrency().toDouble();
    pDataSet.close();
    return qtde;
}

double QtdeLidaInventario(int32_t pNroInventario, std::string_view pCodProduto, Query& pDataSet, int32_t pNroLote) {
    const auto cod = CodigoProduto(pCodProduto);
    if (!cod) return 0;
    pDataSet.close();
    // A SUM without GROUP BY always gives one row, hence no eof test. With a lot above 0, readings
    // whose lot is null are not counted.
    pDataSet.setSql(
        "SELECT SUM(QTDE_CONV) AS QTDE FROM INVENTARIO_EST_LEITURAS "
        "WHERE NROINVENTARIO = :NROINVENTARIO AND CODPRODUTO = :CODPRODUTO "
        "AND (:NROLOTE <= 0 OR NROLOTE = :NROLOTE)");
    pDataSet.set("NROINVENTARIO", pNroInventario).set("CODPRODUTO", *cod).set("NROLOTE", pNroLote);
    pDataSet.open();
    const double qtde = pDataSet.field("QTDE").asCurrency().toDouble();
    pDataSet.close();
    return qtde;
}

// The inventory's state is not checked here; ValidarInventarioAberto does that and has to run
// first.
void GravarLeituraInventario(int32_t pNroInventario, const InventarioProdVO& pProduto, Query& pDataSet) {
    pDataSet.close();
    pDataSet.setSql(
        "INSERT INTO INVENTARIO_EST_LEITURAS "
        "(NROINVENTARIO, CODPRODUTO, NROLOTE, CODBARRAS_LIDO, QTDE_LIDA, UN_LIDA, QTDE_CONV) VALUES "
        "(:NROINVENTARIO, :CODPRODUTO, :NROLOTE, :CODBARRAS_LIDO, :QTDE_LIDA, :UN_LIDA, :QTDE_CONV)");
    pDataSet.set("NROINVENTARIO", pNroInventario).set("CODPRODUTO", pProduto.codproduto);
    pDataSet.set("NROLOTE", pProduto.nrolote).set("CODBARRAS_LIDO", pProduto.codbarras_lido);
    pDataSet.set("QTDE_LIDA", QtdeArmazenada(pProduto.qtde_lida)).set("UN_LIDA", pProduto.un_lida);
    pDataSet.set("QTDE_CONV", QtdeArmazenada(pProduto.qtde_conv));
    pDataSet.execute();
    // Commits whatever else is pending in this transaction too, while keeping it usable for the
    // caller.
    pDataSet.transaction().commitRetaining();
}

}  // namespace drapel
