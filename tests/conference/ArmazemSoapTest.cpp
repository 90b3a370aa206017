// Inventory counting and inbound-goods conference over SOAP: erp-host with libdrapel.so, called by
// PHP SoapClient, python3-zeep and raw concurrent envelopes, on a Firebird server that the test
// reads too. Each test works on its own copy of the fixture database, in its own installation folder.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "conference/UJSONClasses.h"
#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "foundation/Criptografia.h"
#include "tests/conference/ArmazemTeste.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/SoapClients.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ConfEntradaJSON;
using testsupport::InstalacaoTeste;
using testsupport::kChave1;
using testsupport::LeituraEntrJSON;
using testsupport::Linha;
using testsupport::Linhas;

// The fixture database built once, a Firebird server and the host.
class ArmazemServico {
public:
    // Order matters here. The fixture is filled through its own connection, which is closed before
    // the file copy, so modelo.fdb is taken from a file this process no longer holds open. The
    // server and the host start after that, once the executable is installed and the model exists.
    ArmazemServico() {
        const fs::path executavel = inst.InstalarHost(ERP_HOST_EXE);
        testsupport::PrepararArmazem(inst);
        inst.banco().db().close();
        modelo = inst.raiz.path() / "modelo.fdb";
        fs::copy_file(inst.banco().path(), modelo);

        servidor = std::make_unique<testsupport::FirebirdServer>();
        testsupport::HostProcess::Options options;
        options.libraries = {{"drapel", ERP_DRAPEL_LIB}};
        host = std::make_unique<testsupport::HostProcess>(executavel, options);
    }

    // A fresh copy of the fixture behind a new installation folder; the folder's name.
    std::string NovaInstalacao() {
        // The counter gives each call its own name, loja1, loja2 and so on. The name serves twice:
        // as the installation folder in the URL and, with .fdb added, as the database file.
        // copy_file without options throws if the target exists, so a repeated name would stop the
        // test.
        const std::string pasta = "loja" + std::to_string(++instalacoes);
        const fs::path arquivo = inst.raiz.path() / (pasta + ".fdb");
        fs::copy_file(modelo, arquivo);
        // The configuration is two key=value lines. The server's password is written encrypted
        // under the scrambler key of the same installation, not as plain text.
        inst.EscreverConfig(
            pasta, "local banco dados=" + servidor->databaseName(arquivo) + "\nsenha banco dados=" +
                       quenzo::Criptografar("E", servidor->sysdbaPassword(), inst.servico.scramblerKey()) + "\n");
        return pasta;
    }
    // Opens a second way into the same database, beside the host's. It rebuilds the file path from
    // the folder name by the rule used in NovaInstalacao, so the two must change together. The
    // caller owns the connection.
    std::unique_ptr<platform::db::Database> Abrir(const std::string& pasta) {
        auto db = std::make_unique<platform::db::Database>(servidor->params(inst.raiz.path() / (pasta + ".fdb")));
        db->open();
        return db;
    }

    // Members are destroyed in reverse order: the host goes first, then the Firebird server, and
    // last inst, whose folder holds the files that both work on. Moving inst further down would
    // remove it while they still run.
    InstalacaoTeste inst;
    fs::path modelo;
    int instalacoes = 0;
    std::unique_ptr<testsupport::FirebirdServer> servidor;
    std::unique_ptr<testsupport::HostProcess> host;
};

// Stays null when no Firebird server is available. The SetUp of both fixtures tests it before any
// other use and skips the test.
ArmazemServico* servico = nullptr;

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so the costly
// server, host and model database are shared by the tests of this program.
class ArmazemEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (testsupport::FirebirdServer::available()) servico = new ArmazemServico;
    }
    void TearDown() override {
        // Deleting null does nothing, so this also holds for a run in which no server was found.
        delete servico;
        servico = nullptr;
    }
};

// Registers the environment during static initialization, before main runs the tests. The variable
// exists to make that call happen. GoogleTest takes ownership of the object, so it must not be
// deleted here.
[[maybe_unused]] const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new ArmazemEnvironment);

// The client's call line as the answer text: the JSON text of a result, "FAULT <code>|<text>" else.
std::string resposta(const std::string& call) {
    // rfind with start position 0 is a prefix test. "RESULT " has 7 characters, so substr(7)
    // leaves the JSON value: RESULT "OK" becomes OK. Other lines, such as faults, pass through
    // unchanged and are compared whole.
    if (call.rfind("RESULT ", 0) != 0) return call;
    const auto valor = json::parse(call.substr(7));
    return valor.is_null() ? std::string() : valor.get<std::string>();  // zeep gives None for ""
}

using Chamadas = std::vector<std::pair<std::string, std::string>>;
// Packs the arguments in parameter order as the text of a JSON array and keeps their types:
// args({ana, obj, false}) ends in a bare false, while "1" stays a quoted string.
std::string args(std::initializer_list<json> valores) { return json(valores).dump(); }
// Builds the expected answer from the library's own message for the code, so a test that uses it
// checks which code came back, not the wording. Where the wording matters the tests spell the text
// out.
std::string Cod(int32_t cod) { return drapel::RetornoJSON(cod, drapel::MensagemDoCodigo(cod)); }

// Each TEST_P below runs once per SOAP client, and each run gets a new database copy. The numbers
// expected in a test therefore start from the fixture, whatever other tests did.
class ArmazemSoapTest : public ::testing::TestWithParam<testsupport::SoapClient> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, so db may stay null here.
        // The service must be checked first, because the lines below go through the pointer.
        if (!servico) GTEST_SKIP() << testsupport::FirebirdServer::missing();
        if (!testsupport::installed(GetParam())) GTEST_SKIP() << GetParam().name << " is not installed";
        pasta = servico->NovaInstalacao();
        db = servico->Abrir(pasta);
        // Two users of the same installation. Most calls go out as ANA; EVA is there to be refused
        // when she asks for a conference that ANA started.
        ana = InstalacaoTeste::ConfigJSON("ANA", "segredo", pasta);
        eva = InstalacaoTeste::ConfigJSON("EVA", "eva", pasta);
    }

    // Sends the calls as one batch through the client under test and returns the answers at the
    // same indexes. The tests rely on the calls taking effect in the order given, since later
    // calls build on earlier ones.
    std::vector<std::string> chamar(const std::string& interface, const Chamadas& chamadas) {
        const auto run = testsupport::runSoapClient(
            GetParam(), servico->host->url("/" + pasta + "/Drapel.dll/wsdl/" + interface), chamadas);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.other.empty()) << run.output;
        EXPECT_EQ(run.calls.size(), chamadas.size()) << run.output;
        std::vector<std::string> r;
        for (const auto& c : run.calls) r.push_back(resposta(c));
        // If the client stopped early, the checks above have already recorded a failure. Padding
        // with empty strings keeps r[i] in the tests within bounds, so they go on to report
        // differences instead of reading past the end.
        r.resize(chamadas.size());
        return r;
    }
    std::vector<std::string> drapel(const Chamadas& c) { return chamar("IDrapel", c); }
    std::vector<std::string> entrada(const Chamadas& c) { return chamar("IZeltoConfEntrada", c); }
    void Executar(std::string_view sql) { platform::db::executeScript(*db, sql); }

    std::string pasta, ana, eva;
    std::unique_ptr<platform::db::Database> db;
};

