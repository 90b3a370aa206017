#pragma once
// TGerarFaturamento_DSTAux: the order billing. Turns one sales order (PEDIDOS, PED_PRODS) into one or
// more sales (VENDAS, VENDAS_PRODS, receivables) in the caller's transaction, which it never commits
// (except the two manifest checks that commit the order's cancellation before they fail). Beside it:
// the devolution order of an exchange order's indemnities and the exchange orders of a load list.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/UICalculos.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"
#include "platform/db/Db.h"

namespace quenzo {
class TDadosAux;
}

namespace billing {

class TManifestos_Aux;

// The substitution nature of a nature and whether it emits tax substitution.
struct TNaturezaSubst {
    std::string wCodNatOper_ST;
    std::string wEmiteSubst;
};

// One medicine lot of a sale item.
class TLoteMed {
public:
    double FQtde = 0;
    std::string FLoteMed;
};

// The arguments of one billing call (names as the callers give them).
struct TParamsFaturamento {
    std::int32_t NroPedido = 0;
    std::int32_t CodEmpresa = 0;  // 1 or more
    std::int32_t NroSerie = 0;    // replaced by the order's series when it has one
    std::string CodNatOper;       // empty: derived per order or item
    std::int32_t NroRom = 0;      // load list: transport data from it
    std::int32_t NroLote = 0;     // load lot: transport data from it
    std::string Tipo;             // "Y" changes the series rule
    std::int32_t NroRecarga = 0;
    std::optional<platform::Date> DataLimite;
    std::string TipoDoc;  // "E", "F", "N", "C", "S"; empty: derived
    std::int32_t CodTipoEst = 0;
    std::string NroPedsAgrup;  // orders billed together: comma-separated numbers
    std::int32_t CodPortador = 0;
    std::int32_t CodCPagto = 0;
    std::int32_t CodCaixa = 0;
    std::string Usuario;
    // The caller read the order's NROVENDA as NULL with its row locked in this transaction, so
    // the order cannot have been billed since: its second read is left out.
    bool NaoFaturadoComPedidoTravado = false;
};

// The calculator of one call; the default is NovoCalculo (the module "Configurador Fiscal" picks it).
using TFabricaCalculo = std::function<std::unique_ptr<ICalculos>(
    platform::db::Database&, platform::db::Transaction&, quenzo::TDadosAux&, platform::db::DataSet& pDSVendas,
    platform::db::DataSet& pDSVendas_Prods, platform::db::DataSet* pDSServs)>;

// Runs pExecutar; on a failure waits pEspera and tries again, at most pTentativas times in all; the
// last failure passes on with its message.
void ExecutarComTentativas(const std::function<void()>& pExecutar, int pTentativas, std::chrono::milliseconds pEspera,
                           const std::function<void(std::chrono::milliseconds)>& pEsperar);

class TGerarFaturamento_DSTAux {
public:
    TGerarFaturamento_DSTAux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction);
    ~TGerarFaturamento_DSTAux();
    TGerarFaturamento_DSTAux(const TGerarFaturamento_DSTAux&) = delete;
    TGerarFaturamento_DSTAux& operator=(const TGerarFaturamento_DSTAux&) = delete;

    // Bills the order; the number of the last sale made, 0 when none was (billed already, no items).
    // TbProxNF is the caller's data set over PROXNRONF keyed by NROSERIE.
    std::int32_t GerarFaturamento(const TParamsFaturamento& p, platform::db::DataSet& TbProxNF);

    // Promotional price of a product for the client and seller, 0 when none applies.
    double CalculaPromocao(std::string_view pCodProduto, double pQtde, std::string_view pUN, std::int32_t pCodCliente,
                           std::int32_t pCodVendedor);
    // An interstate nature (6.x) becomes the in-state one (5.x) for on-site operations, and for
    // NFC-e when the consumer's data are not sent.
    std::string ChangeCFOP(std::string_view pCodNatOper, quenzo::TDadosAux& pDadosAux, std::string_view pTipoDoc);

    // Devolution orders of the pending indemnities of an exchange order, each billed at once.
    void GerarPedidoDasIndenizacoes(std::int32_t pNroPedido, quenzo::TDadosAux& pDadosAux);

