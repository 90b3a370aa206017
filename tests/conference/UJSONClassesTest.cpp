/*
 * Fixes the JSON form of the value objects: an object with "type", "id" and "fields", in which the
 * class name is checked again on reading. Marshalling tests compare exact texts, while reading
 * tests cover order, missing members, limits and broken input. Bad input has two outcomes that
 * callers depend on: a text that is not a JSON object is a ZeltoException with code 11, and an
 * object with the wrong content is another platform::Exception. The helpers for stripping white
 * space, normalizing and parsing arrays are tested at the end.
 */
#include "conference/UJSONClasses.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <memory>
#include <optional>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "conference/UTratamentoErros.h"
#include "tests/support/TempDir.h"

namespace drapel {
namespace {

using nlohmann::ordered_json;

TEST(MarshalLista, EmptyListIsExactlyTheListObject) {
    EXPECT_EQ(MarshalLista(std::vector<ProdutosVO>{}),
              R"({"type":"Classes.TList","id":1,"fields":{"FList":[],"FCount":0,"FCapacity":0}})");
}

TEST(MarshalLista, ItemsNumberedFromTwoInListOrder) {
    // The list takes id 1 itself, so items count from 2. The codes 10 and 7 stand in no sorted
    // order, which shows that the list order is kept.
    std::vector<ProdutosVO> itens{{"10", "ARROZ"}, {"7", "FEIJAO"}};
    EXPECT_EQ(MarshalLista(itens),
              R"({"type":"Classes.TList","id":1,"fields":{"FList":[)"
              R"({"type":"UJSONClasses.ProdutosVO","id":2,"fields":{"codproduto":"10","produto":"ARROZ"}},)"
              R"({"type":"UJSONClasses.ProdutosVO","id":3,"fields":{"codproduto":"7","produto":"FEIJAO"}}],)"
              R"("FCount":2,"FCapacity":2}})");
}

TEST(MarshalJSON, EmptyObjectWritesEveryFieldInDeclaredOrder) {
    // Empty texts and zeros are written too, so a reader finds the same members in every object of
    // a class.
    EXPECT_EQ(MarshalJSON(ConfigVO{}),
              R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"id":0,"urlIntegracao":"","usuario":"",)"
              R"("senha":"","impressora":"","datalogin":"","nrolote":0,"nrolote_entr":0,"padraoLeitura":"",)"
              R"("leituraCampoFoco":""}})");
}

TEST(MarshalJSON, DerivedClassWritesItsOwnFieldsThenTheBase) {
    // The class adds its fields to those of its base, and codproduto and produto come last in the
    // text. Whole quantities are written without a decimal part, as 10 and not 10.0.
    InventarioProdVO p;
    p.codproduto = "55";
    p.produto = "OLEO";
    p.qtde_estoque = 10;
    p.qtde_lida = 2;
    p.un_lida = "CX";
    p.qtde_conv = 24;
    p.nrolote = 3;
    p.lote = "L3";
    EXPECT_EQ(MarshalJSON(p),
              R"({"type":"UJSONClasses.InventarioProdVO","id":1,"fields":{"qtde_estoque":10,"qtde_lida":2,)"
              R"("codbarras_lido":"","un_lida":"CX","qtde_conv":24,"nrolote":3,"lote":"L3",)"
              R"("codproduto":"55","produto":"OLEO"}})");
}

TEST(MarshalJSON, InboundProductLineHasItsOwnClassName) {
    auto j = ordered_json::parse(MarshalJSON(Confer_Entr_ProdsVO{}));
    // The object must carry its own class name, because UnmarshalJSON refuses a text whose "type"
    // names another class.
    EXPECT_EQ(j["type"], "UJSONClasses.Confer_Entr_ProdsVO");
    EXPECT_EQ(j["fields"].size(), 6u);
}

// Writes the number as a field of a whole object, then parses that and returns the field as text.
// The parser keeps whole numbers and fractions apart, so a value written as 10.0 would come back
// as "10.0" and be told from "10".
std::string qtdeEscrita(double v) {
    Ped_ProdsVO p;
    p.qtde = v;
    auto j = ordered_json::parse(MarshalJSON(p));
    return j["fields"]["qtde"].dump();
}

TEST(MarshalJSON, NumbersInShortestFormOfFifteenDigits) {
    struct Caso {
        double v;
        const char* texto;
    };
    // The sum 0.1 + 0.2 is 0.30000000000000004 in binary arithmetic, and rounding to fifteen
    // digits brings back 0.3. For 2/3 the fifteenth digit is rounded up to 7. The last case uses
    // all fifteen digits.
    const Caso casos[] = {
        {2.5, "2.5"},
        {10.0, "10"},
        {0.0, "0"},
        {-0.0, "0"},
        {-1.25, "-1.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {123456.789, "123456.789"},
        {999999999999999.0, "999999999999999"},
    };
    for (const auto& c : casos) EXPECT_EQ(qtdeEscrita(c.v), c.texto) << c.v;
}

TEST(MarshalJSON, NonFiniteNumberIsRefused) {
    // JSON has no form for infinity or NaN. The expected class shows that the marshalling refuses
    // them, since a failure of the parser in qtdeEscrita would be an exception of nlohmann.
    EXPECT_THROW(qtdeEscrita(std::numeric_limits<double>::infinity()), platform::Exception);
    EXPECT_THROW(qtdeEscrita(std::numeric_limits<double>::quiet_NaN()), platform::Exception);
}

// A locale whose decimal separator is ",", made in the test area when the machine lacks it.
class LocaleBrasileiro : public ::testing::Test {
protected:
    // Runs once for the whole suite. It tries the machine's own locale under two spellings and
    // builds one only if both are unknown; if that fails too, ptBr_ stays null and SetUp reports
    // it.
    static void SetUpTestSuite() {
        for (const char* nome : {"pt_BR.UTF-8", "pt_BR.utf8"}) {
            try {
                ptBr_ = std::make_unique<std::locale>(nome);
                return;
            } catch (const std::runtime_error&) {}
        }
        pasta_ = std::make_unique<testsupport::TempDir>("locale");
        std::string cmd =
            "localedef -i pt_BR -f UTF-8 '" + (pasta_->path() / "pt_BR.UTF-8").string() + "' >/dev/null 2>&1";
        // localedef answers 1 for mere warnings; loading the result is the real check.
        [[maybe_unused]] int rc = std::system(cmd.c_str());
        // glibc looks for locales in the folder named by LOCPATH, so this has to be set before the
        // locale is loaded by name.
        setenv("LOCPATH", pasta_->path().c_str(), 1);
        try {
            ptBr_ = std::make_unique<std::locale>("pt_BR.UTF-8");
        } catch (const std::runtime_error&) {}
    }
    static void TearDownTestSuite() {
        // The locale is released before the folder it may have been loaded from is deleted.
        ptBr_.reset();
        pasta_.reset();
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the null
        // pointer is not used further on.
        ASSERT_TRUE(ptBr_) << "locale pt_BR.UTF-8 not available (Debian package locales)";
        // Setting a named global locale also sets the locale of the C library, which is what
        // reaches snprintf and similar functions.
        anterior_ = std::locale::global(*ptBr_);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 2.5);
        // Proves that the comma is really in use; otherwise the tests below could pass without
        // having tested anything.
        ASSERT_STREQ(buf, "2,5") << "the locale is not in force";
    }
    void TearDown() override { std::locale::global(anterior_); }

private:
    static inline std::unique_ptr<testsupport::TempDir> pasta_;
    static inline std::unique_ptr<std::locale> ptBr_;
    // A default-built locale is a copy of the global one, so TearDown restores the right locale
    // even when SetUp stopped before replacing it.
    std::locale anterior_;
};

TEST_F(LocaleBrasileiro, NumbersAreWrittenWithPoint) {
    Ped_ProdsVO p;
    p.qtde = 2.5;
    p.qtdelida = 1.0 / 3.0;
    const std::string json = MarshalJSON(p);
    // The comma in the searched text is the one between members, so the number must end right
    // there. A number written as 2,5 would break the JSON.
    EXPECT_NE(json.find(R"("qtde":2.5,)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("qtdelida":0.333333333333333,)"), std::string::npos) << json;
}

TEST_F(LocaleBrasileiro, NumbersAreReadWithPoint) {
    // A conversion that followed the locale would stop at the point and read 2.5 as 2.
    auto l = UnmarshalJSON<Conferencias_LeituraVO>(
        R"({"type":"UJSONClasses.Conferencias_LeituraVO","id":1,"fields":{"qtde":2.5,"qtde_resultado":1e3}})");
    EXPECT_DOUBLE_EQ(l.qtde, 2.5);
    EXPECT_DOUBLE_EQ(l.qtde_resultado, 1000.0);
}

TEST(UnmarshalJSON, TextsSurviveTheRoundTrip) {
    // The text with a NUL inside is given its length, 3 + 1 + 4 = 8, because a plain C string
    // would end at the NUL.
    const std::string textos[] = {
        "",
        R"(TV 32" LED)",
        R"(C:\pasta\arquivo)",
        "\\\"",
        "linha1\r\nlinha2\tcoluna",
        std::string("nul\0meio", 8),
        "\x01\x1f\x7f",
        "AÇÚCAR CRISTAL ção ÿ",
        "emoji \xF0\x9F\x98\x80 e ideograma \xE4\xB8\xAD",
        "barra / e chaves {}[],:",
    };
    for (const auto& t : textos) {
        ProdutosVO p{t, t};
        const std::string json = MarshalJSON(p);
        // The loop uses unsigned char because, where char is signed, the bytes of accented letters
        // would be negative and fail the comparison.
        for (unsigned char c : json) EXPECT_GE(c, 0x20) << "raw control character in " << json;
        auto lido = UnmarshalJSON<ProdutosVO>(json);
        EXPECT_EQ(lido.codproduto, t);
        EXPECT_EQ(lido.produto, t);
    }
}

