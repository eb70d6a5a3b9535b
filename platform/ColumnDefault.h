#pragma once
// The default a source's catalog gives as text (SQLite's dflt_value, Access's
// DefaultValue property, ODBC's COLUMN_DEF), read into a TFieldDefault. The
// text is outside input: only a constant whose form is known becomes a
// value, checked against the field's type; the current date and time become
// their kinds; anything else is an expression that is only named.

#include "platform/Driver.h"

#include <string_view>

namespace tabscribe {

// Strings in single quotes ('it''s') and, for Access, double quotes;
// numbers; TRUE/FALSE, Yes/No, On/Off; CURRENT_DATE, CURRENT_TIME,
// CURRENT_TIMESTAMP, Date(), Time(), Now() and their like; outer
// parentheses, a leading "=" (Access) and a PostgreSQL cast
// ('abc'::character varying) around them. NULL and an empty text: none.
TFieldDefault ParseDefaultText(std::string_view text, TFieldType type);

} // namespace tabscribe
