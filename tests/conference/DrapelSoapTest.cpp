// The warehouse service over SOAP: erp-host with libdrapel.so on an embedded database, called by
// PHP SoapClient, python3-zeep and raw concurrent envelopes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <latch>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "conference/UFuncoesConf.h"
#include "conference/UJSONClasses.h"
#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/conference/ServicoDrapel.h"

namespace {

using testsupport::Argumentos;
using testsupport::InstalacaoTeste;

// Pairs one installation with one running host for the whole test run. The constructor fills the
// database over the fixture's own connection, closes it and only then creates the host, so rows a
// test needs must be inserted before the close.
class DrapelServico {
public:
    DrapelServico() {
        inst.CriarBanco();
        CriarProdutos();
        // The key is present but empty, which the tests expect to give cod 3; a folder with no
        // Config.ini written, such as "naoexiste", gives cod 2.
        inst.EscreverConfig("vazio", "local banco dados=\n");
        // The embedded engine opens a database for one process at a time.
        inst.banco().db().close();
        host = std::make_unique<testsupport::HostDrapel>(inst);
    }

    void CriarProdutos() {
        platform::db::Transaction tr(inst.banco().db());
        tr.start();
        platform::db::Query q(inst.banco().db(), tr);
        q.setSql("INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO) VALUES (:COD, :PRODUTO, :PRODUTO)");
        // Inserted out of description order.
        for (int i = 120; i >= 1; --i) {
            char nome[32];
            // 7 and 120 share no factor, so this yields each number from 1 to 120 once: code 120
            // gets 001, code 1 gets 008 and code 7 gets 050. ProductSearch relies on that when it
            // expects PRODUTO 098 in the hundredth place.
            std::snprintf(nome, sizeof nome, "PRODUTO %03d", (i * 7) % 120 + 1);
            q.set("COD", i).set("PRODUTO", nome);
            q.execute();
        }
        // % and _ are wildcards of SQL LIKE, while the quote and the backslash need escaping in
        // JSON. Each of these marks occurs in one product alone, so a search by it shows whether
        // it was taken literally.
        for (const auto& [cod, nome] : std::vector<std::pair<int, std::string>>{
                 {121, "CAIXA 100% ALGODAO"}, {122, "FIO_DENTAL"}, {123, "ZZ TV 32\" LED \\ AÇÃO"}}) {
            q.set("COD", cod).set("PRODUTO", nome);
            q.execute();
        }
        tr.commit();
    }

    std::string Url(const std::string& path) const { return host->Url(path); }

    // Declared before host, so it is destroyed after it: the host goes first, then the folder and
    // database it works on.
    InstalacaoTeste inst;
    std::unique_ptr<testsupport::HostDrapel> host;
};

// Null outside the test run. The tests use it unchecked, so nothing may touch it during static
// initialisation.
DrapelServico* servico = nullptr;

class DrapelSoapEnvironment : public ::testing::Environment {
public:
    void SetUp() override { servico = new DrapelServico; }
    void TearDown() override {
        delete servico;
        servico = nullptr;
    }
};

// Registered during static initialisation, since GoogleTest needs its environments before
// RUN_ALL_TESTS. GoogleTest owns the object and deletes it.
[[maybe_unused]] const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new DrapelSoapEnvironment);

std::string config(const std::string& usuario, const std::string& senha, const std::string& pasta = "teste") {
    return InstalacaoTeste::ConfigJSON(usuario, senha, pasta);
}

class DrapelSoapTest : public ::testing::TestWithParam<testsupport::SoapClient> {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also keeps the test body from running, so a missing client shows up
        // as skipped, not failed.
        if (!testsupport::installed(GetParam())) GTEST_SKIP() << GetParam().name << " is not installed";
    }

    // Each pair is an operation and its arguments as JSON text. The tests index the answers by
    // position, so there must be one per call, in call order; a fault counts as an answer, as text
    // beginning with FAULT.
    std::vector<std::string> chamar(const std::vector<std::pair<std::string, std::string>>& chamadas) {
        return testsupport::ChamarCliente(GetParam(), servico->host->Wsdl(), chamadas);
    }
};

