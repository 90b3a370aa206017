// Commission percentage of a line: the rule sources in their precedence, the
// discount bands against the list price and the base and value, over fixture
// rows in a real embedded database.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "billing/UCalculoComiss.h"
#include "billing/UCalculoFaturamento.h"
#include "billing/UCalculoFiscal.h"
#include "tests/foundation/DadosAuxBanco.h"

namespace {

using namespace billing;

// Salesperson 5 (type "V", group 3, supervisor 9, 1.5%), salesperson 6 with no
// percentage, attendant 7 (0.8%). Product 1 of brand 20, group 30, family 40,
// list price 10.00; client 100; sale 900 of salesperson 5 worth 1500.00.
constexpr const char* kCadastros = R"(
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, CODSUPERVISOR, CODGRUPOVEND, PERCCOMISS)
        VALUES (5, 'Vendedor', 'V', 9, 3, 1.5);
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (6, 'Sem comissão', 'V');
    INSERT INTO ATENDENTES (CODATENDENTE, PERCCOMISS) VALUES (7, 0.8);
    INSERT INTO PRODUTOS (CODPRODUTO, PRODUTO, CODMARCA, CODGRUPO, CODFAMILIA, PRECOVENDA)
        VALUES (1, 'Produto', 20, 30, 40, 10);
    INSERT INTO CLIENTES (CODCLIENTE, NOME) VALUES (100, 'Cliente');
    INSERT INTO VENDAS (NROVENDA, CODEMPRESA, CODVENDEDOR, PERCDESCONTO, VALTOTAL) VALUES (900, 1, 5, 10, 1500);
)";

// The registers with the given installation options on, and more rows.
std::string cadastros(const std::vector<const char*>& modulos, const std::string& mais = {}) {
    // Statements are joined in a fixed order: registers, options, then the extra rows, which may
    // therefore refer to or update the registers. Option names go between quotes unescaped, so a
    // name with an apostrophe would break the script.
    std::string sql = kCadastros;
    for (const char* m : modulos) sql += std::string("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('") + m + "');";
    return sql + mais;
}

// Three of product 1 at the given price sold by salesperson 5.
TComissaoParams linha(double preco) {
    // Client, sale, payment condition and promotion keep their defaults, so a test switches on
    // just the sources it needs by filling further fields.
    TComissaoParams p;
    p.CodProduto = 1;
    p.CodVendedor = 5;
    p.Qtde = 3;
    p.Preco = preco;
    return p;
}

// One scenario of the percentage test. Fixture rows for sources that should lose carry other
// percentages than the winner, so the result tells which row was used: in the first promotion case
// 5 is the promotion and 3 the product rule.
struct Caso {
    const char* nome;
    // Options to switch on. A source whose option is off is ignored even when its rows exist, as
    // in the case where a product rule of 3 is present and the personal 1.5 still applies.
    std::vector<const char*> modulos;
    const char* fixture;
    // Compared with the list price of 10.00 to find the band: 9 is a 10% discount, 10.5 a 5%
    // surcharge and 11 a 10% surcharge. At 9 the row from 5.001 to 10 matches and gives 2; its
    // blank TIPO_COMISS counts as a discount band, and the surcharge row from 0 to 20 is passed
    // over although it contains 10.
    double preco;
    // Zero stands for no commission at all, in which case the test also expects base and value to
    // be zero.
    double percEsperado;
    // Changes of the call beyond the defaults (salesperson 5, client 100, product 1, quantity 3).
    void (*ajuste)(TComissaoParams&) = nullptr;
};

