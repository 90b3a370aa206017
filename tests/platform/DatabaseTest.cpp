// The database layer against a real embedded Firebird database.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Text.h"
#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;
using platform::Currency;

// GoogleTest builds a new fixture object for each test, so a test starts with its own edb, an
// empty T and an active tr, and the tests can reuse the same row ids.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is made outside tr and before tr starts, so tr finds it from its first
        // statement on. VALOR has four decimals and PRECO two, so a Currency with four decimals
        // fits the first exactly and has to be rounded for the second.
        edb.db().executeImmediate(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), FLAG CHAR(3),"
            " VALOR NUMERIC(15,4), PRECO NUMERIC(9,2), TAXA DOUBLE PRECISION, QTD SMALLINT, GRANDE BIGINT,"
            " DIA DATE, MOMENTO TIMESTAMP, HORA TIME, TEXTO BLOB SUB_TYPE 1, DADOS BLOB SUB_TYPE 0)");
        tr.start();
    }

    // Writes through tr and leaves the row uncommitted, so another transaction sees it after tr
    // commits. A failing statement, such as one with a duplicate ID, throws out of execute()
    // before the row count is compared, and ServerErrorsKeepCodeAndMessage relies on that.
    void insert(int id, const std::string& nome) {
        Query q(edb.db(), tr);
        q.setSql("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)");
        q.set("ID", id).set("NOME", nome);
        EXPECT_EQ(q.execute(), 1u);
    }

    // Counts what the given transaction sees, which is how the isolation tests compare views; the
    // database comes from the transaction, so this also works on a second attachment. The
    // condition is pasted into the SQL text rather than bound, so pass literals written in the
    // test. The default keeps the WHERE clause valid when there is no condition.
    int count(Transaction& t, const std::string& where = "1 = 1") {
        Query q(t.database(), t);
        q.setSql("SELECT COUNT(*) AS N FROM T WHERE " + where);
        q.open();
        return q.field("N").asInt();
    }

    // Declared before tr because tr is built from edb.db(). Members are destroyed in reverse
    // order, so tr ends while the database object still exists.
    testsupport::EmptyDatabase edb;
    Transaction tr{edb.db()};
};

TEST_F(DatabaseTest, BoundParametersAreStoredAndFoundAsText) {
    // Quotes, a comment mark, a second statement and a parameter name: text that would change the
    // meaning of the SQL if it were pasted in. Row 100 is there to be found or deleted by mistake.
    const std::string hostile[] = {"O'Brien", "' OR 1=1 --", "x'); DELETE FROM T; --", ":NOME", "a\"b"};
    insert(100, "inocente");
    int id = 1;
    for (const auto& v : hostile) insert(id++, v);

    Query q(edb.db(), tr);
    q.setSql("SELECT ID, NOME FROM T WHERE NOME = :NOME");
    id = 1;
    for (const auto& v : hostile) {
        q.set("NOME", v);
        // The statement is opened again with a new value, with no new setSql() or close() in
        // between.
        q.open();
        ASSERT_FALSE(q.eof()) << v;
        EXPECT_EQ(q.field("ID").asInt(), id++);
        EXPECT_EQ(q.field("NOME").asString(), v);
        q.next();
        EXPECT_TRUE(q.eof()) << "only the one row matches " << v;
    }
    // Five rows from the array plus row 100. A DELETE that ran out of the third value would have
    // left fewer.
    EXPECT_EQ(count(tr), 6);
}

