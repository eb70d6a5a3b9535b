#include "format/DateTimeFormat.h"

#include "format/DateTimePattern.h"
#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace tabscribe {

namespace {

// The user's pattern is level 1; the region's formats that c, ddddd,
// dddddd, t and tt bring in are level 2. A region's format that names one
// of these again writes nothing for it, so no pattern can loop.
constexpr int kMaxPatternLevel = 2;

// The most bytes a value of a pattern of digits and fixed text is made in.
constexpr size_t kPlainLimit = 128;

// h and hh count the hours from 1 to 12 when an am/pm specifier follows.
int ClockHour(const TPatternToken& token, int hour)
{
    if (!token.TwelveHour)
        return hour;
    return hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
}

struct TEraYear {
    const TEraInfo* Era = nullptr; // null: no era applies, the Gregorian year stands in
    int Year = 0;
};

bool StartsOnOrBefore(const TEraInfo& era, const TDateTime& value)
{
    if (era.StartYear != value.Year)
        return era.StartYear < value.Year;
    if (era.StartMonth != value.Month)
        return era.StartMonth < value.Month;
    return era.StartDay <= value.Day;
}

// The last era that has begun by the value's date.
TEraYear EraOf(const TDateTime& value, const std::vector<TEraInfo>& eras)
{
    TEraYear result{nullptr, value.Year};
    for (const TEraInfo& era : eras)
        if (StartsOnOrBefore(era, value))
            result = {&era, value.Year - era.StartYear + 1 + era.YearOffset};
    return result;
}

std::string Number(int value, int digits)
{
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return text;
}

// Two digits of a number below 100, from a table of all hundred pairs.
void PutPair(char* at, int value)
{
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    at[0] = kPairs[2 * value];
    at[1] = kPairs[2 * value + 1];
}

// The digits of a date or time part (0..9999) at `at`, at least `digits`
// of them (at most 4); returns the end.
char* PutNumber(char* at, int value, int digits)
{
    if (digits == 2 && value < 100) { // months, days, hours, minutes, seconds
        PutPair(at, value);
        return at + 2;
    }
    const int length = std::max(digits, value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1);
    for (int i = length - 1; i >= 0; --i, value /= 10)
        at[i] = static_cast<char>('0' + value % 10);
    return at + length;
}

// Appends Number(value, digits) without a text of its own.
void AppendNumber(std::string& text, int value, int digits)
{
    if (value < 0 || value > 9999 || digits > 4) {
        text += Number(value, digits);
        return;
    }
    char buffer[4];
    text.append(buffer, static_cast<size_t>(PutNumber(buffer, value, digits) - buffer));
}

// The tokens of a pattern, read once per pattern and kept: a run formats
// every value of a column with the same few patterns. Entries are never
// removed while a value is being written, so a token list that the writer
// walks stays in place when a regional format is read at the next level.
// The list is short, and a search compares lengths first.
class TPatternCache {
public:
    const std::vector<TPatternToken>& Tokens(std::string_view pattern)
    {
        for (const auto& entry : FEntries)
            if (entry->Pattern == pattern)
                return entry->Tokens;
        FEntries.push_back(std::make_unique<TEntry>(TEntry{std::string(pattern), ReadDateTimePattern(pattern)}));
        return FEntries.back()->Tokens;
    }
    // Called before a value is written; keeps the cache small when the
    // patterns keep changing.
    void Trim()
    {
        if (FEntries.size() > kMaxEntries)
            FEntries.clear();
    }

private:
    struct TEntry {
        std::string Pattern;
        std::vector<TPatternToken> Tokens;
    };
    static constexpr size_t kMaxEntries = 16;
    // Each entry on the heap: its tokens stay in place when the list grows.
    std::vector<std::unique_ptr<TEntry>> FEntries;
};

TPatternCache& PatternCache()
{
    thread_local TPatternCache cache;
    return cache;
}

void ValidateValue(const TDateTime& value)
{
    if (!IsValidDate(value.Year, value.Month, value.Day)
        || !IsValidTime(value.Hour, value.Minute, value.Second, value.Millisecond))
        throw EConvertError("Invalid date/time value " + Number(value.Year, 4) + "-" + Number(value.Month, 2) + "-"
                            + Number(value.Day, 2) + " " + Number(value.Hour, 2) + ":" + Number(value.Minute, 2) + ":"
                            + Number(value.Second, 2) + "." + Number(value.Millisecond, 3));
}

// No pattern writes a fraction of a second: the value is shown to the
// nearest second, as the programs that keep milliseconds under a time of
// whole seconds (Visual FoxPro's 12:59:59.999 for 13:00:00) show it.
TDateTime WithoutFraction(const TDateTime& value)
{
    return value.Millisecond == 0 ? value : RoundedToSecond(value);
}

class TDateTimeWriter {
public:
    TDateTimeWriter(std::string& text, const TDateTime& value, const TRegionalSettings& regional)
        : Text(text)
        , FValue(value)
        , FRegional(regional)
    {
    }

