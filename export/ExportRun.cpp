#include "export/ExportRun.h"

#include "export/DataWriter.h"
#include "export/DialectSettings.h"
#include "export/NameMapping.h"
#include "export/ScriptWriter.h"
#include "export/StructureWriter.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "profile/IniFile.h"

#include <filesystem>

namespace tabscribe {

namespace {

// Runs an action on every path out of a scope: the run's guards.
template <typename TAction>
class TOnExit {
public:
    explicit TOnExit(TAction action) : FAction(std::move(action)) {}
    ~TOnExit() { FAction(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    TAction FAction;
};

void WriteLines(TScriptWriter& script, const TLines& lines)
{
    for (const std::string& line : lines)
        script.WriteLine(line);
}

void OpenTable(TTable& table, const std::string& alias, const std::string& name)
{
    table.SetActive(false);
    table.SetDatabaseName(alias);
    table.SetTableName(name);
    table.Open();
    table.UpdateFieldDefs();
    table.UpdateIndexDefs();
}

void CheckTargetExists(const std::string& path)
{
    // No selected target reads as an empty dialect file; a listed file that
    // has gone away would silently give a script without column types.
    if (!path.empty() && !std::filesystem::is_regular_file(path))
        throw EInOutError("Target dialect file not found: " + path);
}

} // namespace

void TExportRun::Execute(const TExportChoices& choices)
{
    if (choices.ScriptFile.empty())
        throw EInOutError("No script file given: choose the file to write the script to");
    // The next run reads the source afresh.
    TOnExit released([this] { FSession.CloseDatabases(); });
    const std::vector<std::string> tables = FSession.GetTableNames(choices.Alias);
    CheckTargetExists(choices.TargetPath);
    TScriptWriter script(choices.ScriptFile);
    const TIniFile targetDef(choices.TargetPath);
    const TDialectSettings dialect = ReadDialectSettings(targetDef);
    const TNameMapper names(choices, dialect);
    TTable table(FSession, FRegional);

    WriteLines(script, choices.Header);
    if (choices.Tables) {
        if (!dialect.FCommentBegin.empty()) {
            script.WriteLine(dialect.FCommentBegin + " TABLE CREATION " + dialect.FCommentEnd);
            script.WriteLine(dialect.FCommentBegin + " DEFINITIONS: " + names.CommentSafe(choices.TargetDescription)
                             + dialect.FCommentEnd);
            script.WriteLine("");
        }
        TStructureWriter writer(script, targetDef, dialect, choices, names);
        FProgress.SetCaption("Processing table structure");
        FProgress.SetProgress(0);
        FProgress.SetMax(static_cast<int>(tables.size()));
        FProgress.Show();
        TOnExit hidden([this] { FProgress.Hide(); });
        for (const std::string& name : tables) {
            FProgress.SetMessage("Processing " + name + "...");
            FProgress.StepIt();
            OpenTable(table, choices.Alias, name);
            TOnExit closed([&table] { table.Close(); });
            writer.ExportTableStructure(table);
        }
    }
    if (choices.Data) {
        if (!dialect.FCommentBegin.empty()) {
            script.WriteLine(dialect.FCommentBegin + "  TABLE DATA " + dialect.FCommentEnd);
            script.WriteLine("");
        }
        TDataWriter writer(script, dialect, choices, names, FProgress);
        FProgress.SetCaption("Processing table data");
        FProgress.SetProgress(0);
        FProgress.SetMax(1);
        FProgress.Show();
        TOnExit hidden([this] { FProgress.Hide(); });
        for (const std::string& name : tables) {
            FProgress.SetMessage("Processing " + name + "...");
            OpenTable(table, choices.Alias, name);
            TOnExit closed([&table] { table.Close(); });
            writer.ExportTableData(table);
        }
    }
    WriteLines(script, choices.Footer);
    script.Close();
}

std::string MessageForUser(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace tabscribe
