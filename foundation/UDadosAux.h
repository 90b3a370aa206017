#pragma once
// TDadosAux: the data-access object of the sales service. Opened on the
// connection and transaction of one call; reads the installation's identity
// (CONFIG), its profiles and its modules once, and offers the work data sets
// the lookups of the other units use. It never commits.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/db/Db.h"
#include "foundation/UConsultasPreparadas.h"
#include "foundation/UDadosAuxImpostos.h"
#include "foundation/UDadosAuxPrecos.h"

namespace quenzo {

class TDadosDocumentos;  // XML document store, built with its own unit
namespace regras {
struct TLeituras;  // reads the tax and price lookups keep, once asked to
}

// ---- Records of the data-access routines (numbering, settlement and cash book, sale checks,
// ---- cancellation, manifests, customer and seller lookups)
// Settlement request of one receivable.
struct TBaixarCRec {
    std::int32_t NroLancto = 0;
    std::optional<platform::Date> DataPagto;  // none: today
    double ValorPago = 0;
    std::string Obs;
    double ValorDesconto = 0;
    double ValorJuros = 0;
    std::int32_t CodPlanoConta = 0;
    std::int32_t CodCentCusto = 0;
    std::optional<platform::Date> DataCredito;  // none: the payment date
};

// One cash-book entry (InsereLancamento, LanctoCaixa). A date that is none stands for the
// system's zero date; numbers and texts left at their defaults are written as the rules say.
struct TLancamento {
    std::optional<platform::Date> Data;  // none: today
    std::optional<platform::Date> DataCredito;
    double Valor = 0;
    double ValorCapital = 0;
    double ValorDesconto = 0;
    double ValorJuros = 0;
    double ValorMulta = 0;
    double ValorDespesa = 0;
    std::string Tipo;  // "E" entry, "S" exit
    std::string Historico;
    std::int32_t CodCaixa = 0;
    std::int32_t CodPortador = 0;
    std::int32_t CodEmpresa = 0;
    std::int32_t CodPlanoConta = 0;
    std::int32_t CodCentCusto = 0;
    std::string Origem;
    std::int32_t NroOrigem = 0;
    std::string NroDocumento;
    std::string Automatico;
    std::int32_t NroAcerto = 0;
    std::int32_t NroCobranca = 0;
    std::int32_t NroLoteLancto = 0;
    std::string DescLote;
    bool LancaDesdobr = false;  // InsereLancamento only; LanctoCaixa decides by its rule
    std::int32_t CodCond = 0;
    std::string Residencial;
    std::string Comercial;
    std::string BoxGaragem;
    std::string Deposito;
    std::int32_t NroRemessaCheq = 0;
    std::optional<platform::Date> DataCompt;
    std::string NroSerie;
    std::int32_t CodFuncionario = 0;
    std::string IntegrarSPED;
};

enum class TTipoVendaMinimaMultipla { tvmMinima, tvmMultipla };

// Orders of a cancelled or returned sale: ask (the server answers yes), cancel them, or release them.
enum class TDevolCancPedido { deSolicitarCanc, deCancelar, deNaoCancelar };
// ---- end of the records of the data-access routines

// Module names that are on for the installation. Names are matched exactly but
// without regard to letter case; a sorted list is searched by halves.
class TModulosList {
public:
    void Add(std::string nome);
    void Clear() { nomes_.clear(); }
    // Position of the name, -1 when absent.
    int IndexOf(std::string_view s) const;
    int Count() const { return static_cast<int>(nomes_.size()); }
    const std::string& operator[](int i) const { return nomes_.at(static_cast<std::size_t>(i)); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    // The installation's customer number the list belongs to.
    void SetEmpresa(std::int16_t Value) { empresa_ = Value; }
    std::int16_t Empresa() const { return empresa_; }

private:
    std::vector<std::string> nomes_;
    bool sorted_ = false;
    std::int16_t empresa_ = 0;
};

class TDadosAux {
public:
    // Reads CONFIG, the installation's profiles and modules. Database errors pass unchanged.
    TDadosAux(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction);
    ~TDadosAux();
    TDadosAux(const TDadosAux&) = delete;
    TDadosAux& operator=(const TDadosAux&) = delete;

