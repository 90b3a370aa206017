#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/soap/Types.h"

namespace platform::soap {

inline constexpr std::string_view kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kSchemaNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view kSchemaInstanceNs = "http://www.w3.org/2001/XMLSchema-instance";

// Largest envelope the decoder reads; the host's own body limit is normally lower.
inline constexpr std::size_t kMaxEnvelopeBytes = 16 * 1024 * 1024;

// The call an envelope carries: the body's first element and its child elements.
struct DecodedCall {
    std::string operation;         // local name of the body's first element
    std::string wrapperNamespace;  // its namespace ("" when none); not relied on
    // Child elements in document order: local name and text (nullopt for xsi:nil).
    std::vector<std::pair<std::string, std::optional<std::string>>> elements;

    // Text of the first element of that local name (exact, then any letter case).
    const std::pair<std::string, std::optional<std::string>>* element(std::string_view name) const;
};

// Parses a SOAP 1.1 envelope. DTDs are refused, entities are never expanded nor
// fetched, the network is never touched and the parser's depth limit holds.
// Throws platform::Exception with a Portuguese message when the text is not a usable envelope.
DecodedCall decodeEnvelope(std::string_view body);

// The reply of an operation: <NS1:<op>Response xmlns:NS1="<ns>"><return xsi:type="xsd:...">.
std::string encodeResponse(std::string_view operation, std::string_view ns, const Value& result);
// A SOAP fault with faultcode SOAP-ENV:Server and the message as faultstring.
std::string encodeFault(std::string_view message);

}  // namespace platform::soap
