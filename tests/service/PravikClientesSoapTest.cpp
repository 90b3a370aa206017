// The customer operations over SOAP: erp-host with libquenzo.so, a database on a Firebird server
// and a stand-in credit relay on 127.0.0.1.
#include <gtest/gtest.h>

#include <future>

#include "platform/soap/XmlText.h"
#include "tests/service/PravikSoap.h"
#include "tests/support/HttpStandIn.h"

namespace {

using namespace std::chrono_literals;
using pravikteste::kChave;
using quenzo::Criptografar;

const std::string kSenha = "202CB962AC59075B964B07152D234B70";  // MD5 of salesperson 1's IMEI
const std::string kChaveApi = "segredo-\"123\\";

class PravikClientes : public pravikteste::PravikSoap {
protected:
    void SetUp() override {
        PravikSoap::SetUp();
        // GoogleTest's skip only leaves the base SetUp, so without this check the inserts would
        // still run after a skipped set-up.
        if (IsSkipped()) return;
        // The API key is stored encrypted, as the service expects to find it. Client 10 has
        // punctuation in its document number, an integration code and a credit row; client 11 has
        // a document number of digits only and neither of the others.
        platform::db::executeScript(
            *observador,
            "INSERT INTO CONFIG (NROEMPRESA, API_LIMITE_CREDITO_URL, API_LIMITE_CREDITO_KEY, API_LIMITE_CREDITO_USER)"
            " VALUES (50, 'https://credito.exemplo/api/clientes', '" +
                Criptografar("E", kChaveApi, kChave) +
                "', 'integra');"
                "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ, CREDITOCLIENTE, CODINTEGR_TOTVS)"
                " VALUES (10, 'Maria', '111.444.777-35', 100, 4455);"
                "INSERT INTO CLIENTES (CODCLIENTE, NOME, CNPJ) VALUES (11, 'Comercial Jose', '12345678000195');"
                "INSERT INTO CLIENTES_CREDITO (CODCLIENTE, CREDITOCLIENTE) VALUES (10, 50);");
    }
    std::string configuracaoServico() const override { return servicoExtra; }
    // Replaces the extra lines as a whole, so a caller that changes a time-out must repeat
    // CreditRelayUrl. The member is set before the file is written because configuracaoServico()
    // hands out its current value.
    void servico(std::string linhas) {
        servicoExtra = std::move(linhas);
        escreverServicoIni();
    }

    std::string validar(const std::string& numero) {
        return chamar("ValidarCliente", {{"pUsuario", "1"}, {"pSenha", kSenha}, {"pCPFCNPJ", numero}, {"pURL", url}});
    }
    std::string atualizar(int codCliente) {
        const std::string r = chamar("AtualizaLimiteCreditoCli", {{"pUsuario", "1"},
                                                                  {"pSenha", kSenha},
                                                                  {"pURL", url},
                                                                  {"pCodCliente", std::to_string(codCliente)},
                                                                  {"pCodEmpresa", "3"}});
        // Checked here so that every refresh, successful or failed, is covered. "segredo" is the
        // start of the key and would also show up in a partly printed one. An EXPECT is needed
        // because an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(r.find("segredo"), std::string::npos) << "the key never leaves: " << r;
        return r;
    }
    // CLIENTES.CREDITOCLIENTE / CLIENTES_CREDITO.CREDITOCLIENTE / DATAHORACRED set
    std::string credito() {
        // A new transaction for each reading, so that a second call sees what the service
        // committed after the first.
        platform::db::Transaction tr(*observador);
        tr.start();
        platform::db::Query q(*observador, tr);
        // The casts fix the text form: a limit of 1500.5 reads as "1500.5000". The inner join
        // needs a row in CLIENTES_CREDITO, which the set-up gives client 10.
        q.setSql(
            "SELECT CAST(C.CREDITOCLIENTE AS VARCHAR(20)) AS LIMITE, CAST(CC.CREDITOCLIENTE AS VARCHAR(20)) AS CREDITO,"
            " CAST(CC.DATAHORACRED AS VARCHAR(30)) AS DATAHORACRED FROM CLIENTES C"
            " JOIN CLIENTES_CREDITO CC ON CC.CODCLIENTE = C.CODCLIENTE WHERE C.CODCLIENTE = 10");
        q.open();
        return q.field("LIMITE").asString() + "/" + q.field("CREDITO").asString() + "/" +
               (q.field("DATAHORACRED").isNull() ? "sem hora" : q.field("DATAHORACRED").asString());
    }

