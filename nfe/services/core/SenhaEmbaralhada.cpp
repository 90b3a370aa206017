/*
 * Stores a secret XORed with a random key and undoes that on request. FDados and FChave must keep
 * equal lengths, since one counter indexes both.
 */
#include "nfe/services/core/SenhaEmbaralhada.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "nfe/services/core/DFeException.h"

namespace nfe {

std::string TSenhaEmbaralhada::Valor() const {
    std::string r = FDados;
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>(r[i] ^ FChave[i]);
    return r;
}

bool TSenhaEmbaralhada::Definir(const std::string& valor) {
    std::string atual = Valor();
    const bool igual = atual == valor;
    // The clear copy made for the comparison is wiped before either way out.
    OPENSSL_cleanse(atual.data(), atual.size());
    if (igual) return false;
    Apagar();
    FChave.assign(valor.size(), '\0');
    // On failure the old secret is already gone and the object reads as empty.
    if (!valor.empty() &&
        RAND_bytes(reinterpret_cast<unsigned char*>(FChave.data()), static_cast<int>(FChave.size())) != 1)
        throw EVuziDFeException("Falha ao gerar a chave da senha");
    FDados = valor;
    for (std::size_t i = 0; i < FDados.size(); ++i) FDados[i] = static_cast<char>(FDados[i] ^ FChave[i]);
    return true;
}

void TSenhaEmbaralhada::Apagar() {
    if (!FDados.empty()) OPENSSL_cleanse(FDados.data(), FDados.size());
    if (!FChave.empty()) OPENSSL_cleanse(FChave.data(), FChave.size());
    FDados.clear();
    FChave.clear();
}

}  // namespace nfe
