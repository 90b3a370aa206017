// Code numbering: generators, highest value + 1, integration ranges, and concurrent calls.
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <thread>
#include <vector>

#include "tests/foundation/DadosAuxBanco.h"

namespace {

using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;
using quenzo::TDadosAux;
using testsupport::BancoDadosAux;

// The UPDATE has no WHERE and inserts nothing, so it changes the CONFIG rows already there when
// the fixture loads. It ends in a semicolon so that callers can chain more statements after it.
std::string config(const char* versao, int vendedorInt) {
    return std::string("UPDATE CONFIG SET VERSAO_INT = '") + versao +
           "', CODVENDEDOR_INT = " + std::to_string(vendedorInt) + ";";
}
constexpr const char* kIntegracao = "INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Integração de Dados');";

// Last two digits of the local year: tm_year counts from 1900, so 2026 is held as 126 and gives
// 2026 % 100 = 26. Reading the clock keeps the expected codes right in any year.
std::int64_t anoAtual2() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return (tm.tm_year + 1900) % 100;
}

TEST(ProxCod, RulesOfTheRanges) {
    // In 2026 this is 70000000 + 2600000 = 72600000, so the first code of an empty range is
    // 72600001. The LL suffix makes the product 64 bits wide.
    const std::int64_t faixa7 = 7 * 10000000LL + anoAtual2() * 100000;  // seller 7, this year
    // One numbering case: the fixture is loaded first, then ProxCod is asked for tabela and campo.
    // generator only permits the sequence; a case with an integration seller sets it and still
    // expects highest + 1.
    struct Caso {
        const char* nome;
        std::string fixture;
        const char* tabela;
        const char* campo;
        bool generator;
        std::int64_t esperado;
    };
    // Cases that differ in one condition stand next to each other. Sequence cases expect the
    // number after the restart value, 41 giving 42. Range cases add a row outside the range, such
    // as 1000005 beside 42 or 4000001 beside 3000010, which would win if the upper bound were
    // dropped. The SMALLINT cases start at 32001, and there the row 12 lies below the range and is
    // ignored.
    const Caso casos[] = {
        {"generator for sales", "ALTER SEQUENCE GEN_VENDAS_NROVENDA RESTART WITH 41;", "vendas", "nrovenda", true, 42},
        {"generator for orders", "ALTER SEQUENCE GEN_PEDIDOS_NROPEDIDO RESTART WITH 9;", "PEDIDOS", "NROPEDIDO", true,
         10},
        {"no generator without the flag", "INSERT INTO VENDAS (NROVENDA) VALUES (5);", "VENDAS", "NROVENDA", false, 6},
        {"no generator with an integration seller",
         config("2.0", 7) +
             "INSERT INTO VENDAS (NROVENDA) VALUES (5); ALTER SEQUENCE GEN_VENDAS_NROVENDA RESTART WITH 100;",
         "VENDAS", "NROVENDA", true, 6},
        {"highest + 1", "INSERT INTO VENDAS (NROVENDA) VALUES (5); INSERT INTO VENDAS (NROVENDA) VALUES (9);", "VENDAS",
         "NROVENDA", false, 10},
        {"empty table", "", "VENDAS", "NROVENDA", false, 1},
        {"products always by highest + 1",
         std::string(kIntegracao) + config("2.0", 7) + "INSERT INTO PRODUTOS (CODPRODUTO) VALUES (3);", "PRODUTOS",
         "CODPRODUTO", false, 4},
        {"seller and year, empty range", std::string(kIntegracao) + config("2.0", 7), "VENDAS", "NROVENDA", false,
         faixa7 + 1},
        {"seller and year, other sellers left out",
         std::string(kIntegracao) + config("2.0", 7) + "INSERT INTO VENDAS (NROVENDA) VALUES (" +
             std::to_string(faixa7 + 5) + "); INSERT INTO VENDAS (NROVENDA) VALUES (" +
             std::to_string(8 * 10000000LL + anoAtual2() * 100000 + 10) + ");",
         "VENDAS", "NROVENDA", false, faixa7 + 6},
        {"no integration seller: 0 to 999999",
         std::string(kIntegracao) +
             "INSERT INTO PEDIDOS (NROPEDIDO) VALUES (42); INSERT INTO PEDIDOS (NROPEDIDO) VALUES (1000005);",
         "PEDIDOS", "NROPEDIDO", false, 43},
        {"simple order numbering profile",
         std::string(kIntegracao) + config("2.0", 7) +
             "INSERT INTO PERFIS_INSTALACAO (PERFIL, NROEMPRESA) VALUES ('PerfilNumeracaoPedidoSimples', 50);"
             "INSERT INTO PEDIDOS (NROPEDIDO) VALUES (1000005);",
         "PEDIDOS", "NROPEDIDO", false, 1000006},
        {"old version, company block 3, empty",
         std::string(kIntegracao) + config("1.5", 0) + "UPDATE EMPRESAS SET FAIXACODIGO = 3;", "CLIENTES", "CODCLIENTE",
         false, 3000001},
        {"old version, company block 3, within the block",
         std::string(kIntegracao) + config("1.5", 0) +
             "UPDATE EMPRESAS SET FAIXACODIGO = 3; INSERT INTO CLIENTES (CODCLIENTE) VALUES (3000010);"
             "INSERT INTO CLIENTES (CODCLIENTE) VALUES (4000001);",
         "CLIENTES", "CODCLIENTE", false, 3000011},
        {"old version orders also by company block",
         std::string(kIntegracao) + config("1.5", 0) + "UPDATE EMPRESAS SET FAIXACODIGO = 2;", "PEDIDOS", "NROPEDIDO",
         false, 2000001},
        {"SMALLINT column above 32000 without upper bound",
         std::string(kIntegracao) + config("2.0", 5) + "INSERT INTO TRANSPORTADORAS (CODTRANSP) VALUES (12);",
         "TRANSPORTADORAS", "CODTRANSP", false, 32001},
        {"SMALLINT column, highest above 32000",
         std::string(kIntegracao) + config("2.0", 5) + "INSERT INTO TRANSPORTADORAS (CODTRANSP) VALUES (32005);",
         "TRANSPORTADORAS", "CODTRANSP", false, 32006},
        {"new version, no seller: block 0 up to its size",
         std::string(kIntegracao) + "INSERT INTO CLIENTES (CODCLIENTE) VALUES (77);", "CLIENTES", "CODCLIENTE", false,
         78},
    };
    // A new database for each case keeps the rows, sequences and settings of one case from
    // changing the highest value seen by the next.
    for (const Caso& c : casos) {
        BancoDadosAux b(c.fixture);
        EXPECT_EQ(b.dados().ProxCod(c.tabela, c.campo, nullptr, c.generator), c.esperado) << c.nome;
    }
}

