#include "export/DataWriter.h"

#include "export/StringQuoting.h"
#include "export/StructureWriter.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "format/DateTimeFormat.h"

#include <algorithm>
#include <climits>
#include <variant>

namespace tabscribe {

namespace {

// Types whose values are bytes, not text. A formatted memo is the editor's
// binary record of text and formatting, NUL bytes included.
bool IsBinaryType(TFieldType type)
{
    switch (type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

bool IsStringLiteralType(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftBytes: case ftVarBytes: case ftBlob:
    case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftCursor: case ftADT: case ftArray: case ftReference: case ftDataSet:
        return true;
    default:
        return false;
    }
}

int ProgressMax(int64_t recordCount)
{
    return static_cast<int>(std::clamp<int64_t>(recordCount, 0, INT_MAX));
}

bool IsDateTimeType(TFieldType type) { return type == ftDate || type == ftTime || type == ftDateTime; }

// A date-time field holding text that is no date writes that text between
// the date delimiters, quoted like a string; with no date delimiter the
// string delimiter quotes it, so the text can never end the statement.
TStringQuoting DateFallbackQuoting(const TDialect& dialect)
{
    const std::string& delimiter = dialect.FDateTimeDelim.empty() ? dialect.FStrDelim : dialect.FDateTimeDelim;
    return TStringQuoting(delimiter, dialect.FStrEscape, dialect.FStrCr);
}

} // namespace

TDataWriter::TDataWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                         const TNameMapper& names, TProgress& progress)
    : FScript(script), FDialect(dialect), FChoices(choices), FNames(names), FProgress(progress),
      FStrings(dialect.FStrDelim, dialect.FStrEscape, dialect.FStrCr), FDateFallback(DateFallbackQuoting(dialect))
{
}

void TDataWriter::ExportTableData(TTable& table)
{
    const std::string rawName = table.TableName();
    const std::string mappedName = FNames.MapTableName(rawName);
    if (!FDialect.FCommentBegin.empty()) {
        FScript.WriteLine(TableCommentLine(FDialect, FNames, rawName, mappedName));
        FScript.WriteLine("");
    }
    FProgress.SetProgress(0);
    FProgress.SetMax(ProgressMax(table.RecordCount()));

    // The lists do not change during a run: map every name once per table.
    const std::vector<TColumn> candidates = ChooseColumns(table, rawName);
    const std::string head = "INSERT INTO " + FDialect.FTableAppend + mappedName;
    TTableReport* report = FReport ? &FReport->Table(rawName) : nullptr;
    std::string columns, values;
    for (table.First(); !table.Eof(); table.Next()) {
        FProgress.StepIt();
        columns = "  (";
        values = "  VALUES (";
        if (!AppendRecord(table, candidates, columns, values))
            continue;
        columns += ')';
        values += ')';
        values += FDialect.FScriptTerm;
        FScript.WriteLine(head);
        FScript.WriteLine(columns);
        FScript.WriteLine(values);
        if (report)
            ++report->Records;
    }
    FScript.WriteLine("");
}

std::vector<TDataWriter::TColumn> TDataWriter::ChooseColumns(const TTable& table, const std::string& rawName) const
{
    std::vector<TColumn> candidates;
    const auto& defs = table.FieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        const char* leftOut = nullptr;
        if (!FChoices.Blob && IsBlobType(defs[i].DataType))
            leftOut = "a memo or blob column, and \"Include blob data\" is off";
        else if (FNames.IsIgnoredField(rawName, defs[i].Name))
            leftOut = "named in \"Ignore data of fields\"";
        if (!leftOut)
            candidates.push_back({i, FNames.MapFieldName(defs[i].Name)});
        else if (FReport)
            FReport->Table(rawName).ColumnsLeftOut.push_back({defs[i].Name, leftOut});
    }
    return candidates;
}

bool TDataWriter::AppendRecord(const TTable& table, const std::vector<TColumn>& candidates, std::string& columns,
                               std::string& values) const
{
    bool first = true;
    for (const TColumn& column : candidates) {
        const size_t mark = values.size();
        try {
            const TField field = table.Field(column.Index);
            if (field.IsNull())
                continue;
            if (!first)
                values += ", ";
            AppendLiteral(values, field);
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
        if (!first)
            columns += ", ";
        first = false;
        columns += column.Name;
    }
    return true;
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
    const TFieldType type = field.DataType();
    if (IsDateTimeType(type))
        return AppendDateTimeLiteral(out, field);
    if (IsBinaryType(type) && !FDialect.FBlobLiteral.empty())
        return AppendBinaryLiteral(out, field.AsString());
    if (IsStringLiteralType(type)) {
        // A text value's AsString is the text itself: quote it without a copy.
        if (const std::string* text = std::get_if<std::string>(&field.Value()))
            return FStrings.Append(out, *text);
        return FStrings.Append(out, field.AsString());
    }
    if (type == ftBoolean) {
        out += field.AsBoolean() ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
        return;
    }
    const size_t start = out.size();
    out += field.AsString();
    if (type == ftFloat || type == ftCurrency || type == ftBCD)
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ',', '.');
}

// The dialect's pattern between the date delimiters, or, for a value that
// is no date, the stored text as it stands, escaped like a string.
void TDataWriter::AppendDateTimeLiteral(std::string& out, const TField& field) const
{
    const TFieldType type = field.DataType();
    const std::string& pattern = type == ftDate ? FDialect.FFormatDate
                               : type == ftTime ? FDialect.FFormatTime
                                                : FDialect.FFormatDateTime;
    std::string text;
    try {
        text = FormatDateTime(pattern, field.AsDateTime(), field.Regional());
    } catch (const EConvertError&) {
        FDateFallback.Append(out, field.AsString());
        return;
    }
    out += FDialect.FDateTimeDelim;
    out += text;
    out += FDialect.FDateTimeDelim;
}

void TDataWriter::AppendBinaryLiteral(std::string& out, const std::string& bytes) const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    std::string literal = FDialect.FBlobLiteral;
    const std::string token = "%HEX%";
    for (size_t at = literal.find(token); at != std::string::npos; at = literal.find(token, at + hex.size()))
        literal.replace(at, token.size(), hex);
    out += literal;
}

} // namespace tabscribe
