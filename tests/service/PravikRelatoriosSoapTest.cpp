// The report and order-mail operations over SOAP: erp-host with libquenzo.so against a database on a
// Firebird server; the PDF read back with pdftotext.
#include <gtest/gtest.h>

#include <regex>

#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"

namespace {

namespace fs = std::filesystem;

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI

// A template of ours that selects the order named by the variable "id".
const char* const kModelo =
    "<report name=\"ImpPedido\" version=\"1\">"
    "<query name=\"Pedido\" params=\"id\">SELECT P.NROPEDIDO, C.NOME FROM PEDIDOS P"
    " JOIN CLIENTES C ON C.CODCLIENTE = P.CODCLIENTE WHERE P.NROPEDIDO = :id</query>"
    "<page name=\"Page1\"><masterData name=\"Dados\" dataset=\"Pedido\" height=\"10\">"
    "<memo x=\"0\" y=\"0\" w=\"190\" h=\"8\">Pedido [Pedido.\"NROPEDIDO\"] de [Pedido.\"NOME\"] empresa [CodEmpresa]</memo>"
    "</masterData></page></report>";

// Seeds one customer, one order and one template on top of the base fixture's rows. The template
// is stored under company 0 while the calls name company 3, so a successful print also shows that
// the lookup doesn't need a row of the caller's own company.
class PravikRelatorios : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the code
        // below would use a null observador.
        if (IsSkipped()) return;
        platform::db::executeScript(
            *observador,
            "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (100, 'Mercearia Boa Vista');"
            "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE) VALUES (70, 501, 1, 100);");
        // The template goes in as a bound value, so its quotes and its own ":id" never become part
        // of the SQL text. The commit matters: the host reads through another connection and can't
        // see uncommitted rows.
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        q.setSql(
            "INSERT INTO RELATORIOS (CODRELATORIO, NOMEARQUIVO, CODEMPRESA, ARQUIVO) VALUES (1, 'ImpPedido', 0, :A)");
        q.param("A").setBytes(kModelo);
        q.execute();
        tr.commit();
    }
    // Returns what chamar gives: "RETURN " and the JSON on success, the bare fault text on
    // refusal. The company is fixed at 3, which the template prints through [CodEmpresa].
    std::string imprimir(const std::string& id, const std::string& impressao) {
        return chamar("GerarPDFImpressao", {{"pUsuario", "1"},
                                            {"pSenha", kSenha},
                                            {"pCodEmpresa", "3"},
                                            {"pId", id},
                                            {"pImpressao", impressao},
                                            {"pUrl", url}});
    }
};

TEST_F(PravikRelatorios, GerarPDFImpressaoPrintsTheStoredTemplateForTheId) {
    EXPECT_EQ(imprimir("70", "ImpPedido"), R"(RETURN {"Impressao":[{"ArquivoPDF":"ImpPedido-70.pdf"}]})");
    const fs::path pdf = raiz / "nfes" / "ImpPedido" / "ImpPedido-70.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // The final "-" sends the text to standard output, where r.output picks it up.
    const auto r = testsupport::runCommand({"pdftotext", "-layout", pdf.string(), "-"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // -layout pads the text with spaces and line breaks, so each run of whitespace is reduced to
    // one space before the search.
    EXPECT_NE(std::regex_replace(r.output, std::regex("\\s+"), " ").find("Pedido 70 de Mercearia Boa Vista empresa 3"),
              std::string::npos)
        << r.output;
}

TEST_F(PravikRelatorios, GerarPDFImpressaoRefusals) {
    EXPECT_EQ(imprimir("0", "ImpPedido"), "ID Inválido: 0");
    EXPECT_EQ(imprimir("-4", "ImpPedido"), "ID Inválido: -4");
    // A well-formed name with no stored row gets as far as the lookup, unlike the malformed names
    // below, which get a different message.
    EXPECT_EQ(imprimir("70", "Outro"), "Relatório não encontrado, arquivo: Outro");
    for (const char* nome : {"", "../ImpPedido", "a/b", ".."})
        EXPECT_EQ(imprimir("70", nome), "Impressão Inválida") << nome;
    // Under raiz/nfes, the name "../ImpPedido" would resolve to raiz/ImpPedido.
    EXPECT_FALSE(fs::exists(raiz / "ImpPedido")) << "nothing written outside the invoice folder";
}

TEST_F(PravikRelatorios, EnvEmailPedido2ReportsMissingMailSettings) {
    const std::string json =
        R"([{"tabela":"pedidos","id":"9","data":"2026-12-20","codcliente":"100","codvendedor":"1","valprods":"1","valtotal":"1","codcpagto":"1"}])";
    // The caller is valid and neither ini file written by the fixture has a mail host, so the
    // answer comes from the mail settings and not from the caller check.
    EXPECT_EQ(chamar("EnvEmailPedido2", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pJSon", json}, {"pUrl", url}}),
              "Configuração de Host SMTP não informada");
}

// Day 31 and month 2 are each in range alone, but February 2026 has 28 days, so the date must be
// checked as a whole.
TEST_F(PravikRelatorios, RelChecagemChecksTheDatesBeforeAnyConnection) {
    // clang-format off
    // the address names no installation: only a check made before the connection can answer
    EXPECT_EQ(chamar("RelChecagem", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pURL", "http://servidor/naoexiste/"},
                                     {"pDiaInicial", "31"}, {"pMesInicial", "2"}, {"pAnoInicial", "2026"},
                                     {"pDiaFinal", "1"}, {"pMesFinal", "3"}, {"pAnoFinal", "2026"}}),
              "Argumento inválido para codificar data");
    // Here the first date is valid and the last has month 13, so checking only the start of the
    // period would not pass.
    EXPECT_EQ(chamar("RelChecagem", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pURL", "http://servidor/naoexiste/"},
                                     {"pDiaInicial", "1"}, {"pMesInicial", "2"}, {"pAnoInicial", "2026"},
                                     {"pDiaFinal", "1"}, {"pMesFinal", "13"}, {"pAnoFinal", "2026"}}),
              "Argumento inválido para codificar data");
    // clang-format on
}

}  // namespace
