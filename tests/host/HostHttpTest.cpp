#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/soap/Envelope.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/HostProcess.h"
#include "tests/support/HttpClient.h"

using testsupport::HostProcess;
using testsupport::HttpClient;
using testsupport::HttpResult;

namespace {

constexpr std::size_t kMaxBody = 64 * 1024;

class HostHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        HostProcess::Options options;
        options.libraries = {{"quenzo", ERP_QUENZO_LIB}, {"drapel", ERP_DRAPEL_LIB}, {"probe", ERP_PROBE_LIB}};
        options.maxBodyBytes = kMaxBody;
        host_ = new HostProcess(ERP_HOST_EXE, options);
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }
    void TearDown() override {
        // Whatever the test sent, the host is still there and serving.
        ASSERT_TRUE(host_->running());
        EXPECT_EQ(client.get(host_->url("/quenzo/")).status, 200);
    }

    static std::string url(const std::string& path) { return host_->url(path); }

    HttpResult soap(const std::string& path, const std::string& body, const std::string& action = "") {
        return client.post(url(path), body, {"Content-Type: text/xml; charset=utf-8", "SOAPAction: " + action});
    }

    // faultstring of a fault answer, or "" when the answer is not a fault.
    static std::string faultOf(const HttpResult& r) {
        try {
            const auto call = platform::soap::decodeEnvelope(r.body);
            if (call.operation != "Fault") return "";
            return call.element("faultstring")->second.value_or("");
        } catch (...) { return ""; }
    }
    static std::string returnOf(const HttpResult& r) {
        const auto call = platform::soap::decodeEnvelope(r.body);
        return call.element("return") ? call.element("return")->second.value_or("") : "<no return>";
    }

    static HostProcess* host_;
    HttpClient client;
};

HostProcess* HostHttpTest::host_ = nullptr;

using soaptest::envelope;
using soaptest::envelopeElement;

}  // namespace

TEST_F(HostHttpTest, ServicePageListsTheInterfacesWithLinksToTheirWsdl) {
    const auto quenzo = client.get(url("/loja1/Quenzo.dll/"));
    EXPECT_EQ(quenzo.status, 200);
    EXPECT_EQ(quenzo.contentType, "text/html; charset=utf-8");
    EXPECT_NE(quenzo.body.find("<a href=\"/loja1/Quenzo.dll/wsdl/IPravik\">"), std::string::npos) << quenzo.body;
    EXPECT_NE(quenzo.body.find("AtualizaLimiteCreditoCli"), std::string::npos);
    const auto drapel = client.get(url("/DRAPEL.dll"));
    EXPECT_EQ(drapel.status, 200);
    EXPECT_NE(drapel.body.find("href=\"/DRAPEL.dll/wsdl/IDrapel\""), std::string::npos) << drapel.body;
    EXPECT_NE(drapel.body.find("href=\"/DRAPEL.dll/wsdl/IZeltoConfEntrada\""), std::string::npos);
}

TEST_F(HostHttpTest, WsdlCarriesTheAddressTheRequestCameIn) {
    const auto wsdl = client.get(url("/loja1/QUENZO.DLL/wsdl/IPravik"));
    EXPECT_EQ(wsdl.status, 200);
    EXPECT_EQ(wsdl.contentType, "text/xml; charset=utf-8");
    EXPECT_NE(wsdl.body.find("<soap:address location=\"" + url("/loja1/QUENZO.DLL/soap/IPravik") + "\"/>"),
              std::string::npos);
    const auto list = client.get(url("/drapel/wsdl"));
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("href=\"/drapel/wsdl/IZeltoConfEntrada\""), std::string::npos);
    EXPECT_EQ(client.get(url("/drapel/WSDL/izeltoconfentrada")).status, 200);
    EXPECT_EQ(client.get(url("/drapel/wsdl/IPravik")).status, 404);
}

