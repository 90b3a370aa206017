// Price-list engine of TDadosAux over fixture rows in a real embedded database.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "foundation/UDadosAux.h"
#include "tests/foundation/CasosNaTransacao.h"

namespace {

using platform::db::Query;
using platform::db::Transaction;
using quenzo::TDadosAux;
using quenzo::TPrecoProdListaParams;
using quenzo::TPrecoVenda;

// Working company 1 (natural-person surcharge 4 %), integration seller 5.
// Sellers 5 (type "V", group 9) and 6 (type "A"). Clients 100 (company, São
// Paulo, network 7, segment 3), 101 (company, Santa Catarina), 104 (natural
// person). Product 1: unit UN, base 50.00, minimum 40.00, maximum 70.00, group 1
// (natural-person surcharge 10 %), boxes of 12 ("CX") and of 6 ("C'X").
// Product 2: base 100.00, no minimum or maximum, group 2, dozens ("DZ") with a
// price factor 1.05. Product 3: base 1.234567. Product 4: unit KG without
// conversion rows. Today is 2024-06-15 (CasosNaTransacao).
constexpr const char* kBase = R"(
    INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP) VALUES (10, 1, '2.0', 5, 1);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODREGIAO) VALUES (1, 'Florianópolis', 'SC', 3);
    INSERT INTO CIDADES (CODCIDADE, NOME, UF, CODREGIAO) VALUES (2, 'São Paulo', 'SP', 4);
    INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE, PERCACRESC_PRECOPF) VALUES (1, 'Matriz', 1, 4);
    INSERT INTO GRUPOS (CODGRUPO, DESCRICAO, PERCACRESC_PRECOPF, PRECOUNICO) VALUES (1, 'Bebidas', 10, 'F');
    INSERT INTO GRUPOS (CODGRUPO, DESCRICAO, PERCACRESC_PRECOPF, PRECOUNICO) VALUES (2, 'Mercearia', 0, 'T');
    INSERT INTO GRUPOS (CODGRUPO, DESCRICAO) VALUES (3, 'Limpeza');
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO, CODGRUPOVEND) VALUES (5, 'Vendedor', 'V', 9);
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (6, 'Atendente', 'A');
    INSERT INTO VENDEDORES (CODVENDEDOR, NOME) VALUES (7, 'Sem tipo');
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA, CODREDE, CODSEGMENTO) VALUES (100, 'Atacado', 2, 'J', 'T', 'F', 3, 7, 3);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA) VALUES (101, 'Loja', 1, 'J', 'T', 'F', 3);
    INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, CONTRIBUINTE, CONSUM_FINAL) VALUES (104, 'Maria', 2, 'F', 'N', 'T');
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODGRUPO, PRECOVENDA, PRECOMINIMO, PRECOMAXIMO) VALUES (1, 'Refrigerante', 'UN', 1, 50, 40, 70);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODGRUPO, PRECOVENDA, PRECOMINIMO, PRECOMAXIMO) VALUES (2, 'Arroz', 'UN', 2, 100, 0, 0);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODGRUPO, PRECOVENDA) VALUES (3, 'Parafuso', 'UN', 2, 1.234567);
    INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODGRUPO, PRECOVENDA) VALUES (4, 'Queijo', 'KG', 2, 10);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (1, 'UN', 1, 0);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (1, 'CX', 12, 0);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (1, 'C''X', 6, NULL);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (1, 'FD', 0, 0);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (2, 'UN', 1, 0);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (2, 'DZ', 12, 1.05);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (3, 'UN', 0, 0);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (3, 'CX', 10, 0);
    INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR, PRECO) VALUES (4, 'CX', 5, 0);
    INSERT INTO CPAGTO (CODCPAGTO, DESCRICAO, PERCDESCONTO, PERCACRESC) VALUES (3, '30 dias', 2, 1);
)";

// Builds one INSERT per module. The names go into the SQL literals as they are, so they must not
// hold a single quote. An empty list gives an empty text, which loads nothing.
std::string Modulos(std::initializer_list<const char*> nomes) {
    std::string s;
    for (const char* n : nomes) s += std::string("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('") + n + "');";
    return s;
}

// Works like Modulos, but a profile also belongs to an installation: the 10 must match NROEMPRESA
// of the CONFIG row in kBase.
std::string Perfis(std::initializer_list<const char*> nomes) {
    std::string s;
    for (const char* n : nomes)
        s += std::string("INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('") + n + "', 10);";
    return s;
}

// With this module on, prices come from the product lists in PROD_LISTAPRECOS. Without it, the
// percentage lists in LISTAPRECOS are used, and even a plain request returns other bounds.
constexpr const char* kVariavel = "Lista Preços Variável";
// With this module on, a promotion price may end up as the minimum instead of the price; it also
// makes the list be chosen by client.
constexpr const char* kMinimo = "Produtos - Preço Mínimo";
// Promotion rows have no effect on the price unless this module is among the rows of the case.
constexpr const char* kPromocoes = "Promoções";

// Promotion 7 of product 1 at 42.00 (minimum 41, maximum 43), valid in June.
constexpr const char* kPromocao =
    "INSERT INTO PROMOCOES (NROPROMOCAO, DESCRICAO, DATAINICIAL, DATAFINAL) VALUES (7, 'Junho', '2024-06-01', '2024-06-30');"
    "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO, PRECOMINIMO, PRECOMAXIMO) "
    "VALUES (7, 1, 42, 41, 43);";
// The same promotion with minimum 0 and no maximum, for the cases where the price and the bounds
// are not fixed by the promotion itself.
constexpr const char* kPromocaoSemMinimo =
    "INSERT INTO PROMOCOES (NROPROMOCAO, DESCRICAO, DATAINICIAL, DATAFINAL) VALUES (7, 'Junho', '2024-06-01', '2024-06-30');"
    "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO, PRECOMINIMO) VALUES (7, 1, 42, 0);";
// Product lists 2 (48.00, the client 100's) and 3 (49.00, for everyone).
constexpr const char* kListas =
    "INSERT INTO LISTAPRECOS (CODLISTA, DESCRICAO, SITUACAO) VALUES (2, 'Atacado', 'A');"
    "INSERT INTO LISTAPRECOS (CODLISTA, DESCRICAO, SITUACAO) VALUES (3, 'Varejo', 'A');"
    "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODCLIENTE) VALUES (2, 100);"
    "INSERT INTO LISTAPRECOS_CLI (CODLISTA) VALUES (3);";
// Kept apart from kListas so that a case can combine the same two prices with other assignments of
// the lists to clients, sellers, states or regions.
constexpr const char* kPrecosListas =
    "INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, PRECO, TIPOPRECO) VALUES (2, 1, 48, 1);"
    "INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, PRECO, TIPOPRECO) VALUES (3, 1, 49, 1);";
