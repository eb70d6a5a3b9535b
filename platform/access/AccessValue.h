#pragma once
// Values decoded from the bytes Access stores, without libmdb's own text
// forms (its dates, money and numbers are formatted for display).

#include "platform/FieldValue.h"

#include "platform/access/Mdb.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe {

// Bytes of a value of a fixed-size type (Byte .. Decimal, Replication ID);
// 0 for the others.
int AccessFixedSize(int type);

// A value of a fixed-size type from its AccessFixedSize(type) bytes; scale:
// a Decimal's. NULL for the other types. Throws EConvertError for a
// Date/Time outside what Access allows.
TFieldValue DecodeAccessFixed(int type, const unsigned char* bytes, int scale);

// Decimal: a sign byte (0x80 negative), then a 128-bit magnitude as four
// little-endian 32-bit words, the most significant word first; scale digits
// after the point. bytes holds 17 bytes.
TBcdValue DecodeAccessDecimal(const unsigned char* bytes, int scale);

// Single: the shortest decimal that reads back as the stored float (0.15,
// not the 0.150000005960464 the float is as a double), as a double.
double DecodeAccessSingle(const unsigned char* bytes);

// The stored result of a calculated column: 16 bytes, the result's length
// as a little-endian 32-bit number, the result in the format of its type,
// then 3 more bytes. Throws EConvertError when the stored value is too short
// for the length it gives.
std::string_view AccessCalculatedResult(const unsigned char* bytes, size_t size);

// A calculated Decimal result: its total length (16 bits; 0 for all the
// bytes), the scale, a sign byte (nonzero negative), then an integer of up
// to 16 bytes in 8-byte little-endian pieces, the most significant first,
// with a leading 4-byte piece when the length is not a multiple of 8.
// Throws EConvertError for a scale beyond 28 or too few bytes.
TBcdValue DecodeAccessCalculatedDecimal(std::string_view result);

// The stored value of a calculated column whose result type is neither
// Text nor Memo (the caller converts those): Yes/No (one byte, nonzero
// Yes), Decimal, or a fixed-size type. Throws EConvertError when the value
// is too short for its type, EDatabaseError with the stored bytes for a
// result type that cannot be read (Binary, OLE Object, any other code).
TFieldValue DecodeAccessCalculated(int resultType, std::string_view stored);

// Currency: a little-endian 64-bit integer of ten-thousandths, as the exact
// decimal it stands for ("-12.7500"); a double would round amounts from
// about 900 billion on.
TBcdValue DecodeAccessCurrency(const unsigned char* bytes);

// Replication ID: 16 bytes as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string DecodeAccessGuid(const unsigned char* bytes);

// A stored text (Jet 4 and later: UCS-2, possibly compressed; Jet 3: the
// file's code page) as UTF-8, converted by libmdb.
std::string AccessTextToUtf8(MdbHandle* mdb, const unsigned char* bytes, size_t size);

} // namespace tabscribe
