#include "export/ExportRun.h"

#include "export/DataWriter.h"
#include "export/Dialect.h"
#include "export/ForeignKeys.h"
#include "export/KeyCounters.h"
#include "export/ListEntryCheck.h"
#include "export/NameMapping.h"
#include "export/OutputGuard.h"
#include "export/RunFailure.h"
#include "export/ScriptWriter.h"
#include "export/StructureWriter.h"
#include "platform/system/Utf8Path.h"
#include "export/TableChoice.h"
#include "platform/Errors.h"
#include "session/Table.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tabscribe {

namespace {

// A partial script that an earlier failed run left beside the script is
// out of date once a run has written the whole script: it goes.
void RemoveStalePartial(const std::string& scriptFile)
{
    if (IsWrittenInPlace(scriptFile))
        return;
    std::error_code ignored;
    const std::filesystem::path partial = PathFromUtf8(PartialScriptName(scriptFile));
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(partial, ignored)))
        std::filesystem::remove(partial, ignored);
}

// Runs an action on every path out of a scope: the run's guards.
template <typename TAction> class TOnExit {
public:
    explicit TOnExit(TAction action) : FAction(std::move(action)) {}
    ~TOnExit() { FAction(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    TAction FAction;
};

// The header's or footer's lines: a partial script holds all or none.
void WriteLines(TScriptWriter& script, const TLines& lines)
{
    script.BeginStatement();
    for (const std::string& line : lines)
        script.WriteLine(line);
    script.EndStatement();
}

void CheckTargetExists(const std::string& path)
{
    // No selected target reads as an empty dialect file; a listed file that
    // has gone away would silently give a script without column types.
    if (!path.empty() && !std::filesystem::is_regular_file(path))
        throw EInOutError("Target dialect file not found: " + path);
}

// The code page a table's texts were read in, for the report: as the file
// or alias named it (and where from, when that is not the header or the
// alias's default), found by looking at the texts (and what they showed),
// or assumed, with what else the reader remarked (a .cpg file it did not
// understand) and the bytes the code page does not define (kept as
// stand-in characters).
void NoteCodePage(TTableReport& report, const TTextSource& text)
{
    if (text.CodePage.empty())
        return;
    std::vector<std::string> notes;
    if (text.Detected)
        notes.push_back("detected: the table names none");
    else if (!text.Named)
        notes.push_back("assumed: the table names none; set CODEPAGE= on the alias if its texts look wrong");
    if (!text.Reason.empty())
        notes.push_back(text.Reason);
    if (!text.Remark.empty())
        notes.push_back(text.Remark);
    std::string note = text.CodePage;
    for (size_t i = 0; i < notes.size(); ++i)
        note += (i == 0 ? " (" : "; ") + notes[i];
    if (!notes.empty())
        note += ")";
    if (text.UndefinedBytes > 0)
        note += "; " + std::to_string(text.UndefinedBytes) + " bytes it does not define kept as stand-ins";
    report.CodePage = note;
}

// What the progress bar counts in a section.
enum class TSectionBar { Tables, Records };

// The tables of a run, each opened in a table object of its own, which
// goes (and with it a thread that reads it ahead) when the table is done.
struct TSourceTables {
    const std::vector<TChosenTable>& Tables;
    const std::string& Alias;
    TSession& Session;
    const TRegionalSettings& Regional;
};

// The choices' read-ahead mode, or, when they leave it to the run, the one
// the environment variable TABSCRIBE_READ_AHEAD names (for tests and
// measurements: off, plain, prepare; auto or unset: the default).
TReadAheadMode ReadAheadMode(const TExportChoices& choices)
{
    if (choices.ReadAhead != TReadAheadMode::Auto)
        return choices.ReadAhead;
    const char* value = std::getenv("TABSCRIBE_READ_AHEAD");
    const std::string mode = value ? value : "";
    if (mode.empty() || mode == "auto")
        return TReadAheadMode::Auto;
    if (mode == "off")
        return TReadAheadMode::Off;
    if (mode == "plain")
        return TReadAheadMode::Plain;
    if (mode == "prepare")
        return TReadAheadMode::Prepare;
    throw EInOutError("TABSCRIBE_READ_AHEAD=" + mode + " is none of auto, off, plain and prepare");
}

// Where a section leaves a table out, under an error policy that goes on:
// the reason goes into the report and, as a comment line, into the script.
struct TLeaveOut {
    TRunReport& Report;
    TErrorPolicy Policy;
    TScriptWriter& Script;
    const TDialect& Dialect;
    const TNameMapper& Names;
};

void LeaveTableOut(const TLeaveOut& leaveOut, const std::string& name, const char* section,
                   const std::exception& failure)
{
    leaveOut.Report.Table(name).LeftOut = failure.what();
    TPassedOver entry;
    entry.Kind = TPassedOverKind::Table;
    entry.Table = name;
    entry.Section = section;
    leaveOut.Report.PassOver(std::move(entry), failure);
    const TDialect& dialect = leaveOut.Dialect;
    if (dialect.FCommentBegin.empty())
        return;
    leaveOut.Script.WriteLine(dialect.FCommentBegin + "  TABLE " + leaveOut.Names.CommentSafe(name)
                              + " LEFT OUT: " + leaveOut.Names.CommentSafe(failure.what()) + " " + dialect.FCommentEnd);
    leaveOut.Script.WriteLine("");
}

// One section: the progress display shown while it runs, and every table
// opened in turn, handed to writeTable and let go. When the bar
// counts records, the writer sets and steps it. A table that an earlier
// section left out is not opened again.
template <typename TWriteTable>
void RunSection(const TSourceTables& source, TProgress& progress, const std::string& caption, TSectionBar bar,
                const TLeaveOut& leaveOut, TWriteTable writeTable)
{
    const char* section = bar == TSectionBar::Tables ? "structure" : "data";
    progress.SetCaption(caption);
    progress.SetProgress(0);
    progress.SetMax(bar == TSectionBar::Tables ? static_cast<int>(source.Tables.size()) : 1);
    progress.Show();
    TOnExit hidden([&progress] { progress.Hide(); });
    for (const TChosenTable& chosen : source.Tables) {
        const std::string& name = chosen.Name;
        progress.SetMessage("Processing " + name + "...");
        if (bar == TSectionBar::Tables)
            progress.StepIt();
        if (!leaveOut.Report.Table(name).LeftOut.empty())
            continue;
        try {
            TTable table(source.Session, source.Regional);
            OpenSourceTable(table, source.Alias, name, chosen.Opening);
            writeTable(table);
            NoteCodePage(leaveOut.Report.Table(name), table.TextSource());
        } catch (const std::exception& failure) {
            if (leaveOut.Policy == TErrorPolicy::Stop || !IsSourceFailure(failure))
                throw;
            LeaveTableOut(leaveOut, name, section, failure);
        }
    }
}

// Every table's foreign keys, before the structure section. A table whose
// keys cannot be read has none under a policy that goes on, with a report
// entry that says why.
void ReadForeignKeys(TForeignKeys& keys, TDatabaseDriver& driver, const TLeaveOut& leaveOut,
                     const std::vector<std::string>& tables)
{
    for (const std::string& table : tables) {
        std::vector<TForeignKeyDef> found;
        try {
            found = driver.ForeignKeys(table);
        } catch (const std::exception& failure) {
            if (leaveOut.Policy == TErrorPolicy::Stop || !IsSourceFailure(failure))
                throw;
            leaveOut.Report.Table(table).KeysLeftOut.push_back(
                {"(every key)", std::string("left out: cannot be read: ") + failure.what()});
        }
        keys.Add(table, found);
    }
}

} // namespace

void OpenSourceTable(TTable& table, const std::string& alias, const std::string& name, const TTableOpening& opening)
{
    table.SetActive(false);
    table.SetDatabaseName(alias);
    table.SetTableName(name);
    table.SetOpening(opening);
    table.Open();
    table.UpdateFieldDefs();
    table.UpdateIndexDefs();
}

void TExportRun::Execute(const TExportChoices& choices)
{
    TRunReport report;
    Execute(choices, report);
}

void TExportRun::Execute(const TExportChoices& choices, TRunReport& report)
{
    report = TRunReport();
    report.Policy = choices.OnError;
    report.ScriptFile = choices.ScriptFile;
    FPartialScript.clear();
    const auto started = std::chrono::steady_clock::now();
    TOnExit timed([&report, started] {
        report.ElapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    try {
        try {
            Run(choices, report);
        } catch (...) {
            RethrowNamingPartialScript(FPartialScript);
        }
    } catch (const EAbort&) {
        report.Outcome = TRunOutcome::Cancelled;
        if (!FPartialScript.empty())
            report.ScriptFile = FPartialScript;
        throw;
    } catch (const std::exception& failure) {
        report.Outcome = TRunOutcome::Failed;
        report.Error = MessageForUser(failure.what());
        if (!FPartialScript.empty())
            report.ScriptFile = FPartialScript;
        throw;
    }
}

void TExportRun::Run(const TExportChoices& choices, TRunReport& report)
{
    if (choices.ScriptFile.empty())
        throw EInOutError("No script file given: choose the file to write the script to");
    TExportChoices dataChoices = choices;
    dataChoices.ReadAhead = ReadAheadMode(choices);
    // The next run reads the source afresh.
    TOnExit released([this] { FSession.CloseDatabases(); });
    const std::vector<TChosenTable> chosen = ChooseTables(FSession, choices);
    std::vector<std::string> tables;
    for (const TChosenTable& table : chosen)
        tables.push_back(table.Name);
    report.SkippedEntries = FSession.Database(choices.Alias).SkippedEntries();
    CheckTargetExists(choices.TargetPath);
    CheckScriptIsNoInput(choices, FSession, FOtherInputs);
    TScriptWriter script(choices.ScriptFile, &FPartialScript, &report.ScriptBytes);
    // A big value is no reason to wait for the next record to stop.
    script.SetCancelCheck([this] { FProgress.CheckCancel(); });
    const TDialect dialect = TDialect::Load(choices.TargetPath);
    const TNameMapper names(choices, dialect);
    names.ReserveTableNames(tables);
    const TSourceTables source{chosen, choices.Alias, FSession, FRegional};
    const TLeaveOut leaveOut{report, choices.OnError, script, dialect, names};

    TKeyCounters counters;
    report.Warnings = MalformedListLines(choices);
    TIgnoreEntryCheck ignoreCheck(choices.Ignore);
    TForeignKeys keys(dialect, names, choices.Drop);
    if (choices.Tables && choices.ForeignKeys)
        ReadForeignKeys(keys, FSession.Database(choices.Alias), leaveOut, tables);

    WriteLines(script, choices.Header);
    if (!dialect.FScriptBegin.empty()) {
        WriteLines(script, dialect.FScriptBegin);
        script.WriteLine("");
    }
    if (choices.Tables) {
        if (!dialect.FCommentBegin.empty()) {
            script.WriteLine(dialect.FCommentBegin + " TABLE CREATION " + dialect.FCommentEnd);
            script.WriteLine(dialect.FCommentBegin + " DEFINITIONS: " + names.CommentSafe(choices.TargetDescription)
                             + dialect.FCommentEnd);
            script.WriteLine("");
        }
        TStructureWriter writer(script, dialect, choices, names, FProgress);
        writer.CountersTo(counters);
        if (choices.ForeignKeys)
            writer.KeysTo(keys, &report);
        RunSection(source, FProgress, "Processing table structure", TSectionBar::Tables, leaveOut,
                   [&writer, &ignoreCheck, &report, &choices](TTable& open) {
                       ignoreCheck.See(open);
                       // What the driver left out of the schema matters only where the schema is carried over.
                       if (choices.RequiredFields || choices.Defaults || choices.RangeChecks)
                           report.Table(open.TableName()).SchemaRemarks = open.SchemaRemarks();
                       writer.ExportTableStructure(open);
                   });
    }
    if (choices.Data) {
        if (!dialect.FCommentBegin.empty()) {
            script.WriteLine(dialect.FCommentBegin + "  TABLE DATA " + dialect.FCommentEnd);
            script.WriteLine("");
        }
        TDataWriter writer(script, dialect, dataChoices, names, FProgress);
        writer.ReportTo(report);
        writer.CountersFrom(counters);
        RunSection(source, FProgress, "Processing table data", TSectionBar::Records, leaveOut,
                   [&writer, &ignoreCheck](TTable& open) {
                       ignoreCheck.See(open);
                       writer.ExportTableData(open);
                   });
        writer.Finish();
    }
    bool afterData = WriteKeyCounters(script, dialect, counters);
    if (choices.Tables && choices.ForeignKeys)
        keys.WriteAfterData(script, &report, afterData);
    if (choices.Tables || choices.Data)
        for (std::string& warning : ignoreCheck.Unmatched())
            report.Warnings.push_back(std::move(warning));
    WriteLines(script, choices.Footer);
    script.Close();
    RemoveStalePartial(choices.ScriptFile);
}

std::string MessageForUser(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace tabscribe
