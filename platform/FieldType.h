#pragma once
// Field data types and index options of the source database interface.
// The ordinals are fixed: dialect files name one type key per ordinal.

#include <string_view>

namespace tabscribe {

enum TFieldType : int {
    ftUnknown,     // 0
    ftString,      // 1
    ftSmallint,    // 2
    ftInteger,     // 3
    ftWord,        // 4
    ftBoolean,     // 5
    ftFloat,       // 6
    ftCurrency,    // 7
    ftBCD,         // 8
    ftDate,        // 9
    ftTime,        // 10
    ftDateTime,    // 11
    ftBytes,       // 12
    ftVarBytes,    // 13
    ftAutoInc,     // 14
    ftBlob,        // 15
    ftMemo,        // 16
    ftGraphic,     // 17
    ftFmtMemo,     // 18
    ftParadoxOle,  // 19
    ftDBaseOle,    // 20
    ftTypedBinary, // 21
    ftCursor,      // 22
    ftFixedChar,   // 23
    ftWideString,  // 24
    ftLargeint,    // 25
    ftADT,         // 26
    ftArray,       // 27
    ftReference,   // 28
    ftDataSet      // 29
};

inline constexpr int FieldTypeCount = 30;

// Blob fields are exactly the types ftBlob .. ftTypedBinary.
constexpr bool IsBlobType(TFieldType type)
{
    return type >= ftBlob && type <= ftTypedBinary;
}

// The categories of the value a type holds (FieldValue.h): whole numbers,
// text, bytes, dates and times. The other types (numbers with a fraction,
// flags, ftUnknown and the structured types) belong to none of them.

constexpr bool IsIntegerType(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

// Text, as the source stored it: strings and memos.
constexpr bool IsTextType(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo;
}

// Bytes, not text. A formatted memo is the editor's binary record of text
// and formatting, NUL bytes included.
constexpr bool IsBinaryType(TFieldType type)
{
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

constexpr bool IsDateTimeType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}


// The enumerator's name ("ftString"), for documentation and diagnostics.
std::string_view FieldTypeName(TFieldType type);

// The type as a user reads it in a message: "a floating-point column".
std::string_view FieldTypeDescription(TFieldType type);

// Index options: a bit set.
using TIndexOptions = unsigned;
enum TIndexOption : unsigned {
    ixPrimary = 1u << 0,
    ixUnique = 1u << 1,
    ixDescending = 1u << 2,
    ixCaseInsensitive = 1u << 3,
    ixExpression = 1u << 4,
    ixNonMaintained = 1u << 5,
};

} // namespace tabscribe