// Percentage lists 4 ("A", +10 %) and 6 (other type, -10 %).
constexpr const char* kPercentuais =
    "INSERT INTO LISTAPRECOS (CODLISTA, DESCRICAO, TIPO, PERCENTUAL, SITUACAO) VALUES (4, 'Mais 10', 'A', 10, 'A');"
    "INSERT INTO LISTAPRECOS (CODLISTA, DESCRICAO, TIPO, PERCENTUAL, SITUACAO) VALUES (6, 'Menos 10', 'D', 10, 'A');";

// Inserts one discount row. extra_colunas and extra_valores must each start with a comma and name
// the same number of entries, as in ", CODPRODUTO" with ", 1". The default period is June 2024,
// which holds the fixed day 2024-06-15; a case for an expired row passes an end of 2024-06-14.
std::string Desconto(int cod, const char* perc, const char* aplica, const char* extra_colunas = "",
                     const char* extra_valores = "", const char* inicio = "2024-06-01",
                     const char* fim = "2024-06-30") {
    return std::string("INSERT INTO TAB_DESCONTOS (CODDESCONTO, PERCDESC, APLICADESCONTO, DTINICIO, DTFIM") +
           extra_colunas + ") VALUES (" + std::to_string(cod) + ", " + perc + ", '" + aplica + "', '" + inicio +
           "', '" + fim + "'" + extra_valores + ");";
}

// What is asked of the price engine. The defaults are a plain request for one unit of product 1,
// with promotions allowed, and 0 or an empty text where nothing is asked. The cases use designated
// initialisers, which C++ accepts only in the order of declaration, so moving a field here breaks
// them.
struct Pedido {
    const char* produto = "1";
    std::int16_t lista = 0;
    std::int32_t cliente = 0;
    std::int16_t vendedor = 0;
    const char* un = "";
    std::int16_t empresa = 0;
    bool promocao = true;
    double qtde = 1;
    std::int32_t condPag = 0;
};

// What a case checks. An empty optional means the field is not compared, so a case states just
// what it is about. This differs from a 0, which is compared: a PrecoMaximo of 0 demands that
// there be no maximum.
struct Esperado {
    std::optional<double> Preco{}, PrecoMinimo{}, PrecoMaximo{}, Preco_S_Desc{}, PrecoAutorizado{}, QtdeMinima{};
    std::optional<int> CodLista{}, NroPromocao{}, CodDesconto{}, TipoLista{};
    std::optional<bool> Inverter{}, ConverterPMinimo{};
    std::optional<std::string> UNSel{};
    // When set, the call must fail with exactly this text, and the other fields are not looked at.
    const char* erro = nullptr;
};

// linhas is SQL run on top of kBase, so it may update the base rows as well as add new ones.
struct Cenario {
    const char* nome;
    std::string linhas;
    Pedido pedido;
    Esperado e;
};

// Passes every field on, including those left at 0 or empty, so the engine itself has to treat
// these as not given.
TPrecoProdListaParams Params(const Pedido& p) {
    TPrecoProdListaParams params;
    params.SetCodProduto(p.produto)
        .SetCodLista(p.lista)
        .SetCodCliente(p.cliente)
        .SetCodVendedor(p.vendedor)
        .SetUN(p.un)
        .SetCodEmpresa(p.empresa)
        .SetOpcionais(p.promocao, p.qtde, p.condPag);
    return params;
}

// Compares only the fields the case has set. Prices are results of floating-point arithmetic and
// get a tolerance of 1e-9, far below the fifth decimal that prices may carry; codes and flags must
// be equal.
void Conferir(const TPrecoVenda& r, const Esperado& e) {
    // The field name is added to the message because the line number inside this helper is the
    // same for all the prices.
    auto perto = [](const char* campo, const std::optional<double>& esperado, double obtido) {
        if (esperado) { EXPECT_NEAR(obtido, *esperado, 1e-9) << campo; }
    };
    perto("Preco", e.Preco, r.Preco);
    perto("PrecoMinimo", e.PrecoMinimo, r.PrecoMinimo);
    perto("PrecoMaximo", e.PrecoMaximo, r.PrecoMaximo);
    perto("Preco_S_Desc", e.Preco_S_Desc, r.Preco_S_Desc);
    perto("PrecoAutorizado", e.PrecoAutorizado, r.PrecoAutorizado);
    perto("QtdeMinima", e.QtdeMinima, r.QtdeMinima);
    if (e.CodLista) { EXPECT_EQ(r.CodLista, *e.CodLista) << "CodLista"; }
    if (e.NroPromocao) { EXPECT_EQ(r.NroPromocao, *e.NroPromocao) << "NroPromocao"; }
    if (e.CodDesconto) { EXPECT_EQ(r.CodDesconto, *e.CodDesconto) << "CodDesconto"; }
    if (e.TipoLista) { EXPECT_EQ(r.TipoLista, *e.TipoLista) << "TipoLista"; }
    if (e.Inverter) { EXPECT_EQ(r.Inverter, *e.Inverter) << "Inverter"; }
    if (e.ConverterPMinimo) { EXPECT_EQ(r.ConverterPMinimo, *e.ConverterPMinimo) << "ConverterPMinimo"; }
    if (e.UNSel) { EXPECT_EQ(r.UNSel, *e.UNSel) << "UNSel"; }
}

// Runs the cases over kBase with the day fixed at 2024-06-15, so that periods in the rows give the
// same result whenever the tests run.
class PrecosTest : public testsupport::CasosNaTransacao {
protected:
    PrecosTest() : CasosNaTransacao(kBase) {}

    // Runs one case. A failing case has to throw a platform::Exception with the exact text; any
    // other case compares the full result and then asks again through the short form.
    void Rodar(const Cenario& c) {
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction&) {
            const TPrecoProdListaParams params = Params(c.pedido);
            if (c.e.erro) {
                try {
                    dados.PrecoProdLista2(params);
                    ADD_FAILURE() << "no failure";
                } catch (const platform::Exception& ex) { EXPECT_EQ(std::string(ex.what()), c.e.erro); }
                // A failed call gives no TPrecoVenda, so there is nothing left to compare.
                return;
            }
            const TPrecoVenda r = dados.PrecoProdLista2(params);
            Conferir(r, c.e);
            // PrecoProdLista must return the same price as the full result, on every case that
            // succeeds. This keeps the two entry points from drifting apart.
            EXPECT_DOUBLE_EQ(dados.PrecoProdLista(params), r.Preco);
        });
    }
};

