/*
 * Compares an installation's database with the schema built into the program and brings it up to
 * that schema. Ler collects facts from the tables, Examinar turns them into a Situacao or refuses
 * the database, and Atualizar applies what the Situacao lists and records the version last.
 * AtualizarInstalacao wraps these steps: a database on a server is backed up and changed in place,
 * while a local file is locked, copied, upgraded under the copy's name and renamed over the
 * original. That order keeps the original unchanged until a finished replacement is on disk.
 */
#include "service/upgrade/AtualizacaoBanco.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/Exception.h"
#include "platform/db/Backup.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace atualizacao {

using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::TransactionOptions;

namespace {

// Tables every installation database of the system has; a database without them is another's.
constexpr const char* kTabelasDoSistema[] = {"CONFIG", "EMPRESAS", "CLIENTES", "PRODUTOS", "PEDIDOS", "VENDAS"};

// Splits a dotted version into numbers and stops at the first piece that is not one: "4.10.2"
// gives {4, 10, 2}, "4.2-b" gives {4, 2} and an empty text gives an empty vector.
std::vector<int> partes(std::string_view versao) {
    std::vector<int> r;
    while (!versao.empty()) {
        int n = 0;
        const auto [fim, erro] = std::from_chars(versao.data(), versao.data() + versao.size(), n);
        if (erro != std::errc()) break;
        r.push_back(n);
        versao.remove_prefix(static_cast<std::size_t>(fim - versao.data()));
        if (versao.empty() || versao.front() != '.') break;
        versao.remove_prefix(1);
    }
    return r;
}

// Compares number by number, so "4.10" is newer than "4.9", which a text comparison would get
// wrong. An empty version is never newer, and with equal leading numbers the longer one is:
// "4.2.0" is newer than "4.2".
bool maisNova(std::string_view a, std::string_view b) { return partes(a) > partes(b); }

struct Leitura {
    std::vector<std::string> ausentes;  // of kTabelasDoSistema
    std::string versao;
    bool saldosIncompletos = false;
};

// Reads everything in one read-only transaction. The later tables are queried only after existe
// finds them, because a SELECT on a missing table would fail in a database that predates it.
Leitura Ler(Database& pBanco) {
    Transaction tr(pBanco, TransactionOptions::readOnlyReadCommitted());
    tr.start();
    Query q(pBanco, tr);
    Leitura r;
    // Looks the name up in the engine's catalogue, which stores unquoted names in upper case, so
    // callers must pass them that way. The one Query is shared, hence the close before its next
    // statement.
    auto existe = [&](std::string_view tabela) {
        q.setSql("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME");
        q.set("NOME", tabela);
        q.open();
        const bool sim = !q.eof();
        q.close();
        return sim;
    };
    for (const char* tabela : kTabelasDoSistema)
        if (!existe(tabela)) r.ausentes.emplace_back(tabela);
    if (existe("VERSAO_ESQUEMA")) {
        q.setSql("SELECT VERSAO FROM VERSAO_ESQUEMA WHERE ID = 1");
        q.open();
        if (!q.eof()) r.versao = q.fieldAt(0).asString();
        q.close();
    }
    if (existe("MOVESTOQUE_SALDO_ESTADO")) {
        q.setSql("SELECT COMPLETO FROM MOVESTOQUE_SALDO_ESTADO WHERE ID = 1");
        q.open();
        // False both when the table is missing and when it has no row; Examinar covers the missing
        // table through the plan.
        r.saldosIncompletos = !q.eof() && q.fieldAt(0).asString() != "T";
        q.close();
    }
    return r;
}

// Runs one statement in a transaction of its own. An engine error skips the commit and is thrown
// again with pPasso in front, so the message tells which stage failed.
void Executar(Database& pBanco, TransactionOptions pModo, const std::string& pSql, const std::string& pPasso) {
    Transaction tr(pBanco, pModo);
    tr.start();
    try {
        Query q(pBanco, tr);
        q.setSql(pSql);
        q.execute();
        tr.commit();
    } catch (const platform::db::Error& e) {
        throw platform::Exception("Atualização da base: " + pPasso + ": " + e.what());
    }
}

// A file descriptor closed on every path.
class Descritor {
public:
    // Accepts the result of open directly, even -1; callers test get() afterwards and the
    // destructor ignores a negative value.
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // With two owners the same number would be closed twice, the second time perhaps on a file
    // opened meanwhile.
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Takes the error as a value because building the message may itself change errno. A full disk and
// an exhausted quota get their own text, since the user can cure them and repeat.
[[noreturn]] void falhaDeArquivo(const std::string& pAcao, const std::string& pArquivo, int pErro) {
    if (pErro == ENOSPC || pErro == EDQUOT)
        throw platform::Exception("Sem espaço em disco para " + pAcao + " " + pArquivo + " (" + std::strerror(pErro) +
                                  "): libere espaço e repita; a base continua como estava");
    throw platform::Exception("Não foi possível " + pAcao + " " + pArquivo + ": " + std::strerror(pErro) +
                              "; a base continua como estava");
}

// The whole file written and on disk, with the original's owner and mode.
void copiar(int pOrigem, const struct stat& pInfo, const std::string& pDestino) {
    // O_EXCL makes an existing copy an error instead of overwriting it, which is why
    // AtualizarInstalacao removes a leftover first.
    Descritor destino(::open(pDestino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, pInfo.st_mode & 07777));
    if (destino.get() < 0) falhaDeArquivo("criar a cópia", pDestino, errno);
    // Only root may give a file away; any other user keeps the copy under its own name.
    if (::geteuid() == 0 && ::fchown(destino.get(), pInfo.st_uid, pInfo.st_gid) != 0)
        falhaDeArquivo("dar ao dono da base a cópia", pDestino, errno);
    std::vector<char> bloco(1 << 20);
    for (off_t lido = 0;;) {
        // Reads at an explicit offset, so the position of the caller's descriptor does not matter.
        // Zero bytes means the end of the file.
        const ssize_t n = ::pread(pOrigem, bloco.data(), bloco.size(), lido);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) falhaDeArquivo("ler", pDestino, errno);
        if (n == 0) break;
        // write may take fewer bytes than offered, so the rest of the block is offered again from
        // where it stopped.
        for (ssize_t escrito = 0; escrito < n;) {
            const ssize_t m = ::write(destino.get(), bloco.data() + escrito, static_cast<std::size_t>(n - escrito));
            if (m < 0 && errno == EINTR) continue;
            if (m < 0) falhaDeArquivo("gravar a cópia", pDestino, errno);
            escrito += m;
        }
        lido += n;
    }
    if (::fsync(destino.get()) != 0) falhaDeArquivo("gravar a cópia", pDestino, errno);
}

void sincronizar(const std::string& pArquivo, bool pPasta) {
    Descritor d(::open(pArquivo.c_str(), (pPasta ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC));
    // When open fails, fsync is not called, so errno still holds the reason of the open.
    if (d.get() < 0 || ::fsync(d.get()) != 0) falhaDeArquivo("gravar", pArquivo, errno);
}

// Local time of this machine, as in 20250131-140509: sortable, and without characters that trouble
// a file name.
std::string agora() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y%m%d-%H%M%S", &tm);
    return texto;
}

}  // namespace

