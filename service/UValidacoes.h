#pragma once
// Who may call: a salesperson's device (ValidarUsuario) or, for calls made on behalf of a company
// by other systems, the company's CNPJ (ValidarEmpresa). Both run on the call's connection.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/Database.h"

namespace quenzo {

// platform::tryToInt32 (platform/core/Integer.h, whose header states the rule); empty when the
// text is no integer.
std::optional<std::int32_t> StrToIntPlataforma(std::string_view texto);

// pUsuario is the salesperson's code, pSenha the MD5 (upper-case hex) of an IMEI or serial
// registered for that salesperson in VENDEDORES or VEND_IMEI. Fails with "Usuário Inválido" when
// pUsuario is no integer, with "Usuário sem permissão de acesso" when no identifier matches.
// pSenha is a credential: it appears in no message.
void ValidarUsuario(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                    std::string_view pUsuario, std::string_view pSenha);

// The CODEMPRESA of the active company (SITUACAO "A") with that CNPJ, given with or without its
// punctuation. Fails with "CNPJ não informado" when it has no digits, "CNPJ sem permissão de
// acesso" when no active company has it.
std::int32_t ValidarEmpresa(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                            std::string_view pCNPJEmpresa);

}  // namespace quenzo
