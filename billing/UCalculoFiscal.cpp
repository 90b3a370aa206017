/*
 * Connects the sale-level operations of the calculator to free functions of the billing namespace,
 * which do most of the work on the borrowed data sets, the data access object and the two work
 * objects qwQryAux and qwfQryAux. CalculaTotais and OBSNota also hand that shared code callbacks
 * into this object. The callbacks that need a rule keep one order: CarregarDados loads the data,
 * PreencherConfig finds the rule, and what follows reads it. qwCalcNFSTrib and qwLinhaRegra
 * describe the last lookup, so a new lookup changes what they say.
 */
#include "billing/UCalculoFiscal.h"

#include "billing/UCalculoComiss.h"
#include "billing/UCalculoComum.h"
#include "billing/UCalculoObs.h"
#include "billing/UCalculoParcelas.h"
#include "billing/UCalculoTotais.h"

#include "foundation/UDadosAux.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

// The services data set is a pointer because a document may have none, and CarregarDados tests it
// before use. The data sets and pDadosAux are kept by reference and must outlive this object.
TCalculoFiscal::TCalculoFiscal(platform::db::Database& pFIBDatabase, platform::db::Transaction& pFIBTransaction,
                               quenzo::TDadosAux& pDadosAux, DataSet& pDSVendas, DataSet& pDSVendas_Prods,
                               DataSet* pDSVendas_Servs, TSender pSender)
    : qwQryAux(pFIBDatabase, pFIBTransaction),
      qwDadosAux(pDadosAux),
      qwfQryAux(pFIBDatabase, pFIBTransaction),
      qwDSVendas(pDSVendas),
      qwDSVendas_Prods(pDSVendas_Prods),
      qwDSVendas_Servs(pDSVendas_Servs),
      qwSender(pSender) {}

// ---- operations this calculator does not have
void TCalculoFiscal::CalculaItem(TImpostoItens&, double, Query*, bool, double, bool) { NaoImplementado(); }

// Does nothing and returns normally, unlike the CalculaItem overload above, which calls
// NaoImplementado.
void TCalculoFiscal::ContasACobrar(std::int32_t) {}

// ---- commissions
// Always deducts the bank expense. The commission reads use a query of their own.
void TCalculoFiscal::BASECOMISS(DataSet& pDSCRec, bool pDescontaDespesaBanco) {
    Query q(qwDadosAux.DataBase, qwDadosAux.Transaction);
    BaseComissParcela(qwDadosAux, q, qwDSVendas, pDSCRec, pDescontaDespesaBanco, false);
}

// Supervisor and manager are the sale's own.
void TCalculoFiscal::CalcularComissoesMultiplas() {
    // Without the module no commission is recorded here at all, the seller's included.
    if (!qwDadosAux.ModuloDisponivel("Comissões Múltiplas")) return;
    Query q(qwDadosAux.DataBase, qwDadosAux.Transaction);
    // A header without the column gives person 0, and CalculaComissao still decides whether that
    // person gets a commission.
    for (const char* campo : {"CODSUPERVISOR", "CODGERENTE"}) {
        const auto* f = qwDSVendas.FindField(campo);
        const std::int32_t pessoa = f ? f->AsInteger() : 0;
        if (CalculaComissao(q, pessoa)) ComissoesMultiplas(pessoa);
    }
    // The seller skips the CalculaComissao test, and the column must exist in the header.
    ComissoesMultiplas(qwDSVendas.FieldByName("CODVENDEDOR").AsInteger());
    // The assistant's column is optional, and a code of zero or less records nothing.
    const auto* assistente = qwDSVendas.FindField("CODASSISTENTE");
    if (assistente && assistente->AsInteger() > 0) ComissoesMultiplas(assistente->AsInteger());
}

