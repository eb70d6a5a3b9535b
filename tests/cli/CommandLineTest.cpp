// tabscribe-cli as a user runs it: options, exit codes, messages.

#include "support/ExportFixture.h"

#include "export/DefinitionFile.h"
#include "export/ExportOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <map>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace tabscribe::test {
namespace {

struct Result {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Starts tabscribe-cli in the folder without waiting for it: standard error
// to stderr.txt there, the stop signals at their defaults (as from a
// terminal, whatever the test runner ignores) and, when given, a limit to
// the size of every file it writes (ulimit -f), which fails a write at
// exactly that byte like a full disk.
pid_t Launch(const std::filesystem::path& folder, std::vector<std::string> arguments,
             rlim_t fileSizeLimit = RLIM_INFINITY)
{
    const std::string cli = (BinDir() / "tabscribe-cli").string();
    const std::string err = (folder / "stderr.txt").string();
    arguments.insert(arguments.begin(), cli);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (errFd < 0 || ::dup2(errFd, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signal, SIG_DFL);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(127);
        ::execv(cli.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// The exit status, or 128 + the signal that ended the process, as shells report.
int Wait(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The names in the folder of the temporary files of a script named `name`.
std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder, const std::string& name)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("." + name + ".tmp"))
            found.push_back(entry.path().filename().string());
    return found;
}

class CommandLine : public ::testing::Test {
protected:
    CommandLine()
        : fixture("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(10)); INSERT INTO t VALUES (1, 'O''Neil');")
    {
        WriteFile(fixture.dir / "aliases.ini",
                  "[SRC]\nDRIVER=SQLITE\nPATH=source.db\n[Other]\nDRIVER=SQLITE\nPATH=none.db\n");
        std::filesystem::create_directory(fixture.dir / "dialects");
        WriteFile(fixture.dir / "dialects" / "a.SDF", "[SQLDEF]\nDESCRIPTION=First\nSTR_DELIM='\nFIELD_INTEGER=INT\n");
        WriteFile(fixture.dir / "dialects" / "b.SDF", "[SQLDEF]\nDESCRIPTION=Second\nFIELD_INTEGER=NUMBER\n");
    }

    Result Run(const std::string& arguments)
    {
        return RunBare("--aliases aliases.ini --dialect-dir dialects " + arguments);
    }

    // Without the fixture's aliases file and dialect folder; a run that
    // hangs ends after two minutes with status 124.
    // `limit` goes before the program ("prlimit --as=N").
    Result RunBare(const std::string& arguments, const std::string& limit = "")
    {
        const std::string err = (fixture.dir / "stderr.txt").string();
        const std::string command = "cd " + Quote(fixture.dir.Path().string()) + " && timeout 120 " + limit + " "
            + Quote((BinDir() / "tabscribe-cli").string()) + " " + arguments + " 2>" + Quote(err);
        Result result;
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.Out.append(buffer.data(), n);
        const int status = pclose(pipe);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Err = ReadFile(err);
        return result;
    }

    ExportFixture fixture;
};

TEST_F(CommandLine, ListsAliasesAndTargetsOnePerLine)
{
    const Result aliases = Run("--list-aliases");
    EXPECT_EQ(aliases.Status, 0);
    EXPECT_EQ(aliases.Out, "SRC\nOther\n");
    const Result targets = Run("--list-targets");
    EXPECT_EQ(targets.Status, 0);
    EXPECT_TRUE(targets.Out == "First\nSecond\n" || targets.Out == "Second\nFirst\n") << targets.Out;
}

TEST_F(CommandLine, WritesTheSameScriptToAFileAndToStandardOutput)
{
    const Result toFile = Run("--alias src --target second --data -o out.sql");
    EXPECT_EQ(toFile.Status, 0) << toFile.Err;
    EXPECT_NE(toFile.Err.find("out.sql"), std::string::npos);
    const std::string script = ReadFile(fixture.dir / "out.sql");
    EXPECT_NE(script.find("  id NUMBER,\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("VALUES (1, \"O'Neil\");"), std::string::npos) << script;
    const Result toStdout = Run("--alias SRC --target Second --data -o -");
    EXPECT_EQ(toStdout.Status, 0);
    EXPECT_EQ(toStdout.Out, script);
    EXPECT_EQ(toStdout.Err, "");
}

// A list line that does nothing is told on standard error, even when the
// script goes to standard output and the run would otherwise say nothing.
TEST_F(CommandLine, ListLinesThatDoNothingAreToldOnStandardError)
{
    WriteFile(fixture.dir / "ignore.txt", "t.nmae\n");
    WriteFile(fixture.dir / "fields.txt", "name\n");
    const Result run = Run("--alias SRC --target First --data --ignore ignore.txt --field-subs fields.txt -o -");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("O''Neil"), std::string::npos);
    EXPECT_NE(run.Err.find("Warning: Ignore entry 't.nmae' names no field"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("Warning: Field substitution line 'name' has no \"=\""), std::string::npos) << run.Err;
}

TEST_F(CommandLine, SwitchesFollowTheWindowsCheckBoxes)
{
    EXPECT_EQ(Run("--alias SRC --target First --no-tables --data --no-data -o out.sql").Status, 0);
    EXPECT_EQ(ReadFile(fixture.dir / "out.sql"), "");
    WriteFile(fixture.dir / "header.txt", "-- one\r\n-- two\n");
    EXPECT_EQ(Run("--alias SRC --target First --no-tables --header header.txt --footer header.txt -o out.sql").Status,
              0);
    EXPECT_EQ(ReadFile(fixture.dir / "out.sql"), "-- one\r\n-- two\r\n-- one\r\n-- two\r\n");
}

struct FailureCase {
    const char* Arguments;
    int Status;
    const char* Message;
};

class CommandLineFailure : public CommandLine, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandLineFailure, ExitsWithAStatusAndSaysWhy)
{
    const Result result = Run(GetParam().Arguments);
    EXPECT_EQ(result.Status, GetParam().Status) << result.Err;
    EXPECT_NE(result.Err.find(GetParam().Message), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(FailureCase{"--alias NOSUCH -o out.sql", 1, "Unknown alias: NOSUCH.\n"},
                      FailureCase{"--alias Other -o out.sql", 1, "none.db"},
                      FailureCase{"--alias SRC -o missing/dir/out.sql", 1, "missing/dir/out.sql"},
                      FailureCase{"--alias SRC -o /dev/full", 1, "No space left on device"},
                      FailureCase{"--alias SRC -o ''", 1,
                                  "No script file given: choose the file to write the script to.\n"},
                      FailureCase{"--alias SRC", 2, "--output"}, FailureCase{"-o out.sql", 2, "--alias"},
                      FailureCase{"--alias SRC --target Third -o out.sql", 2, "First"},
                      FailureCase{"--alias SRC --bogus -o out.sql", 2, "bogus"},
                      FailureCase{"--alias SRC --header nothere.txt -o out.sql", 1, "nothere.txt"},
                      FailureCase{"--alias SRC --definition nothere.tsd -o out.sql", 2, "nothere.tsd"}));

// --target takes a description, or a part of one that no other holds,
// letter case ignored; a part of several, or of none, lists the targets.
TEST_F(CommandLine, TargetByAPartOfItsDescription)
{
    WriteFile(fixture.dir / "dialects" / "c.SDF", "[SQLDEF]\nDESCRIPTION=Firstborn\nFIELD_INTEGER=BIGINT\n");
    const struct {
        const char* Target;
        int Status;
        std::vector<std::string> Said;
    } cases[] = {
        {"ECON", 0, {"  id NUMBER"}},
        {"first", 0, {"  id INT"}}, // a whole description before a part of one
        {"BORN", 0, {"  id BIGINT"}},
        {"irst", 2, {"Target 'irst' is part of several descriptions; name one of them:", "\n  First", "\n  Firstborn"}},
        {"third", 2, {"Unknown target 'third'. The targets are:", "\n  Second", "\n  First", "\n  Firstborn"}},
    };
    for (const auto& c : cases) {
        const Result result = Run(std::string("--alias SRC --target ") + c.Target + " -o -");
        EXPECT_EQ(result.Status, c.Status) << c.Target << result.Err;
        for (const std::string& said : c.Said)
            EXPECT_NE((c.Status == 0 ? result.Out : result.Err).find(said), std::string::npos)
                << c.Target << ": " << result.Out << result.Err;
    }
}

// --table, --exclude-table and --where are repeatable, replace what a
// definition file gave, and are saved in one.
TEST_F(CommandLine, TablesAndRowFiltersFromTheCommandLineAndADefinition)
{
    BuildSqliteDatabase(fixture.dir / "source.db",
                        "CREATE TABLE u (n INTEGER); INSERT INTO u VALUES (7), (8);"
                        "CREATE TABLE v (n INTEGER); INSERT INTO t VALUES (2, 'Ann');");
    const Result chosen = Run("--alias SRC --target First --data --table 'T*' --table U --exclude-table 'v*' "
                              "--where 't:id > 1' --where 'u:n = 8' --save-definition d.tsd -o -");
    ASSERT_EQ(chosen.Status, 0) << chosen.Err;
    EXPECT_EQ(chosen.Out.find("O''Neil"), std::string::npos) << chosen.Out;
    EXPECT_NE(chosen.Out.find("VALUES (2, 'Ann')"), std::string::npos) << chosen.Out;
    EXPECT_NE(chosen.Out.find("VALUES (8)"), std::string::npos) << chosen.Out;
    EXPECT_EQ(chosen.Out.find("VALUES (7)"), std::string::npos) << chosen.Out;
    EXPECT_EQ(chosen.Out.find("CREATE TABLE v"), std::string::npos) << chosen.Out;

    const Result again = Run("--definition d.tsd -o -");
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(again.Out, chosen.Out);
    // The definition's exclusion of v* stays unless replaced.
    const Result kept = Run("--definition d.tsd --table v -o -");
    EXPECT_NE(kept.Err.find("the table patterns leave no table to export"), std::string::npos) << kept.Err;
    const Result replaced = Run("--definition d.tsd --table 'v*' --exclude-table u --where 'v:n IS NULL' -o -");
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    EXPECT_NE(replaced.Out.find("CREATE TABLE v"), std::string::npos) << replaced.Out;
    EXPECT_EQ(replaced.Out.find("CREATE TABLE t"), std::string::npos) << replaced.Out;

    const Result nothing = Run("--alias SRC --table w -o -");
    EXPECT_EQ(nothing.Status, 1);
    EXPECT_NE(nothing.Err.find("the table pattern 'w' matches no table; its tables are t, u, v"), std::string::npos)
        << nothing.Err;
}

// Every file the program writes (script, partial script, report, definition
// to save) is checked against every file it reads and against each other
// before anything is written; nothing the user owns changes.
TEST_F(CommandLine, NoOutputMayBeAnInputOrAnotherOutput)
{
    const std::filesystem::path dir = fixture.dir.Path();
    std::filesystem::create_directory(dir / "tables");
    WriteFile(dir / "tables" / "PARTS.DBF", "not read before the check");
    WriteFile(dir / "tables" / "PARTS.DBT", "memo");
    WriteFile(dir / "aliases.ini", "[SRC]\nDRIVER=SQLITE\nPATH=source.db\n[FOLDER]\nDRIVER=STANDARD\nPATH=tables\n"
                                   "[ACC]\nDRIVER=MSACCESS\nPATH="
                                       + (SamplesDir() / "access" / "nwind.mdb").string() + "\n");
    WriteFile(dir / "x.partial", ReadFile(dir / "aliases.ini"));
    WriteFile(dir / "d.tsd", "[TABSCRIBE]\nDATA=1\n");
    WriteFile(dir / "list.txt", "t.name\n");
    const std::string nwind = (SamplesDir() / "access" / "nwind.mdb").string();
    struct Case {
        std::string Arguments;
        std::string Message;
        std::vector<std::string> Untouched; // files that must keep their bytes, or stay absent
    };
    const std::vector<Case> cases = {
        {"--aliases aliases.ini --alias SRC -o x.sql --report source.db", "the report (--report) source.db: it is a source file of alias SRC", {"source.db", "x.sql"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --report aliases.ini", "an aliases file", {"aliases.ini"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --report dialects/a.SDF", "the dialect file", {"dialects/a.SDF"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --report list.txt --ignore list.txt", "the --ignore file", {"list.txt"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --report x.sql", "it is also the script file", {"x.sql"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --report x.sql.partial", "it is also the partial script", {"x.sql.partial"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --save-definition x.sql", "the definition file to save", {"x.sql"}},
        {"--aliases aliases.ini --alias SRC --save-definition aliases.ini", "the definition file to save", {"aliases.ini"}},
        {"--aliases aliases.ini --alias SRC -o x.sql --save-definition source.db", "a source file of alias SRC", {"source.db"}},
        {"--aliases aliases.ini --alias SRC -o d.tsd --definition d.tsd", "the definition file", {"d.tsd"}},
        {"--aliases aliases.ini --alias SRC -o source.db-wal", "a source file of alias SRC", {"source.db-wal"}},
        {"--aliases aliases.ini --alias SRC -o source.db-journal", "a source file of alias SRC", {"source.db-journal"}},
        {"--aliases aliases.ini --alias SRC -o source.db-shm", "a source file of alias SRC", {"source.db-shm"}},
        {"--aliases x.partial --alias SRC -o x", "an aliases file (", {"x.partial", "x"}},
        {"--aliases aliases.ini --alias FOLDER -o tables/PARTS.DBT", "a source file of alias FOLDER", {"tables/PARTS.DBT"}},
        {"--aliases aliases.ini --alias FOLDER -o tables/new.dbf", "alias FOLDER would read it as one of its tables", {"tables/new.dbf"}},
        {"--aliases aliases.ini --alias FOLDER -o tables/../tables/NEW.DB", "would read it as one of its tables", {"tables/NEW.DB"}},
        {"--aliases aliases.ini --alias ACC -o " + nwind, "a source file of alias ACC", {nwind}},
        {"--aliases aliases.ini --alias ACC -o " + (SamplesDir() / "access" / "nwind.ldb").string(), "a source file of alias ACC", {}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::optional<std::string>> before;
        for (const std::string& file : c.Untouched)
            before[file] = std::filesystem::exists(dir / file) ? std::optional(ReadFile(dir / file)) : std::nullopt;
        const Result result = RunBare("--dialect-dir dialects --target First " + c.Arguments);
        EXPECT_EQ(result.Status, 1) << c.Arguments << "\n" << result.Err;
        EXPECT_NE(result.Err.find(c.Message), std::string::npos) << c.Arguments << "\n" << result.Err;
        EXPECT_NE(result.Err.find("nothing was written"), std::string::npos) << result.Err;
        for (const auto& [file, bytes] : before) {
            if (bytes)
                EXPECT_EQ(ReadFile(dir / file), *bytes) << c.Arguments << ": " << file;
            else
                EXPECT_FALSE(std::filesystem::exists(dir / file)) << c.Arguments << ": " << file;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "x.sql")) << c.Arguments;
    }
    // Saving a definition over the one it loaded is how a user changes it.
    const Result resave = Run("--alias SRC --definition d.tsd --blob --save-definition d.tsd");
    EXPECT_EQ(resave.Status, 0) << resave.Err;
    EXPECT_NE(ReadFile(dir / "d.tsd").find("BLOBDATA=1"), std::string::npos) << ReadFile(dir / "d.tsd");
}

TEST_F(CommandLine, AnAliasesFileThatIsNotThereIsNamed)
{
    const Result result = RunBare("--aliases missing.ini --alias DEMO -o out.sql");
    EXPECT_EQ(result.Status, 2) << result.Err;
    EXPECT_NE(result.Err.find("Aliases file not found: missing.ini"), std::string::npos) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql"));
}

// ---- Odd side inputs and the script file under stress ----

TEST_F(CommandLine, ADialectFileThatIsAPipeIsPassedOverAndNamed)
{
    ASSERT_EQ(::mkfifo((fixture.dir / "dialects" / "c.SDF").c_str(), 0600), 0);
    const Result targets = Run("--list-targets");
    EXPECT_EQ(targets.Status, 0) << targets.Err;
    EXPECT_TRUE(targets.Out == "First\nSecond\n" || targets.Out == "Second\nFirst\n") << targets.Out;
    const Result run = Run("--alias SRC -o out.sql");
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_NE(run.Err.find("c.SDF: not a regular file"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql"));
}

TEST_F(CommandLine, ADeviceAsAnySideFileIsRefusedByNameWithoutReadingIt)
{
    const std::string cases[]
        = {"--aliases /dev/zero --dialect-dir dialects --list-aliases",
           "--aliases aliases.ini --dialect-dir dialects --alias SRC --target First --definition /dev/zero -o out.sql",
           "--aliases aliases.ini --dialect-dir dialects --alias SRC --target First --header /dev/zero -o out.sql",
           "--aliases aliases.ini --dialect-dir dialects --alias SRC --target First --ignore /dev/zero -o out.sql",
           "--aliases aliases.ini --dialect-dir dialects --alias SRC --target First --table-subs /dev/zero -o out.sql"};
    for (const std::string& arguments : cases) {
        const Result result = RunBare(arguments);
        EXPECT_TRUE(result.Status == 1 || result.Status == 2) << arguments << ": " << result.Status << result.Err;
        EXPECT_NE(result.Err.find("/dev/zero"), std::string::npos) << arguments << ": " << result.Err;
        EXPECT_NE(result.Err.find("not a regular file"), std::string::npos) << arguments << ": " << result.Err;
        EXPECT_EQ(result.Err.find("bad_alloc"), std::string::npos) << result.Err;
        EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql")) << arguments;
    }
}

// Runs of a table big enough to be caught in the middle.
class ScriptUnderStress : public CommandLine {
protected:
    ScriptUnderStress()
    {
        BuildSqliteDatabase(fixture.dir / "big.db",
                            "CREATE TABLE big (id INTEGER PRIMARY KEY, note TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000)"
                            " INSERT INTO big SELECT i, printf('%0100d', i) FROM n;");
        WriteFile(fixture.dir / "aliases.ini", "[BIG]\nDRIVER=SQLITE\nPATH=big.db\n");
    }

    // Starts a run in the fixture's folder without waiting for it.
    pid_t Start(const std::string& target, const std::string& output)
    {
        return Launch(fixture.dir.Path(),
                      {"--aliases", "aliases.ini", "--dialect-dir", "dialects", "--alias", "BIG", "--target", target,
                       "--data", "--blob", "-q", "-o", output});
    }

    // Waits until the run has written this much of its temporary script.
    void AwaitTemporarySize(std::uintmax_t size) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (TemporarySize() < size && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(TemporarySize(), size) << "the run wrote nothing to catch";
    }

    // The size of the run's temporary script beside out.sql, 0 while there is none.
    std::uintmax_t TemporarySize() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(fixture.dir.Path())) {
            std::error_code error;
            if (entry.path().filename().string().starts_with(".out.sql.tmp"))
                return std::filesystem::file_size(entry.path(), error);
        }
        return 0;
    }
};

TEST_F(ScriptUnderStress, ARunKilledInTheMiddleLeavesTheOldScriptWhole)
{
    const std::string old = "-- the script of an earlier run\r\n";
    WriteFile(fixture.dir / "out.sql", old);
    const pid_t pid = Start("First", "out.sql");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (TemporarySize() < 100000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(TemporarySize(), 100000u) << "the run wrote nothing to catch";
    ::kill(pid, SIGKILL);
    EXPECT_EQ(Wait(pid), 128 + SIGKILL) << "the run ended before it was killed: make the table bigger";
    EXPECT_EQ(ReadFile(fixture.dir / "out.sql"), old);
}

// The signals that stop a run from outside: each cancels it like Ctrl-C, the
// status is 128 + the signal, the partial script ends with a whole
// statement, and no temporary file is left.
TEST_F(ScriptUnderStress, EachStopSignalCancelsTheRunAndKeepsThePartialScript)
{
    const std::pair<int, const char*> signals[] = {{SIGINT, "Ctrl-C"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal, name] : signals) {
        std::filesystem::remove(fixture.dir / "out.sql.partial");
        const pid_t pid = Start("First", "out.sql");
        AwaitTemporarySize(100000);
        ::kill(pid, signal);
        EXPECT_EQ(Wait(pid), 128 + signal) << name;
        const std::string err = ReadFile(fixture.dir / "stderr.txt");
        EXPECT_NE(err.find(std::string("cancelled; the statements written before ") + name), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql")) << name;
        const std::string partial = ReadFile(fixture.dir / "out.sql.partial");
        ASSERT_GE(partial.size(), 100000u) << name;
        EXPECT_TRUE(partial.ends_with("');\r\n")) << name << ": " << partial.substr(partial.size() - 200);
        EXPECT_EQ(TemporaryFiles(fixture.dir.Path(), "out.sql"), std::vector<std::string>()) << name;
    }
}

// kill -9 gives the run no chance to clean up: its temporary file stays
// until the next run of the same script, which removes it, and only it.
TEST_F(ScriptUnderStress, TheNextRunRemovesTheTemporaryFileOfAKilledRun)
{
    const pid_t pid = Start("First", "out.sql");
    AwaitTemporarySize(100000);
    ::kill(pid, SIGKILL);
    ASSERT_EQ(Wait(pid), 128 + SIGKILL) << "the run ended before it was killed: make the table bigger";
    const std::string left = ".out.sql.tmp" + std::to_string(pid) + "-0";
    ASSERT_EQ(TemporaryFiles(fixture.dir.Path(), "out.sql"), std::vector<std::string>{left});
    // One of a run that goes on (this process) stays.
    const std::string live = ".out.sql.tmp" + std::to_string(::getpid()) + "-0";
    WriteFile(fixture.dir / live, "a run going on");

    ASSERT_EQ(Wait(Start("First", "out.sql")), 0) << ReadFile(fixture.dir / "stderr.txt");
    EXPECT_NE(ReadFile(fixture.dir / "out.sql").find("VALUES (150000, '"), std::string::npos);
    EXPECT_EQ(TemporaryFiles(fixture.dir.Path(), "out.sql"), std::vector<std::string>{live});
    EXPECT_EQ(ReadFile(fixture.dir / live), "a run going on");
}

TEST_F(ScriptUnderStress, TwoRunsWritingOneScriptLeaveOneOfTheirScriptsWhole)
{
    ASSERT_EQ(Wait(Start("First", "first.sql")), 0);
    ASSERT_EQ(Wait(Start("Second", "second.sql")), 0);
    const std::string first = ReadFile(fixture.dir / "first.sql");
    const std::string second = ReadFile(fixture.dir / "second.sql");
    ASSERT_NE(first, second);
    ASSERT_NE(first.find("VALUES (150000, '"), std::string::npos);

    const pid_t one = Start("First", "out.sql");
    const pid_t two = Start("Second", "out.sql");
    EXPECT_EQ(Wait(one), 0);
    EXPECT_EQ(Wait(two), 0);
    const std::string result = ReadFile(fixture.dir / "out.sql");
    EXPECT_TRUE(result == first || result == second) << "a mixed script of " << result.size() << " bytes";
    for (const auto& entry : std::filesystem::directory_iterator(fixture.dir.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".out.sql")) << entry.path();
}

// A 200 MB blob is written as a 400 MB hex literal, streamed to the script:
// the run holds the value and SQLite's own copy, about twice its size, and
// fits in 640 MB of address space. With less room than that the run ends
// with a message naming the table, record and field, and the old script
// stays.
TEST_F(CommandLine, ABigBlobFitsInAFewTimesItsSizeAndAShortageIsNamed)
{
    BuildSqliteDatabase(fixture.dir / "blob.db",
                        "CREATE TABLE pictures (id INTEGER, photo BLOB);"
                        "INSERT INTO pictures VALUES (1, zeroblob(10));"
                        "INSERT INTO pictures VALUES (2, randomblob(200 * 1024 * 1024));");
    WriteFile(fixture.dir / "aliases.ini", "[BLOB]\nDRIVER=SQLITE\nPATH=blob.db\n");
    WriteFile(fixture.dir / "dialects" / "hex.SDF", "[SQLDEF]\nDESCRIPTION=Hex\nBLOB_LITERAL=X'%HEX%'\n");
    const std::string run
        = "--aliases aliases.ini --dialect-dir dialects --alias BLOB --target Hex --data --blob -q -o out.sql";

    const Result fits = RunBare(run, "prlimit --as=640000000");
    ASSERT_EQ(fits.Status, 0) << fits.Err;
    EXPECT_GT(std::filesystem::file_size(fixture.dir / "out.sql"), 2u * 200 * 1024 * 1024);

    WriteFile(fixture.dir / "out.sql", "-- kept\n");
    const Result shortOfMemory = RunBare(run, "prlimit --as=380000000");
    EXPECT_EQ(shortOfMemory.Status, 1) << shortOfMemory.Err;
    EXPECT_NE(shortOfMemory.Err.find("'pictures'"), std::string::npos) << shortOfMemory.Err;
    EXPECT_NE(shortOfMemory.Err.find("record 2"), std::string::npos) << shortOfMemory.Err;
    EXPECT_EQ(shortOfMemory.Err.find("bad_alloc"), std::string::npos) << shortOfMemory.Err;
    EXPECT_EQ(ReadFile(fixture.dir / "out.sql"), "-- kept\n");
}

// A full disk (a file size limit at a chosen byte) in the middle of a
// statement: the partial script is cut back to the end of the last whole
// statement, or of a line outside statements, before that byte, and the
// summary and report count the bytes it holds. The header and footer are
// each kept whole or not at all.
TEST_F(CommandLine, AFullDiskKeepsThePartialScriptUpToItsLastWholeStatement)
{
    BuildSqliteDatabase(fixture.dir / "many.db",
                        "CREATE TABLE big (id INTEGER PRIMARY KEY, note VARCHAR(100));"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                        " INSERT INTO big SELECT i, printf('%0100d', i) FROM n;");
    WriteFile(fixture.dir / "aliases.ini", "[MANY]\nDRIVER=SQLITE\nPATH=many.db\n");
    std::string header;
    for (int i = 1; i <= 40; ++i)
        header += "-- header line " + std::to_string(i) + ": room for the report and summary below the limit\n";
    WriteFile(fixture.dir / "header.txt", header);
    WriteFile(fixture.dir / "footer.txt", "-- footer 1\n-- footer 2\n");
    const std::vector<std::string> arguments
        = {"--aliases",  "aliases.ini", "--dialect-dir", "dialects", "--alias",    "MANY",
           "--target",   "First",       "--data",        "--header", "header.txt", "--footer",
           "footer.txt", "--report",    "report.json",   "-o",       "out.sql"};
    ASSERT_EQ(Wait(Launch(fixture.dir.Path(), arguments)), 0) << ReadFile(fixture.dir / "stderr.txt");
    const std::string whole = ReadFile(fixture.dir / "out.sql");
    std::filesystem::remove(fixture.dir / "out.sql");

    const size_t create = whole.find("CREATE TABLE big");
    const size_t insert = whole.find("INSERT INTO big\r\n  (id, note)\r\n  VALUES (2500,");
    const size_t footer = whole.find("-- footer 1");
    ASSERT_NE(create, std::string::npos);
    ASSERT_NE(insert, std::string::npos);
    ASSERT_GT(insert, 300000u); // far beyond what the writer holds before it writes
    ASSERT_NE(footer, std::string::npos);
    struct Case {
        size_t FullAt; // the file can hold no more bytes than this
        size_t Kept;   // the bytes of the partial script
    };
    const Case cases[] = {
        {create + 5, create},                                     // in CREATE TABLE
        {insert + 40, insert},                                    // in an INSERT
        {insert - 1, whole.rfind("INSERT INTO big", insert - 1)}, // one byte short of its line end
        {insert, insert},                                         // right after a statement
        {footer + 15, footer},                                    // in the footer
        {whole.size() - 1, footer},                               // one byte short of the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("full at " + std::to_string(c.FullAt));
        EXPECT_EQ(Wait(Launch(fixture.dir.Path(), arguments, c.FullAt)), 1);
        const std::string err = ReadFile(fixture.dir / "stderr.txt");
        EXPECT_NE(err.find("File too large"), std::string::npos) << err;
        EXPECT_NE(err.find("out.sql.partial (" + std::to_string(c.Kept) + " bytes)"), std::string::npos) << err;
        EXPECT_NE(ReadFile(fixture.dir / "report.json").find("\"bytes\": " + std::to_string(c.Kept) + "}"),
                  std::string::npos);
        const std::string partial = ReadFile(fixture.dir / "out.sql.partial");
        EXPECT_EQ(partial.size(), c.Kept);
        EXPECT_TRUE(partial == whole.substr(0, c.Kept)) << "the partial script is no beginning of the script";
        EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql"));
        EXPECT_EQ(TemporaryFiles(fixture.dir.Path(), "out.sql"), std::vector<std::string>());
    }
}

// A stop signal in the middle of a big value, a blob streamed in parts or
// a text written as one long line: the run stops within a few MB of the
// value's literal (a run that went on to the value's end would meet the
// file size limit at three quarters of it and fail instead), and the
// partial script ends with the statement before it.
TEST_F(CommandLine, AStopSignalEndsTheRunInTheMiddleOfABigValue)
{
    struct Case {
        const char* Type;
        const char* Small;
        std::string Big;
        size_t LiteralBytes;
        const char* SmallLiteral;
    };
    const Case cases[] = {{"BLOB", "x'0102'", "zeroblob(200 * 1024 * 1024)", 400u << 20, "X'0102'"},
                          {"TEXT", "'ab'", "hex(zeroblob(100 * 1024 * 1024))", 200u << 20, "'ab'"}};
    WriteFile(fixture.dir / "aliases.ini", "[BIG]\nDRIVER=SQLITE\nPATH=big.db\n");
    WriteFile(fixture.dir / "dialects" / "hex.SDF", "[SQLDEF]\nDESCRIPTION=Hex\nSTR_DELIM='\nBLOB_LITERAL=X'%HEX%'\n");
    const auto written = [&] {
        std::error_code error;
        for (const std::string& name : TemporaryFiles(fixture.dir.Path(), "out.sql"))
            return std::filesystem::file_size(fixture.dir / name, error);
        return std::uintmax_t{0};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        std::filesystem::remove(fixture.dir / "big.db");
        BuildSqliteDatabase(fixture.dir / "big.db",
                            std::string("CREATE TABLE big (id INTEGER, value ") + c.Type
                                + "); INSERT INTO big VALUES (1, " + c.Small + "); INSERT INTO big VALUES (2, " + c.Big
                                + ");");
        // The signal must follow the sight of the value's first bytes at
        // once: a test held up meanwhile by a busy machine tries again.
        bool prompt = false;
        for (int attempt = 0; attempt < 3 && !prompt; ++attempt) {
            const pid_t pid = Launch(fixture.dir.Path(),
                                     {"--aliases", "aliases.ini", "--dialect-dir", "dialects", "--alias", "BIG",
                                      "--target", "Hex", "--data", "--blob", "-o", "out.sql"},
                                     c.LiteralBytes / 4 * 3);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            auto looked = std::chrono::steady_clock::now();
            while (written() < (1u << 20) && looked < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                looked = std::chrono::steady_clock::now();
            }
            ::kill(pid, SIGTERM);
            const auto signalled = std::chrono::steady_clock::now();
            const int status = Wait(pid);
            const auto ended = std::chrono::steady_clock::now();
            ASSERT_LT(looked, deadline) << "the run wrote nothing to catch";
            prompt = signalled - looked < std::chrono::milliseconds(100);
            if (!prompt)
                continue;
            EXPECT_EQ(status, 128 + SIGTERM) << ReadFile(fixture.dir / "stderr.txt");
            std::cout << c.Type << ": ended "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(ended - signalled).count()
                      << " ms after the signal\n";
            const std::string partial = ReadFile(fixture.dir / "out.sql.partial");
            EXPECT_TRUE(partial.ends_with(std::string("INSERT INTO big\r\n  (id, value)\r\n  VALUES (1, ")
                                          + c.SmallLiteral + ");\r\n"))
                << partial.substr(0, 300);
            EXPECT_EQ(TemporaryFiles(fixture.dir.Path(), "out.sql"), std::vector<std::string>());
        }
        EXPECT_TRUE(prompt) << "the machine held the test up between the sight of the value and the signal";
    }
}

TEST_F(CommandLine, SavesAndLoadsDefinitionsWithOptionsOverridingTheFile)
{
    WriteFile(fixture.dir / "subs.txt", "T=CLIENTS\n");
    EXPECT_EQ(Run("--alias src --target second --data --drop --table-subs subs.txt --save-definition my.tsd").Status,
              0);
    const std::string saved = ReadFile(fixture.dir / "my.tsd");
    EXPECT_NE(saved.find("ALIAS=SRC"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TARGET=Second"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TABLESUB0=T=CLIENTS"), std::string::npos) << saved;
    EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql"));

    const Result loaded = Run("--definition my.tsd --no-drop -o out.sql");
    EXPECT_EQ(loaded.Status, 0) << loaded.Err;
    const std::string script = ReadFile(fixture.dir / "out.sql");
    EXPECT_NE(script.find("CREATE TABLE CLIENTS (\r\n  id NUMBER,"), std::string::npos) << script;
    EXPECT_NE(script.find("INSERT INTO CLIENTS"), std::string::npos);
    EXPECT_EQ(script.find("DROP TABLE"), std::string::npos);
}

// A definition value that names nothing known is refused, unless its
// switch replaces it, and so is a file that is no definition: the run never
// goes on with a choice the user did not make.
TEST_F(CommandLine, RefusesDefinitionValuesItCannotApply)
{
    struct TCase {
        const char* Content;
        const char* Told;
        const char* Replacing;
    };
    for (const TCase& c : {TCase{"[TABSCRIBE]\nALIAS=nosuch\n", "names alias 'nosuch'", "--alias src"},
                           TCase{"[TABSCRIBE]\nALIAS=src\nTARGET=Gamma\n", "names target 'Gamma'", "--target second"},
                           TCase{"[TABSCRIBE]\nALIAS=src\nONERROR=explode\n", "ONERROR=explode", "--on-error=null"}}) {
        SCOPED_TRACE(c.Content);
        WriteFile(fixture.dir / "odd.tsd", c.Content);
        const Result refused = Run("--definition odd.tsd -o out.sql");
        EXPECT_EQ(refused.Status, 2) << refused.Err;
        EXPECT_NE(refused.Err.find(c.Told), std::string::npos) << refused.Err;
        EXPECT_FALSE(std::filesystem::exists(fixture.dir / "out.sql"));
        const Result replaced = Run(std::string("--definition odd.tsd -o out.sql ") + c.Replacing);
        EXPECT_EQ(replaced.Status, 0) << replaced.Err;
        std::filesystem::remove(fixture.dir / "out.sql");
    }
    WriteFile(fixture.dir / "binary.tsd", std::string("[TABSCRIBE]\nALIAS=src\n\0\xff", 24));
    const Result binary = Run("--definition binary.tsd -o out.sql");
    EXPECT_EQ(binary.Status, 2) << binary.Err;
    EXPECT_NE(binary.Err.find("not an export definition file"), std::string::npos) << binary.Err;
}

TEST_F(CommandLine, HelpNamesEveryOption)
{
    const Result help = Run("--help");
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--alias",
                               "--target",
                               "--output",
                               "--dialect-dir",
                               "--aliases",
                               "--definition",
                               "--save-definition",
                               "--tables",
                               "--no-tables",
                               "--data",
                               "--drop",
                               "--blob",
                               "--no-indexes",
                               "--no-primary-index",
                               "--not-null",
                               "--not-null-unique",
                               "--upper-tables",
                               "--upper-fields",
                               "--header",
                               "--footer",
                               "--table-subs",
                               "--field-subs",
                               "--index-subs",
                               "--ignore",
                               "--table",
                               "--exclude-table",
                               "--where",
                               "--views",
                               "--list-aliases",
                               "--list-targets",
                               "--quiet",
                               "--version"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    EXPECT_EQ(Run("--version").Out, "tabscribe-cli 1.0\n");
}

// Each option of the table, set by its switch, lands in its own member and
// so under its own key: the file saved by --save-definition loads back with
// that one option changed and every other at its default.
class OptionTable : public CommandLine {
protected:
    // The saved file's choices, loaded over choices that differ from the
    // defaults in every option, so that a missing key shows.
    TExportChoices LoadSaved(const char* name)
    {
        TExportChoices choices;
        for (const TFlagOption& flag : kFlagOptions)
            choices.*flag.Member = !flag.Default;
        for (const TListOption& list : kListOptions)
            choices.*list.Member = {"stale"};
        for (const TNumberOption& number : kNumberOptions)
            choices.*number.Member = 7;
        LoadDefinitions((fixture.dir / name).string(), choices, {});
        return choices;
    }

    static void ExpectOptions(const TExportChoices& actual, const TExportChoices& expected, const std::string& given)
    {
        for (const TFlagOption& flag : kFlagOptions)
            EXPECT_EQ(actual.*flag.Member, expected.*flag.Member) << flag.Key << " after " << given;
        for (const TListOption& list : kListOptions)
            EXPECT_EQ(actual.*list.Member, expected.*list.Member) << list.Key << " after " << given;
        for (const TNumberOption& number : kNumberOptions)
            EXPECT_EQ(actual.*number.Member, expected.*number.Member) << number.Key << " after " << given;
    }

    // Saves with the switches, checks what loads, then passes the file
    // through --definition and checks the second save says the same.
    void ExpectRoundTrip(const std::string& switches, const TExportChoices& expected)
    {
        const Result saved = Run(switches + " --save-definition first.tsd");
        ASSERT_EQ(saved.Status, 0) << switches << ": " << saved.Err;
        ExpectOptions(LoadSaved("first.tsd"), expected, switches);
        const Result again = Run("--definition first.tsd --save-definition second.tsd");
        ASSERT_EQ(again.Status, 0) << again.Err;
        ExpectOptions(LoadSaved("second.tsd"), expected, switches + " and --definition");
    }
};

TEST_F(OptionTable, EveryOptionSwitchReachesItsKey)
{
    for (const TFlagOption& flag : kFlagOptions) {
        const std::string on = std::string("--") + flag.Switch;
        const std::string off = std::string("--no-") + flag.Switch;
        const struct {
            std::string Switches;
            bool Value;
        } cases[] = {{on, true}, {off, false}, {off + " " + on, true}, {on + " " + off, false}};
        for (const auto& given : cases) {
            TExportChoices expected;
            expected.*flag.Member = given.Value;
            ExpectRoundTrip(given.Switches, expected);
        }
    }
    ExpectRoundTrip("", TExportChoices());
}

TEST_F(OptionTable, EveryListSwitchReachesItsKeys)
{
    WriteFile(fixture.dir / "lines.txt", "first=1\r\n\nthird line\n");
    for (const TListOption& list : kListOptions) {
        TExportChoices expected;
        expected.*list.Member = {"first=1", "", "third line"};
        ExpectRoundTrip(std::string("--") + list.Switch + " lines.txt", expected);
    }
}

// A number switch sets its option; one outside the option's range is a
// usage error that writes nothing.
TEST_F(OptionTable, EveryNumberSwitchReachesItsKey)
{
    for (const TNumberOption& number : kNumberOptions) {
        TExportChoices expected;
        expected.*number.Member = 250;
        ExpectRoundTrip(std::string("--") + number.Switch + " 250", expected);
        for (const int wrong : {number.Minimum - 1, number.Maximum + 1}) {
            const Result refused
                = Run(std::string("--") + number.Switch + " " + std::to_string(wrong) + " --save-definition x.tsd");
            EXPECT_EQ(refused.Status, 2) << number.Switch << " " << wrong;
            EXPECT_FALSE(std::filesystem::exists(fixture.dir / "x.tsd"));
        }
    }
}

TEST_F(OptionTable, HelpShowsEverySwitchOfTheTableWithItsText)
{
    const Result help = Run("--help");
    ASSERT_EQ(help.Status, 0);
    for (const TFlagOption& flag : kFlagOptions) {
        EXPECT_NE(help.Out.find(std::string("--no-") + flag.Switch), std::string::npos) << flag.Switch;
        EXPECT_NE(help.Out.find(FlagHelp(flag)), std::string::npos) << flag.Switch;
    }
    for (const TListOption& list : kListOptions) {
        EXPECT_NE(help.Out.find(std::string("--") + list.Switch), std::string::npos) << list.Switch;
        EXPECT_NE(help.Out.find(list.Help), std::string::npos) << list.Switch;
    }
    for (const TNumberOption& number : kNumberOptions)
        EXPECT_NE(help.Out.find(std::string("--") + number.Switch), std::string::npos) << number.Switch;
    EXPECT_NE(help.Out.find("Include table creation (default on)"), std::string::npos);
    EXPECT_NE(help.Out.find("Include data (default off)"), std::string::npos);
}

// Ctrl-C during a long run: the run stops at its next record, the script
// keeps every whole statement written before (and loads), the status is
// 130 and standard error says the run was cancelled.
TEST(CommandLineInterrupt, CtrlCEndsTheRunAtACompleteStatement)
{
    constexpr int kRows = 200000;
    ExportFixture fixture("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40));"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                          + std::to_string(kRows) + ") INSERT INTO big SELECT i, 'name ' || i FROM n;");
    WriteFile(fixture.dir / "footer.txt", "-- the end\n");
    const std::string cli = (BinDir() / "tabscribe-cli").string();
    const std::string aliases = (fixture.dir / "aliases.ini").string();
    const std::string dialects = BinDir().string();
    const std::string footer = (fixture.dir / "footer.txt").string();
    const std::string script = (fixture.dir / "out.sql").string();
    const std::string err = (fixture.dir / "stderr.txt").string();
    std::vector<std::string> arguments
        = {cli,       "--aliases", aliases,  "--dialect-dir", dialects, "--target", "SQLite",
           "--alias", "SRC",       "--data", "--footer",      footer,   "-o",       script};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &interrupt); // as from a terminal, not a background job
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, cli.c_str(), &files, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);

    // Interrupt once the data of big is being written (into the temporary
    // file beside the script, which replaces it only when the run succeeds).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto writingData = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(fixture.dir.Path()))
            if (entry.path().filename().string().starts_with(".out.sql.tmp")
                && ReadFile(entry.path()).find("INSERT INTO big") != std::string::npos)
                return true;
        return false;
    };
    while (!writingData() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto interrupted = std::chrono::steady_clock::now();
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto stopped = std::chrono::steady_clock::now();

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(stopped - interrupted).count(), 1000);
    EXPECT_NE(ReadFile(err).find("cancelled"), std::string::npos) << ReadFile(err);
    // No script was there before, so none is now; what was written is kept apart.
    EXPECT_FALSE(std::filesystem::exists(script));
    const std::string text = ReadFile(script + ".partial");
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find("-- the end"), std::string::npos);
    std::string trimmed = text.substr(0, text.find_last_not_of("\r\n") + 1);
    // A stop just after a transaction's last INSERT finds its COMMIT written too.
    EXPECT_TRUE(trimmed.ends_with(");") || trimmed.ends_with(");\r\nCOMMIT;")) << trimmed.substr(trimmed.size() - 80);

    // What was written loads, and is not everything. It
    // ends inside its last transaction, whose rows are committed here too.
    const std::filesystem::path loaded = fixture.dir / "loaded.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(loaded.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA synchronous=OFF;\n" + text).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_FALSE(sqlite3_get_autocommit(db)) << "a transaction is open where the run stopped";
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM big", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    const int rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    // Every record written (each holds one 'name N') is loaded, in INSERTs of several records.
    size_t written = 0;
    for (size_t at = text.find("'name "); at != std::string::npos; at = text.find("'name ", at + 1))
        ++written;
    EXPECT_EQ(static_cast<size_t>(rows), written);
    EXPECT_LT(text.find("),\r\n  ("), text.size());
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, kRows);
}

} // namespace
} // namespace tabscribe::test