TEST_F(DatabaseTest, NullsBothWays) {
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, NOME, VALOR, DIA, TEXTO) VALUES (:ID, :NOME, :VALOR, :DIA, :TEXTO)");
    // NULL goes in by three routes here: nullopt, an empty optional of a value type, and a
    // parameter left unset.
    q.set("ID", 1).set("NOME", std::nullopt).set("VALOR", std::optional<Currency>{});
    // DIA and TEXTO never set: NULL
    q.execute();
    // Parameters keep their state between executions, so NOME, VALOR and DIA must be given values
    // here to replace the NULLs of row 1. TEXTO is still unset and goes in as NULL again.
    q.set("ID", 2).set("NOME", "x").set("VALOR", Currency::fromRaw(15000)).set("DIA", platform::makeDate(2024, 2, 29));
    q.execute();

    EXPECT_EQ(count(tr, "NOME IS NULL AND VALOR IS NULL AND DIA IS NULL AND TEXTO IS NULL"), 1);

    Query s(edb.db(), tr);
    s.setSql("SELECT * FROM T WHERE ID = :ID");
    s.set("ID", 1).open();
    for (const char* col : {"NOME", "VALOR", "TAXA", "DIA", "MOMENTO", "TEXTO", "DADOS"}) {
        EXPECT_TRUE(s.field(col).isNull()) << col;
    }
    // A typed read of NULL gives the type's empty value instead of throwing. Code that must tell
    // NULL from an empty string or 0 has to ask isNull() or use optString().
    EXPECT_EQ(s.field("NOME").asString(), "");
    EXPECT_EQ(s.field("VALOR").asCurrency(), Currency());
    EXPECT_EQ(s.field("QTD").asInt(), 0);
    EXPECT_EQ(s.field("TEXTO").asString(), "");
    EXPECT_FALSE(s.field("NOME").optString().has_value());

    s.set("ID", 2).open();
    EXPECT_FALSE(s.field("VALOR").isNull());
    EXPECT_EQ(s.field("VALOR").asCurrency(), Currency::fromRaw(15000));
    EXPECT_EQ(s.field("DIA").asDate(), platform::makeDate(2024, 2, 29));

    // Setting a value back to NULL through the same statement.
    Query u(edb.db(), tr);
    u.setSql("UPDATE T SET NOME = :NOME WHERE ID = :ID");
    u.set("ID", 2).setNull("NOME");
    EXPECT_EQ(u.execute(), 1u);
    // Row 1 had no name from the start and row 2 has just lost its own, hence two.
    EXPECT_EQ(count(tr, "NOME IS NULL"), 2);
}

TEST_F(DatabaseTest, NoRowReadsAsEmptyValues) {
    Query q(edb.db(), tr);
    q.setSql("SELECT ID, NOME, VALOR FROM T WHERE ID = -1");
    q.open();
    EXPECT_TRUE(q.eof());
    // The columns belong to the statement, not to a row, so their names still resolve on an empty
    // result; the values then behave like NULL.
    EXPECT_TRUE(q.field("ID").isNull());
    EXPECT_EQ(q.field("ID").asInt(), 0);
    EXPECT_EQ(q.field("NOME").asString(), "");
}

TEST_F(DatabaseTest, Latin1TextRoundTripsAndIsStoredAsLatin1) {
    // In this UTF-8 source each accented letter takes two bytes, while Latin-1 needs one. The byte
    // count below equals the character count only if the text was converted on its way in.
    const std::string accents = "Promoções àâêôûãõáéíóúçü ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ ºª";
    insert(1, accents);
    Query q(edb.db(), tr);
    q.setSql("SELECT NOME, OCTET_LENGTH(NOME) AS BYTES, CHAR_LENGTH(NOME) AS CHARS FROM T WHERE NOME = :N");
    q.set("N", accents).open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("NOME").asString(), accents);
    // One byte per character in the database: the server holds Latin-1.
    EXPECT_EQ(q.field("BYTES").asInt(), static_cast<int>(platform::text::length(accents)));
    EXPECT_EQ(q.field("CHARS").asInt(), static_cast<int>(platform::text::length(accents)));

    // Literals in the SQL text cross the same boundary.
    Query lit(edb.db(), tr);
    // Left as UTF-8, the literal would hold two bytes for each of ç and õ, and the prefix would
    // match no row.
    lit.setSql("SELECT COUNT(*) AS N FROM T WHERE NOME STARTING WITH 'Promoções'");
    lit.open();
    EXPECT_EQ(lit.field("N").asInt(), 1);
}

TEST_F(DatabaseTest, CharacterOutsideLatin1BecomesQuestionMark) {
    // The euro sign, the long dash and the check mark are outside Latin-1. Each takes three bytes
    // in UTF-8 but is replaced by a single question mark, so the replacement works by character
    // and not by byte. The insert succeeds, which means the loss raises no error.
    insert(1, "10 € — ok ✓");
    Query q(edb.db(), tr);
    q.setSql("SELECT NOME FROM T WHERE ID = 1");
    q.open();
    EXPECT_EQ(q.field("NOME").asString(), "10 ? ? ok ?");
}

