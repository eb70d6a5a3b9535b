#include "export/DataWriter.h"

#include "export/StringQuoting.h"
#include "export/StructureWriter.h"
#include "platform/Errors.h"
#include "platform/session/Table.h"
#include "format/DateTimeFormat.h"
#include "format/ValueText.h"

#include "export/ColumnTypes.h"
#include "export/ErrorPolicy.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <map>
#include <variant>

namespace tabscribe {

// How a column's values become literals, decided once per table.
enum class TLiteralKind { DateTime, Binary, Text, Boolean, Number };

// Per table: which fields may appear at all, their script names and the
// form of their literals.
struct TDataColumn {
    size_t Index;
    std::string Name;
    TLiteralKind Kind;
};

// A big binary value whose literal is not built in the values line but
// written straight to the script at its place: the line would otherwise
// hold twice the value's size once more.
struct TStreamedLiteral {
    size_t At;    // where in the values line it goes
    size_t Field; // the field's index
};

namespace {

// Types whose values are bytes, not text. A formatted memo is the editor's
// binary record of text and formatting, NUL bytes included.
bool IsBinaryType(TFieldType type)
{
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

bool IsStringLiteralType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
        return true;
    default:
        return false;
    }
}

// Binary values from this size on are streamed.
constexpr size_t kStreamedBytes = 1024 * 1024;

// From this many records on (or when the source cannot count them), the
// records are read on a second thread while this one writes.
constexpr int64_t kReadAheadRecords = 1000;

int ProgressMax(int64_t recordCount)
{
    return static_cast<int>(std::clamp<int64_t>(recordCount, 0, INT_MAX));
}

const TRegionalSettings& SqlNumberSettings()
{
    static const TRegionalSettings settings; // "." before the fraction, nothing else used
    return settings;
}

bool IsDateTimeType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

TLiteralKind LiteralKind(TFieldType type, const TDialect& dialect)
{
    if (IsDateTimeType(type))
        return TLiteralKind::DateTime;
    if (IsBinaryType(type) && !dialect.FBlobLiteral.empty())
        return TLiteralKind::Binary;
    if (IsStringLiteralType(type))
        return TLiteralKind::Text;
    if (type == ftBoolean)
        return TLiteralKind::Boolean;
    return TLiteralKind::Number;
}

// A date-time field holding text that is no date writes that text between
// the date delimiters, quoted like a string; with no date delimiter the
// string delimiter quotes it, so the text can never end the statement.
TStringQuoting DateFallbackQuoting(const TDialect& dialect)
{
    const std::string& delimiter = dialect.FDateTimeDelim.empty() ? dialect.FStrDelim : dialect.FDateTimeDelim;
    return TStringQuoting(delimiter, dialect.FStrEscape, dialect.FStrCr);
}

// The line after the insert head of a record that names no field: the
// dialect's form, with %FIELD% standing for the table's first field.
std::string InsertDefaultsLine(const TDialect& dialect, const std::string& firstField)
{
    std::string line = "  " + dialect.FInsertDefaults;
    const std::string token = "%FIELD%";
    for (size_t at = line.find(token); at != std::string::npos; at = line.find(token, at + firstField.size()))
        line.replace(at, token.size(), firstField);
    return line + dialect.FScriptTerm;
}

} // namespace

