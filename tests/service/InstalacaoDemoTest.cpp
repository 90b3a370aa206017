// The demonstration installation of scripts/run.sh: made once, its secrets readable by the owner
// only, the README's calls answered at once by both services, and a database of an earlier run
// completed with the warehouse rows once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/db/Db.h"
#include "platform/settings/ServiceSettings.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ler(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string faultDe(const testsupport::HttpResult& r) {
    const auto call = platform::soap::decodeEnvelope(r.body);
    return call.operation == "Fault" ? call.element("faultstring")->second.value_or("") : "(sem falha)";
}

// The warehouse user of README.md: CONFERENTE with the password "armazem", whose MD5 the device sends.
std::string configArmazem(const std::string& url, const std::string& senhaMd5 = "4C08EDAAFBE4C8156F41F3A40193B39F") {
    return R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"id":0,"urlIntegracao":")" + url +
           R"(","usuario":"CONFERENTE","senha":")" + senhaMd5 +
           R"(","impressora":"","datalogin":"","nrolote":0,"nrolote_entr":0,)"
           R"("padraoLeitura":"","leituraCampoFoco":""}})";
}

// An installations root with erp-demo and erp-host in its bin folder.
class InstalacaoDemo : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin);
        for (const char* exe : {ERP_DEMO_EXE, ERP_HOST_EXE}) {
            fs::copy_file(exe, bin / fs::path(exe).filename());
            fs::permissions(bin / fs::path(exe).filename(), fs::perms::owner_all);
        }
    }

    // erp-demo's exit status; its output in `saida`.
    int rodarDemo() {
        const std::string demo = (bin / "erp-demo").string() + " > " + (raiz / "demo.log").string() + " 2>&1";
        const int r = std::system(demo.c_str());
        saida = ler(raiz / "demo.log");
        return r;
    }

    // The demo database, opened while no host runs (the embedded engine serves one process).
    std::unique_ptr<platform::db::Database> abrirBanco() {
        const auto servico = platform::settings::ServiceSettings::load(bin / "service.ini");
        auto db = std::make_unique<platform::db::Database>(platform::db::ConnectionParams{
            .database = (raiz / "dados/demo.fdb").string(), .password = servico.defaultDatabasePassword()});
        db->open();
        return db;
    }

    testsupport::TempDir raiz{"demo"};
    const fs::path bin = raiz / "bin";
    std::string saida;
};

}  // namespace