TEST_F(DatabaseTest, CharFieldsLoseTrailingBlanks) {
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, FLAG) VALUES (1, :F)");
    q.set("F", "T").execute();
    // The server pads CHAR(3), so "T" is held as "T" and two blanks and L is 3. The blanks are
    // removed when the field is read as text, not in the database.
    q.setSql("SELECT FLAG, OCTET_LENGTH(FLAG) AS L FROM T");
    q.open();
    EXPECT_EQ(q.field("FLAG").asString(), "T");
    EXPECT_EQ(q.field("L").asInt(), 3);
}

TEST_F(DatabaseTest, NumericAndDoubleKeepTheirValues) {
    struct Row {
        int id;
        Currency valor;
        double taxa;
        std::int64_t grande;
    };
    // Values that a detour through another type would change. 9007199254740993 is 2^53 + 1, which
    // a double cannot hold and would turn into 9007199254740992. 0.1 + 0.2 differs from 0.3 in its
    // last bits. -0.0001 is the smallest step of VALOR, and 99999999999.9999 uses all fifteen
    // digits the column declares.
    const Row rows[] = {
        {1, Currency::parse("12345678901.2345"), 0.1 + 0.2, 9007199254740993LL},
        {2, Currency::parse("-0.0001"), 1e-300, -9223372036854775807LL},
        {3, Currency::parse("0.5"), -123456.789012345678, 0},
        {4, Currency::parse("99999999999.9999"), 1.0 / 3.0, 1},
    };
    Query ins(edb.db(), tr);
    ins.setSql("INSERT INTO T (ID, VALOR, TAXA, GRANDE) VALUES (:ID, :VALOR, :TAXA, :GRANDE)");
    for (const auto& r : rows)
        ins.set("ID", r.id).set("VALOR", r.valor).set("TAXA", r.taxa).set("GRANDE", r.grande).execute();

    Query q(edb.db(), tr);
    // DOBRO is computed by the server, so it checks the scale of an expression and not just that
    // of a table column. Row 4 gives 199999999999.9998, one digit more than VALOR itself declares.
    q.setSql("SELECT ID, VALOR, TAXA, GRANDE, VALOR * 2 AS DOBRO FROM T WHERE ID = :ID");
    for (const auto& r : rows) {
        q.set("ID", r.id).open();
        EXPECT_EQ(q.field("VALOR").asCurrency(), r.valor) << r.id;
        EXPECT_EQ(q.field("TAXA").asDouble(), r.taxa) << r.id;  // bit for bit
        EXPECT_EQ(q.field("GRANDE").asInt64(), r.grande) << r.id;
        // The scale is a power of ten applied to a stored integer: 5000 with scale -4 is 0.5.
        EXPECT_EQ(q.field("VALOR").info().scale, -4);
        EXPECT_EQ(q.field("DOBRO").asCurrency(), r.valor + r.valor) << r.id;
    }

    // Text forms use "." decimals without trailing zeros.
    q.set("ID", 1).open();
    EXPECT_EQ(q.field("VALOR").asString(), "12345678901.2345");
    q.set("ID", 3).open();
    EXPECT_EQ(q.field("VALOR").asString(), "0.5");
    EXPECT_DOUBLE_EQ(q.field("VALOR").asDouble(), 0.5);
}

TEST_F(DatabaseTest, CurrencyIntoCoarserNumericRoundsOnTheServer) {
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, PRECO) VALUES (1, :P)");
    // Currency holds 2.6750 exactly, and the server rounds the half up to 2.68. The nearest double
    // to 2.675 lies slightly below it, so a value sent as a double could end up as 2.67.
    q.set("P", Currency::parse("2.675")).execute();
    q.setSql("SELECT PRECO FROM T");
    q.open();
    EXPECT_EQ(q.field("PRECO").asCurrency(), Currency::parse("2.68"));
    EXPECT_EQ(q.field("PRECO").info().scale, -2);
}

