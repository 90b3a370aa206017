// The mail plumbing of the sales service: a company's SMTP settings from a real embedded database,
// the message sent in the background to a stand-in SMTP server and read back by Python's parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "documents/UFuncoes_Email.h"
#include "platform/mail/Mail.h"
#include "foundation/Criptografia.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

const std::string kChave = "chave-de-teste";

// Members are built in the order declared and destroyed in reverse: the query and the transaction
// borrow from the database, so banco has to stand before tr, and tr before q. Moving them would
// leave a reference to an object not yet built.
class EmailTest : public ::testing::Test {
protected:
    // Both companies and the BOLETO row point at the same server and log in as the same user. What
    // differs is the sender address and the stored password, so a test can tell from the sender
    // which row was used, and company 2 is the one whose login is refused.
    void SetUp() override {
        servidor.requireLogin("nfe@loja.com.br", "senha-nfe");
        const std::string porta = std::to_string(servidor.port());
        // The rows hold the password scrambled under kChave, and configurado passes that same key,
        // so the sender can get back the text that requireLogin expects.
        const std::string senha = quenzo::Criptografar("E", "senha-nfe", kChave);
        const std::string errada = quenzo::Criptografar("E", "outra", kChave);
        banco.load(
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME, HOSTS_EMNFE, PORTA_EMNFE, USUARIO_EMNFE, SENHA_EMNFE, EMAIL_EMNFE)"
            " VALUES (1, 'Matriz', '127.0.0.1', '" +
            porta + "', 'nfe@loja.com.br', '" + senha +
            "', 'nfe@loja.com.br');"
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME, HOSTS_EMNFE, PORTA_EMNFE, USUARIO_EMNFE, SENHA_EMNFE, EMAIL_EMNFE)"
            " VALUES (2, 'Filial', '127.0.0.1', '" +
            porta + "', 'nfe@loja.com.br', '" + errada +
            "', 'filial@loja.com.br');"
            "INSERT INTO EMPRESAS_CONFEMAIL (CODEMPRESA, TIPO, HOST, PORTA, USUARIOEMAIL, SENHA, EMAIL, TEXTO_PADRAO)"
            " VALUES (1, 'BOLETO', '127.0.0.1', '" +
            porta + "', 'nfe@loja.com.br', '" + senha +
            "', 'cobranca@loja.com.br', 'Texto padrão da cobrança');"
            "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (10, 'Cliente');"
            "INSERT INTO CLIENTES_CONTATOS (CODCLIENTE, NROCONTATO, EMAIL, ENV_EMAIL_FINANCEIRO) VALUES (10, 1, 'a@c.com', 'T');"
            "INSERT INTO CLIENTES_CONTATOS (CODCLIENTE, NROCONTATO, EMAIL, ENV_EMAIL_FINANCEIRO) VALUES (10, 2, 'b@c.com', 'F');"
            "INSERT INTO CLIENTES_CONTATOS (CODCLIENTE, NROCONTATO, EMAIL, ENV_EMAIL_FINANCEIRO) VALUES (10, 3, 'c@c.com', 'T');");
        // Started after the load, so the fixture rows are in place before the first read through
        // q.
        tr.start();
    }
    // Fixes the subject, the body and the key, leaving to the tests what decides the outcome:
    // recipients, company, kind, whether the kind's row is compulsory, and attachments.
    bool configurado(const std::string& destinatarios, int empresa, const std::string& tipo, bool exigir = false,
                     std::vector<std::string> anexos = {}) {
        return documents::EnviarEmailConfigurado(q, destinatarios, "", "Boleto", "Corpo do pedido", anexos, false,
                                                 false, empresa, tipo, exigir, kChave);
    }

    testsupport::SmtpStandIn servidor;
    testsupport::TestDatabase banco;
    platform::db::Transaction tr{banco.db()};
    platform::db::Query q{banco.db(), tr};
    testsupport::TempDir pasta{"email"};
};

TEST_F(EmailTest, ConfiguredKindPicksItsRowAndTheCommaListSplitsIntoRecipientAndCopies) {
    const std::filesystem::path anexo = pasta / "boleto.pdf";
    std::ofstream(anexo) << "%PDF-1.4 boleto";
    // Comma and semicolon both separate addresses, and the blank after the comma is dropped. The
    // first address becomes the recipient and the other two the copies. The empty attachment name
    // does not make the call fail.
    ASSERT_TRUE(configurado("um@c.com, dois@c.com;tres@c.com", 1, "BOLETO", true, {anexo.string(), ""}));
    std::filesystem::remove(anexo);  // read at the call: the caller may delete it at once
    // The call returns before the message is delivered, so the test has to wait for the server to
    // receive it.
    const auto mails = servidor.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    // This sender exists in the BOLETO row alone; the company's own row would have given the
    // invoice address.
    EXPECT_EQ(mails[0].from, "cobranca@loja.com.br");
    const auto lido = testsupport::lerMime(mails[0].data);
    EXPECT_EQ(lido["to"], "um@c.com");
    EXPECT_EQ(lido["cc"], "dois@c.com, tres@c.com");
    // In the parsed list index 1 is the text body and index 2 the first attachment.
    EXPECT_EQ(lido["parts"][1]["text"], "Texto padrão da cobrança") << "the row's standard text wins";
    EXPECT_EQ(lido["parts"][2]["filename"], "boleto.pdf");
}