// The BCD fields whose column the dialect's MAX_NUMERIC_PRECISION capped:
// a value that the capped column would round or refuse stops the run.
class TNumericCheck {
public:
    TNumericCheck(const TTable& table, const TDialect& dialect) : FTable(table)
    {
        const auto& defs = table.FieldDefs();
        for (size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].DataType != ftBCD)
                continue;
            const auto digits = dialect.NumericDigits(defs[i].Precision, defs[i].Size);
            if (digits != std::pair(defs[i].Precision, defs[i].Size))
                FCapped.emplace(i, digits);
        }
    }

    bool Any() const { return !FCapped.empty(); }
    bool Caps(size_t index) const { return FCapped.contains(index); }

    // Throws when the value does not fit the capped column; nothing to do
    // for the other fields.
    void Check(const TField& field, size_t index, int64_t record) const
    {
        const auto capped = FCapped.find(index);
        if (capped == FCapped.end())
            return;
        const auto* value = std::get_if<TBcdValue>(&field.Value());
        const auto [precision, scale] = capped->second;
        if (value && !DecimalFits(value->Text, precision, scale))
            throw EDatabaseError("Table '" + FTable.TableName() + "', field '" + field.FieldName() + "', record "
                                 + std::to_string(record) + ": the value " + value->Text + " does not fit NUMERIC("
                                 + std::to_string(precision) + "," + std::to_string(scale)
                                 + "), the most digits the target holds");
    }

private:
    const TTable& FTable;
    std::map<size_t, std::pair<int, int>> FCapped;
};

TDataWriter::TDataWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                         const TNameMapper& names, TProgress& progress)
    : FScript(script)
    , FDialect(dialect)
    , FChoices(choices)
    , FNames(names)
    , FProgress(progress)
    , FLiterals(dialect)
    , FDateFallback(DateFallbackQuoting(dialect))
    , FDateFormat(dialect.FFormatDate)
    , FTimeFormat(dialect.FFormatTime)
    , FDateTimeFormat(dialect.FFormatDateTime)
    , FTransaction(script, dialect)
{
    FDateFallback.SetNul(dialect.FStrNul);
}

void TDataWriter::ExportTableData(TTable& table)
{
    const std::string rawName = table.TableName();
    const std::string mappedName = FNames.MapTableName(rawName);
    // A table left out halfway kept its transaction open.
    FTransaction.Close();
    if (!FDialect.FCommentBegin.empty()) {
        FScript.WriteLine(TableCommentLine(FDialect, FNames, rawName, mappedName));
        FScript.WriteLine("");
    }
    if (table.FieldDefs().empty()) {
        if (const std::string skipped = SkippedTableLine(FDialect, table); !skipped.empty()) {
            FScript.WriteLine(skipped);
            FScript.WriteLine("");
        }
        return;
    }
    FProgress.SetProgress(0);
    const int64_t recordCount = table.RecordCount();
    FProgress.SetMax(ProgressMax(recordCount));

    // The lists do not change during a run: map every name once per table.
    const std::vector<TFieldName> names = FNames.FieldNames(table);
    const std::vector<TDataColumn> candidates = ChooseColumns(table, rawName, names);
    const TNumericCheck numericCheck(table, FDialect);
    std::vector<size_t> fields;
    for (const TDataColumn& column : candidates)
        fields.push_back(column.Index);
    table.ReadFields(fields);
    if (recordCount < 0 || recordCount >= kReadAheadRecords)
        table.ReadAhead(fields, LiteralPreparer(table, candidates, numericCheck));
    const TNumericCheck* checkValue = numericCheck.Any() ? &numericCheck : nullptr;
    TTableReport* report = FReport ? &FReport->Table(rawName) : nullptr;

    const std::string head = "INSERT INTO " + FDialect.FTableAppend + mappedName;
    const std::string defaults = FDialect.FInsertDefaults.empty() ? InsertDefaultsLine(FDialect, "")
                                                                  : InsertDefaultsLine(FDialect, names[0].Name);
    TColumnList columns;
    std::string values;
    std::vector<TStreamedLiteral> streamed;
    for (table.First(); !table.Eof(); table.Next()) {
        FProgress.StepIt();
        if (!AppendRecord(table, candidates, checkValue, columns, values, streamed))
            continue;
        FTransaction.BeforeRow();
        FScript.BeginStatement();
        FScript.WriteLine(head);
        if (columns.Named.empty() && !FDialect.FInsertDefaults.empty()) {
            FScript.WriteLine(defaults);
        } else {
            FScript.WriteLine(columns.Text);
            WriteValues(table, values, streamed);
        }
        FScript.EndStatement();
        FTransaction.AfterRow();
        if (report)
            ++report->Records;
    }
    FTransaction.Close();
    FScript.WriteLine("");
}

