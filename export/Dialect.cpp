/*
 * Turns a dialect file into a TDialect and works out column types from its templates and limits.
 * Load takes one snapshot and hands the same text to the helpers for structure and schema keys, so
 * all settings come from one state of the file. Keywords, rule lists and structure numbers are
 * checked and throw EConvertError, while the literal and row limits read a bad value as 0.
 * Afterwards ColumnType and CannotIndex expand the loaded templates, and exact numbers first pass
 * through NumericDigits to be fitted to the target's precision.
 */
#include "export/Dialect.h"

#include "export/TargetDialect.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "profile/IniFile.h"
#include "profile/ProfileText.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <optional>

namespace tabscribe {

namespace {

// Splits at commas and returns the words in upper case. Blanks are dropped wherever they stand,
// also within a word, and empty entries vanish: "a, ,b c" gives "A" and "BC".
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
    // The last word has no comma after it, so it is added here.
    flush();
    return words;
}

// The non-empty values of KEY, KEY2 .. KEY9, in that order.
std::vector<std::string> ReadNumberedLines(const TProfileText& file, const std::string& key)
{
    std::vector<std::string> lines;
    // The first key has no number. A gap does not end the search: with KEY2 missing, KEY3 is still
    // read.
    for (int part = 1; part <= 9; ++part) {
        std::string value = file.Find(kDialectSection, part == 1 ? key : key + std::to_string(part)).value_or("");
        if (!value.empty())
            lines.push_back(std::move(value));
    }
    return lines;
}

// A value holds at most 2047 characters: long lists go on in numbered keys.
std::vector<std::string> ReadReservedWords(const TProfileText& file)
{
    // Each value is split by itself, so a word cannot run on from one key into the next, and no
    // comma is needed at the end of a value.
    std::vector<std::string> words = SplitWords(file.Find(kDialectSection, "RESERVED_WORDS").value_or(""));
    for (int part = 2; part <= 9; ++part) {
        const auto more = SplitWords(file.Find(kDialectSection, "RESERVED_WORDS" + std::to_string(part)).value_or(""));
        words.insert(words.end(), more.begin(), more.end());
    }
    return words;
}

std::optional<TFieldType> FieldTypeOfName(const std::string& name)
{
    // Tries the ordinals from 0 up, which relies on the field types being numbered without gaps.
    // No match is left to the caller, who can name the key in the error.
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal) {
        const auto type = static_cast<TFieldType>(ordinal);
        if (SameText(std::string(FieldTypeName(type)), name))
            return type;
    }
    return std::nullopt;
}

// Reads digits and skips blanks, even between them, so "1 000" is 1000. Any other character, a
// minus sign included, makes the whole value 0.
size_t ParseCount(const std::string& text)
{
    size_t count = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        // The size test comes before the multiplication, so the count cannot wrap around into a
        // small limit; a number too large becomes 0 instead.
        if (c < '0' || c > '9' || count > SIZE_MAX / 10 - 10)
            return 0;
        count = count * 10 + static_cast<size_t>(c - '0');
    }
    return count;
}

// structure keys
int ReadNumber(const TProfileText& file, const std::string& key, int fallback)
{
    const std::optional<std::string> value = file.Find(kDialectSection, key);
    // An empty value counts as missing here, unlike the text keys, where it replaces the default.
    if (!value || value->empty())
        return fallback;
    try {
        size_t used = 0;
        const int number = std::stoi(*value, &used);
        // The used length catches text after the number: for "30x" stoi stops after 2 of 3
        // characters. Such a value, a negative one and the exceptions stoi throws for no number or
        // one out of range all end in the same error below.
        if (used == value->size() && number >= 0)
            return number;
    } catch (const std::exception&) {
    }
    throw EConvertError("The dialect key " + key + " needs a whole number of 0 or more, not '" + *value + "'");
}

// UNBOUNDED_NUMERIC's "precision,scale"; see TDialect::FUnboundedNumeric.
std::pair<int, int> ReadUnboundedNumeric(const TProfileText& file, const TDialect& d)
{
    const std::optional<std::string> value = file.Find(kDialectSection, "UNBOUNDED_NUMERIC");
    // Without a value the digits depend on two keys read earlier. An unbounded column type means
    // no limit, {0, 0}; otherwise a cap of 65 gives {65, 32}, and no cap gives {38, 19}.
    if (!value || value->empty()) {
        if (!d.FFieldBcdUnbounded.empty())
            return {0, 0};
        const int precision = d.FMaxNumericPrecision > 0 ? d.FMaxNumericPrecision : 38;
        return {precision, precision / 2};
    }
    int precision = 0, scale = 0;
    char comma = 0, rest = 0;
    // The fourth conversion is there to fail: "65,30" fills three items, "65,30x" fills four and
    // "65" only one. Blanks around the comma are accepted.
    if (std::sscanf(value->c_str(), "%d %c %d %c", &precision, &comma, &scale, &rest) != 3 || comma != ','
        || precision <= 0 || scale < 0 || scale > precision)
        throw EConvertError("The dialect key UNBOUNDED_NUMERIC needs a precision and a scale (\"65,30\"), not '"
                            + *value + "'");
    return {precision, scale};
}

