#include "conference/PravikIntf.h"

#include "conference/PravikImpl.h"

namespace drapel {

// The published contract: operation order and parameter names are what the devices send.
void RegistrarIDrapel(platform::soap::Registry& registry) {
    auto& i = registry.add("PravikIntf", "IDrapel");
    i.add("Login", &TPravik::Login, {"pJSON"});
    i.add("Status", &TPravik::Status, {"pJSON"});
    i.add("DataCompilacao", &TPravik::DataCompilacao);
    i.add("ProcessarConferindo", &TPravik::ProcessarConferindo, {"pJSONConfig", "pConferindo"});
    i.add("VerificarConferencia", &TPravik::VerificarConferencia, {"pJSONConfig", "pJSONPedido"});
    i.add("IniciarConferencia", &TPravik::IniciarConferencia, {"pJSONConfig", "pJSONPedido"});
    i.add("ReiniciarConferencia", &TPravik::ReiniciarConferencia, {"pJSONConfig", "pJSONPedido"});
    i.add("LocalizarNroConferencia", &TPravik::LocalizarNroConferencia, {"pJSONConfig", "pJSONPedido"});
    i.add("EfetuarLeitura", &TPravik::EfetuarLeitura, {"pJSONConfig", "pJSONConferencia_Leitura"});
    i.add("EfetuarLeituraProdutosInventario", &TPravik::EfetuarLeituraProdutosInventario, {"pJSONConfig", "pNroInventario", "pProdutos"});
    i.add("ProcessarConferencia", &TPravik::ProcessarConferencia, {"pJSONConfig", "pJSONPedido"});
    i.add("VerificarSituacaoConf", &TPravik::VerificarSituacaoConf, {"pJSONConfig", "pJSONPedido"});
    i.add("LocalizarProdutos", &TPravik::LocalizarProdutos, {"pJSONConfig", "pLocalizar"});
    i.add("LocalizarCodProduto", &TPravik::LocalizarCodProduto, {"pJSONConfig", "pCodProduto"});
    i.add("EfetuarLeituraProdutoInventarioPorCodigo", &TPravik::EfetuarLeituraProdutoInventarioPorCodigo, {"pJSONConfig", "pNroInventario", "pCodProduto", "pQtde", "pNroLote"});
    i.add("EfetuarLeituraProdutoInventarioPorCodBarras", &TPravik::EfetuarLeituraProdutoInventarioPorCodBarras, {"pJSONConfig", "pNroInventario", "pCodBarras", "pQtde", "pNroLote"});
    i.add("EfetuarResetLeituraProdutoInventario", &TPravik::EfetuarResetLeituraProdutoInventario, {"pJSONConfig", "pNroInventario", "pCodProduto", "pNroLote"});
    i.add("FinalizarLeituraInventario", &TPravik::FinalizarLeituraInventario, {"pJSONConfig", "pNroInventario"});
    i.add("LocalizarInventarioAberto", &TPravik::LocalizarInventarioAberto, {"pJSONConfig", "pNroInventario"});
    i.add("LocalizarVolumes", &TPravik::LocalizarVolumes, {"pJSONConfig", "pJSONPedido", "pTotVolumes"});
    i.add("ProcessarLeitura", &TPravik::ProcessarLeitura, {"pJSONConfig", "pJSONConferencia_Leitura"});
    i.add("LocalizarPed_Prods", &TPravik::LocalizarPed_Prods, {"pJSONConfig", "pJSONPedido", "pExibirStatus", "pResultadoConf", "pOrdem"});
    i.add("BuscarConfiguracoesInventario", &TPravik::BuscarConfiguracoesInventario, {"pJSONConfig"});
}

}  // namespace drapel