TEST(MarshalJSON, QuotesBackslashesAndControlsEscapedAccentsAsTheyAre) {
    ProdutosVO p{"1", "CAIXA 12\" \\ n\xC3\xA3o\n\x01"};
    EXPECT_EQ(MarshalJSON(p), R"({"type":"UJSONClasses.ProdutosVO","id":1,"fields":{"codproduto":"1",)"
                              R"("produto":"CAIXA 12\" \\ n)"
                              "\xC3\xA3"
                              R"(o\n\u0001"}})");
}

TEST(UnmarshalJSON, MembersInAnyOrderAndExtraMembersIgnored) {
    // The second text puts "type" after "fields", so the class can be checked only once the whole
    // object is known. The third has an id other than 1 and unknown members at both levels, none
    // of which may matter.
    const char* textos[] = {
        R"({"type":"UJSONClasses.PedidosVO","id":1,"fields":{"id":0,"nro":123,"sitconferencia":"P","nroloteconf":7,"cliente":"JOSE","tipo":2}})",
        R"({"fields":{"tipo":2,"cliente":"JOSE","nroloteconf":7,"nro":123,"sitconferencia":"P"},"id":1,"type":"UJSONClasses.PedidosVO"})",
        R"({"extra":{"a":[1,2]},"id":9,"fields":{"nro":123,"extra":"x","nroloteconf":7,"tipo":2,"cliente":"JOSE","sitconferencia":"P"},"type":"UJSONClasses.PedidosVO","outro":1})",
        " \r\n\t{ \"type\" : \"UJSONClasses.PedidosVO\" , \"id\" : 1 , \"fields\" : { \"nro\" : 123 , "
        "\"nroloteconf\" : 7 , \"tipo\" : 2 , \"cliente\" : \"JOSE\" , \"sitconferencia\" : \"P\" } }\n",
    };
    for (const char* t : textos) {
        auto p = UnmarshalJSON<PedidosVO>(t);
        EXPECT_EQ(p.nro, 123) << t;
        EXPECT_EQ(p.nroloteconf, 7) << t;
        EXPECT_EQ(p.tipo, 2) << t;
        EXPECT_EQ(p.cliente, "JOSE") << t;
        EXPECT_EQ(p.sitconferencia, "P") << t;
    }
}

