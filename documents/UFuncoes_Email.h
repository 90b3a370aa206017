#pragma once
// Mail plumbing of the sales service: sending through a company's configured SMTP account on a
// background thread, customer contact addresses by purpose, and receivable mail templates.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace documents {

// A folder of its own under the temporary folder for a mail's attachments, removed with everything
// in it at the end (the mail thread has read them by then).
class TPastaTemporaria {
public:
    explicit TPastaTemporaria(const std::string& pPrefixo);
    ~TPastaTemporaria();
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;
    const std::filesystem::path& path() const { return qwPasta; }

private:
    std::filesystem::path qwPasta;
};

// The mail settings a report needs, tested in this order: "Configuração de Host SMTP não informada",
// "... de Usuário SMTP ...", "... de Senha SMTP ...", "Configuração de E-Mail SMTP não informada".
void ConferirContaSMTP(const std::string& pHost, const std::string& pUsuario, const std::string& pSenha,
                       const std::string& pEmail);

// Hands the message to a thread of its own and returns; an SMTP failure never reaches the caller.
// The attachments are read here, so the caller may delete the files once this returns. Without a
// recipient and copies (and pPermitirSemDestinatario off) fails with "E-mail não cadastrado!".
void EnviarEmailSMTP(const std::string& pHost, const std::string& pPorta, const std::string& pUsuario,
                     const std::string& pSenha, const std::string& pRemetente, const std::string& pDestinatario,
                     const std::string& pAssunto, const std::vector<std::string>& pCorpo, bool pSSL,
                     const std::vector<std::string>* pCopias, const std::vector<std::string>* pAnexos,
                     bool pConfirmarLeitura, bool pTLS, bool pPermitirSemDestinatario, bool pHTML);

// The company's mail settings of the kind pTipo (EMPRESAS_CONFEMAIL), else the company's invoice-mail
// settings (EMPRESAS); the stored password is unscrambled with pChave. True when the mail was handed
// to a thread, false when preparing it failed; a missing settings row or attachment raises.
bool EnviarEmailConfigurado(platform::db::Query& pQuery, const std::string& pDestinatarios, const std::string& pCopias,
                            const std::string& pAssunto, const std::string& pCorpo,
                            const std::vector<std::string>& pAnexos, bool pPermitirSemDestinatario, bool pHTML,
                            std::int32_t pCodEmpresa, const std::string& pTipo, bool pExigirConfiguracao,
                            const std::string& pChave);

// E-mail addresses of the customer's contacts whose flag column (e.g. "ENV_EMAIL_FINANCEIRO") is 'T'.
std::vector<std::string> EmailsContatosCliente(platform::db::Query& pQuery, std::int32_t pCodCliente,
                                               std::string_view pCampoFlag);

// The template with the receivable row's tags ("[CLIENTE]", "[VALOR]", ...) filled and CRLF as "<br/>".
std::string PreencherTextoEmail(std::string pTexto, const platform::db::DataSet& pDados);

}  // namespace documents
