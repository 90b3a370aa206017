/*
 * Starts a host process serving the Drapel library over a test installation, and calls its
 * operations in two ways. ChamarCliente runs a real SOAP client once for a whole series of calls,
 * while ChamarEnvelope posts a single envelope built by hand. Both reduce what comes back to plain
 * strings, so tests can compare results and faults alike.
 */
#include "tests/conference/ServicoDrapel.h"

#include <gtest/gtest.h>

#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "tests/soap/SoapEnvelopes.h"

namespace testsupport {

HostDrapel::HostDrapel(InstalacaoTeste& inst, unsigned requestThreads, unsigned admissionWaitMilliseconds,
                       const std::string& extraSettings) {
    HostProcess::Options options;
    options.libraries = {{"drapel", ERP_DRAPEL_LIB}};
    options.requestThreads = requestThreads;
    options.admissionWaitMilliseconds = admissionWaitMilliseconds;
    options.extraSettings = extraSettings;
    // The options are complete before this line because the HostProcess takes them in its
    // constructor; the program it runs is the one InstalarHost put into the installation.
    host_ = std::make_unique<HostProcess>(inst.InstalarHost(ERP_HOST_EXE), options);
}

std::vector<std::string> ChamarCliente(const SoapClient& cliente, const std::string& wsdl,
                                       const std::vector<std::pair<std::string, std::string>>& chamadas) {
    const auto run = runSoapClient(cliente, wsdl, chamadas);
    // These are EXPECT checks because the ASSERT forms work only in functions returning void; the
    // client's output goes into each message.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.other.empty()) << run.output;
    EXPECT_EQ(run.calls.size(), chamadas.size()) << run.output;
    std::vector<std::string> respostas;
    for (const auto& c : run.calls) {
        // "RESULT " is 7 characters long and a JSON string follows, so RESULT "ok" becomes ok.
        // Other lines are kept as they are.
        if (c.rfind("RESULT ", 0) == 0) respostas.push_back(nlohmann::json::parse(c.substr(7)).get<std::string>());
        else respostas.push_back(c);
    }
    // If the client stopped early, the list is filled up with empty texts, so a caller can index
    // the answer of each call it asked for.
    respostas.resize(chamadas.size());
    return respostas;
}

std::string ChamarEnvelope(HttpClient& http, const std::string& url, const std::string& operacao,
                           const std::vector<std::pair<std::string, std::string>>& parametros) {
    std::string corpo = "<ns:" + operacao + " xmlns:ns=\"urn:PravikIntf-IDrapel\">";
    // Values are escaped but element names are not, so a name must already be valid in XML.
    for (const auto& [nome, valor] : parametros)
        corpo += "<" + nome + ">" + platform::soap::escapeXml(valor) + "</" + nome + ">";
    corpo += "</ns:" + operacao + ">";
    const auto r =
        http.post(url, soaptest::envelope(corpo),
                  {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IDrapel#" + operacao + "\""});
    try {
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") {
            const auto* texto = call.element("faultstring");
            return "FAULT " + (texto && texto->second ? *texto->second : std::string());
        }
        // The first element holds the result; with no element, or one without a value, the answer
        // is an empty text. A body that cannot be decoded ends in the catch below as "HTTP", the
        // status and the body.
        return call.elements.empty() || !call.elements[0].second ? "" : *call.elements[0].second;
    } catch (const std::exception& e) { return "HTTP " + std::to_string(r.status) + " " + e.what() + " " + r.body; }
}

}  // namespace testsupport
