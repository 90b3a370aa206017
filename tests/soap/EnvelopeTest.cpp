/*
 * Drives decodeEnvelope with accepted and refused bodies, then checks the text that encodeResponse
 * and encodeFault produce. Refusals go through failureOf, which turns the exception into its
 * message, so the cases can compare a common prefix and a specific reason. Further cases cover
 * what one decode could leave for the next, first use of the parser from several threads, and a
 * round trip from encoder to decoder.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/soap/Envelope.h"
#include "tests/soap/SoapEnvelopes.h"
#include "tests/support/TempDir.h"

using namespace platform::soap;
using soaptest::envelope;
using soaptest::envelopeElement;

namespace {

// An empty result means the body was accepted. Only platform::Exception is caught; any other type
// escapes and fails the calling test.
std::string failureOf(const std::string& body) {
    try {
        decodeEnvelope(body);
    } catch (const platform::Exception& e) { return e.what(); }
    return "";
}

}  // namespace

TEST(Envelope, ReadsOperationAndParametersByLocalName) {
    const auto call =
        decodeEnvelope(envelope("<ns1:ProcessarNota xmlns:ns1=\"urn:PravikIntf-IPravik\">"
                                "<pUsuario xsi:type=\"xsd:string\">joão</pUsuario><pNroPedido>12</pNroPedido>"
                                "<ns1:pURL>a&amp;b</ns1:pURL><pSenha xsi:nil=\"true\"/><pTexto><![CDATA[<x>]]></pTexto>"
                                "</ns1:ProcessarNota>"));
    EXPECT_EQ(call.operation, "ProcessarNota");
    EXPECT_EQ(call.wrapperNamespace, "urn:PravikIntf-IPravik");
    // The nil pSenha counts too: it was sent, though without a value.
    ASSERT_EQ(call.elements.size(), 5u);
    EXPECT_EQ(call.element("pUsuario")->second, "joão");
    EXPECT_EQ(call.element("pNroPedido")->second, "12");
    EXPECT_EQ(call.element("pURL")->second, "a&b");
    EXPECT_EQ(call.element("purl")->second, "a&b");  // any letter case as a fallback
    // Sent as nil gives an entry with an empty optional, while a name never sent gives a null
    // pointer, as pOutro does below.
    EXPECT_FALSE(call.element("pSenha")->second.has_value());
    EXPECT_EQ(call.element("pTexto")->second, "<x>");
    EXPECT_EQ(call.element("pOutro"), nullptr);
}

TEST(Envelope, FollowsSoapEncodingReferences) {
    // The multiRef element stands beside the operation in the Body, and \"#id1\" points to its id
    // without the '#'.
    const auto call = decodeEnvelope(
        envelope("<ns1:Op xmlns:ns1=\"urn:x\"><pA href=\"#id1\"/></ns1:Op><multiRef id=\"id1\">valor</multiRef>"));
    EXPECT_EQ(call.element("pA")->second, "valor");
}

TEST(Envelope, KeepsLineBreaksAndNonAsciiText) {
    // An XML parser folds a literal CR LF into LF, so a carriage return survives only as the
    // reference &#13;.
    const auto call = decodeEnvelope(envelope("<Op><p>a&#13;\nb ç</p></Op>"));
    EXPECT_EQ(call.element("p")->second, "a\r\nb ç");
    // The byte E7 alone is ç in ISO-8859-1 but is not valid UTF-8, so this passes only if the
    // declared encoding is honoured and the text converted.
    const auto latin1 = decodeEnvelope(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><Op><p>\xE7</p></Op></e:Body>"
        "</e:Envelope>");
    EXPECT_EQ(latin1.element("p")->second, "ç");
}

TEST(Envelope, RefusesWhatIsNotAUsableSoap11Envelope) {
    // Each body is paired with a fragment of the reason expected. An Envelope in no namespace or
    // in the SOAP 1.2 one is told apart from a root that is no Envelope at all.
    const std::pair<std::string, const char*> cases[] = {
        {"", "corpo vazio"},
        {"   \r\n", "corpo vazio"},
        {"isto não é XML", "XML malformado"},
        {"{\"json\": true}", "XML malformado"},
        {envelope("<Op><p>1</p></Op>").substr(0, 150), "XML malformado"},
        {"<Envelope><Body><Op/></Body></Envelope>", "SOAP 1.1"},
        {"<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><Op/></e:Body></e:Envelope>",
         "SOAP 1.1"},
        {"<x:Pedido xmlns:x=\"urn:x\"/>", "Envelope não encontrado"},
        {"<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Header/></e:Envelope>",
         "Body não encontrado"},
        {envelope(""), "Body sem elemento"},
        {envelope("<Op><p>&naoexiste;</p></Op>"), "XML malformado"},
        {envelope("<Op><p>1</q></Op>"), "XML malformado"},
    };
    for (const auto& [body, why] : cases) {
        const std::string failure = failureOf(body);
        EXPECT_NE(failure.find("Envelope SOAP inválido"), std::string::npos) << body;
        EXPECT_NE(failure.find(why), std::string::npos) << body << " -> " << failure;
    }
}

TEST(Envelope, RefusesDocumentTypesWithoutReadingOrExpandingThem) {
    testsupport::TempDir dir("envelope");
    const auto secret = dir / "segredo.txt";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // any decode.
    std::ofstream(secret) << "CONTEUDO-SECRETO";
    const std::string file = "file://" + secret.string();
    // Each entity repeats the one before ten times: a is 10 characters, b 100, c 1000 and d 10000,
    // so the three &d; in the body below would expand to 30000.
    const std::string laughs =
        "<!DOCTYPE e:Envelope [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>";
    // The document type has to come before the root element, so these bodies put it in front of
    // envelopeElement. They cover an external entity, external subsets by file and by network,
    // nested entities and a parameter entity.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY s SYSTEM \"" + file + "\">]>" +
            envelopeElement("<Op><p>&s;</p></Op>"),
        "<!DOCTYPE e:Envelope SYSTEM \"" + file + "\">" + envelopeElement("<Op/>"),
        "<!DOCTYPE e:Envelope SYSTEM \"http://127.0.0.1:9/x.dtd\">" + envelopeElement("<Op/>"),
        laughs + envelopeElement("<Op><p>&d;&d;&d;</p></Op>"),
        "<!DOCTYPE x [<!ENTITY % p SYSTEM \"" + file + "\"> %p;]>" + envelopeElement("<Op/>"),
    };
    for (const auto& body : cases) {
        const std::string failure = failureOf(body);
        EXPECT_NE(failure.find("DTD não é permitido"), std::string::npos) << body << " -> " << failure;
        // The message must not carry the file's text either, as it would had the entity been read.
        EXPECT_EQ(failure.find("CONTEUDO-SECRETO"), std::string::npos);
    }
}

TEST(Envelope, AFailedParseLeavesNothingBehindForTheNext) {
    const std::string good = envelope("<Op><p>1</p></Op>");
    // Four different ways to fail: a refused document type, an unclosed root, a truncated envelope
    // and an empty body. A good decode follows each one, so leftover parser state would show at
    // once.
    const std::string bad[] = {"<!DOCTYPE x [<!ENTITY a \"b\">]>" + envelopeElement("<Op><p>1</p></Op>"), "<x>",
                               good.substr(0, 120), ""};
    for (const auto& text : bad) {
        EXPECT_FALSE(failureOf(text).empty()) << text;
        const auto call = decodeEnvelope(good);
        EXPECT_EQ(call.element("p")->second, "1") << "after " << text;
    }
}

// ctest runs each case in a process of its own, so here the first use of libxml2 comes from
// many request threads at once, as in a freshly started host (the sanitizer build sees a race
// there as a lost global lock).
TEST(Envelope, ThreadsDecodingAtOnceInAFreshProcessAllGetTheirCall) {
    constexpr int kThreads = 16;
    std::latch start(kThreads);
    std::vector<std::string> values(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by copy because the loop goes on changing i while the threads
            // run.
            threads.emplace_back([&, i] {
                const std::string body = envelope("<Op><p>" + std::to_string(i) + "</p></Op>");
                // The body is built before the wait, so the threads are released straight into
                // decodeEnvelope.
                start.arrive_and_wait();
                // Each thread writes only its own slot, so the vector needs no lock. An exception
                // here would end the process, as nothing in the thread catches it.
                values[static_cast<std::size_t>(i)] = decodeEnvelope(body).element("p")->second.value_or("");
            });
        }
    }
    // The jthreads joined when the block above closed, so the values are complete. Each thread
    // sent its own number, so a call mixed up between threads shows as a wrong value.
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(Envelope, RefusesNestingBeyondTheParserDepthLimit) {
    std::string deep;
    // The tags balance, leaving the depth of 5000 as the reason for refusal.
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    for (int i = 0; i < 5000; ++i) deep += "</a>";
    EXPECT_NE(failureOf(envelope("<Op><p>" + deep + "</p></Op>")).find("XML malformado"), std::string::npos);
}

TEST(Envelope, ResponseAndFaultAreTheWireShapesClientsRead) {
    const std::string response = encodeResponse("ProcessarNota", "urn:PravikIntf-IPravik", int32_t{7});
    EXPECT_NE(response.find("<NS1:ProcessarNotaResponse xmlns:NS1=\"urn:PravikIntf-IPravik\">"
                            "<return xsi:type=\"xsd:int\">7</return></NS1:ProcessarNotaResponse>"),
              std::string::npos);
    // The carriage return has to leave as &#13; while the line feed may stay literal; otherwise
    // the reader's parser would drop the former.
    const std::string fault = encodeFault("Falhou <muito> & \"feio\"\r\n");
    EXPECT_NE(fault.find("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                         "<faultstring>Falhou &lt;muito&gt; &amp; &quot;feio&quot;&#13;\n</faultstring>"),
              std::string::npos);
    for (const std::string& text : {response, fault}) {
        // libxml2 reads the text directly here, so well-formedness is judged apart from
        // decodeEnvelope; a null document means the text did not parse.
        xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr) << text;
        xmlFreeDoc(doc);
    }
    // What the encoder writes, the decoder reads back.
    const auto call = decodeEnvelope(encodeResponse("Op", "urn:x", std::string("a\r\nb <c> ç")));
    EXPECT_EQ(call.operation, "OpResponse");
    EXPECT_EQ(call.element("return")->second, "a\r\nb <c> ç");
}