TEST_F(InstalacaoDemo, MadeOnceAndCallableAtOnce) {
    ASSERT_EQ(rodarDemo(), 0) << saida;

    struct stat st {};
    ASSERT_EQ(::stat((bin / "service.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string segredos = ler(bin / "service.ini");
    const std::string config = ler(raiz / "htdocs/demo/Config.ini");
    EXPECT_NE(config.find("local banco dados=" + (raiz / "dados/demo.fdb").string()), std::string::npos) << config;
    EXPECT_EQ(config.find(segredos.substr(segredos.find("DefaultDatabasePassword=") + 24, 9)), std::string::npos)
        << "the database password is stored scrambled";

    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_EQ(saida, "") << "a second run has nothing to do";
    EXPECT_EQ(ler(bin / "service.ini"), segredos) << "a second run keeps what the first made";
    EXPECT_EQ(ler(raiz / "htdocs/demo/Config.ini"), config);

    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
    testsupport::HostProcess host(bin / "erp-host", options);
    testsupport::HttpClient cliente;
    const auto chamar = [&](const std::string& senha) {
        const std::string corpo =
            "<ns:ValidarCliente xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>" + senha +
            "</pSenha><pCPFCNPJ>12345678000195</pCPFCNPJ><pURL>" + host.url("/demo/") + "</pURL></ns:ValidarCliente>";
        return faultDe(cliente.post(
            host.url("/demo/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ValidarCliente\""}));
    };
    const std::string aceito = chamar("202CB962AC59075B964B07152D234B70");
    EXPECT_NE(aceito, "Usuário sem permissão de acesso");
    EXPECT_EQ(aceito.rfind("Caminho", 0), std::string::npos) << aceito;
    EXPECT_EQ(chamar("D41D8CD98F00B204E9800998ECF8427E"), "Usuário sem permissão de acesso");

    // The warehouse device of the README.
    const auto drapel = [&](const std::string& operacao, const std::string& argumentos) {
        const auto r = cliente.post(
            host.url("/demo/Drapel.dll/soap/IDrapel"),
            soaptest::envelope("<ns:" + operacao + " xmlns:ns=\"urn:PravikIntf-IDrapel\">" + argumentos +
                               "</ns:" + operacao + ">"),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IDrapel#" + operacao + "\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
        return call.elements.empty() ? std::string() : call.elements[0].second.value_or("");
    };
    const auto pJSONConfig = [](const std::string& json) {
        return "<pJSONConfig>" + platform::soap::escapeXml(json) + "</pJSONConfig>";
    };
    const std::string url = host.url("/demo/");
    EXPECT_EQ(drapel("Login", "<pJSON>" + platform::soap::escapeXml(configArmazem(url)) + "</pJSON>"),
              R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
    EXPECT_EQ(
        drapel("Login", "<pJSON>" + platform::soap::escapeXml(configArmazem(url, "D41D8CD98F00B204E9800998ECF8427E")) +
                            "</pJSON>"),
        R"({"cod":"5","msg":"Usuário e senha não localizados"})");
    const std::string produtos =
        drapel("LocalizarProdutos", pJSONConfig(configArmazem(url)) + "<pLocalizar>óleo</pLocalizar>");
    EXPECT_NE(produtos.find(R"({"codproduto":"3","produto":"ÓLEO DE SOJA 900ML"})"), std::string::npos) << produtos;
    EXPECT_NE(produtos.find(R"("FCount":1)"), std::string::npos) << produtos;
    EXPECT_EQ(drapel("LocalizarCodProduto", pJSONConfig(configArmazem(url)) + "<pCodProduto>6</pCodProduto>"),
              R"({"cod":"1","msg":"Produto localizado"})");
}

TEST_F(InstalacaoDemo, DatabaseOfAnEarlierRunGetsTheWarehouseRowsOnce) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    // The warehouse rows, the rows of a case of rice (its own bar code, six units of the product's,
    // whose unit has factor 1 and the product's bar code) and the stored password.
    const auto estado = [&] {
        auto db = abrirBanco();
        platform::db::Transaction tr(*db);
        tr.start();
        platform::db::Query q(*db, tr);
        std::vector<std::string> r;
        for (const char* sql :
             {"SELECT COUNT(*) AS N FROM USUARIOS WHERE LOGIN = 'CONFERENTE'", "SELECT COUNT(*) AS N FROM MODULOS",
              "SELECT COUNT(*) AS N FROM USUMODULOS", "SELECT COUNT(*) AS N FROM PRODUTOS",
              "SELECT COUNT(*) AS N FROM PRODUTOS_UNCONV",
              "SELECT COUNT(*) AS N FROM PRODUTOS P JOIN PRODUTOS_UNCONV U ON U.CODPRODUTO = P.CODPRODUTO "
              "WHERE U.CODBARRAS = '12000000000012' AND U.FATOR = 6 AND P.CODBARRASFAB = '2000000000015' "
              "AND EXISTS (SELECT 1 FROM PRODUTOS_UNCONV B WHERE B.CODPRODUTO = P.CODPRODUTO AND B.UN = P.UN "
              "AND B.FATOR = 1 AND B.CODBARRAS = P.CODBARRASFAB)",
              "SELECT SENHA AS N FROM USUARIOS WHERE LOGIN = 'CONFERENTE'"}) {
            q.setSql(sql);
            q.open();
            r.push_back(q.field("N").asString());
            q.close();
        }
        return r;
    };
    const std::vector<std::string> linhas = {"1", "4", "4", "6", "12", "1"};
    const auto semSenha = [](std::vector<std::string> v) {
        v.pop_back();
        return v;
    };
    EXPECT_EQ(semSenha(estado()), linhas);

    {
        // What a run before the warehouse rows left: schema, salesperson and company only.
        auto db = abrirBanco();
        platform::db::executeScript(*db,
                                    "DELETE FROM USUMODULOS; DELETE FROM MODULOS; DELETE FROM USUARIOS;"
                                    "DELETE FROM PRODUTOS_UNCONV; DELETE FROM PRODUTOS;");
    }
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_NE(saida.find(" 27 linhas do armazém"), std::string::npos) << saida;
    const auto completado = estado();
    EXPECT_EQ(semSenha(completado), linhas);

    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_EQ(saida, "");
    EXPECT_EQ(estado(), completado) << "nothing added twice, the stored password left as it was";
}

// The sales day of the demo: orders 1, 2 and 3 bill at once into sales, and order 1 billed again
// answers its sale without making another.
TEST_F(InstalacaoDemo, TheOrdersOfTheDayBillAtOnce) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    std::vector<std::string> vendas;
    {
        testsupport::HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}};
        testsupport::HostProcess host(bin / "erp-host", options);
        testsupport::HttpClient cliente;
        const auto faturar = [&](int pedido) {
            const std::string corpo =
                "<ns:ProcessarNotaV2 xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
                "<pSenha>202CB962AC59075B964B07152D234B70</pSenha><pNroPedido>" +
                std::to_string(pedido) + "</pNroPedido><pURL>" + host.url("/demo/") + "</pURL></ns:ProcessarNotaV2>";
            const auto r = cliente.post(
                host.url("/demo/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
                {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#ProcessarNotaV2\""});
            const auto call = platform::soap::decodeEnvelope(r.body);
            if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
            return call.element("return")->second.value_or("");
        };
        for (int pedido : {1, 2, 3}) vendas.push_back(faturar(pedido));
        EXPECT_EQ(vendas, (std::vector<std::string>{"1", "2", "3"})) << "sales numbered from 1";
        EXPECT_EQ(faturar(1), vendas[0]) << "order 1 is billed already";
    }
    auto db = abrirBanco();
    platform::db::Transaction tr(*db);
    tr.start();
    platform::db::Query q(*db, tr);
    q.setSql("SELECT COUNT(*) AS N, SUM(VALTOTAL) AS T FROM VENDAS");
    q.open();
    EXPECT_EQ(q.field("N").asInt(), 3) << "no second sale of order 1";
    q.setSql("SELECT COUNT(*) AS N FROM PEDIDOS WHERE NROVENDA IS NOT NULL");
    q.open();
    EXPECT_EQ(q.field("N").asInt(), 3);
}
