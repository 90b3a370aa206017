#include "conference/ZeltoConfEntradaIntf.h"

#include "conference/ZeltoConfEntradaImpl.h"

namespace drapel {

// The published contract: operation order and parameter names are what the devices send.
void RegistrarIZeltoConfEntrada(platform::soap::Registry& registry) {
    auto& i = registry.add("ZeltoConfEntradaIntf", "IZeltoConfEntrada");
    i.add("IniciarConferencia_Entr", &TZeltoConfEntrada::IniciarConferencia_Entr, {"pJSONConfig", "pJSONConferencia_Entr"});
    i.add("LocalizarConferencia_Entr", &TZeltoConfEntrada::LocalizarConferencia_Entr, {"pJSONConfig", "pJSONConferencias_Entrada"});
    i.add("EfetuarLeitura_Entr", &TZeltoConfEntrada::EfetuarLeitura_Entr, {"pJSONConfig", "pJSONConfer_Entr_Leitura"});
    i.add("ProcessarLeitura_Entr", &TZeltoConfEntrada::ProcessarLeitura_Entr, {"pJSONConfig", "pJSONConfer_Entr_Leitura"});
    i.add("LocalizarConfer_Entr_Prods", &TZeltoConfEntrada::LocalizarConfer_Entr_Prods, {"pJSONConfig", "pJSONConferencias_Entrada", "pResultadoConf"});
    i.add("ProcessarConferencia_Entr", &TZeltoConfEntrada::ProcessarConferencia_Entr, {"pJSONConfig", "pJSONConferencias_Entrada"});
    i.add("VerificarSituacaoConf_Entr", &TZeltoConfEntrada::VerificarSituacaoConf_Entr, {"pJSONConfig", "pJSONConferencias_Entr"});
}

}  // namespace drapel
