#pragma once
// The data block of one table: comment line, then one INSERT statement of
// three lines per record, naming only the fields chosen for that record.

#include "export/DialectSettings.h"
#include "export/ExportChoices.h"
#include "export/NameMapping.h"
#include "export/Progress.h"
#include "export/ScriptWriter.h"

#include <string>

namespace tabscribe {

class TField;
class TTable;

// The text between the delimiters, with every delimiter and every escape
// text inside doubled, found from left to right.
std::string QuotedText(const std::string& text, const std::string& delimiter, const std::string& escape);

class TDataWriter {
public:
    TDataWriter(TScriptWriter& script, const TDialectSettings& dialect, const TExportChoices& choices,
                const TNameMapper& names, TProgress& progress)
        : FScript(script), FDialect(dialect), FChoices(choices), FNames(names), FProgress(progress) {}

    void ExportTableData(TTable& table);
    // The literal of a field's current, non-null value.
    std::string FieldValueToSQL(const TField& field) const;

private:
    std::string StringLiteral(const std::string& text) const;
    std::string DateTimeLiteral(const TField& field) const;
    std::string BinaryLiteral(const std::string& bytes) const;

    TScriptWriter& FScript;
    const TDialectSettings& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
};

} // namespace tabscribe
