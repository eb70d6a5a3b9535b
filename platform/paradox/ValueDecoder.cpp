/*
 * Turns the stored bytes of one fixed-length Paradox field into a TFieldValue. DecodeParadoxValue
 * settles NULL first and then picks a decoder by type code, so the helpers never see all-zero or
 * empty input. The integer and double helpers undo the stored sign encoding; dates, times and
 * timestamps are built on top of them.
 */
#include "platform/paradox/ValueDecoder.h"

#include "platform/Errors.h"
#include "platform/bytes/Endian.h"
#include "platform/paradox/Bcd.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace tabscribe::paradox {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Short, Long, AutoInc, Date and Time: two's complement with the top bit flipped.
int64_t SignedInteger(std::string_view bytes)
{
    // The width comes from the field's length: two bytes 80 01 flip to 0001, which is 1, while 7F
    // FF flips to FFFF and becomes 65535 - 65536 = -1.
    const unsigned bits = static_cast<unsigned>(bytes.size() * 8);
    const uint64_t raw = bytes::BigEndian(bytes) ^ (uint64_t{1} << (bits - 1));
    const uint64_t sign = uint64_t{1} << (bits - 1);
    return (raw & sign) ? static_cast<int64_t>(raw) - static_cast<int64_t>(sign << 1) : static_cast<int64_t>(raw);
}

double Double(std::string_view bytes)
{
    uint64_t raw = bytes::BigEndian(bytes);
    // A set top bit marks a positive number, so only that bit is cleared; otherwise all bits were
    // complemented and are turned back.
    raw = (raw & 0x8000000000000000ULL) ? raw ^ 0x8000000000000000ULL : ~raw;
    return std::bit_cast<double>(raw);
}

TDateTime Timestamp(double ms)
{
    // The upper bound also keeps llround within int64_t.
    if (!std::isfinite(ms) || ms < 0 || ms > 1e15)
        throw EConvertError("invalid timestamp value");
    const int64_t total = std::llround(ms);
    // 172801000 ms gives day 2 and 1000 ms.
    return DateTimeFromDayAndMs(total / kMsPerDay, total % kMsPerDay);
}

bool Logical(std::string_view bytes)
{
    const unsigned value = static_cast<unsigned char>(bytes[0]);
    if (value != 0x80 && value != 0x81)
        throw EConvertError("invalid logical value " + std::to_string(value));
    return value == 0x81;
}

std::string Alpha(std::string_view bytes, const bytes::TCodePageDecoder& codePage)
{
    const size_t end = bytes.find('\0');
    return codePage.Decode(bytes.substr(0, end));
}

} // namespace

bool IsAllZero(std::string_view bytes)
{
    // Also true for no bytes, so an empty field decodes as null.
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

TFieldValue DecodeParadoxValue(const TParadoxField& field, std::string_view bytes,
                               const bytes::TCodePageDecoder& codePage)
{
    if (IsAllZero(bytes))
        return std::monostate{};
    switch (field.TypeCode) {
    case pxAlpha:
        return Alpha(bytes, codePage);
    case pxBytes:
        return std::string(bytes);
    case pxShort:
    case pxLong:
    case pxAutoInc:
        return SignedInteger(bytes);
    case pxMoney:
    case pxNumber:
        return Double(bytes);
    case pxLogical:
        return Logical(bytes);
    case pxDate:
        return DateTimeFromDayAndMs(SignedInteger(bytes), 0);
    case pxTime:
        // A time has no date of its own and is placed on day 1.
        return DateTimeFromDayAndMs(1, SignedInteger(bytes));
    case pxTimestamp:
        return Timestamp(Double(bytes));
    case pxBcd:
        return DecodeParadoxBcd(bytes);
    default:
        throw EConvertError("field type " + std::to_string(field.TypeCode) + " is no fixed-length type");
    }
}

} // namespace tabscribe::paradox
