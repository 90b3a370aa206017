#pragma once
// Abatements of receivables (CONTASRECEBER_ABAT): discounts and credits granted on a receivable by
// some origin (an order, a return, a manual entry).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/Db.h"

namespace quenzo {

class TValoresConta {
public:
    std::int32_t Nro = 0;
    std::int32_t NroLancto = 0;
    // None: the moment it is written (the database's current timestamp).
    std::optional<platform::Timestamp> DataAbatimento;
    platform::Currency ValDesconto;
    platform::Currency ValCredito;
    std::string Origem = "M";
    std::int32_t NroOrigem = 0;
    std::string Motivo;

    TValoresConta& SetNro(std::int32_t v) {
        Nro = v;
        return *this;
    }
    TValoresConta& SetNroLancto(std::int32_t v) {
        NroLancto = v;
        return *this;
    }
    TValoresConta& SetDataAbatimento(platform::Timestamp v) {
        DataAbatimento = v;
        return *this;
    }
    TValoresConta& SetValDesconto(platform::Currency v) {
        ValDesconto = v;
        return *this;
    }
    TValoresConta& SetValCredito(platform::Currency v) {
        ValCredito = v;
        return *this;
    }
    TValoresConta& SetOrigem(std::string v) {
        Origem = std::move(v);
        return *this;
    }
    TValoresConta& SetNroOrigem(std::int32_t v) {
        NroOrigem = v;
        return *this;
    }
    TValoresConta& SetMotivo(std::string v) {
        Motivo = std::move(v);
        return *this;
    }
};

// Works on the database and transaction given; commits nothing.
class TContasReceber {
public:
    enum class EOpOrigem { Todos, IgualA, EstaEm, DiferenteDe };

    TContasReceber(platform::db::Database& ADbConnection, platform::db::Transaction& ATransaction)
        : FDbCnx(ADbConnection), FTransaction(ATransaction) {}

    // Inserts the abatement, or updates the one of the same receivable, origin and origin number;
    // nothing for a receivable <= 0 or a discount of 0.
    TContasReceber& AdicionarAbatimento(const TValoresConta& Valores);
    // Deletes the receivable's abatements of the origins chosen (EstaEm: Origem lists codes
    // separated by commas), and only of NroOrigem when it is > 0.
    TContasReceber& RemoverAbatimentos(std::int32_t NroLancamento, EOpOrigem Operacao, std::string_view Origem,
                                       std::int32_t NroOrigem);
    platform::Currency BuscarSomaAbatimentos(std::int32_t NroLancamento, EOpOrigem Operacao, std::string_view Origem);

private:
    platform::db::Database& FDbCnx;
    platform::db::Transaction& FTransaction;
};

}  // namespace quenzo