// The shapes real devices and toolkits send all reach the operation.
TEST_F(HostHttpTest, AcceptsTheEnvelopeShapesClientsSend) {
    const std::string typed =
        "<pUsuario xsi:type=\"xsd:string\">u</pUsuario><pSenha xsi:type=\"xsd:string\">s</pSenha>"
        "<pNroPedido xsi:type=\"xsd:int\">10</pNroPedido><pURL xsi:type=\"xsd:string\">loja1</pURL>";
    const std::string bare = "<pUsuario>u</pUsuario><pSenha>s</pSenha><pNroPedido>10</pNroPedido><pURL>x</pURL>";
    const std::string reordered = "<pURL>x</pURL><pNroPedido>10</pNroPedido><pSenha>s</pSenha><pUsuario>u</pUsuario>";
    struct Case {
        std::string name, path, body, action;
    };
    const Case cases[] = {
        {"typed, quoted action", "/quenzo/soap/IPravik",
         envelope("<NS1:ProcessarNota xmlns:NS1=\"urn:PravikIntf-IPravik\">" + typed + "</NS1:ProcessarNota>"),
         "\"urn:PravikIntf-IPravik#ProcessarNota\""},
        {"untyped, unquoted action", "/quenzo/soap/IPravik",
         envelope("<n:ProcessarNota xmlns:n=\"urn:PravikIntf-IPravik\">" + bare + "</n:ProcessarNota>"),
         "urn:PravikIntf-IPravik#ProcessarNota"},
        {"other namespace, empty action", "/quenzo/soap/IPravik",
         envelope("<t:ProcessarNota xmlns:t=\"http://tempuri.org/\">" + typed + "</t:ProcessarNota>"), ""},
        {"no namespace, quoted empty action", "/loja1/Quenzo.dll/soap/IPravik",
         envelope("<ProcessarNota>" + bare + "</ProcessarNota>"), "\"\""},
        {"parameters in another order", "/quenzo/soap/IPravik",
         envelope("<ProcessarNota>" + reordered + "</ProcessarNota>"), "\"urn:PravikIntf-IPravik#ProcessarNota\""},
        {"no interface in the path", "/quenzo/soap", envelope("<ProcessarNota>" + bare + "</ProcessarNota>", ""), ""},
        {"SOAP encoding references", "/quenzo/soap/IPravik",
         envelope("<ProcessarNota><pUsuario href=\"#id0\"/></ProcessarNota><multiRef id=\"id0\">u</multiRef>"), ""},
    };
    for (const auto& c : cases) {
        const auto r = soap(c.path, c.body, c.action);
        EXPECT_EQ(r.status, 500) << c.name;
        EXPECT_EQ(r.contentType, "text/xml; charset=utf-8") << c.name;
        EXPECT_EQ(faultOf(r), "Método ProcessarNota descontinuado") << c.name << "\n" << r.body;
        EXPECT_NE(r.body.find("<faultcode>SOAP-ENV:Server</faultcode>"), std::string::npos) << c.name;
    }
}

TEST_F(HostHttpTest, ArgumentsArriveWithTheirDeclaredTypes) {
    const auto r = soap("/probe/soap/IEcho",
                        envelope("<x:Echo xmlns:x=\"urn:qualquer\"><pLogico>1</pLogico><pReal> 1234.5 </pReal>"
                                 "<pCurto>-2</pCurto><pTexto>São Paulo &amp; Cia\r\n</pTexto>"
                                 "<pInteiro>2147483647</pInteiro></x:Echo>"),
                        "\"urn:EchoIntf-IEcho#Echo\"");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(returnOf(r), "São Paulo & Cia\n|2147483647|-2|1234.5|true");
    EXPECT_NE(r.body.find("<NS1:EchoResponse xmlns:NS1=\"urn:EchoIntf-IEcho\"><return xsi:type=\"xsd:string\">"),
              std::string::npos)
        << r.body;
}