// Goes through the places a price can come from. A plain request gives 50.00 and list 1 with or
// without product lists, but the bounds differ: 40 to 70 with Inverter false when they are on,
// minimum 50 with Inverter true when they are off. The client's own price in the list asked wins
// over a running promotion, 39 against 42. A missing product is not an error and gives 0, while a
// code that is not a number throws.
TEST_F(PrecosTest, PriceSources) {
    // Promotion 7 has no restriction of its own, and the cases narrow it by adding rows. Client
    // 100 is in network 7 and segment 3, and seller 5 in group 9, so rows for those keep the price
    // at 42, while client 999, segment 4 or seller 6 bring back 50. With QTDE 1.0045, a quantity
    // of 1.0049 qualifies and 1.0044 does not; rounded to two decimals all three would be 1.00 and
    // the second would pass too.
    const std::string promo = Modulos({kPromocoes}) + kPromocao;
    // Without a minimum in the promotion, Inverter stays true and the price is 42. With kMinimo on
    // as well, the two values change places: the price is the base 50 and the promotion's 42
    // becomes the minimum.
    const std::string promoSemMinimo = Modulos({kPromocoes}) + kPromocaoSemMinimo;
    // The latest cost of product 1 is 35.50. Movements 2 and 3 share the latest date, so the
    // higher NROMOV decides, and the rows are inserted out of order so that insertion order cannot
    // give the answer by luck. Movement 4 is later but belongs to product 2. The later steps still
    // apply to this cost: 10 % surcharge gives 39.05 and 10 % discount gives 31.95.
    const std::string movimentos =
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, CUSTOMEDIO) VALUES (1, 1, '2024-01-01', 30);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, CUSTOMEDIO) VALUES (3, 1, '2024-05-01', 35.5);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, CUSTOMEDIO) VALUES (2, 1, '2024-05-01', 33);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, CUSTOMEDIO) VALUES (4, 2, '2024-06-01', 99);";
    // The last price of client 100 is 48: order 2 is the client's latest, and of its two items for
    // product 1 the one with the higher NROITEM counts. Order 3 is more recent but was placed by
    // client 101, so its 30 must not appear.
    const std::string pedidos =
        "INSERT INTO PEDIDOS (NROPEDIDO, CODCLIENTE, DATA) VALUES (1, 100, '2024-01-10');"
        "INSERT INTO PEDIDOS (NROPEDIDO, CODCLIENTE, DATA) VALUES (2, 100, '2024-03-01');"
        "INSERT INTO PEDIDOS (NROPEDIDO, CODCLIENTE, DATA) VALUES (3, 101, '2024-06-01');"
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, PRECO) VALUES (1, 1, 1, 45);"
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, PRECO) VALUES (2, 1, 1, 47);"
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, PRECO) VALUES (2, 2, 1, 48);"
        "INSERT INTO PED_PRODS (NROPEDIDO, NROITEM, CODPRODUTO, PRECO) VALUES (3, 1, 1, 30);";
    // This price holds for client 100 in list 3 alone. Asking for list 2 gives the base price
    // again, which shows that the list is part of the key.
    const std::string especial =
        "INSERT INTO CLI_LISTAPRECOS (CODCLIENTE, CODPRODUTO, CODLISTA, PRECO) VALUES (100, 1, 3, 44);";
    // clang-format off
    const Cenario cenarios[] = {
        {"product lists, nothing asked: base price and product bounds, list 1", Modulos({kVariavel}), {},
         {.Preco = 50, .PrecoMinimo = 40, .PrecoMaximo = 70, .Preco_S_Desc = 50, .CodLista = 1, .Inverter = false}},
        {"percentage lists, no list: base price, list 1", "", {},
         {.Preco = 50, .PrecoMinimo = 50, .PrecoMaximo = 0, .CodLista = 1, .Inverter = true}},
        // The product code reads alike with blanks on either side.
        {"product code with a blank before it", "", {.produto = " 1"},
         {.Preco = 50, .PrecoMinimo = 50, .PrecoMaximo = 0, .CodLista = 1, .Inverter = true}},
        {"product code with a blank after it", "", {.produto = "1 "},
         {.Preco = 50, .PrecoMinimo = 50, .PrecoMaximo = 0, .CodLista = 1, .Inverter = true}},
        {"average cost: the latest movement's", Modulos({"Preço de Venda = Custo Médio", kVariavel}) + movimentos, {},
         {.Preco = 35.5, .PrecoMinimo = 0, .Preco_S_Desc = 35.5, .CodLista = 1, .Inverter = true}},
        {"average cost still takes the natural-person surcharge",
         Modulos({"Preço de Venda = Custo Médio"}) + movimentos, {.cliente = 104}, {.Preco = 39.05}},
        {"average cost still takes the discount table",
         Modulos({"Preço de Venda = Custo Médio"}) + movimentos + Desconto(1, "10", "T"), {},
         {.Preco = 31.95, .Preco_S_Desc = 35.5, .CodDesconto = 1}},
        {"last price of the client", Perfis({"PerfilUltimoPrecoCliente"}) + pedidos, {.cliente = 100},
         {.Preco = 48, .PrecoMinimo = 0, .Inverter = true}},
        {"last price with the special-price profile brings the product minimum",
         Perfis({"PerfilUltimoPrecoCliente", "PerfilPrecoEspecialCliente"}) + pedidos, {.cliente = 100},
         {.Preco = 48, .PrecoMinimo = 40, .Inverter = false}},
        {"special price of the client in the list asked", Perfis({"PerfilPrecoEspecialCliente"}) + especial,
         {.lista = 3, .cliente = 100}, {.Preco = 44, .PrecoMinimo = 40, .Inverter = false}},
        {"special price of another list is not the client's", Perfis({"PerfilPrecoEspecialCliente"}) + especial,
         {.lista = 2, .cliente = 100}, {.Preco = 50}},
        {"the minimum-price option goes on past the special price and keeps it",
         Perfis({"PerfilPrecoEspecialCliente"}) + Modulos({kMinimo}) + especial, {.lista = 3, .cliente = 100},
         {.Preco = 44, .PrecoMinimo = 40, .Inverter = false}},
        {"promotion price with its bounds", promo, {.cliente = 100, .vendedor = 5},
         {.Preco = 42, .PrecoMinimo = 41, .PrecoMaximo = 43, .QtdeMinima = 0, .NroPromocao = 7, .Inverter = false,
          .ConverterPMinimo = true, .UNSel = ""}},
        {"promotion without minimum keeps the exchange flag", promoSemMinimo, {.cliente = 100},
         {.Preco = 42, .PrecoMinimo = 0, .PrecoMaximo = 0, .NroPromocao = 7, .Inverter = true}},
        {"with the minimum-price option the price and the minimum exchange", promoSemMinimo + Modulos({kMinimo}),
         {.cliente = 100}, {.Preco = 50, .PrecoMinimo = 42, .Inverter = true}},
        {"promotions not asked for", promo, {.cliente = 100, .promocao = false}, {.Preco = 50, .NroPromocao = 0}},
        {"expired promotion",
         Modulos({kPromocoes}) +
             "INSERT INTO PROMOCOES (NROPROMOCAO, DATAINICIAL, DATAFINAL) VALUES (7, '2024-05-01', '2024-06-14');"
             "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO) VALUES (7, 1, 42);",
         {.cliente = 100}, {.Preco = 50, .NroPromocao = 0}},
        {"promotion of another client",
         promo + "INSERT INTO PROMOCOES_CLI (NROPROMOCAO, CODCLIENTE) VALUES (7, 999);", {.cliente = 100},
         {.Preco = 50}},
        {"promotion of the client's network",
         promo + "INSERT INTO PROMOCOES_CLI (NROPROMOCAO, CODREDE) VALUES (7, 7);", {.cliente = 100}, {.Preco = 42}},
        {"promotion of another segment",
         promo + "INSERT INTO PROMOCOES_CLI (NROPROMOCAO, CODSEGMENTO) VALUES (7, 4);", {.cliente = 100},
         {.Preco = 50}},
        {"promotion of the seller's group",
         promo + "INSERT INTO PROMOCOES_CLI (NROPROMOCAO, CODGRUPOVEND) VALUES (7, 9);", {.cliente = 100, .vendedor = 5},
         {.Preco = 42}},
        {"promotion of other sellers",
         promo + "INSERT INTO PROMOCOES_VEND (NROPROMOCAO, CODVENDEDOR) VALUES (7, 6);", {.cliente = 100, .vendedor = 5},
         {.Preco = 50}},
        {"promotion of this seller",
         promo + "INSERT INTO PROMOCOES_VEND (NROPROMOCAO, CODVENDEDOR) VALUES (7, 5);", {.cliente = 100, .vendedor = 5},
         {.Preco = 42}},
        {"promotion quantity compares at full precision",
         promo + "UPDATE PROMOCOES_PRODS SET QTDE = 1.0045;", {.cliente = 100, .qtde = 1.0049},
         {.Preco = 42, .QtdeMinima = 1.0045}},
        {"below the promotion's quantity", promo + "UPDATE PROMOCOES_PRODS SET QTDE = 1.0045;",
         {.cliente = 100, .qtde = 1.0044}, {.Preco = 50}},
        {"quantity promotions are not priced here", promo + "UPDATE PROMOCOES_PRODS SET QTDEPROMO = 10;",
         {.cliente = 100}, {.Preco = 50}},
        {"promotion in the ordered unit: price and unit, bounds not converted",
         promo + "UPDATE PROMOCOES_PRODS SET UN = 'CX', VALORPROMOCAO = 480;", {.cliente = 100, .un = "CX"},
         {.Preco = 480, .ConverterPMinimo = false, .UNSel = std::string("CX")}},
        {"promotion of another unit", promo + "UPDATE PROMOCOES_PRODS SET UN = 'CX';", {.cliente = 100, .un = "UN"},
         {.Preco = 50}},
        {"the company's promotion beats the generic one",
         promo +
             "INSERT INTO PROMOCOES (NROPROMOCAO, DATAINICIAL, DATAFINAL, CODEMPRESA) VALUES (8, '2024-06-01', '2024-06-30', 1);"
             "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO) VALUES (8, 1, 39);",
         {.cliente = 100, .empresa = 1}, {.Preco = 39, .NroPromocao = 8}},
        {"another company's promotion",
         Modulos({kPromocoes}) +
             "INSERT INTO PROMOCOES (NROPROMOCAO, DATAINICIAL, DATAFINAL, CODEMPRESA) VALUES (8, '2024-06-01', '2024-06-30', 2);"
             "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO) VALUES (8, 1, 39);",
         {.cliente = 100, .empresa = 1}, {.Preco = 50, .NroPromocao = 0}},
        {"the client's price in the list asked comes before promotions",
         promo + "INSERT INTO CLI_LISTAPRECOS (CODCLIENTE, CODPRODUTO, CODLISTA, PRECO) VALUES (100, 1, 2, 39);",
         {.lista = 2, .cliente = 100}, {.Preco = 39, .NroPromocao = 0}},
        {"missing product: nothing but list 1", Modulos({kVariavel, kPromocoes}), {.produto = "999", .cliente = 100},
         {.Preco = 0, .PrecoMinimo = 0, .CodLista = 1}},
        {"product code that is not a number", "", {.produto = "1x"}, {.erro = "Código de produto inválido: '1x'"}},
    };
    // clang-format on
    for (const Cenario& c : cenarios) Rodar(c);
}