// clang-format off
const Caso kCasos[] = {
    {"pessoal do vendedor sem opção", {}, "", 10, 1.5},
    {"nenhuma fonte nem percentual pessoal", {}, "", 10, 0, [](TComissaoParams& p) { p.CodVendedor = 6; }},
    {"atendente usa o próprio percentual", {}, "", 10, 0.8,
     [](TComissaoParams& p) { p.Atendente = true; p.CodAtendente = 7; }},
    {"regras de produto ignoradas sem opção", {},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, PERCCOMISS) VALUES (1, 1, 3);", 10, 1.5},
    {"promoção vence a regra do produto", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO PROMOCOES (NROPROMOCAO) VALUES (4);"
     "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, PERCCOMISS, PERCCOMISS_ATEND) VALUES (4, 1, 5, 6);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, PERCCOMISS) VALUES (1, 1, 3);",
     10, 5, [](TComissaoParams& p) { p.NroPromocao = 4; }},
    {"promoção em modo atendente", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO PROMOCOES (NROPROMOCAO) VALUES (4);"
     "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, PERCCOMISS, PERCCOMISS_ATEND) VALUES (4, 1, 5, 6);",
     10, 6, [](TComissaoParams& p) { p.NroPromocao = 4; p.Atendente = true; }},
    {"combo antes da tabela de desconto", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO VENDACOMBO_PRODS (NROCOMBOPROD, CODPRODUTO, PERCCOMISS) VALUES (8, 1, 4.5);"
     "INSERT INTO TAB_DESCONTOS (CODDESCONTO, PERCCOMISS) VALUES (2, 2.2);",
     10, 4.5, [](TComissaoParams& p) { p.NroComboProd = 8; p.CodDesconto = 2; }},
    {"tabela de desconto vale para qualquer produto", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO TAB_DESCONTOS (CODDESCONTO, CODPRODUTO, PERCCOMISS) VALUES (2, 77, 2.2);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, PERCCOMISS) VALUES (1, 1, 3);",
     10, 2.2, [](TComissaoParams& p) { p.CodDesconto = 2; }},
    {"regra que nomeia o vendedor vence a geral", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, PERCCOMISS) VALUES (1, 1, 3);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, CODVENDEDOR, PERCCOMISS) VALUES (2, 1, 5, 3.5);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, CODVENDEDOR, PERCCOMISS) VALUES (3, 1, 6, 9);",
     10, 3.5},
    {"regra de outro tipo de vendedor não vale", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO, PERCCOMISS) VALUES (1, 1, 'A', 3);"
     "INSERT INTO GRUPOS_COMISS (ID, CODGRUPO, TIPO, PERCCOMISS) VALUES (1, 30, 'V', 2.5);",
     10, 2.5},
    {"grupo antes da marca", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO GRUPOS_COMISS (ID, CODGRUPO, PERCCOMISS) VALUES (1, 30, 2.5);"
     "INSERT INTO MARCAS_COMISS (ID, CODMARCA, PERCCOMISS) VALUES (1, 20, 4);",
     10, 2.5},
    {"marca do produto", {"Comissão Por Valores Grp/Prd"},
     "INSERT INTO MARCAS_COMISS (ID, CODMARCA, PERCCOMISS) VALUES (1, 20, 4);"
     "INSERT INTO MARCAS_COMISS (ID, CODMARCA, PERCCOMISS) VALUES (2, 21, 7);",
     10, 4},
    {"faixa de desconto que contém 10", {"Comissão Por Faixa Desc Grp/Prd"},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (1, 1, 'D', 0, 5, 3);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (2, 1, '', 5.001, 10, 2);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (3, 1, 'A', 0, 20, 6);",
     9, 2},
    {"faixa de acréscimo com a figura 5", {"Comissão Por Faixa Desc Grp/Prd"},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (1, 1, 'D', 0, 10, 3);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (2, 1, 'A', 0, 4.99, 4);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (3, 1, 'A', 4.99, 8, 5);",
     10.5, 5},
    {"acréscimo fora das faixas usa a maior faixa de acréscimo", {"Comissão Por Faixa Desc Grp/Prd"},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (1, 1, 'A', 0, 2, 4);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (2, 1, 'A', 2, 3, 4.5);",
     11, 4.5},
    {"acréscimo sem regra de acréscimo usa a menor faixa de desconto", {"Comissão Por Faixa Desc Grp/Prd"},
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (1, 1, 'D', 5, 10, 2);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, TIPO_COMISS, DESCONTO_INI, DESCONTO_FIN, PERCCOMISS)"
     "  VALUES (2, 1, 'D', 0, 5, 3);",
     10.5, 3},
    {"cliente fixo vence promoção e produto", {"Comissão Fixa por Cliente", "Comissão Por Valores Grp/Prd"},
     "INSERT INTO PROMOCOES (NROPROMOCAO) VALUES (4);"
     "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, PERCCOMISS) VALUES (4, 1, 5);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, PERCCOMISS) VALUES (1, 1, 3);"
     "INSERT INTO CLIENTES_COMISS (CODCLIENTE, NROCOMISS, PERCCOMISS) VALUES (100, 2, 1.1);"
     "INSERT INTO CLIENTES_COMISS (CODCLIENTE, NROCOMISS, CODSUPERVISOR, PERCCOMISS) VALUES (100, 1, 9, 1.2);"
     "INSERT INTO CLIENTES_COMISS (CODCLIENTE, NROCOMISS, CODVENDEDOR, PERCCOMISS) VALUES (100, 0, 6, 8);",
     10, 1.2, [](TComissaoParams& p) { p.NroPromocao = 4; }},
    {"portador e família", {"Comissão por Portador/Família", "Comissão Por Valores Grp/Prd"},
     "INSERT INTO PORTADORES_COMISS (ID, CODPORTADOR, CODFAMILIA, CODVENDEDOR, PERCCOMISS) VALUES (1, 2, 41, 5, 0.5);"
     "INSERT INTO PORTADORES_COMISS (ID, CODPORTADOR, CODFAMILIA, CODVENDEDOR, PERCCOMISS) VALUES (2, 2, 40, 5, 2.7);"
     "INSERT INTO PRODS_COMISS (ID, CODPRODUTO, PERCCOMISS) VALUES (1, 1, 3);",
     10, 2.7, [](TComissaoParams& p) { p.CodPortador = 2; }},
    {"portador de qualquer família", {"Comissão por Portador/Família"},
     "INSERT INTO PORTADORES_COMISS (ID, CODPORTADOR, CODFAMILIA, CODVENDEDOR, PERCCOMISS) VALUES (1, 2, 41, 5, 0.5);",
     10, 0.5, [](TComissaoParams& p) { p.CodPortador = 2; }},
    {"perfil de portador sem vendedor", {"Comissão por Portador/Família"},
     "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PERFILCOMISSAOPORTADORSEMVENDEDOR', 50);"
     "INSERT INTO PORTADORES_COMISS (ID, CODPORTADOR, CODFAMILIA, CODVENDEDOR, PERCCOMISS) VALUES (1, 2, 40, 5, 0.5);"
     "INSERT INTO PORTADORES_COMISS (ID, CODPORTADOR, CODFAMILIA, PERCCOMISS) VALUES (2, 2, 40, 1.9);",
     10, 1.9, [](TComissaoParams& p) { p.CodPortador = 2; }},
    {"condição de pagamento", {"Comissões - Condição de Pagamento"},
     "INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO) VALUES (12, '30 dias');"
     "INSERT INTO CPAGTO_COMISSOES (CODCOMISSAO_CPAGTO, SITUACAO, CODEMPRESA) VALUES (1, 'A', 0);"
     "INSERT INTO CPAGTO_COMISSOES_REGRAS (CODCOMISSAO_CPAGTO, NROREGRA, CODCPAGTO, TIPOVENDEDOR, PERCCOMISSAO)"
     "  VALUES (1, 1, 12, 'V', 3.3);"
     "INSERT INTO CPAGTO_COMISSOES_PART (CODCOMISSAO_CPAGTO, NROPART, CODGRUPO) VALUES (1, 1, 30);"
     "INSERT INTO CPAGTO_COMISSOES (CODCOMISSAO_CPAGTO, SITUACAO) VALUES (2, 'I');"
     "INSERT INTO CPAGTO_COMISSOES_REGRAS (CODCOMISSAO_CPAGTO, NROREGRA, PERCCOMISSAO) VALUES (2, 1, 9);"
     "INSERT INTO CPAGTO_COMISSOES_PART (CODCOMISSAO_CPAGTO, NROPART) VALUES (2, 1);",
     10, 3.3, [](TComissaoParams& p) { p.CodCPagto = 12; }},
    {"faixa de valor do vendedor", {"Comissão Por Faixa Vlr Fat - Vendedores"},
     "INSERT INTO VENDEDORES_COMISS (CODVENDEDOR, VALOR_INI, VALOR_FIN, PERCCOMISS) VALUES (5, 0, 1000, 1);"
     "INSERT INTO VENDEDORES_COMISS (CODVENDEDOR, VALOR_INI, VALOR_FIN, PERCCOMISS) VALUES (5, 1000.01, 5000, 2);",
     10, 2, [](TComissaoParams& p) { p.NroVenda = 900; }},
};
// clang-format on

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class PercentualComissaoTest : public ::testing::TestWithParam<Caso> {};

