#include "export/DataWriter.h"

#include "export/ColumnTypes.h"
#include "export/CopyForm.h"
#include "export/ErrorPolicy.h"
#include "export/StructureWriter.h"
#include "platform/Errors.h"
#include "session/Table.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <map>
#include <variant>

namespace tabscribe {

// Per table: which fields may appear at all, their script names, types
// and the form of their literals.
struct TDataColumn {
    size_t Index;
    std::string Name;
    TFieldType Type;
    TLiteralKind Kind;
};

// A big binary value whose literal is not built in the values line but
// written straight to the script at its place: the line would otherwise
// hold twice the value's size once more.
struct TStreamedLiteral {
    size_t At;                // where in the values line it goes
    const std::string* Bytes; // the value, where the table holds it until its Next()
};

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

    // Throws when the value of the field does not fit its capped column;
    // nothing to do for the other fields.
    void Check(const TFieldValue& fieldValue, size_t index, int64_t record) const
    {
        const auto capped = FCapped.find(index);
        if (capped == FCapped.end())
            return;
        const auto* value = std::get_if<TBcdValue>(&fieldValue);
        const auto [precision, scale] = capped->second;
        if (value && !DecimalFits(value->Text, precision, scale))
            throw EDatabaseError("Table '" + FTable.TableName() + "', field '" + FTable.FieldDefs()[index].Name
                                 + "', record " + std::to_string(record) + ": the value " + value->Text
                                 + " does not fit NUMERIC(" + std::to_string(precision) + "," + std::to_string(scale)
                                 + "), the most digits the target holds");
    }

private:
    const TTable& FTable;
    std::map<size_t, std::pair<int, int>> FCapped;
};

