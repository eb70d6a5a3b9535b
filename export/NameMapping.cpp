/*
 * Turns the source's table, field, index and constraint names into names for the target script, by
 * way of the user's substitutions, upper-casing, length fitting and quoting. The methods are const
 * but not free of state: they record the names given out, and later calls steer around those.
 * Order therefore matters, and ReserveTableNames has to run before the first index name is mapped
 * if indexes are to avoid the names of all tables. FieldNames maps a table's fields together,
 * because each name depends on the others, and GetIndexFieldNames picks from its result by
 * position.
 */
#include "export/NameMapping.h"

#include "platform/Errors.h"
#include "session/Table.h"
#include "platform/Text.h"

#include <algorithm>

namespace tabscribe {

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // An empty search text is found at every position, so the loop below would never end.
    if (what.empty())
        return text;
    // The search goes on behind the inserted text, so a replacement that holds the searched text
    // is not replaced again: doubling "]" turns "a]b" into "a]]b" and stops.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A name that could stand unquoted, offered in the error message.
std::string SuggestName(const std::string& name)
{
    // Works byte by byte, so a character of two UTF-8 bytes becomes two underscores. "2nd col"
    // becomes "_2nd_col", and an empty name "_".
    std::string suggestion;
    for (char c : name)
        suggestion += IsAsciiLetter(c) || IsDigit(c) || c == '_' ? c : '_';
    if (suggestion.empty() || IsDigit(suggestion[0]))
        suggestion.insert(0, "_");
    return suggestion;
}

bool HasControlCharacter(const std::string& name)
{
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // be negative there and pass for control characters.
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The name with each control character shown as \xHH.
std::string VisibleName(const std::string& name)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 0x0F];
        else
            shown += c;
    }
    return shown;
}

// The first bytes of a UTF-8 text, at most max of them, never half a character.
std::string CutUtf8(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text;
    // text[end] is the first byte cut off; while it is a continuation byte, the cut lies inside a
    // character and moves back. "aé" is 3 bytes: with max 2 the cut falls before the second byte
    // of "é", so end drops to 1 and "a" remains.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string ExpandNamePattern(std::string pattern, const std::string& table, const std::string& index)
{
    // One pass, so that a name holding "%INDEX%" is not expanded again.
    std::string result;
    for (size_t at = 0; at < pattern.size();) {
        if (pattern.compare(at, 7, "%TABLE%") == 0) {
            result += table;
            at += 7;
        } else if (pattern.compare(at, 7, "%INDEX%") == 0) {
            result += index;
            at += 7;
        } else {
            result += pattern[at++];
        }
    }
    return result;
}

} // namespace

// Cuts the name to the dialect's limit (0: none), numbers it until no earlier name equals it with
// A to Z case ignored, and enters the result in taken; alsoTaken is only read. With a limit of 10,
// "CUSTOMERDATA" becomes "CUSTOMERDA", and if that is taken, "CUSTOMER_2". Asking twice for one
// name gives two different answers, so a caller needing a stable name must remember it.
std::string TNameMapper::FitName(const std::string& name, std::set<std::string>& taken,
                                 const std::set<std::string>* alsoTaken) const
{
    const size_t max = static_cast<size_t>(FDialect.FMaxNameLength);
    std::string fitted = max ? CutUtf8(name, max) : name;
    auto isTaken = [&](const std::string& candidate) {
        const std::string key = UpperCaseAtoZ(candidate);
        return taken.count(key) > 0 || (alsoTaken && alsoTaken->count(key) > 0);
    };
    for (int n = 2; isTaken(fitted); ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // Cut from the full name each time, so that suffixes do not pile up and a longer one such
        // as "_10" gets its room.
        fitted = (max ? CutUtf8(name, max > suffix.size() ? max - suffix.size() : 0) : name) + suffix;
    }
    taken.insert(UpperCaseAtoZ(fitted));
    return fitted;
}

