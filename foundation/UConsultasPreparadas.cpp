#include "foundation/UConsultasPreparadas.h"

namespace quenzo {

TConsultasPreparadas::TConsulta TConsultasPreparadas::Obter(std::string_view sql) {
    auto& lista = slots_[std::string(sql)];
    Slot* livre = nullptr;
    for (auto& s : lista)
        if (!s->emUso) {
            livre = s.get();
            break;
        }
    if (!livre) {
        lista.push_back(std::make_unique<Slot>());
        livre = lista.back().get();
        livre->query = std::make_unique<platform::db::Query>(dataBase_, transaction_);
    }
    livre->query->setSql(sql);  // same text: stays prepared, parameters back to NULL
    livre->emUso = true;
    return TConsulta(this, livre);
}

TConsultasPreparadas::TConsulta::~TConsulta() {
    if (!pool_) return;
    try {
        slot_->query->close();
    } catch (...) {
        // a statement that failed to close is dropped; the next use prepares a new one
        slot_->query = std::make_unique<platform::db::Query>(pool_->dataBase_, pool_->transaction_);
    }
    slot_->emUso = false;
}

}  // namespace quenzo
