/*
 * Runs TDadosDocumentos against real Firebird files: it keeps XML documents in a second database
 * beside the main one, at a path derived by NomeBancoDocumentos. CriarBanco comes first on each
 * object, since it makes or completes the store and tells the object where it is. SalvarXML then
 * writes numbered rows, and AbrirXML and TipoDoc read the newest row of an access key. Reads
 * answer empty text when there is no usable store, while saves throw. The tests check repeatedly
 * that ConexaoXMLs is closed after a call, and look at the result through a connection of their
 * own.
 */
#include "foundation/UDadosDocumentos.h"

#include "platform/db/Db.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::db::ConnectionParams;
using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;
using quenzo::NomeBancoDocumentos;
using quenzo::TDadosDocumentos;

// 44 characters, which fits the 50 of CHAVEACESSO and leaves room for the 45-character variant
// tried below.
const std::string kChave = "35240112345678000190550010000001231000001234";

// Only the extension at the end is replaced, matched in any letter case and written back as
// lower-case .fdb. The ".fdb" inside the folder copias.fdb.d must survive, and so must a server
// and port in front of the path.
TEST(NomeBancoDocumentos, ReplacesTheExtensionKeepingFolderAndServer) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"C:\\Dados\\LOJA.FDB", "C:\\Dados\\LOJA_DOC.fdb"},
        {"/srv/erp/loja.fdb", "/srv/erp/loja_DOC.fdb"},
        {"servidor:/srv/erp/Loja.Fdb", "servidor:/srv/erp/Loja_DOC.fdb"},
        {"192.168.0.10/3050:C:\\Dados\\loja.fdb", "192.168.0.10/3050:C:\\Dados\\loja_DOC.fdb"},
        {"/srv/copias.fdb.d/loja.fdb", "/srv/copias.fdb.d/loja_DOC.fdb"},
    };
    for (const auto& [principal, documentos] : casos) EXPECT_EQ(NomeBancoDocumentos(principal), documentos);
}

// ".fdb" has the extension but no name before it, so it is refused like the others. Throwing keeps
// a store from being made under a name that does not belong to a main database.
TEST(NomeBancoDocumentos, RefusesNamesWithoutTheExtension) {
    for (const char* nome : {"", "loja", "/srv/erp/loja.gdb", ".fdb", "servidor:loja"})
        EXPECT_THROW(NomeBancoDocumentos(nome), platform::Exception) << nome;
}

// Each test gets its own folder. The fixture makes no file at LOJA.FDB; the path serves to derive
// the name of the store.
class DadosDocumentos : public ::testing::Test {
protected:
    // Must stay the first member: the two below use dir in their initialisers, and members are
    // initialised in order of declaration.
    testsupport::TempDir dir{"docs"};
    ConnectionParams principal{.database = (dir / "LOJA.FDB").string(), .user = "SYSDBA"};
    fs::path arquivoDocumentos = dir / "LOJA_DOC.fdb";

    // A connection of the test's own to the store, to look at what was made.
    std::string lerTexto(const std::string& sql) {
        // The database, transaction and query are local, so they go away in reverse order on
        // return and the helper holds no connection to the store between checks.
        Database db({.database = arquivoDocumentos.string(), .user = "SYSDBA"});
        db.open();
        Transaction tr(db);
        tr.start();
        Query q(db, tr);
        q.setSql(sql);
        q.open();
        std::string r;
        // Fields are joined by "," and rows by ";", so two rows of two fields read as "a,b;c,d".
        for (Query& row : q.rows()) {
            if (!r.empty()) r += ";";
            for (std::size_t i = 0; i < row.fieldCount(); ++i) r += (i ? "," : "") + row.fieldAt(i).asString();
        }
        return r;
    }
};

