// The report module and the order e-mail over a real embedded database: templates found in
// RELATORIOS and the report folders, printed to PDF (read back by pdftotext) and mailed to a
// stand-in SMTP server (read back by Python's parser).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

#include "documents/UDMRels.h"
#include "documents/UEnviarEmailPedidos.h"
#include "platform/mail/Mail.h"
#include "foundation/Criptografia.h"
#include "tests/support/Command.h"
#include "tests/support/MimeLeitor.h"
#include "tests/support/SmtpStandIn.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
// Scrambles the SMTP password stored by PedidoEmail::SetUp and is handed to EnviarEmail, which
// needs the same key to log in.
const std::string kChave = "chave-de-teste";

// A one-line template printing the text given (expressions included).
std::string Modelo(const std::string& texto, const std::string& extra = "") {
    // The extra text goes ahead of the page, which is where a template declares its own query.
    // Both texts are inserted as they are, so they must already be valid inside XML.
    return "<report name=\"T\" version=\"1\">" + extra +
           "<page name=\"Page1\"><reportTitle name=\"Titulo\" height=\"10\"><memo x=\"0\" y=\"0\" w=\"190\" h=\"8\">" +
           texto + "</memo></reportTitle></page></report>";
}

// Text of a PDF with its runs of blanks made single.
std::string TextoPdf(const std::string& pdf) {
    // The final "-" sends the text to standard output, where runCommand collects it.
    const auto r = testsupport::runCommand({"pdftotext", "-layout", pdf, "-"});
    // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Line breaks and page breaks count as blanks too, so a search finds a sentence even where the
    // layout spread it out.
    return std::regex_replace(r.output, std::regex("\\s+"), " ");
}

// Creates the missing parent folders first, since opening a file in a folder that does not exist
// fails silently here. Binary mode keeps the bytes as given.
void Gravar(const fs::path& arquivo, const std::string& texto) {
    fs::create_directories(arquivo.parent_path());
    std::ofstream(arquivo, std::ios::binary) << texto;
}

// The tests hand the fixture's database and transaction to a TDMRels, so the rows that Guardar
// inserts are seen by the module without a commit.
class Relatorios : public ::testing::Test {
protected:
    void SetUp() override { tr.start(); }
    void Guardar(int cod, const std::string& nome, int empresa, const std::string& texto) {
        platform::db::Query q(banco.db(), tr);
        q.setSql("INSERT INTO RELATORIOS (CODRELATORIO, NOMEARQUIVO, CODEMPRESA, ARQUIVO) VALUES (:C, :N, :E, :A)");
        q.set("C", cod).set("N", nome).set("E", empresa);
        // The template is bound as bytes, not as text, so it is stored just as Modelo built it.
        q.param("A").setBytes(texto);
        q.execute();
    }
    // The text the module's template prints, through a PDF.
    std::string Impresso(documents::TDMRels& rels) {
        // Preparing has to come before the export, which writes the prepared pages.
        EXPECT_TRUE(rels.PrepararRelatorio());
        // Nothing creates the folder "saida" beforehand, so the export has to. Repeated calls in
        // one test write to the same path, which works because the text is read back at once.
        const fs::path pdf = pasta / "saida" / "r.pdf";
        rels.ExportarPDF(pdf);
        return TextoPdf(pdf.string());
    }
    documents::TPastasRelatorios Pastas() { return {(pasta / "rels").string(), (pasta / "alt").string()}; }

    // The order's number 70 and its ID 501 differ on purpose of the check: a lookup by the wrong
    // column finds no row.
    testsupport::TestDatabase banco{
        "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (100, 'Mercearia Boa Vista');"
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (5, 'Vendedor', 'V');"
        "INSERT INTO PEDIDOS (NROPEDIDO, ID, CODVENDEDOR, CODCLIENTE) VALUES (70, 501, 5, 100);"};
    platform::db::Transaction tr{banco.db()};
    testsupport::TempDir pasta{"rels"};
};

