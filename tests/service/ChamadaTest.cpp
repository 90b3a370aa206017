// The call frame against real embedded databases: connection and closing, caller and company
// checks, busy slots between two attachments.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Exception.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "foundation/Criptografia.h"
#include "service/UConexao.h"
#include "service/UControleImpressao.h"
#include "service/UValidacoes.h"
#include "tests/support/DbMonitor.h"
#include "tests/support/TestDatabase.h"

using namespace quenzo;
using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;

namespace {

// Returns the message of what f threw. Objects local to f are destroyed before it returns, so a
// test can then check what they left behind in the database.
std::string falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) { return e.what(); }
    return "(sem falha)";
}

// The least that Abrir needs for a test database. The password is a recognisable value that the
// first connection test looks for in the opened connection's parameters.
TConfigIni configDe(const testsupport::TestDatabase& tdb) {
    TConfigIni c;
    c.wLocalBancoDados = tdb.params().database;
    c.wLocalNFes_ = "/tmp";
    c.wSenhaBancoDados = "qualquer1";
    return c;
}

// Reads in a new transaction on db, so work that another connection has not committed is not
// counted. The query must give one row with an integer in its first column.
int contar(Database& db, const std::string& sql) {
    Transaction tr(db);
    tr.start();
    Query q(db, tr);
    q.setSql(sql);
    q.open();
    return q.fieldAt(0).asInt();
}

}  // namespace

// ------------------------------------------------------------------ connection and closing

TEST(Conexao, ConnectsAsTheCallExpectsAndClosesEverything) {
    // This database object keeps its own connection, from which the test watches the call's
    // connection from outside.
    testsupport::TestDatabase tdb;
    {
        // No Fechar in this block: the destructor does the closing, and the checks after the block
        // depend on that.
        TConexao c;
        c.Abrir(configDe(tdb));
        ASSERT_TRUE(c.Aberta());
        EXPECT_EQ(c.DataBase().params().user, "SYSDBA");
        EXPECT_EQ(c.DataBase().params().password, "qualquer1");
        EXPECT_EQ(c.DataBase().params().dialect, 3);
        EXPECT_EQ(c.ConfigIni().wLocalNFes_, "/tmp");

        // No start() is needed, because Abrir hands over a running transaction. The query looks
        // itself up through CURRENT_CONNECTION and CURRENT_TRANSACTION, so the values are those
        // the database really applied and not the parameters requested.
        Query q(c.DataBase(), c.Transaction());
        q.setSql(
            "SELECT A.MON$CHARACTER_SET_ID AS CS, T.MON$ISOLATION_MODE AS ISO, T.MON$LOCK_TIMEOUT AS ESPERA,"
            " T.MON$READ_ONLY AS SO_LEITURA FROM MON$ATTACHMENTS A"
            " JOIN MON$TRANSACTIONS T ON T.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID"
            " WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TRANSACTION_ID = CURRENT_TRANSACTION");
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field("CS").asInt(), 21);         // ISO8859_1
        EXPECT_EQ(q.field("ISO").asInt(), 2);         // read committed, record version
        EXPECT_EQ(q.field("ESPERA").asInt(), 0);      // no wait
        EXPECT_EQ(q.field("SO_LEITURA").asInt(), 0);  // read-write
        q.close();

        // Left uncommitted, so that the count of 0 after the block shows the closing rolled it
        // back.
        Query ins(c.DataBase(), c.Transaction());
        ins.setSql("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Não gravado')");
        ins.execute();
        // Shows that the monitor does see the call while it is open; without this, the empty
        // result after the block would prove little.
        EXPECT_EQ(testsupport::leftOpenByOthers(tdb.db()), (testsupport::LeftOpen{1, 1}));
    }
    EXPECT_EQ(testsupport::leftOpenByOthers(tdb.db()), (testsupport::LeftOpen{}));
    EXPECT_EQ(contar(tdb.db(), "SELECT COUNT(*) FROM MODULOS_INSTALACAO"), 0) << "closing rolls back";
}

