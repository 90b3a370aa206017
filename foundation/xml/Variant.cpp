/*
 * Converts a value that holds one of several kinds (nothing, boolean, integer, floating point,
 * money, text, date-time) to the kind the caller asks for, choosing the rule by the kind held.
 * ParaNumero and ParaDataHora report a value that does not convert with nullopt; AsDouble and
 * AsDateTime build on them and put 0 or day zero in its place. AsInteger narrows the result of
 * AsInt64, and AsCurrency goes through AsDouble unless it holds money or an integer.
 */
#include "foundation/xml/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Text.h"

namespace nfe {

namespace {

std::optional<std::int64_t> LerInteiro(std::string_view s) {
    std::string t = platform::text::trim(s);
    std::string_view v = t;
    // from_chars takes a minus sign but no plus, so a leading plus is removed first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    std::int64_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole trimmed text must be one integer that fits 64 bits: "12a", "12.0" and "" give
    // nullopt.
    if (v.empty() || ec != std::errc{} || p != v.data() + v.size()) return std::nullopt;
    return n;
}

std::optional<double> LerNumero(std::string_view s) {
    std::string t = platform::text::trim(s);
    // A comma counts as a decimal point and thousands separators are not understood: "1,5" is 1.5,
    // but "1.234,5" becomes "1.234.5", where reading stops at the second point and the result is
    // nullopt.
    for (char& c : t)
        if (c == ',') c = '.';
    std::string_view v = t;
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // from_chars also reads "inf" and "nan", hence the test for a finite number.
    if (v.empty() || ec != std::errc{} || p != v.data() + v.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::string TextoDeNumero(double d) {
    // Fifteen significant digits hide binary remainders: 0.1 + 0.2 gives "0.3". From 1e15 on the
    // exponent form appears ("1e+15").
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

}  // namespace

platform::Timestamp DataHoraZero() { return platform::makeTimestamp(1899, 12, 30); }

std::string Variant::AsString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return TextoDeNumero(d); }
        std::string operator()(platform::Currency c) const {
            // Relies on toString writing a decimal point, which stops the loop: "12.50" ends as
            // "12.5" and "12.00" as "12". Without a point "100" would shrink to "1".
            std::string s = c.toString();
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
            return s;
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(platform::Timestamp t) const {
            // Midnight is written as a date alone; any other time is cut to whole seconds.
            if (platform::timeOf(t) == platform::TimeOfDay{0}) return platform::formatDateBR(platform::dateOf(t));
            return platform::formatDateTimeBR(std::chrono::floor<std::chrono::seconds>(t));
        }
    };
    return std::visit(Visitor{}, v_);
}

std::optional<double> Variant::ParaNumero() const {
    struct Visitor {
        std::optional<double> operator()(std::monostate) const { return 0.0; }
        // A boolean has no number here, so AsDouble gives 0 for true, while AsInt64 gives 1.
        std::optional<double> operator()(bool) const { return std::nullopt; }
        std::optional<double> operator()(std::int64_t i) const { return static_cast<double>(i); }
        std::optional<double> operator()(double d) const { return d; }
        std::optional<double> operator()(platform::Currency c) const { return c.toDouble(); }
        std::optional<double> operator()(const std::string& s) const { return LerNumero(s); }
        std::optional<double> operator()(platform::Timestamp t) const { return platform::toPascalDateTime(t); }
    };
    return std::visit(Visitor{}, v_);
}

double Variant::AsDouble() const { return ParaNumero().value_or(0.0); }

std::int64_t Variant::AsInt64() const {
    struct Visitor {
        std::int64_t operator()(std::monostate) const { return 0; }
        std::int64_t operator()(bool b) const { return b ? 1 : 0; }
        std::int64_t operator()(std::int64_t i) const { return i; }
        std::int64_t operator()(double d) const {
            // Only whole numbers convert, without rounding: 2.0 gives 2, 2.5 gives 0. The limit
            // lies just under 2^63 (about 9.22e18), beyond which the cast would be undefined.
            return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
        }
        std::int64_t operator()(platform::Currency c) const {
            return c.raw() % platform::Currency::kScale == 0 ? c.raw() / platform::Currency::kScale : 0;
        }
        std::int64_t operator()(const std::string& s) const { return LerInteiro(s).value_or(0); }
        std::int64_t operator()(platform::Timestamp) const { return 0; }
    };
    return std::visit(Visitor{}, v_);
}

std::int32_t Variant::AsInteger() const {
    std::int64_t v = AsInt64();
    // A value outside 32 bits gives 0 and is not cut: 3000000000 becomes 0.
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v) : 0;
}

platform::Currency Variant::AsCurrency() const {
    if (const auto* c = std::get_if<platform::Currency>(&v_)) return *c;
    // Beyond the money type's range (about ±9.2e14) a number does not convert: 0.
    if (const auto* i = std::get_if<std::int64_t>(&v_)) {
        std::int64_t units = 0;
        // Integers are scaled without passing through double, which would lose digits above 2^53.
        if (__builtin_mul_overflow(*i, platform::Currency::kScale, &units)) return {};
        return platform::Currency::fromRaw(units);
    }
    const double d = AsDouble();
    // A NaN fails the comparison and so gives 0 as well.
    return std::fabs(d) < 9.2e14 ? platform::Currency::fromDouble(d) : platform::Currency{};
}

std::optional<platform::Timestamp> Variant::ParaDataHora() const {
    struct Visitor {
        std::optional<platform::Timestamp> operator()(std::monostate) const { return DataHoraZero(); }
        std::optional<platform::Timestamp> operator()(bool) const { return std::nullopt; }
        std::optional<platform::Timestamp> operator()(std::int64_t i) const {
            return operator()(static_cast<double>(i));
        }
        // Day numbers of the years 1 to 9999, the platform's range.
        std::optional<platform::Timestamp> operator()(double d) const {
            // The upper limit is the first day past the range and is excluded, so 2958465.5, noon
            // of the last day, still converts.
            if (!std::isfinite(d) || d < -693593 || d >= 2958466) return std::nullopt;
            return platform::fromPascalDateTime(d);
        }
        std::optional<platform::Timestamp> operator()(platform::Currency c) const { return operator()(c.toDouble()); }
        std::optional<platform::Timestamp> operator()(const std::string& s) const {
            std::string t = platform::text::trim(s);
            if (t.empty()) return DataHoraZero();
            // A text of digits is parsed as a date text, not taken as a day number as an integer
            // is.
            return platform::parseTimestamp(t);
        }
        std::optional<platform::Timestamp> operator()(platform::Timestamp t) const { return t; }
    };
    return std::visit(Visitor{}, v_);
}

// An unreadable value and an empty one both give day zero; ParaDataHora tells them apart.
platform::Timestamp Variant::AsDateTime() const { return ParaDataHora().value_or(DataHoraZero()); }

bool Variant::AsBoolean() const {
    struct Visitor {
        bool operator()(std::monostate) const { return false; }
        bool operator()(bool b) const { return b; }
        bool operator()(std::int64_t i) const { return i != 0; }
        bool operator()(double d) const { return d != 0; }
        bool operator()(platform::Currency c) const { return c.raw() != 0; }
        bool operator()(const std::string& s) const {
            std::string t = platform::text::upper(platform::text::trim(s));
            // Stricter than for numbers: the text "2" is false, the integer 2 is true. The "True"
            // that AsString writes reads back as true.
            return t == "TRUE" || t == "1";
        }
        bool operator()(platform::Timestamp) const { return false; }
    };
    return std::visit(Visitor{}, v_);
}

}  // namespace nfe
