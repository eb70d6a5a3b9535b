#pragma once
// The data block of one table: comment line, then one INSERT statement of
// three lines per record, naming only the fields chosen for that record.

#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "export/LiteralForms.h"
#include "export/NameMapping.h"
#include "export/Progress.h"
#include "export/ScriptWriter.h"
#include "export/StringQuoting.h"

#include <string>
#include <vector>
#include <string_view>

namespace tabscribe {

class TField;
struct TDataColumn;
class TTable;

class TDataWriter {
public:
    TDataWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                const TNameMapper& names, TProgress& progress);

    void ExportTableData(TTable& table);
    // The literal of a field's current, non-null value.
    std::string FieldValueToSQL(const TField& field) const;
    // The same literal, appended to out: what the INSERT lines use.
    void AppendLiteral(std::string& out, const TField& field) const;

private:
    void AppendColumnLiteral(std::string& out, const TField& field, const TTable& table) const;
    void AppendDateTimeLiteral(std::string& out, const TField& field) const;
    void AppendNumberLiteral(std::string& out, const TField& field) const;
    void AppendRecord(TTable& table, const std::vector<TDataColumn>& candidates, std::string& columns,
                      std::string& values);
    void AppendColumnLiteral(std::string& out, const TField& field, const TTable& table) const;

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
    TLiteralForms FLiterals;      // text and binary literals
    TStringQuoting FDateFallback; // date-time values that are no dates
};

} // namespace tabscribe
