#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/settings/ServiceSettings.h"

namespace drapel {

// Inbound-goods conference: one method per operation of IZeltoConfEntrada. A new
// object serves each SOAP call; every answer is a JSON text.
class TZeltoConfEntrada {
public:
    // The service settings file beside the host is read when an operation first needs it.
    TZeltoConfEntrada() = default;
    explicit TZeltoConfEntrada(platform::settings::ServiceSettings pServico) : qwServico(std::move(pServico)) {}

    std::string IniciarConferencia_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencia_Entr);
    std::string LocalizarConferencia_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entrada);
    std::string EfetuarLeitura_Entr(const std::string& pJSONConfig, const std::string& pJSONConfer_Entr_Leitura);
    std::string ProcessarLeitura_Entr(const std::string& pJSONConfig, const std::string& pJSONConfer_Entr_Leitura);
    std::string LocalizarConfer_Entr_Prods(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entrada,
                                           bool pResultadoConf);
    std::string ProcessarConferencia_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entrada);
    std::string VerificarSituacaoConf_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entr);

private:
    const platform::settings::ServiceSettings& Servico();

    std::optional<platform::settings::ServiceSettings> qwServico;
};

}  // namespace drapel