namespace {

// From this many records on (or when the source cannot count them), the
// records are read on a second thread while this one writes.
constexpr int64_t kReadAheadRecords = 1000;

int ProgressMax(int64_t recordCount)
{
    return static_cast<int>(std::clamp<int64_t>(recordCount, 0, INT_MAX));
}

// Whether a table of that many records (-1: not counted) is read ahead.
bool ReadsAhead(TReadAheadMode mode, int64_t recordCount)
{
    switch (mode) {
    case TReadAheadMode::Auto:
        return recordCount < 0 || recordCount >= kReadAheadRecords;
    case TReadAheadMode::Off:
        return false;
    case TReadAheadMode::Plain:
    case TReadAheadMode::Prepare:
        return true;
    }
    return false;
}

// When the reading thread makes literals.
TPrepareMode PrepareMode(TReadAheadMode mode)
{
    switch (mode) {
    case TReadAheadMode::Plain:
        return TPrepareMode::Never;
    case TReadAheadMode::Prepare:
        return TPrepareMode::Always;
    default:
        return TPrepareMode::WhenBehind;
    }
}

// What the reading thread of a table read ahead makes of its values: the
// literal the writer would make, by the same function, from what the
// thread shares (the literal forms and the regional settings). The capped
// NUMERIC columns' values are left to the writer's check, and so is every
// value the function declines or fails on: the writer meets the failure
// itself and names its place.
TValuePreparer LiteralPreparer(std::shared_ptr<const TValueLiterals> literals,
                               std::shared_ptr<const TRegionalSettings> regional, size_t fieldCount,
                               const std::vector<TDataColumn>& candidates, const TNumericCheck& numericCheck)
{
    struct TColumnForm {
        bool Prepared = false;
        TFieldType Type = ftUnknown;
        TLiteralKind Kind = TLiteralKind::Number;
    };
    std::vector<TColumnForm> forms(fieldCount);
    for (const TDataColumn& column : candidates)
        forms[column.Index] = {!numericCheck.Caps(column.Index), column.Type, column.Kind};
    return [literals = std::move(literals), regional = std::move(regional),
            forms = std::move(forms)](size_t field, const TFieldValue& value, std::string& literal) {
        const TColumnForm& form = forms[field];
        return form.Prepared && literals->Append(literal, form.Kind, form.Type, value, *regional);
    };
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

// The records per INSERT: the choices' number, or the dialect's; never
// more than the dialect's most.
size_t RowsPerInsert(const TDialect& dialect, const TExportChoices& choices)
{
    size_t rows = choices.RowsPerInsert > 0 ? static_cast<size_t>(choices.RowsPerInsert) : dialect.FInsertRows;
    if (dialect.FInsertMaxRows > 0)
        rows = std::min(rows, dialect.FInsertMaxRows);
    return std::max<size_t>(rows, 1);
}

size_t CommitRows(const TDialect& dialect, const TExportChoices& choices)
{
    return choices.CommitRows > 0 ? static_cast<size_t>(choices.CommitRows) : dialect.FDataCommitRows;
}

// The template's %NAME% replaced by value, everywhere.
std::string Filled(std::string text, std::string_view token, const std::string& value)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// What a record's values take in the script, streamed literals at their
// literal's size.
uint64_t RecordBytes(const std::string& values, const std::vector<TStreamedLiteral>& streamed)
{
    uint64_t bytes = values.size();
    for (const TStreamedLiteral& literal : streamed)
        bytes += 2 * static_cast<uint64_t>(literal.Bytes->size());
    return bytes;
}

} // namespace

TDataWriter::TDataWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                         const TNameMapper& names, TProgress& progress)
    : FScript(script)
    , FDialect(dialect)
    , FChoices(choices)
    , FNames(names)
    , FProgress(progress)
    , FLiterals(std::make_shared<const TValueLiterals>(dialect))
    , FCopyLiterals(choices.Copy && !dialect.FDataCopy.empty()
                        ? std::make_shared<const TValueLiterals>(CopyTextDialect(dialect))
                        : nullptr)
    , FRowsPerInsert(tabscribe::RowsPerInsert(dialect, choices))
    , FCommitRows(tabscribe::CommitRows(dialect, choices))
    , FTransaction(script, dialect, FCommitRows)
{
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
    for (const std::string& line : TableNoteLines(FDialect, FNames, table, true))
        FScript.WriteLine(line);
    if (table.FieldDefs().empty()) {
        if (const std::string skipped = SkippedTableLine(FDialect, table); !skipped.empty()) {
            FScript.WriteLine(skipped);
            FScript.WriteLine("");
        }
        return;
    }
    FProgress.SetProgress(0);
    // Counting a big table by a query takes seconds: it can be cancelled.
    const int64_t recordCount = table.RecordCount([this] { FProgress.CheckCancel(); });
    FProgress.SetMax(ProgressMax(recordCount));

    // The lists do not change during a run: map every name once per table.
    const std::vector<TFieldName> names = FNames.FieldNames(table);
    const std::vector<TDataColumn> candidates = ChooseColumns(table, rawName, names);
    const TNumericCheck numericCheck(table, FDialect);
    std::vector<size_t> fields;
    for (const TDataColumn& column : candidates)
        fields.push_back(column.Index);
    table.ReadFields(fields);
    const TNumericCheck* checkValue = numericCheck.Any() ? &numericCheck : nullptr;
    TTableReport* report = FReport ? &FReport->Table(rawName) : nullptr;
    FCounter = FCounters ? FCounters->Find(rawName) : nullptr;
    FCounterPosition = SIZE_MAX;
    for (size_t position = 0; FCounter && position < candidates.size(); ++position)
        if (candidates[position].Index == FCounter->FieldIndex)
            FCounterPosition = position;
    if (ReadsAhead(FChoices.ReadAhead, recordCount)) {
        // Under COPY a record whose auto-increment key is null is written
        // as an INSERT, whose literals differ from COPY's: the reading
        // thread makes none in advance for such a table.
        const bool twoForms = FCopyLiterals && FCounterPosition != SIZE_MAX;
        table.ReadAhead(fields,
                        LiteralPreparer(FCopyLiterals ? FCopyLiterals : FLiterals, table.SharedRegional(),
                                        table.FieldDefs().size(), candidates, numericCheck),
                        twoForms ? TPrepareMode::Never : PrepareMode(FChoices.ReadAhead));
    }
    const std::string qualifiedName = FDialect.FTableAppend + mappedName;
    if (FCounter && !FDialect.FAutoIncInsertBegin.empty())
        FScript.WriteLine(TableStatement(FDialect, FDialect.FAutoIncInsertBegin, qualifiedName) + FDialect.FScriptTerm);

    TTableHeads heads;
    heads.Insert = "INSERT INTO " + FDialect.FTableAppend + mappedName;
    heads.Defaults = FDialect.FInsertDefaults.empty() ? InsertDefaultsLine(FDialect, "")
                                                      : InsertDefaultsLine(FDialect, names[0].Name);
    heads.QualifiedName = qualifiedName;
    // The forms of the table's records: one INSERT per record, or every
    // column named (NULL written) in INSERTs of several records or in COPY.
    const bool copy = FCopyLiterals && !candidates.empty();
    const bool listed = copy || (FRowsPerInsert > 1 && !candidates.empty());
    const TRowForm oneRecord{FLiterals.get(), ", ", "", true};
    const TRowForm listForm
        = copy ? TRowForm{FCopyLiterals.get(), "\t", kCopyNull, false} : TRowForm{FLiterals.get(), ", ", "NULL", true};
    const TStatementKind listKind = copy ? TStatementKind::Copy : TStatementKind::Insert;
    TColumnList columns;
    std::string values;
    std::vector<TStreamedLiteral> streamed;
    FOpen = TOpenStatement();
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            FProgress.StepIt();
            // A record whose auto-increment key is null names its other
            // columns alone, so that the target makes the key.
            const bool inList = listed && !CounterIsNull(table, candidates);
            const TRowForm& form = inList ? listForm : oneRecord;
            if (!AppendRecord(table, candidates, checkValue, form, columns, values, streamed))
                continue;
            const TStatementKind kind = inList                               ? listKind
                : columns.Named.empty() && !FDialect.FInsertDefaults.empty() ? TStatementKind::Defaults
                                                                             : TStatementKind::OneRecord;
            WriteRecord(heads, kind, columns, *form.Literals, values, streamed);
            if (report)
                ++report->Records;
        }
        FWriting = true;
        EndOpenStatement();
        FWriting = false;
    } catch (...) {
        // The records written so far stay whole statements when reading
        // failed; when writing failed, the statement is left open, and a
        // partial script ends before it.
        if (!FWriting) {
            try {
                EndOpenStatement();
            } catch (...) {
            }
        }
        FOpen = TOpenStatement();
        FWriting = false;
        throw;
    }
    FTransaction.Close();
    if (FCounter && !FDialect.FAutoIncInsertEnd.empty())
        FScript.WriteLine(TableStatement(FDialect, FDialect.FAutoIncInsertEnd, qualifiedName) + FDialect.FScriptTerm);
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
            candidates.push_back({i, names[i].Name, defs[i].DataType, FLiterals->Kind(defs[i].DataType)});
        else if (FReport)
            FReport->Table(rawName).ColumnsLeftOut.push_back({defs[i].Name, leftOut});
    }
    if (FReport)
        for (const std::string& field : table.FieldsLeftOut())
            FReport->Table(rawName).ColumnsLeftOut.push_back(
                {field, "named in \"Ignore data of fields\" with \"-\": the column is not created either"});
    return candidates;
}

