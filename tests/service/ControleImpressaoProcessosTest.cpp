// Busy slots between processes on one database of a real Firebird server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Db.h"
#include "tests/support/DbMonitor.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

namespace {

// A child process talked to line by line.
class Filho {
public:
    // Both pipes are close-on-exec, while the copies dup2 makes on stdin and stdout are not, so
    // the child keeps just those two. Children started later don't inherit another child's write
    // end either; if they did, closing para_ would not give that child end of file.
    explicit Filho(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        para_ = in[1];
        de_ = out[0];
    }
    // Closing the child's input first lets a child that stops at end of file exit by itself. The
    // wait polls every 10 ms for up to 10 seconds, then kills and reaps, so a stuck child cannot
    // hang the run. de_ is closed last, so a final answer still has a reader.
    ~Filho() {
        if (para_ >= 0) ::close(para_);
        if (pid_ > 0) {
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > limite) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, nullptr, 0);
                    break;
                }
                ::usleep(10000);
            }
        }
        if (de_ >= 0) ::close(de_);
    }
    Filho(const Filho&) = delete;
    Filho& operator=(const Filho&) = delete;

    void dizer(const std::string& linha) {
        const std::string l = linha + "\n";
        if (::write(para_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) throw std::runtime_error("write");
    }
    // Returns the next line without its newline. On timeout or end of output it returns a marker
    // text instead of throwing, so a comparison in the test shows what happened.
    std::string ouvir(int segundos = 30) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
        while (true) {
            // The buffer is searched before polling because one read may bring several lines: from
            // "SLOT 11\nFIM\n" this call returns "SLOT 11" and the next one finds "FIM" without
            // reading.
            if (const auto fim = lido_.find('\n'); fim != std::string::npos) {
                std::string linha = lido_.substr(0, fim);
                lido_.erase(0, fim + 1);
                return linha;
            }
            const auto resta =
                std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
            if (resta.count() <= 0) return "(sem resposta)";
            pollfd p{de_, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the deadline check, which decides
            // whether to give up.
            if (::poll(&p, 1, static_cast<int>(resta.count())) <= 0) continue;
            char buf[512];
            const ssize_t n = ::read(de_, buf, sizeof buf);
            if (n <= 0) return "(terminou)";
            lido_.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int para_ = -1, de_ = -1;
    std::string lido_;
};

class ControleImpressaoProcessos : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::FirebirdServer::available()) GTEST_SKIP() << testsupport::FirebirdServer::missing();
        servidor = std::make_unique<testsupport::FirebirdServer>();
        std::filesystem::copy_file(testsupport::schemaTemplate(), banco);
    }
    void carregar(std::string_view sql) {
        platform::db::Database db(servidor->params(banco));
        db.open();
        platform::db::executeScript(db, sql);
    }

    // Order matters: banco is built from pasta, and members are destroyed in reverse, so the
    // server object goes before the directory object that holds its database.
    testsupport::TempDir pasta{"slots"};
    std::filesystem::path banco = pasta / "slots.fdb";
    std::unique_ptr<testsupport::FirebirdServer> servidor;

    // Waits for "PRONTO" before returning, so process start-up is over when a test sends "vai" and
    // does not count in its timing or races.
    std::unique_ptr<Filho> chamada(int primeiro, int ultimo, const std::string& rotulo, int esperaMs = 10) {
        auto f = std::make_unique<Filho>(std::vector<std::string>{
            ERP_TRAVAR_PROCESSO_FILHO, servidor->databaseName(banco), servidor->sysdbaPassword(),
            std::to_string(primeiro), std::to_string(ultimo), rotulo, std::to_string(esperaMs)});
        EXPECT_EQ(f->ouvir(), "PRONTO");
        return f;
    }
    testsupport::LeftOpen sobras() {
        platform::db::Database observador(servidor->params(banco));
        observador.open();
        return testsupport::leftOpenByOthers(observador);
    }
};

}  // namespace

