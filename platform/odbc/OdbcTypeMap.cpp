/*
 * Chooses the field type of an ODBC column and the way its values are fetched. The mapping runs in
 * two steps: the overload taking separate arguments looks only at type code, size and digits, and
 * the one taking TOdbcColumnInfo starts from that result and corrects it with what else is known
 * about the column. The corrections run in a fixed order and later ones overwrite earlier ones, so
 * the PostgreSQL type names have the last word. Nothing here keeps state or talks to the driver.
 */
#include "platform/odbc/OdbcTypeMap.h"

#include <algorithm>

namespace tabscribe {

namespace {

// The largest size still taken as a real length, inclusive: 65535 gives a sized field, 65536 an
// unlimited one.
constexpr SQLLEN kMaxSize = 65535;

// Zero and negative sizes count as no length, just like those above the limit.
bool HasLength(SQLLEN size)
{
    return size > 0 && size <= kMaxSize;
}

int Size16(SQLLEN size)
{
    return HasLength(size) ? static_cast<int>(size) : 0;
}

// Each interval kind has its own type code, so they are listed one by one.
bool IsInterval(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_MINUTE:
    case SQL_INTERVAL_SECOND:
    case SQL_INTERVAL_YEAR_TO_MONTH:
    case SQL_INTERVAL_DAY_TO_HOUR:
    case SQL_INTERVAL_DAY_TO_MINUTE:
    case SQL_INTERVAL_DAY_TO_SECOND:
    case SQL_INTERVAL_HOUR_TO_MINUTE:
    case SQL_INTERVAL_HOUR_TO_SECOND:
    case SQL_INTERVAL_MINUTE_TO_SECOND:
        return true;
    default:
        return false;
    }
}

} // namespace

// Starts from ftUnknown, and a code that no case handles keeps it, so an unfamiliar type still
// gives a usable definition instead of an error.
TFieldDef MapOdbcColumn(const std::string& name, SQLSMALLINT sqlType, SQLLEN columnSize, SQLSMALLINT decimalDigits)
{
    TFieldDef def{name, ftUnknown, 0, 0};
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR:
        if (HasLength(columnSize))
            def.DataType = ftFixedChar, def.Size = Size16(columnSize);
        else
            def.DataType = ftMemo;
        break;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
        if (HasLength(columnSize))
            def.DataType = ftString, def.Size = Size16(columnSize);
        else
            def.DataType = ftMemo;
        break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        def.DataType = ftMemo;
        break;
    case SQL_BIT:
        def.DataType = ftBoolean;
        break;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        def.DataType = ftSmallint;
        break;
    case SQL_INTEGER:
        def.DataType = ftInteger;
        break;
    case SQL_BIGINT:
        def.DataType = ftLargeint;
        break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // For exact numbers Size holds the digits after the point and Precision the total:
        // DECIMAL(10, 2) gives Size 2, Precision 10. A negative digit count is raised to 0.
        if (HasLength(columnSize))
            def.DataType = ftBCD, def.Size = std::max<int>(decimalDigits, 0), def.Precision = Size16(columnSize);
        else
            def.DataType = ftBCD; // precision 0: as many digits as the value has
        break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        def.DataType = ftFloat;
        break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        def.DataType = ftDate;
        break;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        def.DataType = ftTime;
        break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        def.DataType = ftDateTime;
        break;
    case SQL_BINARY:
        if (HasLength(columnSize))
            def.DataType = ftBytes, def.Size = Size16(columnSize);
        else
            def.DataType = ftBlob;
        break;
    case SQL_VARBINARY:
        if (HasLength(columnSize))
            def.DataType = ftVarBytes, def.Size = Size16(columnSize);
        else
            def.DataType = ftBlob;
        break;
    case SQL_LONGVARBINARY:
        def.DataType = ftBlob;
        break;
    case SQL_GUID:
        // 32 hex digits and 4 hyphens.
        def.DataType = ftFixedChar, def.Size = 36;
        break;
    default:
        if (IsInterval(sqlType))
            def.DataType = ftString, def.Size = 64;
        break;
    }
    return def;
}

namespace {

bool IsTextSqlType(SQLSMALLINT type)
{
    return type == SQL_CHAR || type == SQL_WCHAR || type == SQL_VARCHAR || type == SQL_WVARCHAR;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

TOdbcField MapOdbcColumn(const TOdbcColumnInfo& column)
{
    // Read starts as Native, and only the cases below that need another way of fetching change it.
    TOdbcField field{MapOdbcColumn(column.Name, column.SqlType, column.Size, column.Digits)};
    TFieldDef& def = field.Def;
    if (column.SqlType == SQL_GUID)
        field.Read = TOdbcRead::Guid;
    // An unsigned value can exceed the signed type of the same width: 65535 does not fit a 16-bit
    // ftSmallint, so SMALLINT moves to ftInteger. TINYINT stays at ftSmallint, which already holds
    // 255.
    if (column.Unsigned) {
        switch (column.SqlType) {
        case SQL_TINYINT:
            def.DataType = ftSmallint;
            break;
        case SQL_SMALLINT:
            def.DataType = ftInteger;
            break;
        case SQL_INTEGER:
            def.DataType = ftLargeint;
            break;
        case SQL_BIGINT:
            // The largest unsigned 64-bit value, 18446744073709551615, has 20 digits and fits no
            // signed 64-bit integer.
            def.DataType = ftBCD, def.Size = 0, def.Precision = 20;
            field.Read = TOdbcRead::Text;
            break;
        default:
            break;
        }
    }
    // Replaces the whole definition, so that no size reported by the driver survives: a VARCHAR
    // given as 255 becomes a memo of size 0. The long text types are left out because they are
    // memos already.
    if (column.Unbounded && IsTextSqlType(column.SqlType))
        def = TFieldDef{column.Name, ftMemo, 0, 0};
    if (column.UnboundedNumber && (column.SqlType == SQL_NUMERIC || column.SqlType == SQL_DECIMAL))
        def = TFieldDef{column.Name, ftBCD, 0, 0};
    // Tests the mapped type rather than the SQL code, which covers both SQL_TYPE_TIME and
    // SQL_TIME.
    if (def.DataType == ftTime)
        field.Read = TOdbcRead::Text;
    // Matches the source's own type name, because the SQL code alone does not tell money from
    // other types. Money replaces the definition as well, with 2 digits after the point out of 19;
    // the date types keep theirs and change only how they are read.
    if (column.Postgres) {
        const std::string type = LowerCase(column.TypeName);
        if (type == "money")
            def = TFieldDef{column.Name, ftBCD, 2, 19}, field.Read = TOdbcRead::CastNumeric;
        else if (type == "date" || type == "timestamp" || type == "timestamptz")
            field.Read = TOdbcRead::CastText;
    }
    return field;
}

} // namespace tabscribe
