#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/report/Internal.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>

namespace platform::report {

using namespace platform::text;

namespace {

std::string two(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02u", v % 100);
    return b;
}

std::string formatDateMask(std::string_view mask, Timestamp t) {
    Date d = dateOf(t);
    auto tod = std::chrono::hh_mm_ss<std::chrono::microseconds>(timeOf(t));
    std::string out;
    for (std::size_t i = 0; i < mask.size();) {
        auto starts = [&](std::string_view tok) { return mask.substr(i, tok.size()) == tok; };
        if (starts("yyyy")) {
            char b[8];
            std::snprintf(b, sizeof b, "%04d", yearOf(d));
            out += b;
            i += 4;
        } else if (starts("yy")) {
            out += two(static_cast<unsigned>(yearOf(d)));
            i += 2;
        } else if (starts("dd")) {
            out += two(dayOf(d));
            i += 2;
        } else if (starts("mm")) {
            out += two(monthOf(d));
            i += 2;
        } else if (starts("hh")) {
            out += two(static_cast<unsigned>(tod.hours().count()));
            i += 2;
        } else if (starts("nn")) {
            out += two(static_cast<unsigned>(tod.minutes().count()));
            i += 2;
        } else if (starts("ss")) {
            out += two(static_cast<unsigned>(tod.seconds().count()));
            i += 2;
        } else {
            out += mask[i++];
        }
    }
    return out;
}

std::optional<double> numberOf(const Value& v) {
    if (auto p = std::get_if<std::int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<Currency>(&v)) return p->toDouble();
    if (auto p = std::get_if<bool>(&v)) return *p ? 1.0 : 0.0;
    return std::nullopt;
}

// A text in the Brazilian form ("1.234,56") or with "." decimals ("1234.56") as a number.
std::optional<double> parseNumber(std::string_view s) {
    std::string t = trim(s);
    if (t.empty()) return std::nullopt;
    if (t.find(',') != std::string::npos) {
        std::string u;
        for (char c : t)
            if (c != '.') u += c == ',' ? '.' : c;
        t = u;
    }
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string normaliseBreaks(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A value's text as the page can show it: line breaks kept, a tab as a blank, other control
// characters dropped (they have no glyph), bytes that are not UTF-8 read as Windows-1252.
std::string printable(std::string s) {
    if (!isValidUtf8(s)) s = cp1252ToUtf8(s);
    s = normaliseBreaks(std::move(s));
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\t') out += ' ';
        else if (u >= 0x20 && u != 0x7F) out += c;
        else if (c == '\n') out += c;
    }
    return out;
}

Value fieldValue(const db::DataField& f) {
    if (f.IsNull()) return std::monostate{};
    switch (f.Kind()) {
        case db::ValueKind::Integer: return f.AsInt64();
        case db::ValueKind::Money: return f.AsCurrency();
        case db::ValueKind::Float: return f.AsFloat();
        case db::ValueKind::Boolean: return f.AsBoolean();
        case db::ValueKind::Date: return combine(f.AsDate(), TimeOfDay{0});
        case db::ValueKind::Timestamp: return f.AsDateTime();
        case db::ValueKind::Time: return f.AsString();
        case db::ValueKind::Text:
        case db::ValueKind::Bytes: return f.AsString();
    }
    return f.AsString();
}

// Splits "Name."FIELD"" / "Name.FIELD" into the two names; false when there is no dot.
bool splitReference(std::string_view e, std::string& set, std::string& field) {
    std::size_t dot = e.find('.');
    if (dot == std::string_view::npos) return false;
    set = trim(e.substr(0, dot));
    std::string f = trim(e.substr(dot + 1));
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    field = f;
    return !set.empty() && !field.empty();
}

}  // namespace

std::string ValueToText(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            if (!std::isfinite(d)) return {};
            return formatFloat("0.##########", d);
        }
        std::string operator()(const Currency& c) const { return formatFloat("0.####", c.toDouble()); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Date d) const { return formatDateBR(d); }
        std::string operator()(Timestamp t) const {
            if (timeOf(t) == TimeOfDay{0}) return formatDateBR(dateOf(t));
            return formatDateTimeBR(t);
        }
    };
    return std::visit(Visitor{}, v);
}

