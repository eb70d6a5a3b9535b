// tabscribe-cli: writes the SQL script of every table of an alias for a
// target dialect, with the same choices as the window, from the command line.

#include "cli/CommandLine.h"
#include "cli/ConsoleProgress.h"
#include "export/DefinitionFile.h"
#include "export/DialectFileCheck.h"
#include "export/ExportOptions.h"
#include "cli/PasswordPrompt.h"
#include "export/ExportRun.h"
#include "export/OutputGuard.h"
#include "export/RunReport.h"
#include "export/TargetDialect.h"
#include "format/RegionalSettings.h"
#include "platform/Errors.h"
#include "session/Session.h"
#include "platform/Text.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Utf8Path.h"
#include "profile/FileReplace.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace tabscribe;

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;
// A run ended by Ctrl-C, SIGTERM or SIGHUP exits with 128 + the signal,
// as shells report a process the signal ended (130 for Ctrl-C).
constexpr int kInterruptedBase = 128;
// Where a user's own aliases file is looked for (Session::DefaultAliasFiles).
#ifdef _WIN32
#define kUserAliasesFile "%APPDATA%\\tabscribe\\aliases.ini"
#else
#define kUserAliasesFile "~/.config/tabscribe/aliases.ini"
#endif
// The run finished, but the error policy passed over values, records or tables.
constexpr int kPassedOver = 3;
// Details of passed-over data in the summary on standard error; the report file holds them all.
constexpr size_t kSummaryDetails = 10;

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed run whose summary has already said why.
class EReportedFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

fs::path ProgramDir()
{
    const fs::path exe = system::ProgramFile();
    return exe.empty() ? fs::current_path() : exe.parent_path();
}

