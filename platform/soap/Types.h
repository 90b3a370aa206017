#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform::soap {

// The XML Schema types the services exchange.
enum class XsType { String, Int, Short, Double, Boolean };

// One argument or result value; the alternative matches the XsType.
using Value = std::variant<std::string, int32_t, int16_t, double, bool>;

// "string", "int", "short", "double", "boolean".
std::string_view xsName(XsType type);
XsType typeOf(const Value& value);
// The empty value of a type: "", 0, 0.0, false (what a missing parameter takes).
Value emptyValue(XsType type);

// Reads the text of an element as the declared type. Blanks around numbers are
// ignored; booleans are true/false/1/0; doubles use "." (also INF, -INF, NaN).
// Throws platform::Exception naming the parameter when the text does not fit.
Value parseValue(XsType type, std::string_view text, std::string_view parameterName);
// Canonical text: "." decimals, shortest round-trip double, "true"/"false".
std::string formatValue(const Value& value);

// C++ parameter and result types of an operation method and their XsType.
template <class T>
consteval XsType xsTypeFor() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::string>) return XsType::String;
    else if constexpr (std::is_same_v<U, int32_t>) return XsType::Int;
    else if constexpr (std::is_same_v<U, int16_t>) return XsType::Short;
    else if constexpr (std::is_same_v<U, double>) return XsType::Double;
    else {
        static_assert(std::is_same_v<U, bool>, "operation types are std::string, int32_t, int16_t, double, bool");
        return XsType::Boolean;
    }
}

template <class T>
inline constexpr XsType xsTypeOf = xsTypeFor<T>();

}  // namespace platform::soap