TEST_F(DatabaseTest, DatesTimesAndTimestampsRoundTrip) {
    const auto dia = platform::makeDate(1899, 12, 30);
    // The last argument is in microseconds. Firebird keeps ten-thousandths of a second, so 123400
    // survives whole as .1234, where 123450 would lose its last digit.
    const auto momento = platform::makeTimestamp(2024, 12, 31, 23, 59, 58, 123400);
    const auto hora = platform::timeOf(platform::makeTimestamp(2000, 1, 1, 7, 5, 3));
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, DIA, MOMENTO, HORA) VALUES (1, :D, :M, :H)");
    q.set("D", dia).set("M", momento);
    q.param("H").setTime(hora);
    q.execute();
    q.setSql("SELECT DIA, MOMENTO, HORA, CAST(MOMENTO AS VARCHAR(30)) AS TXT FROM T");
    q.open();
    EXPECT_EQ(q.field("DIA").asDate(), dia);
    EXPECT_EQ(q.field("MOMENTO").asTimestamp(), momento);
    EXPECT_EQ(q.field("HORA").asTime(), hora);
    EXPECT_EQ(q.field("TXT").asString(), "2024-12-31 23:59:58.1234");  // the server's own reading
    EXPECT_EQ(q.field("DIA").asString(), "30/12/1899");
    // Reading a timestamp as a date cuts the time off and does not round, so two seconds before
    // midnight still belongs to the 31st.
    EXPECT_EQ(q.field("MOMENTO").asDate(), platform::makeDate(2024, 12, 31));
}

TEST_F(DatabaseTest, NumbersReadAsDatesAreDayNumbersOfTheYears1To9999) {
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, TAXA) VALUES (:ID, :T)");
    // Day 45000 counted from 30/12/1899 is 15/03/2023, and the fraction .25 is a quarter of a day,
    // 06:00.
    q.set("ID", 1).set("T", 45000.25).execute();
    // 1e300 is a valid DOUBLE PRECISION, so storing it works; the error comes when the field is
    // read as a date.
    q.set("ID", 2).set("T", 1e300).execute();
    q.setSql("SELECT TAXA FROM T ORDER BY ID");
    q.open();
    EXPECT_EQ(q.field("TAXA").asTimestamp(), platform::makeTimestamp(2023, 3, 15, 6));
    q.next();
    try {
        q.field("TAXA").asTimestamp();
        ADD_FAILURE() << "1e300 read as a date";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("não é um valor de data válido"), std::string::npos) << e.what();
    }
}

TEST_F(DatabaseTest, TextIntoOtherTypesIsConvertedByTheServer) {
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, VALOR, DIA) VALUES (:ID, :V, :D)");
    // The strings are bound as text to an integer, a numeric and a date column, and the server
    // parses them. They therefore follow its syntax: a point for decimals and year-month-day for
    // the date.
    q.set("ID", "7").set("V", "12.5").set("D", "2023-05-01").execute();
    q.setSql("SELECT ID, VALOR, DIA FROM T");
    q.open();
    EXPECT_EQ(q.field("ID").asInt(), 7);
    EXPECT_EQ(q.field("VALOR").asCurrency(), Currency::parse("12.5"));
    EXPECT_EQ(q.field("DIA").asDate(), platform::makeDate(2023, 5, 1));
}

TEST_F(DatabaseTest, BlobsRoundTrip) {
    std::string text;
    // About 100,000 bytes in all, and a Firebird blob segment holds at most 65,535, so writing and
    // reading must both loop. The line ends and accents show whether text is altered where
    // segments meet.
    for (int i = 0; i < 5000; ++i) text += "linha " + std::to_string(i) + " ação ÇÃO\r\n";  // > one segment
    std::string binary;
    // Runs through all 256 byte values, zero included, so stopping at a zero byte or converting
    // the data as text would show. The length again needs more than one segment.
    for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>(i % 256));

    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, TEXTO, DADOS) VALUES (:ID, :TEXTO, :DADOS)");
    q.set("ID", 1).set("TEXTO", text);
    q.param("DADOS").setBytes(binary);
    q.execute();
    // An empty text and a NULL blob in the same row: the empty one must come back as not NULL.
    q.set("ID", 2).set("TEXTO", "").setNull("DADOS").execute();

    q.setSql("SELECT ID, TEXTO, DADOS, OCTET_LENGTH(DADOS) AS N FROM T ORDER BY ID");
    q.open();
    EXPECT_EQ(q.field("TEXTO").info().type, FieldType::TextBlob);
    EXPECT_EQ(q.field("TEXTO").asString(), text);
    EXPECT_EQ(q.field("DADOS").asBytes(), binary);
    // Counted by the server, so a loss while writing cannot be hidden by a matching loss while
    // reading.
    EXPECT_EQ(q.field("N").asInt(), 70000);
    q.next();
    EXPECT_FALSE(q.field("TEXTO").isNull());
    EXPECT_EQ(q.field("TEXTO").asString(), "");
    EXPECT_TRUE(q.field("DADOS").isNull());
}

