/*
 * Implements two administrator commands that act on an installation through a mark file kept
 * beside its Config.ini. letGo writes the mark first and then polls the database until it lists no
 * attachment of the host, or the wait runs out; takeBack deletes the mark. Both find the folder
 * through configOf, so an unknown installation throws before any file is touched. The mark and the
 * database's own attachment list are the only things consulted here; no message is sent to the
 * running host.
 */
#include "host/LetGo.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "host/Installations.h"
#include "platform/core/Exception.h"
#include "platform/db/Db.h"
#include "platform/db/Keeper.h"
#include "platform/settings/ServiceSettings.h"
#include "foundation/UConfigIni.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The installation's Config.ini, one of those the host serves: a name is never a path of its own.
fs::path configOf(const std::string& installation, const platform::settings::ServiceSettings& service) {
    const fs::path htdocs =
        fs::path(quenzo::RaizInstalacoes(platform::settings::executableFolder(), service)) / "htdocs";
    // The name is only compared with the folders found, never joined to a path, so something like
    // "../x" matches nothing and ends in the exception below.
    for (const Installation& found : installations(htdocs))
        if (found.name == installation) return found.configFile;
    throw platform::Exception("instalação " + installation + " não encontrada em " + htdocs.string());
}

// The host's attachments of the database, as the engine lists them.
int hostAttachments(const quenzo::TConfigIni& config) {
    // This connection gives a process name of its own, so it can be told apart from the
    // attachments being counted.
    platform::db::Database db(
        {.database = config.wLocalBancoDados, .password = config.wSenhaBancoDados, .processName = "erp-host --let-go"});
    db.open();
    int n = 0;
    {
        // The inner block ends the query and the transaction before db.close() runs.
        platform::db::Transaction tr(db, platform::db::TransactionOptions::readOnlyReadCommitted());
        tr.start();
        platform::db::Query q(db, tr);
        q.setSql(
            "SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
            " AND MON$REMOTE_PROCESS = :KEEPER");
        q.set("KEEPER", std::string(platform::db::kKeeperProcessName));
        q.open();
        n = q.field("N").asInt();
    }
    db.close();
    return n;
}

}  // namespace

int letGo(const std::string& installation, std::chrono::seconds wait, std::ostream& out) {
    const auto service = platform::settings::ServiceSettings::loadBesideExecutable();
    const fs::path file = configOf(installation, service).parent_path() / platform::db::kLetGoFileName;
    {
        std::ofstream mark(file);
        mark << "O erp-host responde ocupado às chamadas desta instalação; erp-host --take-back " << installation
             << " a retoma.\n";
        // Flushing here brings a write failure to light before the wait starts; otherwise the loop
        // could run its full time for a mark that was never stored.
        if (!mark.flush()) throw platform::Exception("Não foi possível gravar " + file.string());
    }
    // Read outside the loop's try: a bad configuration throws at once instead of being retried
    // until the deadline.
    const auto config = quenzo::LerBancoConfigIni("http://localhost/" + installation + "/", service);
    const auto until = std::chrono::steady_clock::now() + wait;
    std::string last;
    while (true) {
        // An embedded database opens here only once the host has closed it.
        try {
            const int n = hostAttachments(config);
            if (n == 0) {
                out << "erp-host: instalação " << installation
                    << " liberada: o host responde ocupado às suas chamadas e não tem conexão com "
                    << config.wLocalBancoDados << "; erp-host --take-back " << installation << " a retoma" << std::endl;
                return 0;
            }
            // Kept for the final message, which reports just the latest obstacle: a count such as
            // "2 conexões", or the text of the last exception.
            last = std::to_string(n) + " conexões do host ainda abertas (chamadas em andamento)";
        } catch (const std::exception& e) { last = e.what(); }
        // Checked after the attempt, so even a wait of 0 looks at the database once.
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    out << "erp-host: instalação " << installation << " marcada para liberar (" << file.string() << "), mas após "
        << wait.count() << " s: " << last << std::endl;
    // The mark stays in place after a time-out; takeBack is what removes it.
    return 1;
}

int takeBack(const std::string& installation, std::ostream& out) {
    const auto service = platform::settings::ServiceSettings::loadBesideExecutable();
    const fs::path file = configOf(installation, service).parent_path() / platform::db::kLetGoFileName;
    std::error_code error;
    // A missing file is not an error for fs::remove: it returns false, and the command still ends
    // with 0.
    const bool removed = fs::remove(file, error);
    if (error) throw platform::Exception("Não foi possível remover " + file.string() + ": " + error.message());
    out << "erp-host: instalação " << installation
        << (removed ? " retomada: o host a serve a partir da próxima chamada" : " não estava liberada") << std::endl;
    return 0;
}

}  // namespace host
