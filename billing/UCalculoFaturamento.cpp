/*
 * Adapts the ICalculos interface for the classic rules to shared routines for totals, taxes,
 * instalments, observations and commissions. Each call passes on the borrowed sale and product
 * data sets together with work queries owned by the calculator. Control also runs the other way:
 * the totals and observation routines get lambdas that call back into CalculaItem, and the totals
 * one also reaches RecalcularItem and the commissions. Calculating an item and handing its figures
 * to GravarImpostosItem are separate steps, in that order. The work queries are shared between
 * calls, so a caller should not expect a result left open in one to survive the next call.
 */
#include "billing/UCalculoFaturamento.h"

#include "billing/UCalculoComiss.h"
#include "billing/UCalculoComum.h"
#include "billing/UCalculoObs.h"
#include "billing/UCalculoParcelas.h"
#include "billing/UCalculoTotais.h"
#include "foundation/UFuncoesDados.h"

#include "foundation/UDadosAux.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

// The data sets and pDadosAux are held by reference or pointer, so they must outlive the
// calculator. pDSVendas_Servs may be null and is passed on as a pointer, while the sale and
// product sets are required.
TCalculoFaturamento::TCalculoFaturamento(platform::db::Database& pFIBDatabase,
                                         platform::db::Transaction& pFIBTransaction, quenzo::TDadosAux& pDadosAux,
                                         DataSet& pDSVendas, DataSet& pDSVendas_Prods, DataSet* pDSVendas_Servs)
    : qwQryAux(pFIBDatabase, pFIBTransaction),
      qwDadosAux(pDadosAux),
      qwfQryAux(pFIBDatabase, pFIBTransaction),
      qwDSVendas(pDSVendas),
      qwDSVendas_Servs(pDSVendas_Servs),
      qwDSVendas_Prods(pDSVendas_Prods) {
    // An aggregate without grouping gives one row even for an empty table, so field 0 can be read
    // without an end-of-data check. The answer is kept for the object's lifetime; rows added later
    // are not noticed by this instance.
    qwQryAux.setSql("select count(NROTRIB) from EMPRESAS_NFSTRIB");
    qwQryAux.open();
    qwCalcNFSTrib = qwQryAux.fieldAt(0).asInt() > 0;
    qwQryAux.close();
}

void CalcularCondicaoPagto(TCondicaoPagto& Condicao, const DataSet& Venda, const DataSet& CondPagto,
                           quenzo::TDadosAux& DadosAux) {
    CalcularCondicaoPagto(Condicao, Venda, CondPagto.FieldByName("DIASPARCELAS").AsInteger(),
                          CondPagto.FieldByName("NROPARCELAS").AsInteger(),
                          CondPagto.FieldByName("DIASPRIMPARC").AsInteger(), DadosAux);
}

// Only pDiasPrimParc affects the date worked out here; the other two values are just stored for
// the caller.
void CalcularCondicaoPagto(TCondicaoPagto& Condicao, const DataSet& Venda, std::int32_t pDiasParcelas,
                           std::int32_t pNroParcelas, std::int32_t pDiasPrimParc, quenzo::TDadosAux& DadosAux) {
    Condicao.DiasParcelas = pDiasParcelas;
    Condicao.NroParcelas = pNroParcelas;
    Condicao.DiasPrimParc = pDiasPrimParc;
    // The tests run from left to right: the field must exist before it is asked for null, and a
    // stored date no later than kDataVazia counts as unset. In each of those cases DATA is the
    // base. The comparison uses the full timestamp, but only the date part goes on.
    const auto* baseFat = Venda.FindField("DT_BASE_FAT");
    const platform::Date base = baseFat && !baseFat->IsNull() && baseFat->AsDateTime() > kDataVazia
                                    ? baseFat->AsDate()
                                    : Venda.FieldByName("DATA").AsDate();
    Condicao.DataPrimVencto = platform::Timestamp{PassoDias(DadosAux, base, Condicao.DiasPrimParc)};
}

// ---- operations this calculator does not have
TConfigOper& TCalculoFaturamento::getConfigOperacao(const TConfigProps&, TConfigOper&) { NaoImplementado(); }
// There is no return statement here, so NaoImplementado must never come back to its caller.
TEnquadramento TCalculoFaturamento::getEnquadramento() { NaoImplementado(); }
void TCalculoFaturamento::CarregarDados() { NaoImplementado(); }
void TCalculoFaturamento::PreencherConfig(TConfigOper&, std::int32_t, std::int32_t, std::int32_t) { NaoImplementado(); }