// Takes the "fields" part of a marshalled object. A fault or other text that is not JSON is parsed
// without exceptions, recorded as a failure together with the answer itself, and gives an empty
// object.
json Campos(const std::string& r) {
    const auto j = json::parse(r, nullptr, false);
    if (j.is_discarded() || !j.contains("fields")) {
        ADD_FAILURE() << r;
        return json::object();
    }
    return j["fields"];
}

// The three batches share one database, so each starts from what the last one left: first
// finishing without closing, then a reset and new readings, then finishing with the close switched
// on.
TEST_P(ArmazemSoapTest, InventoryCountFromReadingToFinishing) {
    // The bar code of a box of product 10. One reading of it adds 12 units, as the second batch
    // shows.
    const std::string caixa = "17891000100100";
    // Product 20 is kept by lot, so lot "0" is refused by both ways of reading. The two readings
    // of product 10 add up, 5 then 3. The last four calls are bad or empty input, sent after
    // finishing, and must leave no reading behind.
    auto r = drapel({
        {"BuscarConfiguracoesInventario", args({ana})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "20", "1", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodBarras", args({ana, "1", "7892000000001", "1", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "10", "5", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "10", "3", "0"})},
        {"FinalizarLeituraInventario", args({ana, "1"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "10", "x", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "um", "10", "1", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodBarras", args({ana, "1", "789%", "1", "0"})},
        {"EfetuarLeituraProdutosInventario", args({ana, "1", "[]"})},
    });
    EXPECT_EQ(r[0], R"({"inv_finalizar":"F","inv_exib_estoque":"T"})");
    EXPECT_EQ(r[1], Cod(66));
    // Spelled out because the call by bar code puts the product code and a bar before the message
    // of code 66, while the call by product code answers with the plain message.
    EXPECT_EQ(r[2], R"({"cod":"66","msg":"20|Leitura de produto de Inventário sem lote informado"})");
    EXPECT_EQ(Campos(r[3])["qtde_conv"], 5);
    EXPECT_EQ(Campos(r[4])["qtde_conv"], 8);
    EXPECT_EQ(r[5], R"({"cod":"1","msg":"OK"})");
    // A number that can't be parsed, here the quantity and below the inventory number, comes back
    // as a SOAP fault and not as an answer with a code.
    EXPECT_EQ(r[6], "FAULT SOAP-ENV:Server|'x' não é um valor de ponto flutuante válido");
    EXPECT_EQ(r[7], "FAULT SOAP-ENV:Server|'um' não é um valor inteiro válido");
    // "789%" would match product 20's bar code 7892000000001 if it were used as a LIKE pattern.
    // Code 37 shows that it is compared literally.
    EXPECT_EQ(r[8], Cod(37));
    EXPECT_EQ(r[9], "");
    // Counted 8 against 10 in stock at the base date; the inventory stays open.
    EXPECT_EQ(Linha(*db,
                    "SELECT QTDE_INV, DIFERENCA, ESTOQUEATUAL, ESTOQUEFINALIZADO FROM INVENTARIO_EST_PRODS "
                    "WHERE NROINVENTARIO = 1 AND CODPRODUTO = 10"),
              "8|-2|10|10");
    // Still "A" although finishing answered OK: with INVENTARIO_FINALIZAR at "F", the call stores
    // the differences and leaves the inventory open. The next batch depends on that.
    EXPECT_EQ(Linha(*db, "SELECT SITUACAO FROM INVENTARIO_EST WHERE NROINVENTARIO = 1"), "A");
    // The two accepted readings, 5 and 3. The refused ones wrote no row.
    EXPECT_EQ(Linha(*db, "SELECT COUNT(*) FROM INVENTARIO_EST_LEITURAS"), "2");

    // The reset removes the 5 and the 3, so the boxes count from zero: 12 after the first, 24
    // after the second. Without it the first box would give 20. Lots 1 and 2 of product 20 then
    // get 4 and 2.
    r = drapel({
        {"EfetuarResetLeituraProdutoInventario", args({ana, "1", "10", ""})},
        {"EfetuarLeituraProdutoInventarioPorCodBarras", args({ana, "1", caixa, "1", ""})},
        {"EfetuarLeituraProdutoInventarioPorCodBarras", args({ana, "1", caixa, "1", ""})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "20", "4", "1"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "20", "2", "2"})},
    });
    EXPECT_EQ(r[0], R"({"cod":"1","msg":"OK"})");
    EXPECT_EQ(Campos(r[1])["qtde_conv"], 12);
    const auto caixa2 = Campos(r[2]);
    // qtde_lida and un_lida describe the last reading, one box, while qtde_conv is the running
    // total of the product in units, 2 x 12 = 24.
    EXPECT_EQ(caixa2["qtde_lida"], 1);
    EXPECT_EQ(caixa2["qtde_conv"], 24);
    EXPECT_EQ(caixa2["un_lida"], "CX");
    EXPECT_EQ(Campos(r[4])["lote"], "L002");
    // Two rows of one box each, so 2 read and 24 converted. Rows surviving from before the reset
    // would show in the count as well as in the sums.
    EXPECT_EQ(
        Linha(*db,
              "SELECT SUM(QTDE_LIDA), SUM(QTDE_CONV), COUNT(*) FROM INVENTARIO_EST_LEITURAS WHERE CODPRODUTO = 10"),
        "2|24|2");

    // From here on finishing also closes the inventory. The host runs on without a restart, and
    // the second answer below shows that it sees the new value.
    Executar("UPDATE CONFIG SET INVENTARIO_FINALIZAR = 'T';");
    // The reset names no lot, so it clears both lots of product 20. The calls after the first
    // FinalizarLeituraInventario show what a closed inventory answers. The last call asks for
    // inventory 3, which must still be open.
    r = drapel({
        {"EfetuarResetLeituraProdutoInventario", args({ana, "1", "20", ""})},
        {"BuscarConfiguracoesInventario", args({ana})},
        {"FinalizarLeituraInventario", args({ana, "1"})},
        {"LocalizarInventarioAberto", args({ana, "1"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "10", "1", "0"})},
        {"FinalizarLeituraInventario", args({ana, "1"})},
        {"LocalizarInventarioAberto", args({ana, "3"})},
    });
    EXPECT_EQ(r[0], R"({"cod":"1","msg":"OK"})");
    EXPECT_EQ(Linha(*db, "SELECT COUNT(*) FROM INVENTARIO_EST_LEITURAS WHERE CODPRODUTO = 20"), "0");  // both lots
    EXPECT_EQ(r[1], R"({"inv_finalizar":"T","inv_exib_estoque":"T"})");
    EXPECT_EQ(r[2], R"({"cod":"1","msg":"OK"})");
    // Once closed, looking the inventory up and reading into it both give code 65, and finishing
    // it a second time has a code of its own, 67.
    EXPECT_EQ(r[3], Cod(65));
    EXPECT_EQ(r[4], Cod(65));
    EXPECT_EQ(r[5], Cod(67));
    const auto lista = json::parse(r[6]);
    ASSERT_EQ(lista["fields"]["FCount"], 1) << r[6];
    EXPECT_EQ(lista["fields"]["FList"][0]["fields"]["codproduto"], "60");
    // The date is compared inside the query, so the closing date is measured against the database
    // server's own day.
    EXPECT_EQ(Linha(*db, "SELECT SITUACAO, DATAFINALIZACAO = CURRENT_DATE FROM INVENTARIO_EST WHERE NROINVENTARIO = 1"),
              "F|True");
    // Product 10 has 24 counted against 10 in stock, so 14 over. The lots of product 20 have no
    // readings left after the reset and are stored as counted 0, which gives their whole stock as
    // the difference: -4 and -2.
    EXPECT_EQ(Linhas(*db,
                     "SELECT CODPRODUTO, NROLOTE, QTDE_INV, DIFERENCA FROM INVENTARIO_EST_PRODS "
                     "WHERE NROINVENTARIO = 1 AND CODPRODUTO IN (10, 20) ORDER BY CODPRODUTO, NROLOTE"),
              (std::vector<std::string>{"10|null|24|14", "20|1|0|-4", "20|2|0|-2"}));
    EXPECT_EQ(Linha(*db, "SELECT COUNT(*) FROM INVENTARIO_EST_LEITURAS"), "2");  // nothing after the close
}

TEST_P(ArmazemSoapTest, FinishingTakesTheStockOfTheInventorysTypeAndDate) {
    // INVENTARIO_FINALIZAR has its fixture value here, so inventory 3 stays open after finishing
    // and the third call can still list it. The count of 9 against a stock of 11 gives the -2
    // below.
    const auto r = drapel({
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "3", "60", "9", ""})},
        {"FinalizarLeituraInventario", args({ana, "3"})},
        {"LocalizarInventarioAberto", args({ana, "3"})},
    });
    EXPECT_EQ(Campos(r[0])["qtde_conv"], 9);
    EXPECT_EQ(r[1], R"({"cod":"1","msg":"OK"})");
    // Entries minus exits of stock type 2 up to 2024-03-31, the movement of origin "C" left out.
    EXPECT_EQ(Linha(*db, "SELECT QTDE_INV, DIFERENCA, ESTOQUEATUAL FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 3"),
              "9|-2|11");
    // The list gives the same stock to the device as finishing stored in the table.
    EXPECT_EQ(Campos(r[2])["FList"][0]["fields"]["qtde_estoque"], 11);
}

