#include "service/UControleImpressao.h"

#include <string>
#include <thread>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace quenzo {

namespace {

enum class Tentativa { Travado, Ocupado, SemLinha };

bool ehConflitoDeTrava(const platform::db::Error& e) {
    return platform::text::upper(e.what()).find("LOCK CONFLICT ON NO WAIT TRANSACTION") != std::string::npos;
}

bool ehChaveDuplicada(const platform::db::Error& e) {
    return e.hasCode(platform::db::gds::uniqueKey) || e.hasCode(platform::db::gds::duplicateIndex);
}

// Locks the slot's row in the call's transaction.
Tentativa travar(platform::db::Database& db, platform::db::Transaction& tr, std::int32_t nro) {
    platform::db::Query q(db, tr);
    q.setSql("SELECT NRO FROM CONTROLEIMPRESSAO WHERE NRO = :NRO WITH LOCK");
    q.set("NRO", nro);
    try {
        q.open();
    } catch (const platform::db::Error& e) {
        if (ehConflitoDeTrava(e)) return Tentativa::Ocupado;
        throw platform::Exception(e.what());
    }
    return q.eof() ? Tentativa::SemLinha : Tentativa::Travado;
}

// Creates the slot's row and commits it at once, apart from the call's own work. False when a
// concurrent call created it first (it then holds, or is about to hold, the slot).
bool criar(platform::db::Database& db, std::int32_t nro) {
    platform::db::Transaction tr(db, platform::db::TransactionOptions::defaults());
    tr.start();
    platform::db::Query q(db, tr);
    q.setSql("INSERT INTO CONTROLEIMPRESSAO (NRO) VALUES (:NRO)");
    q.set("NRO", nro);
    try {
        q.execute();
        tr.commit();
    } catch (const platform::db::Error& e) {
        if (ehChaveDuplicada(e) || ehConflitoDeTrava(e) || e.isLockConflict()) return false;
        throw platform::Exception(e.what());
    }
    return true;
}

}  // namespace

std::int32_t TravarProcesso(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                            std::int32_t pPrimeiro, std::int32_t pUltimo, std::string_view pRotulo,
                            std::chrono::milliseconds pEspera) {
    for (int passada = 0; passada < 3; ++passada) {
        for (std::int32_t nro = pPrimeiro; nro <= pUltimo; ++nro) {
            Tentativa t = travar(pDataBase, pTransaction, nro);
            if (t == Tentativa::SemLinha) {
                // Counted as held only once this call's lock is on the new row: a second call that
                // found the row missing as well loses the insert or the lock.
                t = criar(pDataBase, nro) ? travar(pDataBase, pTransaction, nro) : Tentativa::Ocupado;
                if (t == Tentativa::SemLinha) t = Tentativa::Ocupado;
            }
            if (t == Tentativa::Travado) return nro;
            std::this_thread::sleep_for(pEspera);
        }
    }
    throw platform::Exception(MensagemOcupado(pRotulo));
}

TTravaDocumento::TTravaDocumento(platform::db::Database& pDataBase, std::int32_t pNro, std::string_view pRotulo)
    : qwTransacao(pDataBase, platform::db::TransactionOptions::defaults()) {
    qwTransacao.start();
    Tentativa t = travar(pDataBase, qwTransacao, -pNro);  // a row left committed is held by its lock
    if (t == Tentativa::SemLinha) {
        platform::db::Query q(pDataBase, qwTransacao);
        q.setSql("INSERT INTO CONTROLEIMPRESSAO (NRO) VALUES (:NRO)");
        q.set("NRO", -pNro);
        try {
            q.execute();
            t = Tentativa::Travado;
        } catch (const platform::db::Error& e) {
            if (!(ehChaveDuplicada(e) || ehConflitoDeTrava(e) || e.isLockConflict()))
                throw platform::Exception(e.what());
            t = Tentativa::Ocupado;
        }
    }
    if (t != Tentativa::Travado) throw platform::Exception(MensagemOcupado(pRotulo));
}

std::string MensagemOcupado(std::string_view pRotulo) {
    const std::string texto = "Processo ocupado, tente novamente!";
    return pRotulo.empty() ? texto : std::string(pRotulo) + ": " + texto;
}

}  // namespace quenzo
