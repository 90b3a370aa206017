#pragma once
// Request envelopes as clients write them, for the SOAP and host tests.
#include <string>
#include <string_view>

namespace soaptest {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// A SOAP 1.1 envelope, without the XML declaration, around the body's content.
inline std::string envelopeElement(const std::string& body, const std::string& header = "<soapenv:Header/>") {
    return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           header + "<soapenv:Body>" + body + "</soapenv:Body></soapenv:Envelope>";
}

// The same with the XML declaration in front.
inline std::string envelope(const std::string& body, const std::string& header = "<soapenv:Header/>") {
    return std::string(kXmlDeclaration) + envelopeElement(body, header);
}

}  // namespace soaptest
