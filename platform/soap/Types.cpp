/*
 * Converts between the text of SOAP values and the typed Value variant, in both directions.
 * parseValue reads an argument by its declared type and throws an Exception naming the parameter
 * when it refuses the text; emptyValue gives the value of an argument that was not sent. On the
 * way back typeOf and xsName label a result and formatValue writes its text.
 */
#include "platform/soap/Types.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace platform::soap {

std::string_view xsName(XsType type) {
    switch (type) {
        case XsType::String: return "string";
        case XsType::Int: return "int";
        case XsType::Short: return "short";
        case XsType::Double: return "double";
        case XsType::Boolean: return "boolean";
    }
    return "string";
}

XsType typeOf(const Value& value) {
    return std::visit([](const auto& v) { return xsTypeOf<decltype(v)>; }, value);
}

Value emptyValue(XsType type) {
    switch (type) {
        case XsType::String: return std::string();
        case XsType::Int: return int32_t{0};
        case XsType::Short: return int16_t{0};
        case XsType::Double: return 0.0;
        case XsType::Boolean: return false;
    }
    return std::string();
}

namespace {

// Quotes the start of the text as received, before trimming, so that a long value does not fill
// the message.
[[noreturn]] void badValue(XsType type, std::string_view text, std::string_view parameterName) {
    throw Exception("Valor inválido para o parâmetro " + std::string(parameterName) +
                    " (xs:" + std::string(xsName(type)) + "): \"" + text::leftChars(text, 40) + "\"");
}

// from_chars takes no plus sign, so one is removed first. The type Int sets the range: 32767
// passes as a short, 32768 fails. Text left over, as in 12a, fails as well.
template <class Int>
Int parseInteger(XsType type, std::string_view text, std::string_view trimmed, std::string_view name) {
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    Int result{};
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) badValue(type, text, name);
    return result;
}

double parseDouble(std::string_view text, std::string_view trimmed, std::string_view name) {
    // The special names are matched with their case and before the first-character test below,
    // which would refuse the letters of INF and NaN.
    if (trimmed == "INF" || trimmed == "+INF") return std::numeric_limits<double>::infinity();
    if (trimmed == "-INF") return -std::numeric_limits<double>::infinity();
    if (trimmed == "NaN") return std::numeric_limits<double>::quiet_NaN();
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // from_chars would also take "inf"/"nan" spellings that XML Schema does not have.
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '-' || digits.front() == '.')) {
        badValue(XsType::Double, text, name);
    }
    double result = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // 1e999 ends here as out of range; -inf passes the first-character test because of its sign
    // and is caught by isinf.
    if (ec != std::errc() || end != digits.data() + digits.size() || std::isinf(result)) {
        badValue(XsType::Double, text, name);
    }
    return result;
}

}  // namespace

Value parseValue(XsType type, std::string_view text, std::string_view parameterName) {
    // A string keeps its spaces and line ends; the other types are trimmed first, so " 7 " is the
    // Int 7.
    if (type == XsType::String) return std::string(text);
    const std::string trimmed = text::trim(text);
    switch (type) {
        case XsType::Int: return parseInteger<int32_t>(type, text, trimmed, parameterName);
        case XsType::Short: return parseInteger<int16_t>(type, text, trimmed, parameterName);
        case XsType::Double: return parseDouble(text, trimmed, parameterName);
        case XsType::Boolean: {
            // Letter case does not matter here, so TRUE and true are equal.
            const std::string lowered = text::lower(trimmed);
            if (lowered == "true" || lowered == "1") return true;
            if (lowered == "false" || lowered == "0") return false;
            badValue(type, text, parameterName);
        }
        case XsType::String: break;
    }
    return std::string(text);
}

std::string formatValue(const Value& value) {
    struct Formatter {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int16_t i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const {
            if (std::isnan(d)) return "NaN";
            if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
            char buffer[64];
            // Gives the shortest text that reads back as the same double, whatever the locale: 0.1
            // becomes "0.1" and 2.0 becomes "2". The 64 characters hold the longest such text.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
            return std::string(buffer, ec == std::errc() ? end : buffer);
        }
    };
    return std::visit(Formatter{}, value);
}

}  // namespace platform::soap
