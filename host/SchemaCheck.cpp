#include "host/SchemaCheck.h"

#include <filesystem>

#include "host/Installations.h"
#include "platform/db/Database.h"
#include "platform/settings/ServiceSettings.h"
#include "foundation/UConfigIni.h"
#include "service/upgrade/AtualizacaoBanco.h"

namespace host {

namespace fs = std::filesystem;

std::vector<std::string> checkInstallations() {
    std::vector<std::string> lines;
    try {
        const auto service = platform::settings::ServiceSettings::loadBesideExecutable();
        const fs::path htdocs =
            fs::path(quenzo::RaizInstalacoes(platform::settings::executableFolder(), service)) / "htdocs";
        for (const Installation& found : installations(htdocs)) {
            const std::string& installation = found.name;
            try {
                const auto config = quenzo::LerConfigIni("http://localhost/" + installation + "/", service);
                platform::db::Database db({.database = config.wLocalBancoDados, .password = config.wSenhaBancoDados});
                db.open();
                const auto situation = atualizacao::Examinar(db);
                db.close();
                if (situation.anterior())
                    lines.push_back("instalação " + installation + ": a base de dados " + config.wLocalBancoDados +
                                    " é anterior ao esquema " + std::string(atualizacao::VersaoDistribuida()) +
                                    " (falta: " + situation.faltas() + "); atualize-a com: erp-db-upgrade " +
                                    installation);
            } catch (const std::exception& e) { lines.push_back("instalação " + installation + ": " + e.what()); }
        }
    } catch (const std::exception& e) { lines.push_back(e.what()); }
    return lines;
}

}  // namespace host
