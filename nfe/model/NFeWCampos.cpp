/*
 * Writes numeric fields through the generator and adds the alerts and text checks that the schema
 * calls for. The numeric writers hand the value to wCampo first and raise their own alert
 * afterwards, so an alert does not keep the element from being written. CampoValor and CampoTaxa
 * go through CampoDecimal and so inherit its test for negative values. No state is kept here:
 * alerts go to the TGerador passed in, and the predicates just return a bool.
 */
#include "nfe/model/NFeWCampos.h"

#include <cmath>
#include <cstdlib>

#include "foundation/xml/Variant.h"

namespace nfe::nfew {

namespace {

// One template serves Currency, double and std::int64_t, the types the callers below pass; Variant
// turns the value into the text shown in brackets.
template <class V>
void AlertarNegativo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao, V valor) {
    g.wAlerta(id, tag, descricao, std::string(kNegativo) + " [" + Variant(valor).AsString() + "]");
}

}  // namespace

// Negative values count as not filled, and an empty list gives false.
bool AlgumPositivo(std::initializer_list<Currency> valores) {
    for (Currency v : valores)
        if (Positivo(v)) return true;
    return false;
}

// Compares with half a unit of the last written decimal. If kScale is 10000, two decimals give
// 5000 / 10 / 10 = 50: raw 49 (0.0049) reads as zero, raw 50 (0.0050) does not.
bool ZeroEscrito(Currency v, int casas) {
    std::int64_t meio = Currency::kScale / 2;
    for (int i = 0; i < casas; ++i) meio /= 10;
    return std::llabs(v.raw()) < meio;
}

void CampoDecimal(TGerador& g, TpcnTipoCampo tipo, std::string_view id, std::string_view tag, std::int16_t min,
                  std::int16_t max, std::int16_t ocorrencias, Currency valor, std::string_view descricao) {
    g.wCampo(tipo, id, tag, min, max, ocorrencias, valor, descricao);
    if (valor < Currency{}) AlertarNegativo(g, id, tag, descricao, valor);
}

void CampoDecimal(TGerador& g, TpcnTipoCampo tipo, std::string_view id, std::string_view tag, std::int16_t min,
                  std::int16_t max, std::int16_t ocorrencias, double valor, std::string_view descricao) {
    g.wCampo(tipo, id, tag, min, max, ocorrencias, valor, descricao);
    if (valor < 0) AlertarNegativo(g, id, tag, descricao, valor);
}

void CampoValor(TGerador& g, std::string_view id, std::string_view tag, std::int16_t ocorrencias, Currency valor,
                std::string_view descricao) {
    CampoDecimal(g, TpcnTipoCampo::tcDe2, id, tag, 1, 15, ocorrencias, valor, descricao);
}

void CampoValorSemZero(TGerador& g, bool checar, std::string_view id, std::string_view tag, std::int16_t ocorrencias,
                       Currency valor, std::string_view descricao) {
    CampoValor(g, id, tag, ocorrencias, valor, descricao);
    // Treats a field as written when it is mandatory (1) or its value is not zero. An optional
    // 0.004 therefore counts as written, reads 0.00 and alerts; an optional exact zero does not.
    const bool escrito = ocorrencias == 1 || valor != Currency{};
    if (checar && escrito && ZeroEscrito(valor)) g.wAlerta(id, tag, descricao, kNenhumValor);
}

void CampoTaxa(TGerador& g, bool quatroCasas, std::string_view id, std::string_view tag, std::int16_t ocorrencias,
               Currency valor, std::string_view descricao) {
    if (quatroCasas) CampoDecimal(g, TpcnTipoCampo::tcDe4, id, tag, 1, 7, ocorrencias, valor, descricao);
    else CampoDecimal(g, TpcnTipoCampo::tcDe2, id, tag, 1, 5, ocorrencias, valor, descricao);
}

void CampoInteiro(TGerador& g, std::string_view id, std::string_view tag, std::int16_t min, std::int16_t max,
                  std::int16_t ocorrencias, std::int64_t valor, std::string_view descricao) {
    g.wCampo(TpcnTipoCampo::tcInt, id, tag, min, max, ocorrencias, valor, descricao);
    if (valor < 0) AlertarNegativo(g, id, tag, descricao, valor);
}

void AlertarAcimaDe100(TGerador& g, std::string_view id, std::string_view tag, Currency valor,
                       std::string_view descricao) {
    // Exactly 100 passes; the limit is scaled to raw units so that the comparison involves no
    // rounding.
    if (valor > Currency::fromRaw(100 * Currency::kScale))
        g.wAlerta(id, tag, descricao, std::string(kInvalido) + " [" + Variant(valor).AsString() + "]");
}

void AlertarCodigo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                   std::string_view codigo, std::span<const std::string_view> aceitos) {
    if (codigo.empty()) return;  // the field writer reports an empty code
    // The match is exact, without trimming: " 3" is not "3".
    for (std::string_view a : aceitos)
        if (a == codigo) return;
    g.wAlerta(id, tag, descricao, std::string(kInvalido) + " [" + std::string(codigo) + "]");
}

void AlertarSequenciaParcial(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                             std::initializer_list<Currency> valores) {
    bool algum = false, todos = true;
    for (Currency v : valores) {
        if (Positivo(v)) algum = true;
        else todos = false;
    }
    // Zero and negative values both count as unfilled: {100, 2, 0} alerts, {0, 0, 0} does not.
    if (algum && !todos)
        g.wAlerta(id, tag, descricao, "Grupo informado em parte: informe todos os seus campos ou nenhum");
}

bool SomenteDigitosComTamanho(std::string_view texto, std::size_t min, std::size_t max) {
    if (texto.size() < min || texto.size() > max) return false;
    for (char c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

bool SemBrancosNasPontas(std::string_view texto) {
    return !texto.empty() && texto.front() != ' ' && texto.back() != ' ';
}

bool AnoAceito(platform::Timestamp data) {
    // Only the date part is compared, so the time of day does not matter.
    if (platform::dateOf(data) == platform::dateOf(DataHoraZero())) return true;
    const int ano = platform::yearOf(platform::dateOf(data));
    return ano >= 2000 && ano <= 2099;
}

}  // namespace nfe::nfew
