#pragma once
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The real SOAP clients of the service tests (Debian's PHP SoapClient and python3-zeep), run
// through the scripts in tests/host/clients.
struct SoapClient {
    std::string name;     // "php-soap", "python3-zeep"
    std::string command;  // interpreter and script
    std::string probe;    // exits 0 when the client is installed
};

inline void PrintTo(const SoapClient& client, std::ostream* os) { *os << client.name; }

std::vector<SoapClient> realSoapClients();
bool installed(const SoapClient& client);

struct SoapClientRun {
    int status = -1;
    std::string output;
    std::vector<std::string> operations;  // "name(param:type,...):result"
    std::vector<std::string> calls;       // "RESULT <json>" or "FAULT <faultcode>|<faultstring>"
    std::vector<std::string> other;       // anything else the client printed
};

// Loads the WSDL and makes the calls, each an operation and its arguments as a JSON array.
SoapClientRun runSoapClient(const SoapClient& client, const std::string& wsdlUrl,
                            const std::vector<std::pair<std::string, std::string>>& calls);

}  // namespace testsupport
