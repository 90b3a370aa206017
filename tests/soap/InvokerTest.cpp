/*
 * Sends hand-written SOAP envelopes through invoke() and compares the decoded replies with
 * expected text, for results and for faults alike. Each fixture-based test gets its own Registry
 * holding the IEcho service and a second interface with one operation. The helper call() runs the
 * whole round trip and reduces the reply to one string, so most checks are a single comparison.
 * The last test leaves invoke() out and reads the registered interface directly.
 */
#include <gtest/gtest.h>

#include "platform/soap/Envelope.h"
#include "platform/soap/Invoker.h"
#include "tests/soap/EchoService.h"
#include "tests/soap/SoapEnvelopes.h"

using namespace platform::soap;

namespace {

class InvokerTest : public ::testing::Test {
protected:
    InvokerTest() {
        echo::RegistrarIEcho(registry);
        // A second interface makes lookups without an interface name meaningful. Its Somente runs
        // the same method as IEcho's Vazio, so both answer "vazio", but the name Somente exists
        // only here.
        auto& other = registry.add("OutraIntf", "IOutra");
        other.add<&echo::TEcho::Vazio>("Somente");
    }

    // The text of <return>, or "FAULT:" and the faultstring.
    std::string call(const std::string& body, const std::string& action = "", const std::string& iface = "IEcho") {
        // The status is checked along with the body: a Fault must come with 500, anything else
        // with 200. An element without a value reads as "", so a nil result and an empty string
        // look the same to the tests.
        const SoapReply reply = invoke(registry, iface, action, body);
        const auto decoded = decodeEnvelope(reply.body);
        if (decoded.operation == "Fault") {
            EXPECT_EQ(reply.status, 500);
            EXPECT_EQ(decoded.element("faultcode")->second, "SOAP-ENV:Server");
            return "FAULT:" + decoded.element("faultstring")->second.value_or("");
        }
        EXPECT_EQ(reply.status, 200);
        return decoded.element("return")->second.value_or("");
    }

    // The empty header leaves the Header element out altogether, and there is no XML declaration,
    // unlike in soaptest::envelope.
    static std::string envelope(const std::string& inner) { return soaptest::envelopeElement(inner, ""); }

    Registry registry;
};

}  // namespace

TEST_F(InvokerTest, DecodesEachDeclaredTypeWithOrWithoutXsiType) {
    EXPECT_EQ(call(envelope("<n:Echo xmlns:n=\"urn:EchoIntf-IEcho\"><pTexto xsi:type=\"xsd:string\">ç</pTexto>"
                            "<pInteiro xsi:type=\"xsd:int\">-12</pInteiro><pCurto xsi:type=\"xsd:short\">7</pCurto>"
                            "<pReal xsi:type=\"xsd:double\">2.5</pReal>"
                            "<pLogico xsi:type=\"xsd:boolean\">true</pLogico></n:Echo>")),
              "ç|-12|7|2.5|true");
    // Neither xsi:type nor a namespace on the operation: the registered parameter types alone
    // decide how the text is read, so "1" for pLogico comes back as true.
    EXPECT_EQ(call(envelope("<Echo><pTexto>x</pTexto><pInteiro>3</pInteiro><pCurto>-1</pCurto>"
                            "<pReal>0.125</pReal><pLogico>1</pLogico></Echo>")),
              "x|3|-1|0.125|true");
}

TEST_F(InvokerTest, MatchesParametersByNameInAnyOrderAndMissingOnesTakeTheEmptyValue) {
    EXPECT_EQ(call(envelope("<Echo><pLogico>true</pLogico><pReal>1.5</pReal><pTexto>t</pTexto>"
                            "<pCurto>2</pCurto><pInteiro>9</pInteiro></Echo>")),
              "t|9|2|1.5|true");
    // Only pInteiro is sent, so the string is empty, the two other numbers are 0 and the boolean
    // is false: "|9|0|0|false".
    EXPECT_EQ(call(envelope("<Echo><pInteiro>9</pInteiro></Echo>")), "|9|0|0|false");
    // Both spellings of xsi:nil, "true" and "1", count as no value.
    EXPECT_EQ(call(envelope("<Echo><pTexto xsi:nil=\"true\"/><pInteiro xsi:nil=\"1\"/></Echo>")), "|0|0|0|false");
    EXPECT_EQ(call(envelope("<Echo><pDesconhecido>1</pDesconhecido><pTexto>a</pTexto></Echo>")), "a|0|0|0|false");
}

