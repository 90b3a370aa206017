// Sale cancellation and return: order links, order state, service orders and manifests.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "foundation/UDadosAux.h"
#include "foundation/UFuncoes.h"
#include "foundation/UFuncoesDados.h"
#include "foundation/USituacaoPedido.h"

namespace quenzo {

using platform::db::Query;

namespace {

// ", " between the numbers.
std::string juntar(const std::vector<std::int32_t>& numeros) {
    std::string s;
    // The separator goes in only once s holds something, so {12, 15} gives "12, 15" and an empty
    // list gives an empty text.
    for (std::int32_t n : numeros) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
}

// ":P0, :P1, ..." for an IN list of bound values.
std::string listaParametros(std::size_t n) {
    std::string s;
    // The numbers in the names are the positions bindLista binds, so both must be given the same
    // list: three orders give ":P0, :P1, :P2". With no orders the text is empty and "IN ()" is not
    // valid SQL, so callers return before building the statement when their list is empty.
    for (std::size_t i = 0; i < n; ++i) s += (i ? ", :P" : ":P") + std::to_string(i);
    return s;
}
void bindLista(Query& q, const std::vector<std::int32_t>& numeros) {
    for (std::size_t i = 0; i < numeros.size(); ++i) q.set("P" + std::to_string(i), numeros[i]);
}

// Order numbers written with commas between them; anything else than digits is refused.
std::vector<std::int32_t> lerListaPedidos(std::string_view texto) {
    std::vector<std::int32_t> numeros;
    std::size_t inicio = 0;
    // Each pass takes the text up to the next comma or the end. Blank parts are skipped, so "12,
    // ,15," gives 12 and 15, and an empty text gives an empty list.
    while (inicio <= texto.size()) {
        const std::size_t fim = std::min(texto.find(',', inicio), texto.size());
        const std::string parte = platform::text::trim(texto.substr(inicio, fim - inicio));
        if (!parte.empty()) {
            // At most nine digits keep std::stoi within 32 bits: 999999999 fits, while ten digits
            // can pass 2147483647. A sign is not a digit, so "-5" is refused too.
            if (parte.size() > 9 || parte.find_first_not_of("0123456789") != std::string::npos)
                MsgErro("Lista de pedidos inválida: " + std::string(texto));
            numeros.push_back(std::stoi(parte));
        }
        inicio = fim + 1;
    }
    return numeros;
}

}  // namespace

// Undoes a sale in three stages: ExcluirPedidoRom releases the orders that carry the sale number,
// then the rows linking orders, services and service orders to the sale are removed or cleared,
// and last AtualizaPedidos sets the state of each order that was linked. Everything runs in the
// transaction of stmt and nothing is committed here, so the caller keeps or drops the stages
// together.
void TDadosAux::Cancelar_Devolver_Venda(std::int32_t pNroVenda, std::string_view sJustif, Query* pQry,
                                        TDevolCancPedido pSolicitarCancPed) {
    Query& stmt = pQry ? *pQry : fQryAux;
    Query q(DataBase, stmt.transaction());

    // An order marked "R" turns the caller's choice into a cancellation without a question. The
    // lookup goes by PEDIDOS.NROVENDA, which ExcluirPedidoRom sets to null, so it has to come
    // first.
    q.setSql("SELECT FIRST 1 PADRAO_PEDIDO FROM PEDIDOS WHERE NROVENDA = :NROVENDA ORDER BY NROPEDIDO");
    q.set("NROVENDA", pNroVenda);
    q.open();
    if (q.field("PADRAO_PEDIDO").asString() == "R") pSolicitarCancPed = TDevolCancPedido::deCancelar;
    q.close();

    bool cancelar = false;
    switch (pSolicitarCancPed) {
        case TDevolCancPedido::deSolicitarCanc:
            cancelar = MsgConfirmacao("Deseja cancelar o Pedido?", "Confirmação");
            ExcluirPedidoRom(false, cancelar, sJustif, &stmt, pNroVenda, 0);
            break;
        case TDevolCancPedido::deCancelar: ExcluirPedidoRom(false, true, sJustif, &stmt, pNroVenda, 0); break;
        case TDevolCancPedido::deNaoCancelar: ExcluirPedidoRom(false, false, sJustif, &stmt, pNroVenda, 0); break;
    }

    // The orders linked to the sale, read before the links go.
    q.setSql(
        "SELECT P.NROPEDIDO FROM PEDIDOS P WHERE"
        " EXISTS (SELECT 1 FROM PED_PRODS PP JOIN PED_PRODS_VENDS PV"
        "         ON PV.NROPEDIDO = PP.NROPEDIDO AND PV.NROITEM = PP.NROITEM"
        "         WHERE PP.NROPEDIDO = P.NROPEDIDO AND PV.NROVENDA = :NROVENDA)"
        " OR EXISTS (SELECT 1 FROM VENDAS_SERVS VS WHERE VS.NROPEDIDO = P.NROPEDIDO AND VS.NROVENDA = :NROVENDA)"
        " ORDER BY P.NROPEDIDO");
    // The search goes through the item and service links and not through PEDIDOS.NROVENDA, which
    // is already null for the orders released above. EXISTS gives each order once, even when
    // several of its items are in the sale.
    q.set("NROVENDA", pNroVenda);
    std::vector<std::int32_t> pedidos;
    for (Query& r : q.rows()) pedidos.push_back(r.field("NROPEDIDO").asInt());
    q.close();

    // Out of collection: no slip is printed or registered for them any more. Settled ones stay.
    stmt.setSql("DELETE FROM CONTASRECEBER WHERE NROVENDA = :NROVENDA AND SITUACAO = 'A'");
    stmt.set("NROVENDA", pNroVenda).execute();
    stmt.setSql("DELETE FROM PED_PRODS_VENDS WHERE NROVENDA = :NROVENDA");
    stmt.set("NROVENDA", pNroVenda).execute();
    stmt.setSql("UPDATE VENDAS_SERVS SET NROPEDIDO = NULL WHERE NROVENDA = :NROVENDA");
    stmt.set("NROVENDA", pNroVenda).execute();
    stmt.setSql(
        "UPDATE ORDENSSERVICO SET SITUACAO = :SITUACAO, NROVENDA = NULL, NROITEM = NULL WHERE NROVENDA = :NROVENDA");
    // Service orders outlive the sale: they lose their link to it and end as "F" or "A" according
    // to the profile.
    stmt.set("SITUACAO", EmpresaSelecionada("PerfilOrdemServicoFechadaNaDevolucao") ? "F" : "A");
    stmt.set("NROVENDA", pNroVenda).execute();
    stmt.setSql("UPDATE VENDAS_PRODS SET NROMOVIMENT = NULL WHERE NROVENDA = :NROVENDA");
    stmt.set("NROVENDA", pNroVenda).execute();

    // Runs after the link changes, so that the state expression AtualizaPedidos evaluates reads
    // tables that no longer tie the order to this sale.
    for (std::int32_t pedido : pedidos) AtualizaPedidos(pedido, &stmt, cancelar);
}

// Copies the sale's receivables, whatever their SITUACAO, into the cancellation history when the
// profile asks for it. It reads CONTASRECEBER itself, so it must run before
// Cancelar_Devolver_Venda deletes the open rows. The left join keeps a receivable whose client is
// missing, with a null CODCIDADE.
void TDadosAux::GuardarReceberCancelado(std::int32_t pNroVenda, Query* pQry) {
    if (!EmpresaSelecionada("PerfilHistoricoCancelamentoReceber")) return;
    Query& stmt = pQry ? *pQry : fQryAux;
    stmt.setSql(
        "INSERT INTO CONTASRECEBER_CANCEL (NROLANCTO, NROVENDA, CODCLIENTE, DATAHORA, CODUSUARIO, "
        "CODEMPRESA, NRODOCUMENTO, NROSERIE, NROPARC, DATAEMISSAO, DATAVENCTO, VALOR, CODPORTADOR, "
        "CODVENDEDOR, CODBANCO, NOSSONUMERO, CODCIDADE) "
        "SELECT R.NROLANCTO, R.NROVENDA, R.CODCLIENTE, CURRENT_TIMESTAMP, :USUARIO, R.CODEMPRESA, "
        "R.NRODOCUMENTO, R.NROSERIE, R.NROPARC, R.DATAEMISSAO, R.DATAVENCTO, R.VALOR, R.CODPORTADOR, "
        "R.CODVENDEDOR, R.CODBANCO, R.NOSSONUMERO, C.CODCIDADE FROM CONTASRECEBER R "
        "LEFT JOIN CLIENTES C ON C.CODCLIENTE = R.CODCLIENTE WHERE R.NROVENDA = :NROVENDA");
    stmt.set("USUARIO", static_cast<std::int32_t>(qwCodUsuario)).set("NROVENDA", pNroVenda);
    stmt.execute();
}

void TDadosAux::ExcluirPedidoRom(bool pExc, bool pCancelarPed, std::string_view /*wJustif*/, Query* pQry,
                                 std::int32_t pNroVenda, std::int32_t pCodEmpresa) {
    Query& stmt = pQry ? *pQry : fQryAux;
    // Closes stmt on every way out, the early return and exceptions included, so a caller's query
    // does not come back open.
    struct Fechar {
        Query& q;
        ~Fechar() { q.close(); }
    } fechar{stmt};
    Query q(DataBase, stmt.transaction());
    const bool romaneios = ModuloDisponivel("ROMANEIOS");

    // Done while PEDIDOS.NROVENDA still points to the sale, because liberarPedidos clears it.
    if (!pCancelarPed && ModuloDisponivel("Estoque Reservado"))
        ReservarProdutosPedido(q, stmt, pNroVenda, static_cast<std::int16_t>(pCodEmpresa));

    // Clears the very column it selects by, so it finds the orders only once. Every step that
    // looks for orders by sale number has to run before it.
    auto liberarPedidos = [&](int situacao) {
        stmt.setSql(
            "UPDATE PEDIDOS SET SITUACAO = :SITUACAO, NROVENDA = NULL, DATAFINALIZACAO = NULL"
            " WHERE NROVENDA = :NROVENDA");
        stmt.set("SITUACAO", situacao).set("NROVENDA", pNroVenda).execute();
    };

    if (pExc) {
        stmt.setSql("DELETE FROM PED_PRODS_VENDS WHERE NROVENDA = :NROVENDA");
        stmt.set("NROVENDA", pNroVenda).execute();
        liberarPedidos(romaneios ? 1 : 7);
        return;
    }

    bool noRomaneio = false;
    std::int32_t pedidoRomaneio = 0, nroRomaneio = 0;
    std::string nroDocumento;
    if (romaneios) {
        q.setSql(
            "SELECT P.NROPEDIDO, R.NROROMANEIO, V.NROVENDA, V.NRODOCUMENTO, V.NROSERIE FROM PEDIDOS P"
            " JOIN ROMANEIO_PED_DST RP ON RP.NROPEDIDO = P.NROPEDIDO"
            " JOIN ROMANEIO_DST R ON R.NROROMANEIO = RP.NROROMANEIO"
            " JOIN VENDAS V ON V.NROVENDA = P.NROVENDA"
            " WHERE P.NROVENDA = :NROVENDA");
        q.set("NROVENDA", pNroVenda);
        q.open();
        pedidoRomaneio = q.field("NROPEDIDO").asInt();
        nroRomaneio = q.field("NROROMANEIO").asInt();
        nroDocumento = q.field("NRODOCUMENTO").asString();
        // Stays false without the ROMANEIOS module, so the manifest question below is reached only
        // when that module is on.
        noRomaneio = nroRomaneio > 0;
        q.close();
    }
    auto tirarDoRomaneio = [&] {
        stmt.setSql("DELETE FROM ROMANEIO_PED_DST WHERE NROPEDIDO = :NROPEDIDO");
        stmt.set("NROPEDIDO", pedidoRomaneio).execute();
    };

    if (pCancelarPed) {
        if (noRomaneio) tirarDoRomaneio();
        // The subquery finds the orders through PEDIDOS.NROVENDA, hence its place before
        // liberarPedidos(4).
        if (pNroVenda > 0) {
            stmt.setSql(
                "UPDATE LOTES_MOV SET NROTROCA = NULL WHERE NROTROCA IS NOT NULL"
                " AND NROPEDIDO IN (SELECT NROPEDIDO FROM PEDIDOS WHERE NROVENDA = :NROVENDA)");
            stmt.set("NROVENDA", pNroVenda).execute();
        }
        liberarPedidos(4);
    } else if (noRomaneio && MsgConfirmacao("A Nota Fiscal " + nroDocumento + " está vinculada ao romaneio nº " +
                                                std::to_string(nroRomaneio) + ". Deseja excluir o pedido do romaneio?",
                                            "Confirmação")) {
        // On a yes the order leaves the manifest. On a no it stays there, yet still goes to state
        // 1, since being in a manifest implies that the module is on.
        tirarDoRomaneio();
        liberarPedidos(1);
    } else {
        liberarPedidos(romaneios ? 1 : 7);
    }
}

void TDadosAux::AtualizaPedidos(std::int32_t pNroPedido, Query* fQry, bool pCancelarPedido) {
    Query& stmt = fQry ? *fQry : fQryAux;
    stmt.close();
    Query q(DataBase, stmt.transaction());
    // The expression becomes part of the SELECT below, whose alias P it can refer to. A
    // cancellation puts the literal 4 in its place and so follows the same path as a computed
    // state.
    const std::string expressao = pCancelarPedido ? std::string("4") : SQLSituacaoPedido(*this);
    q.setSql("SELECT " + expressao + " AS SITUACAO FROM PEDIDOS P WHERE P.NROPEDIDO = :NROPEDIDO");
    q.set("NROPEDIDO", pNroPedido);
    q.open();
    const std::int32_t situacao = q.field("SITUACAO").asInt();
    q.close();
    // States 2 and 3 carry a finishing date and all others clear it: 2 writes today's date, 4
    // writes null. Running this again on a finished order moves its date to the current day.
    stmt.setSql(
        situacao == 2 || situacao == 3
            ? "UPDATE PEDIDOS SET SITUACAO = :SITUACAO, DATAFINALIZACAO = CURRENT_DATE WHERE NROPEDIDO = :NROPEDIDO"
            : "UPDATE PEDIDOS SET SITUACAO = :SITUACAO, DATAFINALIZACAO = NULL WHERE NROPEDIDO = :NROPEDIDO");
    stmt.set("SITUACAO", situacao).set("NROPEDIDO", pNroPedido).execute();
    stmt.close();
}

std::string TDadosAux::PedsFaturados(std::int32_t pNroVenda, bool pMostrarEmpresa) {
    // The orders of the items (else the orders billed into the sale), then those of the services,
    // each once: one statement reads the three lists, each in order.
    QryAux.setSql(
        "SELECT NROPEDIDO, LISTA FROM (SELECT DISTINCT NROPEDIDO, 1 LISTA FROM PED_PRODS_VENDS WHERE NROVENDA = :NROVENDA"
        " UNION ALL SELECT NROPEDIDO, 2 FROM PEDIDOS WHERE NROVENDA = :NROVENDA"
        " UNION ALL SELECT DISTINCT NROPEDIDO, 3 FROM VENDAS_SERVS WHERE NROVENDA = :NROVENDA AND NROPEDIDO IS NOT NULL)"
        " ORDER BY LISTA, NROPEDIDO");
    QryAux.set("NROVENDA", pNroVenda);
    std::vector<std::int32_t> pedidos;
    bool dosItens = false;
    for (Query& r : QryAux.rows()) {
        const int lista = r.field("LISTA").asInt();
        // The rows come sorted by LISTA, so by the first row of list 2 it is known whether list 1
        // had any. With items 10 and 12, billed 10 and 11, services 12 and 15, the result is 10,
        // 12, 15; without the items it is 10, 11, 12, 15.
        dosItens = dosItens || lista == 1;
        if (lista == 2 && dosItens) continue;
        const std::int32_t n = r.field("NROPEDIDO").asInt();
        // UNION ALL leaves an order that is in two lists twice, so repeats are dropped here,
        // keeping the first position.
        if (std::find(pedidos.begin(), pedidos.end(), n) == pedidos.end()) pedidos.push_back(n);
    }
    QryAux.close();

    if (pedidos.empty() || !pMostrarEmpresa || !EmpresaSelecionada("PerfilPedidosComEmpresa")) return juntar(pedidos);

    QryAux.setSql(
        "SELECT P.NROPEDIDO, E.NOME FROM PEDIDOS P LEFT JOIN EMPRESAS E ON E.CODEMPRESA = P.CODEMPRESA"
        " WHERE P.NROPEDIDO IN (" +
        listaParametros(pedidos.size()) + ") ORDER BY P.NROPEDIDO");
    // This second read sorts by order number alone, so the form with company names may list the
    // orders in another sequence than the plain one.
    bindLista(QryAux, pedidos);
    std::string s;
    for (Query& r : QryAux.rows())
        s += (s.empty() ? "" : ", ") + r.field("NROPEDIDO").asString() + " - " + r.field("NOME").asString();
    QryAux.close();
    return s;
}

void TDadosAux::ReiniciaConfPed_Prods(std::int32_t pNroPedido, Query* pFIBQuery, std::string_view pListaPedidos,
                                      bool pResetProdutos) {
    Query& stmt = pFIBQuery ? *pFIBQuery : fQryAux;
    std::vector<std::int32_t> pedidos = lerListaPedidos(pListaPedidos);
    // A filled list replaces pNroPedido, which counts only when the list is blank. A list of
    // nothing but commas is not blank and holds no number, so the method then returns without
    // touching any order.
    if (platform::text::trim(pListaPedidos).empty()) pedidos = {pNroPedido};
    if (pedidos.empty()) return;
    const std::string em = " WHERE NROPEDIDO IN (" + listaParametros(pedidos.size()) + ")";
    if (pResetProdutos) {
        stmt.setSql("UPDATE PED_PRODS SET QTDELIDA = 0, CONFERIDO = NULL" + em);
        bindLista(stmt, pedidos);
        stmt.execute();
    }
    stmt.setSql("UPDATE PEDIDOS SET SITCONFERENCIA = 'N'" + em);
    // The new statement text has its own :P0, :P1 and so on, so the list is bound again.
    bindLista(stmt, pedidos);
    stmt.execute();
}

// True when no cut in state 'P' contains the order. One row is enough to decide, hence FIRST 1.
bool TDadosAux::validaCortePedidoEmAberto(std::int32_t pNroPedido) {
    QryAux.setSql(
        "SELECT FIRST 1 C.NROCORTE FROM CORTEPED C JOIN CORTEPED_CORTE CC ON CC.NROCORTE = C.NROCORTE"
        " WHERE C.SITUACAO = 'P' AND CC.NROPEDIDO = :NROPEDIDO");
    QryAux.set("NROPEDIDO", pNroPedido);
    QryAux.open();
    const bool livre = QryAux.eof();
    QryAux.close();
    return livre;
}

}  // namespace quenzo
