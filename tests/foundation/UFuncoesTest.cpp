#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Exception.h"
#include "foundation/UFuncoes.h"

using namespace quenzo;

namespace {

struct Documento {
    const char* texto;
    bool valido;
};

}  // namespace

TEST(UFuncoes, ValidarCPF) {
    // clang-format off
    const Documento casos[] = {
        {"529.982.247-25", true}, {"52998224725", true},   {"529.982.247-24", false},
        {"111.111.111-11", false}, {"5299822472", false},   {"529982247250", false},
        {"", false},              {"abc.def.ghi-jk", false}, {"000.000.000-00", false},
        {"390.533.447-05", true}, {"390.533.447-15", false},
    };
    // clang-format on
    for (const auto& c : casos) EXPECT_EQ(ValidarCPF(c.texto), c.valido) << c.texto;
}

TEST(UFuncoes, ValidarCNPJ) {
    // clang-format off
    const Documento casos[] = {
        {"11.222.333/0001-81", true}, {"11222333000181", true},   {"11.222.333/0001-82", false},
        {"11.222.333/0001-71", false}, {"1122233300018", false},  {"112223330001811", false},
        {"", false},                  {"00.000.000/0001-91", true}, {"33.000.167/0001-01", true},
        {"00.000.000/0000-00", false},
    };
    // clang-format on
    for (const auto& c : casos) EXPECT_EQ(ValidarCNPJ(c.texto), c.valido) << c.texto;
}

// A number of one repeated digit has matching check digits and is refused all the same.
TEST(UFuncoes, DocumentoDeUmSoDigitoRecusado) {
    struct Caso {
        const char* texto;
        bool valido;
    };
    // clang-format off
    const Caso cpfs[] = {
        {"000.000.000-00", false}, {"111.111.111-11", false}, {"99999999999", false},
        {"529.982.247-25", true},  {"529.982.247-24", false}, {"", false},
        {"5299822472", false},
    };
    const Caso cnpjs[] = {
        {"00.000.000/0000-00", false}, {"00000000000000", false},     {"11111111111111", false},
        {"11111111111180", true},      {"00.000.000/0001-91", true},  {"11.222.333/0001-81", true},
        {"11.222.333/0001-82", false}, {"", false},                   {"1122233300018", false},
    };
    // clang-format on
    for (const auto& c : cpfs) EXPECT_EQ(ValidarCPF(c.texto), c.valido) << c.texto;
    for (const auto& c : cnpjs) EXPECT_EQ(ValidarCNPJ(c.texto), c.valido) << c.texto;
}

TEST(UFuncoes, TextFilters) {
    EXPECT_EQ(SomenteNumeros("529.982.247-25"), "52998224725");
    EXPECT_EQ(SomenteNumeros("Ab-12 Ç9Z", true), "A129Z");
    EXPECT_EQ(SomenteNumeros("Ab-12 Ç9Z"), "129");
    EXPECT_EQ(SomenteNumerosVirgula("R$ 1.234,56,7"), "1234,567");
    EXPECT_EQ(SomenteNumerosVirgula(",,1"), ",1");
    EXPECT_DOUBLE_EQ(StrToFloatNumeros("12.345-6"), 123456.0);
    EXPECT_DOUBLE_EQ(StrToFloatNumeros("abc"), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloatNumeros("0007"), 7.0);
    EXPECT_EQ(TextoAparado(" \t abc \r\n"), "abc");
    EXPECT_TRUE(TextoVazio(" \t\r\n"));
    EXPECT_FALSE(TextoVazio(" a "));
    EXPECT_TRUE(InteiroVazio(0));
    EXPECT_FALSE(InteiroVazio(-1));
    EXPECT_EQ(RemoverAcentos("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ"), "aaeouaoaeioucuAAEOUAOAEIOUCU");
    EXPECT_EQ(RemoverAcentos("Ação è ñ €"), "Acao è ñ €");  // letters outside the map stay
}

TEST(UFuncoes, MascaraCPFCNPJ) {
    struct Caso {
        const char* texto;
        const char* tipo;
        bool numerico;
        const char* esperado;
    };
    const Caso casos[] = {
        {"11222333000181", "J", false, "11.222.333/0001-81"},
        {"11222333000181", "J", true, "11.222.333/0001-81"},
        {"11.222.333/0001-81", "J", true, "11.222.333/0001-81"},
        {"52998224725", "F", false, "529.982.247-25"},
        {"52998224725", "", true, "529.982.247-25"},
        {"123", "J", true, "00.000.000/0001-23"},  // read as a number: leading zeros
        {"123", "F", true, "000.000.001-23"},
        {"1122233300018199", "J", true, "11.222.333/0001-81"},  // first 14 digits
        {"", "J", true, ""},
        {"", "F", false, ""},
        {"11222", "J", false, "11.222."},                     // separators follow the digits copied
        {"11222333000181", "j", false, "112.223.330-00181"},  // only "J" is a CNPJ
    };
    for (const auto& c : casos)
        EXPECT_EQ(MascaraCPFCNPJ(c.texto, c.tipo, c.numerico), c.esperado) << c.texto << " " << c.tipo;
}

