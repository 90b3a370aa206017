/*
 * Declares the object behind the SOAP operations of the conference. Operations that need a
 * configuration receive it as JSON text in their first parameter and open their own session or
 * connection from it, so no login is kept in the object between calls. The only state is
 * qwServico, the service settings, which Servico() fills on first use and later calls reuse. It is
 * filled without a lock, so one object must not serve two calls at the same time.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/settings/ServiceSettings.h"

namespace drapel {

// The conference service: one method per operation of IDrapel. A new object serves
// each SOAP call; every answer is a JSON text.
class TPravik {
public:
    // The service settings file beside the host is read when an operation first needs it.
    TPravik() = default;
    // Fills qwServico from the start, so Servico() returns these settings and does not read the
    // file beside the executable.
    explicit TPravik(platform::settings::ServiceSettings pServico) : qwServico(std::move(pServico)) {}

    // Opening the session is the whole check; success answers with code 2, while Status answers
    // with 1.
    std::string Login(const std::string& pJSON);
    // Opens only a connection to the configured urlIntegracao, not a session.
    std::string Status(const std::string& pJSON);
    // Reports the last write time of the library's file in the server's zone, so anything that
    // rewrites the file's time changes the answer.
    std::string DataCompilacao();
    std::string ProcessarConferindo(const std::string& pJSONConfig, const std::string& pConferindo);
    std::string VerificarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido);
    std::string IniciarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido);
    std::string ReiniciarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido);
    std::string LocalizarNroConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido);
    std::string EfetuarLeitura(const std::string& pJSONConfig, const std::string& pJSONConferencia_Leitura);
    std::string EfetuarLeituraProdutosInventario(const std::string& pJSONConfig, const std::string& pNroInventario,
                                                 const std::string& pProdutos);
    std::string ProcessarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido);
    std::string VerificarSituacaoConf(const std::string& pJSONConfig, const std::string& pJSONPedido);
    // Returns at most 100 products, ordered by name. Its failures leave as faults, unlike those of
    // LocalizarCodProduto.
    std::string LocalizarProdutos(const std::string& pJSONConfig, const std::string& pLocalizar);
    // Trims the code before the lookup; a code that names no product is answered with failure 37.
    std::string LocalizarCodProduto(const std::string& pJSONConfig, const std::string& pCodProduto);
    std::string EfetuarLeituraProdutoInventarioPorCodigo(const std::string& pJSONConfig,
                                                         const std::string& pNroInventario,
                                                         const std::string& pCodProduto, const std::string& pQtde,
                                                         const std::string& pNroLote);
    std::string EfetuarLeituraProdutoInventarioPorCodBarras(const std::string& pJSONConfig,
                                                            const std::string& pNroInventario,
                                                            const std::string& pCodBarras, const std::string& pQtde,
                                                            const std::string& pNroLote);
    std::string EfetuarResetLeituraProdutoInventario(const std::string& pJSONConfig, const std::string& pNroInventario,
                                                     const std::string& pCodProduto, const std::string& pNroLote);
    std::string FinalizarLeituraInventario(const std::string& pJSONConfig, const std::string& pNroInventario);
    std::string LocalizarInventarioAberto(const std::string& pJSONConfig, const std::string& pNroInventario);
    std::string LocalizarVolumes(const std::string& pJSONConfig, const std::string& pJSONPedido, int32_t pTotVolumes);
    std::string ProcessarLeitura(const std::string& pJSONConfig, const std::string& pJSONConferencia_Leitura);
    std::string LocalizarPed_Prods(const std::string& pJSONConfig, const std::string& pJSONPedido, bool pExibirStatus,
                                   bool pResultadoConf, const std::string& pOrdem);
    std::string BuscarConfiguracoesInventario(const std::string& pJSONConfig);

private:
    // Not const, because the first call loads the settings. If loading throws, qwServico stays
    // empty and the next call tries again. The reference is valid only while this object lives.
    const platform::settings::ServiceSettings& Servico();

    std::optional<platform::settings::ServiceSettings> qwServico;
};

}  // namespace drapel