std::vector<TDataColumn> TDataWriter::ChooseColumns(const TTable& table, const std::string& rawName,
                                                    const std::vector<TFieldName>& names) const
{
    std::vector<TDataColumn> candidates;
    const auto& defs = table.FieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        const char* leftOut = nullptr;
        if (!FChoices.Blob && IsBlobType(defs[i].DataType))
            leftOut = "a memo or blob column, and \"Include blob data\" is off";
        else if (FNames.IsIgnoredField(rawName, defs[i].Name))
            leftOut = "named in \"Ignore data of fields\"";
        if (!leftOut)
            candidates.push_back({i, names[i].Name, LiteralKind(defs[i].DataType, FDialect)});
        else if (FReport)
            FReport->Table(rawName).ColumnsLeftOut.push_back({defs[i].Name, leftOut});
    }
    return candidates;
}

// The two lists of the current record, whole, before anything is written;
// a record that names no field is left to the dialect's own form for it
// when it has one (columns.Named is empty). False when the record is to be
// left out (a value that cannot be read or written, under skip-record);
// under stop such a value's failure leaves as it is.
bool TDataWriter::AppendRecord(const TTable& table, const std::vector<TDataColumn>& candidates,
                               const TNumericCheck* checkValue, TColumnList& columns, std::string& values,
                               std::vector<TStreamedLiteral>& streamed) const
{
    values = "  VALUES (";
    streamed.clear();
    columns.Named.clear();
    for (size_t position = 0; position < candidates.size(); ++position) {
        const TDataColumn& column = candidates[position];
        const size_t mark = values.size();
        try {
            if (!AppendColumnValue(table, column, checkValue, !columns.Named.empty(), values, streamed))
                continue;
        } catch (const std::exception& failure) {
            if (FChoices.OnError == TErrorPolicy::Stop || !IsSourceFailure(failure))
                throw;
            values.resize(mark);
            const bool skipRecord = FChoices.OnError == TErrorPolicy::SkipRecord;
            if (FReport) {
                TPassedOver entry;
                entry.Kind = skipRecord ? TPassedOverKind::Record : TPassedOverKind::Value;
                entry.Table = table.TableName();
                entry.Section = "data";
                entry.Record = table.RecordNumber();
                entry.Field = table.FieldDefs()[column.Index].Name;
                FReport->PassOver(std::move(entry), failure);
            }
            if (skipRecord)
                return false;
            continue;
        }
        columns.Named.push_back(position);
    }
    if (columns.Named.empty() && !FDialect.FInsertDefaults.empty())
        return true;
    values += ')';
    values += FDialect.FScriptTerm;
    if (!columns.Made || columns.Named != columns.TextNamed) {
        columns.Text = "  (";
        for (size_t i = 0; i < columns.Named.size(); ++i) {
            if (i > 0)
                columns.Text += ", ";
            columns.Text += candidates[columns.Named[i]].Name;
        }
        columns.Text += ')';
        columns.TextNamed = columns.Named;
        columns.Made = true;
    }
    return true;
}

bool TDataWriter::AppendColumnValue(const TTable& table, const TDataColumn& column, const TNumericCheck* checkValue,
                                    bool separate, std::string& values, std::vector<TStreamedLiteral>& streamed) const
{
    // Made by the reading thread from a value that was no null, as below.
    if (const std::string* prepared = table.PreparedText(column.Index)) {
        if (separate)
            values += ", ";
        values += *prepared;
        return true;
    }
    const TField field = table.Field(column.Index);
    const TFieldValue& value = field.Value();
    if (IsNullValue(value))
        return false;
    if (checkValue)
        checkValue->Check(field, column.Index, table.RecordNumber());
    if (separate)
        values += ", ";
    if (column.Kind == TLiteralKind::Binary && StreamsLiteral(value))
        streamed.push_back({values.size(), column.Index});
    else
        AppendColumnLiteral(values, column.Kind, field, value, table);
    return true;
}