// The two lists of the current record, whole, before anything is written;
// in the one-record form a record that names no field is left to the
// dialect's own form for it when it has one (columns.Named is empty).
// False when the record is to be left out (a value that cannot be read or
// written, under skip-record); under stop such a value's failure leaves as
// it is.
bool TDataWriter::AppendRecord(const TTable& table, const std::vector<TDataColumn>& candidates,
                               const TNumericCheck* checkValue, const TRowForm& form, TColumnList& columns,
                               std::string& values, std::vector<TStreamedLiteral>& streamed) const
{
    values.clear();
    if (form.Parens)
        values += '(';
    streamed.clear();
    columns.Named.clear();
    const bool nullsWritten = !form.Null.empty();
    for (size_t position = 0; position < candidates.size(); ++position) {
        const TDataColumn& column = candidates[position];
        const size_t mark = values.size();
        const std::string_view separator = columns.Named.empty() ? std::string_view() : form.Separator;
        bool written = false;
        try {
            written = AppendColumnValue(table, column, checkValue, *form.Literals, separator, values, streamed);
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
        }
        if (!written) {
            if (!nullsWritten)
                continue;
            values += separator;
            values += form.Null;
            columns.Named.push_back(position);
            continue;
        }
        columns.Named.push_back(position);
        if (position == FCounterPosition) // the key just written, after its separator
            FCounter->NoteLiteral(std::string_view(values).substr(mark + separator.size()));
    }
    if (!nullsWritten && columns.Named.empty() && !FDialect.FInsertDefaults.empty())
        return true;
    if (form.Parens)
        values += ')';
    if (!columns.Made || columns.Named != columns.TextNamed) {
        columns.Names.clear();
        for (size_t i = 0; i < columns.Named.size(); ++i) {
            if (i > 0)
                columns.Names += ", ";
            columns.Names += candidates[columns.Named[i]].Name;
        }
        columns.Text = "  (" + columns.Names + ')';
        columns.TextNamed = columns.Named;
        columns.Made = true;
    }
    return true;
}

bool TDataWriter::AppendColumnValue(const TTable& table, const TDataColumn& column, const TNumericCheck* checkValue,
                                    const TValueLiterals& literals, std::string_view separator, std::string& values,
                                    std::vector<TStreamedLiteral>& streamed) const
{
    const TReadSlot slot = table.Slot(column.Index);
    // Made by the reading thread from a value that was no null, as below.
    if (slot.Text) {
        values += separator;
        values += *slot.Text;
        return true;
    }
    const TFieldValue& value = *slot.Value;
    if (IsNullValue(value))
        return false;
    if (checkValue)
        checkValue->Check(value, column.Index, table.RecordNumber());
    values += separator;
    AppendColumnLiteral(values, column, literals, value, table, streamed);
    return true;
}

