// PHP SoapClient and python3-zeep, the Debian packages, against the running host.
#include <gtest/gtest.h>

#include "tests/host/ServiceContracts.h"
#include "tests/support/HostProcess.h"
#include "tests/support/SoapClients.h"

using testsupport::HostProcess;

namespace {

using testsupport::SoapClient;

// Runs each test once for every client in the parameter list, against one host process that all of
// them share. A test therefore must not leave state in the host that another test or the other
// client would notice.
class RealClientTest : public ::testing::TestWithParam<SoapClient> {
protected:
    static void SetUpTestSuite() {
        HostProcess::Options options;
        // The names here are lower case and bare, while the tests ask for paths such as
        // /loja1/Quenzo.dll, /drapel.dll and /Drapel, so letter case, the .dll ending and a
        // leading installation folder are covered too.
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}, {"probe", ERP_PROBE_LIB}};
        host_ = new HostProcess(ERP_HOST_EXE, options);
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }
    void SetUp() override {
        // The skip happens per test, after the suite's host has started; the test body then does
        // not run.
        if (!testsupport::installed(GetParam())) GTEST_SKIP() << GetParam().name << " is not installed";
    }

    // Runs the client on a WSDL with calls given as (operation, JSON arguments) pairs; gives
    // the operation lines and the call lines.
    std::pair<std::vector<std::string>, std::vector<std::string>> use(
        const std::string& wsdlPath, const std::vector<std::pair<std::string, std::string>>& calls = {}) {
        const auto run = testsupport::runSoapClient(GetParam(), host_->url(wsdlPath), calls);
        EXPECT_EQ(run.status, 0) << run.output;
        // A line that is neither an operation nor a call, such as a client's warning, fails the
        // test without ending it, so the lists are still returned and compared.
        for (const auto& line : run.other) ADD_FAILURE() << "client said: " << line;
        return {run.operations, run.calls};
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
    // Fatal, because the lines below index the list: a client that stopped early gives fewer
    // entries.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "FAULT SOAP-ENV:Server|Método ProcessarNota descontinuado");
    // Only the start is compared, as rfind with position 0 matches nowhere else; the fault's text
    // is left open.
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
    // -300 does not fit in eight bits, so a value cut to one byte would show here.
    EXPECT_EQ(calls[3], "RESULT -300");
    EXPECT_EQ(calls[4], "RESULT \"vazio\"");
    EXPECT_EQ(calls[5], "FAULT SOAP-ENV:Server|Pedido não localizado");
}

INSTANTIATE_TEST_SUITE_P(Clients, RealClientTest, ::testing::ValuesIn(testsupport::realSoapClients()),
                         [](const ::testing::TestParamInfo<SoapClient>& param) {
                             // Test names allow no hyphen, so "php-soap" becomes "Php". Every
                             // other name becomes "Zeep", and a third client needs a name of its
                             // own here, since duplicate names are refused.
                             return param.param.name == std::string("php-soap") ? "Php" : "Zeep";
                         });