// The exception leaves the lambda with the insert pending. Unwinding destroys the TConexao, which
// has to roll back and disconnect without any call to Fechar on the failing path.
TEST(Conexao, ClosesWhenTheOperationFails) {
    testsupport::TestDatabase tdb;
    EXPECT_EQ(falha([&] {
                  TConexao c;
                  c.Abrir(configDe(tdb));
                  Query q(c.DataBase(), c.Transaction());
                  q.setSql("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('x')");
                  q.execute();
                  throw platform::Exception("falhou no meio");
              }),
              "falhou no meio");
    EXPECT_EQ(testsupport::leftOpenByOthers(tdb.db()), (testsupport::LeftOpen{}));
    EXPECT_EQ(contar(tdb.db(), "SELECT COUNT(*) FROM MODULOS_INSTALACAO"), 0);
}

TEST(Conexao, ACommittedWorkStaysAndFecharCanRunTwice) {
    testsupport::TestDatabase tdb;
    TConexao c;
    c.Abrir(configDe(tdb));
    {
        // The block destroys the query before the commit and before Fechar takes away the
        // connection it was built on.
        Query q(c.DataBase(), c.Transaction());
        q.setSql("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Gravado')");
        q.execute();
    }
    // Closing rolls back, so work that should stay has to be committed first.
    c.Transaction().commit();
    c.Fechar();
    // The second call finds nothing open and must do nothing.
    c.Fechar();
    EXPECT_FALSE(c.Aberta());
    // Once closed, asking for the database throws instead of handing out a reference to a
    // connection that is gone.
    EXPECT_THROW(c.DataBase(), platform::Exception);
    EXPECT_EQ(contar(tdb.db(), "SELECT COUNT(*) FROM MODULOS_INSTALACAO"), 1);
    EXPECT_EQ(testsupport::leftOpenByOthers(tdb.db()), (testsupport::LeftOpen{}));
}

// The directory exists and the file does not, so the failure comes from the database connection
// itself. The object must then report closed, not half open.
TEST(Conexao, AFailedOpenLeavesNothingOpen) {
    testsupport::TempDir dir("cx");
    TConfigIni c;
    c.wLocalBancoDados = (dir / "nao-existe.fdb").string();
    c.wSenhaBancoDados = "x";
    TConexao conexao;
    EXPECT_THROW(conexao.Abrir(c), platform::db::Error);
    EXPECT_FALSE(conexao.Aberta());
}

TEST(Conexao, OpensFromTheInstallationsConfigIni) {
    testsupport::TestDatabase tdb;
    testsupport::TempDir raiz("inst");
    std::filesystem::create_directories(raiz / "bin");
    std::filesystem::create_directories(raiz / "htdocs/loja1");
    // The file names no password, so the one given to ServiceSettings is expected in the
    // connection below.
    std::ofstream(raiz / "htdocs/loja1/Config.ini")
        << "[Config]\nlocal banco dados=" << tdb.params().database << "\nlocal nfes=/tmp/nfes\n";
    const platform::settings::ServiceSettings cfg("chave", "padraosen");

    TConexao c;
    // The URL says Loja1 and the directory is loja1. The name is put in lower case before the
    // lookup, which a case-sensitive file system needs, and wUrlEMail keeps the lower-case form.
    c.Abrir("http://servidor:8080/Loja1", cfg, raiz / "bin");
    EXPECT_EQ(c.DataBase().params().password, "padraosen");
    EXPECT_EQ(c.ConfigIni().wUrlEMail, "http://servidor:8080/loja1");
    c.Fechar();

    // The same object is used again after Fechar. A missing Config.ini is reported with the full
    // path that was tried, and the object stays closed.
    const std::string semArquivo = (raiz.path() / "htdocs/outra/Config.ini").string();
    EXPECT_EQ(falha([&] { c.Abrir("http://servidor:8080/outra/", cfg, raiz / "bin"); }),
              "Caminho inválido " + semArquivo);
    EXPECT_FALSE(c.Aberta());
}

