// erp-db-upgrade stopped by SIGKILL at any point of its run, then run once more: the follow-up
// always ends well and leaves the database as a run never stopped does, in metadata and in data.
// The points cover the whole run and, densely, the moments around the definitions' commit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Db.h"
#include "platform/settings/ServiceSettings.h"
#include "service/upgrade/AtualizacaoBanco.h"
#include "tests/support/Command.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;
using testsupport::runCommand;

// Every wait of these tests ends within this, so a hang fails in seconds with what it waited on.
constexpr std::chrono::seconds kPrazo{60};

// Ends this process, describing it, when what it names is not done within kPrazo: the engine
// in this process may wait on a lock of its shared memory that nothing will release.
class Vigia {
public:
    explicit Vigia(std::string oQue) : oQue_(std::move(oQue)), fio_([this] { vigiar(); }) {}
    ~Vigia() {
        {
            std::lock_guard l(m_);
            feito_ = true;
        }
        cv_.notify_one();
        fio_.join();
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

private:
    void vigiar() {
        std::unique_lock l(m_);
        if (cv_.wait_for(l, kPrazo, [this] { return feito_; })) return;
        std::cout << std::flush;
        std::cerr << oQue_ << " not done after " << kPrazo.count() << " s; this process waits on:\n"
                  << testsupport::describeProcess(::getpid()) << std::flush;
        std::_Exit(3);
    }
    std::string oQue_;
    std::mutex m_;
    std::condition_variable cv_;
    bool feito_ = false;
    std::thread fio_;
};

// The program ends soon after its tests: the engine's shutdown in the exit handlers waits otherwise.
class FimVigiado : public ::testing::Environment {
public:
    void TearDown() override {
        std::thread([] {
            std::this_thread::sleep_for(kPrazo);
            std::cout << std::flush;
            std::cerr << "the program still ends " << kPrazo.count() << " s after its tests; it waits on:\n"
                      << testsupport::describeProcess(::getpid()) << std::flush;
            std::_Exit(3);
        }).detach();
    }
};
[[maybe_unused]] const auto* const fimVigiado = ::testing::AddGlobalTestEnvironment(new FimVigiado);

// The earlier schema with VENDAS_PRODS.NROFICHA as an earlier version had it, and rows to upgrade.
std::string esquemaAnterior() {
    std::string s = testsupport::lerArquivo(ERP_SOURCE_DIR "/tests/schema/esquema-antes-dos-saldos.sql");
    const std::string de = "NROFICHA             VARCHAR(36)";
    s.replace(s.find(de), de.size(), "NROFICHA             INTEGER");
    return s +
           "INSERT INTO EMPRESAS (CODEMPRESA, NOME, SITUACAO) VALUES (1, 'Cliente', 'A');"
           "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (1, 7, '2025-03-10', 'E', 10);"
           "INSERT INTO MOVESTOQUE (NROMOV, CODPRODUTO, DATA, TIPO, QTDE) VALUES (2, 7, '2025-04-02', 'S', 3);";
}

// Every row of every table of the database, sorted, the upgrade's own time stamp left out.
std::vector<std::string> dados(platform::db::Database& db) {
    platform::db::Transaction tr(db, platform::db::TransactionOptions::readOnlyReadCommitted());
    tr.start();
    platform::db::Query q(db, tr);
    std::vector<std::string> tabelas;
    q.setSql(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL ORDER BY 1");
    q.open();
    for (; !q.eof(); q.next()) tabelas.push_back(q.fieldAt(0).asString());
    q.close();
    std::vector<std::string> r;
    for (const auto& t : tabelas) {
        q.setSql("SELECT * FROM \"" + t + "\"");
        q.open();
        for (; !q.eof(); q.next()) {
            std::string linha = t;
            for (std::size_t i = 0; i < q.fieldCount(); ++i) {
                if (t == "VERSAO_ESQUEMA" && q.fieldAt(i).name() == "ATUALIZADA") continue;
                linha += "|" + (q.fieldAt(i).isNull() ? std::string("<null>") : q.fieldAt(i).asString());
            }
            r.push_back(linha);
        }
        q.close();
    }
    std::sort(r.begin(), r.end());
    return r;
}

// The metadata as the engine's own extraction writes it, and the data.
struct Retrato {
    std::string metadados;
    std::vector<std::string> linhas;
};

Retrato retrato(const fs::path& base, const std::vector<std::string>& variaveis) {
    Retrato r;
    const auto extracao = runCommand({"isql-fb", "-x", "-ch", "ISO8859_1", base.string()}, variaveis, kPrazo);
    EXPECT_FALSE(extracao.overran) << extracao.output;
    r.metadados = extracao.output;
    const Vigia vigia("reading the rows of " + base.string());
    platform::db::Database db({.database = base.string()});
    db.open();
    r.linhas = dados(db);
    return r;
}

// A run of the command whose standard output lines are taken with the time they came.
struct Execucao {
    pid_t pid = -1;
    int saida = -1;
};

Execucao iniciar(const std::vector<std::string>& argv, const std::vector<std::string>& variaveis) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, fds[1], STDERR_FILENO);
    std::vector<std::string> args = argv;
    std::vector<char*> ptrs;
    for (auto& a : args) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    std::vector<std::string> ambiente = testsupport::environmentWith(variaveis);
    std::vector<char*> env;
    for (auto& v : ambiente) env.push_back(v.data());
    env.push_back(nullptr);
    Execucao e;
    EXPECT_EQ(posix_spawn(&e.pid, ptrs[0], &acoes, nullptr, ptrs.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&acoes);
    close(fds[1]);
    e.saida = fds[0];
    return e;
}

// The exit code, or 128 + signal; -1, with the process described and killed, when it is still
// running at the deadline.
int esperar(pid_t pid, Relogio::time_point prazo, std::string& descricao) {
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 && errno != EINTR) return -1;
        if (Relogio::now() > prazo) {
            descricao = testsupport::describeProcess(pid);
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class AtualizacaoInterrompida : public ::testing::Test {
protected:
    void SetUp() override {
        // The kills must not leave the engine's shared lock held for the rest of the suite.
        testsupport::ownEngineLockFolder(raiz / "firebird-lock");
        fs::create_directories(raiz / "firebird-lock-execucoes");
        const auto r = runCommand({"cmake", "--install", ERP_BUILD_DIR, "--prefix", raiz.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ofstream(raiz / "bin/service.ini") << "[Service]\nScramblerKey=chave-do-teste-de-atualizacao\n"
                                                   "DefaultDatabasePassword=masterkey\n";
        fs::permissions(raiz / "bin/service.ini", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directories(raiz / "htdocs/loja");
        std::ofstream(raiz / "htdocs/loja/Config.ini")
            << "[Config]\nlocal banco dados=" << base.string() << "\nlocal nfes=" << (raiz / "nfes").string() << "/\n";
        const Vigia vigia("making " + modelo.string());
        platform::db::Database db({.database = modelo.string()});
        db.create({.forcedWrites = false});
        platform::db::executeScript(db, esquemaAnterior());
    }

    // The database of the earlier version in place, nothing left of an earlier run.
    void repor() {
        fs::remove(atualizacao::CopiaDeAtualizacao(base.string()));
        fs::copy_file(modelo, base, fs::copy_options::overwrite_existing);
    }
    std::vector<std::string> comando() const { return {(raiz / "bin/erp-db-upgrade").string(), "loja"}; }
    // The programs this test kills and runs after the kills have a lock folder that no process
    // keeps open between them, as on an installation where erp-db-upgrade runs with the host
    // stopped: the first process of the folder sets its shared memory up afresh, so what a killed
    // one left held holds nothing. Kept open by a living process, such a lock stays held (the
    // demo's tests show what the programs then say). This process's engine keeps its own folder;
    // it never has the database open while they run.
    std::vector<std::string> pastaDasExecucoes() const {
        return {"FIREBIRD_LOCK=" + (raiz / "firebird-lock-execucoes").string()};
    }

    testsupport::TempDir raiz{"interrompida"};
    fs::path base = raiz / "dados/loja.fdb";
    fs::path modelo = raiz / "modelo.fdb";
};

TEST_F(AtualizacaoInterrompida, AKillAtAnyPointIsFinishedByTheNextRunAsAnUnstoppedRunWouldBe) {
    // The run never stopped: its length and the moment the definitions are on disk.
    repor();
    const auto inicio = Relogio::now();
    Execucao limpa = iniciar(comando(), pastaDasExecucoes());
    std::string saida;
    Relogio::duration commit{};
    char buf[512];
    for (;;) {
        pollfd p{limpa.saida, POLLIN, 0};
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(inicio + kPrazo - Relogio::now());
        if (resta.count() <= 0 || ::poll(&p, 1, static_cast<int>(resta.count())) == 0) break;
        const ssize_t n = read(limpa.saida, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        saida.append(buf, static_cast<std::size_t>(n));
        if (commit == Relogio::duration{} && saida.find("definições gravadas") != std::string::npos)
            commit = Relogio::now() - inicio;
    }
    close(limpa.saida);
    std::string descricao;
    ASSERT_EQ(esperar(limpa.pid, inicio + kPrazo, descricao), 0) << saida << descricao;
    const auto duracao = Relogio::now() - inicio;
    ASSERT_NE(commit, Relogio::duration{}) << saida;
    const Retrato esperado = retrato(base, pastaDasExecucoes());
    ASSERT_NE(esperado.metadados.find("NROFICHA VARCHAR(36)"), std::string::npos) << "the type is brought up";

    // Twenty points over the whole run, twenty in the 50 ms before and 10 ms after the commit's line.
    std::vector<Relogio::duration> pontos;
    for (int i = 0; i < 20; ++i) pontos.push_back(duracao * i / 20);
    for (int i = 0; i < 20; ++i)
        pontos.push_back(commit - std::chrono::milliseconds(50) + std::chrono::microseconds(3000 * i));
    int seguidasBem = 0, iguais = 0;
    for (const auto ponto : pontos) {
        repor();
        Execucao e = iniciar(comando(), pastaDasExecucoes());
        std::this_thread::sleep_for(std::max(ponto, Relogio::duration{}));
        kill(e.pid, SIGKILL);
        ASSERT_NE(esperar(e.pid, Relogio::now() + kPrazo, descricao), -1) << "killed, and still there:\n" << descricao;
        close(e.saida);
        const auto seguinte = runCommand(comando(), pastaDasExecucoes(), kPrazo);
        ASSERT_FALSE(seguinte.overran) << "the run after a kill at " << std::chrono::duration<double>(ponto).count()
                                       << " s:\n"
                                       << seguinte.output;
        if (seguinte.exitCode == 0) ++seguidasBem;
        else
            ADD_FAILURE() << "after a kill at " << std::chrono::duration<double>(ponto).count() << " s:\n"
                          << seguinte.output;
        const Retrato obtido = retrato(base, pastaDasExecucoes());
        if (obtido.metadados == esperado.metadados && obtido.linhas == esperado.linhas) ++iguais;
        EXPECT_FALSE(fs::exists(atualizacao::CopiaDeAtualizacao(base.string())));
    }
    EXPECT_EQ(seguidasBem, 40);
    EXPECT_EQ(iguais, 40);
    std::cout << "clean run " << std::chrono::duration<double>(duracao).count() << " s, definitions at "
              << std::chrono::duration<double>(commit).count() << " s; " << seguidasBem << "/40 follow-ups exit 0, "
              << iguais << "/40 equal\n";
}

// A leftover copy of a stopped run is named with its recovery; a database held by another process
// is refused unchanged, naming what to do.
TEST_F(AtualizacaoInterrompida, ALeftoverCopyIsNamedAndAHeldDatabaseRefused) {
    repor();
    std::ofstream(atualizacao::CopiaDeAtualizacao(base.string())) << "restos";
    const auto r = runCommand(comando(), {}, kPrazo);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("parou antes do fim; a base ficou como estava"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("foi descartada e a atualização recomeça"), std::string::npos) << r.output;

    repor();
    platform::db::Database outro({.database = base.string()});
    outro.open();
    const auto recusada = runCommand(comando(), {}, kPrazo);
    EXPECT_EQ(recusada.exitCode, 1) << recusada.output;
    EXPECT_NE(recusada.output.find("em uso por outro programa"), std::string::npos) << recusada.output;
    EXPECT_TRUE(atualizacao::Examinar(outro).anterior()) << "the held database is left as it was";
    EXPECT_FALSE(fs::exists(atualizacao::CopiaDeAtualizacao(base.string())));
}

// On a Firebird server the upgrade makes a backup beside the database first and names it.
TEST(AtualizacaoNoServidor, BacksTheDatabaseUpFirstAndSaysWhere) {
    if (!testsupport::FirebirdServer::available()) GTEST_SKIP() << testsupport::FirebirdServer::missing();
    testsupport::FirebirdServer servidor;
    testsupport::TempDir pasta("servidor");
    const auto params = servidor.params(pasta / "loja.fdb");
    {
        platform::db::Database db(params);
        db.create({.forcedWrites = false});
        platform::db::executeScript(db, esquemaAnterior());
    }
    std::vector<std::string> avisos;
    atualizacao::AtualizarInstalacao(params, [&](const std::string& l) { avisos.push_back(l); });
    ASSERT_FALSE(avisos.empty());
    const std::string& primeiro = avisos.front();
    const std::string prefixo = (pasta / "loja.fdb").string() + ".antes-";
    const auto onde = primeiro.find(prefixo);
    ASSERT_NE(onde, std::string::npos) << primeiro;
    const std::string arquivo = primeiro.substr(onde, primeiro.find(' ', onde) - onde);
    ASSERT_TRUE(fs::exists(arquivo)) << primeiro;
    EXPECT_GT(fs::file_size(arquivo), 100000u);
    platform::db::Database db(params);
    db.open();
    EXPECT_FALSE(atualizacao::Examinar(db).anterior());
}

}  // namespace
