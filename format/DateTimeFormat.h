#pragma once
// Date-time patterns of the dialect files (FORMAT_DATE, FORMAT_TIME,
// FORMAT_DATETIME): c, d..dddddd, m..mmmm, y/yy/yyyy, e/g, h/hh, n/nn, s/ss,
// t/tt, am/pm, a/p, ampm, aaa/aaaa, "/", ":", quoted text.

#include "format/DateTimePattern.h"
#include "format/RegionalSettings.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

namespace tabscribe {

// Formats the value with the pattern; an empty pattern works like "c".
std::string FormatDateTime(const std::string& pattern, const TDateTime& value, const TRegionalSettings& regional);
// Appends FormatDateTime(pattern, value, regional) to `out`. When the value
// is no valid date and time (EConvertError), `out` is as it was.
void AppendFormattedDateTime(std::string& out, const std::string& pattern, const TDateTime& value,
                             const TRegionalSettings& regional);

// A pattern read once, for the many values of a column.
class TDateTimeFormat {
public:
    explicit TDateTimeFormat(const std::string& pattern);
    // AppendFormattedDateTime with the pattern.
    void Append(std::string& out, const TDateTime& value, const TRegionalSettings& regional) const;

private:
    // A step of a pattern made of digits and fixed text only (the
    // dialects' patterns are): a value of it is made on the stack.
    struct TPlainStep {
        enum TKind : unsigned char {
            Text,
            Year,
            Month,
            Day,
            Hour,
            Minute,
            Second,
            IsoDate, // yyyy-mm-dd
            IsoTime  // hh:nn:ss
        } Kind = Text;
        unsigned char Digits = 0; // at least this many; Year: 2 or 4
        unsigned char Length = 0; // Text: bytes of Bytes used
        char Bytes[8] = {};
    };

    bool ReadPlainSteps();
    void JoinIsoSteps();
    void AppendPlain(std::string& out, const TDateTime& value) const;

    std::vector<TPatternToken> FTokens;
    std::vector<TPlainStep> FPlainSteps; // empty: the pattern is not plain
};

} // namespace tabscribe
