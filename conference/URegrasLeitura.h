#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/db/Query.h"

// Reading rules shared by the order and the inbound conferences: what a reading names, the
// product a bar code stands for, the unit factors a bar-code reading needs, and the summary
// text of the readings of a product.
namespace drapel {

// A product code as the devices send it (text) for the integer column, by the platform's decimal
// conversion (blanks around it ignored): empty when the text is no whole number, which then names
// no product.
std::optional<int32_t> CodigoProduto(std::string_view pCodProduto);

// True when PRODUTOS has the code.
bool ProdutoExiste(std::string_view pCodProduto, platform::db::Query& pDataSet);

// A reading names a product by bar code or by code, never both: ZeltoException 19 (neither)
// or 30 (both).
void ValidarCodigosLeitura(std::string_view pCodBarras, std::string_view pCodProduto);

// The first product (lowest code) whose manufacturer bar code or one of whose unit bar codes
// is the bar code; empty when there is none.
std::string ProdutoDoCodBarras(std::string_view pCodBarras, platform::db::Query& pDataSet);

// FATOR of the product's unit that has the bar code, 1 when that factor is null; empty when the
// product has no unit with the bar code.
std::optional<double> FatorDoCodBarras(std::string_view pCodProduto, std::string_view pCodBarras,
                                       platform::db::Query& pDataSet);

// The one unit that has a bar code: its product, its factor and the factor of the product's
// default unit.
struct TFatoresCodBarras {
    int32_t codProduto = 0;
    double fator = 0;
    double fatorPadrao = 0;
};

// The unit factors a stored bar-code reading needs before it can count: 0 when they are there
// (or the reading is by code), else the failure's code: 25 no unit has the bar code, 26 more
// than one has it, 27 its factor is 0 or null, 41 its product's default unit has no factor.
// With 0 for a bar code, pFatores (when given) receives the unit's factors.
int32_t FalhaFatorCodBarras(std::string_view pCodBarras, platform::db::Query& pDataSet,
                            TFatoresCodBarras* pFatores = nullptr);

// FalhaFatorCodBarras's judgement of the rows of the procedure CONF_FATOR_CODBARRAS (each unit with
// the bar code: its product, its factor, the factor of its product's default unit and whether that
// unit is there), which a call may read with others of its own: Falha gives its answer.
class TJuizFatorCodBarras {
public:
    void Linha(int32_t pCodProduto, double pFator, double pFatorPadrao, bool pTemPadrao);
    // Rows enough for the answer: more change nothing.
    bool Bastam() const { return qwLinhas > 1; }
    int32_t Falha(TFatoresCodBarras* pFatores) const;

private:
    int qwLinhas = 0;
    bool qwFatorZero = false;
    bool qwSemPadrao = false;
    TFatoresCodBarras qwFatores;
};

// A quantity as the quantity columns keep it (4 decimals); one beyond their range fails with a
// plain exception (a fault) before anything is stored.
platform::Currency QtdeArmazenada(double pQtde);

// A quantity as "0.##": at most two decimals (half away from zero), no trailing zeros.
std::string FormatarQtde(double pQtde);

// The readings' summary: each (unit, quantity) written "0.##" followed by the unit, joined by " / ".
std::string TextoObs(const std::vector<std::pair<std::string, double>>& pSomasPorUnidade);

}  // namespace drapel
