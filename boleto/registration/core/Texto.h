#pragma once
// Small text and date routines the registration engine shares (digits, accents, day counts);
// fixed-width fields are the bank files' N, A, Z and R of kwCobrancaRotinas.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boleto/registration/ws/BoletoRetornoWS.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Integer.h"

namespace boleto::registro {

std::string SoDigitos(std::string_view texto);
// Integer of a text by the platform's decimal-only conversion (blanks around allowed, optional
// sign); nullopt when it is no integer.
// (Inline: the return readers convert most fields of every line, and an optional handed back from a
// call is put together in memory, then read back whole at once.)
inline std::optional<std::int64_t> LerInteiro(std::string_view texto) {
    std::int64_t v = 0;
    if (!platform::tryDecimalToInt64(texto, v)) return std::nullopt;
    return v;
}
std::int64_t StrToIntDef(std::string_view texto, std::int64_t padrao);
// 1-based substring as the records count positions; a short text gives what there is.
std::string Copy(std::string_view s, int posicao, int tamanho);
// The same, without a copy (a field read only to be converted; inline, as the readers cut every field).
inline std::string_view Trecho(std::string_view s, int posicao, int tamanho) {
    if (posicao < 1) posicao = 1;
    const auto p = static_cast<std::size_t>(posicao - 1);
    if (p >= s.size() || tamanho <= 0) return {};
    return s.substr(p, static_cast<std::size_t>(tamanho));
}
// A text cut to a bank field's size in characters, without blanks around.
std::string Cortar(std::string_view texto, std::size_t tamanho);

// Dates: kDataVazia is "not set" (day 0).
inline bool DataDefinida(TDateTime d) { return d > kDataVazia; }
TDateTime Hoje();
TDateTime Agora();
TDateTime SomarDias(TDateTime d, int dias);
// Masks of the records: "dd", "mm", "yy", "yyyy", "hh", "nn", "ss", "zzz"; other characters stay.
std::string FormatarData(TDateTime d, std::string_view mascara);
// Date of day, month and year texts (two-digit years: 2000 + yy below 50, else 1900 + yy);
// "Data inválida: ..." when they do not make a date.
TDateTime MontarData(std::string_view dia, std::string_view mes, std::string_view ano);
// Date of a text that begins "yyyy-mm-dd"; kDataVazia when it does not make a date.
TDateTime DataISO(std::string_view texto);

}  // namespace boleto::registro