TEST_F(Relatorios, TheCompanysStoredTemplateWinsThenAnyStoredOneThenTheAlternativeFolder) {
    // The same name is in both folders with different texts, so the printed text shows which file
    // was taken. The alternative folder goes first, and the main one is used once the alternative
    // file is removed.
    Gravar(pasta / "rels" / "Pedido.fr3", Modelo("pasta principal"));
    Gravar(pasta / "alt" / "Pedido.fr3", Modelo("pasta alternativa"));
    {
        // A new module for each search, so that no template loaded earlier can answer for the next
        // one.
        documents::TDMRels rels(banco.db(), tr, Pastas());
        ASSERT_TRUE(rels.MontarTemplate("Pedido", nullptr, 1, "", false, true));
        EXPECT_NE(Impresso(rels).find("pasta alternativa"), std::string::npos);
    }
    fs::remove(pasta / "alt" / "Pedido.fr3");
    {
        documents::TDMRels rels(banco.db(), tr, Pastas());
        ASSERT_TRUE(rels.MontarTemplate("Pedido", nullptr, 1, "", false, true));
        EXPECT_NE(Impresso(rels).find("pasta principal"), std::string::npos);
    }
    // From here two stored rows compete with the file still in the main folder. Company 2 must get
    // its own row and not the general one of company 0.
    Guardar(1, "Pedido", 2, Modelo("da empresa 2"));
    Guardar(2, "Pedido", 0, Modelo("geral"));
    {
        documents::TDMRels rels(banco.db(), tr, Pastas());
        ASSERT_TRUE(rels.MontarTemplate("Pedido", nullptr, 2, "", false, true));
        EXPECT_NE(Impresso(rels).find("da empresa 2"), std::string::npos);
    }
    {
        // another company: a stored row of the name, whichever company it belongs to
        documents::TDMRels rels(banco.db(), tr, Pastas());
        ASSERT_TRUE(rels.MontarTemplate("Pedido", nullptr, 1, "", false, true));
        // Company 1 has no row of its own and two rows share the name, so the check just rules out
        // the folder's text and accepts either row.
        EXPECT_EQ(Impresso(rels).find("pasta principal"), std::string::npos);
    }
}

TEST_F(Relatorios, FixedVariablesAndTheTemplatesOwnQueryBoundFromTheVariables) {
    // The template's query lists "id" in params, and the report variable of that name supplies the
    // value for :id. With 501 it finds order 70 and, through customer 100, the name that is
    // printed.
    Guardar(1, "Pedido", 0,
            Modelo("Pedido [Pedido.\"NROPEDIDO\"] de [Pedido.\"NOME\"] id [id] por [Usuario] [Sistema] [Empresa]",
                   "<query name=\"Pedido\" params=\"id\">SELECT P.NROPEDIDO, C.NOME FROM PEDIDOS P JOIN CLIENTES C"
                   " ON C.CODCLIENTE = P.CODCLIENTE WHERE P.ID = :id</query>"));
    documents::TDMRels rels(banco.db(), tr, Pastas());
    ASSERT_TRUE(rels.MontarTemplate("Pedido", nullptr, 0, "", false, true));
    // Set after the template is loaded and before Impresso prepares the report, because preparing
    // is when the query runs and needs the value.
    rels.frxReport1.SetVariable("id", std::int64_t{501});
    // The test sets nothing but id; the values of Usuario, Sistema and Empresa come from the
    // module.
    EXPECT_NE(Impresso(rels).find("Pedido 70 de Mercearia Boa Vista id 501 por ANDROID ANDROD Zelto Software"),
              std::string::npos);
}

TEST_F(Relatorios, DialogsAreRefusedAndNamesNeverLeaveTheFolders) {
    // The word sits in a comment after the end of this report and in the printed text of the next
    // one. Its mere presence is enough for refusal, whether the template comes from the table or
    // from a folder.
    Guardar(1, "ComDialogo", 0, Modelo("x") + "<!-- TfrxDialogPage -->");
    Gravar(pasta / "rels" / "Dialogo.fr3", Modelo("TfrxDialogPage"));
    // This file is where "../Fora" leads from the main folder, so the false below comes from the
    // rule on names and not from a missing file.
    Gravar(pasta / "Fora.fr3", Modelo("fora da pasta"));
    documents::TDMRels rels(banco.db(), tr, Pastas());
    for (const char* nome : {"ComDialogo", "Dialogo"}) {
        try {
            rels.MontarTemplate(nome, nullptr, 0, "", false, true);
            ADD_FAILURE() << nome;
        } catch (const platform::Exception& e) {
            EXPECT_STREQ(e.what(), "O relatorio possui um Dialog e nao pode ser usado em um servico ou webservice");
        }
    }
    // A name that is not plain and a name that is not found both answer false; the exception is
    // kept for templates with a dialog.
    EXPECT_FALSE(rels.MontarTemplate("../Fora", nullptr, 0, "", false, true));
    EXPECT_FALSE(rels.MontarTemplate("Inexistente", nullptr, 0, "", false, true));
    // The same name raised in the loop above. With the spreadsheet flag the call returns false
    // before it looks at the template.
    EXPECT_FALSE(rels.MontarTemplate("Dialogo", nullptr, 0, "", true, true)) << "spreadsheet output: nothing done";
}

