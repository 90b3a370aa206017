/*
 * Runs external SOAP clients through the shell and sorts what they print. realSoapClients supplies
 * the commands and probes, installed tells whether a probe succeeds, and runSoapClient adds the
 * quoted WSDL address and calls to a command and gathers its output.
 */
#include "tests/support/SoapClients.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {

namespace {

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens: it's
    // becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::vector<SoapClient> realSoapClients() {
    const std::string dir = std::string(ERP_SOURCE_DIR) + "/tests/host/clients/";
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    return {
        {"php-soap", "php " + shellQuote(dir + "soap_client.php"),
         "php -r 'exit(class_exists(\"SoapClient\") ? 0 : 1);' >/dev/null 2>&1"},
        {"python3-zeep", python + " " + shellQuote(dir + "soap_client.py"),
         python + " -c 'import zeep' >/dev/null 2>&1"},
    };
}

bool installed(const SoapClient& client) { return std::system(client.probe.c_str()) == 0; }

SoapClientRun runSoapClient(const SoapClient& client, const std::string& wsdlUrl,
                            const std::vector<std::pair<std::string, std::string>>& calls) {
    std::string command = client.command + " " + shellQuote(wsdlUrl);
    for (const auto& [op, args] : calls) command += " " + shellQuote(op) + " " + shellQuote(args);
    SoapClientRun run;
    // Standard error joins the output, so a client's error messages end up in run.other. If no
    // pipe opens, status stays -1.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // This is a wait status, not the bare exit code; only 0 can be read directly, as success.
    run.status = pclose(pipe);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("OP ", 0) == 0) run.operations.push_back(line.substr(3));
        else if (line.rfind("CALL ", 0) == 0) run.calls.push_back(line.substr(5));
        else run.other.push_back(line);
    }
    return run;
}

}  // namespace testsupport
