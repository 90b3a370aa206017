/*
 * Routes HTTP requests to an information page, a WSDL publisher or a SOAP dispatcher.
 * TWebApplication fills its registry once, at construction, and Serve then only reads it through a
 * short-lived TWebModule1. Dispatch chooses by the start of the path and passes the remainder on,
 * from which the interface name is taken. Each route fills the caller's Response in place.
 */
#include "foundation/webmodule/UDataModule.h"

#include "platform/core/Text.h"
#include "platform/soap/Invoker.h"
#include "platform/soap/Wsdl.h"
#include "platform/soap/XmlText.h"

namespace quenzo {

using platform::http::Request;
using platform::http::Response;
using platform::soap::escapeXml;

namespace {

// The size test comes first, so a path shorter than the prefix is simply no match.
bool startsWithIgnoreCase(std::string_view path, std::string_view prefix) {
    return path.size() >= prefix.size() && platform::text::equalsIgnoreCase(path.substr(0, prefix.size()), prefix);
}

// "/IPravik/x" -> "IPravik"
std::string_view firstSegment(std::string_view rest) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // Without a further slash, find gives npos and the whole rest is the segment; an empty rest
    // gives an empty name.
    return rest.substr(0, rest.find('/'));
}

void plain(Response& response, int status, std::string text) {
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = std::move(text);
}

}  // namespace

// The Host header carries the port when there is one. WSDL addresses are built on this result, so
// clients call back the host they asked.
std::string BaseUrl(const Request& request) {
    std::string host = request.header("Host");
    if (host.empty()) host = "localhost";
    return "http://" + host + request.scriptName;
}

TWebApplication::TWebApplication(std::string title, std::initializer_list<Registration> registrations)
    : qwTitle(std::move(title)) {
    // Runs in list order; the registry member is already constructed when the body starts.
    for (const Registration registration : registrations) registration(qwRegistry);
}

void TWebApplication::Serve(const Request& request, Response& response) const {
    // The temporary module refers to qwRegistry, which outlives it because the application owns
    // it.
    TWebModule1(qwRegistry, qwTitle).Dispatch(request, response);
}

// Keeps a reference to the registry, so the registry must outlive the module.
TWebModule1::TWebModule1(const platform::soap::Registry& registry, std::string title)
    : qwRegistry(registry), qwTitle(std::move(title)) {}

void TWebModule1::Dispatch(const Request& request, Response& response) const {
    // A view into request.pathInfo, as are the pieces cut from it.
    std::string_view path = request.pathInfo;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) {
        WebModule1DefaultHandlerAction(request, response);
    } else if (startsWithIgnoreCase(path, "soap")) {
        // 4 is the length of the prefix: "/soap/IPravik" leaves "/IPravik", from which
        // DispatchSoap takes "IPravik".
        DispatchSoap(path.substr(4), request, response);
    } else if (startsWithIgnoreCase(path, "wsdl")) {
        PublishWsdl(path.substr(4), request, response);
    } else {
        plain(response, 404, "Caminho não encontrado: " + request.pathInfo);
    }
}

void TWebModule1::WebModule1DefaultHandlerAction(const Request& request, Response& response) const {
    InterfaceList(true, request, response);
}

void TWebModule1::InterfaceList(bool withOperations, const Request& request, Response& response) const {
    // Title, names and namespaces are escaped because they go into HTML text and attributes.
    const std::string title = escapeXml(qwTitle);
    std::string& html = response.body;
    html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>\n";
    html += "<h1>" + title + "</h1>\n<p>Interfaces publicadas:</p>\n";
    for (const auto& iface : qwRegistry.interfaces()) {
        const std::string name = escapeXml(iface.name());
        html += "<h2>" + name + "</h2>\n<p>Espaço de nomes: " + escapeXml(iface.targetNamespace()) + "<br><a href=\"" +
                escapeXml(request.scriptName) + "/wsdl/" + name + "\">WSDL de " + name + "</a></p>\n";
        if (withOperations) {
            html += "<ol>\n";
            for (const auto& op : iface.operations()) html += "<li>" + escapeXml(op.name) + "</li>\n";
            html += "</ol>\n";
        }
    }
    html += "</body></html>\n";
    response.status = 200;
    response.contentType = "text/html; charset=utf-8";
}

void TWebModule1::PublishWsdl(std::string_view rest, const Request& request, Response& response) const {
    const std::string_view name = firstSegment(rest);
    // A bare "/wsdl" answers with the list of interfaces, without their operations.
    if (name.empty()) {
        InterfaceList(false, request, response);
        return;
    }
    const platform::soap::Interface* iface = qwRegistry.find(name);
    if (!iface) {
        plain(response, 404, "Interface não publicada: " + std::string(name));
        return;
    }
    response.status = 200;
    response.contentType = "text/xml; charset=utf-8";
    // The service address uses the registered name, not the spelling in the request, and leads
    // back to the SOAP route of Dispatch.
    response.body = platform::soap::generateWsdl(*iface, BaseUrl(request) + "/soap/" + iface->name());
}

void TWebModule1::DispatchSoap(std::string_view rest, const Request& request, Response& response) const {
    if (request.method != "POST") {
        plain(response, 405, "Chamadas SOAP usam POST");
        // HTTP requires a 405 answer to list the allowed methods.
        response.headers.emplace_back("Allow", "POST");
        return;
    }
    const auto reply =
        platform::soap::invoke(qwRegistry, firstSegment(rest), request.header("SOAPAction"), request.body);
    // The status comes from the invoker, so its failures reach the client with the code it chose.
    response.status = reply.status;
    response.contentType = "text/xml; charset=utf-8";
    response.body = reply.body;
}

}  // namespace quenzo
