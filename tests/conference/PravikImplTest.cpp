/*
 * Runs TPravik operations in process against a fresh test installation and compares whole answer
 * texts. Credentials and settings travel as a marshalled ConfigVO text built by ConfigJSON. A
 * failure shows in one of two ways, depending on the operation: as a returned JSON text with "cod"
 * and "msg", or as an exception the caller has to catch.
 */
#include "conference/PravikImpl.h"

#include <gtest/gtest.h>

#include <regex>

#include "conference/UJSONClasses.h"
#include "tests/conference/InstalacaoTeste.h"

namespace drapel {
namespace {

using testsupport::InstalacaoTeste;

class PravikImplTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the database is made anew and no
    // test sees rows left by another.
    void SetUp() override { inst.CriarBanco(); }
    InstalacaoTeste inst;
};

TEST_F(PravikImplTest, OperationsRunInTheFrameWithTheGivenSettings) {
    TPravik pravik(inst.servico);
    // The number in "cod" has a meaning only within its operation: 2 is the success of Login here,
    // but a configuration failure in Status further down. That is why the whole text is compared.
    EXPECT_EQ(pravik.Login(InstalacaoTeste::ConfigJSON("ANA", "segredo")),
              R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
    EXPECT_EQ(pravik.Status(InstalacaoTeste::ConfigJSON("X", "y")), R"({"cod":"1","msg":"Servidor Ativo"})");
    // A product that is not found is a coded answer, while the search below, finding nothing,
    // still returns a complete list object with no items.
    EXPECT_EQ(pravik.LocalizarCodProduto(InstalacaoTeste::ConfigJSON("ANA", "segredo"), "1"),
              R"({"cod":"37","msg":"O código do produto não existe"})");
    EXPECT_EQ(pravik.LocalizarProdutos(InstalacaoTeste::ConfigJSON("ANA", "segredo"), ""),
              R"({"type":"Classes.TList","id":1,"fields":{"FList":[],"FCount":0,"FCapacity":0}})");
}

TEST_F(PravikImplTest, CodedAnswersAndFaultsAsEachOperationSays) {
    TPravik pravik(inst.servico);
    const std::string pedido = MarshalJSON(PedidosVO{});
    EXPECT_THROW(pravik.Login(pedido), platform::Exception);  // another class: a fault, not code 11
    EXPECT_EQ(pravik.Login("{\"type\""), R"({"cod":"11","msg":"Padrão JSON inválido"})");
    // LocalizarProdutos returns a list, so its coded failure leaves as a ZeltoException whose text
    // is the code, a hyphen and the message. EXPECT_THROW could not check that text.
    try {
        pravik.LocalizarProdutos(InstalacaoTeste::ConfigJSON("ANA", "errada"), "");
        ADD_FAILURE();
    } catch (const ZeltoException& e) { EXPECT_STREQ(e.what(), "5-Usuário e senha não localizados"); }
    // Broken JSON, which Login turns into an answer with code 11, is thrown by this operation.
    EXPECT_THROW(pravik.LocalizarProdutos("{", ""), ZeltoException);
}

TEST_F(PravikImplTest, OversizedTextsGiveAnAnswerOrAFault) {
    TPravik pravik(inst.servico);
    // 1 << 20 is 1048576 characters.
    const std::string grande(1 << 20, 'A');
    const std::string ana = InstalacaoTeste::ConfigJSON("ANA", "segredo");
    // Turns an exception into a text starting with "fault ", so answers and faults fit in one
    // array and the prefix tells them apart.
    const auto tenta = [](auto&& chamada) {
        try {
            return chamada();
        } catch (const platform::Exception& e) { return std::string("fault ") + e.what(); }
    };
    const std::string respostas[] = {
        tenta([&] { return pravik.Login(InstalacaoTeste::ConfigJSON(grande, "x")); }),
        tenta([&] { return pravik.LocalizarProdutos(ana, grande); }),
        tenta([&] { return pravik.LocalizarCodProduto(ana, grande); }),
        tenta([&] { return pravik.Status(InstalacaoTeste::ConfigJSON("ANA", "x", grande)); }),
    };
    // Longer than any column: the database layer refuses the value, and the call faults; a text
    // that is no product code never reaches the database.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(respostas[i].rfind("fault ", 0), 0u) << respostas[i].substr(0, 200);
    EXPECT_EQ(respostas[2], R"({"cod":"37","msg":"O código do produto não existe"})");
    EXPECT_EQ(respostas[3],
              R"({"cod":"2","msg":"Local do banco de dados no arquivo config.ini não configurado corretamente"})");
    // The database is still there and answers.
    EXPECT_EQ(pravik.Login(ana), R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
}

TEST(PravikImpl, DataCompilacaoIsTheTimeOfTheFileHoldingTheCode) {
    const std::string r = TPravik().DataCompilacao();
    // regex_match demands that the whole answer fit, as {"cod":"1","msg":"05/03/2024 14:07:09"}
    // does; the value itself changes with each build.
    EXPECT_TRUE(std::regex_match(r, std::regex(R"(\{"cod":"1","msg":"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d"\})"))) << r;
}

}  // namespace
}  // namespace drapel