// Runs one scenario in a database of its own. In the fixed-client case, for example, the promotion
// (5) and product rule (3) lose to the client's rows; among those, the row for supervisor 9 gives
// 1.2, ahead of the general 1.1, and the row for salesperson 6 does not apply because the line
// belongs to salesperson 5.
TEST_P(PercentualComissaoTest, Percentual) {
    const Caso& c = GetParam();
    testsupport::BancoDadosAux banco(cadastros(c.modulos, c.fixture));
    platform::db::Query q(banco.tdb.db(), banco.tr);
    TComissaoParams p = linha(c.preco);
    p.CodCliente = 100;
    // Applied last, so a scenario can override anything set before it, such as replacing
    // salesperson 5 by 6. Scenarios without an adjustment hold a null pointer, which must not be
    // called.
    if (c.ajuste) c.ajuste(p);
    const TComissaoProduto r = PercentualComissao(banco.dados(), q, p);
    // Sale 900 shows the value bands: its total of 1500 lies between 1000.01 and 5000, so the
    // result is 2 and not the 1 of the lower band.
    EXPECT_DOUBLE_EQ(r.wPercentual, c.percEsperado);
    EXPECT_EQ(r.wCalculada, c.percEsperado > 0);
    if (c.percEsperado <= 0) {
        EXPECT_EQ(r.wBase, 0);
        EXPECT_EQ(r.wValor, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Fontes, PercentualComissaoTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& pInfo) {
                             // GoogleTest accepts only ASCII letters, digits and underscores in
                             // these names, and they must be unique within the suite. Accented
                             // letters take two bytes in UTF-8 and become two underscores, so
                             // "comissão" reads "comiss__o". The cast matters because isalnum is
                             // undefined for negative char values. Two scenario names that differ
                             // only in replaced characters would collide.
                             std::string n;
                             for (const char* s = pInfo.param.nome; *s; ++s)
                                 n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                             return n;
                         });

// Base and value: gross on the working price, the sale discount taken off unrounded.
TEST(PercentualComissao, BaseEValor) {
    // No rule rows are loaded, so every case uses the salesperson's 1.5%. Three units at 10.00
    // give a base of 30.00 and a value of 0.45; a 10% discount gives 27.00 and 0.405, which is not
    // rounded to cents. In the last case UsarDesconto is true with 0%, and that explicit zero
    // replaces the 10% stored in sale 900.
    struct {
        const char* nome;
        std::vector<const char*> modulos;
        bool usarDesconto;
        double percDesconto;
        std::int32_t nroVenda;
        double base, valor;
    } casos[] = {
        {"sem desconto", {}, false, 0, 0, 30.00, 0.45},
        {"desconto dado", {}, true, 10, 0, 27.00, 0.405},
        {"desconto da venda sob condição de pagamento",
         {"Comissões - Condição de Pagamento"},
         false,
         0,
         900,
         27.00,
         0.405},
        {"desconto dado substitui o da venda", {"Comissões - Condição de Pagamento"}, true, 0, 900, 30.00, 0.45},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::BancoDadosAux banco(cadastros(c.modulos));
        platform::db::Query q(banco.tdb.db(), banco.tr);
        TComissaoParams p = linha(10);
        // This flag, not a non-zero PercDesconto, tells that a discount was given, which is how 0%
        // can be a real answer.
        p.UsarDesconto = c.usarDesconto;
        p.PercDesconto = c.percDesconto;
        p.NroVenda = c.nroVenda;
        const TComissaoProduto r = PercentualComissao(banco.dados(), q, p);
        EXPECT_NEAR(r.wBase, c.base, 1e-9);
        EXPECT_NEAR(r.wValor, c.valor, 1e-9);
    }
}

// The payment terms correct the price only for a sale that came from an order, also when the call
// keeps the condition's and the salesperson's rows.
TEST(PercentualComissao, PrecoCorrigidoPelaCondicao) {
    // Both passes must give the same figures, so keeping rows may save reads but may not change a
    // result.
    for (const bool lembrar : {false, true}) {
        SCOPED_TRACE(lembrar ? "rows kept" : "rows read");
        std::string fixture = std::string(kCadastros) +
                              "UPDATE VENDEDORES SET PERCCOMISS = 2 WHERE CODVENDEDOR = 5;"
                              "INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO, PERCDESCONTO) VALUES (12, 'À vista', 10);"
                              "INSERT INTO PEDIDOS (NROPEDIDO, NROVENDA, ID) VALUES (1, 900, 3);";
        testsupport::BancoDadosAux banco(fixture);
        // Switched on before the first calculation, so that the rows read there are already kept
        // for the second one below.
        if (lembrar) banco.dados().LembrarLeituras();
        platform::db::Query q(banco.tdb.db(), banco.tr);
        TComissaoParams p = linha(10);
        p.NroVenda = 900;
        p.CodCPagto = 12;
        TComissaoProduto r = PercentualComissao(banco.dados(), q, p);
        // The condition's 10% brings the price from 10.00 to 11.00, so three units give 33.00, and
        // the 2% set in the fixture gives 0.66.
        EXPECT_NEAR(r.wBase, 33.00, 1e-9);
        EXPECT_NEAR(r.wValor, 0.66, 1e-9);
        // The same dados object serves both calls. With rows kept, the condition is already known
        // here, yet the base must return to 3 x 10.00: the check for an order belongs to the sale,
        // not to the remembered condition.
        p.NroVenda = 901;  // no order
        r = PercentualComissao(banco.dados(), q, p);
        EXPECT_NEAR(r.wBase, 30.00, 1e-9);
    }
}

// An in-memory row of the given integer and double columns.
void umaLinha(platform::db::DataSet& ds, const std::vector<std::pair<std::string, double>>& valores) {
    // The definitions are gathered in a first pass because the columns must exist before a row can
    // be appended and filled. All columns are Double, keys included, so code under test reads a
    // number such as NROPEDIDO 70 from a double field. Text columns cannot be made with this
    // helper.
    std::vector<platform::db::FieldDef> defs;
    for (const auto& [nome, v] : valores) defs.push_back({nome, platform::db::FieldType::Double});
    ds.DefineFields(defs);
    ds.CreateDataSet();
    ds.Append();
    for (const auto& [nome, v] : valores) ds.FieldByName(nome).SetAsFloat(v);
    // Posting leaves the set positioned on its single row, ready to be read as the current record.
    ds.Post();
}

// Rows of the order item's persons: supervisor 9 earns commissions, assistant 11 has his own rate,
// a stale row of person 6 goes away, rows of other items stay.
TEST(TCalculoComiss, InserirComissaoMultiplas) {
    // Base is 3 x 10 = 30 for each person, and the value follows the person's own rate: 1.5% gives
    // 0.45, 2% gives 0.6 and 1% gives 0.3. With the option off the old row of person 6 must
    // survive, which shows that the deletion also depends on the option and does not run ahead of
    // it.
    struct {
        const char* nome;
        bool opcao;
        bool supervisorGanha;
        bool comAssistente;
        const char* esperado;  // "person:base:perc:value" of item 1, by person
    } casos[] = {
        {"opção desligada nada grava", false, true, true, "6:1:1:1"},
        {"supervisor, vendedor e assistente", true, true, true, "5:30:1.5:0.45 9:30:2:0.6 11:30:1:0.3"},
        {"supervisor que não ganha comissão", true, false, true, "5:30:1.5:0.45 11:30:1:0.3"},
        {"sem assistente", true, true, false, "5:30:1.5:0.45 9:30:2:0.6"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Person 6 has a row in items 1 and 2 of the same order. The first is the stale row to be
        // replaced; the second is a control that reveals a deletion by order number alone.
        std::string fixture =
            std::string(kCadastros) +
            "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, PERCCOMISS, CALCULA_COMISSAO) VALUES (9, "
            "'Supervisor', 'S', 2, '" +
            (c.supervisorGanha ? "T" : "F") +
            "');"
            "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, PERCCOMISS) VALUES (11, 'Assistente', 1);"
            "INSERT INTO PED_PRODS_COMISS (NROPEDIDO, NROITEM, CODVENDEDOR, BASE, PERC, VALOR)"
            "  VALUES (70, 1, 6, 1, 1, 1);"
            "INSERT INTO PED_PRODS_COMISS (NROPEDIDO, NROITEM, CODVENDEDOR, BASE, PERC, VALOR)"
            "  VALUES (70, 2, 6, 1, 1, 1);";
        if (c.opcao) fixture += "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Comissões Múltiplas');";
        testsupport::BancoDadosAux banco(fixture);
        platform::db::DataSet cab("TbPedidos"), prods("TbPed_Prods");
        // The header carries no supervisor column, so supervisor 9 has to be found through the
        // register of salesperson 5.
        std::vector<std::pair<std::string, double>> colCab = {
            {"NROPEDIDO", 70}, {"CODCLIENTE", 100}, {"CODVENDEDOR", 5}};
        // Without an assistant the column itself is left out, not set to null, so the calculation
        // must also cope with a header that lacks the field.
        if (c.comAssistente) colCab.push_back({"CODASSISTENTE", 11});
        umaLinha(cab, colCab);
        umaLinha(
            prods,
            {{"NROPEDIDO", 70}, {"NROITEM", 1}, {"CODPRODUTO", 1}, {"QTDE", 3}, {"PRECO_S_DESC", 10}, {"PRECO", 10}});
        platform::db::Query fq(banco.tdb.db(), banco.tr);
        TCalculoComiss calc(TTipoComissao::tcPedidos, banco.dados(), cab, prods, fq);
        calc.InserirComissaoMultiplas();

        platform::db::Query q(banco.tdb.db(), banco.tr);
        // Sorting by person makes the text below independent of the order in which the rows were
        // written.
        q.setSql(
            "SELECT CODVENDEDOR, BASE, PERC, VALOR FROM PED_PRODS_COMISS WHERE NROPEDIDO = 70 AND NROITEM = 1 "
            "ORDER BY CODVENDEDOR");
        std::string lido;
        // Default stream formatting keeps six significant digits and drops trailing zeros, so 30.0
        // prints as "30" and tiny binary errors in 0.45 do not reach the comparison.
        // std::to_string would print "0.450000".
        auto num = [](double v) {
            std::ostringstream o;
            o << v;
            return o.str();
        };
        for (auto& r : q.rows())
            lido += (lido.empty() ? "" : " ") + std::to_string(r.field("CODVENDEDOR").asInt()) + ":" +
                    num(r.field("BASE").asDouble()) + ":" + num(r.field("PERC").asDouble()) + ":" +
                    num(r.field("VALOR").asDouble());
        EXPECT_EQ(lido, c.esperado);
        EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PED_PRODS_COMISS WHERE NROITEM = 2"), "1");
    }
}

// An instalment's share of the sale's commission base and the bank expense taken off it, also with
// the client's, carrier's and bank's rows kept by the call.
TEST(BaseComissParcela, Parcelas) {
    // Sale base is 100 and the instalment is 40. With BASEPARC 200 the share is 100 x 40 / 200 =
    // 20; when BASEPARC is zero the total divides instead, so 100 x 40 / 100 = 40. With both zero
    // nothing is written. An expense of 2.5 gives 37.5 in BASECOMISS and 35 in
    // BASECOMISS_ORIGINAL.
    struct {
        const char* nome;
        double baseParc, valTotal;
        // DESPBANCO of the sale. With "F" the share stays whole and the original stays null,
        // whereas a client who does not pay expenses still gets an original equal to the base.
        const char* despBanco;
        // The first flag allows the deduction at all. The second restricts it to carriers whose
        // COBRANCA is "T": with "F" the base stays 40 and the original stays null.
        bool descontar, soCobranca;
        const char* cliente;  // COBRARVALORDESPESAS
        const char* cobranca;
        // The expense comes from the bank of the sale, not from that of the instalment, which is 1
        // in every case: with 0 here the expense is zero, and the original is still written as 40.
        std::int32_t codBancoVenda;
        const char* base;
        const char* original;
    } casos[] = {
        {"pela base das parcelas", 200, 500, "T", true, false, "T", "T", 1, "20", "<null>"},
        {"pelo total da venda sem despesa", 0, 100, "F", true, false, "T", "T", 1, "40", "<null>"},
        {"despesa do banco tirada duas vezes do original", 0, 100, "T", true, false, "T", "T", 1, "37.5", "35"},
        {"sem o indicador não desconta", 0, 100, "T", false, false, "T", "T", 1, "40", "<null>"},
        {"venda sem banco usa despesa zero", 0, 100, "T", true, false, "T", "T", 0, "40", "40"},
        {"cliente que não paga despesas", 0, 100, "T", true, false, "F", "T", 1, "40", "40"},
        {"portador sem cobrança no faturamento", 0, 100, "T", true, true, "T", "F", 1, "40", "<null>"},
        {"portador com cobrança no faturamento", 0, 100, "T", true, true, "T", "T", 1, "37.5", "35"},
        {"venda sem base nem total", 0, 0, "T", true, false, "T", "T", 1, "<null>", "<null>"},
    };
    for (const bool lembrar : {false, true})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (lembrar ? ", rows kept" : ""));
            // Bank and carrier have different expenses, 2.5 and 4, so the results show which was
            // used: 37.5 is 40 less the bank's 2.5, while the carrier's amount would leave 36.
            testsupport::BancoDadosAux banco(
                std::string("INSERT INTO CLIENTES (CODCLIENTE, NOME, COBRARVALORDESPESAS) VALUES (100, 'Cliente', '") +
                c.cliente +
                "');"
                "INSERT INTO BANCOS (CODBANCO, NOME, VALDESPESA) VALUES (1, 'Banco', 2.5);"
                "INSERT INTO PORTADORES (CODPORTADOR, DESCRICAO, VALDESPESA, COBRANCA) VALUES (3, 'Carteira', 4, '" +
                c.cobranca + "');");
            if (lembrar) banco.dados().LembrarLeituras();
            platform::db::DataSet venda("TbVendas"), parcela("TbCReceber");
            // Defined by hand because DESPBANCO is text, which umaLinha cannot create.
            venda.DefineFields({{"BASECOMISS", platform::db::FieldType::Double},
                                {"BASEPARC", platform::db::FieldType::Double},
                                {"VALTOTAL", platform::db::FieldType::Double},
                                {"DESPBANCO", platform::db::FieldType::Varchar, 0, 1},
                                {"CODBANCO", platform::db::FieldType::Integer}});
            venda.CreateDataSet();
            venda.Append();
            venda.FieldByName("BASECOMISS").SetAsFloat(100);
            venda.FieldByName("BASEPARC").SetAsFloat(c.baseParc);
            venda.FieldByName("VALTOTAL").SetAsFloat(c.valTotal);
            venda.FieldByName("DESPBANCO").SetAsString(c.despBanco);
            venda.FieldByName("CODBANCO").SetAsInteger(c.codBancoVenda);
            venda.Post();
            parcela.DefineFields({{"VALOR", platform::db::FieldType::Double},
                                  {"CODCLIENTE", platform::db::FieldType::Integer},
                                  {"CODBANCO", platform::db::FieldType::Integer},
                                  {"CODPORTADOR", platform::db::FieldType::Integer},
                                  {"BASECOMISS", platform::db::FieldType::Double},
                                  {"BASECOMISS_ORIGINAL", platform::db::FieldType::Double}});
            parcela.CreateDataSet();
            // The new row is not posted before the call, so BaseComissParcela writes into a record
            // that is still being inserted. BASECOMISS and BASECOMISS_ORIGINAL are left unset,
            // which makes null mean that the call wrote nothing there.
            parcela.Append();
            parcela.FieldByName("VALOR").SetAsFloat(40);
            parcela.FieldByName("CODCLIENTE").SetAsInteger(100);
            parcela.FieldByName("CODBANCO").SetAsInteger(1);
            parcela.FieldByName("CODPORTADOR").SetAsInteger(3);
            platform::db::Query q(banco.tdb.db(), banco.tr);
            BaseComissParcela(banco.dados(), q, venda, parcela, c.descontar, c.soCobranca);
            // Null gets its own text, because reading it as a number could not be told from a
            // stored zero.
            auto ler = [&](const char* campo) {
                const auto& f = parcela.FieldByName(campo);
                if (f.IsNull()) return std::string("<null>");
                std::ostringstream o;
                o << f.AsFloat();
                return o.str();
            };
            EXPECT_EQ(ler("BASECOMISS"), c.base);
            EXPECT_EQ(ler("BASECOMISS_ORIGINAL"), c.original);
        }
}