    void Write(std::string_view pattern, int level) { Write(PatternCache().Tokens(pattern), level); }

    void Write(const std::vector<TPatternToken>& tokens, int level)
    {
        for (const TPatternToken& token : tokens)
            WriteToken(token, level);
    }

    std::string& Text;

private:
    void WriteRegionalFormat(const std::string& pattern, int level)
    {
        if (level < kMaxPatternLevel)
            Write(pattern, level + 1);
    }

    int WeekDay() const { return DayOfWeek(FValue.Year, FValue.Month, FValue.Day); }
    bool BeforeNoon() const { return FValue.Hour < 12; }

    void WriteDay(int count, int level)
    {
        if (count <= 2)
            AppendNumber(Text, FValue.Day, count);
        else if (count == 3)
            Text += FRegional.ShortDayNames[static_cast<size_t>(WeekDay())];
        else if (count == 4)
            Text += FRegional.LongDayNames[static_cast<size_t>(WeekDay())];
        else
            WriteRegionalFormat(count == 5 ? FRegional.ShortDateFormat : FRegional.LongDateFormat, level);
    }

    void WriteMonth(int count)
    {
        if (count <= 2)
            AppendNumber(Text, FValue.Month, count);
        else if (count == 3)
            Text += FRegional.ShortMonthNames[static_cast<size_t>(FValue.Month - 1)];
        else
            Text += FRegional.LongMonthNames[static_cast<size_t>(FValue.Month - 1)];
    }

    // e and ee: the last two digits of the era year (e without a leading
    // zero); eee and more: the whole era year.
    void WriteEraYear(int count)
    {
        const int year = EraOf(FValue, FRegional.Eras).Year;
        if (count >= 3)
            Text += std::to_string(year);
        else
            AppendNumber(Text, year % 100, count);
    }

    // g: the era's abbreviation (its full name when it has none); gg: the
    // full name.
    void WriteEraName(int count)
    {
        const TEraInfo* era = EraOf(FValue, FRegional.Eras).Era;
        if (era)
            Text += count == 1 && !era->ShortName.empty() ? era->ShortName : era->Name;
    }

    void WriteHour(const TPatternToken& token) { AppendNumber(Text, ClockHour(token, FValue.Hour), token.Count); }

    void WriteDateTime(int level)
    {
        WriteRegionalFormat(FRegional.ShortDateFormat, level);
        if (FValue.Hour != 0 || FValue.Minute != 0 || FValue.Second != 0) {
            Text += ' ';
            WriteRegionalFormat(FRegional.LongTimeFormat, level);
        }
    }