TEST_F(DadosDocumentos, FirstCriarBancoMakesTheStoreDatabase) {
    testsupport::TestDatabase main;  // the store sits beside the main database's file
    TDadosDocumentos docs;
    docs.CriarBanco(main.db());
    // lerTexto reads this member, so it has to point to the store beside the test database instead
    // of the fixture's LOJA_DOC.fdb.
    arquivoDocumentos = main.path().parent_path() / "test_DOC.fdb";
    ASSERT_TRUE(fs::exists(arquivoDocumentos));
    EXPECT_FALSE(docs.ConexaoXMLs.connected());

    EXPECT_EQ(lerTexto("select MON$PAGE_SIZE from MON$DATABASE"), "4096");
    EXPECT_EQ(lerTexto("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"), "ISO8859_1");
    // name, type (8 INTEGER, 261 BLOB, 14 CHAR, 37 VARCHAR), sub-type, characters, segment.
    EXPECT_EQ(lerTexto("select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), "
                       "coalesce(f.RDB$CHARACTER_LENGTH, 0), coalesce(f.RDB$SEGMENT_LENGTH, 0) "
                       "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "where rf.RDB$RELATION_NAME = 'DOCUMENTOS' order by rf.RDB$FIELD_POSITION"),
              "NRO,8,0,0,0;XML,261,1,0,80;NROORIGEM,8,0,0,0;ORIGEM,37,0,80,0;TIPOORIGEM,14,0,1,0;"
              "TIPODOC,37,0,80,0;CHAVEACESSO,37,0,50,0");
    // The constraint is joined to the segments of its index, which is where the system tables keep
    // the column names; one row means a key of one column.
    EXPECT_EQ(lerTexto("select trim(c.RDB$CONSTRAINT_NAME), trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c "
                       "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                       "where c.RDB$RELATION_NAME = 'DOCUMENTOS' and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              "PK_XML,NRO");
    EXPECT_EQ(lerTexto("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_DOCUMENTOS'"), "1");
    // Asking for a number uses it up. The first one from a new store is 1.
    EXPECT_EQ(docs.ProximoNumero(), 1);
}

// The first object is gone before the second is made, so whatever the second one reads comes from
// the file.
TEST_F(DadosDocumentos, SecondCriarBancoKeepsWhatIsThere) {
    {
        TDadosDocumentos docs;
        docs.CriarBanco(principal);
        docs.SalvarXML("<nfe>1</nfe>", kChave, "NFe", "E", "Nfe", 10);
    }
    TDadosDocumentos docs;
    docs.CriarBanco(principal);
    EXPECT_EQ(docs.AbrirXML(kChave), "<nfe>1</nfe>");
    EXPECT_EQ(docs.ProximoNumero(), 2);  // the generator went on, it was not made again
    EXPECT_EQ(lerTexto("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'DOCUMENTOS'"), "1");
}

TEST_F(DadosDocumentos, CriarBancoCompletesAnExistingEmptyStore) {
    {
        Database vazio({.database = arquivoDocumentos.string(), .user = "SYSDBA"});
        // The page size differs from the 4096 that CriarBanco uses, so finding 8192 later proves
        // that the file was kept.
        vazio.create({.pageSize = 8192, .forcedWrites = false});
        vazio.executeImmediate("CREATE SEQUENCE GEN_DOCUMENTOS");
        // A sequence made anew would give 1 below; 42 shows that the existing one went on from 41.
        // The table is missing at this point, and the save and read at the end prove that
        // CriarBanco added it.
        vazio.executeImmediate("ALTER SEQUENCE GEN_DOCUMENTOS RESTART WITH 41");
    }
    TDadosDocumentos docs;
    docs.CriarBanco(principal);
    EXPECT_EQ(lerTexto("select MON$PAGE_SIZE from MON$DATABASE"), "8192");  // not made again
    EXPECT_EQ(docs.ProximoNumero(), 42);
    docs.SalvarXML("<x/>", kChave, "NFe", "E", "Nfe", 1);
    EXPECT_EQ(docs.AbrirXML(kChave), "<x/>");
}

TEST_F(DadosDocumentos, UnreadableStoreIsReportedAndLeftAlone) {
    const std::string lixo(20000, 'x');
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are written
    // and the file is closed before CriarBanco looks at it.
    std::ofstream(arquivoDocumentos, std::ios::binary) << lixo;
    TDadosDocumentos docs;
    EXPECT_THROW(docs.CriarBanco(principal), platform::db::Error);
    // A file that cannot be opened as a database must be reported, not replaced: the unchanged
    // size shows that no new store was written over it.
    EXPECT_EQ(fs::file_size(arquivoDocumentos), lixo.size());
    // After the failed CriarBanco reads still answer empty text, but a save throws, so a document
    // is not lost unnoticed.
    EXPECT_EQ(docs.AbrirXML(kChave), "");
    EXPECT_EQ(docs.TipoDoc(kChave), "");
    EXPECT_THROW(docs.SalvarXML("<x/>", kChave, "NFe", "E", "Nfe", 1), platform::db::Error);
    EXPECT_FALSE(docs.ConexaoXMLs.connected());
}

TEST_F(DadosDocumentos, StoresAndReadsXmlByKey) {
    TDadosDocumentos docs;
    docs.CriarBanco(principal);

    // The text grows past 1 MiB, more than the 64 KB one blob segment can hold, so it has to be
    // stored and read back in pieces. Its accented UTF-8 characters must return byte for byte
    // although the store's character set is ISO8859_1.
    std::string grande = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc>";
    while (grande.size() < 1024 * 1024) grande += "<det><xProd>Pão de açúcar ÇÃO ñ ü ½ «extra»</xProd></det>";
    grande += "</nfeProc>";
    docs.SalvarXML(grande, kChave, "NFe", "E", "Nfe", 123);
    EXPECT_FALSE(docs.ConexaoXMLs.connected());

    EXPECT_EQ(docs.AbrirXML(kChave), grande);
    EXPECT_EQ(docs.AbrirXML(kChave, "E"), grande);
    // TipoDoc answers in lower case; the column itself keeps "NFe", as the row check below shows.
    EXPECT_EQ(docs.TipoDoc(kChave), "nfe");
    EXPECT_FALSE(docs.ConexaoXMLs.connected());
    // Shows where the arguments of SalvarXML end up: the type goes to TIPODOC, the letter to
    // TIPOORIGEM, then ORIGEM and NROORIGEM. "NFe" and "Nfe" differ in case, so swapping those two
    // columns would be noticed.
    EXPECT_EQ(lerTexto("select NRO, NROORIGEM, ORIGEM, TIPOORIGEM, TIPODOC, CHAVEACESSO from DOCUMENTOS"),
              "1,123,Nfe,E,NFe," + kChave);
}

TEST_F(DadosDocumentos, UnknownKeyGivesEmptyText) {
    TDadosDocumentos docs;
    EXPECT_EQ(docs.AbrirXML(kChave), "");  // no store at all yet
    docs.CriarBanco(principal);
    EXPECT_EQ(docs.AbrirXML(kChave), "");
    EXPECT_EQ(docs.AbrirXML(""), "");
    EXPECT_EQ(docs.TipoDoc(kChave), "");
    // From here on there is a row to find, so the empty answers below mean that the key did not
    // match and not that the table was empty.
    docs.SalvarXML("<a/>", kChave, "NFe", "E", "Nfe", 1);
    // The whole key is compared: a stored key that is merely the beginning of the one asked for is
    // no match.
    EXPECT_EQ(docs.AbrirXML(kChave + "9"), "");
    // The quotes must be taken as part of the key. Read as SQL, the condition would be true and
    // return the row just saved.
    EXPECT_EQ(docs.AbrirXML("' or ''='"), "");
}

// Three rows share the key. Without an origin the last one saved wins; with an origin, the last
// one of that origin. The row of the other key is saved last of all, so taking the newest row of
// the whole table would give the wrong document.
TEST_F(DadosDocumentos, ReadsTheNewestRowOfTheKeyAndOrigin) {
    TDadosDocumentos docs;
    docs.CriarBanco(principal);
    docs.SalvarXML("<emitida/>", kChave, "NFe", "E", "Nfe", 7);
    docs.SalvarXML("<cancelada/>", kChave, "Evento", "C", "Cancelamento", 7);
    docs.SalvarXML("<reenviada/>", kChave, "NFe", "E", "Nfe", 7);
    docs.SalvarXML("<outra/>", "35240100000000000000550010000009991000009990", "NFCe", "E", "NFCe", 8);

    EXPECT_EQ(docs.AbrirXML(kChave), "<reenviada/>");
    EXPECT_EQ(docs.AbrirXML(kChave, "E"), "<reenviada/>");
    EXPECT_EQ(docs.AbrirXML(kChave, "C"), "<cancelada/>");
    EXPECT_EQ(docs.AbrirXML(kChave, "X"), "");
    EXPECT_EQ(docs.TipoDoc(kChave), "nfe");
    EXPECT_EQ(docs.TipoDoc("35240100000000000000550010000009991000009990"), "nfce");
}

// The first save fails because the object knows no store yet, the second because "EE" does not fit
// the one-character TIPOORIGEM. Neither may leave a row or an open connection, and the same object
// must be able to save afterwards.
TEST_F(DadosDocumentos, FailedSaveClosesTheConnectionAndStoresNothing) {
    TDadosDocumentos docs;
    EXPECT_THROW(docs.SalvarXML("<a/>", kChave, "NFe", "E", "Nfe", 1), platform::Exception);  // no CriarBanco
    docs.CriarBanco(principal);
    EXPECT_THROW(docs.SalvarXML("<a/>", kChave, "NFe", "EE", "Nfe", 1), platform::db::Error);  // CHAR(1)
    EXPECT_FALSE(docs.ConexaoXMLs.connected());
    EXPECT_EQ(lerTexto("select count(*) from DOCUMENTOS"), "0");
    docs.SalvarXML("<a/>", kChave, "NFe", "E", "Nfe", 1);
    EXPECT_EQ(docs.AbrirXML(kChave), "<a/>");
}

TEST_F(DadosDocumentos, GrantsRightsToTheNamedUserOnly) {
    TDadosDocumentos docs;
    docs.CriarBanco(principal);
    // A plain name is stored in upper case, as Firebird does with unquoted identifiers, while the
    // name with a quote and a semicolon must remain one user name, unchanged.
    docs.PermissaoDeAcesso("joao");
    docs.PermissaoDeAcesso("a\"b; drop");
    EXPECT_THROW(docs.PermissaoDeAcesso(" "), platform::Exception);
    // RDB$USER_PRIVILEGES holds one row per right, so the count of 5 means five rights on the
    // table for each user.
    EXPECT_EQ(lerTexto("select trim(RDB$USER), count(*) from RDB$USER_PRIVILEGES "
                       "where RDB$RELATION_NAME = 'DOCUMENTOS' and RDB$USER in ('JOAO', 'a\"b; drop') "
                       "group by 1 order by 1"),
              "JOAO,5;a\"b; drop,5");
    EXPECT_EQ(lerTexto("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'DOCUMENTOS'"), "1");
    EXPECT_FALSE(docs.ConexaoXMLs.connected());
}

TEST_F(DadosDocumentos, ConcurrentSavesGetTheirOwnNumbers) {
    // The store is made before the threads start, so this test is about numbering alone; the race
    // to create it has its own test below.
    TDadosDocumentos().CriarBanco(principal);
    constexpr int kThreads = 4, kPorThread = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own object and therefore its own connection; nothing is shared
            // but the store file.
            TDadosDocumentos docs;
            docs.CriarBanco(principal);
            for (int i = 0; i < kPorThread; ++i)
                docs.SalvarXML("<n>" + std::to_string(t * 100 + i) + "</n>", std::to_string(t * 100 + i), "NFe", "E",
                               "Nfe", t);
        });
    for (auto& th : threads) th.join();
    // 4 threads of 20 saves make 80 rows. 80 distinct numbers with a maximum of 80 mean no
    // duplicates and no gaps.
    EXPECT_EQ(lerTexto("select count(*), count(distinct NRO), max(NRO) from DOCUMENTOS"), "80,80,80");
    TDadosDocumentos docs;
    docs.CriarBanco(principal);
    // Keys are t * 100 + i, so 307 is the row of thread 3 at i = 7. With fewer than 100 saves per
    // thread the keys do not overlap.
    EXPECT_EQ(docs.AbrirXML("307"), "<n>307</n>");
}