// A database whose movements came before the sums (none kept, the marker off) finishes with the
// stock summed over the movements; once the sums are rebuilt, with the same stock read from them.
TEST_P(ArmazemSoapTest, FinishingIsRightBeforeTheSumsAreRebuiltAndAfter) {
    Executar("UPDATE MOVESTOQUE_SALDO_ESTADO SET COMPLETO = 'F'; DELETE FROM MOVESTOQUE_SALDO;");
    // Finishes inventory 3 through the host and returns the stock it stored. It can be called
    // repeatedly because the close is switched off in this copy, and each call works the stock out
    // again.
    const auto finalizar = [&] {
        EXPECT_EQ(drapel({{"FinalizarLeituraInventario", args({ana, "3"})}})[0], R"({"cod":"1","msg":"OK"})");
        return Linha(*db, "SELECT ESTOQUEATUAL FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 3");
    };
    // With the sums table emptied, 11 can come only from the movements.
    EXPECT_EQ(finalizar(), "11");
    {
        // The rebuild runs in a transaction of the test's own connection. It must be committed
        // before the next finish, because the host works through another connection and would not
        // see uncommitted sums.
        platform::db::Transaction tr(*db, platform::db::TransactionOptions::snapshot());
        tr.start();
        platform::db::Query q(*db, tr);
        q.setSql("EXECUTE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR");
        q.execute();
        tr.commit();
    }
    EXPECT_EQ(finalizar(), "11");
    // Read from the sums: one changed behind the movements shows.
    Executar(
        "UPDATE MOVESTOQUE_SALDO SET QTDE = QTDE + 1000 WHERE CODPRODUTO = 60 AND CODTIPOEST = 2 "
        "AND NIVEL = 2 AND INICIO = '2024-03-01' AND NROLOTE = 0;");
    // 11 + 1000. The movements still add up to 11, so this value proves that the stock now comes
    // from the sums; without this step the check before it would pass either way.
    EXPECT_EQ(finalizar(), "1011");
}

