#pragma once
// The literals of PostgreSQL's COPY text form, made by the same literal
// code as the INSERTs' from a dialect of their own: no delimiters around
// texts, dates and binary values, a backslash before each backslash, and
// tabs, line feeds and carriage returns written as \t, \n and \r. A NULL is
// \N, which no value can be written as: a text "\N" becomes \\N.

#include "export/Dialect.h"

#include <string>

namespace tabscribe {

// What COPY's text form writes for a NULL.
inline constexpr const char* kCopyNull = "\\N";

// The dialect whose literals are COPY's fields: the forms of dialect that
// COPY reads as they are (numbers, booleans, date patterns), the others
// changed as said above. BLOB_LITERAL's form loses its string delimiters
// and has each backslash doubled ('\x%HEX%' becomes \\x%HEX%), VALUE_NAN
// and the infinities lose theirs.
TDialect CopyTextDialect(const TDialect& dialect);

} // namespace tabscribe