TEST_P(DrapelSoapTest, LoginAndStatusAnswerCodedJson) {
    const auto r = chamar({
        {"Login", Argumentos({config("ANA", "segredo")})},
        {"Login", Argumentos({[] {  // members in another order, with one more
             // ordered_json writes members in the order they were added, so "fields" goes out
             // before "type". The answer must still equal r[0]: order does not matter and an
             // unknown member is ignored.
             const auto c = nlohmann::ordered_json::parse(config("ANA", "segredo"));
             nlohmann::ordered_json o;
             o["extra"] = 1;
             o["fields"] = c["fields"];
             o["id"] = 1;
             o["type"] = c["type"];
             return o.dump();
         }()})},
        {"Login", Argumentos({[] {
             drapel::ConfigVO c;
             c.urlIntegracao = InstalacaoTeste::Url();
             c.usuario = "ANA";
             // The digest ConfigJSON would send, forced to lower case. Cod 5 is expected, so the
             // letter case of the digest counts.
             c.senha = platform::text::lower(platform::crypto::md5Hex("segredo"));
             return drapel::MarshalJSON(c);
         }()})},
        {"Login", Argumentos({config("BETO", "beto")})},
        {"Login", Argumentos({config("NINGUEM", "x")})},
        {"Login", Argumentos({config("ANA", "segredo", "naoexiste")})},
        {"Login", Argumentos({config("ANA", "segredo", "vazio")})},
        {"Login", Argumentos({R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"usuario":"ANA")"})},
        {"Login", Argumentos({R"({"type":"UJSONClasses.PedidosVO","id":1,"fields":{}})"})},
        {"Status", Argumentos({config("NINGUEM", "errada")})},
        {"Status", Argumentos({config("ANA", "segredo", "naoexiste")})},
        {"Status", Argumentos({config("ANA", "segredo", "vazio")})},
    });
    ASSERT_EQ(r.size(), 12u);
    // Cod 2 is success here, but r[5] carries the same cod for a bad database location, so the
    // message has to be compared too.
    EXPECT_EQ(r[0], R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
    EXPECT_EQ(r[1], r[0]);
    EXPECT_EQ(r[2], R"({"cod":"5","msg":"Usuário e senha não localizados"})");
    EXPECT_EQ(r[3], R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})");
    EXPECT_EQ(r[4], R"({"cod":"4","msg":"Usuário não encontrado"})");
    EXPECT_EQ(r[5],
              R"({"cod":"2","msg":"Local do banco de dados no arquivo config.ini não configurado corretamente"})");
    EXPECT_EQ(r[6], R"({"cod":"3","msg":"Não foi possível se conectar ao banco de dados firebird"})");
    EXPECT_EQ(r[7], R"({"cod":"11","msg":"Padrão JSON inválido"})");
    // Broken JSON gets a coded answer, but well-formed JSON of another class ends in a SOAP fault.
    // rfind from position 0 is a prefix test, which leaves the fault's own text open.
    EXPECT_EQ(r[8].rfind("FAULT SOAP-ENV:Server|", 0), 0u) << r[8];
    // Status looks at the configuration and the database, not at the user: an unknown login still
    // gets cod 1.
    EXPECT_EQ(r[9], R"({"cod":"1","msg":"Servidor Ativo"})");
    EXPECT_EQ(r[10],
              R"({"cod":"2","msg":"Local do banco de dados no arquivo config.ini não configurado corretamente"})");
    EXPECT_EQ(r[11], R"({"cod":"3","msg":"Não foi possível se conectar ao banco de dados firebird"})");
}

TEST_P(DrapelSoapTest, DataCompilacaoAnswersTheLibraryFileTime) {
    const auto r = chamar({{"DataCompilacao", "[]"}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(std::regex_match(r[0], std::regex(R"(\{"cod":"1","msg":"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d"\})"))) << r[0];
}

// Unpacks a marshalled TList into its product names in list order, checking the class names and
// FCount on the way. A failed EXPECT is charged to the calling test and the names are still
// returned.
std::vector<std::string> descricoes(const std::string& lista) {
    const auto j = nlohmann::ordered_json::parse(lista);
    EXPECT_EQ(j["type"], "Classes.TList");
    std::vector<std::string> r;
    for (const auto& item : j["fields"]["FList"]) {
        EXPECT_EQ(item["type"], "UJSONClasses.ProdutosVO");
        r.push_back(item["fields"]["produto"].get<std::string>());
    }
    EXPECT_EQ(j["fields"]["FCount"], r.size());
    return r;
}

TEST_P(DrapelSoapTest, ProductSearch) {
    const std::string ana = config("ANA", "segredo");
    const auto r = chamar({
        {"LocalizarProdutos", Argumentos({ana, ""})},
        {"LocalizarProdutos", Argumentos({ana, "%"})},
        {"LocalizarProdutos", Argumentos({ana, "_"})},
        {"LocalizarProdutos", Argumentos({ana, "caixa 1"})},
        {"LocalizarProdutos", Argumentos({ana, "32\" led \\ ação"})},
        {"LocalizarProdutos", Argumentos({ana, "nada disso"})},
        {"LocalizarProdutos", Argumentos({config("ANA", "errada"), ""})},
        {"LocalizarCodProduto", Argumentos({ana, "7"})},
        {"LocalizarCodProduto", Argumentos({ana, "9999"})},
        {"LocalizarCodProduto", Argumentos({config("BETO", "beto"), "7"})},
    });
    ASSERT_EQ(r.size(), 10u);
    // Of the 123 products an empty text returns the first 100 by name. CAIXA and FIO_DENTAL take
    // places 0 and 1, so PRODUTO 001 is at 2 and place 99 holds 098.
    const auto primeiros = descricoes(r[0]);
    ASSERT_EQ(primeiros.size(), 100u);
    EXPECT_EQ(primeiros[0], "CAIXA 100% ALGODAO");
    EXPECT_EQ(primeiros[1], "FIO_DENTAL");
    EXPECT_EQ(primeiros[2], "PRODUTO 001");
    EXPECT_EQ(primeiros[99], "PRODUTO 098");
    EXPECT_EQ(descricoes(r[1]), std::vector<std::string>{"CAIXA 100% ALGODAO"});
    EXPECT_EQ(descricoes(r[2]), std::vector<std::string>{"FIO_DENTAL"});
    EXPECT_EQ(descricoes(r[3]), std::vector<std::string>{"CAIXA 100% ALGODAO"});
    // The search ignores letter case, even in accented letters, and matches inside the name: this
    // text starts after "ZZ TV ".
    EXPECT_EQ(descricoes(r[4]), std::vector<std::string>{"ZZ TV 32\" LED \\ AÇÃO"});
    // The line above compares decoded text; this one looks at the raw answer, where the quote and
    // backslash must be escaped and the accented letters left as they are.
    EXPECT_NE(r[4].find(R"(32\" LED \\ AÇÃO)"), std::string::npos) << r[4];
    EXPECT_EQ(r[5], R"({"type":"Classes.TList","id":1,"fields":{"FList":[],"FCount":0,"FCapacity":0}})");
    EXPECT_EQ(r[6], "FAULT SOAP-ENV:Server|5-Usuário e senha não localizados");
    EXPECT_EQ(r[7], R"({"cod":"1","msg":"Produto localizado"})");
    EXPECT_EQ(r[8], R"({"cod":"37","msg":"O código do produto não existe"})");
    EXPECT_EQ(r[9], R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})");
}

// A trailing blank is tolerated, but "3x" must not be read as 3, although product 3 exists.
// 99999999999 exceeds the 32-bit maximum of 2147483647 and still has to give cod 37, not a fault.
TEST_P(DrapelSoapTest, LocalizarCodProdutoAnswersNotFoundForTextsThatAreNoCode) {
    const std::string ana = config("ANA", "segredo");
    const std::string localizado = R"({"cod":"1","msg":"Produto localizado"})";
    const std::string inexistente = R"({"cod":"37","msg":"O código do produto não existe"})";
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"3", localizado},    {"3 ", localizado},           {"12A", inexistente},
        {"abc", inexistente}, {"3x", inexistente},          {"1'", inexistente},
        {"", inexistente},    {"99999999999", inexistente}, {"-3", inexistente},
    };
    std::vector<std::pair<std::string, std::string>> chamadas;
    for (const auto& [cod, _] : casos) chamadas.push_back({"LocalizarCodProduto", Argumentos({ana, cod})});
    const auto r = chamar(chamadas);
    ASSERT_EQ(r.size(), casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) EXPECT_EQ(r[i], casos[i].second) << "\"" << casos[i].first << "\"";
}

INSTANTIATE_TEST_SUITE_P(Clients, DrapelSoapTest, ::testing::ValuesIn(testsupport::realSoapClients()),
                         [](const ::testing::TestParamInfo<testsupport::SoapClient>& p) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "php-soap" cannot be used as it is. Any other client
                             // becomes Zeep; a third one would need its own name, because
                             // duplicates are refused.
                             return p.param.name == "php-soap" ? std::string("Php") : std::string("Zeep");
                         });