TEST_F(DatabaseTest, FieldsCopyIntoParametersWithTheirTypesAndNulls) {
    Query ins(edb.db(), tr);
    ins.setSql(
        "INSERT INTO T (ID, NOME, FLAG, VALOR, PRECO, TAXA, QTD, GRANDE, DIA, MOMENTO, HORA, TEXTO, DADOS)"
        " VALUES (1, 'José', 'T', 1.2345, 9.99, 0.1, 7, 12345678901, '2024-01-02', '2024-01-02 03:04:05.6789',"
        " '03:04:05', 'ação', :DADOS)");
    // The explicit length is needed because the first byte is zero; built from the literal alone,
    // the string would be empty.
    ins.param("DADOS").setBytes(std::string("\0\xff", 2));
    ins.execute();
    ins.setSql("INSERT INTO T (ID) VALUES (2)");
    ins.execute();

    // ID is left out because it is the key, and the copies get their own, ten higher.
    const char* cols[] = {"NOME",   "FLAG", "VALOR",   "PRECO", "TAXA",  "QTD",
                          "GRANDE", "DIA",  "MOMENTO", "HORA",  "TEXTO", "DADOS"};
    Query src(edb.db(), tr);
    // The copies go into the table being read. The fixed list of ids keeps rows 11 and 12 out of
    // this cursor.
    src.setSql("SELECT * FROM T WHERE ID IN (1, 2) ORDER BY ID");
    Query copy(edb.db(), tr);
    copy.setSql(
        "INSERT INTO T (ID, NOME, FLAG, VALOR, PRECO, TAXA, QTD, GRANDE, DIA, MOMENTO, HORA, TEXTO, DADOS)"
        " VALUES (:ID, :NOME, :FLAG, :VALOR, :PRECO, :TAXA, :QTD, :GRANDE, :DIA, :MOMENTO, :HORA, :TEXTO, :DADOS)");
    // rows() opens the query and hands back the same Query object at each step, placed on the next
    // row, so a field must be used before the loop moves on.
    for (Query& row : src.rows()) {
        copy.set("ID", row.field("ID").asInt() + 10);
        // Passes the field itself, not a text form of it, so type and NULL go along. On the second
        // row this replaces the values left in the parameters by the first one with NULL.
        for (const char* c : cols) copy.set(c, row.field(c));
        copy.execute();
    }
    EXPECT_EQ(count(tr, "ID = 12 AND NOME IS NULL AND DADOS IS NULL AND DIA IS NULL"), 1);

    Query cmp(edb.db(), tr);
    // The comparison runs on the server against the stored values. In SQL a comparison with NULL
    // is not true, so a count of 1 proves that the twelve columns are equal and also that none of
    // them is NULL.
    cmp.setSql(
        "SELECT COUNT(*) AS N FROM T A JOIN T B ON B.ID = 11 WHERE A.ID = 1 AND A.NOME = B.NOME"
        " AND A.FLAG = B.FLAG AND A.VALOR = B.VALOR AND A.PRECO = B.PRECO AND A.TAXA = B.TAXA"
        " AND A.QTD = B.QTD AND A.GRANDE = B.GRANDE AND A.DIA = B.DIA AND A.MOMENTO = B.MOMENTO"
        " AND A.HORA = B.HORA AND A.TEXTO = B.TEXTO AND A.DADOS = B.DADOS");
    cmp.open();
    EXPECT_EQ(cmp.field("N").asInt(), 1);
}

