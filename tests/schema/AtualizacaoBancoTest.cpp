// The upgrade of an installation's database: a database made from the schema of an earlier
// version (before the stock sums) is brought to the shipped one, with the same objects as a
// database made fresh from it; a second run changes nothing; a database of another system or of
// a newer version is refused, unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/Text.h"
#include "platform/db/Db.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/SqlText.h"
#include "service/upgrade/AtualizacaoBanco.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TempDir.h"

namespace {

using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;

// Every named object of the database, with its kind: "coluna VENDAS.CSTAT", "procedimento X", ...
std::set<std::string> objetos(Database& db) {
    Transaction tr(db);
    tr.start();
    Query q(db, tr);
    std::set<std::string> r;
    // The kind before each name keeps, say, a table and a procedure of one name as two entries of
    // the set. The flag is coalesced because a null one also marks an object as the user's. Types
    // and procedure bodies are not part of the result, so tests that depend on them ask apart.
    const std::pair<const char*, const char*> catalogos[] = {
        {"tabela ", "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
        {"coluna ",
         "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
        {"gerador ", "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
        {"índice ",
         "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
         "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'"},
        {"exceção ", "SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
        {"procedimento ", "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
        {"gatilho ", "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"},
        {"permissão ",
         "SELECT TRIM(RDB$USER) || ' ' || TRIM(RDB$PRIVILEGE) || ' ' || TRIM(RDB$RELATION_NAME) "
         "FROM RDB$USER_PRIVILEGES WHERE RDB$USER_TYPE IN (2, 5)"},
    };
    for (const auto& [tipo, sql] : catalogos) {
        q.setSql(sql);
        q.open();
        // The catalogue's names can come padded with blanks, which would make equal names differ.
        for (; !q.eof(); q.next()) r.insert(tipo + platform::text::trim(q.fieldAt(0).asString()));
        q.close();
    }
    return r;
}

// Gives the first column of the first row as text. "<nenhuma>" tells a query without rows from one
// whose value is empty, so a failed comparison shows which it was.
std::string valor(Database& db, const std::string& sql) {
    Transaction tr(db);
    tr.start();
    Query q(db, tr);
    q.setSql(sql);
    q.open();
    return q.eof() ? "<nenhuma>" : q.fieldAt(0).asString();
}

// The type of a column as the database holds it: "VARCHAR 36", "INTEGER 0", ...
std::string tipo(Database& db, const std::string& tabela, const std::string& coluna) {
    // The number is the length for text and the precision for the rest, 0 where the catalogue has
    // none. A scale is stored negative and written positive after it: NUMERIC(18,6) held as a
    // BIGINT gives "BIGINT 18 6", a plain integer "INTEGER 0". The names go into the SQL as they
    // are, so they must be in the catalogue's upper case.
    return valor(db,
                 "SELECT CASE F.RDB$FIELD_TYPE WHEN 37 THEN 'VARCHAR' WHEN 14 THEN 'CHAR' WHEN 8 THEN 'INTEGER' "
                 "WHEN 7 THEN 'SMALLINT' WHEN 16 THEN 'BIGINT' ELSE F.RDB$FIELD_TYPE END || ' ' || "
                 "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, 0) || "
                 "CASE WHEN F.RDB$FIELD_SCALE < 0 THEN ' ' || -F.RDB$FIELD_SCALE ELSE '' END "
                 "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 "WHERE RF.RDB$RELATION_NAME = '" +
                     tabela + "' AND RF.RDB$FIELD_NAME = '" + coluna + "'");
}

// The earlier schema with a column definition replaced (the first after `tabela`'s CREATE TABLE).
std::string comColuna(std::string script, const std::string& tabela, const std::string& de, const std::string& para) {
    const std::size_t inicio = script.find("CREATE TABLE " + tabela + " (");
    // The search starts at the table but does not stop at its end, so `de` must be text the table
    // itself holds, blanks included. With the table missing, a search from npos finds nothing and
    // the script comes back unchanged, with the failure recorded.
    const std::size_t onde = script.find(de, inicio);
    EXPECT_TRUE(inicio != std::string::npos && onde != std::string::npos) << tabela << " " << de;
    if (onde != std::string::npos) script.replace(onde, de.size(), para);
    return script;
}

// A customer's database of the earlier version, with movements before the sums existed.
class BancoAnterior : public ::testing::Test {
protected:
    void SetUp() override {
        criar(testsupport::lerArquivo(ERP_SOURCE_DIR "/tests/schema/esquema-antes-dos-saldos.sql"));
    }

    // Makes the database again from any schema, so a test can replace the one SetUp made. The
    // movements are put in each time, and the schema given must still accept them.
    void criar(const std::string& esquema) {
        // The old connection is dropped before its file is removed, and the new database then
        // takes the same path.
        db.reset();
        std::filesystem::remove(pasta / "cliente.fdb");
        db = std::make_unique<Database>(platform::db::ConnectionParams{.database = (pasta / "cliente.fdb").string()});
        // Forced writes guard against a crash of the machine, which a database thrown away after
        // the test need not survive.
        db->create({.forcedWrites = false});
        platform::db::executeScript(*db, esquema);
        // Product 7 has 10 in, 3 out and 50 in of origin "C". The last is large so that counting
        // it shows plainly: 57 in place of 7.
        platform::db::executeScript(
            *db,
            "INSERT INTO EMPRESAS (CODEMPRESA, NOME, SITUACAO) VALUES (1, 'Cliente', 'A');"
            "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (1, 7, '2025-03-10', 'E', 10);"
            "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (2, 7, '2025-04-02', 'S', 3);"
            "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE, ORIGEM) "
            "VALUES (3, 7, '2025-04-03', 'E', 50, 'C');");
    }

    // Declared before `db` because members are destroyed in reverse order: the database is let go
    // before its folder.
    testsupport::TempDir pasta{"atualizacao"};
    std::unique_ptr<Database> db;
};

TEST_F(BancoAnterior, IsBroughtToTheShippedSchemaOnceAndTheSecondRunChangesNothing) {
    const auto antes = atualizacao::Examinar(*db);
    // An assertion that ends the test: with nothing to upgrade, the checks below would say
    // nothing.
    ASSERT_TRUE(antes.anterior());
    // Every step named, not the first few: the missing table comes after the missing indexes.
    const std::string faltas = antes.faltas(antes.plano.definitions.size());
    EXPECT_NE(faltas.find("tabela MOVESTOQUE_SALDO"), std::string::npos) << faltas;
    EXPECT_TRUE(antes.recalcularSaldos);

    atualizacao::Atualizar(*db);
    // The same objects as a database made from the shipped schema.
    Database novo({.database = testsupport::schemaTemplate().string()});
    novo.open();
    const auto esperados = objetos(novo);
    novo.close();
    const auto obtidos = objetos(*db);
    // Looks one way only: the upgraded database may hold objects of its own, but none of the
    // shipped ones may be missing. Each missing name is reported by itself.
    for (const auto& o : esperados) EXPECT_TRUE(obtidos.count(o)) << "falta " << o;
    // The sums were recalculated once: 10 in, 3 out, the movement of origin "C" left out.
    EXPECT_EQ(valor(*db, "SELECT COMPLETO FROM MOVESTOQUE_SALDO_ESTADO"), "T");
    EXPECT_EQ(valor(*db, "SELECT SUM(QTDE) FROM MOVESTOQUE_SALDO WHERE NIVEL = 1"), "7");
    EXPECT_EQ(valor(*db, "SELECT VERSAO FROM VERSAO_ESQUEMA"), atualizacao::VersaoDistribuida());

    const auto depois = atualizacao::Examinar(*db);
    EXPECT_FALSE(depois.anterior()) << depois.faltas();
    EXPECT_EQ(atualizacao::Atualizar(*db).faltas(), "");
    // Equality here, not inclusion: the second run may neither add nor remove an object.
    EXPECT_EQ(objetos(*db), obtidos);

    // The trigger now keeps the sums: a new movement is in them at once.
    platform::db::executeScript(
        *db, "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (4, 7, '2025-05-01', 'E', 5);");
    // 7 from the recalculation plus 5 from the new movement. A recalculation that had counted the
    // movements twice, or a trigger that did not fire, would give another number.
    EXPECT_EQ(valor(*db, "SELECT SUM(QTDE) FROM MOVESTOQUE_SALDO WHERE NIVEL = 1"), "12");
}

TEST_F(BancoAnterior, AColumnAddedToAnExistingTableIsAddedAndItsDataKept) {
    // A table of the customer's with a column the schema does not know keeps it.
    platform::db::executeScript(*db,
                                "ALTER TABLE EMPRESAS ADD PROPRIA_DO_CLIENTE INTEGER;"
                                "UPDATE EMPRESAS SET PROPRIA_DO_CLIENTE = 42;");
    atualizacao::Atualizar(*db);
    // The value shows that the table was altered in place: one dropped and made again from the
    // schema would lose both the column and its row.
    EXPECT_EQ(valor(*db, "SELECT PROPRIA_DO_CLIENTE FROM EMPRESAS"), "42");
    EXPECT_EQ(valor(*db, "SELECT NOME FROM EMPRESAS"), "Cliente");
}

// Column types against the schema: widenings are made with the data kept, a column the database
// keeps wider of the same kind stays, any other difference stops the upgrade before anything changes.
TEST_F(BancoAnterior, ColumnTypesAreWidenedOrNamedWhenTheyCannotBe) {
    std::string esquema = testsupport::lerArquivo(ERP_SOURCE_DIR "/tests/schema/esquema-antes-dos-saldos.sql");
    // `de` is the definition in the earlier schema and `para` the one this customer's database
    // gets instead, so the upgrade has to go from `para` back to the shipped type.
    const struct {
        const char *tabela, *de, *para;
    } alargadas[] = {
        {"EMPRESAS", "NOME             VARCHAR(60)", "NOME             VARCHAR(20)"},
        {"EMPRESAS", "CODTIPOEST       INTEGER", "CODTIPOEST       SMALLINT"},
        {"MOVESTOQUE", "CUSTOMEDIO       NUMERIC(18,6)", "CUSTOMEDIO       NUMERIC(15,4)"},
        {"EMPRESAS", "SSL_LIB          SMALLINT", "SSL_LIB          INTEGER"},  // wider already: kept
    };
    for (const auto& a : alargadas) esquema = comColuna(esquema, a.tabela, a.de, a.para);
    // A change of kind that is still allowed, since every integer can be written as text and 36
    // characters are room enough for it.
    esquema = comColuna(esquema, "VENDAS_PRODS", "NROFICHA             VARCHAR(36)", "NROFICHA             INTEGER");
    criar(esquema);
    // Values that fit the narrower types and can be recognised once the columns are widened.
    platform::db::executeScript(*db, "UPDATE EMPRESAS SET CODTIPOEST = 3; UPDATE MOVESTOQUE SET CUSTOMEDIO = 1.2345;");

    const auto antes = atualizacao::Examinar(*db);
    EXPECT_TRUE(antes.conflitos().empty());
    // The limit of 1000 keeps the list from being cut short, which would hide a step here and make
    // the absence of SSL_LIB below prove nothing.
    for (const char* passo : {"tipo da coluna EMPRESAS.NOME (VARCHAR(20) para VARCHAR(60))",
                              "tipo da coluna EMPRESAS.CODTIPOEST (SMALLINT para INTEGER)",
                              "tipo da coluna MOVESTOQUE.CUSTOMEDIO (NUMERIC(15,4) para NUMERIC(18,6))",
                              "tipo da coluna VENDAS_PRODS.NROFICHA (INTEGER para VARCHAR(36))"})
        EXPECT_NE(antes.faltas(1000).find(passo), std::string::npos) << passo << "\n" << antes.faltas(1000);
    EXPECT_EQ(antes.faltas(1000).find("SSL_LIB"), std::string::npos);

    atualizacao::Atualizar(*db);
    EXPECT_EQ(tipo(*db, "VENDAS_PRODS", "NROFICHA"), "VARCHAR 36");
    EXPECT_EQ(tipo(*db, "EMPRESAS", "NOME"), "VARCHAR 60");
    EXPECT_EQ(tipo(*db, "EMPRESAS", "SSL_LIB"), "INTEGER 0");
    EXPECT_EQ(valor(*db, "SELECT NOME || ' ' || CODTIPOEST FROM EMPRESAS"), "Cliente 3");
    // Scaling to an integer makes the comparison independent of the decimals shown: 1.2345 * 10000
    // is 12345 with four decimals or six. MIN serves as every movement was given the same cost.
    EXPECT_EQ(valor(*db, "SELECT CAST(MIN(CUSTOMEDIO) * 10000 AS INTEGER) FROM MOVESTOQUE"), "12345");
    EXPECT_FALSE(atualizacao::Examinar(*db).anterior()) << atualizacao::Examinar(*db).faltas(1000);

    // A text where the schema has a date or a number cannot be turned back: named, nothing changed.
    esquema = comColuna(esquema, "MOVESTOQUE", "DATA             DATE", "DATA             VARCHAR(10)");
    // `esquema` still carries the narrowed columns from above, so this database has allowed
    // widenings waiting beside the two conflicts.
    esquema = comColuna(esquema, "EMPRESAS", "CRYPT_LIB        SMALLINT", "CRYPT_LIB        VARCHAR(5)");
    criar(esquema);
    const auto objetosAntes = objetos(*db);
    const auto conflitos = atualizacao::Examinar(*db).conflitos();
    // The order counts in this comparison: EMPRESAS comes before MOVESTOQUE although its column
    // was changed last.
    EXPECT_EQ(conflitos, (std::vector<std::string>{"EMPRESAS.CRYPT_LIB: VARCHAR(5) na base, SMALLINT no esquema",
                                                   "MOVESTOQUE.DATA: VARCHAR(10) na base, DATE no esquema"}));
    try {
        atualizacao::Atualizar(*db);
        // Reached only if no exception came. One of another type is not caught below and fails the
        // test as well.
        ADD_FAILURE() << "upgraded";
    } catch (const atualizacao::TiposIncompativeis& e) {
        EXPECT_NE(std::string(e.what()).find("MOVESTOQUE.DATA: VARCHAR(10) na base, DATE no esquema"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("nada foi alterado"), std::string::npos) << e.what();
    }
    EXPECT_EQ(objetos(*db), objetosAntes);
    // The object names cannot show a changed type, so this looks at one: NOME could have been
    // widened to 60, but the conflicts elsewhere must hold that back too.
    EXPECT_EQ(tipo(*db, "EMPRESAS", "NOME"), "VARCHAR 20");
}

// The shipped statement that defines a procedure.
std::string definicao(const std::string& procedimento) {
    // The blank after the name keeps CONF_USUARIO from matching a longer name that begins the same
    // way. Grants are passed over because they also say "PROCEDURE" and the name. If none is
    // found, the failure is recorded and an empty text returned.
    for (const std::string& s : platform::db::splitScript(atualizacao::EsquemaDistribuido()))
        if (s.find("PROCEDURE " + procedimento + " ") != std::string::npos && s.rfind("GRANT", 0) != 0) return s;
    ADD_FAILURE() << procedimento;
    return {};
}

std::string trocado(std::string texto, const std::string& de, const std::string& para) {
    // The search goes on after the inserted text. Otherwise a replacement that contains `de`, such
    // as "\n" by " \t\r\n" below, would be found again without end. `de` must not be empty.
    for (std::size_t at = texto.find(de); at != std::string::npos; at = texto.find(de, at + para.size()))
        texto.replace(at, de.size(), para);
    return texto;
}

// The stored source begins after the header, so a change of parameters does not show in it; those
// are read from their own catalogue table.
std::string corpo(Database& db, const std::string& procedimento) {
    return valor(db,
                 "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '" + procedimento + "'");
}

// The system's procedures (CREATE OR ALTER in the schema) are brought to the shipped form where
// their body or parameters differ, not where only line ends or blanks at the ends of lines do; the
// desktop's, listed or not, keep their own.
TEST(AtualizacaoBanco, TheSystemsProceduresAreBroughtToTheShippedFormAndNoOthers) {
    testsupport::TestDatabase tdb;
    Database& db = tdb.db();
    const std::string proprio = "CREATE PROCEDURE DO_CLIENTE RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END";
    const std::string vencimento =
        "ALTER PROCEDURE VENCTO_BANCO (DATA DATE, TIPO INTEGER, CODCIDADE INTEGER) RETURNS (DATABANCO DATE) AS "
        "BEGIN DATABANCO = DATA + 1; SUSPEND; END";
    // `passo` says whether the plan must list the procedure. In turn: only blanks and line ends
    // differ; the body differs; a parameter's length differs; a parameter's name differs, with its
    // uses; a procedure of the desktop's that the customer changed; one the schema does not know.
    const struct {
        const char* procedimento;
        std::string sql;
        bool passo;
    } casos[] = {
        {"CONF_LINHAS_LEITURA",
         trocado(trocado(definicao("CONF_LINHAS_LEITURA"), "\n", " \t\r\n"), "CREATE OR ALTER", "ALTER"), false},
        {"CONF_USUARIO", trocado(definicao("CONF_USUARIO"), "DO SUSPEND;", "DO BEGIN SENHA = ''; SUSPEND; END"), true},
        {"CONF_FATOR_CODBARRAS", trocado(definicao("CONF_FATOR_CODBARRAS"), "PCB VARCHAR(60)", "PCB VARCHAR(40)"),
         true},
        {"VENDA_MENSAGENS_REGRAS",
         trocado(trocado(definicao("VENDA_MENSAGENS_REGRAS"), "NROVENDA INTEGER", "PVENDA INTEGER"), ":NROVENDA",
                 ":PVENDA"),
         true},
        {"VENCTO_BANCO", vencimento, false},
        {"DO_CLIENTE", proprio, false},
    };
    // Filled in the order of the cases and compared as a vector, so the changed procedures must
    // stand above in the order the plan lists them.
    std::vector<std::string> esperados;
    for (const auto& c : casos) {
        db.executeImmediate(c.sql);
        if (c.passo) esperados.push_back(std::string("forma do procedimento ") + c.procedimento);
    }
    // Read back before the upgrade, so that the later comparison is between two texts as the
    // database stores them.
    const std::string vencimentoDoCliente = corpo(db, "VENCTO_BANCO");
    const auto antes = atualizacao::Examinar(db);
    std::vector<std::string> passos;
    for (const auto& p : antes.plano.definitions)
        if (p.object.find("procedimento") != std::string::npos) passos.push_back(p.object);
    EXPECT_EQ(passos, esperados);

    atualizacao::Atualizar(db);
    testsupport::TestDatabase novo;
    for (const char* p : {"CONF_USUARIO", "CONF_FATOR_CODBARRAS", "VENDA_MENSAGENS_REGRAS"})
        EXPECT_EQ(corpo(db, p), corpo(novo.db(), p)) << p;
    // Lists the input parameters (type 0), each with its length if it is text, otherwise with the
    // number of its field type: "PCB 60" and "NROVENDA 8", 8 being the INTEGER that `tipo`
    // translates.
    const std::string parametros =
        "SELECT LIST(TRIM(PP.RDB$PARAMETER_NAME) || ' ' || COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_TYPE)) "
        "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
        "WHERE PP.RDB$PARAMETER_TYPE = 0 AND PP.RDB$PROCEDURE_NAME = ";
    EXPECT_EQ(valor(db, parametros + "'CONF_FATOR_CODBARRAS'"), "PCB 60");
    EXPECT_EQ(valor(db, parametros + "'VENDA_MENSAGENS_REGRAS'"), "NROVENDA 8");
    EXPECT_EQ(corpo(db, "VENCTO_BANCO"), vencimentoDoCliente);
    // Runs the customer's procedure, which shows that it still works and not only that its name is
    // there.
    EXPECT_EQ(valor(db, "SELECT X FROM DO_CLIENTE"), "1");
    // The customer's procedure is the one difference allowed; the comparison is an equality, so
    // anything else added or lost fails.
    auto esperadosObjetos = objetos(novo.db());
    esperadosObjetos.insert("procedimento DO_CLIENTE");
    EXPECT_EQ(objetos(db), esperadosObjetos);
    EXPECT_FALSE(atualizacao::Examinar(db).anterior()) << atualizacao::Examinar(db).faltas();
}

TEST(AtualizacaoBanco, AFreshDatabaseOfTheShippedSchemaNeedsNothing) {
    testsupport::TestDatabase tdb;
    // A definition the database stores in another form than the script writes it would turn up
    // here as a step, and would be asked for again after every upgrade.
    const auto s = atualizacao::Examinar(tdb.db());
    EXPECT_FALSE(s.anterior()) << s.faltas();
}

TEST(AtualizacaoBanco, ADatabaseOfAnotherSystemOrANewerVersionIsRefusedUnchanged) {
    testsupport::EmptyDatabase outro;
    // CONFIG is also the name of a table of this system, so the refusal has to rest on EMPRESAS
    // being absent, not on finding no known table.
    platform::db::executeScript(outro.db(), "CREATE TABLE CONFIG (X INTEGER);");
    const auto antes = objetos(outro.db());
    try {
        atualizacao::Atualizar(outro.db());
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("não é de uma instalação deste sistema: falta a tabela EMPRESAS"),
                  std::string::npos)
            << e.what();
    }
    // The refusal must come before the first statement: a table or generator already made would
    // show in this comparison.
    EXPECT_EQ(objetos(outro.db()), antes);

    // The full shipped schema with only the version row ahead, so nothing but that number can be
    // the cause of the refusal.
    testsupport::TestDatabase nova("INSERT INTO VERSAO_ESQUEMA (ID, VERSAO) VALUES (1, '999.0.0');");
    try {
        atualizacao::Atualizar(nova.db());
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("versão 999.0.0 do esquema, mais nova"), std::string::npos) << e.what();
    }
    // The version in the row must not be put back to the shipped one.
    EXPECT_EQ(valor(nova.db(), "SELECT VERSAO FROM VERSAO_ESQUEMA"), "999.0.0");
}

// Forms the planner cannot place are refused before anything runs, naming the statement.
TEST(AtualizacaoBanco, AStatementOfAnUnknownFormIsNamed) {
    testsupport::TestDatabase tdb;
    // Each statement is planned by itself, so the refusal of one cannot hide that another was
    // accepted. The second and third name a table that exists, so it is their form that is refused
    // and not their target.
    for (const char* script :
         {"CREATE VIEW V AS SELECT 1 FROM RDB$DATABASE;", "ALTER TABLE CONFIG DROP SISTEMA;", "DROP TABLE CONFIG;"}) {
        try {
            platform::db::planSchema(tdb.db(), script);
            ADD_FAILURE() << script;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("não reconhecida"), std::string::npos) << e.what();
        }
    }
    // Only what the database lacks becomes a step. CONFIG already has SISTEMA, so the first
    // statement gives NOVA_A alone; the CREATE TABLE of the existing CONFIG gives its new column
    // NOVA_B, with no step for the table or its constraint. The plan is not carried out here, only
    // its names are compared.
    const auto plano = platform::db::planSchema(
        tdb.db(),
        "ALTER TABLE CONFIG ADD NOVA_A INTEGER, ADD SISTEMA SMALLINT; CREATE TABLE CONFIG (NOVA_B DATE, "
        "CONSTRAINT X PRIMARY KEY (NOVA_B)); CREATE GENERATOR GEN_NOVO; CREATE INDEX IX_NOVO ON CONFIG (X);");
    std::vector<std::string> nomes;
    for (const auto& p : plano.definitions) nomes.push_back(p.object);
    // The names come in the order the script gives them, one step for each column even where a
    // statement adds several.
    EXPECT_EQ(nomes, (std::vector<std::string>{"coluna CONFIG.NOVA_A", "coluna CONFIG.NOVA_B", "gerador GEN_NOVO",
                                               "índice IX_NOVO"}));
}

}  // namespace
