// Inventory counting, called in process against an embedded database.
#include <gtest/gtest.h>

#include <span>

#include <nlohmann/json.hpp>

#include "conference/PravikImpl.h"
#include "conference/UInventario.h"
#include "conference/UTratamentoErros.h"
#include "platform/db/Db.h"
#include "tests/conference/ArmazemTeste.h"

namespace drapel {
namespace {

using testsupport::InstalacaoTeste;
using testsupport::Linha;
using testsupport::Linhas;

// Drives the stock counting operations through the service object in process and checks both the
// JSON answers and the rows they leave in the database. A test typically books readings or changes
// movements, calls an operation with the login text first, and then reads the tables by SQL as
// rows joined with "|". Stock expectations come from two sides: fixed numbers that rest on the
// rows SetUp loads, and a plain sum over MOVESTOQUE that EstoqueNaData has to match. That match
// must hold whether the stock is taken from the movements or from the sums kept in
// MOVESTOQUE_SALDO, so several tests fold, empty or rebuild those sums in between.
class InventarioTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::PrepararArmazem(inst); }

    platform::db::Database& db() { return inst.banco().db(); }
    // Takes a whole script: several statements in one string, each ended by a semicolon.
    void Executar(std::string_view sql) { inst.banco().load(sql); }
    // A row reads product|lot|bar code|quantity|unit|converted quantity, so "10|0||3|UN|3" is 3 UN
    // of product 10 without lot, booked without a bar code. The order is fixed by product, lot and
    // quantity, which lets tests compare the whole list.
    std::vector<std::string> LinhasLidas(int inventario = 1) {
        return Linhas(db(),
                      "SELECT CODPRODUTO, NROLOTE, CODBARRAS_LIDO, QTDE_LIDA, UN_LIDA, QTDE_CONV "
                      "FROM INVENTARIO_EST_LEITURAS WHERE NROINVENTARIO = " +
                          std::to_string(inventario) + " ORDER BY CODPRODUTO, NROLOTE, QTDE_LIDA");
    }
    // A call that may fault: its answer, or "FAULT <message>".
    template <class F>
    static std::string Tentar(F&& f) {
        // A refusal comes back as ordinary JSON text and an exception gets the "FAULT " prefix, so
        // a test can tell the two apart by the start of the string.
        try {
            return f();
        } catch (const std::exception& e) { return std::string("FAULT ") + e.what(); }
    }

    // EstoqueNaData against the plain sum over the movements, for each product, lot (0, 1, 2),
    // stock type (0, 2) and base date.
    void ConferirEstoque(std::initializer_list<const char*> produtos, std::span<const platform::Date> bases,
                         std::string_view contexto) {
        // The reference sum and EstoqueNaData share this transaction and the query object; the
        // query is closed before it is handed over. The checks are EXPECT, not ASSERT, so a
        // mismatch does not stop the loop and the commit is still reached.
        platform::db::Transaction tr(db());
        tr.start();
        platform::db::Query ds(db(), tr);
        for (const char* produto : produtos)
            for (const int32_t lote : {0, 1, 2})
                for (const int32_t tipo : {0, 2})
                    for (const auto base : bases) {
                        // The null rules are the point of this statement. A null TIPO falls into
                        // the ELSE and counts as an exit, a null DATA fails the comparison and
                        // drops the movement, a null QTDE is skipped by SUM, and a null stock type
                        // or lot is taken as 0. Lot 0 or below means every lot.
                        ds.setSql(
                            "SELECT COALESCE(SUM(CASE WHEN TIPO = 'E' THEN QTDE ELSE -QTDE END), 0) AS ESTOQUE "
                            "FROM MOVESTOQUE WHERE CODPRODUTO = :CODPRODUTO AND DATA <= :BASE "
                            "AND COALESCE(ORIGEM, '') <> 'C' AND COALESCE(CODTIPOEST, 0) = :TIPO "
                            "AND (:LOTE <= 0 OR COALESCE(NROLOTE, 0) = :LOTE)");
                        ds.set("CODPRODUTO", produto).set("BASE", base).set("TIPO", tipo).set("LOTE", lote);
                        ds.open();
                        const double esperado = ds.field("ESTOQUE").asCurrency().toDouble();
                        ds.close();
                        // The comparison is exact, without tolerance, so both ways must end in the
                        // same double. The context names the script or phase that led to a
                        // mismatch.
                        EXPECT_EQ(EstoqueNaData(produto, lote, tipo, base, ds), esperado)
                            << contexto << "\nproduct " << produto << " lot " << lote << " type " << tipo << " at "
                            << platform::formatDateISO(base);
                    }
        tr.commit();
    }
    // The stock each row of inventories 1 and 3 finishes with (their stock columns emptied first).
    std::vector<std::string> EstoquesFinalizados() {
        // Without this a stock left by an earlier finishing could pass for a fresh one, as this
        // helper is called twice in the same test.
        Executar("UPDATE INVENTARIO_EST_PRODS SET ESTOQUEATUAL = NULL;");
        // Finishing twice works because the fixture has INVENTARIO_FINALIZAR at "F", which leaves
        // an inventory open after it is finished. With "T" the second call would answer code 67.
        for (const char* inventario : {"1", "3"})
            EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, inventario), R"({"cod":"1","msg":"OK"})");
        return Linhas(db(),
                      "SELECT NROINVENTARIO, CODPRODUTO, NROLOTE, ESTOQUEATUAL FROM INVENTARIO_EST_PRODS "
                      "WHERE NROINVENTARIO IN (1, 3) ORDER BY NROINVENTARIO, CODPRODUTO, NROLOTE");
    }

    // Must stay declared before pravik: members are built in declaration order, and pravik is
    // built from inst.servico.
    InstalacaoTeste inst;
    const std::string ana = InstalacaoTeste::ConfigJSON("ANA", "segredo");
    TPravik pravik{inst.servico};
};

// Unwraps an answer of the form {"type":…,"fields":…} and returns the fields by value, since the
// parsed document is local. Refusals have the form {"cod":…,"msg":…}; the table tests compare
// those as text and do not pass them here.
nlohmann::json Campos(const std::string& resposta) {
    const auto j = nlohmann::json::parse(resposta);
    EXPECT_EQ(j["type"], "UJSONClasses.InventarioProdVO") << resposta;
    return j["fields"];
}