std::string CopiaDeAtualizacao(const std::string& pArquivo) { return pArquivo + ".atualizacao"; }

Situacao AtualizarInstalacao(const platform::db::ConnectionParams& pParams, const Aviso& aviso) {
    const std::string& arquivo = pParams.database;
    const bool embutida = platform::db::serverOf(arquivo).empty();
    const std::string copia = CopiaDeAtualizacao(arquivo);
    // A copy exists only between copiar and the rename, so finding one means the original was
    // never replaced. A server's database is not a path on this machine and is not looked up.
    if (embutida && std::filesystem::exists(copia)) {
        aviso("Uma atualização anterior de " + arquivo + " parou antes do fim; a base ficou como estava. A cópia " +
              copia + ", incompleta, foi descartada e a atualização recomeça.");
        std::filesystem::remove(copia);
    }
    Situacao antes;
    {
        Database banco(pParams);
        banco.open();
        antes = Examinar(banco);
        if (!antes.conflitos().empty()) Atualizar(banco);  // throws, naming them
        // A complete schema with another recorded version still goes on, because the version row
        // has to be written.
        if (!antes.anterior() && antes.versaoGravada == VersaoDistribuida()) return antes;
        if (!embutida) {
            const std::string backup = platform::db::pathOnServer(arquivo) + ".antes-" +
                                       std::string(VersaoDistribuida()) + "-" + agora() + ".fbk";
            aviso("Cópia de segurança de " + arquivo + " antes da atualização: " + backup + " (no servidor " +
                  platform::db::serverOf(arquivo) + ")");
            platform::db::backupOnServer(pParams, backup);
            // On a server a stopped run leaves the definitions' transaction undone; the next run finishes.
            return Atualizar(banco, aviso);
        }
        // Our own connection must release the file before the exclusive lock below is asked for.
        banco.close();
    }
    // Held with the engine's own lock, so no process opens the file until the upgraded copy replaces it.
    Descritor original(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC));
    if (original.get() < 0) falhaDeArquivo("abrir", arquivo, errno);
    // LOCK_NB fails at once instead of waiting for the other process to finish.
    if (::flock(original.get(), LOCK_EX | LOCK_NB) != 0)
        throw platform::Exception("A base de dados " + arquivo +
                                  " está aberta por outro processo: pare o erp-host (systemctl stop erp-host) e "
                                  "repita; nada foi alterado");
    struct stat info {};
    if (::fstat(original.get(), &info) != 0) falhaDeArquivo("ler", arquivo, errno);
    try {
        copiar(original.get(), info, copia);
        platform::db::ConnectionParams params = pParams;
        params.database = copia;
        Database banco(params);
        banco.open();
        // Examines the copy afresh, so the plan applied and returned is that of the bytes actually
        // copied.
        const Situacao feita = Atualizar(banco, aviso);
        banco.close();
        // The contents go to disk before the rename; otherwise a power loss could leave the new
        // name on unwritten data. The folder is synced afterwards because the rename is an entry
        // in it.
        sincronizar(copia, false);
        if (::rename(copia.c_str(), arquivo.c_str()) != 0)
            falhaDeArquivo("pôr no lugar a cópia atualizada", copia, errno);
        const auto pasta = std::filesystem::path(arquivo).parent_path();
        sincronizar(pasta.empty() ? "." : pasta.string(), true);
        return feita;
    } catch (...) {
        // The error code overload does not throw, so a failed removal cannot replace the exception
        // being passed on. After the rename there is nothing left under this name.
        std::error_code ignorado;
        std::filesystem::remove(copia, ignorado);
        throw;
    }
}