// The first calls of a new installation, all at once: each finds the store made and saves into it.
TEST_F(DadosDocumentos, FirstCallsAtOnceShareOneNewStore) {
    constexpr int kThreads = 12;
    // Holds the threads until all 12 have arrived, so their CriarBanco calls start together while
    // no store exists.
    std::latch largada(kThreads);
    // Sized before the threads start, with one slot per thread, so no lock is needed to write into
    // it.
    std::vector<std::string> erros(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // An exception that leaves a thread's function ends the whole program, so its text is
            // kept and compared after the join.
            try {
                TDadosDocumentos docs;
                largada.arrive_and_wait();
                docs.CriarBanco(principal);
                docs.SalvarXML("<n/>", std::to_string(t), "NFe", "E", "Nfe", t);
            } catch (const std::exception& e) { erros[static_cast<std::size_t>(t)] = e.what(); }
        });
    for (auto& th : threads) th.join();
    for (const auto& e : erros) EXPECT_EQ(e, "");
    EXPECT_EQ(lerTexto("select count(*), count(distinct NRO) from DOCUMENTOS"), "12,12");
    // A call that finds the store half made by another thread must neither fail nor add the index
    // again.
    EXPECT_EQ(lerTexto("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IDX_DOCUMENTOS_CHAVE'"), "1");
}

