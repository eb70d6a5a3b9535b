/*
 * Reads one SQLite column value into a TFieldValue for the column's field type, or throws
 * EConvertError when the stored kind does not fit. ReadSqliteValueInto is the way in: text for a
 * text field is checked and copied into a string whose memory is reused, while the rest goes
 * through ReadStoredValue, which settles nulls and then picks a reader by field type. Date and
 * time readers differ from the others in that text they cannot parse is kept as text. The storage
 * class is taken before any call that may convert the value, and is handed down to the readers.
 */
#include "platform/sqlite/SqliteValue.h"

#include "platform/Errors.h"
#include "platform/Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace tabscribe {

namespace {

std::string StorageClassName(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real number";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "a value";
    }
}

// Builds a phrase that names no column, such as "holds text 'abc', which does not fit ...", with
// detail put at the end. Being noreturn, it can close a reader that has no value left to return.
[[noreturn]] void Refuse(sqlite3_value* stored, TFieldType type, const std::string& detail = {})
{
    std::string shown;
    // Taken before sqlite3_value_text, which may convert the value; SQLite leaves the reported
    // type undefined after a conversion.
    const int storageClass = sqlite3_value_type(stored);
    if (storageClass == SQLITE_TEXT || storageClass == SQLITE_INTEGER || storageClass == SQLITE_FLOAT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
        shown = text ? text : "";
        if (shown.size() > 40)
            shown = shown.substr(0, 40) + "...";
        shown = " '" + shown + "'";
    }
    throw EConvertError("holds " + StorageClassName(storageClass) + shown + ", which does not fit "
                        + std::string(FieldTypeDescription(type)) + detail);
}

std::string Bytes(sqlite3_value* stored)
{
    // The pointer is fetched before the size, the order SQLite advises, since fetching it may
    // convert the value. A blob of length zero gives a null pointer, which becomes an empty
    // string.
    const void* data = sqlite3_value_blob(stored);
    const int size = sqlite3_value_bytes(stored);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// The value's text; SQLite gives none only when it had no memory to make it.
std::string_view Text(sqlite3_value* stored)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
    if (!text)
        throw std::bad_alloc();
    // The view points into SQLite's own memory and lasts only until the value is converted again
    // or the statement moves on, so callers copy what they keep. Its length counts NUL bytes
    // inside the text.
    return {text, static_cast<size_t>(sqlite3_value_bytes(stored))};
}

TFieldValue ReadInteger(sqlite3_value* stored, int storageClass, TFieldType type)
{
    // A real number is refused even when it is whole, such as 2.0; nothing is rounded or parsed
    // here.
    if (storageClass != SQLITE_INTEGER)
        Refuse(stored, type);
    // A value beyond the declared width is still exact: it is written as stored.
    const int64_t value = sqlite3_value_int64(stored);
    return value;
}

TFieldValue ReadFloat(sqlite3_value* stored, int storageClass, TFieldType type)
{
    if (storageClass == SQLITE_FLOAT)
        return sqlite3_value_double(stored);
    if (storageClass != SQLITE_INTEGER)
        Refuse(stored, type);
    const int64_t value = sqlite3_value_int64(stored);
    // Up to 2^53 every integer has its own double. 9007199254740992 passes, 9007199254740993 would
    // turn into its neighbour and is refused.
    constexpr int64_t exactLimit = int64_t{1} << 53;
    if (value > exactLimit || value < -exactLimit)
        Refuse(stored, type, " exactly");
    return static_cast<double>(value);
}

TFieldValue ReadBcd(sqlite3_value* stored, int storageClass)
{
    if (storageClass == SQLITE_INTEGER)
        return TBcdValue{std::to_string(sqlite3_value_int64(stored))};
    if (storageClass == SQLITE_FLOAT) {
        const double value = sqlite3_value_double(stored);
        // An infinity has no decimal digits to write.
        if (!std::isfinite(value))
            Refuse(stored, ftBCD);
        // The shortest decimal text that reads back as the same double.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return TBcdValue{std::string(buffer, result.ptr)};
    }
    if (storageClass == SQLITE_TEXT) {
        // Up to the first NUL, as the text's C string reads.
        std::string text(Text(stored).data());
        // One leading plus sign is dropped before the check, so "+12.5" is tested and kept as
        // "12.5".
        if (!text.empty() && text[0] == '+')
            text.erase(0, 1);
        if (IsDecimalText(text))
            return TBcdValue{text};
    }
    Refuse(stored, ftBCD);
}

