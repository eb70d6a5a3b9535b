#pragma once
// Every table, field and index name a run writes passes through here: the
// user's substitution lists (NAME=VALUE lines), upper-casing, and quoting.
//
// A source name is written as it stands when it is a plain identifier (a
// letter or "_" first, then letters, digits, "_" or "$") and not one of the
// dialect's reserved words; any other source name goes between the
// dialect's identifier quotes with the closing quote doubled inside. A name
// given by a substitution line is the user's own text, written as typed.
// The ignore list (TABLE.FIELD or FIELD lines) names fields whose data is
// left out.

#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "platform/Errors.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabscribe {

class TTable;

// The name a field is written under, and why it is not the field's own
// name when the dialect's limits or a repeated name changed it ("" else).
struct TFieldName {
    std::string Name;
    std::string Note;
};

// A name the target cannot take as it stands: a choice to change, not data
// that cannot be read, so no error policy passes over it.
class ENameError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class TNameMapper {
public:
    TNameMapper(const TExportChoices& choices, const TDialect& dialect) : FChoices(choices), FDialect(dialect) {}

    // The right side of the first line whose left side (before the first
    // "=") equals the name with a to z capitalised on both sides; "" if none.
    static std::string FindSubstitution(const TLines& lines, const std::string& name);

    std::string MapTableName(const std::string& name) const;
    // Maps every table of the run at its start, so that where indexes share
    // the tables' namespace (INDEX_NAMESPACE=TABLES) no index takes the name
    // of a table that comes later. A name that cannot be mapped fails later,
    // at its own table.
    void ReserveTableNames(const std::vector<std::string>& tables) const;
    std::string MapFieldName(const std::string& name) const;
    std::string MapIndexName(const std::string& name) const;
    // The index name as the dialect's INDEX_NAME makes it from the table's
    // and the index's names (each after its substitution list), cut to
    // MAX_NAME_LENGTH; the names a run gives this way are all different.
    std::string MapIndexName(const std::string& tableName, const std::string& indexName) const;
    // A foreign key's constraint name as the dialect's FOREIGN_KEY_NAME makes
    // it from the table's name (after its substitution list) and the key's,
    // cut to MAX_NAME_LENGTH; unlike every index and constraint name the run
    // gave before and every table's name.
    std::string MapConstraintName(const std::string& tableName, const std::string& keyName) const;
    // The names of the table's fields, by position: a name that an earlier
    // field of the table already has (letter case ignored), or that is one
    // of the dialect's SYSTEM_COLUMNS, takes the first free suffix "_2",
    // "_3" ...; a closing quote inside it becomes IDENT_QUOTE_REPLACE; then the substitution list, upper-casing,
    // the cut to MAX_NAME_LENGTH (unique in the table) and quoting.
    std::vector<TFieldName> FieldNames(const TTable& table) const;
    // The mapped names of the fields an index lists (";"-separated), joined
    // by ", "; each piece is looked up in the table (letter case ignored).
    // Each name is followed by suffix (" DESC" for a descending index).
    std::string GetIndexFieldNames(const TTable& table, const std::string& fields,
                                   const std::string& suffix = "") const;
    bool IsIgnoredField(const std::string& tableName, const std::string& fieldName) const;

    // A name as it may stand inside a comment line: it can neither end the
    // comment nor open a nested one, and has no line break.
    std::string CommentSafe(const std::string& name) const;

private:
    std::string MapName(const TLines& substitutions, bool upperCase, const std::string& name, const char* kind) const;
    std::string QuoteIfNeeded(const std::string& name, const char* kind) const;
    bool IsPlainIdentifier(const std::string& name) const;
    // A name that fits MAX_NAME_LENGTH and is not in taken (letter case
    // ignored), which then holds it.
    std::string FitName(const std::string& name, std::set<std::string>& taken,
                        const std::set<std::string>* alsoTaken = nullptr) const;
    // The name with each closing identifier quote replaced where the
    // dialect says so (IDENT_QUOTE_REPLACE).
    std::string ReplaceQuotes(const std::string& name) const;
    bool IsSystemColumn(const std::string& name) const;

    const TExportChoices& FChoices;
    const TDialect& FDialect;
    // What a run has given so far, when names are cut or made by pattern.
    mutable std::map<std::string, std::string> FTableNames;
    mutable std::set<std::string> FTakenTableNames;
    mutable std::set<std::string> FTakenIndexNames;
    // Every table's name as written, unquoted, letter case ignored.
    mutable std::set<std::string> FTableNamespace;
};

} // namespace tabscribe
