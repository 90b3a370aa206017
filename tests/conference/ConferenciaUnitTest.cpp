// The pure parts of the order conference: unit conversion, the distribution of a reading over the
// lot's rows, the texts of the product list and the volume labels, the state of an order.
#include <gtest/gtest.h>

#include "conference/UConferencia.h"
#include "conference/ULeituras.h"
#include "conference/UVolumes.h"

namespace drapel {
namespace {

using platform::Currency;

TEST(ConverterQtde, ConvertsOnlyWithTwoPositiveFactors) {
    struct Caso {
        double qtde, divide, multiplica, esperado;
    };
    const Caso casos[] = {
        {24, 12, 1, 2}, {1, 1, 12, 12}, {5, 12, 1, 5.0 / 12}, {7, 0, 1, 7},
        {7, 12, 0, 7},  {7, -1, 2, 7},  {-3, 3, 1, -1},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ConverterQtde(c.qtde, c.divide, c.multiplica), c.esperado) << c.qtde << " " << c.divide;
}

TLinhaLeitura Linha(double qtde, double lida, double fatorItem = 1, double fatorProd = 1) {
    TLinhaLeitura l;
    l.qtde = Currency::fromDouble(qtde);
    l.qtdelida = Currency::fromDouble(lida);
    l.fatorItem = fatorItem;
    l.fatorProd = fatorProd;
    return l;
}

std::vector<double> Distribuir(double q, const std::vector<TLinhaLeitura>& linhas) {
    std::vector<double> r;
    for (const auto& c : DistribuirLeitura(q, linhas)) r.push_back(c.toDouble());
    return r;
}

TEST(DistribuirLeitura, FillsTheRowsInTurnAndTheLastTakesTheRest) {
    // Orders A (10) and B (5): 12, then 3, then -1.
    EXPECT_EQ(Distribuir(12, {Linha(10, 0), Linha(5, 0)}), (std::vector<double>{10, 2}));
    EXPECT_EQ(Distribuir(3, {Linha(10, 10), Linha(5, 2)}), (std::vector<double>{10, 5}));
    EXPECT_EQ(Distribuir(-1, {Linha(10, 10), Linha(5, 5)}), (std::vector<double>{0, 0}));
    // More than the lot asks for stays on the last row.
    EXPECT_EQ(Distribuir(4, {Linha(10, 10), Linha(5, 5)}), (std::vector<double>{10, 9}));
    // An over-read row gives its excess to the rows after it.
    EXPECT_EQ(Distribuir(1, {Linha(10, 12), Linha(5, 0)}), (std::vector<double>{10, 3}));
    // Filled before the last row: the rows after it hold nothing.
    EXPECT_EQ(Distribuir(4, {Linha(10, 0), Linha(5, 0), Linha(5, 0)}), (std::vector<double>{4, 0, 0}));
    EXPECT_EQ(Distribuir(0, {Linha(10, 3)}), (std::vector<double>{0}));
    EXPECT_TRUE(DistribuirLeitura(5, {}).empty());
}

TEST(DistribuirLeitura, ConvertsToEachRowsUnit) {
    // An item of 2 boxes of 12: 12 units are one box; 24 fill it.
    EXPECT_EQ(Distribuir(12, {Linha(2, 0, 12, 1)}), (std::vector<double>{1}));
    EXPECT_EQ(Distribuir(24, {Linha(2, 0, 12, 1), Linha(10, 0)}), (std::vector<double>{2, 0}));
    // 30 units over a box item of 2 and a unit item: 24 go in boxes, 6 to the next row.
    EXPECT_EQ(Distribuir(30, {Linha(2, 0, 12, 1), Linha(10, 0)}), (std::vector<double>{2, 6}));
    // A third of a box is stored with four decimals.
    EXPECT_EQ(Distribuir(4, {Linha(2, 0, 12, 1), Linha(10, 0)}), (std::vector<double>{0.3333, 0}));
    // Exchange items carry factors 0: their quantities stay as read.
    EXPECT_EQ(Distribuir(3, {Linha(1, 0, 0, 0), Linha(5, 0, 0, 0)}), (std::vector<double>{1, 2}));
}

// A row standing for rows that were not read takes nothing, and tells whether some quantity was
// left when the reading got there.
TEST(DistribuirLeitura, ARowStandingForRowsNotReadTellsWhenTheReadingGetsThere) {
    TLinhaLeitura omitidas;
    omitidas.omitidas = true;
    struct Caso {
        double qtde;
        std::vector<TLinhaLeitura> linhas;
        std::vector<double> esperado;
        bool faltaram;
    };
    const Caso casos[] = {
        {4, {Linha(10, 0), omitidas}, {4, 0}, false},
        {10, {Linha(10, 0), omitidas}, {10, 0}, false},
        {12, {Linha(10, 0), omitidas}, {10, 0}, true},
        {1, {Linha(10, 12), Linha(2, 0), omitidas}, {10, 2, 0}, true},  // the excess given back
        {-1, {Linha(10, 4), omitidas, Linha(5, 5)}, {0, 0, 0}, false},
        {3, {omitidas, Linha(5, 0)}, {0, 3}, true},
    };
    for (const auto& c : casos) {
        bool faltaram = false;
        std::vector<double> r;
        for (const auto& q : DistribuirLeitura(c.qtde, c.linhas, &faltaram)) r.push_back(q.toDouble());
        EXPECT_EQ(r, c.esperado) << c.qtde;
        EXPECT_EQ(faltaram, c.faltaram) << c.qtde;
    }
}

TEST(ObsEtiqueta, BreaksBecomeBlanksAndTheTextGoesOnTwoLines) {
    struct Caso {
        std::string obs, obs1, obs2;
    };
    const Caso casos[] = {
        {"", "", ""},
        {"  curto  ", "curto", ""},
        {"linha 1\r\nlinha 2\rfim", "linha 1 linha 2 fim", ""},
        {"com\nquebra", "com\nquebra", ""},  // a lone line feed stays
        {"a    b", "a  b", ""},              // pairs halved once
        {"a   b", "a  b", ""},
        {"ação " + std::string(60, 'x'), "ação " + std::string(56, 'x'), std::string(4, 'x')},
        {std::string(130, 'y'), std::string(61, 'y'), std::string(61, 'y')},
    };
    for (const auto& c : casos) {
        const auto [obs1, obs2] = ObsEtiqueta(c.obs);
        EXPECT_EQ(obs1, c.obs1) << c.obs;
        EXPECT_EQ(obs2, c.obs2) << c.obs;
    }
}

TEST(SituacaoDoPedido, FromItsProducts) {
    struct Caso {
        std::vector<TProdutoPedido> produtos;
        const char* esperado;
    };
    const Caso casos[] = {
        {{{10, 10}, {5, 5}}, "C"}, {{{10, 0}, {5, 0}}, "N"},
        {{{10, 10}, {5, 0}}, "N"},                             // complete or unread, none partly read
        {{{10, 4}, {5, 5}}, "P"},  {{{10, 12}, {5, 0}}, "P"},  // over-read counts as partly read
        {{{0, 0}, {5, 5}}, "C"},   {{}, "C"},
    };
    for (const auto& c : casos) EXPECT_EQ(SituacaoDoPedido(c.produtos), c.esperado) << c.produtos.size();
}

}  // namespace
}  // namespace drapel
