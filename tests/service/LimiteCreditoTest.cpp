// The credit relay's request body, the reading of its answer and its settings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "service/PravikClientes.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

TEST(RelayCredito, BodyHasTheThreeMembersInOrderAndStaysJsonWhateverTheValues) {
    // The comparison is byte for byte, so it fixes the member order, the single space after each
    // colon and comma, and the escaping of every slash as \/. A JSON library's default output
    // would differ in the last two.
    EXPECT_EQ(quenzo::CorpoRelayCredito("integra", "segredo", "https://credito.exemplo/api/4455"),
              R"({"usuario": "integra", "senha": "segredo", "url": "https:\/\/credito.exemplo\/api\/4455"})");

    // Quote, backslash, slash, a control byte, a newline and a two-byte UTF-8 letter. Left raw,
    // the control byte or the newline would make the parse below throw, so reading the same text
    // back proves the escaping.
    const std::string chave = "a\"b\\c/d\x01\ne\xC3\xA7";
    const auto j = nlohmann::json::parse(quenzo::CorpoRelayCredito("u\"", chave, "x/\"y"));
    EXPECT_EQ(j.at("usuario"), "u\"");
    EXPECT_EQ(j.at("senha"), chave);
    EXPECT_EQ(j.at("url"), "x/\"y");
}

TEST(RelayCredito, LimitAndCreditAreCutByTheNamesPositions) {
    // The texts are what is cut out, before any conversion: a quoted "10" keeps its quotes and so
    // converts to 0. With CREDITOCLIENTE ahead of LIMITECLIENTE both texts come back empty,
    // although the JSON is valid.
    const struct {
        const char* resposta;
        const char* limite;
        const char* credito;
        double valorLimite, valorCredito;
    } casos[] = {
        {R"({"LIMITECLIENTE":1500.5,"CREDITOCLIENTE":300,"NOME":"Maria"})", "1500.5", "300", 1500.5, 300},
        {R"({"CODIGO":4455,"LIMITECLIENTE":-20.25,"CREDITOCLIENTE":0.0001,"NOME":"X"})", "-20.25", "0.0001", -20.25,
         0.0001},
        {R"([{"LIMITECLIENTE":7,"CREDITOCLIENTE":8,"NOME":"Y"}])", "7", "8", 7, 8},
        // not in the relay's form: wrong or empty texts, which count as 0
        {R"({"NOME":"Maria"})", "", "", 0, 0},
        {R"({"LIMITECLIENTE":"10","CREDITOCLIENTE":"5","NOME":"Z"})", "\"10\"", "\"5\"", 0, 0},
        {R"({"NOME":"Z","CREDITOCLIENTE":5,"LIMITECLIENTE":10})", "", "", 0, 0},
        {"", "", "", 0, 0},
    };
    for (const auto& c : casos) {
        const auto r = quenzo::ExtrairCreditoCliente(c.resposta);
        EXPECT_EQ(r.Limite, c.limite) << c.resposta;
        EXPECT_EQ(r.Credito, c.credito) << c.resposta;
        EXPECT_EQ(quenzo::ValorCredito(r.Limite), c.valorLimite) << c.resposta;
        EXPECT_EQ(quenzo::ValorCredito(r.Credito), c.valorCredito) << c.resposta;
    }
}

TEST(RelayCredito, ValuesAreDecimalsWithAPointOrZero) {
    // The whole text must be one number: "1,5" gives 0, not 1. Surrounding blanks and a single
    // leading plus are accepted, while "nan" and "inf", which strtod would take, count as 0.
    const struct {
        const char* texto;
        double valor;
    } casos[] = {{"1500.5", 1500.5}, {" 300 ", 300}, {"+2", 2}, {"-0.5", -0.5}, {"1e3", 1000}, {"1,5", 0},
                 {"1.5.1", 0},       {"abc", 0},     {"", 0},   {"+-1", 0},     {"nan", 0},    {"inf", 0}};
    for (const auto& c : casos) EXPECT_EQ(quenzo::ValorCredito(c.texto), c.valor) << c.texto;
}

TEST(RelayCredito, AddressAndTimeOutsAreServiceSettings) {
    // Built from two strings with no file read, so the relay's defaults show.
    const auto padrao = quenzo::LerRelayCredito(platform::settings::ServiceSettings("chave", "senha"));
    EXPECT_EQ(padrao.Url, "http://127.0.0.1:9050/Limite");
    EXPECT_EQ(padrao.TempoConexao, 10000ms);
    EXPECT_EQ(padrao.TempoTotal, 60000ms);

    testsupport::TempDir pasta("relay");
    const auto arquivo = pasta / "service.ini";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(arquivo) << "[Service]\nCreditRelayUrl=http://127.0.0.1:9151/Limite\n"
                              "CreditRelayConnectTimeoutMilliseconds=250\nCreditRelayTimeoutMilliseconds=0\n";
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto lido = quenzo::LerRelayCredito(platform::settings::ServiceSettings::load(arquivo));
    EXPECT_EQ(lido.Url, "http://127.0.0.1:9151/Limite");
    // Each time-out falls back separately: 250 is kept here while the total's 0 is replaced.
    EXPECT_EQ(lido.TempoConexao, 250ms);
    EXPECT_EQ(lido.TempoTotal, 60000ms);  // 0 or less keeps the default
}

}  // namespace