TEST_F(InventarioTest, EstoqueNaDataSumsEntriesMinusExitsUpToTheBaseDate) {
    platform::db::Transaction tr(db());
    tr.start();
    platform::db::Query ds(db(), tr);
    const auto dia = [](unsigned m, unsigned d) { return platform::makeDate(2024, m, d); };
    // The cases for product 60 fit together: at March 31 lot 1 has 4 and lot 2 has 2 of the 11 in
    // stock type 2, so the remaining 5 stand on movements of neither lot. A missing base date, an
    // unknown product and a product code that is no number give 0 instead of an exception.
    const struct {
        const char* produto;
        int32_t lote, tipoEst;
        std::optional<platform::Date> base;
        double estoque;
    } casos[] = {
        // clang-format off
        {"60", 0, 2, dia(3, 31), 11},   // the base date itself counts; "C" and later movements do not
        {"60", 0, 2, dia(3, 9), 15},    // before the exit of the 10th and the one of the 31st
        {"60", 0, 2, dia(2, 1), 0},     // no movement yet
        {"60", 1, 2, dia(3, 31), 4},    // one lot
        {"60", 2, 2, dia(3, 31), 2},
        {"60", 3, 2, dia(3, 31), 0},
        {"60", -1, 2, dia(3, 31), 11},  // no lot: all of them
        {"60", 0, 0, dia(3, 31), 57},   // null stock type is the general stock
        {"60", 0, 2, std::nullopt, 0},
        {"10", 0, 0, dia(3, 31), 10},
        {"10", 0, 0, dia(4, 1), 40},
        {"99", 0, 0, dia(3, 31), 0},
        {"X", 0, 0, dia(3, 31), 0},
        // clang-format on
    };
    // The same query object serves every case, so a call must leave it usable for the next.
    for (const auto& c : casos)
        EXPECT_EQ(EstoqueNaData(c.produto, c.lote, c.tipoEst, c.base, ds), c.estoque)
            << c.produto << " lot " << c.lote << " type " << c.tipoEst;
}

// The stock read from the movements' sums against the plain sum over the movements, after every
// kind of change a movement can have, across day, month and year ends, folded or not.
TEST_F(InventarioTest, EstoqueNaDataFollowsEveryChangeOfTheMovements) {
    // The scripts build on one another, so their order matters. For product 80, type 0, all lots
    // at 2024-03-15, the first gives 100 - 7.25 + 30 = 122.75: movement 104 has origin "C", 105 is
    // of type 2, 106 has no date and 107 no quantity. After the third script it is 100 - 7.25 + 40
    // + 5 - 2 + 1000 + 3 = 1138.75. The CUSTOMEDIO update touches nothing the stock depends on and
    // must leave it alone. Folding runs once over fresh inserts and once over changes made after
    // the first folding.
    const char* const passos[] = {
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(101, 80, '2023-12-31', 'E', 100, NULL, NULL, NULL);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(102, 80, '2024-01-01', 'S', 7.25, 'V', 0, 1);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(103, 80, '2024-02-29', 'E', 30, NULL, NULL, 1);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(104, 80, '2024-03-01', 'E', 5, 'C', NULL, NULL);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(105, 80, '2024-03-15', NULL, 2, NULL, 2, NULL);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(106, 80, NULL, 'E', 1000, NULL, NULL, NULL);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(107, 80, '2024-03-15', 'E', NULL, NULL, NULL, NULL);"
        "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM, CODTIPOEST, NROLOTE) VALUES "
        "(108, 81, '2024-12-31', 'E', 9, NULL, NULL, 2);",
        "EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR;",
        "UPDATE MOVESTOQUE SET QTDE = 40 WHERE NROMOV = 103;"
        "UPDATE MOVESTOQUE SET DATA = '2023-06-30' WHERE NROMOV = 102;"
        "UPDATE MOVESTOQUE SET NROLOTE = 2 WHERE NROMOV = 101;"
        "UPDATE MOVESTOQUE SET CODTIPOEST = 0 WHERE NROMOV = 105;"
        "UPDATE MOVESTOQUE SET ORIGEM = NULL WHERE NROMOV = 104;"
        "UPDATE MOVESTOQUE SET DATA = '2024-03-02' WHERE NROMOV = 106;"
        "UPDATE MOVESTOQUE SET QTDE = 3 WHERE NROMOV = 107;"
        "UPDATE MOVESTOQUE SET CODPRODUTO = 80, TIPO = 'S' WHERE NROMOV = 108;"
        "UPDATE MOVESTOQUE SET CUSTOMEDIO = 1.5 WHERE CODPRODUTO = 80;",
        "DELETE FROM MOVESTOQUE WHERE NROMOV = 101;"
        "UPDATE MOVESTOQUE SET ORIGEM = 'C' WHERE NROMOV = 103;",
        "EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR;",
    };
    const auto dia = [](int a, unsigned m, unsigned d) { return platform::makeDate(a, m, d); };
    // The dates sit on both sides of the edges: the day before movement 102's new date of
    // 2023-06-30, the last and first day of a year, the leap day with its neighbours, the day
    // before and the day of the March 15 movements, and a year later than every movement.
    const platform::Date bases[] = {dia(2023, 6, 29),  dia(2023, 12, 31), dia(2024, 1, 1),  dia(2024, 2, 28),
                                    dia(2024, 2, 29),  dia(2024, 3, 1),   dia(2024, 3, 14), dia(2024, 3, 15),
                                    dia(2024, 12, 31), dia(2026, 1, 1)};
    for (const char* passo : passos) {
        Executar(passo);
        // Checking after every script, not just at the end, shows which kind of change broke the
        // sums. Product 81 is included because movement 108 moves from it to 80, so its stock must
        // fall back to 0.
        ConferirEstoque({"80", "81"}, bases, passo);
    }
    // Folded: one row per product, type, period and lot.
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM MOVESTOQUE_SALDO WHERE PARCELA <> 0"), "0");
}

// The sums rebuilt from the movements in one snapshot transaction.
void Recalcular(platform::db::Database& banco) {
    // Default options will not do here: the procedure is expected to throw when it is run through
    // Executar instead of in a snapshot transaction.
    platform::db::Transaction tr(banco, platform::db::TransactionOptions::snapshot());
    tr.start();
    platform::db::Query q(banco, tr);
    q.setSql("EXECUTE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR");
    q.execute();
    tr.commit();
}

// Rows that net to 0 are left out because they add nothing to a stock, so a kept row of 0 and an
// absent row compare as equal. Sorting by every key column makes two readings comparable line by
// line.
const char* const kSomas =
    "SELECT CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA, QTDE FROM MOVESTOQUE_SALDO "
    "WHERE QTDE <> 0 ORDER BY CODPRODUTO, CODTIPOEST, NIVEL, INICIO, NROLOTE, PARCELA";

