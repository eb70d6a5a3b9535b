/*
 * Turns the raw bytes of one table field into a TFieldValue, with a decoder for each storage
 * format. Integers and decimals stored as text first try a cheap shortcut (PlainWholeNumber,
 * CanonicalDecimal) and go to ParseNumberText when it declines; plain DecodeDecimal goes straight
 * to the parser. Binary formats are read through the Endian helpers and then have their sign or
 * sort encoding undone. Decoders that can refuse a value take a TValuePlace, and ThrowValue puts
 * that place into the error. Nothing is remembered between calls.
 */
#include "platform/dbase/FixedValues.h"

#include "platform/Errors.h"
#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/NumberText.h"

#include <bit>
#include <cmath>
#include <optional>

namespace tabscribe::dbase {

namespace {

constexpr int64_t JulianDayOfDayZero = 1721425; // Julian day of 0000-12-31, day 0 of our scale
constexpr double MsPerDay = 86400000.0;

// True for an empty field as well. Callers that test for NUL must build `blanks` with an explicit
// length, because a plain literal would end at its first NUL.
bool AllBytesAre(std::string_view bytes, std::string_view blanks)
{
    return bytes.find_first_not_of(blanks) == std::string_view::npos;
}

// Being noreturn, this may stand as the last statement of a function that must return a value.
[[noreturn]] void ThrowValue(const TValuePlace& place, const std::string& problem)
{
    ThrowDamaged(place.File, place.Where() + " " + problem);
}

std::string Printable(std::string_view bytes)
{
    std::string text;
    // Bytes from 0x80 up become '?' whether char is signed or not: they are either negative or
    // above 0x7F.
    for (const char c : bytes)
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    return "\"" + text + "\"";
}

// When `blank` comes back true the returned number is just the default one, so callers test
// `blank` before they use it.
TNumberText ParseOrThrow(std::string_view bytes, const TValuePlace& place, bool& blank)
{
    TNumberText number;
    const TNumberStatus status = ParseNumberText(bytes, number);
    if (status == TNumberStatus::Invalid)
        ThrowValue(place, "holds " + Printable(bytes) + ", which is no number");
    blank = status == TNumberStatus::Blank;
    return number;
}

// Only EConvertError is turned into an error that names the field; any other exception passes
// through unchanged.
TFieldValue DateTimeValue(int64_t days, int64_t ms, const TValuePlace& place)
{
    try {
        return DateTimeFromDayAndMs(days, ms);
    } catch (const EConvertError&) {
        ThrowValue(place,
                   "holds a date and time out of range (day " + std::to_string(days) + ", " + std::to_string(ms)
                       + " ms)");
    }
}

// Unlike the trimming in the number parser this keeps '*', so a field of overflow marks fails the
// shortcuts and reaches the parser, which reports it as blank.
std::string_view WithoutBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The whole number of a field that holds only an optional "-" and 1 to 18
// digits between blanks, the form nearly every stored integer has.
std::optional<int64_t> PlainWholeNumber(std::string_view bytes)
{
    std::string_view text = WithoutBlanks(bytes);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    // 18 digits stay below 10^18 and so cannot overflow int64_t. No result here means "not the
    // plain form", not an error: "+5", "1E3" and blank fields are left to the parser.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The stored text when it already is the exact decimal text that
// DecimalText would make of it: an optional "-" (not before zero), digits
// without a leading zero (or a lone "0"), and "." with at least one digit.
// Such a text is taken as it stands; any other goes through the parser.
std::optional<std::string_view> CanonicalDecimal(std::string_view bytes)
{
    const std::string_view text = WithoutBlanks(bytes);
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t integerStart = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    const size_t integerDigits = at - integerStart;
    // "007.5" and ".5" are declined here, since DecimalText would write them as "7.5" and "0.5".
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0'))
        return std::nullopt;
    // Stays true only while each digit seen is 0, which tells "-0.00" from "-0.05" below.
    bool zero = integerDigits == 1 && text[integerStart] == '0';
    if (at < text.size()) {
        if (text[at] != '.')
            return std::nullopt;
        const size_t fractionStart = ++at;
        while (at < text.size() && IsDigit(text[at])) {
            zero = zero && text[at] == '0';
            ++at;
        }
        // Declines "5.", which has no digit after the point, and text with anything behind the
        // fraction, such as "1.5E2".
        if (at == fractionStart || at < text.size())
            return std::nullopt;
    }
    // At least one digit was found above, so text[0] exists. "-0.00" is declined because
    // DecimalText drops the sign of zero and gives "0.00".
    if (text[0] == '-' && zero)
        return std::nullopt;
    return text;
}

} // namespace

TFieldValue DecodeInteger(std::string_view bytes, const TValuePlace& place)
{
    if (const std::optional<int64_t> plain = PlainWholeNumber(bytes))
        return *plain;
    bool blank = false;
    const TNumberText number = ParseOrThrow(bytes, place, blank);
    if (blank)
        return {};
    // Accepts what the shortcut declined but is still whole: "12.00" gives 12 and "1E3" gives
    // 1000, while "12.5" falls through to the error.
    if (const std::optional<int64_t> value = WholeNumber(number))
        return *value;
    ThrowValue(place, "holds " + Printable(bytes) + ", which is no whole number of at most 18 digits");
}

TFieldValue DecodeDecimal(std::string_view bytes, const TValuePlace& place)
{
    bool blank = false;
    const TNumberText number = ParseOrThrow(bytes, place, blank);
    if (blank)
        return {};
    return TBcdValue{DecimalText(number)};
}

// Meant for repeated calls with the same `value`. The result equals that of DecodeDecimal, but
// canonical text is copied straight into the string already held, without building a TNumberText.
void DecodeDecimalInto(std::string_view bytes, const TValuePlace& place, TFieldValue& value)
{
    const std::optional<std::string_view> canonical = CanonicalDecimal(bytes);
    if (!canonical) {
        // If DecodeDecimal throws, the assignment never happens and `value` keeps what it held.
        value = DecodeDecimal(bytes, place);
        return;
    }
    // Emplacing only when another kind is held keeps the old string, and so its capacity, for the
    // assign below.
    TBcdValue* held = std::get_if<TBcdValue>(&value);
    if (!held)
        held = &value.emplace<TBcdValue>();
    held->Text.assign(*canonical);
}

// Beyond the blank test, bytes 0 to 7 are read without a length check, so a field that is not
// blank must be at least 8 bytes long.
TFieldValue DecodeDate(std::string_view bytes, const TValuePlace& place)
{
    if (AllBytesAre(bytes, std::string_view(" 0\0", 3)))
        return {};
    // Gives -1 as soon as a byte is no digit. That is no year, month or day, so the date check
    // below covers bad characters too.
    const auto digits = [&](size_t at, size_t count) {
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (bytes[i] < '0' || bytes[i] > '9')
                return -1;
            value = value * 10 + (bytes[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    // A date that no calendar has (20230231, abcdefgh) cannot be read: a
    // DATE column would refuse it, and it is no date the user could keep.
    if (!IsValidDate(year, month, day))
        ThrowValue(place, "holds " + Printable(bytes) + ", which is no date");
    TDateTime date;
    date.Year = year;
    date.Month = month;
    date.Day = day;
    return date;
}

TFieldValue DecodeLogical(std::string_view bytes, const TValuePlace& place)
{
    // The first byte alone decides, and it must exist: an empty view is not allowed here.
    switch (bytes[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    case ' ':
    case '?':
    case '\0':
        return {};
    default:
        ThrowValue(place, "holds " + Printable(bytes) + ", which is no logical value");
    }
}

TFieldValue DecodeInt32Little(std::string_view bytes)
{
    // The step through int32_t extends the sign: FF FF FF FF gives -1, not 4294967295. Zero is an
    // ordinary value here, as this format has no blank test.
    return static_cast<int64_t>(static_cast<int32_t>(bytes::LittleEndian32(bytes, 0)));
}

TFieldValue DecodeInt32Sortable(std::string_view bytes)
{
    if (AllBytesAre(bytes, std::string_view("\0", 1)))
        return {};
    // Stored with the sign bit flipped so that keys sort as plain bytes; flipping it back restores
    // the number. 80 00 00 05 gives 5 and 7F FF FF FF gives -1. All zeros would be the lowest
    // int32_t, but that pattern was taken as NULL above.
    return static_cast<int64_t>(static_cast<int32_t>(bytes::BigEndian32(bytes, 0) ^ 0x80000000u));
}

TFieldValue DecodeInt64Little(std::string_view bytes)
{
    return static_cast<int64_t>(bytes::LittleEndian64(bytes, 0));
}

// The integer counts ten-thousandths, and the text is built from its digits so that no precision
// is lost in a double.
TFieldValue DecodeCurrency(std::string_view bytes)
{
    const int64_t units = static_cast<int64_t>(bytes::LittleEndian64(bytes, 0));
    const bool negative = units < 0;
    // Negating as unsigned is defined even for the lowest int64_t, whose magnitude does not fit
    // the signed type.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    std::string digits = std::to_string(magnitude);
    // Padding to five digits leaves one before the point: -5 becomes "00005", then "0.0005", and
    // is returned as "-0.0005".
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    digits.insert(digits.size() - 4, ".");
    return TBcdValue{(negative ? "-" : "") + digits};
}

TFieldValue DecodeDoubleLittle(std::string_view bytes)
{
    return std::bit_cast<double>(bytes::LittleEndian64(bytes, 0));
}

TFieldValue DecodeDoubleSortable(std::string_view bytes)
{
    if (AllBytesAre(bytes, std::string_view("\0", 1)))
        return {};
    uint64_t bits = bytes::BigEndian64(bytes, 0);
    // A set top bit marks a positive number, with just that bit flipped; a clear one marks a
    // negative number, with all bits inverted. BF F0 and six zero bytes give 1.0, and 40 0F
    // followed by six FF bytes give -1.0.
    bits = (bits & 0x8000000000000000u) ? bits ^ 0x8000000000000000u : ~bits;
    return std::bit_cast<double>(bits);
}

TFieldValue DecodeJulianDateTime(std::string_view bytes, const TValuePlace& place)
{
    if (AllBytesAre(bytes, std::string_view(" \0", 2)))
        return {};
    const int64_t julianDay = static_cast<int32_t>(bytes::LittleEndian32(bytes, 0));
    // Day 0 is NULL even when the time half holds something.
    if (julianDay == 0)
        return {};
    // Julian day 2451545 (2000-01-01) becomes day 730120. The second four bytes are the
    // milliseconds within the day.
    return DateTimeValue(julianDay - JulianDayOfDayZero, bytes::LittleEndian32(bytes, 4), place);
}

TFieldValue DecodeTimestamp(std::string_view bytes, const TValuePlace& place)
{
    if (AllBytesAre(bytes, std::string_view("\0", 1)))
        return {};
    const double ms = std::bit_cast<double>(bytes::BigEndian64(bytes, 0));
    // Days 1 to 3652059 are 0001-01-01 to 9999-12-31. This must come before the cast to int64_t,
    // which is undefined for NaN, infinity and values too large.
    if (!std::isfinite(ms) || ms < MsPerDay || ms >= 3652060.0 * MsPerDay)
        ThrowValue(place, "holds a timestamp out of range");
    int64_t days = static_cast<int64_t>(std::floor(ms / MsPerDay));
    int64_t msOfDay = std::llround(ms - static_cast<double>(days) * MsPerDay);
    // Rounding can reach a full day: 172799999.6 is day 1 with 86399999.6 ms, which rounds to
    // 86400000 and is carried to day 2, 0 ms.
    if (msOfDay >= 86400000) {
        ++days;
        msOfDay -= 86400000;
    }
    return DateTimeValue(days, msOfDay, place);
}

} // namespace tabscribe::dbase
