#pragma once
// The value of one field of the current record, as a driver delivers it.
// Drivers deliver native values; the value text of each type (AsString) is
// made in one place, format/ValueText, so that every driver writes the same.

#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tabscribe {

// An exact decimal number as stored by the source: optional "-", digits,
// optional "." and more digits ("-1234.5678"). The value text rounds it.
struct TBcdValue {
    std::string Text;
    friend bool operator==(const TBcdValue&, const TBcdValue&) = default;
};

// A text that a date, time or date-time field holds but that is no valid
// date: it is written as it stands, between the date-time delimiters.
struct TUnparsedDateTime {
    std::string Text;
    friend bool operator==(const TUnparsedDateTime&, const TUnparsedDateTime&) = default;
};

// Which alternative a field holds, by data type:
//   null                                 std::monostate
//   ftBoolean                            bool
//   ftSmallint ftInteger ftWord ftAutoInc ftLargeint   int64_t
//   ftFloat ftCurrency                   double
//   ftCurrency stored exactly (Access)   TBcdValue
//   ftBCD                                TBcdValue
//   ftDate ftTime ftDateTime             TDateTime, or TUnparsedDateTime
//   strings, bytes, blobs, memos         std::string (UTF-8 text, or raw bytes)
using TFieldValue
    = std::variant<std::monostate, bool, int64_t, double, TBcdValue, TDateTime, TUnparsedDateTime, std::string>;

// Whether the text has the form of a TBcdValue's text, a "+" allowed in
// front: digits with at most one "." among or around them.
inline bool IsDecimalText(std::string_view text)
{
    size_t i = (text.size() > 1 && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

inline bool IsNullValue(const TFieldValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

} // namespace tabscribe
