// The buffered data set against a real embedded Firebird database, and its
// in-memory form.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;
using platform::Currency;

// GoogleTest builds a new fixture for each test, so each starts with its own database, transaction
// and data set, and nothing a test writes reaches the next one.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& db = edb.db();
        // T has a column for each type the data set must carry, and also a default, a check
        // constraint and a computed column, so that tests can see what the server adds to a row or
        // refuses.
        db.executeImmediate(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), FLAG CHAR(3),"
            " VALOR NUMERIC(15,4), PRECO NUMERIC(9,2), TAXA DOUBLE PRECISION, QTD SMALLINT, GRANDE BIGINT,"
            " DIA DATE, MOMENTO TIMESTAMP, HORA TIME, TEXTO BLOB SUB_TYPE 1, DADOS BLOB SUB_TYPE 0,"
            " SITUACAO CHAR(1) DEFAULT 'A', POSITIVO INTEGER CHECK (POSITIVO IS NULL OR POSITIVO >= 0),"
            " DOBRO COMPUTED BY (QTD * 2))");
        db.executeImmediate("CREATE SEQUENCE GEN_T");
        // Without a primary key a row of this table can't be found again for an update until the
        // test names key fields.
        db.executeImmediate("CREATE TABLE SEM_CHAVE (A INTEGER, B VARCHAR(10))");
        db.executeImmediate("CREATE TABLE PAI (NRO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        db.executeImmediate(
            "CREATE TABLE FILHO (NRO INTEGER NOT NULL, ITEM INTEGER NOT NULL, QTDE NUMERIC(15,4),"
            " PRIMARY KEY (NRO, ITEM))");
        db.executeImmediate("CREATE TABLE AUTO (NRO INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(20))");
        db.executeImmediate("CREATE SEQUENCE GEN_AUTO");
        // The trigger fills the key only when none is sent, and it changes the text on insert but
        // not on update. Tests rely on both.
        db.executeImmediate(
            "CREATE TRIGGER AUTO_BI FOR AUTO BEFORE INSERT AS BEGIN "
            "IF (NEW.NRO IS NULL) THEN NEW.NRO = NEXT VALUE FOR GEN_AUTO; NEW.TEXTO = UPPER(NEW.TEXTO); END");
        // The rows below go in through tr and stay uncommitted unless a test commits. The helpers
        // and data sets use the same transaction, so they see them.
        tr.start();
        for (int id : {1, 2, 3})
            exec("INSERT INTO T (ID, NOME, QTD) VALUES (" + std::to_string(id) + ", 'n" + std::to_string(id) + "', " +
                 std::to_string(id * 10) + ")");
    }

    // Writes to the table behind the data set's back. Rows already read into ds don't change,
    // which is how tests play another writer; they must reopen ds to see the effect.
    void exec(const std::string& sql) {
        Query q(edb.db(), tr);
        q.setSql(sql);
        q.execute();
    }

    std::string scalar(const std::string& sql) {
        Query q(edb.db(), tr);
        q.setSql(sql);
        q.open();
        return q.eof() ? "<none>" : (q.fieldAt(0).isNull() ? "<null>" : q.fieldAt(0).asString());
    }

    // Can be called again in the same test to put another select on the same data set.
    DataSet& open(const std::string& sql = "SELECT * FROM T ORDER BY ID") {
        ds.SetSql(sql);
        ds.Open();
        return ds;
    }

    // The order of these members matters: tr and ds are built from edb, and since members are
    // destroyed in reverse order the database goes last.
    testsupport::EmptyDatabase edb;
    Transaction tr{edb.db()};
    DataSet ds{edb.db(), tr, "TbTeste"};
};

TEST_F(DataSetTest, ValuesOfEveryTypeGoToTheTableAndComeBack) {
    ds.SetSql("SELECT * FROM T WHERE ID = :ID");
    ds.Set("ID", 1).Open();
    ASSERT_EQ(ds.RecordCount(), 1u);
    ds.Edit();
    ds.FieldByName("nome").SetAsString("Ação O'Brien \"x\"");
    ds.FieldByName("FLAG").SetAsString("T");
    // 12.34565 has five decimals and ends as 12.3457 in the NUMERIC(15,4) column.
    ds.FieldByName("VALOR").SetAsExtended(12.34565L);  // 4 decimals, half away from zero
    ds.FieldByName("PRECO").SetAsCurrency(Currency::parse("7.125"));
    ds.FieldByName("TAXA").SetAsFloat(0.1);
    ds.FieldByName("QTD").SetAsInteger(-3);
    // This is 2 to the power 53 plus 1, which a double can't hold, so a conversion through
    // floating point on the way would show.
    ds.FieldByName("GRANDE").SetAsInt64(9007199254740993LL);
    ds.FieldByName("DIA").SetAsDate(platform::makeDate(2024, 2, 29));
    ds.FieldByName("MOMENTO").SetAsDateTime(platform::makeTimestamp(2023, 12, 31, 23, 59, 58, 123400));
    ds.FieldByName("HORA").SetAsTime(platform::timeOf(platform::makeTimestamp(2000, 1, 1, 8, 30, 0)));
    // Longer than a Firebird VARCHAR can be, so the text has to travel as a blob; the last
    // character takes two bytes in UTF-8.
    ds.FieldByName("TEXTO").SetAsString(std::string(40000, 'z') + "é");
    // The NUL and the byte FF show that binary data is carried by its length and not treated as
    // text.
    ds.FieldByName("DADOS").SetValue(Bytes{std::string("\0\x01\xff", 3)});
    ds.Post();
    EXPECT_EQ(ds.State(), DataSetState::Browse);

    // The row read back from the table (RETURNING) is what a fresh read gives.
    EXPECT_EQ(ds.FieldByName("PRECO").AsCurrency(), Currency::parse("7.13")) << "NUMERIC(9,2) as the server stored it";
    // The test never sets DOBRO. It is QTD times 2 as the server worked it out, -3 giving -6.
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), -6) << "computed column refreshed";

    // A second data set has its own buffer, so what it shows came from the table and not from the
    // values assigned above.
    DataSet fresh(edb.db(), tr);
    fresh.SetSql("SELECT * FROM T WHERE ID = 1");
    fresh.Open();
    EXPECT_EQ(fresh.FieldByName("NOME").AsString(), "Ação O'Brien \"x\"");
    // FLAG is CHAR(3), which the server pads with blanks; the field gives the text without them.
    EXPECT_EQ(fresh.FieldByName("FLAG").AsString(), "T");
    EXPECT_EQ(fresh.FieldByName("VALOR").AsCurrency(), Currency::parse("12.3457"));
    EXPECT_EQ(fresh.FieldByName("VALOR").AsString(), "12.3457");
    EXPECT_DOUBLE_EQ(fresh.FieldByName("TAXA").AsFloat(), 0.1);
    EXPECT_EQ(fresh.FieldByName("QTD").AsInteger(), -3);
    EXPECT_EQ(fresh.FieldByName("GRANDE").AsInt64(), 9007199254740993LL);
    EXPECT_EQ(fresh.FieldByName("DIA").AsDate(), platform::makeDate(2024, 2, 29));
    EXPECT_EQ(fresh.FieldByName("DIA").AsString(), "29/02/2024");
    EXPECT_EQ(fresh.FieldByName("MOMENTO").AsDateTime(), platform::makeTimestamp(2023, 12, 31, 23, 59, 58, 123400));
    EXPECT_EQ(fresh.FieldByName("HORA").AsString(), "08:30:00");
    EXPECT_EQ(fresh.FieldByName("TEXTO").AsString(), std::string(40000, 'z') + "é");
    EXPECT_EQ(std::get<Bytes>(fresh.FieldByName("DADOS").Value()).data, std::string("\0\x01\xff", 3));
    EXPECT_EQ(fresh.FieldByName("DOBRO").AsInteger(), -6);
}

