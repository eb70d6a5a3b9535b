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

#include <string>

namespace tabscribe {

class TTable;

// A name the target cannot take as it stands: a choice to change, not data
// that cannot be read, so no error policy passes over it.
class ENameError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class TNameMapper {
public:
    TNameMapper(const TExportChoices& choices, const TDialect& dialect)
        : FChoices(choices), FDialect(dialect) {}

    // The right side of the first line whose left side (before the first
    // "=") equals the name with a to z capitalised on both sides; "" if none.
    static std::string FindSubstitution(const TLines& lines, const std::string& name);

    std::string MapTableName(const std::string& name) const;
    std::string MapFieldName(const std::string& name) const;
    std::string MapIndexName(const std::string& name) const;
    // The mapped names of the fields an index lists (";"-separated), joined
    // by ", "; each piece is looked up in the table (letter case ignored).
    std::string GetIndexFieldNames(const TTable& table, const std::string& fields) const;
    bool IsIgnoredField(const std::string& tableName, const std::string& fieldName) const;

    // A name as it may stand inside a comment line: it can neither end the
    // comment nor open a nested one, and has no line break.
    std::string CommentSafe(const std::string& name) const;

private:
    std::string MapName(const TLines& substitutions, bool upperCase, const std::string& name,
                        const char* kind) const;
    std::string QuoteIfNeeded(const std::string& name, const char* kind) const;
    bool IsPlainIdentifier(const std::string& name) const;

    const TExportChoices& FChoices;
    const TDialect& FDialect;
};

} // namespace tabscribe