// The rule-driven form runs the classic engine: the rule and the XML values play no part.
void TCalculoFaturamento::CalculaItem(TImpostoItens& Item, TConfigOper&, double pPercDesconto, Query* pQryAux2,
                                      bool pCalcICMSManual, double pPercICMS, double, bool) {
    // The double in second place selects the six-argument overload. Its last argument is
    // prVeioDoPdv, not pTemXML, so this form never sets that flag.
    CalculaItem(Item, pPercDesconto, pQryAux2, pCalcICMSManual, pPercICMS, false);
}

// Accepts the call and does nothing, unlike the operations above that end in NaoImplementado.
void TCalculoFaturamento::ContasACobrar(std::int32_t) {}

// ---- ST reduction, deferral, reload limit, invoice purpose, collection balance
void TCalculoFaturamento::PercReducao_ST(std::int32_t pCodCliente, std::int32_t pCodEmpresa,
                                         std::string_view pCodNatoper) {
    PercReducaoSTItem(qwDadosAux, qwDSVendas_Prods, pCodCliente, pCodEmpresa, pCodNatoper);
}
double TCalculoFaturamento::PercDiferimento(std::int32_t pCodEmpresa, std::int32_t pCodCliente,
                                            std::string_view pCodProduto, std::string_view pCodNatoper) {
    return PercDiferimentoItem(qwDadosAux, qwQryAux, pCodEmpresa, pCodCliente, pCodProduto, pCodNatoper);
}
void TCalculoFaturamento::NroMaxRecargas(std::int32_t pNroManifesto, std::int32_t pNroVenda, std::int32_t pCodEmpresa) {
    LimiteRecargasManifesto(qwDadosAux, pNroManifesto, pNroVenda, pCodEmpresa);
}
// The operation type plays no part here: an empty nature reads as one that is not found.
std::int16_t TCalculoFaturamento::Fin_NFE(std::string_view pCodNatOper, std::int16_t pCodTipoOperacao,
                                          std::int32_t pNroVendaEstorno) {
    return FinalidadeNFe(qwDadosAux, pCodNatOper, pCodTipoOperacao, pNroVendaEstorno, false);
}
double TCalculoFaturamento::VlrCobrancaAnterior(std::int16_t pCodVendedor) {
    return SaldoCobrancaVendedor(qwQryAux, pCodVendedor);
}

// ---- document totals and the sale's recalculation
void TCalculoFaturamento::CalculaTotais(TTotais& Totais, DataSet*, double pPercDesconto, double pValDesconto,
                                        bool pValDesc, bool pValFrete, bool pSomaFreteTotal, bool pRecalDespAcess,
                                        double pValAcresc, TConfigOper*) {
    // The trailing slots start empty and the callbacks are assigned below, before CalcularTotais
    // runs. They capture this object, and c is local to the call. The nature-of-operation data set
    // and the rule passed by the caller are ignored.
    TCalculadoraTotais c{
        qwDSVendas, qwDSVendas_Prods, qwDSVendas_Servs, qwDadosAux, qwQryAux, qwfQryAux, false, {}, {}, {}, {}};
    c.CalcNFSTrib = [this] { return qwCalcNFSTrib; };
    c.RecalcularItem = [this](TImpostoItens& pItem, double pPerc, std::int32_t) {
        // The calculation has to come first, because RecalcularItem receives a copy of the item
        // and passes on whatever figures it holds by then.
        CalculaItem(pItem, pPerc, &qwQryAux, false, 0, false);
        double adicional = 0;
        RecalcularItem(pItem, adicional);
        return adicional;
    };
    c.ComissoesMultiplasItem = [this] { CalcularComissoesMultiplas(); };
    CalcularTotais(c, Totais, pPercDesconto, pValDesconto, pValDesc, pValFrete, pSomaFreteTotal, pRecalDespAcess,
                   pValAcresc);
}

void TCalculoFaturamento::RecalcularItem(TImpostoItens wItem, double& OValorAdicionalICMSInciso) {
    // The result replaces the caller's value and is not added to it, so a caller that needs a sum
    // must accumulate it. Changes to wItem stay in the local copy.
    OValorAdicionalICMSInciso = GravarImpostosItem(qwDSVendas_Prods, qwDSVendas, qwQryAux, qwDadosAux, wItem, false);
}

// The commission flag is ignored. The calculator passes itself along so that the routine can call
// back into it.
void TCalculoFaturamento::RecalcularTotais(bool pValDesc, bool pRecalDespAcess, bool, DataSet* pTbCReceber) {
    RecalcularTotaisVenda(*this, qwDadosAux, qwQryAux, qwDSVendas, qwDSVendas_Prods, pValDesc, pRecalDespAcess,
                          pTbCReceber, true);
}