// The block size follows the column type and VERSAO_INT: 32000 or 2000000000 in version 2.0, 5000
// or 1000000 in 1.5. A text column has no block and yields 0. The 1000000 is what places company
// block 3 at 3000001 in the cases above.
TEST(ProxCod, BlockSizesByColumnType) {
    BancoDadosAux b(config("2.0", 0));
    EXPECT_EQ(b.dados().FaixaValores("TRANSPORTADORAS", "CODTRANSP"), 32000);
    EXPECT_EQ(b.dados().FaixaValores("clientes", "codcliente"), 2000000000);
    EXPECT_EQ(b.dados().FaixaValores("CLIENTES", "NOME"), 0);
    BancoDadosAux antiga(config("1.5", 0));
    EXPECT_EQ(antiga.dados().FaixaValores("TRANSPORTADORAS", "CODTRANSP"), 5000);
    EXPECT_EQ(antiga.dados().FaixaValores("CLIENTES", "CODCLIENTE"), 1000000);
}

TEST(ProxCod, SellerLimitAndUnknownColumns) {
    BancoDadosAux b(std::string(kIntegracao) + config("2.0", 199));
    try {
        b.dados().ProxCod("VENDAS", "NROVENDA");
        // FAIL records the failure and returns from the test; it throws nothing, so the catch
        // below handles only what ProxCod raises.
        FAIL();
    } catch (const platform::Exception& e) { EXPECT_STREQ(e.what(), "Código estrapola o máximo de vendedores 199"); }
    // The refused call must leave no numbering row behind.
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM NUMERACAO_CODIGOS"), "0");
    // Names go into the SQL text, so only the fixed list is numbered.
    for (const auto& [t, c] :
         {std::pair{"VENDAS", "CODCLIENTE"}, {"VENDAS; DELETE FROM VENDAS", "NROVENDA"}, {"CONFIG", "NROEMPRESA"}}) {
        // The three pairs are a known table with an unlisted column, a table text that carries a
        // second statement, and an existing column outside the list. ADD_FAILURE lets the loop go
        // on to the remaining pairs.
        try {
            b.dados().ProxCod(t, c);
            ADD_FAILURE() << t;
        } catch (const platform::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Tabela ou campo sem numeração"), std::string::npos) << e.what();
        }
    }
}

