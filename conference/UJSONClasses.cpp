/*
 * Converts value objects to their JSON envelope and back, with the Campos of each class as the
 * single list of fields for both directions. Writing goes through objetoJSON, where Escritor fills
 * "fields", and then texto. Reading goes through NormalizarJSON, which settles whether the text is
 * an object at all, and UnmarshalObjeto, which checks the envelope and lets Leitor fill a
 * default-built object. ParseJSON is a separate way in for plain JSON and strips white space
 * first. The templates are defined here, so the list at the end decides which classes can be used
 * elsewhere.
 */
#include "conference/UJSONClasses.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "conference/UTratamentoErros.h"
#include "foundation/UFalhasComuns.h"
#include "platform/core/CallFailure.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace drapel {

using nlohmann::ordered_json;

namespace {

// Value objects are flat; a deeper text is refused before it can cost anything.
constexpr int kProfundidadeMaxima = 64;

// Depth 64 passes and 65 is refused. That refusal is not an nlohmann exception, so ParseJSON,
// which catches only those, passes it on unchanged.
ordered_json parseLimitado(std::string_view text) {
    // Measured first: the parser without a callback per value is the faster one.
    if (platform::text::bracketDepth(text, kProfundidadeMaxima) > kProfundidadeMaxima)
        throw platform::Exception("JSON com aninhamento excessivo");
    return ordered_json::parse(text.begin(), text.end());
}

// Compact output with non-ASCII characters left unescaped. The replace handler puts U+FFFD in
// place of invalid UTF-8, where the default handler would throw and lose the whole answer.
std::string texto(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

// Up to 15 significant digits, shortest form: 2.5, 10, 0.333333333333333.
ordered_json numeroJSON(double value) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) throw platform::Exception("Valor numérico inválido para JSON");
    char buf[64];
    // Rounding to 15 digits drops binary noise: 0.1 + 0.2 is stored as 0.30000000000000004, is
    // written to buf as "0.3" and is read back as 0.3.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double rounded = 0;
    std::from_chars(buf, res.ptr, rounded);
    // Tested after the rounding, so 2.9999999999999996 also counts as 3. Whole values go out as
    // integers, "10" and not "10.0"; the bound keeps the cast well inside int64_t, and larger
    // values stay doubles.
    if (std::trunc(rounded) == rounded && std::fabs(rounded) < 9.0e15) return static_cast<int64_t>(rounded);
    return rounded;
}

// Visitor for writing: Campos calls it once per field, and ordered_json keeps the members in that
// call order. It only refers to fields, which must outlive it.
struct Escritor {
    ordered_json& fields;
    void operator()(const char* name, const std::string& v) { fields[name] = v; }
    void operator()(const char* name, int32_t v) { fields[name] = v; }
    void operator()(const char* name, double v) { fields[name] = numeroJSON(v); }
};

[[noreturn]] void campoInvalido(const char* name, const ordered_json& v) {
    throw platform::Exception(std::string("Valor JSON de tipo inválido no campo \"") + name +
                              "\": " + std::string(v.type_name()));
}

// Visitor for reading: it writes through the references that Campos hands over, picking the
// overload by the field's C++ type.
struct Leitor {
    const ordered_json& fields;

    const ordered_json* membro(const char* name) const {
        auto it = fields.find(name);
        // A missing member and a null one are treated alike: the field keeps the default from its
        // class.
        if (it == fields.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void operator()(const char* name, std::string& v) const {
        if (auto m = membro(name)) {
            if (!m->is_string()) campoInvalido(name, *m);
            v = m->get<std::string>();
        }
    }
    void operator()(const char* name, int32_t& v) const {
        if (auto m = membro(name)) {
            // Only JSON integers are taken: 3.0 and "3" are both refused. The parser stores
            // non-negative integers as unsigned, so 2147483648 fails in the first branch, while
            // -2147483648 passes in the second.
            if (m->is_number_integer()) {
                // number_unsigned is an integer too; compare in the widest type.
                if (m->is_number_unsigned()) {
                    auto u = m->get<uint64_t>();
                    if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                        v = static_cast<int32_t>(u);
                        return;
                    }
                } else {
                    auto i = m->get<int64_t>();
                    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
                        v = static_cast<int32_t>(i);
                        return;
                    }
                }
            }
            campoInvalido(name, *m);
        }
    }
    void operator()(const char* name, double& v) const {
        if (auto m = membro(name)) {
            // Unlike the int32_t overload this takes integers as well, so 2 and 2.0 both fill a
            // quantity.
            if (!m->is_number()) campoInvalido(name, *m);
            v = m->get<double>();
        }
    }
};

template <class T>
ordered_json objetoJSON(const T& obj, int id) {
    ordered_json j;
    j["type"] = NomeClasse<T>();
    j["id"] = id;
    ordered_json fields = ordered_json::object();
    // obj is const here, so Campos is instantiated with a const Self; UnmarshalObjeto uses the
    // same function with a mutable one.
    T::Campos(obj, Escritor{fields});
    j["fields"] = std::move(fields);
    return j;
}

bool espacoUnicode(char32_t c) {
    // The range ends at U+200A, so the zero-width space U+200B does not count as white space.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length of the well-formed UTF-8 sequence at s[i] and its code point; 1 and the byte otherwise.
std::size_t proximoCaractere(std::string_view s, std::size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 0xC2 >> 5 is 6, so two bytes. A continuation byte in first
    // place gives 0 and is then taken alone.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // Tested before the loop below, so a sequence cut off by the end of the text is never read
    // past it.
    if (len == 0 || i + len > s.size()) {
        cp = b;
        return 1;
    }
    char32_t v = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) {
            cp = b;
            return 1;
        }
        // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes 0xA0, the
        // no-break space.
        v = (v << 6) | (c & 0x3F);
    }
    cp = v;
    return len;
}

}  // namespace