TEST_F(DataSetTest, NullsReadAsEmptyValuesAndAreWrittenAsNull) {
    open();
    EXPECT_TRUE(ds.FieldByName("VALOR").IsNull());
    EXPECT_EQ(ds.FieldByName("VALOR").AsCurrency(), Currency());
    EXPECT_EQ(ds.FieldByName("VALOR").AsExtended(), 0.0L);
    EXPECT_EQ(ds.FieldByName("FLAG").AsString(), "");
    // A null date reads as 30 December 1899 and doesn't throw, so a caller that must tell a
    // missing date from a real one has to ask IsNull.
    EXPECT_EQ(ds.FieldByName("DIA").AsDate(), platform::makeDate(1899, 12, 30));
    ds.Edit();
    // Clear stores a null, not an empty text; scalar tells the two apart.
    ds.FieldByName("NOME").Clear();
    ds.Post();
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 1"), "<null>");
}

TEST_F(DataSetTest, ConversionsFollowThePlatformFields) {
    open();
    ds.Edit();
    auto& qtd = ds.FieldByName("QTD");
    qtd.SetAsString(" 42 ");
    EXPECT_EQ(qtd.AsInteger(), 42);
    qtd.SetAsFloat(2.5);
    EXPECT_EQ(qtd.AsInteger(), 3) << "half away from zero";
    // Text with anything left over after the number is refused whole; it is not read as 4.
    EXPECT_THROW(qtd.SetAsString("4x"), Error);
    auto& valor = ds.FieldByName("VALOR");
    // The field takes a decimal comma, which Currency::parse itself refuses.
    valor.SetAsString("1,5");
    EXPECT_EQ(valor.AsCurrency(), Currency::parse("1.5"));
    valor.SetAsFloat(-0.00005);
    EXPECT_EQ(valor.AsCurrency(), Currency::parse("-0.0001"));
    auto& nome = ds.FieldByName("NOME");
    // Money assigned to a text field drops its trailing zeros, "10.5", where Currency::toString
    // would give "10.5000".
    nome.SetAsCurrency(Currency::parse("10.5"));
    EXPECT_EQ(nome.AsString(), "10.5");
    nome.SetAsDate(platform::makeDate(2024, 1, 5));
    EXPECT_EQ(nome.AsString(), "05/01/2024");
    auto& dia = ds.FieldByName("DIA");
    // The field accepts the year-first form although it shows dates as day/month/year.
    dia.SetAsString("2024-03-01");
    EXPECT_EQ(dia.AsDate(), platform::makeDate(2024, 3, 1));
    EXPECT_THROW(dia.SetAsString("amanhã"), Error);
    EXPECT_THROW((void)dia.AsInteger(), Error);
    ds.Cancel();
}

TEST_F(DataSetTest, NavigationFollowsThePlatformRules) {
    open();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1u);
    std::vector<int> ids;
    // Eof turns true only when Next finds no further row, not on arriving at the last one. That is
    // why this loop also visits row 3.
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3) << "Next past the end stays on the last row";
    // Last sets Eof at once, unlike reaching the last row with Next. A loop that goes backwards
    // should therefore test Bof.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    EXPECT_FALSE(ds.Bof());
    // From row 2 the first Prior reaches row 1 and the second has nowhere to go; the row stays and
    // Bof is true.
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(ds.RecordCount(), 3u);

    open("SELECT * FROM T WHERE ID < 0");
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    // With no rows, a field reads as a null does and the record number is 0; neither throws.
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 0);
    EXPECT_EQ(ds.RecNo(), 0u);
}

TEST_F(DataSetTest, RowsStayReadableAfterTheTransactionEnds) {
    open();
    // The rows were copied into memory on opening, so ending the transaction closes nothing and
    // moving about still works.
    tr.commit();
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "n3");
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("x");
    EXPECT_THROW(ds.Post(), Error) << "writing needs an active transaction";
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    tr.start();
    // The refused Post kept the edit and its pending value, so a second call is enough once a
    // transaction is active.
    ds.Post();
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 3"), "x");
}

TEST_F(DataSetTest, AppendWritesTheSetFieldsAndLeavesDefaultsToTheTable) {
    open();
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(10);
    ds.FieldByName("NOME").SetAsString("novo");
    // Only the fields that were set go into the INSERT. Sending a null for SITUACAO would override
    // the column's default, and "A" would not come back.
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 4u);
    EXPECT_EQ(ds.RecNo(), 4u);
    EXPECT_EQ(ds.FieldByName("SITUACAO").AsString(), "A") << "default of the column, read back";
    EXPECT_EQ(scalar("SELECT NOME || SITUACAO FROM T WHERE ID = 10"), "novoA");

    ds.First();
    ds.Next();
    ds.Insert();  // before row 2
    ds.FieldByName("ID").SetAsInteger(11);
    ds.Post();
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID").AsInteger());
    // A new row keeps the place where it was inserted or appended. The select's ORDER BY applies
    // only when the rows are read, so 11 stands before 2.
    EXPECT_EQ(ids, (std::vector<int>{1, 11, 2, 3, 10}));
}

