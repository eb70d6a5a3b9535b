#include "export/DataWriter.h"

#include "export/StructureWriter.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "format/DateTimeFormat.h"

#include <algorithm>
#include <climits>

namespace tabscribe {

namespace {

bool IsBinaryType(TFieldType type)
{
    switch (type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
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

} // namespace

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
            values += FieldValueToSQL(field);
        }
        FScript.WriteLine(columns + ")");
        FScript.WriteLine(values + ")" + FDialect.FScriptTerm);
    }
    FScript.WriteLine("");
}

std::string TDataWriter::FieldValueToSQL(const TField& field) const
{
    const TFieldType type = field.DataType();
    if (type == ftDate || type == ftTime || type == ftDateTime)
        return DateTimeLiteral(field);
    if (IsBinaryType(type) && !FDialect.FBlobLiteral.empty())
        return BinaryLiteral(field.AsString());
    if (IsStringLiteralType(type))
        return StringLiteral(field.AsString());
    if (type == ftBoolean)
        return field.AsBoolean() ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
    std::string literal = field.AsString();
    if (type == ftFloat || type == ftCurrency || type == ftBCD)
        std::replace(literal.begin(), literal.end(), ',', '.');
    return literal;
}

// The text between the delimiters, every delimiter and escape in it doubled.
std::string QuotedText(const std::string& text, const std::string& delimiter, const std::string& escape)
{
    std::string literal = delimiter;
    literal.reserve(text.size() + 2 * delimiter.size() + 8);
    size_t pos = 0;
    while (pos < text.size()) {
        if (!delimiter.empty() && text.compare(pos, delimiter.size(), delimiter) == 0) {
            literal += delimiter + delimiter;
            pos += delimiter.size();
        } else if (!escape.empty() && text.compare(pos, escape.size(), escape) == 0) {
            literal += escape + escape;
            pos += escape.size();
        } else {
            literal += text[pos++];
        }
    }
    return literal + delimiter;
}

std::string TDataWriter::StringLiteral(const std::string& text) const
{
    return QuotedText(text, FDialect.FStrDelim, FDialect.FStrEscape);
}

std::string TDataWriter::DateTimeLiteral(const TField& field) const
{
    const TFieldType type = field.DataType();
    const std::string& pattern = type == ftDate ? FDialect.FFormatDate
                               : type == ftTime ? FDialect.FFormatTime
                                                : FDialect.FFormatDateTime;
    try {
        return FDialect.FDateTimeDelim + FormatDateTime(pattern, field.AsDateTime(), field.Regional())
             + FDialect.FDateTimeDelim;
    } catch (const EConvertError&) {
        // Not a date: the stored text as it stands, escaped like a string.
        return QuotedText(field.AsString(), FDialect.FDateTimeDelim, FDialect.FStrEscape);
    }
}

std::string TDataWriter::BinaryLiteral(const std::string& bytes) const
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
    return literal;
}

} // namespace tabscribe