    // Profile test: the installation's customer number is one of the list.
    bool EmpresaSelecionada(std::span<const std::int16_t> lista) const;
    bool EmpresaSelecionada(std::initializer_list<std::int16_t> lista) const {
        return EmpresaSelecionada(std::span<const std::int16_t>(lista.begin(), lista.size()));
    }
    // Profile test by the profile's name ("PerfilSTPrecoCheio"): its list is installation data
    // (table PERFIS_INSTALACAO), read once by the constructor. Names without regard to case.
    bool EmpresaSelecionada(std::string_view perfil) const;
    bool EmpresaSelecionada(const char* perfil) const { return EmpresaSelecionada(std::string_view(perfil)); }
    // The customer numbers listed for a profile.
    std::vector<std::int16_t> ListaPerfil(std::string_view perfil);

    // The module is on for the installation (exact name, any letter case).
    bool ModuloDisponivel(std::string_view modulo) const;

    // Working company: CONFIG.CODEMPRESA_EMP when it names a row of EMPRESAS, else 0.
    std::int16_t qwCodEmpresa(bool qwSelect = true);
    std::int32_t getCodigoEmpresa();

    // ===== Tax-rule lookups and the price-list engine (UDadosAuxImpostos.cpp, UDadosAuxPrecos.cpp) =====
    // Product codes arrive as text: empty is no product, a text that is not a number fails with a
    // clear message. Every value is bound; no method commits.
    using TPercentualICMS = quenzo::TPercentualICMS;

    // -- ICMS rates
    // The ICMS rule query of one product for a destination, company state, client attributes and
    // company (with "Configurador Fiscal" on, the fiscal-configuration form); the first row applies.
    TConsultaSQL SQLICMSProd(std::string_view pUF, std::string_view pCodProduto, std::string_view pUFEmpresa,
                             std::string_view pContribuinte, std::int32_t pCodRede, std::int32_t pCodEmpresa,
                             std::string_view pConsum_Final, std::int32_t pOpc_Tributaria);
    TConsultaSQL SQLICMSProdConfigFiscal2(std::string_view pUF, std::string_view pCodProduto,
                                          std::string_view pUFEmpresa, std::string_view pContribuinte,
                                          std::int32_t pCodRede, std::int32_t pCodEmpresa,
                                          std::string_view pConsum_Final, std::int32_t pOpc_Tributaria);
    TPercentualICMS ICMSProd(std::string_view pCodProd, std::string_view pUF, TTipoCampos pTipo,
                             std::string_view pUFEmpresa, std::string_view pContribuinte, std::int32_t pCodRede,
                             std::int32_t pCodEmpresa, std::string_view pConsum_Final, std::int32_t pOpc_Tributaria);
    // The product's rule for the client, else the nature's rate, else the client's state's rate.
    TPercentualICMS ICMSCliente(std::int32_t pCodCliente, std::string_view pCodNatOper, TTipoCampos pTipo,
                                std::string_view pCodProd, std::string_view pSitTrib = {}, std::int32_t pEmpresa = 0,
                                bool pICMSPartilha = false);
    // Factor a reduction percentage applies to a base.
    double CalcPercRed(double pPercRed) const;
    // pTabela on the document (CODCLIENTE, CODEMPRESA), pTbProds on the item (CODPRODUTO, SITTRIB,
    // CODNATOPER); pTbAux is the caller's work data set.
    TClassFiscal Cod_Benef_Fiscal(const platform::db::Query& pTabela, const platform::db::Query& pTbProds,
                                  platform::db::Query& pTbAux);
    TClassFiscal Cod_Benef_Fiscal(std::int32_t pCodCliente, std::int32_t pCodEmpresa, std::string_view pCodProduto,
                                  std::string_view pSitTrib, std::string_view pCodNatOper, platform::db::Query& pTbAux);
    // The item's CEST (the caller writes it to its field).
    std::string BuscarCEST(std::string_view wCEST_Prod, std::int32_t wCodClassFiscal, std::int32_t wCodConfig);
    // The nature's row; read once per nature once LembrarLeituras was called (billing does not write
    // NATOPERACAO), else each time.
    TNaturezaOperacao Natureza(std::string_view pCodNatOper);
    // The company's row with its city's; kept the same way (billing does not write EMPRESAS).
    TEmpresaOperacao Empresa(std::int32_t pCodEmpresa);
    // The client's row with its city's and state's; kept the same way (billing does not write CLIENTES).
    TClienteOperacao Cliente(std::int32_t pCodCliente);
    // The product's row; kept the same way (billing changes none of these columns).
    TProdutoOperacao Produto(std::int32_t pCodProduto);
    // The rows of a carrier, a salesperson and a payment condition; kept the same way (billing writes
    // neither PORTADORES, VENDEDORES nor CPAGTO).
    TPortadorOperacao Portador(std::int32_t pCodPortador);
    TBancoOperacao Banco(std::int32_t pCodBanco);  // billing writes no bank either
    TVendedorOperacao Vendedor(std::int32_t pCodVendedor);
    TCondicaoPagtoOperacao CondicaoPagto(std::int32_t pCodCPagto);
    // True once LembrarLeituras was called.
    bool LeiturasLembradas() const { return qwLeituras != nullptr; }
    // Registers a tax situation code of more than 2 characters when SIT_TRIB lacks it.
    void CadastraSitTrib(std::string_view ASitTrib, platform::db::Query& AFIBQuery);
    // Sum of the sale's Simples Nacional ICMS credit.
    double ValorCreditoICMS(std::int32_t pNroVenda, platform::db::Query& pAux);