TEST_P(ArmazemSoapTest, InboundConferenceFromStartToRestart) {
    // An unknown access key and another user are tried around a valid start. EVA's call must come
    // after ANA's start, since that is what ties the conference to ANA.
    auto r = entrada({
        {"IniciarConferencia_Entr", args({ana, ConfEntradaJSON("99999999999999999999999999999999999999999999")})},
        {"LocalizarConferencia_Entr", args({ana, ConfEntradaJSON("99999999999999999999999999999999999999999999")})},
        {"IniciarConferencia_Entr", args({ana, ConfEntradaJSON(kChave1)})},
        {"LocalizarConferencia_Entr", args({ana, ConfEntradaJSON(kChave1)})},
        {"LocalizarConferencia_Entr", args({eva, ConfEntradaJSON(kChave1)})},
    });
    EXPECT_EQ(r[0], Cod(58));
    // The same condition as the answer above in another form: starting reports code 58 as its
    // result, while locating raises a fault with the code in front of the text.
    EXPECT_EQ(r[1], "FAULT SOAP-ENV:Server|58-Nº Conferência inválido");
    EXPECT_EQ(r[2], R"({"cod":"1","msg":"Sucesso"})");
    const auto conf = Campos(r[3]);
    EXPECT_EQ(conf["nroconf"], 1);
    EXPECT_EQ(conf["fornecedor"], "DISTRIBUIDORA \"ALFA\" LTDA");
    EXPECT_EQ(r[4], "FAULT SOAP-ENV:Server|63-Usuário da conferência de entrada difere do usuário logado");
    // The lot identifies this run of the conference and goes into each later object and reading.
    // It is taken from the answer because the server assigns it.
    const int32_t lote = conf["nroloteconf"];
    const std::string obj = ConfEntradaJSON(kChave1, 1, lote);
    // Builds readings for conference 1 with the first lot. It keeps that lot after the restart
    // further down, where the last reading uses it on purpose.
    const auto leitura = [&](int32_t id, const char* cb, const char* cp, double q) {
        return LeituraEntrJSON(1, lote, id, cb, cp, q);
    };
    // A reading takes two calls with the same content: one stores it, the other applies it to the
    // conference. The pair fills two neighbouring answer indexes.
    const auto par = [&](int32_t id, const char* cb, const char* cp, double q) {
        return Chamadas{{"EfetuarLeitura_Entr", args({ana, leitura(id, cb, cp, q)})},
                        {"ProcessarLeitura_Entr", args({ana, leitura(id, cb, cp, q)})}};
    };
    Chamadas chamadas = par(1, "17891000100100", "", 2);  // two boxes of 12 into a unit item of 24
    // Sends reading 1 again with the same number, as a device would after losing an answer. The
    // server reports success with another message, and the total stays 24 instead of growing to
    // 48.
    chamadas.push_back({"EfetuarLeitura_Entr", args({ana, leitura(1, "17891000100100", "", 2)})});
    for (auto c : par(2, "", "20", 10)) chamadas.push_back(c);
    chamadas.push_back({"ProcessarConferencia_Entr", args({ana, obj})});
    chamadas.push_back({"VerificarSituacaoConf_Entr", args({ana, obj})});
    chamadas.push_back({"VerificarSituacaoConf_Entr", args({eva, obj})});
    r = entrada(chamadas);
    const std::string sucesso = R"({"cod":"1","msg":"Sucesso"})";
    EXPECT_EQ(r[0], R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})");
    EXPECT_EQ(r[1], sucesso);
    EXPECT_EQ(r[2], R"({"cod":"1","msg":"Leitura já gravada"})");
    EXPECT_EQ(r[4], sucesso);
    EXPECT_EQ(r[5], R"({"cod":"1","msg":"Conferência processada com sucesso"})");
    // Both items match the invoice by now, 24 and 10, and the status is "C". The product outside
    // the invoice turns it to "P" in the next batch.
    EXPECT_EQ(r[6], R"({"cod":"1","msg":"C"})");
    EXPECT_EQ(r[7], Cod(63));
    // The quantity is stored in the item's unit: 2 boxes of 12 were sent and 24 is kept.
    EXPECT_EQ(Linha(*db, "SELECT QTDE, STATUS, QTDE_RESULTADO FROM CONFER_ENTR_LEITURA WHERE IDLEITURA = 1"),
              "24|1|24");
    EXPECT_EQ(
        Linhas(*db, "SELECT CONFERIDO, QTDELIDA FROM CONFERENCIA_ENTRADA_PRODS WHERE NROCONF = 1 ORDER BY NROITEM"),
        (std::vector<std::string>{"T|24", "T|10"}));

    // One unit of product 70 is enough to take the status back to "P" after processing, although
    // both invoice items still match.
    chamadas = par(3, "", "70", 1);  // not on the invoice
    chamadas.push_back({"ProcessarConferencia_Entr", args({ana, obj})});
    chamadas.push_back({"VerificarSituacaoConf_Entr", args({ana, obj})});
    // Negative quantities correct earlier readings. The -1 cancels product 70, which then no
    // longer appears in the list, and the -2 brings product 20 from 10 down to 8, below the
    // invoice.
    for (auto c : par(4, "", "70", -1)) chamadas.push_back(c);
    for (auto c : par(5, "", "20", -2)) chamadas.push_back(c);
    chamadas.push_back({"ProcessarConferencia_Entr", args({ana, obj})});
    chamadas.push_back({"LocalizarConfer_Entr_Prods", args({ana, obj, false})});
    chamadas.push_back({"LocalizarConfer_Entr_Prods", args({ana, obj, true})});
    r = entrada(chamadas);
    EXPECT_EQ(r[3], R"({"cod":"1","msg":"P"})");
    EXPECT_EQ(r[8], R"({"cod":"1","msg":"Conferência processada com sucesso"})");
    // Writes each listed item as code|expected|read|checked|summary, in list order, so the order
    // is part of the comparison. Numbers go through dump, so a whole quantity must arrive as 24; a
    // JSON 24.0 would not match.
    const auto linhas = [](const std::string& lista) {
        std::vector<std::string> v;
        // The object is kept in a variable because the loop runs over a reference into it. Looping
        // directly over a member of the temporary would leave that reference dangling.
        const auto campos = Campos(lista);
        for (const auto& i : campos["FList"]) {
            const auto& f = i["fields"];
            v.push_back(f["codproduto"].get<std::string>() + "|" + f["qtde"].dump() + "|" + f["qtdelida"].dump() + "|" +
                        f["conferido"].get<std::string>() + "|" + f["obs"].get<std::string>());
        }
        return v;
    };
    // FEIJAO read 10 then -2: 8 counted, and the summary shows only what came after the -2.
    EXPECT_EQ(linhas(r[9]), (std::vector<std::string>{"20|10|8|F|", "10|24|24|T|2CX"}));
    EXPECT_EQ(linhas(r[10]), (std::vector<std::string>{"20|10|8|F|", "10|24|24|T|2CX"}));

    // A restart starts a new lot: the old readings are neither listed nor counted.
    r = entrada({
        {"IniciarConferencia_Entr", args({ana, obj})},
        {"LocalizarConferencia_Entr", args({ana, ConfEntradaJSON(kChave1)})},
    });
    EXPECT_EQ(r[0], R"({"cod":"1","msg":"Sucesso"})");
    const int32_t novo = Campos(r[1])["nroloteconf"];
    // The restart must give a higher lot, which is what separates the new readings from the old
    // ones.
    EXPECT_GT(novo, lote);
    const std::string objNovo = ConfEntradaJSON(kChave1, 1, novo);
    // The list is asked for before processing, the status after it. The last reading carries the
    // old lot and must be refused, so that a device that missed the restart can't add to the new
    // run.
    r = entrada({
        {"LocalizarConfer_Entr_Prods", args({ana, objNovo, false})},
        {"ProcessarConferencia_Entr", args({ana, objNovo})},
        {"VerificarSituacaoConf_Entr", args({ana, objNovo})},
        {"EfetuarLeitura_Entr", args({ana, leitura(6, "", "10", 1)})},
    });
    // Nothing is counted in the new lot, but product 10 still carries the "T" from the earlier
    // run. Processing the conference then works the marks out again, and the table ends with "F"
    // and 0 for both items.
    EXPECT_EQ(linhas(r[0]), (std::vector<std::string>{"10|24|0|T|", "20|10|0|F|"}));
    EXPECT_EQ(r[2], R"({"cod":"1","msg":"P"})");
    EXPECT_EQ(r[3], Cod(60));  // the old lot
    EXPECT_EQ(
        Linhas(*db, "SELECT CONFERIDO, QTDELIDA FROM CONFERENCIA_ENTRADA_PRODS WHERE NROCONF = 1 ORDER BY NROITEM"),
        (std::vector<std::string>{"F|0", "F|0"}));
}

