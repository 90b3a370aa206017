#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "conference/UJSONClasses.h"
#include "platform/db/Database.h"
#include "tests/conference/InstalacaoTeste.h"

// Warehouse fixture of the inventory and inbound-conference suites, over InstalacaoTeste's users.
//
// Products (default unit UN, factor 1):
//   10 ARROZ 5KG  manufacturer bar code 7891000100103; box CX factor 12, bar code 17891000100100
//   20 FEIJAO     unit bar code 7892000000001; counted in lots 1 (L001) and 2 (L002)
//   30 MILHO      manufacturer bar code 7893000      31 AVEIA  manufacturer bar code 789_000
//   40 SAL        manufacturer bar code XYZ9        50 ACUCAR manufacturer bar code 7895000, no unit row
//   60 OLEO       stock movements (see kFixtureArmazem)  70 CAFE  on no inbound invoice
// Inventories: 1 open at 2024-03-31 (rows 10: stock 10; 20 lot 1: 4; 20 lot 2: 2; 30; 31; 40; 50),
// 2 finished, 3 open at 2024-03-31 in stock type 2 (row 60).
// Inbound conferences: 1 (key kChave1, items 10: 24 UN and 20: 10 UN), 2 already conferred
// (kChave2), 3 (kChave3, item 10: 2 CX).
// Users besides InstalacaoTeste's: ANA also holds CONFERENCIA_ENTRADA I; 5 EVA "eva" holds
// CONFERENCIAS S and CONFERENCIA_ENTRADA I.
namespace testsupport {

inline constexpr const char* kChave1 = "35240612345678000199550010000012341000012345";
inline constexpr const char* kChave2 = "35240612345678000199550010000012351000012346";
inline constexpr const char* kChave3 = "35240612345678000199550010000012361000012347";

extern const char* const kFixtureArmazem;

// CriarBanco, the warehouse fixture and the user EVA.
void PrepararArmazem(InstalacaoTeste& inst);

// The rows of a query, each its columns written as text and joined by "|".
std::vector<std::string> Linhas(platform::db::Database& db, std::string_view sql);
// The only row of a query.
std::string Linha(platform::db::Database& db, std::string_view sql);

std::string ConfEntradaJSON(std::string_view chave, int32_t nroconf = 0, int32_t lote = 0);
std::string LeituraEntrJSON(int32_t nroconf, int32_t lote, int32_t idleitura, std::string_view codbarras,
                            std::string_view codproduto, double qtde);

}  // namespace testsupport
