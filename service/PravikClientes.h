#pragma once
// The credit relay of the customer operations: its settings, the request it takes and the reading
// of its answer.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/settings/ServiceSettings.h"

namespace quenzo {

// Where the credit relay listens and how long a call may wait for it ([Service] of service.ini).
inline constexpr std::string_view kChaveRelayCredito = "CreditRelayUrl";
inline constexpr std::string_view kChaveRelayCreditoConexao = "CreditRelayConnectTimeoutMilliseconds";
inline constexpr std::string_view kChaveRelayCreditoTempo = "CreditRelayTimeoutMilliseconds";

struct TRelayCredito {
    std::string Url = "http://127.0.0.1:9050/Limite";
    std::chrono::milliseconds TempoConexao{10000};
    std::chrono::milliseconds TempoTotal{60000};  // a relay that accepts and never answers
};
TRelayCredito LerRelayCredito(const platform::settings::ServiceSettings& pConfiguracao);

// The relay's body: {"usuario": "...", "senha": "...", "url": "..."} in this order and spacing,
// values escaped as JSON strings, every "/" of the address written "\/".
std::string CorpoRelayCredito(std::string_view pUsuario, std::string_view pSenha, std::string_view pUrl);

// The limit and credit texts of the relay's answer, cut by the positions of the names
// "LIMITECLIENTE", "CREDITOCLIENTE" and "NOME" as the relay writes them (no blanks).
struct TCreditoCliente {
    std::string Limite;
    std::string Credito;
};
TCreditoCliente ExtrairCreditoCliente(std::string_view pResposta);

// A decimal number with "." (blanks around it allowed); anything else is 0.
double ValorCredito(std::string_view pTexto);

}  // namespace quenzo