// A value in the file replaces the default: 25 gives 25 ms, and settings without the entry give
// 1000 ms.
TEST(Conexao, BusySlotWaitIsASetting) {
    testsupport::TempDir dir("cfg");
    const auto arquivo = dir / "service.ini";
    std::ofstream(arquivo) << "[Service]\nBusySlotWaitMilliseconds=25\n";
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(EsperaProcessoOcupado(platform::settings::ServiceSettings::load(arquivo)), std::chrono::milliseconds(25));
    EXPECT_EQ(EsperaProcessoOcupado(platform::settings::ServiceSettings("k", "p")), std::chrono::milliseconds(1000));
}

// ------------------------------------------------------------------ caller and company checks

TEST(Validacoes, PlatformIntegerConversion) {
    // Blanks are accepted on either side, and "$" or "0x" starts a hexadecimal number: $1F is
    // 1*16+15 = 31. Hexadecimal values do not wrap round, so $FFFFFFFF, being above 2147483647, is
    // no number instead of -1. Digits of other scripts are refused.
    const struct {
        const char* texto;
        // Empty means that the text is not a valid 32-bit integer; this keeps a failed conversion
        // apart from a real 0.
        std::optional<std::int32_t> valor;
    } casos[] = {
        {"12", 12},
        {"-7", -7},
        {"+7", 7},
        {"  12", 12},
        {"007", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"$FFFFFFFF", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"12a", std::nullopt},
        {"12 ", 12},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"1.5", std::nullopt},
        {"١٢", std::nullopt},
    };
    // The quotes make leading and trailing blanks visible when a case fails.
    for (const auto& c : casos) EXPECT_EQ(StrToIntPlataforma(c.texto), c.valor) << "'" << c.texto << "'";
}

class ValidarUsuarioTest : public ::testing::Test {
protected:
    // Identifiers may stand in either table. Salesperson 3 has them only in VEND_IMEI, 6 has no
    // VENDEDORES row at all, 4 has none anywhere, and 5 and 7 hold empty or blank ones that must
    // not count as registered.
    testsupport::TestDatabase tdb{
        "INSERT INTO VENDEDORES (CODVENDEDOR, IMEI) VALUES (1, '123');"
        "INSERT INTO VENDEDORES (CODVENDEDOR, SERIAL) VALUES (2, 'SER-2');"
        "INSERT INTO VENDEDORES (CODVENDEDOR) VALUES (3);"
        "INSERT INTO VEND_IMEI (CODVENDEDOR, IMEI, SERIAL) VALUES (3, NULL, 'ABC');"
        "INSERT INTO VEND_IMEI (CODVENDEDOR, IMEI, SERIAL) VALUES (3, '356938035643809', '');"
        "INSERT INTO VENDEDORES (CODVENDEDOR) VALUES (4);"
        "INSERT INTO VENDEDORES (CODVENDEDOR, IMEI, SERIAL) VALUES (5, '', '');"
        "INSERT INTO VEND_IMEI (CODVENDEDOR, IMEI) VALUES (6, 'SÓ-EM-VEND-IMEI');"
        "INSERT INTO VENDEDORES (CODVENDEDOR, IMEI, SERIAL) VALUES (7, '  ', 'S7');"
        "INSERT INTO VEND_IMEI (CODVENDEDOR, IMEI, SERIAL) VALUES (7, 'I7', '   ');"};
    Transaction tr{tdb.db()};
    // ValidarUsuario runs its queries in the caller's transaction, so it has to be started before
    // the test body.
    void SetUp() override { tr.start(); }
};

