#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conference/UFuncoesConf.h"
#include "conference/UJSONClasses.h"
#include "platform/db/Query.h"

// Order conference: the selection check shared by the order operations and the life of a
// conference lot (start, restart, processing, state). Each operation works in the call's session
// (connection, transaction, data set, logged-in user), commits its own writes and raises
// ZeltoException for a coded failure; the caller answers it.
namespace drapel {

// The user must hold the permission (module, type); else ZeltoException pCod.
void ExigirPermissao(TSessaoConf& s, const char* pModulo, const char* pTipo, int32_t pCod);

// PedidosVO.tipo: what `nro` selects.
inline constexpr int32_t kTipoPedido = 1;     // one order (NROPEDIDO)
inline constexpr int32_t kTipoRomaneio = 2;   // the orders of a romaneio (ROMANEIO_PED_DST)
inline constexpr int32_t kTipoLoteCarga = 3;  // the orders of a load lot (PEDIDOS.NROLOTECARGA)

// Raises the ZeltoException of the first rule the selection breaks. pVerificarConferido refuses a
// selection already conferred or held by a pending cut; pIniciando asks for orders without a lot
// (else for a lot started by this user); pLote > 0 must be the selection's lot. A romaneio or load
// lot passes only when every one of its orders does. A tipo other than 1, 2 or 3 selects no
// order: 12.
void ValidarPedido(platform::db::Query& pDataSet, int32_t pNro, int32_t pTipo, bool pVerificarConferido,
                   bool pIniciando, int32_t pCodUsuario, int32_t pLote);

// ValidarPedido's rules for a romaneio or load lot (pTipo 2 or 3) over the rows of the procedure
// CONF_LISTA_PEDIDOS (one per conference lot of its orders, with that lot's state and its cut's),
// which a call may read with others of its own: the constructor refuses a number that names none (46, 47), Julgar the
// first rule broken.
class TJuizDaLista {
public:
    TJuizDaLista(int32_t pNro, int32_t pTipo, bool pVerificarConferido, bool pIniciando, int32_t pLote);
    void Linha(int32_t pLoteDoPedido, std::string_view pSituacao, std::string_view pSitCorte);
    void Julgar() const;

private:
    bool qwRomaneio, qwVerificarConferido, qwIniciando;
    int32_t qwLote;
    bool qwVazia = true, qwLoteFinalizado = false, qwCortePendente = false, qwComLote = false, qwOutroLote = false;
};

struct TPedidoSelecao {
    int32_t nropedido = 0;
    int32_t nroloteconf = 0;  // 0 when none
};

// Orders of a selection in order-number order (the first one names the selection's lot).
std::vector<TPedidoSelecao> PedidosDaSelecao(platform::db::Query& pDataSet, int32_t pNro, int32_t pTipo);

// Orders whose conference lot is pLote, in order-number order.
std::vector<int32_t> PedidosDoLote(platform::db::Query& pDataSet, int32_t pLote);

// One item of a lot's order or exchange, quantities in the product's default unit (order items
// converted by the factors of their unit and of the default unit; a missing, null or zero factor
// counts as 1). Exchange items are kept as stored.
struct TItemLote {
    int32_t nropedido = 0;
    int32_t codproduto = 0;
    std::string descricao;  // the order item's own, or the product's for an exchange item
    double qtde = 0;
    double qtdelida = 0;
    bool troca = false;
};

// Order items of the lot first, then its exchange items.
std::vector<TItemLote> ItensDoLote(platform::db::Query& pDataSet, int32_t pLote);

// Runs a statement with one integer parameter; the rows it changed.
std::uint64_t Executar(platform::db::Query& pQuery, const char* pSql, const char* pParametro, int32_t pValor);

// Quantities are stored with four decimals: equal when they round to the same value.
bool QtdesIguais(double a, double b);

// The operations of IDrapel (answers are {"cod","msg"} texts).
std::string VerificarConferencia(TSessaoConf& s, const PedidosVO& p);
std::string IniciarConferencia(TSessaoConf& s, const PedidosVO& p);
std::string ReiniciarConferencia(TSessaoConf& s, const PedidosVO& p);
std::string LocalizarNroConferencia(TSessaoConf& s, const PedidosVO& p);
std::string ProcessarConferencia(TSessaoConf& s, const PedidosVO& p);
std::string VerificarSituacaoConf(TSessaoConf& s, const PedidosVO& p);
// pNroLote is `nrolote` of the configuration: the lot the device works on.
std::string ProcessarConferindo(TSessaoConf& s, int32_t pNroLote, const std::string& pConferindo);

// Per order of a processed lot with mismatches: "C" when every product is fully read, "N" when
// none is read, "P" when one is partly read, else "N". Products as (quantity, read) summed per code.
struct TProdutoPedido {
    double qtde = 0;
    double qtdelida = 0;
};
std::string SituacaoDoPedido(const std::vector<TProdutoPedido>& pProdutos);

}  // namespace drapel