std::string FormatValue(const Value& v, std::string_view format) {
    if (format.size() < 2) return ValueToText(v);
    char kind = format[0];
    std::string_view mask = format.substr(1);
    if (kind == 'n') {
        std::optional<double> n = numberOf(v);
        if (!n) {
            auto s = std::get_if<std::string>(&v);
            if (!s || s->empty()) return ValueToText(v);
            n = parseNumber(*s);
            if (!n) return *s;
        }
        return formatFloat(mask, *n);
    }
    if (kind == 'd') {
        if (auto t = std::get_if<Timestamp>(&v)) return formatDateMask(mask, *t);
        if (auto d = std::get_if<Date>(&v)) return formatDateMask(mask, combine(*d, TimeOfDay{0}));
        return ValueToText(v);
    }
    return ValueToText(v);
}

namespace detail {

bool Truthy(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return false;
    if (auto n = numberOf(v)) return *n != 0;
    if (auto s = std::get_if<std::string>(&v)) {
        std::string t = trim(*s);
        return !t.empty() && t != "False" && t != "false" && t != "0";
    }
    return true;
}

const db::DataField& Evaluator::field(std::string_view set, std::string_view name) const {
    std::string key = std::string(set) + '\x1f' + std::string(name);
    if (auto it = fields_.find(key); it != fields_.end()) return *it->second;
    db::DataSet* ds = report_.FindDataSet(set);
    if (!ds) throw Error("Conjunto de dados \"" + std::string(set) + "\" não registrado no relatório");
    // an inactive data set has no fields yet: not remembered, it may open later
    const db::DataField* f = ds->Active() ? ds->FindField(name) : nullptr;
    if (!f)
        throw Error("Campo \"" + std::string(name) + "\" não encontrado no conjunto de dados \"" + std::string(set) +
                    "\"");
    fields_.emplace(std::move(key), f);
    return *f;
}

Value Evaluator::Evaluate(std::string_view expression) const {
    std::string e = trim(expression);
    if (e == "Page#") return std::string(kPageMarker);
    if (e == "TotalPages#") return std::string(kTotalPagesMarker);
    std::string set, name;
    if (splitReference(e, set, name)) return fieldValue(field(set, name));
    if (const Value* v = report_.Variable(e)) return *v;
    throw Error("Variável \"" + e + "\" não declarada no relatório");
}

std::string Evaluator::Expand(std::string_view text, std::string_view format) const {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c != '[') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '[') {
            out += '[';
            i += 2;
            continue;
        }
        std::size_t end = text.find(']', i + 1);
        if (end == std::string_view::npos) throw Error("Expressão sem \"]\" no texto: " + std::string(text));
        std::string_view inner = text.substr(i + 1, end - i - 1);
        std::string_view fmt = format;
        std::size_t hash = inner.find(" #");
        if (hash != std::string_view::npos) {
            fmt = trim(inner.substr(hash + 2)).empty() ? format : inner.substr(hash + 2);
            inner = inner.substr(0, hash);
        }
        std::string e = trim(inner);
        if (e == "Page#" || e == "TotalPages#") out += ValueToText(Evaluate(e));
        else out += printable(FormatValue(Evaluate(inner), trim(fmt)));
        i = end + 1;
    }
    return normaliseBreaks(out);
}

