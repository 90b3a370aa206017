#pragma once
// The observation texts of an invoice (OBSNota) and the client's NF-e
// observation fields copied into the sale (LancarOBSNFE), as both calculators
// compose them; TCalculadoraObs tells the calculator's differences.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "billing/UICalculos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace quenzo {
class TDadosAux;
}

namespace billing {

struct TCalculadoraObs {
    platform::db::DataSet& Vendas;  // on the sale's row
    platform::db::DataSet& Prods;   // its product items (the partial manifest note walks them)
    quenzo::TDadosAux& Dados;
    platform::db::Query& QryAux;  // the calculator's work data set
    bool Fiscal = false;          // TCalculoFiscal's steps, else the classic ones
    bool CalcNFSTrib = false;     // the service-invoice withholdings text applies
    // BASEICMS and VALICMS of the current item with the given ICMS rate typed by hand (the
    // calculator's item engine).
    std::function<std::pair<double, double>(double pPercICMS)> ImpostoManual;
    // Prods holds every stored item of the sale, each posted: a read of the items that needs an item
    // none of them is may be left out.
    bool ItensGravados = false;
};

TObs ObservacoesNota(const TCalculadoraObs& c, std::int32_t pNroVenda, std::string_view pCodNatOper,
                     std::int32_t pCodCliente, bool pJuntarMensagens, double VALTOTAL, double RETPIS, double RETCOFINS,
                     double RETCSLL, double IRRF, double BCIRRF);

// The sale's VENDAS_OBSNFE rows again from its client's CLIENTES_OBSNFE rows (only for TIPODOC "E").
void LancarObservacoesNFe(const platform::db::DataSet& pVendas, platform::db::Query& pfQry);

}  // namespace billing
