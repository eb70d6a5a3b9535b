#pragma once
// The data block of one table: comment line, then one INSERT statement of
// three lines per record, naming only the fields chosen for that record.

#include "export/DataTransaction.h"
#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "export/KeyCounters.h"
#include "export/LiteralForms.h"
#include "export/NameMapping.h"
#include "export/Progress.h"
#include "export/RunReport.h"
#include "export/ScriptWriter.h"
#include "platform/FieldValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

class TField;
struct TDataColumn;
class TNumericCheck;
struct TStreamedLiteral;
class TTable;

class TDataWriter {
public:
    TDataWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices, const TNameMapper& names,
                TProgress& progress);

    // Where the columns left out and the values and records passed over
    // under the choices' error policy are recorded; without it they are not.
    void ReportTo(TRunReport& report) { FReport = &report; }
    // The auto-increment columns the structure section created: each key
    // written to one is noted in its counter.
    void CountersFrom(TKeyCounters& counters) { FCounters = &counters; }

    void ExportTableData(TTable& table);
    // Commits the data's last transaction when a table left out halfway
    // kept it open: at the end of the data section.
    void Finish() { FTransaction.Close(); }
    // The literal of a field's current, non-null value.
    std::string FieldValueToSQL(const TField& field) const;
    // The same literal, appended to out: what the INSERT lines use.
    void AppendLiteral(std::string& out, const TField& field) const;

private:
    // The columns that may appear in the table's INSERTs; the others are
    // reported as left out.
    std::vector<TDataColumn> ChooseColumns(const TTable& table, const std::string& rawName,
                                           const std::vector<TFieldName>& names) const;
    // The column list of an INSERT: records that name the same columns (all
    // of them, mostly) share the text made for the first of them.
    struct TColumnList {
        std::string Text;
        std::vector<size_t> Named;     // the positions among the candidates the record names
        std::vector<size_t> TextNamed; // those that Text names
        bool Made = false;
    };

    // checkValue: the check of the values of capped NUMERIC columns, if any.
    bool AppendRecord(const TTable& table, const std::vector<TDataColumn>& candidates, const TNumericCheck* checkValue,
                      TColumnList& columns, std::string& values, std::vector<TStreamedLiteral>& streamed) const;
    // The literal of one column's current value after the separator when
    // separate; false (nothing appended) for a null.
    bool AppendColumnValue(const TTable& table, const TDataColumn& column, const TNumericCheck* checkValue,
                           bool separate, std::string& values, std::vector<TStreamedLiteral>& streamed) const;
    // The literal of a value that the reading thread did not make: what
    // fails names the table, field and record.
    void AppendColumnLiteral(std::string& out, const TDataColumn& column, const TFieldValue& value, const TTable& table,
                             std::vector<TStreamedLiteral>& streamed) const;
    // The values line, with the streamed literals written where they go.
    void WriteValues(const std::string& values, const std::vector<TStreamedLiteral>& streamed) const;

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
    // Shared with the thread that reads a table ahead, which makes literals too.
    std::shared_ptr<const TValueLiterals> FLiterals;
    TRunReport* FReport = nullptr;
    TKeyCounters* FCounters = nullptr;
    TKeyCounter* FCounter = nullptr;         // the open table's, if any
    size_t FCounterPosition = SIZE_MAX;      // its column among the candidates
    TDataTransaction FTransaction;
};

} // namespace tabscribe