// Each entry is inventory|product|lot|stock in the order EstoquesFinalizados reads them, with a
// missing lot spelled "null".
const std::vector<std::string> kEstoquesDoFixture = {
    "1|10|null|10", "1|20|1|4", "1|20|2|2", "1|30|null|0", "1|31|0|0", "1|40|null|0", "1|50|null|0", "3|60|null|11",
};

// The dates bracket the fixture's movements: March 9 lies before the exit of the 10th, March 31 is
// the last day that counts for the finished stocks, and April 1 is the first day after it, when
// product 10 goes from 10 to 40.
const platform::Date kBasesDoFixture[] = {
    platform::makeDate(2023, 12, 31), platform::makeDate(2024, 2, 29), platform::makeDate(2024, 3, 9),
    platform::makeDate(2024, 3, 20),  platform::makeDate(2024, 3, 31), platform::makeDate(2024, 4, 1),
    platform::makeDate(2024, 12, 31),
};

// A database whose movements were written before the sums were kept (the table empty or partial,
// the marker off): the stock is summed over the movements until the sums are rebuilt, then read
// from them; the rebuilding gives what the trigger and the folding keep, and run again the same.
TEST_F(InventarioTest, MovementsFromBeforeTheSumsCountUntilTheSumsAreRebuilt) {
    // Folding comes first because kSomas compares PARCELA too: the rebuilding leaves rows with
    // PARCELA 0, so unfolded rows would differ from it even with equal totals.
    Executar("EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR;");
    const auto mantidas = Linhas(db(), kSomas);
    // Two empty lists would compare as equal and prove nothing, so the test stops here if there
    // are no sums.
    ASSERT_FALSE(mantidas.empty());
    Recalcular(db());
    EXPECT_EQ(Linhas(db(), kSomas), mantidas);
    Recalcular(db());
    EXPECT_EQ(Linhas(db(), kSomas), mantidas);

    // As on an installation's database: the sums lack what came before, and hold later changes.
    Executar(
        "UPDATE MOVESTOQUE_SALDO_ESTADO SET COMPLETO = 'F';"
        "DELETE FROM MOVESTOQUE_SALDO;"
        "UPDATE MOVESTOQUE SET QTDE = 31 WHERE NROMOV = 3;"
        "UPDATE MOVESTOQUE SET DATA = '2024-03-20' WHERE NROMOV = 7;");
    // The sums were just emptied, so a stock taken from them would lack everything written before.
    // Agreement with the plain sum shows that the marker "F" sends the reading to the movements.
    ConferirEstoque({"10", "20", "60"}, kBasesDoFixture, "sums not trusted");
    // The fixture's list still holds after both updates, because they leave the stock at the
    // inventories' base date unchanged: movement 7 only moves to another day within the range.
    EXPECT_EQ(EstoquesFinalizados(), kEstoquesDoFixture);

    // Read committed could count a writer committing midway twice: refused, nothing changed.
    EXPECT_THROW(Executar("EXECUTE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR;"), std::exception);
    // If the marker turned to "T" on a refused rebuilding, the stock would be read from incomplete
    // sums.
    EXPECT_EQ(Linha(db(), "SELECT COMPLETO FROM MOVESTOQUE_SALDO_ESTADO"), "F");

    Recalcular(db());
    // Recalcular runs nothing but the procedure, so it is the procedure that turns the marker on.
    // It becomes visible with the same commit as the rebuilt rows, which means no reader can find
    // "T" beside the old sums.
    EXPECT_EQ(Linha(db(), "SELECT COMPLETO FROM MOVESTOQUE_SALDO_ESTADO"), "T");
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM MOVESTOQUE_SALDO WHERE PARCELA <> 0"), "0");
    ConferirEstoque({"10", "20", "60"}, kBasesDoFixture, "rebuilt");
    EXPECT_EQ(EstoquesFinalizados(), kEstoquesDoFixture);
    // Read anew instead of compared with the first list, since two movements were updated in
    // between and the day rows differ.
    const auto refeitas = Linhas(db(), kSomas);
    Recalcular(db());
    EXPECT_EQ(Linhas(db(), kSomas), refeitas);

    // Now the sums are what is read: a sum changed behind the movements shows.
    Executar("UPDATE MOVESTOQUE_SALDO SET QTDE = QTDE + 1000 WHERE CODPRODUTO = 10 AND NIVEL = 3;");
    platform::db::Transaction tr(db());
    tr.start();
    platform::db::Query ds(db(), tr);
    // Summing the movements would give 10. The result 10 + 2 × 1000 = 2010 shows that two rows of
    // level 3 were read from the altered sums.
    EXPECT_EQ(EstoqueNaData("10", 0, 0, platform::makeDate(2024, 3, 20), ds), 2010);  // two days
}

