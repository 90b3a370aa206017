#pragma once
// The order e-mail: the device's order (a JSON array of "pedidos" and "ped_prods" objects) printed
// through the template "ImpPedEnvEmail" and mailed as PDF to the order's customer.
#include <cstdint>
#include <filesystem>
#include <string>

#include "documents/UDMRels.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace documents {

class TDMEnviarEmailPedidos {
public:
    explicit TDMEnviarEmailPedidos(TPastasRelatorios pPastas = {}) : qwPastas(std::move(pPastas)) {}

    // Fills the order data sets, prints and mails them; returns once the mail is on its thread.
    // pChave unscrambles the stored SMTP password. Missing settings or addresses raise.
    void EnviarEmail(const std::string& pJSon, const std::string& pPasta, platform::db::Query& TbAux,
                     platform::db::Database& DataBase, const std::string& pChave);

    platform::db::DataSet CDSPedidos{"CDSPedidos"};
    platform::db::DataSet CDSPed_Prods{"TbItens"};
    // STARTTLS with the SMTP server, as the order mail always asks (tests speak plain SMTP).
    bool qwTLS = true;

private:
    void CriarDataSets();

    TPastasRelatorios qwPastas;
    bool qwCriados = false;
};

}  // namespace documents
