#pragma once
// The data block of one table: comment line, then one INSERT statement of
// three lines per record, naming only the fields chosen for that record.

#include "export/DataTransaction.h"
#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "export/LiteralForms.h"
#include "export/NameMapping.h"
#include "export/Progress.h"
#include "export/RunReport.h"
#include "export/ScriptWriter.h"
#include "export/StringQuoting.h"
#include "format/DateTimeFormat.h"
#include "platform/FieldValue.h"
#include "format/RegionalSettings.h"
#include "platform/session/ReadAheadCursor.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

class TField;
struct TDataColumn;
enum class TLiteralKind;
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
    // What the reading thread of a table read ahead makes of its values;
    // the capped NUMERIC columns' values are left to the check.
    TValuePreparer LiteralPreparer(const TTable& table, const std::vector<TDataColumn>& candidates,
                                   const TNumericCheck& numericCheck) const;
    bool TryLiteral(std::string& out, TLiteralKind kind, TFieldType type, const TFieldValue& value,
                    const TRegionalSettings& regional) const;
    const TDateTimeFormat& DateTimeFormat(TFieldType type) const;
    // True when a binary value's literal is to be streamed, checked now.
    bool StreamsLiteral(const TFieldValue& value) const;
    // The values line, with the streamed literals written where they go.
    void WriteValues(const TTable& table, const std::string& values,
                     const std::vector<TStreamedLiteral>& streamed) const;
    void AppendColumnLiteral(std::string& out, TLiteralKind kind, const TField& field, const TFieldValue& value,
                             const TTable& table) const;
    // The literal of the field's current value, which is `value`.
    void AppendValueLiteral(std::string& out, const TField& field, const TFieldValue& value) const;
    void AppendKindLiteral(std::string& out, TLiteralKind kind, const TField& field, const TFieldValue& value) const;
    void AppendDateTimeLiteral(std::string& out, const TField& field, const TFieldValue& value) const;
    void AppendNumberLiteral(std::string& out, const TField& field, const TFieldValue& value) const;

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
    TLiteralForms FLiterals;         // text and binary literals
    TStringQuoting FDateFallback;    // date-time values that are no dates
    TDateTimeFormat FDateFormat;     // FORMAT_DATE, read once
    TDateTimeFormat FTimeFormat;     // FORMAT_TIME
    TDateTimeFormat FDateTimeFormat; // FORMAT_DATETIME
    TRunReport* FReport = nullptr;
    TDataTransaction FTransaction;
};

} // namespace tabscribe
