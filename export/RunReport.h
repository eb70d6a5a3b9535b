#pragma once
// What one run did: how it ended, what it wrote per table, and everything it
// passed over (values, records, tables) with the bytes that were stored, so
// that nothing is lost without a trace. The run fills it on every path; the
// command line prints its summary and writes it as JSON, the window shows
// the summary.

#include "export/ErrorPolicy.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabscribe {

enum class TRunOutcome { Completed, Failed, Cancelled };

enum class TPassedOverKind { Value, Record, Table };

// One value, record or table the run went on past.
struct TPassedOver {
    TPassedOverKind Kind = TPassedOverKind::Value;
    std::string Table;
    std::string Section; // "structure" or "data"
    int64_t Record = 0;  // 1 for the first record; 0 when no record is involved
    std::string Field;   // the field that could not be read; empty for a table
    std::string Reason;  // the reader's message
    bool HasRawBytes = false;
    std::string RawBytes; // the stored bytes of the value, when the reader knew them
};

// A column the data section leaves out of every INSERT of its table.
struct TColumnLeftOut {
    std::string Field;
    std::string Reason;
};

// A foreign key of the table that the script leaves out or writes with
// less than the source has.
struct TKeyLeftOut {
    std::string Key;    // its name, fields and parent as the source has them
    std::string Reason; // "left out: ...", or the rule it is written without
};

struct TTableReport {
    std::string Name;
    int64_t Records = 0; // INSERT statements written
    size_t PassedOver = 0; // values, records or the table itself passed over
    std::string LeftOut; // why the table was left out; empty when it was not
    // The code page the table's texts were read in, as the driver assumed
    // it; empty when the driver does not tell.
    std::string CodePage;
    std::vector<TColumnLeftOut> ColumnsLeftOut;
    // What the driver left out of the table's schema and why (a damaged
    // Paradox .VAL file: its checks).
    std::vector<std::string> SchemaRemarks;
    std::vector<TKeyLeftOut> KeysLeftOut;
};

struct TRunReport {
    TRunOutcome Outcome = TRunOutcome::Completed;
    std::string Error; // the failure's message; empty unless failed
    TErrorPolicy Policy = TErrorPolicy::Stop;
    std::string ScriptFile;
    uint64_t ScriptBytes = 0; // bytes the script file (or the partial script kept) holds
    double ElapsedSeconds = 0;
    std::vector<TTableReport> Tables; // in the order the run met them; add with Table()
    // Entries of the source that look like tables but are none (a FIFO or
    // folder named X.DBF, a dangling link), each with the reason.
    std::vector<std::string> SkippedEntries;
    // Lines of the substitution and ignore lists that did nothing.
    std::vector<std::string> Warnings;
    // The first entries passed over in each table (at most KeptPerTable), in
    // the order they happened: what a summary shows. Every entry, these
    // included, goes to a temporary file as it happens, so that memory does
    // not grow with their number; the JSON report is written from it.
    std::vector<TPassedOver> PassedOver;
    static constexpr size_t KeptPerTable = 10;

    // The table's entry, added at the end when the run has not met it yet
    // (entries are added only here).
    TTableReport& Table(const std::string& name);
    // Records one value, record or table passed over, with the failure's
    // stored bytes when it carries them. Throws EInOutError when the
    // temporary file of the entries cannot be written.
    void PassOver(TPassedOver entry, const std::exception& failure);
    size_t Count(TPassedOverKind kind) const { return FCounts[static_cast<size_t>(kind)]; }
    size_t PassedOverTotal() const { return FCounts[0] + FCounts[1] + FCounts[2]; }
    bool PassedOverData() const { return PassedOverTotal() > 0; }
    // Every entry passed over, as JSON objects separated by ",\n", in the
    // order they happened.
    void WritePassedOverJson(std::ostream& out) const;

private:
    // Where Table() found each name in Tables, so that a run through
    // thousands of tables does not search the list for each.
    std::unordered_map<std::string, size_t> FTableAt;
    size_t FCounts[3] = {0, 0, 0}; // by TPassedOverKind
    // The JSON of every entry, each ended by ",\n"; opened by the first
    // entry and removed when the last copy of the report goes.
    std::shared_ptr<std::FILE> FSpill;
};

const char* OutcomeName(TRunOutcome outcome);
const char* PassedOverKindName(TPassedOverKind kind);

// Upper-case hexadecimal digits of the bytes, two per byte, none between.
std::string HexBytes(const std::string& bytes);

// The report as one JSON object (the keys are listed in the README).
std::string ReportJson(const TRunReport& report);
// Writes ReportJson to the file; throws EInOutError when it cannot.
void WriteReportFile(const std::string& path, const TRunReport& report);

// The report as JSON to a stream, entries passed over read back from their
// temporary file.
void WriteReportJson(std::ostream& out, const TRunReport& report);

// The report as lines a user reads. At most maxDetails lines name single
// values, records or tables passed over; a last line says how many more
// there are and, when reportFile is given, that it lists them all. With a
// digit group separator, counts show their digits in groups ("12,000").
std::string ReportSummary(const TRunReport& report, size_t maxDetails = SIZE_MAX,
                          const std::string& reportFile = std::string(), const std::string& digitGroup = std::string());

} // namespace tabscribe
