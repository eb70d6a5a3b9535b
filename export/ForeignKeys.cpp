/*
 * Turns the foreign keys gathered for a run into script text, or into a comment line and a report
 * entry for what the target cannot take. Add has to cover the run's tables first, since a parent
 * counts as exported only once it was added; NoteCreated then supplies the written names and
 * unique keys that KeyText checks against. TableClauses and WriteAfterData both build their text
 * with KeyText and hand refusals to LeaveOut. An empty text from KeyText means the key is refused,
 * while a filled notes means it is still written, without a rule.
 */
#include "export/ForeignKeys.h"

#include "platform/Text.h"

#include <algorithm>

namespace tabscribe {

// Where several tokens match at one position, the one earlier in the list wins. Text that matches
// none is copied one character at a time, so an unknown token stays in the result. A token must
// not be empty: it would match everywhere without moving forward.
std::string ExpandTokens(const std::string& form, const std::vector<std::pair<std::string, std::string>>& tokens)
{
    std::string result;
    for (size_t at = 0; at < form.size();) {
        const auto token = std::find_if(tokens.begin(), tokens.end(),
                                        [&](const auto& t) { return form.compare(at, t.first.size(), t.first) == 0; });
        if (token == tokens.end()) {
            result += form[at++];
            continue;
        }
        result += token->second;
        at += token->first.size();
    }
    return result;
}

namespace {

const char* RuleWords(TKeyRule rule)
{
    switch (rule) {
    case TKeyRule::Cascade:
        return "CASCADE";
    case TKeyRule::SetNull:
        return "SET NULL";
    case TKeyRule::SetDefault:
        return "SET DEFAULT";
    case TKeyRule::Restrict:
        return "RESTRICT";
    case TKeyRule::NoAction:
        break;
    }
    return "NO ACTION";
}

// " ON DELETE CASCADE", or "" for NO ACTION and for RESTRICT where the
// target lacks it (its default differs only in when it checks); a rule the
// target lacks otherwise is added to notes.
std::string RuleClause(TKeyRule rule, const char* event, const std::vector<std::string>& known, std::string& notes)
{
    if (rule == TKeyRule::NoAction)
        return {};
    const std::string words = RuleWords(rule);
    // The words must stand in the dialect's list exactly, letter case included. With only CASCADE
    // known, SET NULL for DELETE yields no clause and the note "ON DELETE SET NULL left out: the
    // target has no such rule".
    if (std::find(known.begin(), known.end(), words) != known.end())
        return std::string(" ON ") + event + " " + words;
    if (rule != TKeyRule::Restrict)
        notes += std::string(notes.empty() ? "" : "; ") + "ON " + event + " " + words
            + " left out: the target has no such rule";
    return {};
}

// The pointer leads into the table's own Columns, so it holds only while that entry is unchanged;
// null means the field was not created.
const std::string* FindColumn(const TCreatedTable& table, const std::string& field)
{
    for (const auto& [source, written] : table.Columns)
        if (SameText(source, field))
            return &written;
    return nullptr;
}

// Takes copies because both lists are upper-cased and sorted. Order and letter case thus do not
// matter, but the number of names does: (B, a) equals (A, b), while (A) differs from (A, B).
bool SameFields(std::vector<std::string> a, std::vector<std::string> b)
{
    auto upper = [](std::vector<std::string>& names) {
        for (std::string& name : names)
            name = UpperCaseAtoZ(name);
        std::sort(names.begin(), names.end());
    };
    upper(a);
    upper(b);
    return a == b;
}

std::string JoinNames(const std::vector<std::string>& names, const char* separator)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

} // namespace

void TForeignKeys::Add(const std::string& table, const std::vector<TForeignKeyDef>& keys)
{
    // Entered even when keys is empty, because a table without keys of its own can still be
    // another table's parent.
    FTables.insert(table);
    for (const TForeignKeyDef& key : keys)
        FKeys.push_back({table, key});
}

bool TForeignKeys::IsReferenced(const std::string& table) const
{
    // A key from a table to itself does not count. Table names are compared exactly here, unlike
    // field names.
    return std::any_of(FKeys.begin(), FKeys.end(), [&](const TKey& key) {
        return key.Def.ParentTable == table && key.Table != table && FTables.count(key.Table);
    });
}

void TForeignKeys::NoteCreated(const std::string& table, TCreatedTable created)
{
    FCreated[table] = std::move(created);
}

std::string TForeignKeys::KeyLabel(const TKey& key) const
{
    // Gives, for example, "fk_cust (CustNo) -> Customer (Id)", in the source's names; an unnamed
    // key starts at the bracket.
    return (key.Def.Name.empty() ? std::string() : key.Def.Name + " ") + "(" + JoinNames(key.Def.Fields, ", ") + ") -> "
        + key.Def.ParentTable + " (" + JoinNames(key.Def.ParentFields, ", ") + ")";
}

// The first check that fails gives the reason. The key's own table must have gone through
// NoteCreated before this call, because its written names are read from that entry.
std::string TForeignKeys::KeyText(const TKey& key, const std::string& form, std::string& why, std::string& notes) const
{
    const TForeignKeyDef& def = key.Def;
    const auto child = FCreated.find(key.Table);
    if (!def.LeftOut.empty()) {
        why = def.LeftOut;
        return {};
    }
    // Fields and parent fields are paired by position, so lists of different length cannot be
    // matched.
    if (def.Fields.empty() || def.Fields.size() != def.ParentFields.size()) {
        why = "the source names its fields incompletely";
        return {};
    }
    if (!FTables.count(def.ParentTable)) {
        why = "its parent table " + def.ParentTable + " is not exported";
        return {};
    }
    const auto parent = FCreated.find(def.ParentTable);
    // In CREATE TABLE a parent that comes later is not created yet: its
    // names are the ones the mapper will give it.
    if (parent == FCreated.end() && !InCreateTable()) {
        why = "its parent table " + def.ParentTable + " is left out";
        return {};
    }
    std::vector<std::string> fields, parentFields;
    for (const std::string& field : def.Fields) {
        const std::string* written = FindColumn(child->second, field);
        if (!written) {
            why = "its field " + field + " is left out";
            return {};
        }
        fields.push_back(*written);
    }
    for (const std::string& field : def.ParentFields) {
        // Null covers two cases: a parent not created yet, whose field name is mapped below, and a
        // created parent that lacks the field, which refuses the key.
        const std::string* written = parent == FCreated.end() ? nullptr : FindColumn(parent->second, field);
        if (parent != FCreated.end() && !written) {
            why = "the field " + field + " of its parent table " + def.ParentTable + " is left out";
            return {};
        }
        parentFields.push_back(written ? *written : FNames.MapFieldName(field));
    }
    // Only a parent already created has its unique keys on record; for one still to come this test
    // is skipped.
    if (parent != FCreated.end()) {
        const auto& keys = parent->second.UniqueKeys;
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const auto& unique) { return SameFields(unique, def.ParentFields); })) {
            why = "the fields it refers to are no primary or unique key of " + def.ParentTable
                + " that the script creates";
            return {};
        }
    }
    const std::string rules = RuleClause(def.OnDelete, "DELETE", FDialect.FForeignKeyDeleteRules, notes)
        + RuleClause(def.OnUpdate, "UPDATE", FDialect.FForeignKeyUpdateRules, notes);
    // An unnamed key is named after the source's fields: CustNo and Line give CustNo_Line_fkey,
    // which then passes through MapConstraintName like a name from the source.
    const std::string keyName = def.Name.empty() ? JoinNames(def.Fields, "_") + "_fkey" : def.Name;
    // The name in a created table's entry already includes the append, so it is added only to a
    // freshly mapped name.
    const std::string parentName
        = parent == FCreated.end() ? FDialect.FTableAppend + FNames.MapTableName(def.ParentTable) : parent->second.Name;
    return ExpandTokens(form,
                        {{"%TABLE%", child->second.Name},
                         {"%NAME%", FNames.MapConstraintName(key.Table, keyName)},
                         {"%FIELDS%", JoinNames(fields, ", ")},
                         {"%PARENT_FIELDS%", JoinNames(parentFields, ", ")},
                         {"%PARENT%", parentName},
                         {"%RULES%", rules}});
}

