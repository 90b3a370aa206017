#pragma once
// The calculator interface of billing (ICalculos), the records that travel
// through it and the fiscal rule object TConfigOper. The two calculators
// (TCalculoFiscal, TCalculoFaturamento) implement the interface; the
// billing routine is their only creator and holds one per billing call.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "foundation/UDadosAuxImpostos.h"

namespace quenzo {
class TDadosAux;
}

namespace billing {

// A date never set: 1899-12-30 00:00, day 0 of the Pascal calendar.
inline constexpr platform::Timestamp kDataVazia{
    std::chrono::local_days{std::chrono::year{1899} / std::chrono::December / 30}};

// The company's tax regime; the ordinal is EMPRESAS.ENQUADRAMENTO.
enum class TEnquadramento : std::uint8_t {
    teNenhum,                   // 0
    teSimples,                  // 1 Simples Nacional
    teReal,                     // 2 Lucro Real
    tePresumido,                // 3 Lucro Presumido
    teSimplesExcessoSublimite,  // 4 Simples Nacional above the sub-limit
};
// The regime of an EMPRESAS.ENQUADRAMENTO value; outside 0..4 it is teNenhum.
TEnquadramento EnquadramentoDe(std::int32_t pOrdinal);

// The taxes of one item (CalculaItem writes it, RecalcularItem and the
// document totals read it).
struct TImpostoItens {
    long double BASEICMS = 0;
    long double ISENTASICMS = 0;
    long double OUTRASICMS = 0;
    long double VALICMS = 0;
    long double BASEIPI = 0;
    long double ISENTASIPI = 0;
    long double OUTRASIPI = 0;
    long double VALIPI = 0;
    long double BASEICMSSUBST = 0;
    long double VALICMSSUBST = 0;
    long double RENTABILIDADE = 0;
    long double VALICMSINCISO = 0;
    long double QBCMONORET = 0;
    long double ADREMICMSRET = 0;
    long double VICMSMONORET = 0;
    long double PRECOCUSTO = 0;
    long double VALTOTAL = 0;
    long double BASEPIS = 0;
    long double QTDEPIS = 0;
    long double VALPIS = 0;
    long double BASECOFINS = 0;
    long double QTDECOFINS = 0;
    long double VALCOFINS = 0;
    long double VALDESCONTO = 0;
    long double VALDESCONTO_TOT = 0;
    long double VALICMSOPER = 0;
    long double VALICMSDIFER = 0;
    long double BASEICMS_UFDEST = 0;
    long double PERCFCP_UFDEST = 0;
    long double PERCICMS_UFDEST = 0;
    long double PERCICMS_INTER = 0;
    long double PERCICMS_INTERPART = 0;
    long double VALFCP_UFDEST = 0;
    long double VALICMS_UFDEST = 0;
    long double VALICMS_UFREMET = 0;
    long double PERCCREDSN = 0;
    long double VALICMSCREDSN = 0;
    long double VALICMSST_CALC = 0;
    long double BASESTRET = 0;
    long double VALICMSSTRET = 0;
    long double PERCST_RET = 0;
    long double VALICMS_DESON = 0;
    long double BASEFCPUFDEST = 0;
    long double BASEFCP = 0;
    long double PERCFCP = 0;
    long double VALFCP = 0;
    long double BASEFCPST = 0;
    long double PERCFCPST = 0;
    long double VALFCPST = 0;
    long double BASEFCPSTRET = 0;
    long double PERCFCPSTRET = 0;
    long double VALFCPSTRET = 0;
    long double PERCREDEFET = 0;
    long double PERCICMSEFET = 0;
    long double BASEICMSEFET = 0;
    long double VALICMSEFET = 0;
    long double VALICMSSUBSTITUTO = 0;
    long double MVA = 0;
    long double PERCIPI = 0;
    bool DIFERIMENTO_BASEICMS = false;  // the deferral was applied to the ICMS base
};

// The document totals (CalculaTotais fills it; the billing routine writes it to the sale).
struct TTotais {
    long double VALPRODS = 0;
    long double VALSERVICO = 0;
    long double PERCDESCONTO = 0;
    long double VALDESCONTO = 0;
    long double BASEICMS = 0;
    long double VALICMS = 0;
    long double BASEIPI = 0;
    long double VALIPI = 0;
    long double VALIPI_DEVOL = 0;
    long double VOLQUANTIDADE = 0;
    long double PESOBRUTO = 0;
    long double PESOLIQUIDO = 0;
    long double BASEIRR = 0;
    long double PERCIRR = 0;
    long double VALTOTAL = 0;
    long double BASEICMSSUBST = 0;
    long double VALICMSSUBST = 0;
    long double TOT_RENT = 0;
    long double TOTCOMISS = 0;
    long double TOTCOMISS_ATEND = 0;
    long double BASEPARCELA = 0;
    long double VALIRR = 0;
    long double VALISS = 0;
    long double PERCISS = 0;
    long double BASEISS_ST = 0;
    long double PERCISS_ST = 0;
    long double VALISS_ST = 0;
    long double VALPIS = 0;
    long double VALCOFINS = 0;
    long double BASECOMISS = 0;
    long double BASE_II = 0;
    long double VALIMP_IMPORT = 0;
    long double VALORFRETE = 0;
    long double VALFCP_UFDEST = 0;
    long double VALICMS_UFDEST = 0;
    long double VALICMS_UFREMET = 0;
    long double VALCSLL = 0;
    long double BASEINSS = 0;
    long double PERCINSS = 0;
    long double VALINSS = 0;
    long double VALICMSST_CALC = 0;
    long double VALICMS_DESON = 0;
    long double VALFCP = 0;
    long double VALFCPST = 0;
    long double VALFCPSTRET = 0;
    long double VALACRESC = 0;
    long double BASEPIS = 0;
    long double BASECOFINS = 0;
    long double VALICMSINCISO = 0;
    long double RETPIS = 0;
    long double RETCOFINS = 0;
    long double RETCSLL = 0;
    long double BCIRRF = 0;
    long double IRRF = 0;
    long double BCRETPREV = 0;
    long double RETPREV = 0;
    long double QBCMONORET = 0;
    long double VICMSMONORET = 0;
    std::int16_t ISSRETIDO = 0;  // 1: ISS withheld by the client, 2: not withheld
};

// The observation texts of an invoice.
struct TObs {
    std::string OBSCorpo;   // printed in the body
    std::string DadosAdic;  // additional data of interest to the taxpayer
    std::string ObsFisco;   // additional data of interest to the tax authority
};

// The ICMS-ST base and value of the data-access object's CalcularSubstituicao.
using TSubstCalculo = quenzo::TSubstCalculo;

// The criteria of a fiscal-rule lookup (PreencherConfig fills it,
// getConfigOperacao consumes it). CodInciso is never set by the lookup.
struct TConfigProps {
    std::string CodProduto;
    std::string Cnae;
    std::string Cest;
    std::string TipoProduto;
    std::string OrgaoPublico;
    std::string ForaMunicipio;
    std::string PossuiSuframa;
    std::string PresencaComprador;
    std::string ConsumFinal;
    std::string Contribuinte;
    std::string Circulacao;
    std::string CirculacaoRem;
    std::string UfDest;
    std::string UfDestRem;
    std::string Item_Vinculado;
    std::string TipoServico;
    std::string Servico_Codigo;
    std::string Servico_Codigo_Lista;
    std::int32_t CodClassfiscal = 0;
    std::int32_t CodRede = 0;
    std::int32_t Codpais = 0;
    std::int32_t CodtipoOperacao = 0;
    std::int32_t CodInciso = 0;
    std::int32_t OpcaoTributaria = 0;
    std::int32_t Origem = 0;
    std::int32_t CodEmpresa = 0;
    std::int32_t CodPaisRem = 0;
    std::int32_t CodRedeRem = 0;
    std::int32_t OpcaoTributariaRem = 0;
    std::int32_t CodFornecedor = 0;
    std::int16_t Fin_NFE = 0;
    std::int16_t Exigibilidade = 0;
    std::int16_t CodCidadePrestacao = 0;
};

// The counterpart's fiscal data (client, or supplier on the purchase sides).
struct TDadosCliente {
    std::int32_t CODCLIENTE = 0;  // client code, or the supplier code
    std::int32_t CODREDE = 0;
    std::int32_t OPCAOTRIBUTARIA = 0;
    std::int32_t CODPAIS = 0;
    std::int32_t CODCIDADE = 0;
    std::string CNAE;
    std::string UF;
    std::string ORGAOPUBLICO;    // "S" public body / "N"
    std::string POSSUI_SUFRAMA;  // "T" / "F"
    std::string CONTRIBUINTE;    // "C", "I", "N" or "T"
    std::string CONSUMIDOR_FINAL;
    std::string DESTACARSTRETIDO;
    double UF_PERCICMS = 0;  // internal ICMS rate of its state
    std::string PRESENCACOMPRADOR;
};

// The issuing company's data.
struct TDadosEmpresa {
    std::string UF;
    std::int32_t CODEMPRESA = 0;
    std::int32_t OPCAO_TRIBUTARIA = 0;  // holds the ENQUADRAMENTO ordinal
    std::int32_t CODPAIS = 0;
    std::int32_t CODCIDADE = 0;
    std::string ABAT_ICMS_PISCOFINS;      // "T": deduct ICMS from the PIS/COFINS base
    std::string SOMAR_VALDESP_PISCOFINS;  // "T": add accessory expenses to the PIS/COFINS base
    double ICMS_PERCCREDITOSIMPLES = 0;   // Simples Nacional credit rate
    TEnquadramento ENQUADRAMENTO = TEnquadramento::teNenhum;
};

// The item's product data.
struct TDadosProduto {
    std::string CODPRODUTO;
    std::string CEST;
    std::string TIPO_PRODUTO;
    std::string CODSERV;
    std::string CODLISTSERV;
    std::int16_t CODCLASSFISCAL = 0;
    std::int16_t ORIGEM = 0;  // the goods-origin digit of the tax situation code
};

// One rule of the fiscal operation configuration (a CONFIG_OPERACOES row).
// A new object has empty texts, zero numbers and empty dates, so CODCONFIG
// = 0 means that no rule was found. Its properties are plain members; the
// rule lookup sets them by name through Propriedades().
class TConfigOper {
public:
    std::string CEST;
    std::string CIRCULACAO;
    std::string CNAE;
    std::int16_t CODCLASSFISCAL = 0;
    std::int32_t CODCONFIG = 0;
    std::int16_t CODEMPRESA = 0;
    std::int32_t CODFORNEC = 0;
    std::int16_t CODPAIS = 0;
    std::string CODPRODUTO;
    std::int16_t CODREDE = 0;
    std::int16_t CODTIPOOPERACAO = 0;
    std::string COFINS_BASECALCULOCREDITO;
    std::string COFINS_CST;
    double COFINS_PERCCOFINS = 0;
    double COFINS_PERCCOFINSST = 0;
    std::string CONSUM_FINAL;
    std::string CONTABIL_CONTACREDITO;
    std::string CONTABIL_CONTADEBITO;
    std::int16_t CONTABIL_TIPOCONTACREDITO = 0;
    std::int16_t CONTABIL_TIPOCONTADEBITO = 0;
    std::string CONTRIBUINTE;
    std::string DESCRICAO;
    std::string FORA_MUNICIPIO;
    std::string ICMS_CALCULASTENTRADA;
    std::string ICMS_CODBENEFICIO;
    std::int16_t ICMS_CODINCISO = 0;
    std::int16_t ICMS_CODINCISO_ICMS = 0;
    std::string ICMS_CSOSN;
    std::string ICMS_CST;
    std::string ABAT_ICMS_PISCOFINS;
    std::string ICMS_ICMSVALORTOTALNF;
    std::string ICMS_IPIINCIDE_BC;
    std::int16_t ICMS_MODALIDADEBCICMS = 0;
    std::int16_t ICMS_MODALIDADEBCST = 0;
    std::int16_t ICMS_MOTIVODESONERACAO = 0;
    double ICMS_PERCCREDITOSIMPLES = 0;
    double ICMS_PERCDIFERIMENTO = 0;
    double ICMS_PERCICMS = 0;
    double ICMS_PERCICMSST = 0;
    double ICMS_PERCIVA = 0;
    double ICMS_PERCMVA = 0;
    double ICMS_PERCREDUCAO = 0;
    double ICMS_PERCREDUCAOST = 0;
    double ICMS_PERCREDUCAOSTSIMPLES = 0;
    double ICMS_PERCSUBSTORIGINAL = 0;
    double ICMS_PERCSUBSTNACIONAL = 0;
    double ICMS_PERCSUBSTIMPORTACAO = 0;
    std::int16_t ICMS_RESSARCCOMPLST = 0;
    std::string ICMS_SITTRIB_ICMS;
    std::string ICMS_SITTRIB_ST;
    double ICMS_PERCICMSEFETIVO = 0;
    double ICMS_VALORPAUTA = 0;
    std::string ICMS_ABATERICMSDESON;
    std::string ICMS_SOMAR_DESP_BASE_ICMS;
    double PERCICMS_INTRA = 0;
    std::string IPI_CST;
    std::string IPI_ENQUADRAMENTO;
    std::string IPI_INCIDEFRETEBC;
    double IPI_PERCIPI = 0;
    std::string IPI_SITTRIB;
    std::string IPI_TIPOIPI;
    std::string MOV_CODNATOPER;
    platform::Timestamp MOV_DATAVALIDADEFIN{kDataVazia};
    platform::Timestamp MOV_DATAVALIDADEINI{kDataVazia};
    std::string MOV_GERACOMISSAO;
    std::string MOV_GERAFINANCEIRO;
    std::string MOV_MOVIMENTAATIVOIMOB;
    std::string MOV_MOVIMENTAESTOQUE;
    std::string MOV_MOVIMENTAESTOQUETERC;
    std::int16_t OPCAO_TRIBUTARIA = 0;
    std::string ORGAO_PUBLICO;
    std::int16_t ORIGEM = 0;
    std::string OUTROS_DESTACATRIBUTOSAPROX;
    double OUTROS_PERCFCP = 0;
    double OUTROS_PERCFUNRURAL = 0;
    double OUTROS_PERCII = 0;
    std::string PIS_BASECALCULOCREDITO;
    std::string PIS_CST;
    double PIS_PERCPIS = 0;
    double PIS_PERCPISST = 0;
    std::string POSSUI_SUFRAMA;
    std::string PRESENCACOMPRADOR;
    std::string TIPOSERVICO;
    double SERVICOS_PERCCOFINS = 0;
    double SERVICOS_PERCCSLL = 0;
    double SERVICOS_PERCIR = 0;
    double SERVICOS_PERCISS = 0;
    double SERVICOS_PERCPIS = 0;
    std::string SERVICOS_RETERCOFINS;
    std::string SERVICOS_RETERCSLL;
    std::string SERVICOS_RETERIR;
    std::string SERVICOS_RETERISS;
    std::string SERVICOS_RETERPIS;
    double SERVICOS_VALORMINIMOCOFINS = 0;
    double SERVICOS_VALORMINIMOCSLL = 0;
    double SERVICOS_VALORMINIMOIR = 0;
    double SERVICOS_VALORMINIMOISS = 0;
    double SERVICOS_VALORMINIMOPIS = 0;
    std::string SITUACAO;
    std::string SPED_CSTICMS;
    std::string TIPOPRODUTO;
    std::string UF_DEST;
    std::string Fin_NFE;
    std::string CALCULAPARTILHA;
    double ICMS_PERCCREDITOICMSST = 0;
    std::string CALC_CUSTO_ENT;
    std::string DESTACAR_BASESTRET_UNIT;
    std::string SPED_PISCOFINS_CODTIPOCRED;
    std::string SPED_PISCOFINS_CODCONTRIB;
    std::string PRIORIDADE_ICMS;
    std::string ICMS_OPERACAOICMS;
    std::string SERVICO_CODIGO;
    std::int16_t EXIGIBILIDADE = 0;
    std::int16_t CODCIDADE_PRESTACAO = 0;
    std::string SERVICO_CODIGO_LISTA;
    std::string SOMAR_VALDESP_PISCOFINS;

