#pragma once
// Field helpers of the NF-e writer's tax, total, payment, transport and closing groups: the
// checks of the layout 4.00 schema that the field writer itself does not make.
#include <initializer_list>
#include <span>
#include <string_view>

#include "foundation/xml/Gerador.h"
#include "platform/core/Currency.h"

namespace nfe::nfew {

using platform::Currency;

inline constexpr std::string_view kInvalido = "Conteúdo inválido";
inline constexpr std::string_view kNenhumValor = "Nenhum valor informado";
// No decimal type of the layout admits a sign: a negative value is refused by the schema.
inline constexpr std::string_view kNegativo = "Valor negativo não permitido";

inline bool Positivo(Currency v) { return v > Currency{}; }
// True when some value is positive.
bool AlgumPositivo(std::initializer_list<Currency> valores);
// True when the value, written with `casas` decimals, reads as zero.
bool ZeroEscrito(Currency v, int casas = 2);

// wCampo of a decimal kind, with the alert kNegativo (and the value) for a negative value.
void CampoDecimal(TGerador& g, TpcnTipoCampo tipo, std::string_view id, std::string_view tag, std::int16_t min,
                  std::int16_t max, std::int16_t ocorrencias, Currency valor, std::string_view descricao);
void CampoDecimal(TGerador& g, TpcnTipoCampo tipo, std::string_view id, std::string_view tag, std::int16_t min,
                  std::int16_t max, std::int16_t ocorrencias, double valor, std::string_view descricao);
// An amount: tcDe2, size 1-15.
void CampoValor(TGerador& g, std::string_view id, std::string_view tag, std::int16_t ocorrencias, Currency valor,
                std::string_view descricao);
// An amount of a type that refuses zero (TDec_1302Opc and the like): with `checar`, also an
// alert when the field is written and reads as zero.
void CampoValorSemZero(TGerador& g, bool checar, std::string_view id, std::string_view tag, std::int16_t ocorrencias,
                       Currency valor, std::string_view descricao);
// A rate: tcDe4 with size 1-7 from layout 3.10 (quatroCasas), tcDe2 with size 1-5 before.
void CampoTaxa(TGerador& g, bool quatroCasas, std::string_view id, std::string_view tag, std::int16_t ocorrencias,
               Currency valor, std::string_view descricao);
// An integer (tcInt) that is also refused when negative.
void CampoInteiro(TGerador& g, std::string_view id, std::string_view tag, std::int16_t min, std::int16_t max,
                  std::int16_t ocorrencias, std::int64_t valor, std::string_view descricao);

// A percentage the schema caps at 100 (TDec_0302Max100 and its kin): alert when above.
void AlertarAcimaDe100(TGerador& g, std::string_view id, std::string_view tag, Currency valor,
                       std::string_view descricao);
// A code outside the schema's list of the element: alert "Conteúdo inválido [code]".
void AlertarCodigo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                   std::string_view codigo, std::span<const std::string_view> aceitos);
inline void AlertarCodigo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                          std::string_view codigo, std::initializer_list<std::string_view> aceitos) {
    AlertarCodigo(g, id, tag, descricao, codigo, std::span<const std::string_view>(aceitos.begin(), aceitos.size()));
}
// An optional sequence of the schema holds all its elements or none: alert when some of its
// values are filled (positive) and others not.
void AlertarSequenciaParcial(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                             std::initializer_list<Currency> valores);

// Text checks of the schema's simple types.
bool SomenteDigitosComTamanho(std::string_view texto, std::size_t min, std::size_t max);
// TString: no blank at either end (and not empty).
bool SemBrancosNasPontas(std::string_view texto);
// TData of layout 4.00: a year from 2000 to 2099 (the zero date counts as empty).
bool AnoAceito(platform::Timestamp data);

}  // namespace nfe::nfew
