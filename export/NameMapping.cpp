#include "export/NameMapping.h"

#include "platform/Errors.h"
#include "platform/Table.h"
#include "platform/Text.h"

#include <algorithm>

namespace tabscribe {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A name that could stand unquoted, offered in the error message.
std::string SuggestName(const std::string& name)
{
    std::string suggestion;
    for (char c : name)
        suggestion += IsAsciiLetter(c) || IsDigit(c) || c == '_' ? c : '_';
    if (suggestion.empty() || IsDigit(suggestion[0]))
        suggestion.insert(0, "_");
    return suggestion;
}

} // namespace

std::string TNameMapper::FindSubstitution(const TLines& lines, const std::string& name)
{
    const std::string wanted = UpperCaseAtoZ(name);
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        const std::string left = equals == std::string::npos ? std::string() : line.substr(0, equals);
        if (UpperCaseAtoZ(left) == wanted)
            return equals == std::string::npos ? line : line.substr(equals + 1);
    }
    return {};
}

bool TNameMapper::IsPlainIdentifier(const std::string& name) const
{
    if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_'))
        return false;
    const bool plain = std::all_of(name.begin(), name.end(),
                                   [](char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '$'; });
    if (!plain)
        return false;
    const std::string upper = UpperCaseAtoZ(name);
    const auto& reserved = FDialect.FReservedWords;
    return std::find(reserved.begin(), reserved.end(), upper) == reserved.end();
}

std::string TNameMapper::QuoteIfNeeded(const std::string& name, const char* kind) const
{
    if (IsPlainIdentifier(name))
        return name;
    if (FDialect.FIdentQuoteBegin.empty() && FDialect.FIdentQuoteEnd.empty())
        throw ENameError(std::string("The ") + kind + " name '" + CommentSafe(name)
                             + "' needs quoting, but the target dialect has no identifier quotes; add a substitution line such as "
                             + CommentSafe(name) + "=" + SuggestName(name));
    return FDialect.FIdentQuoteBegin + ReplaceAll(name, FDialect.FIdentQuoteEnd, FDialect.FIdentQuoteEnd + FDialect.FIdentQuoteEnd)
         + FDialect.FIdentQuoteEnd;
}

std::string TNameMapper::MapName(const TLines& substitutions, bool upperCase, const std::string& name,
                                 const char* kind) const
{
    const std::string substitute = FindSubstitution(substitutions, name);
    std::string mapped = substitute.empty() ? name : substitute;
    if (upperCase)
        mapped = UpperCaseAtoZ(mapped);
    return substitute.empty() ? QuoteIfNeeded(mapped, kind) : mapped;
}

std::string TNameMapper::MapTableName(const std::string& name) const
{
    return MapName(FChoices.TableSub, FChoices.TableUpperCase, name, "table");
}

std::string TNameMapper::MapFieldName(const std::string& name) const
{
    return MapName(FChoices.FieldSub, FChoices.FieldUppercase, name, "field");
}

std::string TNameMapper::MapIndexName(const std::string& name) const
{
    return MapName(FChoices.IndexSub, false, name, "index");
}

std::string TNameMapper::GetIndexFieldNames(const TTable& table, const std::string& fields) const
{
    std::string result;
    for (const TField& field : table.GetFieldList(fields)) {
        if (!result.empty())
            result += ", ";
        result += MapFieldName(field.FieldName());
    }
    return result;
}

bool TNameMapper::IsIgnoredField(const std::string& tableName, const std::string& fieldName) const
{
    const std::string field = UpperCaseAtoZ(fieldName);
    const std::string qualified = UpperCaseAtoZ(tableName) + "." + field;
    const auto& lines = FChoices.Ignore;
    auto equals = [](const std::string& wanted) {
        return [&wanted](const std::string& line) { return SameText(line, wanted); };
    };
    return std::any_of(lines.begin(), lines.end(), equals(qualified))
        || std::any_of(lines.begin(), lines.end(), equals(field));
}

std::string TNameMapper::CommentSafe(const std::string& name) const
{
    std::string safe = name;
    std::replace(safe.begin(), safe.end(), '\r', ' ');
    std::replace(safe.begin(), safe.end(), '\n', ' ');
    if (!FDialect.FCommentEnd.empty()) {
        safe = ReplaceAll(safe, FDialect.FCommentEnd, std::string(FDialect.FCommentEnd.size(), '?'));
        safe = ReplaceAll(safe, FDialect.FCommentBegin, std::string(FDialect.FCommentBegin.size(), '?'));
    }
    return safe;
}

} // namespace tabscribe
