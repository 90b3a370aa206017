#pragma once
// The installation's configuration, found from the integration address of each call.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/db/Keeper.h"
#include "platform/settings/ServiceSettings.h"

namespace quenzo {

// Section "Config" of <root>/htdocs/<address path>/Config.ini.
struct TConfigIni {
    std::string wLocalBancoDados;     // "local banco dados"
    std::string wLocalNFes_;          // "local nfes"
    std::string wUrlEMail;            // the integration address, lower-cased
    std::string wSenhaBancoDados;     // "senha banco dados", unscrambled; else the default setting
    std::string wTipoImpressora;      // "tipo_impressora"
    std::string wLocalRelatorios;     // "local relatórios"
    std::string wLocalRelatoriosAlt;  // "local relatórios alt"
    // Who may settle receivables (BaixarContaReceber): "baixa receber segredo", the shared secret a
    // caller presents, stored scrambled (decoded where it is checked); "baixa receber enderecos",
    // the callers' addresses allowed. Neither set: nobody.
    std::string wBaixaSegredoCifrado;
    std::string wBaixaEnderecos;
};

// Root of the installations, ending with "/": the parent of the host's folder when that folder is
// named "bin", else the InstallationRoot setting, else "" (paths relative to the current folder).
std::string RaizInstalacoes(const std::filesystem::path& pPastaHost,
                            const platform::settings::ServiceSettings& pConfiguracao);

// The Config.ini an address names, worked out without touching the file system: lower-cased, less
// its first seven characters and everything up to the first "/" left, under <root>htdocs/. An
// address whose path has "." or ".." segments, a backslash or a control character, or that would
// leave <root>htdocs, fails with "Caminho inválido " and that path.
std::string CaminhoConfigIni(std::string_view pURL, std::string_view pRaiz);

// "senha banco dados" of the Config.ini at pCaminho unscrambled with service.ini's key. Fails with
// ChaveDiferente naming both files when it was scrambled with another key, with platform::Exception
// when it is no scrambled value.
std::string SenhaDoConfigIni(std::string_view pGuardada, const std::string& pCaminho,
                             const platform::settings::ServiceSettings& pConfiguracao);

// How the host keeps the attachments of the installation whose Config.ini is `pArquivoConfig`: the
// keeper settings of service.ini and the let-go file beside that Config.ini.
platform::db::Keeping GuardaDeConexoes(const std::filesystem::path& pArquivoConfig,
                                       const platform::settings::ServiceSettings& pConfiguracao);

// Reads the installation's configuration. Fails with "Caminho inválido " + path when the file gives
// no "local banco dados" (a missing file gives none), "Caminho nfes inválido " + path when it gives
// no "local nfes".
TConfigIni LerConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao,
                        const std::filesystem::path& pPastaHost);
// The same from the running host's folder.
TConfigIni LerConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao);
// Only the database and its password, from the running host's folder, for the commands that serve
// both services: a warehouse installation's Config.ini has no "local nfes".
TConfigIni LerBancoConfigIni(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao);

}  // namespace quenzo
