#pragma once
// The settings a run reads from the target dialect file's "SQLDEF" section
// at its start. A key present with an empty value switches its output off;
// only a missing key takes the default.

#include "profile/IniFile.h"

#include <string>
#include <vector>

namespace tabscribe {

struct TDialectSettings {
    std::string FTableAppend;            // TABLE_APPEND      ""
    std::string FScriptTerm = ";";       // SCRIPT_TERM       ";"
    std::string FCommentBegin;           // COMMENT_BEGIN     ""
    std::string FCommentEnd;             // COMMENT_END       ""
    std::string FStrDelim = "\"";        // STR_DELIM         one double quote
    std::string FDateTimeDelim = "\"";   // DATETIME_DELIM    one double quote
    std::string FFormatDate = "c";       // FORMAT_DATE       "c"
    std::string FFormatTime = "t";       // FORMAT_TIME       "t"
    std::string FFormatDateTime = "c t"; // FORMAT_DATETIME   "c t"
    std::string FValueBoolTrue = "TRUE"; // VALUE_BOOL_TRUE   "TRUE"
    std::string FValueBoolFalse = "FALSE"; // VALUE_BOOL_FALSE "FALSE"

    // Safe forms of names and literals.
    std::string FIdentQuoteBegin = "\""; // IDENT_QUOTE_BEGIN one double quote
    std::string FIdentQuoteEnd = "\"";   // IDENT_QUOTE_END   one double quote
    std::vector<std::string> FReservedWords; // RESERVED_WORDS, RESERVED_WORDS2 .. RESERVED_WORDS9  comma-separated
    std::string FStrEscape;              // STR_ESCAPE        "" (MySQL: a backslash)
    std::string FBlobLiteral;            // BLOB_LITERAL      "" (template with %HEX%)
    // STR_CR: written in place of each carriage return inside a string
    // literal, for targets whose clients drop a CR before a line feed
    // ("\r" for MySQL, "'||char(13)||'" for SQLite); "": written as it is.
    std::string FStrCr;
};

// Reads every setting in the order above, each with its default.
TDialectSettings ReadDialectSettings(const TIniFile& targetDef);

} // namespace tabscribe
