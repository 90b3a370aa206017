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
struct XsTypeOf;
template <>
struct XsTypeOf<std::string> {
    static constexpr XsType value = XsType::String;
};
template <>
struct XsTypeOf<int32_t> {
    static constexpr XsType value = XsType::Int;
};
template <>
struct XsTypeOf<int16_t> {
    static constexpr XsType value = XsType::Short;
};
template <>
struct XsTypeOf<double> {
    static constexpr XsType value = XsType::Double;
};
template <>
struct XsTypeOf<bool> {
    static constexpr XsType value = XsType::Boolean;
};

template <class T>
inline constexpr XsType xsTypeOf = XsTypeOf<std::remove_cvref_t<T>>::value;

}  // namespace platform::soap
