#pragma once
// The SQL expression of an order's billing state, shared by order billing and sale cancellation.
#include <string>

namespace quenzo {

class TDadosAux;

// CASE expression over an order row aliased P (table PEDIDOS): open (1, or 7 in a distributor
// installation unless the profile PerfilSituacaoPedidoAberto keeps 1), partly billed (2) or billed (3).
std::string SQLSituacaoPedido(TDadosAux& pDadosAux);
// The same over an order with one of its items billed already, which is never open.
std::string SQLSituacaoPedidoComItemFaturado();

}  // namespace quenzo
