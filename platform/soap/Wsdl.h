#pragma once
#include <string>
#include <string_view>

#include "platform/soap/Registry.h"

namespace platform::soap {

inline constexpr std::string_view kWsdlTargetNamespace = "http://tempuri.org/";

// WSDL 1.1 of one interface: RPC style, SOAP encoding, message parts in the order of
// the operation table, response part "return", soap:address at `location`.
std::string generateWsdl(const Interface& iface, std::string_view location);

}  // namespace platform::soap
