#pragma once
// Paradox BCD values: 17 bytes. Byte 0 holds the sign (0x80 set: positive),
// the "present" bit 0x40 and the number of decimals (low 6 bits); the other
// 16 bytes hold 32 digit nibbles, complemented when the value is negative.

#include "platform/FieldValue.h"

#include <string_view>

namespace tabscribe::paradox {

// The value as exact decimal text, or null when the 0x40 bit is clear.
// Throws EConvertError naming the nibble when a digit is not 0..9.
TFieldValue DecodeParadoxBcd(std::string_view bytes);
// The same into `value`, reusing the text it holds.
void DecodeParadoxBcdInto(std::string_view bytes, TFieldValue& value);

} // namespace tabscribe::paradox
