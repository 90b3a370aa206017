// The warehouse service over SOAP: erp-host with libdrapel.so on an embedded database, called by
// PHP SoapClient, python3-zeep and raw concurrent envelopes.
#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "conference/UFuncoesConf.h"
#include "conference/UJSONClasses.h"
#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "tests/conference/InstalacaoTeste.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/SoapClients.h"

namespace {

namespace fs = std::filesystem;
using testsupport::InstalacaoTeste;

// The installation root holds bin/erp-host with its service.ini, htdocs/<folder>/Config.ini and
// the database; the host finds the root as the parent of its "bin" folder.
class DrapelServico {
public:
    DrapelServico() {
        const fs::path bin = inst.raiz.path() / "bin";
        fs::create_directories(bin);
        fs::copy_file(ERP_HOST_EXE, bin / "erp-host");
        fs::permissions(bin / "erp-host", fs::perms::owner_all);
        {
            std::ofstream ini(bin / "service.ini");
            ini << "[Service]\nScramblerKey=" << inst.servico.scramblerKey()
                << "\nDefaultDatabasePassword=" << inst.servico.defaultDatabasePassword() << "\n";
        }
        fs::permissions(bin / "service.ini", fs::perms::owner_read | fs::perms::owner_write);

        inst.CriarBanco();
        CriarProdutos();
        inst.EscreverConfig("vazio", "local banco dados=\n");
        // The embedded engine opens a database for one process at a time.
        inst.banco().db().close();

        testsupport::HostProcess::Options options;
        options.libraries = {{"drapel", ERP_DRAPEL_LIB}};
        host = std::make_unique<testsupport::HostProcess>(bin / "erp-host", options);
    }

    void CriarProdutos() {
        platform::db::Transaction tr(inst.banco().db());
        tr.start();
        platform::db::Query q(inst.banco().db(), tr);
        q.setSql("INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, DESCRICAO) VALUES (:COD, :PRODUTO, :PRODUTO)");
        // Inserted out of description order.
        for (int i = 120; i >= 1; --i) {
            char nome[32];
            std::snprintf(nome, sizeof nome, "PRODUTO %03d", (i * 7) % 120 + 1);
            q.set("COD", i).set("PRODUTO", nome);
            q.execute();
        }
        for (const auto& [cod, nome] : std::vector<std::pair<int, std::string>>{
                 {121, "CAIXA 100% ALGODAO"}, {122, "FIO_DENTAL"}, {123, "ZZ TV 32\" LED \\ AÇÃO"}}) {
            q.set("COD", cod).set("PRODUTO", nome);
            q.execute();
        }
        tr.commit();
    }

    std::string Url(const std::string& path) const { return host->url(path); }

    InstalacaoTeste inst;
    std::unique_ptr<testsupport::HostProcess> host;
};

DrapelServico* servico = nullptr;

class DrapelSoapEnvironment : public ::testing::Environment {
public:
    void SetUp() override { servico = new DrapelServico; }
    void TearDown() override {
        delete servico;
        servico = nullptr;
    }
};

[[maybe_unused]] const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new DrapelSoapEnvironment);

std::string config(const std::string& usuario, const std::string& senha, const std::string& pasta = "teste") {
    return InstalacaoTeste::ConfigJSON(usuario, senha, pasta);
}

// The client's call line as the answer text: the JSON text of a result, "FAULT <code>|<text>" else.
std::string resposta(const std::string& call) {
    if (call.rfind("RESULT ", 0) == 0) return nlohmann::json::parse(call.substr(7)).get<std::string>();
    return call;
}

std::string argumentos(std::initializer_list<nlohmann::json> valores) { return nlohmann::json(valores).dump(); }

class DrapelSoapTest : public ::testing::TestWithParam<testsupport::SoapClient> {
protected:
    void SetUp() override {
        if (!testsupport::installed(GetParam())) GTEST_SKIP() << GetParam().name << " is not installed";
    }

