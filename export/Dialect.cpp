#include "export/Dialect.h"

#include "export/TargetDialect.h"
#include "platform/Text.h"
#include "profile/IniFile.h"
#include "profile/ProfileText.h"

namespace tabscribe {

namespace {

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
    flush();
    return words;
}

// A value holds at most 2047 characters: long lists go on in numbered keys.
std::vector<std::string> ReadReservedWords(const TProfileText& file)
{
    std::vector<std::string> words = SplitWords(file.Find(kDialectSection, "RESERVED_WORDS").value_or(""));
    for (int part = 2; part <= 9; ++part) {
        const auto more = SplitWords(file.Find(kDialectSection, "RESERVED_WORDS" + std::to_string(part)).value_or(""));
        words.insert(words.end(), more.begin(), more.end());
    }
    return words;
}

} // namespace

const std::string& TTypeTemplates::operator[](TFieldType type) const
{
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
    const TProfileText& file = *snapshot;
    TDialect d;
    auto read = [&file](const std::string& key, std::string& field) {
        if (std::optional<std::string> value = file.Find(kDialectSection, key))
            field = std::move(*value);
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
    read("IDENT_QUOTE_BEGIN", d.FIdentQuoteBegin);
    read("IDENT_QUOTE_END", d.FIdentQuoteEnd);
    d.FReservedWords = ReadReservedWords(file);
    read("STR_ESCAPE", d.FStrEscape);
    read("BLOB_LITERAL", d.FBlobLiteral);
    read("STR_CR", d.FStrCr);
    read("STR_NUL", d.FStrNul);
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal) {
        const auto type = static_cast<TFieldType>(ordinal);
        read(FieldTypeKey(type), d.FTypeTemplates[type]);
    }
    return d;
}

std::string TDialect::ColumnType(TFieldType type, int size, int precision) const
{
    return ExpandTypeTemplate(FTypeTemplates[type], size, precision);
}

} // namespace tabscribe
