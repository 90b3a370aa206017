#include "conference/ZeltoConfEntradaImpl.h"

#include "platform/soap/Registry.h"

namespace drapel {

using platform::soap::OperacaoNaoDisponivel;

std::string TZeltoConfEntrada::IniciarConferencia_Entr(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("IniciarConferencia_Entr");
}

std::string TZeltoConfEntrada::LocalizarConferencia_Entr(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("LocalizarConferencia_Entr");
}

std::string TZeltoConfEntrada::EfetuarLeitura_Entr(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EfetuarLeitura_Entr");
}

std::string TZeltoConfEntrada::ProcessarLeitura_Entr(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ProcessarLeitura_Entr");
}

std::string TZeltoConfEntrada::LocalizarConfer_Entr_Prods(const std::string&, const std::string&, bool) {
    OperacaoNaoDisponivel("LocalizarConfer_Entr_Prods");
}

std::string TZeltoConfEntrada::ProcessarConferencia_Entr(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ProcessarConferencia_Entr");
}

std::string TZeltoConfEntrada::VerificarSituacaoConf_Entr(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("VerificarSituacaoConf_Entr");
}

}  // namespace drapel
