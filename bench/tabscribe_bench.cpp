// tabscribe-bench: how fast tabscribe-cli writes the data of each kind of
// source compared with a single-purpose peer on the same file, and how much
// memory each needs at a small and at a large row count:
//   a SQLite database against "sqlite3 DB .dump",
//   a dBase III table against pgdbf,
//   the same table as a Paradox table against the dBase table's speed,
//   a PostgreSQL table read through ODBC against "pg_dump --inserts" (a
//   throwaway server in the work folder, skipped when PostgreSQL or
//   psqlODBC is missing).
// It builds its sources in a work folder, runs the programs alternately and
// prints medians.

#include "bench/BenchDatabase.h"
#include "bench/BenchPostgres.h"
#include "bench/BenchReport.h"
#include "bench/BenchTables.h"
#include "bench/ChildProcess.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tabscribe;

namespace {

struct TBenchOptions {
    int64_t Rows = 1'000'000;
    int64_t SmallRows = 10'000;
    int Runs = 3;
    std::string Cli;
    std::string Sqlite = "sqlite3";
    std::string Pgdbf = "pgdbf";
    std::string PostgresBin; // empty: the newest /usr/lib/postgresql/*/bin
    std::string Only;        // one source's label, or all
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

// One source file with its alias file and the commands that export it.
struct TBenchCase {
    fs::path Source;
    std::vector<std::string> TabscribeCommand;
    std::vector<std::string> PeerCommand; // empty: no peer
    std::vector<std::string> FloorCommand; // empty: no floor program (writes only a count)
    std::string TabscribeOutput;
    std::string PeerOutput;
    // tabscribe-cli on the large table of the source this one is compared
    // with (Paradox: dBase); empty: none, or not measured in this run.
    std::vector<std::string> ComparedCommand;
};

// A kind of source: how to build it and how tabscribe-cli and the peer read it.
struct TSourceKind {
    std::string Title;
    std::string Label;    // file names in the work folder
    std::string FileName; // the source file, in its own folder
    std::string Driver;   // the alias's driver
    std::string Target;   // the dialect
    std::string PeerName; // empty: none
    void (*Build)(const fs::path&, int64_t);
    std::vector<std::string> (*Peer)(const TBenchOptions&, const fs::path& source);
    int CompareWithSource = -1;
};

std::vector<std::string> SqlitePeer(const TBenchOptions& options, const fs::path& source)
{
    return {options.Sqlite, source.string(), ".dump"};
}

std::vector<std::string> PgdbfPeer(const TBenchOptions& options, const fs::path& source)
{
    return {options.Pgdbf, "-s", "CP1252", source.string()};
}

void BuildSqlite(const fs::path& file, int64_t rows)
{
    BuildBenchDatabase(file.string(), rows);
}

std::vector<TSourceKind> SourceKinds()
{
    return {
        {"SQLite database, 8 columns", "sqlite", "bench.db", "SQLITE", "SQLite", "sqlite3 .dump", BuildSqlite,
         SqlitePeer},
        {"dBase III table, 6 columns", "dbase", "BENCH.DBF", "STANDARD", "PostgreSQL", "pgdbf", BuildBenchDbase,
         PgdbfPeer},
        {"Paradox table, 6 columns", "paradox", "BENCH.DB", "STANDARD", "PostgreSQL", "", BuildBenchParadox, nullptr,
         1},
    };
}

TBenchCase PrepareCase(const TBenchOptions& options, const TSourceKind& kind, const fs::path& dir,
                       const std::string& size, int64_t rows)
{
    const std::string label = kind.Label + "-" + size;
    const fs::path folder = dir / label;
    fs::create_directories(folder);
    TBenchCase bench;
    bench.Source = folder / kind.FileName;
    const fs::path aliases = dir / ("aliases-" + label + ".ini");
    const fs::path aliasPath = kind.Driver == "SQLITE" ? bench.Source : folder;
    std::ofstream(aliases) << "[BENCH]\nDRIVER=" << kind.Driver << "\nPATH=" << aliasPath.string() << "\n";
    bench.TabscribeOutput = (dir / ("tabscribe-" + label + ".sql")).string();
    bench.TabscribeCommand
        = {options.Cli,   "--aliases", aliases.string(), "--alias", "BENCH", "--target",           kind.Target,
           "--no-tables", "--data",    "--blob",         "-q",      "-o",    bench.TabscribeOutput};
    if (kind.Peer) {
        bench.PeerCommand = kind.Peer(options, bench.Source);
        bench.PeerOutput = (dir / ("peer-" + label + ".sql")).string();
    }
    std::cerr << "Building " << GroupedNumber(rows) << " rows in " << bench.Source.string() << "\n";
    kind.Build(bench.Source, rows);
    // The new file's pages go to the disk now, not while a program is timed.
    ::sync();
    return bench;
}

// tabscribe-cli writes its own file (standard output is unused); the peers
// write to standard output.
TChildMeasure RunTabscribe(const TBenchCase& bench)
{
    return RunMeasured(bench.TabscribeCommand, "/dev/null");
}
TChildMeasure RunPeer(const TBenchCase& bench)
{
    return RunMeasured(bench.PeerCommand, bench.PeerOutput);
}

// Alternates the programs, the one that starts changing every round, so that
// neither always runs on a cache the other has just warmed.
void RunAlternately(const TBenchCase& bench, int runs, std::vector<TChildMeasure>& tabscribe,
                    std::vector<TChildMeasure>& peer, std::vector<TChildMeasure>* floor = nullptr)
{
    const bool hasPeer = !bench.PeerCommand.empty();
    const bool hasFloor = floor && !bench.FloorCommand.empty();
    for (int round = 0; round < runs; ++round) {
        std::cerr << "  round " << round + 1 << " of " << runs << "\r" << std::flush;
        if (hasFloor && round % 2 == 1)
            floor->push_back(RunMeasured(bench.FloorCommand, "/dev/null"));
        if (hasPeer && round % 2 == 1)
            peer.push_back(RunPeer(bench));
        tabscribe.push_back(RunTabscribe(bench));
        if (hasPeer && round % 2 == 0)
            peer.push_back(RunPeer(bench));
        if (hasFloor && round % 2 == 0)
            floor->push_back(RunMeasured(bench.FloorCommand, "/dev/null"));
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

// Records in a script: lines that begin with "INSERT INTO" (one record
// each, as the peers and the one-record form write them), and the lines
// of COPY's data, from "COPY ... FROM stdin;" to "\." (a line feed inside
// a value is written as \n there, so each line is one record).
int64_t CountRecords(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    int64_t count = 0;
    bool inCopy = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (inCopy) {
            if (line == "\\.")
                inCopy = false;
            else
                ++count;
        } else if (line.starts_with("INSERT INTO")) {
            ++count;
        } else if (line.starts_with("COPY ") && line.ends_with(" FROM stdin;")) {
            inCopy = true;
        }
    }
    return count;
}

void CheckScript(const std::string& program, const std::string& fileName, int64_t rows)
{
    const int64_t found = CountRecords(fileName);
    if (found != rows)
        throw std::runtime_error(program + " wrote " + std::to_string(found)
                                 + " records (INSERT statements or COPY lines) for " + std::to_string(rows) + " rows ("
                                 + fileName + ")");
}

// Times both programs on the large source and measures their peak memory
// on the small one; the scripts of the large source must hold one INSERT
// or COPY line per row (the peer's too when checkPeer).
void MeasureCases(const TBenchOptions& options, const TBenchCase& large, const TBenchCase& small, bool checkPeer,
                  TSourceResult& result)
{
    std::cerr << "Warming up (one untimed run of each)\n";
    RunTabscribe(large);
    if (!large.PeerCommand.empty())
        RunPeer(large);
    if (!large.FloorCommand.empty())
        RunMeasured(large.FloorCommand, "/dev/null");
    std::cerr << "Timing " << GroupedNumber(options.Rows) << " rows\n";
    if (large.ComparedCommand.empty()) {
        RunAlternately(large, options.Runs, result.Tabscribe.Large, result.Peer.Large, &result.Floor.Large);
    } else {
        // The source it is compared with, timed again, alternating with this
        // one: the ratio does not depend on the minutes between the sources.
        TBenchCase paired = large;
        paired.PeerCommand = large.ComparedCommand;
        paired.PeerOutput = "/dev/null"; // tabscribe-cli writes its own file
        RunAlternately(paired, options.Runs, result.Tabscribe.Large, result.Compared);
    }
    std::cerr << "Peak memory at " << GroupedNumber(options.SmallRows) << " rows\n";
    RunAlternately(small, options.Runs, result.Tabscribe.Small, result.Peer.Small, &result.Floor.Small);

    result.Tabscribe.OutputBytes = fs::file_size(large.TabscribeOutput);
    CheckScript("tabscribe-cli", large.TabscribeOutput, options.Rows);
    if (!large.PeerCommand.empty())
        result.Peer.OutputBytes = fs::file_size(large.PeerOutput);
    if (checkPeer)
        CheckScript(result.Peer.Name, large.PeerOutput, options.Rows);
}

// compared: the large case of the source this one is compared with, when
// it was measured in this run. large: this source's large case, for later ones.
TSourceResult MeasureSource(const TBenchOptions& options, const TSourceKind& kind, const fs::path& dir,
                            const TBenchCase* compared, TBenchCase& large)
{
    TSourceResult result;
    result.Title = kind.Title;
    result.Tabscribe.Name = "tabscribe-cli";
    result.Peer.Name = kind.PeerName;
    result.CompareWithSource = kind.CompareWithSource;

    const auto start = std::chrono::steady_clock::now();
    large = PrepareCase(options, kind, dir, "large", options.Rows);
    if (compared)
        large.ComparedCommand = compared->TabscribeCommand;
    result.BuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.SourceBytes = fs::file_size(large.Source);
    const TBenchCase small = PrepareCase(options, kind, dir, "small", options.SmallRows);
    MeasureCases(options, large, small, kind.Label == "sqlite", result);
    return result;
}

// A database of the PostgreSQL server, read by tabscribe-cli through its
// ODBC driver (psqlODBC) and by pg_dump.
TBenchCase PreparePostgresCase(const TBenchOptions& options, const TBenchPostgres& server, const fs::path& dir,
                               const std::string& size, int64_t rows)
{
    const std::string database = "bench_" + size;
    TBenchCase bench;
    const fs::path aliases = dir / ("aliases-postgresql-" + size + ".ini");
    std::ofstream(aliases) << "[BENCH]\nDRIVER=ODBC\nDSN=" << database << "\nUSER=" << TBenchPostgres::kUser << "\n";
    bench.TabscribeOutput = (dir / ("tabscribe-postgresql-" + size + ".sql")).string();
    bench.TabscribeCommand
        = {options.Cli,   "--aliases", aliases.string(), "--alias", "BENCH", "--target",           "PostgreSQL",
           "--no-tables", "--data",    "--blob",         "-q",      "-o",    bench.TabscribeOutput};
    bench.PeerCommand = server.DumpCommand(database);
    bench.PeerOutput = (dir / ("peer-postgresql-" + size + ".sql")).string();
    bench.FloorCommand = {(ProgramDir() / "tabscribe-odbc-floor").string(), database,
                          TBenchPostgres::kUser, "bench"};
    std::cerr << "Filling " << GroupedNumber(rows) << " rows into the database " << database << "\n";
    server.BuildDatabase(database, rows);
    return bench;
}

void MeasurePostgres(const TBenchOptions& options, const fs::path& dir, TBenchResult& result)
{
    const std::string title = "PostgreSQL table through ODBC (psqlODBC), 7 columns";
    TPostgresTools tools;
    try {
        tools = FindPostgresTools(options.PostgresBin);
    } catch (const std::exception& e) {
        std::cerr << "Skipping the " << title << ": " << e.what() << "\n";
        result.Skipped.push_back(title + ": skipped, " + e.what());
        return;
    }
    std::cerr << "== " << title << "\n";
    const TBenchPostgres server(tools, dir / "postgresql");
    TSourceResult source;
    source.Title = title;
    source.Tabscribe.Name = "tabscribe-cli";
    source.Peer.Name = "pg_dump --inserts";
    source.Floor.Name = "driver floor";
    const auto start = std::chrono::steady_clock::now();
    const TBenchCase large = PreparePostgresCase(options, server, dir, "large", options.Rows);
    source.BuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    source.SourceBytes = server.TableBytes("bench_large");
    const TBenchCase small = PreparePostgresCase(options, server, dir, "small", options.SmallRows);
    server.WriteOdbcFiles({"bench_large", "bench_small"});
    MeasureCases(options, large, small, true, source);
    result.Sources.push_back(std::move(source));
}

TBenchResult Measure(const TBenchOptions& options, const fs::path& dir)
{
    TBenchResult result;
    result.Rows = options.Rows;
    result.SmallRows = options.SmallRows;
    result.Cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<TBenchCase> largeCases; // by source, as measured
    for (const TSourceKind& kind : SourceKinds()) {
        if (!options.Only.empty() && options.Only != kind.Label)
            continue;
        std::cerr << "== " << kind.Title << "\n";
        const bool compares = kind.CompareWithSource >= 0 && options.Only.empty();
        const TBenchCase* compared = compares ? &largeCases[static_cast<size_t>(kind.CompareWithSource)] : nullptr;
        TBenchCase large;
        result.Sources.push_back(MeasureSource(options, kind, dir, compared, large));
        largeCases.push_back(std::move(large));
        if (!compares)
            result.Sources.back().CompareWithSource = -1;
    }
    if (options.Only.empty() || options.Only == "postgresql")
        MeasurePostgres(options, dir, result);
    result.LoadAverage = LoadAverage();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchOptions options;
    options.Cli = (ProgramDir() / "tabscribe-cli").string();
    CLI::App app("tabscribe-bench - times tabscribe-cli on a generated SQLite database (against \"sqlite3 DB "
                 ".dump\"), dBase III table (against pgdbf), Paradox table (against the dBase table's speed) and "
                 "PostgreSQL table read through ODBC (against \"pg_dump --inserts\"), and shows the peak memory (max "
                 "RSS) of each at two row counts.");
    app.add_option("-n,--rows", options.Rows, "Rows of the timed database")
        ->capture_default_str()
        ->check(CLI::Range(int64_t{1}, int64_t{1'000'000'000}));
    app.add_option("--small-rows", options.SmallRows, "Rows of the small database, for peak memory only")
        ->capture_default_str()
        ->check(CLI::Range(int64_t{1}, int64_t{1'000'000'000}));
    app.add_option("-r,--runs", options.Runs, "Timed runs of each program (at least 3)")
        ->capture_default_str()
        ->check(CLI::Range(3, 1000));
    app.add_option("--cli", options.Cli, "The tabscribe-cli to measure")->capture_default_str();
    app.add_option("--sqlite3", options.Sqlite, "The sqlite3 shell to compare with")->capture_default_str();
    app.add_option("--pgdbf", options.Pgdbf, "The pgdbf to compare with")->capture_default_str();
    app.add_option("--only", options.Only, "Measure one source only")
        ->check(CLI::IsMember({"sqlite", "dbase", "paradox", "postgresql"}));
    app.add_option("--pg-bin", options.PostgresBin,
                   "Folder of the PostgreSQL programs (initdb, postgres, psql, pg_dump) for the PostgreSQL source "
                   "(default: the newest /usr/lib/postgresql/*/bin)");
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
