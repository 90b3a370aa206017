#include <gtest/gtest.h>

#include "conference/PravikIntf.h"
#include "conference/ZeltoConfEntradaIntf.h"
#include "platform/core/Exception.h"
#include "platform/soap/Invoker.h"
#include "service/PravikIntf.h"
#include "tests/host/ServiceContracts.h"

using platform::soap::Interface;
using platform::soap::Registry;

namespace {

std::vector<std::string> describe(const Interface& iface) {
    std::vector<std::string> out;
    for (const auto& op : iface.operations()) {
        std::string line = op.name + "(";
        for (std::size_t i = 0; i < op.parameters.size(); ++i) {
            if (i) line += ",";
            line += op.parameters[i].name + ":" + std::string(platform::soap::xsName(op.parameters[i].type));
        }
        out.push_back(line + "):" + std::string(platform::soap::xsName(op.result)));
    }
    return out;
}

// Calls an operation with empty arguments; gives its failure text ("" when none).
std::string faultOf(const platform::soap::Operation& op) {
    try {
        platform::soap::Arguments args;
        for (const auto& p : op.parameters) args.push_back(platform::soap::emptyValue(p.type));
        op.handler(args);
    } catch (const std::exception& e) { return e.what(); }
    return "";
}

}  // namespace

TEST(ServiceContracts, QuenzoPublishesIPravik) {
    Registry registry;
    quenzo::RegistrarIPravik(registry);
    ASSERT_EQ(registry.interfaces().size(), 1u);
    const Interface& iface = registry.interfaces().front();
    EXPECT_EQ(iface.name(), "IPravik");
    EXPECT_EQ(iface.targetNamespace(), "urn:PravikIntf-IPravik");
    EXPECT_EQ(describe(iface), contracts::kIPravik);
    EXPECT_EQ(iface.soapAction(*iface.find("ProcessarNFE")), "urn:PravikIntf-IPravik#ProcessarNFE");
}

TEST(ServiceContracts, DrapelPublishesIDrapelAndIZeltoConfEntrada) {
    Registry registry;
    drapel::RegistrarIDrapel(registry);
    drapel::RegistrarIZeltoConfEntrada(registry);
    ASSERT_EQ(registry.interfaces().size(), 2u);
    EXPECT_EQ(registry.interfaces()[0].targetNamespace(), "urn:PravikIntf-IDrapel");
    EXPECT_EQ(describe(registry.interfaces()[0]), contracts::kIDrapel);
    EXPECT_EQ(registry.interfaces()[1].targetNamespace(), "urn:ZeltoConfEntradaIntf-IZeltoConfEntrada");
    EXPECT_EQ(describe(registry.interfaces()[1]), contracts::kIZeltoConfEntrada);
}

TEST(ServiceContracts, ProcessarNotaIsWithdrawnWhateverTheArguments) {
    Registry registry;
    quenzo::RegistrarIPravik(registry);
    const auto& op = *registry.find("IPravik")->find("ProcessarNota");
    EXPECT_EQ(faultOf(op), "Método ProcessarNota descontinuado");
    EXPECT_THROW(op.handler({std::string("u"), std::string("s"), int32_t{5}, std::string("/nao/existe")}),
                 platform::Exception);
}