// The sale item's rows of the two calculators: the invoice one finds supervisor and manager through
// the salesperson and takes the sale's discount off; the fiscal one takes the sale's own and no discount.
TEST(CalcularComissoesMultiplas, DuasCalculadoras) {
    // Supervisor 9 names 12 as manager and salesperson 5 names none, so the invoice calculator
    // reaches the manager by way of the supervisor. Person 13 has CALCULA_COMISSAO "F" and should
    // get no row even where the sale names him. The row of person 6 is there to see whether old
    // rows survive.
    testsupport::BancoDadosAux banco(cadastros(
        {"Comissões Múltiplas"},
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, CODGERENTE, PERCCOMISS, CALCULA_COMISSAO)"
        "  VALUES (9, 'Supervisor', 'S', 12, 2, 'T');"
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, PERCCOMISS, CALCULA_COMISSAO) VALUES (12, 'Gerente', 1, 'T');"
        "INSERT INTO VENDEDORES (CODVENDEDOR, NOME, PERCCOMISS, CALCULA_COMISSAO) VALUES (13, 'Outro', 1, 'F');"
        "INSERT INTO VENDAS_PRODS_COMISS (NROVENDA, NROITEM, CODVENDEDOR, BASE, PERC, VALOR) VALUES (900, 1, 6, 1, 1, 1);"));
    platform::db::DataSet venda("TbVendas"), prods("TbVendas_Prods");
    // clang-format off
    umaLinha(venda, {{"NROVENDA", 900}, {"CODCLIENTE", 100}, {"CODVENDEDOR", 5}, {"PERCDESCONTO", 10},
                     {"CODSUPERVISOR", 13}, {"CODGERENTE", 12}});
    umaLinha(prods, {{"NROVENDA", 900}, {"NROITEM", 1}, {"CODPRODUTO", 1}, {"QTDE", 3}, {"PRECO_S_DESC", 10},
                     {"PRECO", 10}});
    // clang-format on
    auto linhas = [&] {
        std::string r;
        platform::db::Query q(banco.tdb.db(), banco.tr);
        // Person and base are enough to tell the calculators apart: 27 is 30 less the sale's 10%,
        // and 30 is the base without it.
        q.setSql("SELECT CODVENDEDOR, BASE FROM VENDAS_PRODS_COMISS WHERE NROVENDA = 900 ORDER BY CODVENDEDOR");
        for (auto& row : q.rows()) {
            std::ostringstream o;
            o << (r.empty() ? "" : " ") << row.field("CODVENDEDOR").asInt() << ":" << row.field("BASE").asDouble();
            r += o.str();
        }
        return r;
    };
    TCalculoFaturamento(banco.tdb.db(), banco.tr, banco.dados(), venda, prods, nullptr).CalcularComissoesMultiplas();
    // Persons 9 and 12 come from the register, and 13 is ignored. Person 6 keeps his row, unlike
    // in the order test, where a stale row of the item is removed.
    EXPECT_EQ(linhas(), "5:27 6:1 9:27 12:27");
    platform::db::Query fq(banco.tdb.db(), banco.tr);
    // Emptied between the two runs, because rows left by the first calculator, such as the one of
    // supervisor 9, would otherwise appear in the second result.
    fq.setSql("DELETE FROM VENDAS_PRODS_COMISS");
    fq.execute();
    TCalculoFiscal(banco.tdb.db(), banco.tr, banco.dados(), venda, prods, nullptr, TSender::seVendas)
        .CalcularComissoesMultiplas();
    // Here the sale's own supervisor 13 is considered and earns nothing, so no supervisor row
    // appears, while manager 12 is taken from the sale and gets the full 30.
    EXPECT_EQ(linhas(), "5:30 12:30");
}

}  // namespace
