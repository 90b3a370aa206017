#pragma once
// The JSON object model the bank clients read and write: member names matched without regard to
// case, a missing member reads as empty, members in insertion order, "." decimals.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Currency.h"

namespace boleto::registro {

using TJson = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a reply may have: deeper texts are refused unread, so that
// no reply can exhaust the stack of the reader or of the value's destruction.
inline constexpr std::size_t kProfundidadeJson = 64;

// Parses a reply text; anything that is not JSON, or nests past kProfundidadeJson, gives a discarded
// value (is_discarded()).
TJson LerJson(std::string_view texto);
// A bank reply that must be JSON: anything else raises platform::Exception before a field is read
// ("resposta não é JSON", or the nesting past the limit).
TJson LerRespostaJson(std::string_view texto);
// The member of that name in any letter case; nullptr when absent or when j is no object.
const TJson* JsonMembro(const TJson& j, std::string_view nome);
// Member values; absent members and members of another kind read as empty, 0 or false. Numbers
// given as text are read as numbers, and numbers asked as text come back in their JSON form.
std::string JsonTexto(const TJson& j, std::string_view nome);
long long JsonInteiro(const TJson& j, std::string_view nome);
double JsonNumero(const TJson& j, std::string_view nome);
bool JsonLogico(const TJson& j, std::string_view nome);
// An object or array member, or an empty value of that kind.
const TJson& JsonObjeto(const TJson& j, std::string_view nome);
const TJson& JsonLista(const TJson& j, std::string_view nome);

// Strict reads of a bank reply: absent or null reads as empty or 0; a text member that holds an object
// or array, or a number member that holds text which is no number, raises platform::Exception.
std::string LerTexto(const TJson& j, std::string_view nome);
double LerNumero(const TJson& j, std::string_view nome);
long long LerInteiroJson(const TJson& j, std::string_view nome);
// An object or array member: absent or null reads as empty, a member of another kind raises.
const TJson& LerObjeto(const TJson& j, std::string_view nome);
const TJson& LerLista(const TJson& j, std::string_view nome);

// Names may repeat in a bank's object: ChaveRepetida(name, n) gives a key that TextoJson writes as
// the bare name (n tells the repeats apart inside the object).
std::string ChaveRepetida(std::string_view nome, int n);
// Compact text of the value, repeated names written as such.
std::string TextoJson(const TJson& j);

// A JSON number without trailing zeros: whole values as integers (150.50 -> 150.5, 5.00 -> 5).
TJson NumeroJson(double v);
TJson NumeroJson(platform::Currency v);

}  // namespace boleto::registro