    // A property settable by name: its name and member.
    using TMembro = std::variant<std::string TConfigOper::*, std::int16_t TConfigOper::*, std::int32_t TConfigOper::*,
                                 double TConfigOper::*, platform::Timestamp TConfigOper::*>;
    struct TPropriedade {
        std::string_view Nome;
        TMembro Membro;
    };
    // Every property, in declaration order.
    static std::span<const TPropriedade> Propriedades();
    // The property of that name (without regard to case), nullptr when none.
    static const TPropriedade* AcharPropriedade(std::string_view pNome);
    // The value converted to the property's type (an integer out of the
    // property's range, or a text that is not a number, raises Error).
    void AtribuirPropriedade(const TPropriedade& pPropriedade, const platform::db::Field& pValor);
    // Assigns every non-null column of the row whose name is a property's.
    void AtribuirColunas(const platform::db::Query& pLinha);
};

// The calculator interface. Operations in the interface's slot order (slots
// 0 to 2 were the reference counting of the original platform: here the
// billing routine owns the calculator through a std::unique_ptr). Data sets
// whose rows a calculator edits are the caller's DataSets; pQryAux2 is a
// work query of the caller (or the calculator's own) that it may use for
// its selects. Absent objects are null pointers.
class ICalculos {
public:
    virtual ~ICalculos() = default;

