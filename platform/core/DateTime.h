#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Civil dates and times without a zone, as the installation's database keeps
// them. Zone conversions happen explicitly (installation zone passed per call).
using Date = std::chrono::local_days;
using Timestamp = std::chrono::local_time<std::chrono::microseconds>;
using TimeOfDay = std::chrono::microseconds;  // since midnight

Date makeDate(int year, unsigned month, unsigned day);
Timestamp makeTimestamp(int year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
                        unsigned second = 0, unsigned microsecond = 0);
Date dateOf(Timestamp t);
TimeOfDay timeOf(Timestamp t);
Timestamp combine(Date d, TimeOfDay t);

int yearOf(Date d);
unsigned monthOf(Date d);
unsigned dayOf(Date d);
// The one day difference: the days from `from` to `to`, positive when `to` is the later day, negative
// when it is the earlier, 0 on the same day. Of timestamps the times of day are dropped first (23:59
// to 00:01 of the next day is 1).
int daysBetween(Date from, Date to);
int daysBetween(Timestamp from, Timestamp to);
// 1 = Sunday ... 7 = Saturday, the platform's DayOfWeek numbering.
int dayOfWeek(Date d);

// Pascal TDateTime: days since 1899-12-30, fraction = time of day.
double toPascalDateTime(Timestamp t);
// Day numbers of the years 1 to 9999, the platform's range; any other value (NaN, infinities
// included) is no date and fromPascalDateTime refuses it with platform::Exception.
bool isPascalDateTime(double value);
Timestamp fromPascalDateTime(double value);

// "dd/mm/yyyy", "yyyy-mm-dd", "hh:nn:ss", "dd/mm/yyyy hh:nn:ss", "yyyy-mm-ddThh:nn:ss".
std::string formatDateBR(Date d);
std::string formatDateISO(Date d);
std::string formatTime(TimeOfDay t);
std::string formatDateTimeBR(Timestamp t);
std::string formatDateTimeISO(Timestamp t);
// Parses "dd/mm/yyyy" or "yyyy-mm-dd" (an optional time part follows a blank or "T").
std::optional<Date> parseDate(const std::string& text);
std::optional<Timestamp> parseTimestamp(const std::string& text);

}  // namespace platform