TFieldValue ReadBoolean(sqlite3_value* stored, int storageClass)
{
    if (storageClass == SQLITE_INTEGER) {
        const int64_t value = sqlite3_value_int64(stored);
        // Any other integer, 2 for example, falls through to the refusal, as do texts such as
        // 'true'.
        if (value == 0 || value == 1)
            return value == 1;
    }
    Refuse(stored, ftBoolean);
}

TFieldValue ReadText(sqlite3_value* stored, int storageClass, TFieldType type)
{
    // A blob in a text field is accepted as long as its bytes are valid UTF-8.
    if (storageClass == SQLITE_BLOB) {
        std::string bytes = Bytes(stored);
        if (!IsValidUtf8(bytes))
            Refuse(stored, type, " (the bytes are no UTF-8 text)");
        return bytes;
    }
    // Numbers arrive here too and take the text SQLite makes of them: 42 becomes "42".
    std::string text(Text(stored));
    if (!IsValidUtf8(text))
        Refuse(stored, type, " (the bytes are no UTF-8 text)");
    return text;
}

// Reads exactly `digits` characters at pos and moves pos only on success. "07" gives 7; "7:" fails
// for two digits, because from_chars stops before the end.
bool ReadNumber(std::string_view text, size_t& pos, size_t digits, int& value)
{
    if (pos + digits > text.size())
        return false;
    // Plain digits, the usual case, are read here; anything else as from_chars reads it.
    int plain = 0;
    size_t i = 0;
    for (; i < digits && text[pos + i] >= '0' && text[pos + i] <= '9'; ++i)
        plain = plain * 10 + (text[pos + i] - '0');
    if (i == digits) {
        value = plain;
        pos += digits;
        return true;
    }
    // from_chars also accepts a minus sign, so "-5" over two places gives -5; the callers' range
    // checks come after this.
    const auto result = std::from_chars(text.data() + pos, text.data() + pos + digits, value);
    if (result.ec != std::errc() || result.ptr != text.data() + pos + digits)
        return false;
    pos += digits;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// Reads HH:MM with optional seconds and fraction, leaving pos behind the last character used.
// Whatever follows is not looked at here, so the caller must check that the text has ended.
bool ParseTimePart(std::string_view text, size_t& pos, TDateTime& value)
{
    if (!ReadNumber(text, pos, 2, value.Hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, value.Minute))
        return false;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!ReadNumber(text, pos, 2, value.Second))
            return false;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            const size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
            // A point needs at least one digit after it: "12:30:05." fails.
            if (pos == start)
                return false;
            std::string fraction(text.substr(start, pos - start));
            // Digits past milliseconds cannot be held; refuse rather than drop them.
            if (fraction.size() > 3 && fraction.find_first_not_of('0', 3) != std::string::npos)
                return false;
            // Padding on the right gives the digits their place value: ".5" becomes "500", ".05"
            // becomes "050", 50 milliseconds.
            fraction = (fraction + "000").substr(0, 3);
            value.Millisecond = std::stoi(fraction);
        }
    }
    return IsValidTime(value.Hour, value.Minute, value.Second, value.Millisecond);
}

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS", the forms SQLite's date functions
// write, read at their fixed places; nullopt for any other form.
std::optional<bool> ParseUsualIsoText(std::string_view text, TDateTime& value)
{
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    const auto digits = [text](size_t at) {
        // The cast makes characters below '0' wrap to large numbers, so one comparison checks both
        // ends of the range.
        return static_cast<unsigned char>(text[at] - '0') <= 9 && static_cast<unsigned char>(text[at + 1] - '0') <= 9;
    };
    // The year is tested and read as two pairs: "2024" is 20 * 100 + 24. value is not written
    // until the whole form has matched, so nullopt leaves it untouched for the general parser.
    if (!digits(0) || !digits(2) || text[4] != '-' || !digits(5) || text[7] != '-' || !digits(8))
        return std::nullopt;
    if (text.size() == 19
        && (text[10] != ' ' || !digits(11) || text[13] != ':' || !digits(14) || text[16] != ':' || !digits(17)))
        return std::nullopt;
    const auto number = [text](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    value.Year = number(0) * 100 + number(2);
    value.Month = number(5);
    value.Day = number(8);
    if (text.size() == 10)
        return IsValidDate(value.Year, value.Month, value.Day);
    value.Hour = number(11);
    value.Minute = number(14);
    value.Second = number(17);
    // The form matched, so an impossible date such as "2024-02-30" is a final false and not
    // nullopt; the general parser is not tried again.
    return IsValidDate(value.Year, value.Month, value.Day) && IsValidTime(value.Hour, value.Minute, value.Second, 0);
}

bool ParseIsoText(std::string_view text, TFieldType type, TDateTime& value)
{
    // Clears what an earlier call left, since parts missing from the text are not set below.
    value = TDateTime{};
    if (type != ftTime)
        if (const std::optional<bool> usual = ParseUsualIsoText(text, value))
            return *usual;
    size_t pos = 0;
    if (type == ftTime)
        return ParseTimePart(text, pos, value) && pos == text.size();
    if (!ReadNumber(text, pos, 4, value.Year) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, value.Month)
        || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, value.Day)
        || !IsValidDate(value.Year, value.Month, value.Day))
        return false;
    if (pos == text.size())
        return true;
    if (text[pos] != ' ' && text[pos] != 'T')
        return false;
    ++pos;
    // The text must end with the time: "2024-01-15 12:30Z" fails on the Z.
    return ParseTimePart(text, pos, value) && pos == text.size();
}