TEST(UnmarshalJSON, MissingAndNullFieldsKeepTheirEmptyValue) {
    // A null counts as a missing member for texts and numbers alike: both keep the value the
    // object was built with.
    auto c = UnmarshalJSON<ConfigVO>(
        R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"usuario":"ANA","senha":null,"nrolote":null}})");
    EXPECT_EQ(c.usuario, "ANA");
    EXPECT_EQ(c.senha, "");
    EXPECT_EQ(c.nrolote, 0);
    EXPECT_EQ(c.urlIntegracao, "");
}

TEST(UnmarshalJSON, RepeatedNameTakesTheLaterMember) {
    // The rule holds at three levels. If the first "type" counted, the text would be refused as a
    // PedidosVO; the second "fields" replaces the first; and within it C replaces B.
    auto c = UnmarshalJSON<ConfigVO>(R"({"type":"UJSONClasses.PedidosVO","type":"UJSONClasses.ConfigVO","id":1,)"
                                     R"("fields":{"usuario":"A"},"fields":{"usuario":"B","usuario":"C"}})");
    EXPECT_EQ(c.usuario, "C");
}

TEST(UnmarshalJSON, IntegerLimitsAndNumbersFromIntegers) {
    // The whole number 3 is accepted for a floating-point field, while the opposite, 1.5 for an
    // integer field, is a fault in the malformed cases below.
    auto l = UnmarshalJSON<Conferencias_LeituraVO>(
        R"({"type":"UJSONClasses.Conferencias_LeituraVO","id":1,)"
        R"("fields":{"nrolote":2147483647,"nropedido":-2147483648,"qtde":3,"qtde_resultado":-0.5}})");
    EXPECT_EQ(l.nrolote, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum cannot
    // be written directly as an int literal.
    EXPECT_EQ(l.nropedido, -2147483647 - 1);
    EXPECT_DOUBLE_EQ(l.qtde, 3.0);
    EXPECT_DOUBLE_EQ(l.qtde_resultado, -0.5);
}

TEST(UnmarshalJSON, EveryValueObjectRoundTrips) {
    // Comparing the marshalled texts covers all written fields, including those left at their
    // defaults, without an equality operator on the classes.
    Conferencias_LeituraVO l;
    l.nroleitura = 4;
    l.codbarras = "7891234567895";
    l.qtde = 12.75;
    l.codproduto_resultado = "X1";
    auto l2 = UnmarshalJSON<Conferencias_LeituraVO>(MarshalJSON(l));
    EXPECT_EQ(MarshalJSON(l2), MarshalJSON(l));

    VolumesVO v;
    v.cliente = "MERCADO \"BOM PREÇO\"";
    v.numerovol = 2;
    v.totvolumes = 3;
    EXPECT_EQ(MarshalJSON(UnmarshalJSON<VolumesVO>(MarshalJSON(v))), MarshalJSON(v));

    Conferencias_EntradaVO e;
    e.chaveacesso = std::string(44, '3');
    e.nroconf = 8;
    EXPECT_EQ(MarshalJSON(UnmarshalJSON<Conferencias_EntradaVO>(MarshalJSON(e))), MarshalJSON(e));

    Confer_Entr_LeituraVO el;
    el.nroconf = 8;
    el.qtde = 0.001;
    EXPECT_EQ(MarshalJSON(UnmarshalJSON<Confer_Entr_LeituraVO>(MarshalJSON(el))), MarshalJSON(el));
}

enum class Resultado { Decodificado, Codigo11, Falha };

// Lets GoogleTest print the outcome as words when an expectation fails.
std::ostream& operator<<(std::ostream& os, Resultado r) {
    return os << (r == Resultado::Decodificado ? "decoded" : r == Resultado::Codigo11 ? "code 11" : "fault");
}

// What a call would answer: a value object, the coded answer 11, or a SOAP fault.
template <class T>
Resultado decodificar(std::string_view texto) {
    // An exception of any other kind is not caught here and fails the calling test. The mutation
    // test relies on this to notice an error that gets out unconverted.
    try {
        UnmarshalJSON<T>(texto);
        return Resultado::Decodificado;
    } catch (const ZeltoException& e) {
        // A coded failure while reading must carry code 11; another code is reported even if the
        // caller ignores the result.
        EXPECT_EQ(e.GetCod(), 11);
        return Resultado::Codigo11;
    } catch (const platform::Exception&) { return Resultado::Falha; }
}

TEST(UnmarshalJSON, MalformedInputsGiveCode11OrFault) {
    // The prefix leaves the outer object open, so each case adds the value of "fields" and the
    // last brace: with {}} the text is complete, and with {} it is cut short.
    const std::string cfg = R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":)";
    struct Caso {
        std::string texto;
        Resultado esperado;
    };
    // Code 11 covers what the parser refuses and valid JSON that is no object, such as null or
    // 123. A fault means the object parsed but its content does not fit. Thus 1e999, too large for
    // a double, is refused by the parser with 11, while 18446744073709551616 parses and only then
    // fails as a 32-bit integer. Class names must match exactly, unit name and letter case
    // included.
    const Caso casos[] = {
        {"", Resultado::Codigo11},
        {"   ", Resultado::Codigo11},
        {"{", Resultado::Codigo11},
        {cfg + R"({"usuario":"ANA","senha":"AB)", Resultado::Codigo11},   // truncated inside a text
        {cfg + R"({"usuario":"ANA","nrolote":12)", Resultado::Codigo11},  // truncated after a number
        {cfg + R"({"usuario":"ANA"})", Resultado::Codigo11},              // last brace missing
        {cfg + R"({}} trailing)", Resultado::Codigo11},
        {cfg + R"({}}{})", Resultado::Codigo11},
        {cfg + R"({"usuario":'ANA'}})", Resultado::Codigo11},
        {cfg + R"({"usuario":"ANA",}})", Resultado::Codigo11},
        {cfg + R"({"nrolote":1e999}})", Resultado::Codigo11},
        {cfg + R"({"usuario":"\ud800"}})", Resultado::Codigo11},     // lone surrogate
        {cfg + "{\"usuario\":\"\xC3\x28\"}}", Resultado::Codigo11},  // broken UTF-8
        {cfg + "{\"usuario\":\"a\nb\"}}", Resultado::Codigo11},      // raw control character in a text
        {cfg + R"({/* c */}})", Resultado::Codigo11},
        {"[" + cfg + "{}}]", Resultado::Codigo11},
        {"null", Resultado::Codigo11},
        {"\"UJSONClasses.ConfigVO\"", Resultado::Codigo11},
        {"123", Resultado::Codigo11},
        {"{}", Resultado::Falha},  // no "type"
        {R"({"id":1,"fields":{}})", Resultado::Falha},
        {R"({"type":1,"id":1,"fields":{}})", Resultado::Falha},
        {R"({"type":"UJSONClasses.PedidosVO","id":1,"fields":{}})", Resultado::Falha},  // other class
        {R"({"type":"UJSONClasses.Desconhecido","id":1,"fields":{}})", Resultado::Falha},
        {R"({"type":"ConfigVO","id":1,"fields":{}})", Resultado::Falha},
        {R"({"type":"uJSONClasses.configvo","id":1,"fields":{}})", Resultado::Falha},
        {R"({"type":"UJSONClasses.ConfigVO","fields":{}})", Resultado::Falha},  // no "id"
        {R"({"type":"UJSONClasses.ConfigVO","id":1})", Resultado::Falha},       // no "fields"
        {R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":[]})", Resultado::Falha},
        {R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":"x"})", Resultado::Falha},
        {cfg + R"({"nrolote":"5"}})", Resultado::Falha},  // a text where a number is due
        {cfg + R"({"nrolote":1.5}})", Resultado::Falha},
        {cfg + R"({"nrolote":2147483648}})", Resultado::Falha},
        {cfg + R"({"nrolote":-2147483649}})", Resultado::Falha},
        {cfg + R"({"nrolote":18446744073709551616}})", Resultado::Falha},
        {cfg + R"({"nrolote":true}})", Resultado::Falha},
        {cfg + R"({"nrolote":[]}})", Resultado::Falha},
        {cfg + R"({"usuario":5}})", Resultado::Falha},
        {cfg + R"({"usuario":{"a":1}}})", Resultado::Falha},
        {cfg + R"({"usuario":false}})", Resultado::Falha},
        {cfg + R"({"usuario":"ANA","outro":[1,{"a":null}]}})", Resultado::Decodificado},
    };
    for (const auto& c : casos) EXPECT_EQ(decodificar<ConfigVO>(c.texto), c.esperado) << c.texto;
}

TEST(UnmarshalJSON, TextWhereANumberIsDueInEveryNumericKind) {
    // Covers a floating-point field and, below, an integer one. In both, a text is refused even
    // though its characters would form a number.
    EXPECT_EQ(decodificar<Conferencias_LeituraVO>(
                  R"({"type":"UJSONClasses.Conferencias_LeituraVO","id":1,"fields":{"qtde":"2.5"}})"),
              Resultado::Falha);
    EXPECT_EQ(decodificar<Conferencias_LeituraVO>(
                  R"({"type":"UJSONClasses.Conferencias_LeituraVO","id":1,"fields":{"idleitura":"7"}})"),
              Resultado::Falha);
}

TEST(UnmarshalJSON, DeepNestingIsRefusedWithCode11) {
    EXPECT_EQ(decodificar<ConfigVO>(std::string(1 << 20, '[')), Resultado::Codigo11);
    // This text is complete and balanced, and the nested value stands in an unknown field that
    // would otherwise be ignored, so only its depth of 100000 can cause the refusal.
    std::string fundo = R"({"type":"UJSONClasses.ConfigVO","id":1,"fields":{"x":)";
    fundo += std::string(100000, '[') + std::string(100000, ']') + "}}";
    EXPECT_EQ(decodificar<ConfigVO>(fundo), Resultado::Codigo11);
}

// Every truncation, single-byte change and random byte soup of a valid text gives an answer.
TEST(UnmarshalJSON, MutatedInputsNeverEscapeUncoded) {
    // The sample holds an escaped quote and accented letters, so cuts and changes also fall inside
    // an escape and inside a multi-byte character.
    Conferencias_LeituraVO l;
    l.nrolote = 12;
    l.codbarras = "7891234567895";
    l.produto = "CAIXA 12\" AÇÃO";
    l.qtde = 2.5;
    const std::string valido = MarshalJSON(l);
    ASSERT_EQ(decodificar<Conferencias_LeituraVO>(valido), Resultado::Decodificado);

    // Every proper prefix lacks at least the last brace, so the outcome is known to be code 11 for
    // each length, the empty text included.
    for (std::size_t n = 0; n < valido.size(); ++n) {
        auto r = decodificar<Conferencias_LeituraVO>(valido.substr(0, n));
        EXPECT_EQ(r, Resultado::Codigo11) << valido.substr(0, n);
    }
    // Characters with a role in JSON, a NUL, a lead byte without its continuation, and 0xFF, which
    // never occurs in UTF-8.
    const char trocas[] = {'\0', '"', '\\', '{', '}', '[', ',', ':', '1', '-', 'e', '\xC3', '\xFF', ' '};
    for (std::size_t i = 0; i < valido.size(); ++i)
        for (char t : trocas) {
            std::string m = valido;
            m[i] = t;
            // The result is ignored because some changes leave a valid text, for example one digit
            // replaced by another. What matters is that no foreign exception gets out.
            decodificar<Conferencias_LeituraVO>(m);
        }
    // The fixed seed repeats the same texts on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 gen(20240501);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string pecas[] = {
        "{",        "}",          "[",      "]", "\"",     ":",    ",",
        "\"type\"", "\"fields\"", "\"id\"", "1", "-0.5e3", "null", "\"UJSONClasses.Conferencias_LeituraVO\""};
    // The upper bound is inclusive, so the draw can give 14, one past the last of the 14 pieces.
    // That value selects a random byte, about once in 15 draws.
    std::uniform_int_distribution<std::size_t> peca(0, std::size(pecas));
    for (int k = 0; k < 2000; ++k) {
        std::string s;
        for (int j = 0; j < 40; ++j) {
            std::size_t p = peca(gen);
            s += p < std::size(pecas) ? pecas[p] : std::string(1, static_cast<char>(byte(gen)));
        }
        decodificar<Conferencias_LeituraVO>(s);
    }
}