template <class T>
std::string MarshalJSON(const T& pObj) {
    return texto(objetoJSON(pObj, 1));
}

template <class T>
std::string MarshalLista(const std::vector<T>& pItens) {
    ordered_json itens = ordered_json::array();
    // The list itself holds id 1, so two items get 2 and 3.
    int id = 2;
    for (const auto& item : pItens) itens.push_back(objetoJSON(item, id++));
    ordered_json lista;
    lista["type"] = "Classes.TList";
    lista["id"] = 1;
    lista["fields"]["FList"] = std::move(itens);
    lista["fields"]["FCount"] = pItens.size();
    lista["fields"]["FCapacity"] = pItens.size();
    return texto(lista);
}

template <class T>
T UnmarshalObjeto(const ordered_json& pObj) {
    if (!pObj.is_object()) throw platform::Exception("Objeto JSON esperado");
    auto type = pObj.find("type");
    if (type == pObj.end() || !type->is_string()) throw platform::Exception("Objeto JSON sem \"type\"");
    if (*type != NomeClasse<T>())
        throw platform::Exception("Objeto JSON de classe inesperada, esperada \"" + NomeClasse<T>() + "\"");
    // Only its presence is required; the value is not read.
    if (!pObj.contains("id")) throw platform::Exception("Objeto JSON sem \"id\"");
    auto fields = pObj.find("fields");
    if (fields == pObj.end() || !fields->is_object()) throw platform::Exception("Objeto JSON sem \"fields\"");
    T obj;
    // Fields absent from the JSON keep their defaults, so T must be default-constructible.
    T::Campos(obj, Leitor{*fields});
    return obj;
}

template <class T>
T UnmarshalJSON(std::string_view pJSON) {
    // The normalised object is a temporary that lives until the call ends, which is enough because
    // Leitor copies the values out.
    return UnmarshalObjeto<T>(NormalizarJSON(pJSON));
}

ordered_json NormalizarJSON(std::string_view pJSON) {
    ordered_json parsed;
    try {
        parsed = parseLimitado(pJSON);
    } catch (const std::exception& e) {
        // The device gets its table's code; the log what to do and the parser's own text.
        platform::callfailure::noteCause(quenzo::ParaOAdministrador(e));
        throw ZeltoException(11);
    }
    // Texts such as "[1]" or "5" parse well but are no object, and get the same code as malformed
    // ones.
    if (!parsed.is_object()) throw ZeltoException(11);
    ordered_json normal = ordered_json::object();
    // The loop order sets the member order. A name that is absent stays absent, so that
    // UnmarshalObjeto can report which one is missing.
    for (const char* name : {"type", "id", "fields"}) {
        auto it = parsed.find(name);
        if (it != parsed.end()) normal[name] = std::move(*it);
    }
    return normal;
}

// Walks the text character by character, with dentro telling whether it is inside a string: {"a b"
// : 1} becomes {"a b":1}.
std::string RemoverEspacosJSON(std::string_view pJSON) {
    std::string out;
    out.reserve(pJSON.size());
    bool dentro = false;
    for (std::size_t i = 0; i < pJSON.size();) {
        char32_t cp = 0;
        std::size_t len = proximoCaractere(pJSON, i, cp);
        // Must come before the quote test, or the escaped quote in "a\" b" would end the string
        // and the blank after it would be lost.
        if (dentro && cp == '\\' && i + 1 < pJSON.size()) {
            // An escaped character (also an escaped quote) stays inside the string.
            out.append(pJSON.substr(i, 2));
            i += 2;
            continue;
        }
        if (cp == '"') dentro = !dentro;
        // The quote is named separately because a closing one has already set dentro to false.
        if (dentro || cp == '"' || !espacoUnicode(cp)) out.append(pJSON.substr(i, len));
        i += len;
    }
    return out;
}

ordered_json ParseJSON(std::string_view pJSON) {
    try {
        // Stripping first lets through Unicode blanks between tokens, such as U+00A0, which the
        // JSON grammar does not allow.
        return parseLimitado(RemoverEspacosJSON(pJSON));
    } catch (const nlohmann::json::exception& e) {
        // The sentence of unreadable JSON; the parser's text goes to the log.
        throw platform::Exception(quenzo::MensagemDaFalha(e));
    }
}

#define DRAPEL_VALUE_OBJECT(T)                                   \
    template std::string MarshalJSON<T>(const T&);               \
    template std::string MarshalLista<T>(const std::vector<T>&); \
    template T UnmarshalJSON<T>(std::string_view);               \
    template T UnmarshalObjeto<T>(const ordered_json&);

// A new value object needs its own line here; without it, code that marshals it in another source
// file compiles but does not link.
DRAPEL_VALUE_OBJECT(ConfigVO)
DRAPEL_VALUE_OBJECT(PedidosVO)
DRAPEL_VALUE_OBJECT(Conferencias_LeituraVO)
DRAPEL_VALUE_OBJECT(ProdutosVO)
DRAPEL_VALUE_OBJECT(InventarioProdVO)
DRAPEL_VALUE_OBJECT(VolumesVO)
DRAPEL_VALUE_OBJECT(Ped_ProdsVO)
DRAPEL_VALUE_OBJECT(Confer_Entr_ProdsVO)
DRAPEL_VALUE_OBJECT(Conferencias_EntradaVO)
DRAPEL_VALUE_OBJECT(Confer_Entr_LeituraVO)

}  // namespace drapel