    void WriteToken(const TPatternToken& token, int level)
    {
        switch (token.Item) {
        case TPatternItem::Text:
            Text += token.Text;
            break;
        case TPatternItem::DateTime:
            WriteDateTime(level);
            break;
        case TPatternItem::Day:
            WriteDay(token.Count, level);
            break;
        case TPatternItem::Month:
            WriteMonth(token.Count);
            break;
        case TPatternItem::Minute:
            AppendNumber(Text, FValue.Minute, token.Count);
            break;
        case TPatternItem::Year:
            AppendNumber(Text, token.Count <= 2 ? FValue.Year % 100 : FValue.Year, token.Count <= 2 ? 2 : 4);
            break;
        case TPatternItem::EraYear:
            WriteEraYear(token.Count);
            break;
        case TPatternItem::EraName:
            WriteEraName(token.Count);
            break;
        case TPatternItem::Hour:
            WriteHour(token);
            break;
        case TPatternItem::Second:
            AppendNumber(Text, FValue.Second, token.Count);
            break;
        case TPatternItem::Time:
            WriteRegionalFormat(token.Count == 1 ? FRegional.ShortTimeFormat : FRegional.LongTimeFormat, level);
            break;
        case TPatternItem::AmPmPair:
            Text += token.Text.substr(BeforeNoon() ? 0 : 3, 2);
            break;
        case TPatternItem::AmPmLetter:
            Text += token.Text.substr(BeforeNoon() ? 0 : 2, 1);
            break;
        case TPatternItem::AmPmRegion:
            Text += BeforeNoon() ? FRegional.TimeAMString : FRegional.TimePMString;
            break;
        case TPatternItem::DateSeparator:
            Text += FRegional.DateSeparator;
            break;
        case TPatternItem::TimeSeparator:
            Text += FRegional.TimeSeparator;
            break;
        }
    }

    const TDateTime& FValue;
    const TRegionalSettings& FRegional;
};

} // namespace

// Writes the value with the pattern, left to right. Throws EConvertError
// for a value that is no valid date and time of day.
std::string FormatDateTime(const std::string& pattern, const TDateTime& value, const TRegionalSettings& regional)
{
    std::string text;
    AppendFormattedDateTime(text, pattern, value, regional);
    return text;
}

void AppendFormattedDateTime(std::string& out, const std::string& pattern, const TDateTime& value,
                             const TRegionalSettings& regional)
{
    ValidateValue(value);
    PatternCache().Trim();
    const TDateTime shown = WithoutFraction(value);
    TDateTimeWriter writer(out, shown, regional);
    writer.Write(pattern.empty() ? std::string_view("c") : std::string_view(pattern), 1);
}

TDateTimeFormat::TDateTimeFormat(const std::string& pattern)
    : FTokens(ReadDateTimePattern(pattern.empty() ? std::string_view("c") : std::string_view(pattern)))
{
    if (ReadPlainSteps())
        JoinIsoSteps();
    else
        FPlainSteps.clear();
}

// yyyy-mm-dd and hh:nn:ss, the forms nearly every dialect writes, become a
// step each, made at fixed places.
void TDateTimeFormat::JoinIsoSteps()
{
    struct TExpected {
        TPlainStep::TKind Kind;
        unsigned char Digits; // or the separator of a Text step
    };
    using TForm = std::array<TExpected, 5>;
    static constexpr TForm kDate{{{TPlainStep::Year, 4},
                                  {TPlainStep::Text, '-'},
                                  {TPlainStep::Month, 2},
                                  {TPlainStep::Text, '-'},
                                  {TPlainStep::Day, 2}}};
    static constexpr TForm kTime{{{TPlainStep::Hour, 2},
                                  {TPlainStep::Text, ':'},
                                  {TPlainStep::Minute, 2},
                                  {TPlainStep::Text, ':'},
                                  {TPlainStep::Second, 2}}};
    const auto isForm = [this](size_t from, const TForm& form) {
        if (from + form.size() > FPlainSteps.size())
            return false;
        for (size_t i = 0; i < form.size(); ++i) {
            const TPlainStep& step = FPlainSteps[from + i];
            const bool same = step.Kind == form[i].Kind
                && (step.Kind == TPlainStep::Text
                        ? step.Length == 1 && step.Bytes[0] == static_cast<char>(form[i].Digits)
                        : step.Digits == form[i].Digits);
            if (!same)
                return false;
        }
        return true;
    };
    std::vector<TPlainStep> joined;
    for (size_t at = 0; at < FPlainSteps.size();) {
        TPlainStep step = FPlainSteps[at];
        size_t length = 1;
        if (isForm(at, kDate) || isForm(at, kTime)) {
            step = TPlainStep{};
            step.Kind = isForm(at, kDate) ? TPlainStep::IsoDate : TPlainStep::IsoTime;
            length = kDate.size();
        }
        joined.push_back(step);
        at += length;
    }
    FPlainSteps = std::move(joined);
}

