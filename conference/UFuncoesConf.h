#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conference/UJSONClasses.h"
#include "conference/UTratamentoErros.h"
#include "platform/core/CallFailure.h"
#include "platform/core/CallLimits.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Retry.h"
#include "platform/settings/ServiceSettings.h"

// The frame every warehouse operation runs in: configuration, connection, login, permission.
namespace drapel {

using platform::settings::ServiceSettings;

// Config.ini of the installation the address names (the sales service's search): ZeltoException 2
// when there is none, also for an address refused as a path; 3 without a database location. The
// scrambled password is decoded with the service's key; none gives the default password setting.
TConfigIni LerConfigIni(std::string_view pUrlIntegracao, const ServiceSettings& pServico,
                        const std::filesystem::path& pPastaHost);
TConfigIni LerConfigIni(std::string_view pUrlIntegracao, const ServiceSettings& pServico);

// Open connection to the database of the installation's Config.ini (pConfig, read by LerConfigIni
// from pUrlIntegracao); ZeltoException 3. pPrimeiroPasso, when given, is the call's first step on
// it, the keeper's last (see InstallationKeeper::open).
std::unique_ptr<platform::db::Database> ConectarBanco(
    const TConfigIni& pConfig, std::string_view pUrlIntegracao, const ServiceSettings& pServico,
    const std::function<void(platform::db::Database&)>& pPrimeiroPasso = {});

// Started transaction: read-write, read committed with record versions, no wait.
std::unique_ptr<platform::db::Transaction> CriarTransacao(platform::db::Database& pDataBase);

// Data set (statement) bound to both.
std::unique_ptr<platform::db::Query> CriarDataSet(platform::db::Database& pDataBase,
                                                  platform::db::Transaction& pTransaction);

// A permission: module name and type.
struct TDireito {
    std::string_view modulo;
    std::string_view tipo;
};

// The permissions the service asks for; the login reads which of them the user holds with the
// user's row, so that an operation's check costs no statement of its own.
inline constexpr TDireito kDireitosDoServico[] = {
    {"CONFERENCIAS", "S"}, {"CONFERENCIAS", "I"}, {"ALT_CONF_PED", "S"}, {"CONFERENCIA_ENTRADA", "I"}};

// A validated login: the user's code and, bit i for kDireitosDoServico[i], the rights held.
struct TUsuarioConf {
    int32_t codUsuario = 0;
    unsigned direitos = 0;
};

// The user of the login whose stored password has the given MD5 digest (exact letter case);
// ZeltoException 4 (no such login), 5 (other digest) or 10 (no ("CONFERENCIAS", "S")).
TUsuarioConf ValidarUsuario(std::string_view pLogin, std::string_view pSenha, platform::db::Query& pDataSet,
                            const ServiceSettings& pServico);
// Its CODUSUARIO.
int32_t ValidarLogin(std::string_view pLogin, std::string_view pSenha, platform::db::Query& pDataSet,
                     const ServiceSettings& pServico);

// True when the user holds the module with that type (USUMODULOS joined to MODULOS).
bool PossuiPermissao(int32_t pCodUsuario, std::string_view pModulo, std::string_view pTipo,
                     platform::db::Query& pDataSet);

// Calls at once inside the database when the service settings name none (see TVagaNoBanco).
std::int64_t ChamadasNoBancoPadrao();
// The places TVagaNoBanco gives a worker's calls of a database (0: no limit).
std::int64_t LimiteDeVagas(const ServiceSettings& pServico, bool pNoServidor);

// A call's place among those working on the database: at most `ConferenceCallsAtOnce` of the
// service settings at once (0: no limit), the others waiting here, holding nothing, for one to
// end. More calls at once only make each one slower inside the engine, whose shared counters
// every call updates. Without the setting, ChamadasNoBancoPadrao, or half of it (at least one) in
// each of the host's workers when the database is on a server (pNoServidor), whose engine they share.
class TVagaNoBanco {
public:
    explicit TVagaNoBanco(const ServiceSettings& pServico, bool pNoServidor = false);
    ~TVagaNoBanco();
    TVagaNoBanco(const TVagaNoBanco&) = delete;
    TVagaNoBanco& operator=(const TVagaNoBanco&) = delete;

private:
    bool qwOcupada = false;
};

// One call's connection, transaction and data set (frame steps 2 to 4). Whatever happens, the
// transaction is rolled back unless committed and the connection closed when it goes away.
class TConexaoConf {
public:
    TConexaoConf(std::string_view pUrlIntegracao, const ServiceSettings& pServico);
    ~TConexaoConf();
    TConexaoConf(const TConexaoConf&) = delete;
    TConexaoConf& operator=(const TConexaoConf&) = delete;

    // Frame step 5 with the configuration's login.
    TUsuarioConf ValidarLogin(const ConfigVO& pConfig);

    platform::db::Database& DataBase() { return *qwDataBase; }
    platform::db::Transaction& Transaction() { return *qwTransaction; }
    platform::db::Query& DataSet() { return *qwDataSet; }
    // The work so far rolled back and a new transaction started on the same connection.
    void Recomecar();

private:
    const ServiceSettings& qwServico;
    std::optional<TVagaNoBanco> qwVaga;  // before the connection, released after it
    std::unique_ptr<platform::db::Database> qwDataBase;
    std::unique_ptr<platform::db::Transaction> qwTransaction;
    std::unique_ptr<platform::db::Query> qwDataSet;
};

// Frame steps 1 to 5 of an operation that logs in: the configuration decoded (11 or a fault),
// the call's connection, and the user code of the validated login.
class TSessaoConf : public TConexaoConf {
public:
    TSessaoConf(std::string_view pJSONConfig, const ServiceSettings& pServico);

    const ConfigVO& Config() const { return qwConfig; }
    int32_t CodUsuario() const { return qwUsuario.codUsuario; }
    // Whether the user holds the permission: one of the service's as read with the login, any
    // other asked of the database.
    bool Possui(std::string_view pModulo, std::string_view pTipo);

private:
    TSessaoConf(ConfigVO pConfig, const ServiceSettings& pServico);

    ConfigVO qwConfig;
    TUsuarioConf qwUsuario;
};

// Runs a step of the call again, in a new transaction, while another transaction holds a row it
// needs (a reading of the same product on another worker or another host): what the device would
// do by sending it again, sooner. A conflict that outlasts the bound answers busy, so the device
// resends later; the engine's text goes only to the error log.
template <class F>
std::string RepetirEmConflito(TConexaoConf& pConexao, F&& pPasso) {
    static const platform::db::RetryLimits limites{
        .within = std::chrono::milliseconds(1000), .pause = std::chrono::milliseconds(1), .spread = 7};
    std::string resposta;
    try {
        platform::db::retryWhileLocked(limites, [&] {
            try {
                resposta = pPasso();
            } catch (const platform::db::Error& e) {
                if (e.isLockConflict()) pConexao.Recomecar();
                throw;
            }
        });
    } catch (const platform::db::Error& e) {
        if (!e.isLockConflict()) throw;
        platform::callfailure::noteCause(e.what());
        platform::refuseBusy("Servidor ocupado: outra leitura usa os mesmos registros; tente novamente");
    }
    return resposta;
}

// Runs an operation whose coded failures are answered as {"cod","msg"}; any other
// failure leaves as a fault.
template <class F>
std::string RespostaCodificada(F&& pOperacao) {
    try {
        return pOperacao();
    } catch (const ZeltoException& e) { return RetornoJSON(e); }
}

}  // namespace drapel