TEST(ProxCod, RepeatedCallsNeverRepeatACodeAndSeeTheCallersRows) {
    BancoDadosAux b("INSERT INTO VENDAS (NROVENDA) VALUES (5);");
    EXPECT_EQ(b.dados().ProxCod("VENDAS", "NROVENDA"), 6);
    // Code 6 was never inserted, so the highest row is still 5. Only a record of the codes handed
    // out can give 7 here.
    EXPECT_EQ(b.dados().ProxCod("VENDAS", "NROVENDA"), 7);
    // The caller's own uncommitted row, on the transaction it passes.
    Transaction outra(b.tdb.db());
    outra.start();
    Query ins(b.tdb.db(), outra);
    ins.setSql("INSERT INTO VENDAS (NROVENDA) VALUES (50)");
    ins.execute();
    // Row 50 is uncommitted, so it can be seen only through outra; passing that transaction makes
    // the answer 51 instead of 8.
    EXPECT_EQ(b.dados().ProxCod("VENDAS", "NROVENDA", &outra), 51);
    // Without outra the highest visible row is 5 again, yet the numbering continues from the 51
    // already given.
    EXPECT_EQ(b.dados().ProxCod("VENDAS", "NROVENDA"), 52);
    outra.rollback();
}

TEST(ProxCod, TwentyConcurrentCallsGiveTwentyDistinctCodes) {
    testsupport::TestDatabase tdb(std::string(testsupport::kInstalacaoBase) +
                                  "INSERT INTO VENDAS (NROVENDA) VALUES (100);");
    constexpr int kChamadas = 20;
    // Sized before the threads start, so each thread writes its own element and needs no lock, as
    // no element ever moves.
    std::vector<std::int32_t> codigos(kChamadas);
    std::vector<std::string> erros(kChamadas);
    std::vector<std::thread> threads;
    for (int i = 0; i < kChamadas; ++i) {
        // i is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference.
        threads.emplace_back([&, i] {
            try {
                // Each thread has its own connection, transaction and TDadosAux, as separate
                // client programs would.
                Database db(tdb.params());
                db.open();
                Transaction tr(db);
                tr.start();
                TDadosAux dados(db, tr);
                codigos[static_cast<std::size_t>(i)] = dados.ProxCod("VENDAS", "NROVENDA");
                // Holding the caller's transaction open must not let another call take the same code.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // The rollback must not give the code back: the twenty results have to stay
                // distinct although no sale is stored.
                tr.rollback();
            } catch (const std::exception& e) { erros[static_cast<std::size_t>(i)] = e.what(); }
        });
    }
    // All threads are joined before the vectors are read. An exception that left a thread function
    // would end the program, which is why its text is kept in erros and checked here.
    for (auto& t : threads) t.join();
    for (const auto& e : erros) EXPECT_EQ(e, "");
    // Twenty distinct values with lowest 101 and highest 120 can only be the unbroken run after
    // 100. A thread that failed would leave 0, which would then be the lowest.
    const std::set<std::int32_t> distintos(codigos.begin(), codigos.end());
    EXPECT_EQ(distintos.size(), static_cast<std::size_t>(kChamadas));
    EXPECT_EQ(*distintos.begin(), 101);
    EXPECT_EQ(*distintos.rbegin(), 120);
}

}  // namespace