// Serves a whole key left out as well as a single rule, so the caller words the reason. The report
// gets the plain text, and a dialect without comment signs gets no comment line.
void TForeignKeys::LeaveOut(const TKey& key, const std::string& reason, std::vector<std::string>& comments,
                            TRunReport* report) const
{
    if (report)
        report->Table(key.Table).KeysLeftOut.push_back({KeyLabel(key), reason});
    if (!FDialect.FCommentBegin.empty())
        comments.push_back(FDialect.FCommentBegin + "  foreign key " + FNames.CommentSafe(KeyLabel(key)) + " of "
                           + FNames.CommentSafe(key.Table) + ": " + FNames.CommentSafe(reason) + " "
                           + FDialect.FCommentEnd);
}

std::vector<std::string> TForeignKeys::TableClauses(const std::string& table, std::vector<std::string>& comments,
                                                    TRunReport* report)
{
    std::vector<std::string> clauses;
    for (const TKey& key : FKeys) {
        if (key.Table != table)
            continue;
        std::string why, notes;
        const std::string text = KeyText(key, FDialect.FForeignKeyClause, why, notes);
        if (text.empty()) {
            LeaveOut(key, "left out: " + why, comments, report);
            continue;
        }
        // Notes do not stop the key: its clause is still added, without the rule named in them.
        if (!notes.empty())
            LeaveOut(key, notes, comments, report);
        clauses.push_back("  " + text);
    }
    return clauses;
}

