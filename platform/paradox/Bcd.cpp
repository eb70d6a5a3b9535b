/*
 * Turns the 17 bytes of a BCD field into decimal text without passing through floating point, so
 * no digit is rounded. The head byte is looked at first: it decides between null and a value and
 * gives the sign and the number of decimals. Digits then unpacks the nibbles into a stack buffer
 * of 32 characters, which Format cuts into whole part and decimals.
 */
#include "platform/paradox/Bcd.h"

#include "platform/Errors.h"
#include "platform/paradox/FieldTypes.h"

#include <string>

namespace tabscribe::paradox {

namespace {

constexpr unsigned kPositive = 0x80;
constexpr unsigned kPresent = 0x40;
constexpr unsigned kDecimalsMask = 0x3F;

constexpr size_t kDigitCount = 2 * (BcdLength - 1);

[[noreturn]] void ThrowBadDigit(unsigned nibble, size_t position)
{
    throw EConvertError("invalid BCD digit " + std::to_string(nibble) + " at digit position "
                        + std::to_string(position));
}

// The 32 digits, complemented back when the value is negative.
void Digits(std::string_view bytes, bool negative, char (&digits)[kDigitCount])
{
    // XOR with 0xFF turns a nibble n into 15 - n: the stored byte 0xED of a negative value becomes
    // 0x12, the digits 1 and 2.
    const unsigned flip = negative ? 0xFF : 0;
    for (size_t i = 1, count = 0; i < BcdLength; ++i, count += 2) {
        const unsigned byte = static_cast<unsigned char>(bytes[i]) ^ flip;
        const unsigned high = byte >> 4, low = byte & 15u;
        if (high > 9)
            ThrowBadDigit(high, count + 1);
        if (low > 9)
            ThrowBadDigit(low, count + 2);
        digits[count] = static_cast<char>('0' + high);
        digits[count + 1] = static_cast<char>('0' + low);
    }
}

// "-123.40": the whole part without leading zeros ("0" when none is left),
// "." and every decimal, "-" only before a value that is not zero.
void Format(std::string_view digits, unsigned decimals, bool negative, std::string& text)
{
    // Wraps if decimals exceeds the digit count, so the caller must check it first. With 2
    // decimals and digits ending in 12340, wholeSize is 30 and first stops at 27, which gives
    // "123" and ".40".
    const size_t wholeSize = digits.size() - decimals;
    size_t first = 0; // the first digit that is not 0
    while (first < digits.size() && digits[first] == '0')
        ++first;
    const bool zero = first == digits.size();
    text.clear();
    if (negative && !zero)
        text += '-';
    // Also taken when all digits are 0. A last digit of 5 with 2 decimals has first at 31, past
    // the 30 whole digits, and gives "0.05".
    if (first >= wholeSize)
        text += '0';
    else
        text.append(digits.substr(first, wholeSize - first));
    if (decimals > 0) {
        text += '.';
        text.append(digits.substr(digits.size() - decimals));
    }
}

} // namespace

TFieldValue DecodeParadoxBcd(std::string_view bytes)
{
    TFieldValue value;
    DecodeParadoxBcdInto(bytes, value);
    return value;
}

void DecodeParadoxBcdInto(std::string_view bytes, TFieldValue& value)
{
    if (bytes.size() != BcdLength)
        throw EConvertError("a BCD value must have 17 bytes");
    const unsigned head = static_cast<unsigned char>(bytes[0]);
    if ((head & kPresent) == 0) {
        value = std::monostate{};
        return;
    }
    const unsigned decimals = head & kDecimalsMask;
    // The six bits can say up to 63, but there are only 32 digits to cut from.
    if (decimals > BcdPrecision)
        throw EConvertError("a BCD value with " + std::to_string(decimals) + " decimals");
    const bool negative = (head & kPositive) == 0;
    char digits[kDigitCount];
    Digits(bytes, negative, digits);
    // The checks and Digits are done by now, so a throw from them leaves value as it was.
    TBcdValue* held = std::get_if<TBcdValue>(&value);
    if (!held)
        held = &value.emplace<TBcdValue>();
    Format(std::string_view(digits, kDigitCount), decimals, negative, held->Text);
}

} // namespace tabscribe::paradox