TEST_F(ControleImpressaoProcessos, AHeldSlotSendsTheSecondCallToTheNextOne) {
    auto a = chamada(11, 13, "Gerar Faturamento");
    auto b = chamada(11, 13, "Gerar Faturamento");
    a->dizer("vai");
    EXPECT_EQ(a->ouvir(), "SLOT 11");
    b->dizer("vai");
    EXPECT_EQ(b->ouvir(), "SLOT 12");
    // "FIM" is awaited before the third call starts; otherwise that call could look while slot 11
    // was still held. It then gets 11 although 12 is taken, so the search starts from the low end.
    a->dizer("fim");
    EXPECT_EQ(a->ouvir(), "FIM");
    auto c = chamada(11, 13, "Gerar Faturamento");
    c->dizer("vai");
    EXPECT_EQ(c->ouvir(), "SLOT 11") << "a finished call frees its slot";
    b->dizer("fim");
    c->dizer("fim");
    EXPECT_EQ(b->ouvir(), "FIM");
    EXPECT_EQ(c->ouvir(), "FIM");
    // The three Filho objects still exist here, so their input pipes are open and the check does
    // not rely on their destructors having ended the processes.
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}

TEST_F(ControleImpressaoProcessos, AWholeRangeHeldIsBusyWithItsLabel) {
    std::vector<std::unique_ptr<Filho>> donos;
    // Each call is answered before the next one starts, which makes the slots predictable: 11, 12,
    // 13.
    for (int i = 0; i < 3; ++i) {
        donos.push_back(chamada(11, 13, "Gerar Faturamento"));
        donos.back()->dizer("vai");
        EXPECT_EQ(donos.back()->ouvir(), "SLOT " + std::to_string(11 + i));
    }
    auto mais = chamada(11, 13, "Gerar Faturamento", 30);
    const auto inicio = std::chrono::steady_clock::now();
    mais->dizer("vai");
    EXPECT_EQ(mais->ouvir(), "FALHA Gerar Faturamento: Processo ocupado, tente novamente!");
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(9 * 30)) << "nine waits";

    // Freeing the middle slot leaves 12 as the single possible answer, and the refused process
    // must be able to try again with a second "vai".
    donos[1]->dizer("fim");
    EXPECT_EQ(donos[1]->ouvir(), "FIM");
    mais->dizer("vai");
    EXPECT_EQ(mais->ouvir(), "SLOT 12");
}

TEST_F(ControleImpressaoProcessos, FirstCallsRacingOnAFreshDatabaseNeverShareASlot) {
    // Each round starts on a table without rows, so every call races to create them.
    for (int rodada = 0; rodada < 8; ++rodada) {
        carregar("DELETE FROM CONTROLEIMPRESSAO;");
        std::vector<std::unique_ptr<Filho>> chamadas;
        // All four processes are ready before the first "vai" goes out, so their calls can
        // overlap.
        for (int i = 0; i < 4; ++i) chamadas.push_back(chamada(21, 23, "Emissão NFE", 1));
        for (auto& c : chamadas) c->dizer("vai");
        // A multiset keeps repeated answers: 21, 21, 22 would have size 3 here but 2 as a set, and
        // the comparison below would fail.
        std::multiset<std::string> slots;
        int ocupadas = 0;
        for (auto& c : chamadas) {
            const std::string r = c->ouvir();
            if (r.rfind("SLOT ", 0) == 0) slots.insert(r);
            else if (r == "FALHA Emissão NFE: Processo ocupado, tente novamente!") ++ocupadas;
            else ADD_FAILURE() << r;
        }
        EXPECT_EQ(std::set<std::string>(slots.begin(), slots.end()).size(), slots.size()) << "round " << rodada;
        EXPECT_EQ(slots.size(), 3u) << "three slots, three holders; round " << rodada;
        EXPECT_EQ(ocupadas, 1) << "round " << rodada;
        // Slots are released after all four answers are in. An earlier release could let the
        // fourth call take a freed slot, and the counts of three and one would no longer hold. The
        // refused process answers "FIM" too.
        for (auto& c : chamadas) c->dizer("fim");
        for (auto& c : chamadas) EXPECT_EQ(c->ouvir(), "FIM");
    }
    EXPECT_EQ(sobras(), (testsupport::LeftOpen{}));
}
