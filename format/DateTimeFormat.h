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
    void AppendPlain(std::string& out, const TDateTime& value) const;

    std::vector<TPatternToken> FTokens;
    // Every token is digits or fixed text (the dialects' patterns are), so
    // a value is made on the stack, at most FPlainBytes long.
    bool FPlain = false;
    size_t FPlainBytes = 0;
};

} // namespace tabscribe
