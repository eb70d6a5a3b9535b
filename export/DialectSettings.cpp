/*
 * Copies the dialect section of a target file into a TDialectSettings. Each text setting starts at
 * its member initializer, which is handed to ReadString as the default, while the reserved words
 * are gathered from several keys into one upper-case list.
 */
#include "export/DialectSettings.h"

#include "export/TargetDialect.h"
#include "platform/Text.h"

namespace tabscribe {

namespace {

// Cuts at commas, drops blanks and tabs even inside a word, and skips empty entries: "select,
// ,group by" gives SELECT and GROUPBY.
std::vector<std::string> SplitWords(const std::string& list)
{
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(UpperCaseAtoZ(word));
        word.clear();
    };
    for (char c : list) {
        if (c == ',')
            flush();
        else if (c != ' ' && c != '\t')
            word += c;
    }
    // No comma follows the last word, so it is added here.
    flush();
    return words;
}

} // namespace

TDialectSettings ReadDialectSettings(const TIniFile& targetDef)
{
    TDialectSettings s;
    auto read = [&targetDef](const char* key, std::string& field) {
        field = targetDef.ReadString(kDialectSection, key, field);
    };
    read("TABLE_APPEND", s.FTableAppend);
    read("SCRIPT_TERM", s.FScriptTerm);
    read("COMMENT_BEGIN", s.FCommentBegin);
    read("COMMENT_END", s.FCommentEnd);
    read("STR_DELIM", s.FStrDelim);
    read("DATETIME_DELIM", s.FDateTimeDelim);
    read("FORMAT_DATE", s.FFormatDate);
    read("FORMAT_TIME", s.FFormatTime);
    read("FORMAT_DATETIME", s.FFormatDateTime);
    read("VALUE_BOOL_TRUE", s.FValueBoolTrue);
    read("VALUE_BOOL_FALSE", s.FValueBoolFalse);
    read("IDENT_QUOTE_BEGIN", s.FIdentQuoteBegin);
    read("IDENT_QUOTE_END", s.FIdentQuoteEnd);
    // A value holds at most 2047 characters: long lists go on in numbered keys.
    s.FReservedWords = SplitWords(targetDef.ReadString(kDialectSection, "RESERVED_WORDS", ""));
    // A missing part adds no words and does not end the loop, so RESERVED_WORDS3 is read even
    // without RESERVED_WORDS2. A word listed twice stays twice.
    for (int part = 2; part <= 9; ++part) {
        const auto more = SplitWords(targetDef.ReadString(kDialectSection, "RESERVED_WORDS" + std::to_string(part), ""));
        s.FReservedWords.insert(s.FReservedWords.end(), more.begin(), more.end());
    }
    read("STR_ESCAPE", s.FStrEscape);
    read("BLOB_LITERAL", s.FBlobLiteral);
    read("STR_CR", s.FStrCr);
    return s;
}

} // namespace tabscribe
