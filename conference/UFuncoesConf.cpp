#include "conference/UFuncoesConf.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/core/CallFailure.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/crypto/Md5.h"
#include "platform/db/Backup.h"
#include "platform/db/Keeper.h"
#include "platform/ini/IniFile.h"
#include "foundation/Criptografia.h"
#include "foundation/UConfigIni.h"
#include "foundation/UFalhasComuns.h"

namespace drapel {

namespace {

// Code 3, the device's answer as the service's table has it; the log gets what to do (a common
// failure's sentence) and the engine's text beneath.
ZeltoException FalhaDeConexao(const std::exception& e) {
    platform::callfailure::noteCause(quenzo::ParaOAdministrador(e));
    return ZeltoException(3);
}

}  // namespace

using platform::db::Database;
using platform::db::Query;
using platform::db::Transaction;

TConfigIni LerConfigIni(std::string_view pUrlIntegracao, const ServiceSettings& pServico,
                        const std::filesystem::path& pPastaHost) {
    std::string caminho;
    try {
        caminho = quenzo::CaminhoConfigIni(pUrlIntegracao, quenzo::RaizInstalacoes(pPastaHost, pServico));
    } catch (const platform::Exception& e) {
        platform::callfailure::noteCause(e.what());
        throw ZeltoException(2);  // an address that is no installation folder has no Config.ini
    }
    // Every call sees the file as it stands; one that has not changed is not read again. Its
    // password stays scrambled in what is kept.
    const auto arquivo = platform::readRegularFileKept(caminho);
    if (arquivo->status != platform::FileContent::Status::Read) {
        platform::callfailure::noteCause("Não foi possível ler " + caminho);
        throw ZeltoException(2);
    }
    const auto ini = platform::ini::IniFile::parse(arquivo->bytes);

    TConfigIni config;
    config.wLocalBancoDados = ini.readString("Config", "local banco dados");
    const std::string senha = ini.readString("Config", "senha banco dados");
    try {
        config.wSenhaBancoDados =
            senha.empty() ? pServico.defaultDatabasePassword() : quenzo::SenhaDoConfigIni(senha, caminho, pServico);
    } catch (const quenzo::ChaveDiferente& e) { throw FalhaDeConexao(e); } catch (const platform::Exception& e) {
        // No scrambled value: the file's path stays in the log.
        platform::callfailure::noteCause(e.what());
        throw platform::Exception("Texto criptografado inválido");
    }
    platform::callfailure::noteSecret(config.wSenhaBancoDados);
    if (config.wLocalBancoDados.empty()) {
        platform::callfailure::noteCause("\"local banco dados\" vazio em " + caminho);
        throw ZeltoException(3);
    }
    return config;
}

TConfigIni LerConfigIni(std::string_view pUrlIntegracao, const ServiceSettings& pServico) {
    return LerConfigIni(pUrlIntegracao, pServico, platform::settings::executableFolder());
}

std::unique_ptr<Database> ConectarBanco(const TConfigIni& pConfig, std::string_view pUrlIntegracao,
                                        const ServiceSettings& pServico,
                                        const std::function<void(Database&)>& pPrimeiroPasso) {
    auto db = std::make_unique<Database>(platform::db::ConnectionParams{
        .database = pConfig.wLocalBancoDados,
        .user = "SYSDBA",
        .password = pConfig.wSenhaBancoDados,
        .charset = "ISO8859_1",
        .dialect = 3,
    });
    const std::string arquivo = quenzo::CaminhoConfigIni(
        pUrlIntegracao, quenzo::RaizInstalacoes(platform::settings::executableFolder(), pServico));
    try {
        platform::db::InstallationKeeper::instance().open(*db, quenzo::GuardaDeConexoes(arquivo, pServico),
                                                          pPrimeiroPasso);
    } catch (const platform::ServerBusy&) {
        throw;  // the device's busy answer, as for a place on the database
    } catch (const std::exception& e) { throw FalhaDeConexao(e); }
    return db;
}

std::unique_ptr<Transaction> CriarTransacao(Database& pDataBase) {
    auto tr = std::make_unique<Transaction>(pDataBase, platform::db::TransactionOptions::defaults());
    tr->start();
    return tr;
}

std::unique_ptr<Query> CriarDataSet(Database& pDataBase, Transaction& pTransaction) {
    return std::make_unique<Query>(pDataBase, pTransaction);
}

bool PossuiPermissao(int32_t pCodUsuario, std::string_view pModulo, std::string_view pTipo, Query& pDataSet) {
    pDataSet.close();
    pDataSet.setSql(
        "SELECT FIRST 1 M.CODMODULO FROM USUARIOS U "
        "JOIN USUMODULOS UM ON UM.CODUSUARIO = U.CODUSUARIO "
        "JOIN MODULOS M ON M.CODMODULO = UM.CODMODULO "
        "WHERE U.CODUSUARIO = :CODUSUARIO AND M.MODULO = :MODULO AND M.TIPO = :TIPO");
    pDataSet.set("CODUSUARIO", pCodUsuario).set("MODULO", pModulo).set("TIPO", pTipo);
    pDataSet.open();
    const bool possui = !pDataSet.eof();
    pDataSet.close();
    return possui;
}

TUsuarioConf ValidarUsuario(std::string_view pLogin, std::string_view pSenha, Query& pDataSet,
                            const ServiceSettings& pServico) {
    // The user's row with each of its modules, through a procedure: every call logs in, and a
    // procedure call costs a tenth of the joined statement to prepare. The first user of the login
    // is taken, as a plain read of the user would; the service's rights are found among its modules
    // as PossuiPermissao finds them (SQL compares texts without trailing blanks).
    pDataSet.close();
    pDataSet.setSql("SELECT CODUSUARIO, SENHA, MODULO, TIPO FROM CONF_USUARIO(:LOGIN)");
    pDataSet.set("LOGIN", pLogin);
    pDataSet.open();
    if (pDataSet.eof()) throw ZeltoException(4);
    TUsuarioConf usuario{pDataSet.field("CODUSUARIO").asInt(), 0};
    const std::string senha = quenzo::Criptografar("D", pDataSet.field("SENHA").asString(), pServico.scramblerKey());
    for (; !pDataSet.eof() && pDataSet.field("CODUSUARIO").asInt() == usuario.codUsuario; pDataSet.next()) {
        if (pDataSet.field("MODULO").isNull() || pDataSet.field("TIPO").isNull()) continue;
        const std::string modulo = pDataSet.field("MODULO").asString();
        const std::string tipo = pDataSet.field("TIPO").asString();
        const auto semBrancos = [](std::string_view t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
        for (std::size_t i = 0; i < std::size(kDireitosDoServico); ++i)
            if (kDireitosDoServico[i].modulo == semBrancos(modulo) && kDireitosDoServico[i].tipo == semBrancos(tipo))
                usuario.direitos |= 1u << i;
    }
    pDataSet.close();
    // The digest of the stored password (UTF-8 bytes), compared in constant time, letter case counting.
    if (!platform::crypto::equalConstantTime(platform::crypto::md5Hex(senha), pSenha)) throw ZeltoException(5);
    if ((usuario.direitos & 1u) == 0) throw ZeltoException(10);  // ("CONFERENCIAS", "S")
    return usuario;
}

int32_t ValidarLogin(std::string_view pLogin, std::string_view pSenha, Query& pDataSet,
                     const ServiceSettings& pServico) {
    return ValidarUsuario(pLogin, pSenha, pDataSet, pServico).codUsuario;
}

namespace {

struct Vagas {
    std::mutex mutex;
    std::condition_variable livre;
    std::int64_t ocupadas = 0;
};

Vagas& VagasNoBanco() {
    static Vagas vagas;
    return vagas;
}

}  // namespace

std::int64_t ChamadasNoBancoPadrao() {
    // Measured with 300 devices each reading a pair every half second, on 15 cores: 4 at once
    // took a fifth less host CPU a pair than one per core, and shed the fewest calls; 2 no less.
    // Counted once: the count reads the system's files, dear beside a short call.
    static const std::int64_t padrao = std::clamp<std::int64_t>(std::thread::hardware_concurrency(), 2, 4);
    return padrao;
}

std::int64_t LimiteDeVagas(const ServiceSettings& pServico, bool pNoServidor) {
    // On a server, half the default a worker, whose calls share its engine with the other workers'.
    // Measured with 300 paced devices and 4 workers at load 10-16: 2 each served them, p99 10-20 ms,
    // 6.1-6.6 ms of host and server CPU a pair; 1 each shed 1,076-3,530 calls, 3 each 1,763 (server
    // CPU 6.7 ms a pair); with 2 workers, 2 each shed fewer than 4 each.
    const std::int64_t padrao = ChamadasNoBancoPadrao();
    return pServico.count(platform::settings::kConferenceCallsKey,
                          pNoServidor ? std::max<std::int64_t>(1, padrao / 2) : padrao);
}

TVagaNoBanco::TVagaNoBanco(const ServiceSettings& pServico, bool pNoServidor) {
    const platform::CallLimits* chamada = platform::currentCall();
    const std::int64_t limite = LimiteDeVagas(pServico, pNoServidor);
    if (limite == 0) return;
    Vagas& v = VagasNoBanco();
    std::unique_lock lock(v.mutex);
    const auto livre = [&] { return v.ocupadas < limite; };
    if (chamada && chamada->busyWait) {
        // Through the host the wait is bounded like the wait for a request thread: past it the
        // device sends again, rather than every queued call growing late together.
        if (!v.livre.wait_for(lock, *chamada->busyWait, livre))
            platform::refuseBusy(
                "Servidor ocupado: todas as vagas de chamadas no banco de dados estão em uso; tente "
                "novamente");
    } else {
        v.livre.wait(lock, livre);
    }
    ++v.ocupadas;
    qwOcupada = true;
}

TVagaNoBanco::~TVagaNoBanco() {
    if (!qwOcupada) return;
    Vagas& v = VagasNoBanco();
    {
        std::lock_guard lock(v.mutex);
        --v.ocupadas;
    }
    v.livre.notify_one();
}

TConexaoConf::TConexaoConf(std::string_view pUrlIntegracao, const ServiceSettings& pServico) : qwServico(pServico) {
    const TConfigIni config = LerConfigIni(pUrlIntegracao, pServico);
    qwVaga.emplace(pServico, !platform::db::serverOf(config.wLocalBancoDados).empty());
    // Starting the transaction tells a kept attachment still answers, so it needs no ping.
    qwDataBase =
        ConectarBanco(config, pUrlIntegracao, pServico, [&](Database& db) { qwTransaction = CriarTransacao(db); });
    qwDataSet = CriarDataSet(*qwDataBase, *qwTransaction);
}

TConexaoConf::~TConexaoConf() {
    // Data set first, then the transaction (rolls back when still active), then the connection,
    // which the keeper may hold for the next call.
    qwDataSet.reset();
    qwTransaction.reset();
    if (qwDataBase) platform::db::InstallationKeeper::instance().giveBack(*qwDataBase);
    qwDataBase.reset();
}

void TConexaoConf::Recomecar() {
    qwDataSet->close();
    if (qwTransaction->active()) qwTransaction->rollback();
    qwTransaction->start();
}

TUsuarioConf TConexaoConf::ValidarLogin(const ConfigVO& pConfig) {
    return ValidarUsuario(pConfig.usuario, pConfig.senha, *qwDataSet, qwServico);
}

TSessaoConf::TSessaoConf(std::string_view pJSONConfig, const ServiceSettings& pServico)
    : TSessaoConf(UnmarshalJSON<ConfigVO>(pJSONConfig), pServico) {}

TSessaoConf::TSessaoConf(ConfigVO pConfig, const ServiceSettings& pServico)
    : TConexaoConf(pConfig.urlIntegracao, pServico), qwConfig(std::move(pConfig)), qwUsuario(ValidarLogin(qwConfig)) {}

bool TSessaoConf::Possui(std::string_view pModulo, std::string_view pTipo) {
    for (std::size_t i = 0; i < std::size(kDireitosDoServico); ++i)
        if (kDireitosDoServico[i].modulo == pModulo && kDireitosDoServico[i].tipo == pTipo)
            return (qwUsuario.direitos >> i & 1u) != 0;
    return PossuiPermissao(qwUsuario.codUsuario, pModulo, pTipo, DataSet());
}

}  // namespace drapel
