#include "billing/UCalculoFaturamento.h"

#include "billing/UCalculoComiss.h"
#include "service/UFuncoesDados.h"

#include "service/UDadosAux.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

TCalculoFaturamento::TCalculoFaturamento(platform::db::Database& pFIBDatabase,
                                         platform::db::Transaction& pFIBTransaction, quenzo::TDadosAux& pDadosAux,
                                         DataSet& pDSVendas, DataSet& pDSVendas_Prods, DataSet* pDSVendas_Servs)
    : qwQryAux(pFIBDatabase, pFIBTransaction),
      qwDadosAux(pDadosAux),
      qwfQryAux(pFIBDatabase, pFIBTransaction),
      qwDSVendas(pDSVendas),
      qwDSVendas_Servs(pDSVendas_Servs),
      qwDSVendas_Prods(pDSVendas_Prods) {
    qwQryAux.setSql("select count(NROTRIB) from EMPRESAS_NFSTRIB");
    qwQryAux.open();
    qwCalcNFSTrib = qwQryAux.fieldAt(0).asInt() > 0;
    qwQryAux.close();
}

// ---- operations this calculator does not have
TConfigOper& TCalculoFaturamento::getConfigOperacao(const TConfigProps&, TConfigOper&) { NaoImplementado(); }
TEnquadramento TCalculoFaturamento::getEnquadramento() { NaoImplementado(); }
void TCalculoFaturamento::CarregarDados() { NaoImplementado(); }
void TCalculoFaturamento::PreencherConfig(TConfigOper&, std::int32_t, std::int32_t, std::int32_t) { NaoImplementado(); }

// The rule-driven form runs the classic engine: the rule and the XML values play no part.
void TCalculoFaturamento::CalculaItem(TImpostoItens& Item, TConfigOper&, double pPercDesconto, Query* pQryAux2,
                                      bool pCalcICMSManual, double pPercICMS, double, bool) {
    CalculaItem(Item, pPercDesconto, pQryAux2, pCalcICMSManual, pPercICMS, false);
}

void TCalculoFaturamento::ContasACobrar(std::int32_t) {}

// ---- commissions
// Deducts the bank expense only for a collecting carrier.
void TCalculoFaturamento::BASECOMISS(DataSet& pDSCRec, bool pDescontaDespesaBanco) {
    BaseComissParcela(qwDadosAux, qwQryAux, qwDSVendas, pDSCRec, pDescontaDespesaBanco, true);
}

void TCalculoFaturamento::CalcularComissoesMultiplas() {
    if (!qwDadosAux.ModuloDisponivel("Comissões Múltiplas")) return;
    const std::int32_t vendedor = qwDSVendas.FieldByName("CODVENDEDOR").AsInteger();
    const std::int32_t supervisor = quenzo::CodSupervisor(vendedor, qwQryAux);
    if (CalculaComissao(qwQryAux, supervisor)) ComissoesMultiplas(supervisor);
    const std::int32_t gerente = quenzo::CodGerente(supervisor, qwQryAux);
    if (CalculaComissao(qwQryAux, gerente)) ComissoesMultiplas(gerente);
    if (vendedor > 0) ComissoesMultiplas(vendedor);
    const auto* assistente = qwDSVendas.FindField("CODASSISTENTE");
    if (assistente && assistente->AsInteger() >= 1) ComissoesMultiplas(assistente->AsInteger());
}

void TCalculoFaturamento::ComissoesMultiplas(std::int32_t Codigo) {
    const std::string padrao =
        PadraoPedidoVenda(qwDadosAux, qwQryAux, qwDSVendas.FieldByName("NROVENDA").AsInteger());
    GravarComissaoVenda(qwDadosAux, qwQryAux, qwfQryAux, qwDSVendas, qwDSVendas_Prods, Codigo, padrao, true);
}

// ---- operations not built yet
void TCalculoFaturamento::CalculaTotais(TTotais&, DataSet*, double, double, bool, bool, bool, bool, double,
                                        TConfigOper*) {
    NaoConstruido("TCalculoFaturamento.CalculaTotais");
}
void TCalculoFaturamento::CalculaItem(TImpostoItens&, double, Query*, bool, double, bool) {
    NaoConstruido("TCalculoFaturamento.CalculaItem");
}
TObs TCalculoFaturamento::OBSNota(std::int32_t, std::string_view, std::int32_t, bool, double, double, double, double,
                                  double, double) {
    NaoConstruido("TCalculoFaturamento.OBSNota");
}
void TCalculoFaturamento::RecalcularItem(TImpostoItens, double&) { NaoConstruido("TCalculoFaturamento.RecalcularItem"); }
void TCalculoFaturamento::LancaContas(DataSet&, bool, bool) { NaoConstruido("TCalculoFaturamento.LancaContas"); }
void TCalculoFaturamento::PercReducao_ST(std::int32_t, std::int32_t, std::string_view) {
    NaoConstruido("TCalculoFaturamento.PercReducao_ST");
}
double TCalculoFaturamento::PercDiferimento(std::int32_t, std::int32_t, std::string_view, std::string_view) {
    NaoConstruido("TCalculoFaturamento.PercDiferimento");
}
void TCalculoFaturamento::RecalcularParcs(DataSet&, bool, bool, bool) {
    NaoConstruido("TCalculoFaturamento.RecalcularParcs");
}
double TCalculoFaturamento::VlrCobrancaAnterior(std::int16_t) {
    NaoConstruido("TCalculoFaturamento.VlrCobrancaAnterior");
}
void TCalculoFaturamento::LancarOBSNFE() { NaoConstruido("TCalculoFaturamento.LancarOBSNFE"); }
void TCalculoFaturamento::RecalcularTotais(bool, bool, bool, DataSet*) {
    NaoConstruido("TCalculoFaturamento.RecalcularTotais");
}
void TCalculoFaturamento::NroMaxRecargas(std::int32_t, std::int32_t, std::int32_t) {
    NaoConstruido("TCalculoFaturamento.NroMaxRecargas");
}
std::int16_t TCalculoFaturamento::Fin_NFE(std::string_view, std::int16_t, std::int32_t) {
    NaoConstruido("TCalculoFaturamento.Fin_NFE");
}

}  // namespace billing