TEST_F(InvokerTest, TakesTheOperationFromTheSoapActionElseFromTheBody) {
    // Qualquer is no registered operation, so 4.5, twice 2.25, can only come from the action
    // having chosen Dobro. Quotes, blanks around the name and a missing namespace part make no
    // difference.
    const std::string dobro = envelope("<x:Qualquer xmlns:x=\"urn:outro\"><pValor>2.25</pValor></x:Qualquer>");
    EXPECT_EQ(call(dobro, "\"urn:EchoIntf-IEcho#Dobro\""), "4.5");
    EXPECT_EQ(call(dobro, "urn:EchoIntf-IEcho#Dobro"), "4.5");
    EXPECT_EQ(call(dobro, " Dobro "), "4.5");
    // A foreign namespace in the body does no harm here because the interface is already named. An
    // action of two quotes counts as no action, like an empty one.
    const std::string negar = envelope("<x:Negar xmlns:x=\"urn:de-outro-lugar\"><pValor>false</pValor></x:Negar>");
    EXPECT_EQ(call(negar, ""), "true");
    EXPECT_EQ(call(negar, "\"\""), "true");
    // The reply names the operation as registered and in the interface's namespace.
    const SoapReply reply = invoke(registry, "IEcho", "", envelope("<negar><pValor>0</pValor></negar>"));
    EXPECT_NE(reply.body.find("<NS1:NegarResponse xmlns:NS1=\"urn:EchoIntf-IEcho\"><return xsi:type=\"xsd:boolean\">"
                              "true</return>"),
              std::string::npos)
        << reply.body;
}

TEST_F(InvokerTest, FindsTheInterfaceWhenThePathDoesNotNameIt) {
    // With an empty interface name the search goes by the action's namespace, then by the body
    // element's namespace, and for Somente by the operation name alone. The last check shows that
    // interface names match without regard to case.
    EXPECT_EQ(call(envelope("<Curto><pValor>-3</pValor></Curto>"), "urn:EchoIntf-IEcho#Curto", ""), "-3");
    EXPECT_EQ(call(envelope("<n:Curto xmlns:n=\"urn:EchoIntf-IEcho\"><pValor>4</pValor></n:Curto>"), "", ""), "4");
    EXPECT_EQ(call(envelope("<Somente/>"), "", ""), "vazio");
    EXPECT_EQ(call(envelope("<Vazio/>"), "", "iecho"), "vazio");
}

TEST_F(InvokerTest, EveryFailureBecomesAFaultWithItsMessage) {
    EXPECT_EQ(call(envelope("<Falhar><pMensagem>Pedido não localizado</pMensagem></Falhar>")),
              "FAULT:Pedido não localizado");
    EXPECT_EQ(call(envelope("<Inexistente/>")), "FAULT:Operação Inexistente não encontrada na interface IEcho");
    // The body names an existing operation, yet the action wins and there is no falling back to
    // the body.
    EXPECT_EQ(call(envelope("<Vazio/>"), "urn:EchoIntf-IEcho#Outra"),
              "FAULT:Operação Outra não encontrada na interface IEcho");
    EXPECT_EQ(call(envelope("<Vazio/>"), "", "INada"), "FAULT:Interface INada não publicada");
    // 40000 is above the short maximum of 32767, so it must be refused and not wrapped.
    EXPECT_EQ(call(envelope("<Curto><pValor>40000</pValor></Curto>")),
              "FAULT:Valor inválido para o parâmetro pValor (xs:short): \"40000\"");
    EXPECT_EQ(call(envelope("<Negar><pValor>talvez</pValor></Negar>")),
              "FAULT:Valor inválido para o parâmetro pValor (xs:boolean): \"talvez\"");
    // Only the start of the message is compared, since the parser's own wording follows it.
    EXPECT_EQ(call("<nada").rfind("FAULT:Envelope SOAP inválido: XML malformado (linha 1): ", 0), 0u);
}

TEST(Registry, NamespacesAndActionsFollowUnitAndInterfaceNames) {
    Registry registry;
    echo::RegistrarIEcho(registry);
    const Interface* iface = registry.find("IEcho");
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->targetNamespace(), "urn:EchoIntf-IEcho");
    EXPECT_EQ(iface->soapAction(iface->operations().front()), "urn:EchoIntf-IEcho#Echo");
    EXPECT_EQ(registry.findByNamespace("urn:EchoIntf-IEcho"), iface);
    // The same unit and interface pair cannot be registered twice.
    EXPECT_THROW(registry.add("EchoIntf", "IEcho"), std::logic_error);
    const auto& echoOp = iface->operations().front();
    ASSERT_EQ(echoOp.parameters.size(), 5u);
    // Parameters keep their declared order, so index 2 is the third one, pCurto.
    EXPECT_EQ(echoOp.parameters[2].name, "pCurto");
    EXPECT_EQ(echoOp.parameters[2].type, XsType::Short);
    EXPECT_EQ(echoOp.result, XsType::String);
}
