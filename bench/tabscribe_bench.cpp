// tabscribe-bench: how fast tabscribe-cli writes the data of a SQLite
// database compared with "sqlite3 DB .dump", and how much memory each needs
// at a small and at a large row count. It builds its own databases in a
// work folder, runs the two programs alternately and prints medians.

#include "bench/BenchDatabase.h"
#include "bench/BenchReport.h"
#include "bench/ChildProcess.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;
using namespace tabscribe;

namespace {

struct TBenchOptions {
    int64_t Rows = 1'000'000;
    int64_t SmallRows = 10'000;
    int Runs = 3;
    std::string Cli;
    std::string Sqlite = "sqlite3";
    std::string WorkDir;
    bool Keep = false;
};

fs::path ProgramDir()
{
    std::error_code error;
    const fs::path exe = fs::canonical("/proc/self/exe", error);
    return error ? fs::current_path() : exe.parent_path();
}

// The work folder: made fresh unless named, removed at the end unless kept.
class TWorkDir {
public:
    TWorkDir(const std::string& named, bool keep) : FKeep(keep || !named.empty())
    {
        if (!named.empty()) {
            FPath = fs::absolute(named);
            fs::create_directories(FPath);
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabscribe-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("Cannot create a work folder under " + pattern + ": " + std::strerror(errno));
        FPath = pattern;
    }
    ~TWorkDir()
    {
        std::error_code ignored;
        if (!FKeep)
            fs::remove_all(FPath, ignored);
    }
    TWorkDir(const TWorkDir&) = delete;
    TWorkDir& operator=(const TWorkDir&) = delete;
    const fs::path& Path() const { return FPath; }
    bool Kept() const { return FKeep; }

private:
    fs::path FPath;
    bool FKeep;
};

// One database with its alias file and the two commands that export it.
struct TBenchCase {
    fs::path Database;
    std::vector<std::string> TabscribeCommand;
    std::vector<std::string> SqliteCommand;
    std::string TabscribeOutput;
    std::string SqliteOutput;
};

TBenchCase PrepareCase(const TBenchOptions& options, const fs::path& dir, const std::string& label, int64_t rows)
{
    TBenchCase bench;
    bench.Database = dir / ("bench-" + label + ".db");
    const fs::path aliases = dir / ("aliases-" + label + ".ini");
    std::ofstream(aliases) << "[BENCH]\nDRIVER=SQLITE\nPATH=" << bench.Database.string() << "\n";
    bench.TabscribeOutput = (dir / ("tabscribe-" + label + ".sql")).string();
    bench.SqliteOutput = (dir / ("sqlite3-" + label + ".sql")).string();
    bench.TabscribeCommand = {options.Cli, "--aliases", aliases.string(), "--alias", "BENCH", "--target", "SQLite",
                              "--no-tables", "--data", "--blob", "-q", "-o", bench.TabscribeOutput};
    bench.SqliteCommand = {options.Sqlite, bench.Database.string(), ".dump"};
    std::cerr << "Building " << GroupedNumber(rows) << " rows in " << bench.Database.string() << "\n";
    BuildBenchDatabase(bench.Database.string(), rows);
    return bench;
}

// tabscribe-cli writes its own file (standard output is unused); sqlite3
// writes the dump to standard output.
TChildMeasure RunTabscribe(const TBenchCase& bench) { return RunMeasured(bench.TabscribeCommand, "/dev/null"); }
TChildMeasure RunSqlite(const TBenchCase& bench) { return RunMeasured(bench.SqliteCommand, bench.SqliteOutput); }

// Alternates the programs, the one that starts changing every round, so that
// neither always runs on a cache the other has just warmed.
void RunAlternately(const TBenchCase& bench, int runs, std::vector<TChildMeasure>& tabscribe,
                    std::vector<TChildMeasure>& sqlite)
{
    for (int round = 0; round < runs; ++round) {
        std::cerr << "  round " << round + 1 << " of " << runs << "\r" << std::flush;
        if (round % 2 == 0) {
            tabscribe.push_back(RunTabscribe(bench));
            sqlite.push_back(RunSqlite(bench));
        } else {
            sqlite.push_back(RunSqlite(bench));
            tabscribe.push_back(RunTabscribe(bench));
        }
    }
    std::cerr << "\n";
}

// The one-minute load average; 0 when it cannot be read.
double LoadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// Statements in a script: lines that begin with "INSERT INTO".
int64_t CountInserts(const std::string& fileName)
{
    static constexpr std::string_view kHead = "\nINSERT INTO";
    std::ifstream in(fileName, std::ios::binary);
    std::string window = "\n"; // the file's start counts as a line start
    std::array<char, 1 << 20> chunk;
    int64_t count = 0;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        window.append(chunk.data(), static_cast<size_t>(in.gcount()));
        for (size_t at = window.find(kHead); at != std::string::npos; at = window.find(kHead, at + 1))
            ++count;
        // Keep a tail shorter than the marker: no hit is counted twice.
        window.erase(0, window.size() - std::min(window.size(), kHead.size() - 1));
    }
    return count;
}

void CheckScript(const std::string& program, const std::string& fileName, int64_t found, int64_t rows)
{
    if (found != rows)
        throw std::runtime_error(program + " wrote " + std::to_string(found) + " INSERT statements for "
                                 + std::to_string(rows) + " rows (" + fileName + ")");
}

TBenchResult Measure(const TBenchOptions& options, const fs::path& dir)
{
    TBenchResult result;
    result.Rows = options.Rows;
    result.SmallRows = options.SmallRows;
    result.Tabscribe.Name = "tabscribe-cli";
    result.Sqlite.Name = "sqlite3 .dump";

    const auto start = std::chrono::steady_clock::now();
    const TBenchCase large = PrepareCase(options, dir, "large", options.Rows);
    result.BuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.DatabaseBytes = fs::file_size(large.Database);
    const TBenchCase small = PrepareCase(options, dir, "small", options.SmallRows);

    std::cerr << "Warming up (one untimed run of each)\n";
    RunTabscribe(large);
    RunSqlite(large);
    std::cerr << "Timing " << GroupedNumber(options.Rows) << " rows\n";
    RunAlternately(large, options.Runs, result.Tabscribe.Large, result.Sqlite.Large);
    result.LoadAverage = LoadAverage();
    result.Cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::cerr << "Peak memory at " << GroupedNumber(options.SmallRows) << " rows\n";
    RunAlternately(small, options.Runs, result.Tabscribe.Small, result.Sqlite.Small);

    result.Tabscribe.OutputBytes = fs::file_size(large.TabscribeOutput);
    result.Sqlite.OutputBytes = fs::file_size(large.SqliteOutput);
    result.Tabscribe.InsertCount = CountInserts(large.TabscribeOutput);
    result.Sqlite.InsertCount = CountInserts(large.SqliteOutput);
    CheckScript("tabscribe-cli", large.TabscribeOutput, result.Tabscribe.InsertCount, options.Rows);
    CheckScript("sqlite3 .dump", large.SqliteOutput, result.Sqlite.InsertCount, options.Rows);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchOptions options;
    options.Cli = (ProgramDir() / "tabscribe-cli").string();
    CLI::App app("tabscribe-bench - times tabscribe-cli against \"sqlite3 DB .dump\" on a generated SQLite "
                 "database of mixed columns and shows the peak memory (max RSS) of both at two row counts.");
    app.add_option("-n,--rows", options.Rows, "Rows of the timed database")->capture_default_str()
        ->check(CLI::Range(int64_t{1}, int64_t{1'000'000'000}));
    app.add_option("--small-rows", options.SmallRows, "Rows of the small database, for peak memory only")
        ->capture_default_str()->check(CLI::Range(int64_t{1}, int64_t{1'000'000'000}));
    app.add_option("-r,--runs", options.Runs, "Timed runs of each program (at least 3)")->capture_default_str()
        ->check(CLI::Range(3, 1000));
    app.add_option("--cli", options.Cli, "The tabscribe-cli to measure")->capture_default_str();
    app.add_option("--sqlite3", options.Sqlite, "The sqlite3 shell to compare with")->capture_default_str();
    app.add_option("--work-dir", options.WorkDir,
                   "Folder for the databases and scripts, kept afterwards (default: a temporary folder, removed)");
    app.add_flag("--keep", options.Keep, "Keep the temporary folder");
    CLI11_PARSE(app, argc, argv);

    try {
        const TWorkDir dir(options.WorkDir, options.Keep);
        const TBenchResult result = Measure(options, dir.Path());
        PrintBenchReport(std::cout, result);
        if (dir.Kept())
            std::cout << "Databases and scripts kept in " << dir.Path().string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "tabscribe-bench: " << e.what() << "\n";
        return 1;
    }
}
