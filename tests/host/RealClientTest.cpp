// PHP SoapClient and python3-zeep, the Debian packages, against the running host.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/host/ServiceContracts.h"
#include "tests/support/HostProcess.h"

using testsupport::HostProcess;

namespace {

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Output {
    int status = -1;
    std::string out;
};

Output runCommand(const std::string& command) {
    Output result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

struct Client {
    const char* name;
    std::string command;  // interpreter and script
    std::string probe;    // exits 0 when the client is installed
};

void PrintTo(const Client& client, std::ostream* os) { *os << client.name; }

std::vector<Client> clients() {
    const std::string dir = std::string(ERP_SOURCE_DIR) + "/tests/host/clients/";
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    return {
        {"php-soap", "php " + shellQuote(dir + "soap_client.php"),
         "php -r 'exit(class_exists(\"SoapClient\") ? 0 : 1);' >/dev/null 2>&1"},
        {"python3-zeep", python + " " + shellQuote(dir + "soap_client.py"), python + " -c 'import zeep' >/dev/null 2>&1"},
    };
}

class RealClientTest : public ::testing::TestWithParam<Client> {
protected:
    static void SetUpTestSuite() {
        HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}, {"probe", ERP_PROBE_LIB}};
        host_ = new HostProcess(ERP_HOST_EXE, options);
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }
    void SetUp() override {
        if (std::system(GetParam().probe.c_str()) != 0) GTEST_SKIP() << GetParam().name << " is not installed";
    }

    // Runs the client on a WSDL with calls given as (operation, JSON arguments) pairs; gives
    // the operation lines and the call lines.
    std::pair<std::vector<std::string>, std::vector<std::string>> use(
        const std::string& wsdlPath, const std::vector<std::pair<std::string, std::string>>& calls = {}) {
        std::string command = GetParam().command + " " + shellQuote(host_->url(wsdlPath));
        for (const auto& [op, args] : calls) command += " " + shellQuote(op) + " " + shellQuote(args);
        const Output r = runCommand(command);
        EXPECT_EQ(r.status, 0) << r.out;
        std::vector<std::string> ops, results;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("OP ", 0) == 0) ops.push_back(line.substr(3));
            else if (line.rfind("CALL ", 0) == 0) results.push_back(line.substr(5));
            else ADD_FAILURE() << "client said: " << line;
        }
        return {ops, results};
    }

    static HostProcess* host_;
};

HostProcess* RealClientTest::host_ = nullptr;

}  // namespace

TEST_P(RealClientTest, QuenzoWsdlListsIPravikAndProcessarNotaFaults) {
    const auto [ops, calls] =
        use("/loja1/Quenzo.dll/wsdl/IPravik", {{"ProcessarNota", R"(["vendedor", "senha", 123, "loja1"])"},
                                                {"CalcularComissaoMultipla", R"(["u", "s", "x", "P", "1,2", -7])"}});
    EXPECT_EQ(ops, contracts::kIPravik);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "FAULT SOAP-ENV:Server|Método ProcessarNota descontinuado");
    EXPECT_EQ(calls[1].rfind("FAULT SOAP-ENV:Server|", 0), 0u) << calls[1];
}

TEST_P(RealClientTest, DrapelWsdlsListIDrapelAndIZeltoConfEntrada) {
    const auto [drapelOps, drapelCalls] =
        use("/drapel.dll/wsdl/IDrapel", {{"LocalizarPed_Prods", R"(["{}", "{}", true, false, "1"])"}});
    EXPECT_EQ(drapelOps, contracts::kIDrapel);
    ASSERT_EQ(drapelCalls.size(), 1u);  // answered, by a result or a fault
    const auto [zeltoOps, zeltoCalls] =
        use("/Drapel/wsdl/IZeltoConfEntrada", {{"LocalizarConfer_Entr_Prods", R"(["{}", "{}", true])"}});
    EXPECT_EQ(zeltoOps, contracts::kIZeltoConfEntrada);
    ASSERT_EQ(zeltoCalls.size(), 1u);
}

TEST_P(RealClientTest, EveryWireTypeTravelsBothWays) {
    const auto [ops, calls] = use("/probe/wsdl/IEcho", {
                                                           {"Echo", R"(["São Paulo <&> \"x\"", -12, 7, 2.5, true])"},
                                                           {"Dobro", "[1.25]"},
                                                           {"Negar", "[false]"},
                                                           {"Curto", "[-300]"},
                                                           {"Vazio", "[]"},
                                                           {"Falhar", R"(["Pedido não localizado"])"},
                                                       });
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], R"(RESULT "São Paulo <&> \"x\"|-12|7|2.5|true")");
    EXPECT_EQ(calls[1], "RESULT 2.5");
    EXPECT_EQ(calls[2], "RESULT true");
    EXPECT_EQ(calls[3], "RESULT -300");
    EXPECT_EQ(calls[4], "RESULT \"vazio\"");
    EXPECT_EQ(calls[5], "FAULT SOAP-ENV:Server|Pedido não localizado");
}

INSTANTIATE_TEST_SUITE_P(Clients, RealClientTest, ::testing::ValuesIn(clients()),
                         [](const ::testing::TestParamInfo<Client>& param) {
                             return param.param.name == std::string("php-soap") ? "Php" : "Zeep";
                         });
