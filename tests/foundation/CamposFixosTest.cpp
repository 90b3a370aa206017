// The fixed-width field vocabulary and the shared routines written over it, on one set of texts:
// blanks around, overflow, a sign, an empty text and accented letters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/CamposFixos.h"
#include "foundation/UFuncoes.h"

namespace {

using Encaixe = std::function<std::string(std::string_view, int)>;

// One function under test with its answers. The answers are matched to kTextos by position, so a
// text added or moved there needs the same change in every list.
struct Forma {
    const char* nome;
    Encaixe encaixe;
    // Answers for the texts of kTextos, in order.
    std::vector<std::string> esperados;
};

// The width is counted in letters, not bytes: "ação" in 6 gets two fill characters although it
// takes six bytes in UTF-8.
struct Texto {
    const char* texto;
    int largura;
};

constexpr Texto kTextos[] = {{" 12", 4}, {"12 ", 4}, {"1234567", 4}, {"-5", 3}, {"", 3}, {"ação", 6}, {"ação", 2}};

}  // namespace

TEST(CamposFixos, EachFormOnBlanksOverflowSignAndAccents) {
    using namespace quenzo;
    // For "1234567" in 4, N and R keep the end, "4567", while A, Z and the Digitado forms keep the
    // start, "1234"; NMinimo and ZerosEsquerda do not cut. N, A, Z and R trim blanks, drop accents
    // and turn letters to capitals. The Digitado forms keep letters as typed, and of those three
    // NDigitado alone trims. Zeros go before a sign: "-5" in 3 is "0-5".
    const Forma formas[] = {
        {"N",
         [](std::string_view t, int l) { return N(t, l); },
         {"0012", "0012", "4567", "0-5", "000", "00ACAO", "AO"}},
        {"A",
         [](std::string_view t, int l) { return A(t, l); },
         {"12  ", "12  ", "1234", "-5 ", "   ", "ACAO  ", "AC"}},
        {"Z",
         [](std::string_view t, int l) { return Z(t, l); },
         {"1200", "1200", "1234", "-50", "000", "ACAO00", "AC"}},
        {"R",
         [](std::string_view t, int l) { return R(t, l); },
         {"  12", "  12", "4567", " -5", "   ", "  ACAO", "AO"}},
        {"NDigitado",
         [](std::string_view t, int l) { return NDigitado(t, l); },
         {"0012", "0012", "1234", "0-5", "000", "00ação", "aç"}},
        {"ADigitado",
         [](std::string_view t, int l) { return ADigitado(t, l); },
         {" 12 ", "12  ", "1234", "-5 ", "   ", "ação  ", "aç"}},
        {"RDigitado",
         [](std::string_view t, int l) { return RDigitado(t, l); },
         {"  12", " 12 ", "1234", " -5", "   ", "  ação", "aç"}},
        {"PreencherTexto à esquerda com 0",
         [](std::string_view t, int l) { return quenzo::PreencherTexto(t, l, true, '0'); },
         {"0 12", "012 ", "1234", "0-5", "000", "00ação", "aç"}},
        {"PreencherTexto à direita com .",
         [](std::string_view t, int l) { return quenzo::PreencherTexto(t, l, false, '.'); },
         {" 12.", "12 .", "1234", "-5.", "...", "ação..", "aç"}},
        {"NMinimo",
         [](std::string_view t, int l) { return NMinimo(t, l); },
         {"0 12", "012 ", "1234567", "0-5", "000", "00ação", "ação"}},
        {"ZerosEsquerda",
         [](std::string_view t, int l) { return quenzo::ZerosEsquerda(t, l); },
         {"0 12", "012 ", "1234567", "0-5", "000", "00ação", "ação"}},
    };
    for (const auto& f : formas) {
        // Stops before the loop indexes kTextos, which a longer list of answers would overrun.
        ASSERT_EQ(f.esperados.size(), std::size(kTextos)) << f.nome;
        for (std::size_t i = 0; i < f.esperados.size(); ++i)
            EXPECT_EQ(f.encaixe(kTextos[i].texto, kTextos[i].largura), f.esperados[i])
                << f.nome << " de '" << kTextos[i].texto << "' em " << kTextos[i].largura;
    }
}

TEST(CamposFixos, NumbersAndWidthsOfNothing) {
    using namespace quenzo;
    // The overloads for numbers follow the text forms, overflow included: N keeps the last four
    // digits, NDigitado the first four and NMinimo all seven.
    EXPECT_EQ(N(std::int64_t{-5}, 3), "0-5");
    EXPECT_EQ(N(std::int64_t{1234567}, 4), "4567");
    EXPECT_EQ(NDigitado(std::int64_t{1234567}, 4), "1234");
    EXPECT_EQ(NMinimo(std::int64_t{1234567}, 4), "1234567");
    // A width of zero or less gives an empty text and no error, except in ZerosEsquerda: its width
    // is a minimum, so the text comes back whole.
    for (int largura : {0, -1}) {
        EXPECT_EQ(N("12", largura), "") << largura;
        EXPECT_EQ(ADigitado("12", largura), "") << largura;
        EXPECT_EQ(quenzo::PreencherTexto("12", largura, true, '0'), "") << largura;
        EXPECT_EQ(quenzo::ZerosEsquerda("12", largura), "12") << largura;
    }
    EXPECT_EQ(Brancos(3), "   ");
    EXPECT_EQ(Zeros(2), "00");
}
