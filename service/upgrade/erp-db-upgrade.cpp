// erp-db-upgrade: brings an installation's database to the schema of this build.
//   erp-db-upgrade [--check] INSTALAÇÃO
// INSTALAÇÃO is the path of the installation's address ("loja1" for http://server:8080/loja1/),
// whose <root>/htdocs/<path>/Config.ini names the database and its scrambled password; the key and
// the default password come from service.ini beside this program, as for erp-host. With --check it
// changes nothing and ends with 2 when the database is older than the schema. A column whose type
// differs from the schema's in a way the upgrade does not change is named, with exit 2 and nothing
// changed. A procedure a running host holds is not changed: the upgrade says to let the installation
// go (erp-host --let-go) and changes nothing, exit 1. A stop at any point leaves the database as it
// was or fully upgraded (AtualizarInstalacao).
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/Signals.h"
#include "platform/settings/ServiceSettings.h"
#include "foundation/UConfigIni.h"
#include "foundation/UFalhasComuns.h"
#include "service/upgrade/AtualizacaoBanco.h"

int main(int argc, char** argv) {
    // Stopped at any point, the next run finishes the upgrade.
    const platform::db::EndOnSignals sinais;
    bool soVerificar = false;
    std::string instalacao;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") soVerificar = true;
        else if (instalacao.empty() && !arg.empty() && arg[0] != '-') instalacao = arg;
        else {
            std::cerr << "uso: erp-db-upgrade [--check] INSTALAÇÃO (a pasta da instalação sob htdocs, ex.: loja1)\n";
            return 1;
        }
    }
    if (instalacao.empty()) {
        std::cerr << "uso: erp-db-upgrade [--check] INSTALAÇÃO (a pasta da instalação sob htdocs, ex.: loja1)\n";
        return 1;
    }
    std::string nome = "A base de dados da instalação " + instalacao;
    try {
        const auto servico = platform::settings::ServiceSettings::loadBesideExecutable();
        const auto config = quenzo::LerBancoConfigIni("http://localhost/" + instalacao + "/", servico);
        const platform::db::ConnectionParams params{.database = config.wLocalBancoDados,
                                                    .password = config.wSenhaBancoDados};
        nome = "A base de dados " + config.wLocalBancoDados + " da instalação " + instalacao;
        if (soVerificar) {
            platform::db::Database banco(params);
            banco.open();
            const auto situacao = atualizacao::Examinar(banco);
            if (!situacao.conflitos().empty()) {
                std::cout << nome << " tem colunas de tipo diferente do esquema, que a atualização não muda:\n";
                for (const auto& c : situacao.conflitos()) std::cout << "  " << c << "\n";
                return 2;
            }
            if (!situacao.anterior()) {
                std::cout << nome << " está no esquema " << atualizacao::VersaoDistribuida() << "\n";
                return 0;
            }
            std::cout << nome << " é anterior ao esquema " << atualizacao::VersaoDistribuida()
                      << "; falta: " << situacao.faltas(1000) << "\n";
            return 2;
        }
        const auto situacao =
            atualizacao::AtualizarInstalacao(params, [](const std::string& linha) { std::cout << linha << std::endl; });
        if (situacao.anterior())
            std::cout << nome << " foi atualizada para o esquema " << atualizacao::VersaoDistribuida() << ": "
                      << situacao.faltas(1000) << "\n";
        else std::cout << nome << " já estava no esquema " << atualizacao::VersaoDistribuida() << "; nada a fazer\n";
        return 0;
    } catch (const platform::db::ObjectInUse& e) {
        // A running host holds a procedure it called; the engine changes none while it is held.
        std::cerr << "erp-db-upgrade: " << nome
                  << " não foi atualizada: um erp-host em funcionamento usa o que a atualização muda. Libere a "
                     "instalação com erp-host --let-go "
                  << instalacao << " (ou pare os hosts que a servem), repita erp-db-upgrade " << instalacao
                  << " e depois retome-a com erp-host --take-back " << instalacao
                  << "; nada foi alterado (causa: " << e.what() << ")\n";
        return 1;
    } catch (const atualizacao::TiposIncompativeis& e) {
        std::cerr << "erp-db-upgrade: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "erp-db-upgrade: " << quenzo::ParaOAdministrador(e) << "\n";
        if (platform::db::embeddedOpenAbandoned()) {
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(1);
        }
        return 1;
    }
}
