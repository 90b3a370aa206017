#pragma once
// The HTTP transport of the bank clients, behind an interface so that the fiscal-document core's
// certificate and HTTP layer, or a test double, can take the place of the libcurl one.
#include <memory>

#include "platform/httpclient/HttpExchange.h"

namespace boleto::registro {

class ITransporteHTTP {
public:
    virtual ~ITransporteHTTP() = default;
    // One exchange; never throws for a transport failure (status 0, errorCode and errorText set).
    virtual platform::http::ExchangeAnswer Executar(const platform::http::Exchange& requisicao) = 0;
};

// libcurl, through platform::http::exchange.
class TTransporteCurl : public ITransporteHTTP {
public:
    platform::http::ExchangeAnswer Executar(const platform::http::Exchange& requisicao) override;
};

std::shared_ptr<ITransporteHTTP> TransportePadrao();

}  // namespace boleto::registro