TEST_F(DatabaseTest, SameParameterNameInSeveralPlaces) {
    insert(1, "a");
    insert(2, "b");
    Query q(edb.db(), tr);
    // The name stands in two places, in different case, and makes one parameter; inside quotes it
    // is plain text. With 1 bound, the first test finds row 1, the second finds row 2, and no name
    // equals ':ID', so the count is 2.
    q.setSql("SELECT COUNT(*) AS N FROM T WHERE ID = :ID OR ID = :id + 1 OR NOME = ':ID'");
    EXPECT_EQ(q.paramCount(), 1u);
    q.set("Id", 1).open();
    EXPECT_EQ(q.field("n").asInt(), 2);
}

TEST_F(DatabaseTest, UnknownNamesAreErrors) {
    Query q(edb.db(), tr);
    q.setSql("SELECT ID FROM T WHERE ID = :ID");
    // param() and field() throw on an unknown name, so a misspelling is not mistaken for NULL.
    // findField() is the way to ask for a column that may be absent.
    EXPECT_THROW(q.param("CODIGO"), Error);
    q.set("ID", 1).open();
    EXPECT_THROW(q.field("NOME"), Error);
    EXPECT_FALSE(q.findField("NOME").has_value());
    EXPECT_TRUE(q.findField("id").has_value());
}

TEST_F(DatabaseTest, ExecuteCountsRowsAndRowsIterate) {
    for (int i = 1; i <= 5; ++i) insert(i, "n" + std::to_string(i));
    Query u(edb.db(), tr);
    u.setSql("UPDATE T SET QTD = ID * 10 WHERE ID > :MIN");
    EXPECT_EQ(u.set("MIN", 2).execute(), 3u);
    // An UPDATE that matches nothing is not an error; it reports zero rows.
    EXPECT_EQ(u.set("MIN", 99).execute(), 0u);

    Query q(edb.db(), tr);
    q.setSql("SELECT ID, QTD FROM T ORDER BY ID");
    int sum = 0, n = 0;
    for (Query& row : q.rows()) {
        sum += row.field("QTD").asInt();
        ++n;
    }
    EXPECT_EQ(n, 5);
    // Rows 1 and 2 were not updated, and their NULL reads as 0: 0 + 0 + 30 + 40 + 50.
    EXPECT_EQ(sum, 120);
    EXPECT_TRUE(q.eof());
}

TEST_F(DatabaseTest, ReturningAndProcedureOutputAreReadable) {
    Query q(edb.db(), tr);
    q.setSql("INSERT INTO T (ID, NOME) VALUES (:ID, 'x') RETURNING ID * 2 AS DOBRO");
    q.set("ID", 21).execute();
    // The RETURNING row is ready right after execute(), with no open(): the query stands on it and
    // eof() is false.
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.field("DOBRO").asInt(), 42);
}

TEST_F(DatabaseTest, ParamCheckOffLeavesPsqlVariables) {
    Query q(edb.db(), tr);
    // With the check on, :X inside the block would be taken for a parameter of the statement
    // instead of the block's own variable. The real parameter is then a bare "?", which has no
    // name and is reached by position.
    q.setParamCheck(false);
    q.setSql("EXECUTE BLOCK (X INTEGER = ?) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END");
    q.paramAt(0).setInt(41);
    q.open();
    EXPECT_EQ(q.field("Y").asInt(), 42);
}

TEST_F(DatabaseTest, DuplicateColumnNamesAreNumbered) {
    insert(1, "a");
    Query q(edb.db(), tr);
    q.setSql("SELECT A.ID, B.ID FROM T A JOIN T B ON B.ID = A.ID");
    q.open();
    EXPECT_EQ(q.fields()[0].name, "ID");
    // The second column of the same name gets a number appended, so both can be reached by name.
    // The relation below is the table's name T, not the alias B.
    EXPECT_EQ(q.fields()[1].name, "ID_1");
    EXPECT_EQ(q.fields()[1].relation, "T");
    EXPECT_EQ(q.field("ID_1").asInt(), 1);
}

