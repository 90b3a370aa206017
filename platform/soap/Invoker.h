#pragma once
#include <string>
#include <string_view>

#include "platform/soap/Registry.h"

namespace platform::soap {

struct SoapReply {
    int status = 200;  // 500 with a fault
    std::string body;  // text/xml; charset=utf-8
};

// Decodes one SOAP request, calls the operation and encodes its result; every
// failure, of the envelope or of the operation, becomes a fault. Never throws.
// `interfaceName` comes from the path ("soap/IPravik"); when empty the interface is
// found from the SOAP action's namespace, the wrapper's namespace or the operation name.
// The operation is the SOAP action's text after "#" or, when the action is empty, the
// local name of the body's first element.
SoapReply invoke(const Registry& registry, std::string_view interfaceName, std::string_view soapAction,
                 std::string_view body) noexcept;

}  // namespace platform::soap