// The list's summary shows each reading in the unit it was read in, whatever unit the item is kept in.
TEST_P(ArmazemSoapTest, InboundListShowsReadingsInTheUnitRead) {
    // One item of the invoice and how it is read. qtdeItem is in the item's unit and lida in the
    // unit of the bar code used; qtdelida and obs are the texts expected from the list.
    struct Caso {
        int cod;
        double fatorCaixa;
        const char* unItem;
        double qtdeItem;
        bool pelaCaixa;  // read by the case's bar code, else by the unit's
        double lida;
        std::string qtdelida, obs;
    };
    // The three pairings of unit read and unit kept. The quantity is converted to the item's unit,
    // 48 / 24 = 2 and 2 x 10 = 20, while the summary repeats the reading unconverted. All three
    // match the invoice quantity.
    const std::vector<Caso> casos = {
        {80, 24, "CX", 2, false, 48, "2", "48UN"},  // 48 units into an item of 2 cases of 24
        {81, 24, "CX", 2, true, 2, "2", "2CX"},     // the 2 cases by their own bar code
        {82, 10, "UN", 20, true, 2, "20", "2CX"},   // 2 cases of 10 into an item kept in units
    };
    const char* chave = "35240612345678000199550010000012371000012348";
    // Conference 4 is created here with the three items, and this number must agree with the one
    // passed to ConfEntradaJSON and LeituraEntrJSON below.
    std::string sql = "INSERT INTO CONFERENCIA_ENTRADA (NROCONF, CHAVEACESSO, CODFORNEC, NRODOCUMENTO) VALUES (4, '" +
                      std::string(chave) + "', 1, '1237');\n";
    // Bar codes are derived from the product code, which keeps them distinct: product 80 has
    // 78980000080 for the unit and the same with a 1 in front for the box.
    const auto unidade = [](const Caso& c) { return "789800000" + std::to_string(c.cod); };
    const auto caixa = [](const Caso& c) { return "1789800000" + std::to_string(c.cod); };
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const auto& c = casos[i];
        const std::string cod = std::to_string(c.cod);
        sql += "INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, UN) VALUES (" + cod + ", 'PRODUTO " + cod + "', 'UN');\n";
        sql += "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (" + cod + ", 'UN', 1, '" +
               unidade(c) + "');\n";
        sql += "INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, CODBARRAS) VALUES (" + cod + ", 'CX', " +
               std::to_string(c.fatorCaixa) + ", '" + caixa(c) + "');\n";
        sql += "INSERT INTO CONFERENCIA_ENTRADA_PRODS (NROCONF, NROITEM, CODPRODUTO, UN, QTDE) VALUES (4, " +
               std::to_string(i + 1) + ", " + cod + ", '" + c.unItem + "', " + std::to_string(c.qtdeItem) + ");\n";
    }
    Executar(sql);

    auto r = entrada({{"IniciarConferencia_Entr", args({ana, ConfEntradaJSON(chave)})},
                      {"LocalizarConferencia_Entr", args({ana, ConfEntradaJSON(chave)})}});
    ASSERT_EQ(r[0], R"({"cod":"1","msg":"Sucesso"})");
    const int32_t lote = Campos(r[1])["nroloteconf"];
    const std::string obj = ConfEntradaJSON(chave, 4, lote);
    Chamadas chamadas;
    // Case i becomes reading i + 1, with its two answers at 2i and 2i + 1. The bar code decides
    // the unit; the product code is left empty.
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const auto& c = casos[i];
        const std::string cb = c.pelaCaixa ? caixa(c) : unidade(c);
        const std::string l = LeituraEntrJSON(4, lote, static_cast<int32_t>(i + 1), cb, "", c.lida);
        chamadas.push_back({"EfetuarLeitura_Entr", args({ana, l})});
        chamadas.push_back({"ProcessarLeitura_Entr", args({ana, l})});
    }
    chamadas.push_back({"LocalizarConfer_Entr_Prods", args({ana, obj, false})});
    r = entrada(chamadas);
    // Steps through the answers in pairs. With three cases there are 7 answers, so i takes 0, 2
    // and 4, and the list at index 6 is left out.
    for (std::size_t i = 0; i + 1 < r.size(); i += 2) {
        EXPECT_EQ(r[i], R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})") << i;
        EXPECT_EQ(r[i + 1], R"({"cod":"1","msg":"Sucesso"})") << i;
    }
    // Keyed by product code, so this test doesn't depend on the order of the list, unlike the one
    // above.
    std::map<std::string, std::pair<std::string, std::string>> lista;
    const auto campos = Campos(r.back());
    for (const auto& i : campos["FList"])
        lista[i["fields"]["codproduto"]] = {i["fields"]["qtdelida"].dump(), i["fields"]["obs"]};
    // Must come before the lookups: operator[] on a map inserts an empty entry for a missing
    // product, which would hide that it was not listed.
    ASSERT_EQ(lista.size(), casos.size()) << r.back();
    for (const auto& c : casos) {
        const auto& [qtdelida, obs] = lista[std::to_string(c.cod)];
        EXPECT_EQ(qtdelida, c.qtdelida) << c.cod;
        EXPECT_EQ(obs, c.obs) << c.cod;
    }
}

// Orders of a load list (lote de carga 500) for the day's run, with the label data.
constexpr const char* kCarga = R"SQL(
INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (1, 3);
INSERT INTO EMPRESAS (CODEMPRESA, NOME) VALUES (1, 'Distribuidora Exemplo');
INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (7, 'Vendedor Sete');
INSERT INTO BAIRROS (CODBAIRRO, DESCRICAO) VALUES (1, 'Centro');
INSERT INTO CIDADES (CODCIDADE, CIDADE, UF) VALUES (1, 'Campinas', 'SP');
INSERT INTO CLIENTES (CODCLIENTE, NOME, ENDERECO, NUMERO, CODBAIRRO, CODCIDADE) VALUES (1, 'Mercado Bom Preço', 'Rua das Flores', '123', 1, 1);
INSERT INTO CLIENTES (CODCLIENTE, NOME, ENDERECO, NUMERO, CODBAIRRO, CODCIDADE) VALUES (2, 'Empório Central', 'Av. Brasil', '9', 1, 1);
INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, SITUACAO, NROMANIFESTO, NROLOTECARGA, CODCLIENTE, CODVENDEDOR, DATA, OBS) VALUES (101, 1, 1, 0, 500, 1, 7, '2024-06-03', 'Entregar pela manhã');
INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, SITUACAO, NROMANIFESTO, NROLOTECARGA, CODCLIENTE, CODVENDEDOR, DATA) VALUES (102, 1, 2, 0, 500, 2, 7, '2024-06-03');
INSERT INTO PEDIDOS (NROPEDIDO, CODEMPRESA, SITUACAO, NROMANIFESTO, NROLOTECARGA, CODCLIENTE, CODVENDEDOR, DATA) VALUES (103, 1, 1, 0, 500, 1, 7, '2024-06-03');
INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN, DESCRICAO) VALUES (101, 1, 10, 24, 'UN', 'ARROZ 5KG');
INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN, DESCRICAO) VALUES (102, 1, 20, 5, 'UN', 'FEIJAO');
INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN, DESCRICAO) VALUES (103, 1, 10, 12, 'UN', 'ARROZ 5KG');
INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, QTDE, UN, DESCRICAO) VALUES (103, 2, 30, 3, 'UN', 'MILHO');
UPDATE CONFIG SET INVENTARIO_FINALIZAR = 'T';
)SQL";