std::string_view VersaoDistribuida() { return ERP_VERSION; }

// With 10 steps and a limit of 8 it gives eight names and " e mais 2"; with 3 steps and sums to
// recalculate it gives the three names and "saldos de estoque".
std::string Situacao::faltas(std::size_t limite) const {
    std::vector<const platform::db::SchemaStep*> passos;
    for (const auto& p : plano.definitions) passos.push_back(&p);
    for (const auto& p : plano.fills) passos.push_back(&p);
    std::string r;
    for (std::size_t i = 0; i < passos.size() && i < limite; ++i) r += (r.empty() ? "" : ", ") + passos[i]->object;
    if (recalcularSaldos && passos.size() < limite) r += std::string(r.empty() ? "" : ", ") + "saldos de estoque";
    if (passos.size() > limite) r += " e mais " + std::to_string(passos.size() - limite);
    return r;
}

Situacao Examinar(Database& pBanco) {
    // Both refusals come before planSchema, so no plan is made for a foreign or newer database. A
    // database with no recorded version passes the second check.
    const Leitura leitura = Ler(pBanco);
    const std::string& nome = pBanco.params().database;
    if (!leitura.ausentes.empty())
        throw platform::Exception("A base de dados " + nome +
                                  " não é de uma instalação deste sistema: falta a tabela " + leitura.ausentes.front() +
                                  "; nada foi alterado");
    if (maisNova(leitura.versao, VersaoDistribuida()))
        throw platform::Exception("A base de dados " + nome + " está na versão " + leitura.versao +
                                  " do esquema, mais nova que a destes programas (" + std::string(VersaoDistribuida()) +
                                  "); nada foi alterado");
    Situacao s;
    s.plano = platform::db::planSchema(pBanco, EsquemaDistribuido());
    s.versaoGravada = leitura.versao;
    // A table of the sums made now starts incomplete when there are movements (its initial row).
    s.recalcularSaldos = leitura.saldosIncompletos;
    // A state table still to be created could not be read by Ler, so its presence among the fills
    // raises the flag instead.
    for (const auto& p : s.plano.fills)
        if (p.object.find("MOVESTOQUE_SALDO_ESTADO") != std::string::npos) s.recalcularSaldos = true;
    return s;
}

Situacao Atualizar(Database& pBanco, const Aviso& aviso) {
    const Situacao antes = Examinar(pBanco);
    if (!antes.conflitos().empty()) {
        std::string lista;
        for (const auto& c : antes.conflitos()) lista += (lista.empty() ? "" : "; ") + c;
        throw TiposIncompativeis("A base de dados " + pBanco.params().database +
                                 " tem colunas de tipo diferente do esquema, que a atualização não muda: " + lista +
                                 "; nada foi alterado");
    }
    platform::db::applySchemaPlan(pBanco, antes.plano);
    if (aviso && !antes.plano.empty())
        aviso("definições gravadas: " + std::to_string(antes.plano.definitions.size()) + " passos e " +
              std::to_string(antes.plano.fills.size()) + " tabelas preenchidas");
    // Reads again because the plan may just have created the state table: with no movements its
    // first row is already complete and the procedure is not needed.
    if (antes.recalcularSaldos && Ler(pBanco).saldosIncompletos) {
        // The procedure refuses any other isolation: it must see one stable set of movements.
        Executar(pBanco, TransactionOptions::snapshot(), "EXECUTE PROCEDURE MOVESTOQUE_SALDO_RECALCULAR",
                 "saldos de estoque");
        if (aviso) aviso("saldos de estoque recalculados");
    }
    // Comes last, so a run that failed earlier leaves the old version recorded. MATCHING (ID)
    // rewrites row 1 instead of adding another.
    if (antes.versaoGravada != VersaoDistribuida()) {
        Executar(pBanco, TransactionOptions::defaults(),
                 "UPDATE OR INSERT INTO VERSAO_ESQUEMA (ID, VERSAO, ATUALIZADA) VALUES (1, '" +
                     std::string(VersaoDistribuida()) + "', CAST('NOW' AS TIMESTAMP)) MATCHING (ID)",
                 "versão do esquema");
    }
    return antes;
}

}  // namespace atualizacao
