// Windows' date and time pictures into strftime notation, and on into the
// regional settings' patterns, as the Windows build reads its locale.

#include "format/DateTimeFormat.h"
#include "format/LocaleTexts.h"
#include "format/WindowsDatePattern.h"

#include <gtest/gtest.h>

namespace tabscribe {
namespace {

TEST(WindowsDatePattern, PicturesBecomeStrftimeFormats)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dd.MM.yyyy", "%d.%m.%Y"},
        {"M/d/yyyy", "%-m/%-d/%Y"},
        {"yyyy-MM-dd", "%Y-%m-%d"},
        {"d/M/yy", "%-d/%-m/%y"},
        {"dddd, MMMM d, yyyy", "%A, %B %-d, %Y"},
        {"ddd dd MMM", "%a %d %b"},
        {"HH:mm:ss", "%H:%M:%S"},
        {"h:mm:ss tt", "%-I:%M:%S %p"},
        {"tt h:mm:ss", "%p %-I:%M:%S"},
        {"H.mm", "%-H.%M"},
        {"yyyy'年'M'月'd'日'", "%Y年%-m月%-d日"},
        {"HH 'h' mm", "%H h %M"},
        {"d 'de' MMMM 'de' yyyy", "%-d de %B de %Y"},
        {"dd''MM", "%d%m"},         // '' outside quotes is empty quoted text
        {"hh 'o''clock' tt", "%I o'clock %p"},
        {"gg y", "%EC %y"},
        {"50% d", "50%% %-d"},
        {"", ""},
    };
    for (const auto& [picture, format] : cases)
        EXPECT_EQ(StrftimeFromWindowsPicture(picture), format) << picture;
}

// German and United States settings, as GetLocaleInfoEx gives them, write
// the dates and times Windows writes.
TEST(WindowsDatePattern, RegionalSettingsFromWindowsPictures)
{
    TLocaleTexts german;
    german.DateFormat = StrftimeFromWindowsPicture("dd.MM.yyyy");
    german.TimeFormat = StrftimeFromWindowsPicture("HH:mm:ss");
    german.DecimalPoint = ",";
    const TRegionalSettings de = RegionalSettingsFrom(german);
    EXPECT_EQ(de.DateSeparator, ".");
    EXPECT_EQ(FormatDateTime("c", TDateTime{2024, 3, 5, 9, 7, 4, 0}, de), "05.03.2024 09:07:04");

    TLocaleTexts american;
    american.DateFormat = StrftimeFromWindowsPicture("M/d/yyyy");
    american.TimeFormat = StrftimeFromWindowsPicture("h:mm:ss tt");
    american.AmText = "AM";
    american.PmText = "PM";
    const TRegionalSettings us = RegionalSettingsFrom(american);
    EXPECT_EQ(us.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(us.LongTimeFormat, "h:nn:ss ampm");
    EXPECT_EQ(FormatDateTime("c", TDateTime{2024, 3, 5, 21, 7, 4, 0}, us), "3/5/2024 9:07:04 PM");
}

} // namespace
} // namespace tabscribe
