#pragma once
// Checks of a prospective client's document before registration. The SEFAZ registry query of the
// same class joins here with the fiscal-document component.
#include <string>
#include <string_view>

#include "platform/db/Db.h"

namespace quenzo {

class TBuscarSefazAux {
public:
    // Borrows the call's connection and transaction; pPasta is the invoice folder.
    TBuscarSefazAux(platform::db::Database& DataBase, platform::db::Transaction& Transaction, std::string pPasta);
    TBuscarSefazAux(const TBuscarSefazAux&) = delete;
    TBuscarSefazAux& operator=(const TBuscarSefazAux&) = delete;

    // Fails with an "[AVISO] " exception when the CPF/CNPJ is empty, has wrong check digits or,
    // unless pConsulta, is already registered in pTabelaCadastro ("CLIENTES", "PARTICIPANTES" or
    // a supplier table keyed by CODFORNEC).
    void ValidarCliente(const std::string& pCPFCNPJ, std::string_view pTabelaCadastro, bool pConsulta);

    // The invoice folder, ending with "/".
    const std::string& Pasta() const { return qwPasta; }

private:
    platform::db::Database& qwDataBase;
    platform::db::Transaction& qwTransaction;
    platform::db::Query qwTbAux;
    std::string qwPasta;
};

}  // namespace quenzo
