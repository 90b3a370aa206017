#pragma once
// TCalculoFaturamento: the calculator of the classic rules (nature of
// operation, the product's fiscal classification, the ICMS-ST tables).
#include <cstdint>

#include "billing/UICalculos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Db.h"

namespace billing {

// Payment terms of a new sale.
struct TCondicaoPagto {
    std::int32_t DiasParcelas = 0;  // days between instalments
    std::int32_t NroParcelas = 0;
    std::int32_t DiasPrimParc = 0;  // days to the first instalment
    platform::Timestamp DataPrimVencto = kDataVazia;
};

// Fills Condicao from the payment condition's row (DIASPARCELAS, NROPARCELAS, DIASPRIMPARC) and the
// sale's base date (DT_BASE_FAT when the sale has it and it is set, else DATA). Reads nothing else.
void CalcularCondicaoPagto(TCondicaoPagto& Condicao, const platform::db::DataSet& Venda,
                           const platform::db::DataSet& CondPagto, quenzo::TDadosAux& DadosAux);
// The same from the three columns read already.
void CalcularCondicaoPagto(TCondicaoPagto& Condicao, const platform::db::DataSet& Venda, std::int32_t pDiasParcelas,
                           std::int32_t pNroParcelas, std::int32_t pDiasPrimParc, quenzo::TDadosAux& DadosAux);

// PIS and COFINS situations, rates and book codes of the current row of Itens (Insert or Edit state),
// when the company requires them. pTipoNota "E" takes the classification's entry code. Qry is a work
// data set; its text is replaced.
void AtribuirPISCOFINS(platform::db::Query& Qry, std::int32_t pCodEmpresa, platform::db::DataSet& Itens,
                       std::string_view pTipoNota, std::int16_t pCodClassFiscal, std::string_view pCodNatOper,
                       std::int32_t pCodCliente);
// The item's PIS/COFINS situations fit the direction of the note (pTipo "E" or "S") when the company
// requires them; otherwise fails with the message naming the item.
bool ValidarSituacaoPISCOFINS(std::int32_t pCodEmpresa, std::int32_t pNroItem, std::string_view pCSTPIS,
                              std::string_view pCSTCOFINS, std::string_view pTipo, platform::db::Query& pQry,
                              std::string_view pTipoDoc);
bool ValidarSituacaoIPI(std::int32_t pCodEmpresa, std::int32_t pNroItem, std::string_view pCSTIPI,
                        std::string_view pTipo, platform::db::Query& pQry);

class TCalculoFaturamento : public ICalculos {
public:
    // Borrows everything; makes its own work query and statement and counts
    // the installation's service-tax rows (EMPRESAS_NFSTRIB).
    TCalculoFaturamento(platform::db::Database& pFIBDatabase, platform::db::Transaction& pFIBTransaction,
                        quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pDSVendas,
                        platform::db::DataSet& pDSVendas_Prods, platform::db::DataSet* pDSVendas_Servs);

    TConfigOper& getConfigOperacao(const TConfigProps& pConfigProps, TConfigOper& pConfigOper) override;
    TEnquadramento getEnquadramento() override;
    void CalculaTotais(TTotais& Totais, platform::db::DataSet* pQryNatOper, double pPercDesconto, double pValDesconto,
                       bool pValDesc, bool pValFrete, bool pSomaFreteTotal, bool pRecalDespAcess, double pValAcresc,
                       TConfigOper* pConfigOper) override;
    void CalculaItem(TImpostoItens& Item, double pPercDesconto, platform::db::Query* pQryAux2, bool pCalcICMSManual,
                     double pPercICMS, bool prVeioDoPdv) override;
    void CalculaItem(TImpostoItens& Item, TConfigOper& pConfigOper, double pPercDesconto, platform::db::Query* pQryAux2,
                     bool pCalcICMSManual, double pPercICMS, double pVALICMSXML, bool pTemXML) override;
    TObs OBSNota(std::int32_t pNroVenda, std::string_view pCodNatOper, std::int32_t pCodCliente, bool pJuntarMensagens,
                 double VALTOTAL, double RETPIS, double RETCOFINS, double RETCSLL, double IRRF, double BCIRRF) override;
    void RecalcularItem(TImpostoItens wItem, double& OValorAdicionalICMSInciso) override;
    void LancaContas(platform::db::DataSet& pDSCRec, bool pPreVenda, bool pFaturalmentoAlt) override;
    void PercReducao_ST(std::int32_t pCodCliente, std::int32_t pCodEmpresa, std::string_view pCodNatoper) override;
    double PercDiferimento(std::int32_t pCodEmpresa, std::int32_t pCodCliente, std::string_view pCodProduto,
                           std::string_view pCodNatoper) override;
    void RecalcularParcs(platform::db::DataSet& TbCReceber, bool pAlteraVlr, bool pAlteraVencto,
                         bool pAlteraPortador) override;
    void ContasACobrar(std::int32_t pCodVendedor) override;
    double VlrCobrancaAnterior(std::int16_t pCodVendedor) override;
    void BASECOMISS(platform::db::DataSet& pDSCRec, bool pDescontaDespesaBanco) override;
    void LancarOBSNFE() override;
    void RecalcularTotais(bool pValDesc, bool pRecalDespAcess, bool pCalcComiss,
                          platform::db::DataSet* pTbCReceber) override;
    void NroMaxRecargas(std::int32_t pNroManifesto, std::int32_t pNroVenda, std::int32_t pCodEmpresa) override;
    std::int16_t Fin_NFE(std::string_view pCodNatOper, std::int16_t pCodTipoOperacao,
                         std::int32_t pNroVendaEstorno) override;
    void CarregarDados() override;
    void PreencherConfig(TConfigOper& AConfigOper, std::int32_t ACodTipoOperacao, std::int32_t AExigibilidade,
                         std::int32_t ACidadePrestacao) override;
    void CalcularComissoesMultiplas() override;

    // Not part of the interface.
    void ComissoesMultiplas(std::int32_t Codigo);

    // The installation has service-tax rows.
    bool CalcNFSTrib() const { return qwCalcNFSTrib; }

private:
    platform::db::Query qwQryAux;
    quenzo::TDadosAux& qwDadosAux;
    platform::db::Query qwfQryAux;
    platform::db::DataSet& qwDSVendas;
    platform::db::DataSet* qwDSVendas_Servs;
    platform::db::DataSet& qwDSVendas_Prods;
    bool qwCalcNFSTrib = false;
};

}  // namespace billing
