#pragma once
// Field data types of Access columns, from the column definitions that
// libmdb reads from the file.
//
//   Access type (libmdb code)          field type     Size / Precision
//   Yes/No (MDB_BOOL)                  ftBoolean
//   Byte (MDB_BYTE)                    ftSmallint
//   Integer (MDB_INT)                  ftSmallint
//   Long Integer (MDB_LONGINT)         ftInteger
//   AutoNumber, Long Integer           ftAutoInc
//   Currency (MDB_MONEY)               ftCurrency
//   Single (MDB_FLOAT)                 ftFloat
//   Double (MDB_DOUBLE)                ftFloat
//   Decimal (MDB_NUMERIC)              ftBCD          Precision p, Size s (scale)
//   Date/Time (MDB_DATETIME)           ftDateTime
//   Text(n) (MDB_TEXT)                 ftString       Size n (characters)
//   Memo, Hyperlink (MDB_MEMO)         ftMemo
//   Binary(n) (MDB_BINARY)             ftVarBytes     Size n (bytes)
//   OLE Object (MDB_OLE)               ftBlob
//   Replication ID (MDB_REPID),
//   also as AutoNumber                 ftString       Size 38 ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}")
//   Attachment, multi-valued
//   (MDB_COMPLEX)                      ftUnknown      (the stored key, a number)
//   any other code                     ftUnknown      (no value: NULL)
//
// A calculated column (Access 2010 and later) takes the type of its result
// (its ResultType property, in the same codes) from the table above, but
//   Text result                        ftString       Size (bytes - 23) / 2: the stored
//                                                     value carries 23 bytes of its own
//   Decimal result                     ftBCD          Precision 57, Size 28: each value
//                                                     has a scale of its own (0 to 28)
//                                                     and up to 29 digits
//   Binary, OLE Object or any other    ftUnknown      (its values fail to read)

#include "platform/Driver.h"

#include <string>

namespace tabscribe {

// What libmdb says of one column.
struct TAccessColumn {
    std::string Name;
    int Type = 0;      // MDB_BOOL .. MDB_COMPLEX
    int Size = 0;      // bytes as stored (Text: two per character in Jet 4 and later)
    int Precision = 0; // Decimal only
    int Scale = 0;     // Decimal only
    bool AutoNumber = false;
    bool Jet3 = false; // texts are one byte per character
    bool Calculated = false;
    int ResultType = 0; // calculated only: the type of the stored results, 0 if the file does not say
};

// The type code whose format the column's values are stored in: a
// calculated column's result type, otherwise the column's type.
int AccessStoredType(const TAccessColumn& column);

// Extra bytes a calculated column's stored value carries around its result.
constexpr int kAccessCalculatedOverhead = 23;

TFieldDef MapAccessColumn(const TAccessColumn& column);

} // namespace tabscribe
