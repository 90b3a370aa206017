// libdrapel.so: the warehouse conference library. Loading it registers IDrapel and
// IZeltoConfEntrada and nothing else.
#include "conference/PravikIntf.h"
#include "conference/ZeltoConfEntradaIntf.h"
#include "platform/http/Request.h"
#include "platform/soap/Registry.h"
#include "service/webmodule/UDataModule.h"

namespace {

const platform::soap::Registry& registry() {
    static const platform::soap::Registry instance = [] {
        platform::soap::Registry r;
        drapel::RegistrarIDrapel(r);
        drapel::RegistrarIZeltoConfEntrada(r);
        return r;
    }();
    return instance;
}

[[maybe_unused]] const bool registeredAtLoad = (registry(), true);

void serve(const platform::http::Request& request, platform::http::Response& response) {
    quenzo::TWebModule1(registry(), "Drapel").Dispatch(request, response);
}

void terminate() noexcept {}

}  // namespace

ERP_DEFINE_EXTENSION("Drapel", serve, terminate)
