#pragma once
// Who may call: a salesperson's device (ValidarUsuario) or, for calls made on behalf of a company
// by other systems, the company's CNPJ (ValidarEmpresa). Both run on the call's connection.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/UConfigIni.h"
#include "platform/db/Database.h"
#include "platform/http/Request.h"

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

// Settling receivables answers only the callers the installation allows (TConfigIni): one that
// presents the shared secret ("Authorization: Bearer <secret>", compared in constant time), or one
// whose peer address is on the list; with neither set, nobody, the loopback address too (a reverse
// proxy on the same machine makes every caller local). pChamada is the HTTP request of the call
// (none: refused). Fails with "Chamador sem permissão para baixar contas a receber"; neither the
// secret nor what was presented reaches a message or a log.
void ValidarChamadorBaixa(const TConfigIni& pConfigIni, std::string_view pChaveEmbaralhador,
                          const platform::http::Request* pChamada);

}  // namespace quenzo