TEST(UFuncoes, Rounding) {
    struct Caso {
        int casas;
        double valor;
        double abnt;
        double meioAcima;
    };
    // clang-format off
    const Caso casos[] = {
        {2, 2.665, 2.66, 2.67},   {2, 2.675, 2.68, 2.68},     {2, -2.675, -2.68, -2.68},
        {2, -2.665, -2.66, -2.67}, {2, 2.6651, 2.67, 2.67},   {2, 2.664999, 2.66, 2.66},
        {2, 1.005, 1.0, 1.01},    {2, 1.015, 1.02, 1.02},     {0, 2.5, 2.0, 3.0},
        {0, 3.5, 4.0, 4.0},       {0, -0.5, 0.0, -1.0},       {4, 0.12345, 0.1234, 0.1235},
        {3, 12.3456, 12.346, 12.346}, {2, 0.0, 0.0, 0.0},     {2, 99.995, 100.0, 100.0},
        {2, 1234567.125, 1234567.12, 1234567.13}, {2, 19.99, 19.99, 19.99},
    };
    // clang-format on
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(ArredondarABNT(c.casas, c.valor), c.abnt) << c.valor << " / " << c.casas;
        EXPECT_DOUBLE_EQ(Arredondar(c.casas, c.valor), c.meioAcima) << c.valor << " / " << c.casas;
    }
    EXPECT_FALSE(std::signbit(ArredondarABNT(2, -0.001)));
    EXPECT_FALSE(std::signbit(Arredondar(2, -0.001)));
}

TEST(UFuncoes, TruncarDuasCasas) {
    const std::pair<double, double> casos[] = {
        {1.999, 1.99}, {1.13, 1.13}, {-1.999, -1.99}, {0.009, 0.0}, {2.0, 2.0}, {10.0 * 0.113, 1.13},
    };
    for (auto [valor, esperado] : casos) EXPECT_DOUBLE_EQ(TruncarDuasCasas(valor), esperado) << valor;
}

TEST(UFuncoes, MessagesFailOrSayYes) {
    try {
        MsgErro("Falha grave");
        FAIL();
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "Falha grave"); }
    EXPECT_THROW(MsgAviso("[AVISO] Cliente bloqueado"), platform::Exception);
    EXPECT_TRUE(MsgConfirmacao("Deseja continuar?", "Confirmação"));
}

TEST(UFuncoes, PreencherTextoAndZerosEsquerda) {
    EXPECT_EQ(PreencherTexto("abc", 5, true, '0'), "00abc");
    EXPECT_EQ(PreencherTexto("abcdef", 4, false, ' '), "abcd");
    EXPECT_EQ(PreencherTexto("abcdef", 4, true, ' '), "abcd");   // cut first, from the left side
    EXPECT_EQ(PreencherTexto("ação", 6, false, '.'), "ação..");  // characters, not bytes
    EXPECT_EQ(PreencherTexto("ação", 2, false, '.'), "aç");
    EXPECT_EQ(PreencherTexto("abc", 0, true, '0'), "");
    EXPECT_EQ(PreencherTexto("abc", -1, true, '0'), "");
    EXPECT_EQ(ZerosEsquerda("12", 5), "00012");
    EXPECT_EQ(ZerosEsquerda("123456", 5), "123456");
    EXPECT_EQ(ZerosEsquerda("", 3), "000");
    EXPECT_EQ(ZerosEsquerda("ç", 3), "00ç");
}

TEST(UFuncoes, Modulo11) {
    struct Caso {
        const char* numero;
        int peso;
        bool soDigito;
        const char* esperado;
    };
    // clang-format off
    const Caso casos[] = {
        {"1234", 9, true, "3"},  // sum 30, remainder 8
        {"1234", 9, false, "12343"},
        {"0", 9, true, "0"},
        {"0", 9, false, "00"},
        {"5", 9, true, "1"},   // remainder 10
        {"5", 9, false, "51"},
        {"6", 9, true, "0"},   // remainder 1
        {"6", 9, false, "78"},  // remainder 1: the number becomes 7, remainder 3
        {"99", 9, false, "906"},  // remainder 1 on a last 9: it turns 0 (no carry), remainder 5
        {"123456789", 2, true, "9"},  // every weight 2: sum 90
        {"11111", 4, true, "8"},      // weights 2, 3, 4, 2, 3
        {"", 9, true, "0"},
    };
    // clang-format on
    for (const auto& c : casos)
        EXPECT_EQ(Modulo11(c.numero, c.peso, c.soDigito), c.esperado) << c.numero << " " << c.soDigito;
    EXPECT_THROW(Modulo11("12a4", 9, true), platform::Exception);
}

TEST(UFuncoes, PastaTemp) {
    const char* antes = std::getenv("TMPDIR");
    std::optional<std::string> guardado = antes ? std::optional<std::string>(antes) : std::nullopt;
    setenv("TMPDIR", "/var/tmp/quenzo", 1);
    EXPECT_EQ(PastaTemp(), "/var/tmp/quenzo/");
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(PastaTemp(), "/var/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(PastaTemp(), "/tmp/");
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(PastaTemp(), "/tmp/");
    if (guardado) setenv("TMPDIR", guardado->c_str(), 1);
    else unsetenv("TMPDIR");
}

TEST(UFuncoes, IfThenVariant) {
    EXPECT_EQ(IfThenVariant(true, 1, 2.5), 1.0);
    EXPECT_EQ(IfThenVariant(false, 1, 2.5), 2.5);
    EXPECT_EQ(IfThenVariant(false, std::string("a"), "b"), "b");
    EXPECT_STREQ(IfThenVariant(true, "sim", "não"), "sim");
}
