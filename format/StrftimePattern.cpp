/*
 * Parses strftime formats into a list of literal and conversion items and builds everything else
 * on that list: separators, field order, a date-time pattern, a format without seconds. Composite
 * conversions must be expanded first, because the later functions recognise single fields only and
 * would drop or reject a leftover %x. The separators found in an expanded format are meant to be
 * passed on when the pattern is built, where they turn into "/" and ":". Era entries are read
 * separately, with no link to the items. No state is kept between calls.
 */
#include "format/StrftimePattern.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <tuple>

namespace tabscribe {

namespace {

// One piece of a strftime format: literal text or one conversion.
struct TStrftimeItem {
    bool Conversion = false;
    char Letter = 0;   // the conversion character
    char Flag = 0;     // '-', '_', '0', '^', '#' or 0
    char Modifier = 0; // 'E', 'O' or 0
    // A literal holds "%" where the format had "%%". A conversion keeps its flags and width, so
    // Write can put it back unchanged.
    std::string Text;  // literal text, or the conversion as written
};

constexpr std::string_view kDateFields = "deymY";
constexpr std::string_view kTimeFields = "HIklMS";
// Stops formats that refer to themselves, such as a Date of "%x", from recursing without end.
constexpr int kMaxExpansionDepth = 3;

bool IsOneOf(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

void AppendLiteral(std::vector<TStrftimeItem>& items, std::string_view text)
{
    // Neighbouring literals are merged, so at most one literal item stands between two
    // conversions. SeparatorBetween relies on this when it looks exactly one and two items ahead.
    if (items.empty() || items.back().Conversion)
        items.push_back({});
    items.back().Text += text;
}

// Reads %[flags][width][E|O]letter conversions and the text between them.
std::vector<TStrftimeItem> ReadStrftime(std::string_view format)
{
    std::vector<TStrftimeItem> items;
    size_t pos = 0;
    while (pos < format.size()) {
        if (format[pos] != '%') {
            AppendLiteral(items, format.substr(pos, 1));
            ++pos;
            continue;
        }
        const size_t start = pos++;
        TStrftimeItem item;
        item.Conversion = true;
        // With several flags the last one wins. The width is skipped here and survives only in
        // Text.
        while (pos < format.size() && IsOneOf(format[pos], "-_0^#"))
            item.Flag = format[pos++];
        while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9')
            ++pos;
        if (pos < format.size() && (format[pos] == 'E' || format[pos] == 'O'))
            item.Modifier = format[pos++];
        // A conversion cut off by the end of the format, such as a final "%-", is dropped.
        if (pos >= format.size())
            break;
        item.Letter = format[pos++];
        item.Text = std::string(format.substr(start, pos - start));
        // These three stand for fixed characters, so they join the literal text: "%d%%%m" gives
        // the items %d, "%" and %m.
        if (item.Letter == '%' || item.Letter == 'n' || item.Letter == 't')
            AppendLiteral(items, item.Letter == '%' ? "%" : item.Letter == 'n' ? "\n" : "\t");
        else
            items.push_back(item);
    }
    return items;
}

// The cases must match the letter set tested in Expand: a letter listed there but not here would
// expand to nothing. Only %r has a fallback when the locale's format is empty.
std::string CompositeText(char letter, const TStrftimeFormats& formats)
{
    switch (letter) {
    case 'D':
        return "%m/%d/%y";
    case 'T':
        return "%H:%M:%S";
    case 'R':
        return "%H:%M";
    case 'F':
        return "%Y-%m-%d";
    case 'r':
        return formats.TimeAmPm.empty() ? "%I:%M:%S %p" : formats.TimeAmPm;
    case 'x':
        return formats.Date;
    case 'X':
        return formats.Time;
    case 'c':
        return formats.DateTime;
    default:
        return {};
    }
}

// Expands recursively, since a locale format may itself contain composites: %c may yield %x, which
// yields "%d.%m.%Y". Flags, width and modifier of a composite are ignored, so %Ex is treated as
// %x.
std::string Expand(std::string_view format, const TStrftimeFormats& formats, int depth)
{
    std::string text;
    for (const TStrftimeItem& item : ReadStrftime(format)) {
        if (!item.Conversion) {
            // The result is parsed again later, so a literal "%" has to be doubled once more.
            for (char c : item.Text)
                text += c == '%' ? std::string("%%") : std::string(1, c);
        } else if (IsOneOf(item.Letter, "DTRFrxXc")) {
            if (depth < kMaxExpansionDepth)
                text += Expand(CompositeText(item.Letter, formats), formats, depth + 1);
        } else {
            text += item.Text;
        }
    }
    return text;
}

// Accepts ASCII marks and spaces with at least one mark: ". " passes, while an empty text, a lone
// space and "de" do not.
bool IsSeparatorText(std::string_view text)
{
    bool mark = false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u) || u < 0x20)
            return false;
        mark = mark || c != ' ';
    }
    return mark;
}