TEST_F(Relatorios, AFolderGivenReplacesBothFoldersWithATrailingSlashAdded) {
    // The caller names the notes folder, and the module looks in the subfolder "Relatórios" below
    // it. The folders from Pastas() hold no template in this test, so a hit proves that they were
    // replaced.
    Gravar(pasta / "nfes" / "Relatórios" / "Pedido.fr3", Modelo("na pasta das notas"));
    documents::TDMRels rels(banco.db(), tr, Pastas());
    ASSERT_TRUE(rels.MontarTemplate("Pedido", nullptr, 0, (pasta / "nfes").string(), false, true));
    EXPECT_EQ(rels.qwPastaRels, (pasta / "nfes").string() + "/Relatórios/");
    EXPECT_EQ(rels.qwPastaRelsAlt, (pasta / "nfes").string() + "/Relatórios Alt/");
    EXPECT_NE(Impresso(rels).find("na pasta das notas"), std::string::npos);
}

TEST(PastasRelatorios, SystemIniOrTheFoldersBesideTheHost) {
    testsupport::TempDir host{"host"};
    // No system.ini exists yet, so both folders default to places beside the host.
    auto p = documents::LerPastasRelatorios(host.path());
    EXPECT_EQ(p.Rels, (host / "Relatórios").string() + "/");
    EXPECT_EQ(p.RelsAlt, (host / "Relatórios Alt").string() + "/");
    // One path is written without a final slash and the other with it. Both must come back with
    // exactly one, so the slash is added just where it is missing.
    std::ofstream(host / "system.ini") << "[Config]\nLocal Relatórios=/srv/rels\nLocal Relatórios Alt=/srv/alt/\n";
    p = documents::LerPastasRelatorios(host.path());
    EXPECT_EQ(p.Rels, "/srv/rels/");
    EXPECT_EQ(p.RelsAlt, "/srv/alt/");
    // Refuses an empty name, dot names, both kinds of slash, a leading ".." and a line break. A
    // blank inside a name, as in the next check, is allowed.
    for (const char* nome : {"", ".", "..", "a/b", "a\\b", "..x", "a\nb"})
        EXPECT_FALSE(documents::NomeArquivoSimples(nome)) << nome;
    EXPECT_TRUE(documents::NomeArquivoSimples("ImpPedido 2"));
}

// ---- the order e-mail

const char* const kPedidoModelo =
    "<report name=\"ImpPedEnvEmail\" version=\"1\"><page name=\"Page1\">"
    "<masterData name=\"Cab\" dataset=\"Tabela\" height=\"14\">"
    "<memo x=\"0\" y=\"0\" w=\"190\" h=\"6\">Pedido [Tabela.\"NROPEDIDO\"] de [Tabela.\"DATA\"] cliente "
    "[Tabela.\"NOME\"] vendedor [Tabela.\"VENDEDOR\"]</memo>"
    "<memo x=\"0\" y=\"7\" w=\"190\" h=\"6\">Empresa [Tabela.\"EMP_NOME\"] pagamento [Tabela.\"CPAGTO\"] total "
    "[Tabela.\"VALTOTAL\" #n,0.00] logo [[[Tabela.\"LOGOTIPO\"]]</memo></masterData>"
    "<masterData name=\"Itens\" dataset=\"TbItens\" height=\"6\"><memo x=\"0\" y=\"0\" w=\"190\" h=\"6\">"
    "Item [TbItens.\"CODPRODUTO\"] [TbItens.\"PRODUTO\"] [TbItens.\"UN\"] [TbItens.\"QTDE\"]</memo></masterData>"
    "</page></report>";

// Builds one order object without the enclosing brackets, so tests can join several into an array.
// Types are mixed: the customer goes as quoted text and the seller as a bare number, the amounts
// are text with a decimal point, and the delivery date is empty.
std::string Pedido(const std::string& id, int cliente, int vendedor = 5) {
    return R"({"tabela":"pedidos","id":")" + id + R"(","data":"2026-12-20","dataentrega":"","codcliente":")" +
           std::to_string(cliente) + R"(","codvendedor":)" + std::to_string(vendedor) +
           R"(,"valprods":"150.5","valtotal":"1234.5","codcpagto":"3","outro":"x"})";
}
// The units here disagree with the product table on purpose of the test: product 1 says XX and
// later UN but is registered as FD, and product 2 has none but is registered as PC. The printed
// unit thus shows its source. Product 1 appears twice and must stay as two items.
const std::string kItens =
    R"({"tabela":"ped_prods","codproduto":"1","descricao":"Açúcar cristal","un":"XX","qtde":"2","preco":"10","valtotal":"20","valdesconto":"0"},)"
    R"({"tabela":"ped_prods","codproduto":"2","descricao":"Café","un":"","qtde":"1.5","preco":"4","valtotal":"6","valdesconto":"0"},)"
    R"({"tabela":"ped_prods","codproduto":"1","descricao":"Outro","un":"UN","qtde":"3","preco":"1","valtotal":"3","valdesconto":"0"})";

