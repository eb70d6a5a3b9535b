/*
 * Collects what happened in an export run and renders it as a JSON report or as a text summary for
 * the user. Each passed-over entry is turned into JSON at once and appended to a temporary file,
 * while only the first few per table stay in memory for the summary. The JSON writer builds the
 * rest of the report as a string and then copies the temporary file into the stream. The entry
 * layout, the separator after it and the code that reads it back therefore depend on each other
 * and must be changed together.
 */
#include "export/RunReport.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tabscribe {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, every
// other byte as it stands (the program's texts are UTF-8).
void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the control
    // character test below.
    for (const unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Keeps "no value" apart from an empty text: null when present is false, "" when it is true and
// the text is empty.
void AppendJsonStringOrNull(std::string& out, const std::string& text, bool present)
{
    if (present)
        AppendJsonString(out, text);
    else
        out += "null";
}

// "key": with the separator before it.
void AppendKey(std::string& out, const char* key, bool& first, const std::string& indent)
{
    // The flag belongs to one object: the caller starts it as true and passes the same variable
    // for every key. The comma comes before a key, so the last value needs no special care and an
    // optional key can be skipped.
    out += first ? "\n" : ",\n";
    first = false;
    out += indent;
    out += '"';
    out += key;
    out += "\": ";
}

std::string Seconds(double seconds)
{
    char text[32];
    // JSON has no form for infinity or NaN, so such a time is written as 0.000.
    std::snprintf(text, sizeof text, "%.3f", std::isfinite(seconds) ? seconds : 0.0);
    return text;
}

// A JSON array on one line: "[a, b]", each item written by append.
template <typename TItem, typename TAppend>
void AppendInlineArray(std::string& out, const std::vector<TItem>& items, TAppend append)
{
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "" : ", ";
        append(out, items[i]);
    }
    out += ']';
}

void AppendStrings(std::string& out, const std::vector<std::string>& items)
{
    AppendInlineArray(out, items, [](std::string& to, const std::string& item) { AppendJsonString(to, item); });
}

// {"<name>": ..., "reason": ...}
template <typename TItem>
void AppendReasons(std::string& out, const std::vector<TItem>& items, const char* name,
                   std::string TItem::*what)
{
    // The member pointer picks the text to write, so one body serves both columns (Field) and keys
    // (Key); the item type must also have a Reason.
    AppendInlineArray(out, items, [name, what](std::string& to, const TItem& item) {
        to += std::string("{\"") + name + "\": ";
        AppendJsonString(to, item.*what);
        to += ", \"reason\": ";
        AppendJsonString(to, item.Reason);
        to += '}';
    });
}

// Ends without a line break or comma, because AppendArray puts the separators between items.
void AppendTable(std::string& out, const TTableReport& table)
{
    const std::string indent = "      ";
    bool first = true;
    out += "    {";
    AppendKey(out, "name", first, indent);
    AppendJsonString(out, table.Name);
    AppendKey(out, "records", first, indent);
    out += std::to_string(table.Records);
    AppendKey(out, "left_out", first, indent);
    // An empty reason means the table was not left out and gives null; ReportSummary uses the same
    // test to count written tables.
    AppendJsonStringOrNull(out, table.LeftOut, !table.LeftOut.empty());
    AppendKey(out, "passed_over", first, indent);
    out += std::to_string(table.PassedOver);
    AppendKey(out, "code_page", first, indent);
    AppendJsonStringOrNull(out, table.CodePage, !table.CodePage.empty());
    AppendKey(out, "columns_left_out", first, indent);
    AppendReasons(out, table.ColumnsLeftOut, "field", &TColumnLeftOut::Field);
    AppendKey(out, "keys_left_out", first, indent);
    AppendReasons(out, table.KeysLeftOut, "key", &TKeyLeftOut::Key);
    if (!table.SchemaRemarks.empty()) { // only where there are some: reports without them stay as they were
        AppendKey(out, "schema_left_out", first, indent);
        AppendStrings(out, table.SchemaRemarks);
    }
    out += "\n    }";
}