// The credential is the upper-case hexadecimal MD5 of one of the user's own identifiers, compared
// exactly: the digest accepted for user 1 is refused in lower case or one digit short. The digest
// of an empty or blank text is refused too, or else a salesperson without a device could be
// entered by anyone.
TEST_F(ValidarUsuarioTest, AcceptsTheDigestOfARegisteredIdentifier) {
    const struct {
        const char* usuario;
        std::string senha;
        const char* mensagem;  // empty: accepted
    } casos[] = {
        {"1", "202CB962AC59075B964B07152D234B70", ""},
        {"1", "202cb962ac59075b964b07152d234b70", "Usuário sem permissão de acesso"},  // case counts
        {"1", platform::crypto::md5Hex("1234"), "Usuário sem permissão de acesso"},
        {"1", "", "Usuário sem permissão de acesso"},
        {"1", "202CB962AC59075B964B07152D234B7", "Usuário sem permissão de acesso"},
        {" 1", "202CB962AC59075B964B07152D234B70", ""},
        {"1 ", "202CB962AC59075B964B07152D234B70", ""},  // blanks read alike on either side
        {"$1", "202CB962AC59075B964B07152D234B70", ""},
        {"2", platform::crypto::md5Hex("SER-2"), ""},            // VENDEDORES.SERIAL
        {"3", platform::crypto::md5Hex("ABC"), ""},              // VEND_IMEI.SERIAL
        {"3", platform::crypto::md5Hex("356938035643809"), ""},  // VEND_IMEI.IMEI
        {"3", platform::crypto::md5Hex(""), "Usuário sem permissão de acesso"},
        {"4", platform::crypto::md5Hex(""), "Usuário sem permissão de acesso"},  // no identifiers at all
        {"5", platform::crypto::md5Hex(""), "Usuário sem permissão de acesso"},  // empty ones are not registered
        {"6", platform::crypto::md5Hex("SÓ-EM-VEND-IMEI"), ""},
        {"7", platform::crypto::md5Hex("  "), "Usuário sem permissão de acesso"},  // only blanks: not registered
        {"7", platform::crypto::md5Hex("   "), "Usuário sem permissão de acesso"},
        {"7", platform::crypto::md5Hex("S7"), ""},
        {"7", platform::crypto::md5Hex("I7"), ""},
        {"2", platform::crypto::md5Hex("123"), "Usuário sem permissão de acesso"},  // another salesperson's device
        {"99", platform::crypto::md5Hex("123"), "Usuário sem permissão de acesso"},
        {"12a", platform::crypto::md5Hex("123"), "Usuário Inválido"},
        {"", platform::crypto::md5Hex("123"), "Usuário Inválido"},
        {"1 OR 1=1", platform::crypto::md5Hex("123"), "Usuário Inválido"},
    };
    for (const auto& c : casos) {
        const std::string m = falha([&] { ValidarUsuario(tdb.db(), tr, c.usuario, c.senha); });
        // An empty mensagem stands for acceptance, which falha reports as "(sem falha)".
        EXPECT_EQ(m, *c.mensagem ? c.mensagem : "(sem falha)") << c.usuario << " / " << c.senha;
        // An empty string is found at position 0 of any text, so for an empty credential a control
        // character that the messages do not contain is searched for instead.
        EXPECT_EQ(m.find(c.senha.empty() ? "\x01" : c.senha), std::string::npos) << "the credential stays out";
    }
}

// With no tables, any query fails with a database error. "12a" still gets the plain refusal, so
// the number is checked first, while "12" passes that check and reaches VENDEDORES.
TEST(Validacoes, AnInvalidUserFailsBeforeAnyQuery) {
    testsupport::EmptyDatabase semTabelas;
    Transaction tr(semTabelas.db());
    tr.start();
    EXPECT_EQ(falha([&] { ValidarUsuario(semTabelas.db(), tr, "12a", "x"); }), "Usuário Inválido");
    EXPECT_NE(falha([&] { ValidarUsuario(semTabelas.db(), tr, "12", "x"); }).find("VENDEDORES"), std::string::npos)
        << "a database error leaves with the database's message";
}