TEST_F(DataSetTest, KeysGivenByATriggerOrAGeneratorAppearAfterPost) {
    DataSet a(edb.db(), tr);
    a.SetSql("SELECT NRO, TEXTO FROM AUTO ORDER BY NRO");
    a.Open();
    a.Append();
    a.FieldByName("TEXTO").SetAsString("abc");
    // The key is still null at this point; the trigger gives it, and Post must bring it back or
    // the row could not be found for a later edit.
    a.Post();
    EXPECT_EQ(a.FieldByName("NRO").AsInteger(), 1);
    EXPECT_EQ(a.FieldByName("TEXTO").AsString(), "ABC") << "the trigger's value";

    open();
    ds.SetKeyGenerator("ID", "GEN_T");
    // The key expected below is 41, the restart value plus one step, so the test relies on the
    // server taking 40 as already used.
    exec("ALTER SEQUENCE GEN_T RESTART WITH 40");
    ds.Append();
    ds.FieldByName("NOME").SetAsString("gerado");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 41);
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 41"), "gerado");
    // A generator name with more SQL after it is refused when it is set, before any post.
    EXPECT_THROW(ds.SetKeyGenerator("ID", "GEN_T; DROP TABLE T"), Error);
}

TEST_F(DataSetTest, UpdateWritesOnlyTheChangedFieldsAndReadsBackWhatTheTableMayChange) {
    open();
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("editado");
    ds.FieldByName("PRECO").SetAsCurrency(Currency::parse("1.235"));
    // Another writer of the same row, on columns this edit leaves alone.
    exec("UPDATE T SET VALOR = 5.5, QTD = 99 WHERE ID = 1");
    ds.Post();
    // The UPDATE named only NOME and PRECO, so the other writer's 5.5 and 99 survive.
    EXPECT_EQ(scalar("SELECT NOME || '/' || VALOR || '/' || QTD FROM T WHERE ID = 1"), "editado/5.5000/99");
    EXPECT_TRUE(ds.FieldByName("VALOR").IsNull()) << "a column the post did not write keeps what the set read";
    // After such a post the row in memory can mix two moments: DOBRO comes from the other writer's
    // QTD, 99 times 2, while VALOR still shows what was read on opening.
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), 198) << "computed: read back";
    EXPECT_EQ(ds.FieldByName("PRECO").AsCurrency(), Currency::parse("1.24")) << "the column's scale: read back";
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "editado");

    ds.Edit();  // nothing changed: no statement, nothing lost
    ds.Post();
    EXPECT_EQ(scalar("SELECT QTD FROM T WHERE ID = 1"), "99");
}

// A caller that names the columns its insert triggers set gets those back and what a table without
// triggers would give back (defaults, computed columns, values stored otherwise than sent); the
// trigger's other changes are in the table only; updates read back as before.
TEST_F(DataSetTest, AnInsertReadsBackTheColumnsNamedForItsTriggers) {
    // The two added columns bring in a default and a scale, which must come back though the caller
    // names only the key.
    edb.db().executeImmediate("ALTER TABLE AUTO ADD SIT CHAR(1) DEFAULT 'A', ADD PRECO NUMERIC(9,2)");
    DataSet a(edb.db(), tr);
    a.SetSql("SELECT NRO, TEXTO, SIT, PRECO FROM AUTO ORDER BY NRO");
    a.SetInsertTriggerColumns("nro");
    a.Open();
    for (const char* texto : {"abc", "def"}) {
        a.Append();
        a.FieldByName("TEXTO").SetAsString(texto);
        // The double nearest to 1.005 lies just below it, so rounding its exact binary value to
        // two decimals would give 1.00. The result expected is 1.01.
        a.FieldByName("PRECO").SetAsFloat(1.005);
        a.Post();
    }
    EXPECT_EQ(a.FieldByName("NRO").AsInteger(), 2) << "the trigger's key";
    EXPECT_EQ(a.FieldByName("TEXTO").AsString(), "def") << "as sent: the trigger's change is not read";
    EXPECT_EQ(a.FieldByName("SIT").AsString(), "A") << "the default";
    EXPECT_EQ(a.FieldByName("PRECO").AsString(), "1.01") << "the column's scale";
    EXPECT_EQ(scalar("SELECT TEXTO FROM AUTO WHERE NRO = 2"), "DEF");
    // This edit needs NRO to find its row, and the only source of NRO is the read-back of the
    // insert.
    a.Edit();
    a.FieldByName("TEXTO").SetAsString("ghi");
    a.Post();
    // The text stays in lower case because the table's trigger runs on inserts only.
    EXPECT_EQ(scalar("SELECT TEXTO FROM AUTO WHERE NRO = 2"), "ghi") << "the edit found the row by the key read";
    // The reopen replaces the values kept as sent with those of the table: the first row, posted
    // as "abc", now shows the trigger's "ABC".
    a.Reopen();
    EXPECT_EQ(a.RecordCount(), 2u);
    EXPECT_EQ(a.FieldByName("TEXTO").AsString(), "ABC");
}

TEST_F(DataSetTest, ATableWithAnUpdateTriggerIsReadBackWhole) {
    edb.db().executeImmediate(
        "CREATE TABLE MARCADA (NRO INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(20), VEZES INTEGER)");
    // VEZES counts updates, from null to 1 and then 2. The edit never sets it, so it shows the new
    // value only if the whole row is read back after each post.
    edb.db().executeImmediate(
        "CREATE TRIGGER MARCADA_BU FOR MARCADA BEFORE UPDATE AS BEGIN "
        "NEW.TEXTO = UPPER(NEW.TEXTO); NEW.VEZES = COALESCE(OLD.VEZES, 0) + 1; END");
    exec("INSERT INTO MARCADA (NRO, TEXTO) VALUES (1, 'a')");
    DataSet m(edb.db(), tr);
    m.SetSql("SELECT NRO, TEXTO, VEZES FROM MARCADA");
    m.Open();
    m.Edit();
    m.FieldByName("TEXTO").SetAsString("editado");
    m.Post();
    EXPECT_EQ(m.FieldByName("TEXTO").AsString(), "EDITADO") << "a written column the trigger changed";
    EXPECT_EQ(m.FieldByName("VEZES").AsInteger(), 1) << "a column only the trigger wrote";
    m.Edit();
    m.FieldByName("TEXTO").SetAsString("outra");
    m.Post();
    EXPECT_EQ(m.FieldByName("TEXTO").AsString(), "OUTRA");
    EXPECT_EQ(m.FieldByName("VEZES").AsInteger(), 2);
}

