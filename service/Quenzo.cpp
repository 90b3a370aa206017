// libquenzo.so: the sales service library. Loading it registers IPravik and nothing
// else: no file is read and no database is opened until an operation runs.
#include "platform/http/Request.h"
#include "platform/soap/Registry.h"
#include "service/PravikIntf.h"
#include "service/webmodule/UDataModule.h"

namespace {

const platform::soap::Registry& registry() {
    static const platform::soap::Registry instance = [] {
        platform::soap::Registry r;
        quenzo::RegistrarIPravik(r);
        return r;
    }();
    return instance;
}

[[maybe_unused]] const bool registeredAtLoad = (registry(), true);

void serve(const platform::http::Request& request, platform::http::Response& response) {
    quenzo::TWebModule1(registry(), "Quenzo").Dispatch(request, response);
}

void terminate() noexcept {}

}  // namespace

ERP_DEFINE_EXTENSION("Quenzo", serve, terminate)
