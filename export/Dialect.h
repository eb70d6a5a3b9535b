#pragma once
// Everything a run takes from the target dialect file, read once at its
// start: the settings of the script's literals and statements, the safe
// forms of names, and one column type template per field data type. The
// writers see only this object, so a dialect built in code serves as well
// as one loaded from a file:
//
//     TDialect dialect{.FScriptTerm = "", .FStrDelim = "'"};
//     dialect.FTypeTemplates[ftString] = "VARCHAR(%FS%)";
//
// A key present with an empty value switches its output off; only a
// missing key takes the default written beside each member. (Every member
// has an initializer so that a dialect can name only what it changes.)

#include "platform/FieldType.h"

#include <array>
#include <string>
#include <vector>

namespace tabscribe {

// Column type templates indexed by field data type; "" where the dialect has none.
class TTypeTemplates {
public:
    std::string& operator[](TFieldType type) { return FTemplates.at(static_cast<size_t>(type)); }
    // The template of a type, or "" for a type outside the list.
    const std::string& operator[](TFieldType type) const;

private:
    std::array<std::string, FieldTypeCount> FTemplates{};
};

struct TDialect {
    std::string FTableAppend{};             // TABLE_APPEND      ""
    std::string FScriptTerm = ";";          // SCRIPT_TERM       ";"
    std::string FCommentBegin{};            // COMMENT_BEGIN     ""
    std::string FCommentEnd{};              // COMMENT_END       ""
    std::string FStrDelim = "\"";           // STR_DELIM         one double quote
    std::string FDateTimeDelim = "\"";      // DATETIME_DELIM    one double quote
    std::string FFormatDate = "c";          // FORMAT_DATE       "c"
    std::string FFormatTime = "t";          // FORMAT_TIME       "t"
    std::string FFormatDateTime = "c t";    // FORMAT_DATETIME   "c t"
    std::string FValueBoolTrue = "TRUE";    // VALUE_BOOL_TRUE   "TRUE"
    std::string FValueBoolFalse = "FALSE";  // VALUE_BOOL_FALSE  "FALSE"

    // Safe forms of names and literals.
    std::string FIdentQuoteBegin = "\"";    // IDENT_QUOTE_BEGIN one double quote
    std::string FIdentQuoteEnd = "\"";      // IDENT_QUOTE_END   one double quote
    // RESERVED_WORDS, RESERVED_WORDS2 .. RESERVED_WORDS9: comma-separated
    // lists, read as one list in upper case.
    std::vector<std::string> FReservedWords{};
    std::string FStrEscape{};               // STR_ESCAPE        "" (MySQL: a backslash)
    std::string FBlobLiteral{};             // BLOB_LITERAL      "" (template with %HEX%)
    // STR_CR: written in place of each carriage return inside a string
    // literal, for targets whose clients drop a CR before a line feed
    // ("\r" for MySQL, "'||char(13)||'" for SQLite); "": written as it is.
    std::string FStrCr{};
    // STR_NUL: written in place of each NUL character inside a string
    // literal ("'||char(0)||'" for SQLite, "\0" for MySQL); "" or missing:
    // the target cannot hold one, and a text with a NUL ends the run.
    std::string FStrNul{};

    // FIELD_STRING, FIELD_INTEGER, ... (TargetDialect.h names the keys).
    TTypeTemplates FTypeTemplates{};

    // Reads the dialect file at path; a missing or unreadable file, or an
    // empty path, reads as a file without keys: every default, no types.
    static TDialect Load(const std::string& path);

    // The column type text of a field: its type's template with size and
    // precision filled in (ExpandTypeTemplate); "" when the dialect has none.
    std::string ColumnType(TFieldType type, int size, int precision) const;
};

} // namespace tabscribe
