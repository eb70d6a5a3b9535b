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

// The 32 digits, complemented back when the value is negative.
void Digits(std::string_view bytes, bool negative, char (&digits)[kDigitCount])
{
    size_t count = 0;
    for (size_t i = 1; i < BcdLength; ++i) {
        unsigned byte = static_cast<unsigned char>(bytes[i]);
        if (negative)
            byte = ~byte & 0xFF;
        for (const unsigned nibble : {byte >> 4, byte & 15u}) {
            if (nibble > 9)
                throw EConvertError("invalid BCD digit " + std::to_string(nibble) + " at digit position "
                                    + std::to_string(count + 1));
            digits[count++] = static_cast<char>('0' + nibble);
        }
    }
}

// "-123.40": the whole part without leading zeros ("0" when none is left),
// "." and every decimal, "-" only before a value that is not zero.
void Format(std::string_view digits, unsigned decimals, bool negative, std::string& text)
{
    const std::string_view whole = digits.substr(0, digits.size() - decimals);
    const size_t first = whole.find_first_not_of('0');
    const bool zero = digits.find_first_not_of('0') == std::string_view::npos;
    text.clear();
    if (negative && !zero)
        text += '-';
    if (first == std::string_view::npos)
        text += '0';
    else
        text.append(whole.substr(first));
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
    if (decimals > BcdPrecision)
        throw EConvertError("a BCD value with " + std::to_string(decimals) + " decimals");
    const bool negative = (head & kPositive) == 0;
    char digits[kDigitCount];
    Digits(bytes, negative, digits);
    TBcdValue* held = std::get_if<TBcdValue>(&value);
    if (!held)
        held = &value.emplace<TBcdValue>();
    Format(std::string_view(digits, kDigitCount), decimals, negative, held->Text);
}

} // namespace tabscribe::paradox
