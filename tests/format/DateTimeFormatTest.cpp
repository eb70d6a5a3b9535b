// Date-time patterns: every specifier, the minute rule, the 12-hour rule,
// quoted text, eras and the region's formats that c, ddddd, t bring in.

#include "format/DateTimeFormat.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace tabscribe {
namespace {

// Settings unlike the defaults in every field, so that each case shows
// which of them a specifier used.
TRegionalSettings TestRegion()
{
    TRegionalSettings r;
    r.ShortDateFormat = "d/m/yyyy";
    r.LongDateFormat = "dddd d mmmm yyyy";
    r.ShortTimeFormat = "hh:nn";
    r.LongTimeFormat = "hh:nn:ss";
    // An unquoted "/" or ":" in a pattern is written as these, so "d/m/yyyy" gives 5-3-2024 here.
    // Cases that expect a real colon have to quote it.
    r.DateSeparator = "-";
    r.TimeSeparator = ".";
    r.TimeAMString = "vorm";
    r.TimePMString = "nachm";
    // The escapes are the UTF-8 bytes of a-umlaut. A hex escape runs on over any hex digits behind
    // it; here the next letter is "r", which is none, so the literal needs no split.
    r.ShortMonthNames = {"Jan", "Feb", "M\xc3\xa4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    r.LongMonthNames = {"Januar", "Februar", "M\xc3\xa4rz", "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
    // Both day lists start at Sunday, and the expected texts depend on that order: 5 March 2024, a
    // Tuesday, has to find "Di" at index 2.
    r.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    r.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    return r;
}

// Passes its numbers on without checking them, which InvalidValuesThrow relies on to build dates
// such as 29 February 2023. Time parts left out are zero, so a bare date means midnight.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return TDateTime{year, month, day, hour, minute, second, ms};
}

// Day, month, hour, minute and second are single digits, so padding shows, and they all differ, so
// a month written for a minute (3 for 7) shows too. The 123 ms round down and change no text.
const TDateTime kMorning = At(2024, 3, 5, 9, 7, 4, 123); // a Tuesday
// Two-digit parts show that unpadded specifiers still write both digits, and hour 23 tells the
// 24-hour clock from the 12-hour one.
const TDateTime kEvening = At(1999, 12, 31, 23, 59, 58); // a Friday
// The time is zero, which makes c leave it out and makes the 12-hour clock write 12 for hour 0.
const TDateTime kMidnight = At(2005, 1, 2);              // a Sunday
// Hour 12 is the first that counts as pm, and it stays 12 on the 12-hour clock.
const TDateTime kNoon = At(2024, 3, 5, 12, 30);
// A one-digit year shows the zero padding of the year: "0005" for yyyy and "05" for yy.
const TDateTime kYearFive = At(5, 6, 7, 8, 9, 10);

struct TPatternCase {
    const char* Pattern;
    TDateTime Value;
    const char* Expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TPatternCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const TPatternCase& c, std::ostream* out)
{
    *out << '"' << c.Pattern << '"';
}

class Pattern : public ::testing::TestWithParam<TPatternCase> {};

// Every case runs through both entry points, the one-off FormatDateTime and a TDateTimeFormat
// built from the pattern, so the two cannot drift apart unnoticed.
TEST_P(Pattern, WritesExpectedText)
{
    const TPatternCase& c = GetParam();
    EXPECT_EQ(FormatDateTime(c.Pattern, c.Value, TestRegion()), c.Expected) << "pattern " << c.Pattern;
    // Read once for a column's many values (digits and fixed text are made
    // apart from the rest): the same text, after what the line holds.
    std::string line = "(";
    // The "(" already in the line proves that Append adds behind existing text instead of
    // replacing it.
    TDateTimeFormat(c.Pattern).Append(line, c.Value, TestRegion());
    EXPECT_EQ(line, "(" + std::string(c.Expected)) << "pattern " << c.Pattern;
}

// The forms the dialect files use, and forms one specifier away from them.
INSTANTIATE_TEST_SUITE_P(
    DialectForms, Pattern,
    ::testing::Values(TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss", kMorning, "2024-03-05 09:07:04"},
                      TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss ", kYearFive, "0005-06-07 08:09:10 "},
                      TPatternCase{"\"DATE '\"yyyy-mm-dd\"'\"", kEvening, "DATE '1999-12-31'"},
                      TPatternCase{"\"INTERVAL '0 \"hh\":\"nn\":\"ss\"' DAY TO SECOND\"", kEvening,
                                   "INTERVAL '0 23:59:58' DAY TO SECOND"},
                      TPatternCase{"yyyy-m-dd", kMorning, "2024-3-05"}, TPatternCase{"yy-mm-dd", kMorning, "24-03-05"},
                      TPatternCase{"yyyy-mm-d", kMorning, "2024-03-5"},
                      TPatternCase{"h\":\"nn\":\"ss", kMorning, "9:07:04"},
                      TPatternCase{"hh\":\"nn\":\"s", kMorning, "09:07:4"},
                      TPatternCase{"hh\":\"nn\".\"ss", kMorning, "09:07.04"},
                      TPatternCase{"yyyy-mm-ddhh\":\"nn\":\"ss", kEvening, "1999-12-3123:59:58"}));

// The length of the run picks the form: one or two letters give the number, three or four the
// name, five the region's short date, six or more its long date. Nine letters therefore still make
// one long date, not a long date and a rest. The runs aaa and aaaa write the same names as ddd and
// dddd.
INSTANTIATE_TEST_SUITE_P(
    Day, Pattern,
    ::testing::Values(TPatternCase{"d", kMorning, "5"}, TPatternCase{"dd", kMorning, "05"},
                      TPatternCase{"d", kEvening, "31"}, TPatternCase{"dd", kEvening, "31"},
                      TPatternCase{"ddd", kMorning, "Di"}, TPatternCase{"dddd", kMorning, "Dienstag"},
                      TPatternCase{"dddd", kMidnight, "Sonntag"}, TPatternCase{"ddd", kEvening, "Fr"},
                      TPatternCase{"ddddd", kMorning, "5-3-2024"},
                      TPatternCase{"dddddd", kMorning, "Dienstag 5 M\xc3\xa4rz 2024"},
                      TPatternCase{"ddddddddd", kMorning, "Dienstag 5 M\xc3\xa4rz 2024"},
                      TPatternCase{"aaa", kMorning, "Di"}, TPatternCase{"aaaa", kMorning, "Dienstag"},
                      TPatternCase{"AAAA", kMidnight, "Sonntag"}));

// Runs longer than the longest form act like that form: mmmmmm is the full month name and yyyyyy
// the four-digit year. A single y already gives two digits, and yyy gives four.
INSTANTIATE_TEST_SUITE_P(
    MonthAndYear, Pattern,
    ::testing::Values(TPatternCase{"m", kMorning, "3"}, TPatternCase{"mm", kMorning, "03"},
                      TPatternCase{"m", kEvening, "12"}, TPatternCase{"mmm", kMorning, "M\xc3\xa4r"},
                      TPatternCase{"mmmm", kMorning, "M\xc3\xa4rz"}, TPatternCase{"mmmmmm", kEvening, "Dezember"},
                      TPatternCase{"y", kMorning, "24"}, TPatternCase{"yy", kMorning, "24"},
                      TPatternCase{"yy", kYearFive, "05"}, TPatternCase{"yyy", kMorning, "2024"},
                      TPatternCase{"yyyy", kYearFive, "0005"}, TPatternCase{"yyyyyy", kEvening, "1999"},
                      TPatternCase{"yyyy-mm-dd", kEvening, "1999-12-31"}));

// From two letters on, h, n and s are padded to two digits and further letters change nothing. A
// single t brings in the short time format, two or more the long one; both come out with "."
// because their colons are replaced as well.
INSTANTIATE_TEST_SUITE_P(Time, Pattern,
                         ::testing::Values(TPatternCase{"h", kMorning, "9"}, TPatternCase{"hh", kMorning, "09"},
                                           TPatternCase{"hhhh", kMorning, "09"}, TPatternCase{"h", kEvening, "23"},
                                           TPatternCase{"h", kMidnight, "0"}, TPatternCase{"n", kMorning, "7"},
                                           TPatternCase{"nn", kMorning, "07"}, TPatternCase{"nnn", kMorning, "07"},
                                           TPatternCase{"s", kMorning, "4"}, TPatternCase{"ss", kMorning, "04"},
                                           TPatternCase{"sss", kEvening, "58"}, TPatternCase{"t", kMorning, "09.07"},
                                           TPatternCase{"tt", kMorning, "09.07.04"},
                                           TPatternCase{"tttt", kEvening, "23.59.58"}));

// c writes the short date, then a blank and the long time unless the time is zero. At 400 ms past
// midnight the time rounds to zero and is left out, while one full second brings it back. An empty
// pattern acts as c, and cc writes the value once, not twice.
INSTANTIATE_TEST_SUITE_P(DateAndTime, Pattern,
                         ::testing::Values(TPatternCase{"c", kMorning, "5-3-2024 09.07.04"},
                                           TPatternCase{"c", kMidnight, "2-1-2005"},
                                           TPatternCase{"c", At(2005, 1, 2, 0, 0, 0, 400), "2-1-2005"},
                                           TPatternCase{"c", At(2005, 1, 2, 0, 0, 1), "2-1-2005 00.00.01"},
                                           TPatternCase{"cc", kMorning, "5-3-2024 09.07.04"},
                                           TPatternCase{"", kMorning, "5-3-2024 09.07.04"},
                                           TPatternCase{"", kMidnight, "2-1-2005"},
                                           TPatternCase{"C", kEvening, "31-12-1999 23.59.58"}));

// The slash forms copy the half that applies in the letter case of the pattern, so "Am/pM" gives
// "Am" or "pM". The form ampm takes the region's strings instead, and its own letter case has no
// effect.
INSTANTIATE_TEST_SUITE_P(AmPm, Pattern,
                         ::testing::Values(TPatternCase{"am/pm", kMorning, "am"}, TPatternCase{"am/pm", kEvening, "pm"},
                                           TPatternCase{"AM/PM", kMorning, "AM"}, TPatternCase{"Am/pM", kMorning, "Am"},
                                           TPatternCase{"Am/pM", kNoon, "pM"}, TPatternCase{"a/p", kMorning, "a"},
                                           TPatternCase{"a/p", kNoon, "p"}, TPatternCase{"A/p", kMidnight, "A"},
                                           TPatternCase{"ampm", kMorning, "vorm"}, TPatternCase{"AmPm", kNoon, "nachm"},
                                           TPatternCase{"am/pm", At(2000, 1, 1, 11, 59, 59), "am"}));

// An hour uses the 12-hour clock when an am/pm marker follows it with no other hour in between. In
// "hh h am/pm" at 23:59 just the second hour changes, giving "23 11 pm". A marker before the hour
// or inside quotes has no effect, while a day name between hour and marker does not break the
// link. Hour 0 becomes 12 and hour 23 becomes 11.
INSTANTIATE_TEST_SUITE_P(
    TwelveHourClock, Pattern,
    ::testing::Values(
        TPatternCase{"h:nn am/pm", kMorning, "9.07 am"}, TPatternCase{"h:nn am/pm", kEvening, "11.59 pm"},
        TPatternCase{"hh:nn am/pm", kMidnight, "12.00 am"}, TPatternCase{"h:nn am/pm", kNoon, "12.30 pm"},
        TPatternCase{"hh a/p", kEvening, "11 p"}, TPatternCase{"hh ampm", kEvening, "11 nachm"},
        TPatternCase{"hh", kEvening, "23"}, TPatternCase{"hh 'am/pm'", kEvening, "23 am/pm"},
        TPatternCase{"hh \"x a/p\"", kEvening, "23 x a/p"}, TPatternCase{"hh h am/pm", kEvening, "23 11 pm"},
        TPatternCase{"hh aaa am/pm", kEvening, "11 Fr pm"}, TPatternCase{"ampm h", kEvening, "nachm 23"},
        TPatternCase{"am/pm hh:nn", kMidnight, "am 00.00"}, TPatternCase{"AM/PM hh:nn", kEvening, "PM 23.59"},
        TPatternCase{"am/pm hh:nn am/pm", kMidnight, "am 12.00 am"},
        TPatternCase{"hh:nn:ss AMPM", kEvening, "11.59.58 nachm"}, TPatternCase{"h 'x' ampm", kMidnight, "12 x vorm"}));

// m or mm means minutes when the specifier before it is an hour. Separators, blanks and quoted
// text in between do not count, but an unquoted plain letter does: "hh x mm" gives the month, "09
// x 03". In "hh:mm:mm" the first mm uses up the hour, so the second is the month again. mmm stays
// a month name even right after an hour.
INSTANTIATE_TEST_SUITE_P(
    MinuteAfterHour, Pattern,
    ::testing::Values(TPatternCase{"hh:mm", kMorning, "09.07"}, TPatternCase{"h:m", kMorning, "9.7"},
                      TPatternCase{"hhmm", kMorning, "0907"}, TPatternCase{"HH:MM", kMorning, "09.07"},
                      TPatternCase{"hh mm", kMorning, "09 07"}, TPatternCase{"hh'h'mm", kMorning, "09h07"},
                      TPatternCase{"hh x mm", kMorning, "09 x 03"}, TPatternCase{"hh:nn mm", kMorning, "09.07 03"},
                      TPatternCase{"hh:mm:mm", kMorning, "09.07.03"}, TPatternCase{"mm hh", kMorning, "03 09"},
                      TPatternCase{"hh:mmm", kMorning, "09.M\xc3\xa4r"}, TPatternCase{"h/m", kMorning, "9-7"}));

// A run ends where the letter case changes, although either case selects the same specifier.
// "dDdd" is read as d, D and dd, which gives 5, 5 and 05, hence "5505"; "DDD" is one run and gives
// the day name.
INSTANTIATE_TEST_SUITE_P(LetterCase, Pattern,
                         ::testing::Values(TPatternCase{"YYYY-MM-DD", kMorning, "2024-03-05"},
                                           TPatternCase{"HH:NN:SS", kMorning, "09.07.04"},
                                           TPatternCase{"dD", kMorning, "55"}, TPatternCase{"dDdd", kMorning, "5505"},
                                           TPatternCase{"mM", kMorning, "33"}, TPatternCase{"yyYY", kMorning, "2424"},
                                           TPatternCase{"Ddd", kMorning, "505"}, TPatternCase{"DDD", kMorning, "Di"}));

// A quote closes at the next mark of its own kind, so "'it''s'" is two quoted pieces side by side
// and yields "its", with no apostrophe. A quote left open runs to the end of the pattern. Letters
// that form no specifier are copied, among them z and a run of one or two a, as are the bytes of
// non-ASCII characters.
INSTANTIATE_TEST_SUITE_P(
    SeparatorsAndText, Pattern,
    ::testing::Values(TPatternCase{"/", kMorning, "-"}, TPatternCase{":", kMorning, "."},
                      TPatternCase{"dd/mm/yyyy hh:nn", kMorning, "05-03-2024 09.07"},
                      TPatternCase{"'yyyy'", kMorning, "yyyy"}, TPatternCase{"\"h\"h", kMorning, "h9"},
                      TPatternCase{"'it''s'", kMorning, "its"}, TPatternCase{"\"don't\" d", kMorning, "don't 5"},
                      TPatternCase{"'say \"hi\"' d", kMorning, "say \"hi\" 5"},
                      TPatternCase{"'abc d", kMorning, "abc d"}, TPatternCase{"yyyy 'mm", kMorning, "2024 mm"},
                      TPatternCase{"d \"", kMorning, "5 "}, TPatternCase{"'/:'", kMorning, "/:"},
                      TPatternCase{"z", kMorning, "z"}, TPatternCase{"hh:nn:ss.zzz", kMorning, "09.07.04.zzz"},
                      TPatternCase{"bqx #@!", kMorning, "bqx #@!"}, TPatternCase{"a aa", kMorning, "a aa"},
                      TPatternCase{"\xc3\xbc \xc3\x9f d", kMorning, "\xc3\xbc \xc3\x9f 5"}));

// Showa from 25 December 1926, Heisei from 8 January 1989, Reiwa from 1 May 2019; Meiji as a locale
// gives it, with the era year counted from an earlier start.
TRegionalSettings EraRegion()
{
    TRegionalSettings r = TestRegion();
    // The last number is added to the era year: 1900 in Meiji is 1900 - 1873 + 1 + 5 = 33. Reiwa
    // has an empty short name, for which g falls back to the full name.
    r.Eras = {TEraInfo{"Meiji", "M", 1873, 1, 1, 5}, TEraInfo{"Showa", "S", 1926, 12, 25, 0},
              TEraInfo{"Heisei", "H", 1989, 1, 8, 0}, TEraInfo{"Reiwa", "", 2019, 5, 1, 0}};
    return r;
}

struct TEraCase {
    const char* Pattern;
    TDateTime Value;
    const char* Expected;
};

// The era cases are a type of their own, so they need their own overload to be printed readably.
void PrintTo(const TEraCase& c, std::ostream* out)
{
    *out << '"' << c.Pattern << '"';
}

class EraPattern : public ::testing::TestWithParam<TEraCase> {};

// Differs from the Pattern body in taking EraRegion, since TestRegion sets no eras.
TEST_P(EraPattern, WritesExpectedText)
{
    const TEraCase& c = GetParam();
    EXPECT_EQ(FormatDateTime(c.Pattern, c.Value, EraRegion()), c.Expected) << "pattern " << c.Pattern;
}

// An era applies from its start day on: 7 January 1989 is still Showa 64 (1989 - 1926 + 1), and
// the next day is Heisei 1. For 1850, before the first era in the list, the name is empty, e gives
// the last two digits of the Gregorian year and eee gives all four.
INSTANTIATE_TEST_SUITE_P(
    Eras, EraPattern,
    ::testing::Values(TEraCase{"gg e", At(2019, 4, 30), "Heisei 31"}, TEraCase{"g ee", At(2019, 4, 30), "H 31"},
                      TEraCase{"eee", At(2019, 4, 30), "31"}, TEraCase{"gg e", At(1989, 1, 8), "Heisei 1"},
                      TEraCase{"g ee", At(1989, 1, 8), "H 01"}, TEraCase{"g e", At(1989, 1, 7), "S 64"},
                      TEraCase{"gg eee", At(1989, 1, 7), "Showa 64"}, TEraCase{"gg e", At(1926, 12, 24), "Meiji 59"},
                      TEraCase{"gg e", At(1900, 6, 1), "Meiji 33"}, TEraCase{"gg e", At(2019, 5, 1), "Reiwa 1"},
                      TEraCase{"g", At(2024, 3, 5), "Reiwa"}, TEraCase{"ee", At(2024, 3, 5), "06"},
                      TEraCase{"ggg", At(2024, 3, 5), "Reiwa"}, TEraCase{"GG E", At(2024, 3, 5), "Reiwa 6"},
                      TEraCase{"[gg] e", At(1850, 1, 1), "[] 50"}, TEraCase{"eee", At(1850, 1, 1), "1850"}));

TEST(EraPatternTest, WithoutErasTheGregorianYearStandsIn)
{
    const TRegionalSettings r = TestRegion();
    // e and ee take the year modulo 100, and only ee pads it: 2005 gives "5" and "05".
    EXPECT_EQ(FormatDateTime("[gg] e ee eee", At(2024, 3, 5), r), "[] 24 24 2024");
    EXPECT_EQ(FormatDateTime("e ee", At(2005, 3, 5), r), "5 05");
}

TEST(DateTimeFormatTest, DefaultRegionWritesUnitedStatesForms)
{
    // With the default separators "/" and ":" stand for themselves. The regional time formats
    // carry an AM/PM marker and so use the 12-hour clock, while a bare hh in the caller's pattern
    // stays on 24 hours. Unlike c, t writes the time at midnight too.
    const TRegionalSettings r = TRegionalSettings::Default();
    EXPECT_EQ(FormatDateTime("c", kEvening, r), "12/31/1999 11:59:58 PM");
    EXPECT_EQ(FormatDateTime("", kMidnight, r), "1/2/2005");
    EXPECT_EQ(FormatDateTime("dddddd", kEvening, r), "Friday, December 31, 1999");
    EXPECT_EQ(FormatDateTime("t", kMidnight, r), "12:00 AM");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", kEvening, r), "1999-12-31");
    const TDateTime fivePastNine = At(2000, 1, 1, 9, 5);
    EXPECT_EQ(FormatDateTime("hh:nn:ss", fivePastNine, r), "09:05:00");
    EXPECT_EQ(FormatDateTime("h:nn am/pm", fivePastNine, r), "9:05 am");
    EXPECT_EQ(FormatDateTime("hh:mm", fivePastNine, r), "09:05");
}

TEST(DateTimeFormatTest, RegionalFormatsInsideRegionalFormatsEndAtOneLevel)
{
    // These formats refer to themselves, directly or through each other, so expanding them without
    // a limit would never end. A regional specifier met inside a regional format brings in no
    // further format.
    TRegionalSettings r = TestRegion();
    r.ShortDateFormat = "dd c";
    r.LongTimeFormat = "tt hh";
    r.ShortTimeFormat = "t";
    r.LongDateFormat = "dddddd ddddd";
    // c -> "dd c" whose own c writes no format, only its blank.
    EXPECT_EQ(FormatDateTime("c", kMorning, r), "05    09");
    // At midnight the inner c has no time to set apart, so even its blank is missing; what remains
    // is "02" and the blank of "dd c".
    EXPECT_EQ(FormatDateTime("c", kMidnight, r), "02 ");
    // The t inside the short time format writes nothing. The tt inside "tt hh" does the same,
    // which leaves the blank and the hour.
    EXPECT_EQ(FormatDateTime("t|tt", kMorning, r), "| 09");
    EXPECT_EQ(FormatDateTime("dddddd", kMorning, r), " ");
    // One blank comes from the format "dd c" itself, the second from its inner c, whose time is
    // not zero.
    EXPECT_EQ(FormatDateTime("ddddd", kMorning, r), "05  ");
}

TEST(DateTimeFormatTest, EmptyRegionalFormatsWriteNothing)
{
    TRegionalSettings r = TestRegion();
    r.ShortDateFormat.clear();
    r.LongTimeFormat.clear();
    // The blank of c depends on the time being non-zero, not on the formats having text, so it is
    // written even between two empty results.
    EXPECT_EQ(FormatDateTime("[c]", kMorning, r), "[ ]");
    EXPECT_EQ(FormatDateTime("[ddddd][tt]", kMorning, r), "[][]");
}

// No pattern writes a fraction of a second: a value is shown to the nearest
// second (Visual FoxPro stores 13:00:00 as 12:59:59.999), the carry going on
// into minutes, hours, days, months and years, and no further than the last
// second of 9999.
INSTANTIATE_TEST_SUITE_P(
    NearestSecond, Pattern,
    ::testing::Values(
        TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss", At(2024, 3, 5, 12, 59, 59, 999), "2024-03-05 13:00:00"},
        TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss", At(2024, 3, 5, 9, 7, 4, 499), "2024-03-05 09:07:04"},
        TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss", At(2024, 3, 5, 9, 7, 4, 500), "2024-03-05 09:07:05"},
        TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss", At(1999, 12, 31, 23, 59, 59, 500), "2000-01-01 00:00:00"},
        TPatternCase{"d/m/yyyy h:n:s", At(2024, 2, 28, 23, 59, 59, 999), "29-2-2024 0.0.0"},
        TPatternCase{"yyyy-mm-dd hh\":\"nn\":\"ss", At(9999, 12, 31, 23, 59, 59, 999), "9999-12-31 23:59:59"},
        TPatternCase{"hh\":\"nn\":\"ss", At(1, 1, 1, 23, 59, 59, 750), "00:00:00"},
        // c writes the time only when the rounded value has one.
        TPatternCase{"c", At(2005, 1, 1, 23, 59, 59, 800), "2-1-2005"},
        TPatternCase{"c", At(2005, 1, 2, 0, 0, 0, 600), "2-1-2005 00.00.01"}));

TEST(DateTimeFormatTest, InvalidValuesThrow)
{
    const TRegionalSettings r = TestRegion();
    // Each value has one part just outside its range, 29 February in a common year included. The
    // pattern "zzz" holds no specifier, so the exception shows that the value is checked even when
    // none of it would be written.
    for (const TDateTime& value : {At(2024, 13, 1), At(2023, 2, 29), At(0, 1, 1), At(2024, 1, 1, 24),
                                   At(2024, 1, 1, 0, 60), At(2024, 1, 1, 0, 0, 60), At(2024, 1, 1, 0, 0, 0, 1000)})
        EXPECT_THROW(FormatDateTime("zzz", value, r), EConvertError);
    // A rejected value has to leave the line as it was. The year 2023 is valid on its own and
    // comes first in the pattern, so a check made while writing could leave "(2023" behind.
    std::string line = "(";
    EXPECT_THROW(TDateTimeFormat("yyyy-mm-dd").Append(line, At(2023, 2, 29), r), EConvertError);
    EXPECT_EQ(line, "(");
}

} // namespace
} // namespace tabscribe
