#pragma once
// Field data types of SQLite columns, from their declared types.
//
//   declared type (letter case ignored)          field type     Size / Precision
//   INTEGER, INT, MEDIUMINT                      ftInteger
//   INTEGER PRIMARY KEY AUTOINCREMENT column     ftAutoInc
//   BIGINT, INT8, UNSIGNED BIG INT               ftLargeint
//   SMALLINT, TINYINT, INT2                      ftSmallint
//   VARCHAR(n), NVARCHAR(n), VARYING CHARACTER(n), NATIVE CHARACTER(n), TEXT(n)
//                                                ftString       Size n
//   CHAR(n), NCHAR(n), CHARACTER(n)              ftFixedChar    Size n
//   TEXT, CLOB, MEMO, and the string types above without a length
//                                                ftMemo
//   REAL, DOUBLE, DOUBLE PRECISION, FLOAT        ftFloat
//   NUMERIC(p,s), DECIMAL(p,s)                   ftBCD          Precision p, Size s
//   NUMERIC(p), DECIMAL(p)                       ftBCD          Precision p, Size 0
//   MONEY, CURRENCY                              ftCurrency
//   BOOLEAN, BOOL                                ftBoolean
//   DATE                                         ftDate
//   TIME                                         ftTime
//   DATETIME, TIMESTAMP                          ftDateTime
//   BINARY(n)                                    ftBytes        Size n
//   VARBINARY(n)                                 ftVarBytes     Size n
//   BLOB, no type at all                         ftBlob
// Anything else follows SQLite's own affinity rules: a type containing
// "INT" is ftLargeint; "CHAR", "CLOB" or "TEXT" ftMemo; "BLOB" ftBlob;
// "REAL", "FLOA" or "DOUB" ftFloat; every other type (NUMERIC affinity,
// NUMERIC and DECIMAL without precision among them) ftFloat.

#include "platform/Driver.h"

#include <string>

namespace tabscribe {

// Maps one declared column type. autoIncrement: the column is the table's
// INTEGER PRIMARY KEY and the table was created with AUTOINCREMENT.
TFieldDef MapSqliteColumn(const std::string& name, const std::string& declaredType, bool autoIncrement);

} // namespace tabscribe