// A warehouse day through one real client: log in, confer a load list of three orders and print
// their labels, count the inventory and close it, confer a supplier's invoice.
TEST_P(ArmazemSoapTest, AWarehouseDay) {
    // Besides the orders, the script sets INVENTARIO_FINALIZAR to "T", which the afternoon part
    // needs. The three orders together ask for 24 + 12 = 36 of product 10, 5 of product 20 and 3
    // of product 30.
    Executar(kCarga);
    // tipo 3 with nro 500 addresses the load list as a whole. The labels further down use tipo 1
    // with an order number instead. The lot is 0 until the conference has been started.
    const auto pedidos = [](int32_t lote) {
        drapel::PedidosVO p;
        p.tipo = 3;
        p.nro = 500;
        p.nroloteconf = lote;
        return drapel::MarshalJSON(p);
    };
    // nropedido holds the load list's number here, in keeping with tipo 3, not the number of one
    // of its orders.
    const auto leitura = [](int32_t lote, int32_t id, const char* cb, const char* cp, double q) {
        drapel::Conferencias_LeituraVO r;
        r.nrolote = lote;
        r.nropedido = 500;
        r.tipo = 3;
        r.idleitura = id;
        r.codbarras = cb;
        r.codproduto = cp;
        r.qtde = q;
        return drapel::MarshalJSON(r);
    };

    // Morning: log in and start the load list.
    auto r = drapel({
        {"Login", args({ana})},
        {"Status", args({ana})},
        {"BuscarConfiguracoesInventario", args({ana})},
        {"VerificarConferencia", args({ana, pedidos(0)})},
        {"IniciarConferencia", args({ana, pedidos(0)})},
        {"LocalizarNroConferencia", args({ana, pedidos(0)})},
    });
    EXPECT_EQ(r[0], R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
    EXPECT_EQ(r[1], R"({"cod":"1","msg":"Servidor Ativo"})");
    EXPECT_EQ(r[2], R"({"inv_finalizar":"T","inv_exib_estoque":"T"})");
    EXPECT_EQ(r[3], R"({"cod":"1","msg":"Conferência não iniciada"})");
    EXPECT_EQ(r[4], R"({"cod":"1","msg":"Conferência iniciada com sucesso"})");
    // The lot arrives as text in the msg field. stoi throws if that is some other message, and a
    // lot of 0 would mean that no conference was started, so the test stops there.
    const int32_t lote = std::stoi(json::parse(r[5])["msg"].get<std::string>());
    ASSERT_GT(lote, 0) << r[5];

    // Three boxes of rice for orders 101 and 103, the beans and the corn by code; labels.
    Chamadas chamadas;
    // Bar code and product code, with one of the two left empty. The quantities below belong to
    // the same index: 3 boxes of 12 cover the 36 units that orders 101 and 103 ask for between
    // them.
    const std::pair<const char*, const char*> lidos[] = {{"17891000100100", ""}, {"", "20"}, {"", "30"}};
    const double qtdes[] = {3, 5, 3};
    for (int i = 0; i < 3; ++i) {
        const std::string l = leitura(lote, i + 1, lidos[i].first, lidos[i].second, qtdes[i]);
        chamadas.push_back({"EfetuarLeitura", args({ana, l})});
        chamadas.push_back({"ProcessarLeitura", args({ana, l})});
    }
    // Listed before the conference is processed: the items already show as checked at this point,
    // so processing the readings is enough to mark them.
    chamadas.push_back({"LocalizarPed_Prods", args({ana, pedidos(lote), true, true, "C"})});
    chamadas.push_back({"ProcessarConferencia", args({ana, pedidos(lote)})});
    chamadas.push_back({"VerificarSituacaoConf", args({ana, pedidos(lote)})});
    // Labels are asked for one order at a time, two volumes for order 101 and one for each of the
    // others. The counts are found again in QTDE_VOLUMES below.
    for (int pedido : {101, 102, 103}) {
        drapel::PedidosVO p;
        p.tipo = 1;
        p.nro = pedido;
        chamadas.push_back({"LocalizarVolumes", args({ana, drapel::MarshalJSON(p), pedido == 101 ? 2 : 1})});
    }
    r = drapel(chamadas);
    // Even indexes hold the stored readings and odd ones the processed readings. The list, the
    // processing and the status follow at 6, 7 and 8, the labels from 9 on.
    for (int i = 0; i < 6; i += 2) {
        EXPECT_EQ(r[i], R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})") << i;
        EXPECT_EQ(r[i + 1], R"({"cod":"1","msg":"Sucesso"})") << i;
    }
    std::vector<std::string> produtos;
    const auto lista = Campos(r[6]);
    for (const auto& item : lista["FList"])
        produtos.push_back(item["fields"]["codproduto"].get<std::string>() + "|" + item["fields"]["qtdelida"].dump() +
                           "|" + item["fields"]["conferido"].get<std::string>() + "|" +
                           item["fields"]["obs"].get<std::string>());
    EXPECT_EQ(produtos, (std::vector<std::string>{"10|36|T|3CX", "20|5|T|5UN", "30|3|T|3UN"})) << r[6];
    EXPECT_EQ(r[7], R"({"cod":"1","msg":"Conferência processada com sucesso"})");
    // A fully checked load list reports "F", where a matching inbound conference reports "C".
    EXPECT_EQ(r[8], R"({"cod":"1","msg":"F"})");
    const auto etiquetas = Campos(r[9]);
    ASSERT_EQ(etiquetas["FCount"], 2) << r[9];
    // The second label is the one examined because it shows that volumes are numbered on, with the
    // customer, the note and the user's name repeated.
    EXPECT_EQ(etiquetas["FList"][1]["fields"]["numerovol"], 2);
    EXPECT_EQ(etiquetas["FList"][1]["fields"]["cliente"], "Mercado Bom Preço");
    EXPECT_EQ(etiquetas["FList"][1]["fields"]["obs1"], "Entregar pela manhã");
    EXPECT_EQ(etiquetas["FList"][1]["fields"]["conferente"], "Ana Souza");
    EXPECT_EQ(Campos(r[10])["FCount"], 1);
    EXPECT_EQ(Campos(r[11])["FCount"], 1);
    // The conference was held on the load list, yet each of its orders is marked "C", with the
    // number of volumes its labels were made for.
    EXPECT_EQ(Linhas(*db, "SELECT NROPEDIDO, SITCONFERENCIA, QTDE_VOLUMES FROM PEDIDOS ORDER BY NROPEDIDO"),
              (std::vector<std::string>{"101|C|2", "102|C|1", "103|C|1"}));

    // Afternoon: count the inventory and close it.
    r = drapel({
        {"LocalizarInventarioAberto", args({ana, "1"})},
        {"EfetuarLeituraProdutoInventarioPorCodBarras", args({ana, "1", "17891000100100", "1", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "10", "2", "0"})},
        {"EfetuarLeituraProdutoInventarioPorCodigo", args({ana, "1", "20", "4", "1"})},
        {"EfetuarLeituraProdutoInventarioPorCodBarras", args({ana, "1", "7892000000001", "2", "2"})},
        {"FinalizarLeituraInventario", args({ana, "1"})},
        {"LocalizarInventarioAberto", args({ana, "1"})},
    });
    EXPECT_EQ(Campos(r[0])["FCount"], 7);
    // One box and two loose units: 12 + 2 = 14.
    EXPECT_EQ(Campos(r[2])["qtde_conv"], 14);
    // Product 20 is accepted by bar code here because the call names lot 2. The total is that
    // lot's alone and leaves out the 4 read into lot 1.
    EXPECT_EQ(Campos(r[4])["qtde_conv"], 2);
    EXPECT_EQ(r[5], R"({"cod":"1","msg":"OK"})");
    EXPECT_EQ(r[6], Cod(65));
    // 14 against 10 in stock leaves 4 over, while both lots of product 20 match their stock of 4
    // and 2.
    EXPECT_EQ(Linhas(*db,
                     "SELECT CODPRODUTO, NROLOTE, QTDE_INV, DIFERENCA FROM INVENTARIO_EST_PRODS "
                     "WHERE NROINVENTARIO = 1 AND CODPRODUTO IN (10, 20) ORDER BY CODPRODUTO, NROLOTE"),
              (std::vector<std::string>{"10|null|14|4", "20|1|4|0", "20|2|2|0"}));

    // A supplier's truck: confer its invoice.
    r = entrada({
        {"IniciarConferencia_Entr", args({ana, ConfEntradaJSON(kChave1)})},
        {"LocalizarConferencia_Entr", args({ana, ConfEntradaJSON(kChave1)})},
    });
    EXPECT_EQ(r[0], R"({"cod":"1","msg":"Sucesso"})");
    const int32_t loteEntr = Campos(r[1])["nroloteconf"];
    const std::string obj = ConfEntradaJSON(kChave1, 1, loteEntr);
    chamadas.clear();
    // The goods match the invoice exactly, 2 x 12 = 24 of product 10 and 10 of product 20, so the
    // conference can end in "C". Answers 0 to 3 belong to the readings, 4 to 6 to the list, the
    // processing and the status.
    const std::pair<const char*, const char*> recebidos[] = {{"17891000100100", ""}, {"", "20"}};
    const double qtdesEntr[] = {2, 10};
    for (int i = 0; i < 2; ++i) {
        const std::string l =
            LeituraEntrJSON(1, loteEntr, i + 1, recebidos[i].first, recebidos[i].second, qtdesEntr[i]);
        chamadas.push_back({"EfetuarLeitura_Entr", args({ana, l})});
        chamadas.push_back({"ProcessarLeitura_Entr", args({ana, l})});
    }
    chamadas.push_back({"LocalizarConfer_Entr_Prods", args({ana, obj, false})});
    chamadas.push_back({"ProcessarConferencia_Entr", args({ana, obj})});
    chamadas.push_back({"VerificarSituacaoConf_Entr", args({ana, obj})});
    r = entrada(chamadas);
    EXPECT_EQ(r[1], R"({"cod":"1","msg":"Sucesso"})");
    EXPECT_EQ(r[3], R"({"cod":"1","msg":"Sucesso"})");
    EXPECT_EQ(Campos(r[4])["FCount"], 2);
    EXPECT_EQ(r[5], R"({"cod":"1","msg":"Conferência processada com sucesso"})");
    EXPECT_EQ(r[6], R"({"cod":"1","msg":"C"})");
}