void ReadStructureKeys(const TProfileText& file, TDialect& d)
{
    auto read = [&file](const std::string& key, std::string& field) {
        if (std::optional<std::string> value = file.Find(kDialectSection, key))
            field = std::move(*value);
    };
    read("DROP_TABLE", d.FDropTable);
    read("DROP_TABLE_END", d.FDropTableEnd);
    read("RECREATE_TABLE", d.FRecreateTable);
    // Upper case makes the comparison ignore letter case. A missing key and an empty value both
    // mean the PREFIX form, since only COLUMNS sets the flag.
    const std::string desc = UpperCaseAtoZ(file.Find(kDialectSection, "INDEX_DESC").value_or("PREFIX"));
    if (desc != "PREFIX" && desc != "COLUMNS" && !desc.empty())
        throw EConvertError("The dialect key INDEX_DESC is PREFIX or COLUMNS, not '" + desc + "'");
    d.FIndexDescColumns = desc == "COLUMNS";
    read("INDEX_NAME", d.FIndexName);
    const std::string space = UpperCaseAtoZ(file.Find(kDialectSection, "INDEX_NAMESPACE").value_or("INDEXES"));
    if (space != "INDEXES" && space != "TABLES" && !space.empty())
        throw EConvertError("The dialect key INDEX_NAMESPACE is TABLES or INDEXES, not '" + space + "'");
    d.FIndexSharesTableNames = space == "TABLES";
    for (const std::string& name : SplitWords(file.Find(kDialectSection, "INDEX_NOT_ON").value_or(""))) {
        // SplitWords has put the name in upper case; the lookup ignores case, so "FTMEMO" still
        // finds ftMemo.
        const std::optional<TFieldType> type = FieldTypeOfName(name);
        if (!type)
            throw EConvertError("The dialect key INDEX_NOT_ON lists field types such as ftMemo, not '" + name + "'");
        d.FIndexNotOn.push_back(*type);
    }
    // Passing the member as the fallback keeps its default when the key is missing or empty.
    d.FMaxNameLength = ReadNumber(file, "MAX_NAME_LENGTH", d.FMaxNameLength);
    d.FMaxNumericPrecision = ReadNumber(file, "MAX_NUMERIC_PRECISION", d.FMaxNumericPrecision);
    read("FIELD_BCD_UNBOUNDED", d.FFieldBcdUnbounded);
    // Must come after FMaxNumericPrecision and FFieldBcdUnbounded are read, because its default is
    // derived from both.
    d.FUnboundedNumeric = ReadUnboundedNumeric(file, d);
    d.FMaxVarchar = ReadNumber(file, "MAX_VARCHAR", d.FMaxVarchar);
    read("FIELD_STRING_LONG", d.FFieldStringLong);
    d.FRowSizeLimit = ReadNumber(file, "ROW_SIZE_LIMIT", d.FRowSizeLimit);
    d.FRowSizeCharBytes = ReadNumber(file, "ROW_SIZE_CHAR_BYTES", d.FRowSizeCharBytes);
}