TEST_F(DatabaseTest, RetainingCommitKeepsTheTransactionAndCursorUsable) {
    for (int i = 1; i <= 3; ++i) insert(i, "a");
    Query q(edb.db(), tr);
    q.setSql("SELECT ID FROM T ORDER BY ID");
    q.open();
    // Commits in the middle of an open cursor: the current row must stay readable and next() must
    // go on to row 2.
    tr.commitRetaining();
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(q.field("ID").asInt(), 1);
    q.next();
    EXPECT_EQ(q.field("ID").asInt(), 2);
    insert(4, "b");  // still usable for writes

    // Another attachment sees what the retaining commit made durable.
    Database other(edb.params());
    other.open();
    Transaction t2(other);
    t2.start();
    // Row 4 was written after the retaining commit and is still uncommitted, so the other
    // attachment counts three rows.
    EXPECT_EQ(count(t2), 3);

    // Undoes the work done since the last retaining commit, here row 4, and leaves the transaction
    // active for the next count.
    tr.rollbackRetaining();
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(count(tr), 3);
}

TEST_F(DatabaseTest, CommitEndsTheTransactionAndClosesCursors) {
    insert(1, "a");
    Query q(edb.db(), tr);
    q.setSql("SELECT ID FROM T");
    q.open();
    tr.commit();
    EXPECT_FALSE(tr.active());
    EXPECT_FALSE(q.isOpen());
    EXPECT_THROW(q.open(), Error);  // no active transaction
    tr.start();
    // The query keeps its SQL text through the commit. Once tr has been started again it can be
    // opened without another setSql().
    q.open();
    EXPECT_EQ(q.field("ID").asInt(), 1);
}

TEST_F(DatabaseTest, ReleasedActiveTransactionRollsBack) {
    {
        // The transaction leaves its scope without a commit. tr was already active but runs read
        // committed, so it would count the row if the destructor had committed it.
        Transaction t(edb.db());
        t.start();
        Query q(edb.db(), t);
        q.setSql("INSERT INTO T (ID) VALUES (1)");
        q.execute();
    }
    EXPECT_EQ(count(tr), 0);
}

TEST_F(DatabaseTest, ReadOnlyTransactionRefusesWrites) {
    Transaction ro(edb.db(), TransactionOptions::readOnlyReadCommitted());
    ro.start();
    Query q(edb.db(), ro);
    q.setSql("INSERT INTO T (ID) VALUES (1)");
    try {
        // The server refuses the write with an error code of its own, which is compared instead of
        // the message wording.
        q.execute();
        FAIL() << "write in a read-only transaction";
    } catch (const Error& e) { EXPECT_TRUE(e.hasCode(gds::readOnlyTransaction)) << e.what(); }
}

TEST_F(DatabaseTest, SnapshotDoesNotSeeLaterCommitsReadCommittedDoes) {
    // Ends the transaction begun in SetUp, so that tr can be started again below as the writer,
    // after both readers have begun.
    tr.commit();
    Transaction snap(edb.db(), TransactionOptions::snapshot());
    snap.start();
    Transaction rc(edb.db());
    rc.start();
    EXPECT_EQ(count(snap), 0);
    EXPECT_EQ(count(rc), 0);

    tr.start();
    insert(1, "a");
    tr.commit();
    // The snapshot keeps the view it had at its start, while the read-committed transaction sees
    // the new row in its next statement.
    EXPECT_EQ(count(snap), 0);
    EXPECT_EQ(count(rc), 1);
}

TEST_F(DatabaseTest, LockedRowFailsAtOnceInAnotherAttachment) {
    insert(1, "a");
    // The row has to be committed, or the two transactions below could not see it to lock it.
    tr.commit();

    Database second(edb.params());
    second.open();
    Transaction t1(edb.db());
    t1.start();
    Transaction t2(second);
    t2.start();

    Query lock1(edb.db(), t1);
    lock1.setSql("SELECT ID FROM T WHERE ID = :ID WITH LOCK");
    // open() already fetches the first row, and WITH LOCK locks a row as it is fetched, so t1
    // holds the lock from here until it ends.
    lock1.set("ID", 1).open();
    ASSERT_FALSE(lock1.eof());

    Query lock2(second, t2);
    lock2.setSql("SELECT ID FROM T WHERE ID = :ID WITH LOCK");
    lock2.set("ID", 1);
    try {
        lock2.open();
        FAIL() << "second lock was granted";
    } catch (const Error& e) {
        EXPECT_NE(platform::text::upper(e.what()).find("LOCK CONFLICT ON NO WAIT TRANSACTION"), std::string::npos)
            << e.what();
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_TRUE(e.hasCode(gds::lockConflict));
        EXPECT_TRUE(e.hasCode(gds::deadlock));  // the server's own lines stay
        EXPECT_NE(std::string(e.what()).find("update conflicts with concurrent update"), std::string::npos);
        EXPECT_EQ(e.sqlCode(), -901) << e.what();
        EXPECT_FALSE(e.sqlState().empty());
    }
    // The failed transaction is still the owner's to roll back; the lock goes with t1.
    EXPECT_TRUE(t2.active());
    // The order matters: t2 gives up its failed transaction, then t1 releases the lock, and only
    // then can t2 start again and get the row. lock2 still has its text and its ID value.
    t2.rollback();
    t1.rollback();
    t2.start();
    lock2.open();
    EXPECT_FALSE(lock2.eof());
}

