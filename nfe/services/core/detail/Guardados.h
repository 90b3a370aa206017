#pragma once
// A few values made from their keys, kept for the process and shared read-only: every call of the
// process asks for the same ones.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace nfe::detail {

template <class Chave, class Valor, std::size_t Maximo>
class TGuardados {
public:
    // The value kept for the key, else the one `fazer(chave)` makes, kept from then on; past
    // Maximo keys the keeping starts again, so keys that keep changing do not pile up.
    template <class Fazer>
    std::shared_ptr<const Valor> Obter(const Chave& chave, Fazer&& fazer) {
        {
            std::lock_guard lock(FTrava);
            if (const auto it = FGuardados.find(chave); it != FGuardados.end()) return it->second;
        }
        auto valor = std::make_shared<const Valor>(fazer(chave));
        std::lock_guard lock(FTrava);
        if (FGuardados.size() >= Maximo) FGuardados.clear();
        return FGuardados.emplace(chave, std::move(valor)).first->second;
    }

private:
    std::mutex FTrava;
    std::map<Chave, std::shared_ptr<const Valor>> FGuardados;
};

}  // namespace nfe::detail