bool Evaluator::Condition(std::string_view condition) const {
    // " and " outside quotes and brackets joins comparisons
    std::size_t start = 0;
    bool quoted = false;
    int depth = 0;
    for (std::size_t i = 0; i < condition.size(); ++i) {
        char ch = condition[i];
        if (ch == '\'') quoted = !quoted;
        else if (!quoted && ch == '[') ++depth;
        else if (!quoted && ch == ']') --depth;
        else if (!quoted && depth == 0 && condition.substr(i, 5) == " and ") {
            if (!Comparison(condition.substr(start, i - start))) return false;
            start = i + 5;
            i += 4;
        }
    }
    return Comparison(condition.substr(start));
}

bool Evaluator::Comparison(std::string_view condition) const {
    std::string c = trim(condition);
    bool negate = false;
    if (c.rfind("not ", 0) == 0) {
        negate = true;
        c = trim(c.substr(4));
    }
    // operands: [expr] | 'text' | number
    std::size_t pos = 0;
    auto operand = [&](Value& out) {
        while (pos < c.size() && c[pos] == ' ') ++pos;
        if (pos >= c.size()) throw Error("Condição incompleta: " + std::string(condition));
        if (c[pos] == '[') {
            std::size_t end = c.find(']', pos);
            if (end == std::string::npos) throw Error("Condição sem \"]\": " + std::string(condition));
            std::string e = trim(std::string_view(c).substr(pos + 1, end - pos - 1));
            out = e == "Page#" && page_ > 0 ? Value{std::int64_t{page_}} : Evaluate(e);
            pos = end + 1;
        } else if (c[pos] == '\'') {
            std::size_t end = c.find('\'', pos + 1);
            if (end == std::string::npos) throw Error("Condição com texto sem \"'\": " + std::string(condition));
            out = c.substr(pos + 1, end - pos - 1);
            pos = end + 1;
        } else {
            std::size_t end = c.find(' ', pos);
            std::string tok = c.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            auto n = parseNumber(tok);
            if (!n) throw Error("Condição inválida: " + std::string(condition));
            out = *n;
            pos = end == std::string::npos ? c.size() : end;
        }
    };
    Value left;
    operand(left);
    while (pos < c.size() && c[pos] == ' ') ++pos;
    bool result;
    if (pos >= c.size()) {
        result = Truthy(left);
    } else {
        std::string op;
        for (const char* o : {"<>", "<=", ">=", "=", "<", ">"})
            if (c.compare(pos, std::strlen(o), o) == 0) {
                op = o;
                break;
            }
        if (op.empty()) throw Error("Operador inválido na condição: " + std::string(condition));
        pos += op.size();
        Value right;
        operand(right);
        while (pos < c.size() && c[pos] == ' ') ++pos;
        if (pos != c.size()) throw Error("Condição inválida: " + std::string(condition));
        auto ln = numberOf(left), rn = numberOf(right);
        if (!ln && std::holds_alternative<std::string>(left) && rn) ln = parseNumber(std::get<std::string>(left));
        if (!rn && std::holds_alternative<std::string>(right) && ln) rn = parseNumber(std::get<std::string>(right));
        int cmp;
        if (ln && rn) {
            cmp = *ln < *rn ? -1 : (*ln > *rn ? 1 : 0);
        } else {
            std::string a = ValueToText(left), b = ValueToText(right);
            cmp = a < b ? -1 : (a > b ? 1 : 0);
        }
        if (op == "=") result = cmp == 0;
        else if (op == "<>") result = cmp != 0;
        else if (op == "<") result = cmp < 0;
        else if (op == ">") result = cmp > 0;
        else if (op == "<=") result = cmp <= 0;
        else result = cmp >= 0;
    }
    return negate ? !result : result;
}

std::string Evaluator::FieldBytes(std::string_view reference) const {
    std::string set, name;
    if (!splitReference(reference, set, name)) throw Error("Referência de campo inválida: " + std::string(reference));
    const db::DataField& f = field(set, name);
    if (f.IsNull()) return {};
    if (auto b = std::get_if<db::Bytes>(&f.Value())) return b->data;
    return f.AsString();
}

}  // namespace detail
}  // namespace platform::report