TEST_F(DataSetTest, TextIsShownAsTheTableKeepsIt) {
    exec("INSERT INTO PAI (NRO, NOME) VALUES (1, 'a')");
    DataSet pai(edb.db(), tr);
    pai.SetSql("SELECT NRO, NOME FROM PAI");
    pai.Open();
    // NOME is VARCHAR(20): the server drops blanks past its length without a word.
    for (const std::string& texto : {"abc" + std::string(25, ' '), std::string("abc  "), std::string("abc")}) {
        pai.Edit();
        pai.FieldByName("NOME").SetAsString(texto);
        pai.Post();
        // The expected text is read from the table and not written out here. The first value has
        // 28 characters for a column of 20, so what was sent and what is stored differ.
        EXPECT_EQ(pai.FieldByName("NOME").AsString(), scalar("SELECT NOME FROM PAI WHERE NRO = 1")) << texto.size();
    }
}

TEST_F(DataSetTest, ATriggerOfSeveralEventsIsReadBackOnEach) {
    const struct {
        const char* events;
        bool insert, update;
    } cases[] = {{"BEFORE DELETE OR UPDATE", false, true},
                 {"BEFORE DELETE OR INSERT", true, false},
                 {"BEFORE INSERT OR UPDATE OR DELETE", true, true}};
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a table of its own, so one case's trigger can't act on another's rows.
        const std::string table = "EVENTOS" + std::to_string(++n);
        // The trigger is named like the table's NOT NULL column, as such a constraint lists itself.
        edb.db().executeImmediate("CREATE TABLE " + table + " (NRO INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(20), " +
                                  table + "_T INTEGER NOT NULL)");
        // NEW has no row to fill on a delete, hence the test for DELETING. Upper case in the table
        // thus shows that the trigger ran on the insert or the update.
        edb.db().executeImmediate("CREATE TRIGGER " + table + "_T FOR " + table + " " + c.events +
                                  " AS BEGIN IF (NOT DELETING) THEN NEW.TEXTO = UPPER(NEW.TEXTO); END");
        DataSet d(edb.db(), tr);
        d.SetSql("SELECT * FROM " + table);
        d.Open();
        d.Append();
        d.FieldByName("NRO").SetAsInteger(1);
        d.FieldByName(table + "_T").SetAsInteger(1);
        d.FieldByName("TEXTO").SetAsString("novo");
        d.Post();
        // Where the trigger doesn't cover the event the text must come back just as it was sent.
        EXPECT_EQ(d.FieldByName("TEXTO").AsString(), c.insert ? "NOVO" : "novo") << c.events;
        d.Edit();
        d.FieldByName("TEXTO").SetAsString("editado");
        d.Post();
        EXPECT_EQ(d.FieldByName("TEXTO").AsString(), c.update ? "EDITADO" : "editado") << c.events;
    }
}

// What a post reads back follows the table's description: a default of the column's domain and an
// identity fill columns an insert leaves out, and a view (its base table's triggers unseen) is read
// back whole.
TEST_F(DataSetTest, DomainDefaultsIdentitiesAndViewsAreReadBackAfterPost) {
    auto& db = edb.db();
    db.executeImmediate("CREATE DOMAIN D_SIT CHAR(1) DEFAULT 'X'");
    db.executeImmediate(
        "CREATE TABLE NUMERADA (NRO INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, SIT D_SIT,"
        " TXT VARCHAR(10))");
    db.executeImmediate("CREATE VIEW VT (ID, NOME) AS SELECT ID, NOME FROM T");
    // The trigger belongs to T but also runs for writes made through the view, whose own
    // description doesn't show it.
    db.executeImmediate("CREATE TRIGGER T_BIU FOR T BEFORE INSERT OR UPDATE AS BEGIN NEW.NOME = UPPER(NEW.NOME); END");

    DataSet n(edb.db(), tr);
    n.SetSql("SELECT NRO, SIT, TXT FROM NUMERADA");
    n.Open();
    n.Append();
    n.FieldByName("TXT").SetAsString("a");
    n.Post();
    EXPECT_EQ(n.FieldByName("NRO").AsInteger(), 1) << "the identity's";
    EXPECT_EQ(n.FieldByName("SIT").AsString(), "X") << "the domain's default";

    DataSet v(edb.db(), tr);
    v.SetSql("SELECT ID, NOME FROM VT ORDER BY ID");
    // A view has no primary key of its own, so the caller names the field that identifies a row.
    v.SetKeyFields("ID");
    v.Open();
    v.Append();
    v.FieldByName("ID").SetAsInteger(30);
    v.FieldByName("NOME").SetAsString("pela visao");
    v.Post();
    EXPECT_EQ(v.FieldByName("NOME").AsString(), "PELA VISAO") << "the base table's trigger";
    v.Edit();
    v.FieldByName("NOME").SetAsString("outra");
    v.Post();
    EXPECT_EQ(v.FieldByName("NOME").AsString(), "OUTRA");
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 30"), "OUTRA");
    // The block passes if any of its steps throws Error; the test doesn't fix whether the unknown
    // table is refused on opening or on posting.
    EXPECT_THROW(
        {
            DataSet x(edb.db(), tr);
            x.SetSql("SELECT NRO FROM NUMERADA");
            x.SetUpdateTable("NAO_HA");
            x.Open();
            x.Append();
            x.Post();
        },
        Error);
}

