/*
 * Chooses the field type, size and precision of an Access column from its definition alone.
 * MapAccessColumn hands calculated columns to MapCalculatedColumn, both take the basic type from
 * MapType, and each then fills in the sizes that type needs. AccessStoredType decides which type
 * code counts, and the reading of records follows the same rule.
 */
#include "platform/access/AccessTypeMap.h"

#include "platform/access/Mdb.h"

#include <algorithm>

namespace tabscribe {

namespace {

int Clamp16(int value)
{
    return std::clamp(value, 0, 65535);
}

// The most digits a calculated Decimal can have after the point, and in
// all: its 96-bit integer holds 29.
constexpr int kCalculatedDecimalScale = 28;
constexpr int kCalculatedDecimalDigits = 29 + kCalculatedDecimalScale;

TFieldType MapType(const TAccessColumn& column, int type)
{
    switch (type) {
    case MDB_BOOL:
        return ftBoolean;
    case MDB_BYTE:
        return ftSmallint;
    case MDB_INT:
        return ftSmallint;
    case MDB_LONGINT:
        return column.AutoNumber ? ftAutoInc : ftInteger;
    case MDB_MONEY:
        return ftCurrency;
    case MDB_FLOAT:
        return ftFloat;
    case MDB_DOUBLE:
        return ftFloat;
    case MDB_NUMERIC:
        return ftBCD;
    case MDB_DATETIME:
        return ftDateTime;
    case MDB_TEXT:
        return ftString;
    case MDB_MEMO:
        return ftMemo;
    case MDB_BINARY:
        return ftVarBytes;
    case MDB_OLE:
        return ftBlob;
    case MDB_REPID:
        return ftString;
    default:
        return ftUnknown;
    }
}

TFieldDef MapCalculatedColumn(const TAccessColumn& column, int type)
{
    TFieldDef def{column.Name, MapType(column, type), 0, 0};
    switch (type) {
    case MDB_TEXT:
        // A Text result stored in 533 bytes gives (533 - 23) / 2 = 255 characters; a size below
        // the overhead goes negative and is held at 0.
        def.Size = Clamp16((column.Size - kAccessCalculatedOverhead) / 2);
        break;
    case MDB_NUMERIC:
        def.Precision = kCalculatedDecimalDigits;
        def.Size = kCalculatedDecimalScale;
        break;
    case MDB_REPID:
        def.Size = 38;
        break;
    case MDB_BINARY:
    case MDB_OLE:
        // Overrules MapType, since DecodeAccessCalculated throws for these result types.
        def.DataType = ftUnknown;
        break;
    default:
        break;
    }
    return def;
}

} // namespace

int AccessStoredType(const TAccessColumn& column)
{
    return column.Calculated && column.ResultType != 0 ? column.ResultType : column.Type;
}

TFieldDef MapAccessColumn(const TAccessColumn& column)
{
    if (column.Calculated)
        return MapCalculatedColumn(column, AccessStoredType(column));
    TFieldDef def{column.Name, MapType(column, column.Type), 0, 0};
    switch (column.Type) {
    case MDB_TEXT:
        // 100 stored bytes are 100 characters in Jet 3 but 50 from Jet 4 on.
        def.Size = Clamp16(column.Jet3 ? column.Size : column.Size / 2);
        break;
    case MDB_BINARY:
        def.Size = Clamp16(column.Size);
        break;
    case MDB_NUMERIC:
        def.Precision = column.Precision;
        def.Size = Clamp16(column.Scale);
        break;
    case MDB_REPID:
        def.Size = 38;
        break;
    default:
        break;
    }
    return def;
}

} // namespace tabscribe
