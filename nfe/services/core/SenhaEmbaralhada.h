#pragma once
// A secret held in memory only scrambled: XOR with a random key of its own length, drawn anew
// for every new value, both wiped when replaced or destroyed.
#include <string>

namespace nfe {

class TSenhaEmbaralhada {
public:
    TSenhaEmbaralhada() = default;
    TSenhaEmbaralhada(const TSenhaEmbaralhada&) = delete;
    TSenhaEmbaralhada& operator=(const TSenhaEmbaralhada&) = delete;
    ~TSenhaEmbaralhada() { Apagar(); }

    // The value in clear, for the moment it is used.
    std::string Valor() const;
    // False (nothing changes) when the value is the one held.
    bool Definir(const std::string& valor);
    void Apagar();

private:
    std::string FDados, FChave;
};

}  // namespace nfe
