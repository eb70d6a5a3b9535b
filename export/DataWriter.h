#pragma once
// The data block of one table: comment line, then one INSERT statement of
// three lines per record, naming only the fields chosen for that record.

#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "export/NameMapping.h"
#include "export/Progress.h"
#include "export/RunReport.h"
#include "export/ScriptWriter.h"
#include "export/StringQuoting.h"

#include <string>
#include <vector>

namespace tabscribe {

class TField;
class TTable;

class TDataWriter {
public:
    TDataWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                const TNameMapper& names, TProgress& progress);

    // Where the columns left out and the values and records passed over
    // under the choices' error policy are recorded; without it they are not.
    void ReportTo(TRunReport& report) { FReport = &report; }

    void ExportTableData(TTable& table);
    // The literal of a field's current, non-null value.
    std::string FieldValueToSQL(const TField& field) const;
    // The same literal, appended to out: what the INSERT lines use.
    void AppendLiteral(std::string& out, const TField& field) const;

private:
    struct TColumn {
        size_t Index;
        std::string Name;
    };
    // The columns that may appear in the table's INSERTs; the others are
    // reported as left out.
    std::vector<TColumn> ChooseColumns(const TTable& table, const std::string& rawName) const;
    // Appends the current record's names and literals; false when the
    // record is to be left out (a value that cannot be read, under
    // skip-record). Under stop such a value's failure leaves as it is.
    bool AppendRecord(const TTable& table, const std::vector<TColumn>& candidates, std::string& columns,
                      std::string& values) const;
    void AppendDateTimeLiteral(std::string& out, const TField& field) const;
    void AppendBinaryLiteral(std::string& out, const std::string& bytes) const;

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
    TStringQuoting FStrings;      // string literals
    TStringQuoting FDateFallback; // date-time values that are no dates
    TRunReport* FReport = nullptr;
};

} // namespace tabscribe