std::string SeparatorBetween(std::string_view expanded, std::string_view fields, const std::string& fallback)
{
    const std::vector<TStrftimeItem> items = ReadStrftime(expanded);
    // Only the first matching field decides. In "%a, %d.%m.%Y" the %a is passed over and %d, ".",
    // %m give "."; in "%d%m/%y" no literal follows %d, so the fallback is returned without looking
    // at the "/".
    for (size_t i = 0; i + 2 < items.size(); ++i) {
        if (items[i].Conversion && IsOneOf(items[i].Letter, fields)) {
            const TStrftimeItem& between = items[i + 1];
            const TStrftimeItem& next = items[i + 2];
            if (!between.Conversion && next.Conversion && IsOneOf(next.Letter, fields) && IsSeparatorText(between.Text))
                return between.Text;
            return fallback;
        }
    }
    return fallback;
}

// The pattern specifier of one field conversion; empty when the pattern
// notation has none.
std::string SpecifierOf(const TStrftimeItem& item)
{
    const bool unpadded = item.Flag == '-' || item.Flag == '_';
    // Other letters with an E modifier go on to the switch and are treated as if they had none. A
    // plain %C has no case there and yields nothing.
    if (item.Modifier == 'E') {
        if (item.Letter == 'C')
            return "gg";
        if (item.Letter == 'y')
            return "e";
        if (item.Letter == 'Y')
            return "yyyy";
    }
    switch (item.Letter) {
    case 'a':
        return "ddd";
    case 'A':
        return "dddd";
    case 'b':
    case 'h':
        return "mmm";
    case 'B':
        return "mmmm";
    case 'd':
        return unpadded ? "d" : "dd";
    case 'e':
        return item.Flag == '0' ? "dd" : "d";
    case 'm':
        return unpadded ? "m" : "mm";
    case 'y':
        return "yy";
    case 'Y':
        return "yyyy";
    case 'H':
    case 'I':
        return unpadded ? "h" : "hh";
    case 'k':
    case 'l':
        return item.Flag == '0' ? "hh" : "h";
    // Minutes are written with "n", as "m" is taken by the month.
    case 'M':
        return unpadded ? "n" : "nn";
    case 'S':
        return unpadded ? "s" : "ss";
    case 'p':
    case 'P':
        return "ampm";
    default:
        return {};
    }
}

bool NeedsQuotes(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == ':';
}

// Literal text in pattern notation: letters, "/" and ":" between double
// quotes, a double quote between single quotes and a single quote between
// double quotes.
std::string QuoteLiteral(std::string_view text)
{
    // Consecutive characters that need quotes share one pair, and anything else closes the group
    // first: " de " becomes a space, "de" in double quotes and a space.
    std::string pattern;
    std::string group;
    auto flush = [&] {
        if (!group.empty())
            pattern += "\"" + group + "\"";
        group.clear();
    };
    for (char c : text) {
        if (NeedsQuotes(c)) {
            group += c;
            continue;
        }
        flush();
        if (c == '"')
            pattern += "'\"'";
        else if (c == '\'')
            pattern += "\"'\"";
        else
            pattern += c;
    }
    flush();
    return pattern;
}

std::string LiteralPattern(std::string_view text, const std::string& dateSeparator, const std::string& timeSeparator)
{
    std::string pattern;
    size_t pos = 0;
    // Start of the literal text not yet written. It is quoted in one go when a separator or the
    // end is reached.
    size_t plain = 0;
    while (pos < text.size()) {
        // The empty checks matter: an empty separator would match everywhere without moving pos,
        // and the loop would not end. When both separators are equal, the date separator wins.
        const bool date = !dateSeparator.empty() && text.substr(pos, dateSeparator.size()) == dateSeparator;
        const bool time = !date && !timeSeparator.empty() && text.substr(pos, timeSeparator.size()) == timeSeparator;
        if (!date && !time) {
            ++pos;
            continue;
        }
        pattern += QuoteLiteral(text.substr(plain, pos - plain));
        pattern += date ? '/' : ':';
        pos += (date ? dateSeparator : timeSeparator).size();
        plain = pos;
    }
    return pattern + QuoteLiteral(text.substr(plain));
}

// Stricter than IsSeparatorText: a space is refused too, so ". " does not count.
bool IsPunctuation(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x80 && std::ispunct(u);
    });
}

std::string Write(const std::vector<TStrftimeItem>& items)
{
    std::string text;
    for (const TStrftimeItem& item : items) {
        if (item.Conversion) {
            text += item.Text;
            continue;
        }
        for (char c : item.Text)
            text += c == '%' ? std::string("%%")
                : c == '\n'  ? std::string("%n")
                : c == '\t'  ? std::string("%t")
                             : std::string(1, c);
    }
    return text;
}

// "yyyy/mm/dd" of an ERA entry; years may be negative.
bool ReadEraDate(std::string_view text, int& year, int& month, int& day)
{
    const char* p = text.data();
    const char* end = p + text.size();
    // Each number moves p past its digits, so the chain of checks below walks the text once.
    // Values already stored stay set on failure, and the caller then discards the whole entry.
    auto number = [&](int& value) {
        const auto result = std::from_chars(p, end, value);
        p = result.ptr;
        return result.ec == std::errc();
    };
    return number(year) && p < end && *p++ == '/' && number(month) && p < end && *p++ == '/' && number(day) && p == end;
}