TEST(NormalizarJSON, KeepsTypeIdFieldsInThatOrder) {
    // Only the three outer members are put in order and the others dropped; inside "fields", b
    // stays before a.
    auto j = NormalizarJSON(R"({"x":0,"fields":{"b":1,"a":2},"id":3,"type":"T","y":[]})");
    EXPECT_EQ(j.dump(), R"({"type":"T","id":3,"fields":{"b":1,"a":2}})");
    // Members that are absent are not added, so nothing is left of this object.
    EXPECT_EQ(NormalizarJSON(R"({"outro":1})").dump(), "{}");
}

TEST(RemoverEspacosJSON, RemovesWhiteSpaceOutsideStringsOnly) {
    struct Caso {
        std::string entrada;
        std::string saida;
    };
    // Some literals are split after a hex escape because the escape would otherwise take in a
    // following 1 or a as a further digit. In the fourth case the backslash before the quote is
    // itself escaped, so the quote closes the string and the blanks after it are removed.
    const Caso casos[] = {
        {"{ \"a\" : \"b c\" }", R"({"a":"b c"})"},
        {"[ 1 ,\t2 ,\r\n 3 ]", "[1,2,3]"},
        {R"({"a":"x\" y" , "b" : "z w"})", R"({"a":"x\" y","b":"z w"})"},  // escaped quote stays inside
        {R"(["a\\" , "b c"])", R"(["a\\","b c"])"},                        // escaped backslash ends nothing
        {"[\xC2\xA0"
         "1,\xE2\x80\x83"
         "2\xE3\x80\x80]",
         "[1,2]"},  // no-break, em and ideographic space
        {"[\"\xC2\xA0"
         "a b\"]",
         "[\"\xC2\xA0"
         "a b\"]"},
        {"\xC2\x85[1]\x0B\x0C", "[1]"},
        {"[\"a\xC3\"]", "[\"a\xC3\"]"},  // broken byte is copied, the parser judges it
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(RemoverEspacosJSON(c.entrada), c.saida) << c.entrada;
}