// GoogleTest needs a distinct name for each parameter of a suite. Everything except php-soap is
// called Zeep here, so a third client would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Clients, ArmazemSoapTest, ::testing::ValuesIn(testsupport::realSoapClients()),
                         [](const ::testing::TestParamInfo<testsupport::SoapClient>& p) {
                             return p.param.name == "php-soap" ? std::string("Php") : std::string("Zeep");
                         });

// Raw envelopes, for many devices at once.
struct Parametro {
    const char* nome;
    std::string valor;
};

// The operation carries the namespace prefix and its parameters don't. Values are escaped because
// they hold arbitrary text such as JSON; the operation and parameter names are inserted as they
// are and must be valid XML names.
std::string Envelope(const std::string& ns, const std::string& op, const std::vector<Parametro>& ps) {
    std::string corpo = "<ns:" + op + " xmlns:ns=\"" + ns + "\">";
    for (const auto& p : ps)
        corpo += std::string("<") + p.nome + ">" + platform::soap::escapeXml(p.valor) + "</" + p.nome + ">";
    return soaptest::envelope(corpo + "</ns:" + op + ">");
}

// The answer text, or "FAULT <text>".
std::string Chamar(testsupport::HttpClient& client, const std::string& pasta, const std::string& interface,
                   const std::string& op, const std::vector<Parametro>& ps) {
    // Any interface other than IDrapel gets the namespace of the inbound conference. The namespace
    // is used twice, in the body and in the SOAPAction header, and both are built from this one
    // value.
    const std::string ns =
        interface == "IDrapel" ? "urn:PravikIntf-IDrapel" : "urn:ZeltoConfEntradaIntf-IZeltoConfEntrada";
    const auto r = client.post(servico->host->url("/" + pasta + "/drapel.dll/soap/" + interface), Envelope(ns, op, ps),
                               {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + ns + "#" + op + "\""});
    // A status other than 200 is taken as a fault. "<faultstring>" has 13 characters, hence the
    // offset to the text after it; a body without that element is returned whole, so a failed
    // comparison still shows what came back.
    if (r.status != 200) {
        const auto inicio = r.body.find("<faultstring>"), fim = r.body.find("</faultstring>");
        return "FAULT " + (inicio == std::string::npos ? r.body : r.body.substr(inicio + 13, fim - inicio - 13));
    }
    // The first element of the response holds the answer. A missing element and one without a
    // value both give an empty text.
    const auto call = platform::soap::decodeEnvelope(r.body);
    return call.elements.empty() || !call.elements[0].second ? "" : *call.elements[0].second;
}

// These tests send their envelopes themselves, so they need neither PHP nor Python and run once
// instead of once per client.
class ArmazemConcorrencia : public ::testing::Test {
protected:
    void SetUp() override {
        if (!servico) GTEST_SKIP() << testsupport::FirebirdServer::missing();
        pasta = servico->NovaInstalacao();
        db = servico->Abrir(pasta);
        ana = InstalacaoTeste::ConfigJSON("ANA", "segredo", pasta);
    }
    std::string pasta, ana;
    std::unique_ptr<platform::db::Database> db;
};

