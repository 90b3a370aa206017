// A statement's columns and "?" as the layer describes them, held to what the server's own
// metadata interfaces say of the same text on the same attachment.
#include <gtest/gtest.h>

// The status wrapper of the header dereferences its status without a check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <firebird/Interface.h>
#pragma GCC diagnostic pop

#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/db/Db.h"
#include "platform/db/SqlText.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace platform::db;

// One column for each case to be described: character sets that differ from the database's own,
// numerics of several sizes and scales, a NOT NULL column and a computed one. It is run as a
// script, both by the fixture and by the test through a server.
constexpr const char* kTypes =
    "CREATE TABLE TIPOS (C1 CHAR(10), C2 CHAR(10) CHARACTER SET ISO8859_1 COLLATE PT_BR, V1 VARCHAR(20),"
    " V2 VARCHAR(20) CHARACTER SET OCTETS, V3 VARCHAR(20) CHARACTER SET UTF8, V4 VARCHAR(5) CHARACTER SET NONE,"
    " B1 BLOB SUB_TYPE 1, B2 BLOB SUB_TYPE 0, B3 BLOB SUB_TYPE 1 CHARACTER SET UTF8, N1 NUMERIC(15,4),"
    " N2 NUMERIC(18,6), N3 NUMERIC(4,2), N4 DECIMAL(9,2) NOT NULL, S1 SMALLINT, I1 INTEGER, G1 BIGINT,"
    " D1 DOUBLE PRECISION, F1 FLOAT, DT DATE, TM TIME, T1 TIMESTAMP, BO BOOLEAN, CMP COMPUTED BY (C1 || V1));";

// Error status for direct calls to the Firebird interfaces. It owns the status object and disposes
// of it once, which is why copying is disabled. The calls do not throw by themselves: the caller
// passes &st and then calls check().
class Engine {
public:
    Engine() : status_(Firebird::fb_get_master_interface()->getStatus()), wrapper_(status_) {}
    ~Engine() { status_->dispose(); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // Lets an Engine be passed as &st where the interfaces expect a status. As a result, & on an
    // Engine gives the wrapper and not the address of the object.
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    void check() {
        if (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) {
            char text[512];
            Firebird::fb_get_master_interface()->getUtilInterface()->formatStatus(text, sizeof text, &wrapper_);
            // Cleared after the text has been formatted, since clearing wipes the error, and
            // before the throw, so the object can be used again.
            wrapper_.init();
            throw std::runtime_error(text);
        }
    }

private:
    // Declared before wrapper_, which is built from it.
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

FieldType typeOf(unsigned sqlType, int subType) {
    // The lowest bit of an SQL type code flags a nullable value. Clearing it lets both forms meet
    // the same case: 497 becomes 496, SQL_LONG. A NUMERIC comes out as the integer type that
    // stores it, with its decimals told by the scale.
    switch (sqlType & ~1u) {
        case SQL_SHORT: return FieldType::Smallint;
        case SQL_LONG: return FieldType::Integer;
        case SQL_INT64: return FieldType::Bigint;
        case SQL_FLOAT: return FieldType::Float;
        case SQL_DOUBLE: return FieldType::Double;
        case SQL_TEXT: return FieldType::Char;
        case SQL_VARYING: return FieldType::Varchar;
        case SQL_TYPE_DATE: return FieldType::Date;
        case SQL_TYPE_TIME: return FieldType::Time;
        case SQL_TIMESTAMP: return FieldType::Timestamp;
        case SQL_BLOB: return subType == 1 ? FieldType::TextBlob : FieldType::Blob;
        case SQL_BOOLEAN: return FieldType::Boolean;
        default: return FieldType::Unknown;
    }
}

// What the server's metadata says of `sql`, in the layer's terms: the columns (names made unique
// as the layer makes them) and the number of "?".
struct Described {
    std::vector<FieldInfo> fields;
    unsigned params = 0;
};

// Prepares the statement through the server's own interfaces, past the layer's Query, and
// translates the answer into FieldInfo so the two can be compared field by field. The statement is
// prepared but not executed.
Described described(Database& db, Transaction& tr, const std::string& sql) {
    // The server knows "?" and not named parameters, and it takes the text as Latin-1, so both
    // conversions come before the prepare.
    const std::string wire = platform::text::utf8ToLatin1(toPositional(sql).sql);
    Engine st;
    Firebird::IStatement* s = db.handle()->prepare(&st, tr.handle(), static_cast<unsigned>(wire.size()), wire.c_str(),
                                                   3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // Must come before s is used, because a failed prepare gives no statement.
    st.check();
    Described d;
    Firebird::IMessageMetadata* in = s->getInputMetadata(&st);
    st.check();
    d.params = in->getCount(&st);
    in->release();
    Firebird::IMessageMetadata* out = s->getOutputMetadata(&st);
    st.check();
    for (unsigned i = 0; i < out->getCount(&st); ++i) {
        FieldInfo f;
        f.column = platform::text::latin1ToUtf8(out->getField(&st, i));
        f.relation = platform::text::latin1ToUtf8(out->getRelation(&st, i));
        f.name = platform::text::upper(platform::text::latin1ToUtf8(out->getAlias(&st, i)));
        if (f.name.empty()) f.name = platform::text::upper(f.column);
        const std::string base = f.name;
        // Looks for a free name among the columns before this one: a second ID becomes ID_1, and
        // if an alias ID_1 is already there it becomes ID_2. The base stays fixed, so the numbers
        // do not pile up as ID_1_2.
        for (int n = 1;; ++n) {
            bool taken = false;
            for (const FieldInfo& g : d.fields) taken = taken || g.name == f.name;
            if (!taken) break;
            f.name = base + "_" + std::to_string(n);
        }
        f.subType = out->getSubType(&st, i);
        f.type = typeOf(out->getType(&st, i), f.subType);
        f.scale = out->getScale(&st, i);
        f.length = out->getLength(&st, i);
        f.charSet = out->getCharSet(&st, i);
        f.nullable = out->isNullable(&st, i);
        st.check();
        d.fields.push_back(f);
    }
    out->release();
    s->free(&st);
    st.check();
    return d;
}

// Works by prepare() alone, so writes can be described without changing data. A name used twice
// would be one parameter for the layer and two "?" for the server, so the statements passed here
// use each name once.
void expectSameDescription(Database& db, Transaction& tr, const std::string& sql) {
    SCOPED_TRACE(sql);
    const Described server = described(db, tr, sql);
    Query q(db, tr);
    q.setSql(sql);
    q.prepare();
    EXPECT_EQ(q.paramCount(), server.params);
    // Stops before the loop could index past the shorter list. It leaves this helper only, and the
    // calling test goes on to its next statement.
    ASSERT_EQ(q.fields().size(), server.fields.size());
    for (std::size_t i = 0; i < server.fields.size(); ++i) {
        const FieldInfo& a = q.fields()[i];
        const FieldInfo& b = server.fields[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.column, b.column);
        EXPECT_EQ(a.relation, b.relation);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.scale, b.scale);
        EXPECT_EQ(a.length, b.length);
        EXPECT_EQ(a.subType, b.subType);
        EXPECT_EQ(a.charSet, b.charSet);
        EXPECT_EQ(a.nullable, b.nullable);
    }
}

class DescribeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is loaded before tr starts, so tr can see it.
        tdb.load(kTypes);
        tr.start();
    }
    testsupport::TestDatabase tdb;
    Transaction tr{tdb.db()};
};