// The attachment of a received message, written out by Python's parser.
fs::path Anexo(const std::string& mensagem, const std::string& nome) {
    // The process number and a counter make the name unique, so neither a second call nor a test
    // program running at the same time overwrites the files.
    static int n = 0;
    const fs::path base =
        testsupport::testTmpRoot() / ("anexo-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    Gravar(base.string() + ".eml", mensagem);
    // The paths and the attachment name travel as arguments and need no quoting inside the script.
    // If no part has the name, the [0] fails, Python exits with an error and the check below
    // reports it.
    const auto r = testsupport::runCommand(
        {"python3", "-c",
         "import email,email.policy,sys\n"
         "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default)\n"
         "p=[x for x in m.walk() if x.get_filename()==sys.argv[2]][0]\n"
         "open(sys.argv[3],'wb').write(p.get_payload(decode=True))\n",
         base.string() + ".eml", nome, base.string() + ".pdf"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return base.string() + ".pdf";
}

class PedidoEmail : public ::testing::Test {
protected:
    // Besides the complete set (company 1, seller 5, customer 100) it loads the incomplete rows
    // that the failure cases need: company 2 has no mail settings, seller 6 belongs to it, and
    // customer 102 has no address. The logo path points to a file that does not exist.
    void SetUp() override {
        servidor.requireLogin("pedidos@loja.com.br", "senha-smtp");
        banco.load(
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME, HOSTS_EMNFE, PORTA_EMNFE, USUARIO_EMNFE, SENHA_EMNFE, EMAIL_EMNFE,"
            " LOGOTIPO) VALUES (1, 'Distribuidora Central', '127.0.0.1', '" +
            std::to_string(servidor.port()) + "', 'pedidos@loja.com.br', '" +
            quenzo::Criptografar("E", "senha-smtp", kChave) +
            "', 'pedidos@loja.com.br', '/nao/existe.png');"
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME) VALUES (2, 'Sem correio');"
            "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (5, 'Carlos', 'V');"
            "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, CODEMPRESA) VALUES (6, 'Filial', 'V', 2);"
            "INSERT INTO CLIENTES (CODCLIENTE, NOME, EMAIL) VALUES (100, 'Mercearia Boa Vista', 'compras@boavista.com.br');"
            "INSERT INTO CLIENTES (CODCLIENTE, NOME, EMAIL) VALUES (101, 'Padaria Sol', 'sol@padaria.com.br');"
            "INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (102, 'Sem e-mail');"
            "INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO) VALUES (3, '30/60 dias');"
            "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN) VALUES (1, 'Acucar', 'Acucar', 'FD');"
            "INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, PRODUTO, UN) VALUES (2, 'Cafe', 'Cafe', 'PC');");
        // Enviar passes the "nfes" folder, so the template has to be in its "Relatórios"
        // subfolder; the folders given to modulo's constructor stay empty.
        Gravar(pasta / "nfes" / "Relatórios" / "ImpPedEnvEmail.fr3", kPedidoModelo);
        tr.start();
        modulo.qwTLS = false;  // the stand-in speaks plain SMTP
    }
    // Lends the module a working query that lives for this one call, on the same transaction as
    // the fixture.
    void Enviar(const std::string& json) {
        platform::db::Query TbAux(banco.db(), tr);
        modulo.EnviarEmail(json, (pasta / "nfes").string(), TbAux, banco.db(), kChave);
    }

    testsupport::SmtpStandIn servidor;
    testsupport::TestDatabase banco;
    platform::db::Transaction tr{banco.db()};
    testsupport::TempDir pasta{"pedido"};
    // Declared after pasta because its folders are computed from it.
    documents::TDMEnviarEmailPedidos modulo{{(pasta / "rels").string(), (pasta / "alt").string()}};
};

TEST_F(PedidoEmail, TheOrderArrivesAsPdfWithTheProductsUnitsAndQuestionMarksForAccents) {
    Enviar("[" + Pedido("123", 100) + "," + kItens + "]");
    // The module's datasets still hold the parsed rows after the call, so the split by "tabela"
    // can be checked directly.
    EXPECT_EQ(modulo.CDSPedidos.RecordCount(), 1u);
    EXPECT_EQ(modulo.CDSPed_Prods.RecordCount(), 3u);
    const auto mails = servidor.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].from, "pedidos@loja.com.br");
    EXPECT_EQ(mails[0].user, "pedidos@loja.com.br");
    const auto lido = testsupport::lerMime(mails[0].data);
    // The number shown to the customer is the seller's code, a hyphen and the order's id: 5 and
    // 123 give 5-123. The attachment's name uses it too.
    EXPECT_EQ(lido["subject"], "Pedido 5-123");
    EXPECT_EQ(lido["to"], "compras@boavista.com.br");
    EXPECT_EQ(lido["parts"][1]["text"], "Prezado(a) Mercearia Boa Vista\r\n\r\nSegue em anexo pedido 5-123.");
    ASSERT_EQ(lido["parts"].size(), 3u);
    EXPECT_EQ(lido["parts"][2]["filename"], "ImpPedEnvEmail-5-123.pdf");

    const std::string impresso = TextoPdf(Anexo(mails[0].data, "ImpPedEnvEmail-5-123.pdf").string());
    for (const char* parte : {"Pedido 123 de 20/12/2026 cliente Mercearia Boa Vista vendedor Carlos",
                              "Empresa Distribuidora Central pagamento 30/60 dias total 1.234,50 logo []",
                              "Item 1 A??car cristal FD 2", "Item 2 Caf? PC 1,5", "Item 1 Outro FD 3"})
        EXPECT_NE(impresso.find(parte), std::string::npos) << parte << "\n" << impresso;
}

