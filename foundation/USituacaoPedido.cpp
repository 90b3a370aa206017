#include "foundation/USituacaoPedido.h"

#include "foundation/UDadosAux.h"

namespace quenzo {

namespace {

// Partly billed: less of the items billed than ordered (courtesies and empty items aside), or a
// service not billed. A service not billed is asked for directly rather than by comparing two
// counts: the same answer with one context less to compile.
constexpr const char* kParcial =
    "(select coalesce(sum(PPV.QTDE), 0) from PED_PRODS PPS join PED_PRODS_VENDS PPV"
    " on PPV.NROPEDIDO = PPS.NROPEDIDO and PPV.NROITEM = PPS.NROITEM where PPS.NROPEDIDO = P.NROPEDIDO"
    " and coalesce(PPS.CORTESIA, 'F') <> 'T' and PPS.QTDE > 0)"
    " < (select coalesce(sum(PPS.QTDE), 0) from PED_PRODS PPS where PPS.NROPEDIDO = P.NROPEDIDO"
    " and coalesce(PPS.CORTESIA, 'F') <> 'T' and PPS.QTDE > 0)"
    " or exists (select 1 from PED_SERVS PSS where PSS.NROPEDIDO = P.NROPEDIDO and not exists (select 1 from"
    " VENDAS_SERVS VSS where VSS.NROPEDIDO = PSS.NROPEDIDO and VSS.NROITEM_PED = PSS.NROITEM))";

}  // namespace

std::string SQLSituacaoPedido(TDadosAux& pDadosAux) {
    const bool setePorAberto = pDadosAux.qwSysDistrib && !pDadosAux.EmpresaSelecionada("PerfilSituacaoPedidoAberto");
    const std::string aberto = setePorAberto ? "7" : "1";
    return "case when not exists (select 1 from PED_PRODS PPS join PED_PRODS_VENDS PPV"
           " on PPV.NROPEDIDO = PPS.NROPEDIDO and PPV.NROITEM = PPS.NROITEM where PPS.NROPEDIDO = P.NROPEDIDO)"
           " and not exists (select 1 from PED_SERVS PSS join VENDAS_SERVS VSS"
           " on VSS.NROPEDIDO = PSS.NROPEDIDO and VSS.NROITEM_PED = PSS.NROITEM where PSS.NROPEDIDO = P.NROPEDIDO)"
           " then " +
           aberto + " when " + kParcial + " then 2 else 3 end";
}

std::string SQLSituacaoPedidoComItemFaturado() { return std::string("case when ") + kParcial + " then 2 else 3 end"; }

}  // namespace quenzo