// Writers beside the rebuilding, committing before and after it, started before it and after,
// and foldings beside it: every movement is counted once.
TEST_F(InventarioTest, WritersBesideTheRebuildingLoseNothing) {
    using platform::db::Database;
    using platform::db::Query;
    using platform::db::Transaction;
    // Sums lacking what came before, holding a later change.
    Executar(
        "UPDATE MOVESTOQUE_SALDO_ESTADO SET COMPLETO = 'F'; DELETE FROM MOVESTOQUE_SALDO;"
        "UPDATE MOVESTOQUE SET QTDE = 5 WHERE NROMOV = 13;");
    // Every transaction below has a connection of its own, so they behave like separate clients.
    // The connections are declared before the transactions and therefore outlive them.
    Database outra(inst.banco().params()), terceira(inst.banco().params()), quarta(inst.banco().params());
    outra.open();
    terceira.open();
    quarta.open();
    int nromov = 400;
    // Runs on the connection the transaction belongs to and leaves the commit to the caller. The
    // interleaving of open transactions is what the test is about, so nothing here may commit by
    // itself.
    const auto escrever = [](Transaction& tr, const std::string& sql) {
        Query q(tr.database(), tr);
        q.setSql(sql);
        q.execute();
    };
    // Writes entries of stock type 2 for product 60, the stock inventory 3 counts. The amounts
    // passed in double from 1 to 32, so a wrong total points to the entry that was lost or counted
    // twice: a total short by 8 means the entry of 8.
    const auto inserir = [&](Transaction& tr, const char* data, int qtde, int lote) {
        escrever(tr, "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, CODTIPOEST, NROLOTE) VALUES (" +
                         std::to_string(++nromov) + ", 60, '" + data + "', 'E', " + std::to_string(qtde) + ", 2, " +
                         std::to_string(lote) + ")");
    };
    const auto dobrar = [&](Transaction& tr) { escrever(tr, "EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR"); };
    const auto recalcular = [&](Transaction& tr) { escrever(tr, "EXECUTE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR"); };

    Transaction f(db(), platform::db::TransactionOptions::snapshot()), a(outra), b(terceira), c(quarta);
    a.start();
    inserir(a, "2024-03-20", 1, 1);  // before the rebuilding starts, committed after it
    // What f can read is settled by this start. The entry of 1 is still uncommitted and the entry
    // of 2 does not exist yet, so neither is in the snapshot and both must reach the stock through
    // the sums their own writers leave.
    f.start();
    b.start();
    inserir(b, "2023-11-05", 2, 0);  // after it starts, committed before it runs
    b.commit();
    // Both changes are uncommitted when f rebuilds, so f still reads movement 6 with its old
    // quantity and finds movement 7 in place. The differences, +10 and +3, must survive beside the
    // rebuilt rows.
    escrever(a, "UPDATE MOVESTOQUE SET QTDE = 20 WHERE NROMOV = 6");
    escrever(a, "DELETE FROM MOVESTOQUE WHERE NROMOV = 7");
    // A finishing's folding under way: the sums are not trusted yet, so it leaves them be and the
    // rebuilding meets nothing it holds.
    c.start();
    dobrar(c);
    recalcular(f);
    c.commit();
    // The rebuilding has run but is not committed, and a now commits ahead of it. The rebuilt sums
    // must not replace what this commit brings.
    inserir(a, "2024-03-31", 4, 2);
    a.commitRetaining();
    inserir(a, "2024-03-20", 8, 1);  // the same transaction goes on, committed after the rebuilding
    b.start();
    inserir(b, "2024-03-21", 16, 1);  // after the rebuilding ran, committed after it
    f.commit();
    b.commit();
    a.commit();
    ConferirEstoque({"60"}, kBasesDoFixture, "beside the first rebuilding");

    // Rebuilt again, with a folding and writers beside it: the folding undoes its part.
    f.start();
    a.start();
    inserir(a, "2024-03-22", 32, 0);
    recalcular(f);
    b.start();
    escrever(b, "UPDATE MOVESTOQUE SET QTDE = 64 WHERE NROMOV = 12");  // after it ran, committed before it
    b.commit();
    c.start();
    // Unlike in the first round the marker is on, so the folding does work on the sums while f's
    // rebuilt rows are still uncommitted. It has to get through without an exception, since one
    // thrown from escrever would end the test.
    dobrar(c);
    c.commit();
    a.commit();
    f.commit();
    ConferirEstoque({"60"}, kBasesDoFixture, "beside the second rebuilding");

    // The fixture's 11, the updates of movements 13 (+3), 6 (+10) and 12 (+60), the deleted exit (+3)
    // and the entries 1 + 2 + 4 + 8 + 16 + 32, all of stock type 2 up to the base date.
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "3"), R"({"cod":"1","msg":"OK"})");
    // Traced: 11 + 3 + 10 + 60 + 3 = 87 from the fixture and the changed movements, plus 1 + 2 + 4
    // + 8 + 16 + 32 = 63 from the entries, gives 150.
    EXPECT_EQ(Linha(db(), "SELECT ESTOQUEATUAL FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 3"), "150");
    // The folding beside the second rebuilding undid its part, and a and b wrote after or beside
    // it. That no unfolded row is left comes from the finishing, which folds the sums as well.
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM MOVESTOQUE_SALDO WHERE PARCELA <> 0"), "0");
}

// Movements of one product, lot and day in concurrent no-wait transactions (the system's) all
// commit, whether a folding runs beside them or not; two foldings at once both succeed.
TEST_F(InventarioTest, ConcurrentMovementsOfOneProductNeverConflict) {
    using platform::db::Database;
    using platform::db::Query;
    using platform::db::Transaction;
    Database outra(inst.banco().params()), terceira(inst.banco().params());
    outra.open();
    terceira.open();
    int nromov = 200;
    // Product, day, stock type and lot are the same for every insert, so the writers all aim at
    // the same sum. The amounts double from 1 to 64, so no two sets of lost entries give the same
    // total.
    const auto inserir = [&](Transaction& tr, double qtde) {
        Query q(tr.database(), tr);
        q.setSql(
            "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, CODTIPOEST, NROLOTE) "
            "VALUES (:NROMOV, 60, '2024-03-20', 'E', :QTDE, 2, 1)");
        q.set("NROMOV", ++nromov).set("QTDE", qtde);
        q.execute();
    };
    const auto dobrar = [](Transaction& tr) {
        Query q(tr.database(), tr);
        q.setSql("EXECUTE PROCEDURE MOVESTOQUE_SALDO_CONSOLIDAR");
        q.execute();
    };
    Transaction a(db()), b(outra), c(terceira);
    a.start();
    b.start();
    inserir(a, 1);
    // The insert from a is still open here. If both had to update one shared sum row, this
    // statement would fail at once in a no-wait transaction, so concurrent writers need rows of
    // their own until a folding joins them.
    inserir(b, 2);
    inserir(a, 4);
    b.commit();
    // A commit retaining goes on as another transaction: a folding of what it committed does not
    // touch what it writes next.
    a.commitRetaining();
    c.start();
    dobrar(c);
    inserir(a, 8);
    c.commit();
    a.commit();

    // A folding beside a writer.
    a.start();
    b.start();
    inserir(b, 16);
    // The entry of 16 is uncommitted and invisible to a, so this folding must leave it for a later
    // one. The entries of 32 and 64 follow while the folding itself is still open.
    dobrar(a);
    inserir(b, 32);
    b.commit();
    inserir(a, 64);
    a.commit();

    // Two foldings at once over the same rows: the second leaves them be.
    b.start();
    c.start();
    dobrar(b);
    dobrar(c);
    c.commit();
    b.commit();

    platform::db::Transaction tr(db());
    tr.start();
    platform::db::Query ds(db(), tr);
    // The fixture has 4 in lot 1 and 11 in all lots of type 2.
    EXPECT_EQ(EstoqueNaData("60", 1, 2, platform::makeDate(2024, 3, 31), ds), 4 + 127);
    EXPECT_EQ(EstoqueNaData("60", 1, 2, platform::makeDate(2024, 3, 19), ds), 4);
    tr.commit();
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "3"), R"({"cod":"1","msg":"OK"})");
    // The row of inventory 3 has no lot and so takes the stock of all lots: 11 + 127 = 138.
    EXPECT_EQ(Linha(db(), "SELECT ESTOQUEATUAL FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 3"), "138");
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM MOVESTOQUE_SALDO WHERE PARCELA <> 0"), "0");
}

