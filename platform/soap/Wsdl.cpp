/*
 * Builds the WSDL text in one string, in the order messages, portType, binding, service. The
 * sections refer to each other only by name: the portType names the messages, the binding names
 * the portType and the port names the binding. Those names are put together from the interface or
 * operation name plus a fixed suffix, so a suffix changed in one section must change in the others
 * too.
 */
#include "platform/soap/Wsdl.h"

#include "platform/soap/XmlText.h"

namespace platform::soap {

namespace {

void line(std::string& out, std::string_view text) {
    out += text;
    out += '\n';
}

// The part name is escaped because it comes from the operation table. The type needs no escaping,
// as xsName yields one of five fixed words.
void partElement(std::string& out, std::string_view name, XsType type) {
    out += "    <part name=\"";
    appendEscaped(out, name);
    out += "\" type=\"xs:";
    out += xsName(type);
    out += "\"/>\n";
}

// direction is written unescaped as both the opening and the closing tag, so it must be a plain
// element name such as "input". The namespace here is the interface's own, not
// kWsdlTargetNamespace.
void encodedBody(std::string& out, std::string_view direction, const Interface& iface) {
    out += "      <";
    out += direction;
    out += "><soap:body use=\"encoded\" encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" namespace=\"";
    appendEscaped(out, iface.targetNamespace());
    out += "\"/></";
    out += direction;
    out += ">\n";
}

}  // namespace

std::string generateWsdl(const Interface& iface, std::string_view location) {
    // Escaped once here and then only concatenated. Escaping it again further down would turn
    // "&amp;" into "&amp;amp;".
    const std::string name = escapeXml(iface.name());
    std::string out;
    line(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    out +=
        "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""
        " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
        " xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:tns=\"";
    // xmlns:tns and targetNamespace must hold the same value, or the "tns:" references below would
    // not resolve to the definitions in this document.
    out += kWsdlTargetNamespace;
    out += "\" targetNamespace=\"";
    out += kWsdlTargetNamespace;
    out += "\" name=\"" + name + "service\">\n";

    for (const auto& op : iface.operations()) {
        const std::string opName = escapeXml(op.name);
        out += "  <message name=\"" + opName + "Request\">\n";
        for (const auto& p : op.parameters) partElement(out, p.name, p.type);
        line(out, "  </message>");
        out += "  <message name=\"" + opName + "Response\">\n";
        partElement(out, "return", op.result);
        line(out, "  </message>");
    }

    out += "  <portType name=\"" + name + "\">\n";
    for (const auto& op : iface.operations()) {
        const std::string opName = escapeXml(op.name);
        out += "    <operation name=\"" + opName + "\">\n";
        out += "      <input message=\"tns:" + opName + "Request\"/>\n";
        out += "      <output message=\"tns:" + opName + "Response\"/>\n";
        line(out, "    </operation>");
    }
    line(out, "  </portType>");

    out += "  <binding name=\"" + name + "binding\" type=\"tns:" + name + "\">\n";
    line(out, "    <soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>");
    for (const auto& op : iface.operations()) {
        out += "    <operation name=\"" + escapeXml(op.name) + "\">\n";
        out += "      <soap:operation soapAction=\"" + escapeXml(iface.soapAction(op)) + "\" style=\"rpc\"/>\n";
        encodedBody(out, "input", iface);
        encodedBody(out, "output", iface);
        line(out, "    </operation>");
    }
    line(out, "  </binding>");

    out += "  <service name=\"" + name + "service\">\n";
    out += "    <port name=\"" + name + "Port\" binding=\"tns:" + name + "binding\">\n";
    out += "      <soap:address location=\"" + escapeXml(location) + "\"/>\n";
    line(out, "    </port>");
    line(out, "  </service>");
    line(out, "</definitions>");
    return out;
}

}  // namespace platform::soap
