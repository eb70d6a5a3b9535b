#pragma once
// Turns the value SQLite stores in a column into the field value of the
// column's field type. SQLite stores any value in any column: a value that
// does not fit the field's type (text in an INTEGER column, a fraction in
// a SMALLINT) is refused with EConvertError, never converted silently.
// Date and time columns read ISO 8601 text; other text stays as it is and
// is written as that text.

#include "platform/FieldValue.h"
#include "platform/FieldType.h"

#include <sqlite3.h>

#include <string>

namespace tabscribe {

// The value of the column of the current row, into `value` (looked at
// through one sqlite3_value: the connection is used by one thread at a
// time, so it needs no lock of its own). A text goes into the string the
// value already holds, or else into `spare`, where a text that gives way
// to another kind of value (a null, mostly) leaves its room: a column's
// texts reuse one piece of memory.
void ReadSqliteValueInto(sqlite3_stmt* statement, int column, TFieldType type, TFieldValue& value, std::string& spare);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or with "T"), "HH:MM[:SS[.fff]]".
bool ParseIsoDateTime(const std::string& text, TFieldType type, TDateTime& value);

} // namespace tabscribe