// The back office may write movements as a user that holds rights on MOVESTOQUE alone.
TEST_F(InventarioTest, AWriterWithRightsOnTheMovementsAloneKeepsTheSums) {
    Executar("GRANT SELECT, INSERT, UPDATE, DELETE ON MOVESTOQUE TO BALCAO;");
    auto params = inst.banco().params();
    // Everything but the user is kept, so this connection reaches the same database. Nothing is
    // granted on MOVESTOQUE_SALDO, so a sum written under the user's own rights would make the
    // statements below fail.
    params.user = "BALCAO";
    platform::db::Database balcao(params);
    balcao.open();
    {
        platform::db::Transaction tr(balcao);
        tr.start();
        platform::db::Query q(balcao, tr);
        for (const char* sql :
             {"INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (300, 10, '2024-03-02', 'E', 5)",
              "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (301, 10, '2024-03-03', 'E', 7)",
              "UPDATE MOVESTOQUE SET QTDE = 6 WHERE NROMOV = 300", "DELETE FROM MOVESTOQUE WHERE NROMOV = 301"}) {
            q.setSql(sql);
            q.execute();
        }
        tr.commit();
    }
    platform::db::Transaction tr(db());
    tr.start();
    platform::db::Query ds(db(), tr);
    // Movement 300 is entered with 5 and corrected to 6, and 301 is entered with 7 and deleted, so
    // insert, update and delete all go through the restricted user and 6 remains on top of the
    // fixture's 10.
    EXPECT_EQ(EstoqueNaData("10", 0, 0, platform::makeDate(2024, 3, 31), ds), 10 + 6);
}

TEST_F(InventarioTest, ReadingByCodeChoosesTheRowOfTheLot) {
    // Product 20 has a row for lot 1 and one for lot 2, so a reading without lot is ambiguous and
    // refused with 66. Product 10 has a single row, and there the lot is not needed to choose.
    const struct {
        const char* produto;
        const char* lote;
        const char* resposta;  // the code of a refusal, or the lot booked
    } casos[] = {
        {"20", "0", R"({"cod":"66","msg":"Leitura de produto de Inventário sem lote informado"})"},
        {"20", "", R"({"cod":"66","msg":"Leitura de produto de Inventário sem lote informado"})"},
        {"20", "1", "1"},
        {"20", "2", "2"},
        {"20", "7", "2"},  // no row of that lot: the last row
        {"10", "5", "0"},  // one row: booked on it whatever the lot says
        {"10", "0", "0"},
        {"9999", "0", R"({"cod":"37","msg":"O código do produto não existe"})"},
        {"ABC", "0", R"({"cod":"37","msg":"O código do produto não existe"})"},
        {"60", "0", R"({"cod":"37","msg":"O código do produto não existe"})"},  // not in this inventory
    };
    for (const auto& c : casos) {
        // Readings add up on their row, so lines of an earlier case would raise qtde_conv and hide
        // whether a refusal stored something.
        Executar("DELETE FROM INVENTARIO_EST_LEITURAS;");
        const std::string r = pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", c.produto, "2", c.lote);
        if (c.resposta[0] == '{') {
            EXPECT_EQ(r, c.resposta) << c.produto << "/" << c.lote;
            EXPECT_TRUE(LinhasLidas().empty()) << c.produto << "/" << c.lote;
            continue;
        }
        const auto f = Campos(r);
        EXPECT_EQ(f["codproduto"], c.produto);
        EXPECT_EQ(f["nrolote"].get<int>(), std::stoi(c.resposta)) << c.produto << "/" << c.lote;
        // Lot 0 stands for no lot and has an empty name. The fixture names the others "L001" and
        // "L002", so lot 7, which falls to the last row, must answer "L002".
        EXPECT_EQ(f["lote"], std::string(c.resposta) == "0" ? "" : "L00" + std::string(c.resposta));
        EXPECT_EQ(f["qtde_lida"], 2);
        EXPECT_EQ(f["qtde_conv"], 2);
        EXPECT_EQ(f["un_lida"], "UN");
        EXPECT_EQ(f["codbarras_lido"], "");
        EXPECT_EQ(LinhasLidas(), std::vector<std::string>{std::string(c.produto) + "|" + c.resposta + "||2|UN|2"});
    }
}

TEST_F(InventarioTest, ReadingsAddUpOnTheirRow) {
    // Returns the running total of the row, not the amount just read, so the checks below depend
    // on their order: 5, then 5 + 3 = 8, then 8 + 0.25 = 8.25, and after the correction of -1 it
    // is 7.25.
    const auto conv = [&](const char* produto, const char* qtde, const char* lote) {
        return Campos(pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", produto, qtde, lote))["qtde_conv"];
    };
    EXPECT_EQ(conv("10", "5", "0"), 5);
    EXPECT_EQ(conv("10", "3", "0"), 8);
    EXPECT_EQ(conv("10", " 0.25 ", "0"), 8.25);
    EXPECT_EQ(conv("20", "4", "1"), 4);
    EXPECT_EQ(conv("20", "1.5", "2"), 1.5);  // the other lot's lines are not added
    EXPECT_EQ(conv("10", "-1", "0"), 7.25);  // a correction
    // The product code reads alike with blanks on either side.
    EXPECT_EQ(conv(" 10", "1", "0"), 8.25);
    EXPECT_EQ(conv("10 ", "-1", "0"), 7.25);
    const auto f = Campos(pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "1", "0"));
    // The stock stays at 10 however much has been read; only the counted amount moves.
    EXPECT_EQ(f["qtde_estoque"], 10);
    EXPECT_EQ(f["produto"], "ARROZ 5KG");
}