TEST_F(EmailTest, WithoutAKindTheCompanysInvoiceSettingsAreUsed) {
    ASSERT_TRUE(configurado("um@c.com", 0, ""));  // company 0: the first company
    // No row has the kind OUTRO. With exigir false the call falls back to the company's own
    // columns; the next test makes the same request with exigir true and gets an exception.
    ASSERT_TRUE(configurado("dois@c.com", 1, "OUTRO"));
    const auto mails = servidor.waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    // Checks what the two mails have in common, so it does not matter which background send
    // arrives first.
    for (const auto& m : mails) {
        EXPECT_EQ(m.from, "nfe@loja.com.br");
        EXPECT_EQ(testsupport::lerMime(m.data)["parts"][1]["text"], "Corpo do pedido");
    }
}

TEST_F(EmailTest, FailuresBeforeTheThreadRaiseAndSmtpFailuresDoNot) {
    // The inner catch compares the text and throws again so that EXPECT_THROW can check the type.
    // Without the second throw the outer check would report that nothing was raised.
    EXPECT_THROW(
        {
            try {
                configurado("um@c.com", 1, "OUTRO", true);
            } catch (const platform::Exception& e) {
                EXPECT_STREQ(
                    e.what(),
                    "Configuração do Cadastro de Empresas -> Config. E-Mail não encontrada para o tipo solicitado");
                throw;
            }
        },
        platform::Exception);
    const std::string falta = (pasta / "nao-ha.pdf").string();
    try {
        configurado("um@c.com", 1, "BOLETO", false, {falta});
        // Reached when the missing file goes unnoticed. Attachments are read during the call, so
        // the error reaches the caller and not the background thread.
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Arquivo " + falta + " não existe, não encontrdo!");
    }
    EXPECT_FALSE(configurado("", 1, "BOLETO")) << "no recipient: preparing fails";
    // Company 2's stored password is wrong: the call succeeds, the server refuses, nobody hears of it.
    EXPECT_TRUE(configurado("um@c.com", 2, ""));
    // Without this wait an empty list could just mean that the refused send had not finished yet.
    platform::mail::waitForBackgroundSends();
    EXPECT_TRUE(servidor.mails().empty());

    EXPECT_THROW(documents::EnviarEmailSMTP("127.0.0.1", "25", "", "", "a@b.com", "", "x", {"y"}, false, nullptr,
                                            nullptr, false, false, false, false),
                 platform::Exception);
}

TEST_F(EmailTest, ContactsByPurposeAndTheirFlagColumnChecked) {
    // The blanks around the column name are accepted. Contact 2 has the flag 'F' and is left out,
    // which leaves contacts 1 and 3.
    EXPECT_EQ(documents::EmailsContatosCliente(q, 10, " ENV_EMAIL_FINANCEIRO "),
              (std::vector<std::string>{"a@c.com", "c@c.com"}));
    // A customer without contacts gives an empty list, not an exception.
    EXPECT_TRUE(documents::EmailsContatosCliente(q, 11, "ENV_EMAIL_FINANCEIRO").empty());
    EXPECT_THROW(documents::EmailsContatosCliente(q, 10, "ENV_EMAIL_NFE = 'F' OR 1=1 --"), platform::Exception);
}

TEST(PreencherTextoEmail, TagsOfTheReceivableRow) {
    platform::db::DataSet d;
    std::vector<platform::db::FieldDef> campos;
    // More columns are defined than filled. UF stays without a value, so its tag at the end of the
    // text prints as nothing.
    for (const char* n : {"CLIENTE", "NRODOCUMENTO", "NROPARC", "FONEEMPRESA", "EMPRESA", "BOLETO_LINHADIG", "NROSERIE",
                          "ENDERECO", "UF", "CIDADE", "ESTADO"})
        campos.push_back({n, platform::db::FieldType::Varchar, 0, 60});
    campos.push_back({"DATAVENCTO", platform::db::FieldType::Date});
    campos.push_back({"VALOR", platform::db::FieldType::Double});
    d.DefineFields(campos);
    d.CreateDataSet();
    d.Append();
    d.FieldByName("CLIENTE").SetAsString("Maria");
    d.FieldByName("NRODOCUMENTO").SetAsString("4512");
    d.FieldByName("NROPARC").SetAsString("2");
    d.FieldByName("DATAVENCTO").SetAsDate(platform::makeDate(2027, 1, 5));
    d.FieldByName("VALOR").SetAsFloat(1234.5);
    d.FieldByName("EMPRESA").SetAsString("Loja");
    d.FieldByName("BOLETO_LINHADIG").SetAsString("00190.00009 01234.567890");
    d.Post();
    // Tags may repeat and are replaced at each place. The date 2027-01-05 prints as 05/01/2027,
    // 1234.5 as R$ 1.234,50, and a line break becomes <br/>. The tag LINHADIG takes its value from
    // the column BOLETO_LINHADIG, so tag and column names do not have to match.
    EXPECT_EQ(
        documents::PreencherTextoEmail("Olá [CLIENTE] ([CLIENTE]),\r\nparcela [NROPARC] do documento "
                                       "[NRODOCUMENTO] vence em [DATAVENCTO]: [VALOR].\r\n[LINHADIG] [EMPRESA][UF]",
                                       d),
        "Olá Maria (Maria),<br/>parcela 2 do documento 4512 vence em 05/01/2027: R$ 1.234,50.<br/>"
        "00190.00009 01234.567890 Loja");
}

}  // namespace
