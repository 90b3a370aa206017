/*
 * Writes, deletes and sums the rows of CONTASRECEBER_ABAT through the database and transaction its
 * creator lent it. Deleting and summing share one helper that turns the chosen origin operation
 * into an SQL condition plus its values, and a second that binds those values. The condition must
 * be in the statement before the binding, because the two agree only through the parameter names.
 */
#include "foundation/UContasReceber.h"

#include <vector>

#include "platform/core/Text.h"

namespace quenzo {

using platform::db::Query;

namespace {

// The origin restriction as SQL with bound values (:O0, :O1, ... for a list).
struct FiltroOrigem {
    std::string sql;
    std::vector<std::string> valores;
};

FiltroOrigem filtroOrigem(TContasReceber::EOpOrigem op, std::string_view origem) {
    using Op = TContasReceber::EOpOrigem;
    switch (op) {
        case Op::Todos: return {};
        case Op::IgualA: return {" AND ORIGEM = :O0", {std::string(origem)}};
        case Op::DiferenteDe: return {" AND ORIGEM <> :O0", {std::string(origem)}};
        case Op::EstaEm: {
            FiltroOrigem f;
            std::string lista;
            std::size_t inicio = 0;
            // The <= lets an empty last piece through, which is then skipped, and fim + 1 ends the
            // loop once no comma is left. "A,'B',,C" gives the values A, B, C and the list ":O0,
            // :O1, :O2".
            while (inicio <= origem.size()) {
                const std::size_t fim = std::min(origem.find(',', inicio), origem.size());
                std::string codigo = platform::text::trim(origem.substr(inicio, fim - inicio));
                // A list may come written as SQL literals ('A','B'): the quotes are not part of the codes.
                if (codigo.size() >= 2 && codigo.front() == '\'' && codigo.back() == '\'')
                    codigo = codigo.substr(1, codigo.size() - 2);
                if (!codigo.empty()) {
                    lista += (lista.empty() ? ":O" : ", :O") + std::to_string(f.valores.size());
                    f.valores.push_back(codigo);
                }
                inicio = fim + 1;
            }
            // A list without codes must match nothing. With no condition at all,
            // RemoverAbatimentos would delete the abatements of every origin.
            f.sql = lista.empty() ? " AND 1 = 0" : " AND ORIGEM IN (" + lista + ")";
            return f;
        }
    }
    return {};
}

void bindFiltro(Query& q, const FiltroOrigem& f) {
    for (std::size_t i = 0; i < f.valores.size(); ++i) q.set("O" + std::to_string(i), f.valores[i]);
}

}  // namespace

// Nro of the values given is not used: a new row takes its number from the generator, an existing
// one keeps its own.
TContasReceber& TContasReceber::AdicionarAbatimento(const TValoresConta& v) {
    if (v.NroLancto <= 0 || v.ValDesconto == platform::Currency{}) return *this;
    Query q(FDbCnx, FTransaction);
    q.setSql(
        "SELECT NRO FROM CONTASRECEBER_ABAT"
        " WHERE NROLANCTO = :NROLANCTO AND ORIGEM = :ORIGEM AND NROORIGEM = :NROORIGEM");
    q.set("NROLANCTO", v.NroLancto).set("ORIGEM", v.Origem).set("NROORIGEM", v.NroOrigem);
    q.open();
    // Both are read before the close, since the same Query is then given the INSERT or UPDATE; nro
    // counts only when a row was found.
    const bool existe = !q.eof();
    const std::int32_t nro = q.field("NRO").asInt();
    q.close();
    if (!existe) {
        q.setSql(
            "INSERT INTO CONTASRECEBER_ABAT"
            " (NRO, NROLANCTO, DATAABAT, VALDESCONTOABAT, VALCREDITO, ORIGEM, NROORIGEM, MOTIVO)"
            " VALUES (NEXT VALUE FOR GEN_CONTASRECEBER_ABAT, :NROLANCTO,"
            " COALESCE(CAST(:DATAABAT AS TIMESTAMP), CURRENT_TIMESTAMP), :VALDESCONTO, :VALCREDITO, :ORIGEM,"
            " :NROORIGEM, :MOTIVO)");
        q.set("NROLANCTO", v.NroLancto).set("ORIGEM", v.Origem).set("NROORIGEM", v.NroOrigem);
    } else {
        q.setSql(
            "UPDATE CONTASRECEBER_ABAT SET DATAABAT = COALESCE(CAST(:DATAABAT AS TIMESTAMP), CURRENT_TIMESTAMP),"
            " VALDESCONTOABAT = :VALDESCONTO, VALCREDITO = :VALCREDITO, MOTIVO = :MOTIVO WHERE NRO = :NRO");
        q.set("NRO", nro);
    }
    // Both statements use these names, so one binding serves either. Without a date, an update
    // also moves DATAABAT to the current time.
    q.set("DATAABAT", v.DataAbatimento).set("VALDESCONTO", v.ValDesconto).set("VALCREDITO", v.ValCredito);
    q.set("MOTIVO", v.Motivo);
    q.execute();
    return *this;
}

TContasReceber& TContasReceber::RemoverAbatimentos(std::int32_t NroLancamento, EOpOrigem Operacao,
                                                   std::string_view Origem, std::int32_t NroOrigem) {
    if (NroLancamento < 1) return *this;
    const FiltroOrigem f = filtroOrigem(Operacao, Origem);
    Query q(FDbCnx, FTransaction);
    // The text gains only parameter names, never the codes themselves. NROORIGEM is bound below
    // under the same test that adds it here; the two must change together.
    q.setSql("DELETE FROM CONTASRECEBER_ABAT WHERE NROLANCTO = :NROLANCTO" + f.sql +
             (NroOrigem > 0 ? " AND NROORIGEM = :NROORIGEM" : ""));
    q.set("NROLANCTO", NroLancamento);
    bindFiltro(q, f);
    if (NroOrigem > 0) q.set("NROORIGEM", NroOrigem);
    q.execute();
    return *this;
}

platform::Currency TContasReceber::BuscarSomaAbatimentos(std::int32_t NroLancamento, EOpOrigem Operacao,
                                                         std::string_view Origem) {
    const FiltroOrigem f = filtroOrigem(Operacao, Origem);
    Query q(FDbCnx, FTransaction);
    // Only discounts are summed, not VALCREDITO. With no matching row SUM still returns one row,
    // holding NULL.
    q.setSql("SELECT SUM(VALDESCONTOABAT) AS TOTAL FROM CONTASRECEBER_ABAT WHERE NROLANCTO = :NROLANCTO" + f.sql);
    q.set("NROLANCTO", NroLancamento);
    bindFiltro(q, f);
    q.open();
    const platform::Currency total = q.field("TOTAL").asCurrency();
    q.close();
    return total;
}

}  // namespace quenzo
