#pragma once
// TManifestos_Aux: what the billing asks about a seller's sales manifest (a VENDAS row of one of the
// remittance natures whose NRODOCUMENTO is the manifest number): the last open one, whether it is
// closed, the per-product balance of its load, its collections and the amount left to collect.
// It only reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/db/Db.h"

namespace billing {

// The remittance natures of a manifest (first five characters of CODNATOPER).
inline constexpr const char* kNaturezasManifesto =
    "'5.904', '5.414', '6.904', '6.414', '5.415', '6.415', '5.657', '6.657'";

class TManifestoDetalhe {
public:
    std::string CodProduto;
    std::string Produto;
    double QtdeCarga = 0;   // loaded
    double QtdeRec = 0;     // reloaded
    double QtdeRet = 0;     // returned
    double QtdeVend = 0;    // sold
    double QtdeTroca = 0;   // exchanged
    double QtdeBonif = 0;   // given as bonus
    double QtdeOutros = 0;  // other outgoing
    double Saldo = 0;
    double SaldoParaRetorno = 0;
    std::optional<platform::Timestamp> DataUltimaVenda;
    double MediaDiariaVendas = 0;
};

class TManifestoPortador {
public:
    std::int16_t CodPortador = 0;
    std::string Portador;
    double Valor = 0;
};
using TManifestoCobranca = TManifestoPortador;

class TManifestos_Aux {
public:
    TManifestos_Aux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction);

    // The seller's (or his group seller's) last open manifest, 0 when none.
    std::int32_t UltimoManifestoVendedor(std::int16_t pCodVendedor);
    // The manifest NroManifesto of company CodEmpresa issued to the seller is closed.
    bool Fechado(std::int32_t pCodVendedor);
    // Per-product balance; pProdutos: product codes (empty: all).
    const std::vector<TManifestoDetalhe>& DetalharManifesto(const std::vector<std::string>& pProdutos);
    // Payments credited to the manifest, per carrier. A date that is none is no bound.
    const std::vector<TManifestoCobranca>& CobrancasManifesto(std::optional<platform::Date> pDataIni,
                                                              std::optional<platform::Date> pDataFin);
    // The same per-carrier sums (the collections' statement).
    const std::vector<TManifestoPortador>& PortadoresManifesto(std::optional<platform::Date> pDataIni,
                                                               std::optional<platform::Date> pDataFin);
    // Amount still to collect from earlier manifests recorded on the manifest.
    double SaldoACobrar(std::string_view NroManifesto);

    std::int32_t NroManifesto = 0;
    std::int32_t SemNroCarga = 0;             // above 0: the loaded quantity counts as 0
    std::vector<std::int32_t> SemNroRecarga;  // sales left out of the reloaded quantity
    std::int32_t CodEmpresa = 0;

    // "Today" of the daily average (tests set it).
    std::optional<platform::Date> Hoje;

private:
    double QtdeManifestoPorTipo(std::string_view pTipo, const std::string& pCodProduto);
    std::optional<platform::Timestamp> DataUltimaVendaProduto(const std::string& pCodProduto);
    std::string FiltroProdutos(const std::vector<std::string>& pProdutos, platform::db::Query& q);

    platform::db::Database& DataBase;
    platform::db::Transaction& Transaction;
    platform::db::Query TbAux;
    platform::db::Query TbAux2;
    platform::db::Query TbAux3;
    std::vector<TManifestoDetalhe> DetalheManifesto;
    std::vector<TManifestoPortador> ListaPortadores;
    std::vector<TManifestoCobranca> ListaCobrancas;
};

}  // namespace billing