// 25 devices at once; each must get its own answer.
std::vector<std::string> loginsSimultaneos(const std::vector<std::string>& configs) {
    // Sized before the threads start and not resized, so each thread writes its own element
    // without a lock.
    std::vector<std::string> respostas(configs.size());
    // The count must equal the number of threads, or they would wait forever. Each builds its
    // client before arriving, so the calls leave together.
    std::latch largada(static_cast<std::ptrdiff_t>(configs.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < configs.size(); ++i)
        threads.emplace_back([&, i] {
            testsupport::HttpClient client;
            largada.arrive_and_wait();
            respostas[i] = testsupport::ChamarEnvelope(client, servico->Url("/teste/drapel.dll/soap/IDrapel"), "Login",
                                                       {{"pJSON", configs[i]}});
        });
    for (auto& t : threads) t.join();
    return respostas;
}

TEST(DrapelConcorrencia, TwentyFiveLoginsAtOnceAllSucceed) {
    const std::vector<std::string> configs(25, config("ANA", "segredo"));
    for (const auto& r : loginsSimultaneos(configs))
        EXPECT_EQ(r, R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
}

// Callers with different outcomes run side by side, so state leaking between calls shows as an
// answer of the wrong kind. Call 7 gives 7 % 5 = 2, BETO with the right password, and must get cod
// 10. The switch cases and esperado have to stay in the same order.
TEST(DrapelConcorrencia, ConcurrentCallsDoNotSeeEachOthersState) {
    const std::string esperado[] = {
        R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})",
        R"({"cod":"5","msg":"Usuário e senha não localizados"})",
        R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})",
        R"({"cod":"2","msg":"Local do banco de dados no arquivo config.ini não configurado corretamente"})",
        R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})",
    };
    std::vector<std::string> configs;
    for (int i = 0; i < 25; ++i) {
        switch (i % 5) {
            case 0: configs.push_back(config("ANA", "segredo")); break;
            case 1: configs.push_back(config("ANA", "errada")); break;
            case 2: configs.push_back(config("BETO", "beto")); break;
            case 3: configs.push_back(config("ANA", "segredo", "naoexiste")); break;
            default: configs.push_back(config("DORA", "ação")); break;
        }
    }
    for (int rodada = 0; rodada < 3; ++rodada) {
        const auto respostas = loginsSimultaneos(configs);
        for (std::size_t i = 0; i < respostas.size(); ++i) EXPECT_EQ(respostas[i], esperado[i % 5]) << i;
    }
}

}  // namespace