TEST_F(DatabaseTest, WaitingTransactionGivesUpAfterItsTimeout) {
    insert(1, "a");
    tr.commit();
    Database second(edb.params());
    second.open();
    Transaction t1(edb.db());
    t1.start();
    // t1 belongs to this same thread and keeps its update open, so a wait without a limit would
    // not end. After the timeout the failure is reported as a lock conflict, like the one without
    // waiting.
    Transaction t2(second, TransactionOptions::waiting(1));
    t2.start();
    Query u1(edb.db(), t1);
    u1.setSql("UPDATE T SET NOME = 'x' WHERE ID = 1");
    u1.execute();
    Query u2(second, t2);
    u2.setSql("UPDATE T SET NOME = 'y' WHERE ID = 1");
    try {
        u2.execute();
        FAIL() << "update went through a locked row";
    } catch (const Error& e) { EXPECT_TRUE(e.isLockConflict()) << e.what(); }
}

TEST_F(DatabaseTest, ServerErrorsKeepCodeAndMessage) {
    Query q(edb.db(), tr);
    q.setSql("SELECT * FROM NAO_EXISTE");
    try {
        q.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_EQ(e.sqlState(), "42S02");
        EXPECT_TRUE(e.hasCode(gds::tableUnknown));
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Table unknown"), std::string::npos) << msg;
        EXPECT_NE(msg.find("NAO_EXISTE"), std::string::npos) << msg;
    }
    insert(1, "a");
    try {
        // The exception leaves insert() from its execute(), so the row count check in there is not
        // reached.
        insert(1, "b");
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.hasCode(gds::uniqueKey)) << e.what();
        EXPECT_FALSE(e.hasCode(gds::tableUnknown)) << "the first failure's status reached the second";
        EXPECT_NE(std::string(e.what()).find("PRIMARY"), std::string::npos) << e.what();
    }
    // Status vectors are reused within a thread: a failure leaves nothing for the calls after it.
    insert(2, "c");
    // The two failures leave tr active, and the refused row is undone by itself: rows 1 and 2
    // remain.
    EXPECT_EQ(count(tr), 2);
}

TEST_F(DatabaseTest, ConnectionFailureCarriesTheClientMessage) {
    // The folder in the path does not exist, so the attach itself fails. The wording depends on
    // the system, so the test asks just for a code and some text.
    Database db(ConnectionParams{.database = (testsupport::testTmpRoot() / "nao-existe" / "x.fdb").string()});
    try {
        db.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_FALSE(db.connected());
}

TEST(TestDatabaseTest, BuildsTheSchemaAndLoadsFixtures) {
    testsupport::TestDatabase tdb(
        "INSERT INTO CONFIG (NROEMPRESA, SISTEMA) VALUES (12, 2);"
        "INSERT INTO EMPRESAS (CODEMPRESA, NOME) VALUES (1, 'Matriz São João');");
    // A new transaction sees the rows, so loading the fixtures must have committed them.
    Transaction t(tdb.db());
    t.start();
    Query q(tdb.db(), t);
    // There is no join condition; the result is a single row because each table holds one.
    q.setSql("SELECT C.NROEMPRESA, E.NOME FROM CONFIG C, EMPRESAS E");
    q.open();
    EXPECT_EQ(q.field("NROEMPRESA").asInt(), 12);
    EXPECT_EQ(q.field("NOME").asString(), "Matriz São João");
}

}  // namespace