// Once its rows are read a data set gives its compiled select back: another of the same text takes
// it while both stay open, each with its own parameters and rows.
TEST_F(DataSetTest, DataSetsOfOneTextKeepTheirOwnParametersAndRows) {
    const std::string sql = "SELECT ID, NOME FROM T WHERE ID = :ID";
    DataSet a(edb.db(), tr), b(edb.db(), tr), c(edb.db(), tr);
    a.SetSql(sql);
    a.Set("ID", 1).Open();
    b.SetSql(sql);
    b.Set("ID", 2).Open();
    c.SetSql(sql);
    // No value is given to the parameter. As NULL it equals no ID, so the set is empty; a 2 left
    // over from b would show row 2.
    c.Open();
    EXPECT_EQ(a.FieldByName("NOME").AsString(), "n1");
    EXPECT_EQ(b.FieldByName("NOME").AsString(), "n2");
    EXPECT_TRUE(c.IsEmpty()) << "a parameter not set is NULL, not the last one bound";

    // A query of the text holds its cursor meanwhile: the data sets open without disturbing it.
    Query q(edb.db(), tr);
    q.setSql(sql);
    q.set("ID", 3).open();
    // Closing and opening again keeps the parameter: a still reads row 1 while q holds its cursor
    // on row 3.
    a.Close();
    a.Open();
    EXPECT_EQ(a.FieldByName("NOME").AsString(), "n1");
    b.Edit();
    b.FieldByName("NOME").SetAsString("b");
    b.Post();
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 2"), "b");
    EXPECT_EQ(a.FieldByName("NOME").AsString(), "n1");
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("NOME").asString(), "n3");
    q.next();
    EXPECT_TRUE(q.eof());
    b.Close();
    b.Set("ID", 3).Open();
    EXPECT_EQ(b.FieldByName("NOME").AsString(), "n3");
    EXPECT_EQ(a.RecordCount(), 1u);
}

TEST_F(DataSetTest, AColumnShownTwiceIsWrittenOnceAndReadBackIntoBoth) {
    open("SELECT ID, NOME, NOME AS APELIDO, QTD FROM T ORDER BY ID");
    ds.Edit();
    // APELIDO is only another name for NOME in the select, so the value must be written to NOME,
    // and once, since an UPDATE can't set the same column twice.
    ds.FieldByName("APELIDO").SetAsString("pelo apelido");
    ds.Post();
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 1"), "pelo apelido");
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "pelo apelido") << "read back into both";

    // Another select on the same data set: the fields and their columns are worked out again.
    open("SELECT QTD, ID, DOBRO FROM T ORDER BY ID");
    ds.Edit();
    ds.FieldByName("QTD").SetAsInteger(7);
    ds.Post();
    EXPECT_EQ(scalar("SELECT QTD FROM T WHERE ID = 1"), "7");
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), 14);
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(20);
    ds.FieldByName("QTD").SetAsInteger(4);
    ds.Post();
    // NOME is not in this select, so the insert leaves it null and the query shows "-" in its
    // place.
    EXPECT_EQ(scalar("SELECT COALESCE(NOME, '-') || '/' || QTD FROM T WHERE ID = 20"), "-/4");
    EXPECT_EQ(ds.FieldByName("DOBRO").AsInteger(), 8);
}

TEST_F(DataSetTest, ChangingTheKeyUpdatesTheRowFoundByTheOldKey) {
    open();
    ds.Edit();
    // The UPDATE has to look for the old key 1 while it sets 100; searching for the new value
    // would match no row.
    ds.FieldByName("ID").SetAsInteger(100);
    ds.Post();
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 100"), "n1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE ID = 1"), "0");
    // This second edit shows that after the post the row is known by 100 and no longer by 1.
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("depois");
    ds.Post();
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 100"), "depois");
}

TEST_F(DataSetTest, DeleteReachesTheTableAndMovesToTheNextRow) {
    open();
    ds.Next();  // 2
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), "2");
    ds.Delete();  // the last: the previous becomes current
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
    EXPECT_FALSE(ds.Eof());
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    // An emptied set is at both ends at once, and a further Delete throws instead of doing
    // nothing.
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_THROW(ds.Delete(), Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), "0");
}

TEST_F(DataSetTest, AFailedPostLeavesTableAndRowAsTheyWereAndTheDataSetUsable) {
    open();
    // Duplicate key on insert.
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(2);
    ds.FieldByName("NOME").SetAsString("duplicado");
    try {
        ds.Post();
        FAIL() << "duplicate key accepted";
    } catch (const Error& e) { EXPECT_TRUE(e.hasCode(gds::uniqueKey) || e.hasCode(gds::duplicateIndex)) << e.what(); }
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "duplicado") << "pending values kept";
    // The row being inserted isn't counted until its post succeeds.
    EXPECT_EQ(ds.RecordCount(), 3u);
    // The refused statement does not spoil the transaction: this query and the second Post go
    // through the same one.
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 2"), "n2");
    ds.FieldByName("ID").SetAsInteger(20);
    ds.Post();  // mended and posted again
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 20"), "duplicado");

    // A check constraint on update.
    ds.First();
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("mudado");
    ds.FieldByName("POSITIVO").SetAsInteger(-1);
    EXPECT_THROW(ds.Post(), Error);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    // OldValue still gives the text as read, because a failed post doesn't make the pending values
    // the row's own.
    EXPECT_EQ(ds.FieldByName("NOME").OldValue(), ParamValue(std::string("n1")));
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 1"), "n1");
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "n1");
    // The failure and the cancel did not move the data set: the next row after 1 is 2.
    ds.Next();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);

    // A BeforePost handler that refuses.
    ds.BeforePost = [](DataSet& d) {
        if (d.FieldByName("QTD").AsInteger() > 100) throw std::runtime_error("quantidade demais");
    };
    ds.Edit();
    ds.FieldByName("QTD").SetAsInteger(101);
    EXPECT_THROW(ds.Post(), std::runtime_error);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(scalar("SELECT QTD FROM T WHERE ID = 2"), "20");
    ds.Cancel();
}

TEST_F(DataSetTest, AnUpdateOfARowThatIsGoneIsRefused) {
    open();
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("fantasma");
    exec("DELETE FROM T WHERE ID = 1");
    // The UPDATE matches no row, which is no error to the server. The data set has to treat it as
    // one, or the lost edit would look saved.
    EXPECT_THROW(ds.Post(), Error);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE NOME = 'fantasma'"), "0");
}