// Shows how a list is chosen and what its price does to the bounds. An assignment row applies when
// the columns it fills match the client or seller, and one with nothing filled, or with seller 0,
// is for everyone. A list is passed over when it is inactive, when its price is 0 or when its
// price is for another unit. If no list is left, the result is the base price with the product's
// bounds and list 1.
TEST_F(PrecosTest, PriceLists) {
    // Client 100 gets 48 from list 2, and any other client 49 from list 3. The band case gives 48
    // less 10 % = 43.20 and 48 plus 5 % = 50.40. The authorised case takes its 5 % from the
    // authorised price and not from the list price: 46 * 0.95 = 43.70. On a distributor
    // installation a row of type A serves seller 6 alone, so seller 5 falls through from list 2 to
    // list 3.
    const std::string listas = Modulos({kVariavel}) + kListas + kPrecosListas;
    // Made a std::string because two literals cannot be joined with +. Type A adds the percentage,
    // 50 * 1.10 = 55, and the other type takes it off, 50 * 0.90 = 45. Finding the client's
    // percentage list also requires the product to have a row in some product list. List 9 exists
    // for that alone: its price of 1 never shows in the result, and the same case without it ends
    // at 50 and list 1.
    const std::string percentuais = std::string(kPercentuais);
    // clang-format off
    const Cenario cenarios[] = {
        {"the client's product list", listas, {.cliente = 100},
         {.Preco = 48, .PrecoMinimo = 50, .PrecoMaximo = 0, .CodLista = 2, .TipoLista = 1, .Inverter = true,
          .UNSel = ""}},
        {"the list for everyone when the client has none of its own", listas, {.cliente = 101},
         {.Preco = 49, .CodLista = 3}},
        {"only the list asked", listas, {.lista = 3, .cliente = 100}, {.Preco = 49, .CodLista = 3}},
        {"an inactive list is skipped",
         listas + "UPDATE LISTAPRECOS SET SITUACAO = 'I' WHERE CODLISTA = 2;", {.cliente = 100},
         {.Preco = 49, .CodLista = 3}},
        {"the seller's list",
         Modulos({kVariavel}) + kPrecosListas +
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (2, 'A');"
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (3, 'A');"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODVENDEDOR) VALUES (2, 6);"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODVENDEDOR) VALUES (3, 0);",
         {.vendedor = 6}, {.Preco = 48, .CodLista = 2}},
        {"another seller gets the list for everyone",
         Modulos({kVariavel}) + kPrecosListas +
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (2, 'A');"
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (3, 'A');"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODVENDEDOR) VALUES (2, 6);"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODVENDEDOR) VALUES (3, 0);",
         {.vendedor = 5}, {.Preco = 49, .CodLista = 3}},
        {"assignment by state and person type",
         Modulos({kVariavel}) + kPrecosListas +
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (2, 'A');"
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (3, 'A');"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, UF, PESSOA) VALUES (2, 'SP', 'J');"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, UF) VALUES (3, 'SC');",
         {.cliente = 100}, {.Preco = 48, .CodLista = 2}},
        {"assignment by region of the client's city",
         Modulos({kVariavel}) + kPrecosListas +
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (2, 'A');"
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (3, 'A');"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODREGIAO) VALUES (2, 3);"
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODREGIAO) VALUES (3, 4);",
         {.cliente = 101}, {.Preco = 48, .CodLista = 2}},
        {"min and max band of the list", listas + Modulos({"Lista de Preço - Desconto mínimo e máximo"}) +
                                             "UPDATE PROD_LISTAPRECOS SET PERCDESC_MAX = 10, PERCACRESC_MAX = 5;",
         {.cliente = 100}, {.Preco = 48, .PrecoMinimo = 43.2, .PrecoMaximo = 50.4, .Inverter = false}},
        {"authorised discount of a type-2 price",
         listas + Modulos({"Lista de Preço - Desconto autorizado"}) +
             "UPDATE PROD_LISTAPRECOS SET TIPOPRECO = 2, PRECO_AUTORIZADO = 46, PERCDESC_APLICAVEL = 5;",
         {.cliente = 100},
         {.Preco = 48, .PrecoMinimo = 43.7, .PrecoAutorizado = 46, .TipoLista = 2, .Inverter = false}},
        {"authorised discount ignores other price types",
         listas + Modulos({"Lista de Preço - Desconto autorizado"}) +
             "UPDATE PROD_LISTAPRECOS SET TIPOPRECO = 1, PRECO_AUTORIZADO = 46, PERCDESC_APLICAVEL = 5;",
         {.cliente = 100}, {.Preco = 48, .PrecoMinimo = 50, .PrecoAutorizado = 0, .Inverter = true}},
        {"list price in the ordered unit",
         Modulos({kVariavel}) + kListas +
             "INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, UN, PRECO) VALUES (2, 1, 'CX', 550);",
         {.cliente = 100, .un = "CX"}, {.Preco = 550, .CodLista = 2, .UNSel = std::string("CX")}},
        {"a list price of another unit does not apply",
         Modulos({kVariavel}) + kListas +
             "INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, UN, PRECO) VALUES (2, 1, 'CX', 550);",
         {.cliente = 100, .un = "UN"}, {.Preco = 50, .PrecoMinimo = 40, .PrecoMaximo = 70, .CodLista = 1}},
        {"a list price of 0 is no price", Modulos({kVariavel}) + kListas +
                                              "INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, PRECO) VALUES (2, 1, 0);",
         {.cliente = 100}, {.Preco = 50, .PrecoMinimo = 40, .CodLista = 1}},
        {"distributor: a row of another seller type is skipped",
         "UPDATE CONFIG SET SISTEMA = 2;" + listas + "UPDATE PROD_LISTAPRECOS SET TIPO = 'A' WHERE CODLISTA = 2;"
                                                     "UPDATE PROD_LISTAPRECOS SET TIPO = 'O' WHERE CODLISTA = 3;",
         {.cliente = 100, .vendedor = 5}, {.Preco = 49, .CodLista = 3}},
        {"distributor: the row of the seller's type",
         "UPDATE CONFIG SET SISTEMA = 2;" + listas + "UPDATE PROD_LISTAPRECOS SET TIPO = 'A' WHERE CODLISTA = 2;"
                                                     "UPDATE PROD_LISTAPRECOS SET TIPO = 'O' WHERE CODLISTA = 3;",
         {.cliente = 100, .vendedor = 6}, {.Preco = 48, .CodLista = 2}},
        {"distributor: a seller without type counts as V",
         "UPDATE CONFIG SET SISTEMA = 2;" + listas + "UPDATE PROD_LISTAPRECOS SET TIPO = 'V' WHERE CODLISTA = 2;"
                                                     "UPDATE PROD_LISTAPRECOS SET TIPO = 'A' WHERE CODLISTA = 3;",
         {.cliente = 100, .vendedor = 7}, {.Preco = 48, .CodLista = 2}},
        {"percentage list A: 10 % on 50.00 is 55.00", percentuais, {.lista = 4},
         {.Preco = 55, .PrecoMinimo = 50, .CodLista = 4, .Inverter = true}},
        {"percentage list of another type: 45.00", percentuais, {.lista = 6}, {.Preco = 45, .CodLista = 6}},
        {"the percentage list of this client and seller",
         percentuais +
             "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODCLIENTE, CODVENDEDOR) VALUES (6, 100, 5);"
             "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (9, 'A');"
             "INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, PRECO) VALUES (9, 1, 1);",
         {.cliente = 100, .vendedor = 5}, {.Preco = 45, .CodLista = 6}},
        {"the client's percentage list needs the product in a product list",
         percentuais + "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODCLIENTE, CODVENDEDOR) VALUES (6, 100, 5);",
         {.cliente = 100, .vendedor = 5}, {.Preco = 50, .CodLista = 1}},
        {"a percentage of 0 brings the product bounds",
         "INSERT INTO LISTAPRECOS (CODLISTA, TIPO, PERCENTUAL, SITUACAO) VALUES (7, 'A', 0, 'A');", {.lista = 7},
         {.Preco = 50, .PrecoMinimo = 40, .PrecoMaximo = 70, .CodLista = 7, .Inverter = false}},
    };
    // clang-format on
    for (const Cenario& c : cenarios) Rodar(c);
}