// Whether CriarBanco fails with the given database code.
::testing::AssertionResult falhaCom(TDadosDocumentos& docs, const ConnectionParams& p, std::intptr_t codigo) {
    // The result carries a message, so EXPECT_TRUE can print the other error or say that nothing
    // was thrown. Exceptions that are not database errors pass through to the test.
    try {
        docs.CriarBanco(p);
    } catch (const platform::db::Error& e) {
        if (e.hasCode(codigo)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "other error: " << e.what();
    }
    return ::testing::AssertionFailure() << "CriarBanco did not fail";
}

// Through a server: the engine checks the password and reports a missing file.
TEST(DadosDocumentosServidor, WrongPasswordIsReportedAndCreatesNothing) {
    // Without a server on the machine the test is skipped rather than failed.
    if (!testsupport::FirebirdServer::available()) GTEST_SKIP() << testsupport::FirebirdServer::missing();
    testsupport::FirebirdServer servidor;
    testsupport::TempDir dir("docsrv");
    ConnectionParams principal = servidor.params(dir / "LOJA.fdb");
    principal.password = "errada";

    TDadosDocumentos docs;
    EXPECT_TRUE(falhaCom(docs, principal, platform::db::gds::login));
    // A refused login must not be mistaken for a missing store, which would lead to an attempt to
    // create one.
    EXPECT_FALSE(fs::exists(dir / "LOJA_DOC.fdb"));
    EXPECT_EQ(docs.AbrirXML(kChave), "");

    // With the right password the server finds no store file and it is made there.
    principal.password = servidor.sysdbaPassword();
    docs.CriarBanco(principal);
    ASSERT_TRUE(fs::exists(dir / "LOJA_DOC.fdb"));
    docs.SalvarXML("<nfe>São</nfe>", kChave, "NFe", "E", "Nfe", 5);
    // A second object with its own connection finds the document, accents included. The one save
    // took number 1, so the next is 2.
    TDadosDocumentos outro;
    outro.CriarBanco(principal);
    EXPECT_EQ(outro.AbrirXML(kChave), "<nfe>São</nfe>");
    EXPECT_EQ(outro.ProximoNumero(), 2);
}

TEST(DadosDocumentosServidor, StoppedServerIsReportedAndCreatesNothing) {
    testsupport::TempDir dir("docsrv");
    // The path has the form host/port:file, with a loopback port that was found free, so nothing
    // is expected to answer there.
    ConnectionParams principal{
        .database = "127.0.0.1/" + std::to_string(testsupport::freeLoopbackPort()) + ":" + (dir / "LOJA.fdb").string(),
        .user = "SYSDBA",
        .password = "x"};
    TDadosDocumentos docs;
    EXPECT_TRUE(falhaCom(docs, principal, platform::db::gds::networkError));
    // With the server down, the store must not be made directly on the local disk either, although
    // the folder exists and is writable.
    EXPECT_FALSE(fs::exists(dir / "LOJA_DOC.fdb"));
    EXPECT_EQ(docs.AbrirXML(kChave), "");
}

}  // namespace
