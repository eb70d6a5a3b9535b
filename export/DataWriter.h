#pragma once
// The data block of one table: comment line, then its records in
// statements of one of three forms:
// - one INSERT of three lines per record, naming only the fields that
//   record holds a value for (rows per INSERT 1, and every record whose
//   auto-increment key is null, so that the target makes it);
// - INSERTs of several records, one VALUES list naming every column, NULL
//   written for a null, each record on a line of its own, up to the rows
//   and bytes the dialect and the choices allow (INSERT_ROWS,
//   INSERT_MAX_ROWS, INSERT_MAX_BYTES);
// - the target's COPY form (DATA_COPY), a line per record, up to the end of
//   the transaction.
// A statement never holds part of a record: a record is built whole before
// any of it is written, and one that fails is left out whole.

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
#include <string_view>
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
    // The records per INSERT and per transaction this writer uses (the
    // choices' numbers, or the dialect's where they leave them at 0).
    size_t RowsPerInsert() const { return FRowsPerInsert; }
    size_t CommitRows() const { return FCommitRows; }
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
        std::string Names;             // "a, b"
        std::string Text;              // "  (a, b)"
        std::vector<size_t> Named;     // the positions among the candidates the record names
        std::vector<size_t> TextNamed; // those that Text names
        bool Made = false;
    };

    // The statement forms (see the top of this file).
    enum class TStatementKind { None, OneRecord, Defaults, Insert, Copy };
    // How a record's values are written in a form.
    struct TRowForm {
        const TValueLiterals* Literals;
        std::string_view Separator; // between two values
        std::string_view Null;      // a null's text; "": the column is left out
        bool Parens;                // the values between ( and )
    };
    // What a table's statements begin with.
    struct TTableHeads {
        std::string Insert;        // "INSERT INTO t"
        std::string Defaults;      // the line of a record that names no field
        std::string QualifiedName; // for DATA_COPY's %TABLE%
    };
    // The statement the script is in the middle of.
    struct TOpenStatement {
        TStatementKind Kind = TStatementKind::None;
        std::vector<size_t> Named; // the positions its column list names
        size_t Rows = 0;
        uint64_t Bytes = 0;
    };

    // checkValue: the check of the values of capped NUMERIC columns, if any.
    bool AppendRecord(const TTable& table, const std::vector<TDataColumn>& candidates, const TNumericCheck* checkValue,
                      const TRowForm& form, TColumnList& columns, std::string& values,
                      std::vector<TStreamedLiteral>& streamed) const;
    // The literal of one column's current value after the separator;
    // false (nothing appended) for a null.
    bool AppendColumnValue(const TTable& table, const TDataColumn& column, const TNumericCheck* checkValue,
                           const TValueLiterals& literals, std::string_view separator, std::string& values,
                           std::vector<TStreamedLiteral>& streamed) const;
    // The literal of a value that the reading thread did not make: what
    // fails names the table, field and record.
    void AppendColumnLiteral(std::string& out, const TDataColumn& column, const TValueLiterals& literals,
                             const TFieldValue& value, const TTable& table,
                             std::vector<TStreamedLiteral>& streamed) const;
    // Whether the current record's auto-increment key is null.
    bool CounterIsNull(const TTable& table, const std::vector<TDataColumn>& candidates) const;
    // Writes one whole record: into the open statement when it is of the
    // same form and column list and has room, else into a new one.
    void WriteRecord(const TTableHeads& heads, TStatementKind kind, const TColumnList& columns,
                     const TValueLiterals& literals, const std::string& values,
                     const std::vector<TStreamedLiteral>& streamed);
    // Ends the open statement, if any, and commits a full transaction.
    void EndOpenStatement();
    // The values, with the streamed literals written where they go; no line end.
    void WriteValues(const TValueLiterals& literals, const std::string& values,
                     const std::vector<TStreamedLiteral>& streamed) const;

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
    // Shared with the thread that reads a table ahead, which makes literals too.
    std::shared_ptr<const TValueLiterals> FLiterals;
    // COPY's literals, when the data is written in that form.
    std::shared_ptr<const TValueLiterals> FCopyLiterals;
    size_t FRowsPerInsert = 1;
    size_t FCommitRows = 0;
    TRunReport* FReport = nullptr;
    TKeyCounters* FCounters = nullptr;
    TKeyCounter* FCounter = nullptr;    // the open table's, if any
    size_t FCounterPosition = SIZE_MAX; // its column among the candidates
    TDataTransaction FTransaction;
    TOpenStatement FOpen;
    bool FWriting = false; // a statement's text is being written: a failure now leaves it unfinished
};

} // namespace tabscribe