// Only situation 'A' counts as active, so company 4, with NULL there, is refused like the inactive
// company 2.
TEST(Validacoes, ValidarEmpresaFindsTheActiveCompanyByCNPJ) {
    testsupport::TestDatabase tdb(
        "INSERT INTO EMPRESAS (CODEMPRESA, CNPJ, SITUACAO) VALUES (1, '12.345.678/0001-95', 'A');"
        "INSERT INTO EMPRESAS (CODEMPRESA, CNPJ, SITUACAO) VALUES (2, '11.222.333/0001-81', 'I');"
        "INSERT INTO EMPRESAS (CODEMPRESA, CNPJ, SITUACAO) VALUES (3, '01.234.567/0001-00', 'A');"
        "INSERT INTO EMPRESAS (CODEMPRESA, CNPJ) VALUES (4, '22.333.444/0001-55');");
    Transaction tr(tdb.db());
    tr.start();
    // The input is reduced to its digits before the lookup. Thirteen digits get a leading zero, so
    // 1234567000100 becomes 01.234.567/0001-00 and finds company 3. The quoted input holds sixteen
    // digits, of which the first fourteen are company 1's. With no digit at all, the CNPJ counts
    // as not informed.
    const struct {
        const char* cnpj;
        // Either the company's code as text or the message of the exception, so that one
        // comparison covers both outcomes.
        const char* resultado;
    } casos[] = {
        {"12345678000195", "1"},
        {"12.345.678/0001-95", "1"},
        {" 12.345.678/0001-95 ", "1"},
        {"1234567000100", "3"},                              // the leading zero comes back
        {"11222333000181", "CNPJ sem permissão de acesso"},  // not active
        {"22333444000155", "CNPJ sem permissão de acesso"},  // no situation
        {"99999999999999", "CNPJ sem permissão de acesso"},
        {"12.345.678/0001-95' OR '1'='1", "1"},  // only the first fourteen digits count
        {"", "CNPJ não informado"},
        {"abc./-", "CNPJ não informado"},
    };
    for (const auto& c : casos) {
        std::string r;
        try {
            r = std::to_string(ValidarEmpresa(tdb.db(), tr, c.cnpj));
        } catch (const platform::Exception& e) { r = e.what(); }
        EXPECT_EQ(r, c.resultado) << c.cnpj;
    }
}

// Who may settle receivables: the installation's secret presented as a bearer credential, or an
// address of its list, in any spelling of it; nothing else, and nobody when neither is set.
TEST(Validacoes, ValidarChamadorBaixaAllowsOnlyTheInstallationsCallers) {
    // The same key encrypts the secret in the cases and is passed to the check, which needs it to
    // recover the secret from the configuration.
    const std::string chave(62, 'k');
    const std::string segredo = "segredo-da-integracao";
    // List entries may be separated by commas, semicolons or blanks, and entries that are not
    // addresses match nobody. Addresses are compared whole, so one that merely begins with a
    // listed one is refused. The last case presents a wrong secret from a listed address and is
    // still allowed.
    const struct {
        const char* nome;
        // The first two are the installation's configuration, the last two what the caller brings.
        // An empty autorizacao means that the request carries no such header.
        std::string segredoCifrado, enderecos, endereco, autorizacao;
        bool permitido;
    } casos[] = {
        {"nothing set: not even loopback", "", "", "127.0.0.1", "", false},
        {"nothing set, a secret presented", "", "", "127.0.0.1", "Bearer " + segredo, false},
        {"the secret", Criptografar("E", segredo, chave), "", "10.9.9.9", "Bearer " + segredo, true},
        {"the secret, any case of the scheme", Criptografar("E", segredo, chave), "", "10.9.9.9",
         "BEARER  " + segredo + " ", true},
        {"another secret", Criptografar("E", segredo, chave), "", "10.9.9.9", "Bearer " + segredo + "!", false},
        {"a prefix of it", Criptografar("E", segredo, chave), "", "10.9.9.9", "Bearer segredo", false},
        {"another scheme", Criptografar("E", segredo, chave), "", "10.9.9.9", "Basic " + segredo, false},
        {"no secret presented", Criptografar("E", segredo, chave), "", "127.0.0.1", "", false},
        {"a listed address", "", "10.0.0.7, 192.168.1.20;::1", "192.168.1.20", "", true},
        {"a listed IPv6 address in another spelling", "", "10.0.0.7 0:0:0:0:0:0:0:1", "::1", "", true},
        {"an address not listed", "", "10.0.0.7", "10.0.0.70", "", false},
        {"loopback not listed", "", "10.0.0.7", "127.0.0.1", "", false},
        {"no list entry is an address", "", "todos, *", "10.0.0.7", "", false},
        {"either is enough", Criptografar("E", segredo, chave), "10.0.0.7", "10.0.0.7", "Bearer x", true},
    };
    for (const auto& c : casos) {
        TConfigIni config;
        config.wBaixaSegredoCifrado = c.segredoCifrado;
        config.wBaixaEnderecos = c.enderecos;
        platform::http::Request chamada;
        chamada.clientAddress = c.endereco;
        if (!c.autorizacao.empty()) chamada.headers.emplace_back("authorization", c.autorizacao);
        const std::string r = falha([&] { ValidarChamadorBaixa(config, chave, &chamada); });
        EXPECT_EQ(r, c.permitido ? "(sem falha)" : "Chamador sem permissão para baixar contas a receber") << c.nome;
    }
    // Loopback is listed here, yet a null request is refused: without a request there is no caller
    // address to compare with the list.
    TConfigIni config;
    config.wBaixaEnderecos = "127.0.0.1";
    EXPECT_EQ(falha([&] { ValidarChamadorBaixa(config, chave, nullptr); }),
              "Chamador sem permissão para baixar contas a receber")
        << "a call that came over no HTTP request";
}

