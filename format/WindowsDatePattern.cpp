/*
 * Scans a Windows picture from left to right and writes the strftime equivalent: "dd.MM.yyyy"
 * becomes "%d.%m.%Y". Runs of one letter are looked up by length, and quoted text is copied
 * without being looked up.
 */
#include "format/WindowsDatePattern.h"

namespace tabscribe {

namespace {

// The strftime conversion of `count` repetitions of picture letter
// `letter`; empty for a letter that is no field.
std::string ConversionOf(char letter, size_t count)
{
    // Case matters: "M" is the month and "m" the minute, "H" the 24-hour and "h" the 12-hour
    // clock. Runs beyond the longest listed form use that form, so "ddddd" gives %A.
    switch (letter) {
    case 'd':
        return count == 1 ? "%-d" : count == 2 ? "%d" : count == 3 ? "%a" : "%A";
    case 'M':
        return count == 1 ? "%-m" : count == 2 ? "%m" : count == 3 ? "%b" : "%B";
    case 'y':
        return count <= 2 ? "%y" : "%Y";
    case 'g':
        return "%EC";
    case 'h':
        return count == 1 ? "%-I" : "%I";
    case 'H':
        return count == 1 ? "%-H" : "%H";
    case 'm':
        return count == 1 ? "%-M" : "%M";
    case 's':
        return count == 1 ? "%-S" : "%S";
    case 't':
        return "%p";
    default:
        return {};
    }
}

} // namespace

std::string StrftimeFromWindowsPicture(std::string_view picture)
{
    std::string format;
    size_t pos = 0;
    while (pos < picture.size()) {
        const char c = picture[pos];
        if (c == '\'') {
            // quoted text up to the next lone quote; '' is one quote
            ++pos;
            // "'o''clock'" yields o'clock: the doubled quote is stepped over once and its second
            // half copied. An unclosed quote takes the rest of the picture.
            while (pos < picture.size()) {
                if (picture[pos] == '\'' && (pos + 1 >= picture.size() || picture[pos + 1] != '\''))
                    break;
                if (picture[pos] == '\'')
                    ++pos;
                format += picture[pos] == '%' ? std::string("%%") : std::string(1, picture[pos]);
                ++pos;
            }
            ++pos;
            continue;
        }
        // The whole run is measured first, as its length selects the conversion.
        size_t count = 1;
        while (pos + count < picture.size() && picture[pos + count] == c)
            ++count;
        const std::string conversion = ConversionOf(c, count);
        if (conversion.empty()) {
            format += c == '%' ? std::string("%%") : std::string(1, c);
            ++pos;
            continue;
        }
        format += conversion;
        pos += count;
    }
    return format;
}

} // namespace tabscribe
