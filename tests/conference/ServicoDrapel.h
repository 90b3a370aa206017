#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/conference/InstalacaoTeste.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/SoapClients.h"

namespace testsupport {

// erp-host serving libdrapel.so over the installation root of an InstalacaoTeste: the root holds
// bin/erp-host with its service.ini, htdocs/<folder>/Config.ini and the database; the host finds
// the root as the parent of its "bin" folder.
class HostDrapel {
public:
    // requestThreads: calls served at once (an installation sizes it to its devices);
    // admissionWaitMilliseconds: how long a call waits for one (benchmarks of shedding give the host's own);
    // extraSettings: further erp-host.json keys, a JSON object.
    explicit HostDrapel(InstalacaoTeste& inst, unsigned requestThreads = HostProcess::Options{}.requestThreads,
                        unsigned admissionWaitMilliseconds = HostProcess::Options{}.admissionWaitMilliseconds,
                        const std::string& extraSettings = "{}");
    std::string Url(const std::string& path) const { return host_->url(path); }
    std::string Wsdl() const { return Url("/loja1/Drapel.dll/wsdl/IDrapel"); }
    pid_t Pid() const { return host_->pid(); }

private:
    std::unique_ptr<HostProcess> host_;
};

// Arguments of one call for the real clients: a JSON array.
inline std::string Argumentos(std::initializer_list<nlohmann::json> valores) { return nlohmann::json(valores).dump(); }

// The answers of a real client's calls: the result text, or "FAULT <code>|<text>".
std::vector<std::string> ChamarCliente(const SoapClient& cliente, const std::string& wsdl,
                                       const std::vector<std::pair<std::string, std::string>>& chamadas);

// One call as a raw envelope of IDrapel over a kept connection: the result text, or
// "FAULT <text>" for a fault.
std::string ChamarEnvelope(HttpClient& http, const std::string& url, const std::string& operacao,
                           const std::vector<std::pair<std::string, std::string>>& parametros);

}  // namespace testsupport
