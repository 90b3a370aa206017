/*
 * Generates the WSDL of the IEcho interface, parses it with libxml2 and checks its parts through
 * XPath. WsdlDocument owns the parsed document and the query context; values() returns the text of
 * all matching nodes and value() expects exactly one. Comparing nodes instead of raw text keeps
 * the checks independent of layout and prefixes of the WSDL's elements.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/soap/Wsdl.h"
#include "tests/soap/EchoService.h"

using namespace platform::soap;

namespace {

const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// XPath over a WSDL text, with the prefixes w (wsdl), s (wsdl soap binding).
class WsdlDocument {
public:
    // Text that is not well formed leaves both pointers null, so a test must assert valid() before
    // it queries.
    explicit WsdlDocument(const std::string& text)
        : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET),
               &xmlFreeDoc),
          ctx_(nullptr, &xmlXPathFreeContext) {
        if (!doc_) return;
        ctx_.reset(xmlXPathNewContext(doc_.get()));
        // XPath 1.0 ignores a document's default namespace, so elements are found only through
        // prefixes registered here.
        xmlXPathRegisterNs(ctx_.get(), x("w"), x("http://schemas.xmlsoap.org/wsdl/"));
        xmlXPathRegisterNs(ctx_.get(), x("s"), x("http://schemas.xmlsoap.org/wsdl/soap/"));
    }
    bool valid() const { return doc_ != nullptr; }

    std::vector<std::string> values(const std::string& xpath) const {
        std::vector<std::string> out;
        std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> result(
            xmlXPathEvalExpression(x(xpath.c_str()), ctx_.get()), &xmlXPathFreeObject);
        // An expression that gives a number or a string has no node set and yields an empty list.
        if (!result || !result->nodesetval) return out;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // libxml2 returns an allocated copy, which must be released with xmlFree after it is
            // copied into the list.
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            out.emplace_back(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        return out;
    }
    std::string value(const std::string& xpath) const {
        const auto all = values(xpath);
        // Any count but one becomes text such as "<0 nodes>", so a failed comparison shows how
        // many nodes matched.
        return all.size() == 1 ? all.front() : "<" + std::to_string(all.size()) + " nodes>";
    }

private:
    // The context points into the document. Members are destroyed in reverse order, so declaring
    // doc_ first frees the context before it.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc_;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> ctx_;
};

}  // namespace

TEST(Wsdl, DescribesEveryOperationInOrderAsRpcEncoded) {
    Registry registry;
    echo::RegistrarIEcho(registry);
    const Interface& iface = *registry.find("IEcho");
    // The address holds an ampersand on purpose: unescaped it would break the XML, and the
    // location check at the end expects it back unchanged.
    const WsdlDocument wsdl(generateWsdl(iface, "http://h:1/loja/Quenzo.dll/soap/IEcho?a=1&b=2"));
    ASSERT_TRUE(wsdl.valid());

    EXPECT_EQ(wsdl.value("/w:definitions/@targetNamespace"), "http://tempuri.org/");
    // Nodes come in document order, so this also fixes the order of the operations.
    EXPECT_EQ(wsdl.values("//w:portType[@name='IEcho']/w:operation/@name"),
              (std::vector<std::string>{"Echo", "Dobro", "Negar", "Curto", "Falhar", "Vazio"}));
    EXPECT_EQ(wsdl.values("//w:message[@name='EchoRequest']/w:part/@name"),
              (std::vector<std::string>{"pTexto", "pInteiro", "pCurto", "pReal", "pLogico"}));
    EXPECT_EQ(wsdl.values("//w:message[@name='EchoRequest']/w:part/@type"),
              (std::vector<std::string>{"xs:string", "xs:int", "xs:short", "xs:double", "xs:boolean"}));
    EXPECT_EQ(wsdl.value("//w:message[@name='NegarResponse']/w:part[@name='return']/@type"), "xs:boolean");
    EXPECT_EQ(wsdl.values("//w:message[@name='VazioRequest']/w:part").size(), 0u);
    EXPECT_EQ(wsdl.value("//w:portType/w:operation[@name='Curto']/w:input/@message"), "tns:CurtoRequest");

    EXPECT_EQ(wsdl.value("//w:binding/s:binding/@style"), "rpc");
    EXPECT_EQ(wsdl.value("//w:binding/s:binding/@transport"), "http://schemas.xmlsoap.org/soap/http");
    EXPECT_EQ(wsdl.value("//w:binding/w:operation[@name='Dobro']/s:operation/@soapAction"), "urn:EchoIntf-IEcho#Dobro");
    // Six operations with an input and an output each make 12 bodies; the star matches both.
    const auto uses = wsdl.values("//w:binding/w:operation/*/s:body/@use");
    EXPECT_EQ(uses, std::vector<std::string>(12, "encoded"));
    EXPECT_EQ(wsdl.values("//w:binding/w:operation/*/s:body/@namespace"),
              std::vector<std::string>(12, "urn:EchoIntf-IEcho"));
    EXPECT_EQ(wsdl.values("//w:binding/w:operation/*/s:body/@encodingStyle"),
              std::vector<std::string>(12, "http://schemas.xmlsoap.org/soap/encoding/"));
    EXPECT_EQ(wsdl.value("//w:service/w:port/s:address/@location"), "http://h:1/loja/Quenzo.dll/soap/IEcho?a=1&b=2");
}
