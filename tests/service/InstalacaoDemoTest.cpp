// The demonstration installation of scripts/run.sh: made once, its secrets readable by the owner
// only, the README's calls answered at once by both services, and a database of an earlier run
// completed with the warehouse rows once.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "platform/db/Db.h"
#include "platform/settings/ServiceSettings.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/XmlText.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Command.h"
#include "tests/support/HttpClient.h"
#include "tests/support/PaginasPdf.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;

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
        saida = testsupport::lerArquivo(raiz / "demo.log");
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

    // The first row of each query, its columns joined by "|" ("" when there is none).
    std::vector<std::string> primeirasLinhas(const std::vector<std::string>& consultas) {
        auto db = abrirBanco();
        platform::db::Transaction tr(*db);
        tr.start();
        platform::db::Query q(*db, tr);
        std::vector<std::string> r;
        for (const std::string& sql : consultas) {
            q.setSql(sql);
            q.open();
            std::string v;
            for (std::size_t c = 0; !q.eof() && c < q.fieldCount(); ++c) v += (c ? "|" : "") + q.fieldAt(c).asString();
            q.close();
            r.push_back(v);
        }
        return r;
    }

    // One IPravik call of the demo salesperson on the running host: the return value, or "FAULT " and
    // the fault's text.
    std::string chamar(testsupport::HostProcess& host, const std::string& operacao,
                       const std::vector<std::pair<std::string, std::string>>& args) {
        std::string corpo = "<ns:" + operacao +
                            " xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario>"
                            "<pSenha>202CB962AC59075B964B07152D234B70</pSenha>";
        for (const auto& [nome, valor] : args) corpo += "<" + nome + ">" + valor + "</" + nome + ">";
        corpo += "<pURL>" + host.url("/demo/") + "</pURL></ns:" + operacao + ">";
        const auto r = testsupport::HttpClient().post(
            host.url("/demo/Quenzo.dll/soap/IPravik"), soaptest::envelope(corpo),
            {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:PravikIntf-IPravik#" + operacao + "\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
        return call.element("return") ? call.element("return")->second.value_or("") : "";
    }
    testsupport::HostProcess::Options opcoesHost() const {
        testsupport::HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
        return options;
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
    const std::string segredos = testsupport::lerArquivo(bin / "service.ini");
    const std::string config = testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini");
    EXPECT_NE(config.find("local banco dados=" + (raiz / "dados/demo.fdb").string()), std::string::npos) << config;
    EXPECT_EQ(config.find(segredos.substr(segredos.find("DefaultDatabasePassword=") + 24, 9)), std::string::npos)
        << "the database password is stored scrambled";

    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_EQ(saida, "") << "a second run has nothing to do";
    EXPECT_EQ(testsupport::lerArquivo(bin / "service.ini"), segredos) << "a second run keeps what the first made";
    EXPECT_EQ(testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini"), config);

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

// The embedded demo served by the four workers of the settings shipped for a server: the calls that
// reach any of them run in the one that opens the database, so every device gets its operation's answer.
TEST_F(InstalacaoDemo, FourWorkersServeTheEmbeddedDemo) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    testsupport::HostProcess::Options options;
    options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
    auto servidor =
        nlohmann::json::parse(testsupport::lerArquivo(fs::path(ERP_SOURCE_DIR) / "scripts/erp-host.server.json"));
    for (const char* local : {"address", "port", "accessLog", "errorLog", "libraries"}) servidor.erase(local);
    ASSERT_EQ(servidor.value("workers", 0), 4);
    options.extraSettings = servidor.dump();
    testsupport::HostProcess host(bin / "erp-host", options);
    const std::string url = host.url("/demo/");
    // Each call on a connection of its own, so that the system spreads them over the workers.
    const auto chamar = [&](const std::string& caminho, const std::string& acao, const std::string& corpo) {
        testsupport::HttpClient proprio;
        const auto r = proprio.post(host.url(caminho), soaptest::envelope(corpo),
                                    {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + acao + "\""});
        const auto call = platform::soap::decodeEnvelope(r.body);
        if (call.operation == "Fault") return "FAULT " + call.element("faultstring")->second.value_or("");
        return std::to_string(r.status) + " " + (call.elements.empty() ? "" : call.elements[0].second.value_or(""));
    };
    std::map<std::string, int> validacoes, logins;
    for (int i = 0; i < 40; ++i) {
        ++validacoes[chamar("/demo/Quenzo.dll/soap/IPravik", "urn:PravikIntf-IPravik#ValidarCliente",
                            "<ns:ValidarCliente xmlns:ns=\"urn:PravikIntf-IPravik\"><pUsuario>1</pUsuario><pSenha>"
                            "202CB962AC59075B964B07152D234B70</pSenha><pCPFCNPJ>52998224725</pCPFCNPJ><pURL>" +
                                url + "</pURL></ns:ValidarCliente>")];
        ++logins[chamar("/demo/Drapel.dll/soap/IDrapel", "urn:PravikIntf-IDrapel#Login",
                        "<ns:Login xmlns:ns=\"urn:PravikIntf-IDrapel\"><pJSON>" +
                            platform::soap::escapeXml(configArmazem(url)) + "</pJSON></ns:Login>")];
    }
    EXPECT_EQ(validacoes, (std::map<std::string, int>{{R"(200 {"ValidarCliente":[{"ClienteValido":"T"}]})", 40}}));
    EXPECT_EQ(logins, (std::map<std::string, int>{{R"(200 {"cod":"2","msg":"Usuário Autenticado com sucesso"})", 40}}));
    EXPECT_EQ(host.stop(), 0);
    EXPECT_NE(host.output().find("a instalação demo usa um banco de dados embarcado: servida por um só processo de "
                                 "trabalho, sem isolamento de falhas (os outros 3 processos passam a ele as chamadas "
                                 "dela)"),
              std::string::npos)
        << host.output();
}

TEST_F(InstalacaoDemo, DatabaseOfAnEarlierRunGetsTheWarehouseRowsOnce) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    // The warehouse rows, the rows of a case of rice (its own bar code, six units of the product's,
    // whose unit has factor 1 and the product's bar code) and the stored password.
    const auto estado = [&] {
        return primeirasLinhas(
            {"SELECT COUNT(*) AS N FROM USUARIOS WHERE LOGIN = 'CONFERENTE'", "SELECT COUNT(*) AS N FROM MODULOS",
             "SELECT COUNT(*) AS N FROM USUMODULOS", "SELECT COUNT(*) AS N FROM PRODUTOS",
             "SELECT COUNT(*) AS N FROM PRODUTOS_UNCONV",
             "SELECT COUNT(*) AS N FROM PRODUTOS P JOIN PRODUTOS_UNCONV U ON U.CODPRODUTO = P.CODPRODUTO "
             "WHERE U.CODBARRAS = '12000000000012' AND U.FATOR = 6 AND P.CODBARRASFAB = '2000000000015' "
             "AND EXISTS (SELECT 1 FROM PRODUTOS_UNCONV B WHERE B.CODPRODUTO = P.CODPRODUTO AND B.UN = P.UN "
             "AND B.FATOR = 1 AND B.CODBARRAS = P.CODBARRASFAB)",
             "SELECT SENHA AS N FROM USUARIOS WHERE LOGIN = 'CONFERENTE'"});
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

namespace {

// The indented lines of README.md's section "Demo day": calls of scripts/demo.py, each followed by
// the comment lines of its answer.
struct ChamadaReadme {
    std::string linha;
    std::vector<std::string> respostas;  // "…" first: a part of the answer; otherwise the whole of it
};

std::vector<ChamadaReadme> diaDoReadme() {
    const std::string readme = testsupport::lerArquivo(fs::path(ERP_SOURCE_DIR) / "README.md");
    const auto inicio = readme.find("\n## Demo day\n");
    EXPECT_NE(inicio, std::string::npos);
    if (inicio == std::string::npos) return {};
    const std::string secao = readme.substr(inicio + 1, readme.find("\n## ", inicio + 1) - inicio);
    std::vector<ChamadaReadme> r;
    std::istringstream linhas(secao);
    for (std::string l; std::getline(linhas, l);) {
        if (l.rfind("    ", 0) != 0) continue;
        l = l.substr(4);
        if (l.rfind("# ", 0) == 0 && !r.empty()) r.back().respostas.push_back(l.substr(2));
        else r.push_back({l, {}});
    }
    return r;
}

// The code blocks of README.md before its demo day that call the host with curl, as a reader pastes
// them, the host's address left to be replaced.
std::vector<std::string> curlsAntesDoDia() {
    const std::string readme = testsupport::lerArquivo(fs::path(ERP_SOURCE_DIR) / "README.md");
    std::istringstream linhas(readme.substr(0, readme.find("\n## Demo day\n")));
    std::vector<std::string> r;
    bool dentro = false;
    for (std::string l; std::getline(linhas, l);) {
        const bool codigo = l.rfind("    ", 0) == 0;
        if (codigo && !dentro && l.rfind("    curl ", 0) == 0) r.emplace_back();
        dentro = codigo && (dentro || l.rfind("    curl ", 0) == 0);
        if (dentro) r.back() += l.substr(4) + "\n";
    }
    return r;
}

std::string trocar(std::string s, const std::string& de, const std::string& para) {
    for (auto p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
    return s;
}

// The JSON examples of docs/warehouse-json.md: the operation, the parameter, the call's other
// arguments ("NAME=VALUE ...") and the text.
struct ExemploDocs {
    std::string operacao, parametro, outros, json;
};

std::vector<ExemploDocs> exemplosDocs() {
    std::istringstream linhas(testsupport::lerArquivo(fs::path(ERP_SOURCE_DIR) / "docs/warehouse-json.md"));
    std::vector<ExemploDocs> r;
    for (std::string l; std::getline(linhas, l);) {
        if (l.rfind("```json", 0) != 0) continue;
        ExemploDocs e;
        std::istringstream info(l.substr(7));
        info >> e.operacao >> e.parametro;
        std::getline(info, e.outros);
        for (std::string corpo; std::getline(linhas, corpo) && corpo != "```";) e.json += corpo + "\n";
        r.push_back(e);
    }
    return r;
}

std::string aspasShell(const std::string& s) {
    std::string r = "'";
    for (const char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string soDigitos(const std::string& t) {
    std::string d;
    for (const char c : t)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

}  // namespace

// README.md read top to bottom against one fresh demo, its curl calls and then its demo day: the order conferred with
// its volumes, billed, its boletos printed to PDF (pdftotext shows the payer's address) and JPG (zxing reads the bar
// code the digitable line stands for), the inbound note conferred, the inventory counted and finished; and every JSON
// example of docs/ sent.
TEST_F(InstalacaoDemo, TheReadmeDemoDayAnswersAsWritten) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    // the roll layout of the slips, shipped beside the host as in build/bin
    fs::copy(fs::path(ERP_HOST_EXE).parent_path() / "Relatórios", bin / "Relatórios", fs::copy_options::recursive);
    const std::vector<ChamadaReadme> dia = diaDoReadme();
    ASSERT_GE(dia.size(), 20u);
    const std::vector<ExemploDocs> exemplos = exemplosDocs();
    ASSERT_GE(exemplos.size(), 6u);

    // One shell script, as a reader would paste the lines; a mark before each call splits the output.
    const std::string marca = "@@chamada@@";
    std::string roteiro = "cd " + aspasShell(ERP_SOURCE_DIR) + "\n";
    // The README read top to bottom: its curl calls of the sections before, then the day.
    const std::vector<std::string> curls = curlsAntesDoDia();
    ASSERT_GE(curls.size(), 4u);
    for (const auto& c : curls) roteiro += "echo " + marca + "\n" + c;
    for (const auto& c : dia) roteiro += "echo " + marca + "\n" + c.linha + "\n";
    // The docs examples the day does not send.
    std::vector<const ExemploDocs*> avulsos;
    for (const auto& e : exemplos) {
        const auto lido = nlohmann::json::parse(e.json, nullptr, false);
        ASSERT_FALSE(lido.is_discarded()) << e.json;
        bool enviado = false;
        for (const auto& c : dia) {
            const std::string chave = " " + e.parametro + "='";
            const auto p = c.linha.find(chave);
            if (c.linha.find(" " + e.operacao + " ") == std::string::npos || p == std::string::npos) continue;
            const auto q = c.linha.find('\'', p + chave.size());
            enviado = enviado || nlohmann::json::parse(c.linha.substr(p + chave.size(), q - p - chave.size()), nullptr,
                                                       false) == lido;
        }
        if (enviado) continue;
        avulsos.push_back(&e);
        const std::string servico = e.operacao.ends_with("_Entr") ? "entrada" : "drapel";
        roteiro += "echo " + marca + "\nscripts/demo.py " + servico + " " + e.operacao + " " + e.parametro + "=" +
                   aspasShell(e.json) + e.outros + "\n";
    }
    std::vector<std::string> avulsas;
    for (const ExemploDocs* e : avulsos) avulsas.push_back(e->operacao);
    EXPECT_EQ(avulsas, (std::vector<std::string>{"Login", "EfetuarLeituraProdutosInventario"}))
        << "the other docs examples are objects the README's day sends";

    std::vector<std::string> respostas;
    {
        testsupport::HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}};
        testsupport::HostProcess host(bin / "erp-host", options);
        roteiro = trocar(roteiro, "http://127.0.0.1:8080", host.url(""));
        std::ofstream(raiz / "dia.sh") << roteiro;
        const auto r = testsupport::runCommand({"bash", (raiz / "dia.sh").string()}, {"ERP_URL=" + host.url("")});
        std::string resto = r.output;
        for (auto p = resto.find(marca + "\n"); p != std::string::npos; p = resto.find(marca + "\n")) {
            resto = resto.substr(p + marca.size() + 1);
            const auto fim = resto.find(marca + "\n");
            std::string resposta = resto.substr(0, fim);
            while (!resposta.empty() && resposta.back() == '\n') resposta.pop_back();
            respostas.push_back(resposta);
        }
        ASSERT_GE(respostas.size(), curls.size()) << r.output;
        // What the prose of those sections says they answer: the warehouse login, order 1 billed as sale 1.
        const std::vector<std::string> antes(respostas.begin(), respostas.begin() + curls.size());
        respostas.erase(respostas.begin(), respostas.begin() + curls.size());
        const auto algum = [&](const std::string& trecho) {
            return std::any_of(antes.begin(), antes.end(),
                               [&](const std::string& a) { return a.find(trecho) != std::string::npos; });
        };
        EXPECT_TRUE(
            algum("{&quot;cod&quot;:&quot;2&quot;,&quot;msg&quot;:&quot;Usuário Autenticado com sucesso&quot;}"))
            << r.output;
        EXPECT_TRUE(algum("<return xsi:type=\"xsd:int\">1</return>")) << r.output;
        EXPECT_TRUE(algum("IPravik") && algum("IZeltoConfEntrada")) << r.output;
        // Each file the slips' answers name, fetched by a URL built from the name as it stands, is
        // that file of the invoice folder; a path out of the folder is refused.
        std::size_t buscados = 0;
        for (std::size_t i = 0; i < std::min(dia.size(), respostas.size()); ++i) {
            if (dia[i].linha.find(" GerarPDFBoleto ") == std::string::npos &&
                dia[i].linha.find(" GerarJPGBoleto ") == std::string::npos)
                continue;
            const auto lido = nlohmann::json::parse(respostas[i], nullptr, false);
            ASSERT_TRUE(lido.is_object()) << respostas[i];
            for (const auto& b : lido["Boletos"])
                for (const auto& [membro, nome] : b.items()) {
                    const std::string arquivo = nome.get<std::string>();
                    const auto baixado = testsupport::HttpClient().get(host.url("/demo/Boletos/" + arquivo));
                    EXPECT_EQ(baixado.status, 200) << arquivo;
                    EXPECT_EQ(baixado.body, platform::readRegularFile(raiz / "nfes/demo/Boletos" / arquivo).bytes)
                        << arquivo;
                    EXPECT_EQ(baixado.contentType, membro == "ArquivoPDF" ? "application/pdf" : "image/jpeg");
                    ++buscados;
                }
        }
        EXPECT_EQ(buscados, 4u);
        for (const char* fora : {"/demo/Boletos/%2e%2e/%2e%2e/dados/demo.fdb", "/demo/..%2F..%2Fdados%2Fdemo.pdf"})
            EXPECT_EQ(testsupport::HttpClient().get(host.url(fora)).status, 403) << fora;
    }
    ASSERT_EQ(respostas.size(), dia.size() + avulsos.size());
    for (std::size_t i = 0; i < dia.size(); ++i) {
        EXPECT_FALSE(dia[i].respostas.empty()) << "the README gives the answer of " << dia[i].linha;
        for (const std::string& esperada : dia[i].respostas) {
            if (esperada.rfind("…", 0) == 0)
                EXPECT_NE(respostas[i].find(esperada.substr(std::string("…").size())), std::string::npos)
                    << dia[i].linha << "\n"
                    << respostas[i];
            else EXPECT_EQ(respostas[i], esperada) << dia[i].linha;
        }
    }
    // Login answers a successful login; the list of counted rows is checked and nothing is stored.
    for (std::size_t i = 0; i < avulsos.size(); ++i)
        EXPECT_EQ(respostas[dia.size() + i],
                  avulsos[i]->operacao == "Login" ? R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})" : "")
            << avulsos[i]->operacao;

    // What the day left in the database.
    const std::string receber =
        "SELECT CR.BOLETO_LINHADIG, CR.BOLETO_CODBARRAS FROM CONTASRECEBER CR JOIN PEDIDOS P ON P.NROVENDA = "
        "CR.NROVENDA WHERE P.NROPEDIDO = 4 AND CR.NROPARC = ";
    const std::vector<std::string> banco =
        primeirasLinhas({"SELECT P.SITCONFERENCIA, P.QTDE_VOLUMES, V.SITUACAO, V.NROSERIE, V.VOLQUANTIDADE "
                         "FROM PEDIDOS P JOIN VENDAS V ON V.NROVENDA = P.NROVENDA WHERE P.NROPEDIDO = 4",
                         "SELECT SITUACAO FROM CONFERENCIA_ENTRADA WHERE NROCONF = 1",
                         "SELECT SITUACAO FROM INVENTARIO_EST WHERE NROINVENTARIO = 1",
                         "SELECT CAST(QTDE_INV AS INTEGER), CAST(DIFERENCA AS INTEGER) FROM INVENTARIO_EST_PRODS "
                         "WHERE NROINVENTARIO = 1 AND CODPRODUTO = 1",
                         receber + "1", receber + "2"});
    EXPECT_EQ(std::vector<std::string>(banco.begin(), banco.begin() + 4),
              (std::vector<std::string>{"C|2|I|90|2", "C", "F", "12|12"}));
    std::string linhaDigitavel[2], codigoBarras[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& boleto = banco[4 + i];
        linhaDigitavel[i] = soDigitos(boleto.substr(0, boleto.find('|')));
        codigoBarras[i] = boleto.substr(boleto.find('|') + 1);
    }
    ASSERT_EQ(linhaDigitavel[1].size(), 47u);
    ASSERT_EQ(codigoBarras[1].size(), 44u);

    std::vector<fs::path> pdfs, jpgs;
    for (const auto& e : fs::directory_iterator(raiz / "nfes" / "demo" / "Boletos"))
        (e.path().extension() == ".pdf" ? pdfs : jpgs).push_back(e.path());
    std::sort(pdfs.begin(), pdfs.end());
    std::sort(jpgs.begin(), jpgs.end());
    ASSERT_EQ(pdfs.size(), 2u);
    ASSERT_EQ(jpgs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto texto = testsupport::runCommand({"pdftotext", "-layout", pdfs[i].string(), "-"});
        ASSERT_EQ(texto.exitCode, 0) << texto.output;
        // the slip prints the payer's district and city in capitals
        // and the agency and account with their digits, worked out by the bank's rule (the demo's
        // account has none): 1606-3 and 06809350-0
        for (const char* payer : {"MERCADO BOM PREÇO LTDA", "RUA DAS PALMEIRAS, 1200", "VILA MARIANA", "SÃO PAULO SP",
                                  "04012-090", "1606-3 / 06809350-0"})
            EXPECT_NE(texto.output.find(payer), std::string::npos) << payer << "\n" << texto.output;
        for (const char* sobra : {"RUA DAS PALMEIRAS, 1200,", "1606-  ", "- /", "1200 -   - CNPJ", "1200,  "})
            EXPECT_EQ(texto.output.find(sobra), std::string::npos) << sobra << "\n" << texto.output;
        EXPECT_NE(texto.output.find("RUA DAS PALMEIRAS, 1200 - CNPJ: 11.222.333/0001-81"), std::string::npos)
            << "the delivery receipt's line\n"
            << texto.output;
        EXPECT_NE(soDigitos(texto.output).find(linhaDigitavel[i]), std::string::npos) << texto.output;

        // The roll's JFIF header: 200 dots per inch both ways.
        const std::string jpg = platform::readRegularFile(jpgs[i]).bytes;
        ASSERT_GT(jpg.size(), 20u);
        EXPECT_EQ(jpg.substr(6, 5), std::string("JFIF\0", 5));
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(jpg[k]); };
        EXPECT_EQ(byte(13), 1) << "density in dots per inch";
        EXPECT_EQ((byte(14) << 8) | byte(15), 200);
        EXPECT_EQ((byte(16) << 8) | byte(17), 200);
        const testsupport::PaginaCinza imagem = testsupport::ImagemEmCinza(jpg);
        ASSERT_FALSE(imagem.pixels.empty()) << jpgs[i];
        const auto lido = ZXing::ReadBarcode(
            ZXing::ImageView(imagem.pixels.data(), imagem.largura, imagem.altura, ZXing::ImageFormat::Lum),
            ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::ITF).setTryHarder(true));
        ASSERT_TRUE(lido.isValid()) << jpgs[i];
        // The digitable line is the bar code's fields in another order, with a check digit per field.
        const std::string& l = linhaDigitavel[i];
        EXPECT_EQ(lido.text(), l.substr(0, 4) + l.substr(32, 15) + l.substr(4, 5) + l.substr(10, 10) + l.substr(21, 10))
            << l;
        EXPECT_EQ(lido.text(), codigoBarras[i]);
    }
}

// A demo of an earlier version, without the rows of the demo day, gets them on the next run, once;
// rows already there (a billed order, an address of its own) are left as they are.
TEST_F(InstalacaoDemo, AnEarlierDemoGetsTheDayOnceAndKeepsWhatItHas) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    const auto estado = [&] {
        return primeirasLinhas(
            {"SELECT COUNT(*) FROM PEDIDOS", "SELECT COUNT(*) FROM PED_PRODS WHERE DESCRICAO IS NOT NULL",
             "SELECT COUNT(*) FROM BANCOS WHERE MODELO_COMUNICACAO = 0", "SELECT COUNT(*) FROM PORTADORES",
             "SELECT COUNT(*) FROM CONFERENCIA_ENTRADA_PRODS", "SELECT COUNT(*) FROM INVENTARIO_EST_PRODS",
             "SELECT CIDADE FROM CIDADES WHERE CODCIDADE = 3550308",
             "SELECT ENDERECO || ' ' || NUMERO || ' ' || CEP FROM CLIENTES WHERE CODCLIENTE = 1",
             "SELECT ENDERECO || ' ' || NUMERO || ' ' || CEP FROM CLIENTES WHERE CODCLIENTE = 2",
             "SELECT INVENTARIO_FINALIZAR FROM CONFIG"});
    };
    const std::vector<std::string> feito = estado();
    EXPECT_EQ(feito,
              (std::vector<std::string>{"5", "10", "1", "1", "2", "6", "São Paulo", "RUA DAS PALMEIRAS 1200 04012-090",
                                        "AVENIDA DOS ANDRADAS 45 20051-002", "T"}));
    {
        // What the version before the demo day left: orders 1 to 3 only, cities without their names,
        // clients without addresses; and a client who got an address of its own since.
        auto db = abrirBanco();
        platform::db::executeScript(
            *db,
            "DELETE FROM PED_PRODS WHERE NROPEDIDO > 3; DELETE FROM PEDIDOS WHERE NROPEDIDO > 3;"
            "UPDATE PED_PRODS SET DESCRICAO = NULL; DELETE FROM BANCOS; DELETE FROM PORTADORES;"
            "DELETE FROM PERFIS_INSTALACAO; DELETE FROM CONFERENCIA_ENTRADA_PRODS; DELETE FROM CONFERENCIA_ENTRADA;"
            "DELETE FROM FORNECEDORES; DELETE FROM INVENTARIO_EST_PRODS; DELETE FROM INVENTARIO_EST;"
            "DELETE FROM BAIRROS; UPDATE CIDADES SET CIDADE = NULL; UPDATE CONFIG SET INVENTARIO_FINALIZAR = NULL;"
            "UPDATE CLIENTES SET ENDERECO = NULL, NUMERO = NULL, CEP = NULL, CODBAIRRO = NULL;"
            "UPDATE CLIENTES SET ENDERECO = 'RUA NOVA', NUMERO = '7', CEP = '20000-000' WHERE CODCLIENTE = 2;");
    }
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_NE(saida.find("linhas do dia de demonstração"), std::string::npos) << saida;
    std::vector<std::string> esperado = feito;
    esperado[8] = "RUA NOVA 7 20000-000";
    EXPECT_EQ(estado(), esperado);
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_EQ(saida, "") << "nothing added twice";
    EXPECT_EQ(estado(), esperado);
}

// A demo folder deleted in part: what can be made again is made; what was made with the secrets of
// a deleted service.ini is named for deletion, and nothing is touched until it is gone.
TEST_F(InstalacaoDemo, ADemoDeletedInPartIsCompletedOrNamesTheFileToDelete) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    const std::string config = testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini");
    fs::remove_all(raiz / "nfes");
    fs::remove(raiz / "htdocs/demo/Config.ini");
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_TRUE(fs::is_directory(raiz / "nfes" / "demo"));
    EXPECT_NE(testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini")
                  .find("local banco dados=" + (raiz / "dados/demo.fdb").string()),
              std::string::npos);

    // service.ini replaced by one of another key: the demo made with the first is named, untouched.
    const std::string segredos = testsupport::lerArquivo(bin / "service.ini");
    const std::string configDaChave = testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini");
    std::string outra = segredos;
    const std::size_t chave = outra.find("ScramblerKey=") + 13;
    outra[chave] = outra[chave] == 'x' ? 'y' : 'x';
    outra[chave + 1] = outra[chave + 1] == 'x' ? 'y' : 'x';
    std::ofstream(bin / "service.ini", std::ios::trunc) << outra;
    EXPECT_NE(rodarDemo(), 0);
    EXPECT_NE(saida.find("feita com outr"), std::string::npos) << saida;
    EXPECT_NE(saida.find((raiz / "htdocs/demo/Config.ini").string()), std::string::npos) << saida;
    EXPECT_EQ(saida.find("transliterate"), std::string::npos) << saida;
    EXPECT_EQ(testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini"), configDaChave) << "nothing touched";
    std::ofstream(bin / "service.ini", std::ios::trunc) << segredos;

    // service.ini deleted: both files made with its secrets are named in one run.
    fs::remove(bin / "service.ini");
    EXPECT_NE(rodarDemo(), 0);
    EXPECT_NE(saida.find((raiz / "dados/demo.fdb").string() + " e " + (raiz / "htdocs/demo/Config.ini").string() +
                         " foram feitos com os segredos de"),
              std::string::npos)
        << saida;
    EXPECT_NE(saida.find("apague-os"), std::string::npos) << saida;
    EXPECT_FALSE(fs::exists(bin / "service.ini")) << "nothing made before the old files are gone";
    fs::remove(raiz / "dados/demo.fdb");
    fs::remove(raiz / "htdocs/demo/Config.ini");
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_TRUE(fs::exists(raiz / "dados/demo.fdb"));
    EXPECT_NE(testsupport::lerArquivo(raiz / "htdocs/demo/Config.ini"), config)
        << "the password scrambled with the new key";

    // A database that cannot be opened (here cut short) is named, not changed.
    std::filesystem::resize_file(raiz / "dados/demo.fdb", 1000);
    EXPECT_NE(rodarDemo(), 0);
    EXPECT_NE(saida.find("não foi possível abrir " + (raiz / "dados/demo.fdb").string()), std::string::npos) << saida;
    EXPECT_NE(saida.find("apague-o para criá-lo de novo"), std::string::npos) << saida;
    EXPECT_EQ(fs::file_size(raiz / "dados/demo.fdb"), 1000u);
}

// Cancelling a billed order takes its open receivables out of collection: no slip of them any more.
// Order 5 without the history profile; order 4 with it and with an installation's own trigger that
// deletes a cancelled sale's open receivables itself; a settled receivable stays with both.
TEST_F(InstalacaoDemo, ACancelledSaleTakesItsOpenReceivablesOutOfCollection) {
    ASSERT_EQ(rodarDemo(), 0) << saida;
    std::string venda4, venda5;
    {
        testsupport::HostProcess host(bin / "erp-host", opcoesHost());
        venda4 = chamar(host, "ProcessarNotaV2", {{"pNroPedido", "4"}});
        venda5 = chamar(host, "ProcessarNotaV2", {{"pNroPedido", "5"}});
    }
    // "NROLANCTO SITUACAO" of the sale's receivables, and the receivables its history keeps.
    const auto receber = [&](const std::string& venda) {
        return primeirasLinhas(
            {"SELECT LIST(NROLANCTO || ' ' || SITUACAO, ', ') FROM (SELECT NROLANCTO, SITUACAO "
             "FROM CONTASRECEBER WHERE NROVENDA = " +
                 venda + " ORDER BY NROLANCTO)",
             "SELECT LIST(NROLANCTO, ', ') FROM (SELECT NROLANCTO FROM CONTASRECEBER_CANCEL "
             "WHERE NROVENDA = " +
                 venda + " ORDER BY NROLANCTO)",
             "SELECT SITUACAO FROM VENDAS WHERE NROVENDA = " + venda});
    };
    const auto numeros = [](const std::string& lista) {
        std::vector<std::string> r;
        std::istringstream in(lista);
        for (std::string l; std::getline(in, l, ',');) r.push_back(soDigitos(l.substr(0, l.find(' ', 1))));
        return r;
    };
    const std::vector<std::string> antes5 = receber(venda5), antes4 = receber(venda4);
    const std::vector<std::string> lanctos5 = numeros(antes5[0]), lanctos4 = numeros(antes4[0]);
    ASSERT_EQ(lanctos5.size(), 2u) << antes5[0];
    ASSERT_EQ(lanctos4.size(), 2u) << antes4[0];
    EXPECT_EQ(antes5[0], lanctos5[0] + " A, " + lanctos5[1] + " A");
    {
        testsupport::HostProcess host(bin / "erp-host", opcoesHost());
        for (const std::string& l : lanctos5)
            EXPECT_EQ(chamar(host, "ProcessaBoletoConta", {{"pNrolancto", l}}).rfind("{\"Boletos\":[{", 0), 0u) << l;
        EXPECT_EQ(chamar(host, "CancelarNFE", {{"pNroPedido", "5"}}), "1");
        for (const std::string& l : lanctos5)
            EXPECT_EQ(chamar(host, "ProcessaBoletoConta", {{"pNrolancto", l}}), "FAULT Boletos não localizados") << l;
    }
    EXPECT_EQ(receber(venda5), (std::vector<std::string>{"", "", "C"})) << "gone, and no history without the profile";

    {
        auto db = abrirBanco();
        platform::db::executeScript(
            *db,
            "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilHistoricoCancelamentoReceber', 1);"
            "UPDATE CONTASRECEBER SET SITUACAO = 'P', VALORPAGO = VALOR WHERE NROLANCTO = " +
                lanctos4[0] +
                ";"
                "SET TERM ^ ;"
                "CREATE TRIGGER VENDAS_CANCELADA_RECEBER FOR VENDAS AFTER UPDATE AS BEGIN"
                "  IF (NEW.SITUACAO = 'C' AND OLD.SITUACAO IS DISTINCT FROM 'C') THEN"
                "    DELETE FROM CONTASRECEBER WHERE NROVENDA = NEW.NROVENDA AND SITUACAO = 'A';"
                "END^"
                "SET TERM ; ^");
    }
    {
        testsupport::HostProcess host(bin / "erp-host", opcoesHost());
        EXPECT_EQ(chamar(host, "CancelarNFE", {{"pNroPedido", "4"}}), "1");
        for (const std::string& l : lanctos4)
            EXPECT_EQ(chamar(host, "ProcessaBoletoConta", {{"pNrolancto", l}}), "FAULT Boletos não localizados") << l;
    }
    EXPECT_EQ(receber(venda4), (std::vector<std::string>{lanctos4[0] + " P", lanctos4[0] + ", " + lanctos4[1], "C"}))
        << "the settled one stays; the history holds both as they stood";
}

// A lock of the engine's lock folder left held by a process killed while it held it, and kept so
// by a living process of the folder: the run needing it ends at once, naming the lock, the folder
// and that process, instead of waiting for ever; with that process ended, the next run makes the
// demonstration. The lock is the one a database's creation takes (seen held so in the suite).
TEST_F(InstalacaoDemo, ALockLeftHeldInTheEngineFolderIsNamedAndTheNextRunAfterItsHoldersEndsGoesOn) {
    const fs::path pasta = raiz / "firebird-lock-presa";
    fs::create_directories(pasta);
    const std::string travas = "FIREBIRD_LOCK=" + pasta.string();
    // The living process: a session that made a database of the folder and stays.
    int entrada[2];
    ASSERT_EQ(pipe2(entrada, O_CLOEXEC), 0);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> ambiente = testsupport::environmentWith({travas});
    std::vector<char*> env;
    for (auto& v : ambiente) env.push_back(v.data());
    env.push_back(nullptr);
    std::string programa = "isql-fb", opcao = "-q";
    char* argv[] = {programa.data(), opcao.data(), nullptr};
    pid_t sessao = -1;
    ASSERT_EQ(posix_spawnp(&sessao, "isql-fb", &acoes, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&acoes);
    close(entrada[0]);
    const auto criar = [&](const std::string& nome) {
        return "CREATE DATABASE '" + (raiz / nome).string() + "' USER 'SYSDBA' PASSWORD 'masterkey';\n";
    };
    const std::string sql = criar("sessao.fdb");
    ASSERT_EQ(write(entrada[1], sql.data(), sql.size()), static_cast<ssize_t>(sql.size()));
    for (int i = 0; i < 600 && !fs::exists(pasta / "fb_user_mapping"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(pasta / "fb_user_mapping"));

    // Another creation ends, killed, holding the lock.
    std::ofstream(raiz / "outra.sql") << criar("outra.fdb");
    const auto morta = testsupport::runCommand(
        {"isql-fb", "-q", "-i", (raiz / "outra.sql").string()},
        {travas, "LD_PRELOAD=" ERP_TRAVA_PRESA_LIB, "TRAVA_PRESA_EM=fb_user_mapping"}, std::chrono::seconds(60));
    ASSERT_EQ(morta.exitCode, 128 + SIGKILL) << morta.output;

    const auto presa = testsupport::runCommand({(bin / "erp-demo").string()}, {travas}, std::chrono::seconds(60));
    EXPECT_FALSE(presa.overran) << presa.output;
    EXPECT_EQ(presa.exitCode, 1) << presa.output;
    for (const std::string& parte : std::vector<std::string>{
             "erp-demo: O Firebird embutido não abre " + (raiz / "dados/demo.fdb").string(),
             "espera uma trava de " + (pasta / "fb_user_mapping").string() + " que um processo já terminado (thread ",
             "da pasta de travas " + pasta.string() + " (processos: " + std::to_string(sessao) + " (isql-fb))",
             "pare esses processos (o erp-host: systemctl stop erp-host) e repita"})
        EXPECT_NE(presa.output.find(parte), std::string::npos) << parte << "\n" << presa.output;

    // Ended: its own end would wait on the lock too. Nothing of the folder was removed for it.
    close(entrada[1]);
    kill(sessao, SIGKILL);
    waitpid(sessao, nullptr, 0);
    EXPECT_TRUE(fs::exists(pasta / "fb_user_mapping"));
    const auto seguinte = testsupport::runCommand({(bin / "erp-demo").string()}, {travas}, std::chrono::seconds(60));
    EXPECT_EQ(seguinte.exitCode, 0) << seguinte.output;
    EXPECT_NE(seguinte.output.find("criado " + (raiz / "dados/demo.fdb").string()), std::string::npos)
        << seguinte.output;
}

// SIGTERM or SIGINT at any moment of a run (making the secrets, the database, its rows, Config.ini):
// every run ends within 10 s by its own hand, none by a fault, none holding the embedded engine's
// lock, and the next run completes the demonstration.
TEST_F(InstalacaoDemo, StoppedAtAnyMomentTheNextRunCompletesTheDemo) {
    // A run stopped while it holds the engine's shared lock must not leave it held for the suite.
    testsupport::ownEngineLockFolder(raiz / "firebird-lock");
    using Clock = std::chrono::steady_clock;
    const auto inicio = Clock::now();
    ASSERT_EQ(rodarDemo(), 0) << saida;
    const auto inteira = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inicio);
    const unsigned semente = std::random_device{}();
    std::mt19937 aleatorio(semente);
    SCOPED_TRACE("semente " + std::to_string(semente) + ", execução inteira " + std::to_string(inteira.count()) +
                 " ms");
    // At least 40 runs, and more until more than 10 were stopped while working: how many a random
    // moment catches working depends on how the machine's load has changed since the measured run.
    int interrompidas = 0, execucoes = 0, interrompidasNas40 = 0, terminadas = 0, antesDoMain = 0;
    const std::string exe = (bin / "erp-demo").string();
    for (int i = 0; i < 400 && (i < 40 || interrompidas <= 10); ++i) {
        if (i == 40) interrompidasNas40 = interrompidas;
        ++execucoes;
        // Most runs make the database again, some the secrets too.
        if (i % 4 != 3) fs::remove(raiz / "dados/demo.fdb");
        if (i % 8 == 0) {
            fs::remove_all(raiz / "dados");
            fs::remove(raiz / "htdocs/demo/Config.ini");
            fs::remove(bin / "service.ini");
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int nulo = ::open("/dev/null", O_WRONLY);
            dup2(nulo, STDOUT_FILENO);
            dup2(nulo, STDERR_FILENO);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto momento = std::uniform_int_distribution<long>(0, inteira.count())(aleatorio);
        std::this_thread::sleep_for(std::chrono::milliseconds(momento));
        const int sinal = i % 2 ? SIGINT : SIGTERM;
        kill(pid, sinal);
        int estado = 0;
        const auto prazo = Clock::now() + std::chrono::seconds(10);
        pid_t fim = 0;
        while ((fim = waitpid(pid, &estado, WNOHANG)) == 0 && Clock::now() < prazo)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (fim == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &estado, 0);
            ADD_FAILURE() << "run " << i << " still running 10 s after signal " << sinal << " at " << momento << " ms";
            continue;
        }
        // Done before the signal, ended by its own hand, or by the signal itself before it was taken.
        const bool proprio = WIFEXITED(estado) && (WEXITSTATUS(estado) == 0 || WEXITSTATUS(estado) == 128 + sinal);
        const bool peloSinal = WIFSIGNALED(estado) && WTERMSIG(estado) == sinal;
        EXPECT_TRUE(proprio || peloSinal) << "run " << i << " at " << momento << " ms: status " << estado;
        if (WIFEXITED(estado) && WEXITSTATUS(estado) == 128 + sinal) ++interrompidas;
        else if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0) ++terminadas;
        else if (peloSinal) ++antesDoMain;
    }
    const std::string contagem = std::to_string(interrompidas) + " of " + std::to_string(execucoes) +
                                 " runs stopped while working (" +
                                 std::to_string(execucoes > 40 ? interrompidasNas40 : interrompidas) +
                                 " of the first 40), " + std::to_string(terminadas) + " done before the signal, " +
                                 std::to_string(antesDoMain) + " ended by it before their handler";
    EXPECT_GT(interrompidas, 10) << "the signals came while the runs were working: " << contagem;
    std::cout << contagem << "\n";
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_EQ(primeirasLinhas({"SELECT COUNT(*) FROM PEDIDOS", "SELECT COUNT(*) FROM INVENTARIO_EST_PRODS",
                               "SELECT MON$FORCED_WRITES FROM MON$DATABASE"}),
              (std::vector<std::string>{"5", "6", "1"}));
    ASSERT_EQ(rodarDemo(), 0) << saida;
    EXPECT_EQ(saida, "") << "complete already";
}