// Makes its own query on each call, so the caller's query and qwQryAux keep their rows. The
// order's standard is read again for each person.
void TCalculoFiscal::ComissoesMultiplas(std::int32_t Codigo) {
    Query q(qwDadosAux.DataBase, qwDadosAux.Transaction);
    const std::string padrao = PadraoPedidoVenda(qwDadosAux, q, qwDSVendas.FieldByName("NROVENDA").AsInteger());
    GravarComissaoVenda(qwDadosAux, q, qwfQryAux, qwDSVendas, qwDSVendas_Prods, Codigo, padrao, false);
}

// ---- document totals
void TCalculoFiscal::CalculaTotais(TTotais& Totais, DataSet*, double pPercDesconto, double pValDesconto, bool pValDesc,
                                   bool pValFrete, bool pSomaFreteTotal, bool pRecalDespAcess, double pValAcresc,
                                   TConfigOper*) {
    // The members are filled by position, so this list must follow their order in
    // TCalculadoraTotais. The four empty callbacks at the end are set below, before CalcularTotais
    // runs.
    TCalculadoraTotais c{
        qwDSVendas, qwDSVendas_Prods, qwDSVendas_Servs, qwDadosAux, qwQryAux, qwfQryAux, true, {}, {}, {}, {}};
    // Read through a callback and not copied, because lookups made while the totals run can change
    // the flag.
    c.CalcNFSTrib = [this] { return qwCalcNFSTrib; };
    // Calculates one item again under a new rule: the current records supply the data, the rule is
    // looked up by operation type alone (0, 0 leave the other two criteria out), and the amount
    // RecalcularItem reports is returned.
    c.RecalcularItem = [this](TImpostoItens& pItem, double pPerc, std::int32_t pCodTipoOperacao) {
        TConfigOper regra;
        CarregarDados();
        PreencherConfig(regra, pCodTipoOperacao, 0, 0);
        CalculaItem(pItem, regra, pPerc, &qwQryAux, false, 0, 0, true);
        double adicional = 0;
        RecalcularItem(pItem, adicional);
        return adicional;
    };
    c.ComissoesMultiplasItem = [this] { CalcularComissoesMultiplas(); };
    c.RegraServicos = [this] { return RegraServicos(); };
    CalcularTotais(c, Totais, pPercDesconto, pValDesconto, pValDesc, pValFrete, pSomaFreteTotal, pRecalDespAcess,
                   pValAcresc);
}

// The rule of a service document: the header's operation type, nature and city of the service.
TRegraServicos TCalculoFiscal::RegraServicos() {
    TConfigOper regra;
    CarregarDados();
    // A header without the column gives 0, which for the last two arguments of PreencherConfig
    // means the criterion is not given.
    const auto cabecalho = [&](const char* campo) {
        const platform::db::DataField* f = qwDSVendas.FindField(campo);
        return f ? f->AsInteger() : 0;
    };
    PreencherConfig(regra, cabecalho("CODTIPOOPERACAO"), cabecalho("NATOPERACAO_SERV"),
                    cabecalho("CODCIDADE_SERV_PREST"));
    // Must follow PreencherConfig, which points qwLinhaRegra at the row just found. LerRegra does
    // not fill the two ISS settings there, so they come from the rule itself below.
    TRegraServicos r = qwLinhaRegra->Servicos;
    r.Encontrada = regra.CODCONFIG >= 1;
    r.RETERISS = regra.SERVICOS_RETERISS;
    r.PERCISS = regra.SERVICOS_PERCISS;
    return r;
}

// The item arrives by value, so the caller's copy is not changed; the only result is the amount in
// the reference parameter.
void TCalculoFiscal::RecalcularItem(TImpostoItens wItem, double& OValorAdicionalICMSInciso) {
    OValorAdicionalICMSInciso = GravarImpostosItem(qwDSVendas_Prods, qwDSVendas, qwQryAux, qwDadosAux, wItem, true);
}