// Covers the steps that change a price once it is found: the surcharge for natural persons,
// discount rows, rounding, unit conversion, payment condition and the floor at the minimum. For
// client 104 the group's 10 % turns 50 into 55 and the minimum 40 into 44, while the maximum stays
// 70. Group 2 has 0 %, so product 2 takes the company's 4 % and becomes 104. In the last case the
// list price 48 lies under the minimum 50 and is raised to it.
TEST_F(PrecosTest, Adjustments) {
    // No list rows are loaded, so these cases start from the base price. A 5 % discount row sets
    // the minimum to 47.50 in any event, and the price follows only when APLICADESCONTO is T;
    // Preco_S_Desc keeps the 50. A row for the product beats a generic one, and between equal rows
    // PRIORITARIA decides, even where it gives less: 3 % wins over 5 % and leaves 48.50.
    const std::string variavel = Modulos({kVariavel});
    // Conversion multiplies the price and both bounds: a box of 12 turns 50, 40 and 70 into 600,
    // 480 and 840. A price factor above zero is applied as well, so a dozen of product 2 costs 100
    // * 12 * 1.05 = 1260, while 0 or null changes nothing. Both the ordered unit and the product's
    // own need a conversion row; product 4 has none for KG and fails although its box has one.
    const std::string converter = Modulos({kVariavel, "Pedidos - Converter UN"});
    // clang-format off
    const Cenario cenarios[] = {
        {"natural person: the group's surcharge", variavel, {.cliente = 104},
         {.Preco = 55, .PrecoMinimo = 44, .PrecoMaximo = 70}},
        {"natural person: the company's when the group has none", variavel, {.produto = "2", .cliente = 104},
         {.Preco = 104, .PrecoMinimo = 104}},
        {"a company pays no surcharge", variavel, {.cliente = 100}, {.Preco = 50, .PrecoMinimo = 40}},
        {"discount row of 5 % not applied: minimum 95 %, price unchanged", variavel + Desconto(1, "5", "F"), {},
         {.Preco = 50, .PrecoMinimo = 47.5, .Preco_S_Desc = 50, .CodDesconto = 1, .Inverter = false}},
        {"discount row applied to the price", variavel + Desconto(1, "5", "T"), {},
         {.Preco = 47.5, .PrecoMinimo = 47.5, .Preco_S_Desc = 50, .CodDesconto = 1}},
        {"the product's discount beats the generic one",
         variavel + Desconto(1, "5", "T") + Desconto(2, "8", "T", ", CODPRODUTO", ", 1"), {},
         {.Preco = 46, .CodDesconto = 2}},
        {"a discount of another product", variavel + Desconto(2, "8", "T", ", CODPRODUTO", ", 2"), {},
         {.Preco = 50, .CodDesconto = 0}},
        {"the prioritary discount among equals",
         variavel + Desconto(1, "5", "T", ", PRIORITARIA", ", 'F'") + Desconto(2, "3", "T", ", PRIORITARIA", ", 'T'"),
         {}, {.Preco = 48.5, .CodDesconto = 2}},
        {"the client's discount", variavel + Desconto(1, "5", "T", ", CODCLIENTE", ", 100"), {.cliente = 100},
         {.Preco = 47.5, .CodDesconto = 1}},
        {"another client's discount", variavel + Desconto(1, "5", "T", ", CODCLIENTE", ", 101"), {.cliente = 100},
         {.Preco = 50, .CodDesconto = 0}},
        {"the discount of the client's region", variavel + Desconto(1, "5", "T", ", CODREGIAO", ", 4"),
         {.cliente = 100}, {.CodDesconto = 1}},
        {"the discount of the group and subgroup",
         variavel + "UPDATE PRODUTOS SET CODSUBGRUPO = 11 WHERE CODPRODUTO = 1;" +
             Desconto(1, "5", "T", ", CODGRUPO, CODSUBGRUPO", ", 1, 11"),
         {}, {.CodDesconto = 1}},
        {"a subgroup of another group",
         variavel + "UPDATE PRODUTOS SET CODSUBGRUPO = 11 WHERE CODPRODUTO = 1;" +
             Desconto(1, "5", "T", ", CODGRUPO, CODSUBGRUPO", ", 2, 11"),
         {}, {.CodDesconto = 0}},
        {"discount inside its quantity range", variavel + Desconto(1, "5", "T", ", QTINI, QTFIM", ", 10, 20"),
         {.qtde = 12}, {.CodDesconto = 1}},
        {"discount outside its quantity range", variavel + Desconto(1, "5", "T", ", QTINI, QTFIM", ", 10, 20"),
         {.qtde = 5}, {.CodDesconto = 0}},
        {"expired discount", variavel + Desconto(1, "5", "T", "", "", "2024-05-01", "2024-06-14"), {},
         {.Preco = 50, .CodDesconto = 0}},
        {"the discount of a supplier of the product",
         variavel + "INSERT INTO PROD_FORNECS (CODPRODUTO, CODFORNEC) VALUES (1, 500);" +
             Desconto(1, "5", "T", ", CODFORNEC", ", 500"),
         {}, {.CodDesconto = 1}},
        {"the discount of another supplier",
         variavel + "INSERT INTO PROD_FORNECS (CODPRODUTO, CODFORNEC) VALUES (1, 500);" +
             Desconto(1, "5", "T", ", CODFORNEC", ", 501"),
         {}, {.CodDesconto = 0}},
        {"two decimals", Modulos({kVariavel}), {.produto = "3"}, {.Preco = 1.23}},
        {"five decimals", Modulos({kVariavel, "Valores - Cinco casas Decimais"}), {.produto = "3"},
         {.Preco = 1.23457}},
        {"unit conversion x12", converter, {.un = "CX"}, {.Preco = 600, .PrecoMinimo = 480, .PrecoMaximo = 840}},
        {"a unit holding a quote finds its conversion", converter, {.un = "C'X"},
         {.Preco = 300, .PrecoMinimo = 240, .PrecoMaximo = 420}},
        {"the unit's price factor", converter, {.produto = "2", .un = "DZ"}, {.Preco = 1260}},
        {"no conversion asked without the option", variavel, {.un = "CX"}, {.Preco = 50}},
        {"missing conversion of the ordered unit", converter, {.un = "PT"},
         {.erro = "[AVISO] Unidade PT não localizada para o produto 1"}},
        {"missing conversion of the product's unit", converter, {.produto = "4", .un = "CX"},
         {.erro = "[AVISO] Unidade KG não localizada para o produto 4"}},
        {"a unit text like SQL is only a unit", converter, {.un = "' OR ''='"},
         {.erro = "[AVISO] Unidade ' OR ''=' não localizada para o produto 1"}},
        {"payment condition: 2 % off and 1 % on 100.00 is 98.98", variavel, {.produto = "2", .condPag = 3},
         {.Preco = 98.98}},
        {"payment condition refused by the list",
         "INSERT INTO LISTAPRECOS (CODLISTA, TIPO, PERCENTUAL, PERMITEDESCCPAGTO) VALUES (8, 'A', 0, 'F');",
         {.produto = "2", .lista = 8, .condPag = 3}, {.Preco = 100, .CodLista = 8}},
        {"payment condition allowed by the list",
         "INSERT INTO LISTAPRECOS (CODLISTA, TIPO, PERCENTUAL, PERMITEDESCCPAGTO) VALUES (8, 'A', 0, 'T');",
         {.produto = "2", .lista = 8, .condPag = 3}, {.Preco = 98.98, .CodLista = 8}},
        {"payment condition refused by the promotion",
         Modulos({kPromocoes}) +
             "INSERT INTO PROMOCOES (NROPROMOCAO, DATAINICIAL, DATAFINAL, PERMITEDESCCPAGTO) VALUES (7, '2024-06-01', '2024-06-30', 'F');"
             "INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO) VALUES (7, 2, 80);",
         {.produto = "2", .condPag = 3}, {.Preco = 80, .NroPromocao = 7}},
        {"under its profile the price does not end below the minimum",
         Modulos({kVariavel}) + kListas + kPrecosListas + Perfis({"PerfilPrecoNaoAbaixoMinimo"}), {.cliente = 100},
         {.Preco = 50, .PrecoMinimo = 50, .CodLista = 2}},
    };
    // clang-format on
    for (const Cenario& c : cenarios) Rodar(c);
}

