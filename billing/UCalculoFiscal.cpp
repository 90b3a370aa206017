#include "billing/UCalculoFiscal.h"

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
void TCalculoFiscal::BASECOMISS(DataSet&, bool) { NaoConstruido("TCalculoFiscal.BASECOMISS"); }
void TCalculoFiscal::LancarOBSNFE() { NaoConstruido("TCalculoFiscal.LancarOBSNFE"); }
void TCalculoFiscal::RecalcularTotais(bool, bool, bool, DataSet*) { NaoConstruido("TCalculoFiscal.RecalcularTotais"); }
void TCalculoFiscal::NroMaxRecargas(std::int32_t, std::int32_t, std::int32_t) {
    NaoConstruido("TCalculoFiscal.NroMaxRecargas");
}
std::int16_t TCalculoFiscal::Fin_NFE(std::string_view, std::int16_t, std::int32_t) {
    NaoConstruido("TCalculoFiscal.Fin_NFE");
}
void TCalculoFiscal::CalcularComissoesMultiplas() { NaoConstruido("TCalculoFiscal.CalcularComissoesMultiplas"); }
void TCalculoFiscal::ComissoesMultiplas(std::int32_t) { NaoConstruido("TCalculoFiscal.ComissoesMultiplas"); }

}  // namespace billing