// The tokens as plain steps; false when one of them needs the region or
// writes more than digits, or the value could pass kPlainLimit bytes.
bool TDateTimeFormat::ReadPlainSteps()
{
    size_t bytes = 0;
    for (const TPatternToken& token : FTokens) {
        TPlainStep step;
        step.Digits = static_cast<unsigned char>(std::min(token.Count, 4));
        switch (token.Item) {
        case TPatternItem::Text:
            for (size_t at = 0; at < token.Text.size(); at += sizeof step.Bytes) {
                const std::string_view piece = std::string_view(token.Text).substr(at, sizeof step.Bytes);
                TPlainStep text;
                text.Length = static_cast<unsigned char>(piece.size());
                std::copy(piece.begin(), piece.end(), text.Bytes);
                FPlainSteps.push_back(text);
            }
            bytes += token.Text.size();
            continue;
        case TPatternItem::Year:
            step.Kind = TPlainStep::Year;
            step.Digits = token.Count <= 2 ? 2 : 4;
            break;
        case TPatternItem::Month:
        case TPatternItem::Day:
            if (token.Count > 2)
                return false; // names and the region's formats
            step.Kind = token.Item == TPatternItem::Month ? TPlainStep::Month : TPlainStep::Day;
            break;
        case TPatternItem::Hour:
            if (token.TwelveHour)
                return false;
            step.Kind = TPlainStep::Hour;
            break;
        case TPatternItem::Minute:
            step.Kind = TPlainStep::Minute;
            break;
        case TPatternItem::Second:
            step.Kind = TPlainStep::Second;
            break;
        default:
            return false;
        }
        FPlainSteps.push_back(step);
        bytes += 4;
    }
    return bytes + sizeof(TPlainStep::Bytes) <= kPlainLimit;
}

void TDateTimeFormat::Append(std::string& out, const TDateTime& value, const TRegionalSettings& regional) const
{
    ValidateValue(value);
    const TDateTime shown = WithoutFraction(value);
    if (!FPlainSteps.empty())
        return AppendPlain(out, shown);
    PatternCache().Trim();
    TDateTimeWriter writer(out, shown, regional);
    writer.Write(FTokens, 1);
}

// What TDateTimeWriter writes for these tokens, with one append.
void TDateTimeFormat::AppendPlain(std::string& out, const TDateTime& value) const
{
    char buffer[kPlainLimit];
    char* at = buffer;
    for (const TPlainStep& step : FPlainSteps) {
        switch (step.Kind) {
        case TPlainStep::Text:
            std::copy(step.Bytes, step.Bytes + sizeof step.Bytes, at); // all eight: there is room
            at += step.Length;
            break;
        case TPlainStep::Year:
            at = step.Digits == 2 ? PutNumber(at, value.Year % 100, 2) : PutNumber(at, value.Year, 4);
            break;
        case TPlainStep::Month:
            at = PutNumber(at, value.Month, step.Digits);
            break;
        case TPlainStep::Day:
            at = PutNumber(at, value.Day, step.Digits);
            break;
        case TPlainStep::Hour:
            at = PutNumber(at, value.Hour, step.Digits);
            break;
        case TPlainStep::Minute:
            at = PutNumber(at, value.Minute, step.Digits);
            break;
        case TPlainStep::Second:
            at = PutNumber(at, value.Second, step.Digits);
            break;
        case TPlainStep::IsoDate:
            PutPair(at, value.Year / 100);
            PutPair(at + 2, value.Year % 100);
            at[4] = '-';
            PutPair(at + 5, value.Month);
            at[7] = '-';
            PutPair(at + 8, value.Day);
            at += 10;
            break;
        case TPlainStep::IsoTime:
            PutPair(at, value.Hour);
            at[2] = ':';
            PutPair(at + 3, value.Minute);
            at[5] = ':';
            PutPair(at + 6, value.Second);
            at += 8;
            break;
        }
    }
    out.append(buffer, static_cast<size_t>(at - buffer));
}

} // namespace tabscribe