std::string TNameMapper::FindSubstitution(const TLines& lines, const std::string& name)
{
    const std::string wanted = UpperCaseAtoZ(name);
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        const std::string left = equals == std::string::npos ? std::string() : line.substr(0, equals);
        // The first line that fits wins. An empty answer, also from a line with nothing after "=",
        // means no substitution to the callers. A line without "=" has an empty left side and can
        // fit only an empty name.
        if (UpperCaseAtoZ(left) == wanted)
            return equals == std::string::npos ? line : line.substr(equals + 1);
    }
    return {};
}

bool TNameMapper::IsPlainIdentifier(const std::string& name) const
{
    if (name.empty()
        || !(IsAsciiLetter(name[0]) || FDialect.FIdentStart.find(name[0]) != std::string::npos))
        return false;
    // Covers the first character too, so a character that FIdentStart allows must also be a
    // letter, digit, "_" or "$" for the name to go unquoted.
    const bool plain = std::all_of(name.begin(), name.end(),
                                   [](char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '$'; });
    if (!plain)
        return false;
    const std::string upper = UpperCaseAtoZ(name);
    // The name is compared in upper case, so the dialect's reserved words must be held in upper
    // case to be found.
    const auto& reserved = FDialect.FReservedWords;
    return std::find(reserved.begin(), reserved.end(), upper) == reserved.end();
}

std::string TNameMapper::ReplaceQuotes(const std::string& name) const
{
    if (FDialect.FIdentQuoteReplace.empty())
        return name;
    return ReplaceAll(name, FDialect.FIdentQuoteEnd, FDialect.FIdentQuoteReplace);
}

bool TNameMapper::IsSystemColumn(const std::string& name) const
{
    const auto& names = FDialect.FSystemColumns;
    return std::find(names.begin(), names.end(), UpperCaseAtoZ(name)) != names.end();
}

std::string TNameMapper::QuoteIfNeeded(const std::string& given, const char* kind) const
{
    const std::string name = ReplaceQuotes(given);
    if (IsPlainIdentifier(name))
        return name;
    if (FDialect.FIdentQuoteBegin.empty() && FDialect.FIdentQuoteEnd.empty())
        throw ENameError(
            std::string("The ") + kind + " name '" + CommentSafe(name)
            + "' needs quoting, but the target dialect has no identifier quotes; add a substitution line such as "
            + CommentSafe(name) + "=" + SuggestName(name));
    // A closing quote inside the name is doubled so that it does not end the name early: with
    // double quotes around names, a"b becomes "a""b".
    return FDialect.FIdentQuoteBegin
        + ReplaceAll(name, FDialect.FIdentQuoteEnd, FDialect.FIdentQuoteEnd + FDialect.FIdentQuoteEnd)
        + FDialect.FIdentQuoteEnd;
}

std::string TNameMapper::MapName(const TLines& substitutions, bool upperCase, const std::string& name,
                                 const char* kind) const
{
    const std::string substitute = FindSubstitution(substitutions, name);
    // Control characters come from damaged data; no quoting carries them into a script.
    if (substitute.empty() && HasControlCharacter(name))
        throw EDatabaseError(std::string("The ") + kind + " name '" + VisibleName(name)
                             + "' holds control characters; add a substitution line such as " + VisibleName(name) + "="
                             + SuggestName(name) + " (with the name's own bytes before the =)");
    // A substitute skips the quoting below, so the user must type any quotes it needs.
    // Upper-casing comes first, so that the name is judged in the form it will have in the script.
    std::string mapped = substitute.empty() ? name : substitute;
    if (upperCase)
        mapped = UpperCaseAtoZ(mapped);
    return substitute.empty() ? QuoteIfNeeded(mapped, kind) : mapped;
}