TEST_F(InventarioTest, ReadingByBarCode) {
    // The bar code decides the unit and its factor: two boxes of 12 count 2 × 12 = 24. When the
    // lot is missing, the message starts with the product found, "20|", which the refusal by
    // product code does not have. "_" and "%" are wildcards in SQL LIKE, and these cases hold that
    // they are compared as plain characters.
    const struct {
        const char* codbarras;
        const char* qtde;
        const char* lote;
        const char* resposta;  // the answer of a refusal, or "product|lot|unit|conv"
    } casos[] = {
        {"17891000100100", "2", "0", "10|0|CX|24"},  // a box of 12
        {"7891000100103", "3", "0", "10|0|UN|3"},    // the manufacturer's bar code, default unit
        {"7892000000001", "1", "2", "20|2|UN|1"},
        {"7892000000001", "1", "0", R"({"cod":"66","msg":"20|Leitura de produto de Inventário sem lote informado"})"},
        {"789_000", "1", "0", "31|0|UN|1"},  // "_" is no wildcard: not MILHO
        {"789%", "1", "0", R"({"cod":"37","msg":"O código do produto não existe"})"},
        {"7893___", "1", "0", R"({"cod":"37","msg":"O código do produto não existe"})"},
        {"xyz9", "1", "0", "40|0|UN|1"},     // compared upper-cased
        {"7895000", "4", "0", "50|0|UN|0"},  // default unit without a factor row counts 0
        {"0000", "1", "0", R"({"cod":"37","msg":"O código do produto não existe"})"},
    };
    for (const auto& c : casos) {
        Executar("DELETE FROM INVENTARIO_EST_LEITURAS;");
        const std::string r = pravik.EfetuarLeituraProdutoInventarioPorCodBarras(ana, "1", c.codbarras, c.qtde, c.lote);
        if (c.resposta[0] == '{') {
            EXPECT_EQ(r, c.resposta) << c.codbarras;
            EXPECT_TRUE(LinhasLidas().empty()) << c.codbarras;
            continue;
        }
        const auto f = Campos(r);
        const std::string visto = f["codproduto"].get<std::string>() + "|" + std::to_string(f["nrolote"].get<int>()) +
                                  "|" + f["un_lida"].get<std::string>() + "|" + f["qtde_conv"].dump();
        EXPECT_EQ(visto, c.resposta) << c.codbarras;
        // The code comes back as it was sent: "xyz9" stays in lower case although it is matched
        // upper-cased.
        EXPECT_EQ(f["codbarras_lido"], c.codbarras);
        // Comparing the JSON text also fixes the number format: an amount sent as 2.0 would print
        // as "2.0" and fail against "2".
        EXPECT_EQ(f["qtde_lida"].dump(), c.qtde);
    }
}

TEST_F(InventarioTest, BoxReadTwiceCountsTwentyFour) {
    // An empty lot is accepted because product 10 has one row in this inventory.
    pravik.EfetuarLeituraProdutoInventarioPorCodBarras(ana, "1", "17891000100100", "1", "");
    const auto f = Campos(pravik.EfetuarLeituraProdutoInventarioPorCodBarras(ana, "1", "17891000100100", "1", ""));
    // qtde_lida tells of this reading alone, while qtde_conv is the total of the row: 12 + 12 =
    // 24.
    EXPECT_EQ(f["qtde_lida"], 1);
    EXPECT_EQ(f["qtde_conv"], 24);
    EXPECT_EQ(LinhasLidas(), (std::vector<std::string>{"10|0|17891000100100|1|CX|12", "10|0|17891000100100|1|CX|12"}));
    EXPECT_EQ(Linha(db(), "SELECT SUM(QTDE_LIDA), SUM(QTDE_CONV) FROM INVENTARIO_EST_LEITURAS"), "2|24");
}

TEST_F(InventarioTest, ReadingsOfAClosedOrMissingInventoryAreRefused) {
    const std::string fechado = R"({"cod":"65","msg":"O Inventário está fechado"})";
    const std::string inexistente = R"({"cod":"64","msg":"O Inventário não existe"})";
    // Product, quantity and lot are ones that inventory 1 accepts, so the refusals come from the
    // inventory's number. Both ways of reading must give the same codes, 65 for closed and 64 for
    // missing.
    EXPECT_EQ(pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "2", "10", "1", "0"), fechado);
    EXPECT_EQ(pravik.EfetuarLeituraProdutoInventarioPorCodBarras(ana, "2", "17891000100100", "1", "0"), fechado);
    EXPECT_EQ(pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "99", "10", "1", "0"), inexistente);
    EXPECT_EQ(pravik.EfetuarLeituraProdutoInventarioPorCodBarras(ana, "99", "17891000100100", "1", "0"), inexistente);
    EXPECT_TRUE(LinhasLidas(2).empty());
}

TEST_F(InventarioTest, BadNumbersAndObjectsFaultAndStoreNothing) {
    // A well-formed object of another class, so that the class check is what fails and not the
    // parsing.
    const std::string pedido = MarshalJSON(PedidosVO{});
    // These inputs throw instead of answering with a code. "1e300" is a valid number and fails
    // later on its range, hence the different message, while "99999999999" exceeds 32 bits and
    // gets the same message as text that is no number. The calls are kept as functions so that
    // each runs inside Tentar.
    const struct {
        std::function<std::string()> chamada;
        const char* falha;
    } casos[] = {
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "abc", "0"); },
         "FAULT 'abc' não é um valor de ponto flutuante válido"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "1,5", "0"); },
         "FAULT '1,5' não é um valor de ponto flutuante válido"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "nan", "0"); },
         "FAULT 'nan' não é um valor de ponto flutuante válido"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "1e300", "0"); },
         "FAULT Quantidade fora do intervalo aceito"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodBarras(ana, "1", "17891000100100", "", "0"); },
         "FAULT '' não é um valor de ponto flutuante válido"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "um", "10", "1", "0"); },
         "FAULT 'um' não é um valor inteiro válido"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "99999999999", "10", "1", "0"); },
         "FAULT '99999999999' não é um valor inteiro válido"},
        {[&] { return pravik.LocalizarInventarioAberto(ana, "1.0"); }, "FAULT '1.0' não é um valor inteiro válido"},
        {[&] { return pravik.EfetuarLeituraProdutoInventarioPorCodigo(pedido, "1", "10", "1", "0"); },
         "FAULT Objeto JSON de classe inesperada"},
        {[&] { return pravik.EfetuarLeituraProdutosInventario(ana, "1", "{\"a\":1}"); },
         "FAULT Lista JSON de produtos esperada"},
        {[&] { return pravik.EfetuarLeituraProdutosInventario(ana, "1", "[" + pedido + "]"); },
         "FAULT Objeto JSON de classe inesperada"},
        {[&] { return pravik.EfetuarLeituraProdutosInventario(ana, "1", "[1,"); }, "FAULT JSON ilegível: o texto"},
        {[&] { return pravik.EfetuarLeituraProdutosInventario(InstalacaoTeste::ConfigJSON("ANA", "x"), "1", "[]"); },
         "FAULT 5-Usuário e senha não localizados"},
    };
    for (const auto& c : casos) {
        const std::string r = Tentar(c.chamada);
        // Compares the beginning only, since the message for unreadable JSON goes on after the
        // expected part.
        EXPECT_EQ(r.rfind(c.falha, 0), 0u) << r;
    }
    EXPECT_TRUE(LinhasLidas().empty());
}

