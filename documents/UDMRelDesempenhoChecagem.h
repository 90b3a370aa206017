#pragma once
// The supervisor's check-performance report: for every customer a supervisor visited in a period,
// what the surveys of that visit recorded (distribution of product subgroups, merchandising answers,
// the supervisor's own questions), printed with a stored template to PDF and mailed to the supervisor.
#include <cstdint>
#include <string>

#include "documents/UDMRels.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"

namespace quenzo {
class TDadosAux;
}

namespace documents {

class TDMRelDesempenhoChecagem {
public:
    // pChave unscrambles the stored SMTP password; pPastas are the default report folders, used when
    // the folder given to MontarRelatorio has no template.
    TDMRelDesempenhoChecagem(TPastasRelatorios pPastas, std::string pChave);
    ~TDMRelDesempenhoChecagem();
    TDMRelDesempenhoChecagem(const TDMRelDesempenhoChecagem&) = delete;
    TDMRelDesempenhoChecagem& operator=(const TDMRelDesempenhoChecagem&) = delete;

    // Builds the report of the period (TipoRel 0 analytic, 1 synthetic; codes below 1 mean "all") and
    // mails it; failures are exceptions with the report's messages.
    void MontarRelatorio(platform::db::Database& DataBase, platform::db::Transaction& Transaction,
                         platform::Date DataInicial, platform::Date DataFinal, std::int16_t CodSupervisor,
                         std::int16_t CodVendedor, std::uint8_t TipoRel, bool MostraOBS, bool pImprimir,
                         const std::string& pPasta);

    platform::db::DataSet CDS{"CDS"};
    platform::db::DataSet CDSSINT{"CDSSINT"};
    platform::db::DataSet CDSTotais{"CDSTotais"};
    int qwQtdeCliente = 0;
    bool qwTLS = true;  // STARTTLS required; tests speak to a plain stand-in

private:
    struct TVisita {
        std::int32_t Cliente = 0;
        std::string Nome;
        std::string VendedorAgrup;
        platform::Date Data;
    };
    void PreencherVisita(platform::db::Database& db, platform::db::Transaction& tr, const TVisita& v,
                         std::int16_t CodSupervisor, bool distribuicao, bool codigos);
    void NovaLinha(const TVisita& v, std::int32_t vendedor, const std::string& nomeVendedor,
                   const std::string& pergunta, const char* tipo, const std::string& resposta);
    void Totalizar(platform::db::Database& db, platform::db::Transaction& tr);
    void Sintetizar();

    TPastasRelatorios qwPastas;
    std::string qwChave;
};

}  // namespace documents