// Calls the conversion directly, without the module that switches it on for orders. The price
// converted is the one passed in and not the product's: 600 for the unit of 6 gives 3600, although
// the product itself costs 50.
TEST_F(PrecosTest, ConvertingAPrice) {
    // If erro is set, the call must fail with that text and esperado is ignored; the 0 in those
    // rows only fills the place.
    struct CasoConv {
        const char* produto;
        double preco;
        const char* un;
        double esperado;
        const char* erro;
    };
    // clang-format off
    const CasoConv casos[] = {
        {"1", 50, "CX", 600, nullptr},
        {"1", 50, "UN", 50, nullptr},
        {"1", 600, "C'X", 3600, nullptr},
        {"2", 100, "DZ", 1260, nullptr},
        {"999", 50, "CX", 0, "[AVISO] Produto 999 não localizado"},
        {"4", 10, "CX", 0, "[AVISO] Unidade KG não localizada para o produto 4"},
        {"1", 50, "PT", 0, "[AVISO] Unidade PT não localizada para o produto 1"},
        {"3", 50, "CX", 0, "[AVISO] Fator UN não localizada para o produto 3"},
        {"1", 50, "FD", 0, "[AVISO] Fator FD não localizada para o produto 1"},
    };
    // clang-format on
    Caso("conversions", "", [&](TDadosAux& dados, Transaction&) {
        // The cases share one transaction, since converting only needs the base rows. Several
        // failing calls follow one another, so a failed conversion must leave the object able to
        // serve the next one. A missing unit row and a factor of 0 are told apart by the message,
        // and the factor is checked for the product's own unit (product 3) as well as for the
        // target (FD).
        for (const CasoConv& c : casos) {
            // Names the product and unit in any failure below, as the assertions themselves show
            // only the values.
            SCOPED_TRACE(std::string(c.produto) + " " + c.un);
            if (c.erro) {
                try {
                    dados.ConverterPreco(c.produto, c.preco, c.un);
                    // Records the failure without leaving the loop, so the remaining conversions
                    // are still tried.
                    ADD_FAILURE() << "no failure";
                } catch (const platform::Exception& e) { EXPECT_EQ(std::string(e.what()), c.erro); }
            } else {
                EXPECT_DOUBLE_EQ(dados.ConverterPreco(c.produto, c.preco, c.un), c.esperado);
            }
        }
    });
}

