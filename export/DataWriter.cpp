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

// Per table: which fields may appear at all, and their script names.
struct TColumn {
    size_t Index;
    std::string Name;
};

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
    FStrings.SetNul(dialect.FStrNul);
    FDateFallback.SetNul(dialect.FStrNul);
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
    std::vector<TColumn> candidates;
    const auto& defs = table.FieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        if (!FChoices.Blob && IsBlobType(defs[i].DataType))
            continue;
        if (FNames.IsIgnoredField(rawName, defs[i].Name))
            continue;
        candidates.push_back({i, FNames.MapFieldName(defs[i].Name)});
    }

    const std::string head = "INSERT INTO " + FDialect.FTableAppend + mappedName;
    std::string columns, values;
    for (table.First(); !table.Eof(); table.Next()) {
        FProgress.StepIt();
        FScript.WriteLine(head);
        columns = "  (";
        values = "  VALUES (";
        bool first = true;
        for (const TColumn& column : candidates) {
            const TField field = table.Field(column.Index);
            if (field.IsNull())
                continue;
            if (!first) {
                columns += ", ";
                values += ", ";
            }
            first = false;
            columns += column.Name;
            AppendColumnLiteral(values, field, table);
        }
        columns += ')';
        values += ')';
        values += FDialect.FScriptTerm;
        FScript.WriteLine(columns);
        FScript.WriteLine(values);
    }
    FScript.WriteLine("");
}

// A value that has no literal in the target, or no room in memory, ends the
// run with the table, field and record it came from.
void TDataWriter::AppendColumnLiteral(std::string& out, const TField& field, const TTable& table) const
{
    auto place = [&] {
        return "Table '" + table.TableName() + "', field '" + field.FieldName() + "', record "
               + std::to_string(table.RecordNumber()) + ": ";
    };
    try {
        AppendLiteral(out, field);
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
    const TFieldType type = field.DataType();
    if (IsDateTimeType(type))
        return AppendDateTimeLiteral(out, field);
    if (IsBinaryType(type) && !FDialect.FBlobLiteral.empty()) {
        // Bytes are held as they are: take them where they lie.
        if (const std::string* bytes = std::get_if<std::string>(&field.Value()))
            return AppendBinaryLiteral(out, *bytes);
        return AppendBinaryLiteral(out, field.AsString());
    }
    if (IsStringLiteralType(type)) {
        // A text value's AsString is the text itself: quote it without a copy.
        if (const std::string* text = std::get_if<std::string>(&field.Value())) {
            out.reserve(out.size() + text->size() + 64); // a big text moves its line once at most
            return FStrings.Append(out, *text);
        }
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

// The hex digits go straight onto the line, between the pieces of the
// template around each %HEX%: one reservation, no copy of the value.
void TDataWriter::AppendBinaryLiteral(std::string& out, std::string_view bytes) const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    static constexpr std::string_view token = "%HEX%";
    const std::string_view pattern = FDialect.FBlobLiteral;
    size_t tokens = 0;
    for (size_t at = pattern.find(token); at != std::string_view::npos; at = pattern.find(token, at + token.size()))
        ++tokens;
    // Room for the closing text of the line as well, so that it does not
    // move a line that holds a big value once more.
    out.reserve(out.size() + pattern.size() + tokens * bytes.size() * 2 + 64);
    size_t from = 0;
    for (size_t at = pattern.find(token); at != std::string_view::npos; at = pattern.find(token, from)) {
        out.append(pattern.substr(from, at - from));
        for (unsigned char byte : bytes) {
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
        from = at + token.size();
    }
    out.append(pattern.substr(from));
}

} // namespace tabscribe
