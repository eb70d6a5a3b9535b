#pragma once
// What each dBase type letter becomes: the field data type with size and
// precision that the structure writer sees, and how the record decoder
// reads the field's bytes. docs/formats/dbase.md has the table.

#include "platform/FieldType.h"
#include "platform/dbase/DbaseHeader.h"
#include "platform/dbase/FieldDescriptors.h"

namespace tabscribe::dbase {

enum class TValueKind {
    Text,           // C: blank-padded text
    VarText,        // V: text, shorter values have their length in the last byte
    VarBytes,       // Q: bytes, the same way
    Integer,        // N, F without decimals that fit 64 bits
    Decimal,        // N, F with decimals or too wide: exact digits
    Date,           // D: YYYYMMDD
    Logical,        // L
    MemoText,       // M: text in the memo file
    MemoBinary,     // B, G, P, W, binary M: bytes in the memo file
    Int32Little,    // Visual FoxPro I
    Int32Sortable,  // dBase 7 I and +: big-endian, sign bit flipped
    Currency,       // Visual FoxPro Y: int64 of ten-thousandths
    DoubleLittle,   // Visual FoxPro B
    DoubleSortable, // dBase 7 O
    JulianDateTime, // Visual FoxPro T, Harbour @ and =: Julian day and milliseconds
    Timestamp,      // dBase 7 @: big-endian double of milliseconds
    Int64Little,    // Harbour ^ (row version)
};

struct TFieldMapping {
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    TValueKind Kind = TValueKind::Text;
};

// Throws EDatabaseError naming `file` and the field for a type letter this
// reader does not know or a length that does not fit the type.
TFieldMapping MapField(const TDbaseField& field, const std::string& fieldName, TDbaseFlavour flavour,
                       const std::string& file);

} // namespace tabscribe::dbase
