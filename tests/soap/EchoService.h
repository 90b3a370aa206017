/*
 * Publishes a stateless class as a SOAP interface: RegistrarIEcho binds each method to its wire
 * name and parameter names, and the answers come from the arguments alone, so a caller can tell
 * from the reply what was decoded.
 */
#pragma once
// A small interface of every wire type, for the SOAP runtime's tests and the probe library.
#include <cstdint>
#include <string>

#include "platform/core/Exception.h"
#include "platform/soap/Registry.h"
#include "platform/soap/Types.h"

namespace echo {

class TEcho {
public:
    std::string Echo(const std::string& pTexto, int32_t pInteiro, int16_t pCurto, double pReal, bool pLogico) {
        using platform::soap::formatValue;
        // Numbers and the boolean go through the runtime's own formatValue, so the answer shows
        // each in its wire form.
        return pTexto + "|" + formatValue(pInteiro) + "|" + formatValue(pCurto) + "|" + formatValue(pReal) + "|" +
               formatValue(pLogico);
    }
    double Dobro(double pValor) { return pValor * 2; }
    bool Negar(bool pValor) { return !pValor; }
    int16_t Curto(int16_t pValor) { return pValor; }
    // Never returns a value: the int32_t result only gives the operation a declared type.
    int32_t Falhar(const std::string& pMensagem) { throw platform::Exception(pMensagem); }
    std::string Vazio() { return "vazio"; }
};

inline void RegistrarIEcho(platform::soap::Registry& registry) {
    auto& i = registry.add("EchoIntf", "IEcho");
    // Names stand in the order of the method's parameters.
    i.add<&TEcho::Echo>("Echo", {"pTexto", "pInteiro", "pCurto", "pReal", "pLogico"});
    i.add<&TEcho::Dobro>("Dobro", {"pValor"});
    i.add<&TEcho::Negar>("Negar", {"pValor"});
    i.add<&TEcho::Curto>("Curto", {"pValor"});
    i.add<&TEcho::Falhar>("Falhar", {"pMensagem"});
    i.add<&TEcho::Vazio>("Vazio");
}

}  // namespace echo