TEST_F(InventarioTest, LocalizarInventarioAbertoListsEveryRowWithItsCount) {
    // Three lines on one row, 2 + 3 + 0.5 = 5.5, to show that the list sums lines without
    // repeating the row.
    for (const char* q : {"2", "3", "0.5"}) pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", q, "0");
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "20", "7", "2");
    const auto j = nlohmann::json::parse(pravik.LocalizarInventarioAberto(ana, "1"));
    ASSERT_EQ(j["type"], "Classes.TList");
    // Keyed by product and lot, so the order of the list does not matter to the comparison.
    std::map<std::string, std::string> visto;
    for (const auto& item : j["fields"]["FList"]) {
        const auto& f = item["fields"];
        visto[f["codproduto"].get<std::string>() + "/" + std::to_string(f["nrolote"].get<int>())] =
            f["produto"].get<std::string>() + "|" + f["lote"].get<std::string>() + "|" + f["qtde_estoque"].dump() +
            "|" + f["qtde_conv"].dump();
    }
    EXPECT_EQ(visto, (std::map<std::string, std::string>{
                         {"10/0", "ARROZ 5KG||10|5.5"},  // stock counted once over three lines
                         {"20/1", "FEIJAO|L001|4|0"},
                         {"20/2", "FEIJAO|L002|2|7"},
                         {"30/0", "MILHO||0|0"},
                         {"31/0", "AVEIA||1|0"},
                         {"40/0", "SAL||0|0"},
                         {"50/0", "ACUCAR||0|0"},
                     }));
    // The map would swallow a row listed twice; the count of 7 catches that.
    EXPECT_EQ(j["fields"]["FCount"], 7);
    EXPECT_EQ(pravik.LocalizarInventarioAberto(ana, "2"), R"({"cod":"65","msg":"O Inventário está fechado"})");
    // The number reads alike with blanks on either side.
    for (const char* dois : {" 2", "2 "})
        EXPECT_EQ(pravik.LocalizarInventarioAberto(ana, dois), R"({"cod":"65","msg":"O Inventário está fechado"})");
    EXPECT_EQ(pravik.LocalizarInventarioAberto(ana, "99"), R"({"cod":"64","msg":"O Inventário não existe"})");
    EXPECT_EQ(pravik.LocalizarInventarioAberto(InstalacaoTeste::ConfigJSON("BETO", "beto"), "1"),
              R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})");
}

TEST_F(InventarioTest, ResetDeletesTheProductsLinesOfOneOrEveryLot) {
    // Books one line per row with different quantities, so the lines that remain can be told
    // apart: 1 in lot 1, 2 in lot 2 and 3 for product 10.
    const auto ler = [&] {
        pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "20", "1", "1");
        pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "20", "2", "2");
        pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "3", "0");
    };
    const std::string ok = R"({"cod":"1","msg":"OK"})";
    // An empty lot, "0" and text that is no number all mean every lot of the product. A product
    // code that is no number matches nothing, and the answer is still OK with all three lines
    // kept.
    const struct {
        const char* produto;
        const char* lote;
        std::vector<std::string> restam;
    } casos[] = {
        {"20", "", {"10|0||3|UN|3"}},
        {"20", "0", {"10|0||3|UN|3"}},
        {"20", "x", {"10|0||3|UN|3"}},
        {"20", "1", {"10|0||3|UN|3", "20|2||2|UN|2"}},
        {"10", "", {"20|1||1|UN|1", "20|2||2|UN|2"}},
        {"abc", "", {"10|0||3|UN|3", "20|1||1|UN|1", "20|2||2|UN|2"}},
    };
    for (const auto& c : casos) {
        Executar("DELETE FROM INVENTARIO_EST_LEITURAS;");
        ler();
        EXPECT_EQ(pravik.EfetuarResetLeituraProdutoInventario(ana, "1", c.produto, c.lote), ok);
        EXPECT_EQ(LinhasLidas(), c.restam) << c.produto << "/" << c.lote;
    }
    // Every failure answers code 0 with its own text.
    EXPECT_EQ(pravik.EfetuarResetLeituraProdutoInventario(InstalacaoTeste::ConfigJSON("ANA", "x"), "1", "10", ""),
              R"({"cod":"0","msg":"5-Usuário e senha não localizados"})");
    EXPECT_EQ(pravik.EfetuarResetLeituraProdutoInventario(ana, "x", "10", ""),
              R"({"cod":"0","msg":"'x' não é um valor inteiro válido"})");
    // The three lines are those of the last case, "abc", which removed none; the two failed calls
    // must not have touched them.
    EXPECT_EQ(LinhasLidas().size(), 3u);
}

TEST_F(InventarioTest, FinishingWritesCountStockAndDifference) {
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "5", "0");
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "3", "0");
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "20", "4", "1");
    const std::string ok = R"({"cod":"1","msg":"OK"})";
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "1"), ok);
    // For product 10 the count is 5 + 3 = 8 against a stock of 10, a difference of -2. Rows nobody
    // read are written as 0, not left null, so lot 2 of product 20 shows 0 - 2 = -2.
    EXPECT_EQ(Linhas(db(),
                     "SELECT CODPRODUTO, NROLOTE, QTDE_INV, DIFERENCA, ESTOQUEATUAL, ESTOQUEFINALIZADO "
                     "FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 1 ORDER BY CODPRODUTO, NROLOTE"),
              (std::vector<std::string>{
                  "10|null|8|-2|10|10",
                  "20|1|4|0|4|4",
                  "20|2|0|-2|2|2",
                  "30|null|0|0|0|0",
                  "31|0|0|0|0|0",  // its stock of 1 was not in the movements
                  "40|null|0|0|0|0",
                  "50|null|0|0|0|0",
              }));
    // INVENTARIO_FINALIZAR "F": still open; more readings and a second finishing recompute.
    EXPECT_EQ(Linha(db(), "SELECT SITUACAO, DATAFINALIZACAO FROM INVENTARIO_EST WHERE NROINVENTARIO = 1"), "A|null");
    // Finishing keeps the readings, so the next one recomputes from all of them: 8 + 2 = 10, and
    // the difference becomes 0.
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "2", "0");
    // The service object already exists, so the setting has to be looked up when the inventory is
    // finished. With "T" the finishing also closes the inventory and dates it.
    Executar("UPDATE CONFIG SET INVENTARIO_FINALIZAR = 'T';");
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "1"), ok);
    EXPECT_EQ(
        Linha(db(), "SELECT QTDE_INV, DIFERENCA FROM INVENTARIO_EST_PRODS WHERE NROINVENTARIO = 1 AND CODPRODUTO = 10"),
        "10|0");
    // The date is compared inside the database, so the expected text holds on any day.
    EXPECT_EQ(
        Linha(db(), "SELECT SITUACAO, DATAFINALIZACAO = CURRENT_DATE FROM INVENTARIO_EST WHERE NROINVENTARIO = 1"),
        "F|True");
    // Once closed, a further finishing answers 67, while listing and reading answer 65.
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "1"), R"({"cod":"67","msg":"Inventário já foi finalizado"})");
    EXPECT_EQ(pravik.LocalizarInventarioAberto(ana, "1"), R"({"cod":"65","msg":"O Inventário está fechado"})");
    EXPECT_EQ(pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "1", "10", "1", "0"),
              R"({"cod":"65","msg":"O Inventário está fechado"})");
}

