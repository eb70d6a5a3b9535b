#include "platform/paradox/Bcd.h"

#include "platform/Errors.h"
#include "platform/paradox/FieldTypes.h"

#include <string>

namespace tabscribe::paradox {

namespace {

constexpr unsigned kPositive = 0x80;
constexpr unsigned kPresent = 0x40;
constexpr unsigned kDecimalsMask = 0x3F;

std::string Digits(std::string_view bytes, bool negative)
{
    std::string digits;
    digits.reserve(2 * (BcdLength - 1));
    for (size_t i = 1; i < BcdLength; ++i) {
        unsigned byte = static_cast<unsigned char>(bytes[i]);
        if (negative)
            byte = ~byte & 0xFF;
        for (const unsigned nibble : {byte >> 4, byte & 15u}) {
            if (nibble > 9)
                throw EConvertError("invalid BCD digit " + std::to_string(nibble) + " at digit position "
                                    + std::to_string(digits.size() + 1));
            digits += static_cast<char>('0' + nibble);
        }
    }
    return digits;
}

std::string Format(const std::string& digits, unsigned decimals, bool negative)
{
    std::string whole = digits.substr(0, digits.size() - decimals);
    const size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "0" : whole.substr(first);
    std::string text = whole;
    if (decimals > 0)
        text += "." + digits.substr(digits.size() - decimals);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return negative && !zero ? "-" + text : text;
}

} // namespace

TFieldValue DecodeParadoxBcd(std::string_view bytes)
{
    if (bytes.size() != BcdLength)
        throw EConvertError("a BCD value must have 17 bytes");
    const unsigned head = static_cast<unsigned char>(bytes[0]);
    if ((head & kPresent) == 0)
        return std::monostate{};
    const unsigned decimals = head & kDecimalsMask;
    if (decimals > BcdPrecision)
        throw EConvertError("a BCD value with " + std::to_string(decimals) + " decimals");
    const bool negative = (head & kPositive) == 0;
    return TBcdValue{Format(Digits(bytes, negative), decimals, negative)};
}

} // namespace tabscribe::paradox
