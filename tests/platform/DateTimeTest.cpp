/*
 * Checks conversions between timestamps and Pascal day numbers, dates as text in two layouts, and
 * the count of days between two moments. A Pascal day number counts days from 30/12/1899 and holds
 * the time of day as its fraction. The tests share no state and need no database.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

using namespace platform;

TEST(DateTime, PascalDateTimeRoundTrip) {
    EXPECT_DOUBLE_EQ(toPascalDateTime(makeTimestamp(1899, 12, 30)), 0.0);
    EXPECT_DOUBLE_EQ(toPascalDateTime(makeTimestamp(1900, 1, 1, 12)), 2.5);
    EXPECT_EQ(fromPascalDateTime(45000.25), makeTimestamp(2023, 3, 15, 6));
    // The fraction counts forward from midnight even on negative days: -1 is 29/12 and .25 is
    // 06:00. Plain subtraction would give 28/12 at 18:00.
    EXPECT_EQ(fromPascalDateTime(-1.25), makeTimestamp(1899, 12, 29, 6));
}

TEST(DateTime, PascalDateTimeOutsideYears1To9999IsNoDate) {
    // The first day accepted. At the other end, day 2958465 is 31/12/9999 with its time of day,
    // and 2958466 is refused.
    EXPECT_EQ(fromPascalDateTime(-693593), makeTimestamp(1, 1, 1));
    EXPECT_EQ(fromPascalDateTime(2958465.5), makeTimestamp(9999, 12, 31, 12));
    for (double value : {-693593.5, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(isPascalDateTime(value)) << value;
        EXPECT_THROW(fromPascalDateTime(value), platform::Exception) << value;
    }
}

TEST(DateTime, FormatsAndParses) {
    auto t = makeTimestamp(2026, 2, 3, 4, 5, 6);
    EXPECT_EQ(formatDateTimeBR(t), "03/02/2026 04:05:06");
    EXPECT_EQ(formatDateTimeISO(t), "2026-02-03T04:05:06");
    EXPECT_EQ(parseDate("03/02/2026"), makeDate(2026, 2, 3));
    EXPECT_EQ(parseDate("2026-02-03"), makeDate(2026, 2, 3));
    EXPECT_EQ(parseTimestamp("2026-02-03T04:05:06"), t);
    // A day missing from the month gives no result instead of rolling over into March.
    EXPECT_FALSE(parseDate("31/02/2026"));
    EXPECT_FALSE(parseDate("garbage"));
    EXPECT_EQ(dayOfWeek(makeDate(2026, 12, 27)), 1);  // a Sunday
}

TEST(DateTime, DaysBetweenCountsFromTheFirstDayToTheSecond) {
    const struct {
        Timestamp de, ate;
        int dias;
    } casos[] = {
        {makeTimestamp(2024, 2, 28), makeTimestamp(2024, 3, 1), 2},  // leap year
        {makeTimestamp(2023, 2, 28), makeTimestamp(2023, 3, 1), 1},
        {makeTimestamp(2024, 3, 1), makeTimestamp(2024, 2, 28), -2},
        {makeTimestamp(2024, 5, 10, 8), makeTimestamp(2024, 5, 10, 20), 0},
        {makeTimestamp(2024, 5, 10, 23, 59), makeTimestamp(2024, 5, 11, 0, 1), 1},  // times of day dropped
        {makeTimestamp(2024, 5, 11, 0, 1), makeTimestamp(2024, 5, 10, 23, 59), -1},
        {makeTimestamp(1899, 12, 29, 18), makeTimestamp(1899, 12, 30, 6), 1},  // before the day count's start
        {makeTimestamp(1997, 10, 7), makeTimestamp(2025, 2, 21), 9999},        // by Python's datetime
    };
    for (const auto& c : casos) {
        EXPECT_EQ(daysBetween(c.de, c.ate), c.dias) << formatDateTimeISO(c.de) << " " << formatDateTimeISO(c.ate);
        // Dropping the times first must change nothing: 23:59 to 00:01 is one day either way.
        EXPECT_EQ(daysBetween(dateOf(c.de), dateOf(c.ate)), c.dias) << formatDateTimeISO(c.de);
    }
}
