#pragma once
// The shared routines that read the installation's database through a data
// set or connection the caller gives them. Values are always bound as
// parameters; the data set is closed when a routine ends, also on failure.
// Database errors reach the caller as platform::db::Error.
#include <cstdint>
#include <optional>

#include "platform/core/DateTime.h"
#include "platform/db/Db.h"

namespace quenzo {

// A company's choices of TLS, cryptography, HTTP and XML-signature back-ends
// (the fiscal-document component's numbering).
struct TConfigSSL {
    std::int32_t wSSLLib = 0;
    std::int32_t wSSLType = 0;
    std::int32_t wCryptLib = 0;
    std::int32_t wHttpLib = 0;
    std::int32_t wXmlSignLib = 0;
};

// True when there is no field, the field is NULL, or its text is empty after trimming.
bool CampoVazio(const std::optional<platform::db::Field>& campo);
bool CampoVazio(const platform::db::Field& campo);

// Every parameter of the data set's query back to NULL.
void LimparParametros(platform::db::Query& dataSet);

class TDadosAux;

// VENDEDORES.CODSUPERVISOR of the salesperson; 0 for a code <= 0 or no row.
std::int32_t CodSupervisor(std::int32_t pCodVendedor, platform::db::Query& dataSet);
// The same from the salesperson's row of pDadosAux (kept when it keeps rows).
std::int32_t CodSupervisor(std::int32_t pCodVendedor, TDadosAux& pDadosAux);
// VENDEDORES.CODGERENTE of the salesperson when its TIPO is "S"; 0 for a code <= 0 or no such row.
std::int32_t CodGerente(std::int32_t pCodVendedor, platform::db::Query& dataSet);
// The product controls medicine lots (PRODUTOS.CONTROLA_LOTE "M", null counting as "N"); with a
// positive stock type, that type's TIPOSESTOQUE.CONTROLA_LOTE must be "M" too.
bool ControlaLoteMedicamento(std::int32_t pCodProduto, std::int32_t pCodTipoEstoque, platform::db::Query& dataSet);
// SSL_LIB, SSL_TYPE, CRYPT_LIB, HTTP_LIB, XML_SIGN_LIB of the company (zeros when there is no row),
// read with a data set of its own.
TConfigSSL LerConfigSSL(std::int16_t pCodEmpresa, platform::db::Database& dataBase,
                        platform::db::Transaction& transaction);
// The same columns of the company row a caller's query stands on.
TConfigSSL ConfigSSL(const platform::db::Query& empresa);

// Writes the stock reservations (MOV_RESERVA_PRODUTO) of the orders billed into the sale: the items
// of products with CONTROLA_RESERVADO "T" of the sale's orders of the company that are of a kind that
// reserves (TIPO none of "R", "D", "X", "F", "Z", "K", "7") and on no load manifest, each with the
// company's stock type. pData is the movement's time (the installation's local time); without it the
// database server's current timestamp. Commits nothing.
void ReservarProdutosPedido(platform::db::Query& dataSet, platform::db::Query& statement, std::int32_t pNroVenda,
                            std::int16_t pCodEmpresa, std::optional<platform::Timestamp> pData = std::nullopt);

}  // namespace quenzo