    // -- ICMS-ST
    // Rule from CF_SUBST. pCodigo is a client, or a supplier with pFornec; pUF replaces the partner's
    // state; pCalcRelatorio asks for the ST reduction in every case; pCodConfig has no effect.
    TSubstituicao CalculaSubst(std::int32_t pCodigo, std::int16_t pCodClassFiscal, std::string_view pCodProd,
                               std::string_view pCodNatOper, bool pFornec, std::string_view pUF, bool pCalcRelatorio,
                               std::int32_t pCodEmpresa, std::int32_t pCodConfig = 0);
    // Rule from the fiscal configuration (pOpcaoTributaria: the client's tax option).
    TSubstituicao CalculaSubst(const TSubstConfigOper& pConfigOper, std::int32_t pOpcaoTributaria, bool pCalcRelatorio);
    // The same from the calculators' records: company and client data and the fiscal rule
    // (pDadosEmpresa, pCodProd and pFornec have no effect).
    template <class TDadosEmpresa, class TDadosCliente, class TConfigOper>
    TSubstituicao CalculaSubst(const TDadosEmpresa& /*pDadosEmpresa*/, const TDadosCliente& pDadosCliente,
                               const TConfigOper& pConfigOper, std::string_view /*pCodProd*/, bool /*pFornec*/,
                               bool pCalcRelatorio) {
        return CalculaSubst(
            TSubstConfigOper{pConfigOper.ICMS_PERCREDUCAOST, pConfigOper.ICMS_PERCSUBSTORIGINAL,
                             pConfigOper.ICMS_PERCMVA, pConfigOper.ICMS_PERCICMS, pConfigOper.ICMS_PERCICMSST,
                             static_cast<std::int16_t>(pConfigOper.ICMS_CODINCISO)},
            pDadosCliente.OPCAOTRIBUTARIA, pCalcRelatorio);
    }
    // An item's ST base and value from the CF_SUBST rule.
    TSubstCalculo CalcularSubstituicao(std::string_view pCodProduto, double pQtde, double pPreco, double pPercIPI,
                                       std::int32_t pCodCliente, std::int32_t pCodEmpresa);
    // The special cases: "name<TAB>code" entries separated by CR.
    static std::string ListaIncisosST();

