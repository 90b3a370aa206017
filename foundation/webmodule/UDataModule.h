#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/CallFailure.h"
#include "platform/db/Keeper.h"
#include "platform/http/Request.h"
#include "platform/soap/Registry.h"

namespace quenzo {

// The web module both service libraries serve their requests through:
// "/" the service-information page, "wsdl*" the WSDL publisher, "soap*" the SOAP
// dispatcher; any other path is 404. One instance serves one request at a time.
class TWebModule1 {
public:
    TWebModule1(const platform::soap::Registry& registry, std::string title);

    void Dispatch(const platform::http::Request& request, platform::http::Response& response) const;

    // The service-information page: the published interfaces and links to their WSDL.
    void WebModule1DefaultHandlerAction(const platform::http::Request& request,
                                        platform::http::Response& response) const;

private:
    void PublishWsdl(std::string_view rest, const platform::http::Request& request,
                     platform::http::Response& response) const;
    void DispatchSoap(std::string_view rest, const platform::http::Request& request,
                      platform::http::Response& response) const;
    void InterfaceList(bool withOperations, const platform::http::Request& request,
                       platform::http::Response& response) const;

    const platform::soap::Registry& qwRegistry;
    std::string qwTitle;
};

// What a service library's main block sets up at load: its registry, filled by the
// interfaces' registration routines, and a fresh TWebModule1 for every request.
class TWebApplication {
public:
    using Registration = void (*)(platform::soap::Registry&);
    TWebApplication(std::string title, std::initializer_list<Registration> registrations);

    void Serve(const platform::http::Request& request, platform::http::Response& response) const;

private:
    std::string qwTitle;
    platform::soap::Registry qwRegistry;
};

// Base URL the request came in on, up to the library's segment ("http://host:8080/loja1/Quenzo.dll").
std::string BaseUrl(const platform::http::Request& request);

}  // namespace quenzo

// Defines a service library: `title` names it, the registration routines publish its
// interfaces when the library is loaded (and nothing else happens then), and the three
// extension entry points hand every request to a TWebModule1 and the host's warm-up of an
// installation to `warmUp` (a void(const std::string& installation), or nullptr).
#define ERP_DEFINE_SERVICE_LIBRARY(title, warmUp, ...)                                              \
    namespace {                                                                                     \
    const ::quenzo::TWebApplication& erpApplication() {                                             \
        static const ::quenzo::TWebApplication application(title, {__VA_ARGS__});                   \
        return application;                                                                         \
    }                                                                                               \
    [[maybe_unused]] const bool erpRegisteredAtLoad = (erpApplication(), true);                     \
    void erpServe(const ::platform::http::Request& request, ::platform::http::Response& response) { \
        ::platform::db::InstallationKeeper::instance().enable();                                    \
        erpApplication().Serve(request, response);                                                  \
    }                                                                                               \
    void erpWarmUp(const std::string& installation) {                                               \
        ::platform::db::InstallationKeeper::instance().enable();                                    \
        if (void (*routine)(const std::string&) = warmUp) routine(installation);                    \
    }                                                                                               \
    void erpTerminate() noexcept {                                                                  \
        ::platform::callfailure::closeLateWriting();                                                \
        ::platform::db::InstallationKeeper::instance().stop();                                      \
    }                                                                                               \
    }                                                                                               \
    ERP_DEFINE_EXTENSION(title, erpServe, erpWarmUp, erpTerminate)