TEST(ParseJSON, ArrayOfMarshalledObjectsDecodesElementByElement) {
    InventarioProdVO a;
    a.codproduto = "1";
    a.lote = "LOTE A";
    a.qtde_lida = 5;
    InventarioProdVO b;
    b.codproduto = "2";
    b.produto = "PARAFUSO 1/2\" ZINCADO";
    // The separator contains a no-break space, which the JSON grammar does not allow between
    // values, so it has to be removed before parsing. The blank within LOTE A must survive.
    std::string texto = "[ " + MarshalJSON(a) + " ,\xC2\xA0\n " + MarshalJSON(b) + " ]";
    auto arr = ParseJSON(texto);
    ASSERT_TRUE(arr.is_array());
    // This stops the test before arr[0] and arr[1] are read from a shorter array.
    ASSERT_EQ(arr.size(), 2u);
    auto a2 = UnmarshalObjeto<InventarioProdVO>(arr[0]);
    auto b2 = UnmarshalObjeto<InventarioProdVO>(arr[1]);
    EXPECT_EQ(a2.lote, "LOTE A");
    EXPECT_DOUBLE_EQ(a2.qtde_lida, 5);
    EXPECT_EQ(b2.produto, b.produto);
    // An element that is no object fails as a platform::Exception, not as an exception of the JSON
    // library.
    EXPECT_THROW(UnmarshalObjeto<InventarioProdVO>(ordered_json(3)), platform::Exception);
}

TEST(ParseJSON, MalformedTextFails) {
    for (const char* t : {"", "[", "[1,]", "{\"a\":}", "[1] 2"}) EXPECT_THROW(ParseJSON(t), platform::Exception) << t;
    // Deep nesting has to end in an exception as well, without exhausting the stack.
    EXPECT_THROW(ParseJSON(std::string(100000, '[')), platform::Exception);
}

}  // namespace
}  // namespace drapel
