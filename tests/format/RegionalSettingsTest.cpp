// Regional settings from C library locales. The tests choose their locale
// with newlocale/uselocale and never read the machine's own.

#include "format/DateTimeFormat.h"
#include "format/LocaleTexts.h"
#include "format/StrftimePattern.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <memory>

namespace tabscribe {
namespace {

// Locales the machine lacks are compiled from the C library's locale
// sources into one folder for the whole test program.
const std::filesystem::path& GeneratedLocales()
{
    // Created on the first call and kept until the program exits, so every locale generated in
    // this run lands under the same folder.
    static const test::TempDir folder;
    return folder.Path();
}

// A locale by name ("de_DE.UTF-8"), installed or generated; null when
// neither is possible.
class TTestLocale {
public:
    explicit TTestLocale(const std::string& name)
    {
        // newlocale returns null when the locale cannot be loaded. Only then is generation tried,
        // followed by a second attempt that finds the new files through LOCPATH.
        FLocale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
        if (!FLocale && Generate(name))
            FLocale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    }
    // A locale must not be freed while a thread still uses it. The tests therefore declare the
    // TUseLocale after the TTestLocale, so that it is destroyed first and switches the thread
    // back.
    ~TTestLocale()
    {
        if (FLocale)
            freelocale(FLocale);
    }
    // A copy would hold the same handle and free it twice.
    TTestLocale(const TTestLocale&) = delete;
    TTestLocale& operator=(const TTestLocale&) = delete;
    // The handle stays owned by this object and is null if loading and generating both failed, so
    // callers check it first.
    locale_t Get() const { return FLocale; }

private:
    // Each locale gets a folder of its own, added to LOCPATH: the C library
    // remembers paths where a locale was looked for in vain.
    static bool Generate(const std::string& name)
    {
        // The dot splits the name for localedef: "de_DE.UTF-8" gives the source de_DE and the
        // character map UTF-8. Without a dot there is no map to pass.
        const size_t dot = name.find('.');
        if (dot == std::string::npos)
            return false;
        // The name occurs twice in the final path: the outer folder is the LOCPATH entry, and
        // inside it the C library looks for a subfolder called like the locale.
        const std::filesystem::path folder = GeneratedLocales() / name;
        std::filesystem::create_directories(folder);
        // -c writes the locale despite warnings; success shows in newlocale.
        const std::string command = "localedef -c -i " + name.substr(0, dot) + " -f " + name.substr(dot + 1) + " '"
            + (folder / name).string() + "' >/dev/null 2>&1";
        // Only a failure to start a child process ends here. If localedef itself is absent or
        // fails, the function still returns true and the second newlocale returns null.
        if (std::system(command.c_str()) == -1)
            return false;
        const char* path = getenv("LOCPATH");
        // The new folder goes in front and earlier entries are kept, so locales generated before
        // remain reachable. The text is copied before setenv, which may invalidate the pointer
        // from getenv.
        const std::string paths = path && *path ? folder.string() + ":" + path : folder.string();
        // This changes the environment of the whole process and is not undone, so later tests
        // search these folders too.
        setenv("LOCPATH", paths.c_str(), 1);
        return true;
    }
    locale_t FLocale = nullptr;
};

// Makes a locale the calling thread's locale for a scope.
class TUseLocale {
public:
    // uselocale installs the new locale for this thread and returns the one it replaces, which may
    // be the special handle for the global locale; the destructor can hand back either kind.
    explicit TUseLocale(locale_t locale) : FPrevious(uselocale(locale)) {}
    ~TUseLocale() { uselocale(FPrevious); }
    TUseLocale(const TUseLocale&) = delete;
    TUseLocale& operator=(const TUseLocale&) = delete;

private:
    locale_t FPrevious;
};

// Produces the reference text. The locale is passed explicitly, so the result does not depend on
// the thread's current one.
std::string Strftime(const std::string& format, const TDateTime& value, locale_t locale)
{
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so the year 1001 becomes -899 and March becomes
    // 2.
    tm.tm_year = value.Year - 1900;
    tm.tm_mon = value.Month - 1;
    tm.tm_mday = value.Day;
    tm.tm_hour = value.Hour;
    tm.tm_min = value.Minute;
    tm.tm_sec = value.Second;
    // strftime does not work out the weekday from the date; %a and %A read this field, where 0 is
    // Sunday.
    tm.tm_wday = DayOfWeek(value.Year, value.Month, value.Day);
    char buffer[512];
    const size_t length = strftime_l(buffer, sizeof buffer, format.c_str(), &tm, locale);
    // The length is 0 when the text does not fit, and the buffer's content is then unspecified.
    // Building the string from the length gives an empty text in that case.
    return std::string(buffer, length);
}

TEST(RegionalSettingsTest, CLocale)
{
    TTestLocale locale("C.UTF-8");
    // Unlike the tests for other locales, this one fails rather than skips when its locale is
    // unavailable.
    ASSERT_NE(locale.Get(), nullptr);
    // FromLocale takes no argument and reads the thread's locale, so this switch must come before
    // it.
    TUseLocale use(locale.Get());
    const TRegionalSettings r = TRegionalSettings::FromLocale();
    EXPECT_EQ(r.ShortDateFormat, "mm/dd/yy");
    EXPECT_EQ(r.LongDateFormat, "dddd, mmmm d, yyyy");
    EXPECT_EQ(r.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(r.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(r.DateSeparator, "/");
    EXPECT_EQ(r.TimeSeparator, ":");
    EXPECT_EQ(r.DecimalSeparator, ".");
    EXPECT_EQ(r.TimeAMString, "AM");
    EXPECT_EQ(r.TimePMString, "PM");
    EXPECT_EQ(r.ShortMonthNames[0], "Jan");
    EXPECT_EQ(r.LongMonthNames[11], "December");
    EXPECT_EQ(r.ShortDayNames[0], "Sun");
    EXPECT_EQ(r.LongDayNames[6], "Saturday");
    EXPECT_TRUE(r.Eras.empty());
    // "c" writes the short date, a blank and the long time.
    EXPECT_EQ(FormatDateTime("c", TDateTime{1999, 12, 31, 23, 59, 58, 0}, r), "12/31/99 23:59:58");
}

class LocaleRoundTrip : public ::testing::TestWithParam<const char*> {};

// The patterns made from a locale write what strftime writes with the
// locale's own formats.
TEST_P(LocaleRoundTrip, PatternsWriteWhatStrftimeWrites)
{
    TTestLocale locale(GetParam());
    if (!locale.Get())
        GTEST_SKIP() << GetParam() << " is neither installed nor can be generated";
    // Declared outside the inner scope so that the settings outlive the switch. The comparisons
    // below run on the previous locale, which shows that the month and day names come from r.
    TRegionalSettings r;
    {
        TUseLocale use(locale.Get());
        r = TRegionalSettings::FromLocale();
    }
    const std::string dateFormat = nl_langinfo_l(D_FMT, locale.Get());
    const std::string timeFormat = nl_langinfo_l(T_FMT, locale.Get());
    EXPECT_EQ(r.DecimalSeparator, nl_langinfo_l(RADIXCHAR, locale.Get()));
    // The values cover one-digit fields that need padding, the last day of a year, midnight, the
    // noon hour, an afternoon hour and a year before 1900.
    const TDateTime values[] = {{2024, 3, 5, 9, 7, 4, 0},
                                {1999, 12, 31, 23, 59, 58, 0},
                                {2005, 1, 2, 0, 0, 0, 0},
                                {2010, 10, 10, 12, 30, 0, 0},
                                {1001, 1, 1, 13, 1, 1, 0}};
    for (const TDateTime& value : values) {
        SCOPED_TRACE(Strftime("%Y-%m-%d %H:%M:%S", value, locale.Get()));
        EXPECT_EQ(FormatDateTime(r.ShortDateFormat, value, r), Strftime(dateFormat, value, locale.Get()))
            << r.ShortDateFormat;
        EXPECT_EQ(FormatDateTime(r.LongTimeFormat, value, r), Strftime(timeFormat, value, locale.Get()))
            << r.LongTimeFormat;
        EXPECT_EQ(FormatDateTime("mmmm|mmm|dddd|ddd", value, r), Strftime("%B|%b|%A|%a", value, locale.Get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleRoundTrip,
                         ::testing::Values("C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "fi_FI.UTF-8", "ja_JP.UTF-8",
                                           "ko_KR.UTF-8"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "de_DE.UTF-8" becomes "de_DE_UTF_8".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(RegionalSettingsTest, JapaneseLocaleHasEras)
{
    TTestLocale locale("ja_JP.UTF-8");
    if (!locale.Get())
        GTEST_SKIP() << "ja_JP.UTF-8 is neither installed nor can be generated";
    TUseLocale use(locale.Get());
    const TRegionalSettings r = TRegionalSettings::FromLocale();
    ASSERT_FALSE(r.Eras.empty());
    // The last day of an era that began in 1989: 2019 - 1989 + 1 = 31. The next line lies in the
    // era begun in 2019, giving 2024 - 2019 + 1 = 6.
    EXPECT_EQ(FormatDateTime("gg e", TDateTime{2019, 4, 30}, r), "\xe5\xb9\xb3\xe6\x88\x90 31");
    EXPECT_EQ(FormatDateTime("gg e", TDateTime{2024, 3, 5}, r), "\xe4\xbb\xa4\xe5\x92\x8c 6");
}

TLocaleTexts KoreanStyleTexts()
{
    TLocaleTexts texts;
    texts.DateFormat = "%Y\xeb\x85\x84 %m\xec\x9b\x94 %d\xec\x9d\xbc";
    // Refers to the am/pm format on the next line, so the time pattern must come from expanding %r
    // first.
    texts.TimeFormat = "%r";
    texts.TimeFormatAmPm = "%p %I\xec\x8b\x9c %M\xeb\xb6\x84 %S\xec\xb4\x88";
    texts.AmText = "\xec\x98\xa4\xec\xa0\x84";
    texts.PmText = "\xec\x98\xa4\xed\x9b\x84";
    texts.DecimalPoint = ".";
    return texts;
}

// An am/pm specifier before the hour leaves the hour on the 24-hour clock.
TEST(RegionalSettingsTest, AmPmBeforeTheHourKeepsTheTwentyFourHourClock)
{
    const TRegionalSettings r = RegionalSettingsFrom(KoreanStyleTexts());
    EXPECT_EQ(r.LongTimeFormat, "ampm hh\xec\x8b\x9c nn\xeb\xb6\x84 ss\xec\xb4\x88");
    // The short time loses the seconds together with the blank before them and the word after
    // them.
    EXPECT_EQ(r.ShortTimeFormat, "ampm hh\xec\x8b\x9c nn\xeb\xb6\x84");
    EXPECT_EQ(FormatDateTime("tt", TDateTime{2024, 3, 5, 23, 5, 9, 0}, r),
              "\xec\x98\xa4\xed\x9b\x84 23\xec\x8b\x9c 05\xeb\xb6\x84 09\xec\xb4\x88");
    // Midnight shows the am text with hour 00, not 12, although the source format asks for %I.
    EXPECT_EQ(FormatDateTime("t", TDateTime{2024, 3, 5, 0, 5, 9, 0}, r),
              "\xec\x98\xa4\xec\xa0\x84 00\xec\x8b\x9c 05\xeb\xb6\x84");
    // Words between the fields are no separators: the defaults stay.
    EXPECT_EQ(r.DateSeparator, "/");
    EXPECT_EQ(r.TimeSeparator, ":");
    EXPECT_EQ(r.LongDateFormat, r.ShortDateFormat);
}

TEST(RegionalSettingsTest, GermanStyleTexts)
{
    TLocaleTexts texts;
    texts.DateFormat = "%d.%m.%Y";
    texts.TimeFormat = "%T";
    texts.DecimalPoint = ",";
    const TRegionalSettings r = RegionalSettingsFrom(texts);
    // The pattern holds "/" as a placeholder, while the real dot is kept in DateSeparator.
    // Formatting puts it back, which is why "c" below writes 05.03.2024.
    EXPECT_EQ(r.ShortDateFormat, "dd/mm/yyyy");
    // The long date follows the order of the numeric one: day before month here, month before day
    // in the C locale.
    EXPECT_EQ(r.LongDateFormat, "dddd, d mmmm yyyy");
    EXPECT_EQ(r.DateSeparator, ".");
    EXPECT_EQ(r.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(r.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(r.DecimalSeparator, ",");
    EXPECT_EQ(r.TimeAMString, "");
    EXPECT_EQ(FormatDateTime("c", TDateTime{2024, 3, 5, 9, 7, 4, 0}, r), "05.03.2024 09:07:04");
}

// A locale that supplies no texts must leave usable settings, so each empty text falls back to the
// value from Default().
TEST(RegionalSettingsTest, EmptyTextsKeepTheDefaults)
{
    const TRegionalSettings r = RegionalSettingsFrom(TLocaleTexts{});
    const TRegionalSettings defaults = TRegionalSettings::Default();
    EXPECT_EQ(r.ShortDateFormat, defaults.ShortDateFormat);
    EXPECT_EQ(r.LongDateFormat, defaults.LongDateFormat);
    EXPECT_EQ(r.LongTimeFormat, defaults.LongTimeFormat);
    EXPECT_EQ(r.ShortTimeFormat, defaults.ShortTimeFormat);
    EXPECT_EQ(r.DecimalSeparator, ".");
    EXPECT_EQ(r.LongMonthNames, defaults.LongMonthNames);
    EXPECT_EQ(r.ShortDayNames, defaults.ShortDayNames);
}

} // namespace
} // namespace tabscribe