void TForeignKeys::WriteAfterData(TScriptWriter& script, TRunReport* report, bool& afterData)
{
    // These keys were already declared through TableClauses, so writing them here would create
    // them twice.
    if (InCreateTable())
        return;
    bool any = false;
    for (const TKey& key : FKeys) {
        if (!FCreated.count(key.Table))
            continue; // a table left out: its comment says so
        std::string why, notes;
        // Without a form KeyText is not called, and each key gets the single reason set below.
        std::string text
            = FDialect.FForeignKey.empty() ? std::string() : KeyText(key, FDialect.FForeignKey, why, notes);
        if (FDialect.FForeignKey.empty())
            why = "the target has no form for foreign keys";
        // A target that cannot drop a table a key refers to (Firebird's
        // RECREATE TABLE refuses it) would refuse the script's next load.
        if (!text.empty() && FDropsTables && FDialect.FDropTableReferenced.empty()) {
            text.clear();
            why = "the script drops and re-creates its tables, and the target cannot drop a table that a foreign key "
                  "refers to (no DROP_TABLE_REFERENCED), so the script would not load a second time";
        }
        // The heading waits for the first key of a created table, so a run without one writes
        // nothing at all.
        if (!any && !FDialect.FCommentBegin.empty()) {
            script.WriteLine(FDialect.FCommentBegin + "  FOREIGN KEYS " + FDialect.FCommentEnd);
            script.WriteLine("");
        }
        any = true;
        std::vector<std::string> comments;
        if (text.empty())
            LeaveOut(key, "left out: " + why, comments, report);
        else if (!notes.empty())
            LeaveOut(key, notes, comments, report);
        for (const std::string& line : comments)
            script.WriteLine(line);
        if (text.empty())
            continue;
        // Held back until a key is really written, and skipped when the caller reports it as done,
        // so it appears at most once.
        if (!afterData && !FDialect.FAfterData.empty()) {
            script.BeginStatement();
            script.WriteLine(FDialect.FAfterData + FDialect.FScriptTerm);
            script.EndStatement();
            afterData = true;
        }
        script.BeginStatement();
        script.WriteLine(text + FDialect.FScriptTerm);
        script.EndStatement();
    }
    if (any)
        script.WriteLine("");
}

} // namespace tabscribe
