#include "conference/ZeltoConfEntradaIntf.h"

#include "conference/ZeltoConfEntradaImpl.h"
#include "foundation/UFalhasComuns.h"

namespace drapel {

// The published contract: operation order and parameter names are what the devices send.
void RegistrarIZeltoConfEntrada(platform::soap::Registry& registry) {
    auto& i = registry.add("ZeltoConfEntradaIntf", "IZeltoConfEntrada");
    i.add<&TZeltoConfEntrada::IniciarConferencia_Entr>("IniciarConferencia_Entr",
                                                       {"pJSONConfig", "pJSONConferencia_Entr"});
    i.add<&TZeltoConfEntrada::LocalizarConferencia_Entr>("LocalizarConferencia_Entr",
                                                         {"pJSONConfig", "pJSONConferencias_Entrada"});
    i.add<&TZeltoConfEntrada::EfetuarLeitura_Entr>("EfetuarLeitura_Entr", {"pJSONConfig", "pJSONConfer_Entr_Leitura"});
    i.add<&TZeltoConfEntrada::ProcessarLeitura_Entr>("ProcessarLeitura_Entr",
                                                     {"pJSONConfig", "pJSONConfer_Entr_Leitura"});
    i.add<&TZeltoConfEntrada::LocalizarConfer_Entr_Prods>(
        "LocalizarConfer_Entr_Prods", {"pJSONConfig", "pJSONConferencias_Entrada", "pResultadoConf"});
    i.add<&TZeltoConfEntrada::ProcessarConferencia_Entr>("ProcessarConferencia_Entr",
                                                         {"pJSONConfig", "pJSONConferencias_Entrada"});
    i.add<&TZeltoConfEntrada::VerificarSituacaoConf_Entr>("VerificarSituacaoConf_Entr",
                                                          {"pJSONConfig", "pJSONConferencias_Entr"});
    // A common failure outside the table's codes (the disk full, a JSON text that does not parse)
    // reaches the device as one sentence saying what to do; its cause goes to the error log.
    quenzo::TratarFalhasComuns(i);
}

}  // namespace drapel
