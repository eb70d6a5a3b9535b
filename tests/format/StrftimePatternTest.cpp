// Converting the C library's strftime formats into pattern notation.

#include "format/DateTimeFormat.h"
#include "format/StrftimePattern.h"

#include <gtest/gtest.h>

namespace tabscribe {
namespace {

// Covers the steps that turn strftime formats into the pattern notation FormatDateTime reads.
// Composite conversions are expanded first, separators are then picked out of the expanded format,
// and the conversion replaces them with the placeholders "/" and ":" while quoting other text that
// would be misread. Helpers for short times, numeric date order and era lists are tested on their
// own. Most checks compare strings, and some run the resulting pattern through FormatDateTime to
// show that the quoting works.
struct TConversionCase {
    const char* Format;
    // Text in Format equal to this becomes "/" in the pattern; text equal to TimeSeparator becomes
    // ":".
    const char* DateSeparator;
    const char* TimeSeparator;
    const char* Expected;
};

class StrftimeConversion : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(StrftimeConversion, GivesPattern)
{
    const TConversionCase& c = GetParam();
    EXPECT_EQ(PatternFromStrftime(c.Format, c.DateSeparator, c.TimeSeparator), c.Expected) << c.Format;
}

// Minutes become nn because mm already means the month. Conversions without a leading zero (%e,
// %k, %l, %-d) give a single letter. If both separators are a dot, the date one wins and %H.%M.%S
// gives hh/nn/ss; with an empty date separator it gives hh:nn:ss.
INSTANTIATE_TEST_SUITE_P(
    Fields, StrftimeConversion,
    ::testing::Values(
        TConversionCase{"%m/%d/%y", "/", ":", "mm/dd/yy"}, TConversionCase{"%d.%m.%Y", ".", ":", "dd/mm/yyyy"},
        TConversionCase{"%Y-%m-%d", "-", ":", "yyyy/mm/dd"}, TConversionCase{"%d. %m. %Y", ". ", ":", "dd/mm/yyyy"},
        TConversionCase{"%H:%M:%S", "/", ":", "hh:nn:ss"}, TConversionCase{"%H.%M.%S", ".", ".", "hh/nn/ss"},
        TConversionCase{"%H.%M.%S", "", ".", "hh:nn:ss"}, TConversionCase{"%I:%M:%S %p", "/", ":", "hh:nn:ss ampm"},
        TConversionCase{"%l:%M %P", "/", ":", "h:nn ampm"}, TConversionCase{"%k:%M", "/", ":", "h:nn"},
        TConversionCase{"%-d/%-m/%Y %-H:%-M:%-S", "/", ":", "d/m/yyyy h:n:s"},
        TConversionCase{"%e %B %Y", "/", ":", "d mmmm yyyy"}, TConversionCase{"%a %b %d", "/", ":", "ddd mmm dd"},
        TConversionCase{"%A, %h", "/", ":", "dddd, mmm"}, TConversionCase{"%EC %Ey", "/", ":", "gg e"},
        TConversionCase{"%Od.%Om", ".", ":", "dd/mm"}));

// Letters are quoted so they are not read as fields, and a "/" or ":" that is not the separator is
// quoted so it is not replaced. An apostrophe goes into double quotes and a double quote into
// apostrophes. The empty quotes in dd""dd keep two day numbers from merging into dddd, the day
// name. %j and %Z leave nothing behind.
INSTANTIATE_TEST_SUITE_P(LiteralText, StrftimeConversion,
                         ::testing::Values(TConversionCase{"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "/", ":",
                                                           "yyyy\xe5\xb9\xb4mm\xe6\x9c\x88"
                                                           "dd\xe6\x97\xa5"},
                                           TConversionCase{"%H h %M", "/", ":", "hh \"h\" nn"},
                                           TConversionCase{"%d/%m", ".", ":", "dd\"/\"mm"},
                                           TConversionCase{"%H:%M", "/", ".", "hh\":\"nn"},
                                           TConversionCase{"%H'%M\"%S", "/", ":", "hh\"'\"nn'\"'ss"},
                                           TConversionCase{"%d%d", "/", ":", "dd\"\"dd"},
                                           TConversionCase{"100%% %j%Z%n", "/", ":", "100% \n"},
                                           TConversionCase{"le %d", "/", ":", "\"le\" dd"}));

TEST(StrftimePatternTest, PatternsWriteWhatStrftimeWrites)
{
    TRegionalSettings r;
    // Must match the separators passed to PatternFromStrftime below, since "/" and ":" in a
    // pattern are written as these texts.
    r.DateSeparator = ".";
    r.TimeSeparator = ":";
    const TDateTime value{2024, 3, 5, 21, 7, 4, 0};
    EXPECT_EQ(FormatDateTime(PatternFromStrftime("%H h %M", ".", ":"), value, r), "21 h 07");
    EXPECT_EQ(FormatDateTime(PatternFromStrftime("%H'%M\"%S", ".", ":"), value, r), "21'07\"04");
    // The quoted slash survives although the date separator is a dot.
    EXPECT_EQ(FormatDateTime(PatternFromStrftime("%d/%m", ".", ":"), value, r), "05/03");
    EXPECT_EQ(FormatDateTime(PatternFromStrftime("%d%d", ".", ":"), value, r), "0505");
    EXPECT_EQ(FormatDateTime(PatternFromStrftime("le %d", ".", ":"), value, r), "le 05");
}

TEST(StrftimePatternTest, ExpandsCompositeConversions)
{
    // In order, the texts that replace %x, %X, %r and %c, as the expectations below show.
    const TStrftimeFormats formats{"%d.%m.%Y", "%T", "%I:%M:%S %p", "%a %x %X"};
    EXPECT_EQ(ExpandStrftime("%x", formats), "%d.%m.%Y");
    // Replacements are expanded again: %X gives %T, which gives %H:%M:%S.
    EXPECT_EQ(ExpandStrftime("%X", formats), "%H:%M:%S");
    EXPECT_EQ(ExpandStrftime("%r", formats), "%I:%M:%S %p");
    EXPECT_EQ(ExpandStrftime("%c", formats), "%a %d.%m.%Y %H:%M:%S");
    EXPECT_EQ(ExpandStrftime("%D|%R|%F", formats), "%m/%d/%y|%H:%M|%Y-%m-%d");
    // "%%" is consumed as a pair, so the x after it is plain text and not the end of a %x.
    EXPECT_EQ(ExpandStrftime("%%x 100%%", formats), "%%x 100%%");
    // An empty am/pm format falls back to a built-in one.
    EXPECT_EQ(ExpandStrftime("%r", TStrftimeFormats{}), "%I:%M:%S %p");
}

TEST(StrftimePatternTest, SelfReferringFormatsEnd)
{
    const TStrftimeFormats formats{"%x-", "%X", "", "%c"};
    // Expansion stops after a fixed depth and drops what is left: %x becomes %x-, then %x--, then
    // %x---, and the remaining %x is removed, leaving three dashes.
    EXPECT_EQ(ExpandStrftime("%x", formats), "---");
    EXPECT_EQ(ExpandStrftime("[%c]", formats), "[]");
}

TEST(StrftimePatternTest, SeparatorsComeFromTheFormat)
{
    EXPECT_EQ(DateSeparatorOf("%d.%m.%Y", "/"), ".");
    EXPECT_EQ(DateSeparatorOf("%Y-%m-%d", "/"), "-");
    // The separator is the whole text between two numeric fields, here a dot and a blank.
    EXPECT_EQ(DateSeparatorOf("%d. %m. %Y", "/"), ". ");
    // Blanks alone, words and the East Asian field marks are not accepted as separators, so the
    // second argument comes back.
    EXPECT_EQ(DateSeparatorOf("%a %d %b", "/"), "/");
    EXPECT_EQ(DateSeparatorOf("%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "/"), "/");
    EXPECT_EQ(DateSeparatorOf("", "/"), "/");
    EXPECT_EQ(TimeSeparatorOf("%H.%M.%S", ":"), ".");
    // The text between hour and minute counts, not the blank after %p.
    EXPECT_EQ(TimeSeparatorOf("%p %I:%M:%S", ":"), ":");
    EXPECT_EQ(TimeSeparatorOf("%H h %M", ":"), ":");
    EXPECT_EQ(TimeSeparatorOf("%H\xe6\x99\x82%M\xe5\x88\x86", ":"), ":");
}

TEST(StrftimePatternTest, ShortTimeDropsSeconds)
{
    EXPECT_EQ(WithoutSeconds("%H:%M:%S"), "%H:%M");
    // The colon before %S goes with it, but the blank and %p after it stay.
    EXPECT_EQ(WithoutSeconds("%I:%M:%S %p"), "%I:%M %p");
    EXPECT_EQ(WithoutSeconds("%H.%M.%S"), "%H.%M");
    // A unit word after the seconds is dropped too, while the one after the minutes stays.
    EXPECT_EQ(WithoutSeconds("%H\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92"), "%H\xe6\x99\x82%M\xe5\x88\x86");
    EXPECT_EQ(WithoutSeconds("%p %I\xec\x8b\x9c %M\xeb\xb6\x84 %S\xec\xb4\x88"), "%p %I\xec\x8b\x9c %M\xeb\xb6\x84");
    EXPECT_EQ(WithoutSeconds("%H:%M"), "%H:%M");
    EXPECT_EQ(WithoutSeconds("100%% %H:%M:%S"), "100%% %H:%M");
}

TEST(StrftimePatternTest, NumericDateOrder)
{
    EXPECT_EQ(NumericDateOrder("%m/%d/%y"), "MDY");
    EXPECT_EQ(NumericDateOrder("%d.%m.%Y"), "DMY");
    EXPECT_EQ(NumericDateOrder("%Y-%m-%d"), "YMD");
    // Word marks between the fields, a weekday or a missing year each give an empty order; the
    // format must be purely numeric and hold day, month and year.
    EXPECT_EQ(NumericDateOrder("%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5"), "");
    EXPECT_EQ(NumericDateOrder("%a %d.%m.%Y"), "");
    EXPECT_EQ(NumericDateOrder("%d.%m"), "");
}

// The era list of a Japanese locale as the C library gives it.
const std::vector<std::string> kJapaneseEras = {
    "+:2:2020/01/01:+*:\xe4\xbb\xa4\xe5\x92\x8c:%EC%Ey\xe5\xb9\xb4",
    "+:1:2019/05/01:2019/12/31:\xe4\xbb\xa4\xe5\x92\x8c:%EC\xe5\x85\x83\xe5\xb9\xb4",
    "+:2:1990/01/01:2019/04/30:\xe5\xb9\xb3\xe6\x88\x90:%EC%Ey\xe5\xb9\xb4",
    "+:1:1989/01/08:1989/12/31:\xe5\xb9\xb3\xe6\x88\x90:%EC\xe5\x85\x83\xe5\xb9\xb4",
    "+:2:1927/01/01:1989/01/07:\xe6\x98\xad\xe5\x92\x8c:%EC%Ey\xe5\xb9\xb4",
    "+:1:1926/12/25:1926/12/31:\xe6\x98\xad\xe5\x92\x8c:%EC\xe5\x85\x83\xe5\xb9\xb4",
    "+:6:1873/01/01:1912/07/29:\xe6\x98\x8e\xe6\xb2\xbb:%EC%Ey\xe5\xb9\xb4",
    "+:1:0001/01/01:1872/12/31:\xe8\xa5\xbf\xe6\x9a\xa6:%EC%Ey\xe5\xb9\xb4",
    "+:1:-0001/12/31:-*:\xe7\xb4\x80\xe5\x85\x83\xe5\x89\x8d:%EC%Ey\xe5\xb9\xb4",
    "-:1:-0001/12/31:-*:BC:%EC%Ey",
    "broken entry",
};

TEST(StrftimePatternTest, ErasMergeIntoTheirFirstDay)
{
    const std::vector<TEraInfo> eras = ErasFromLocaleEntries(kJapaneseEras);
    // Eleven entries leave six eras: three pairs with equal names merge, two single eras follow,
    // and the last three entries yield one. The check is fatal because the lines below index the
    // list.
    ASSERT_EQ(eras.size(), 6u);
    // The result runs from the oldest era to the newest, the reverse of the input.
    EXPECT_EQ(eras[0].StartYear, -1);
    EXPECT_EQ(eras[1].Name, "\xe8\xa5\xbf\xe6\x9a\xa6");
    EXPECT_EQ(eras[4].Name, "\xe5\xb9\xb3\xe6\x88\x90");
    // The start comes from the pair's earlier entry, 1989/01/08, not from 1990/01/01.
    EXPECT_EQ(eras[4].StartYear, 1989);
    EXPECT_EQ(eras[4].StartMonth, 1);
    EXPECT_EQ(eras[4].StartDay, 8);
    // Zero because the era's first day already carries the year number 1.
    EXPECT_EQ(eras[4].YearOffset, 0);
}

TEST(StrftimePatternTest, LocaleErasGiveEraYears)
{
    TRegionalSettings r;
    r.Eras = ErasFromLocaleEntries(kJapaneseEras);
    const auto era = [&](int y, int m, int d) { return FormatDateTime("gg eee", TDateTime{y, m, d}, r); };
    EXPECT_EQ(era(2024, 3, 5), "\xe4\xbb\xa4\xe5\x92\x8c 6");
    EXPECT_EQ(era(2019, 5, 1), "\xe4\xbb\xa4\xe5\x92\x8c 1");
    EXPECT_EQ(era(2019, 4, 30), "\xe5\xb9\xb3\xe6\x88\x90 31");
    // One day before the next era starts, so the lookup must compare month and day as well as
    // year: 1989 - 1926 + 1 = 64.
    EXPECT_EQ(era(1989, 1, 7), "\xe6\x98\xad\xe5\x92\x8c 64");
    // This era's entry begins in 1873 with year number 6, so 1900 - 1873 + 6 = 33.
    EXPECT_EQ(era(1900, 1, 1), "\xe6\x98\x8e\xe6\xb2\xbb 33");
    EXPECT_EQ(era(1872, 12, 31), "\xe8\xa5\xbf\xe6\x9a\xa6 1872");
}

} // namespace
} // namespace tabscribe
