#pragma once
// A calendar date and time of day, as the source gives it. No time zone.

#include <cstdint>

namespace tabscribe {

struct TDateTime {
    int Year = 1;        // proleptic Gregorian, 1 .. 9999
    int Month = 1;       // 1 .. 12
    int Day = 1;         // 1 .. 31
    int Hour = 0;        // 0 .. 23
    int Minute = 0;      // 0 .. 59
    int Second = 0;      // 0 .. 59
    int Millisecond = 0; // 0 .. 999

    bool HasTime() const { return Hour != 0 || Minute != 0 || Second != 0 || Millisecond != 0; }
    friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

// Days since 0001-01-01 (which is day 1), the Paradox and .NET day scale.
int64_t DaysFromCivil(int year, int month, int day);
// The inverse of DaysFromCivil; day 1 is 0001-01-01.
void CivilFromDays(int64_t days, int& year, int& month, int& day);
// 0 = Sunday .. 6 = Saturday.
int DayOfWeek(int year, int month, int day);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);
// Builds a TDateTime from a day number (DaysFromCivil scale) and milliseconds
// since midnight; throws EConvertError when out of range.
TDateTime DateTimeFromDayAndMs(int64_t days, int64_t msOfDay);
// The value to the nearest second, without milliseconds: 500 ms and more
// carry into the seconds, minutes, hours and days. A value within half a
// second of the end of 9999-12-31 keeps its second.
TDateTime RoundedToSecond(const TDateTime& value);

} // namespace tabscribe