// A client may have a product sold in its own unit. The quantity and price are then restated in
// that unit so that the line total stays the same.
TEST_F(PrecosTest, ClientUnit) {
    Caso("client unit", "INSERT INTO CLIENTES_PROD_UN (CODCLIENTE, CODPRODUTO, UN) VALUES (100, 1, 'UN');",
         [](TDadosAux& dados, Transaction& tr) {
             // Two boxes of 12 at 600 become 24 units at 600 / 12 = 50; the total is 1200 both
             // ways.
             quenzo::TClientesProdsUn r = dados.Clientes_Prods_Un(100, "1", "CX", 2, 600);
             EXPECT_EQ(r.UN, "UN");
             EXPECT_DOUBLE_EQ(r.QTDE, 24);
             EXPECT_DOUBLE_EQ(r.PRECO, 50);
             // Without a unit of its own, the result is empty and its quantity is 0, not the
             // values passed in. A caller therefore has to look at UN before using the rest.
             r = dados.Clientes_Prods_Un(101, "1", "CX", 2, 600);  // no unit of its own
             EXPECT_EQ(r.UN, "");
             EXPECT_EQ(r.QTDE, 0);
             // PT has no conversion row for product 1. This gives the same empty result and,
             // unlike ConverterPreco, no exception.
             r = dados.Clientes_Prods_Un(100, "1", "PT", 2, 600);  // no factor pair
             EXPECT_EQ(r.UN, "");
             // The second form takes its values from the current row of an open query, so the
             // column names CODPRODUTO, UN_ITEM, QTDE and PRECO are part of its contract.
             // RDB$DATABASE holds a single row, which makes it a handy source for constants.
             Query item(dados.DataBase, tr);
             item.setSql("SELECT 1 AS CODPRODUTO, 'CX' AS UN_ITEM, 3 AS QTDE, 120 AS PRECO FROM RDB$DATABASE");
             item.open();
             r = dados.Clientes_Prods_Un(100, item);
             // Three boxes of 12 at 120 become 36 units at 10.
             EXPECT_DOUBLE_EQ(r.QTDE, 36);
             EXPECT_DOUBLE_EQ(r.PRECO, 10);
         });
}

// Checks which list a client is given when several rules could choose one. A result of 0 means
// that no rule is on or that the rule found nothing and has no default.
TEST_F(PrecosTest, ClientPriceList) {
    // The seller passed is 0 in all the cases, so where a rule needs a seller it is the
    // integration seller from CONFIG: seller 5, of type V, unless the case changes it.
    struct CasoLista {
        const char* nome;
        std::string linhas;
        std::int32_t cliente;
        std::int32_t vendedor;
        std::int32_t esperado;
    };
    // List 1 is the default and has no seller type, list 2 is for type V, list 3 for every type
    // (T), and list 4 is inactive. Client 100 is assigned to list 2, client 101 to the inactive
    // list 4, and the assignment of list 3 names no client, so it is open to all.
    const std::string listas =
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, TIPO_LIST, PADRAO) VALUES (1, 'A', NULL, 'T');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, TIPO_LIST) VALUES (2, 'A', 'V');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, TIPO_LIST) VALUES (3, 'A', 'T');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (4, 'I');"
        "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODCLIENTE) VALUES (2, 100);"
        "INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODCLIENTE) VALUES (4, 101);"
        "INSERT INTO LISTAPRECOS_CLI (CODLISTA) VALUES (3);";
    // By seller, the lowest code wins: the rows name 3 before 2 and the answer is 2. By client,
    // client 101 loses the inactive list 4 and falls back to list 3. By seller type, seller 5 gets
    // list 2, seller 6 of type A has no list and takes list 3, and when every type is X the
    // default list 1 remains. Without an integration seller, choosing by seller gives 0, but
    // choosing by seller type gives the default.
    const CasoLista casos[] = {
        {"nothing on: no list", listas, 100, 0, 0},
        {"list by seller: the lowest of the integration seller",
         listas + Modulos({"Lista Preços - Lista por Vendedor"}) +
             "INSERT INTO LISTAPRECOS_VEND (CODLISTA, CODVENDEDOR) VALUES (3, 5);"
             "INSERT INTO LISTAPRECOS_VEND (CODLISTA, CODVENDEDOR) VALUES (2, 5);",
         100, 0, 2},
        {"list by seller without one: list 1", listas + Modulos({"Lista Preços - Lista por Vendedor"}), 100, 0, 1},
        {"list by seller without an integration seller: none",
         listas + Modulos({"Lista Preços - Lista por Vendedor"}) + "UPDATE CONFIG SET CODVENDEDOR_INT = 0;", 100, 0, 0},
        {"list by client: the client's own", listas + Perfis({"PerfilListaPorCliente"}), 100, 0, 2},
        {"list by client: an inactive list is skipped", listas + Perfis({"PerfilListaPorCliente"}), 101, 0, 3},
        {"the first installation profile chooses by client too", listas + Perfis({"PerfilVarel"}), 100, 0, 2},
        {"the minimum-price option chooses by client", listas + Modulos({kMinimo}), 100, 0, 2},
        {"list by client with no assignment: none", Perfis({"PerfilListaPorCliente"}), 100, 0, 0},
        {"list by seller type: the seller's type first", listas + Perfis({"PerfilListaPorTipoVendedor"}), 100, 0, 2},
        {"list by seller type: a type without list takes the lists for every type",
         listas + Perfis({"PerfilListaPorTipoVendedor"}) + "UPDATE CONFIG SET CODVENDEDOR_INT = 6;", 100, 0, 3},
        {"list by seller type without candidate: the default list",
         listas + Perfis({"PerfilListaPorTipoVendedor"}) + "UPDATE LISTAPRECOS SET TIPO_LIST = 'X';", 100, 0, 1},
        {"list by seller type without an integration seller: the default list",
         listas + Perfis({"PerfilListaPorTipoVendedor"}) + "UPDATE CONFIG SET CODVENDEDOR_INT = 0;", 100, 0, 1},
    };
    // The cases insert the same list codes again, and one sets the integration seller to 0 before
    // a later one counts on seller 5. Each therefore depends on starting from kBase without the
    // rows of the case before.
    for (const CasoLista& c : casos)
        Caso(c.nome, c.linhas, [&](TDadosAux& dados, Transaction&) {
            EXPECT_EQ(dados.CodListaCliente(c.cliente, c.vendedor, 1), c.esperado);
        });
}

