#include "platform/access/AccessTypeMap.h"

#include "platform/access/Mdb.h"

#include <algorithm>

namespace tabscribe {

namespace {

int Clamp16(int value)
{
    return std::clamp(value, 0, 65535);
}

TFieldType MapType(const TAccessColumn& column)
{
    switch (column.Type) {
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

} // namespace

TFieldDef MapAccessColumn(const TAccessColumn& column)
{
    TFieldDef def{column.Name, MapType(column), 0, 0};
    switch (column.Type) {
    case MDB_TEXT:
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
