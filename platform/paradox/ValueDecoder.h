#pragma once
// Decoding of the fixed-length fields of a Paradox record. Numbers are
// stored big-endian with the sign bit flipped (negative doubles have every
// bit complemented), so that all-zero bytes mean NULL for every type.

#include "platform/FieldValue.h"
#include "platform/bytes/CodePage.h"
#include "platform/paradox/FieldTypes.h"

#include <string_view>

namespace tabscribe::paradox {

// The value of a field that is not a blob. bytes has field.Length bytes.
// Throws EConvertError with the reason when the bytes hold no valid value.
TFieldValue DecodeParadoxValue(const TParadoxField& field, std::string_view bytes,
                               const bytes::TCodePageDecoder& codePage);

bool IsAllZero(std::string_view bytes);

} // namespace tabscribe::paradox
