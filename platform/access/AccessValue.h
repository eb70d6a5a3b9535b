#pragma once
// Values decoded from the bytes Access stores, without libmdb's own text
// forms (its dates, money and numbers are formatted for display).

#include "platform/FieldValue.h"

#include "platform/access/Mdb.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabscribe {

// Decimal: a sign byte (0x80 negative), then a 128-bit magnitude as four
// little-endian 32-bit words, the most significant word first; scale digits
// after the point. bytes holds 17 bytes.
TBcdValue DecodeAccessDecimal(const unsigned char* bytes, int scale);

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