// Every table and view of the shipped schema and of the engine itself.
TEST_F(DescribeTest, EveryTableIsDescribedAsTheServerDescribesIt) {
    std::vector<std::string> tables;
    Query q(tdb.db(), tr);
    // The system table holds names as CHAR padded with blanks, which would otherwise end up inside
    // the quoted names below.
    q.setSql("SELECT TRIM(RDB$RELATION_NAME) AS NOME FROM RDB$RELATIONS ORDER BY 1");
    for (Query& row : q.rows()) tables.push_back(row.field("NOME").asString());
    // Guards the test itself: with an empty list the loop below would pass without checking
    // anything.
    ASSERT_GT(tables.size(), 100u);
    for (const std::string& t : tables) expectSameDescription(tdb.db(), tr, "SELECT * FROM \"" + t + "\"");
}

TEST_F(DescribeTest, ExpressionsParametersAndWritesAreDescribedAsTheServerDescribesThem) {
    const char* statements[] = {
        "SELECT T.*, T.C1 AS C1, COUNT(*) OVER () AS N, 'abc' AS L, NULL AS Z, CAST(:P AS VARCHAR(5)) AS P,"
        " CAST(:Q AS NUMERIC(15,4)) AS Q, T.B1 || '' AS J, CURRENT_TIMESTAMP AS AGORA, 1.5 AS F, TRUE AS V"
        " FROM TIPOS T WHERE T.C2 = :C2 AND T.B2 IS NOT NULL AND :D IS NULL",
        "SELECT P.CODPRODUTO, P.DESCRICAO, I.QTDE, SUM(I.QTDE) AS TOTAL FROM PRODUTOS P"
        " LEFT JOIN PED_PRODS I ON I.CODPRODUTO = P.CODPRODUTO WHERE P.CODPRODUTO = :COD GROUP BY 1, 2, 3",
        "SELECT CODPRODUTO FROM PRODUTOS UNION SELECT NROPEDIDO FROM PEDIDOS WHERE NROPEDIDO = :N",
        "INSERT INTO TIPOS (C1, C2, V2, V3, B1, B2, N1, N4, DT, TM, T1, BO) VALUES"
        " (:C1, :C2, :V2, :V3, :B1, :B2, :N1, :N4, :DT, :TM, :T1, :BO) RETURNING C1, N4, CMP",
        "UPDATE TIPOS SET V1 = :V1, D1 = :D1, F1 = :F1, S1 = :S1, G1 = :G1, N2 = :N2, N3 = :N3 WHERE I1 = :I1",
        "DELETE FROM TIPOS WHERE C1 = :C1",
        "EXECUTE BLOCK (X INTEGER = :X) RETURNS (Y INTEGER, W VARCHAR(10)) AS BEGIN Y = X; W = 'w'; SUSPEND; END",
        "SELECT RDB$RELATION_NAME, RDB$DESCRIPTION, RDB$RELATION_ID FROM RDB$RELATIONS"
        " WHERE RDB$RELATION_NAME = :NOME",
    };
    // Between them the statements cover parameters in the select list, an untyped NULL, window and
    // sum functions, an outer join, a union, writes with and without RETURNING, and a block that
    // returns rows.
    for (const char* sql : statements) expectSameDescription(tdb.db(), tr, sql);
}

