#pragma once
// Prepared statements kept by SQL text for the life of a data-access object,
// so a lookup that runs per item prepares its statements once per call
// instead of once per item.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Db.h"

namespace quenzo {

class TConsultasPreparadas {
    struct Slot {
        std::unique_ptr<platform::db::Query> query;
        bool emUso = false;
    };

public:
    TConsultasPreparadas(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction)
        : dataBase_(pDataBase), transaction_(pTransaction) {}
    TConsultasPreparadas(const TConsultasPreparadas&) = delete;
    TConsultasPreparadas& operator=(const TConsultasPreparadas&) = delete;

    // A statement lent for one use: its parameters start NULL, it is closed
    // when the loan ends. A text already on loan (a lookup inside another)
    // gets a statement of its own.
    class TConsulta {
    public:
        TConsulta(TConsulta&& o) noexcept : pool_(o.pool_), slot_(o.slot_) { o.pool_ = nullptr; }
        TConsulta(const TConsulta&) = delete;
        TConsulta& operator=(const TConsulta&) = delete;
        TConsulta& operator=(TConsulta&&) = delete;
        ~TConsulta();

        platform::db::Query& operator*() const { return *slot_->query; }
        platform::db::Query* operator->() const { return slot_->query.get(); }

    private:
        friend class TConsultasPreparadas;
        TConsulta(TConsultasPreparadas* pool, Slot* slot) : pool_(pool), slot_(slot) {}
        TConsultasPreparadas* pool_;
        Slot* slot_;
    };

    TConsulta Obter(std::string_view sql);

private:
    platform::db::Database& dataBase_;
    platform::db::Transaction& transaction_;
    std::unordered_map<std::string, std::vector<std::unique_ptr<Slot>>> slots_;
};

}  // namespace quenzo
