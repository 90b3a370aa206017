#pragma once
// Cost price of a product (entry cost of a purchase, production cost) and the
// profitability of a sale price against it. The routines run on the caller's
// data set and transaction and write nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/db/DataSet.h"
#include "foundation/UDadosAux.h"
#include "foundation/UDadosAuxImpostos.h"

namespace billing {

// Ten figures; the calculators read only the cost (index 0).
using TCustoProduto = std::array<double, 10>;
inline constexpr std::size_t kCustoPreco = 0;
inline constexpr std::size_t kCustoDifal = 6;
inline constexpr std::size_t kCustoFrete = 7;
inline constexpr std::size_t kCustoCreditoICMS = 8;
inline constexpr std::size_t kCustoICMSST = 9;

// Inputs of CustoProduto, per unit of the product.
struct TEntradaCusto {
    double PrecoTabela = 0;         // PT
    double PercIPI = 0;             // IPI
    double PercFrete = 0;           // FR
    double PercICMS = 0;            // ICMSC
    double PercMVA = 0;             // MVA (PERCICMS_CUSTO)
    double PercReducao = 0;         // RED, ST base
    double PercReducaoProprio = 0;  // REDP
    double DifICMS = 0;             // DIF
    std::string CodNatOper;         // NAT, may be empty
    double PercICMSST = 0;          // ST
    double PercCredito = 0;         // CRED, 0: none
    double ValICMSSubst = 0;        // VST
    bool FreteNaBaseICMS = false;   // FBI
    double PercDifal = 0;           // PD
    bool DifalNoCusto = false;      // DNC
    double ValDespOutras = 0;       // DESP
    std::string BaseDifal;          // BD: "P", "C" or empty
    std::int32_t CodPisCofins = 0;
    bool AbatICMSPisCofins = false;  // ABAT
    double PercICMSFrete = 0;        // ICMSF
    std::int32_t CodPisCofinsFrete = 0;
    double ValFCPST = 0;  // FCP
    std::string CSTPis;
    std::string CSTCofins;
    double PercPis = 0;
    double PercCofins = 0;
    double ValBonificacao = 0;  // BON
};

TCustoProduto CustoProduto(platform::db::DataSet& pDS, std::string_view pCodProduto, quenzo::TDadosAux& pDadosAux,
                           const TEntradaCusto& pEntrada);

// Entry cost of a purchase item: the freight ICMS rate is the purchase rate and the PIS/COFINS
// credit comes only from the situations and rates given.
struct TEntradaCustoCompra {
    TEntradaCusto Custo;  // CodPisCofins, CodPisCofinsFrete and PercICMSFrete are ignored
    std::int32_t CodFornec = 0;
    bool AbatDoFornecedor = false;  // read ABAT_ICMS_PISCOFINS of the supplier
    bool DifICMSInformado = true;
    bool DifalInformado = true;
};
TCustoProduto CustoProdutoCompra(platform::db::DataSet& pDS, std::string_view pCodProduto, quenzo::TDadosAux& pDadosAux,
                                 const TEntradaCustoCompra& pEntrada);

// Production cost: materials of the composition plus labour ("Custo de Produção").
double CustoProducao(std::string_view pCodProduto, platform::db::DataSet& pDS);

// The supplier's ICMS credit rate for a state, product or fiscal class; (0, false) when none.
std::pair<double, bool> PercCreditoFornecedor(platform::db::DataSet& pDS, std::int32_t pCodFornec, std::string_view pUF,
                                              std::string_view pCodProduto, std::int32_t pCodClassFiscal);

// Internal ICMS rate of the company's state minus the item's rate, never below 0.
double DiferencaAliquotaICMS(platform::db::DataSet& pDS, std::int32_t pCodEmpresa, double pPercICMS);

// The ICMS-ST of a quantity of a product at a unit price, for a client, as a select of one value
// (VALOR; null without a margin rule or an ST rate for the state, no row for a final consumer).
// The state is pUF, or the client's city state when empty. pTipo 1 applies the client's ST factor
// by yield (pRendimento) under the profile "PerfilFatorSTRendimento". Without a data-access object
// no installation option or profile applies. Every value is a bound parameter of the text.
quenzo::TConsultaSQL SQLBaseICMSSubstituicao(double pQtde, double pPreco, std::string_view pCodProduto,
                                             std::string_view pUF, quenzo::TDadosAux* pDadosAux, int pTipo,
                                             std::int32_t pCodCliente, std::int32_t pRendimento);

// Description of an order type (PEDIDOS.TIPO); empty for an unknown code.
std::string DescricaoTipoPedido(std::string_view pTipo);

// Profitability inputs. Holds none of what it is given.
class TCustoParams {
public:
    platform::db::DataSet* DS = nullptr;
    platform::db::DataSet* DSAux = nullptr;
    platform::db::Query* FQry = nullptr;
    std::string CodProduto;
    double PrecoCusto = 0;
    double PrecoSimula = 0;
    quenzo::TDadosAux* DadosAux = nullptr;
    std::string Tabela = "PRD_CUST_TB_CUST";
    std::int32_t CodCusto = 0;
    std::int32_t NroItemTab = 0;
    std::int32_t NroLista = 0;
    std::int32_t NroPedido = 0;
    double Markup = 0;

    TCustoParams& SetTabela(std::string v) {
        Tabela = std::move(v);
        return *this;
    }
    TCustoParams& SetCodCusto(std::int32_t v) {
        CodCusto = v;
        return *this;
    }
    TCustoParams& SetNroPedido(std::int32_t v) {
        NroPedido = v;
        return *this;
    }
    TCustoParams& SetNroItemTab(std::int32_t v) {
        NroItemTab = v;
        return *this;
    }
    TCustoParams& SetNroLista(std::int32_t v) {
        NroLista = v;
        return *this;
    }
    TCustoParams& SetDS(platform::db::DataSet* v) {
        DS = v;
        return *this;
    }
    TCustoParams& SetDSAux(platform::db::DataSet* v) {
        DSAux = v;
        return *this;
    }
    TCustoParams& SetCodProduto(std::string v) {
        CodProduto = std::move(v);
        return *this;
    }
    TCustoParams& SetPrecoCusto(double v) {
        PrecoCusto = v;
        return *this;
    }
    TCustoParams& SetPrecoSimula(double v) {
        PrecoSimula = v;
        return *this;
    }
    TCustoParams& SetDadosAux(quenzo::TDadosAux* v) {
        DadosAux = v;
        return *this;
    }
    TCustoParams& SetFQry(platform::db::Query* v) {
        FQry = v;
        return *this;
    }
    TCustoParams& setMarkup(double v) {
        Markup = v;
        return *this;
    }

    // Percent of PrecoSimula left after the cost items and PrecoCusto; 0 for a price of 0 or less.
    double CalcularRentabilidade();
};

}  // namespace billing
