#pragma once
// The call frame every operation of the sales service runs in: the installation's configuration,
// its own connection and its own transaction, opened at the start of the call and closed, whatever
// happened, when the call ends.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/db/Database.h"
#include "platform/settings/ServiceSettings.h"
#include "foundation/UConfigIni.h"

namespace quenzo {

// How the call connects: SYSDBA with the configured password, ISO8859_1, dialect 3.
platform::db::ConnectionParams ParametrosConexao(const TConfigIni& pConfigIni);

// Wait between two tries of a busy slot: [Service] BusySlotWaitMilliseconds of the service
// settings, 1000 when not set.
inline constexpr std::string_view kChaveEsperaProcessoOcupado = "BusySlotWaitMilliseconds";
std::chrono::milliseconds EsperaProcessoOcupado(const platform::settings::ServiceSettings& pConfiguracao);

// The configuration, connection and transaction of one call. Closing rolls back whatever is still
// open and frees the transaction and the connection; it runs in Fechar and, in any case, when the
// object goes away. Queries and data sets of the call must be gone before (declare them after it).
class TConexao {
public:
    TConexao() = default;
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // Reads Config.ini from the integration address (LerConfigIni), connects and starts the
    // transaction: read-write, read committed with record versions, no wait on lock conflicts.
    void Abrir(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao,
               const std::filesystem::path& pPastaHost);
    // The same from a configuration already read.
    void Abrir(const TConfigIni& pConfigIni);
    // With the installation keeper holding the attachment between calls as `pGuarda` says.
    void Abrir(const TConfigIni& pConfigIni, const platform::db::Keeping& pGuarda);
    // Rolls back an active transaction and frees the transaction and the connection. Never fails.
    void Fechar() noexcept;

    bool Aberta() const { return qwTransaction != nullptr; }
    // The call's connection and transaction; platform::Exception when not open.
    platform::db::Database& DataBase() const;
    platform::db::Transaction& Transaction() const;
    const TConfigIni& ConfigIni() const { return qwConfigIni; }

private:
    std::unique_ptr<platform::db::Database> qwDataBase;
    std::unique_ptr<platform::db::Transaction> qwTransaction;
    TConfigIni qwConfigIni;
};

}  // namespace quenzo
