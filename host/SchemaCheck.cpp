/*
 * Examines each installation's database in turn and gathers one line of text for each that needs
 * attention. Failures become lines too, at two levels: one inside the loop costs only its own
 * installation, while one in reading the settings or listing the folders ends the check with a
 * single line. Databases are opened one after another, so slow servers add up in the caller's
 * waiting time.
 */
#include "host/SchemaCheck.h"

#include <chrono>
#include <filesystem>

#include "host/Installations.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/settings/ServiceSettings.h"
#include "foundation/UConfigIni.h"
#include "foundation/UFalhasComuns.h"
#include "service/upgrade/AtualizacaoBanco.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A database server that accepts the connection and says nothing would hold the start for the
// client's own time-out (three minutes) per installation.
constexpr int kStartCheckSeconds = 10;

}  // namespace

std::vector<std::string> checkInstallations() {
    std::vector<std::string> lines;
    try {
        const auto service = platform::settings::ServiceSettings::loadBesideExecutable();
        const fs::path htdocs =
            fs::path(quenzo::RaizInstalacoes(platform::settings::executableFolder(), service)) / "htdocs";
        for (const Installation& found : installations(htdocs)) {
            const std::string& installation = found.name;
            try {
                const auto config = quenzo::LerBancoConfigIni("http://localhost/" + installation + "/", service);
                // The limit applies to connecting; nothing here bounds the time the examination
                // takes afterwards.
                platform::db::Database db({.database = config.wLocalBancoDados,
                                           .password = config.wSenhaBancoDados,
                                           .connectTimeoutSeconds = kStartCheckSeconds});
                const auto started = std::chrono::steady_clock::now();
                try {
                    db.open();
                } catch (const platform::db::Error& e) {
                    // Elapsed time tells a silent server from a refusal. A failure after 0.2 s is
                    // rethrown to the installation's own catch below; one after 9 s or more counts
                    // as the time-out, the one second less allowing for a client that gives up
                    // slightly early.
                    if (std::chrono::steady_clock::now() - started < std::chrono::seconds(kStartCheckSeconds - 1))
                        throw;
                    lines.push_back("instalação " + installation + ": o servidor da base de dados " +
                                    config.wLocalBancoDados + " não respondeu em " +
                                    std::to_string(kStartCheckSeconds) +
                                    " s (o tempo da verificação de início); as chamadas tentam de novo: " + e.what());
                    // Goes on to the next installation, since there is no open database to
                    // examine.
                    continue;
                }
                const auto situation = atualizacao::Examinar(db);
                db.close();
                // The database is already closed here; the message is built from the result alone.
                if (situation.anterior())
                    lines.push_back("instalação " + installation + ": a base de dados " + config.wLocalBancoDados +
                                    " é anterior ao esquema " + std::string(atualizacao::VersaoDistribuida()) +
                                    " (falta: " + situation.faltas() + "); atualize-a com: erp-db-upgrade " +
                                    installation);
            } catch (const std::exception& e) {
                // Also receives what the inner catch rethrows, so a refused connection is worded
                // for the administrator here.
                lines.push_back("instalação " + installation + ": " + quenzo::ParaOAdministrador(e));
            }
        }
    } catch (const std::exception& e) { lines.push_back(e.what()); }
    // Lines gathered before a failure of the outer block are kept and returned with it.
    return lines;
}

}  // namespace host
