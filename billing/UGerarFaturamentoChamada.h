#pragma once
// The objects and state of one billing call and of one sale (shared by the generator's sources).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billing/UGerarFaturamento_DSTAux.h"
#include "billing/ULancarLotesProdutos.h"
#include "billing/UManifestos_Aux.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "foundation/UDadosAux.h"

namespace billing {

// The order filter of a statement: "<coluna> = :NROPEDIDO", or the grouped orders as parameters
// (:PA0, :PA1 ...); BindPedidos sets them.
std::string FiltroPedidos(const std::vector<std::int32_t>& agrup, std::string_view coluna);
void BindPedidos(platform::db::Query& q, const std::vector<std::int32_t>& agrup, std::int32_t nroPedido);
void BindPedidos(platform::db::DataSet& q, const std::vector<std::int32_t>& agrup, std::int32_t nroPedido);

// The lot posting of a manifest order: a detail of the order row, the LOTES_MOV set and the posting
// object over them, made the first time a call needs them.
struct TLotesManifesto {
    TLotesManifesto(platform::db::Database& db, platform::db::Transaction& tr, platform::db::DataSet& pedido,
                    quenzo::TDadosAux& dados, platform::db::Query& qryAux)
        : Origem(db, tr, "TbOrigem"), Lotes(db, tr, "TbLotes"), QryProxCod(db, tr) {
        Origem.SetMasterSource(&pedido);
        Lotes.SetSql("select * from LOTES_MOV");
        Lotes.SetKeyFields("NROCONTROLE");
        Lotes.SetUpdateTable("LOTES_MOV");
        Lancar = std::make_unique<TLancarLotesProdutos>(dados, Origem, Lotes, qryAux, QryProxCod);
    }
    platform::db::DataSet Origem;
    platform::db::DataSet Lotes;
    platform::db::Query QryProxCod;
    std::unique_ptr<TLancarLotesProdutos> Lancar;
};

struct TGerarFaturamento_DSTAux::TChamada {
    TChamada(platform::db::Database& db, platform::db::Transaction& tr, const TParamsFaturamento& pp,
             platform::db::DataSet& proxNF)
        : p(pp), TbProxNF(proxNF), TbPedidos(db, tr), Itens(db, tr, "Itens"), Aux2(db, tr) {}

    const TParamsFaturamento& p;
    platform::db::DataSet& TbProxNF;
    std::unique_ptr<quenzo::TDadosAux> Dados;
    std::unique_ptr<TManifestos_Aux> Manifestos;
    std::unique_ptr<ICalculos> Calculo;
    platform::db::DataSet TbPedidos;
    std::vector<std::int32_t> Empresas;  // the companies billed, in order
    std::size_t EmpresaAtual = 0;
    platform::db::DataSet Itens;  // the item query of the current company
    platform::db::DataSet Aux2;   // second scratch data set
    std::vector<std::int32_t> PedsAgrup;
    std::optional<std::vector<TLoteMed>> LotesMed;

    std::int32_t LimiteNFCompra = 0;
    bool Parcelas = false;  // the order has more than one external payment row
    std::int32_t QtdeParcelas = 0;
    std::int32_t CodEmpresa = 0;  // the company argument (company 3 for load-profile orders)
    std::int32_t NroSerie = 0;
    std::int32_t NroVenda = 0;
    std::int32_t PrimeiraVenda = 0;
    std::int32_t UltimaVenda = 0;
    std::string TipoDoc;  // of the current company
    std::string ObsFisco;
    std::int32_t ContadorItem = 0;
    std::optional<std::int32_t> DocCompra;  // document number of a split purchase order
    bool FiscalConfig = false;              // module "Configurador Fiscal"
    std::int32_t CodTipoOperacao = 0;
    bool TipoOperacaoLido = false;
    bool PrimeiraDoPedido = true;  // the order's link to the sale is still to be written
    bool ItensAgrupados = false;   // item numbers run over the company's items

    std::unique_ptr<TLotesManifesto> LotesManifesto;  // last: it borrows TbPedidos and Dados

    // The order's fields.
    std::int32_t NroPedido() const { return p.NroPedido; }
    std::string Ped(std::string_view campo) const { return TbPedidos.FieldByName(campo).AsString(); }
    std::int32_t PedInt(std::string_view campo) const { return TbPedidos.FieldByName(campo).AsInteger(); }
};

// A value written into the sale row: a bound value, or an expression of the order's tables (code
// constants only).
struct TValorSQL {
    std::string Expr;  // empty: the bound value
    platform::db::ParamValue Valor;
    static TValorSQL Expressao(std::string e) { return {std::move(e), {}}; }
    template <class T>
    static TValorSQL De(T v) {
        TValorSQL r;
        r.Valor = platform::db::ParamValue(v);
        return r;
    }
    static TValorSQL Nulo() { return {}; }
};

struct TGerarFaturamento_DSTAux::TVenda {
    std::string NaturezaExpr;                 // SQL expression of the sale's nature
    std::optional<std::string> NaturezaFixa;  // bound as :NAT_FIXA in it
    TValorSQL Transp, Placa, UFPlaca, RNTC;
    std::optional<std::string> FretePorConta;
    platform::Date DataSaida{};
    std::string CodNatOper;  // read back after the insert
    std::string TipoNota;
    TNaturezaSubst NatSubst;
    std::string NatPrimeiroItem;
    std::string EmiteDupl;  // of the sale's nature (the first item's)
    double Divisor = 1;
    double PercAcrescPF = 0;
    bool ClientePF = false;
    bool TemBonif = false;
    std::int32_t Itens = 0;
    std::string CodAssistente;
    // The current item.
    std::string NatItem;
    quenzo::TSubstituicao SubstItem;
};

}  // namespace billing