    std::vector<std::string> chamar(const std::vector<std::pair<std::string, std::string>>& chamadas) {
        const auto run = testsupport::runSoapClient(GetParam(), servico->Url("/loja1/Drapel.dll/wsdl/IDrapel"), chamadas);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.other.empty()) << run.output;
        EXPECT_EQ(run.calls.size(), chamadas.size()) << run.output;
        std::vector<std::string> r;
        for (const auto& c : run.calls) r.push_back(resposta(c));
        return r;
    }
};

TEST_P(DrapelSoapTest, LoginAndStatusAnswerCodedJson) {
    const auto r = chamar({
        {"Login", argumentos({config("ANA", "segredo")})},
        {"Login", argumentos({[] {  // members in another order, with one more
             const auto c = nlohmann::ordered_json::parse(config("ANA", "segredo"));
             nlohmann::ordered_json o;
             o["extra"] = 1;
             o["fields"] = c["fields"];
             o["id"] = 1;
             o["type"] = c["type"];
             return o.dump();
         }()})},
        {"Login", argumentos({[] {
             drapel::ConfigVO c;
             c.urlIntegracao = InstalacaoTeste::Url();
             c.usuario = "ANA";
             c.senha = platform::text::lower(platform::crypto::md5Hex("segredo"));
             return drapel::MarshalJSON(c);
         }()})},
        {"Login", argumentos({config("BETO", "beto")})},
        {"Login", argumentos({config("NINGUEM", "x")})},
        {"Login", argumentos({config("ANA", "segredo", "naoexiste")})},
        {"Login", argumentos({config("ANA", "segredo", "vazio")})},
        {"Login", argumentos({R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"usuario":"ANA")"})},
        {"Login", argumentos({R"({"type":"UJSONClasses.PedidosVO","id":1,"fields":{}})"})},
        {"Status", argumentos({config("NINGUEM", "errada")})},
        {"Status", argumentos({config("ANA", "segredo", "naoexiste")})},
        {"Status", argumentos({config("ANA", "segredo", "vazio")})},
    });
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0], R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
    EXPECT_EQ(r[1], r[0]);
    EXPECT_EQ(r[2], R"({"cod":"5","msg":"Usuário e senha não localizados"})");
    EXPECT_EQ(r[3], R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})");
    EXPECT_EQ(r[4], R"({"cod":"4","msg":"Usuário não encontrado"})");
    EXPECT_EQ(r[5], R"({"cod":"2","msg":"Local do banco de dados no arquivo config.ini não configurado corretamente"})");
    EXPECT_EQ(r[6], R"({"cod":"3","msg":"Não foi possível se conectar ao banco de dados firebird"})");
    EXPECT_EQ(r[7], R"({"cod":"11","msg":"Padrão JSON inválido"})");
    EXPECT_EQ(r[8].rfind("FAULT SOAP-ENV:Server|", 0), 0u) << r[8];
    EXPECT_EQ(r[9], R"({"cod":"1","msg":"Servidor Ativo"})");
    EXPECT_EQ(r[10], R"({"cod":"2","msg":"Local do banco de dados no arquivo config.ini não configurado corretamente"})");
    EXPECT_EQ(r[11], R"({"cod":"3","msg":"Não foi possível se conectar ao banco de dados firebird"})");
}

