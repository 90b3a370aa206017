/*
 * Tests the path of a call from its URL to an open session: finding and reading Config.ini,
 * connecting, checking login and rights, and taking one of the limited places in the database.
 * Most tests work on an InstalacaoTeste, whose folders they fill with their own Config.ini files
 * and whose Firebird database they extend with users and modules. Expected failures are told apart
 * by the code of a ZeltoException, and a failure without a code arrives as another
 * platform::Exception. The place tests write their own service.ini instead and need no database.
 */
#include "conference/UFuncoesConf.h"
#include "conference/UAquecimento.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/CallLimits.h"
#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Db.h"
#include "foundation/Criptografia.h"
#include "tests/conference/InstalacaoTeste.h"

namespace drapel {
namespace {

using testsupport::InstalacaoTeste;

// Gives an installation without calling CriarBanco, which is enough for reading configurations; a
// test that needs the database creates it itself.
class FrameTest : public ::testing::Test {
protected:
    InstalacaoTeste inst;
};

TEST_F(FrameTest, LerConfigIniFindsTheInstallationFolderAndDecodesThePassword) {
    // The password is stored encrypted with the service's scrambler key, and LerConfigIni is given
    // the same service settings to decode it. The keys stand here without any section header.
    inst.EscreverConfig("loja1", "local banco dados=/dados/loja1.fdb\nsenha banco dados=" +
                                     quenzo::Criptografar("E", "segredo1", inst.servico.scramblerKey()) + "\n");
    // The folder is the first part of the URL's path. It is found in any letter case and with or
    // without the final slash, so LOJA1 and Loja1 both reach the folder loja1.
    for (const char* url : {"http://127.0.0.1:8080/loja1/", "http://127.0.0.1:8080/LOJA1", "HTTP://servidor/Loja1/"}) {
        TConfigIni c = LerConfigIni(url, inst.servico, inst.pastaHost);
        EXPECT_EQ(c.wLocalBancoDados, "/dados/loja1.fdb") << url;
        EXPECT_EQ(c.wSenhaBancoDados, "segredo1") << url;
    }
}

TEST_F(FrameTest, LerConfigIniWithoutPasswordTakesTheDefaultSetting) {
    // This file has a [config] header and its key in capitals, which must read the same as the
    // bare lower-case form used above.
    inst.EscreverConfig("loja2", "[config]\nLOCAL BANCO DADOS=/dados/loja2.fdb\n");
    EXPECT_EQ(LerConfigIni("http://h/loja2/", inst.servico, inst.pastaHost).wSenhaBancoDados,
              inst.servico.defaultDatabasePassword());
}

TEST_F(FrameTest, LerConfigIniCodedFailures) {
    // The two codes separate a file that cannot be reached or read (2) from a file that was read
    // but gives no database location (3).
    inst.EscreverConfig("vazio", "local banco dados=\n");
    inst.EscreverConfig("outrasecao", "[Outra]\nlocal banco dados=/x.fdb\n");
    std::filesystem::create_directories(inst.raiz.path() / "htdocs" / "pasta" / "Config.ini");  // a folder
    struct Caso {
        const char* url;
        int32_t cod;
    };
    // In "vazio" the key is there with an empty value. In "outrasecao" the value is there but
    // under [Outra], where it does not count, so both end in 3. Paths with ".." or a backslash end
    // in 2, like a folder that does not exist.
    const Caso casos[] = {
        {"http://h/naoexiste/", 2},   {"http://h/pasta/", 2},      {"http://h/../loja1/", 2},
        {"http://h/a/../../etc/", 2}, {"http://h/a\\b/", 2},       {"", 2},
        {"http://h/vazio/", 3},       {"http://h/outrasecao/", 3},
    };
    for (const auto& c : casos) {
        // EXPECT_THROW cannot look at the code, so the exception is caught by hand, and returning
        // at all is reported as a failure.
        try {
            LerConfigIni(c.url, inst.servico, inst.pastaHost);
            ADD_FAILURE() << c.url << " read a configuration";
        } catch (const ZeltoException& e) { EXPECT_EQ(e.GetCod(), c.cod) << c.url; }
    }
}

TEST_F(FrameTest, UndecodablePasswordIsAnUncodedFailure) {
    inst.EscreverConfig("ruim", "local banco dados=/x.fdb\nsenha banco dados=ZZ\n");
    // The handler for ZeltoException stands first, so a coded failure is reported and only another
    // platform::Exception lets the test pass.
    try {
        LerConfigIni("http://h/ruim/", inst.servico, inst.pastaHost);
        ADD_FAILURE();
    } catch (const ZeltoException&) { ADD_FAILURE() << "coded"; } catch (const platform::Exception&) {
    }
}

TEST_F(FrameTest, ConnectionFailureIsCode3) {
    // The configuration itself is complete and only the database file is missing, so the failure
    // arises while connecting. It shares code 3 with a configuration that has no location.
    inst.EscreverConfig("semarquivo", "local banco dados=" + (inst.raiz.path() / "nao.fdb").string() + "\n");
    try {
        inst.Conectar("semarquivo");
        ADD_FAILURE();
    } catch (const ZeltoException& e) { EXPECT_EQ(e.GetCod(), 3); }
}

// Adds the database with the users and modules these tests count on, for example ANA with code 1
// and DORA with code 4.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override { inst.CriarBanco(); }
    InstalacaoTeste inst;
};

// The warm-up's statements prepare on the shipped schema (the warm-up itself lets a failure pass,
// for an older database), and they name every procedure the reading pair calls.
TEST_F(FrameTest, TheWarmUpPreparesEveryProcedureOfTheReadingPair) {
    inst.CriarBanco();
    platform::db::Database& db = inst.banco().db();
    platform::db::Transaction tr(db, platform::db::TransactionOptions::defaults());
    // Statements are prepared inside a transaction, so it has to be started first. Nothing is
    // written, and the rollback at the end closes it.
    tr.start();
    std::string todos;
    for (const char* sql : EnunciadosDoAquecimento()) {
        platform::db::Query q(db, tr);
        q.setSql(sql);
        // Preparing makes the server check the statement against the schema, so a missing table or
        // procedure shows up without running anything.
        EXPECT_NO_THROW(q.prepare()) << sql;
        todos += std::string(sql) + "\n";
    }
    platform::db::Query procs(db, tr);
    // System tables pad names with blanks, and TRIM removes them so the name can be searched for
    // in the statements.
    procs.setSql(
        "SELECT TRIM(RDB$PROCEDURE_NAME) NOME FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME STARTING WITH 'CONF_'");
    int vistos = 0;
    for (platform::db::Query& linha : procs.rows()) {
        const std::string nome = linha.field("NOME").asString();
        ++vistos;
        // The blank before and the parenthesis after force a match of the whole name: a procedure
        // CONF_A is not taken as covered because CONF_AB( appears.
        EXPECT_NE(todos.find(" " + nome + "("), std::string::npos) << nome;
    }
    // Without this check, a schema with no CONF_ procedure would pass, since the loop above would
    // compare nothing.
    EXPECT_GT(vistos, 0);
    tr.rollback();
}

// Folds both outcomes into one number so they fit one table: a user code comes back as it is, and
// failure code 5 comes back as -5. Each call opens a connection of its own, closed on return.
int32_t codigoDoLogin(InstalacaoTeste& inst, std::string_view login, std::string_view senha) {
    auto conexao = inst.Conectar();
    try {
        return ValidarLogin(login, senha, conexao->DataSet(), inst.servico);
    } catch (const ZeltoException& e) { return -e.GetCod(); }
}

TEST_F(LoginTest, ValidarLoginAnswersTheUserCodeOrTheFailureCode) {
    struct Caso {
        std::string login;
        std::string senha;
        int32_t esperado;  // user code, or minus the failure code
    };
    // The table also fixes the order of the checks. An unknown login gives 4 whatever the
    // password, a wrong password gives 5, and only a user with the right password gets as far as
    // the missing permission, 10. The password is a digest compared as exact text, so lower-case
    // letters or a trailing blank make it wrong, even though the database would ignore the blank.
    const Caso casos[] = {
        {"ANA", platform::crypto::md5Hex("segredo"), 1},
        {"ANA", "202cb962ac59075b964b07152d234b70", -5},
        {"ANA", platform::text::lower(platform::crypto::md5Hex("segredo")), -5},  // letter case counts
        {"ANA", platform::crypto::md5Hex("segredo") + " ", -5},
        {"ANA", "", -5},
        {"ana", platform::crypto::md5Hex("segredo"), -4},
        {"NINGUEM", platform::crypto::md5Hex("segredo"), -4},
        {"' OR 1=1 --", platform::crypto::md5Hex("segredo"), -4},
        {"", "", -4},
        {"BETO", platform::crypto::md5Hex("beto"), -10},  // no permission at all
        {"CAIO", platform::crypto::md5Hex("caio"), -10},  // only ("CONFERENCIAS", "I")
        {"DORA", platform::crypto::md5Hex("ação"), 4},    // accented password, digest of its UTF-8 bytes
    };
    for (const auto& c : casos) EXPECT_EQ(codigoDoLogin(inst, c.login, c.senha), c.esperado) << c.login;
}

TEST_F(LoginTest, PossuiPermissaoMatchesModuleAndType) {
    auto conexao = inst.Conectar();
    auto& ds = conexao->DataSet();
    EXPECT_TRUE(PossuiPermissao(1, "CONFERENCIAS", "S", ds));
    EXPECT_TRUE(PossuiPermissao(1, "CONFERENCIAS", "I", ds));
    // ANA does not have this right in the database as created; the next test grants it to her.
    EXPECT_FALSE(PossuiPermissao(1, "ALT_CONF_PED", "S", ds));
    EXPECT_FALSE(PossuiPermissao(1, "conferencias", "S", ds));
    EXPECT_FALSE(PossuiPermissao(1, "CONFERENCIAS", "s", ds));
    // The quote is part of the value being compared, so the text matches no module instead of
    // changing the query.
    EXPECT_FALSE(PossuiPermissao(1, "CONFERENCIAS' OR '1'='1", "S", ds));
    EXPECT_TRUE(PossuiPermissao(3, "CONFERENCIAS", "I", ds));
    EXPECT_FALSE(PossuiPermissao(3, "CONFERENCIAS", "S", ds));
    EXPECT_FALSE(PossuiPermissao(99, "CONFERENCIAS", "S", ds));
}

// The login reads the service's rights with the user's row; what it finds for each is what
// PossuiPermissao finds, and a right outside the service's is still asked of the database.
TEST_F(LoginTest, TheSessionHoldsTheRightsTheLoginRead) {
    inst.banco().db().executeImmediate("INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (4, 'ALT_CONF_PED', 'S')");
    inst.banco().db().executeImmediate(
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (5, 'CONFERENCIA_ENTRADA', 'I')");
    inst.banco().db().executeImmediate("INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (6, 'INVENTARIO', 'S')");
    inst.banco().db().executeImmediate("INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (1, 4)");
    inst.banco().db().executeImmediate("INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (4, 5)");
    inst.banco().db().executeImmediate("INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (4, 6)");
    // EVA's modules: the database compares texts without trailing blanks, and a NULL matches nothing.
    inst.CriarUsuario(6, "EVA", "Eva", "eva");
    inst.banco().db().executeImmediate(
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (7, 'CONFERENCIAS  ', 'I')");
    inst.banco().db().executeImmediate(
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (8, 'ALT_CONF_PED', NULL)");
    inst.banco().db().executeImmediate("INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (9, NULL, 'S')");
    // Unlike trailing blanks, a leading blank counts, so this module does not give EVA the right
    // CONFERENCIA_ENTRADA.
    inst.banco().db().executeImmediate(
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (10, ' CONFERENCIA_ENTRADA', 'I')");
    // Module 1 is what lets EVA log in. It carries CONFERENCIAS with type S, and CAIO, who has
    // only type I, is refused with code 10.
    for (const int modulo : {1, 7, 8, 9, 10})
        inst.banco().db().executeImmediate("INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (6, " +
                                           std::to_string(modulo) + ")");
    struct Caso {
        const char* login;
        const char* senha;
        const char* modulo;
        const char* tipo;
        bool possui;
    };
    const Caso casos[] = {
        {"ANA", "segredo", "CONFERENCIAS", "S", true},     {"ANA", "segredo", "CONFERENCIAS", "I", true},
        {"ANA", "segredo", "ALT_CONF_PED", "S", true},     {"ANA", "segredo", "CONFERENCIA_ENTRADA", "I", false},
        {"ANA", "segredo", "INVENTARIO", "S", false},      {"ANA", "segredo", "conferencias", "I", false},
        {"DORA", "ação", "CONFERENCIAS", "S", true},       {"DORA", "ação", "CONFERENCIAS", "I", false},
        {"DORA", "ação", "ALT_CONF_PED", "S", false},      {"DORA", "ação", "CONFERENCIA_ENTRADA", "I", true},
        {"DORA", "ação", "INVENTARIO", "S", true},         {"DORA", "ação", "INVENTARIO", "I", false},
        {"EVA", "eva", "CONFERENCIAS", "I", true},         {"EVA", "eva", "ALT_CONF_PED", "S", false},
        {"EVA", "eva", "CONFERENCIA_ENTRADA", "I", false},
    };
    for (const auto& c : casos) {
        // Each case logs in anew, so the session holds just what this login read for this user.
        TSessaoConf sessao(InstalacaoTeste::ConfigJSON(c.login, c.senha), inst.servico);
        EXPECT_EQ(sessao.Possui(c.modulo, c.tipo), c.possui) << c.login << " " << c.modulo << " " << c.tipo;
        // The same question goes straight to the database with the user code of the session, and
        // both ways must agree.
        EXPECT_EQ(PossuiPermissao(sessao.CodUsuario(), c.modulo, c.tipo, sessao.DataSet()), c.possui) << c.login;
    }
}

// Two users of one login (the column is not unique): the login takes the one a plain read of the
// login finds first, here the one stored first though its code is higher, with its own rights and
// none of the other's, whose password does not open it.
TEST_F(LoginTest, OfTwoUsersOfOneLoginTheFirstReadIsTakenWithItsOwnRights) {
    // Code 7 is stored before code 6, so taking the lowest code would choose the wrong user and be
    // noticed.
    inst.CriarUsuario(7, "GEMEO", "Primeiro", "um");
    inst.CriarUsuario(6, "GEMEO", "Segundo", "dois");
    inst.banco().db().executeImmediate(
        "INSERT INTO MODULOS (CODMODULO, MODULO, TIPO) VALUES (4, 'CONFERENCIA_ENTRADA', 'I')");
    // User 7 gets module 1 alone and user 6 gets four modules. If rights were gathered by login
    // instead of by user code, the session would show those of user 6 too.
    for (const auto& [usuario, modulo] :
         {std::pair(7, 1), std::pair(6, 1), std::pair(6, 2), std::pair(6, 3), std::pair(6, 4)})
        inst.banco().db().executeImmediate("INSERT INTO USUMODULOS (CODUSUARIO, CODMODULO) VALUES (" +
                                           std::to_string(usuario) + ", " + std::to_string(modulo) + ")");
    {
        // Confirms the condition the test rests on, that a plain read finds user 7 first. The
        // block ends the query and the transaction before the logins begin.
        platform::db::Transaction tr(inst.banco().db());
        tr.start();
        platform::db::Query q(inst.banco().db(), tr);
        q.setSql("SELECT CODUSUARIO FROM USUARIOS WHERE LOGIN = 'GEMEO'");
        q.open();
        ASSERT_EQ(q.field("CODUSUARIO").asInt(), 7);
    }
    EXPECT_EQ(codigoDoLogin(inst, "GEMEO", platform::crypto::md5Hex("um")), 7);
    // The second user's password is not tried against the second row: it is simply wrong for the
    // first, hence code 5.
    EXPECT_EQ(codigoDoLogin(inst, "GEMEO", platform::crypto::md5Hex("dois")), -5);
    TSessaoConf sessao(InstalacaoTeste::ConfigJSON("GEMEO", "um"), inst.servico);
    // Of all the service's rights, only the one of module 1 may be present.
    for (const auto& d : kDireitosDoServico)
        EXPECT_EQ(sessao.Possui(d.modulo, d.tipo), d.modulo == "CONFERENCIAS" && d.tipo == "S") << d.modulo << d.tipo;
}

ConfigVO configDe(std::string usuario, std::string senha) {
    ConfigVO c;
    c.usuario = std::move(usuario);
    c.senha = std::move(senha);
    return c;
}

TEST_F(LoginTest, NothingStaysOpenAfterACallSucceededOrFailed) {
    {
        // The connection lives exactly as long as this block: it is counted as 1 inside and must
        // be gone right after the closing brace.
        auto conexao = inst.Conectar();
        conexao->ValidarLogin(configDe("ANA", platform::crypto::md5Hex("segredo")));
        EXPECT_EQ(inst.OutrasConexoes(), 1);
    }
    EXPECT_EQ(inst.OutrasConexoes(), 0);
    {
        auto conexao = inst.Conectar();
        // After a refused login, nothing is closed by hand either; leaving the block has to be
        // enough.
        EXPECT_THROW(conexao->ValidarLogin(configDe("ANA", "x")), ZeltoException);
    }
    EXPECT_EQ(inst.OutrasConexoes(), 0);
}

// Calls past the limit wait for one inside to end; 0 lets every call in.
TEST(VagaNoBanco, CallsPastTheLimitWaitForOneToEnd) {
    testsupport::TempDir dir("vagas");
    const auto settings = [&](const char* limite) {
        const auto file = dir.path() / "service.ini";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before load reads the file.
        std::ofstream(file) << "[Service]\nConferenceCallsAtOnce=" << limite << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return ServiceSettings::load(file);
    };
    const ServiceSettings dois = settings("2");
    // Held in an optional so that the test can give the place back halfway, with reset.
    std::optional<TVagaNoBanco> primeira(std::in_place, dois);
    TVagaNoBanco segunda(dois);
    // Written by the third thread and read by this one while both run, so it has to be atomic.
    std::atomic<bool> entrou{false};
    std::thread terceira([&] {
        TVagaNoBanco vaga(dois);
        entrou = true;
    });
    // Gives the third thread time to get in, if the limit let it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // This must not be an ASSERT: returning here would destroy a thread that was not joined, which
    // ends the whole program.
    EXPECT_FALSE(entrou) << "a third call got in beside two";
    // Giving back one place lets the third call in, and only then can join return. A place that
    // was not passed on would leave the test hanging here.
    primeira.reset();
    terceira.join();
    EXPECT_TRUE(entrou);

    const ServiceSettings livre = settings("0");
    // All eight places are held at once by a single thread, so a limit below eight would make this
    // loop wait for itself.
    std::vector<std::optional<TVagaNoBanco>> muitas(8);
    for (auto& v : muitas) v.emplace(livre);
}

// Without the setting, a worker's calls of a database server, whose engine the host's other
// workers reach too, get half the places of an embedded database's. Counted by the call that finds
// no place within the host's wait.
TEST(VagaNoBanco, ADatabaseServersCallsGetHalfThePlaces) {
    testsupport::TempDir dir("vagas-padrao");
    const auto file = dir.path() / "service.ini";
    std::ofstream(file) << "[Service]\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const ServiceSettings padrao = ServiceSettings::load(file);
    platform::CallLimits limites;
    // A short wait makes the first call without a place fail with ServerBusy after 20
    // milliseconds, which is how the count below ends.
    limites.busyWait = std::chrono::milliseconds(20);
    platform::ScopedCallLimits chamada(limites);
    // Takes places until one is refused, or 16 are held, and returns how many it got. The vector
    // gives them all back on return, so the second count starts with every place free.
    const auto cabem = [&](bool servidor) {
        std::vector<std::unique_ptr<TVagaNoBanco>> dentro;
        try {
            while (dentro.size() < 16) dentro.push_back(std::make_unique<TVagaNoBanco>(padrao, servidor));
        } catch (const platform::ServerBusy&) {}
        return static_cast<std::int64_t>(dentro.size());
    };
    // The half is rounded down but never below one place: 5 gives 2, and 1 gives 1.
    EXPECT_EQ(cabem(true), std::max<std::int64_t>(1, ChamadasNoBancoPadrao() / 2));
    EXPECT_EQ(cabem(false), ChamadasNoBancoPadrao());
}

}  // namespace
}  // namespace drapel