// A description too long for one answer of the server is read through its metadata instead.
TEST_F(DescribeTest, AVeryWideSelectIsDescribedAndReadWhole) {
    std::string sql = "SELECT ";
    for (int i = 0; i < 900; ++i) {
        sql += (i ? ", " : "") + std::string("CAST(") + std::to_string(i) +
               " AS VARCHAR(12)) AS COLUNA_DE_NOME_LONGO_" + std::to_string(i);
    }
    // RDB$DATABASE has exactly one row, so the select yields one row of 900 values. The first and
    // the last are read below to show that the columns line up to the end.
    sql += " FROM RDB$DATABASE";
    expectSameDescription(tdb.db(), tr, sql);
    Query q(tdb.db(), tr);
    q.setSql(sql);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldAt(0).asString(), "0");
    EXPECT_EQ(q.field("COLUNA_DE_NOME_LONGO_899").asString(), "899");
}

// Every type and character set goes in and comes back, NULL included.
TEST_F(DescribeTest, EveryTypeRoundTripsThroughTheDescribedMessages) {
    Query ins(tdb.db(), tr);
    ins.setSql(
        "INSERT INTO TIPOS (C1, C2, V1, V2, V3, V4, B1, B2, B3, N1, N2, N3, N4, S1, I1, G1, D1, F1, DT, TM, T1, BO)"
        " VALUES (:C1, :C2, :V1, :V2, :V3, :V4, :B1, :B2, :B3, :N1, :N2, :N3, :N4, :S1, :I1, :G1, :D1, :F1, :DT,"
        " :TM, :T1, :BO) RETURNING CMP");
    const platform::Date dia = platform::Date(std::chrono::year(2026) / 12 / 29);
    ins.set("C1", "ação").set("C2", "Ímpar").set("V1", "São João").setNull("V2").set("V3", "ü").set("V4", "x");
    // The length is given because the first byte is zero and would end the string.
    ins.set("B1", "texto é longo").param("B2").setBytes(std::string("\0\1\2", 3));
    ins.set("B3", "três").set("N1", platform::Currency::parse("12.3456")).set("N2", 1.25).set("N3", 3.5);
    ins.set("N4", 7).set("S1", 3).set("I1", 42).set("G1", std::int64_t{1} << 40).set("D1", 0.1).set("F1", 2.5);
    // TM, T1 and BO are sent as text and converted by the server, while DT goes in as a date.
    ins.set("DT", dia).set("TM", "10:11:12").set("T1", "2026-12-29 10:11:12").set("BO", "TRUE");
    ins.execute();
    // C1 is CHAR(10), so the server joins "ação", its six padding blanks and V1. The blanks now
    // stand inside the text and are kept, unlike those at the end of C1 read alone.
    EXPECT_EQ(ins.field("CMP").asString(), "ação      São João");

    Query q(tdb.db(), tr);
    // NADA is compared with no column and so has no type to take over, yet it must still be
    // described and accept NULL.
    q.setSql("SELECT * FROM TIPOS WHERE I1 = :I1 AND :NADA IS NULL");
    q.set("I1", 42).setNull("NADA").open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("C1").asString(), "ação");
    EXPECT_EQ(q.field("C2").asString(), "Ímpar");
    EXPECT_EQ(q.field("V1").asString(), "São João");
    EXPECT_TRUE(q.field("V2").isNull());
    EXPECT_EQ(q.field("V3").asString(), "ü");
    EXPECT_EQ(q.field("B1").asString(), "texto é longo");
    EXPECT_EQ(q.field("B2").asBytes(), std::string("\0\1\2", 3));
    EXPECT_EQ(q.field("B3").asString(), "três");
    EXPECT_EQ(q.field("N1").asCurrency(), platform::Currency::parse("12.3456"));
    EXPECT_EQ(q.field("N2").asString(), "1.25");
    EXPECT_EQ(q.field("N3").asString(), "3.5");
    EXPECT_EQ(q.field("N4").asString(), "7");
    // 2^40 does not fit in 32 bits, so a narrower integer on the way would show.
    EXPECT_EQ(q.field("G1").asInt64(), std::int64_t{1} << 40);
    EXPECT_EQ(q.field("D1").asDouble(), 0.1);
    // 2.5 is exact in single precision, so plain equality holds after the trip through FLOAT; 0.1
    // would not come back equal.
    EXPECT_EQ(q.field("F1").asDouble(), 2.5);
    EXPECT_EQ(q.field("DT").asDate(), dia);
    EXPECT_EQ(q.field("TM").asString(), "10:11:12");
    EXPECT_EQ(q.field("T1").asString(), "29/12/2026 10:11:12");
    EXPECT_TRUE(q.field("BO").asBoolean());
    EXPECT_EQ(q.field("CMP").asString(), "ação      São João");
    q.close();

    Query nulls(tdb.db(), tr);
    nulls.setSql("UPDATE TIPOS SET C1 = :C1, B1 = :B1, N1 = :N1, DT = :DT, BO = :BO WHERE I1 = 42");
    // None of the five parameters is set, and an unset parameter goes in as NULL.
    EXPECT_EQ(nulls.execute(), 1u);
    q.set("I1", 42).setNull("NADA").open();
    // CMP is among them because joining a NULL C1 with text gives NULL.
    for (const char* name : {"C1", "B1", "N1", "DT", "BO", "CMP"}) EXPECT_TRUE(q.field(name).isNull()) << name;

    Query notNull(tdb.db(), tr);
    notNull.setSql("UPDATE TIPOS SET N4 = :N4");
    try {
        // The unset N4 is sent as NULL and refused by the server, whose message names the table
        // and the column.
        notNull.execute();
        ADD_FAILURE() << "NULL written into a NOT NULL column";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("validation error for column \"TIPOS\".\"N4\""), std::string::npos)
            << e.what();
    }
}