// Numbers are read through their text, so 2460000.5 matches no form and is kept as the text
// "2460000.5". Only a blob is refused.
TFieldValue ReadDateTime(sqlite3_value* stored, int storageClass, TFieldType type)
{
    if (storageClass == SQLITE_BLOB)
        Refuse(stored, type);
    // Up to the first NUL, as the text's C string reads.
    const std::string_view text(Text(stored).data());
    TDateTime value;
    if (ParseIsoText(text, type, value))
        return value;
    return TUnparsedDateTime{std::string(text)};
}

} // namespace

// An ftTime type takes the time form alone; other types need a date first. On false, value may
// hold the parts read before the failure.
bool ParseIsoDateTime(const std::string& text, TFieldType type, TDateTime& value)
{
    return ParseIsoText(text, type, value);
}

namespace {

TFieldValue ReadStoredValue(sqlite3_value* stored, int storageClass, TFieldType type)
{
    // Null comes before the choice by type, so it is accepted for every field type and no reader
    // has to deal with it.
    if (storageClass == SQLITE_NULL)
        return std::monostate{};
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return ReadInteger(stored, storageClass, type);
    case ftFloat:
    case ftCurrency:
        return ReadFloat(stored, storageClass, type);
    case ftBCD:
        return ReadBcd(stored, storageClass);
    case ftBoolean:
        return ReadBoolean(stored, storageClass);
    case ftDate:
    case ftTime:
    case ftDateTime:
        return ReadDateTime(stored, storageClass, type);
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
        return ReadText(stored, storageClass, type);
    default:
        // Bytes and blobs: the stored bytes; a number or text gives its text's bytes.
        if (storageClass == SQLITE_BLOB)
            return Bytes(stored);
        return std::string(Text(stored));
    }
}

// Stored text that the field takes as it is, into the memory of the
// value before (a formatted memo's bytes as a text's).
bool TakesTextInPlace(TFieldType type)
{
    return IsTextType(type) || type == ftFmtMemo;
}

} // namespace

// When this throws, value does not hold this row's value: it may still have the previous text, or
// a string whose contents were moved to spare.
void ReadSqliteValueInto(sqlite3_stmt* statement, int column, TFieldType type, TFieldValue& value, std::string& spare)
{
    sqlite3_value* stored = sqlite3_column_value(statement, column);
    const int storageClass = sqlite3_value_type(stored);
    if (storageClass == SQLITE_TEXT && TakesTextInPlace(type)) {
        const std::string_view text = Text(stored);
        // SQLite keeps whatever bytes it was given as TEXT; what is no UTF-8
        // would reach the script as no text the target takes.
        if (!IsValidUtf8(text))
            Refuse(stored, type, " (the bytes are no UTF-8 text)");
        std::string* held = std::get_if<std::string>(&value);
        // After a null the string is no longer in value, so the memory set aside in spare is moved
        // back in; assign then allocates only if the new text is longer than that room.
        if (!held)
            held = &value.emplace<std::string>(std::move(spare));
        held->assign(text);
        return;
    }
    // Must run before the assignment below, which would free the old string. For the rows 'long
    // text', null, 'abc', the null moves the first string to spare and 'abc' is written into it.
    if (std::string* held = std::get_if<std::string>(&value))
        spare = std::move(*held); // its room, for the column's next text
    value = ReadStoredValue(stored, storageClass, type);
}

} // namespace tabscribe
