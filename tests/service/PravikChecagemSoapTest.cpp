// RelChecagem over SOAP: erp-host with libquenzo.so against a database on a Firebird server; the
// supervisor's check report arrives at a stand-in SMTP server and its PDF is read with pdftotext.
#include <gtest/gtest.h>

#include <regex>

#include "tests/service/PravikSoap.h"
#include "tests/support/Command.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"

namespace {

namespace fs = std::filesystem;

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI

// Salesperson 1 is the supervisor; customers 100 and 101 belong to seller 2. In March 2024 the
// supervisor visited 100 twice and 101 once; a visit in April lies outside the period.
constexpr const char* kVisitas =
    "UPDATE VENDEDORES SET TIPO = 'S', EMAIL = 'supervisor@loja.com.br' WHERE CODVENDEDOR = 1;"
    "UPDATE VENDEDORES SET TIPO = 'V' WHERE CODVENDEDOR = 2;"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, FANTASIA, CODVENDEDOR) VALUES (100, 'Mercearia Boa Vista Ltda', 'Boa Vista', 2);"
    "INSERT INTO CLIENTES (CODCLIENTE, NOME, CODVENDEDOR) VALUES (101, 'Padaria Sol', 2);"
    "INSERT INTO PERGUNTAS_SUPERVISOR (CODPERGUNTA, DESCRICAO) VALUES (1, 'Gondola organizada');"
    "INSERT INTO PERGUNTAS_SUPERVISOR (CODPERGUNTA, DESCRICAO) VALUES (2, 'Precos visiveis');"
    "INSERT INTO PESQUISAS_SUPERVISOR (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, HORA) VALUES (1, 100, 1, '2024-03-05', '10:00');"
    "INSERT INTO PESQUISAS_SUPERVISOR (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, HORA) VALUES (2, 100, 1, '2024-03-12', '09:00');"
    "INSERT INTO PESQUISAS_SUPERVISOR (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, HORA) VALUES (3, 101, 1, '2024-03-06', '15:30');"
    "INSERT INTO PESQUISAS_SUPERVISOR (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, HORA) VALUES (4, 101, 1, '2024-04-02', '08:00');"
    "INSERT INTO PESQUISAS_SUPERVISOR_ITENS (NROPESQUISA, CODPERGUNTA, RESPOSTA) VALUES (1, 1, 'T');"
    "INSERT INTO PESQUISAS_SUPERVISOR_ITENS (NROPESQUISA, CODPERGUNTA, RESPOSTA) VALUES (1, 2, 'F');"
    "INSERT INTO PESQUISAS_SUPERVISOR_ITENS (NROPESQUISA, CODPERGUNTA, RESPOSTA) VALUES (2, 1, 'T');"
    "INSERT INTO PESQUISAS_SUPERVISOR_ITENS (NROPESQUISA, CODPERGUNTA, RESPOSTA) VALUES (3, 1, 'F');"
    "INSERT INTO PESQUISAS_SUPERVISOR_ITENS (NROPESQUISA, CODPERGUNTA, RESPOSTA) VALUES (3, 2, 'T');"
    "INSERT INTO PESQUISAS_SUPERVISOR_ITENS (NROPESQUISA, CODPERGUNTA, RESPOSTA) VALUES (4, 1, 'T');"
    // the seller's own merchandising survey of customer 100, before the visits: "SIM" without supervision
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (10, 'Cartaz na entrada');"
    "INSERT INTO MERCHANDISING (CODMERCHAN, DESCRICAO) VALUES (11, 'sim');"
    "INSERT INTO PESQUISAS_MERCHAN (NROPESQUISA, CODCLIENTE, CODVENDEDOR, DATA, SUPERVISAO) VALUES (1, 100, 2, '2024-03-01', 'F');"
    "INSERT INTO PESQUISAS_MERCHAN_ITENS (NROPESQUISA, CODPERGUNTA, CODRESPOSTA) VALUES (1, 10, 11);";

