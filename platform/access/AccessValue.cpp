/*
 * Turns the stored bytes of Access values into field values. DecodeAccessFixed picks the decoder
 * for a fixed-size type and leaves the length check to its caller, while DecodeAccessCalculated
 * unwraps a calculated result, checks its length and then uses the same decoders. Decimal and
 * Currency values are built as text from integers, without passing through a double that could
 * round them.
 */
#include "platform/access/AccessValue.h"

#include "platform/Errors.h"
#include "platform/access/AccessDate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tabscribe {

namespace {

template <typename T> T Read(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value); // little-endian, as the file
    return value;
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not fit
// when shifted by 24.
uint32_t Word32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

std::string DecimalDigits(unsigned __int128 magnitude)
{
    std::string digits;
    // Digits come out last one first and are reversed below. The loop runs at least once, so zero
    // gives "0" and not an empty text.
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

TBcdValue DecimalText(bool negative, unsigned __int128 magnitude, int scale)
{
    std::string digits = DecimalDigits(magnitude);
    const auto places = static_cast<size_t>(std::max(scale, 0));
    // Pads with zeros so that at least one digit stands before the point: magnitude 5 with scale 2
    // becomes "005" and then "0.05".
    if (digits.size() <= places)
        digits = std::string(places + 1 - digits.size(), '0') + digits;
    const size_t point = digits.size() - places;
    // Zero never gets a sign, even when the stored sign byte says negative.
    std::string text = negative && magnitude != 0 ? "-" : "";
    text += digits.substr(0, point);
    if (places > 0)
        text += "." + digits.substr(point);
    return TBcdValue{text};
}

constexpr size_t kCalculatedLengthOffset = 16;
// The result starts at byte 20; with the 3 bytes behind it that makes the 23 of
// kAccessCalculatedOverhead.
constexpr size_t kCalculatedResultOffset = kCalculatedLengthOffset + 4;
constexpr int kMaxDecimalScale = 28;

} // namespace

int AccessFixedSize(int type)
{
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_MONEY:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

// Takes no length: bytes must hold at least AccessFixedSize(type) bytes, which both ReadField and
// DecodeAccessCalculated check beforehand.
TFieldValue DecodeAccessFixed(int type, const unsigned char* bytes, int scale)
{
    switch (type) {
    case MDB_BYTE:
        return static_cast<int64_t>(bytes[0]);
    case MDB_INT:
        return static_cast<int64_t>(Read<int16_t>(bytes));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return static_cast<int64_t>(Read<int32_t>(bytes));
    case MDB_FLOAT:
        return DecodeAccessSingle(bytes);
    case MDB_DOUBLE:
        return Read<double>(bytes);
    case MDB_MONEY:
        return DecodeAccessCurrency(bytes);
    case MDB_NUMERIC:
        return DecodeAccessDecimal(bytes, scale);
    case MDB_DATETIME:
        return DecodeAccessDateTime(Read<double>(bytes));
    case MDB_REPID:
        return DecodeAccessGuid(bytes);
    default:
        return {};
    }
}

TBcdValue DecodeAccessDecimal(const unsigned char* bytes, int scale)
{
    unsigned __int128 magnitude = 0;
    // The words start after the sign byte, at offsets 1, 5, 9 and 13. If only the last one is set,
    // to 1275, a scale of 2 gives "12.75".
    for (int word = 0; word < 4; ++word) // most significant first
        magnitude = magnitude << 32 | Word32(bytes + 1 + 4 * word);
    return DecimalText((bytes[0] & 0x80) != 0, magnitude, scale);
}

double DecodeAccessSingle(const unsigned char* bytes)
{
    float stored;
    std::memcpy(&stored, bytes, sizeof stored); // little-endian, as the file
    // to_chars writes the shortest text that reads back as this float;
    // infinities and NaN come back from from_chars as they went.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, stored);
    // Starts as the plain widened float, which remains the answer if from_chars cannot read the
    // text.
    double value = stored;
    std::from_chars(text, written.ptr, value);
    return value;
}

std::string_view AccessCalculatedResult(const unsigned char* bytes, size_t size)
{
    if (size < kCalculatedResultOffset)
        throw EConvertError("calculated value of " + std::to_string(size) + " bytes is damaged");
    const uint32_t length = Word32(bytes + kCalculatedLengthOffset);
    // The size test above keeps this subtraction from wrapping around. The 3 trailing bytes are
    // not insisted on: a value of 24 bytes may still give a result of 4. The returned view points
    // into the caller's bytes.
    if (length > size - kCalculatedResultOffset)
        throw EConvertError("calculated value of " + std::to_string(size) + " bytes gives a result of "
                            + std::to_string(length) + " bytes");
    return {reinterpret_cast<const char*>(bytes) + kCalculatedResultOffset, length};
}

TFieldValue DecodeAccessCalculated(int resultType, std::string_view stored)
{
    const std::string_view result
        = AccessCalculatedResult(reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(result.data());
    switch (resultType) {
    case MDB_BOOL:
        if (result.empty())
            break;
        return bytes[0] != 0;
    case MDB_NUMERIC:
        return DecodeAccessCalculatedDecimal(result);
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_REPID:
        // Too short a result leaves the switch for the common throw at the end; a longer one is
        // accepted and its first bytes are used.
        if (result.size() < static_cast<size_t>(AccessFixedSize(resultType)))
            break;
        // Scale 0 has no effect here, as Decimal results have their own case above.
        return DecodeAccessFixed(resultType, bytes, 0);
    default:
        throw EDatabaseError("a calculated value of the result type " + std::to_string(resultType) + " cannot be read",
                             std::string(stored));
    }
    throw EConvertError("calculated value of " + std::to_string(stored.size()) + " bytes is damaged");
}

TBcdValue DecodeAccessCalculatedDecimal(std::string_view result)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(result.data());
    if (result.size() < 4)
        throw EConvertError("calculated Decimal of " + std::to_string(result.size()) + " bytes is damaged");
    const size_t total = static_cast<size_t>(bytes[0] | bytes[1] << 8);
    const int scale = bytes[2];
    const bool negative = bytes[3] != 0;
    // The integer's length, without the scale and sign bytes, in whole
    // 32-bit words, 16 bytes at most.
    const auto stated = static_cast<int>(total > 0 ? total : result.size() - 2) - 2;
    const auto length = static_cast<size_t>(std::clamp(stated / 4 * 4, 0, 16));
    // A total of 1 gives -1 and is refused here, although the clamp has already turned length into
    // 0.
    if (scale > kMaxDecimalScale || stated < 0 || 4 + length > result.size())
        throw EConvertError("calculated Decimal of " + std::to_string(result.size()) + " bytes is damaged");
    unsigned __int128 magnitude = 0;
    size_t at = 4;
    // Appends the next width bytes below what has been read so far. At most 16 bytes are read in
    // all, so the magnitude fits its 128 bits.
    const auto piece = [&](size_t width) { // little-endian
        unsigned __int128 value = 0;
        for (size_t b = width; b-- > 0;)
            value = value << 8 | bytes[at + b];
        magnitude = magnitude << (8 * width) | value;
        at += width;
    };
    // length is a multiple of 4, so a remainder can only be 4. Taking that piece first lets the
    // loop below end exactly at 4 + length: 12 bytes are read as 4 and then 8.
    if (length % 8 != 0)
        piece(4);
    while (at < 4 + length)
        piece(8);
    return DecimalText(negative, magnitude, scale);
}

TBcdValue DecodeAccessCurrency(const unsigned char* bytes)
{
    const uint64_t raw = static_cast<uint64_t>(Word32(bytes)) | static_cast<uint64_t>(Word32(bytes + 4)) << 32;
    const bool negative = (raw >> 63) != 0;
    const uint64_t magnitude = negative ? ~raw + 1 : raw; // two's complement, the smallest amount included
    std::string digits = std::to_string(magnitude);
    // Four digits go behind the point and at least one before it, so a raw 5 becomes "00005" and
    // then "0.0005". A raw -127500 needs no padding and gives "-12.7500".
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    std::string text = negative ? "-" : "";
    text.append(digits, 0, digits.size() - 4);
    text += '.';
    text.append(digits, digits.size() - 4, 4);
    return TBcdValue{text};
}

std::string DecodeAccessGuid(const unsigned char* b)
{
    char text[40];
    // The first three groups are little-endian numbers, so their bytes are printed in reverse: 78
    // 56 34 12 gives "12345678". The last eight bytes keep their order. The text is 38 characters
    // and its terminator, which fits the buffer.
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string AccessTextToUtf8(MdbHandle* mdb, const unsigned char* bytes, size_t size)
{
    if (size == 0)
        return {};
    // A stored byte becomes at most three bytes of UTF-8.
    std::vector<char> out(size * 3 + 8);
    const int length = mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(bytes), size, out.data(), out.size());
    // A negative length from the conversion gives an empty text.
    return std::string(out.data(), static_cast<size_t>(std::max(length, 0)));
}

} // namespace tabscribe