// ---- observation texts
TObs TCalculoFaturamento::OBSNota(std::int32_t pNroVenda, std::string_view pCodNatOper, std::int32_t pCodCliente,
                                  bool pJuntarMensagens, double VALTOTAL, double RETPIS, double RETCOFINS,
                                  double RETCSLL, double IRRF, double BCIRRF) {
    TCalculadoraObs c{qwDSVendas, qwDSVendas_Prods, qwDadosAux, qwQryAux, false, qwCalcNFSTrib, {}};
    // Works out a fresh item at the given rate with the manual flag on, then returns the ICMS base
    // first and the ICMS value second. The item is discarded and does not go through
    // RecalcularItem. The discount is read from the sale when the callback runs.
    c.ImpostoManual = [this](double pPercICMS) {
        TImpostoItens item;
        CalculaItem(item, qwDSVendas.FieldByName("PERCDESCONTO").AsFloat(), &qwQryAux, true, pPercICMS, false);
        return std::pair{static_cast<double>(item.BASEICMS), static_cast<double>(item.VALICMS)};
    };
    return ObservacoesNota(c, pNroVenda, pCodNatOper, pCodCliente, pJuntarMensagens, VALTOTAL, RETPIS, RETCOFINS,
                           RETCSLL, IRRF, BCIRRF);
}

void TCalculoFaturamento::LancarOBSNFE() { LancarObservacoesNFe(qwDSVendas, qwfQryAux); }

// ---- instalments
void TCalculoFaturamento::LancaContas(DataSet& pDSCRec, bool pPreVenda, bool) {
    LancarParcelasVenda(*this, qwDadosAux, qwQryAux, qwfQryAux, qwDSVendas, pDSCRec, pPreVenda,
                        TVarianteParcelas{.Classico = true});
}
void TCalculoFaturamento::RecalcularParcs(DataSet& TbCReceber, bool pAlteraVlr, bool pAlteraVencto,
                                          bool pAlteraPortador) {
    RecalcularParcelasVenda(qwDadosAux, qwQryAux, qwDSVendas, TbCReceber, pAlteraVlr, pAlteraVencto, pAlteraPortador);
}

// ---- commissions
// Deducts the bank expense only for a collecting carrier.
void TCalculoFaturamento::BASECOMISS(DataSet& pDSCRec, bool pDescontaDespesaBanco) {
    BaseComissParcela(qwDadosAux, qwQryAux, qwDSVendas, pDSCRec, pDescontaDespesaBanco, true);
}

// Does nothing without the module. For seller 12 with supervisor 5 and manager 2, where
// CalculaComissao accepts only 2, the commissions run for 2 and then for 12.
void TCalculoFaturamento::CalcularComissoesMultiplas() {
    if (!qwDadosAux.ModuloDisponivel("Comissões Múltiplas")) return;
    const std::int32_t vendedor = qwDSVendas.FieldByName("CODVENDEDOR").AsInteger();
    const std::int32_t supervisor = quenzo::CodSupervisor(vendedor, qwDadosAux);
    if (CalculaComissao(qwQryAux, supervisor)) ComissoesMultiplas(supervisor);
    // The manager is looked up from the supervisor's code even when the supervisor was turned down
    // above.
    const std::int32_t gerente = quenzo::CodGerente(supervisor, qwQryAux);
    if (CalculaComissao(qwQryAux, gerente)) ComissoesMultiplas(gerente);
    if (vendedor > 0) ComissoesMultiplas(vendedor);
    // Sales without a CODASSISTENTE field are accepted, and a code below 1 means no assistant.
    // Like the seller, the assistant is not put through CalculaComissao.
    const auto* assistente = qwDSVendas.FindField("CODASSISTENTE");
    if (assistente && assistente->AsInteger() >= 1) ComissoesMultiplas(assistente->AsInteger());
}

void TCalculoFaturamento::ComissoesMultiplas(std::int32_t Codigo) {
    // The pattern is looked up again for each person, using the sale's current row, so qwDSVendas
    // must stay on the same sale throughout.
    const std::string padrao = PadraoPedidoVenda(qwDadosAux, qwQryAux, qwDSVendas.FieldByName("NROVENDA").AsInteger());
    GravarComissaoVenda(qwDadosAux, qwQryAux, qwfQryAux, qwDSVendas, qwDSVendas_Prods, Codigo, padrao, true);
}

}  // namespace billing
