#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conference/UJSONClasses.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"

// Inventory counting: the rows of an inventory, its counting lines and the stock at its base date.
namespace drapel {

// A whole number sent as text (inventory and lot numbers); a plain exception (a fault) otherwise.
int32_t StrToInt(std::string_view pTexto);
// The whole number, or pPadrao when the text is none.
int32_t StrToIntDef(std::string_view pTexto, int32_t pPadrao);
// A quantity sent as text, "." as the decimal separator; a plain exception (a fault) otherwise.
double StrToFloat(std::string_view pTexto);

// Header of an inventory.
struct TInventario {
    std::string situacao;  // "F": finished
    std::optional<platform::Date> dataBase;
    int32_t codTipoEst = 0;  // 0: the general stock
};

// The inventory's header; empty when there is none.
std::optional<TInventario> LerInventario(int32_t pNroInventario, platform::db::Query& pDataSet);

// The number of an inventory that exists (else 64) and is open (else 65): the only ones that are
// listed and take readings. A text that is no number faults.
int32_t ValidarInventarioAberto(std::string_view pNroInventario, platform::db::Query& pDataSet);

// One InventarioProdVO per row of the inventory: its stock, its lot and what was counted on it.
std::vector<InventarioProdVO> ListarProdutosInventario(int32_t pNroInventario, platform::db::Query& pDataSet);

// Entries minus exits of the product up to the base date in the stock type, movements of origin
// "C" left out; of that lot only when the lot is greater than 0. No base date: 0.
// TEstoqueNaData is that stock as an SQL expression, for the product and lot given as SQL
// expressions, with the parameters it needs: over the movements' sums when they cover every
// movement (MOVESTOQUE_SALDO_ESTADO, read through pDataSet, whose transaction the expression must
// run in), over the movements themselves otherwise.
class TEstoqueNaData {
public:
    TEstoqueNaData(int32_t pCodTipoEst, std::optional<platform::Date> pDataBase, platform::db::Query& pDataSet);
    std::string Sql(std::string_view pProduto, std::string_view pLote) const;
    void Parametros(platform::db::Query& pDataSet) const;

private:
    int32_t qwCodTipoEst;
    std::optional<platform::Date> qwDataBase;
    bool qwSomas = false;
    platform::Date qwAno{}, qwMes{};  // first days of the base date's year and month, or of the next ones
};
double EstoqueNaData(std::string_view pCodProduto, int32_t pNroLote, int32_t pCodTipoEst,
                     std::optional<platform::Date> pDataBase, platform::db::Query& pDataSet);

// Counted quantity of the product in the inventory: of that lot when it is greater than 0, of all
// the product's lines otherwise.
double QtdeLidaInventario(int32_t pNroInventario, std::string_view pCodProduto, platform::db::Query& pDataSet,
                          int32_t pNroLote);

// Inserts the counting line and commits it at once (the call's transaction goes on).
void GravarLeituraInventario(int32_t pNroInventario, const InventarioProdVO& pProduto, platform::db::Query& pDataSet);

}  // namespace drapel