std::string WithSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// A text file's lines: split at LF, a CR before it dropped, no empty last line.
TLines ReadLinesFile(const std::string& path)
{
    std::optional<std::string> text;
    try {
        text = ReadExistingFile(path);
    } catch (const std::system_error& e) {
        throw EInOutError(std::string("Cannot read ") + e.what());
    }
    if (!text)
        throw EInOutError("Cannot read \"" + path + "\": " + std::strerror(ENOENT));
    TLines lines;
    std::istringstream stream(*text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// What the command line gave for one option of the table: nothing, or the
// last of --NAME / --no-NAME.
struct TFlagSwitch {
    const TFlagOption& Option;
    CLI::Option* Parsed = nullptr;
    std::optional<bool> Value;
};

// The value named for one option with named values; empty when not given.
struct TChoiceSwitch {
    explicit TChoiceSwitch(const TChoiceOption& option) : Option(option) {}
    const TChoiceOption& Option;
    std::string Name;
};

std::string ChoiceHelp(const TChoiceOption& option)
{
    std::string names;
    for (const TErrorPolicyName& entry : kErrorPolicies)
        names += std::string(names.empty() ? "" : "|") + entry.Name;
    return std::string(option.Help) + " (" + names + ", default " + ErrorPolicyName(option.Default) + ")";
}

// The number given for one whole-number option; none when not given.
struct TNumberSwitch {
    explicit TNumberSwitch(const TNumberOption& option) : Option(option) {}
    const TNumberOption& Option;
    std::optional<int> Value;
};

std::string NumberHelp(const TNumberOption& option)
{
    return std::string(option.Help) + " (" + std::to_string(option.Minimum) + " to " + std::to_string(option.Maximum)
        + ", default " + std::to_string(option.Default) + ")";
}

// The file named for one list of the table; empty when not given.
struct TListSwitch {
    explicit TListSwitch(const TListOption& option) : Option(option) {}
    const TListOption& Option;
    std::string File;
};

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "\n  " + line;
    return text;
}

const TTargetEntry& FindTarget(const std::vector<TTargetEntry>& targets, const std::string& wanted,
                               const std::string& dialectDir)
{
    const std::vector<std::string> problems = DialectFileProblems(dialectDir);
    if (targets.empty() && problems.empty())
        throw EUsage("No target dialect files (*.SDF) found in " + dialectDir);
    if (targets.empty())
        throw EUsage("No usable target dialect file in " + dialectDir + ":" + Lines(problems));
    // The first target is the default only when no dialect file was passed over.
    if (wanted.empty() && !problems.empty())
        throw EUsage("Cannot choose the default target: dialect files that cannot be used:" + Lines(problems)
                     + "\nName a target with --target");
    if (wanted.empty())
        return targets.front();
    for (const auto& target : targets)
        if (SameText(target.Description, wanted))
            return target;
    // Else the one target whose description holds the text, letter case ignored.
    const std::string part = UpperCaseUnicode(wanted);
    std::vector<const TTargetEntry*> holding;
    for (const auto& target : targets)
        if (UpperCaseUnicode(target.Description).find(part) != std::string::npos)
            holding.push_back(&target);
    if (holding.size() == 1)
        return *holding.front();
    std::string known;
    for (const auto* target : holding)
        known += "\n  " + target->Description;
    if (holding.size() > 1)
        throw EUsage("Target '" + wanted + "' is part of several descriptions; name one of them:" + known);
    for (const auto& target : targets)
        known += "\n  " + target.Description;
    throw EUsage("Unknown target '" + wanted + "'. The targets are:" + known
                 + (problems.empty() ? std::string() : "\nDialect files that cannot be used:" + Lines(problems)));
}

// The summary on standard error and the report file, after every run.
// Writing to standard output with nothing passed over or warned of, the run
// says nothing.
void Report(const TCommandLine& line, const TRunReport& report)
{
    const bool quietClean = report.Outcome == TRunOutcome::Completed && !report.PassedOverData()
        && report.Warnings.empty() && line.Choices.ScriptFile == "/dev/stdout";
    if (!line.Quiet && !quietClean)
        std::cerr << ReportSummary(report, kSummaryDetails, line.Report);
    if (!line.Report.empty())
        WriteReportFile(line.Report, report);
}

int ExportAndReport(TSession& session, const TCommandLine& line, const std::vector<TRunInput>& otherInputs)
{
    const TRegionalSettings regional = TRegionalSettings::FromLocale();
    TConsoleProgress progress(!line.Quiet && StandardErrorIsTerminal()
                              && line.Choices.ScriptFile != system::kStandardOutput);
    TRunReport report;
    try {
        TExportRun run(session, progress, regional);
        run.SetOtherInputs(otherInputs);
        run.Execute(line.Choices, report);
    } catch (const std::exception&) {
        try {
            Report(line, report);
        } catch (const std::exception& failure) {
            std::cerr << MessageForUser(failure.what()) << '\n';
        }
        // The summary already names the failure.
        if (!line.Quiet && report.Outcome == TRunOutcome::Failed)
            throw EReportedFailure(report.Error);
        throw;
    }
    Report(line, report);
    return report.PassedOverData() ? kPassedOver : 0;
}

// Every file this command writes (the script and its partial, the report,
// the definition to save) against every file it reads and against each
// other, before anything is written. The loaded definition may be saved
// over: that is how a user changes one.
void CheckEveryOutput(TSession& session, const TCommandLine& line, const std::vector<TRunInput>& otherInputs)
{
    const TExportChoices& choices = line.Choices;
    std::vector<TRunOutput> outputs;
    if (line.OutputGiven)
        outputs = ScriptOutputs(choices.ScriptFile);
    if (!line.Report.empty())
        outputs.push_back({line.Report, "the report (--report)"});
    std::vector<TRunInput> inputs;
    for (const TRunInput& input : otherInputs)
        if (input.Path != line.SaveDefinition && input.Path != line.Definition)
            inputs.push_back(input);
    // The source is opened only when an export follows, which opens it anyway.
    TDatabaseDriver* source = nullptr;
    if (line.OutputGiven && !choices.Alias.empty()) {
        try {
            source = &session.Database(choices.Alias);
        } catch (const std::exception&) {
            // The run names what is wrong with the alias.
        }
    }
    inputs = RunInputs(choices, session, inputs, source, choices.Alias);
    CheckOutputs(outputs, inputs, source, choices.Alias);
    CheckOutputs(outputs, {{line.Definition, "the definition file"}});
    if (!line.SaveDefinition.empty()) {
        outputs.push_back({line.SaveDefinition, "the definition file to save (--save-definition)"});
        CheckOutputs(outputs, inputs, source, choices.Alias);
    }
}

int Run(TCommandLine& line, const std::vector<TFlagSwitch>& flags, const std::vector<TChoiceSwitch>& choiceSwitches,
        const std::vector<TNumberSwitch>& numbers, const std::vector<TListSwitch>& lists)
{
    const fs::path programDir = ProgramDir();
    // A file the user named must be there; the default places may be empty.
    const std::optional<std::string> fromEnvironment = system::Environment("TABSCRIBE_ALIASES");
    const std::string namedAliases = !line.AliasesFile.empty() ? line.AliasesFile : fromEnvironment.value_or("");
    if (!namedAliases.empty()) {
        std::error_code error;
        if (!fs::exists(PathFromUtf8(namedAliases), error))
            throw EUsage("Aliases file not found: " + namedAliases
                         + (line.AliasesFile.empty() ? " (named by TABSCRIBE_ALIASES)" : ""));
    }
    const std::string dataDir = DataFolder(programDir);
    TSession session(TSession::DefaultAliasFiles(dataDir, line.AliasesFile));
    const std::string dialectDir = line.DialectDir.empty() ? dataDir : WithSlash(line.DialectDir);
    const std::vector<TTargetEntry> targets = LoadTargets(dialectDir);

    if (line.ListAliases || line.ListTargets) {
        if (line.ListAliases)
            for (const auto& name : session.GetAliasNames())
                std::cout << name << '\n';
        if (line.ListTargets)
            for (const auto& target : targets)
                std::cout << target.Description << '\n';
        return 0;
    }

    TExportChoices& choices = line.Choices;
    const std::string alias = choices.Alias;
    const std::string output = choices.ScriptFile;
    std::vector<TRunInput> otherInputs{{line.Definition, "the definition file"},
                                       {line.SaveDefinition, "the definition file to save"}};
    for (const auto& list : lists)
        otherInputs.push_back({list.File, std::string("the --") + list.Option.Switch + " file"});
    if (line.OutputGiven && output != "-")
        CheckScriptIsNoInput(output, otherInputs);
    if (!line.Definition.empty()) {
        TDefinitionLists known;
        known.Aliases = session.GetAliasNames();
        for (const auto& target : targets) {
            known.TargetDescriptions.push_back(target.Description);
            known.TargetPaths.push_back(target.Path);
        }
        if (!fs::exists(line.Definition))
            throw EUsage("Definition file not found: " + line.Definition);
        std::vector<TDefinitionMismatch> mismatches;
        try {
            mismatches = LoadDefinitions(line.Definition, choices, known);
        } catch (const std::system_error& e) {
            throw EUsage(std::string("Cannot read the definition file ") + e.what());
        } catch (const ENotADefinitionFile& e) {
            throw EUsage(e.what());
        }
        // A value of the file that names nothing known is refused, unless
        // its switch replaces it: the run never goes on with a choice the
        // user did not make.
        for (const TDefinitionMismatch& mismatch : mismatches) {
            bool replaced = false;
            std::string hint;
            if (mismatch.Key == "ALIAS") {
                replaced = line.AliasGiven;
                hint = " (see --list-aliases)";
            } else if (mismatch.Key == "TARGET") {
                replaced = !line.Target.empty();
                hint = " (see --list-targets)";
            }
            for (const auto& choice : choiceSwitches)
                if (mismatch.Key == choice.Option.Key && !choice.Name.empty())
                    replaced = true;
            if (!replaced)
                throw EUsage("The definition file " + line.Definition + " " + MismatchText(mismatch) + hint);
        }
        if (line.Target.empty() && !choices.TargetDescription.empty())
            line.Target = choices.TargetDescription;
    }
    if (line.AliasGiven)
        choices.Alias = alias;
    // Like the window's alias list, the choice names the alias as it is defined.
    for (const auto& name : session.GetAliasNames())
        if (SameText(name, choices.Alias))
            choices.Alias = name;
    choices.ScriptFile = output == "-" ? "/dev/stdout" : output;
    for (const auto& flag : flags)
        if (flag.Value)
            choices.*flag.Option.Member = *flag.Value;
    for (const auto& choice : choiceSwitches) {
        if (choice.Name.empty())
            continue;
        const auto policy = ErrorPolicyFromName(choice.Name);
        if (!policy)
            throw EUsage("--" + std::string(choice.Option.Switch) + ": unknown value '" + choice.Name + "'");
        choices.*choice.Option.Member = *policy;
    }
    for (const auto& number : numbers)
        if (number.Value)
            choices.*number.Option.Member = *number.Value;
    for (const auto& list : lists)
        if (!list.File.empty())
            choices.*list.Option.Member = ReadLinesFile(list.File);
    if (!line.TablePatterns.empty())
        choices.TablePatterns = line.TablePatterns;
    if (!line.ExcludeTables.empty())
        choices.ExcludeTables = line.ExcludeTables;
    if (!line.RowFilters.empty())
        choices.RowFilters = line.RowFilters;
    const TTargetEntry& target = FindTarget(targets, line.Target, dialectDir);
    choices.TargetDescription = target.Description;
    choices.TargetPath = target.Path;

    CheckEveryOutput(session, line, otherInputs);
    if (!line.SaveDefinition.empty())
        SaveDefinitions(line.SaveDefinition, choices);
    if (!line.OutputGiven) {
        if (!line.SaveDefinition.empty())
            return 0;
        throw EUsage("--output FILE is required (use - for standard output)");
    }
    if (choices.Alias.empty())
        throw EUsage("--alias NAME is required (see --list-aliases)");

    InstallInterruptHandler();
    return ExportAndReport(session, line, otherInputs);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    UseUtf8Console();
    InstallTerminalLoginPrompt();
    TCommandLine line;
    CLI::App app{
        "tabscribe-cli " TABSCRIBE_VERSION
        " - writes the tables of a database alias (every table, unless --table or --exclude-table choose)\n"
        "as one SQL script for a target dialect:\n"
        "CREATE TABLE with typed columns, PRIMARY KEY, NOT NULL and CREATE INDEX, then the records as INSERTs (or "
        "COPY)."};
    app.set_version_flag("--version", "tabscribe-cli " TABSCRIBE_VERSION);
    app.add_option("--alias", line.Choices.Alias, "Source alias (see --list-aliases)");
    app.add_option("--target", line.Target,
                   "Target dialect by its description or a part of it that no other description holds, letter case "
                   "ignored (default: the first target; see --list-targets)");
    app.add_option("-o,--output", line.Choices.ScriptFile, "Script file to write; - for standard output");
    app.add_option("--dialect-dir", line.DialectDir,
                   "Folder of the *.SDF dialect files (default: the program's folder in a build folder, "
                   "else the installation's share/tabscribe)");
    app.add_option("--aliases", line.AliasesFile,
                   "Alias file to read instead of $TABSCRIBE_ALIASES, " kUserAliasesFile " and the "
                   "aliases.ini beside the dialect files");
    app.add_option("--definition", line.Definition,
                   "Export definition file (*.TSD) to load first; other options override it");
    app.add_option("--save-definition", line.SaveDefinition, "Save the resulting choices as an export definition file");

    // Each pair of switches is one option; its results say which was given.
    std::vector<TFlagSwitch> flags;
    for (const TFlagOption& option : kFlagOptions) {
        const std::string names = std::string("--") + option.Switch + ",!--no-" + option.Switch;
        flags.push_back({option,
                         app.add_flag_callback(
                             names, [] {}, FlagHelp(option)),
                         std::nullopt});
    }
    std::vector<TChoiceSwitch> choiceSwitches(std::begin(kChoiceOptions), std::end(kChoiceOptions));
    for (TChoiceSwitch& choice : choiceSwitches)
        app.add_option(std::string("--") + choice.Option.Switch, choice.Name, ChoiceHelp(choice.Option));
    std::vector<TNumberSwitch> numbers(std::begin(kNumberOptions), std::end(kNumberOptions));
    for (TNumberSwitch& number : numbers)
        app.add_option(std::string("--") + number.Option.Switch, number.Value, NumberHelp(number.Option))
            ->check(CLI::Range(number.Option.Minimum, number.Option.Maximum));
    std::vector<TListSwitch> lists(std::begin(kListOptions), std::end(kListOptions));
    for (TListSwitch& list : lists)
        app.add_option(std::string("--") + list.Option.Switch, list.File, list.Option.Help);
    app.add_option("--table", line.TablePatterns,
                   "Export only the tables this name or pattern matches (* any run, ? one character, [abc]), letter "
                   "case ignored; repeatable; replaces the alias's TABLES=")
        ->allow_extra_args(false);
    app.add_option("--exclude-table", line.ExcludeTables,
                   "Leave out the tables this name or pattern matches; repeatable; adds to the alias's "
                   "EXCLUDE_TABLES=")
        ->allow_extra_args(false);
    app.add_option("--where", line.RowFilters,
                   "TABLE:condition - export only the records of TABLE the condition holds for, given to the source "
                   "as it is (SQLite and ODBC aliases); repeatable, one per table")
        ->allow_extra_args(false);
    app.add_flag("--list-aliases", line.ListAliases, "Print the alias names, one per line, and stop");
    app.add_flag("--list-targets", line.ListTargets, "Print the target descriptions, one per line, and stop");
    app.add_option("--report", line.Report, "Write the run's report as JSON to this file (also when the run fails)");
    app.add_flag("-q,--quiet", line.Quiet, "No progress line and no closing summary");

    try {
        // UTF-8 whatever the system's code page, so that paths and names
        // with any letters arrive as typed.
        std::vector<std::string> arguments = Utf8Arguments(argc, argv);
        std::vector<char*> pointers;
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kUsage;
    }
    line.AliasGiven = app.count("--alias") > 0;
    line.OutputGiven = app.count("--output") > 0;
    for (TFlagSwitch& flag : flags) {
        // The last of --x / --no-x given wins.
        for (const auto& result : flag.Parsed->results())
            flag.Value = result != "-1" && result != "false";
    }

    try {
        return Run(line, flags, choiceSwitches, numbers, lists);
    } catch (const EUsage& e) {
        std::cerr << "tabscribe-cli: " << e.what() << '\n';
        return kUsage;
    } catch (const EReportedFailure&) {
        return kFailure;
    } catch (const EAbort&) {
        if (!InterruptRequested())
            return kFailure;
        const int signal = InterruptSignal();
        const char* what = signal == SIGINT ? "Ctrl-C" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        std::cerr << "tabscribe-cli: cancelled; the statements written before " << what
                  << " are kept in the partial script\n";
        return kInterruptedBase + signal;
    } catch (const std::exception& e) {
        std::cerr << MessageForUser(e.what()) << '\n';
        return kFailure;
    }
}
