#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace platform {

// Fixed-point money with 4 decimals (int64 in units of 0.0001), the value type
// of the installation's currency and numeric(15,4) columns.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t units) {
        Currency c;
        c.units_ = units;
        return c;
    }
    // Rounds half away from zero to the 4th decimal, as a conversion to the currency type does.
    static Currency fromDouble(double value);
    static Currency fromLongDouble(long double value);
    // Parses "123", "-1.5", "0.0001" ("." decimals). Throws platform::Exception on bad text and
    // on values beyond the type's range.
    static Currency parse(const std::string& text);

    constexpr std::int64_t raw() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / kScale; }
    long double toLongDouble() const { return static_cast<long double>(units_) / kScale; }
    // "." decimals, always 4 of them ("12.3400").
    std::string toString() const;

    // A result beyond the type's range (about ±922 trillion) throws platform::Exception.
    constexpr Currency operator-() const { return fromRaw(subtract(0, units_)); }
    constexpr Currency operator+(Currency o) const { return fromRaw(add(units_, o.units_)); }
    constexpr Currency operator-(Currency o) const { return fromRaw(subtract(units_, o.units_)); }
    Currency& operator+=(Currency o) {
        units_ = add(units_, o.units_);
        return *this;
    }
    Currency& operator-=(Currency o) {
        units_ = subtract(units_, o.units_);
        return *this;
    }
    // Products and quotients round to 4 decimals, half away from zero.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    [[noreturn]] static void overflow();
    static constexpr std::int64_t add(std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r)) overflow();
        return r;
    }
    static constexpr std::int64_t subtract(std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r)) overflow();
        return r;
    }

    std::int64_t units_ = 0;
};

}  // namespace platform
