#include "boleto/registration/ws/Json.h"

#include <charconv>

#include "platform/core/Text.h"

namespace boleto::registro {

TJson LerJson(std::string_view texto) { return TJson::parse(texto, nullptr, false); }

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
    if (m->is_number() || m->is_boolean()) return m->dump();
    return {};
}

long long JsonInteiro(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr) return 0;
    if (m->is_number_integer()) return m->get<long long>();
    if (m->is_number_float()) return static_cast<long long>(m->get<double>());
    if (m->is_string()) {
        const std::string s = platform::text::trim(m->get<std::string>());
        long long v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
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
        return ec == std::errc{} && p == s.data() + s.size() ? v : 0;
    }
    return 0;
}

bool JsonLogico(const TJson& j, std::string_view nome) {
    const TJson* m = JsonMembro(j, nome);
    if (m == nullptr) return false;
    if (m->is_boolean()) return m->get<bool>();
    if (m->is_string()) return platform::text::equalsIgnoreCase(m->get<std::string>(), "true");
    return false;
}

const TJson& JsonObjeto(const TJson& j, std::string_view nome) {
    static const TJson vazio = TJson::object();
    const TJson* m = JsonMembro(j, nome);
    return m != nullptr && m->is_object() ? *m : vazio;
}

const TJson& JsonLista(const TJson& j, std::string_view nome) {
    static const TJson vazia = TJson::array();
    const TJson* m = JsonMembro(j, nome);
    return m != nullptr && m->is_array() ? *m : vazia;
}

}  // namespace boleto::registro
