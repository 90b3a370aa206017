/*
 * Turns the codes and quantities of a reading into product codes, unit factors, stored quantities
 * and summary text. The database lookups borrow the caller's Query, closing it before they set new
 * SQL and again once they have read, so a caller must not still be walking rows of its own on it.
 * CodigoProduto stands in front of the lookups by product code, so text that is no number ends
 * there without a query. FalhaFatorCodBarras hands its rows to TJuizFatorCodBarras and returns a
 * code, while ValidarCodigosLeitura throws.
 */
#include "conference/URegrasLeitura.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "conference/UTratamentoErros.h"
#include "platform/core/Integer.h"
#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

namespace drapel {

using platform::db::Query;

std::optional<int32_t> CodigoProduto(std::string_view pCodProduto) {
    int32_t cod = 0;
    if (!platform::tryDecimalToInt32(pCodProduto, cod)) return std::nullopt;
    return cod;
}

bool ProdutoExiste(std::string_view pCodProduto, Query& pDataSet) {
    const auto cod = CodigoProduto(pCodProduto);
    if (!cod) return false;
    pDataSet.close();
    pDataSet.setSql("SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
    pDataSet.set("CODPRODUTO", *cod);
    pDataSet.open();
    const bool existe = !pDataSet.eof();
    pDataSet.close();
    return existe;
}

void ValidarCodigosLeitura(std::string_view pCodBarras, std::string_view pCodProduto) {
    if (pCodBarras.empty() && pCodProduto.empty()) throw ZeltoException(19);
    if (!pCodBarras.empty() && !pCodProduto.empty()) throw ZeltoException(30);
}

std::string ProdutoDoCodBarras(std::string_view pCodBarras, Query& pDataSet) {
    pDataSet.close();
    // UNION merges a product found by both halves, and ORDER BY makes FIRST 1 pick the lowest code
    // instead of an arbitrary row.
    pDataSet.setSql(
        "SELECT FIRST 1 CODPRODUTO FROM ("
        " SELECT P.CODPRODUTO FROM PRODUTOS P WHERE P.CODBARRASFAB = :CODBARRAS"
        " UNION"
        " SELECT P.CODPRODUTO FROM PRODUTOS_UNCONV U JOIN PRODUTOS P ON P.CODPRODUTO = U.CODPRODUTO"
        " WHERE U.CODBARRAS = :CODBARRAS) "
        "ORDER BY CODPRODUTO");
    pDataSet.set("CODBARRAS", pCodBarras);
    pDataSet.open();
    std::string cod = pDataSet.eof() ? std::string() : pDataSet.field("CODPRODUTO").asString();
    pDataSet.close();
    return cod;
}

std::optional<double> FatorDoCodBarras(std::string_view pCodProduto, std::string_view pCodBarras, Query& pDataSet) {
    const auto cod = CodigoProduto(pCodProduto);
    if (!cod) return std::nullopt;
    pDataSet.close();
    pDataSet.setSql(
        "SELECT FIRST 1 FATOR FROM PRODUTOS_UNCONV WHERE CODPRODUTO = :CODPRODUTO AND CODBARRAS = :CODBARRAS");
    pDataSet.set("CODPRODUTO", *cod).set("CODBARRAS", pCodBarras);
    pDataSet.open();
    std::optional<double> fator;
    if (!pDataSet.eof()) fator = pDataSet.field("FATOR").isNull() ? 1.0 : pDataSet.field("FATOR").asDouble();
    pDataSet.close();
    return fator;
}

void TJuizFatorCodBarras::Linha(int32_t pCodProduto, double pFator, double pFatorPadrao, bool pTemPadrao) {
    // A second row only raises the count, which is enough for Bastam and for code 26.
    if (++qwLinhas > 1) return;  // the first row is the one judged
    qwFatores = {pCodProduto, pFator, pFatorPadrao};
    qwFatorZero = pFator == 0;  // null reads 0
    qwSemPadrao = !pTemPadrao || pFatorPadrao == 0;
}

// The count is judged first because the flags describe the first row alone. A factor of 0 wins
// over a missing default unit: with both, the answer is 27 and not 41. On failure pFatores is left
// untouched.
int32_t TJuizFatorCodBarras::Falha(TFatoresCodBarras* pFatores) const {
    if (qwLinhas == 0) return 25;
    if (qwLinhas > 1) return 26;
    if (qwFatorZero) return 27;
    if (qwSemPadrao) return 41;
    if (pFatores) *pFatores = qwFatores;
    return 0;
}

int32_t FalhaFatorCodBarras(std::string_view pCodBarras, Query& pDataSet, TFatoresCodBarras* pFatores) {
    // A reading by code needs no factor; pFatores keeps what the caller put there.
    if (pCodBarras.empty()) return 0;
    pDataSet.close();
    pDataSet.setSql("SELECT CODPRODUTO, FATOR, FATORPADRAO, TEMPADRAO FROM CONF_FATOR_CODBARRAS(:CODBARRAS)");
    pDataSet.set("CODBARRAS", pCodBarras);
    TJuizFatorCodBarras juiz;
    for (auto& linha : pDataSet.rows()) {
        juiz.Linha(linha.field("CODPRODUTO").asInt(), linha.field("FATOR").asDouble(),
                   linha.field("FATORPADRAO").asDouble(), !linha.field("TEMPADRAO").isNull());
        if (juiz.Bastam()) break;
    }
    pDataSet.close();
    return juiz.Falha(pFatores);
}

platform::Currency QtdeArmazenada(double pQtde) {
    // NUMERIC(15,4): eleven whole digits.
    if (!std::isfinite(pQtde) || std::fabs(pQtde) >= 1e11)
        throw platform::Exception("Quantidade fora do intervalo aceito: " + std::to_string(pQtde));
    return platform::Currency::fromDouble(pQtde);
}

std::string FormatarQtde(double pQtde) {
    // Through the 4-decimal form the quantities are stored in, then to 2 decimals.
    const int64_t dezmil = QtdeArmazenada(pQtde).raw();
    // Adding 50 before dividing rounds half up on the absolute value: 12.345 is 123450, then
    // 123500 / 100 = 1235, written "12.35". The sign is put back from dezmil.
    const int64_t centesimos = (std::llabs(dezmil) + 50) / 100;
    // Catches small negatives too: -0.004 gives 90 / 100 = 0 and reads "0", not "-0".
    if (centesimos == 0) return "0";
    std::string texto = (dezmil < 0 ? "-" : "") + std::to_string(centesimos / 100);
    if (const int64_t frac = centesimos % 100; frac != 0) {
        texto += '.';
        // The tens digit is written even when 0, so 1205 gives "12.05" while 1250 gives "12.5".
        texto += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) texto += static_cast<char>('0' + frac % 10);
    }
    return texto;
}

std::string TextoObs(const std::vector<std::pair<std::string, double>>& pSomasPorUnidade) {
    std::string obs;
    for (const auto& [un, qtde] : pSomasPorUnidade) {
        if (!obs.empty()) obs += " / ";
        obs += FormatarQtde(qtde) + un;
    }
    return obs;
}

}  // namespace drapel
