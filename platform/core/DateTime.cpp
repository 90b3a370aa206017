/*
 * Builds, splits, formats and parses civil dates and times, and converts them to and from Pascal
 * day numbers. Timestamps are microsecond counts; dateOf and timeOf split them, and the formatters
 * work on those two parts. The parsers check the calendar before they call makeDate, which does
 * not, and report bad text as an empty optional, while fromPascalDateTime throws.
 */
#include "platform/core/DateTime.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Exception.h"

namespace platform {

using namespace std::chrono;

// Does not validate: 31 April becomes 1 May. Check input from outside with validYmd first.
Date makeDate(int year, unsigned month, unsigned day) {
    return local_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
}

Timestamp makeTimestamp(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                        unsigned microsecond) {
    return Timestamp{makeDate(year, month, day)} + hours{hour} + minutes{minute} + seconds{second} +
           microseconds{microsecond};
}

// floor, not a truncating cast: before 1970 the count is negative, and truncation would give the
// following day and a negative time of day.
Date dateOf(Timestamp t) { return floor<days>(t); }
TimeOfDay timeOf(Timestamp t) { return t - Timestamp{dateOf(t)}; }
Timestamp combine(Date d, TimeOfDay t) { return Timestamp{d} + t; }

int yearOf(Date d) { return int(year_month_day{d}.year()); }
unsigned monthOf(Date d) { return unsigned(year_month_day{d}.month()); }
unsigned dayOf(Date d) { return unsigned(year_month_day{d}.day()); }
int daysBetween(Date from, Date to) { return static_cast<int>((to - from).count()); }

int daysBetween(Timestamp from, Timestamp to) {
    return daysBetween(std::chrono::floor<std::chrono::days>(from), std::chrono::floor<std::chrono::days>(to));
}

// c_encoding counts from 0 for Sunday, hence the 1 added.
int dayOfWeek(Date d) { return static_cast<int>(weekday{d}.c_encoding()) + 1; }

namespace {
const Date kPascalEpoch = makeDate(1899, 12, 30);
constexpr double kMicrosPerDay = 86400.0 * 1e6;
}  // namespace

double toPascalDateTime(Timestamp t) {
    auto micros = duration_cast<microseconds>(t - Timestamp{kPascalEpoch}).count();
    return static_cast<double>(micros) / kMicrosPerDay;
}

bool isPascalDateTime(double value) {
    // -693593 is 0001-01-01 and 2958466 is 10000-01-01; NaN fails both comparisons.
    return value >= -693593.0 && value < 2958466.0;
}

Timestamp fromPascalDateTime(double value) {
    // Must come before the casts below, since converting NaN or a huge double to an integer is
    // undefined.
    if (!isPascalDateTime(value)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", value);
        throw Exception(std::string("'") + buf + "' não é uma data e hora válida");
    }
    // Negative values count days backwards but keep a positive time fraction.
    double whole = std::floor(value);
    double frac = value - whole;
    // -1.25 means day -1 at 06:00, but floor gives -2 and 0.75. Taking ceil instead gives -1 and
    // 0.25, so 1899-12-29 06:00. It also makes -0.25 the same moment as 0.25.
    if (value < 0 && frac != 0) {
        whole = std::ceil(value);
        frac = whole - value;
    }
    // Rounded, as a binary fraction rarely equals a whole number of microseconds. A fraction that
    // rounds up to a full day simply carries into the next date.
    auto micros = static_cast<std::int64_t>(std::llround(frac * kMicrosPerDay));
    return Timestamp{kPascalEpoch + days{static_cast<int>(whole)}} + microseconds{micros};
}

std::string formatDateBR(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", dayOf(d), monthOf(d), yearOf(d));
    return buf;
}

std::string formatDateISO(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", yearOf(d), monthOf(d), dayOf(d));
    return buf;
}

std::string formatTime(TimeOfDay t) {
    hh_mm_ss<microseconds> hms{t};
    char buf[16];
    // Fractions of a second are dropped, not rounded: 23:59:59.999999 prints "23:59:59" and never
    // reaches 24:00:00.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

std::string formatDateTimeBR(Timestamp t) { return formatDateBR(dateOf(t)) + " " + formatTime(timeOf(t)); }
std::string formatDateTimeISO(Timestamp t) { return formatDateISO(dateOf(t)) + "T" + formatTime(timeOf(t)); }

namespace {
bool validYmd(int y, unsigned m, unsigned d) {
    return (std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}).ok();
}
}  // namespace

std::optional<Date> parseDate(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    // The widths are maximums, so "5/3/2024" is accepted too. Three conversions mean the text ends
    // after the year; a fourth puts the next character in tail, which must be a blank.
    if (std::sscanf(text.c_str(), "%2u/%2u/%4d%c", &d, &m, &y, &tail) >= 3 && (tail == 0 || tail == ' ')) {
        if (validYmd(y, m, d)) return makeDate(y, m, d);
        // Text of this shape with an impossible date, such as 31/02/2024, is refused without
        // trying the ISO form.
        return std::nullopt;
    }
    tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) >= 3 &&
        (tail == 0 || tail == ' ' || tail == 'T')) {
        if (validYmd(y, m, d)) return makeDate(y, m, d);
    }
    return std::nullopt;
}

std::optional<Timestamp> parseTimestamp(const std::string& text) {
    auto d = parseDate(text);
    if (!d) return std::nullopt;
    auto pos = text.find_first_of(" T");
    if (pos == std::string::npos) return Timestamp{*d};
    unsigned h = 0, mi = 0, s = 0;
    int n = std::sscanf(text.c_str() + pos + 1, "%2u:%2u:%2u", &h, &mi, &s);
    // Seconds are optional: "10:30" converts two fields and s stays 0. A separator with nothing
    // after it converts none and is refused, though parseDate alone accepts that text.
    if (n < 2 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return Timestamp{*d} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace platform