// A value that has no literal in the target, or no room in memory, ends the
// run with the table, field and record it came from.
void TDataWriter::AppendColumnLiteral(std::string& out, const TDataColumn& column, const TValueLiterals& literals,
                                      const TFieldValue& value, const TTable& table,
                                      std::vector<TStreamedLiteral>& streamed) const
{
    auto place = [&] {
        return "Table '" + table.TableName() + "', field '" + table.FieldDefs()[column.Index].Name + "', record "
            + std::to_string(table.RecordNumber()) + ": ";
    };
    try {
        if (!literals.Append(out, column.Kind, column.Type, value, table.Regional())) {
            // Written where it goes when the line is.
            const std::string& bytes = std::get<std::string>(value);
            literals.Forms().CheckBinary(bytes.size());
            streamed.push_back({out.size(), &bytes});
        }
    } catch (const EConvertError& e) {
        throw EDatabaseError(place() + e.what());
    } catch (const std::bad_alloc&) {
        out = std::string(); // give the line's memory back before building the message
        throw EDatabaseError(place() + "not enough memory for the value");
    }
}

bool TDataWriter::CounterIsNull(const TTable& table, const std::vector<TDataColumn>& candidates) const
{
    if (FCounterPosition == SIZE_MAX)
        return false;
    try {
        const TReadSlot slot = table.Slot(candidates[FCounterPosition].Index);
        return !slot.Text && IsNullValue(*slot.Value);
    } catch (const std::exception&) {
        return false; // the record's values meet the failure, under the error policy
    }
}

void TDataWriter::WriteRecord(const TTableHeads& heads, TStatementKind kind, const TColumnList& columns,
                              const TValueLiterals& literals, const std::string& values,
                              const std::vector<TStreamedLiteral>& streamed)
{
    const uint64_t bytes = RecordBytes(values, streamed);
    FWriting = true;
    if (FOpen.Kind != TStatementKind::None
        && (FOpen.Kind != kind || FOpen.Named != columns.Named
            || (kind == TStatementKind::Insert && FDialect.FInsertMaxBytes > 0
                && FOpen.Bytes + bytes > FDialect.FInsertMaxBytes)))
        EndOpenStatement();
    if (FOpen.Kind == TStatementKind::None) {
        FTransaction.BeforeStatement();
        FScript.BeginStatement();
        FOpen.Kind = kind;
        FOpen.Named = columns.Named;
        FOpen.Rows = 0;
        FOpen.Bytes = 0;
        if (kind == TStatementKind::Copy) {
            FScript.WriteLine(
                Filled(Filled(FDialect.FDataCopy, "%TABLE%", heads.QualifiedName), "%FIELDS%", columns.Names));
        } else {
            FScript.WriteLine(heads.Insert);
            if (kind == TStatementKind::Defaults) {
                FScript.WriteLine(heads.Defaults);
            } else {
                FScript.WriteLine(columns.Text);
                FScript.Write("  VALUES ");
            }
        }
    } else if (kind == TStatementKind::Insert) {
        FScript.WriteLine(",");
        FScript.Write("  ");
    }
    if (kind != TStatementKind::Defaults) {
        WriteValues(literals, values, streamed);
        if (kind == TStatementKind::Copy)
            FScript.WriteLine("");
    }
    ++FOpen.Rows;
    FOpen.Bytes += bytes;
    FTransaction.CountRow();
    const bool full = kind == TStatementKind::Insert ? FOpen.Rows >= FRowsPerInsert : kind != TStatementKind::Copy;
    if (full || FTransaction.Full())
        EndOpenStatement();
    FWriting = false;
}

void TDataWriter::EndOpenStatement()
{
    const TStatementKind kind = FOpen.Kind;
    if (kind == TStatementKind::None)
        return;
    if (kind == TStatementKind::Copy)
        FScript.WriteLine(FDialect.FDataCopyEnd);
    else if (kind != TStatementKind::Defaults)
        FScript.WriteLine(FDialect.FScriptTerm);
    FScript.EndStatement();
    FOpen.Kind = TStatementKind::None;
    FTransaction.AfterStatement();
}

void TDataWriter::WriteValues(const TValueLiterals& literals, const std::string& values,
                              const std::vector<TStreamedLiteral>& streamed) const
{
    const std::string_view line(values);
    size_t from = 0;
    for (const TStreamedLiteral& literal : streamed) {
        FScript.Write(line.substr(from, literal.At - from));
        literals.Forms().WriteBinary(*literal.Bytes, [this](std::string_view part) { FScript.Write(part); });
        from = literal.At;
    }
    FScript.Write(line.substr(from));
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
    const TFieldValue& value = field.Value();
    const TFieldType type = field.DataType();
    if (!FLiterals->Append(out, FLiterals->Kind(type), type, value, field.Regional()))
        FLiterals->Forms().AppendBinary(out, std::get<std::string>(value)); // a big binary value, whole
}

} // namespace tabscribe