std::string TNameMapper::MapTableName(const std::string& name) const
{
    const std::string substitute = FindSubstitution(FChoices.TableSub, name);
    if (FDialect.FMaxNameLength <= 0 || !substitute.empty()) {
        std::string mapped = MapName(FChoices.TableSub, FChoices.TableUpperCase, name, "table");
        // The name before quoting: FitName compares unquoted names, so FTableNamespace has to hold
        // them in that form. Repeated calls only insert the same key again.
        const std::string plain = !substitute.empty() ? substitute
            : FChoices.TableUpperCase                 ? UpperCaseAtoZ(name)
                                                      : name;
        FTableNamespace.insert(UpperCaseAtoZ(ReplaceQuotes(plain)));
        return mapped;
    }
    // Both sections ask for every table: the first answer holds for the run.
    const auto known = FTableNames.find(name);
    // Without this lookup a second call would find the table's own name taken and number it.
    if (known != FTableNames.end())
        return known->second;
    const std::string mapped = FChoices.TableUpperCase ? UpperCaseAtoZ(name) : name;
    const std::string fitted = FitName(mapped, FTakenTableNames);
    FTableNamespace.insert(UpperCaseAtoZ(ReplaceQuotes(fitted)));
    return FTableNames[name] = QuoteIfNeeded(fitted, "table");
}

void TNameMapper::ReserveTableNames(const std::vector<std::string>& tables) const
{
    if (!FDialect.FIndexSharesTableNames)
        return;
    // Called for the entries MapTableName leaves in FTableNamespace; the mapped names themselves
    // are dropped.
    for (const std::string& table : tables) {
        try {
            MapTableName(table);
        } catch (const std::exception&) {
            // The table's own turn fails with this message.
        }
    }
}

std::string TNameMapper::MapFieldName(const std::string& name) const
{
    return MapName(FChoices.FieldSub, FChoices.FieldUppercase, name, "field");
}

std::string TNameMapper::MapIndexName(const std::string& name) const
{
    return MapName(FChoices.IndexSub, false, name, "index");
}

std::string TNameMapper::MapIndexName(const std::string& tableName, const std::string& indexName) const
{
    // With nothing to expand, fit or keep apart, the name alone decides, and no state is touched.
    if (FDialect.FIndexName == "%INDEX%" && FDialect.FMaxNameLength <= 0 && !FDialect.FIndexSharesTableNames)
        return MapIndexName(indexName);
    const std::string indexSub = FindSubstitution(FChoices.IndexSub, indexName);
    if (FDialect.FIndexName == "%INDEX%" && !indexSub.empty())
        return indexSub;
    const std::string tableSub = FindSubstitution(FChoices.TableSub, tableName);
    // Built from the plain table name, since MapTableName's answer may already be cut or quoted
    // and here it is only one part of a longer name.
    const std::string table = !tableSub.empty() ? tableSub
        : FChoices.TableUpperCase               ? UpperCaseAtoZ(tableName)
                                                : tableName;
    const std::string index = indexSub.empty() ? indexName : indexSub;
    const std::set<std::string>* tables = FDialect.FIndexSharesTableNames ? &FTableNamespace : nullptr;
    // The name is entered as taken and not remembered by index, so each index should be mapped
    // once; a second call would number it.
    return QuoteIfNeeded(FitName(ExpandNamePattern(FDialect.FIndexName, table, index), FTakenIndexNames, tables),
                         "index");
}

std::string TNameMapper::MapConstraintName(const std::string& tableName, const std::string& keyName) const
{
    const std::string tableSub = FindSubstitution(FChoices.TableSub, tableName);
    const std::string table = !tableSub.empty() ? tableSub
        : FChoices.TableUpperCase               ? UpperCaseAtoZ(tableName)
                                                : tableName;
    // The pattern's %KEY% read as ExpandNamePattern's %INDEX%, in one pass.
    std::string pattern = FDialect.FForeignKeyName;
    // The replacement is 7 characters long, so the search resumes right behind it. This happens
    // before the table name goes in, so a "%KEY%" within that name stays as it is.
    for (size_t at = pattern.find("%KEY%"); at != std::string::npos; at = pattern.find("%KEY%", at + 7))
        pattern.replace(at, 5, "%INDEX%");
    // Constraints share one set of taken names with the indexes and avoid the table names recorded
    // so far, whatever FIndexSharesTableNames says.
    return QuoteIfNeeded(FitName(ExpandNamePattern(pattern, table, keyName), FTakenIndexNames, &FTableNamespace),
                         "constraint");
}