TEST_F(DataSetTest, MovingWhileEditingPostsAChangedRowAndCancelsAnUntouchedOne) {
    open();
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("auto");
    // Leaving a changed row posts it, so a move can write to the table and can fail as Post does.
    ds.Next();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(scalar("SELECT NOME FROM T WHERE ID = 1"), "auto");
    ds.Append();
    // An attempt to post this untouched row would fail, as its key is null.
    ds.First();  // nothing set: the insert is dropped
    EXPECT_EQ(ds.RecordCount(), 3u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), "3");
}

TEST_F(DataSetTest, CancelOfAnInsertLeavesTheRowsAsTheyWere) {
    open();
    ds.Next();
    ds.Insert();
    ds.FieldByName("ID").SetAsInteger(60);
    // During an insert there is no earlier value, so OldValue is null for its fields.
    EXPECT_EQ(ds.FieldByName("NOME").OldValue(), ParamValue{});
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2) << "back on the row the insert stood before";
    ds.First();
    ds.Append();
    ds.Cancel();
    // The set stood on row 1 before the append. Cancel doesn't go back there, unlike the cancelled
    // insert above, which returned to its row.
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3) << "an append leaves the data set on its last row";
    EXPECT_EQ(ds.RecordCount(), 3u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), "3");
}

TEST_F(DataSetTest, FieldsAreSetOnlyWhileEditingAndEditOfAnEmptySetAppends) {
    open();
    EXPECT_THROW(ds.FieldByName("NOME").SetAsString("x"), Error);
    EXPECT_THROW(ds.FieldByName("NAOEXISTE"), Error);
    // FindField answers nullptr for an unknown name where FieldByName throws, so use it when the
    // field may be absent.
    EXPECT_EQ(ds.FindField("naoexiste"), nullptr);
    EXPECT_NE(ds.FindField("nome"), nullptr);
    open("SELECT * FROM T WHERE ID < 0");
    // Edit on an empty set starts an insert. A caller that must only change existing rows should
    // check IsEmpty first.
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.Cancel();
    EXPECT_TRUE(ds.IsEmpty());
    DataSet closed(edb.db(), tr);
    EXPECT_THROW(closed.First(), Error);
}

TEST_F(DataSetTest, BookmarksFindTheirRowAcrossEditsInsertsAndDeletes) {
    open();
    ds.Next();
    const Bookmark b2 = ds.GetBookmark();
    ds.Last();
    const Bookmark b3 = ds.GetBookmark();
    ds.First();
    ds.Insert();
    ds.FieldByName("ID").SetAsInteger(50);
    ds.Post();
    ds.Locate("ID", 1);
    ds.Delete();
    // The rows are now 50, 2 and 3. The bookmark stands for the row itself and holds through
    // changes around it and, below, an edit of its own values.
    ds.GotoBookmark(b2);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("marcado");
    ds.Post();
    ds.First();
    ds.GotoBookmark(b2);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "marcado");
    ds.GotoBookmark(b3);
    ds.Delete();
    // Deleting the row ends its bookmark. BookmarkValid answers false without throwing, so it can
    // be asked before a goto.
    EXPECT_FALSE(ds.BookmarkValid(b3));
    EXPECT_THROW(ds.GotoBookmark(b3), Error);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2) << "a failed goto leaves the row alone";
    ds.Reopen();
    EXPECT_FALSE(ds.BookmarkValid(b2)) << "a reopen makes old bookmarks invalid";
}

TEST_F(DataSetTest, KeepPositionReturnsToTheRowAndDropsAnUnfinishedEdit) {
    open();
    ds.Next();
    {
        // The destructor returns to the row held at this point, which is why the loop can walk to
        // the end and leave the set on row 2.
        KeepPosition keep(ds);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.FieldByName("QTD").SetAsInteger(ds.FieldByName("QTD").AsInteger() + 1);
            ds.Post();
        }
    }
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    // Each of the three quantities grew by one: 11 + 21 + 31 = 63.
    EXPECT_EQ(scalar("SELECT SUM(QTD) FROM T"), "63");
    try {
        // Here the destructor runs while the exception unwinds the block, before the catch is
        // entered. An exception leaving it then would end the program.
        KeepPosition keep(ds);
        ds.Last();
        ds.Edit();
        ds.FieldByName("QTD").SetAsInteger(0);
        throw std::runtime_error("falhou no meio");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("QTD").AsInteger(), 31) << "the unfinished edit was cancelled, not posted";
}

