#pragma once
// Internal to platform/db: the number and text conversions that the fields
// of a query and of a data set share, so both read and write values alike.
#include <cstdint>
#include <string>

namespace platform::db::detail {

std::int64_t pow10(int n);
// Integer of a scaled number, rounded half away from zero.
std::int64_t rescaleRounded(std::int64_t v, int fromScale, int toScale);
// "." decimals without trailing zeros ("12.5", "-0.0001", "3").
std::string formatScaled(std::int64_t v, int scale);
// Shortest text that reads back as the same double, "." decimals.
std::string formatDouble(double v);
// Text to number as the platform's fields take it: blanks around are ignored,
// "," is read as the decimal point; bad text raises Error.
std::int64_t parseInt(const std::string& text);
double parseDouble(const std::string& text);
[[noreturn]] void conversionError(const std::string& value, const char* what);

}  // namespace platform::db::detail
