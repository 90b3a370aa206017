#pragma once
#include <string>
#include <string_view>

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

// Base URL the request came in on, up to the library's segment ("http://host:8080/loja1/Quenzo.dll").
std::string BaseUrl(const platform::http::Request& request);

}  // namespace quenzo
