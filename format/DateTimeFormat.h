#pragma once
// Date-time patterns of the dialect files (FORMAT_DATE, FORMAT_TIME,
// FORMAT_DATETIME): c, d..dddddd, m..mmmm, y/yy/yyyy, e/g, h/hh, n/nn, s/ss,
// t/tt, am/pm, a/p, ampm, aaa/aaaa, "/", ":", quoted text.

#include "format/RegionalSettings.h"
#include "platform/DateTime.h"

#include <string>

namespace tabscribe {

// Formats the value with the pattern; an empty pattern works like "c".
std::string FormatDateTime(const std::string& pattern, const TDateTime& value, const TRegionalSettings& regional);
// Appends FormatDateTime(pattern, value, regional) to `out`. When the value
// is no valid date and time (EConvertError), `out` is as it was.
void AppendFormattedDateTime(std::string& out, const std::string& pattern, const TDateTime& value,
                             const TRegionalSettings& regional);

} // namespace tabscribe
