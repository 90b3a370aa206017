#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "conference/UConferencia.h"
#include "conference/UJSONClasses.h"
#include "platform/core/Currency.h"

// Readings of an order conference: a device stores each reading (EfetuarLeitura), then has it
// processed (ProcessarLeitura), which resolves it to a product and a quantity in the product's
// default unit and adds that quantity to the lot's items. Both are safe to resend.
namespace drapel {

// The quantity divided by the first factor and multiplied by the second when both factors are
// greater than 0; otherwise the quantity unchanged.
double ConverterQtde(double pQtde, double pFatorDivide, double pFatorMultiplica);

// A row a processed reading fills: an order item (order and item number) or an exchange item
// (exchange number and product). Factors of the product's default unit and of the row's unit,
// 0 when missing (exchange items: 0 and 0, so their quantities are not converted).
struct TLinhaLeitura {
    bool troca = false;
    int32_t nro = 0;      // NROPEDIDO, or NROTROCA of an exchange item
    int32_t nroitem = 0;  // NROITEM of an order item
    platform::Currency qtde;
    platform::Currency qtdelida;
    std::string conferido;
    double fatorProd = 0;
    double fatorItem = 0;
    // Stands where order items that were not read start: all unchanged unless the reading gets there.
    bool omitidas = false;
};

// The read quantity of each row after adding pQtde (in the default unit) to the rows in order:
// each row but the last takes what it still lacks (an over-read row gives its excess back), the
// last row takes whatever remains; once nothing remains, or for a negative quantity from the
// first row on, rows are reset to 0. A row `omitidas` takes nothing; *pFaltaram becomes true when
// some quantity remains there (the rows it stands for must be read for the answer).
std::vector<platform::Currency> DistribuirLeitura(double pQtde, const std::vector<TLinhaLeitura>& pLinhas,
                                                  bool* pFaltaram = nullptr);

std::string EfetuarLeitura(TSessaoConf& s, const Conferencias_LeituraVO& r);
std::string ProcessarLeitura(TSessaoConf& s, const Conferencias_LeituraVO& r);

// A stored reading as processing sees it.
struct TLeituraGravada {
    int32_t nroleitura = 0;
    int32_t nrolote = 0;
    int32_t codprodutoResultado = 0;  // 0 when the bar code resolved to no product
};

// Stores the processing result pCod on the reading and, for a reading that counts (code 1), adds
// pQtde to the lot's rows of its product; a failed processing leaves the rows as they were. A
// reading with no row of its product left in the lot is stored as 28. Commits, then raises
// ZeltoException with the stored code (1 included), which the caller answers.
[[noreturn]] void GravarResultadoLeitura(int32_t pCod, const TLeituraGravada& pLeitura, double pQtde, TSessaoConf& s);

// The lot's product lines with expected and read quantities and the readings summed by unit.
std::string LocalizarPed_Prods(TSessaoConf& s, const PedidosVO& p, bool pExibirStatus, bool pResultadoConf,
                               const std::string& pOrdem);

}  // namespace drapel