    // Must stay declared before servicoExtra: members are initialised in declaration order, and
    // that default value asks the relay for its address.
    testsupport::HttpStandIn relay;
    std::string servicoExtra = "CreditRelayUrl=" + relay.url("/Limite") + "\n";
};

TEST_F(PravikClientes, ValidarClienteAnswersValidOrTheCheckMessage) {
    // The refused 529.982.247-52 is the accepted 52998224725 with its check digits swapped, and
    // 0001-18 does the same to 0001-81. The last two rows are valid but taken; client 11 is stored
    // without punctuation and asked for with it, so the comparison cannot be on the raw text.
    const struct {
        const char* numero;
        std::string resposta;
    } casos[] = {
        {"11.222.333/0001-81", R"(RETURN {"ValidarCliente":[{"ClienteValido":"T"}]})"},
        {"52998224725", R"(RETURN {"ValidarCliente":[{"ClienteValido":"T"}]})"},
        {"", "[AVISO] CPF/CNPJ em branco"},
        {"529.982.247-52", "[AVISO] CPF/CNPJ 529.982.247-52 inválido!"},
        {"11.222.333/0001-18", "[AVISO] CPF/CNPJ 11.222.333/0001-18 inválido!"},
        // one repeated digit: the check digits match, no such number is issued
        {"00.000.000/0000-00", "[AVISO] CPF/CNPJ 00.000.000/0000-00 inválido!"},
        {"00000000000", "[AVISO] CPF/CNPJ 00000000000 inválido!"},
        {"111.111.111-11", "[AVISO] CPF/CNPJ 111.111.111-11 inválido!"},
        {"111.444.777-35", "[AVISO] CPF/CNPJ já cadastrado para o cliente 10 - Maria"},
        {"12.345.678/0001-95", "[AVISO] CPF/CNPJ já cadastrado para o cliente 11 - Comercial Jose"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(validar(c.numero), c.resposta) << c.numero;
        // Asked after each number, so a refusal that leaves something open is pinned to its own
        // case.
        EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << c.numero;
    }
}

TEST_F(PravikClientes, RefreshPostsToTheRelayWritesLimitAndCreditAndHandsTheAnswerOn) {
    const std::string resposta = R"({"LIMITECLIENTE":1500.5,"CREDITOCLIENTE":300,"NOME":"Maria"})";
    relay.answer({.body = resposta});
    // The relay's text comes back unchanged, as the single element of an "items" array.
    EXPECT_EQ(atualizar(10), "RETURN {\"items\":[" + resposta + "]}");

    const auto pedidos = relay.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].method, "POST");
    EXPECT_EQ(pedidos[0].path, "/Limite");
    EXPECT_EQ(pedidos[0].contentType, "application/json");
    // The address is the configured one plus "/" and the client's integration code, 4455, not the
    // client code 10 that the caller sent. Slashes are escaped as well.
    EXPECT_EQ(pedidos[0].body, R"({"usuario": "integra", "senha": "segredo-\"123\\",)"
                               R"( "url": "https:\/\/credito.exemplo\/api\/clientes\/4455"})");
    const std::string depois = credito();
    // Only the start is compared, since the time that follows differs on each run; the next check
    // then rules out a missing time.
    EXPECT_EQ(depois.rfind("1500.5000/300.0000/", 0), 0u) << depois;
    EXPECT_NE(depois, "1500.5000/300.0000/sem hora");
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));

    // The same figures again: nothing differs, so the time of the last change stays.
    EXPECT_EQ(atualizar(10), "RETURN {\"items\":[" + resposta + "]}");
    // `depois` includes the time of the change, so equality shows that the row was not stamped
    // again, not just that the amounts agree.
    EXPECT_EQ(credito(), depois);

    // A reply not in the relay's form counts as 0 and is written as such.
    relay.answer({.body = R"({"NOME":"Maria"})"});
    EXPECT_EQ(atualizar(10), R"(RETURN {"items":[{"NOME":"Maria"}]})");
    EXPECT_EQ(credito().rfind("0.0000/0.0000/", 0), 0u);
}

