#pragma once
// Checks of a prospective client's document before registration, and the taxpayer's entry in the
// SEFAZ register, asked with the company's certificate through a fiscal-document component of its
// own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "nfe/services/messages/ConsultaCadastro.h"
#include "platform/db/Db.h"
#include "documents/USefazServico.h"

namespace nfe {
class TVuziNFe;
}

namespace quenzo {

class TBuscarSefazAux {
public:
    // Borrows the call's connection and transaction; pPasta is the invoice folder.
    TBuscarSefazAux(platform::db::Database& DataBase, platform::db::Transaction& Transaction, std::string pPasta);
    ~TBuscarSefazAux();
    TBuscarSefazAux(const TBuscarSefazAux&) = delete;
    TBuscarSefazAux& operator=(const TBuscarSefazAux&) = delete;

    // Fails with an "[AVISO] " exception when the CPF/CNPJ is empty, has wrong check digits or,
    // unless pConsulta, is already registered in pTabelaCadastro ("CLIENTES", "PARTICIPANTES" or
    // a supplier table keyed by CODFORNEC).
    void ValidarCliente(const std::string& pCPFCNPJ, std::string_view pTabelaCadastro, bool pConsulta);

    // The SEFAZ servers, authorities and time-out of the service settings, and the key the stored certificate
    // password was scrambled with; BuscarSefaz needs both.
    void Configurar(documents::TSefazServico pServico, std::string pChaveEmbaralhador);

    // ValidarCliente, then the register query in pUF with the certificate of company pCodEmpresa:
    // the first enabled entry (cSit 1), its IE padded with zeros to 9 digits (10 in RS). Fails with
    // "[AVISO] cStat-xMotivo" when SEFAZ finds nothing, and with "[AVISO] Cliente ... não possui
    // cadastrado ativo no sefaz!" when no entry is enabled. The entry lives as long as this object.
    const nfe::TInfCadCollectionItem& BuscarSefaz(const std::string& pCPFCNPJ, std::string_view pTabelaCadastro,
                                                  const std::string& pUF, std::int32_t pCodEmpresa, bool pConsulta);

    // The invoice folder, ending with "/".
    const std::string& Pasta() const { return qwPasta; }
    nfe::TVuziNFe& Componente() { return *qwVuziNFE1; }

private:
    // The component set up from the company's row: certificate, environment, layout, schemas.
    void ConfigurarComponente(std::int32_t pCodEmpresa);

    std::unique_ptr<nfe::TVuziNFe> qwVuziNFE1;
    documents::TSefazServico qwServico;
    std::string qwChaveEmbaralhador;
    nfe::TInfCadCollectionItem qwEntrada;
    platform::db::Database& qwDataBase;
    platform::db::Transaction& qwTransaction;
    platform::db::Query qwTbAux;
    std::string qwPasta;
};

}  // namespace quenzo