// Two orders in one JSON: one PDF with both, mailed to the customer of the second under its number.
TEST_F(PedidoEmail, TwoOrdersGoInOnePdfToTheLastOrdersCustomer) {
    Enviar("[" + Pedido("7", 100) + "," + Pedido("8", 101) + "]");
    const auto mails = servidor.waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    const auto lido = testsupport::lerMime(mails[0].data);
    EXPECT_EQ(lido["subject"], "Pedido 5-8");
    EXPECT_EQ(lido["to"], "sol@padaria.com.br");
    // The file takes the number of the last order, although both orders are inside.
    const std::string impresso = TextoPdf(Anexo(mails[0].data, "ImpPedEnvEmail-5-8.pdf").string());
    EXPECT_NE(impresso.find("Pedido 7 "), std::string::npos);
    EXPECT_NE(impresso.find("Pedido 8 "), std::string::npos);
}

TEST_F(PedidoEmail, MissingSettingsAndAddressesRaiseBeforeAnyMail) {
    // Pairs an order with the exact message it must raise. Customer 102 with seller 5 gets past
    // the settings and stops at the address. The last case has the shape of a date but names a day
    // that February does not have, so checking the format alone would let it through.
    const std::vector<std::pair<std::string, std::string>> casos = {
        {Pedido("1", 100, 6), "Configuração de Host SMTP não informada"},  // the seller's company 2 has no mail
        {Pedido("1", 102), "E-mail do cliente não cadastrado"},
        {Pedido("1", 999), "Configuração de Host SMTP não informada"},  // no customer: no settings row either
        {R"({"tabela":"pedidos","id":"1","codcliente":"abc"})", "'abc' não é um valor inteiro válido"},
        {R"({"tabela":"pedidos","id":"1","data":"2026-02-30","codcliente":"100"})",
         "'2026-02-30' não é uma data válida"},
    };
    for (const auto& [objeto, mensagem] : casos) {
        try {
            Enviar("[" + objeto + "]");
            // ADD_FAILURE records the case and lets the loop go on, where FAIL would end the test
            // at the first one.
            ADD_FAILURE() << mensagem;
        } catch (const platform::Exception& e) { EXPECT_EQ(e.what(), mensagem); }
    }
    // A single object is refused even though its content would be accepted as an element: the
    // outer value has to be an array.
    EXPECT_THROW(Enviar(R"({"tabela":"pedidos"})"), platform::Exception) << "not an array";
    EXPECT_THROW(Enviar("[1]"), platform::Exception) << "not objects";
    platform::mail::waitForBackgroundSends();
    // Counts connections, which is stricter than counting mails: the failures must come before the
    // server is contacted at all. The wait above gives a stray background send time to show up.
    EXPECT_EQ(servidor.sessions(), 0u);
}

}  // namespace
