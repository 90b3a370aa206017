/*
 * Parses JSON replies under a nesting limit, reads members by name and writes values back as JSON.
 * All readers find their member through JsonMembro. The Json... readers are lenient and give an
 * empty or zero value for a member of the wrong kind, while the Ler... readers accept a missing or
 * null member but raise on a wrong kind. ChaveRepetida and TextoJson work as a pair to write an
 * object with repeated names.
 */
#include "boleto/registration/ws/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace boleto::registro {

TJson LerJson(std::string_view texto) {
    // The depth is measured on the text, before parsing, so a document nested too deeply is never
    // built. Exactly kProfundidadeJson levels still pass.
    if (platform::text::bracketDepth(texto, kProfundidadeJson) > kProfundidadeJson)
        return TJson(TJson::value_t::discarded);
    // The last argument turns parse exceptions off; bad input gives a discarded value, which the
    // caller must test for.
    return TJson::parse(texto, nullptr, false);
}

TJson LerRespostaJson(std::string_view texto) {
    if (platform::text::bracketDepth(texto, kProfundidadeJson) > kProfundidadeJson)
        throw platform::Exception("resposta com mais de " + std::to_string(kProfundidadeJson) +
                                  " níveis de aninhamento");
    TJson j = TJson::parse(texto, nullptr, false);
    if (j.is_discarded()) throw platform::Exception("resposta não é JSON");
    return j;
}

// An exact name wins; only then is case ignored, and the first such key is taken. The pointer
// refers into j and lasts only while j is alive and unchanged. A member holding null gives a valid
// pointer, not nullptr.
const TJson* JsonMembro(const TJson& j, std::string_view nome) {
    if (!j.is_object()) return nullptr;
    if (auto i = j.find(std::string(nome)); i != j.end()) return &*i;
    for (auto i = j.begin(); i != j.end(); ++i)
        if (platform::text::equalsIgnoreCase(i.key(), nome)) return &i.value();
    return nullptr;
}

std::string JsonTexto(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return {};
    if (m->is_string()) return m->get<std::string>();
    // Numbers and booleans come as their JSON text, such as "12.5" or "true". Strings are handled
    // before, since dump would add quotes to them.
    if (m->is_number() || m->is_boolean()) return m->dump();
    return {};
}

long long JsonInteiro(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr) return 0;
    if (m->is_number_integer()) return m->get<long long>();
    // Cuts the fraction off, so 12.9 gives 12, whereas LerInteiroJson rounds it to 13.
    if (m->is_number_float()) return static_cast<long long>(m->get<double>());
    if (m->is_string()) {
        const std::string s = platform::text::trim(m->get<std::string>());
        long long v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole string must be consumed: "42" gives 42, while "42x" gives 0.
        return ec == std::errc{} && p == s.data() + s.size() ? v : 0;
    }
    return 0;
}

double JsonNumero(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr) return 0;
    if (m->is_number()) return m->get<double>();
    if (m->is_string()) {
        const std::string s = platform::text::trim(m->get<std::string>());
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The decimal mark is a point in any locale: "10.50" gives 10.5, and "10,50" stops at the
        // comma and gives 0.
        return ec == std::errc{} && p == s.data() + s.size() ? v : 0;
    }
    return 0;
}

bool JsonLogico(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr) return false;
    if (m->is_boolean()) return m->get<bool>();
    // "TRUE" counts as true; a number, even 1, gives false.
    if (m->is_string()) return platform::text::equalsIgnoreCase(m->get<std::string>(), "true");
    return false;
}

const TJson& JsonObjeto(const TJson& j, std::string_view nome) {
    // Static, so the returned reference stays valid after the call and lookups can be chained
    // through missing members.
    static const TJson vazio = TJson::object();
    const TJson* m = JsonMembro(j, nome);
    return m != nullptr && m->is_object() ? *m : vazio;
}

const TJson& JsonLista(const TJson& j, std::string_view nome) {
    static const TJson vazia = TJson::array();
    const TJson* m = JsonMembro(j, nome);
    return m != nullptr && m->is_array() ? *m : vazia;
}

std::string LerTexto(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return {};
    if (m->is_object() || m->is_array()) throw platform::Exception("membro não é texto: " + std::string(nome));
    return m->is_string() ? m->get<std::string>() : m->dump();
}

// A missing, null or blank member is 0. Text that is not wholly a number, such as "10,50", raises
// here, where JsonNumero would give 0.
double LerNumero(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return 0;
    if (m->is_number()) return m->get<double>();
    if (m->is_string()) {
        const std::string s = platform::text::trim(m->get<std::string>());
        if (s.empty()) return 0;
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc{} && p == s.data() + s.size()) return v;
    }
    throw platform::Exception("membro não é número: " + std::string(nome));
}

long long LerInteiroJson(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return 0;
    if (m->is_number_integer()) return m->get<long long>();
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. A string gets no rounding, so
    // "12.0" raises.
    if (m->is_number()) return std::llround(m->get<double>());
    if (m->is_string()) {
        const std::string s = platform::text::trim(m->get<std::string>());
        if (s.empty()) return 0;
        long long v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc{} && p == s.data() + s.size()) return v;
    }
    throw platform::Exception("membro não é inteiro: " + std::string(nome));
}

// A JSON object holds one value per key, so the mark and a digit keep equal names apart until
// TextoJson removes them. Only the last digit of n is used, so n from 0 to 9 gives distinct keys.
std::string ChaveRepetida(std::string_view nome, int n) {
    return std::string(nome) + "\x1f" + static_cast<char>('0' + n % 10);
}

std::string TextoJson(const TJson& j) {
    std::string t = j.dump();
    // The marker is written as the escape \u001f followed by its digit.
    static constexpr std::string_view kMarca = "\\u001f";
    for (std::size_t p = t.find(kMarca); p != std::string::npos; p = t.find(kMarca, p)) t.erase(p, kMarca.size() + 1);
    return t;
}

TJson NumeroJson(double v) {
    // Writes 150.0 as 150. The bound lies just under 2^53, up to which a double holds every
    // integer exactly; larger, fractional or non-finite values stay doubles.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<long long>(v);
    return v;
}

TJson NumeroJson(platform::Currency v) {
    // The test is made on the scaled integer, free of floating-point error: 25.00 becomes 25, and
    // 25.50 becomes 25.5.
    if (v.raw() % platform::Currency::kScale == 0) return v.raw() / platform::Currency::kScale;
    return v.toDouble();
}

const TJson& LerObjeto(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    // Reached only for a missing or null member, where JsonObjeto returns its shared empty object.
    if (m == nullptr || m->is_null()) return JsonObjeto(j, nome);
    if (!m->is_object()) throw platform::Exception("membro não é objeto: " + std::string(nome));
    return *m;
}

const TJson& LerLista(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr || m->is_null()) return JsonLista(j, nome);
    // A single object where a list is expected raises too; it is not taken as a list of one.
    if (!m->is_array()) throw platform::Exception("membro não é lista: " + std::string(nome));
    return *m;
}

}  // namespace boleto::registro