TEST_F(PravikClientes, RefreshFailuresWriteNothing) {
    const std::string antes = credito();
    const std::string relayUrl = relay.url("/Limite");
    // A port with no listener, so the connection is refused at once instead of timing out.
    const int livre = testsupport::freeLoopbackPort();
    const std::string semRelay = "http://127.0.0.1:" + std::to_string(livre) + "/Limite";
    // The 404 and 201 cases carry a well-formed body with figures of 1, so a service that ignored
    // the status would change the stored credit. The text 1]},{"x":[2 is no JSON by itself, but
    // wrapped unchecked it would give {"items":[1]},{"x":[2]}. An empty `servico` stands for the
    // plain relay address.
    const struct {
        const char* nome;
        testsupport::HttpStandIn::Answer resposta;
        std::string servico;  // service.ini lines
        std::string falha;    // the fault begins with it
    } casos[] = {
        // clang-format off
        {"relay error", {.status = 500, .body = "erro interno"}, "", "ResponseCode 500"},
        {"not found", {.status = 404, .body = R"({"LIMITECLIENTE":1,"CREDITOCLIENTE":1,"NOME":"M"})"}, "",
         "ResponseCode 404"},
        {"a 2xx other than 200", {.status = 201, .body = R"({"LIMITECLIENTE":1,"CREDITOCLIENTE":1,"NOME":"M"})"},
         "", "ResponseCode 201"},
        {"no JSON", {.body = "LIMITECLIENTE=1;CREDITOCLIENTE=2;NOME=M"}, "",
         "A resposta do serviço de limite de crédito não é um JSON válido"},
        {"JSON text that would break ours", {.body = R"(1]},{"x":[2)"}, "",
         "A resposta do serviço de limite de crédito não é um JSON válido"},
        {"relay down", {}, "CreditRelayUrl=" + semRelay + "\n", "Falha na comunicação com " + semRelay + ": "},
        {"relay silent", {.body = "{}", .delay = 30s},
         "CreditRelayUrl=" + relayUrl + "\nCreditRelayTimeoutMilliseconds=300\n",
         "Tempo esgotado na comunicação com " + relayUrl + ": "},
        // clang-format on
    };
    for (const auto& c : casos) {
        relay.answer(c.resposta);
        // Written for every case, so no case runs with the settings of the one before.
        servico(c.servico.empty() ? "CreditRelayUrl=" + relayUrl + "\n" : c.servico);
        const std::string r = atualizar(10);
        // Compared as a prefix because the transport's own wording follows the colon.
        EXPECT_EQ(r.rfind(c.falha, 0), 0u) << c.nome << ": " << r;
        EXPECT_EQ(credito(), antes) << c.nome;
        EXPECT_EQ(sobras(), (testsupport::LeftOpen{})) << c.nome;
    }
}

TEST_F(PravikClientes, RefreshOfARelayThatTakesNoConnectionEndsAtTheConnectionTimeOut) {
    // Has to live until the call returns, as it keeps the port in the state the test needs.
    testsupport::FullListenQueue cheia;
    const std::string endereco = "http://127.0.0.1:" + std::to_string(cheia.port()) + "/Limite";
    // Only the connection limit is shortened; the limit for the answer keeps its default.
    servico("CreditRelayUrl=" + endereco + "\nCreditRelayConnectTimeoutMilliseconds=200\n");
    const std::string r = atualizar(10);
    EXPECT_EQ(r.rfind("Tempo esgotado na comunicação com " + endereco + ": ", 0), 0u) << r;
}