TEST_F(DataSetTest, LocateByOneOrSeveralFields) {
    open();
    exec("UPDATE T SET NOME = 'Maria Silva', FLAG = 'X' WHERE ID = 3");
    // The update went round the data set, so its rows must be read again before Locate can find
    // the new values.
    ds.Reopen();
    EXPECT_TRUE(ds.Locate("ID", 2));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "n2");
    EXPECT_TRUE(ds.Locate("ID", std::string("3"))) << "the value converts to the field's type";
    // Without options the whole value must match, letter case included, so "maria" doesn't find
    // "Maria Silva".
    EXPECT_FALSE(ds.Locate("NOME", std::string("maria")));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3) << "not found: the row stays";
    ds.First();
    // With both options a match at the beginning of the text is enough and letter case doesn't
    // count.
    EXPECT_TRUE(ds.Locate("NOME", std::string("maria"), {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
    // A null given here matches a null field, unlike "=" in SQL.
    EXPECT_TRUE(ds.Locate({{"QTD", 10}, {"FLAG", ParamValue{}}}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
    // Every pair has to hold on the same row: row 3 has 30, but its FLAG is "X".
    EXPECT_FALSE(ds.Locate({{"QTD", 30}, {"FLAG", std::string("Y")}}));
    // A value that can't become the field's type throws; it isn't reported as not found.
    EXPECT_THROW(ds.Locate("QTD", std::string("trinta")), Error);
}

TEST_F(DataSetTest, HandlersFireAndCanBeDetachedAndPutBack) {
    open();
    std::vector<std::string> log;
    ds.BeforePost = [&](DataSet&) { log.push_back("before"); };
    ds.AfterPost = [&](DataSet&) { log.push_back("after"); };
    ds.FieldByName("QTD").OnChange = [&](DataField& f) { log.push_back("qtd=" + f.AsString()); };
    ds.Edit();
    ds.FieldByName("QTD").SetAsInteger(7);
    ds.FieldByName("QTD").SetAsInteger(7);  // every assignment
    ds.Post();
    // OnChange fires once for each assignment, even when the value stays 7, while the two post
    // handlers fire once for the row.
    EXPECT_EQ(log, (std::vector<std::string>{"qtd=7", "qtd=7", "before", "after"}));

    log.clear();
    try {
        // The throw destroys h, and its destructor puts the handlers back. It refers to handlers
        // owned by ds and its field, so those must outlive it.
        HandlersDetached h;
        h.Detach(ds.BeforePost).Detach(ds.AfterPost).Detach(ds.FieldByName("QTD").OnChange);
        ds.Edit();
        ds.FieldByName("QTD").SetAsInteger(8);
        ds.Post();
        throw std::runtime_error("passo falhou");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(log.empty());
    ds.Edit();
    ds.FieldByName("QTD").SetAsInteger(9);
    ds.Post();
    EXPECT_EQ(log, (std::vector<std::string>{"qtd=9", "before", "after"})) << "put back after the failure";

    // Handlers of a field survive a reopen, as the field object does.
    DataField* qtd = &ds.FieldByName("QTD");
    ds.Reopen();
    // Code may keep a pointer to a field across a reopen of the same select.
    EXPECT_EQ(&ds.FieldByName("QTD"), qtd);
    EXPECT_TRUE(static_cast<bool>(qtd->OnChange));
}

TEST_F(DataSetTest, OnNewRecordGivesDefaultsThatAreWritten) {
    open();
    ds.OnNewRecord = [](DataSet& d) { d.FieldByName("FLAG").SetAsString("N"); };
    ds.Append();
    // An unmodified new row is the kind that moving away drops, so defaults alone never get a row
    // written that way. Once another field is set and posted, they go to the table with it.
    EXPECT_FALSE(ds.Modified()) << "defaults alone do not make the row changed";
    ds.FieldByName("ID").SetAsInteger(30);
    ds.Post();
    EXPECT_EQ(scalar("SELECT FLAG FROM T WHERE ID = 30"), "N");
}

TEST_F(DataSetTest, AJoinWritesOnlyItsUpdateTable) {
    exec("INSERT INTO PAI (NRO, NOME) VALUES (1, 'pai')");
    exec("INSERT INTO FILHO (NRO, ITEM, QTDE) VALUES (1, 1, 2)");
    // The select brings columns of two tables, and an update can go to only one of them. The data
    // set refuses to choose by itself.
    open("SELECT F.*, P.NOME FROM FILHO F JOIN PAI P ON P.NRO = F.NRO");
    ds.Edit();
    ds.FieldByName("QTDE").SetAsInteger(5);
    ds.FieldByName("NOME").SetAsString("só na memória");
    EXPECT_THROW(ds.Post(), Error) << "two tables and no update table";
    // The update table can be named while the edit is pending; the values set before the refusal
    // are then posted.
    ds.SetUpdateTable("filho");
    ds.Post();
    EXPECT_EQ(scalar("SELECT QTDE FROM FILHO"), "5");
    EXPECT_EQ(scalar("SELECT NOME FROM PAI"), "pai");
    // NOME belongs to the other table, so it isn't written, but the row in memory keeps it after
    // the post.
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "só na memória");

    // With write-back off, Post finishes the edit in memory only and the table keeps its 5.
    ds.SetWriteBack(false);
    ds.Edit();
    ds.FieldByName("QTDE").SetAsInteger(6);
    ds.Post();
    EXPECT_EQ(scalar("SELECT QTDE FROM FILHO"), "5");
    EXPECT_EQ(ds.FieldByName("QTDE").AsInteger(), 6);
}

TEST_F(DataSetTest, ATableWithoutPrimaryKeyNeedsKeyFields) {
    exec("INSERT INTO SEM_CHAVE (A, B) VALUES (1, 'um')");
    exec("INSERT INTO SEM_CHAVE (A, B) VALUES (2, 'dois')");
    open("SELECT A, B FROM SEM_CHAVE ORDER BY A");
    ds.Edit();
    ds.FieldByName("B").SetAsString("UM");
    EXPECT_THROW(ds.Post(), Error);
    // Naming the key during the edit is enough for the pending post to find its row by A = 1.
    ds.SetKeyFields("A");
    ds.Post();
    EXPECT_EQ(scalar("SELECT LIST(B, ',') FROM (SELECT B FROM SEM_CHAVE ORDER BY A)"), "UM,dois");
}

TEST_F(DataSetTest, KeyFieldsThatMatchSeveralRowsRefuseTheUpdate) {
    exec("INSERT INTO SEM_CHAVE (A, B) VALUES (1, 'um')");
    exec("INSERT INTO SEM_CHAVE (A, B) VALUES (1, 'dois')");
    open("SELECT A, B FROM SEM_CHAVE ORDER BY B");
    ds.SetKeyFields("A");
    ds.Edit();
    ds.FieldByName("B").SetAsString("DOIS");
    // Both rows have A = 1, so the UPDATE would change the two of them. The post throws and, as
    // the next line shows, neither row keeps the change.
    EXPECT_THROW(ds.Post(), Error);
    EXPECT_EQ(scalar("SELECT LIST(B, ',') FROM (SELECT B FROM SEM_CHAVE ORDER BY B)"), "dois,um");
    EXPECT_EQ(ds.State(), DataSetState::Edit);
}

TEST_F(DataSetTest, KeyFieldsSetAgainKeyTheNextWrite) {
    edb.db().executeImmediate("CREATE TABLE TRES (A INTEGER, C INTEGER, D INTEGER, B VARCHAR(10))");
    exec("INSERT INTO TRES (A, C, D, B) VALUES (1, 1, 2, 'x')");
    exec("INSERT INTO TRES (A, C, D, B) VALUES (1, 2, 1, 'y')");
    open("SELECT A, C, D, B FROM TRES ORDER BY C");
    ds.SetKeyFields("A;C");
    ds.Edit();
    ds.FieldByName("B").SetAsString("p");
    ds.Post();
    ds.Next();
    // The first row has A = 1 and C = 1, the second A = 1 and D = 1. A statement left over from
    // the earlier key would get the same two values and write "q" over the first row.
    ds.SetKeyFields("A;D");
    ds.Edit();
    ds.FieldByName("B").SetAsString("q");
    ds.Post();
    EXPECT_EQ(scalar("SELECT LIST(B, ',') FROM (SELECT B FROM TRES ORDER BY C)"), "p,q");
}

TEST_F(DataSetTest, AFilterHidesRowsFromNavigationAndCount) {
    open();
    // The filter is asked about a row through the data set itself, so it reads fields by name as
    // any caller does; it gets a const reference and can't move or edit.
    ds.SetFilter([](const DataSet& d) { return d.FieldByName("QTD").AsInteger() != 20; });
    ds.SetFiltered(true);
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    EXPECT_EQ(ds.RecordCount(), 2u);
    // Locate doesn't find a row the filter hides, so false doesn't mean that the row is absent
    // from the set.
    EXPECT_FALSE(ds.Locate("ID", 2));
    // Switching the filter off brings the row back without another read of the table.
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 3u);
}

TEST_F(DataSetTest, ADetailFollowsItsMasterUnlessControlsAreOff) {
    exec("INSERT INTO PAI (NRO, NOME) VALUES (1, 'a')");
    exec("INSERT INTO PAI (NRO, NOME) VALUES (2, 'b')");
    for (const char* row : {"1, 1, 1", "1, 2, 2", "2, 1, 3"})
        exec(std::string("INSERT INTO FILHO (NRO, ITEM, QTDE) VALUES (") + row + ")");
    DataSet pai(edb.db(), tr, "TbPai");
    pai.SetSql("SELECT * FROM PAI ORDER BY NRO");
    DataSet filho(edb.db(), tr, "TbFilho");
    filho.SetSql("SELECT * FROM FILHO WHERE NRO = :NRO ORDER BY ITEM");
    // The detail's :NRO parameter takes the value of the master's field of that name, so no one
    // sets it here.
    filho.SetMasterSource(&pai);
    pai.Open();
    filho.Open();
    EXPECT_EQ(filho.RecordCount(), 2u);
    pai.Next();
    EXPECT_EQ(filho.RecordCount(), 1u);
    EXPECT_EQ(filho.FieldByName("QTDE").AsInteger(), 3);
    pai.DisableControls();
    // The master is on row 1 again, but the detail still shows the single row of master 2 until
    // the controls are enabled. Code in between must not read the detail as the current one's.
    pai.First();
    EXPECT_EQ(filho.RecordCount(), 1u) << "controls off: the detail waits";
    pai.EnableControls();
    EXPECT_EQ(filho.RecordCount(), 2u);
    // A master can't become the detail of its own detail: each move would call for the other
    // without end.
    EXPECT_THROW(pai.SetMasterSource(&filho), Error);
}

TEST(MemoryDataSetTest, FieldsDefinedInCodeHoldRowsInMemory) {
    DataSet m("TbCompras_Prods");
    EXPECT_TRUE(m.InMemory());
    EXPECT_EQ(m.Name(), "TbCompras_Prods");
    // VALOR is a whole number with scale -4, so it holds four decimals: 1/3 is kept as 0.3333 and
    // 3/3 reads as 1.0000. The 60 given for DESCRICAO is its length.
    m.DefineFields({{"NROITEM", FieldType::Integer},
                    {"DESCRICAO", FieldType::Varchar, 0, 60},
                    {"VALOR", FieldType::Bigint, -4},
                    {"TAXA", FieldType::Double},
                    {"DATA", FieldType::Date}});
    // There is no select to bring the fields, so they must be defined before the set is created.
    m.CreateDataSet();
    EXPECT_TRUE(m.IsEmpty());
    for (int i = 1; i <= 3; ++i) {
        m.Append();
        m.FieldByName("NROITEM").SetAsInteger(i);
        m.FieldByName("DESCRICAO").SetAsString("item " + std::to_string(i));
        m.FieldByName("VALOR").SetAsExtended(static_cast<long double>(i) / 3.0L);
        m.Post();
    }
    EXPECT_EQ(m.RecordCount(), 3u);
    EXPECT_EQ(m.FieldByName("VALOR").AsCurrency(), Currency::parse("1.0000"));
    ASSERT_TRUE(m.Locate("DESCRICAO", std::string("item 1")));
    EXPECT_EQ(m.FieldByName("VALOR").AsString(), "0.3333");
    // TAXA was never set, and its null reads as 0.
    EXPECT_EQ(m.FieldByName("TAXA").AsFloat(), 0.0);
    m.Delete();
    EXPECT_EQ(m.FieldByName("NROITEM").AsInteger(), 2);
    // A set held in memory has no database to run a select on, so it refuses one.
    EXPECT_THROW(m.SetSql("SELECT 1 FROM RDB$DATABASE"), Error);
    m.EmptyDataSet();
    EXPECT_TRUE(m.IsEmpty());
    m.Close();
    m.Open();
    EXPECT_TRUE(m.IsEmpty());
    // Closing keeps the field definitions, so the set opens again without defining them anew.
    EXPECT_EQ(m.FieldCount(), 5u);
}

TEST(MemoryDataSetTest, FieldsAreFoundByNameWithoutRegardToCase) {
    DataSet m;
    m.DefineFields(
        {{"NROITEM", FieldType::Integer}, {"DESCRIÇÃO", FieldType::Varchar, 0, 60}, {"A_1", FieldType::Integer}});
    // One name has accented letters, which take two bytes each in UTF-8, so folding only A to Z
    // would miss "descrição". The accents themselves count: "descricao" finds nothing, and neither
    // does a shortened name or one with a trailing blank.
    m.CreateDataSet();
    const struct {
        const char* name;
        const char* found;  // nullptr: none
    } cases[] = {{"NROITEM", "NROITEM"},     {"nroItem", "NROITEM"}, {"descrição", "DESCRIÇÃO"},
                 {"DESCRIção", "DESCRIÇÃO"}, {"a_1", "A_1"},         {"NROITEM ", nullptr},
                 {"NROITE", nullptr},        {"descricao", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        const DataField* f = m.FindField(c.name);
        if (c.found) {
            // ASSERT ends the test here, so a missing field is never dereferenced on the next
            // line.
            ASSERT_NE(f, nullptr) << c.name;
            EXPECT_EQ(f->FieldName(), c.found) << c.name;
        } else {
            EXPECT_EQ(f, nullptr) << c.name;
        }
    }
}

}  // namespace
