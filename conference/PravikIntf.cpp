/*
 * Publishes the methods of TPravik as the SOAP interface IDrapel. Each entry ties a method, fixed
 * at compile time, to the operation name and parameter names used on the wire. The entries collect
 * in one interface object of the registry, which finally goes to TratarFalhasComuns so that common
 * failures are worded alike for all of them.
 */
#include "conference/PravikIntf.h"

#include "conference/PravikImpl.h"
#include "foundation/UFalhasComuns.h"

namespace drapel {

// The published contract: operation order and parameter names are what the devices send.
void RegistrarIDrapel(platform::soap::Registry& registry) {
    // Bound by reference: the entries must land in the registry's own object, and a copy would be
    // lost on return.
    auto& i = registry.add("PravikIntf", "IDrapel");
    // The compiler checks the method but not the texts: renaming a C++ parameter leaves the wire
    // name as it was, and changing a text here breaks the devices that send it.
    i.add<&TPravik::Login>("Login", {"pJSON"});
    i.add<&TPravik::Status>("Status", {"pJSON"});
    // No name list, since the method takes no parameters.
    i.add<&TPravik::DataCompilacao>("DataCompilacao");
    i.add<&TPravik::ProcessarConferindo>("ProcessarConferindo", {"pJSONConfig", "pConferindo"});
    i.add<&TPravik::VerificarConferencia>("VerificarConferencia", {"pJSONConfig", "pJSONPedido"});
    i.add<&TPravik::IniciarConferencia>("IniciarConferencia", {"pJSONConfig", "pJSONPedido"});
    i.add<&TPravik::ReiniciarConferencia>("ReiniciarConferencia", {"pJSONConfig", "pJSONPedido"});
    i.add<&TPravik::LocalizarNroConferencia>("LocalizarNroConferencia", {"pJSONConfig", "pJSONPedido"});
    i.add<&TPravik::EfetuarLeitura>("EfetuarLeitura", {"pJSONConfig", "pJSONConferencia_Leitura"});
    i.add<&TPravik::EfetuarLeituraProdutosInventario>("EfetuarLeituraProdutosInventario",
                                                      {"pJSONConfig", "pNroInventario", "pProdutos"});
    i.add<&TPravik::ProcessarConferencia>("ProcessarConferencia", {"pJSONConfig", "pJSONPedido"});
    i.add<&TPravik::VerificarSituacaoConf>("VerificarSituacaoConf", {"pJSONConfig", "pJSONPedido"});
    i.add<&TPravik::LocalizarProdutos>("LocalizarProdutos", {"pJSONConfig", "pLocalizar"});
    i.add<&TPravik::LocalizarCodProduto>("LocalizarCodProduto", {"pJSONConfig", "pCodProduto"});
    // All five parameters are strings, so two names listed in the wrong order would still compile;
    // keep them in the order of the method's declaration.
    i.add<&TPravik::EfetuarLeituraProdutoInventarioPorCodigo>(
        "EfetuarLeituraProdutoInventarioPorCodigo",
        {"pJSONConfig", "pNroInventario", "pCodProduto", "pQtde", "pNroLote"});
    i.add<&TPravik::EfetuarLeituraProdutoInventarioPorCodBarras>(
        "EfetuarLeituraProdutoInventarioPorCodBarras",
        {"pJSONConfig", "pNroInventario", "pCodBarras", "pQtde", "pNroLote"});
    // Takes no pQtde, unlike the two readings above.
    i.add<&TPravik::EfetuarResetLeituraProdutoInventario>("EfetuarResetLeituraProdutoInventario",
                                                          {"pJSONConfig", "pNroInventario", "pCodProduto", "pNroLote"});
    i.add<&TPravik::FinalizarLeituraInventario>("FinalizarLeituraInventario", {"pJSONConfig", "pNroInventario"});
    i.add<&TPravik::LocalizarInventarioAberto>("LocalizarInventarioAberto", {"pJSONConfig", "pNroInventario"});
    i.add<&TPravik::LocalizarVolumes>("LocalizarVolumes", {"pJSONConfig", "pJSONPedido", "pTotVolumes"});
    i.add<&TPravik::ProcessarLeitura>("ProcessarLeitura", {"pJSONConfig", "pJSONConferencia_Leitura"});
    // The names follow the declaration: two texts, two booleans, then the ordering text.
    i.add<&TPravik::LocalizarPed_Prods>("LocalizarPed_Prods",
                                        {"pJSONConfig", "pJSONPedido", "pExibirStatus", "pResultadoConf", "pOrdem"});
    // Add new operations above the call that follows, so that i is complete when it is handed
    // over.
    i.add<&TPravik::BuscarConfiguracoesInventario>("BuscarConfiguracoesInventario", {"pJSONConfig"});
    // A common failure outside the table's codes (the disk full, a JSON text that does not parse)
    // reaches the device as one sentence saying what to do; its cause goes to the error log.
    quenzo::TratarFalhasComuns(i);
}

}  // namespace drapel