// The reading thread's part of the literals: what AppendKindLiteral makes
// of an ordinary value, made without the table; the rest (values of
// another kind, streamed bytes, failures) is left to AppendKindLiteral.
TValuePreparer TDataWriter::LiteralPreparer(const TTable& table, const std::vector<TDataColumn>& candidates,
                                            const TNumericCheck& numericCheck) const
{
    const auto& defs = table.FieldDefs();
    std::vector<TLiteralKind> kinds(defs.size(), TLiteralKind::Number);
    std::vector<TFieldType> types(defs.size(), ftUnknown);
    std::vector<bool> prepared(defs.size(), false);
    for (const TDataColumn& column : candidates) {
        kinds[column.Index] = column.Kind;
        types[column.Index] = defs[column.Index].DataType;
        prepared[column.Index] = !numericCheck.Caps(column.Index);
    }
    const TRegionalSettings& regional = table.Regional();
    return [this, kinds = std::move(kinds), types = std::move(types), prepared = std::move(prepared),
            &regional](size_t field, const TFieldValue& value, std::string& literal) {
        return prepared[field] && TryLiteral(literal, kinds[field], types[field], value, regional);
    };
}

bool TDataWriter::TryLiteral(std::string& out, TLiteralKind kind, TFieldType type, const TFieldValue& value,
                             const TRegionalSettings& regional) const
{
    switch (kind) {
    case TLiteralKind::DateTime: {
        const TDateTime* dateTime = std::get_if<TDateTime>(&value);
        if (!dateTime)
            return false;
        out += FDialect.FDateTimeDelim;
        DateTimeFormat(type).Append(out, *dateTime, regional);
        out += FDialect.FDateTimeDelim;
        return true;
    }
    case TLiteralKind::Binary: {
        const std::string* bytes = std::get_if<std::string>(&value);
        if (!bytes || bytes->size() >= kStreamedBytes)
            return false;
        FLiterals.AppendBinary(out, *bytes);
        return true;
    }
    case TLiteralKind::Text: {
        const std::string* text = std::get_if<std::string>(&value);
        if (!text)
            return false;
        FLiterals.AppendText(out, *text);
        return true;
    }
    case TLiteralKind::Boolean: {
        const bool* flag = std::get_if<bool>(&value);
        if (!flag)
            return false;
        out += *flag ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
        return true;
    }
    case TLiteralKind::Number:
        if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number))
            return false;
        AppendValueText(out, type, value, SqlNumberSettings());
        return true;
    }
    return false;
}

bool TDataWriter::StreamsLiteral(const TFieldValue& value) const
{
    const std::string* bytes = std::get_if<std::string>(&value);
    if (!bytes || bytes->size() < kStreamedBytes)
        return false;
    FLiterals.CheckBinary(bytes->size());
    return true;
}

void TDataWriter::WriteValues(const TTable& table, const std::string& values,
                              const std::vector<TStreamedLiteral>& streamed) const
{
    if (streamed.empty()) {
        FScript.WriteLine(values);
        return;
    }
    const std::string_view line(values);
    size_t from = 0;
    for (const TStreamedLiteral& literal : streamed) {
        FScript.Write(line.substr(from, literal.At - from));
        const std::string& bytes = std::get<std::string>(table.Field(literal.Field).Value());
        FLiterals.WriteBinary(bytes, [this](std::string_view part) { FScript.Write(part); });
        from = literal.At;
    }
    FScript.WriteLine(line.substr(from));
}

// A value that has no literal in the target, or no room in memory, ends the
// run with the table, field and record it came from.
void TDataWriter::AppendColumnLiteral(std::string& out, TLiteralKind kind, const TField& field,
                                      const TFieldValue& value, const TTable& table) const
{
    auto place = [&] {
        return "Table '" + table.TableName() + "', field '" + field.FieldName() + "', record "
            + std::to_string(table.RecordNumber()) + ": ";
    };
    try {
        AppendKindLiteral(out, kind, field, value);
    } catch (const EConvertError& e) {
        throw EDatabaseError(place() + e.what());
    } catch (const std::bad_alloc&) {
        out = std::string(); // give the line's memory back before building the message
        throw EDatabaseError(place() + "not enough memory for the value");
    }
}