// Runs when the entry is recorded, not when the report is written, so the indentation here must
// already suit the entry's final place inside the "passed_over" array.
void AppendPassedOver(std::string& out, const TPassedOver& entry)
{
    const std::string indent = "      ";
    bool first = true;
    out += "    {";
    AppendKey(out, "kind", first, indent);
    AppendJsonString(out, PassedOverKindName(entry.Kind));
    AppendKey(out, "table", first, indent);
    AppendJsonString(out, entry.Table);
    AppendKey(out, "section", first, indent);
    AppendJsonString(out, entry.Section);
    AppendKey(out, "record", first, indent);
    // Record numbers start at 1; 0 or less means the entry has no record of its own and gives
    // null.
    out += entry.Record > 0 ? std::to_string(entry.Record) : std::string("null");
    AppendKey(out, "field", first, indent);
    AppendJsonStringOrNull(out, entry.Field, !entry.Field.empty());
    AppendKey(out, "reason", first, indent);
    AppendJsonString(out, entry.Reason);
    AppendKey(out, "raw_hex", first, indent);
    // The flag decides, not the length: a stored value of no bytes gives "", and an entry without
    // raw bytes gives null.
    AppendJsonStringOrNull(out, HexBytes(entry.RawBytes), entry.HasRawBytes);
    out += "\n    }";
}

template <typename TItem, typename TAppend>
void AppendArray(std::string& out, const std::vector<TItem>& items, TAppend append)
{
    // An empty list stays on one line as [], with no blank line between the brackets.
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ",\n";
        append(out, items[i]);
    }
    out += "\n  ]";
}

// The count's digits, in groups of three parted by the separator when one is given.
std::string Grouped(size_t count, const std::string& separator)
{
    std::string digits = std::to_string(count);
    if (separator.empty())
        return digits;
    // Works from the right, so an insertion never shifts the positions still to come. With ","
    // 1234567 becomes 1234,567 at position 4, then 1,234,567 at position 1, and the loop ends with
    // one digit left. A count of three digits or fewer is untouched.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, separator);
    return digits;
}

std::string Plural(size_t count, const char* one, const char* many, const std::string& separator = std::string())
{
    // Only 1 takes the singular, so 0 gives "0 tables".
    return Grouped(count, separator) + " " + (count == 1 ? one : many);
}

std::string DetailLine(const TPassedOver& entry)
{
    std::string line = "  " + std::string(PassedOverKindName(entry.Kind)) + " in " + entry.Table;
    if (entry.Record > 0)
        line += ", record " + std::to_string(entry.Record);
    if (!entry.Field.empty())
        line += ", field " + entry.Field;
    line += ": " + entry.Reason;
    if (entry.HasRawBytes)
        line += " [stored bytes " + HexBytes(entry.RawBytes) + "]";
    return line;
}

} // namespace

TTableReport& TRunReport::Table(const std::string& name)
{
    // The size before the insertion is the index the new table will get. The map holds indexes
    // because references into the vector die when it grows; for the same reason the returned
    // reference is good only until another table is added.
    const auto [at, added] = FTableAt.try_emplace(name, Tables.size());
    if (added) {
        Tables.push_back({});
        Tables.back().Name = name;
    }
    return Tables[at->second];
}

// The order matters: the entry goes to the temporary file first, so a failed write throws before
// any count or list has changed.
void TRunReport::PassOver(TPassedOver entry, const std::exception& failure)
{
    entry.Reason = failure.what();
    // Only a database error can carry the stored bytes; for other failures the entry keeps what
    // the caller set.
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&failure); database && database->HasRawBytes()) {
        entry.HasRawBytes = true;
        entry.RawBytes = database->RawBytes();
    }
    // The file is created with the first entry, so a run that passes nothing over needs none. A
    // file from tmpfile is deleted by the system when it is closed, which the deleter does.
    if (!FSpill) {
        FSpill.reset(std::tmpfile(), [](std::FILE* file) { std::fclose(file); });
        if (!FSpill)
            throw EInOutError(std::string("Cannot keep the report's entries in a temporary file: ")
                              + std::strerror(errno));
    }
    std::string json;
    AppendPassedOver(json, entry);
    // The separator is stored with every entry, so reading back is a plain copy of bytes;
    // WritePassedOverJson drops the last one.
    json += ",\n";
    if (std::fwrite(json.data(), 1, json.size(), FSpill.get()) != json.size())
        throw EInOutError(std::string("Cannot keep the report's entries in a temporary file: ")
                          + std::strerror(errno));
    ++FCounts[static_cast<size_t>(entry.Kind)];
    TTableReport& table = Table(entry.Table);
    // The table's count includes every entry, but only the first KeptPerTable are kept in memory,
    // which bounds the list however damaged a table is. The move comes last because the kind and
    // the table name are read from the entry above.
    if (++table.PassedOver <= KeptPerTable)
        PassedOver.push_back(std::move(entry));
}