    // 3: the best rule for the criteria, delivered in pConfigOper (also returned).
    virtual TConfigOper& getConfigOperacao(const TConfigProps& pConfigProps, TConfigOper& pConfigOper) = 0;
    // 4
    virtual TEnquadramento getEnquadramento() = 0;
    // 5
    virtual void CalculaTotais(TTotais& Totais, platform::db::DataSet* pQryNatOper, double pPercDesconto,
                               double pValDesconto, bool pValDesc, bool pValFrete, bool pSomaFreteTotal,
                               bool pRecalDespAcess, double pValAcresc, TConfigOper* pConfigOper) = 0;
    // 6: the classic item engine
    virtual void CalculaItem(TImpostoItens& Item, double pPercDesconto, platform::db::Query* pQryAux2,
                             bool pCalcICMSManual, double pPercICMS, bool prVeioDoPdv) = 0;
    // 7: the rule-driven item engine
    virtual void CalculaItem(TImpostoItens& Item, TConfigOper& pConfigOper, double pPercDesconto,
                             platform::db::Query* pQryAux2, bool pCalcICMSManual, double pPercICMS, double pVALICMSXML,
                             bool pTemXML) = 0;
    // 8
    virtual TObs OBSNota(std::int32_t pNroVenda, std::string_view pCodNatOper, std::int32_t pCodCliente,
                         bool pJuntarMensagens, double VALTOTAL, double RETPIS, double RETCOFINS, double RETCSLL,
                         double IRRF, double BCIRRF) = 0;
    // 9
    virtual void RecalcularItem(TImpostoItens wItem, double& OValorAdicionalICMSInciso) = 0;
    // 10
    virtual void LancaContas(platform::db::DataSet& pDSCRec, bool pPreVenda, bool pFaturalmentoAlt) = 0;
    // 11
    virtual void PercReducao_ST(std::int32_t pCodCliente, std::int32_t pCodEmpresa, std::string_view pCodNatoper) = 0;
    // 12
    virtual double PercDiferimento(std::int32_t pCodEmpresa, std::int32_t pCodCliente, std::string_view pCodProduto,
                                   std::string_view pCodNatoper) = 0;
    // 13
    virtual void RecalcularParcs(platform::db::DataSet& TbCReceber, bool pAlteraVlr, bool pAlteraVencto,
                                 bool pAlteraPortador) = 0;
    // 14
    virtual void ContasACobrar(std::int32_t pCodVendedor) = 0;
    // 15
    virtual double VlrCobrancaAnterior(std::int16_t pCodVendedor) = 0;
    // 16
    virtual void BASECOMISS(platform::db::DataSet& pDSCRec, bool pDescontaDespesaBanco) = 0;
    // 17
    virtual void LancarOBSNFE() = 0;
    // 18
    virtual void RecalcularTotais(bool pValDesc, bool pRecalDespAcess, bool pCalcComiss,
                                  platform::db::DataSet* pTbCReceber) = 0;
    // 19
    virtual void NroMaxRecargas(std::int32_t pNroManifesto, std::int32_t pNroVenda, std::int32_t pCodEmpresa) = 0;
    // 20
    virtual std::int16_t Fin_NFE(std::string_view pCodNatOper, std::int16_t pCodTipoOperacao,
                                 std::int32_t pNroVendaEstorno) = 0;
    // 21
    virtual void CarregarDados() = 0;
    // 22
    virtual void PreencherConfig(TConfigOper& AConfigOper, std::int32_t ACodTipoOperacao, std::int32_t AExigibilidade,
                                 std::int32_t ACidadePrestacao) = 0;
    // 23
    virtual void CalcularComissoesMultiplas() = 0;
};

// An operation a calculator does not have ("Não implementado"), or one not
// built yet (the message names it).
class ENaoImplementado : public platform::Exception {
public:
    using platform::Exception::Exception;
};
[[noreturn]] void NaoImplementado();
[[noreturn]] void NaoConstruido(std::string_view pOperacao);

// The calculator of one billing call: TCalculoFiscal (sales side, no service
// items data set) when the installation option "Configurador Fiscal" is on,
// otherwise TCalculoFaturamento with pDSServs as its service items data set.
// Everything passed is borrowed and must outlive the calculator.
std::unique_ptr<ICalculos> NovoCalculo(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                                       quenzo::TDadosAux& pDadosAux, platform::db::DataSet& pDSVendas,
                                       platform::db::DataSet& pDSVendas_Prods, platform::db::DataSet* pDSServs);

}  // namespace billing