    // -- Price lists
    TPrecoVenda PrecoProdLista2(const TPrecoProdListaParams& Params);
    double PrecoProdLista(const TPrecoProdListaParams& Params);
    // The client's price list, 0 for none.
    std::int32_t CodListaCliente(std::int32_t CodCliente, std::int32_t pCodVendedor, std::int32_t CodEmpresa);
    // pTbPedProds on an order item (CODPRODUTO, UN_ITEM, QTDE, PRECO).
    TClientesProdsUn Clientes_Prods_Un(std::int32_t pCodCliente, const platform::db::Query& pTbPedProds);
    TClientesProdsUn Clientes_Prods_Un(std::int32_t pCodCliente, std::string_view pCodProduto, std::string_view pUnItem,
                                       double pQtde, double pPreco);
    // A price of the product's unit restated in pUnSel; "[AVISO] ..." failures for missing conversions.
    double ConverterPreco(std::string_view pCodProduto, double pPreco, std::string_view pUnSel);
    bool NaoExibeDesconto(std::int32_t wNroPromo, std::int32_t wCodLista, std::int32_t wCodDesconto);
    bool ControlaListaPorGrupo(std::int32_t wCodGrupo);
    // Lists enter and leave their validity period (list 1 never changes), on pTransacao.
    void AtualizarVigenciaListaPrecos(platform::db::Transaction& pTransacao);

    // The date promotions, discounts and list periods are valid on: the one set, else the server's.
    platform::Date Hoje() const;
    void SetHoje(platform::Date pData) { qwHoje = pData; }
    // ===== end of tax-rule lookups and price-list engine =====

    // Connection and transaction of the call: borrowed, the creator commits or rolls back.
    platform::db::Database& DataBase;
    platform::db::Transaction& Transaction;

    // Work objects, bound to DataBase and Transaction. Whoever uses one sets its SQL first.
    platform::db::Query fQryCai;          // cash-book postings
    platform::db::Query QryCai;           // cash-book and calendar queries
    platform::db::Query TbUsuEmpresasLK;  // companies of a desktop user; prepared, never opened here
    platform::db::Query QryAux;           // general work data set (left open on CONFIG by the constructor)
    platform::db::Query TbAux;            // second work data set
    platform::db::Query fQryAux;          // general work statement (updates and deletes)
    // Statements of the tax and price lookups, prepared once per instance.
    TConsultasPreparadas Consultas{DataBase, Transaction};
    // For a call that writes no client or company (billing): from now on the tax and price lookups
    // read each client's and company's attributes once and keep them with this object.
    void LembrarLeituras();

    bool qwPerfilVarel = false;   // profile "PerfilVarel"
    bool qwPerfilCorvan = false;  // profile "PerfilCorvan"
    TModulosList qwModulos;
    std::string qwVersao_Int;            // CONFIG.VERSAO_INT, compared as text
    std::int32_t qwCodVendedor_Int = 0;  // CONFIG.CODVENDEDOR_INT; <= 0: none
    std::int16_t qwCodUsuario = 0;       // desktop user: always 0 here
    bool qwSysDistrib = false;           // CONFIG.SISTEMA = 2
    bool qwSysCondominios = false;       // CONFIG.SISTEMA = 6
    std::string qwUsuario;               // desktop user: always empty here
    std::int16_t qwEmpresa = 0;          // CONFIG.NROEMPRESA, the key of every profile

    // Document store, present only when the module "Banco de dados - Documentos" is on (made by the
    // constructor). The deleter is a function pointer so that this header needs only the declaration.
    std::unique_ptr<TDadosDocumentos, void (*)(TDadosDocumentos*)> DadosDocumentos{nullptr, nullptr};
    // Kept reads once LembrarLeituras was called, else none.
    std::shared_ptr<regras::TLeituras> qwLeituras;

    // ==== Data-access routines: approximate-tax text, code numbering, receivable settlement and
    // ==== cash book, minimum-sale and blocking checks, sale cancellation and order state, manifest
    // ==== queries, customer, seller and outside-service lookups. Defined in UDadosAuxTributos.cpp,
    // ==== UDadosAuxNumeracao.cpp, UDadosAuxFinanceiro.cpp, UDadosAuxVendas.cpp, UDadosAuxPedidos.cpp,
    // ==== UDadosAuxManifestos.cpp and UDadosAuxClientes.cpp (library foundation_dados_rotinas).

