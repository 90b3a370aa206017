// Price lookups (PrecoProdLista2) on an installation of 10,000 products and
// 50 product price lists, 1,000 lookups per iteration, reported as lookups
// per second beside 1,000 single-row primary-key selects from the same
// database (the floor any lookup pays per query).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/db/Db.h"
#include "foundation/UDadosAux.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;

// The load script in Instalacao writes these row counts as literals, so a change here needs the
// same change there. The two benchmarks draw product and client codes from 1 to these limits; with
// kProdutos above the script's 10000, a draw could name a product that has no row.
constexpr int kProdutos = 10000;
constexpr int kListas = 50;
constexpr int kClientes = 1000;
// Both benchmarks run this many lookups in each iteration and report iterations times this number
// as items, which keeps their rates comparable lookup for lookup.
constexpr int kLote = 1000;

// Data set shared by both benchmarks. Prices vary by list and product: product 7 in list 3 costs
// 10 + MOD(21, 97) = 31. Each client is tied to six lists, one by its own code and five by its
// CODREDE: client 7 gets list 8, then lists 7, 17, 27, 37 and 47. The promotion covers 50 products
// (1, 201, up to 9801) and the discounts cover 100 (97, 194, up to 9700), so most lookups draw a
// product with neither.
struct Instalacao {
    Instalacao() {
        Database& db = tdb.db();
        db.executeImmediate(
            "INSERT INTO CONFIG (NROEMPRESA, SISTEMA, VERSAO_INT, CODVENDEDOR_INT, CODEMPRESA_EMP) VALUES (10, 1, '2.0', 5, 1)");
        // The names are spliced into the SQL text, which works because none of them contains a
        // single quote.
        for (const char* m : {"Lista Preços Variável", "Promoções", "Lista de Preço - Desconto mínimo e máximo"})
            db.executeImmediate(std::string("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('") + m + "')");
        // Clients alternate between the two cities by MOD(i, 2) + 1, so client 2 shares city 1
        // with the company and client 1 sits in city 2, in another UF.
        db.executeImmediate("INSERT INTO CIDADES (CODCIDADE, UF, CODREGIAO) VALUES (1, 'SC', 1)");
        db.executeImmediate("INSERT INTO CIDADES (CODCIDADE, UF, CODREGIAO) VALUES (2, 'SP', 2)");
        db.executeImmediate(
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME, CODCIDADE, PERCACRESC_PRECOPF) VALUES (1, 'Matriz', 1, 3)");
        db.executeImmediate("INSERT INTO VENDEDORES (CODVENDEDOR, NOME, TIPO) VALUES (5, 'Vendedor', 'V')");
        db.executeImmediate("INSERT INTO CPAGTO (CODCPAGTO, PERCDESCONTO, PERCACRESC) VALUES (1, 2, 0)");
        // Groups, products, clients, lists and their prices, promotions and discounts, server side.
        db.executeImmediate(R"(EXECUTE BLOCK AS
            DECLARE i INTEGER = 1;
            DECLARE l INTEGER;
            BEGIN
              WHILE (i <= 20) DO BEGIN
                INSERT INTO GRUPOS (CODGRUPO, PERCACRESC_PRECOPF) VALUES (:i, MOD(:i, 3) * 5);
                i = i + 1;
              END
              i = 1;
              WHILE (i <= 10000) DO BEGIN
                INSERT INTO PRODUTOS (CODPRODUTO, DESCRICAO, UN, CODGRUPO, PRECOVENDA, PRECOMINIMO, PRECOMAXIMO)
                  VALUES (:i, 'Produto ' || :i, 'UN', MOD(:i, 20) + 1, 10 + MOD(:i, 90), 8, 0);
                INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR) VALUES (:i, 'UN', 1);
                INSERT INTO PRODUTOS_UNCONV (CODPRODUTO, UN, FATOR) VALUES (:i, 'CX', 12);
                i = i + 1;
              END
              i = 1;
              WHILE (i <= 1000) DO BEGIN
                INSERT INTO CLIENTES (CODCLIENTE, NOME, CODCIDADE, PESSOA, CONTRIBUINTE, CONSUM_FINAL, OPC_TRIBUTARIA, CODREDE, CODSEGMENTO)
                  VALUES (:i, 'Cliente ' || :i, MOD(:i, 2) + 1, IIF(MOD(:i, 4) = 0, 'F', 'J'), 'T', 'F', 3, MOD(:i, 10), MOD(:i, 7));
                i = i + 1;
              END
              l = 1;
              WHILE (l <= 50) DO BEGIN
                INSERT INTO LISTAPRECOS (CODLISTA, DESCRICAO, SITUACAO) VALUES (:l, 'Lista ' || :l, 'A');
                INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODREDE) VALUES (:l, MOD(:l, 10));
                i = 1;
                WHILE (i <= 10000) DO BEGIN
                  INSERT INTO PROD_LISTAPRECOS (CODLISTA, CODPRODUTO, PRECO, TIPOPRECO, PERCDESC_MAX, PERCACRESC_MAX)
                    VALUES (:l, :i, 10 + MOD(:i * :l, 97), 1, 5, 5);
                  i = i + 1;
                END
                l = l + 1;
              END
              i = 1;
              WHILE (i <= 1000) DO BEGIN
                INSERT INTO LISTAPRECOS_CLI (CODLISTA, CODCLIENTE) VALUES (MOD(:i, 50) + 1, :i);
                i = i + 1;
              END
              INSERT INTO PROMOCOES (NROPROMOCAO, DATAINICIAL, DATAFINAL) VALUES (1, '2024-01-01', '2024-12-31');
              i = 1;
              WHILE (i <= 10000) DO BEGIN
                INSERT INTO PROMOCOES_PRODS (NROPROMOCAO, CODPRODUTO, VALORPROMOCAO, PRECOMINIMO) VALUES (1, :i, 9, 0);
                i = i + 200;
              END
              i = 1;
              WHILE (i <= 100) DO BEGIN
                INSERT INTO TAB_DESCONTOS (CODDESCONTO, PERCDESC, APLICADESCONTO, CODPRODUTO, DTINICIO, DTFIM)
                  VALUES (:i, 3, 'T', :i * 97, '2024-01-01', '2024-12-31');
                i = i + 1;
              END
            END)");
        // Firebird keeps an index's selectivity as last computed and does not refresh it on
        // inserts. Recomputing it after the bulk load lets the optimizer plan the lookups with
        // figures that match the loaded rows.
        db.executeImmediate("SET STATISTICS INDEX IX_PROD_LISTAPRECOS_PRODUTO");
        db.executeImmediate("SET STATISTICS INDEX IX_LISTAPRECOS_CLI_LISTA");
        db.executeImmediate("SET STATISTICS INDEX IX_PROMOCOES_PRODS_PRODUTO");
        tr.start();
    }
    // Declared before the transaction, which is built on this database and must be destroyed
    // before it.
    testsupport::TestDatabase tdb;
    Transaction tr{tdb.db()};
};