void TRunReport::WritePassedOverJson(std::ostream& out) const
{
    if (!FSpill)
        return;
    std::FILE* file = FSpill.get();
    // A stream that was just written must be flushed or repositioned before it is read. Going to
    // the end lets ftell give the size.
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_END) != 0)
        throw EInOutError(std::string("Cannot read the report's entries back: ") + std::strerror(errno));
    const long size = std::ftell(file);
    std::rewind(file);
    // Every entry ends with ",\n"; the last one's is left out.
    long left = size > 2 ? size - 2 : 0;
    // A fixed buffer keeps memory use the same for any number of entries.
    char buffer[64 * 1024];
    while (left > 0) {
        // The limit keeps the final separator out of the last read: a file of 100000 bytes has
        // 99998 to copy, taken as 65536 and then 34462.
        const size_t want = static_cast<size_t>(std::min<long>(left, sizeof buffer));
        const size_t got = std::fread(buffer, 1, want, file);
        // Nothing read while bytes are still due is an error; going on would loop forever.
        if (got == 0)
            throw EInOutError(std::string("Cannot read the report's entries back: ") + std::strerror(errno));
        out.write(buffer, static_cast<std::streamsize>(got));
        left -= static_cast<long>(got);
    }
    std::fseek(file, 0, SEEK_END); // later entries go on at the end
}

// These words are values in the JSON report, so changing one changes the format for whatever reads
// it.
const char* OutcomeName(TRunOutcome outcome)
{
    switch (outcome) {
    case TRunOutcome::Completed:
        return "completed";
    case TRunOutcome::Failed:
        return "failed";
    case TRunOutcome::Cancelled:
        return "cancelled";
    }
    return "failed";
}

// Used both in the JSON entries and in the summary's detail lines, so a new word shows up in both.
const char* PassedOverKindName(TPassedOverKind kind)
{
    switch (kind) {
    case TPassedOverKind::Value:
        return "value";
    case TPassedOverKind::Record:
        return "record";
    case TPassedOverKind::Table:
        return "table";
    }
    return "value";
}

std::string HexBytes(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // The high half comes first, two digits a byte: 0x0A 0xFF gives "0AFF". The unsigned type
        // keeps the shifted value within the 16 digits.
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

void WriteReportJson(std::ostream& stream, const TRunReport& report)
{
    const std::string indent = "  ";
    std::string out = "{";
    bool first = true;
    AppendKey(out, "outcome", first, indent);
    AppendJsonString(out, OutcomeName(report.Outcome));
    AppendKey(out, "error", first, indent);
    // Tied to the outcome, not to the text: a failed run with an empty message gives "", and any
    // other outcome gives null.
    AppendJsonStringOrNull(out, report.Error, report.Outcome == TRunOutcome::Failed);
    AppendKey(out, "on_error", first, indent);
    AppendJsonString(out, ErrorPolicyName(report.Policy));
    AppendKey(out, "script", first, indent);
    out += "{\"path\": ";
    AppendJsonString(out, report.ScriptFile);
    out += ", \"bytes\": " + std::to_string(report.ScriptBytes) + "}";
    AppendKey(out, "elapsed_seconds", first, indent);
    out += Seconds(report.ElapsedSeconds);
    AppendKey(out, "passed_over_counts", first, indent);
    out += "{\"values\": " + std::to_string(report.Count(TPassedOverKind::Value))
        + ", \"records\": " + std::to_string(report.Count(TPassedOverKind::Record))
        + ", \"tables\": " + std::to_string(report.Count(TPassedOverKind::Table)) + "}";
    AppendKey(out, "skipped_entries", first, indent);
    AppendStrings(out, report.SkippedEntries);
    AppendKey(out, "warnings", first, indent);
    AppendStrings(out, report.Warnings);
    AppendKey(out, "tables", first, indent);
    AppendArray(out, report.Tables, AppendTable);
    AppendKey(out, "passed_over", first, indent);
    // Everything gathered so far goes out in one piece here, and the entries follow straight from
    // the temporary file, so they are never all in memory.
    if (!report.PassedOverData()) {
        stream << out << "[]\n}\n";
        return;
    }
    stream << out << "[\n";
    report.WritePassedOverJson(stream);
    // The line break first replaces the one that was cut off together with the last entry's comma.
    stream << "\n  ]\n}\n";
}

std::string ReportJson(const TRunReport& report)
{
    // Holds the whole report in memory, entries included; WriteReportFile streams it instead.
    std::ostringstream out;
    WriteReportJson(out, report);
    return out.str();
}

void WriteReportFile(const std::string& path, const TRunReport& report)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        WriteReportJson(file, report);
    // Closing by hand writes out what is still buffered, so that a full disk sets the stream's
    // error state before the test below. The destructor would hide such a failure.
    if (file)
        file.close();
    if (!file)
        throw EInOutError("Cannot write the report \"" + path + "\": " + std::strerror(errno));
}

