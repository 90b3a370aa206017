/*
 * Pins the texts that callers receive for a numeric code: the message looked up by
 * MensagemDoCodigo, the "code-message" form that ZeltoException gives through what(), and the JSON
 * reply of RetornoJSON. The exception is built from a code alone and takes its message from the
 * same wording as the table. RetornoJSON accepts either that exception or a code with a free text.
 * The comparisons are exact, so changing an accent, a blank or the member order fails here.
 */
#include "conference/UTratamentoErros.h"

#include <gtest/gtest.h>

namespace drapel {
namespace {

TEST(ZeltoException, CarriesCodeMessageAndCodeDashMessage) {
    ZeltoException e(5);
    EXPECT_EQ(e.GetCod(), 5);
    EXPECT_EQ(e.GetMsg(), "Usuário e senha não localizados");
    EXPECT_STREQ(e.what(), "5-Usuário e senha não localizados");
}

TEST(ZeltoException, IsThePlatformException) {
    try {
        throw ZeltoException(11);
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "11-Padrão JSON inválido"); }
}

TEST(MensagemDoCodigo, TableEntriesAndUnknownCodes) {
    struct Caso {
        int32_t cod;
        const char* msg;
    };
    const Caso casos[] = {
        {1, "Sucesso"},
        {2, "Local do banco de dados no arquivo config.ini não configurado corretamente"},
        {3, "Não foi possível se conectar ao banco de dados firebird"},
        {10, "Usuário não possui permissão de acesso a conferências"},
        {18, "Nº do lote do pedido diverge do lote a conferir"},
        {37, "O código do produto não existe"},
        {62, "A conferência de entrada já foi finailzada"},  // stored wording, typo included
        {67, "Inventário já foi finalizado"},
        {98, "Leitura cancelada"},
        {99, "Erro Desconhecido"},
        // Gaps of the table and codes outside it
        {0, "Erro Desconhecido"},
        {9, "Erro Desconhecido"},
        {38, "Erro Desconhecido"},
        {68, "Erro Desconhecido"},
        {100, "Erro Desconhecido"},
        {-1, "Erro Desconhecido"},
    };
    for (const auto& c : casos) EXPECT_EQ(MensagemDoCodigo(c.cod), c.msg) << c.cod;
}

TEST(RetornoJSON, TwoStringMembersWithoutBlanks) {
    EXPECT_EQ(RetornoJSON(1, "Servidor Ativo"), R"({"cod":"1","msg":"Servidor Ativo"})");
    EXPECT_EQ(RetornoJSON(2, "Usuário Autenticado com sucesso"),
              R"({"cod":"2","msg":"Usuário Autenticado com sucesso"})");
    EXPECT_EQ(RetornoJSON(ZeltoException(37)), R"({"cod":"37","msg":"O código do produto não existe"})");
}

// The input holds a real line feed, while the expected raw string holds a backslash followed by n.
// The quote and the backslash are likewise doubled up with a backslash in the output.
TEST(RetornoJSON, EscapesTheText) { EXPECT_EQ(RetornoJSON(0, "a\"b\\c\nd"), R"({"cod":"0","msg":"a\"b\\c\nd"})"); }

}  // namespace
}  // namespace drapel
