#pragma once
// Busy slots: each kind of heavy work owns a small range of numbered rows of CONTROLEIMPRESSAO, and a
// call runs only while its transaction holds the row lock of one of them. The exclusion lives in the
// database, so it holds across threads, processes and servers.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/Database.h"

namespace quenzo {

struct TFaixaProcesso {
    std::int32_t wPrimeiro;
    std::int32_t wUltimo;
    std::string_view wRotulo;
};

// The ranges of the operations that take a slot. ProcessaBoleto and ProcessaBoletoConta share slot 2.
namespace faixas {
inline constexpr TFaixaProcesso ProcessaBoleto{2, 2, "Processar Boleto"};
inline constexpr TFaixaProcesso ProcessaBoletoConta{2, 2, "Processar Boleto Conta"};
inline constexpr TFaixaProcesso ProcessarNotaV2{11, 13, "Gerar Faturamento"};
inline constexpr TFaixaProcesso ProcessarNFE{21, 23, "Emissão NFE"};
inline constexpr TFaixaProcesso BuscaSefaz{31, 32, "BuscarSefaz"};
inline constexpr TFaixaProcesso GerarPDFImpressao{51, 59, "GerarPDFImpressao"};
inline constexpr TFaixaProcesso GerarPDFNFE{61, 69, "Gerar PDF NFE"};
inline constexpr TFaixaProcesso EnvEmailPedido2{71, 79, "EnviarEMailPedido"};
inline constexpr TFaixaProcesso GerarPDFBoleto{81, 89, "Gerar PDF Boleto"};
inline constexpr TFaixaProcesso GerarJPGBoleto{91, 99, "Gerar JPG Boleto"};
inline constexpr TFaixaProcesso RelChecagem{101, 109, "Relatório Checagem"};
inline constexpr TFaixaProcesso BaixarContaReceber{111, 119, "Baixar Conta a Receber"};
}  // namespace faixas

// The busy answer of an operation: pRotulo + ": Processo ocupado, tente novamente!" ("Processo
// ocupado, tente novamente!" for an empty label).
std::string MensagemOcupado(std::string_view pRotulo);

// Takes a free slot of pPrimeiro..pUltimo for the running call and gives its number. The slot is
// held by pTransaction until it commits or rolls back. Up to three passes over the range in
// increasing order; a slot held by another call costs a wait of pEspera. When every pass ends without
// a slot, fails with pRotulo + ": Processo ocupado, tente novamente!" ("Processo ocupado, tente
// novamente!" for an empty label); any other database error fails at once with its message.
// pTransaction must be a no-wait transaction (the call's). A slot's row is created on first use by
// a short transaction of its own, then locked like any other.
std::int32_t TravarProcesso(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                            std::int32_t pPrimeiro, std::int32_t pUltimo, std::string_view pRotulo,
                            std::chrono::milliseconds pEspera = std::chrono::milliseconds(1000));
inline std::int32_t TravarProcesso(platform::db::Database& pDataBase, platform::db::Transaction& pTransaction,
                                   const TFaixaProcesso& pFaixa,
                                   std::chrono::milliseconds pEspera = std::chrono::milliseconds(1000)) {
    return TravarProcesso(pDataBase, pTransaction, pFaixa.wPrimeiro, pFaixa.wUltimo, pFaixa.wRotulo, pEspera);
}

// One document's work at a time (a sale's issue), across threads, processes and servers: the call's
// own transaction commits along the way and so lets every row lock go, so the hold is a transaction
// of its own on an uncommitted row of CONTROLEIMPRESSAO numbered -pNro, below every slot. A second
// holder fails at once with pRotulo's busy message. Let go when destroyed (rolled back: the row was
// never there), or with the attachment when the process dies.
class TTravaDocumento {
public:
    TTravaDocumento(platform::db::Database& pDataBase, std::int32_t pNro, std::string_view pRotulo);

private:
    platform::db::Transaction qwTransacao;
};

}  // namespace quenzo