std::string ReportSummary(const TRunReport& report, size_t maxDetails, const std::string& reportFile,
                          const std::string& digitGroup)
{
    // Binds the digit separator once, so that the counts of the summary are grouped alike; an
    // empty separator leaves the digits plain.
    const auto plural = [&digitGroup](size_t count, const char* one, const char* many) {
        return Plural(count, one, many, digitGroup);
    };
    int64_t records = 0;
    size_t written = 0;
    for (const TTableReport& table : report.Tables) {
        // Records are added up for every table, also one with a reason for being left out, while
        // the table count takes only those without one.
        records += table.Records;
        written += table.LeftOut.empty() ? 1 : 0;
    }
    std::string text;
    switch (report.Outcome) {
    case TRunOutcome::Completed:
        text = "Export completed";
        break;
    case TRunOutcome::Failed:
        text = "Export failed";
        break;
    case TRunOutcome::Cancelled:
        text = "Export cancelled";
        break;
    }
    text += " in " + Seconds(report.ElapsedSeconds) + " s: " + plural(written, "table", "tables") + ", "
        + plural(static_cast<size_t>(records), "record", "records") + " written to " + report.ScriptFile + " ("
        + plural(report.ScriptBytes, "byte", "bytes") + ").\n";
    if (report.Outcome == TRunOutcome::Failed && !report.Error.empty())
        text += "Error: " + report.Error + "\n";
    if (report.PassedOverData()) {
        text += "Passed over (on error: " + std::string(ErrorPolicyName(report.Policy))
            + "): " + plural(report.Count(TPassedOverKind::Value), "value", "values") + ", "
            + plural(report.Count(TPassedOverKind::Record), "record", "records") + ", "
            + plural(report.Count(TPassedOverKind::Table), "table", "tables") + ".\n";
        // Bounded twice, by the caller's limit and by what PassOver kept in memory.
        const size_t shown = std::min(maxDetails, report.PassedOver.size());
        for (size_t i = 0; i < shown; ++i)
            text += DetailLine(report.PassedOver[i]) + "\n";
        // Compared with the total, not with the list in memory, so entries that live only in the
        // temporary file are counted too. With 10 shown of 25 the line says "15 more, 25 entries".
        if (shown < report.PassedOverTotal()) {
            const size_t tables = static_cast<size_t>(std::count_if(
                report.Tables.begin(), report.Tables.end(), [](const TTableReport& t) { return t.PassedOver > 0; }));
            text += "  ... and " + Grouped(report.PassedOverTotal() - shown, digitGroup) + " more, "
                + plural(report.PassedOverTotal(), "entry", "entries") + " in " + plural(tables, "table", "tables")
                + (reportFile.empty() ? std::string(".") : "; see the report " + reportFile) + "\n";
        }
    }
    for (const std::string& entry : report.SkippedEntries)
        text += "Passed over in the source: " + entry + "\n";
    // Warnings and schema remarks get their full stop here and should be stored without one;
    // skipped entries and the reasons for columns and keys are printed as they are.
    for (const std::string& warning : report.Warnings)
        text += "Warning: " + warning + ".\n";
    for (const TTableReport& table : report.Tables) {
        for (const TColumnLeftOut& column : table.ColumnsLeftOut)
            text += "Column " + table.Name + "." + column.Field + " left out: " + column.Reason + "\n";
        for (const TKeyLeftOut& key : table.KeysLeftOut)
            text += "Foreign key " + key.Key + " of " + table.Name + ": " + key.Reason + "\n";
        if (!table.CodePage.empty())
            text += "Table " + table.Name + " read as code page " + table.CodePage + ".\n";
        for (const std::string& remark : table.SchemaRemarks)
            text += "Table " + table.Name + ": " + remark + ".\n";
    }
    return text;
}

} // namespace tabscribe
