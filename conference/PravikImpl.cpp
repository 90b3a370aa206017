#include "conference/PravikImpl.h"

#include "platform/soap/Registry.h"

namespace drapel {

using platform::soap::OperacaoNaoDisponivel;

std::string TPravik::Login(const std::string&) {
    OperacaoNaoDisponivel("Login");
}

std::string TPravik::Status(const std::string&) {
    OperacaoNaoDisponivel("Status");
}

std::string TPravik::DataCompilacao() {
    OperacaoNaoDisponivel("DataCompilacao");
}

std::string TPravik::ProcessarConferindo(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ProcessarConferindo");
}

std::string TPravik::VerificarConferencia(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("VerificarConferencia");
}

std::string TPravik::IniciarConferencia(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("IniciarConferencia");
}

std::string TPravik::ReiniciarConferencia(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ReiniciarConferencia");
}

std::string TPravik::LocalizarNroConferencia(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("LocalizarNroConferencia");
}

std::string TPravik::EfetuarLeitura(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EfetuarLeitura");
}

std::string TPravik::EfetuarLeituraProdutosInventario(const std::string&, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EfetuarLeituraProdutosInventario");
}

std::string TPravik::ProcessarConferencia(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ProcessarConferencia");
}

std::string TPravik::VerificarSituacaoConf(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("VerificarSituacaoConf");
}

std::string TPravik::LocalizarProdutos(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("LocalizarProdutos");
}

std::string TPravik::LocalizarCodProduto(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("LocalizarCodProduto");
}

std::string TPravik::EfetuarLeituraProdutoInventarioPorCodigo(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EfetuarLeituraProdutoInventarioPorCodigo");
}

std::string TPravik::EfetuarLeituraProdutoInventarioPorCodBarras(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EfetuarLeituraProdutoInventarioPorCodBarras");
}

std::string TPravik::EfetuarResetLeituraProdutoInventario(const std::string&, const std::string&, const std::string&, const std::string&) {
    OperacaoNaoDisponivel("EfetuarResetLeituraProdutoInventario");
}

std::string TPravik::FinalizarLeituraInventario(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("FinalizarLeituraInventario");
}

std::string TPravik::LocalizarInventarioAberto(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("LocalizarInventarioAberto");
}

std::string TPravik::LocalizarVolumes(const std::string&, const std::string&, int32_t) {
    OperacaoNaoDisponivel("LocalizarVolumes");
}

std::string TPravik::ProcessarLeitura(const std::string&, const std::string&) {
    OperacaoNaoDisponivel("ProcessarLeitura");
}

std::string TPravik::LocalizarPed_Prods(const std::string&, const std::string&, bool, bool, const std::string&) {
    OperacaoNaoDisponivel("LocalizarPed_Prods");
}

std::string TPravik::BuscarConfiguracoesInventario(const std::string&) {
    OperacaoNaoDisponivel("BuscarConfiguracoesInventario");
}

}  // namespace drapel