TEST_F(HostHttpTest, BadRequestsGetAFaultOrA4xxAndSayWhy) {
    testsupport::TempDir dir("secret");
    std::ofstream(dir / "segredo.txt") << "CONTEUDO-SECRETO-DO-HOST";
    const std::string secret = "file://" + (dir / "segredo.txt").string();
    std::string oversize = envelope("<ProcessarNota><pURL>" + std::string(kMaxBody, 'x') + "</pURL></ProcessarNota>");
    const std::string good = envelope("<ProcessarNota><pNroPedido>1</pNroPedido></ProcessarNota>");

    struct Case {
        std::string name, method, path, body, action;
        long status;
        std::string says;  // in the faultstring (SOAP) or the body (other answers)
    };
    const Case cases[] = {
        {"unknown operation", "POST", "/quenzo/soap/IPravik", envelope("<Inexistente/>"), "", 500,
         "Operação Inexistente não encontrada na interface IPravik"},
        {"unknown operation by action", "POST", "/quenzo/soap/IPravik", good, "urn:PravikIntf-IPravik#Nada", 500,
         "Operação Nada não encontrada"},
        {"unknown interface", "POST", "/quenzo/soap/IDrapel", good, "", 500, "Interface IDrapel não publicada"},
        {"GET on the soap path", "GET", "/quenzo/soap/IPravik", "", "", 405, "POST"},
        {"not XML", "POST", "/quenzo/soap/IPravik", "pUsuario=u&pSenha=s", "", 500, "XML malformado"},
        {"truncated", "POST", "/quenzo/soap/IPravik", good.substr(0, good.size() / 2), "", 500, "XML malformado"},
        {"empty body", "POST", "/quenzo/soap/IPravik", "", "", 500, "corpo vazio"},
        {"SOAP 1.2", "POST", "/quenzo/soap/IPravik",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><ProcessarNota/></e:Body>"
         "</e:Envelope>",
         "", 500, "SOAP 1.1"},
        {"over the size limit", "POST", "/quenzo/soap/IPravik", oversize, "", 413, "excede o limite"},
        {"external entity", "POST", "/quenzo/soap/IPravik",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY s SYSTEM \"" + secret + "\">]>" +
             envelopeElement("<ProcessarNota><pUsuario>&s;</pUsuario></ProcessarNota>"),
         "", 500, "DTD não é permitido"},
        {"external DTD", "POST", "/quenzo/soap/IPravik",
         "<!DOCTYPE d SYSTEM \"" + secret + "\">" + envelopeElement("<ProcessarNota/>"), "", 500,
         "DTD não é permitido"},
        {"wrong-typed parameter", "POST", "/quenzo/soap/IPravik",
         envelope("<ProcessarNota><pNroPedido>dez</pNroPedido></ProcessarNota>"), "", 500,
         "Valor inválido para o parâmetro pNroPedido (xs:int): \"dez\""},
        {"unknown path in a library", "GET", "/quenzo/outra/coisa", "", "", 404, "Caminho não encontrado"},
        {"path naming no library", "GET", "/loja1/servico.exe/soap", "", "", 404, "Nenhum serviço"},
        {"exception escaping a library", "GET", "/probe/throw", "", "", 500, "não respondeu"},
        {"library answering nothing", "GET", "/probe/silent", "", "", 500, "não respondeu"},
    };
    for (const auto& c : cases) {
        const auto r =
            client.request(c.method, url(c.path), c.body, {"Content-Type: text/xml", "SOAPAction: " + c.action});
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.body;
        const std::string said = r.contentType.rfind("text/xml", 0) == 0 ? faultOf(r) : r.body;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << "\n" << r.body;
        EXPECT_EQ(r.body.find("CONTEUDO-SECRETO"), std::string::npos) << c.name;
        ASSERT_TRUE(host_->running()) << "the host died on: " << c.name;
    }
}

// A body sent in chunks, without a declared length, gets the same 413 as a declared one once it
// passes the limit; the connection is closed after it, and a small chunked body is served.
TEST_F(HostHttpTest, ChunkedBodyOverTheLimitIsRefused) {
    const std::string big =
        envelope("<ProcessarNota><pURL>" + std::string(4 * kMaxBody, 'x') + "</pURL></ProcessarNota>");
    const auto refused = client.post(url("/quenzo/soap/IPravik"), big, {"Transfer-Encoding: chunked"});
    EXPECT_EQ(refused.status, 413);
    EXPECT_NE(refused.body.find("excede o limite"), std::string::npos) << refused.body;
    const std::string small = envelope("<ProcessarNota/>");
    const auto r = client.post(url("/quenzo/soap/IPravik"), small, {"Transfer-Encoding: chunked"});
    EXPECT_EQ(faultOf(r), "Método ProcessarNota descontinuado");
}

TEST_F(HostHttpTest, TheControlBlockCarriesTheRequest) {
    const auto r = client.request("PUT", url("/loja/Probe.DLL/request?a=1&b=%C3%A7"), "12345", {"X-Probe: valor"});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "PUT\n/loja/Probe.DLL\n/request\na=1&b=%C3%A7\n127.0.0.1\nvalor\n5");
    EXPECT_NE(r.headers.find("X-Probe: sim"), std::string::npos);
    // A header with a line break in it is not passed on, so no header can be smuggled in.
    EXPECT_EQ(r.headers.find("Set-Cookie"), std::string::npos) << r.headers;
}

TEST_F(HostHttpTest, ServesManyClientsAtOnce) {
    std::atomic<int> right{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 25; ++t) {
        clients.emplace_back([&, t] {
            HttpClient own;
            for (int i = 0; i < 20; ++i) {
                const auto r = own.post(url("/probe/soap/IEcho"),
                                        envelope("<Echo><pTexto>c" + std::to_string(t) + "</pTexto><pInteiro>" +
                                                 std::to_string(i) + "</pInteiro></Echo>"));
                if (r.status == 200 && returnOf(r) == "c" + std::to_string(t) + "|" + std::to_string(i) + "|0|0|false")
                    ++right;
            }
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(right.load(), 25 * 20);
}