std::string TDataWriter::FieldValueToSQL(const TField& field) const
{
    std::string literal;
    AppendLiteral(literal, field);
    return literal;
}

// Every literal goes straight onto the end of the line it belongs to: no
// value makes a string of its own beyond what its field hands out.
void TDataWriter::AppendLiteral(std::string& out, const TField& field) const
{
    AppendValueLiteral(out, field, field.Value());
}

void TDataWriter::AppendValueLiteral(std::string& out, const TField& field, const TFieldValue& value) const
{
    AppendKindLiteral(out, LiteralKind(field.DataType(), FDialect), field, value);
}

void TDataWriter::AppendKindLiteral(std::string& out, TLiteralKind kind, const TField& field,
                                    const TFieldValue& value) const
{
    switch (kind) {
    case TLiteralKind::DateTime:
        return AppendDateTimeLiteral(out, field, value);
    case TLiteralKind::Binary:
        // Bytes are held as they are: take them where they lie.
        if (const std::string* bytes = std::get_if<std::string>(&value))
            return FLiterals.AppendBinary(out, *bytes);
        return FLiterals.AppendBinary(out, field.AsString());
    case TLiteralKind::Text:
        // A text value's AsString is the text itself: quote it without a copy.
        if (const std::string* text = std::get_if<std::string>(&value))
            return FLiterals.AppendText(out, *text);
        return FLiterals.AppendText(out, field.AsString());
    case TLiteralKind::Boolean:
        if (const bool* flag = std::get_if<bool>(&value)) {
            out += *flag ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
            return;
        }
        out += field.AsBoolean() ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
        return;
    case TLiteralKind::Number:
        return AppendNumberLiteral(out, field, value);
    }
}

// A number is written from its value with "." before the fraction, never
// from the region's display text.
void TDataWriter::AppendNumberLiteral(std::string& out, const TField& field, const TFieldValue& value) const
{
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
        const std::string& form = std::isnan(*number) ? FDialect.FValueNaN
            : *number > 0                              ? FDialect.FValueInfinity
                                                       : FDialect.FValueNegInfinity;
        if (!form.empty()) {
            out += form;
            return;
        }
    }
    try {
        AppendValueText(out, field.DataType(), value, SqlNumberSettings());
    } catch (const EConvertError&) {
        field.AsString(); // throws the same failure, told by table, field and record
        throw;
    }
}

const TDateTimeFormat& TDataWriter::DateTimeFormat(TFieldType type) const
{
    return type == ftDate ? FDateFormat : type == ftTime ? FTimeFormat : FDateTimeFormat;
}

// The dialect's pattern between the date delimiters, or, for a value that
// is no date, the stored text as it stands, escaped like a string.
void TDataWriter::AppendDateTimeLiteral(std::string& out, const TField& field, const TFieldValue& fieldValue) const
{
    const TDateTimeFormat& format = DateTimeFormat(field.DataType());
    if (const TDateTime* value = std::get_if<TDateTime>(&fieldValue)) {
        // Written in place; a value that is no valid date leaves no trace.
        const size_t mark = out.size();
        out += FDialect.FDateTimeDelim;
        try {
            format.Append(out, *value, field.Regional());
        } catch (const EConvertError&) {
            out.resize(mark);
            FDateFallback.Append(out, field.AsString());
            return;
        }
        out += FDialect.FDateTimeDelim;
        return;
    }
    std::string text;
    try {
        format.Append(text, field.AsDateTime(), field.Regional());
    } catch (const EConvertError&) {
        FDateFallback.Append(out, field.AsString());
        return;
    }
    out += FDialect.FDateTimeDelim;
    out += text;
    out += FDialect.FDateTimeDelim;
}

} // namespace tabscribe
