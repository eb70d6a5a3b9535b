#pragma once
// The field type of every ODBC SQL data type, as SQLColumns reports it
// (DATA_TYPE, COLUMN_SIZE, DECIMAL_DIGITS). The one table of the mapping:
//
//   ODBC SQL type                              field type     Size / Precision
//   SQL_CHAR, SQL_WCHAR (n)                    ftFixedChar    n
//   SQL_VARCHAR, SQL_WVARCHAR (n)              ftString       n
//     ... without a length, or n > 65535       ftMemo
//   SQL_LONGVARCHAR, SQL_WLONGVARCHAR          ftMemo
//   SQL_BIT                                    ftBoolean
//   SQL_TINYINT, SQL_SMALLINT                  ftSmallint
//   SQL_INTEGER                                ftInteger
//   SQL_BIGINT                                 ftLargeint
//   SQL_DECIMAL, SQL_NUMERIC (p, s)            ftBCD          s / p
//     ... p of 0 or above 65535 (no limit)     ftBCD          0 / 0 (read whole as text)
//   SQL_REAL, SQL_FLOAT, SQL_DOUBLE            ftFloat
//   SQL_TYPE_DATE, SQL_DATE                    ftDate
//   SQL_TYPE_TIME, SQL_TIME                    ftTime
//   SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP          ftDateTime
//   SQL_BINARY (n)                             ftBytes        n
//   SQL_VARBINARY (n)                          ftVarBytes     n
//     ... without a length, or n > 65535       ftBlob
//   SQL_LONGVARBINARY                          ftBlob
//   SQL_GUID                                   ftFixedChar    36 (the text form, lower case)
//   SQL_INTERVAL_* (all thirteen)              ftString       64 (the text form)
//   anything else (driver-specific codes,      ftUnknown      (read as the driver's text)
//   SQL_UNKNOWN_TYPE)
//
// Exact numbers travel as text, so no value passes through a double.
//
// What the driver says beyond SQLColumns changes the mapping (TOdbcColumnInfo):
//   - an unsigned integer (SQL_DESC_UNSIGNED) takes the next wider type:
//     TINYINT ftSmallint, SMALLINT ftInteger, INTEGER ftLargeint, BIGINT
//     ftBCD of 20 digits (read as text);
//   - a text type whose length the source does not bound (the data source's
//     INFORMATION_SCHEMA has no CHARACTER_MAXIMUM_LENGTH for it: PostgreSQL's
//     json, arrays, enums, inet, interval, varchar without a length) is a
//     memo, whatever size the driver guessed;
//   - an exact number whose precision the source does not bound (no
//     NUMERIC_PRECISION there: PostgreSQL's plain numeric, which its driver
//     gives as 28 digits, 6 after the point) is ftBCD of precision 0, read
//     whole as text;
//   - PostgreSQL's money is ftBCD (19, 2), read through CAST(... AS numeric);
//     its date, timestamp and timestamptz columns are read through CAST(... AS
//     text), so that BC and infinite values keep their form (as dates that
//     are no dates: TUnparsedDateTime);
//   - every TIME is read as text: a value outside 00:00-24:00 (MariaDB's
//     -838:59:59) keeps its form, as a time that is no time of day.

#include "platform/Driver.h"

#include "platform/odbc/OdbcApi.h"

#include <string>

namespace tabscribe {

TFieldDef MapOdbcColumn(const std::string& name, SQLSMALLINT sqlType, SQLLEN columnSize, SQLSMALLINT decimalDigits);

// How a column's values are fetched.
enum class TOdbcRead {
    Native,        // in the C type of its field type
    Guid,          // as text, hex digits in lower case
    Text,          // as the driver's text (a TIME, an unsigned BIGINT)
    CastText,      // as CAST(column AS text), then as the driver's text
    CastNumeric,   // as CAST(column AS numeric), a decimal text
};

struct TOdbcColumnInfo {
    std::string Name;
    SQLSMALLINT SqlType = SQL_UNKNOWN_TYPE;
    SQLLEN Size = 0;
    SQLSMALLINT Digits = 0;
    std::string TypeName;   // the data source's own name of the type (TYPE_NAME)
    bool Unsigned = false;  // SQL_DESC_UNSIGNED of an integer column
    bool Unbounded = false; // a text type whose length the source does not limit
    bool UnboundedNumber = false; // an exact number whose precision the source does not limit
    bool Postgres = false;  // the data source is PostgreSQL
};

struct TOdbcField {
    TFieldDef Def;
    TOdbcRead Read = TOdbcRead::Native;
};

TOdbcField MapOdbcColumn(const TOdbcColumnInfo& column);

} // namespace tabscribe