    // "Trib aprox R$: ..." text of a sale to a final consumer; refuses an item without approximate
    // rates when the sale carries approximate taxes. pQry is replaced and left closed.
    std::string MsgTributosConsFinal(std::int32_t pNroVenda, platform::db::Query& pQry);
    // The same from the sale's products total and the sum of its items' approximate taxes, read
    // already by a caller that holds the sale's row.
    std::string MsgTributosConsFinal(std::int32_t pNroVenda, double pValProds, double pImpostoAprox,
                                     platform::db::Query& pQry);

    // Next code of a numbered column (generators, highest value + 1, or the integration ranges).
    // Only the columns of the fixed list in UDadosAuxNumeracao.cpp are numbered. Two calls never
    // get the same code: the last code given per range is kept in NUMERACAO_CODIGOS and moved on
    // in a short transaction of its own.
    std::int32_t ProxCod(std::string_view pTabela, std::string_view pCampo, platform::db::Transaction* pTrans = nullptr,
                         bool pGenerator = false);
    // Size of one numbering block of the column by its database type.
    std::int32_t FaixaValores(std::string_view pTabela, std::string_view pCampo);

    // Cash registers.
    std::int16_t CaixaPadrao(std::int32_t pCodEmpresa);
    bool CaixaPorEmpresa();
    std::int16_t CaixaUsuario();
    // History text of a receivable's cash entry; pTabela is positioned on the receivable.
    std::string HistoricoCRec(const platform::db::Query& pTabela, std::int16_t pCodPortador);
    // Inserts one LANCAMENTOS row (and its split when asked); returns its NROLANCTO.
    std::int32_t InsereLancamento(platform::db::Transaction* pTrans, const TLancamento& pLancamento);
    // The posting layer over InsereLancamento: interest, split and employee by the installation's rules.
    std::int32_t LanctoCaixa(platform::db::Transaction* pTrans, const TLancamento& pLancamento);
    // Cash entries of the receivable on which pTabela is positioned (carrier splits of its orders,
    // else one entry of its paid value). Fails with "pTabela = null" without a data set.
    void PagtoCRec(platform::db::Transaction* pTrans, platform::db::Query* pTabela);
    // Settles one receivable and posts its payment. pQry, a data set of the caller on pTrans (or on
    // the instance's transaction), is left open on the settled receivable.
    void BaixarCRec(platform::db::Transaction* pTrans, platform::db::Query& pQry, const TBaixarCRec& pDados);
    bool LanctoComp(platform::db::Transaction* pTrans, platform::Date pData, double pValor, std::int32_t pCodPlanoConta,
                    std::int32_t pCodCentCusto, std::int32_t pNroOrigem, std::string_view pOrigem);

    // Minimum-sale and multiple-sale rules over the document's items (dataSet: CODPRODUTO, QTDE, UN
    // and NROPEDIDO or NROVENDA); empty when they hold, else the message of the last violation.
    std::string ValidaVendaMinimaMultipla(platform::db::Query& dataSet, platform::db::Transaction& Trans,
                                          std::string_view padraoPedido, std::int32_t codGrupoVendedor,
                                          std::int32_t codVendedor, std::string_view tipoPedido,
                                          std::string_view Origem, std::int32_t NroOrigem,
                                          TTipoVendaMinimaMultipla tipo, std::int32_t CodEmpresa);
    // Product blocks that apply to the document; empty when no item is blocked, else the message.
    std::string VerificaBloqueioProdutos(const platform::db::Query& pTabelaPedido, platform::db::Query& pTabelaProds,
                                         bool pItem, bool pVenda);