// ------------------------------------------------------------------ busy slots

// Two calls on one database: each its own attachment and no-wait transaction, as TConexao opens them.
class ControleImpressaoTest : public ::testing::Test {
protected:
    // Declared before the connections, so it is destroyed after them and the database outlives its
    // users.
    testsupport::TestDatabase tdb;
    TConexao a, b;
    // Short, because a busy range is tried several times with a wait at each held slot.
    static constexpr std::chrono::milliseconds kEspera{5};

    void SetUp() override {
        a.Abrir(configDe(tdb));
        b.Abrir(configDe(tdb));
    }
    // Returns the number of the slot taken, or throws when the range is busy. The slot stays held
    // until c's transaction ends, so a test keeps it simply by leaving that transaction open.
    std::int32_t travar(TConexao& c, const TFaixaProcesso& f) {
        return TravarProcesso(c.DataBase(), c.Transaction(), f, kEspera);
    }
    // Counts through tdb's own connection, so a slot row shows up here only once it is committed.
    int linhas() { return contar(tdb.db(), "SELECT COUNT(*) FROM CONTROLEIMPRESSAO"); }
};

// The table starts empty. The first call finds 11 missing, creates it and holds it; the second
// finds it held and has to create 12.
TEST_F(ControleImpressaoTest, FirstCallCreatesTheSlotAndHoldsIt) {
    EXPECT_EQ(travar(a, faixas::ProcessarNotaV2), 11);
    EXPECT_EQ(linhas(), 1) << "the new row is committed at once";
    EXPECT_EQ(travar(b, faixas::ProcessarNotaV2), 12) << "the new slot is held, not only created";
    EXPECT_EQ(linhas(), 2);
}

TEST_F(ControleImpressaoTest, AHeldSlotSendsTheNextCallToTheNextOne) {
    tdb.load(
        "INSERT INTO CONTROLEIMPRESSAO (NRO) VALUES (11);"
        "INSERT INTO CONTROLEIMPRESSAO (NRO) VALUES (12);");
    EXPECT_EQ(travar(a, faixas::ProcessarNotaV2), 11);
    EXPECT_EQ(travar(b, faixas::ProcessarNotaV2), 12);
    // Gives up slot 12 and starts the transaction that the last travar needs.
    b.Transaction().rollback();
    b.Transaction().start();
    a.Transaction().rollback();  // ends the call: the slot is free again
    a.Transaction().start();
    // Both slots are free by now, and the search begins again at the start of the range, so 11 is
    // taken and not 12.
    EXPECT_EQ(travar(b, faixas::ProcessarNotaV2), 11);
}