TEST_F(ArmazemConcorrencia, TenDevicesCountingAtOnceLoseNoReading) {
    constexpr int kDispositivos = 10, kLeituras = 8;
    // Holds the threads back until all ten are ready, so that their first calls really overlap.
    // The count must equal the number of threads, or they would wait forever.
    std::latch largada(kDispositivos);
    // The threads only count wrong answers, in an atomic because they do so at the same time. The
    // assertion is made on the main thread after the join.
    std::atomic<int> erradas{0};
    std::vector<std::thread> threads;
    for (int d = 0; d < kDispositivos; ++d)
        threads.emplace_back([&, d] {
            // One client per thread, so no HTTP client is shared between threads.
            testsupport::HttpClient client;
            largada.arrive_and_wait();
            // The alternation starts on the other kind for odd devices. With 8 readings a device
            // sends 4 boxes and 4 units, so ten devices make 40 of each: 40 x 12 + 40 = 520.
            for (int i = 0; i < kLeituras; ++i) {
                // Half of them by the box's bar code, half by code, all on one row.
                const bool caixa = (d + i) % 2 == 0;
                // clang-format off
                const std::string r =
                    caixa ? Chamar(client, pasta, "IDrapel", "EfetuarLeituraProdutoInventarioPorCodBarras",
                                   {{"pJSONConfig", ana}, {"pNroInventario", "1"}, {"pCodBarras", "17891000100100"},
                                    {"pQtde", "1"}, {"pNroLote", "0"}})
                          : Chamar(client, pasta, "IDrapel", "EfetuarLeituraProdutoInventarioPorCodigo",
                                   {{"pJSONConfig", ana}, {"pNroInventario", "1"}, {"pCodProduto", "10"},
                                    {"pQtde", "1"}, {"pNroLote", "0"}});
                // clang-format on
                if (r.find("\"UJSONClasses.InventarioProdVO\"") == std::string::npos) ++erradas;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(erradas.load(), 0);
    // 40 boxes of 12 and 40 units.
    EXPECT_EQ(Linha(*db, "SELECT COUNT(*), SUM(QTDE_CONV) FROM INVENTARIO_EST_LEITURAS"), "80|520");
    testsupport::HttpClient client;
    // The total is read back through the host as well, because the row's own total and the stored
    // readings could disagree: a lost update would leave 80 readings but a total below 520.
    const auto lista = json::parse(
        Chamar(client, pasta, "IDrapel", "LocalizarInventarioAberto", {{"pJSONConfig", ana}, {"pNroInventario", "1"}}));
    for (const auto& i : lista["fields"]["FList"])
        if (i["fields"]["codproduto"] == "10") { EXPECT_EQ(i["fields"]["qtde_conv"], 520); }
}

TEST_F(ArmazemConcorrencia, InboundReadingsFromManyDevicesAndALockedReading) {
    testsupport::HttpClient client;
    ASSERT_EQ(Chamar(client, pasta, "IZeltoConfEntrada", "IniciarConferencia_Entr",
                     {{"pJSONConfig", ana}, {"pJSONConferencia_Entr", ConfEntradaJSON(kChave1)}}),
              R"({"cod":"1","msg":"Sucesso"})");
    // The lot is read from the table, which the start above has filled by the time its answer
    // arrives.
    const int32_t lote = std::stoi(Linha(*db, "SELECT NROLOTECONF FROM CONFERENCIA_ENTRADA WHERE NROCONF = 1"));

    // Ten devices, each its own reading numbers: every reading stored and processed once.
    constexpr int kDispositivos = 10, kLeituras = 5;
    std::latch largada(kDispositivos);
    std::atomic<int> erradas{0};
    std::vector<std::thread> threads;
    for (int d = 0; d < kDispositivos; ++d)
        threads.emplace_back([&, d] {
            testsupport::HttpClient c;
            largada.arrive_and_wait();
            for (int i = 0; i < kLeituras; ++i) {
                // Device d uses numbers from d * 100 + 1, so 1 to 5, 101 to 105 and up to 905
                // never meet. Odd devices read product 10 and even ones product 20, which makes 5
                // x 5 = 25 readings of each.
                const std::string r = LeituraEntrJSON(1, lote, d * 100 + i + 1, "", d % 2 ? "10" : "20", 1);
                if (Chamar(c, pasta, "IZeltoConfEntrada", "EfetuarLeitura_Entr",
                           {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", r}}) !=
                    R"({"cod":"1","msg":"Leitura cadastrada com sucesso"})")
                    ++erradas;
                if (Chamar(c, pasta, "IZeltoConfEntrada", "ProcessarLeitura_Entr",
                           {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", r}}) != R"({"cod":"1","msg":"Sucesso"})")
                    ++erradas;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(erradas.load(), 0);
    // STATUS = 1 picks the processed readings. Counting and summing together would show both a
    // missing reading and one stored twice.
    EXPECT_EQ(Linhas(*db,
                     "SELECT CODPRODUTO_RESULTADO, COUNT(*), SUM(QTDE) FROM CONFER_ENTR_LEITURA "
                     "WHERE STATUS = 1 GROUP BY 1 ORDER BY 1"),
              (std::vector<std::string>{"10|25|25", "20|25|25"}));

    // A reading held by another transaction: the call fails at once and writes nothing; sent again
    // afterwards it gets the stored outcome.
    const std::string r = LeituraEntrJSON(1, lote, 1, "", "20", 1);
    // Runs on the test's own connection, so the host meets the lock as a foreign one. It has to
    // stay open during the two calls below.
    platform::db::Transaction outra(*db);
    outra.start();
    platform::db::Query q(*db, outra);
    q.setSql("SELECT NRO FROM CONFER_ENTR_LEITURA WHERE IDLEITURA = 1 WITH LOCK");
    q.open();
    // WITH LOCK locks a row as it is fetched, so having a row here means the lock is held. Without
    // one the calls below would not be blocked and the test would prove nothing.
    ASSERT_FALSE(q.eof());
    for (const char* op : {"EfetuarLeitura_Entr", "ProcessarLeitura_Entr"}) {
        const std::string falha =
            Chamar(client, pasta, "IZeltoConfEntrada", op, {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", r}});
        // Compares just the start of the message, since the text after it may vary. The words "no
        // wait" show that the call did not queue behind the lock.
        EXPECT_EQ(falha.rfind("FAULT lock conflict on no wait transaction", 0), 0u) << falha;
    }
    // Releases the lock; the calls that follow would fail like the ones above if it were still
    // held.
    outra.rollback();
    EXPECT_EQ(Chamar(client, pasta, "IZeltoConfEntrada", "EfetuarLeitura_Entr",
                     {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", r}}),
              R"({"cod":"1","msg":"Leitura já gravada"})");
    EXPECT_EQ(Chamar(client, pasta, "IZeltoConfEntrada", "ProcessarLeitura_Entr",
                     {{"pJSONConfig", ana}, {"pJSONConfer_Entr_Leitura", r}}),
              R"({"cod":"1","msg":"Sucesso"})");
    // 10 x 5 readings. Neither the refused calls nor the repeated ones added a row.
    EXPECT_EQ(Linha(*db, "SELECT COUNT(*) FROM CONFER_ENTR_LEITURA"), "50");
}

}  // namespace