TEST_F(InventarioTest, FinishingKeepsEachRowToItsOwnLot) {
    // A product counted without lot and in lot 1: the row without lot must not overwrite lot 1's.
    Executar("INSERT INTO INVENTARIO_EST_PRODS (NROINVENTARIO, CODPRODUTO, NROLOTE) VALUES (3, 60, 1);");
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "3", "60", "3", "1");
    pravik.EfetuarLeituraProdutoInventarioPorCodigo(ana, "3", "60", "9", "5");  // no row of lot 5: the last row
    // Turns the line of 9 into one without lot, whichever row it was booked on, so that both kinds
    // of row have a reading of their own.
    Executar("UPDATE INVENTARIO_EST_LEITURAS SET NROLOTE = 0 WHERE QTDE_LIDA = 9;");
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "3"), R"({"cod":"1","msg":"OK"})");
    // The row without lot gets 9 against the stock of all lots, 9 - 11 = -2, and lot 1 gets 3 - 4
    // = -1. A null lot in the inventory row corresponds to lot 0 in the readings.
    EXPECT_EQ(Linhas(db(),
                     "SELECT NROLOTE, QTDE_INV, DIFERENCA, ESTOQUEATUAL FROM INVENTARIO_EST_PRODS "
                     "WHERE NROINVENTARIO = 3 ORDER BY NROLOTE NULLS FIRST"),
              (std::vector<std::string>{"null|9|-2|11", "1|3|-1|4"}));
}

// Finishing answers with a code even where reading throws. A failed login gives its own code 5
// with the bare text, whereas the reset reports the same failure as code 0 with "5-" in front.
TEST_F(InventarioTest, FinishingFailures) {
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "2"), R"({"cod":"67","msg":"Inventário já foi finalizado"})");
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "99"), R"({"cod":"64","msg":"O Inventário não existe"})");
    EXPECT_EQ(pravik.FinalizarLeituraInventario(ana, "dois"),
              R"({"cod":"0","msg":"'dois' não é um valor inteiro válido"})");
    EXPECT_EQ(pravik.FinalizarLeituraInventario(InstalacaoTeste::ConfigJSON("ANA", "x"), "1"),
              R"({"cod":"5","msg":"Usuário e senha não localizados"})");
    // Covers every inventory, so no refused finishing may have written a count anywhere.
    EXPECT_EQ(Linha(db(), "SELECT COUNT(*) FROM INVENTARIO_EST_PRODS WHERE QTDE_INV IS NOT NULL"), "0");
}

TEST_F(InventarioTest, SettingsAndTheListOperation) {
    EXPECT_EQ(pravik.BuscarConfiguracoesInventario(ana), R"({"inv_finalizar":"F","inv_exib_estoque":"T"})");
    // A null setting is answered as an empty text and not as "F".
    Executar("UPDATE CONFIG SET INVENTARIO_FINALIZAR = 'T', INVENTARIO_EXIBIR_ESTOQUE = NULL;");
    EXPECT_EQ(pravik.BuscarConfiguracoesInventario(ana), R"({"inv_finalizar":"T","inv_exib_estoque":""})");
    EXPECT_EQ(pravik.BuscarConfiguracoesInventario(InstalacaoTeste::ConfigJSON("BETO", "beto")),
              R"({"cod":"10","msg":"Usuário não possui permissão de acesso a conferências"})");

    InventarioProdVO p;
    p.codproduto = "10";
    p.qtde_lida = 2;
    const std::string item = MarshalJSON(p);
    // Blanks and line breaks around the items are accepted. The call checks the list and the class
    // of its items, answers an empty text and books nothing, as the check on the readings below
    // confirms.
    EXPECT_EQ(pravik.EfetuarLeituraProdutosInventario(ana, "1", "[ " + item + " ,\n" + item + " ]"), "");
    EXPECT_EQ(pravik.EfetuarLeituraProdutosInventario(ana, "1", "[]"), "");
    EXPECT_TRUE(LinhasLidas().empty());
}

TEST(InventarioNumeros, TextsAsTheDevicesSendThem) {
    EXPECT_EQ(StrToInt("12"), 12);
    EXPECT_EQ(StrToInt(" -3 "), -3);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("0x10"), 16);  // the platform's conversion reads hexadecimal
    // 2147483648 is one more than the largest 32-bit integer, 2147483647, and must throw instead
    // of wrapping. Blanks are allowed around a number but not inside it.
    for (const char* ruim : {"", " ", "1 2", "1.0", "+-1", "2147483648"})
        EXPECT_THROW(StrToInt(ruim), platform::Exception) << ruim;
    // Gives the fallback value where StrToInt would throw.
    EXPECT_EQ(StrToIntDef("x", 0), 0);
    EXPECT_EQ(StrToFloat("2.5"), 2.5);
    EXPECT_EQ(StrToFloat("1e2"), 100);
    EXPECT_EQ(StrToFloat("-0.125"), -0.125);
    // The C library's strtod accepts "inf", "nan" and hexadecimal forms such as "0x1p3"; this
    // conversion must refuse them, so they cannot enter a quantity.
    for (const char* ruim : {"", "2,5", "inf", "nan", "1.2.3", "abc", "0x1p3"})
        EXPECT_THROW(StrToFloat(ruim), platform::Exception) << ruim;
}

}  // namespace
}  // namespace drapel
