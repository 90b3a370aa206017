#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "conference/UJSONClasses.h"
#include "platform/db/Query.h"

// Inbound-goods conference: the checks every operation runs and the stored forms of a reading.
namespace drapel {

struct TConferenciaEntrada {
    int32_t nroconf = 0;
    int32_t nroloteconf = 0;  // current lot; 0 before the start
    int32_t codusuario = 0;
    std::string situacao;
};

// The conference, or ZeltoException at the first failed rule: 58 number below 1, 59 no such
// conference, 60 a lot other than its current one, 61 not started, 62 (starting) already
// conferred, 63 started by another user.
TConferenciaEntrada ValidarConferenciaEntrada(platform::db::Query& pDataSet, int32_t pNroConf, bool pIniciando,
                                              int32_t pCodUsuario, int32_t pNroLote);

// Quantity of a bar-code reading in the unit of its product's item in the conference: the
// quantity times the factor of the bar code's unit (0 when the product has no unit with it), over
// the factor of the item's unit. A product without an item in the conference: 56.
double FatorLeituraEntr(const Confer_Entr_LeituraVO& pLeitura, std::string_view pProdutoResultado,
                        platform::db::Query& pDataSet);

// Stores the processing result on the reading (row NRO), commits, and ends by raising
// ZeltoException with the code, which the caller answers.
[[noreturn]] void GravarResultadoLeituraEntr(int32_t pCod, int32_t pNro, double pQtdeResultado,
                                             platform::db::Query& pDataSet);

}  // namespace drapel