void ReadSchemaKeys(const TProfileText& file, TDialect& d)
{
    auto read = [&file](const std::string& key, std::string& field) {
        if (std::optional<std::string> value = file.Find(kDialectSection, key))
            field = std::move(*value);
    };
    read("AUTOINC_COLUMN", d.FAutoIncColumn);
    // Kept in upper case, so that later comparisons with PRIMARY and INDEX can be exact.
    d.FAutoIncKey = UpperCaseAtoZ(file.Find(kDialectSection, "AUTOINC_KEY").value_or(""));
    if (d.FAutoIncKey != "PRIMARY" && d.FAutoIncKey != "INDEX" && !d.FAutoIncKey.empty())
        throw EConvertError("The dialect key AUTOINC_KEY is PRIMARY, INDEX or empty, not '" + d.FAutoIncKey + "'");
    read("AUTOINC_RESTART", d.FAutoIncRestart);
    read("AUTOINC_INSERT_BEGIN", d.FAutoIncInsertBegin);
    read("AUTOINC_INSERT_END", d.FAutoIncInsertEnd);
    read("AFTER_DATA", d.FAfterData);
    read("DEFAULT_CURRENT_DATE", d.FDefaultCurrentDate);
    read("DEFAULT_CURRENT_TIME", d.FDefaultCurrentTime);
    read("DEFAULT_CURRENT_TIMESTAMP", d.FDefaultCurrentTimestamp);
    read("CHECK_COLUMN", d.FCheckColumn);
    read("COMMENT_ON_TABLE", d.FCommentOnTable);
    read("COMMENT_ON_COLUMN", d.FCommentOnColumn);
    read("COMMENT_TABLE_CLAUSE", d.FCommentTableClause);
    read("COMMENT_COLUMN_CLAUSE", d.FCommentColumnClause);
    read("FOREIGN_KEY", d.FForeignKey);
    read("FOREIGN_KEY_CLAUSE", d.FForeignKeyClause);
    read("FOREIGN_KEY_NAME", d.FForeignKeyName);
    read("DROP_TABLE_REFERENCED", d.FDropTableReferenced);
    // Splits at commas only, because SplitWords would turn "SET NULL" into "SETNULL". A comma at
    // the very end is harmless, but an empty entry between two commas is refused like an unknown
    // rule.
    auto readRules = [&file](const std::string& key, std::vector<std::string>& rules) {
        const std::string list = UpperCaseAtoZ(file.Find(kDialectSection, key).value_or(""));
        for (size_t start = 0; start < list.size();) {
            size_t end = list.find(',', start);
            // The end of the text stands in for a missing comma. Left at npos, end + 1 would wrap
            // to 0 and the loop would start over without end.
            end = end == std::string::npos ? list.size() : end;
            std::string rule = list.substr(start, end - start);
            // For an entry of blanks alone npos erases everything, and the next line then works on
            // an empty string.
            rule.erase(0, rule.find_first_not_of(' '));
            rule.erase(rule.find_last_not_of(' ') + 1);
            if (rule != "CASCADE" && rule != "SET NULL" && rule != "SET DEFAULT" && rule != "RESTRICT")
                throw EConvertError("The dialect key " + key
                                    + " lists CASCADE, SET NULL, SET DEFAULT or RESTRICT, not '" + rule + "'");
            rules.push_back(rule);
            start = end + 1;
        }
    };
    readRules("FOREIGN_KEY_DELETE_RULES", d.FForeignKeyDeleteRules);
    readRules("FOREIGN_KEY_UPDATE_RULES", d.FForeignKeyUpdateRules);
}

} // namespace

const std::string& TTypeTemplates::operator[](TFieldType type) const
{
    // Static, because the caller gets a reference that must outlive the call. The overload for
    // writing throws std::out_of_range for such a type instead.
    static const std::string none;
    const int ordinal = static_cast<int>(type);
    if (ordinal < 0 || ordinal >= FieldTypeCount)
        return none;
    return FTemplates[static_cast<size_t>(ordinal)];
}

