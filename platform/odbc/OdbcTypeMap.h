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
//     ... p of 0 or above 65535 (no limit)     ftFloat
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

#include "platform/Driver.h"

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace tabscribe {

TFieldDef MapOdbcColumn(const std::string& name, SQLSMALLINT sqlType, SQLLEN columnSize, SQLSMALLINT decimalDigits);

} // namespace tabscribe
