#pragma once
#include <cstdint>
#include <string>

namespace drapel {

// Inbound-goods conference: one method per operation of IZeltoConfEntrada. A new
// object serves each SOAP call; every answer is a JSON text.
class TZeltoConfEntrada {
public:
    std::string IniciarConferencia_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencia_Entr);
    std::string LocalizarConferencia_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entrada);
    std::string EfetuarLeitura_Entr(const std::string& pJSONConfig, const std::string& pJSONConfer_Entr_Leitura);
    std::string ProcessarLeitura_Entr(const std::string& pJSONConfig, const std::string& pJSONConfer_Entr_Leitura);
    std::string LocalizarConfer_Entr_Prods(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entrada, bool pResultadoConf);
    std::string ProcessarConferencia_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entrada);
    std::string VerificarSituacaoConf_Entr(const std::string& pJSONConfig, const std::string& pJSONConferencias_Entr);
};

}  // namespace drapel