    // Undoes a cancelled or returned sale: its open receivables leave collection (deleted), the
    // order links go and each order's state is worked out anew.
    // A statement object that is none is the instance's fQryAux; none of these commits.
    void Cancelar_Devolver_Venda(std::int32_t pNroVenda, std::string_view sJustif, platform::db::Query* pQry,
                                 TDevolCancPedido pSolicitarCancPed);
    // With the profile PerfilHistoricoCancelamentoReceber, the sale's receivables as they stand,
    // stamped now, into CONTASRECEBER_CANCEL. Called before the sale is marked cancelled or
    // denied, so that an installation's own trigger on that mark finds them kept already.
    void GuardarReceberCancelado(std::int32_t pNroVenda, platform::db::Query* pQry);
    void ExcluirPedidoRom(bool pExc, bool pCancelarPed, std::string_view wJustif, platform::db::Query* pQry,
                          std::int32_t pNroVenda, std::int32_t pCodEmpresa);
    void AtualizaPedidos(std::int32_t pNroPedido, platform::db::Query* fQry, bool pCancelarPedido);
    // The orders the sale billed, separated by ", ".
    std::string PedsFaturados(std::int32_t pNroVenda, bool pMostrarEmpresa);
    void ReiniciaConfPed_Prods(std::int32_t pNroPedido, platform::db::Query* pFIBQuery, std::string_view pListaPedidos,
                               bool pResetProdutos);
    // True when no pending cut holds the order.
    bool validaCortePedidoEmAberto(std::int32_t pNroPedido);

    // Open-state of a manifest. The texts hold "$NROMANIFESTO$" and "$CODEMPRESA$" for the caller
    // to replace; CodVendedor must be digits (or empty), else platform::Exception.
    std::string SQLManifAberto(std::int32_t pNroVendaRetAtual, bool ConsideraSerie90, std::string_view CodVendedor,
                               std::string_view NroSerie, bool pConsiderarTrocas);
    std::string SQLManifAberto2(std::string_view CodVendedor, std::string_view NroSerie);
    // True when the product lies in at least one open manifest.
    bool SQLManifAbertoProduto(std::string_view pCodProduto);

    // Credit still available to the customer.
    double CreditoDispCli(std::int32_t pCodCliente, double pValCreditoCli, bool pAnaliseFinan);
    std::int32_t DiasTrabalhados(std::int32_t pCodVendedor, platform::Date pDataIni, platform::Date pDataFim);
    // Freight mode of the customer, else of the carrier when set; otherwise the value stays.
    void FretePorConta(std::optional<std::int32_t>& TabelaFretePorConta, std::int32_t pCodCliente,
                       std::int16_t pCodtransp);
    // The customer's only seller of type "V" (on ATabela's database and transaction), else 0.
    std::int32_t BuscarCodVendMultiCliente(std::int32_t ACodCliente, const platform::db::Query& ATabela);
    // The customer's seller ("V"/"R") and assistant ("A"): 0 none, -1 more than one.
    void BuscarCodVendMultiCliente(std::int32_t ACodCliente, std::int32_t& OCodVendedor, std::int32_t& OCodAssistente);
    // The bank's number when boleto work supports it, else 0.
    std::int16_t BancoHomologado(std::int16_t pCodBanco);
    bool UsaInfracommerce();
    // POSTs URLData (application/json) to URL; true when the exchange took place and the server
    // answered 2xx, the reply body then in Data.
    bool HttpPostURL(const std::string& URL, const std::string& URLData, std::string& Data);
    // Fails when the fiscal configurator is in use.
    void SairSeConfigFiscal();
    // ==== end of the data-access routines

private:
    mutable std::optional<platform::Date> qwHoje;  // tax and price lookups
    std::optional<TOpcoesPrecos> qwOpcoesPrecos;
    const TOpcoesPrecos& OpcoesPrecos();
    std::set<std::string> perfis_;  // upper-cased names of the profiles that list qwEmpresa
};

// ICMS-ST base and value of q units at price u: IPI rate ipi, own reduction r and ICMS rate icms,
// margin mva, ST rate icmsst, additional amount a, ST reduction rst (0: the own reduction). Not
// rounded; the value may be negative.
TSubstCalculo CalcularValorST(TDadosAux& pDadosAux, double q, double u, double ipi, double r, double icms, double mva,
                              double icmsst, double a, double rst);
// ICMS-ST that a purchase bears by the CF_ST_CALC rule of the supplier, classification and nature
// (or its operation type); never below 0. pQryAux is the caller's work data set.
double ValorICMSSTEntrada(std::int32_t pCodFornec, std::int32_t pCodClassFiscal, std::string_view pCodNatOper,
                          double pBaseICMS, double pBaseST, platform::db::Query& pQryAux, TDadosAux& pDadosAux);

}  // namespace quenzo
