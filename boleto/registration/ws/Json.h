#pragma once
// The JSON object model the bank clients read and write: member names matched without regard to
// case, a missing member reads as empty, members in insertion order, "." decimals.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace boleto::registro {

using TJson = nlohmann::ordered_json;

// Parses a reply text; anything that is not JSON gives a discarded value (is_discarded()).
TJson LerJson(std::string_view texto);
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

}  // namespace boleto::registro
