#pragma once
// TCalculoFiscal: the calculator whose every tax parameter of an item comes
// from one rule of the fiscal operation configuration (CONFIG_OPERACOES).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billing/UCalculoTotais.h"
#include "billing/UICalculos.h"
#include "foundation/UFuncoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Db.h"

namespace billing {

// Which side of the business a TCalculoFiscal serves: with seVendas the
// counterpart is a client (header CODCLIENTE), otherwise a supplier (CODFORNEC).
enum class TSender : std::uint8_t { seCompras, seVendas, seImpXmlCompra };

class TCalculoFiscal : public ICalculos {
public:
    // Borrows everything; makes its own work query and statement and runs no query.
    TCalculoFiscal(platform::db::Database& pFIBDatabase, platform::db::Transaction& pFIBTransaction,
                   quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pDSVendas,
                   platform::db::DataSet& pDSVendas_Prods, platform::db::DataSet* pDSVendas_Servs, TSender pSender);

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

    // For one billing call, whose rules and counterpart, company, product, state and nature rows do not
    // change while it runs: from now on each distinct lookup of these is read once (an item's rule is
    // looked up again for the totals) and kept until this calculator goes with the call.
    void LembrarLeituras() { qwLembradas.emplace(); }
    // The items data set holds every stored item of the sale, each posted through it (a billing call's
    // own sale): the observations may answer some reads of the items from it.
    void ItensGravadosNoDataSet() { qwItensGravados = true; }
    // The nature's type.
    std::string TipoNatureza(std::string_view pCodNatOper);

    // The last rule found is a services rule.
    bool CalcNFSTrib() const { return qwCalcNFSTrib; }
    TSender Sender() const { return qwSender; }

    // Filled by CarregarDados; kept until the next one.
    TDadosCliente qwDadosCliente;
    TDadosEmpresa qwDadosEmpresa;
    TDadosProduto qwDadosProduto;

private:
    // The criteria of the current item (the first steps of PreencherConfig).
    TConfigProps CriteriosItem(std::int32_t ACodTipoOperacao, std::int32_t AExigibilidade,
                               std::int32_t ACidadePrestacao);
    // Completes the found rule from the counterpart's state, the company and the nature.
    void CompletarRegra(TConfigOper& pConfigOper);
    std::string UFCidade(std::int32_t pCodCidade);
    // The service-tax settings of the rule of the current service document.
    TRegraServicos RegraServicos();

    // The values of the rule row its readers take after the lookup (no row: all empty).
    struct TLinhaRegra {
        TConfigOper Regra;
        bool CalculaICMS = false;
        bool CalculaICMSST = false;
        TRegraServicos Servicos;  // the service-tax columns
    };
    // The counterpart's state rates.
    struct TAliquotasEstado {
        bool Achou = false;
        double PERCICMS = 0, PERCFCP = 0, PERCICMS_INTRA = 0, PERCICMS_ST = 0;
    };
    struct TLembradas {
        std::map<std::string, TLinhaRegra> Regras;  // by statement text and bound values
        std::map<std::int32_t, TDadosCliente> Clientes;
        std::map<std::int32_t, TDadosEmpresa> Empresas;
        std::map<std::int32_t, TDadosProduto> Produtos;
        std::map<std::int32_t, TAliquotasEstado> Estados;  // by counterpart
    };
    // Runs the rule lookup on qwQryAux: the row's columns into pDestino, the rest into pLinha.
    void LerRegra(const std::string& pSql, const std::vector<platform::db::ParamValue>& pValores, TLinhaRegra& pLinha,
                  TConfigOper& pDestino);

    platform::db::Query qwQryAux;               // work data set; a kept lookup does not run it: read qwLinhaRegra
    const TLinhaRegra* qwLinhaRegra = nullptr;  // of the last lookup
    TLinhaRegra qwUltimaRegra;                  // the last one read when nothing is kept
    std::optional<TLembradas> qwLembradas;
    quenzo::TDadosAux& qwDadosAux;
    platform::db::Query qwfQryAux;  // work statement
    platform::db::DataSet& qwDSVendas;
    platform::db::DataSet& qwDSVendas_Prods;
    platform::db::DataSet* qwDSVendas_Servs;
    bool qwCalcNFSTrib = false;
    bool qwItensGravados = false;
    TSender qwSender;
};

}  // namespace billing
