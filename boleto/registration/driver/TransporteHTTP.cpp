/*
 * Forwards each request to platform::http::exchange and hands out one shared transport, created on
 * the first call to TransportePadrao.
 */
#include "boleto/registration/driver/TransporteHTTP.h"

namespace boleto::registro {

platform::http::ExchangeAnswer TTransporteCurl::Executar(const platform::http::Exchange& requisicao) {
    return platform::http::exchange(requisicao);
}

std::shared_ptr<ITransporteHTTP> TransportePadrao() {
    static const auto padrao = std::make_shared<TTransporteCurl>();
    return padrao;
}

}  // namespace boleto::registro
