#include "service/UConexao.h"

#include "platform/core/Exception.h"
#include "platform/db/Error.h"
#include "platform/db/Keeper.h"

namespace quenzo {

platform::db::ConnectionParams ParametrosConexao(const TConfigIni& pConfigIni) {
    platform::db::ConnectionParams p;
    p.database = pConfigIni.wLocalBancoDados;
    p.user = "SYSDBA";
    p.password = pConfigIni.wSenhaBancoDados;
    p.charset = "ISO8859_1";
    p.dialect = 3;
    return p;
}

std::chrono::milliseconds EsperaProcessoOcupado(const platform::settings::ServiceSettings& pConfiguracao) {
    const auto ms = pConfiguracao.file().readInteger(platform::settings::kSection, kChaveEsperaProcessoOcupado, 1000);
    return std::chrono::milliseconds(ms < 0 ? 0 : ms);
}

TConexao::~TConexao() { Fechar(); }

void TConexao::Abrir(std::string_view pURL, const platform::settings::ServiceSettings& pConfiguracao,
                     const std::filesystem::path& pPastaHost) {
    const TConfigIni config = LerConfigIni(pURL, pConfiguracao, pPastaHost);
    Abrir(config, GuardaDeConexoes(CaminhoConfigIni(pURL, RaizInstalacoes(pPastaHost, pConfiguracao)), pConfiguracao));
}

void TConexao::Abrir(const TConfigIni& pConfigIni) { Abrir(pConfigIni, platform::db::Keeping{}); }

void TConexao::Abrir(const TConfigIni& pConfigIni, const platform::db::Keeping& pGuarda) {
    Fechar();
    qwDataBase = std::make_unique<platform::db::Database>();
    qwConfigIni = pConfigIni;
    qwDataBase->setParams(ParametrosConexao(qwConfigIni));
    auto transacao =
        std::make_unique<platform::db::Transaction>(*qwDataBase, platform::db::TransactionOptions::defaults());
    try {
        platform::db::InstallationKeeper::instance().open(*qwDataBase, pGuarda);
        transacao->start();
    } catch (...) {
        transacao.reset();
        Fechar();
        throw;
    }
    qwTransaction = std::move(transacao);
}

void TConexao::Fechar() noexcept {
    if (qwTransaction) {
        if (qwTransaction->active()) {
            try {
                qwTransaction->rollback();
            } catch (...) {
                // A broken connection has lost the transaction already; the handle is gone either way.
            }
        }
        qwTransaction.reset();
    }
    if (qwDataBase) {
        // The keeper holds the attachment for the next call or closes it.
        platform::db::InstallationKeeper::instance().giveBack(*qwDataBase);
        qwDataBase.reset();
    }
}

platform::db::Database& TConexao::DataBase() const {
    if (!qwDataBase || !qwTransaction) throw platform::Exception("Conexão da chamada não está aberta");
    return *qwDataBase;
}

platform::db::Transaction& TConexao::Transaction() const {
    if (!qwTransaction) throw platform::Exception("Conexão da chamada não está aberta");
    return *qwTransaction;
}

}  // namespace quenzo
