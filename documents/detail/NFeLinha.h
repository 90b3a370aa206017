#pragma once
// The current row of a data set read by column name; a column the row does not have reads as
// empty or zero, since the sale's select carries only what this installation's schema holds.
#include <chrono>
#include <string>
#include <utility>

#include "platform/core/Currency.h"
#include "platform/db/DataSet.h"
#include "platform/db/Db.h"
#include "platform/db/Retry.h"
#include "foundation/UFuncoes.h"

namespace documents::detail {

class TLinha {
public:
    explicit TLinha(const platform::db::DataSet& ds) : ds_(ds) {}
    std::string Texto(const char* campo) const {
        const auto* f = ds_.FindField(campo);
        return f && !f->IsNull() ? f->AsString() : std::string();
    }
    int Inteiro(const char* campo) const {
        const auto* f = ds_.FindField(campo);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    }
    double Numero(const char* campo) const {
        const auto* f = ds_.FindField(campo);
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    }
    // Rounded to `casas` places by the ABNT rule.
    platform::Currency Valor(const char* campo, int casas) const {
        return platform::Currency::fromDouble(quenzo::ArredondarABNT(casas, Numero(campo)));
    }
    bool Nulo(const char* campo) const {
        const auto* f = ds_.FindField(campo);
        return !f || f->IsNull();
    }

private:
    const platform::db::DataSet& ds_;
};

// Rolls back (retaining) what the transaction still holds uncommitted when the scope ends, also on
// failure: the clean-up of the invoice routines.
class TDesfazerAoSair {
public:
    explicit TDesfazerAoSair(platform::db::Transaction& t) : t_(t) {}
    ~TDesfazerAoSair() {
        try {
            if (t_.active()) t_.rollbackRetaining();
        } catch (...) {}
    }
    TDesfazerAoSair(const TDesfazerAoSair&) = delete;
    TDesfazerAoSair& operator=(const TDesfazerAoSair&) = delete;

private:
    platform::db::Transaction& t_;
};

// Runs `passo` again while another call holds its rows: the issues of one company meet on the
// series' counter and the batch number only for the moment between numbering and the commit that
// precedes the send. Past the wait the conflict goes to the caller as it came.
inline platform::db::RetryLimits EsperaPelaLinha() {
    return {.within = std::chrono::seconds(20), .pause = std::chrono::milliseconds(20)};
}

template <class F>
void AoLiberar(F&& passo) {
    platform::db::retryWhileLocked(EsperaPelaLinha(), std::forward<F>(passo));
}

// The same wait for a step that may make its row: the row another call made and has not committed
// meets this one's insert as a duplicate key, and a later try finds it committed.
template <class F>
void AoLiberarOuFeita(F&& passo) {
    platform::db::retryWhile(
        [](const platform::db::Error& e) {
            return e.isLockConflict() || e.hasCode(platform::db::gds::uniqueKey) ||
                   e.hasCode(platform::db::gds::duplicateIndex);
        },
        EsperaPelaLinha(), std::forward<F>(passo));
}

}  // namespace documents::detail