// ---- observation texts
TObs TCalculoFiscal::OBSNota(std::int32_t pNroVenda, std::string_view pCodNatOper, std::int32_t pCodCliente,
                             bool pJuntarMensagens, double VALTOTAL, double RETPIS, double RETCOFINS, double RETCSLL,
                             double IRRF, double BCIRRF) {
    // Here the services flag is copied, so it tells of the last lookup made before this call.
    TCalculadoraObs c{qwDSVendas, qwDSVendas_Prods, qwDadosAux, qwQryAux, true, qwCalcNFSTrib, {}};
    c.ItensGravados = qwItensGravados;
    // Calculates ICMS on a blank item with the manual flag on and returns base and value, in that
    // order.
    c.ImpostoManual = [this](double pPercICMS) {
        TConfigOper semRegra;  // no rule: the typed rate alone
        TImpostoItens item;
        CalculaItem(item, semRegra, qwDSVendas.FieldByName("PERCDESCONTO").AsFloat(), &qwQryAux, true, pPercICMS, 0,
                    true);
        return std::pair{static_cast<double>(item.BASEICMS), static_cast<double>(item.VALICMS)};
    };
    return ObservacoesNota(c, pNroVenda, pCodNatOper, pCodCliente, pJuntarMensagens, VALTOTAL, RETPIS, RETCOFINS,
                           RETCSLL, IRRF, BCIRRF);
}

void TCalculoFiscal::LancarOBSNFE() { LancarObservacoesNFe(qwDSVendas, qwfQryAux); }

// ---- operations both calculators share
void TCalculoFiscal::LancaContas(DataSet& pDSCRec, bool pPreVenda, bool) {
    // Passes this object too, so that the shared code can call back through the interface.
    LancarParcelasVenda(*this, qwDadosAux, qwQryAux, qwfQryAux, qwDSVendas, pDSCRec, pPreVenda,
                        TVarianteParcelas{.Classico = false});
}
void TCalculoFiscal::PercReducao_ST(std::int32_t pCodCliente, std::int32_t pCodEmpresa, std::string_view pCodNatoper) {
    PercReducaoSTItem(qwDadosAux, qwDSVendas_Prods, pCodCliente, pCodEmpresa, pCodNatoper);
}
double TCalculoFiscal::PercDiferimento(std::int32_t pCodEmpresa, std::int32_t pCodCliente, std::string_view pCodProduto,
                                       std::string_view pCodNatoper) {
    return PercDiferimentoItem(qwDadosAux, qwQryAux, pCodEmpresa, pCodCliente, pCodProduto, pCodNatoper);
}
void TCalculoFiscal::RecalcularParcs(DataSet& TbCReceber, bool pAlteraVlr, bool pAlteraVencto, bool pAlteraPortador) {
    RecalcularParcelasVenda(qwDadosAux, qwQryAux, qwDSVendas, TbCReceber, pAlteraVlr, pAlteraVencto, pAlteraPortador);
}
double TCalculoFiscal::VlrCobrancaAnterior(std::int16_t pCodVendedor) {
    return SaldoCobrancaVendedor(qwQryAux, pCodVendedor);
}
void TCalculoFiscal::RecalcularTotais(bool pValDesc, bool pRecalDespAcess, bool, DataSet* pTbCReceber) {
    // The third parameter is unnamed and has no effect in this calculator.
    RecalcularTotaisVenda(*this, qwDadosAux, qwQryAux, qwDSVendas, qwDSVendas_Prods, pValDesc, pRecalDespAcess,
                          pTbCReceber, false);
}
void TCalculoFiscal::NroMaxRecargas(std::int32_t pNroManifesto, std::int32_t pNroVenda, std::int32_t pCodEmpresa) {
    LimiteRecargasManifesto(qwDadosAux, pNroManifesto, pNroVenda, pCodEmpresa);
}
// Only this calculator reads the operation type, and only for an empty nature.
std::int16_t TCalculoFiscal::Fin_NFE(std::string_view pCodNatOper, std::int16_t pCodTipoOperacao,
                                     std::int32_t pNroVendaEstorno) {
    return FinalidadeNFe(qwDadosAux, pCodNatOper, pCodTipoOperacao, pNroVendaEstorno, true);
}

}  // namespace billing
