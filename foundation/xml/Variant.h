#pragma once
// A value of the XML field writer and reader: empty, boolean, integer, floating point, money,
// text or date-time, as the system's variant values are. Conversions never throw; where a
// value does not convert they answer 0, "" or nothing (see each).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

namespace nfe {

class Variant {
public:
    Variant() = default;
    Variant(const char* s) : v_(std::string(s ? s : "")) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Variant(I v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(bool b) : v_(b) {}
    Variant(double d) : v_(d) {}
    Variant(platform::Currency c) : v_(c) {}
    Variant(platform::Timestamp t) : v_(t) {}
    Variant(platform::Date d) : v_(platform::Timestamp{d}) {}

    bool Vazio() const { return std::holds_alternative<std::monostate>(v_); }
    bool EhTexto() const { return std::holds_alternative<std::string>(v_); }
    bool EhDataHora() const { return std::holds_alternative<platform::Timestamp>(v_); }

    // The value as text, as the platform writes it: integers in decimal, numbers with "." and
    // up to 15 significant digits, money without trailing zeros, "True"/"False", dates
    // "dd/mm/yyyy" (with " hh:nn:ss" when the time is not midnight), "" when empty.
    std::string AsString() const;
    // Numbers as they are, a text that reads as a number ("." or "," decimals), 0 otherwise.
    double AsDouble() const;
    // Integral numbers, a text that reads as an integer, 0 otherwise.
    std::int64_t AsInt64() const;
    std::int32_t AsInteger() const;
    // Numbers rounded to 4 decimals; 0 when beyond the money type's range or not a number.
    platform::Currency AsCurrency() const;
    // A date-time, a day number of the platform (days since 1899-12-30), or a "dd/mm/yyyy" or
    // "yyyy-mm-dd" text with an optional time; the zero date 1899-12-30 when empty or not a date.
    platform::Timestamp AsDateTime() const;
    bool AsBoolean() const;

    // The date-time the value stands for; nothing when it is not one (an empty value or an
    // empty text count as the zero date).
    std::optional<platform::Timestamp> ParaDataHora() const;
    // The number the value stands for; nothing when it is not one (an empty value counts as 0).
    std::optional<double> ParaNumero() const;

    const auto& Valor() const { return v_; }
    bool operator==(const Variant&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, platform::Currency, std::string, platform::Timestamp> v_;
};

// The zero date-time of the platform, 1899-12-30 00:00.
platform::Timestamp DataHoraZero();

}  // namespace nfe