    // The exchanges of a load list as one new order of kind pTipoPed, billed at once; 0 when the
    // load list has no exchanges. pDSTrocas (CODPRODUTO, QTDE; PRECO for the second form) may be null.
    std::int32_t GerarPedidoTroca(std::int32_t pNroRom, std::int32_t pCodEmpresa, quenzo::TDadosAux& pDadosAux,
                                  std::string_view pCodNatoper, std::string_view pTipoPed, std::int32_t pCodCliente,
                                  std::int32_t pCodVendedor, platform::db::DataSet* pDSTRocas, bool TipoEstControlaLote,
                                  bool pTrocNRealiz, std::int16_t pCodTipoEst);
    std::int32_t GerarPedidoTroca2(std::int32_t pNroRom, std::int32_t pCodEmpresa, quenzo::TDadosAux& pDadosAux,
                                   std::string_view pCodNatoper, std::string_view pTipoPed, std::int32_t pCodCliente,
                                   std::int32_t pCodVendedor, platform::db::DataSet* pDSTRocas);
    std::int32_t VendedorNFTroca(std::int32_t pNroRom, std::int32_t pCodEmpresa, quenzo::TDadosAux& pDadosAux);
    std::int32_t ClienteNFTroca(std::int32_t pNroRom, std::int32_t pCodEmpresa, quenzo::TDadosAux& pDadosAux);

    // Seams: the calculator of a call, and the wait between two tries of the totals update.
    TFabricaCalculo FabricaCalculo;
    std::function<void(std::chrono::milliseconds)> Esperar;

    // The wait and the number of tries of the totals update.
    static constexpr std::chrono::milliseconds kEsperaTotais{3000};
    static constexpr int kTentativasTotais = 6;

private:
    struct TChamada;  // the objects and state of one call
    struct TVenda;    // the state of one sale

    // Order billing steps.
    std::int32_t FaturarEmpresas(TChamada& c);
    void IniciarVenda(TChamada& c, TVenda& v);
    void InserirVenda(TChamada& c, TVenda& v);
    void GerarItens(TChamada& c, TVenda& v);
    void GerarItem(TChamada& c, TVenda& v);
    void PrecoItem(TChamada& c, TVenda& v);
    void ImpostosClassicos(TChamada& c, TVenda& v);
    void ImpostosPorRegra(TChamada& c, TVenda& v);
    void LotesItem(TChamada& c, TVenda& v);
    void QryNatItem(const std::string& pNat, const std::string& pSitTrib);
    void GravarImpostos(const TImpostoItens& pItem);
    void FecharVenda(TChamada& c, TVenda& v);
    void AtualizarTotais(TChamada& c, TVenda& v);
    void LancarReceber(TChamada& c, TVenda& v);
    void ValesGas(TChamada& c, std::int32_t pNroVenda, const std::string& pTipoNota);

    // Helpers of one order, item or nature.
    // The count's answer is above zero, asked once (a table billing writes nothing to).
    bool HaLinhas(std::optional<bool>& pLembrado, const char* pContagem);
    // Whether the order types name natures; only the classic calculator asks (billing writes none).
    bool PedidosNatureza();
    std::optional<bool> qwPedidosNatureza;
    bool GruposPorEmpresa();
    std::optional<bool> qwGruposPorEmpresa;  // asked for every item; billing writes no group
    std::int32_t EmpresaDaVenda(TChamada& c);
    void UnidadeTributavel(std::string_view pCodProduto);
    double FatorConversao(std::string_view pCodProduto, std::string_view pUN);
    TNaturezaSubst NaturezaSubstituicao(std::string_view pCodNatOper, quenzo::TDadosAux& pDadosAux);
    void LancarLotesManifesto(TChamada& c);
    bool ParcelasDePagamentos(TChamada& c);
    std::string NaturezaCabecalho(TChamada& c, TVenda& v);
    void Cancelar(std::int32_t pNroPedido);  // cancellation that survives the caller's rollback
    std::int32_t NovoNroPedido();
    std::int32_t ProximoItemPedido(std::int32_t pNroPedido);
    std::string NaturezaTroca(std::string_view pCodNatoper, std::string_view pTipoPed, std::int32_t pCodEmpresa,
                              quenzo::TDadosAux& pDadosAux, bool pPadrao);
    void ItensTroca(std::int32_t pNroPedido, std::int32_t pNroRom, platform::db::DataSet* pDSTRocas, bool pPrecoDoDS,
                    const std::string& pColunaPreco);
    void InserirPedidoTroca(std::int32_t novo, std::int32_t pNroRom, std::int32_t pCodEmpresa,
                            std::string_view pTipoPed, std::int32_t cliente, std::int32_t vendedor,
                            const std::string& natureza, const std::string& colPreco, bool custo,
                            const std::string& tipoEst);
    void RepricarTroca(std::int32_t pNroPedido, quenzo::TDadosAux& pDadosAux);

    platform::db::Database& DataBase;
    platform::db::Transaction& Transaction;
    platform::db::Query QryAux;
    platform::db::Query QryAux2;
    platform::db::DataSet QryAux3;  // nature row of the current item, then the sale's services
    platform::db::Query DadosTbAux;
    platform::db::DataSet TbVendas_Prods;
    platform::db::DataSet TbProxNF;  // the generator's own, for the nested billings
    platform::db::Query fQryaux;
    platform::db::DataSet TbVendas;
    platform::db::DataSet QryCRec;

    TChamada* qwChamada = nullptr;  // the call running (the innermost of nested calls)
};

}  // namespace billing
