#pragma once
// The registry of banks: one entry per bank code naming everything the system does for that bank,
// and what it does not. The slip rules, the CNAB file unit, the registration engine's kinds and the
// online registration service of a bank are all found here; no other place keeps a list of banks.
//
// Every part of an entry is stated: a bank without slips says SemBoletos, without files SemArquivos,
// without a kind of the registration engine kSemCobranca, without online registration
// kSemRegistroOnline. A part left out is a fault the consistency test names.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "boleto/registration/core/BoletoTipos.h"

namespace boleto {
class TkwRegraBanco;
class TkwBancoCobranca;
}  // namespace boleto

namespace boleto::bancos {

using registro::TVuziTipoCobranca;

// The slip rules and the file unit of a bank, made once when the first lookup fills the registry.
using TFabricaRegra = std::unique_ptr<TkwRegraBanco> (*)();
using TFabricaArquivos = std::unique_ptr<TkwBancoCobranca> (*)();
// The parts a bank does not have (both make nothing).
std::unique_ptr<TkwRegraBanco> SemBoletos();
std::unique_ptr<TkwBancoCobranca> SemArquivos();

// The registration engine's kind of a title of the bank (the number of the bank account chooses
// it): one kind, or one for a wallet and another for every other wallet.
struct TCobranca {
    TVuziTipoCobranca Tipo;
    int Carteira;
    TVuziTipoCobranca TipoDaCarteira;
    bool Declarada;
};
constexpr TCobranca Cobranca(TVuziTipoCobranca tipo) { return {tipo, -1, tipo, true}; }
constexpr TCobranca CobrancaPorCarteira(int carteira, TVuziTipoCobranca naCarteira, TVuziTipoCobranca outras) {
    return {outras, carteira, naCarteira, true};
}
inline constexpr TCobranca kSemCobranca{TVuziTipoCobranca::cobNenhum, -1, TVuziTipoCobranca::cobNenhum, true};

// The registration engine's kinds whose bank object is this bank (its number and name).
template <class... K>
constexpr std::uint64_t Tipos(K... tipos) {
    return ((std::uint64_t{1} << static_cast<int>(tipos)) | ... | 0);
}

// The online registration the service uses for the bank: the engine's kind and the service version.
struct TRegistroOnline {
    TVuziTipoCobranca Tipo;
    const char* Versao;  // "" for the kind's unversioned service; nullptr: not stated
};
constexpr TRegistroOnline RegistroOnline(TVuziTipoCobranca tipo, const char* versao = "") { return {tipo, versao}; }
inline constexpr TRegistroOnline kSemRegistroOnline{TVuziTipoCobranca::cobNenhum, ""};

struct TBanco {
    int Numero;                 // the bank code
    std::string_view Nome;      // the name the registration engine gives its kinds
    TFabricaRegra Regra;        // slip rules: notation, free field, check digits
    TFabricaArquivos Arquivos;  // CNAB 240/400 remittance and return files with their tables
    TCobranca Cobranca;         // the engine's kind for an account of this bank
    std::uint64_t TiposMotor;   // the engine's kinds that stand for this bank
    TRegistroOnline Online;     // online registration
    int BoletosDe;              // another bank whose slip rules are chosen for this code (0: its own)
};

// Every entry, in code order.
std::span<const TBanco> Bancos();
// The entry of a bank code, or nullptr.
const TBanco* BancoDoNumero(int numero);
// The entry whose engine kinds hold the kind, or nullptr (cobNenhum has none).
const TBanco* BancoDoTipo(TVuziTipoCobranca tipo);
// The name of the slip rule and file classes of a code: "TkwBanco" and the code in three digits.
std::string NomeClasseBanco(int numero);

}  // namespace boleto::bancos