// Two small lookups over one set of rows. The flags are chosen so that the sources contradict each
// other, which shows the order in which they are asked.
TEST_F(PrecosTest, DiscountDisplayAndGroupLists) {
    Caso("flags",
         "INSERT INTO TAB_DESCONTOS (CODDESCONTO, PERCDESC, NAOEXIBIRDESCONTO) VALUES (1, 5, 'T');"
         "INSERT INTO TAB_DESCONTOS (CODDESCONTO, PERCDESC, NAOEXIBIRDESCONTO) VALUES (2, 5, 'F');"
         "INSERT INTO PROMOCOES (NROPROMOCAO, NAOEXIBIRDESCONTO) VALUES (7, 'T');"
         "INSERT INTO LISTAPRECOS (CODLISTA, NAOEXIBIRDESCONTO) VALUES (2, 'T');"
         "INSERT INTO LISTAPRECOS (CODLISTA) VALUES (3);"
         "INSERT INTO GRUP_LISTAPRECOS (CODGRUPO, CODLISTA) VALUES (3, 2);",
         [](TDadosAux& dados, Transaction&) {
             // The arguments are promotion, list and discount row, with 0 for none.
             EXPECT_TRUE(dados.NaoExibeDesconto(7, 3, 1));  // the discount row decides
             // Promotion 7 and list 2 both hide the discount, but discount row 2 says F and is
             // asked first, so the answer is false.
             EXPECT_FALSE(dados.NaoExibeDesconto(7, 2, 2));
             EXPECT_TRUE(dados.NaoExibeDesconto(7, 3, 0));  // then the promotion
             EXPECT_TRUE(dados.NaoExibeDesconto(0, 2, 0));  // then the list
             EXPECT_FALSE(dados.NaoExibeDesconto(0, 3, 0));
             EXPECT_FALSE(dados.NaoExibeDesconto(0, 0, 0));
             // An unknown code counts as a discount that may be shown and raises no error.
             EXPECT_FALSE(dados.NaoExibeDesconto(0, 0, 99));  // missing row

             // A group is controlled by list when PRECOUNICO is T or when it has at least one row
             // in GRUP_LISTAPRECOS. Group 3 has no value in PRECOUNICO and qualifies by its row
             // alone; an unknown group gives false.
             EXPECT_FALSE(dados.ControlaListaPorGrupo(1));  // PRECOUNICO "F", no lists
             EXPECT_TRUE(dados.ControlaListaPorGrupo(2));   // PRECOUNICO "T"
             EXPECT_TRUE(dados.ControlaListaPorGrupo(3));   // has a list
             EXPECT_FALSE(dados.ControlaListaPorGrupo(99));
         });
}

// The states are set from the period and the fixed day 2024-06-15, with both ends included: list 3
// runs on that one day and becomes active. List 2 ended the day before and list 4 starts the day
// after, so both become inactive. Lists 5 and 6 already have the right state.
TEST_F(PrecosTest, ListValidityFollowsToday) {
    Caso(
        "validity",
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, DATAINICIAL, DATAFINAL) VALUES (1, 'A', '2020-01-01', '2020-12-31');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, DATAINICIAL, DATAFINAL) VALUES (2, 'A', '2024-01-01', '2024-06-14');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, DATAINICIAL, DATAFINAL) VALUES (3, 'I', '2024-06-15', '2024-06-15');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, DATAINICIAL, DATAFINAL) VALUES (4, 'A', '2024-06-16', '2024-12-31');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, DATAINICIAL, DATAFINAL) VALUES (5, 'I', '2023-01-01', '2023-12-31');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO, DATAINICIAL, DATAFINAL) VALUES (6, 'A', '2024-06-01', '2024-06-30');"
        "INSERT INTO LISTAPRECOS (CODLISTA, SITUACAO) VALUES (7, 'A');",
        [](TDadosAux& dados, Transaction& tr) {
            // The update runs on the transaction passed in, and the query below reads through the
            // same one, so it sees the new states before any commit.
            dados.AtualizarVigenciaListaPrecos(tr);
            Query q(dados.DataBase, tr);
            // The order matters because the states are joined into one text, where the position of
            // a letter is the code of its list.
            q.setSql("SELECT CODLISTA, SITUACAO FROM LISTAPRECOS ORDER BY CODLISTA");
            std::string situacoes;
            for (Query& row : q.rows()) situacoes += row.field("SITUACAO").asString();
            EXPECT_EQ(situacoes, "AIAIIAA");  // list 1 never changes; no period, no change
        });
}

// Tests the parameter object alone, without a database. It also covers the text form of the
// company, which the cases above never use because they pass a number.
TEST_F(PrecosTest, CompanyGivenAsText) {
    TPrecoProdListaParams p;
    // The setter returns the object, so the field can be read in the same expression.
    EXPECT_EQ(p.SetCodEmpresa("12").CodEmpresa, 12);
    EXPECT_EQ(p.SetCodEmpresa(" 3 ").CodEmpresa, 3);
    // Blanks around the number are accepted, but an empty text, trailing letters and a decimal
    // form are not. 99999 is a whole number and still refused: it is above 32767, the largest
    // value of the 16-bit type that Pedido uses for a company.
    for (const char* texto : {"", "1a", "2.0", "99999"}) {
        try {
            p.SetCodEmpresa(texto);
            ADD_FAILURE() << texto;
        } catch (const platform::Exception& e) {
            // The message must quote the text exactly as it was given, so an empty one appears as
            // two quotes.
            EXPECT_EQ(std::string(e.what()), std::string("'") + texto + "' não é um valor inteiro válido");
        }
    }
    // Nothing has set the options so far, so this reads the default: promotions are allowed unless
    // the caller turns them off.
    EXPECT_TRUE(p.GetOpcionais().Promocao);
    // The options can also be set as one value, in the order promotion, quantity, payment
    // condition.
    EXPECT_EQ(p.SetOpcionais({false, 2.5, 3}).GetOpcionais().CondPag, 3);
}

}  // namespace