TDialect TDialect::Load(const std::string& path)
{
    // Every key from the file as it stood at one moment.
    const std::shared_ptr<const TProfileText> snapshot = TIniFile(path).Snapshot();
    // The TIniFile was a temporary and is already gone; the shared pointer keeps the text alive
    // for this reference and the lambdas that capture it, so it must stay in scope until the
    // return.
    const TProfileText& file = *snapshot;
    TDialect d;
    auto read = [&file](const std::string& key, std::string& field) {
        if (std::optional<std::string> value = file.Find(kDialectSection, key))
            field = std::move(*value);
    };
    // A count: its digits; a missing, empty or unreadable value is 0 (no limit).
    auto readSize = [&file](const std::string& key, size_t& field) {
        // Writes the field even when the key is missing, so a default other than 0 needs a check
        // before the call, as INSERT_ROWS has.
        field = ParseCount(file.Find(kDialectSection, key).value_or(""));
    };
    read("TABLE_APPEND", d.FTableAppend);
    read("SCRIPT_TERM", d.FScriptTerm);
    read("COMMENT_BEGIN", d.FCommentBegin);
    read("COMMENT_END", d.FCommentEnd);
    read("STR_DELIM", d.FStrDelim);
    read("DATETIME_DELIM", d.FDateTimeDelim);
    read("FORMAT_DATE", d.FFormatDate);
    read("FORMAT_TIME", d.FFormatTime);
    read("FORMAT_DATETIME", d.FFormatDateTime);
    read("VALUE_BOOL_TRUE", d.FValueBoolTrue);
    read("VALUE_BOOL_FALSE", d.FValueBoolFalse);
    read("VALUE_NAN", d.FValueNaN);
    read("VALUE_INFINITY", d.FValueInfinity);
    read("VALUE_NEG_INFINITY", d.FValueNegInfinity);
    read("IDENT_QUOTE_BEGIN", d.FIdentQuoteBegin);
    read("IDENT_QUOTE_END", d.FIdentQuoteEnd);
    read("IDENT_START", d.FIdentStart);
    read("IDENT_QUOTE_REPLACE", d.FIdentQuoteReplace);
    d.FSystemColumns = SplitWords(file.Find(kDialectSection, "SYSTEM_COLUMNS").value_or(""));
    d.FReservedWords = ReadReservedWords(file);
    read("STR_ESCAPE", d.FStrEscape);
    read("BLOB_LITERAL", d.FBlobLiteral);
    read("STR_CR", d.FStrCr);
    read("STR_TAB", d.FStrTab);
    read("STR_LF", d.FStrLf);
    // data keys
    read("INSERT_DEFAULTS", d.FInsertDefaults);
    read("STR_PREFIX", d.FStrPrefix);
    read("STR_HEX_LITERAL", d.FStrHexLiteral);
    readSize("STR_MAX_BYTES", d.FStrMaxBytes);
    readSize("BLOB_MAX_BYTES", d.FBlobMaxBytes);
    read("LITERAL_JOIN", d.FLiteralJoin);
    read("STR_PIECE", d.FStrPiece);
    read("BLOB_PIECE", d.FBlobPiece);
    readSize("LITERAL_MAX_PIECES", d.FLiteralMaxPieces);
    read("DATA_BEGIN", d.FDataBegin);
    read("DATA_COMMIT", d.FDataCommit);
    readSize("DATA_COMMIT_ROWS", d.FDataCommitRows);
    if (file.Find(kDialectSection, "INSERT_ROWS"))
        readSize("INSERT_ROWS", d.FInsertRows);
    // A 0, written as such or left by an unreadable value, becomes 1, since an INSERT needs at
    // least one record.
    d.FInsertRows = std::max<size_t>(d.FInsertRows, 1);
    readSize("INSERT_MAX_ROWS", d.FInsertMaxRows);
    readSize("INSERT_MAX_BYTES", d.FInsertMaxBytes);
    read("DATA_COPY", d.FDataCopy);
    read("DATA_COPY_END", d.FDataCopyEnd);
    d.FScriptBegin = ReadNumberedLines(file, "SCRIPT_BEGIN");
    ReadStructureKeys(file, d);
    ReadSchemaKeys(file, d);
    read("STR_NUL", d.FStrNul);
    // Asks for one key per field type; a type without a key keeps its empty template.
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal) {
        const auto type = static_cast<TFieldType>(ordinal);
        read(FieldTypeKey(type), d.FTypeTemplates[type]);
    }
    return d;
}

std::string TDialect::ColumnType(TFieldType type, int size, int precision) const
{
    // For ftBCD the size argument carries the scale. Both numbers are fitted first and then passed
    // on in the template's order, scale before digits: precision 10 and size 2 without a cap fill
    // in 10 and 2.
    if (type == ftBCD) {
        const auto [digits, scale] = NumericDigits(precision, size);
        // Tests the precision as given, because NumericDigits may already have put other digits in
        // place of the 0.
        if (precision == 0 && !FFieldBcdUnbounded.empty())
            return ExpandTypeTemplate(FFieldBcdUnbounded, scale, digits);
        return ExpandTypeTemplate(FTypeTemplates[type], scale, digits);
    }
    return ExpandTypeTemplate(FTypeTemplates[type], size, precision);
}

bool TDialect::CannotIndex(const std::string& columnType) const
{
    return std::any_of(FIndexNotOn.begin(), FIndexNotOn.end(), [&](TFieldType type) {
        const std::string& typeTemplate = FTypeTemplates[type];
        // Compares texts, not types, so a column of another type that ends up with the same text
        // is caught too. Templates are expanded with size and precision 0. Without the test for
        // empty, a type the dialect lacks could match an empty column type.
        return !typeTemplate.empty() && SameText(ExpandTypeTemplate(typeTemplate, 0, 0), columnType);
    });
}

std::pair<int, int> TDialect::NumericDigits(int precision, int scale) const
{
    // Returned before the cap is looked at, so digits given by UNBOUNDED_NUMERIC are used even
    // where they exceed it.
    if (precision == 0)
        return FUnboundedNumeric;
    if (FMaxNumericPrecision <= 0 || precision <= FMaxNumericPrecision)
        return {precision, scale};
    // The scale stays where it can; the digits before the point keep at
    // least as many as the source had, up to half the cap.
    const int whole = std::max(0, precision - scale);
    // With a cap of 38, precision 40 and scale 35 have 5 whole digits, all kept, which leaves {38,
    // 33}. Precision 60 and scale 30 have 30, of which 19 are reserved, giving {38, 19}. A scale
    // above the precision counts as 0 whole digits, since a negative number would let the scale
    // exceed the cap.
    const int keptWhole = std::min(whole, FMaxNumericPrecision / 2);
    // The outer bound turns a negative scale into 0.
    return {FMaxNumericPrecision, std::max(0, std::min(scale, FMaxNumericPrecision - keptWhole))};
}

} // namespace tabscribe
