#pragma once
// Commission percentage of a product line from the installation's rule sources.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "foundation/UDadosAux.h"

namespace billing {

struct TComissaoProduto {
    double wBase = 0;
    double wValor = 0;
    double wPercentual = 0;
    bool wCalculada = false;
};

// What the rules read of persons and products, kept by a calculation that asks again for every
// item: billing does not write these tables.
struct TComissaoLeituras {
    struct Vendedor {
        std::int32_t grupo = 0;
        std::int32_t supervisor = 0;
        std::string tipo;
    };
    struct Produto {
        std::int32_t marca = 0, grupo = 0, subgrupo = 0, familia = 0, linha = 0;
    };
    std::map<std::int32_t, Vendedor> Vendedores;
    std::map<std::int32_t, Produto> Produtos;
    std::map<std::pair<bool, std::int32_t>, std::optional<double>> Proprios;  // own rate, by (attendant, code)
};

struct TComissaoParams {
    std::int32_t CodCliente = 0;
    std::int32_t CodProduto = 0;
    std::int32_t CodVendedor = 0;
    std::int32_t CodAtendente = 0;
    std::int32_t CodPortador = 0;
    std::int16_t CodLista = 0;
    double Qtde = 0;
    double PrecoSDesc = 0;  // accepted, not read by the rules
    double Preco = 0;
    bool Atendente = false;
    std::int32_t NroVenda = 0;
    std::int32_t CodCPagto = 0;
    std::int32_t NroPromocao = 0;
    std::int32_t NroComboProd = 0;
    std::int32_t CodDesconto = 0;
    std::string PadraoPedido;
    bool UsarDesconto = false;
    double PercDesconto = 0;
    TComissaoLeituras* Leituras = nullptr;  // kept reads, or none
};

// Reads with pQry and writes nothing.
TComissaoProduto PercentualComissao(quenzo::TDadosAux& pDadosAux, platform::db::Query& pQry, const TComissaoParams& p);

// Commission base of one receivable instalment (pParcela, in Edit or Insert state) from the sale's
// (pVenda): its share of the sale's base, less the bank expense where the sale charges it. The invoice
// calculator deducts only for a collecting carrier (pSoCobranca); the fiscal one always.
void BaseComissParcela(quenzo::TDadosAux& pDadosAux, platform::db::Query& pQry, const platform::db::DataSet& pVenda,
                       platform::db::DataSet& pParcela, bool pDescontarDespBanco, bool pSoCobranca);

// Order standard of the sale's order; empty unless payment-terms commissions are on.
std::string PadraoPedidoVenda(quenzo::TDadosAux& pDadosAux, platform::db::Query& pQry, std::int32_t pNroVenda);
// True when the person earns multiple commissions (CALCULA_COMISSAO "T").
bool CalculaComissao(platform::db::Query& pQry, std::int32_t pCodVendedor);
// One person's VENDAS_PRODS_COMISS row of the current sale item: written when the base is positive,
// else deleted. pUsarDescontoVenda passes the sale's PERCDESCONTO as the given discount.
void GravarComissaoVenda(quenzo::TDadosAux& pDadosAux, platform::db::Query& pQry, platform::db::Query& pfQry,
                         const platform::db::DataSet& pVenda, const platform::db::DataSet& pItem,
                         std::int32_t pCodVendedor, const std::string& pPadraoPedido, bool pUsarDescontoVenda);

enum class TTipoComissao { tcOrcamentos, tcPedidos, tcVendas, tcTabProvisOrc, tcTabProvisPed };

// Per-person commission rows of the current item of a quote, order or sale.
// Borrows everything; writes with pfQryAux, reads with a work query of its own.
class TCalculoComiss {
public:
    TCalculoComiss(TTipoComissao pTipoComissao, quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pDataSet,
                   platform::db::DataSet& pDataSet_Prods, platform::db::Query& pfQryAux);

    // Supervisor (when he earns commissions), salesperson and assistant; drops the other persons' rows.
    void InserirComissaoMultiplas();

private:
    void GravarComissaoVendedor(std::int32_t pCodVendedor);
    std::int32_t NroDocumento() const;

    std::string qwTabela;
    std::string qwCampo;
    std::string qwParametro;
    quenzo::TDadosAux& qwDadosAux;
    platform::db::DataSet& qwDataSet;
    platform::db::DataSet& qwDataSet_Prods;
    platform::db::Query& qwfQryAux;
    TTipoComissao qwTipoComissao;
    platform::db::Query qwQryAux;
};

}  // namespace billing