std::vector<std::string> SplitEraEntry(const std::string& entry)
{
    // Splits at the first five colons only. The sixth field is the era's own format and may
    // contain colons, as in "%H:%M".
    std::vector<std::string> fields(1);
    for (char c : entry) {
        if (c == ':' && fields.size() < 6)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

} // namespace

std::string ExpandStrftime(std::string_view format, const TStrftimeFormats& formats)
{
    return Expand(format, formats, 0);
}

std::string DateSeparatorOf(std::string_view expanded, const std::string& fallback)
{
    return SeparatorBetween(expanded, kDateFields, fallback);
}

std::string TimeSeparatorOf(std::string_view expanded, const std::string& fallback)
{
    return SeparatorBetween(expanded, kTimeFields, fallback);
}

std::string NumericDateOrder(std::string_view expanded)
{
    std::string order;
    for (const TStrftimeItem& item : ReadStrftime(expanded)) {
        if (!item.Conversion && !IsSeparatorText(item.Text))
            return {};
        if (!item.Conversion)
            continue;
        if (!IsOneOf(item.Letter, kDateFields))
            return {};
        order += item.Letter == 'm' ? 'M' : item.Letter == 'd' || item.Letter == 'e' ? 'D' : 'Y';
    }
    // Three letters with each of D, M and Y present means no field is repeated: "%d/%m/%d" gives
    // "DMD" and is refused.
    const bool complete = order.size() == 3 && order.find('D') != std::string::npos
        && order.find('M') != std::string::npos && order.find('Y') != std::string::npos;
    return complete ? order : std::string();
}

std::string PatternFromStrftime(std::string_view expanded, const std::string& dateSeparator,
                                const std::string& timeSeparator)
{
    std::string pattern;
    for (const TStrftimeItem& item : ReadStrftime(expanded)) {
        if (!item.Conversion) {
            pattern += LiteralPattern(item.Text, dateSeparator, timeSeparator);
            continue;
        }
        // A dropped conversion leaves the literals around it in place. The comparison below
        // ignores case and looks at the last character written, so %p followed by %m also gets the
        // empty quotes: ampm""mm.
        const std::string specifier = SpecifierOf(item);
        if (specifier.empty())
            continue;
        // Two specifiers of one letter side by side would read as one.
        if (!pattern.empty() && (pattern.back() | 0x20) == (specifier.front() | 0x20))
            pattern += "\"\"";
        pattern += specifier;
    }
    return pattern;
}

std::string WithoutSeconds(std::string_view expanded)
{
    std::vector<TStrftimeItem> items = ReadStrftime(expanded);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].Conversion || items[i].Letter != 'S')
            continue;
        // After this, i is the index of what followed %S. Only the first %S is removed.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        if (i > 0 && !items[i - 1].Conversion && IsPunctuation(items[i - 1].Text)) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i - 1));
        } else if (i < items.size() && !items[i].Conversion) {
            std::string& after = items[i].Text;
            // Removes the unit word up to the next space, or entirely if there is none: "%M分%S秒
            // %p" becomes "%M分 %p".
            after.erase(0, after.find(' '));
            if (after.empty()) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                // With nothing left after the seconds, the spaces that set them apart would trail:
                // "%M分 %S秒" becomes "%M分".
                if (i > 0 && !items[i - 1].Conversion && i == items.size())
                    items[i - 1].Text.erase(items[i - 1].Text.find_last_not_of(' ') + 1);
            }
        }
        break;
    }
    return Write(items);
}

std::vector<TEraInfo> ErasFromLocaleEntries(const std::vector<std::string>& entries)
{
    std::map<std::string, TEraInfo> byName;
    for (const std::string& entry : entries) {
        const std::vector<std::string> fields = SplitEraEntry(entry);
        TEraInfo era;
        int offset = 0;
        // The end date is not read, and the era format may be absent, so five fields are enough.
        if (fields.size() < 5 || fields[0] != "+" || fields[4].empty()
            || std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), offset).ec != std::errc()
            || !ReadEraDate(fields[2], era.StartYear, era.StartMonth, era.StartDay))
            continue;
        era.Name = fields[4];
        // An entry that starts in the era's year 2 stores 1; one that starts in year 1 stores 0.
        era.YearOffset = offset - 1;
        auto [it, inserted] = byName.try_emplace(era.Name, era);
        const auto start = [](const TEraInfo& e) { return std::tie(e.StartYear, e.StartMonth, e.StartDay); };
        // The whole record is replaced, so that YearOffset stays paired with the start date it
        // belongs to.
        if (!inserted && start(era) < start(it->second))
            it->second = era;
    }
    std::vector<TEraInfo> eras;
    for (auto& [name, era] : byName)
        eras.push_back(era);
    // The map is ordered by name, so the order by start date has to be made here.
    std::sort(eras.begin(), eras.end(), [](const TEraInfo& a, const TEraInfo& b) {
        return std::tie(a.StartYear, a.StartMonth, a.StartDay) < std::tie(b.StartYear, b.StartMonth, b.StartDay);
    });
    return eras;
}

} // namespace tabscribe