TEST_F(PravikClientes, RefreshOfAnUnknownClientAsksNothing) {
    // A usable answer is ready, so a request sent by mistake would succeed and be recorded instead
    // of failing for another reason.
    relay.answer({.body = R"({"LIMITECLIENTE":1,"CREDITOCLIENTE":1,"NOME":"M"})"});
    EXPECT_EQ(atualizar(99), "Cliente não cadastrado");
    EXPECT_TRUE(relay.requests().empty());
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

// A host of three request threads, serving the warehouse library too.
class PravikClientesTresThreads : public PravikClientes {
protected:
    // With three request threads and two allowed for outside calls, one is left over for calls
    // such as Status.
    unsigned threadsDoHost() const override { return 3; }
    std::string ajustesDoHost() const override { return R"({"outsideCallThreads":2})"; }

    // One call over a connection of its own: the faultstring, "RETURN <value>", or "HTTP <status>".
    std::string chamarAParte(const std::string& caminho, const std::string& acao, const std::string& corpo) {
        // A client of its own lets calls overlap, and its 10 s limit is longer than the 3 s relay
        // deadline, so the host's answer arrives first.
        testsupport::HttpClient http;
        http.setTimeoutMilliseconds(10000);
        const auto r = http.post(host->url(caminho), soaptest::envelope(corpo),
                                 {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + acao + "\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        const std::string texto = call.operation == "Fault" ? call.element("faultstring")->second.value_or("")
                                                            : "RETURN " + call.elements.at(0).second.value_or("");
        // The prefix is added only when the status and the Retry-After header are both there; a
        // 503 without the header returns as bare text and fails the caller's comparison.
        if (r.status == 503 && r.headers.find("Retry-After: 1") != std::string::npos) return "HTTP 503 " + texto;
        return texto;
    }
    std::future<std::string> atualizarAParte() {
        // launch::async starts the call at once on another thread; a deferred one would not run
        // until get().
        return std::async(std::launch::async, [this] {
            return chamarAParte(
                "/loja1/Quenzo.dll/soap/IPravik", "urn:PravikIntf-IPravik#AtualizaLimiteCreditoCli",
                "<ns:AtualizaLimiteCreditoCli xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
                "<pSenha>" +
                    kSenha + "</pSenha><pURL>" + url +
                    "</pURL><pCodCliente>10</pCodCliente>"
                    "<pCodEmpresa>3</pCodEmpresa></ns:AtualizaLimiteCreditoCli>");
        });
    }
    std::string status() {
        const std::string config = R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"id":0,"urlIntegracao":")" +
                                   url +
                                   R"(","usuario":"","senha":"","impressora":"","datalogin":"","nrolote":0,)"
                                   R"("nrolote_entr":0,"padraoLeitura":"","leituraCampoFoco":""}})";
        // The JSON travels as text inside pJSON, so it is escaped for XML first.
        return chamarAParte("/loja1/Drapel.dll/soap/IDrapel", "urn:PravikIntf-IDrapel#Status",
                            "<ns:Status xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
                                platform::soap::escapeXml(config) + "</pJSON></ns:Status>");
    }
};

// Calls stuck at an outside service that never answers hold only the host's share of request
// threads for outside calls and fail at their deadline; another outside call meanwhile is told at
// once to send again, and the warehouse Status keeps answering.
TEST_F(PravikClientesTresThreads, ARelayThatNeverAnswersHoldsOnlyTheOutsideShareUntilTheDeadline) {
    relay.answer({.body = "{}", .delay = 30s});
    servico("CreditRelayUrl=" + relay.url("/Limite") + "\nCreditRelayTimeoutMilliseconds=3000\n");
    const std::string ativo = R"(RETURN {"cod":"1","msg":"Servidor Ativo"})";
    std::vector<std::future<std::string>> presas;
    for (int i = 0; i < 2; ++i) presas.push_back(atualizarAParte());
    // Waits at most 50 x 20 ms, one second, for both calls to reach the relay. That leaves about
    // two of their three seconds for the checks that need them still stuck.
    for (int i = 0; i < 50 && relay.requests().size() < 2; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(status(), ativo);
    // Sent while both outside places are taken, so the refusal has to come from the host and not
    // from the relay's deadline.
    const std::string recusada = atualizarAParte().get();
    EXPECT_EQ(recusada.rfind("HTTP 503 Servidor ocupado: as chamadas a serviços externos", 0), 0u) << recusada;
    EXPECT_EQ(relay.requests().size(), 2u) << "the refused call never reached the relay";
    EXPECT_EQ(status(), ativo);
    for (auto& p : presas) {
        const std::string r = p.get();
        EXPECT_EQ(r.rfind("Tempo esgotado na comunicação com " + relay.url("/Limite") + ": ", 0), 0u) << r;
    }
    // Asked again after the deadlines, to show the host still serves once the stuck calls have
    // ended.
    EXPECT_EQ(status(), ativo);
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

}  // namespace
