#include "billing/UCalculoFiscal.h"

#include "billing/UCalculoComiss.h"

#include "service/UDadosAux.h"

namespace billing {

using platform::db::DataSet;
using platform::db::Query;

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

void TCalculoFiscal::ContasACobrar(std::int32_t) {}

// ---- commissions
// Always deducts the bank expense. The commission reads use a query of their own: qwQryAux stays
// on the fiscal rule's row.
void TCalculoFiscal::BASECOMISS(DataSet& pDSCRec, bool pDescontaDespesaBanco) {
    Query q(qwDadosAux.DataBase, qwDadosAux.Transaction);
    BaseComissParcela(qwDadosAux, q, qwDSVendas, pDSCRec, pDescontaDespesaBanco, false);
}

// Supervisor and manager are the sale's own.
void TCalculoFiscal::CalcularComissoesMultiplas() {
    if (!qwDadosAux.ModuloDisponivel("Comissões Múltiplas")) return;
    Query q(qwDadosAux.DataBase, qwDadosAux.Transaction);
    for (const char* campo : {"CODSUPERVISOR", "CODGERENTE"}) {
        const auto* f = qwDSVendas.FindField(campo);
        const std::int32_t pessoa = f ? f->AsInteger() : 0;
        if (CalculaComissao(q, pessoa)) ComissoesMultiplas(pessoa);
    }
    ComissoesMultiplas(qwDSVendas.FieldByName("CODVENDEDOR").AsInteger());
    const auto* assistente = qwDSVendas.FindField("CODASSISTENTE");
    if (assistente && assistente->AsInteger() > 0) ComissoesMultiplas(assistente->AsInteger());
}

void TCalculoFiscal::ComissoesMultiplas(std::int32_t Codigo) {
    Query q(qwDadosAux.DataBase, qwDadosAux.Transaction);
    const std::string padrao = PadraoPedidoVenda(qwDadosAux, q, qwDSVendas.FieldByName("NROVENDA").AsInteger());
    GravarComissaoVenda(qwDadosAux, q, qwfQryAux, qwDSVendas, qwDSVendas_Prods, Codigo, padrao, false);
}

// ---- operations not built yet
void TCalculoFiscal::CalculaTotais(TTotais&, DataSet*, double, double, bool, bool, bool, bool, double, TConfigOper*) {
    NaoConstruido("TCalculoFiscal.CalculaTotais");
}
void TCalculoFiscal::CalculaItem(TImpostoItens&, TConfigOper&, double, Query*, bool, double, double, bool) {
    NaoConstruido("TCalculoFiscal.CalculaItem");
}
TObs TCalculoFiscal::OBSNota(std::int32_t, std::string_view, std::int32_t, bool, double, double, double, double,
                             double, double) {
    NaoConstruido("TCalculoFiscal.OBSNota");
}
void TCalculoFiscal::RecalcularItem(TImpostoItens, double&) { NaoConstruido("TCalculoFiscal.RecalcularItem"); }
void TCalculoFiscal::LancaContas(DataSet&, bool, bool) { NaoConstruido("TCalculoFiscal.LancaContas"); }
void TCalculoFiscal::PercReducao_ST(std::int32_t, std::int32_t, std::string_view) {
    NaoConstruido("TCalculoFiscal.PercReducao_ST");
}
double TCalculoFiscal::PercDiferimento(std::int32_t, std::int32_t, std::string_view, std::string_view) {
    NaoConstruido("TCalculoFiscal.PercDiferimento");
}
void TCalculoFiscal::RecalcularParcs(DataSet&, bool, bool, bool) { NaoConstruido("TCalculoFiscal.RecalcularParcs"); }
double TCalculoFiscal::VlrCobrancaAnterior(std::int16_t) { NaoConstruido("TCalculoFiscal.VlrCobrancaAnterior"); }
void TCalculoFiscal::LancarOBSNFE() { NaoConstruido("TCalculoFiscal.LancarOBSNFE"); }
void TCalculoFiscal::RecalcularTotais(bool, bool, bool, DataSet*) { NaoConstruido("TCalculoFiscal.RecalcularTotais"); }
void TCalculoFiscal::NroMaxRecargas(std::int32_t, std::int32_t, std::int32_t) {
    NaoConstruido("TCalculoFiscal.NroMaxRecargas");
}
std::int16_t TCalculoFiscal::Fin_NFE(std::string_view, std::int16_t, std::int32_t) {
    NaoConstruido("TCalculoFiscal.Fin_NFE");
}

}  // namespace billing