TEST_P(DrapelSoapTest, DataCompilacaoAnswersTheLibraryFileTime) {
    const auto r = chamar({{"DataCompilacao", "[]"}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(std::regex_match(r[0], std::regex(R"(\{"cod":"1","msg":"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d"\})"))) << r[0];
}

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
        {"LocalizarProdutos", argumentos({ana, ""})},
        {"LocalizarProdutos", argumentos({ana, "%"})},
        {"LocalizarProdutos", argumentos({ana, "_"})},
        {"LocalizarProdutos", argumentos({ana, "caixa 1"})},
        {"LocalizarProdutos", argumentos({ana, "32\" led \\ ação"})},
        {"LocalizarProdutos", argumentos({ana, "nada disso"})},
        {"LocalizarProdutos", argumentos({config("ANA", "errada"), ""})},
        {"LocalizarCodProduto", argumentos({ana, "7"})},
        {"LocalizarCodProduto", argumentos({ana, "9999"})},
        {"LocalizarCodProduto", argumentos({config("BETO", "beto"), "7"})},
    });
    ASSERT_EQ(r.size(), 10u);
    const auto primeiros = descricoes(r[0]);
    ASSERT_EQ(primeiros.size(), 100u);
    EXPECT_EQ(primeiros[0], "CAIXA 100% ALGODAO");
    EXPECT_EQ(primeiros[1], "FIO_DENTAL");
    EXPECT_EQ(primeiros[2], "PRODUTO 001");
    EXPECT_EQ(primeiros[99], "PRODUTO 098");
    EXPECT_EQ(descricoes(r[1]), std::vector<std::string>{"CAIXA 100% ALGODAO"});
    EXPECT_EQ(descricoes(r[2]), std::vector<std::string>{"FIO_DENTAL"});
    EXPECT_EQ(descricoes(r[3]), std::vector<std::string>{"CAIXA 100% ALGODAO"});
    EXPECT_EQ(descricoes(r[4]), std::vector<std::string>{"ZZ TV 32\" LED \\ AÇÃO"});
    EXPECT_NE(r[4].find(R"(32\" LED \\ AÇÃO)"), std::string::npos) << r[4];
    EXPECT_EQ(r[5], R"({"type":"Classes.TList","id":1,"fields":{"FList":[],"FCount":0,"FCapacity":0}})");
    EXPECT_EQ(r[6], "FAULT SOAP-ENV:Server|5-Usuário e senha não localizados");
    EXPECT_EQ(r[7], R"({"cod":"1","msg":"Produto localizado"})");
    EXPECT_EQ(r[8], R"({"cod":"37","msg":"O código do produto não existe"})");
    EXPECT_EQ(r[9], R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})");
}

INSTANTIATE_TEST_SUITE_P(Clients, DrapelSoapTest, ::testing::ValuesIn(testsupport::realSoapClients()),
                         [](const ::testing::TestParamInfo<testsupport::SoapClient>& p) {
                             return p.param.name == "php-soap" ? std::string("Php") : std::string("Zeep");
                         });

std::string loginEnvelope(const std::string& configJson) {
    return soaptest::envelope("<ns:Login xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
                              platform::soap::escapeXml(configJson) + "</pJSON></ns:Login>");
}

// 25 devices at once; each must get its own answer.
std::vector<std::string> loginsSimultaneos(const std::vector<std::string>& configs) {
    std::vector<std::string> respostas(configs.size());
    std::latch largada(static_cast<std::ptrdiff_t>(configs.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < configs.size(); ++i)
        threads.emplace_back([&, i] {
            testsupport::HttpClient client;
            const std::string body = loginEnvelope(configs[i]);
            largada.arrive_and_wait();
            const auto r = client.post(servico->Url("/teste/drapel.dll/soap/IDrapel"), body,
                                       {"Content-Type: text/xml; charset=utf-8",
                                        "SOAPAction: \"urn:PravikIntf-IDrapel#Login\""});
            try {
                const auto call = platform::soap::decodeEnvelope(r.body);
                respostas[i] = call.elements.empty() || !call.elements[0].second ? "" : *call.elements[0].second;
            } catch (const std::exception& e) {
                respostas[i] = std::to_string(r.status) + " " + e.what() + " " + r.body;
            }
        });
    for (auto& t : threads) t.join();
    return respostas;
}

TEST(DrapelConcorrencia, TwentyFiveLoginsAtOnceAllSucceed) {
    const std::vector<std::string> configs(25, config("ANA", "segredo"));
    for (const auto& r : loginsSimultaneos(configs))
        EXPECT_EQ(r, R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
}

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
