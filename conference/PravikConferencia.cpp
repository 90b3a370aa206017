// The order-conference operations of IDrapel: lots, readings, the product list and volume labels.
#include "conference/PravikImpl.h"
#include "conference/UConferencia.h"
#include "conference/UFuncoesConf.h"
#include "conference/UJSONClasses.h"
#include "conference/ULeituras.h"
#include "conference/UVolumes.h"

namespace drapel {

namespace {

// Frame steps 1 to 5, then the operation with its own value object; coded failures are answered
// as {"cod","msg"}.
template <class VO, auto Operacao>
std::string OperacaoCodificada(const std::string& pJSONConfig, const std::string& pJSONObjeto,
                               const ServiceSettings& pServico) {
    // The wrapper encloses the opening of the session and the parsing too, so a coded failure in
    // either is answered like one from the operation.
    return RespostaCodificada([&] {
        // Opened before the object text is parsed: when both the login and the object are bad, the
        // login failure is the one reported.
        TSessaoConf sessao(pJSONConfig, pServico);
        return Operacao(sessao, UnmarshalJSON<VO>(pJSONObjeto));
    });
}

// A reading: as above, tried again while another call holds the rows it needs.
template <auto Operacao>
std::string Leitura(const std::string& pJSONConfig, const std::string& pJSONLeitura, const ServiceSettings& pServico) {
    return RespostaCodificada([&] {
        TSessaoConf sessao(pJSONConfig, pServico);
        // Parsed once, outside the retry: a malformed text fails at once, and each attempt gets
        // the same constant reading.
        const auto leitura = UnmarshalJSON<Conferencias_LeituraVO>(pJSONLeitura);
        // Operacao may run several times on this one session, so it must be repeatable: an attempt
        // that hits a conflict must leave nothing behind that the next would count twice.
        return RepetirEmConflito(sessao, [&] { return Operacao(sessao, leitura); });
    });
}

}  // namespace

// The drapel:: qualifier is needed here and below, because inside the class the plain name would
// find the member function and not the free function that does the work.
std::string TPravik::VerificarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido) {
    return OperacaoCodificada<PedidosVO, &drapel::VerificarConferencia>(pJSONConfig, pJSONPedido, Servico());
}

std::string TPravik::IniciarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido) {
    return OperacaoCodificada<PedidosVO, &drapel::IniciarConferencia>(pJSONConfig, pJSONPedido, Servico());
}

std::string TPravik::ReiniciarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido) {
    return OperacaoCodificada<PedidosVO, &drapel::ReiniciarConferencia>(pJSONConfig, pJSONPedido, Servico());
}

std::string TPravik::LocalizarNroConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido) {
    return OperacaoCodificada<PedidosVO, &drapel::LocalizarNroConferencia>(pJSONConfig, pJSONPedido, Servico());
}

std::string TPravik::ProcessarConferencia(const std::string& pJSONConfig, const std::string& pJSONPedido) {
    return OperacaoCodificada<PedidosVO, &drapel::ProcessarConferencia>(pJSONConfig, pJSONPedido, Servico());
}

std::string TPravik::VerificarSituacaoConf(const std::string& pJSONConfig, const std::string& pJSONPedido) {
    return OperacaoCodificada<PedidosVO, &drapel::VerificarSituacaoConf>(pJSONConfig, pJSONPedido, Servico());
}

// Takes the retrying path, unlike the order operations above, as does ProcessarLeitura; the two
// differ only in the function they pass.
std::string TPravik::EfetuarLeitura(const std::string& pJSONConfig, const std::string& pJSONConferencia_Leitura) {
    return Leitura<&drapel::EfetuarLeitura>(pJSONConfig, pJSONConferencia_Leitura, Servico());
}

std::string TPravik::ProcessarLeitura(const std::string& pJSONConfig, const std::string& pJSONConferencia_Leitura) {
    return Leitura<&drapel::ProcessarLeitura>(pJSONConfig, pJSONConferencia_Leitura, Servico());
}

// The three below have no coded answer: their coded failures leave as faults "<cod>-<msg>".

std::string TPravik::ProcessarConferindo(const std::string& pJSONConfig, const std::string& pConferindo) {
    // Without RespostaCodificada around it, an exception from the session or the operation leaves
    // this method as it is.
    TSessaoConf sessao(pJSONConfig, Servico());
    // The lot comes from the configuration of the session, not from an argument; pConferindo is
    // handed on as received.
    return drapel::ProcessarConferindo(sessao, sessao.Config().nrolote, pConferindo);
}

std::string TPravik::LocalizarPed_Prods(const std::string& pJSONConfig, const std::string& pJSONPedido,
                                        bool pExibirStatus, bool pResultadoConf, const std::string& pOrdem) {
    // The session must outlive the call, which works through it; its destructor runs only after
    // the answer text has been built.
    TSessaoConf sessao(pJSONConfig, Servico());
    return drapel::LocalizarPed_Prods(sessao, UnmarshalJSON<PedidosVO>(pJSONPedido), pExibirStatus, pResultadoConf,
                                      pOrdem);
}

std::string TPravik::LocalizarVolumes(const std::string& pJSONConfig, const std::string& pJSONPedido,
                                      int32_t pTotVolumes) {
    // Same sequence as above: session first, then the order parsed as PedidosVO, with pTotVolumes
    // passed on unchecked by this method.
    TSessaoConf sessao(pJSONConfig, Servico());
    return drapel::LocalizarVolumes(sessao, UnmarshalJSON<PedidosVO>(pJSONPedido), pTotVolumes);
}

}  // namespace drapel