// Every call sees Config.ini as it stands: the host keeps the read of a file that settled, and a
// change in place of the same size, made at once or long after, is seen by the next call.
TEST(DrapelConfigIni, StatusSeesEveryChangeOfTheFile) {
    const std::string banco = servico->inst.banco().path().string();
    // Swapping the last character keeps the length, so the size of Config.ini gives no hint of the
    // change. A path ending in .fdb would end in .fdx.
    const std::string outro = banco.substr(0, banco.size() - 1) + "x";  // the same size, no database
    testsupport::HttpClient http;
    const auto status = [&] {
        return testsupport::ChamarEnvelope(http, servico->Url("/teste/drapel.dll/soap/IDrapel"), "Status",
                                           {{"pJSON", config("ANA", "segredo", "muda")}});
    };
    const std::string ativo = R"({"cod":"1","msg":"Servidor Ativo"})";
    const std::string semBanco = R"({"cod":"3","msg":"Não foi possível se conectar ao banco de dados firebird"})";
    servico->inst.EscreverConfig("muda", "local banco dados=" + banco + "\n");
    EXPECT_EQ(status(), ativo);
    servico->inst.EscreverConfig("muda", "local banco dados=" + outro + "\n");
    EXPECT_EQ(status(), semBanco) << "changed at once";
    servico->inst.EscreverConfig("muda", "local banco dados=" + banco + "\n");
    // Until the file is older than the time a change needs to show in its times.
    struct stat info {};
    ASSERT_EQ(::stat((servico->inst.raiz.path() / "htdocs" / "muda" / "Config.ini").c_str(), &info), 0);
    // tv_sec drops the fraction, so the wait ends between 4 and 5 seconds after the write: a file
    // changed at 10.9 is asked for again at 15.
    std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(info.st_ctim.tv_sec) +
                                  std::chrono::seconds(5));
    EXPECT_EQ(status(), ativo);
    // Asked again on the settled file, so this answer can come from the kept read, which the next
    // rewrite must then displace.
    EXPECT_EQ(status(), ativo);
    servico->inst.EscreverConfig("muda", "local banco dados=" + outro + "\n");
    EXPECT_EQ(status(), semBanco) << "changed after it settled";
}