TEST_F(ControleImpressaoTest, AWholeRangeHeldIsBusyAfterThreePasses) {
    // Two more connections: three calls fill slots 11 to 13, and the fourth finds no slot left.
    TConexao c, d;
    c.Abrir(configDe(tdb));
    d.Abrir(configDe(tdb));
    EXPECT_EQ(travar(a, faixas::ProcessarNotaV2), 11);
    EXPECT_EQ(travar(b, faixas::ProcessarNotaV2), 12);
    EXPECT_EQ(travar(c, faixas::ProcessarNotaV2), 13);

    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(falha([&] {
                  TravarProcesso(d.DataBase(), d.Transaction(), 11, 13, "Gerar Faturamento",
                                 std::chrono::milliseconds(20));
              }),
              "Gerar Faturamento: Processo ocupado, tente novamente!");
    // Three passes over three slots, each ending in a wait of 20 ms, make at least 9 * 20 = 180
    // ms. Only the lower bound is checked, since a slow machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(9 * 20)) << "nine waits";

    // With an empty process name, the message loses the colon as well as the name.
    EXPECT_EQ(falha([&] { TravarProcesso(d.DataBase(), d.Transaction(), 11, 13, "", kEspera); }),
              "Processo ocupado, tente novamente!");
    // A range whose first number is above its last holds no slot, and it ends in the busy message
    // instead of a success without a lock.
    EXPECT_EQ(falha([&] { TravarProcesso(d.DataBase(), d.Transaction(), 13, 11, "Vazia", kEspera); }),
              "Vazia: Processo ocupado, tente novamente!");
    // The shared slot 2 serves one boleto call of either kind.
    EXPECT_EQ(travar(a, faixas::ProcessaBoleto), 2);
    // Slot 2 is held by the other kind of boleto call, and this range offers no other slot to move
    // to.
    EXPECT_EQ(falha([&] { travar(b, faixas::ProcessaBoletoConta); }),
              "Processar Boleto Conta: Processo ocupado, tente novamente!");
}

TEST_F(ControleImpressaoTest, ARowBeingCreatedByAnotherCallCountsAsBusy) {
    // Another call found slot 11 missing too and has inserted it, not yet committed.
    Transaction outra(tdb.db());
    // Runs on tdb's connection, so to a and b it is a different call.
    outra.start();
    Query ins(tdb.db(), outra);
    ins.setSql("INSERT INTO CONTROLEIMPRESSAO (NRO) VALUES (11)");
    ins.execute();

    // The uncommitted row cannot be read from a, which therefore takes 11 as missing and tries to
    // create it. That conflict must send the call on to 12 and not end it with a database error.
    EXPECT_EQ(travar(a, faixas::ProcessarNotaV2), 12);
    outra.commit();
    // After the commit, row 11 exists and nobody holds it, so b gets it without creating anything.
    EXPECT_EQ(travar(b, faixas::ProcessarNotaV2), 11);
}

// The slot's row has to be committed apart from the call's own transaction. If creating it
// committed that transaction, the insert made beforehand would survive a call that later fails.
TEST_F(ControleImpressaoTest, CreatingASlotCommitsNothingOfTheCall) {
    Query q(a.DataBase(), a.Transaction());
    q.setSql("INSERT INTO MODULOS_INSTALACAO (MODULO) VALUES ('Escrito antes')");
    q.execute();
    EXPECT_EQ(travar(a, faixas::BaixarContaReceber), 111);
    // Closed without a commit: the call's insert disappears, while the row of slot 111 remains for
    // later calls.
    a.Fechar();
    EXPECT_EQ(contar(tdb.db(), "SELECT COUNT(*) FROM MODULOS_INSTALACAO"), 0);
    EXPECT_EQ(linhas(), 1);
}

TEST(ControleImpressao, AMissingTableFailsWithTheDatabasesMessage) {
    testsupport::EmptyDatabase semTabela;
    Transaction tr(semTabela.db());
    tr.start();
    // Passes no waiting time, so the default of TravarProcesso applies.
    const std::string m = falha([&] { TravarProcesso(semTabela.db(), tr, faixas::ProcessarNotaV2); });
    EXPECT_NE(m.find("CONTROLEIMPRESSAO"), std::string::npos) << m;
    // Only a held slot may be reported as busy. Any other database error must keep its own
    // message, or a broken installation would tell its users to try again for ever.
    EXPECT_EQ(m.find("Processo ocupado"), std::string::npos) << m;
}