// Through a server the layer reads the description the client kept from the prepare.
TEST(DescribeThroughServerTest, AServedDatabaseIsDescribedAsTheServerDescribesIt) {
    if (!testsupport::FirebirdServer::available()) GTEST_SKIP() << testsupport::FirebirdServer::missing();
    // The order of these objects matters at the end: they are destroyed in reverse, so the
    // connection goes before the server, and the server before the folder with its file.
    testsupport::TempDir dir("servida");
    // The server works on a copy, so creating TIPOS leaves the template as it was.
    std::filesystem::copy_file(testsupport::schemaTemplate(), dir / "servida.fdb");
    testsupport::FirebirdServer server;
    Database db(server.params(dir / "servida.fdb"));
    db.open();
    EXPECT_FALSE(db.inProcess());
    executeScript(db, kTypes);
    Transaction tr(db);
    tr.start();
    for (const char* sql : {"SELECT * FROM PRODUTOS", "SELECT * FROM TIPOS WHERE I1 = :I1",
                            "UPDATE TIPOS SET V1 = :V1 WHERE C1 = :C1 RETURNING CMP"})
        expectSameDescription(db, tr, sql);
}

TEST_F(DescribeTest, TheEmbeddedEngineRunsInThisProcess) { EXPECT_TRUE(tdb.db().inProcess()); }

TEST_F(DescribeTest, AQuestionMarkBesideNamedParametersIsRefused) {
    Query q(tdb.db(), tr);
    q.setSql("SELECT I1 FROM TIPOS WHERE I1 = :I1 OR I1 = ?");
    try {
        // The mix is refused at prepare(), not at setSql(). The message quotes the text as it was
        // given, with its named parameter and not the converted form.
        q.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Parâmetros do comando SQL não conferem com o texto: SELECT I1 FROM TIPOS WHERE I1 = :I1 OR I1 = ?");
    }
}

}  // namespace