std::vector<TFieldName> TNameMapper::FieldNames(const TTable& table) const
{
    const auto& defs = table.FieldDefs();
    // own holds all the table's source names, given the names after numbering, fitted the names
    // after cutting. own keeps a made-up name off a later real field: for A, A, A_2 the second
    // field becomes A_3, because A_2 belongs to the third.
    std::set<std::string> own, given, fitted;
    for (const TFieldDef& def : defs)
        own.insert(UpperCaseAtoZ(def.Name));
    std::vector<TFieldName> names;
    for (const TFieldDef& def : defs) {
        const std::string base = ReplaceQuotes(def.Name);
        std::string unique = base;
        std::string note;
        if (base != def.Name)
            note = "renamed: the target refuses " + FDialect.FIdentQuoteEnd + " in a name, even quoted";
        // A substitution line for the field already takes it off the system column's name, so no
        // numbering is needed.
        const bool system = IsSystemColumn(base) && FindSubstitution(FChoices.FieldSub, def.Name).empty();
        if (given.count(UpperCaseAtoZ(unique)) || system) {
            for (int n = 2;
                 own.count(UpperCaseAtoZ(unique)) || given.count(UpperCaseAtoZ(unique)) || IsSystemColumn(unique); ++n)
                unique = base + "_" + std::to_string(n);
            note = system ? "renamed: the target keeps the name for a system column"
                          : "renamed: an earlier field has the same name";
        }
        given.insert(UpperCaseAtoZ(unique));
        // Looked up under the numbered name, so a line for "A" reaches only the first of two such
        // fields, and the second is addressed by its new name.
        const std::string substitute = FindSubstitution(FChoices.FieldSub, unique);
        if (!substitute.empty() || FDialect.FMaxNameLength <= 0) {
            names.push_back({MapName(FChoices.FieldSub, FChoices.FieldUppercase, unique, "field"), note});
            continue;
        }
        const std::string mapped = FChoices.FieldUppercase ? UpperCaseAtoZ(unique) : unique;
        const std::string fit = FitName(mapped, fitted);
        if (fit != mapped)
            note = (note.empty() ? "" : note + "; ") + "cut to " + std::to_string(FDialect.FMaxNameLength) + " bytes";
        // Each pass adds exactly one entry, which keeps the result parallel to FieldDefs.
        names.push_back({QuoteIfNeeded(fit, "field"), note});
    }
    return names;
}

std::string TNameMapper::GetIndexFieldNames(const TTable& table, const std::string& fields,
                                            const std::string& suffix) const
{
    const auto& defs = table.FieldDefs();
    std::vector<TFieldName> names;
    std::string result;
    for (const TField& field : table.GetFieldList(fields)) {
        if (!result.empty())
            result += ", ";
        // The first field of that name: the one an index means.
        const auto def = std::find_if(defs.begin(), defs.end(),
                                      [&field](const TFieldDef& d) { return d.Name == field.FieldName(); });
        // A field outside the definitions has no position in FieldNames, so it is mapped by its
        // name alone.
        if (def == defs.end()) {
            result += MapFieldName(field.FieldName()) + suffix;
            continue;
        }
        // Filled once, at the first field that needs it, and reused for the rest.
        if (names.empty())
            names = FieldNames(table);
        result += names[static_cast<size_t>(def - defs.begin())].Name + suffix;
    }
    return result;
}

bool TNameMapper::IsIgnoredField(const std::string& tableName, const std::string& fieldName) const
{
    const std::string field = UpperCaseAtoZ(fieldName);
    const std::string qualified = UpperCaseAtoZ(tableName) + "." + field;
    const auto& lines = FChoices.Ignore;
    // The returned test refers to wanted without copying it, so it may be used only while
    // qualified and field live.
    auto equals = [](const std::string& wanted) {
        return [&wanted](const std::string& line) { return SameText(line, wanted); };
    };
    // Whole lines are compared, so an entry "-CITY" does not fit the field CITY here.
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
