#include "platform/access/AccessValue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tabscribe {

namespace {

uint32_t Word32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

std::string DecimalDigits(unsigned __int128 magnitude)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

} // namespace

TBcdValue DecodeAccessDecimal(const unsigned char* bytes, int scale)
{
    unsigned __int128 magnitude = 0;
    for (int word = 0; word < 4; ++word) // most significant first
        magnitude = magnitude << 32 | Word32(bytes + 1 + 4 * word);
    std::string digits = DecimalDigits(magnitude);
    const auto places = static_cast<size_t>(std::max(scale, 0));
    if (digits.size() <= places)
        digits = std::string(places + 1 - digits.size(), '0') + digits;
    const size_t point = digits.size() - places;
    std::string text = (bytes[0] & 0x80) != 0 && magnitude != 0 ? "-" : "";
    text += digits.substr(0, point);
    if (places > 0)
        text += "." + digits.substr(point);
    return TBcdValue{text};
}

TBcdValue DecodeAccessCurrency(const unsigned char* bytes)
{
    const uint64_t raw = static_cast<uint64_t>(Word32(bytes)) | static_cast<uint64_t>(Word32(bytes + 4)) << 32;
    const bool negative = (raw >> 63) != 0;
    const uint64_t magnitude = negative ? ~raw + 1 : raw; // two's complement, the smallest amount included
    std::string digits = std::to_string(magnitude);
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
    return std::string(out.data(), static_cast<size_t>(std::max(length, 0)));
}

} // namespace tabscribe