// The static is built on the first call and reused after that. The benchmarks call this ahead of
// their timed loops, so the load stays out of the measured time, and it is not repeated when the
// library calls a benchmark function again to settle its iteration count.
Instalacao& instalacao() {
    static Instalacao i;
    return i;
}

void BM_PrecoProdLista2(benchmark::State& state) {
    Instalacao& inst = instalacao();
    quenzo::TDadosAux dados(inst.tdb.db(), inst.tr);
    // This date lies inside the range 2024-01-01 to 2024-12-31 that the promotion and the
    // discounts are loaded with.
    dados.SetHoje(platform::makeDate(2024, 6, 15));
    // The fixed seed repeats the same sequence of products and clients at each call, so runs can
    // be compared.
    std::mt19937 sorte(42);
    std::uniform_int_distribution<int> produto(1, kProdutos), cliente(1, kClientes);
    quenzo::TPrecoProdListaParams params;
    params.SetCodVendedor(5).SetCodEmpresa(1).SetUN("UN");
    double soma = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLote; ++i) {
            params.SetCodProduto(std::to_string(produto(sorte))).SetCodCliente(cliente(sorte)).SetOpcionais(true, 1, 1);
            soma += dados.PrecoProdLista2(params).Preco;
        }
    }
    // Using the sum keeps the compiler from discarding the lookups' results.
    benchmark::DoNotOptimize(soma);
    state.SetItemsProcessed(state.iterations() * kLote);
    state.SetLabel("lookups");
}
BENCHMARK(BM_PrecoProdLista2)->Unit(benchmark::kMillisecond);

void BM_BaselineChavePrimaria(benchmark::State& state) {
    Instalacao& inst = instalacao();
    // One Query serves the whole run, and setSql gets the same text on each pass, so the floor is
    // the cost of executing a prepared select and not of compiling it.
    Query q(inst.tdb.db(), inst.tr);
    std::mt19937 sorte(42);
    std::uniform_int_distribution<int> produto(1, kProdutos);
    double soma = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLote; ++i) {
            q.setSql("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = :CODPRODUTO");
            q.set("CODPRODUTO", produto(sorte)).open();
            soma += q.field("PRECOVENDA").asDouble();
            q.close();
        }
    }
    benchmark::DoNotOptimize(soma);
    state.SetItemsProcessed(state.iterations() * kLote);
    state.SetLabel("primary-key selects");
}
BENCHMARK(BM_BaselineChavePrimaria)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