class PravikChecagem : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        if (IsSkipped()) return;
        smtp.requireLogin("relatorios@loja.com.br", "senha-smtp");
        platform::db::executeScript(*observador, kVisitas);
        platform::db::executeScript(*observador, "UPDATE EMPRESAS SET HOSTS_EMNFE = '127.0.0.1', PORTA_EMNFE = '" +
                                                     std::to_string(smtp.port()) +
                                                     "', USUARIO_EMNFE = 'relatorios@loja.com.br', SENHA_EMNFE = '" +
                                                     pravikteste::Criptografar("E", "senha-smtp", pravikteste::kChave) +
                                                     "', EMAIL_EMNFE = 'relatorios@loja.com.br' WHERE CODEMPRESA = 1;");
        // the report templates installed beside the host
        fs::create_directories(bin / "Relatórios");
        for (const char* modelo : {"RelDesempenhoChecagemAnal.fr3", "RelDesempenhoChecagemSint.fr3"})
            fs::copy_file(fs::path(ERP_HOST_EXE).parent_path() / "Relatórios" / modelo, bin / "Relatórios" / modelo);
    }
    std::string configuracaoServico() const override { return "SmtpStartTls=0\n"; }
    std::string checagem(const std::string& usuario, int d1, int m1, int a1, int d2, int m2, int a2) {
        // clang-format off
        return chamar("RelChecagem", {{"pUsuario", usuario}, {"pSenha", kSenha}, {"pURL", url},
                                      {"pDiaInicial", std::to_string(d1)}, {"pMesInicial", std::to_string(m1)},
                                      {"pAnoInicial", std::to_string(a1)}, {"pDiaFinal", std::to_string(d2)},
                                      {"pMesFinal", std::to_string(m2)}, {"pAnoFinal", std::to_string(a2)}});
        // clang-format on
    }
    testsupport::SmtpStandIn smtp;
};

TEST_F(PravikChecagem, TheSupervisorGetsThePeriodsReportByMail) {
    EXPECT_EQ(checagem("1", 1, 3, 2024, 31, 3, 2024), "RETURN 1");
    const auto mails = smtp.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"supervisor@loja.com.br"});
    testsupport::TempDir anexos("checagem");
    const auto lido = testsupport::lerMime(mails[0].data, anexos.path());
    EXPECT_EQ(lido["subject"], "Relatório de Checagem - De 01/03/2024 até 31/03/2024");
    EXPECT_EQ(lido["parts"][1]["text"],
              "Prezado(a) Vendedor Um\r\n\r\nSegue em anexo relatório de checagem referente ao "
              "período de 01/03/2024 até 31/03/2024.");
    ASSERT_EQ(lido["parts"].size(), 3u);
    const std::string nome = lido["parts"][2]["filename"];
    EXPECT_TRUE(std::regex_match(nome, std::regex(R"(RelChecagem-1-\d{14}\.pdf)"))) << nome;
    if (const char* keep = std::getenv("CHECAGEM_KEEP"))  // a copy to look at
        fs::copy_file(anexos.path() / nome, fs::path(keep) / "checagem.pdf", fs::copy_options::overwrite_existing);
    const auto r = testsupport::runCommand({"pdftotext", "-layout", (anexos.path() / nome).string(), "-"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string texto = std::regex_replace(r.output, std::regex("\\s+"), " ");
    for (const char* esperado :
         {"RELATÓRIO DE CHECAGEM - ANALÍTICO", "De 01/03/2024 Até 31/03/2024", "Supervisor: Vendedor Um",
          "Clientes visitados: 2",  // customers, not visits
          "05/03 - ter - 100 - Boa Vista 1 - Perg.Super. Gondola organizada Vendedor Um X",
          "06/03 - qua - 101 - Padaria Sol 1 - Perg.Super. Precos visiveis Vendedor Um X",
          "12/03 - ter - 100 - Boa Vista 2 - Merchan. Cartaz na entrada Vendedor Dois 0",
          // totals: every answered row, a blank one too
          "Vendedor Um 1 - Perg.Super. Gondola organizada 3", "Vendedor Um 1 - Perg.Super. Precos visiveis 2",
          "Vendedor Dois 2 - Merchan. Cartaz na entrada 2"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
}

TEST_F(PravikChecagem, RefusalsBeforeAnythingIsMailed) {
    EXPECT_EQ(checagem("1", 31, 2, 2024, 31, 3, 2024), "Argumento inválido para codificar data");
    EXPECT_EQ(checagem("1", 1, 1, 2023, 31, 1, 2023), "Período sem registros");
    platform::db::executeScript(*observador, "UPDATE VENDEDORES SET EMAIL = NULL WHERE CODVENDEDOR = 1;");
    EXPECT_EQ(checagem("1", 1, 3, 2024, 31, 3, 2024), "E-mail do supervisor não cadastrado");
    platform::db::executeScript(*observador, "UPDATE EMPRESAS SET HOSTS_EMNFE = NULL WHERE CODEMPRESA = 1;");
    EXPECT_EQ(checagem("1", 1, 3, 2024, 31, 3, 2024), "Configuração de Host SMTP não informada");
    EXPECT_EQ(smtp.sessions(), 0u);
}

}  // namespace
